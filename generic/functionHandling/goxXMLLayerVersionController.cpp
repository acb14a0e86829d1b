/*
 * Answers a layer request in two steps: an optional rebinding of the document's layers, then a
 * reply read from the shared goxLayerVersionModel. While the first step runs, fDocument points to
 * the caller's document, and the overrides that need a document read it from there. readBindings
 * compares the request's children with the model's rows and keeps only those that change
 * something; they go to the document in a single layerAction call. The model is initialised before
 * that comparison and again after the action, so the reply is built from fresh rows even when the
 * action failed.
 */
#include "goxXMLLayerVersionController.h"

#include "goxDBInterface.h"
#include "goxDocument.h"
#include "goxLayerVersionModel.h"
#include "goxObjectDetailRequest.h"
#include "goxObjectRetrievalInterface.h"
#include "goxReportError.h"
#include "goxVersionInterface.h"
#include "goxXMLElement.h"

namespace {

// Clears the controller's document on every way out of an action.
class DocumentScope {
public:
    DocumentScope(goxDocument*& slot, goxDocument& document) : fSlot(slot) { fSlot = &document; }
    // The slot goes back to null, not to an earlier document, so two scopes on the same slot must
    // not nest.
    ~DocumentScope() { fSlot = nullptr; }
    DocumentScope(const DocumentScope&) = delete;
    DocumentScope& operator=(const DocumentScope&) = delete;

private:
    goxDocument*& fSlot;
};

// A version the server knows has an ID.
bool known(const goxVersionDetail& version) { return !version.versionID.empty(); }

}  // namespace

goxXMLLayerVersionController& goxXMLLayerVersionController::it()
{
    static goxXMLLayerVersionController controller;
    return controller;
}

bool goxXMLLayerVersionController::canUpdateLayer(const std::wstring& layerName)
{
    // Without a document, that is outside the scope in perform, no layer counts as updatable.
    return fDocument && fDocument->canCreateOnLayer(layerName, false);
}

goxLayerMap goxXMLLayerVersionController::getLayerMap()
{
    return fDocument ? fDocument->getMountedLayerVersionData() : goxLayerMap();
}

std::vector<std::vector<goxObjectDetail>> goxXMLLayerVersionController::getPathsToPubObject(
    const goxContextID& context, const goxKOVAObjectRef& object)
{
    // The lookup runs in the main workspace, whatever workspace a layer is bound to.
    const goxObjectDetailRequest request(goxDBInterface::getMainWorkspaceID(), context, object, context, L"", L"");
    return goxObjectRetrievalInterface::it()->getPathsToObject(request);
}

goxVersionDetail goxXMLLayerVersionController::getVersionDetail(const std::wstring& versionID)
{
    return goxVersionInterface::it()->getVersionDetail(versionID);
}

goxLayerMap goxXMLLayerVersionController::readBindings(const std::wstring& xml, const goxXMLElement& root)
{
    const goxLayerVersionModel& model = goxLayerVersionModel::it();
    goxLayerMap bindings;
    // Without a positive content start the search begins at the end of the text, so the loop finds
    // no child and the result is empty.
    size_t position = root.getContentStart() > 0 ? static_cast<size_t>(root.getContentStart()) : xml.size();
    for (std::wstring text = goxXMLElement::getChildElement(xml, position); !text.empty();
         text = goxXMLElement::getChildElement(xml, position)) {
        position += text.size();
        goxXMLElement child;
        child.setString(text);
        const std::wstring& name = child.getAttrValue(L"name");
        const std::wstring& versionID = child.getAttrValue(L"versionID");
        const goxWorkspaceID workspace = child.getWorkspaceID(L"workspaceID");
        const bool contextOverride = child.getBoolValue(L"contextOverride");
        for (unsigned long row = 0; row < model.size(); ++row) {
            if (model.getLayerName(row) != name)
                continue;
            // A child without a version asks for nothing, even if it names a workspace or a
            // context override.
            if (versionID.empty())
                break;
            const goxVersionDetail version = getVersionDetail(versionID);
            if (!known(version)) {
                goxReportError::method(GOX_SITE, "Problem with versionID %ls", versionID.c_str());
                continue;
            }
            LayerVersionDetails binding;
            // The binding starts as the row's present one, so whatever the child leaves open keeps
            // its value.
            binding.versionObjectID = model.getUsedVersionID(row);
            binding.contextID = model.getUsedContextID(row);
            binding.workspaceID = model.getUsedWorkspaceID(row);
            bool changed = false;
            // A different version brings its own context and workspace along, replacing those of
            // the row.
            if (binding.versionObjectID != versionID) {
                binding.versionObjectID = versionID;
                binding.contextID = version.contextID;
                binding.workspaceID = version.workspaceID;
                changed = true;
            }
            // A workspace named by the child wins over the version's. A row on V1 in W1 that is
            // asked for V2 with W9 gets V2, the context of V2, and W9; asked for V1 with no
            // workspace it counts as unchanged.
            if (!workspace.empty() && workspace != binding.workspaceID) {
                binding.workspaceID = workspace;
                changed = true;
            }
            // Dropping an existing context override is a change in itself, so the binding is kept
            // even with the same version and workspace.
            if (contextOverride && model.getHasContextOverride(row))
                binding.clearContextOverride = true;
            else if (!changed)
                break;
            // When two children name the same layer, the later binding replaces the earlier one.
            bindings[name] = binding;
            break;
        }
    }
    return bindings;
}

std::wstring goxXMLLayerVersionController::perform(goxDocument& document, const std::wstring& xml)
{
    goxXMLElement root;
    std::wstring error;
    {
        const DocumentScope scope(fDocument, document);
        initModel();
        root.setString(xml);
        if (root.getBoolValue(L"apply")) {
            const goxLayerMap bindings = readBindings(xml, root);
            if (!bindings.empty()) {
                // Placed values are updated unless the request turns this off explicitly;
                // keepMatching matters only when they are updated.
                const bool updatePlaced = !root.hasAttrKey(L"updatePlacedValues") ||
                                          root.getBoolValue(L"updatePlacedValues");
                const goxPageItem::DataUpdateRule rule = !updatePlaced ? goxPageItem::DontUpdateValue
                                                         : root.getBoolValue(L"keepMatching")
                                                             ? goxPageItem::KeepMatchingValue
                                                             : goxPageItem::UpdateValue;
                // A failure does not end the action: the reply still lists the layers and carries
                // this text in its root.
                if (!document.layerAction(bindings, root.getBoolValue(L"tryTable"), rule, false))
                    error = L"The server data could not be fetched - the document is left as it was";
                initModel();
            }
        }
    }
    const goxLayerVersionModel& model = goxLayerVersionModel::it();
    // The request's root is reused as the reply's root, so the request's attributes must have been
    // read before this point.
    root.setElement(getElementName(), true);
    root.setAttrValue(L"publicationName", model.getUsedPublicationName());
    root.setAttrValue(L"error", error);
    std::wstring reply = root.toString(goxXMLElement::START_TAG);
    for (unsigned long row = 0; row < model.size(); ++row) {
        goxXMLElement layer;
        layer.setElement(L"layer");
        layer.setAttrValue(L"contextID", model.getUsedContextID(row));
        layer.setAttrValue(L"contextOverride", model.getHasContextOverride(row));
        layer.setAttrValue(L"locked", model.isLayerLocked(row));
        layer.setAttrValue(L"name", model.getLayerName(row));
        layer.setAttrValue(L"versionID", model.getUsedVersionID(row));
        layer.setAttrValue(L"workspaceID", model.getUsedWorkspaceID(row));
        reply += layer.toString(goxXMLElement::EMPTY_ELEMENT) + L"\n";
    }
    return reply + root.toString(goxXMLElement::END_TAG);
}
