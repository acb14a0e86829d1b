#include "goxModularPlaceHandler.h"

goxModularPlaceHandler::goxModularPlaceHandler(goxDocument* source, goxDocument* destination, goxPlaceData& placeData)
    : goxPlaceHandler(source, destination, placeData)
{
}

goxModularPlaceHandler::~goxModularPlaceHandler()
{
    fNextPageData.clear();
}

bool goxModularPlaceHandler::place()
{
    return false;
}

bool goxModularPlaceHandler::getNextColumnData()
{
    return goxPlaceHandler::getNextColumnData();
}
