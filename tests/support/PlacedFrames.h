/*
 * Reads a document back into plain values and draws a text frame through a window's view. The
 * reader goes from the root's spread list through each spread's pages to their items, then looks
 * up geometry, parent layer and story by UID. Its result holds copies, so a frame drawn afterwards
 * shows only in a new call. The drawing function changes the document of the spread in view, which
 * needs geometry and a hierarchy there.
 */
#pragma once
// What a drop left on a page: each page item by its page, pasteboard bounds, layer and the text
// of its story (tag markers left out), read from the stand-in host's document alone.
#include <cstdio>
#include <string>
#include <vector>

#include "host/Database.h"
#include "host/DocumentCommands.h"
#include "host/Presentation.h"
#include "host/Geometry.h"
#include "host/HostText.h"
#include "host/LayoutModel.h"
#include "host/TextFrames.h"
#include "host/TextModel.h"
#include "host/UIDList.h"

namespace kovatest {

struct PlacedFrame {
    int32_t page = -1;  // index in the document's page list
    host::PMRect bounds;
    std::string layer;
    std::string text;
    // Prints the page counted from 1 and leaves out the colon when there is no text: page 0 on
    // layer Text holding Hi gives page 1 (10, 20, 110, 70) on "Text": Hi.
    std::string describe() const
    {
        char box[96];
        std::snprintf(box, sizeof box, "page %d (%g, %g, %g, %g)", page + 1, bounds.left, bounds.top, bounds.right,
                      bounds.bottom);
        return std::string(box) + " on \"" + layer + "\"" + (text.empty() ? "" : ": " + text);
    }
};

inline std::vector<PlacedFrame> placedFrames(const host::Database& db)
{
    std::vector<PlacedFrame> out;
    const auto* spreads = db.query<host::SpreadList>(db.GetRootUID());
    // Runs on across spreads, while p restarts in each: spreads of one and two pages give 0, then
    // 1 and 2.
    int32_t pageIndex = 0;
    for (int32_t s = 0; spreads && s < spreads->GetSpreadCount(); ++s) {
        const host::Spread* spread = spreads->QueryNthSpread(s);
        for (int32_t p = 0; spread && p < spread->GetNumPages(); ++p, ++pageIndex) {
            host::UIDList items(&const_cast<host::Database&>(db));
            spread->GetItemsOnPage(p, &items, false, false, true);
            for (size_t i = 0; i < items.size(); ++i) {
                const host::UID uid = items[i];
                PlacedFrame frame;
                frame.page = pageIndex;
                if (const auto* geometry = db.query<host::Geometry>(uid))
                    frame.bounds = geometry->GetBoundingBox(geometry->GetInnerToPasteboardMatrix());
                const auto* hierarchy = db.query<host::Hierarchy>(uid);
                // Only the direct parent counts, so an item whose parent is no spread layer gets
                // an empty layer name.
                const auto* layer = hierarchy ? db.query<host::SpreadLayer>(hierarchy->parent) : nullptr;
                frame.layer = layer ? host::HostText::toUTF8(layer->GetName()) : std::string();
                const host::UID story = host::TextFrames::storyOf(db, uid);
                if (const auto* model = story != host::kInvalidUID ? db.query<host::TextModel>(story) : nullptr) {
                    std::u32string shown;
                    // The else belongs to the inner if: a return becomes a space once something is
                    // shown, and a leading one is dropped. With the trim below, "\rA\r\rB\r" ends
                    // as "A  B", with two spaces.
                    for (char32_t c : model->text.str())
                        if (c != U'\uFEFF' && c != U'\r')
                            shown.push_back(c);
                        else if (c == U'\r' && !shown.empty())
                            shown.push_back(U' ');
                    while (!shown.empty() && shown.back() == U' ')
                        shown.pop_back();
                    frame.text = host::HostText::toUTF8(host::toUTF16(shown));
                }
                out.push_back(frame);
            }
        }
    }
    return out;
}

// An empty text frame drawn on the window's active layer of the spread it shows, at bounds on the
// pasteboard; its middle in the window's coordinates.
inline host::PMPoint drawTextFrame(host::Presentation* window, const host::PMRect& bounds)
{
    host::LayoutView& view = window->layoutView();
    const host::UIDRef spread = view.currentSpread();
    const host::SpreadLayer* layer = view.activeSpreadLayer();
    const auto* geometry = spread.GetDataBase()->query<host::Geometry>(spread.GetUID());
    const host::PMMatrix toSpread = geometry->GetInnerToPasteboardMatrix().inverse();
    const host::PMRect inner = toSpread.transform(bounds);
    host::UID layerUID = host::kInvalidUID;
    // The view gives the layer as an object, so its UID is found by comparing addresses among the
    // spread's children.
    for (host::UID child : spread.GetDataBase()->query<host::Hierarchy>(spread.GetUID())->children)
        if (spread.GetDataBase()->query<host::SpreadLayer>(child) == layer)
            layerUID = child;
    host::SDKLayoutHelper::CreateTextFrame(host::UIDRef(spread.GetDataBase(), layerUID), inner, 1, false);
    return {(inner.left + inner.right) / 2, (inner.top + inner.bottom) / 2};
}

}  // namespace kovatest
