// The publication-template, layer and version checks of placing.
#include "goxPlaceHandler.h"

#include <string>
#include <utility>
#include <vector>

#include "goxDocument.h"
#include "goxDocumentHelper.h"
#include "goxKOVAStringSupport.h"
#include "goxLayerVersionProbe.h"
#include "goxLogMessage.h"
#include "goxReportError.h"
#include "goxVersionInterface.h"

namespace {

// The detail that owns the document layer: the last one mapping a template layer onto it, or
// the only detail when it maps no layers; null when neither.
const goxVersionDetail* owningDetail(const goxVersionDetailList& versions, const std::wstring& layer)
{
    // The break leaves just the inner loop, so a later detail that maps the same layer replaces an
    // earlier one. With details A and B both mapping onto "Text", B is returned.
    const goxVersionDetail* owner = nullptr;
    for (const goxVersionDetail& detail : versions)
        for (const auto& mapping : detail)
            if (mapping.second.documentLayer == layer) {
                owner = &detail;
                break;
            }
    // A single detail without mappings stands for whatever layer is asked about. Two details
    // without mappings own nothing, because neither could be preferred.
    if (!owner && versions.size() == 1 && versions.front().empty())
        owner = &versions.front();
    return owner;
}

void reportMismatch(const std::wstring& version, const std::wstring& layer, const std::wstring& mounted)
{
    goxReportError::method(GOX_SITE,
                           "Mounting version \"%ls\" on layer \"%ls\" would cause a mismatch. Version \"%ls\" is "
                           "already mounted on this layer",
                           version.c_str(), layer.c_str(), mounted.c_str());
}

}  // namespace

bool goxPlaceHandler::checkPublicationTemplate(goxDocument& destination, const goxVersionDetailList& versions)
{
    goxDocumentHelper* helper = destination.getHelper();
    if (!helper)
        return true;
    // The holder is a local object: the new level and the emptied references take effect together
    // through setKOVADocData below.
    goxKOVADocDataHolder data = helper->getKOVADocData();
    if (data.dataLevel != goxKOVADocDataHolder::PUBLICATION_TEMPLATE)
        return true;
    // The document stops being a publication template before anything is asked, and stays so.
    data.dataLevel = goxKOVADocDataHolder::DOCUMENT_AND_PAGE_DATA;
    data.parentObjectRef = goxKOVAObjectRef();
    data.objectRef = goxKOVAObjectRef();
    helper->setKOVADocData(data);

    // Changes are gathered here and applied after the last question, so declining one layer leaves
    // the layers agreed to before it unchanged as well. The changed data level is not taken back.
    goxLayerMap changes;
    for (const auto& [layer, mounted] : destination.getMountedLayerVersionData()) {
        // A layer without a mounted version has nothing that could differ, so the user is not
        // asked about it.
        if (mounted.versionObjectID.empty())
            continue;
        const goxVersionDetail* owner = owningDetail(versions, layer);
        // Layers that no detail owns keep their version, as do layers already at the owner's
        // version.
        if (!owner || mounted.versionObjectID == owner->versionID)
            continue;
        const std::wstring question =
            goxKOVAStringSupport::getLocalisedString("0xa7a00kKOVADifferentVersionOnLayer1Key") + L" " +
            owner->versionID + L" " + goxKOVAStringSupport::getLocalisedString("0xa7a00kKOVADifferentVersionOnLayer2Key") +
            L" " + layer + L" " + goxKOVAStringSupport::getLocalisedString("0xa7a00kKOVADifferentVersionOnLayer3Key") +
            L" " + mounted.versionObjectID + L" " +
            goxKOVAStringSupport::getLocalisedString("0xa7a00kKOVADifferentVersionOnLayer4Key");
        if (!goxShowQuestion::method(GOX_SITE, "", question))
            return false;
        goxLogMessage::error(GOX_SITE, "Found layer version mismatch, updating all objects on layer(%ls) to version(%ls)",
                             layer.c_str(), owner->versionID.c_str());
        // Context and workspace are taken from the same detail as the version, so that the three
        // belong together when the layer's objects are updated.
        LayerVersionDetails& change = changes[layer];
        change.versionObjectID = owner->versionID;
        change.contextID = owner->contextID;
        change.workspaceID = owner->workspaceID;
    }
    // One call updates the layers together. When no layer differed, the document is not touched.
    if (!changes.empty())
        destination.layerAction(changes, false, goxPageItem::UpdateValue, false);
    return true;
}

bool goxPlaceHandler::checkLayerVersionMatch(const goxVersionDetailList& versions)
{
    if (!fDestination || !fSource || !fSource->getHelper())
        return false;
    // The (document layer, version to mount) pairs, in the order their mismatches are reported.
    std::vector<std::pair<std::wstring, std::wstring>> pairs;
    // This shape is tested first because the general branch below would find no mappings in it and
    // so compare nothing.
    if (versions.size() == 1 && versions.front().empty()) {
        // Template layers land on document layers of the same name.
        for (const std::wstring& layer : fSource->getHelper()->getLayers(false))
            pairs.emplace_back(layer, versions.front().versionID);
    } else if (versions.empty()) {
        goxShowAlert::method(GOX_SITE, "0xa7a00kKOVANoVersionMountedKey", goxLog::error);
        return false;
    } else {
        // The version comes from the mapping's own ownerVersionID and not from the versionID of
        // the detail that holds it.
        for (const goxVersionDetail& detail : versions)
            for (const auto& mapping : detail)
                pairs.emplace_back(mapping.second.documentLayer, mapping.second.ownerVersionID);
    }
    // Only the layers asked about are read, each only as far as its answers need.
    goxLayerVersionProbe probe;
    // The probe must know its questions before the document is read, since it decides which layers
    // are read and how far.
    for (const auto& [layer, version] : pairs)
        probe.ask(layer, version);
    const goxLayerMap mounted = fDestination->getMountedLayerVersionData(probe);
    bool clash = false;
    for (const auto& [layer, version] : pairs) {
        // A layer that is absent, carries no version or already carries the wanted one is no
        // clash. With V-100 mounted on "Text", placing V-100 passes while placing V-300 is
        // reported.
        const auto found = mounted.find(layer);
        if (found == mounted.end() || found->second.versionObjectID.empty() || found->second.versionObjectID == version)
            continue;
        reportMismatch(version, layer, found->second.versionObjectID);
        // The loop goes on after a clash so that the user sees the other mismatches too, not just
        // the first.
        clash = true;
    }
    return clash;
}

goxVersionDetailList goxPlaceHandler::getVersionMapping() const
{
    // The adaptor takes the source document by reference, so without a source the lookup falls
    // back to the plain interface.
    if (fPlaceAdaptor && fSource)
        return fPlaceAdaptor->getVersionMapping(*fPlaceData, *fSource);
    return goxVersionInterface::it()->getMapping(fPlaceData->versionObjectIDs);
}

goxVersionDetailList goxPlaceHandler::getVersionMapping(const std::vector<std::wstring>& ids, const goxDocument& document)
{
    if (fPlaceAdaptor) {
        // The adaptor expects a place request. This temporary one carries nothing but the version
        // IDs, so an adaptor sees default values in its other fields.
        goxPlaceData placeData;
        for (const std::wstring& id : ids)
            placeData.addVersionObjectID(id);
        return fPlaceAdaptor->getVersionMapping(placeData, document);
    }
    return goxVersionInterface::it()->getMapping(ids);
}
