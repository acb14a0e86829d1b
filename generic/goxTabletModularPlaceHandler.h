#pragma once
// The tablet placement's handler: the running ones publish their detail view (a multi-state page
// item) for the buttons that switch it. Nothing adds a handler to the list yet, so there is no
// detail view and show-detail and hide-detail buttons get no action.
#include <vector>

class goxPageItem;

class goxTabletModularPlaceHandler {
public:
    // The item the handler shows details in; null when it has none.
    goxPageItem* detailView = nullptr;

    // The running handlers, innermost last.
    static std::vector<goxTabletModularPlaceHandler*> sActiveTabletHandlers;
    // The innermost running handler's detail view, or null.
    static goxPageItem* getDetailView()
    {
        return sActiveTabletHandlers.empty() ? nullptr : sActiveTabletHandlers.back()->detailView;
    }
};
