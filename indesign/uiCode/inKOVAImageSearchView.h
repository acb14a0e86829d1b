#pragma once
// The image search palette's result grid as it is painted, and the palette's layout. The grid's
// control view draws the items of the grid's data as square thumbnails in columns, each with its
// name under it, sized by the palette's scale field and scrolled by its scroll bar, and registers
// the rectangles of the items it draws with the data (clicks, selection redraws and drags hit
// those). The palette utilities show or hide the attribute list below the grid and give the grid
// the room; the palette's view keeps the palette at least 207 × 230.
#include <cstdint>
#include <string>

#include "host/PMGeometry.h"
#include "host/ui/GraphicsPort.h"
#include "host/ui/Widget.h"
#include "inKOVAUIID.h"

// The palette and its widgets.
inline constexpr host::ui::WidgetID kinKOVAImageSearchPaletteWidgetID = kinKOVAUIPrefix + 0x55;
inline constexpr host::ui::WidgetID kinKOVAISSearchTextWidgetID = kinKOVAUIPrefix + 0xe0;
inline constexpr host::ui::WidgetID kinKOVAISSearchButtonWidgetID = kinKOVAUIPrefix + 0x2a;
inline constexpr host::ui::WidgetID kinKOVAISResetButtonWidgetID = kinKOVAUIPrefix + 0x2c;
inline constexpr host::ui::WidgetID kinKOVAISUpButtonWidgetID = kinKOVAUIPrefix + 0x2e;
inline constexpr host::ui::WidgetID kinKOVAISGridWidgetID = kinKOVAUIPrefix + 0x2f;
inline constexpr host::ui::WidgetID kinKOVAISScrollBarWidgetID = kinKOVAUIPrefix + 0x30;
inline constexpr host::ui::WidgetID kinKOVAISAttributeListWidgetID = kinKOVAUIPrefix + 0x31;
inline constexpr host::ui::WidgetID kinKOVAISStatusWidgetID = kinKOVAUIPrefix + 0x33;
inline constexpr host::ui::WidgetID kinKOVAISScaleWidgetID = kinKOVAUIPrefix + 0x34;
inline constexpr host::ui::WidgetID kinKOVAISSeparatorWidgetID = kinKOVAUIPrefix + 0x35;
inline constexpr host::ui::WidgetID kinKOVAISClassificationPathWidgetID = kinKOVAUIPrefix + 0x2b;
inline constexpr host::ui::WidgetID kinKOVAISSelectionPathWidgetID = kinKOVAUIPrefix + 0x2d;
// The label in front of the scale field.
inline constexpr host::ui::WidgetID kinKOVAISScaleLabelWidgetID = kinKOVAUIPrefix + 0x36;

// The grid of thumbnails (its data, event handler and drag source are on the same widget).
class inKOVAImageSearchWidgetControlView : public host::ui::ControlView {
public:
    // Thumbnails are at least this big, whatever the scale field holds.
    static constexpr int32_t kMinimumScale = 1;

    // One paint: the background, then the visible rows of thumbnails and labels.
    void Draw(host::ui::GraphicsPort* port) override;

    // The image of the record in the rectangle: scaled to it per axis, or at its own size centred.
    // False (nothing drawn) without a record.
    bool drawImage(host::ui::GraphicsPort& port, const host::PMRect& rect, const host::ui::AGMImageRecord* record,
                   bool scaleToFit);
    // The red diagonal of an item without preview.
    void drawLine(host::ui::GraphicsPort& port, const host::PMRect& rect);
    void drawBorder(host::ui::GraphicsPort& port, const host::PMRect& rect, bool selected);
    void drawLabel(host::ui::GraphicsPort& port, const host::PMRect& rect, const std::wstring& text, bool selected);
    // The scale field's value truncated (0 without the palette's widgets).
    int32_t getScale() const;
    // The first visible row: the scroll bar's value (0 without it).
    int32_t getScrollPos() const;
    // A value outside the new range goes to the minimum.
    void setScrollRange(int32_t minimum, int32_t maximum);

    // The grid's geometry for a frame W wide and H high at the scale S.
    struct Geometry {
        Geometry(double width, double height, int32_t scale);
        int32_t columns = 0;     // N
        double columnWidth = 0;  // W / N
        double rowHeight = 0;    // R = S + 22
        int32_t scale = 0;
        // Rows of the count's items in all, and rows shown whole.
        int32_t rows(int32_t count) const;
        int32_t wholeVisibleRows(double height) const;
        host::PMRect imageRect(int32_t row, int32_t column) const;
        host::PMRect labelRect(int32_t row, int32_t column) const;
    };
};

// Keeps the palette from being made smaller than 207 × 230, and lays its widgets out again when
// it is resized: the search field, the paths, the status line, the grid, the separator and the
// attribute list stretch with its width; the buttons, the scale and the scroll bar keep to its
// right edge; the grid and its scroll bar stretch with its height while the separator and the
// attribute list keep to its bottom.
class inKOVAImageSearchPanelControlView : public host::ui::ControlView {
public:
    host::PMPoint ConstrainDimensions(const host::PMPoint& size) const override;
    void Resize(const host::PMPoint& size, bool invalidate = true) override;
};

class inKOVAImageSearchPaletteUtils {
public:
    // Shows (or hides) the attribute list and its separator and stretches the grid and its scroll
    // bar down to the gap above the separator (or to the list's bottom); with measure, the gap is
    // measured first from the layout as it is.
    static void showAttributes(bool show, bool measure);
    // The gap kept above the separator while the list shows.
    static double imagesGap();
    // Back to the gap of a fresh start (when the plug-in loads).
    static void resetImagesGap();
};
