#pragma once
// The repeat reference, tag "KOVAREPEAT": turns a piece of template text into a list, one copy
// of the text for each child object the server gives for the tag's object (under the tag's node
// filter), separated by the separator "RS", each copy styled by its row and wrapped in a
// repeat-object tag "KOVAOBJ" that binds the references inside the copy to its child. Later
// processing brings an existing list in line with the server's current children: copies of
// children still there stay and are processed, copies of children that left are reused for new
// children or removed, and further new children get new copies of the first one.
#include <set>
#include <string>
#include <vector>

#include "goxObjectDetail.h"
#include "goxVersionedRef.h"

class goxPageItemText;

class goxRepeatRef : public goxVersionedRef {
public:
    static const wchar_t* const ELEMENTNAME;      // "KOVAREPEAT"
    static const wchar_t* const REPEAT_SEP_KEY;   // "RS": separator between two copies, with escapes
    static const wchar_t* const LINE1_KEY;        // "L1S": style of the first row
    static const wchar_t* const ODDLINE_KEY;      // "OLS": style of odd rows (1st, 3rd, ...)
    static const wchar_t* const EVENLINE_KEY;     // "ELS": style of even rows (2nd, 4th, ...)
    static const wchar_t* const OLASTLINE_KEY;    // "LLOS": style of the last row when it is odd
    static const wchar_t* const ELASTLINE_KEY;    // "LLES": style of the last row when it is even
    static const wchar_t* const OBJ_KEY;          // "O": the object whose children are repeated
    static const wchar_t* const OBJTYPE_KEY;      // "OT"
    static const wchar_t* const NODE_FILTER_KEY;  // "NF": which children the server gives
    static const wchar_t* getRefElementName() { return ELEMENTNAME; }

    goxRepeatRef(const goxXMLElement& tag, goxRef* parent);
    // A new repeat for the place data: its separator and repeat options (empty ones left out).
    goxRepeatRef(const goxPlaceData& placeData, goxRef* parent);
    ~goxRepeatRef() override;

    // The open tag text.
    std::wstring getTag() override;
    // The close tag text.
    std::wstring getTagEnd() const;
    goxKOVAObjectRef getObjectRef() const override;
    // Writes "O" and "OT" when they differ; false for an empty object.
    bool setObjectInfo(const goxKOVAObjectRef& object) override;
    bool isValid() const override { return true; }
    // The versioned place data as a repeat, with its separator and repeat options.
    goxPlaceData getAsGoxPlaceData() override;

    // A textual tag becomes the list of its children; a marked area is brought in line with the
    // server's current children when the item updates repeat areas, else the references inside
    // are processed.
    void process(goxKOVATextIteratorPtr& iterator, goxPageItemText* item, bool check) override;
    // The repeat's object, then the references inside on the level of the repeated children.
    void addDBQueryTo(goxQueryHolder& query, const goxKOVATextIteratorPtr& iterator, goxPageItemText* item,
                      bool noObject) override;
    // The nested references' entries, then one repeat-area entry with the objects placed inside.
    void getUpdateData(goxFrameUpdateDataManipulator& manipulator, goxQueryHolder& query,
                       const goxKOVATextIteratorPtr& iterator, goxPageItemText* item, long position,
                       bool flag) override;
    // The references inside reach the running collection here, never above the repeat.
    void moveThruChild(const goxKOVATextIteratorPtr& iterator, goxPageItemText* item, goxRef* child, long start,
                       long end) override;

    // "NF", a legacy value mapped.
    std::wstring getNodeFilterAttrValue() const;
    // The style of a 0-based row when `last` is the index of the last row; empty for none.
    std::wstring getStyleForRow(size_t row, size_t last) const;
    // Fetches the children of the tag's object under the node filter (none without object);
    // false when they could not be fetched (no login, a failed call).
    bool getObjectList(const std::wstring& planID);
    const std::vector<goxObjectDetail>& getObjects() const { return fObjects; }
    // Binds the references of the story range (the copies' repeat-object tags) to the object
    // and processes them; their updates are not counted.
    void setObjectOnRange(goxKOVATextIteratorPtr& iterator, long start, long end, goxPageItemText& item,
                          const goxKOVAObjectRef& object);

private:
    // One copy found in an existing area: its range and whether its object left.
    struct PartState {
        long start = 0;
        long end = 0;
        bool stale = false;
    };

    void buildList(goxKOVATextIteratorPtr& iterator, goxPageItemText* item);
    // A list whose object the server answered nothing for: a tag standing as text (`textual`) is
    // hidden, its template kept for a list built once there are children; a placed list keeps its
    // copies, only the references inside are processed.
    void keepUnanswered(goxKOVATextIteratorPtr& iterator, goxPageItemText* item, bool textual, bool changed,
                        long location, long contentStart, long contentEnd, long end);
    // Brings the list in line with the children; true, with nothing changed and the first part in
    // `kept`, when every part would go.
    bool updateList(goxPageItemText* item, long contentStart, long contentEnd, PartState& kept);
    // Empties the list from location to end, keeping the first part as its template ("DELT").
    void hideList(goxPageItemText* item, long location, long end, const PartState& first);
    // An emptied list whose children are back is built again from its template.
    void rebuildList(goxKOVATextIteratorPtr& iterator, goxPageItemText* item, bool changed);
    // Removes the parts still stale, from the last to the first; false when the host refused.
    bool removeStaleParts(std::vector<PartState>& parts, goxPageItemTextHelper* helper);

    std::vector<goxObjectDetail> fObjects;  // the children last fetched, in the server's order
};
