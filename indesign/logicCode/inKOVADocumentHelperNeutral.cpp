// The document adaptor's operations on notes, plan markings, tidying, relinking, master pages and
// previews, whose host bodies are not written yet: each answers its empty value (false,
// 0, -1, an empty string, list or object) and changes nothing, as every operation of the adaptor
// does when a host interface it needs is missing.
#include "inKOVADocumentHelper.h"

std::vector<unsigned char> inKOVADocumentHelper::getPagePreview(int, bool, int) const { return {}; }
std::vector<goxPlanMountRef> inKOVADocumentHelper::getItemsMountedFromPlan(const std::wstring&) const { return {}; }
void inKOVADocumentHelper::tidyTags() {}
bool inKOVADocumentHelper::applyMasterPage(const std::wstring&, int) { return false; }
std::wstring inKOVADocumentHelper::getMasterPageName(int) const { return std::wstring(); }
void inKOVADocumentHelper::relinkDocument(const std::map<std::wstring, std::wstring>&,
                                          const std::map<std::wstring, std::wstring>&)
{
}
std::vector<goxObjectWriteDetail::NoteSetting> inKOVADocumentHelper::getNoteChanges(int) { return {}; }
void inKOVADocumentHelper::clearNotesFromPageLayer(int, const std::wstring&) {}
void inKOVADocumentHelper::displayErrorsOnDocument() {}
void inKOVADocumentHelper::markPage(int, const goxPlaceData&) {}
void inKOVADocumentHelper::addPageMarkings(goxDocumentNS::DocumentToPlanMap&) const {}
void inKOVADocumentHelper::updatePlanMarking(int, const std::wstring&) {}
