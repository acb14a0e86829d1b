// The UI plug-in's bodies of goxKOVAPublicationViewUtils. The publication view panel is not built
// yet, so there is no tree view to empty or rebuild and no name cache: names are object IDs.
#include "goxKOVAPublicationViewUtils.h"

void goxKOVAPublicationViewUtils::emptyTree() {}

void goxKOVAPublicationViewUtils::createView() {}

void goxKOVAPublicationViewUtils::loadObjectNames(const std::set<goxKOVAObjectRef>&) {}

std::wstring goxKOVAPublicationViewUtils::getObjectName(const goxKOVAObjectRef& object)
{
    return object.getObjectID();
}
