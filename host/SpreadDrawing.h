#pragma once
// A spread drawn as SVG, for a person to see what a command did: the pasteboard, the pages with
// their margins and column guides, and the page items by their bounds and transform, with fill
// and stroke, layer by layer (hidden layers and the states of multi-state objects after the first
// stay in the drawing, hidden) and a small label with each shown item's UID at its top left
// corner, drawn over everything at one size whatever the item's scale, no number over another;
// text frames show the lines of their story's composition (a story edited since it was last
// composed is composed first; each glyph where the composer put it, each run drawn at its own
// point size, inline objects as rectangles) and a red mark when the story is overset; an image placed in a frame shows its
// linked file's pixels (embedded as a data URI, so the drawing stands alone) at the image's
// transform, clipped to the frame, or a red "missing link" mark over the frame when the file is
// missing or cannot be read; the adornments attached to an item are drawn over it, as a layout
// view shows them on screen. The drawing is deterministic:
// the same spread gives the same text.
#include <string>

#include "host/Database.h"

namespace host {

class SpreadDrawing {
public:
    // The SVG text of a spread or master spread; empty when the UID is neither. A document
    // without a file of its own (opened as a copy, or from a template) reads its relative image
    // links from `linkFolder`, the folder of the file it came from.
    static std::string toSVG(const Database& db, UID spread, const std::string& linkFolder = {});
    // One page: its spread's drawing seen through the page's bounds. Empty when the UID is no page.
    static std::string pageToSVG(const Database& db, UID page, const std::string& linkFolder = {});

    // The face the lines of text are drawn in, and its advance (every glyph's) in ems.
    static constexpr const char* kMonoFace = "DejaVu Sans Mono, monospace";
    static constexpr double kMonoAdvance = 0.6;
};

} // namespace host
