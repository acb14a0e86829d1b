#pragma once
// A text helper over the whole story that holds a table, for the table's tag iterator and text
// work: the story text helper's reading and writing over the story, with neutral answers for what
// concerns a frame (insets, insert position, copying, styling, cell data, split parts).
#include <memory>
#include <string>
#include <vector>

#include "host/UIDRef.h"
#include "inKOVAPageItemBaseTextHelper.h"

class inKOVATextIteratorTextHelperAdaptor : public inKOVAPageItemBaseTextHelper {
public:
    inKOVATextIteratorTextHelperAdaptor(const host::UIDRef& story, const host::UIDRef& tableModel)
        : fStory(story), fTableModel(tableModel)
    {
    }

    // --- goxPageItemTextHelper ---
    std::unique_ptr<goxPageItemTextHelper> clone() const override;
    // Unsupported: logged, nothing changes.
    void setPageItemIDData(const goxPageItemIDData& id) override;
    // Binds the table the ID names and its story.
    void resetPageItemTableModelIDData(const goxPageItemIDData& id) override;
    long getInsertPos(double x, double y) override;
    void copyInto(goxPageItemTextHelper* target, double x, double y) override;
    bool adjust(double limit) override;
    std::unique_ptr<goxPageItem> createSplitPart(double y, double oldBottom, bool trial, bool* gotContent) override;
    void applyStyle(const std::wstring& styleName, long start, long end) override;
    // The whole story: 0 to its length − 1.
    void getTextRange(long& first, long& last, long& storyLast, long* threadStart, long* lastShown) const override;
    void setTableCellData(const goxTable::Row::Cell& cell, const goxXMLElement& element, const goxTable& table,
                          const goxPageItemTableHelper* tableHelper) override;
    // The frame page items that show the story.
    std::vector<goxPageItemIDData> getParts() const override;

    // --- inKOVAPageItemBaseTextHelper ---
    double getLeftRightInsets() const override;
    const host::TextModel* getTextModel() const override;
    // The story's first frame (column).
    host::UIDRef getFrameUIDRef() const override;
    host::UIDRef getTableModelUIDRef() const override;

    // --- Added here ---
    virtual double getTopBottomInsets() const;
    virtual void setFillColour(const std::wstring& colourName, double tint);

    const host::UIDRef& getStory() const { return fStory; }

private:
    host::UIDRef fStory;
    host::UIDRef fTableModel;
};
