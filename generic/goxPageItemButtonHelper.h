#pragma once
// The abstract host side of a button: its go-to-URL behaviour, a show-state behaviour that
// switches a multi-state object, place data on the button, and appearance items made from a
// frame. The host layer implements it (inKOVAPageItemButtonHelper). The operations keep the order
// of the virtual table.
#include <string>

#include "goxBaseClass.h"
#include "goxPageItemIDData.h"
#include "goxPageItemMultiStateHelper.h"

class goxKOVAPlaceDataHolder;
class goxPageItem;

class goxPageItemButtonHelper : public goxBaseClass {
public:
    ~goxPageItemButtonHelper() override = default;
    virtual void setPageItemIDData(const goxPageItemIDData& id) = 0;
    // The URL of the button's go-to-URL behaviour; empty when it has none.
    virtual std::wstring getButtonURLText() const = 0;
    // Whether the URL was changed on the host.
    virtual bool setButtonURLText(const std::wstring& url) = 0;
    virtual void setShowState(goxPageItemMultiStateHelper::StateOption option, goxPageItem* multiState) = 0;
    virtual void setKOVAPlaceData(const goxKOVAPlaceDataHolder& data) = 0;
    // The appearance item made from the area item; empty ID data on failure.
    virtual goxPageItemIDData create(goxPageItem* area) = 0;
};
