#pragma once
// The abstract host side of a group of frames (also of buttons and multi-state objects): what a
// group page item asks of the host beyond its page item helper. The host layer implements it
// (inKOVAPageItemGroupHelper). The operations keep the order of the virtual table.
#include <memory>

#include "goxBaseClass.h"
#include "goxPageItemIDData.h"

class goxPageItem;

class goxPageItemGroupHelper : public goxBaseClass {
public:
    ~goxPageItemGroupHelper() override = default;
    // Binds the helper to the host group that the ID names.
    virtual void setPageItemIDData(const goxPageItemIDData& id) = 0;
    // A replacement page item for the group when the host object behind it was replaced; none here.
    virtual std::unique_ptr<goxPageItem> resyncPageItem(goxPageItem* firstChild);
    virtual void setLockState(bool locked) = 0;
    virtual bool isLocked() const = 0;
};
