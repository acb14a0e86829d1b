#pragma once
// The text reference, tag "KOVAREF": binds a range of a story to one attribute value of one
// server object and remembers the text it placed there ("PV"), so that a later update can tell
// whether the server's value changed. Everything it knows is a key of its element, so the tag is
// saved and read again with the story.
//
// Processing places the current value: a tag still written as text becomes a marked range
// holding the value, a marked range whose value changed is rewritten, a tag without a value is
// removed with the characters its "DB" and "DA" keys name (kept in "DELT") and comes back when
// the value returns.
#include <string>
#include <vector>

#include "goxAttributeValue.h"
#include "goxVersionedRef.h"

class goxPageItemText;

class goxTextRef : public goxVersionedRef {
public:
    static const wchar_t* const ELEMENTNAME;           // "KOVAREF"
    static const wchar_t* const ATTRREF_KEY;           // "AR": attribute reference
    static const wchar_t* const OBJ_KEY;               // "O": the object whose attribute is shown
    static const wchar_t* const OBJTYPE_KEY;           // "OT"
    static const wchar_t* const REPEAT_SEP_KEY;        // "RS": separator of multiple values, with escapes
    static const wchar_t* const PLACEDVALUE_KEY;       // "PV": the text placed last (digest form for export data)
    static const wchar_t* const TARGET_OBJECT_ID;      // "TO": target of an attribute reference
    static const wchar_t* const TARGET_OBJECTTYPE_ID;  // "TOT"

    static const wchar_t* getRefElementName() { return ELEMENTNAME; }

    // An empty tag.
    explicit goxTextRef(goxRef* parent);
    // A tag for the place data's current item: its object, attribute and separator.
    goxTextRef(const goxPlaceData& placeData, goxRef* parent);
    // A tag read from a story; the old price pseudo attributes become the price with a term property.
    goxTextRef(const goxXMLElement& tag, goxRef* parent);
    goxTextRef(const goxTextRef&) = default;
    goxTextRef& operator=(const goxTextRef&) = default;
    ~goxTextRef() override;

    // --- Overrides. ---
    // The separator stored under the key with its escapes resolved; empty gives the start text of
    // the conversion entry "multisep".
    std::wstring getConvertedRepeatText(const std::wstring& key) const override;
    // The versioned place data with one item of this tag's object and attribute as text.
    goxPlaceData getAsGoxPlaceData() override;
    // The attribute ID as the keys hold it, transformation unchecked.
    goxAttribID getAttribID() const override;
    // Writes "O" and "OT" when they differ; true when written.
    bool setObjectInfo(const goxKOVAObjectRef& object) override;
    goxKOVAObjectRef getObjectRef() const override;
    void process(goxKOVATextIteratorPtr& iterator, goxPageItemText* item, bool check) override;
    // Adds the tag's attribute to the prefetch; nested tags are not visited.
    void addDBQueryTo(goxQueryHolder& query, const goxKOVATextIteratorPtr& iterator, goxPageItemText* item,
                      bool flag) override;
    // The tag's object; nested tags are not visited.
    void addPlacedObjects(std::set<goxKOVAObjectRef>& objects, const goxKOVATextIteratorPtr& iterator,
                          goxPageItemText* item) override;
    void getUpdateData(goxFrameUpdateDataManipulator& manipulator, goxQueryHolder& query,
                       const goxKOVATextIteratorPtr& iterator, goxPageItemText* item, long position,
                       bool writeback) override;
    bool canWriteback() const override;
    // The text cut at the separator; inner empty pieces stay, an empty last piece does not.
    std::vector<std::wstring> getValueArrayFromString(const std::wstring& text) override;
    // Whether the tag would show something: a fail text, or a value.
    bool willResolve(goxPageItemText* item) override;
    // A non-empty attribute ID once an invalid transformation is taken off.
    bool isValid() const override;
    std::wstring getPlacedValue() const override;

    // --- Own operations. ---
    void setAttribID(const goxAttribID& id);
    // The attribute ID without a transformation the server does not know for the tag's context
    // and workspace (logged); the element keeps it.
    goxAttribID getValidatedAttribID() const;
    // Stores the text just placed as "PV" (its digest form for export data); empty removes it.
    void setContent(const std::wstring& text);
    // The tag's value, pseudo attributes included; empty while the item suppresses resolution.
    goxAttributeValue getAttributeValue(goxPageItemText* item);
    // Re-points a tag inside a template section through the section's reference; true when the
    // text lies in a template section.
    bool adaptToTemplateSection(goxPageItemText* item);

    // One attribute value of one object; export data is the object's export text.
    static goxAttributeValue getAttributeValue(const goxContextID& context, const goxWorkspaceID& workspace,
                                               const goxKOVAObjectRef& object, const goxAttribID& attribute,
                                               const std::wstring& versionObjectID, const std::wstring& planID);
    // The joined text of a value in the form "PV" holds (digest form for export data).
    static std::wstring getValue(const goxContextID& context, const goxWorkspaceID& workspace,
                                 const goxKOVAObjectRef& object, const goxAttribID& attribute,
                                 const std::wstring& versionObjectID, const std::wstring& separator,
                                 const std::wstring& defaultText, const std::wstring& planID);
    // The joined text of a value already fetched: the assets' text forms when it has assets,
    // else its texts; the default text when that is empty.
    static std::wstring getValue(const goxAttributeValue& value, const std::wstring& separator,
                                 const std::wstring& defaultText);

private:
    // The separator of "RS".
    std::wstring separator() const { return getConvertedRepeatText(REPEAT_SEP_KEY); }
    std::wstring planID(goxPageItemText* item) const;
    goxAttributeValue getKeyletterValue(goxPageItemText* item, const goxAttribID& id,
                                        const goxKOVAObjectRef& object, const goxContextID& context);
    goxAttributeValue getVariantInfoValue(goxPageItemText* item, const goxAttribID& id, const goxContextID& context);
};

// The digest form of export data: the MD5 of the text's UTF-8 bytes as 32 lower-case hex digits,
// followed by the text itself (the text alone when the digest cannot be computed).
std::wstring getMD5Sum(const std::wstring& text);
