#pragma once
#include <algorithm>
#include <cstdint>
// A small element of the XML kind (name, attributes, ordered children) and its one-line text
// form: the storage form of the data holders, place records, reference tags, options files and
// action strings. Not general XML: no text content, comments, declarations or namespaces, and
// only five entities. Stored elements are sparse: zero, false and empty values are not kept.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "goxContextID.h"
#include "goxWorkspaceID.h"

class goxKOVAObjectRef;
class goxAttribID;

class goxXMLElement {
public:
    enum StringForm {
        EMPTY_ELEMENT = 0,   // one empty element, children ignored
        START_TAG = 1,       // the start tag only
        END_TAG = 2,         // the end tag only
        HIERARCHY = 3,       // the element with all its children, recursively
        START_END_TAGS = 4   // start tag directly followed by end tag, children ignored
    };

    // Keys are ordered by code point (unsigned), a prefix before the longer key.
    struct KeyLess {
        bool operator()(const std::wstring& a, const std::wstring& b) const;
    };
    using AttributeMap = std::map<std::wstring, std::wstring, KeyLess>;
    using ChildList = std::vector<goxXMLElement>;

    goxXMLElement() = default;
    goxXMLElement(const goxXMLElement&) = default;
    goxXMLElement& operator=(const goxXMLElement&) = default;
    goxXMLElement(goxXMLElement&&) = default;
    goxXMLElement& operator=(goxXMLElement&&) = default;
    virtual ~goxXMLElement() = default;

    // Sets the name; with clearAttributes also removes every attribute (children stay).
    void setElement(const std::wstring& name, bool clearAttributes = false);

    bool hasAttrKey(const std::wstring& key) const;
    void eraseKey(const std::wstring& key);
    void addChild(const goxXMLElement& child);

    // Typed setters: an empty, zero or false value removes the key instead of storing it.
    void setAttrValue(const std::wstring& key, const std::wstring& value);
    void setAttrValue(const std::wstring& key, const wchar_t* value);  // keeps literals off the bool form
    void setAttrValue(const std::wstring& key, const goxDB_ID& id);
    void setAttrValue(const std::wstring& key, int value);
    void setAttrValue(const std::wstring& key, long value);
    void setAttrValue(const std::wstring& key, unsigned long value);
    void setAttrValue(const std::wstring& key, double value);
    // "1" for true; false is stored as "0" only when storeFalse is set.
    void setAttrValue(const std::wstring& key, bool value, bool storeFalse = false);
    // An object reference as two attributes; each empty part removes its own key.
    void setAttrValue(const std::wstring& objectIdKey, const std::wstring& typeKey, const goxKOVAObjectRef& ref);

    // Typed getters: the out-argument is always written; absent or unreadable values give
    // empty text, 0 or false.
    void getAttrValue(const std::wstring& key, std::wstring& out) const;
    void getAttrValue(const std::wstring& key, int& out) const;
    void getAttrValue(const std::wstring& key, long& out) const;
    void getAttrValue(const std::wstring& key, unsigned long& out) const;
    void getAttrValue(const std::wstring& key, double& out) const;
    void getAttrValue(const std::wstring& key, bool& out) const;
    // The value, or a shared empty string when absent.
    const std::wstring& getAttrValue(const std::wstring& key) const;
    // Typed reads that give the neutral value (0, 0.0, false) for a missing or unreadable key.
    int32_t getIntValue(const std::wstring& key) const;
    double getDoubleValue(const std::wstring& key) const;
    bool getBoolValue(const std::wstring& key) const;

    // Calls `visit` with each childless element "<... />" that stands inside this element's content
    // range of `text` (the text this element was read from), in order.
    template <class Visit>
    void forEachEmptyChild(const std::wstring& text, Visit&& visit) const
    {
        if (getContentEnd() <= getContentStart())
            return;
        const size_t end = std::min(static_cast<size_t>(getContentEnd()), text.size());
        size_t position = static_cast<size_t>(getContentStart());
        while (position < end) {
            const size_t lt = text.find(L'<', position);
            if (lt == std::wstring::npos || lt >= end)
                break;
            const size_t close = text.find(L"/>", lt);
            if (close == std::wstring::npos)
                break;
            goxXMLElement child;
            child.setString(text.substr(lt, close + 2 - lt));
            visit(static_cast<const goxXMLElement&>(child));
            position = close + 2;
        }
    }
    // As the string getter, with the legacy node filter name replaced by its successor.
    void getNodeFilterAttrValue(const std::wstring& key, std::wstring& out) const;

    goxContextID getContextID(const std::wstring& key) const;
    void getContextID(const std::wstring& key, goxContextID& out) const;
    goxWorkspaceID getWorkspaceID(const std::wstring& key) const;
    void getWorkspaceID(const std::wstring& key, goxWorkspaceID& out) const;
    void getOverrideWorkspaceID(const std::wstring& key, goxWorkspaceID& out) const;

    goxKOVAObjectRef getKOVAObjectRef(const std::wstring& objectIdKey, const std::wstring& typeKey) const;
    void getKOVAObjectRef(const std::wstring& objectIdKey, const std::wstring& typeKey, goxKOVAObjectRef& out) const;
    // An attribute ID made of the plain ID under the key alone.
    goxAttribID getAttribID(const std::wstring& key) const;
    // An attribute ID from the page item data holder's own keys; nodeFilterKey may be empty.
    goxAttribID getPageItemDataHolderAttribID(const std::wstring& idKey, const std::wstring& priceNumberKey,
                                              const std::wstring& transformationKey, const std::wstring& sourceRefKey,
                                              const std::wstring& nodeFilterKey) const;

    std::wstring toString(StringForm form) const;
    // Indented multi-line form for logs: depth tabs before every line, a line feed after it.
    std::wstring toPrettyString(unsigned depth) const;

    // Start-tag reader: name and attributes of the first start tag, and where the content lies.
    // Children are left as they are.
    void setString(const std::wstring& text);
    // Tree reader: the whole element with its children.
    void parseHierarchy(const std::wstring& text);
    // The tree reader for long lists: the element is read as by parseHierarchy, but its children
    // are not kept. Each is read in turn, with its own children, into one element reused from
    // child to child and handed to `visit` (the attributes of this element are read by then).
    using ChildVisit = std::function<void(const goxXMLElement&)>;
    void parseHierarchy(const std::wstring& text, const ChildVisit& visit);
    // One element from the next "<" at or after position; position moves past what was read.
    void parseHierarchyContent(size_t& position, const std::wstring& text);
    // Every child element of a content text, appended to the children.
    void parseHierarchyContent(const std::wstring& content);

    // A letter, mark or digit of element and key names (a fixed table, whatever the locale).
    static bool isNameCharacter(wchar_t c);

    static std::wstring toEntity(const std::wstring& text);
    // Decodes the five entities in [first, end) of text; the range is clamped to the text.
    static std::wstring fromEntity(const std::wstring& text, size_t first, size_t end);
    // The text of the next element at or after position, or empty text. On success position is
    // the index of the element's "<"; the caller moves on by the length of the result.
    static std::wstring getChildElement(const std::wstring& text, size_t& position);

    const std::wstring& getElementName() const { return fName; }
    const AttributeMap& getAttributes() const { return fAttributes; }
    const ChildList& getChildren() const { return fChildren; }
    ChildList& getChildren() { return fChildren; }
    // Where the content of the text last read lies; take it only when end > start.
    int32_t getContentStart() const { return fContentStart; }
    int32_t getContentEnd() const { return fContentEnd; }

    // The node filter name older documents carry, and the name that replaced it.
    static const wchar_t* const LEGACY_NODE_FILTER;
    static const wchar_t* const SECTIONS_NODE_FILTER;

protected:
    AttributeMap fAttributes;
    ChildList fChildren;
    std::wstring fName;
    int32_t fContentStart = 0;
    int32_t fContentEnd = 0;

private:
    void writeStartTag(std::wstring& out) const;
    void writeHierarchy(std::wstring& out) const;
    void writePretty(std::wstring& out, unsigned depth) const;
    // Range readers of the tree reader: they never leave [begin, end) of text.
    struct EndTagCache;
    // The body of both tree readers: `visit` null keeps the children.
    void readHierarchy(const std::wstring& text, const ChildVisit* visit);
    void readElement(const std::wstring& text, size_t& position, size_t end, unsigned depth,
                     EndTagCache* cache = nullptr, const ChildVisit* visit = nullptr);
    void readChildren(const std::wstring& text, size_t begin, size_t end, unsigned depth,
                      const ChildVisit* visit = nullptr);
    // Sets an attribute read from a start tag, taking the entry of `previous` for the key if any.
    void setReadAttribute(AttributeMap& previous, const std::wstring& key, std::wstring&& value);
};
