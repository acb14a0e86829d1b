#pragma once
// The conditional reference, tag "KOVACOND": shows its content only while the references inside
// it resolve to values (any of them, or with "RA" every one). When the condition fails the
// whole range, with the characters its "DB" and "DA" name around it, leaves the story and is
// kept in "DELT" (the tag in textual form around the content), and the story shows the fail
// text or nothing; a later processing that finds values puts the text back and processes it.
#include <string>

#include "goxRef.h"

class goxCondRef : public goxRef {
public:
    static const wchar_t* const ELEMENTNAME;      // "KOVACOND"
    static const wchar_t* const REQUIRE_ALL_KEY;  // "RA": every reference inside must have a value
    static const wchar_t* getRefElementName() { return ELEMENTNAME; }

    goxCondRef(const goxXMLElement& tag, goxRef* parent);
    // A new condition: fail text and delete counts from the place data, "RA" when it requires all.
    explicit goxCondRef(const goxPlaceData& placeData);
    ~goxCondRef() override;

    // With "RA" every nested reference must have a value (or be skipped); else any one.
    void handleEmbeddedRef(std::unique_ptr<goxRef>& embedded, goxKOVATextIteratorPtr& iterator, goxPageItemText* item,
                           bool skipped) override;
    // Empty for a tag found in textual form; else the open and close tag texts.
    std::wstring getOpenTagText() override;
    std::wstring getCloseTagText() override;
    // The base place data as a condition, with its require-all flag.
    goxPlaceData getAsGoxPlaceData() override;
    // The open tag text.
    std::wstring getTag() override;
    // Restores hidden text, evaluates the content, and shows it as a marked range or hides it.
    void process(goxKOVATextIteratorPtr& iterator, goxPageItemText* item, bool check) override;
    // For a hidden condition one conditional entry over the saved references; else the base walk.
    void getUpdateData(goxFrameUpdateDataManipulator& manipulator, goxQueryHolder& query,
                       const goxKOVATextIteratorPtr& iterator, goxPageItemText* item, long position,
                       bool flag) override;
    // True (the page agrees) while the saved text holds no reference with a server value.
    bool compareUpdateDataWithDB(const goxKOVATextIteratorPtr& iterator, const goxPageItemText* item,
                                 goxFrameUpdateData::UpdateData& update) override;
    bool isValid() const override { return true; }

    bool isRequireAll() const;

private:
    // The close tag in textual form.
    std::wstring getCloseTag() const { return toString(END_TAG); }
    // A walker over the content of the tag that an iterator over the saved text stands on. The
    // content is placed by the tag's position in the saved text, so that characters saved
    // before the tag ("DB") do not shift it.
    static goxKOVATextIteratorPtr savedContentWalker(const std::wstring& saved, const goxKOVATextIterator& tag);
    // The characters of [start, end) with every reference marked inside it written in textual
    // form around its own content, so that the text put back later carries the references again.
    // Read from the characters and the tag walk rather than from the host's tagged text, which
    // holds formatting and no reference tags.
    static std::wstring getContentWithTags(goxPageItemTextHelper* helper, long start, long end);

    bool fIsTextTag = false;  // the last process found the tag in textual form
};
