#pragma once
// The repeat-object reference, tag "KOVAOBJ": wraps one copy of a repeat's template text and
// names the child object that the copy shows. Every reference inside the copy that passes its
// pending action up the parent chain is bound to that object here. The repeat reference makes
// these tags (always as marked ranges) and re-binds one to another object when it reuses a copy.
#include <string>

#include "goxRef.h"

class goxRepeatObjectRef : public goxRef {
public:
    static const wchar_t* const ELEMENTNAME;  // "KOVAOBJ"
    static const wchar_t* const TAG_END;      // "</KOVAOBJ>"
    static const wchar_t* const OBJ_KEY;      // "O": the repeated child object
    static const wchar_t* const OBJTYPE_KEY;  // "OT"
    static const wchar_t* getRefElementName() { return ELEMENTNAME; }

    goxRepeatObjectRef(const goxXMLElement& tag, goxRef* parent);
    // A copy's tag for the child object.
    goxRepeatObjectRef(const goxKOVAObjectRef& object, goxRef* parent);
    ~goxRepeatObjectRef() override;

    goxKOVAObjectRef getObjectRef() const override;
    // Writes "O" and "OT" when they differ; false for an empty object.
    bool setObjectInfo(const goxKOVAObjectRef& object) override;
    // The open tag text.
    std::wstring getTag() override;
    std::wstring getOpenTagText() override { return std::wstring(); }
    std::wstring getCloseTagText() override { return std::wstring(); }
    bool isValid() const override { return true; }
    // The enclosing repeat collects the queries and update data of the copy's references.
    void addDBQueryTo(goxQueryHolder&, const goxKOVATextIteratorPtr&, goxPageItemText*, bool) override {}
    void getUpdateData(goxFrameUpdateDataManipulator&, goxQueryHolder&, const goxKOVATextIteratorPtr&,
                       goxPageItemText*, long, bool) override
    {
    }
    // Passes the action up without object change, then binds the acting reference to this
    // copy's object (unless the caller keeps its object).
    bool performAction(goxPageItemText* item, goxRef* reference, bool keepObject) override;
    // Writes the keys into the story and processes the copy's references.
    void process(goxKOVATextIteratorPtr& iterator, goxPageItemText* item, bool check) override;

    bool isTextTag() const { return fIsTextTag; }

private:
    bool fIsTextTag = false;  // the last process found the tag in textual form
};
