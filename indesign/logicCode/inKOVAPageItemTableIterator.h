#pragma once
// The tables and inline items anchored in the text that one text frame shows, each with the
// story index of its anchor: tables first (in the order of the story's dictionary chain; with
// wholeTables once, as the table model, else one entry per table frame), then the inline items in
// text order (the members of each inline object, the frame's own spline excepted). Inline items
// inside reference tags ("KOVA" elements, ends included) and in table cell text come only with
// allInlineItems. The entries are taken when the text item is set; items deleted since are skipped.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "goxPageItemFilter.h"
#include "goxPageItemIterator.h"
#include "host/UIDRef.h"

class inKOVAPageItemBaseTextHelper;

class inKOVAPageItemTableIterator : public goxPageItemIterator {
public:
    // Keeps a reference to the filter, which must outlive the iterator.
    explicit inKOVAPageItemTableIterator(const goxPageItemFilter& filter) : fFilter(filter) {}

    // Takes the entries of the helper's text anew (none for null) and stands before the first.
    void setParentTextItem(const inKOVAPageItemBaseTextHelper* helper);
    // The same for the text frame of a frame page item (none for the null reference).
    void setParentTextItem(const host::UIDRef& frame);

    bool hasNext() override;
    int getSpreadNumber() const override { return 0; }
    int getPageIndex() const override { return 0; }
    // The anchor's story index of the current entry.
    int getTextIndex() const override;
    std::unique_ptr<goxPageItem> get() override;

    // The current entry's item; the null reference when there is none.
    host::UIDRef getCurrent() const;
    // Whether entries follow the current one.
    bool hasRemaining() const;

private:
    void addTablesToUIDList(const inKOVAPageItemBaseTextHelper& helper, long start, long end);
    void addInlineItemsToUIDList(const inKOVAPageItemBaseTextHelper& helper, long start, long end);

    const goxPageItemFilter fFilter; // a copy: callers often pass a temporary
    std::vector<std::pair<host::UIDRef, int32_t>> fEntries;
    bool fFresh = false;
    uint32_t fIndex = 0;
};
