#pragma once
// The host group helper: goxPageItemGroupHelper over one host group, button or multi-state
// object, held only by its reference. Groups carry no lock of their own here.
#include "goxPageItemGroupHelper.h"
#include "host/UIDRef.h"

class inKOVAPageItemGroupHelper : public goxPageItemGroupHelper {
public:
    explicit inKOVAPageItemGroupHelper(const host::UIDRef& group) : fGroup(group) {}

    void setPageItemIDData(const goxPageItemIDData& id) override;
    void setLockState(bool locked) override;
    bool isLocked() const override;

    const host::UIDRef& getGroupRef() const { return fGroup; }

private:
    host::UIDRef fGroup;
};
