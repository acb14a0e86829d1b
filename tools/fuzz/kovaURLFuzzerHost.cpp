// What the link's view and server operations reach, for the link fuzzer: the fuzzer reads and
// writes links only, so none of these is called; they stand in for the UI plug-in, whose models
// the target does not link.
#include "goxKOVAPublicationViewUtils.h"
#include "goxKOVATreeViewUtils.h"
#include "goxUIDBFacade.h"
#include "goxUIDBInterface.h"

goxUIDBFacade* goxUIDBFacade::it() { return nullptr; }
const goxContextID& goxUIDBFacade::getDisplayContextID() const { return fDisplayContext; }
void goxUIDBFacade::setVersion(const std::wstring&, const goxContextID&, bool, bool, bool) {}
goxObjectDetailRequest goxUIDBFacade::createObjectDetailRequest(const goxKOVAObjectRef&) const { return {}; }
goxObjectDetailRequest goxUIDBFacade::createPublicationObjectDetailRequest(const goxKOVAObjectRef&) const { return {}; }
std::vector<std::vector<goxObjectDetail>> goxUIDBInterface::getPathsToObject(const goxObjectDetailRequest&) { return {}; }
goxKOVAObjectRef goxKOVAPublicationViewUtils::getSelection() { return {}; }
void goxKOVAPublicationViewUtils::gotoObject(const std::vector<goxObjectDetail>&) {}
void goxKOVATreeViewUtils::gotoObject(const std::vector<goxObjectDetail>&) {}
void goxKOVATreeViewUtils::getFirstSelection(goxKOVAPageItemDataHolder&, std::wstring&) {}
