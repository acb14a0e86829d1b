#pragma once
// The host multi-state helper: goxPageItemMultiStateHelper over one host multi-state object, held
// only by its reference. Its states are found by making each active in turn and looking at the
// state item the object then shows.
#include "goxKOVAObjectRef.h"
#include "goxPageItemMultiStateHelper.h"
#include "host/UIDRef.h"

class inKOVAPageItemMultiStateHelper : public goxPageItemMultiStateHelper {
public:
    explicit inKOVAPageItemMultiStateHelper(const host::UIDRef& mso) : fItem(mso) {}

    void setPageItemIDData(const goxPageItemIDData& id) override;
    bool hasDetailViewState() override;
    void addDetailViewFrom(goxPageItemMultiStateHelper* source) override;

    // The first state whose item is a detail view, or -1; that state stays active (the last
    // state when none is).
    int32_t getDetailState() const;
    // The state for the option (the detail state of the object for DetailState), or -1.
    int32_t getState(StateOption option, const goxKOVAObjectRef& object) const;

    const host::UIDRef& getRef() const { return fItem; }

private:
    host::UIDRef fItem;
};
