#pragma once
// A modular place handler over the placing fixture's page (three columns from y 50 to 750), with
// frames that split where they are cut, a destination whose moveItems really moves the frames
// (and records each call), and template items built over the frames the test adds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "PlaceFixture.h"
#include "goxModularPlaceHandler.h"
#include "goxTemplateItem.h"

namespace kovatest {

// A frame that splits into two boxes at the split point: the frame keeps the part above, a new
// frame with the same data takes the part below. A point outside the box does not split.
class SplittingFrame : public goxPageItem {
public:
    SplittingFrame(FrameStore& store, host::UID uid)
        : goxPageItem(new PageItemHelperDouble(store, uid)), fStore(store), fUID(uid)
    {
    }
    std::unique_ptr<goxPageItem> split(double point) override
    {
        Frame* frame = fStore.find(fUID);
        if (!frame || point <= frame->t || point >= frame->b)
            return nullptr;
        Frame& rest = fStore.add(frame->kind, frame->layer, frame->l, point, frame->r, frame->b, frame->page);
        rest.setPageData(frame->pageData());
        frame->b = point;
        return fStore.item(rest.uid);
    }

private:
    FrameStore& fStore;
    host::UID fUID;
};

// Moves the frames it is given (onto the page named, by the shifts given) and records each call
// as "page dy dx count".
class MovingDocumentHelper : public DocumentHelperDouble {
public:
    MovingDocumentHelper(std::shared_ptr<State> state, FrameStore& store, std::vector<std::string>& moves)
        : DocumentHelperDouble(std::move(state)), fStore(store), fMoves(moves)
    {
    }
    std::unique_ptr<goxDocumentHelper> clone() const override
    {
        return std::make_unique<MovingDocumentHelper>(sharedState(), fStore, fMoves);
    }
    bool moveItems(long page, double dy, double dx, const std::set<goxPageItem*>& items) override
    {
        char line[128];
        std::snprintf(line, sizeof line, "%ld %g %g %zu", page, dy, dx, items.size());
        fMoves.push_back(line);
        for (goxPageItem* item : items) {
            Frame* frame = fStore.find(goxPageFactory::getPageItemIDData(*item));
            if (!frame)
                continue;
            frame->box(frame->l + dx, frame->t + dy, frame->r + dx, frame->b + dy);
            frame->page = static_cast<int>(page);
        }
        return true;
    }

private:
    FrameStore& fStore;
    std::vector<std::string>& fMoves;
};

class ModularHandler : public goxModularPlaceHandler {
public:
    using goxModularPlaceHandler::goxModularPlaceHandler;
    goxPagePlaceData& pageModel() { return fPageModel; }
    void setColumn(uint32_t column) { fCurrentColumn = column; }
};

// What a frame of a layout is: its box and the settings of its page item data.
struct FrameShape {
    FrameShape(double left, double top, double right, double bottom, int split = 0, bool frameLocked = false,
              bool keep = false)
        : l(left), t(top), r(right), b(bottom), canSplit(split), locked(frameLocked), keepWithNext(keep)
    {
    }
    double l, t, r, b;
    int canSplit = 0;
    bool locked = false;
    bool keepWithNext = false;
    bool alignBottom = false;
    std::vector<std::wstring> versions;
};

class ModularFixture : public PlaceFixture {
protected:
    ModularFixture()
    {
        store.maker = [this](host::UID uid) -> std::unique_ptr<goxPageItem> {
            return std::make_unique<SplittingFrame>(store, uid);
        };
        placeData.destLocation = goxLocation(60, 50);
        placeData.appendItem(goxKOVAObjectRef(L"P-1", L"Product"));
    }
    ~ModularFixture() override
    {
        goxPlaceHandler::deleteItemList(items);
    }

    // The handler, its page model page 0 in column 0.
    ModularHandler& handler()
    {
        if (!fHandler) {
            fHandler = std::make_unique<ModularHandler>(&source, &target, placeData);
            fHandler->pageModel() = store.document->pages.front();
            fHandler->setColumn(0);
        }
        return *fHandler;
    }

    Frame& add(const FrameShape& shape)
    {
        Frame& frame = store.add(Frame::Asset, L"Layer 1", shape.l, shape.t, shape.r, shape.b);
        goxKOVAPageItemDataHolder data;
        data.setCanSplit(shape.canSplit);
        data.keepWithNext = shape.keepWithNext;
        data.alignMountBottom = shape.alignBottom;
        for (const std::wstring& version : shape.versions)
            data.appliedVersions.insert(version);
        frame.setData(data);
        frame.frameLocked = shape.locked;
        return frame;
    }
    // Template items over new frames, sorted and with their anchors and keep items found.
    void build(const std::vector<FrameShape>& shapes)
    {
        for (const FrameShape& shape : shapes)
            items.push_back(new goxTemplateItem(store.item(add(shape)), nullptr));
        std::stable_sort(items.begin(), items.end(), goxTemplateItem::topLeftCompare);
        for (goxTemplateItem* item : items)
            item->locateAnchorItems(items);
    }
    // The top and bottom of each item's frame, in list order.
    std::vector<std::pair<double, double>> boxes() const
    {
        std::vector<std::pair<double, double>> out;
        for (const goxTemplateItem* item : items)
            out.emplace_back(item->getTop(0), item->getBottom(0));
        return out;
    }

    goxDocument source{new DocumentHelperDouble()};
    std::vector<std::string> moves;
    goxDocument target{new MovingDocumentHelper(store.document, store, moves)};
    goxPlaceData placeData;
    std::vector<goxTemplateItem*> items;
    std::unique_ptr<ModularHandler> fHandler;
};

}  // namespace kovatest
