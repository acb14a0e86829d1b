#pragma once
// What a page holds and where: its box, margin box and column boxes, and frame by frame which
// server objects and attributes cover which rectangles, which assets a frame shows and which
// content does not fit. All lengths are points in pasteboard coordinates, y growing downwards.
// Every record is a plain value that owns its members.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "goxAssetDetail.h"
#include "goxAttribID.h"
#include "goxKOVAObjectRef.h"
#include "goxKOVAPlaceDataHolder.h"
#include "goxPageItemFilter.h"

class goxSpaceUsageModel {
public:
    class Rectangle {
    public:
        Rectangle() = default;
        Rectangle(double left, double top, double right, double bottom)
            : fLeft(left), fTop(top), fRight(right), fBottom(bottom)
        {
        }
        double fLeft = 0.0;
        double fTop = 0.0;
        double fRight = 0.0;
        double fBottom = 0.0;
    };

    // The area one piece of content covers in a frame.
    class UsageInfo {
    public:
        // 0 text without a server reference, 1 attribute text, 2 an asset inside a group counted
        // for the group's object, 3 an asset, 4 a table.
        int32_t fType = 0;
        goxKOVAObjectRef fObject;
        goxAttribID fAttribute;
        std::vector<Rectangle> fRects;
        std::wstring fText;
        std::set<goxAssetDetail> fAssets;
    };

    // Content that did not fit into its frame: 0 plain text, 1 attribute text, 4 a table.
    class OversetInfo {
    public:
        int32_t fType = 0;
        goxKOVAObjectRef fObject;
        goxAttribID fAttribute;
        std::wstring fText;
    };

    class FrameInfo {
    public:
        int32_t fFrameType = 0;  // the frame type of the frame's page item data
        Rectangle fBounds;
        std::vector<UsageInfo> fUsages;
        std::vector<OversetInfo> fOversets;
        goxKOVAPlaceDataHolder fPlaceData;
        std::wstring fLayer;
    };

    class PageInfo {
    public:
        int32_t fPageNumber = -1;
        Rectangle fPage;
        Rectangle fMargin;
        std::vector<Rectangle> fColumns;
        std::vector<FrameInfo> fFrames;
    };

    // The filter that collects a page's frames: text frames, graphic frames and groups (with
    // multi-state objects and buttons) pass; no tables, no group members, no master spreads.
    static const goxPageItemFilter& getPageItemFilter();
};
