// The document adaptor's operations on notes, plan markings, tidying, relinking, master pages and
// previews, whose host bodies are not written yet: each answers its empty value (false,
// 0, -1, an empty string, list or object) and changes nothing, as every operation of the adaptor
// does when a host interface it needs is missing.
#include "inKOVADocumentHelper.h"

<<<<<<< HEAD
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
bool inKOVADocumentHelper::moveItems(long, double, double, const std::set<goxPageItem*>&) { return false; }
std::vector<goxPlanMountRef> inKOVADocumentHelper::getItemsMountedFromPlan(const std::wstring&) const { return {}; }
void inKOVADocumentHelper::tidyTags() {}
std::unique_ptr<goxPageItemIterator> inKOVADocumentHelper::createPageItemIteratorForNthPage(const goxPageItemFilter&,
                                                                                            int) const
{
    return nullptr;
}
bool inKOVADocumentHelper::copyToDestination(long, double, double, const std::set<goxPageItem*>&, goxDocumentHelper*,
                                             const LayerMapping&, std::vector<goxPageItem*>&) const
{
    return false;
}
void inKOVADocumentHelper::getMountedItems(std::set<goxPageItem*>&, const goxKOVAObjectRef&) const {}
void inKOVADocumentHelper::getMountedItems(std::set<goxPageItem*>&, const goxPlaceData&) const {}
std::map<goxCell, goxMountedItemsModel::MountedItems> inKOVADocumentHelper::getMountedCells() { return {}; }
=======
std::vector<unsigned char> inKOVADocumentHelper::getPagePreview(int, bool, int) const { return {}; }
std::vector<goxPlanMountRef> inKOVADocumentHelper::getItemsMountedFromPlan(const std::wstring&) const { return {}; }
void inKOVADocumentHelper::tidyTags() {}
bool inKOVADocumentHelper::applyMasterPage(const std::wstring&, int) { return false; }
std::wstring inKOVADocumentHelper::getMasterPageName(int) const { return std::wstring(); }
>>>>>>> main
void inKOVADocumentHelper::relinkDocument(const std::map<std::wstring, std::wstring>&,
                                          const std::map<std::wstring, std::wstring>&)
{
}
std::vector<goxObjectWriteDetail::NoteSetting> inKOVADocumentHelper::getNoteChanges(int) { return {}; }
void inKOVADocumentHelper::clearNotesFromPageLayer(int, const std::wstring&) {}
