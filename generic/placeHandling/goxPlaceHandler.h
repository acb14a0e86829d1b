#pragma once
// Places server objects into a document through the frames of their templates. For now it holds
// the saved form of a template item tree, which a placement keeps while it tries another split
// and from which it rebuilds the tree.
#include <set>
#include <vector>

#include "goxPageItemIDData.h"

class goxPlaceHandler {
public:
    // One template item as saved: its frame, how it hangs from its siblings and its children.
    // The keep-together partners, the bounds, the associated frames and the split parts are not
    // saved; the anchors are kept by their frames' IDs and resolved once the whole tree is built.
    class TemplateItemRecord {
    public:
        goxPageItemIDData pageItemID;                 // unset when the item had no frame
        double topAnchorDistance = 0.0;
        double horizAnchorDistance = 0.0;
        int topAnchorType = 0;                        // 0 none, 1 top to top, 2 top to bottom
        int horizAnchorType = 0;                      // 0 none, 1 or 2
        std::set<goxPageItemIDData> topAnchors;       // the top anchors that had a frame
        goxPageItemIDData horizAnchor;                // unset when none had a frame
        std::vector<TemplateItemRecord> children;     // one per child with a frame, in child order
    };
};
