#pragma once
// A readable XML description of a whole document, written into a narrow stream while the handler
// is constructed: its layers, its server data, each page's geometry and every page item with its
// location, layer, server and place data and its own content (goxPageItem::dumpItem, which calls
// back doPageItem and doPageItems for nested items). Texts are UTF-8 and attribute values are
// entity-escaped, so that a dump always parses. Serves diagnosis and the comparison of two
// documents, such as a recorded run and its playback.
#include <climits>
#include <map>
#include <memory>
#include <ostream>
#include <string>

#include "goxPageItemFilter.h"
#include "goxPageItemIDData.h"
#include "goxSpaceUsageModel.h"

class goxDocument;
class goxPageItem;
class goxPageItemIterator;

class goxDumpDocumentHandler {
public:
    // The page index of a look-up that names none: the item's host helper gives it.
    static constexpr int kNoPage = INT_MIN;

    struct PageItemInfo {
        int pageIndex = 0;
        double left = 0.0;
        double top = 0.0;
        double right = 0.0;
        double bottom = 0.0;
    };

    // Writes the whole dump. The document must have its host helper (without one only the frame
    // of the dump is written).
    goxDumpDocumentHandler(std::ostream& out, bool withIDs, const goxDocument& document);
    goxDumpDocumentHandler(const goxDumpDocumentHandler&) = delete;
    goxDumpDocumentHandler& operator=(const goxDumpDocumentHandler&) = delete;

    // One page item element; anchor is the text index of an item anchored in text, else -1.
    void doPageItem(const goxPageItem* item, int anchor);
    // The iterator's items, ordered by page, top, left and item ID; items without host helper
    // are skipped. A null iterator writes nothing.
    void doPageItems(goxPageItemIterator* iterator);

    std::ostream& getOutput() const { return fOut; }
    bool withIDs() const { return fWithIDs; }
    const goxPageItemFilter& getFilter() const { return fFilter; }

    // The item order: true when a comes before b. Strict: false for an item against itself and
    // for an item that cannot be looked up. Counted and traced ("dumpDoc"), and checked against
    // the reverse comparison.
    bool isItemAAboveB(const goxPageItem* a, const goxPageItem* b);

    // The item's ordering data: cached at the first look-up, which gives its page index (or
    // kNoPage for the helper's). A null item or one without helper gives zeros and is not cached.
    const PageItemInfo& getItemInfo(const goxPageItem* item, int pageIndex);

    // Text as UTF-8 with the XML entities escaped, for attribute values.
    static std::string attribute(const std::wstring& text);

private:
    // An item being ordered, with its cached ordering data and its ID looked up once.
    struct Entry {
        std::unique_ptr<goxPageItem> item;
        const PageItemInfo* info = nullptr;
        goxPageItemIDData id;
    };

    void doPages(const goxDocument& document);
    void writeLocation(const PageItemInfo& info, int anchor);
    void writePageItem(const goxPageItem& item, int anchor, const PageItemInfo& info, const goxPageItemIDData& id);
    // Counts and traces the comparison, checks it against the reverse one; answers the order.
    bool isAbove(const goxPageItem* a, const Entry& entryA, const goxPageItem* b, const Entry& entryB);
    // The order itself: page, top, left, then ID.
    bool order(const Entry& a, const Entry& b);

    std::map<int, goxSpaceUsageModel::PageInfo> fPageCache;
    std::ostream& fOut;  // not owned
    goxPageItemFilter fFilter;
    bool fWithIDs = false;
    // Whether the comparisons are traced: asked once per dump, not once per comparison.
    bool fTracing = false;
    std::map<goxPageItemIDData, PageItemInfo> fItemCache;
};
