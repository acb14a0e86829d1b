#pragma once
// The host side of a group of frames (also of the group-like multi-state objects and buttons).
// One helper stands for one host group; the host layer implements it. The operations keep the
// order of the virtual table.
#include <memory>

#include "goxBaseClass.h"
#include "goxPageItemIDData.h"

class goxPageItem;

class goxPageItemGroupHelper : public goxBaseClass {
public:
    ~goxPageItemGroupHelper() override = default;
    // The helper now stands for the group with that ID.
    virtual void setPageItemIDData(const goxPageItemIDData& id) = 0;
    // A page item for the group when the host object behind it was replaced; empty otherwise.
    virtual std::unique_ptr<goxPageItem> resyncPageItem(goxPageItem*) { return nullptr; }
    virtual void setLockState(bool locked) = 0;
    virtual bool isLocked() const = 0;
};
