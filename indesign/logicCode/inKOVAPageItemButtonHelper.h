#pragma once
// The host button helper: goxPageItemButtonHelper over one host button, held only by its
// reference. Every change to a behaviour is one host command (or one command collection).
#include "goxPageItemButtonHelper.h"
#include "host/UIDRef.h"

class inKOVAPageItemButtonHelper : public goxPageItemButtonHelper {
public:
    explicit inKOVAPageItemButtonHelper(const host::UIDRef& button) : fItem(button) {}

    void setPageItemIDData(const goxPageItemIDData& id) override;
    std::wstring getButtonURLText() const override;
    bool setButtonURLText(const std::wstring& url) override;
    void setShowState(goxPageItemMultiStateHelper::StateOption option, goxPageItem* multiState) override;
    void setKOVAPlaceData(const goxKOVAPlaceDataHolder& data) override;
    goxPageItemIDData create(goxPageItem* area) override;

private:
    host::UIDRef fItem;
};
