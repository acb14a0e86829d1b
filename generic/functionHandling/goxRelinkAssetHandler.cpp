#include "goxRelinkAssetHandler.h"

goxRelinkAssetHandler& goxRelinkAssetHandler::it()
{
    static goxRelinkAssetHandler handler;
    return handler;
}

void goxRelinkAssetHandler::addImageToProcess(const goxKOVAObjectRef& object)
{
    if (!object.empty())
        fImagesToProcess.insert(object);
}

void goxRelinkAssetHandler::imageProcessed(const goxKOVAObjectRef& object)
{
    ++fDoneCount;
    fImagesToProcess.erase(object);
}
