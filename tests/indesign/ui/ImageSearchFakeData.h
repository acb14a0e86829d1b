#pragma once
// A stand-in for the image search grid's data: a given number of assets ("Item 0", "Item 1", ...)
// with or without a cached 100 × 100 preview, hit rectangles and a selection, and no server. Put
// on a grid widget in place of the real data, it lets a paint or the palette's observer run over
// any number of items.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/ui/GraphicsPort.h"
#include "inKOVAImageSearchWidgetData.h"

namespace kovatest {

class ImageSearchFakeData : public IinKOVAImageSearchWidgetData {
public:
    explicit ImageSearchFakeData(int32_t count, bool previews = false) : fPixels(100 * 100 * 3, 0x80)
    {
        fRecord.bounds = {0, 0, 100, 100};
        fRecord.baseAddr = fPixels.data();
        fRecord.byteWidth = 300;
        for (int32_t i = 0; i < count; ++i) {
            goxObjectDetail detail;
            detail.object = goxKOVAObjectRef(L"F" + std::to_wstring(i), L"Asset");
            detail.name = L"Item " + std::to_wstring(i);
            fItems.push_back(std::move(detail));
        }
        fPreviews = previews;
    }
    void showClassification(const goxObjectDetail& classification) override { location = classification; }
    void search(const std::wstring& text, bool, bool) override { searched.push_back(text); }
    int32_t getSearchLimit() const override { return 150; }
    goxObjectDetail getHierarchyLocation() const override { return location; }
    int32_t count() const override { return std::min(fShown, static_cast<int32_t>(fItems.size())); }
    // Shows only the first items (at most as many as were made).
    void setCount(int32_t shown) { fShown = shown; }
    int32_t itemAt(const host::PMPoint& point) const override
    {
        for (const auto& [rect, index] : locations)
            if (rect.left - 1e-8 <= point.x && point.x <= rect.right + 1e-8 && rect.top - 1e-8 <= point.y &&
                point.y <= rect.bottom + 1e-8)
                return index;
        return -1;
    }
    goxObjectDetail getObject(int32_t index) const override
    {
        return index >= 0 && index < count() ? fItems[static_cast<size_t>(index)] : goxObjectDetail();
    }
    bool hasImageData(int32_t) const override { return fPreviews; }
    const host::ui::AGMImageRecord* getPreview(int32_t) override { return fPreviews ? &fRecord : nullptr; }
    void clearItemLocations() override { locations.clear(); }
    void addItemLocation(const host::PMRect& rect, int32_t index) override { locations.emplace_back(rect, index); }
    void selectItem(int32_t index) override { selection = index >= 0 && index < count() ? index : -1; }
    int32_t getSelection() const override { return selection; }

    std::vector<std::pair<host::PMRect, int32_t>> locations;
    int32_t selection = -1;
    goxObjectDetail location;
    std::vector<std::wstring> searched;

private:
    std::vector<goxObjectDetail> fItems;
    std::vector<unsigned char> fPixels;
    host::ui::AGMImageRecord fRecord;
    bool fPreviews = false;
    int32_t fShown = INT32_MAX;
};

}  // namespace kovatest
