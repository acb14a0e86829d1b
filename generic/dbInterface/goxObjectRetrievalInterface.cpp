#include "goxObjectRetrievalInterface.h"

#include "goxKOVAAppDataHolder.h"
#include "goxKOVAUtils.h"

namespace {
const char* const INDESIGN = "InDesign";
}

goxObjectRetrievalInterface* goxObjectRetrievalInterface::it()
{
    static goxObjectRetrievalInterface service;
    return &service;
}

const std::string& goxObjectRetrievalInterface::getFormat()
{
    static const std::string format(INDESIGN);
    return format;
}

std::wstring goxObjectRetrievalInterface::getAssetLocation() const
{
    const goxKOVAAppDataHolder& preferences = goxKOVAUtils::getKOVAAppDataHolder(false);
    if (preferences.useDefaultAssetPath && !serverAssetLocation.empty()) return serverAssetLocation;
    return preferences.assetLocation;
}

void goxObjectRetrievalInterface::executeRestAPIGet(const std::string& path, unsigned long sizeHint,
                                                    std::vector<unsigned char>& body)
{
    // The transfer itself comes with the HTTP client.
    (void)path;
    (void)sizeHint;
    (void)body;
}
