// The document adaptor's operations on pages, columns, geometry, layers, placement marks, notes
// and plan markings, whose host bodies are not written yet: each answers its empty value (false,
// 0, -1, an empty string, list or object) and changes nothing, as every operation of the adaptor
// does when a host interface it needs is missing.
#include "goxPageItemIterator.h"
#include "inKOVADocumentHelper.h"

bool inKOVADocumentHelper::getBasicPagePlaceData(goxPagePlaceData&, int) const { return false; }
bool inKOVADocumentHelper::getColumnData(goxPagePlaceData&, int, bool, const std::vector<goxPageItem*>&) const
{
    return false;
}
bool inKOVADocumentHelper::getColumnData(goxPagePlaceData&, const goxLocation&, bool) const { return false; }
bool inKOVADocumentHelper::getNextColumnData(goxPagePlaceData&, bool, const std::vector<goxPageItem*>&,
                                             bool& pageAdded) const
{
    pageAdded = false;
    return false;
}
bool inKOVADocumentHelper::setColumns(long, const goxPagePlaceData&) { return false; }
bool inKOVADocumentHelper::getPageDimensions(double&, double&, double&, double&, int) const { return false; }
bool inKOVADocumentHelper::getPasteboardDimensions(double&, double&, double&, double&, int) const { return false; }
bool inKOVADocumentHelper::unplaceItem(const std::vector<goxKOVAObjectRef>&, bool, goxPlaceData&) { return false; }
bool inKOVADocumentHelper::unplaceItem(const goxPlanMountRef&) { return false; }
bool inKOVADocumentHelper::unplaceItem(goxPlaceData&) { return false; }
void inKOVADocumentHelper::markPlacedItems(const goxPlaceData&, std::vector<goxPageItem*>&,
                                           const goxDocumentNS::LayerDataMap&)
{
}
void inKOVADocumentHelper::markPlacedItems(const goxPlaceData&, std::vector<goxPageItem*>&,
                                           const goxDocumentNS::LayerDataMap&, double, double)
{
}
int inKOVADocumentHelper::getNumPages() const { return 0; }
int inKOVADocumentHelper::getNumSpreads() const { return 0; }
int inKOVADocumentHelper::getPageIndex(int) const { return -1; }
std::wstring inKOVADocumentHelper::getPageNumberPrefix(int) const { return std::wstring(); }
int inKOVADocumentHelper::getPageNumber(int) const { return -1; }
std::wstring inKOVADocumentHelper::getPageNumberStr(int) const { return std::wstring(); }
std::vector<unsigned char> inKOVADocumentHelper::getPagePreview(int, bool, int) const { return {}; }
bool inKOVADocumentHelper::moveItems(long, double, double, const std::set<goxPageItem*>&) { return false; }
double inKOVADocumentHelper::resizeToAllowPageBelowMargin(const goxLocation&) { return 0.0; }
void inKOVADocumentHelper::setPageHeight(const goxLocation&, double) {}
void inKOVADocumentHelper::setVisibleLayers(const std::set<std::wstring>&) {}
bool inKOVADocumentHelper::getPageInfo(goxSpaceUsageModel::PageInfo&, int) const { return false; }
double inKOVADocumentHelper::convertMillimetresToPoints(double) const { return 0.0; }
void inKOVADocumentHelper::convertGOXToMillimetres(double&) const {}
bool inKOVADocumentHelper::getPageNCoordinates(int, goxLocation&) { return false; }
int inKOVADocumentHelper::getPageNumberAtLocation(const goxLocation&) { return -1; }
std::vector<goxPlanMountRef> inKOVADocumentHelper::getItemsMountedFromPlan(const std::wstring&) const { return {}; }
void inKOVADocumentHelper::tidyTags() {}
bool inKOVADocumentHelper::applyMasterPage(const std::wstring&, int) { return false; }
std::wstring inKOVADocumentHelper::getMasterPageName(int) const { return std::wstring(); }
std::unique_ptr<goxPageItemIterator> inKOVADocumentHelper::createPageItemIteratorForNthPage(const goxPageItemFilter&,
                                                                                            int) const
{
    return nullptr;
}
int inKOVADocumentHelper::getPageIndex(int, bool, bool) const { return -1; }
bool inKOVADocumentHelper::copyToDestination(long, double, double, const std::set<goxPageItem*>&, goxDocumentHelper*,
                                             const LayerMapping&, std::vector<goxPageItem*>&) const
{
    return false;
}
bool inKOVADocumentHelper::deletePages(int, int, goxLocation*, int) { return false; }
void inKOVADocumentHelper::getMountedItems(std::set<goxPageItem*>&, const goxKOVAObjectRef&) const {}
void inKOVADocumentHelper::getMountedItems(std::set<goxPageItem*>&, const goxPlaceData&) const {}
std::map<goxCell, goxMountedItemsModel::MountedItems> inKOVADocumentHelper::getMountedCells() { return {}; }
void inKOVADocumentHelper::relinkDocument(const std::map<std::wstring, std::wstring>&,
                                          const std::map<std::wstring, std::wstring>&)
{
}
void inKOVADocumentHelper::setSectionStart(int) {}
std::vector<goxKOVAObjectRef> inKOVADocumentHelper::getPlacedItems(int) const { return {}; }
bool inKOVADocumentHelper::canCreateOnLayer(const std::wstring&, bool) const { return false; }
std::vector<goxObjectWriteDetail::NoteSetting> inKOVADocumentHelper::getNoteChanges(int) { return {}; }
void inKOVADocumentHelper::clearNotesFromPageLayer(int, const std::wstring&) {}
std::set<std::wstring> inKOVADocumentHelper::getLayers(bool) const { return {}; }
void inKOVADocumentHelper::makeSinglePage(int, bool, const LayerMapping&, bool) {}
bool inKOVADocumentHelper::insertPages(unsigned long, long) { return false; }
bool inKOVADocumentHelper::createLayer(const std::wstring&) { return false; }
void inKOVADocumentHelper::displayErrorsOnDocument() {}
void inKOVADocumentHelper::markPage(int, const goxPlaceData&) {}
void inKOVADocumentHelper::addPageMarkings(goxDocumentNS::DocumentToPlanMap&) const {}
void inKOVADocumentHelper::updatePlanMarking(int, const std::wstring&) {}
