// The layout pickup's versions and template sections: the layer maps built from the version
// mapping, the detection of frames made for other versions, the relink of the copies onto the
// versions being mounted, and fresh section IDs for copied template sections.
#include "goxDocumentHelper.h"
#include "goxKOVADocDataHolder.h"
#include "goxKOVAPageItemDataHolder.h"
#include "goxLayoutPlaceHandler.h"
#include "goxLogMessage.h"
#include "goxPageFactory.h"
#include "goxPageItemFilter.h"
#include "goxPageItemIterator.h"
#include "goxPageItemText.h"
#include "goxUpdateOptions.h"

namespace goxLayoutPlaceHandlerVersions {

// The section renumbering of one copy; frames already renumbered in this walk are left alone, as
// the members of a nested group come once through the outer group's walk and again through
// their own group's.
void renumberSections(goxDocumentHelper* destination, goxKOVADocDataHolder& docData,
                      std::map<long, long>& sections, goxPageItem* copy, std::set<goxPageItemIDData>& done)
{
    if (!copy)
        return;
    if (copy->isGroupItem()) {
        // Every kind of frame, group members included.
        const goxPageItemFilter filter(true, true, true, true, true, false, true, false, false, false);
        forEachPageItem(goxPageFactory::createChildIterator(filter, copy), [&](std::unique_ptr<goxPageItem>& member) {
            renumberSections(destination, docData, sections, member.get(), done);
        });
    }
    const goxPageItemIDData id = goxPageFactory::getPageItemIDData(*copy);
    if (id.getReference() && !done.insert(id).second)
        return;
    goxKOVAPageItemDataHolder data = copy->getKOVAPageItemData();
    if (data.attribID.getSourceRef().getID().empty())
        return;
    const long old = data.sectionID;
    long renumbered = 0;
    const auto found = sections.find(old);
    if (found != sections.end()) {
        renumbered = found->second;
    } else {
        // Each section draws a new number from the document's counter, saved at once.
        docData.sectionID += 1;
        if (destination)
            destination->setKOVADocData(docData);
        renumbered = docData.sectionID;
        sections[old] = renumbered;
    }
    data.sectionID = static_cast<int32_t>(renumbered);
    copy->setKOVAPageItemData(data);
}

}  // namespace goxLayoutPlaceHandlerVersions

void goxLayoutPlaceHandler::storeMappingInfo()
{
    for (const goxVersionDetail& version : fVersionMapping)
        for (const auto& [templateLayer, mapping] : version.layerMappings) {
            const std::wstring& layer = mapping.documentLayer;
            fPickupLayers.insert(layer);
            fPickupLayerMap[layer] = {layer};
            fLayerOwners[layer] = goxVersionDetail::ownerOf(mapping);
            fLayerVersions[layer].insert(version.versionID);
        }
}

bool goxLayoutPlaceHandler::isVersionChange(const goxKOVAPageItemDataHolder& data,
                                            const std::set<std::wstring>& versions) const
{
    if (data.appliedVersions.size() != fPlaceData->versionObjectIDs.size())
        return true;
    for (const std::wstring& version : versions)
        if (!data.appliedVersions.count(version))
            return true;
    return false;
}

bool goxLayoutPlaceHandler::isVersionChange(const goxKOVAPageItemDataHolder& data) const
{
    const std::set<std::wstring> versions(fPlaceData->versionObjectIDs.begin(), fPlaceData->versionObjectIDs.end());
    return isVersionChange(data, versions);
}

void goxLayoutPlaceHandler::manageVersionChangeState(const std::unique_ptr<goxPageItem>& item)
{
    if (fVersionChange || !item)
        return;
    const goxKOVAPageItemDataHolder data = item->getKOVAPageItemData();
    if (fSingleUnmappedVersion) {
        fVersionChange = isVersionChange(data);
        return;
    }
    const std::wstring layer = item->getLayerName();
    const auto versions = fLayerVersions.find(layer);
    if (fLayerOwners.count(layer) && versions != fLayerVersions.end())
        fVersionChange = isVersionChange(data, versions->second);
}

void goxLayoutPlaceHandler::relinkVersion(goxPageItem* copy)
{
    if (!fVersionChange || !copy)
        return;
    goxUpdateOptions options;
    options.versionChange = 1;
    std::map<std::wstring, goxVersionDetail> versions;
    bool relink = true;
    if (fSingleUnmappedVersion) {
        goxKOVAPageItemDataHolder data = copy->getKOVAPageItemData();
        data.appliedVersions.clear();
        data.appliedVersions.insert(fPlaceData->versionObjectIDs.begin(), fPlaceData->versionObjectIDs.end());
        copy->setKOVAPageItemData(data);
        versions[data.getMasterVersionObjectID()] = fVersionMapping.front();
    } else {
        const std::wstring layer = copy->getLayerName();
        const auto owner = fLayerOwners.find(layer);
        const auto layerVersions = fLayerVersions.find(layer);
        if (owner == fLayerOwners.end() || layerVersions == fLayerVersions.end()) {
            goxLogMessage::error(GOX_SITE, "Item layer not found %ls", layer.c_str());
            relink = false;
        } else {
            goxKOVAPageItemDataHolder data = copy->getKOVAPageItemData();
            data.appliedVersions.clear();
            data.appliedVersions.insert(layerVersions->second.begin(), layerVersions->second.end());
            copy->setKOVAPageItemData(data);
            versions[data.getMasterVersionObjectID()] = owner->second;
        }
    }
    if (relink)
        copy->relinkDocument(std::map<std::wstring, std::wstring>(), versions, options);
    // The next update processes the copy's reference tags from the start of its story.
    if (auto* text = dynamic_cast<goxPageItemText*>(copy))
        text->setProcessToIndex(0);
}

void goxLayoutPlaceHandler::recursivelyCheckForTemplateSections(goxKOVADocDataHolder& docData,
                                                                std::map<long, long>& sections, goxPageItem* copy)
{
    std::set<goxPageItemIDData> done;
    goxLayoutPlaceHandlerVersions::renumberSections(fDestinationHelper, docData, sections, copy, done);
}
