/*
 * Defines the list of running handlers, which starts out empty.
 */
#include "goxTabletModularPlaceHandler.h"

std::vector<goxTabletModularPlaceHandler*> goxTabletModularPlaceHandler::sActiveTabletHandlers;
