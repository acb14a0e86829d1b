#pragma once
// The attribute group reference, tag "KOVAGROUP": places every attribute of one attribute group
// of a server object, one after another, each through the same piece of template text. Written
// as text, the tag holds the template; processing expands it into one part per attribute (a
// "KOVAAGOBJ" part around a copy of the template, the converted "RS" separator between parts) and
// the tag becomes a marked range around the parts. Later updates keep the parts in step with the
// group: parts of attributes still there stay, parts of attributes gone are given to new
// attributes or removed, and further new attributes get copies of the first part.
#include <set>
#include <string>
#include <vector>

#include "goxAttributeGroupValue.h"
#include "goxUpdateCounts.h"
#include "goxVersionedRef.h"

class goxPageItemText;
class goxPageItemTextHelper;

class goxAttributeGroupRef : public goxVersionedRef {
public:
    static const wchar_t* const ELEMENTNAME;     // "KOVAGROUP"
    static const wchar_t* const OBJ_KEY;         // "O"
    static const wchar_t* const OBJTYPE_KEY;     // "OT"
    static const wchar_t* const REPEAT_SEP_KEY;  // "RS": separator between parts, with escapes
    static const wchar_t* const GROUP_KEY;       // "AG": the attribute group
    static const wchar_t* const ATTRIB_KEY;      // "A": the key the group writes on its parts

    // One part found in the group's content during an update.
    struct PartState {
        long start = 0;
        long end = 0;
        bool spare = false;  // stands for no current attribute: to be reused or removed
    };

    static const wchar_t* getRefElementName() { return ELEMENTNAME; }

    // A tag read from a story.
    goxAttributeGroupRef(const goxXMLElement& tag, goxRef* parent);
    // A tag for the place data's current item: its group, object and separator.
    goxAttributeGroupRef(const goxPlaceData& placeData, goxRef* parent);
    ~goxAttributeGroupRef() override;

    // Records what the nested tags name; during an update data walk also asks them for theirs.
    // Never forwarded to the parent.
    void moveThruChild(const goxKOVATextIteratorPtr& iterator, goxPageItemText* item, goxRef* child, long start,
                       long end) override;
    goxPlaceData getAsGoxPlaceData() override;
    // The open tag with a blank before its ">", directly followed by the close tag.
    std::wstring getTag() override;
    // The group ("AG").
    goxAttribID getAttribID() const override;
    bool setObjectInfo(const goxKOVAObjectRef& object) override;
    goxKOVAObjectRef getObjectRef() const override;
    void process(goxKOVATextIteratorPtr& iterator, goxPageItemText* item, bool check) override;
    // One group query with the attributes the nested tags name; nested tags add none of their own.
    void addDBQueryTo(goxQueryHolder& query, const goxKOVATextIteratorPtr& iterator, goxPageItemText* item,
                      bool flag) override;
    // The group's object; nested tags are not visited.
    void addPlacedObjects(std::set<goxKOVAObjectRef>& objects, const goxKOVATextIteratorPtr& iterator,
                          goxPageItemText* item) override;
    void getUpdateData(goxFrameUpdateDataManipulator& manipulator, goxQueryHolder& query,
                       const goxKOVATextIteratorPtr& iterator, goxPageItemText* item, long position,
                       bool writeback) override;
    bool isValid() const override;

    // --- Own operations. ---
    // `fetched`, when given, becomes false when the values could not be asked for (no login, a
    // failed call): an empty answer is then no group without values.
    static goxAttributeGroupValue getAttributeGroupValue(const goxContextID& context, const goxWorkspaceID& workspace,
                                                         const goxKOVAObjectRef& object, const goxAttribID& group,
                                                         const std::wstring& versionObjectID, bool* fetched = nullptr);
    // The group's values; the value is left as it is while "AG" is empty. False when they could
    // not be fetched.
    bool getValue(goxAttributeGroupValue& value, goxPageItemText* item);
    // Walks the content and records the attribute IDs the nested tags name.
    void readMetaAttributes(const goxKOVATextIteratorPtr& iterator, goxPageItemText* item);
    // A group without values: rewritten, hidden with its surroundings, or turned back into text.
    // One whose object the server answered nothing for (`nothingAnswered`) never stays as text:
    // without a delete range the tag alone is hidden.
    void handleUnresolved(goxKOVATextIteratorPtr& iterator, goxPageItemText* item, long location, long endLocation,
                          bool changed, goxUpdateCounts::UpdateType type, bool nothingAnswered = false);
    // Claims spare parts for `needed` new attributes and deletes the other spare ones; the
    // claimed indexes in ascending order.
    std::vector<unsigned long> trimSpareParts(std::vector<PartState>& parts, unsigned long needed,
                                              goxPageItemTextHelper* helper);
    // Gives every tag of the range the attribute and processes it, without counting.
    void setAttribOnRange(goxKOVATextIteratorPtr& iterator, long from, long to, goxPageItemText& item,
                          const std::wstring& attribID);

    const std::set<goxAttribID>& getValueAttribIDs() const { return fValueAttribIDs; }
    const std::set<goxAttribID>& getMetaAttribIDs() const { return fMetaAttribIDs; }

private:
    // A literal group with values becomes one part per value.
    void expand(goxKOVATextIteratorPtr& iterator, goxPageItemText* item, const goxAttributeGroupValue& value);
    // Keeps the parts of a marked group in step with the values.
    void update(goxPageItemText* item, const goxAttributeGroupValue& value, long contentStart, long contentEnd);
    std::wstring planID(goxPageItemText* item) const;

    std::set<goxAttribID> fValueAttribIDs;  // attributes whose values nested tags show; never cleared
    std::set<goxAttribID> fMetaAttribIDs;   // attributes nested tags name, attribute objects included
};
