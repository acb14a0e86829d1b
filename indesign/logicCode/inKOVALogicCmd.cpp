/*
 * Holds the commands that pass straight through: each body is a single call with the arguments in
 * the order they came. Nothing is checked, cached or caught here, so the meaning of empty or
 * unknown input, and any exception, is the service's own. Most calls go through a service's it(),
 * while a few use static methods that need no instance. The commands with steps of their own, such
 * as tagging, opening documents and playback, are defined in inKOVALogicCmdOwn.cpp.
 */
#include "inKOVALogicCmd.h"

#include "goxAttributeGroupInterface.h"
#include "goxAuthenticateInterface.h"
#include "goxCachedDoc.h"
#include "goxDBInterface.h"
#include "goxObjectRetrievalInterface.h"
#include "goxObjectTypeInterface.h"
#include "goxObjectWriteInterface.h"
#include "goxReferenceTypeInterface.h"
#include "goxTableTypeInterface.h"
#include "goxTaskInterface.h"
#include "goxVersionInterface.h"

// Every forwarder asks for its service at the call: the services are made on first use and may
// be replaced while the plug-in runs. Answers go back as the service gave them, references into
// a service's own caches included.

inKOVALogicCmd& inKOVALogicCmd::instance()
{
    // Built at the first call and kept until static objects are destroyed, so the address that
    // inKOVALogicBosses::registerWith gives to the session does not go stale between calls.
    static inKOVALogicCmd commands;
    return commands;
}

// The caller gets a reference to the service's own list and should copy what it needs beyond the
// next service call. The same holds for the other methods here that return a const reference. They
// also depend on the service returning a reference: were it changed to return by value, the
// forwarder would hand out a reference to a dead temporary.
const std::vector<goxWorkspaceDetail>& inKOVALogicCmd::getWorkspaceDetail()
{
    return goxDBInterface::it()->getWorkspaceDetail();
}

const std::vector<goxContextDetail>& inKOVALogicCmd::getContextDetail()
{
    return goxDBInterface::it()->getContextDetail();
}

// Returned by value, as is the workspace name below, so the text outlives any change in the
// service.
std::wstring inKOVALogicCmd::getContextName(const goxContextID& context)
{
    return goxDBInterface::it()->getContextName(context);
}

std::wstring inKOVALogicCmd::getWorkspaceName(const goxWorkspaceID& workspace)
{
    return goxDBInterface::it()->getWorkspaceName(workspace);
}

std::vector<goxObjectTypeDetail> inKOVALogicCmd::getObjectTypeList(const std::vector<std::wstring>& typeIDs,
                                                                   bool standardIcons)
{
    return goxObjectTypeInterface::it()->getObjectTypeList(typeIDs, standardIcons);
}

goxUserTypeDetail inKOVALogicCmd::getUserTypeDetail(const goxContextID& context, const goxWorkspaceID& workspace,
                                                    const goxUserTypeDetail::ID& userType)
{
    return goxObjectTypeInterface::it()->getUserTypeDetail(context, workspace, userType);
}

// This and the next three differ only in the kind of reference type they ask for; all go to the
// same service and take a context but no workspace.
const std::vector<goxAttributeDetail>& inKOVALogicCmd::getAssetReferenceList(const goxContextID& context)
{
    return goxReferenceTypeInterface::it()->getAssetReferenceTypeList(context);
}

const std::vector<goxAttributeDetail>& inKOVALogicCmd::getProductReferenceList(const goxContextID& context)
{
    return goxReferenceTypeInterface::it()->getProductReferenceTypeList(context);
}

const std::vector<goxAttributeDetail>& inKOVALogicCmd::getClassificationReferenceList(const goxContextID& context)
{
    return goxReferenceTypeInterface::it()->getClassificationReferenceTypeList(context);
}

const std::vector<goxAttributeDetail>& inKOVALogicCmd::getEntityReferenceList(const goxContextID& context)
{
    return goxReferenceTypeInterface::it()->getEntityReferenceTypeList(context);
}

// The attributes of a reference type come from the attribute group service, not from the reference
// type service that lists the types themselves.
std::vector<goxAttributeDetail> inKOVALogicCmd::getRefAttributes(const goxContextID& context,
                                                                 const goxWorkspaceID& workspace,
                                                                 const goxAttribID& referenceType)
{
    return goxAttributeGroupInterface::it()->getReferenceAttributes(context, workspace, referenceType);
}

// The whole batch goes out in one service call, so a caller with many objects should collect the
// requests first and not call once per object.
std::vector<goxObjectDetail> inKOVALogicCmd::getObjectList(const std::vector<goxObjectDetailRequest>& requests)
{
    return goxObjectRetrievalInterface::it()->getObjectDetail(requests);
}

std::vector<goxObjectDetail> inKOVALogicCmd::search(const goxSearchParameters& parameters)
{
    return goxObjectRetrievalInterface::it()->search(parameters);
}

// The outer list holds the paths and an inner list the objects along one of them, since an object
// may be reached in more than one way.
std::vector<std::vector<goxObjectDetail>> inKOVALogicCmd::getPathsToObject(const goxObjectDetailRequest& request)
{
    return goxObjectRetrievalInterface::it()->getPathsToObject(request);
}

goxAttributeGroupDetail inKOVALogicCmd::getAttributeGroupDetail(const goxAttribID& group, const goxContextID& context,
                                                                const goxWorkspaceID& workspace, bool recursive)
{
    return goxAttributeGroupInterface::it()->getAttributeGroupDetail(group, context, workspace, recursive);
}

goxAttributeGroupDetail inKOVALogicCmd::getPathForTemplate(const std::wstring& templateName, bool isGroup,
                                                           const goxContextID& context,
                                                           const goxWorkspaceID& workspace)
{
    return goxAttributeGroupInterface::it()->getPath(templateName, isGroup, context, workspace);
}

std::vector<goxTypeAheadSearchResult> inKOVALogicCmd::typeAheadSearch(const goxTypeAheadSearchParams& parameters)
{
    return goxObjectRetrievalInterface::it()->typeAheadSearch(parameters);
}

// Gives nothing back; the names are read through getAttributeName, which asks the same service.
// Context and workspace should be the same in both calls.
void inKOVALogicCmd::cacheAttributeNames(const goxContextID& context, const goxWorkspaceID& workspace,
                                         const std::set<goxAttribID>& ids)
{
    goxAttributeGroupInterface::it()->cacheAttributeNames(context, workspace, ids);
}

const std::wstring& inKOVALogicCmd::getAttributeName(const goxContextID& context, const goxWorkspaceID& workspace,
                                                     const goxAttribID& id)
{
    return goxAttributeGroupInterface::it()->getAttributeName(context, workspace, id);
}

// The type ID is a plain string, so nothing here notices a flag that does not match the kind of ID
// passed.
std::vector<goxTransformation> inKOVALogicCmd::getTransformations(const goxContextID& context,
                                                                  const goxWorkspaceID& workspace,
                                                                  const std::wstring& typeID, bool typeIsAttribute)
{
    return goxAttributeGroupInterface::it()->getTransformations(context, workspace, typeID, typeIsAttribute);
}

std::vector<goxTaskInfo> inKOVALogicCmd::getTaskList(const std::wstring& versionID)
{
    return goxTaskInterface::it()->getTaskList(versionID);
}

// No record of the lock is kept here. The task ID alone connects this call with a later
// releaseTask, and the caller has to see that it is made.
goxTaskInfo inKOVALogicCmd::lockTask(const goxTaskInfo::ID& task)
{
    return goxTaskInterface::it()->lockTask(task);
}

// Variables and comment are passed on even when cancel is true; whether they count in that case is
// up to the service.
goxTaskInfo inKOVALogicCmd::releaseTask(const goxTaskInfo::ID& task, bool cancel,
                                        const std::vector<goxTaskInfo::Variable>& variables,
                                        const std::wstring& comment)
{
    return goxTaskInterface::it()->releaseTask(task, cancel, variables, comment);
}

// The flag pointer may be null, which is its default, and goes on as it is; this method neither
// reads nor writes through it.
goxVersionDetail inKOVALogicCmd::getVersionDetail(const std::wstring& versionID, bool* fetched)
{
    return goxVersionInterface::it()->getVersionDetail(versionID, fetched);
}

std::vector<goxTableTypeDetail> inKOVALogicCmd::getTableTypeDetail(const goxContextID& context,
                                                                   const goxWorkspaceID& workspace,
                                                                   const std::wstring& parentID)
{
    return goxTableTypeInterface::it()->getTableTypeList(context, workspace, parentID);
}

// A static call without arguments: it concerns the cache shared by the whole process, not one
// document or context.
void inKOVALogicCmd::flushTemplateCache()
{
    goxCachedDoc::flushCache();
}

int32_t inKOVALogicCmd::getObjectTypeKind(const goxKOVAObjectRef& object)
{
    return goxDBInterface::it()->getObjectTypeKind(object);
}

// The text belongs to the retrieval service, whose prefetch cache getWritebackData empties on each
// call; copy it before running that command.
const std::wstring& inKOVALogicCmd::getPrefetchedObjectUserType(const goxKOVAObjectRef& object)
{
    return goxObjectRetrievalInterface::it()->getPrefetchedObjectUserType(object);
}

goxObjectWriteDetail inKOVALogicCmd::writeObject(const goxObjectWriteDetail& detail)
{
    return goxObjectWriteInterface::writeObject(detail);
}

// Asked of the class itself, so unlike the other workspace calls this line does not fetch the
// service instance.
goxWorkspaceID inKOVALogicCmd::getMainWorkspaceID()
{
    return goxDBInterface::getMainWorkspaceID();
}

std::string inKOVALogicCmd::getLogicBuild() const
{
    return goxAuthenticateInterface::getPluginBuild();
}

// The const covers this object alone, which has no fields; the service is still reached through
// its ordinary, non-const access.
std::wstring inKOVALogicCmd::getAssetLocation() const
{
    return goxObjectRetrievalInterface::it()->getAssetLocation();
}

std::wstring inKOVALogicCmd::getConfigValue(const std::wstring& name)
{
    return goxAuthenticateInterface::it()->getConfigValue(name);
}

std::vector<std::wstring> inKOVALogicCmd::getNodeFilters()
{
    return goxObjectRetrievalInterface::it()->getNodeFilters();
}
