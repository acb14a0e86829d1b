#pragma once
// The text frame helper: the host text helper of one text frame on a page, held by the frame
// page item's reference (the spline). The text frame inside it (its first child with the text
// frame interface) and its story are found again on every call. It answers which part of the
// story the frame shows, the story index under a point, whether the story overflows and whether
// more height would help, the frames that show the story, insets and the right-to-left flag, and
// copies a story's text into another.
#include <memory>
#include <string>
#include <vector>

#include "host/UIDRef.h"
#include "inKOVAPageItemBaseTextHelper.h"

class inKOVAPageItemTextHelper : public inKOVAPageItemBaseTextHelper {
public:
    explicit inKOVAPageItemTextHelper(const host::UIDRef& frame) : fFrame(frame) {}

    // --- goxPageItemTextHelper ---
    std::unique_ptr<goxPageItemTextHelper> clone() const override;
    void setPageItemIDData(const goxPageItemIDData& id) override;
    // The story index under the pasteboard point, within [0, length - 1]; 0 without text frame.
    long getInsertPos(double x, double y) override;
    // Pastes this story's text (without its last paragraph end) into the target's story at the
    // target's index under the point; nothing for an empty story.
    void copyInto(goxPageItemTextHelper* target, double x, double y) override;
    // Fitting the frame to its text comes later: no change.
    bool adjust(double limit) override;
    // The probed overset state.
    int getOversetState() const override;
    // Splitting the frame comes later: no part.
    std::unique_ptr<goxPageItem> createSplitPart(double y, double oldBottom, bool trial, bool* gotContent) override;
    // Styling comes with writing text: nothing.
    void applyStyle(const std::wstring& styleName, long start, long end) override;
    // The part of the story the frame shows: its first index, its end (the end of its last column,
    // the story's last index for the thread's last frame even when text overflows) and the
    // story's last index; threadStart is set to 0, lastShown to min(first + span, story end).
    void getTextRange(long& first, long& last, long& storyLast, long* threadStart, long* lastShown) const override;
    // Nothing: the frame is no table cell.
    void setTableCellData(const goxTable::Row::Cell& cell, const goxXMLElement& element, const goxTable& table,
                          const goxPageItemTableHelper* tableHelper) override;
    // The frame page items that show the story, in frame-list order, each once.
    std::vector<goxPageItemIDData> getParts() const override;
    void setIgnoreTextWrap() override;

    // --- inKOVAPageItemBaseTextHelper ---
    double getLeftRightInsets() const override;
    // The frame data's right-to-left flag.
    bool isRightToLeft() const override;
    const host::TextModel* getTextModel() const override;
    host::UIDRef getFrameUIDRef() const override;

    // --- Added here ---
    virtual double getTopBottomInsets() const;
    // 0 without text frame, 2 when the story does not overflow, 1 when it does and either probe is
    // false or more height in the thread's last frame lets more text or table rows in, else 0.
    // The probe enlarges the last frame and restores it.
    virtual int getOversetState(bool probe) const;

    // The frame page item.
    const host::UIDRef& getPageItemRef() const { return fFrame; }
    // The text frame (multi-column item) of the frame page item; the null reference when none.
    host::UIDRef getTextFrame() const;
    // Whether the story's last index lies in no frame after composing.
    bool getOverflow() const;
    // Height of a text frame; 0 without geometry.
    static double getFrameHeight(const host::UIDRef& textFrame);
    // Height of the page the item lies on; 0 when it lies on none.
    static double getPageHeight(const host::UIDRef& item);
    // Moves the frame's bottom to make it h high (no command within 1e-8); whether it succeeded.
    static bool setFrameHeight(double h, const host::UIDRef& frame);
    // Rows of the story's table frames anchored in [first, first + span) of the text frame.
    static long getTableRowCount(const host::UIDRef& textFrame);

private:
    host::UIDRef fFrame;
};
