#pragma once
// What a page holds and where: its box, margin box and column boxes, and frame by frame which
// server objects and attributes cover which rectangles, which assets a frame shows and which
// content does not fit. All lengths are points in pasteboard coordinates, y growing downwards.
// Every record is a plain value that owns its members.
#include <cstdint>
#include <ostream>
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
        // Grows, side by side, to include the given edges.
        void expand(double left, double top, double right, double bottom);
        // Overlap with some area; rectangles that only touch do not intersect.
        bool intersects(const Rectangle& other) const;
        // One line: indent, then the element with L, T, R and B (zeros included), a line feed.
        std::wstring toString(const std::wstring& indent, const std::wstring& name) const;
        // The same element in narrow characters, without indent or line feed.
        void dump(std::ostream& out, const std::string& name) const;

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

        std::wstring toString(const std::wstring& indent) const;
    };

    // Content that did not fit into its frame: 0 plain text, 1 attribute text, 4 a table.
    class OversetInfo {
    public:
        int32_t fType = 0;
        goxKOVAObjectRef fObject;
        goxAttribID fAttribute;
        std::wstring fText;

        std::wstring toString(const std::wstring& indent) const;
    };

    class FrameInfo {
    public:
        int32_t fFrameType = 0;  // the frame type of the frame's page item data
        Rectangle fBounds;
        std::vector<UsageInfo> fUsages;
        std::vector<OversetInfo> fOversets;
        goxKOVAPlaceDataHolder fPlaceData;
        std::wstring fLayer;

        // The place data's own element renamed "Frame", with the role and the layer added.
        std::wstring toString(const std::wstring& indent) const;
    };

    class PageInfo {
    public:
        int32_t fPageNumber = -1;
        Rectangle fPage;
        Rectangle fMargin;
        std::vector<Rectangle> fColumns;
        std::vector<FrameInfo> fFrames;

        // The page's whole text: the "Page" element with its boxes and frames, one tab deeper.
        std::wstring toString() const;
    };

    // The names of the text form.
    static const wchar_t* const RECT_ELEMENT;
    static const wchar_t* const L_ATTRIB;
    static const wchar_t* const T_ATTRIB;
    static const wchar_t* const R_ATTRIB;
    static const wchar_t* const B_ATTRIB;
    static const wchar_t* const USAGE_ELEMENT;
    static const wchar_t* const OVERSET_ELEMENT;
    static const wchar_t* const TYPE_ATTRIB;
    static const wchar_t* const OBJ_ATTRIB;
    static const wchar_t* const OBJTYPE_ATTRIB;
    static const wchar_t* const ATTRIB_ATTRIB;
    static const wchar_t* const TEXT_ATTRIB;
    static const wchar_t* const FRAME_ELEMENT;
    static const wchar_t* const FRAMETYPE_ATTRIB;
    static const wchar_t* const FRAMELAYER_ATTRIB;
    static const wchar_t* const PAGE_ELEMENT;
    static const wchar_t* const NUM_ATTRIB;
    static const wchar_t* const MARGIN_ELEMENT;
    static const wchar_t* const COLUMN_ELEMENT;
    static const wchar_t* const ASSET_DETAILS_ELEMENT;

    // The filter that collects a page's frames: text frames, graphic frames and groups (with
    // multi-state objects and buttons) pass; no tables, no group members, no master spreads.
    static const goxPageItemFilter& getPageItemFilter();
};
