/*
 * Fills the layer version model from the front document, takes choices into it row by row, and
 * passes the rows marked for update on as a map keyed by layer name. init and
 * setRequiredPublication both load a publication's versions into the model, and setAppliedVersion
 * looks names up there, so the list has to be loaded before a version can be chosen. The setters
 * that take a row check its index and lock first, and report a refusal without changing the model.
 * performUpdates then collects what the load and the setters have left.
 */
#include "goxLayerVersionController.h"

#include <algorithm>

#include "goxLayerVersionModel.h"
#include "goxReportError.h"
#include "goxUIDBFacade.h"
#include "goxUIDBInterface.h"
#include "goxUIGOXAdaptor.h"

namespace {

// Object type kind of a version.
constexpr int32_t kVersionKind = 8;

// The sign is tested before the cast, since -1 as unsigned long would become a huge row number.
bool isRow(goxLayerVersionModel& model, long row)
{
    return row >= 0 && model.isValid(static_cast<unsigned long>(row));
}

}  // namespace

goxLayerVersionController& goxLayerVersionController::it()
{
    static goxLayerVersionController controller;
    return controller;
}

void goxLayerVersionController::openDialog(bool onlyWhenChanged)
{
    // Runs before the comparison below, which needs the model to hold the front document's present
    // record.
    init();
    if (onlyWhenChanged) {
        goxLayerVersionModel& model = goxLayerVersionModel::it();
        bool differs = false;
        // Stops at the first row that differs. The same version in another workspace or context is
        // enough to open the dialog; with no rows at all it stays closed.
        for (unsigned long row = 0; row < model.size() && !differs; ++row)
            differs = model.getAppliedVersionID(row) != model.getUsedVersionID(row) ||
                      model.getUsedWorkspaceID(row) != model.getAppliedWorkspaceID(row) ||
                      model.getUsedContextID(row) != model.getVersionContextID(row);
        if (!differs)
            return;
    }
    goxUIGOXAdaptor::openLayerVersionDialog();
}

void goxLayerVersionController::init()
{
    const goxObjectDetail publication = initModel();
    // With no single publication to ask about, no versions are fetched and the offered list is not
    // set here.
    if (publication.object.empty())
        return;
    setModelVersionList(fetchPublicationVersions(publication.object));
}

goxObjectDetail goxLayerVersionController::fetchPublicationVersions(const goxKOVAObjectRef& publication)
{
    goxObjectDetailRequest request = goxUIDBFacade::it()->createPublicationObjectDetailRequest(publication);
    // setModelVersionList reads the versions from the answer's children, so the request has to ask
    // for children and, on them, for the version list.
    request.setGetChildren()->versionListRequest = 1;
    return goxUIDBFacade::it()->getObjectDetail(request);
}

void goxLayerVersionController::setModelVersionList(const goxObjectDetail& publication)
{
    std::vector<goxObjectDetail> versions;
    // The kind is asked only of children that answered OK. When no child qualifies, an empty list
    // is handed to the model.
    for (const goxObjectDetail& child : publication.getChildren())
        if (goxUIDBInterface::isOK(child) && goxUIDBInterface::getObjectTypeKind(child.object) == kVersionKind)
            versions.push_back(child);
    goxLayerVersionModel::it().setVersionList(versions);
}

void goxLayerVersionController::setApply(int row, bool apply)
{
    goxLayerVersionModel& model = goxLayerVersionModel::it();
    if (!isRow(model, row)) {
        goxReportError::method(GOX_SITE, "Bad index passed to setApply %d", row);
        return;
    }
    // The cast is sound because isRow has already turned negative rows away.
    if (!model.canUpdateLayer(static_cast<unsigned long>(row))) {
        goxReportError::method(GOX_SITE, "Trying to set apply on a locked layer %d", row);
        return;
    }
    model.setUpdateSetting(static_cast<unsigned long>(row), apply);
}

void goxLayerVersionController::setClearContextOverride(int row, bool clear)
{
    goxLayerVersionModel& model = goxLayerVersionModel::it();
    if (!isRow(model, row)) {
        goxReportError::method(GOX_SITE, "Bad index passed to setClearContextOverride %d", row);
        return;
    }
    if (!model.canUpdateLayer(static_cast<unsigned long>(row))) {
        goxReportError::method(GOX_SITE, "Trying to set clear context override on a locked layer %d", row);
        return;
    }
    model.setClearContextOverride(static_cast<unsigned long>(row), clear);
    // performUpdates passes over rows that are not marked for update, so without this the flag
    // would never reach the layer.
    model.setUpdateSetting(static_cast<unsigned long>(row), true);
}

void goxLayerVersionController::setOverrideWorkspaceState(bool on)
{
    goxLayerVersionModel::it().setVersionWorkspaceOverrideState(on);
}

void goxLayerVersionController::setOverrideWorkspaceID(const goxWorkspaceID& id, bool switchOn)
{
    goxLayerVersionModel& model = goxLayerVersionModel::it();
    // Returns before switchOn is looked at; to turn the override on for an unchanged ID, call
    // setOverrideWorkspaceState.
    if (id == model.getOverrideWorkspaceID())
        return;
    model.setOverrideWorkspaceID(id);
    if (switchOn)
        model.setVersionWorkspaceOverrideState(true);
}

void goxLayerVersionController::setAppliedVersion(unsigned row, const std::wstring& versionName)
{
    goxLayerVersionModel& model = goxLayerVersionModel::it();
    // A signed copy for the "%d" in the messages; the model itself is addressed with row.
    const int index = static_cast<int>(row);
    if (!model.isValid(row)) {
        goxReportError::method(GOX_SITE, "Bad index passed to setAppliedVersion %d", index);
        return;
    }
    if (model.isLayerLocked(row)) {
        goxReportError::method(GOX_SITE, "Trying to set version on a locked layer %d", index);
        return;
    }
    // Version, context and workspace are emptied together and the update is switched off, so
    // performUpdates leaves the layer out instead of applying an empty version.
    if (versionName.empty()) {
        model.setAppliedVersion(row, goxObjectDetail());
        model.setVersionContextID(row, goxContextID());
        model.setVersionWorkspaceID(row, goxWorkspaceID());
        model.setUpdateSetting(row, false);
        return;
    }
    const std::vector<goxObjectDetail> versions = model.getVersionObjects();
    // The names must match exactly; of several versions with the same name the first in the list
    // is taken.
    const auto found = std::find_if(versions.begin(), versions.end(),
                                    [&](const goxObjectDetail& version) { return version.name == versionName; });
    if (found == versions.end()) {
        goxReportError::method(GOX_SITE, "Trying to set version - couldn't find it %d, %ls", index, versionName.c_str());
        return;
    }
    // Without the version's context and workspace the row would apply empty ones to its frames.
    bool fetched = false;
    const goxVersionDetail detail = goxUIDBInterface::getVersionDetail(found->object.getObjectID(), &fetched);
    if (!fetched) {
        goxReportError::method(GOX_SITE, "Trying to set version - couldn't fetch its detail %d, %ls", index,
                               versionName.c_str());
        return;
    }
    // Nothing is written until both the lookup and the fetch have succeeded, so a failure leaves
    // the row's earlier choice whole. The four values belong together and are set as one group.
    model.setAppliedVersion(row, *found);
    model.setVersionContextID(row, detail.contextID);
    model.setVersionWorkspaceID(row, detail.workspaceID);
    model.setUpdateSetting(row, true);
}

void goxLayerVersionController::setRequiredPublication(const goxObjectDetail& publication)
{
    goxLayerVersionModel& model = goxLayerVersionModel::it();
    // The new list has to be in the model before the names are read and before setAppliedVersion
    // searches it; otherwise rows would be matched against the former publication's versions.
    const goxObjectDetail detail = fetchPublicationVersions(publication.object);
    model.setAppliedPublication(detail);
    setModelVersionList(detail);
    const std::vector<std::wstring> names = model.getVersionList();
    // With "A" and "B" offered, a row that used "B" gets the new publication's "B" and is marked
    // for update once its detail is fetched, while a row that used "C" is cleared. A locked row is
    // reported by setAppliedVersion and keeps what it had.
    for (unsigned row = 0; row < model.size(); ++row) {
        const std::wstring used = model.getUsedVersionName(row);
        const bool offered = std::find(names.begin(), names.end(), used) != names.end();
        setAppliedVersion(row, offered ? used : std::wstring());
    }
}

bool goxLayerVersionController::performUpdates(bool flag1, goxPageItem::DataUpdateRule rule, bool flag2)
{
    goxLayerVersionModel& model = goxLayerVersionModel::it();
    goxLayerMap layers;
    for (unsigned long row = 0; row < model.size(); ++row) {
        if (!model.getUpdateSetting(row))
            continue;
        // Keyed by layer name, so of two marked rows with the same name the later one overwrites
        // the earlier.
        LayerVersionDetails& details = layers[model.getLayerName(row)];
        details.versionObjectID = model.getAppliedVersionID(row);
        // Context and workspace come from the same two getters that openDialog compares with the
        // document's record.
        details.contextID = model.getVersionContextID(row);
        details.workspaceID = model.getAppliedWorkspaceID(row);
        details.contextOverride = false;
        details.clearContextOverride = model.getClearContextOverride(row);
    }
    // Done on every call, even when no row is marked and the return below ends the work.
    goxUIGOXAdaptor::verifyPlansForPublication(model.getAppliedPublication());
    if (layers.empty())
        return true;
    return goxUIGOXAdaptor::performLayerVersionUpdates(layers, flag1, rule, flag2);
}

// Asks by layer name; the row setters above use the model's method of the same name, which takes a
// row.
bool goxLayerVersionController::canUpdateLayer(const std::wstring& layerName)
{
    return goxUIGOXAdaptor::canUpdateLayer(layerName);
}

goxLayerMap goxLayerVersionController::getLayerMap()
{
    return goxUIGOXAdaptor::getLayerMap();
}

// The request is built from the object alone; the context argument plays no part in it.
std::vector<std::vector<goxObjectDetail>> goxLayerVersionController::getPathsToPubObject(const goxContextID&,
                                                                                        const goxKOVAObjectRef& object)
{
    return goxUIDBInterface::getPathsToObject(goxUIDBFacade::it()->createPublicationObjectDetailRequest(object));
}

// The same fetch as in setAppliedVersion, but without the flag that tells whether it succeeded.
goxVersionDetail goxLayerVersionController::getVersionDetail(const std::wstring& versionID)
{
    return goxUIDBInterface::getVersionDetail(versionID);
}
