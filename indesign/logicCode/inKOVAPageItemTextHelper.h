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
    // Fits a frame that asks for it (isSetHeightToContent) to its text: an overflowing frame that
    // more height helps first grows to the bottom limit; one whose text fits shrinks to the height
    // its text uses, then grows in steps until nothing overflows (within one point, at most to the
    // page height). The split settings interface, when the item carries it, hears the frame's
    // split and fit settings first. Whether the height changed by more than 0.001 points.
    bool adjust(double limit) override;
    // A plain rectangle whose frame data has "FH", the thread's last frame, with text.
    bool isSetHeightToContent() const override;
    // The probed overset state.
    int getOversetState() const override;
    // The frame data of the template section the frame belongs to: its own when it names a data
    // source, else that of the nearest enclosing group (groups only, not frames) that does.
    bool getTemplateSectionPageItemDataHolder(goxKOVAPageItemDataHolder& data) override;
    // Continues the story in a new frame between top and bottom with this frame's left and right
    // edges and columns, threaded after it and stacked directly behind it. gotContent (when given)
    // receives whether this frame still shows text after threading; the new part is removed again
    // when it does not, or for a trial, and none is answered.
    std::unique_ptr<goxPageItem> createSplitPart(double top, double bottom, bool trial, bool* gotContent) override;
    // Imports the index XML into the structure element of [start, end) (made as "AlphaIndex" when
    // the range has none): written as "indexImport.xml" in the tmp folder, its line ends just
    // inside the "AlphaIndex" tags dropped and a tab put at the start of each page number, with
    // the document's XML import options. The element then takes the reference tag's name and
    // attributes. False for an empty text, a file that cannot be written (nothing changes), a
    // range without element, or a failed import.
    bool insertIndexExport(const std::wstring& text, const goxXMLElement& element, long start, long end) override;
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

    // The break-before mode at the index (the paragraph's, else the one the character before
    // sets); 0 at or after the story's end.
    static int getBreakLocation(long index, const host::TextModel* story);

private:
    bool performFitToContentLogic(const host::UIDRef& textFrame, double bottomLimit);
    void setHeightToUsed(const host::UIDRef& textFrame, const host::UIDRef& item, double inset);
    // The height the text uses, measured with the frame enlarged to the page height plus h0
    // (averaged over the columns), and the first column's first line height; the frame is given
    // back its height h0.
    void getHeightUsed(const host::UIDRef& textFrame, double& used, int& columns, double& firstLineHeight, double h0,
                       const host::UIDRef& item) const;
    // Adds the depth of one column's text; a column whose next text must start in another
    // column counts as full.
    void estimateParcelDepth(const host::UIDRef& parcel, double& depth, double* firstLineHeight,
                             const host::UIDRef& item, bool firstLineRule) const;

    host::UIDRef fFrame;
};
