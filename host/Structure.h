#pragma once
// The document's structure: tags (class 0xbf11, listed by the document's XMLTagList), a root
// element made with the first element, and elements (class 0xbf10) with a tag, attributes in
// order, a parent, children in range order and a content: a page item or a story (kind 1), a
// table (kind 2), a table cell (kind 3), or a text range of a story (kind 4) between two U+FEFF
// markers whose indexes are the element's start and end. A tagged table has one marker pair
// around its span; its cells' elements span their cell texts without markers.
//
// Markers follow every edit (StoryStructure on the story keeps the ranges in text order); an
// edit that takes one marker of an element without the other is refused, one that takes both
// deletes the element. The element at a text index is the innermost one whose content (between
// its markers) holds the index: a marker belongs to the enclosing element, and the story's
// element holds the whole story. A deleted story's element keeps no content.
//
// Changes go through commands (XMLElementCommands 0xbf30, XMLAttributeCommands 0xbf3c,
// XMLTagCommands 0xbf3d, the XML import command 0xbf0d), each answering an error code and
// changing nothing when it fails; XMLUtils (0xbf1d) reads.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/Command.h"
#include "host/Database.h"
#include "host/FieldComponent.h"
#include "host/Table.h"
#include "host/XMLReference.h"

namespace host {

class ClassRegistry;

enum XMLContentKind : int32_t {
    kXMLContentNone = 0,
    kXMLContentItem = 1,   // a page item or a story
    kXMLContentTable = 2,
    kXMLContentCell = 3,
    kXMLContentRange = 4,  // a text range between markers
};

class XMLTag : public ComponentOf<XMLTag, IID_IXMLTAG> {
public:
    std::u16string name;
    void write(nlohmann::json& out) const override;
    bool read(const nlohmann::json& in, std::string& error) override;
    friend bool operator==(const XMLTag&, const XMLTag&) = default;
};

// On the document: its tags and its root element (tagged "Root"; every new or loaded document has
// one).
class XMLTagList : public ComponentOf<XMLTagList, IID_IXMLTAGLIST> {
public:
    std::vector<UID> tags;
    UID root = kInvalidUID;
    UID backingStore = kInvalidUID;  // the story that holds the root's own text
    void write(nlohmann::json& out) const override;
    bool read(const nlohmann::json& in, std::string& error) override;
    friend bool operator==(const XMLTagList&, const XMLTagList&) = default;
};

class XMLElement : public ComponentOf<XMLElement, IID_IIDXMLELEMENT> {
public:
    UID tag = kInvalidUID;
    std::vector<std::pair<std::u16string, std::u16string>> attributes;
    UID parent = kInvalidUID;
    std::vector<UID> children;
    int32_t contentKind = kXMLContentNone;
    UID content = kInvalidUID;  // the item, story (also of a range), table or the cell's table
    GridAddress cell;

    std::u16string GetTagString() const;
    UID GetTagUID() const { return tag; }
    XMLReference GetXMLReference() const { return XMLReference(GetDataBase(), GetUID()); }
    XMLReference GetParent() const { return parent ? XMLReference(GetDataBase(), parent) : kInvalidXMLReference; }
    int32_t GetChildCount() const { return static_cast<int32_t>(children.size()); }
    XMLReference GetNthChild(int32_t i) const
    {
        return i >= 0 && i < GetChildCount() ? XMLReference(GetDataBase(), children[i]) : kInvalidXMLReference;
    }
    int32_t GetAttributeCount() const { return static_cast<int32_t>(attributes.size()); }
    std::u16string GetAttributeNameAt(int32_t i) const { return i >= 0 && i < GetAttributeCount() ? attributes[i].first : u""; }
    std::u16string GetAttributeValueAt(int32_t i) const { return i >= 0 && i < GetAttributeCount() ? attributes[i].second : u""; }
    bool HasAttribute(const std::u16string& name) const;
    std::u16string GetAttributeValue(const std::u16string& name) const;
    // The content: its UID and kind (1 for page items and stories).
    UID GetContentItem() const { return content; }
    int32_t GetContentKind() const { return contentKind; }

    void write(nlohmann::json& out) const override;
    bool read(const nlohmann::json& in, std::string& error) override;
    friend bool operator==(const XMLElement&, const XMLElement&) = default;
};

// On a story: the marker ranges of its range and table elements, in text order.
class StoryStructure : public ComponentOf<StoryStructure, IID_ISTORYSTRUCTURE> {
public:
    struct Range {
        UID element = kInvalidUID;
        int32_t start = 0;  // the start marker's index
        int32_t end = 0;    // the end marker's index
        friend bool operator==(const Range&, const Range&) = default;
    };
    std::vector<Range> ranges;
    const Range* find(UID element) const;
    void insert(const Range& range);
    void write(nlohmann::json& out) const override;
    bool read(const nlohmann::json& in, std::string& error) override;
    friend bool operator==(const StoryStructure& a, const StoryStructure& b) { return a.ranges == b.ranges; }

private:
    mutable std::vector<std::pair<UID, size_t>> fIndex;  // element to range, sorted; rebuilt on use
    mutable size_t fIndexedSize = SIZE_MAX;
};

// Reading the structure (QueryUtils<XMLUtils>()).
class XMLUtils {
public:
    static constexpr InterfaceID kIID = IID_IXMLUTILS;
    XMLReference QueryRootElement(Database* db) const;
    const XMLTagList* QueryTagList(const Database* db) const;
    UID FindTag(const Database* db, const std::u16string& name) const;
    // The story that holds the root's own text; UIDRef::gNull when the document has none.
    UIDRef GetBackingStore(Database* db) const;
    // The element data of a story, table model or page item (null when it carries none); a text
    // frame without an element of its own answers with its story's.
    const XMLReferenceData* QueryXMLReferenceData(const UIDRef& item, bool = false) const;
    // The innermost element whose content holds the index (invalid when none).
    XMLReference GetElementAt(const UIDRef& story, int32_t index) const;
    // The children of the element that have the tag and the value for the attribute (an absent
    // attribute has the empty value), in child order; none when the element is invalid. Found
    // through an index of the children by that attribute which follows the document's structure
    // changes, so that finding a few among many children does not read the others.
    std::vector<XMLReference> FindChildElements(const XMLReference& parent, UID tag, const std::u16string& attribute,
                                                const std::u16string& value) const;
    // An element's start and end text indexes (its markers; a cell's text start and end mark; a
    // story's element 0 and its last index). False for an element without text.
    bool GetElementIndices(const XMLReference& element, int32_t& start, int32_t& end) const;
};

// Element commands (QueryUtils<XMLElementCommands>()). A tag is given by UID or, when that is
// invalid, by name (made when the document lacks it). An invalid parent means the innermost
// element around the range (for an untagged story, a new "Story" element under the root) or, for
// contents, the root.
class XMLElementCommands {
public:
    static constexpr InterfaceID kIID = IID_IXMLELEMENTCOMMANDS;
    ErrorCode CreateElement(const std::u16string& tagName, UID tag, const UIDRef& story, int32_t start, int32_t end,
                            const XMLReference& parent = kInvalidXMLReference, bool flag = true, int32_t last = 0,
                            XMLReference* created = nullptr) const;
    // An element for a page item or story, as child `index` of the parent (-1 or past the end: last).
    // With the invalid UID as content (the database still given by the reference) the element has
    // no content; its parent must then be an element without text (the root, or another element
    // without content or with a page item).
    ErrorCode CreateElementForContent(const std::u16string& tagName, UID tag, const UIDRef& content,
                                      const XMLReference& parent, int32_t index, XMLReference* created = nullptr) const;
    // An element for a table (markers around its span) with one element per cell.
    ErrorCode CreateTableElement(const std::u16string& tableTag, const std::u16string& cellTag, const UIDRef& table,
                                 XMLReference* created = nullptr, int32_t last = 0) const;
    ErrorCode MoveElement(const XMLReference& element, const XMLReference& parent, int32_t index) const;
    ErrorCode DeleteElement(const XMLReference& element) const;
    ErrorCode SetElementTag(const XMLReference& element, UID tag) const;
    // The tag by name, made when the document lacks it.
    ErrorCode SetElementTag(const XMLReference& element, const std::u16string& tagName) const;
};

class XMLAttributeCommands {
public:
    static constexpr InterfaceID kIID = IID_IXMLATTRIBUTECOMMANDS;
    ErrorCode CreateAttribute(const XMLReference& element, const std::u16string& name, const std::u16string& value,
                              int32_t last = 1) const;
    ErrorCode SetAttributeValue(const XMLReference& element, const std::u16string& name, const std::u16string& value) const;
    ErrorCode DeleteAttribute(const XMLReference& element, const std::u16string& name) const;
};

class XMLTagCommands {
public:
    static constexpr InterfaceID kIID = IID_IXMLTAGCOMMANDS;
    ErrorCode CreateTag(Database* db, const std::u16string& name, UID colour = kInvalidUID, UID* created = nullptr) const;
};

// XML import options (0xbf27): on the document's workspace (saved with it) and on each import's
// data. With `ignoreWhitespace` text made only of white space between elements is not imported.
class XMLImportOptions : public FieldComponent<XMLImportOptions, IID_IXMLIMPORTOPTIONS> {
public:
    bool ignoreWhitespace = false;
    template <class F> void fields(F& f) { f("ignoreWhitespace", ignoreWhitespace); }
    friend bool operator==(const XMLImportOptions&, const XMLImportOptions&) = default;
    void CopyFrom(const XMLImportOptions& other) { ignoreWhitespace = other.ignoreWhitespace; }
};

// The import data object (class 0xbf9c, made with CreateObject; interface 0xbf60): the document,
// the file, the element whose content the file replaces, a flag, and the import's own options
// (0xbf27).
class ImportXMLData : public ComponentOf<ImportXMLData, IID_IIMPORTXMLDATA> {
public:
    Database* db = nullptr;
    std::string file;
    XMLReference element;
    int32_t flags = 0;
    XMLImportOptions options;
    void Set(Database* d, const std::string& f, const XMLReference& e, int32_t fl) { db = d, file = f, element = e, flags = fl; }
    XMLImportOptions* QueryXMLImportOptions() { return &options; }
    const XMLImportOptions* QueryXMLImportOptions() const { return &options; }
    friend bool operator==(const ImportXMLData&, const ImportXMLData&) = default;
};

// A command's data that carries one object (0x1018): the XML import command takes its import
// data object through it.
class PMUnknownData : public ComponentOf<PMUnknownData, IID_IPMUNKNOWNDATA> {
public:
    std::shared_ptr<Component> object;
    void SetPMUnknown(std::shared_ptr<Component> o) { object = std::move(o); }
    // The object when it is of interface T, else null.
    template <class T> T* QueryPMUnknown() const
    {
        return object && object->interfaceID() == T::kIID ? static_cast<T*>(object.get()) : nullptr;
    }
    friend bool operator==(const PMUnknownData&, const PMUnknownData&) = default;
};

class StructureOps {
public:
    static void registerAll(ClassRegistry& registry);
    // Gives a document without a root element its root (and the tag "Root"), outside any command:
    // new documents and loaded files.
    static void setupRoot(Database& db);
    // Tables call these: cell elements follow the anchor cells of a tagged table.
    static void syncCellElements(Database& db, UID table);
    // After a merge: the elements the covered cells had go, the anchor cell keeps its own (the
    // whole table is synchronised instead when the anchor cell has none).
    static void cellsMerged(Database& db, UID table, GridAddress anchor, const std::vector<UID>& coveredElements);
    static void tableDeleted(Database& db, UID table);
    static void tableCopied(Database& source, UID from, Database& target, UID to);
};

} // namespace host
