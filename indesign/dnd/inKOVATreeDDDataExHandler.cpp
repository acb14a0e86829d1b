#include "inKOVATreeDDDataExHandler.h"

void inKOVATreeDDDataExHandler::registerFlavor()
{
    host::ui::DataExchangeHandlers::current().addInterface(kFlavor, inKOVATreeDDPlaceData::kIID,
                                                           [] { return std::make_unique<inKOVATreeDDPlaceData>(); });
}

bool inKOVATreeDDPlaceData::CopyFrom(const host::ui::DataExchangeData& source)
{
    const auto* from = dynamic_cast<const inKOVATreeDDPlaceData*>(&source);
    if (!from)
        return false;
    // The copy constructor, not assignment: assignment leaves out the multi-drop count.
    fData = std::make_unique<goxPlaceData>(from->getData());
    return true;
}
