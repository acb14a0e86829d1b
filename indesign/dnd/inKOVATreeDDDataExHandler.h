#pragma once
// The drag flavour 'KOVA' of the plug-in's trees: its data exchange handlers carry one place
// request in memory (IinKOVAPlaceData), filled on the source side by the tree's drag source and
// internalised into the target side's handler for the drop. Nothing is serialised.
#include <memory>

#include "goxPlaceData.h"
#include "host/ui/DragDrop.h"
#include "inKOVALogicDataIDs.h"

namespace host {
class PlugInRegistrar;
}

class inKOVATreeDDDataExHandler {
public:
    static constexpr host::ui::FlavorType kFlavor = host::ui::flavorOf("KOVA");
    static host::ui::FlavorType GetFlavor() { return kFlavor; }
    // Adds the place data interface to the flavour's handlers.
    static void registerFlavor();
};

// IinKOVAPlaceData on a 'KOVA' handler. Empty while it holds no item to place. Internalising
// copies the whole request, the multi-drop count included.
class inKOVATreeDDPlaceData : public host::ui::DataExchangeData {
public:
    static constexpr host::InterfaceID kIID = IID_IINKOVAPLACEDATA;
    inKOVATreeDDPlaceData() : fData(std::make_unique<goxPlaceData>()) {}
    goxPlaceData& getData() { return *fData; }
    const goxPlaceData& getData() const { return *fData; }
    void Clear() override { fData = std::make_unique<goxPlaceData>(); }
    bool IsEmpty() const override { return fData->items.empty(); }
    bool CopyFrom(const host::ui::DataExchangeData& source) override;

private:
    std::unique_ptr<goxPlaceData> fData;
};
