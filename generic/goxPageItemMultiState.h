#pragma once
// A host multi-state object: a group page item whose states each hold the items of one detail;
// its multi-state helper finds and copies states.
#include <memory>

#include "goxPageItemGroup.h"
#include "goxPageItemMultiStateHelper.h"

class goxPageItemMultiState : public goxPageItemGroup {
public:
    // Takes the three helpers over (null allowed).
    goxPageItemMultiState(goxPageItemHelper* itemHelper, goxPageItemGroupHelper* groupHelper,
                          goxPageItemMultiStateHelper* multiStateHelper)
        : goxPageItemGroup(itemHelper, groupHelper), fMultiStateHelper(multiStateHelper)
    {
    }
    // Deletes the multi-state helper, then the group's helpers go.
    ~goxPageItemMultiState() override { fMultiStateHelper.reset(); }

    goxPageItemMultiStateHelper* getPageItemMultiStateHelper() const { return fMultiStateHelper.get(); }

private:
    std::unique_ptr<goxPageItemMultiStateHelper> fMultiStateHelper;
};
