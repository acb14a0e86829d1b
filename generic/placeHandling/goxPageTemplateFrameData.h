#pragma once
// The frames of one page of a page template, as a tree: the page at the root, its frames and
// groups below it, each with position and size (millimetres, relative to the page's top-left
// corner, however deeply nested), role, frame order, frame ID and layer. Children come in
// increasing frame order. Written as nested XML ("PageTemplate", "Group", "Container").
#include <cstdint>
#include <string>
#include <vector>

#include "goxKOVAPageItemDataHolder.h"
#include "goxPageItemIDData.h"

class goxDocumentHelper;
class goxPageItemIterator;

class goxPageTemplateFrameData {
public:
    enum Kind : int32_t { PAGE = 0, GROUP = 1, CONTAINER = 2 };

    goxPageTemplateFrameData() = default;
    goxPageTemplateFrameData(const goxPageTemplateFrameData&) = default;
    goxPageTemplateFrameData& operator=(const goxPageTemplateFrameData&) = default;
    goxPageTemplateFrameData(goxPageTemplateFrameData&&) = default;
    goxPageTemplateFrameData& operator=(goxPageTemplateFrameData&&) = default;
    ~goxPageTemplateFrameData() = default;

    // The tree of the page (0-based) of the template document.
    static goxPageTemplateFrameData getPageTemplateFrameData(goxDocumentHelper& document, int32_t page);
    // Appends the iterator's frames (and, through the page factory, their children) to the
    // parent, placed relative to the root, and sorts the parent's children by frame order.
    static void getPageTemplateFrameData(goxPageItemIterator* iterator, goxPageTemplateFrameData& parent,
                                         const goxPageTemplateFrameData& root, goxDocumentHelper& document);

    // This record and its subtree; a record without children is written self-closed.
    std::wstring getXML() const;

    int32_t fKind = PAGE;
    double fX = 0.0;
    double fY = 0.0;
    double fWidth = 0.0;
    double fHeight = 0.0;
    goxPageItemIDData fPageItemIDData;
    goxKOVAPageItemDataHolder::FrameType fFrameType = goxKOVAPageItemDataHolder::NO_FRAME_TYPE;
    int32_t fPagesInSpread = 0;  // root only: the document's page count
    int32_t fSpreadIndex = 0;    // root only: the page index plus one
    std::vector<goxPageTemplateFrameData> fChildren;
    int32_t fFrameOrder = 0;
    std::wstring fId;
    std::wstring fLayer;
};
