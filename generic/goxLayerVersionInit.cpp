/*
 * Turns a document's layer map into rows of the shared model, replacing the rows it held. Each row
 * is filled through the model's writers, and the paths from the hierarchy supply both the version
 * and its parent, the publication. The publication is settled only after the loop, once the owners
 * found for the layers have been compared.
 */
#include "goxLayerVersionInit.h"

#include <map>

#include "goxLayerVersionModel.h"

goxObjectDetail goxLayerVersionInit::initModel()
{
    goxLayerVersionModel& model = goxLayerVersionModel::it();
    const goxLayerMap layers = getLayerMap();
    std::map<std::wstring, goxObjectDetail> versions;
    goxObjectDetail publication;
    bool conflict = false;
    model.clear();
    for (const auto& [layerName, details] : layers) {
        const unsigned long row = model.addRow();
        const goxVersionDetail version = getVersionDetail(details.versionObjectID);
        model.setLayerName(row, layerName);
        model.setUsedContextID(row, details.contextID);
        model.setUsedWorkspaceID(row, details.workspaceID);
        model.setHasContextOverride(row, details.contextOverride);
        model.setVersionContextID(row, version.contextID);
        model.setVersionWorkspaceID(row, version.workspaceID);
        model.setCanUpdateLayer(row, canUpdateLayer(layerName));

        const auto cached = versions.find(details.versionObjectID);
        if (cached != versions.end()) {
            // Used and applied version start equal, so the row ends up marked for update only when
            // it is unlocked and its used context or workspace differs from the version's.
            model.setUsedVersion(row, cached->second);
            model.setAppliedVersion(row, cached->second);
            continue;
        }
        const std::vector<std::vector<goxObjectDetail>> paths = getPathsToPubObject(
            details.contextID, goxKOVAObjectRef::Factory::createVersionObjectRef(details.versionObjectID));
        // Without a path the row keeps empty versions, so its update setting stays false.
        if (paths.empty() || paths.front().empty())
            continue;
        const std::vector<goxObjectDetail>& path = paths.front();
        versions[details.versionObjectID] = path.back();
        model.setUsedVersion(row, path.back());
        model.setAppliedVersion(row, path.back());
        if (path.size() < 2 || conflict)
            continue;
        // For a path of root, publication, version the size is 3 and index 1 is taken.
        const goxObjectDetail& owner = path[path.size() - 2];
        if (publication.object.empty())
            publication = owner;
        else if (owner.object != publication.object)
            conflict = true;
    }
    if (conflict || publication.object.empty())
        return goxObjectDetail();
    model.setPagePublication(publication);
    model.setAppliedPublication(publication);
    return publication;
}
