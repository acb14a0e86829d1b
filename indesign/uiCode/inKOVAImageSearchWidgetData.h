#pragma once
// The data of the image search palette's result grid: the shown objects (classifications and
// assets, from a browse of a classification or a search below it), their previews made lazily
// while painting, the selection, the classification being browsed and the hit rectangles of the
// last paint. Changes are told through the widget's subject: 0xa7bb8 selection, 0xa7bb9 items.
#include <memory>
#include <string>
#include <vector>

#include "goxObjectDetail.h"
#include "host/PMGeometry.h"
#include "host/ui/GraphicsPort.h"
#include "host/ui/Widget.h"
#include "inKOVAAssetPreview.h"
#include "inKOVAUIID.h"

// The changes told on the widget's subject, under the data's own interface ID (the palette's
// observer attaches to the grid for it).
inline constexpr host::ClassID kinKOVAImageSearchSelectionChangedMessage = kinKOVAUIPrefix + 0xb8;
inline constexpr host::ClassID kinKOVAImageSearchItemsChangedMessage = kinKOVAUIPrefix + 0xb9;
inline constexpr host::InterfaceID kinKOVAImageSearchChangeProtocol = kinKOVAUIPrefix + 0x0d;
// The widget class of the result grid, carrying the data (the palette's layout uses it).
inline constexpr host::ClassID kinKOVAImageSearchResultsBoss = kinKOVAUIPrefix + 0xd9;

namespace host {
class PlugInRegistrar;
}

class IinKOVAImageSearchWidgetData : public host::ui::WidgetInterface {
public:
    static constexpr host::InterfaceID kIID = kinKOVAUIPrefix + 0x0d;
    // Shows the classification's asset and classification children (nothing changes unless the
    // server answers exactly one detail) and browses it.
    virtual void showClassification(const goxObjectDetail& classification) = 0;
    // Shows classifications and assets matching the text below the classification browsed.
    virtual void search(const std::wstring& text, bool caseSensitive, bool freeText) = 0;
    virtual int32_t getSearchLimit() const = 0;
    virtual goxObjectDetail getHierarchyLocation() const = 0;
    virtual int32_t count() const = 0;
    // The item of the first registered rectangle holding the point (1e-8 to spare); -1 for none.
    virtual int32_t itemAt(const host::PMPoint& point) const = 0;
    // An empty detail outside 0..count-1.
    virtual goxObjectDetail getObject(int32_t index) const = 0;
    virtual bool hasImageData(int32_t index) const = 0;
    // Made on first request and kept by the data; null when there is none (yet).
    virtual const host::ui::AGMImageRecord* getPreview(int32_t index) = 0;
    virtual void clearItemLocations() = 0;
    virtual void addItemLocation(const host::PMRect& rect, int32_t index) = 0;
    // -1 for an index outside the list; the old and the new item redrawn, the change told.
    virtual void selectItem(int32_t index) = 0;
    virtual int32_t getSelection() const = 0;
};

class inKOVAImageSearchWidgetData : public IinKOVAImageSearchWidgetData {
public:
    static constexpr int32_t kSearchLimit = 150;
    static constexpr int32_t kPreviewSize = 100;

    // The result grid's widget class; false when it is taken.
    static bool registerWith(host::PlugInRegistrar& registrar);

    void showClassification(const goxObjectDetail& classification) override;
    void search(const std::wstring& text, bool caseSensitive, bool freeText) override;
    int32_t getSearchLimit() const override { return kSearchLimit; }
    goxObjectDetail getHierarchyLocation() const override { return fHierarchyLocation; }
    int32_t count() const override { return static_cast<int32_t>(fItems.size()); }
    int32_t itemAt(const host::PMPoint& point) const override;
    goxObjectDetail getObject(int32_t index) const override;
    bool hasImageData(int32_t index) const override;
    const host::ui::AGMImageRecord* getPreview(int32_t index) override;
    void clearItemLocations() override { fLocations.clear(); }
    void addItemLocation(const host::PMRect& rect, int32_t index) override { fLocations.push_back({rect, index}); }
    void selectItem(int32_t index) override;
    int32_t getSelection() const override { return fSelection; }

    // The result order: classifications before other objects of another type, objects of one
    // type by name (a prefix first), other types by their type ID.
    static bool displayOrder(const goxObjectDetail& a, const goxObjectDetail& b);
    // The icon an item without image stands for and the local file of its image (for tests);
    // empty outside the list.
    std::wstring iconName(int32_t index) const;
    std::wstring imagePath(int32_t index) const;

private:
    struct ItemData {
        explicit ItemData(const goxObjectDetail& object) : detail(object) {}
        const host::ui::AGMImageRecord* getImagePreview();
        const host::ui::AGMImageRecord* getIconPreview();
        goxObjectDetail detail;
        std::wstring imagePath;
        std::wstring iconName;
        inKOVADecodedPreview preview;
        // An image file that cannot be opened is told once per list; later paints try quietly.
        bool unreadableTold = false;
    };
    struct ItemLocation {
        host::PMRect rect;
        int32_t index = -1;
    };
    void showObjects(const std::vector<goxObjectDetail>& objects);
    bool downloadPreviews();
    void invalidateItem(int32_t index);
    void notify(host::ClassID change);

    std::vector<std::unique_ptr<ItemData>> fItems;
    std::vector<ItemLocation> fLocations;
    int32_t fSelection = -1;
    goxObjectDetail fHierarchyLocation;
};
