/*
 * Supplies server queries with the current version's workspace and the display context, so that
 * callers need not carry them, and passes the calls on to goxUIDBInterface. Both values are
 * members read at the time of each call, and setVersion is where a new version is looked up and
 * stored. A successful login clears the icons, restores the saved version quietly and then
 * notifies the connection's observers, in that order. Icons live in one owning list, with an index
 * from name to list position, so that several names can share an entry.
 */
#include "goxUIDBFacade.h"

#include "goxGeneratedIconData.h"
#include "goxKOVAAppDataHolder.h"
#include "goxKOVAStringUtils.h"
#include "goxKOVADocDataHolder.h"
#include "goxKOVAUtils.h"
#include "goxLog.h"
#include "goxLogMessage.h"
#include "goxReportError.h"
#include "goxPlaceData.h"
#include "goxUIDBInterface.h"
#include "goxUIGOXAdaptor.h"

DbConnectionChange DbConnectionChange::it;
DbContextWorkspaceChange DbContextWorkspaceChange::it;
DbTemplateTypeChange DbTemplateTypeChange::it;

goxUIDBFacade* goxUIDBFacade::it()
{
    static goxUIDBFacade instance;
    return &instance;
}

goxUIDBFacade::~goxUIDBFacade()
{
    clearIconCache();
}

const goxContextID& goxUIDBFacade::getDisplayContextID() const
{
    // An empty display context means none was chosen, and the version's own context then takes its
    // place.
    return fDisplayContext.getID().empty() ? fCurrentVersion.contextID : fDisplayContext;
}

void goxUIDBFacade::clearIconCache()
{
    // The list owns its entries, so pointers handed out by getUIData end here. The index has to go
    // too: its positions would point past the emptied list, and its being empty is what makes
    // getUIData load the built-in icons again.
    while (!fUIData.empty()) {
        delete fUIData.back();
        fUIData.pop_back();
    }
    fUIDataIndex.clear();
}

goxUIDBFacade::UIData* goxUIDBFacade::getUIData(const std::wstring& name, UIDataFactory& factory)
{
    if (fUIDataIndex.empty())
        goxGeneratedIconData::getGeneratedIcons(factory, fUIDataIndex, fUIData);
    auto found = fUIDataIndex.find(name);
    if (found != fUIDataIndex.end())
        return fUIData[found->second];
    // Without a connection, just the built-in icons and those fetched earlier can be found.
    if (!goxUIDBInterface::isConnected())
        return nullptr;
    goxTraceFlow::method(GOX_SITE, "goxUIDBFacade", "goxUIDBFacade::getUIData getting icon data for %s\n",
                         goxKOVAStringUtils::toUTF8(name).c_str());
    const std::vector<goxObjectTypeDetail> details = goxUIDBInterface::getObjectTypeDetail({name}, false);
    for (const goxObjectTypeDetail& detail : details) {
        if (detail.objectUserTypeID.empty())
            continue;
        if (!detail.iconName.empty()) {
            // A standard icon: the user type shares the built-in entry of that name.
            auto standard = fUIDataIndex.find(detail.iconName);
            if (standard != fUIDataIndex.end()) {
                fUIDataIndex[detail.objectUserTypeID] = standard->second;
            } else {
                goxReportError::method(GOX_SITE, "Couldn't find standard icon %ls for user type %ls",
                                       detail.iconName.c_str(), detail.objectUserTypeID.c_str());
                // Position 0, the first entry of the list, is used instead. The type is then in
                // the index, so the next request for it neither asks the server nor reports the
                // error again.
                fUIDataIndex[detail.objectUserTypeID] = 0;
            }
        } else {
            // The position is taken before the entry is added: with 12 entries in the list, the
            // new one lands at 12.
            fUIDataIndex[detail.objectUserTypeID] = fUIData.size();
            fUIData.push_back(factory.createUIDData(detail.icon));
        }
    }
    // The answer may not cover the name asked for. In that case nothing is indexed under it, the
    // result is null, and the next call asks the server again.
    found = fUIDataIndex.find(name);
    return found != fUIDataIndex.end() ? fUIData[found->second] : nullptr;
}

void goxUIDBFacade::clearCurrentVersion()
{
    // The display context is left as it is.
    fCurrentVersion = goxVersionDetail();
}

goxUserTypeDetail goxUIDBFacade::getUserTypeDetail(const goxUserTypeDetail::ID& id) const
{
    return goxUIDBInterface::getUserTypeDetail(getDisplayContextID(), fCurrentVersion.workspaceID, id);
}

std::vector<goxTransformation> goxUIDBFacade::getTransformations(const std::wstring& typeID, bool typeIsAttribute) const
{
    return goxUIDBInterface::getTransformations(getDisplayContextID(), fCurrentVersion.workspaceID, typeID, typeIsAttribute);
}

std::vector<goxTableTypeDetail> goxUIDBFacade::getTableTypeDetail(const std::wstring& typeID) const
{
    return goxUIDBInterface::getTableTypeDetail(getDisplayContextID(), fCurrentVersion.workspaceID, typeID);
}

std::vector<goxAttributeDetail> goxUIDBFacade::getRefAttributes(const goxAttribID& referenceType) const
{
    return goxUIDBInterface::getRefAttributes(getDisplayContextID(), fCurrentVersion.workspaceID, referenceType);
}

const std::wstring& goxUIDBFacade::getAttributeName(const goxAttribID& id) const
{
    return goxUIDBInterface::getAttributeName(getDisplayContextID(), fCurrentVersion.workspaceID, id);
}

void goxUIDBFacade::cacheAttributeNames(const std::set<goxAttribID>& ids) const
{
    goxUIDBInterface::cacheAttributeNames(getDisplayContextID(), fCurrentVersion.workspaceID, ids);
}

goxAttributeGroupDetail goxUIDBFacade::getPathForTemplate(const std::wstring& id, bool isGroup) const
{
    return goxUIDBInterface::getPathForTemplate(id, isGroup, getDisplayContextID(), fCurrentVersion.workspaceID);
}

goxAttributeGroupDetail goxUIDBFacade::getAttributeGroupDetail(const goxAttribID& group, bool recursive) const
{
    return goxUIDBInterface::getAttributeGroupDetail(group, getDisplayContextID(), fCurrentVersion.workspaceID, recursive);
}

std::vector<goxObjectDetail> goxUIDBFacade::getObjectList(const std::vector<goxObjectDetailRequest>& requests) const
{
    // The requests go out as they are, so the caller must already have filled in version,
    // workspace and contexts, for instance through createObjectDetailRequest.
    return goxUIDBInterface::getObjectList(requests);
}

goxObjectDetail goxUIDBFacade::getObjectDetail(const goxObjectDetailRequest& request) const
{
    std::vector<goxObjectDetailRequest> requests;
    requests.push_back(request);
    std::vector<goxObjectDetail> details = goxUIDBInterface::getObjectList(requests);
    // No answer gives a default detail, which the caller has to tell from a real one.
    if (details.empty())
        return goxObjectDetail();
    return details.front();
}

std::vector<goxObjectDetail> goxUIDBFacade::search(goxSearchParameters& parameters, bool useMainWorkspace) const
{
    // This writes into the caller's own parameters: any workspace or context set there before is
    // lost.
    parameters.workspace = useMainWorkspace ? goxUIDBInterface::getMainWorkspaceID() : fCurrentVersion.workspaceID;
    parameters.context = getDisplayContextID();
    return goxUIDBInterface::search(parameters);
}

std::vector<goxTypeAheadSearchResult> goxUIDBFacade::typeAheadSearch(const goxTypeAheadSearchParams& parameters) const
{
    goxTypeAheadSearchParams copy = parameters;
    copy.context = getDisplayContextID();
    copy.workspace = fCurrentVersion.workspaceID;
    return goxUIDBInterface::typeAheadSearch(copy);
}

goxObjectDetailRequest goxUIDBFacade::createObjectDetailRequest(const goxKOVAObjectRef& object) const
{
    // Carries two contexts: the version's own and the one for display, which are equal while no
    // display context is chosen.
    return goxObjectDetailRequest(fCurrentVersion.workspaceID, fCurrentVersion.contextID, object, getDisplayContextID(),
                                  fCurrentVersion.versionID, std::wstring());
}

goxObjectDetailRequest goxUIDBFacade::createPublicationObjectDetailRequest(const goxKOVAObjectRef& object) const
{
    goxObjectDetailRequest request = createObjectDetailRequest(object);
    // Only the workspace differs from an ordinary request; contexts and version remain the current
    // ones.
    request.workspace = goxUIDBInterface::getMainWorkspaceID();
    return request;
}

bool goxUIDBFacade::authenticate(const std::wstring& server, const std::wstring& user, const std::string& password,
                                 const std::wstring& proxyServer, int32_t proxyPort, const std::wstring& proxyUser,
                                 const std::string& proxyPassword)
{
    // The connection, for a later playback of what is recorded now.
    if (goxLog::it()->isOn(goxLog::msgrecord, "commsState"))
        goxLog::it()->logConnectionDetails(server, user, password);
    // A failed login returns before anything is cleared, so the version and icons held so far stay
    // in place.
    if (!goxUIDBInterface::authenticate(server, user, password, proxyServer, proxyPort, proxyUser, proxyPassword))
        return false;
    clearIconCache();
    const goxKOVAAppDataHolder& preferences = goxKOVAUtils::getKOVAAppDataHolder();
    const std::wstring savedVersion = preferences.displayVersion;
    const goxContextID savedContext(preferences.displayContext);
    clearCurrentVersion();
    // The version has just been cleared, so without a saved context this is the context of a
    // default version detail. If that is empty, setVersion takes the context of the version it
    // finds.
    const goxContextID displayContext = savedContext.getID().empty() ? fCurrentVersion.contextID : savedContext;
    // Quiet, because the connection change notified next already makes observers such as the
    // structure tree start afresh; they would otherwise do so twice.
    setVersion(savedVersion, displayContext, false, true, true);
    DbConnectionChange::it.notify();
    // The saved version could not be restored, so the user has to choose one. The login itself
    // still counts as successful.
    if (fCurrentVersion.versionID.empty() && goxUIDBInterface::isConnected())
        goxUIGOXAdaptor::openChooseVersionDialog();
    return true;
}

void goxUIDBFacade::reload()
{
    // Cached data is dropped before the notification, so that observers fetching again in response
    // get new data. The current version is kept.
    goxUIDBInterface::reload();
    clearIconCache();
    DbConnectionChange::it.notify();
}

void goxUIDBFacade::setVersion(const std::wstring& versionID, const goxContextID& displayContext, bool notify, bool quiet,
                               bool trackDisplayContext)
{
    // The flag starts set when the caller demands a notification, and a new display context sets
    // it below; quiet overrides both.
    bool changed = notify;
    // An empty current version never counts as the same, so a lookup that failed before is tried
    // again for the same ID.
    const bool same = !fCurrentVersion.versionID.empty() && fCurrentVersion.versionID == versionID &&
                      fDisplayContext == displayContext;
    if (!same) {
        // The version object is looked for in the main workspace, from the version still current.
        goxObjectDetailRequest request = createObjectDetailRequest(goxKOVAObjectRef::Factory::createVersionObjectRef(versionID));
        request.workspace = goxUIDBInterface::getMainWorkspaceID();
        if (fDisplayContext != displayContext) {
            fDisplayContext = displayContext;
            changed = true;
        }
        // Set again because the request was built before the new display context was stored.
        request.displayContext = fDisplayContext;
        // Must be noted before an empty display context is filled in from the version further
        // down; afterwards the two cases look alike.
        if (trackDisplayContext)
            fDisplayContextFromVersion = fDisplayContext.getID().empty();
        const std::vector<std::vector<goxObjectDetail>> paths = goxUIDBInterface::getPathsToObject(request);
        // The path has to hold at least the version and its parent, whose names are read from its
        // end: with three entries, index 2 is the version and index 1 the parent. A shorter path
        // clears the version and both names, but the new display context stays.
        if (paths.empty() || paths.front().size() < 2) {
            clearCurrentVersion();
            fVersionObjectName.clear();
            fParentObjectName.clear();
        } else {
            const goxVersionDetail version = goxUIDBInterface::getVersionDetail(versionID);
            fCurrentVersion.versionID = version.versionID;
            fCurrentVersion.contextID = version.contextID;
            fCurrentVersion.workspaceID = version.workspaceID;
            fCurrentVersion.layerMappings = version.layerMappings;
            const std::vector<goxObjectDetail>& path = paths.front();
            fVersionObjectName = path[path.size() - 1].name;
            fParentObjectName = path[path.size() - 2].name;
            if (fDisplayContext.getID().empty())
                fDisplayContext = fCurrentVersion.contextID;
        }
    }
    if (changed && !quiet)
        DbContextWorkspaceChange::it.notify();
}

void goxUIDBFacade::init(goxPlaceData& placeData) const
{
    placeData.init(goxUIDBInterface::getVersionDetail(fCurrentVersion.versionID));
    goxKOVADocDataHolder document;
    // Drop versions listed in the document replace the current version altogether, which is why
    // its ID and detail are cleared before the listed ones are added. With no document or an empty
    // list, the current version set above remains.
    if (goxKOVAUtils::getKOVADocDataHolder(document) && !document.dropVersions.empty()) {
        placeData.versionObjectIDs.clear();
        placeData.clearVersionDetail();
        for (const std::wstring& version : document.dropVersions)
            placeData.addVersionObjectID(version);
    }
}
