#include "goxObjectRetrievalInterface.h"

#include "goxCurlWrapper.h"
#include "goxDBInterface.h"
#include "goxKOVAAppDataHolder.h"
#include "goxKOVAUtils.h"
#include "goxUserDetail.h"

namespace {

const char* const INDESIGN = "InDesign";

// The receiver of downloaded bytes: appends them to the byte vector it is given (none without
// one), growing its capacity only to what is needed. Never stops the transfer.
size_t downloadWriteFunction(char* data, size_t size, size_t count, void* userData)
{
    size_t length = size * count;
    if (auto* bytes = static_cast<std::vector<unsigned char>*>(userData)) {
        if (bytes->capacity() < bytes->size() + length)
            bytes->reserve(bytes->size() + length);
        bytes->insert(bytes->end(), data, data + length);
    }
    return length;
}

}  // namespace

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
    const goxUserDetail& user = goxDBInterface::it()->getUserDetail();
    if (user.userName.empty() || user.password.empty() || user.server.empty() || path.empty())
        return;
    std::string fullPath = path[0] == '/' ? path : "/" + path;
    goxInterfaceUtils::CurlWrapper curl(fullPath.c_str(), "0xa7a00kKOVAErrorInRestapiCall", "executeRestAPIGet");
    curl.addDownloadFunction(downloadWriteFunction, &body, false);
    if (sizeHint != 0)
        body.reserve(sizeHint);
    curl.perform();
}
