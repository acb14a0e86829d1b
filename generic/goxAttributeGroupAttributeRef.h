#pragma once
// One part of an expanded attribute group, tag "KOVAAGOBJ": it names one attribute of the group
// ("A") and the group's object ("O", "OT"); its content is a copy of the group's template. The
// tags inside a part ask their pending action through it, and it rewrites them for its own
// attribute: a value tag comes to show the part's attribute of the part's object, a tag that
// shows an attribute object comes to show the attribute object of the part's attribute. The
// part adds no query and no update data of its own: the group covers both.
#include <string>

#include "goxRef.h"

class goxAttributeGroupAttributeRef : public goxRef {
public:
    static const wchar_t* const ELEMENTNAME;    // "KOVAAGOBJ"
    static const wchar_t* const OBJ_KEY;        // "O"
    static const wchar_t* const OBJTYPE_KEY;    // "OT"
    static const wchar_t* const ATTRIBUTE_KEY;  // "A": the part's attribute, and the key written on nested tags
    static const wchar_t* const TAG_END;        // "</KOVAAGOBJ>"

    static const wchar_t* getRefElementName() { return ELEMENTNAME; }

    // A part read from a story.
    goxAttributeGroupAttributeRef(const goxXMLElement& tag, goxRef* parent);
    // A new part for the group's object and one attribute (only its ID is kept).
    goxAttributeGroupAttributeRef(const goxKOVAObjectRef& object, const goxAttribID& attribute, goxRef* parent);
    ~goxAttributeGroupAttributeRef() override;

    std::wstring getOpenTagText() override { return std::wstring(); }
    std::wstring getCloseTagText() override { return std::wstring(); }
    // The open tag: "<KOVAAGOBJ", the keys, ">".
    std::wstring getTag() override;
    goxAttribID getAttribID() const override;
    // Never replaces an attribute object; otherwise writes a non-empty object that differs.
    bool setObjectInfo(const goxKOVAObjectRef& object) override;
    goxKOVAObjectRef getObjectRef() const override;
    // Turns a part found as text into a marked range, writes its keys to its marking and
    // processes the tags inside it.
    void process(goxKOVATextIteratorPtr& iterator, goxPageItemText* item, bool check) override;
    // The parent chain's action, then the rewrite of the asking tag for this part's attribute.
    bool performAction(goxPageItemText* item, goxRef* reference, bool keepObject) override;
    void addDBQueryTo(goxQueryHolder&, const goxKOVATextIteratorPtr&, goxPageItemText*, bool) override {}
    void getUpdateData(goxFrameUpdateDataManipulator&, goxQueryHolder&, const goxKOVATextIteratorPtr&,
                       goxPageItemText*, long, bool) override
    {
    }
    bool isValid() const override { return true; }

    // --- Own virtual operation. ---
    // Writes the attribute's ID as "A"; false only for an empty ID.
    virtual bool setObjectInfo(const goxAttribID& attribute);

private:
    // Replaces the literal open and close tags around the content by a marking; false (logged)
    // when the host refused an edit, with the story as it was.
    bool convertToElement(goxKOVATextIteratorPtr& iterator, goxPageItemTextHelper* helper);
    bool setObjectRef(const goxKOVAObjectRef& object);
};
