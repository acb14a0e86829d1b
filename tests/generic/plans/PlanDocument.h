#pragma once
// A document of three pages side by side (595 by 842 points, 5 points of pasteboard between
// them) over the frame doubles, with frames marked as placed from page plans.
#include <string>
#include <vector>

#include "goxDocument.h"
#include "goxKOVAPlaceDataHolder.h"
#include "support/DocumentHelperDouble.h"
#include "support/PageItemDoubles.h"

namespace kovatest {

class PlanDocument {
public:
    PlanDocument()
    {
        store.document->pages.resize(3);
        for (int index = 0; index < 3; ++index) {
            goxPagePlaceData& page = store.document->pages[static_cast<size_t>(index)];
            page.fPageIndex = index;
            page.fLeft = index * 600.0;
            page.fRight = page.fLeft + 595.0;
            page.fBottom = 842.0;
        }
    }
    // A frame on the page (index) marked as placed from the plan (no mark for an empty plan).
    Frame& marked(Frame::Kind kind, int page, const std::wstring& plan)
    {
        Frame& frame = store.add(kind, L"Layer 1", 0, 0, 10, 10, page);
        goxKOVAPlaceDataHolder holder;
        holder.planID = plan;
        holder.cell = goxCell(1, 2, 3, 4, L"c");
        frame.placeData = holder.toString();
        return frame;
    }
    // A text frame on page 0 holding the object mounted from the template into the plan's cell,
    // with the versions applied.
    Frame& mounted(const std::wstring& plan, const goxCell& cell, const goxKOVAObjectRef& object,
                   const std::wstring& templateID, int mountType, const std::vector<std::wstring>& versions)
    {
        Frame& frame = store.add(Frame::Text, L"Layer 1", 0, 0, 10, 10);
        goxKOVAPlaceDataHolder holder;
        holder.planID = plan;
        holder.cell = cell;
        holder.object = object;
        holder.mountSource = templateID;
        holder.mountType = mountType;
        frame.placeData = holder.toString();
        goxKOVAPageItemDataHolder data;
        data.objectRef = object;
        data.appliedVersions.insert(versions.begin(), versions.end());
        frame.setData(data);
        return frame;
    }

    FrameStore store;
    PageFactoryDouble factory{store};
    goxDocument document{new DocumentHelperDouble(store.document)};
};

}  // namespace kovatest
