/*
 * Passes document operations on to the owned helper and works out which version owns which layer.
 * The forwarding members test the helper first, so they stay callable after close has dropped it.
 * Saving takes another path: a handler built on the stack for one call works on this document and
 * performs the save. The layer map is static and uses no document state, just the versions and
 * frames passed in.
 */
#include "goxDocument.h"

#include "goxDocumentHelper.h"
#include "goxPageItem.h"
#include "goxSaveDocToDBHandler.h"

goxDocument::goxDocument(goxDocumentHelper* helper) : fHelper(helper) {}

goxDocument::~goxDocument()
{
    delete fHelper;
}

goxDocument& goxDocument::operator=(const goxDocument& other)
{
    if (this == &other)
        return *this;
    // Cloned before the old helper is deleted, so a clone that throws leaves this document
    // unchanged.
    goxDocumentHelper* helper = other.fHelper ? other.fHelper->clone().release() : nullptr;
    if (helper != fHelper) {
        delete fHelper;
        fHelper = helper;
    }
    return *this;
}

void goxDocument::close(bool deleteFile)
{
    if (!fHelper)
        return;
    fHelper->closeDocument(deleteFile);
    delete fHelper;
    // Without this reset the destructor would delete the same helper a second time.
    fHelper = nullptr;
}

const goxKOVADocDataHolder& goxDocument::getDocDataHolder() const
{
    // An object of its own, freed with the plug-in's module (see goxPageItem::getKOVAPageItemData).
    static const goxKOVADocDataHolder empty;
    return fHelper ? fHelper->getKOVADocData() : empty;
}

void goxDocument::setDocDataHolder(const goxKOVADocDataHolder& data)
{
    if (fHelper)
        fHelper->setKOVADocData(data);
}

bool goxDocument::getColumnData(goxPagePlaceData& data, const goxLocation& location, bool withUsedSpace)
{
    return fHelper && fHelper->getColumnData(data, location, withUsedSpace);
}

bool goxDocument::getNextColumnData(goxPagePlaceData& data, bool withUsedSpace,
                                    const std::vector<goxPageItem*>& ignored, bool& pageAdded)
{
    return fHelper && fHelper->getNextColumnData(data, withUsedSpace, ignored, pageAdded);
}

bool goxDocument::canCreateOnLayer(const std::wstring& layer, bool answerIfNoSuchLayer) const
{
    return fHelper && fHelper->canCreateOnLayer(layer, answerIfNoSuchLayer);
}

bool goxDocument::displayErrorsOnDocument()
{
    return fHelper && fHelper->displayErrorsOnDocument();
}

bool goxDocument::saveToKOVADB(goxKOVADocDataHolder::DataChoice choice, const goxKOVAObjectRef& object,
                               const goxContextID& context, const std::vector<goxPagePlanState>& planStates,
                               const std::wstring text, bool flag)
{
    goxSaveDocToDBHandler handler(*this, choice, object, context, flag, goxSaveDocToDBHandler::NO_CHECK, false);
    return handler.performSave(text, planStates);
}

goxDocumentNS::LayerDataMap goxDocument::getLayerDataMap(const goxVersionDetailList& versions,
                                                         std::vector<goxPageItem*>& frames)
{
    goxDocumentNS::LayerDataMap result;
    // The frames matter in this branch alone. An empty list, or several versions that all lack
    // mappings, falls through to the loops below and yields an empty map.
    if (versions.size() == 1 && versions.front().empty()) {
        const goxVersionDetail& only = versions.front();
        for (const goxPageItem* frame : frames) {
            if (!frame)
                continue;
            const std::wstring layer = frame->getLayerName();
            // Further frames on a layer would record the same single version again, so the first
            // is enough.
            if (result.count(layer))
                continue;
            goxDocumentNS::LayerData& data = result[layer];
            data.versionObjectID = only.versionID;
            data.contextID = only.contextID;
            data.workspaceID = only.workspaceID;
            data.versionIDs.insert(only.versionID);
        }
        return result;
    }
    for (const goxVersionDetail& version : versions) {
        for (const auto& [templateLayer, mapping] : version) {
            // The first mapping to reach a document layer sets its owner; later ones add their
            // version ID. If V1 and V2 both map onto layer L with owner V1, L ends with owner V1
            // and versionIDs {V1, V2}.
            auto found = result.find(mapping.documentLayer);
            if (found == result.end()) {
                goxDocumentNS::LayerData data;
                data.versionObjectID = mapping.ownerVersionID;
                data.contextID = mapping.ownerContextID;
                data.workspaceID = mapping.ownerWorkspaceID;
                found = result.emplace(mapping.documentLayer, data).first;
            }
            goxDocumentNS::LayerData& entry = found->second;
            entry.versionIDs.insert(version.versionID);
            // Fills in an owner that the first mapping left empty, once a version that names
            // itself as owner comes by. An owner already set is kept, so the order of the versions
            // decides between conflicting mappings.
            if (version.versionID == mapping.ownerVersionID && entry.versionObjectID.empty()) {
                entry.versionObjectID = version.versionID;
                entry.contextID = mapping.ownerContextID;
                entry.workspaceID = mapping.ownerWorkspaceID;
            }
        }
    }
    return result;
}

void goxDocumentHelper::destroyItems(std::vector<std::unique_ptr<goxPageItem>>& items)
{
    // Null entries are skipped. The vector keeps its pointers, so the item objects themselves live
    // until the caller clears it.
    for (std::unique_ptr<goxPageItem>& item : items)
        if (item)
            item->destroy();
}
