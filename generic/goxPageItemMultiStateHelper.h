#pragma once
// The abstract host side of a multi-state object: finding its detail state and copying a detail
// state from another object. The host layer implements it (inKOVAPageItemMultiStateHelper). The
// operations keep the order of the virtual table.
#include "goxBaseClass.h"
#include "goxPageItemIDData.h"

class goxPageItemMultiStateHelper : public goxBaseClass {
public:
    // Which state a button switches to: the first state that is no detail state, or the detail
    // state of a given object. Of a fixed type, so that any other value a caller hands over is a
    // value of it that the helpers refuse, rather than one outside the type.
    enum StateOption : int { NormalState = 0, DetailState = 1 };

    ~goxPageItemMultiStateHelper() override = default;
    virtual void setPageItemIDData(const goxPageItemIDData& id) = 0;
    virtual bool hasDetailViewState() = 0;
    // Copies the source's detail state into this object as a new state.
    virtual void addDetailViewFrom(goxPageItemMultiStateHelper* source) = 0;
};
