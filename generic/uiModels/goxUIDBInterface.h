#pragma once
// The UI plug-in's road to the logic plug-in's server operations: one static forwarder for each
// operation of the logic command interface that the UI uses, in that interface's order, plus the
// judgement of a reply's status and the build check made before a log-in. Every call reaches the
// logic plug-in anew; nothing is cached here. Without the logic plug-in every forwarder logs one
// assertion ("logicCmd") and answers its neutral value. Declared for the generic UI models;
// the bodies are the UI plug-in's.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "goxAttribID.h"
#include "goxAttributeDetail.h"
#include "goxAttributeGroupDetail.h"
#include "goxContextDetail.h"
#include "goxContextID.h"
#include "goxKOVAObjectRef.h"
#include "goxObjectDetail.h"
#include "goxObjectDetailRequest.h"
#include "goxObjectTypeDetail.h"
#include "goxObjectWriteDetail.h"
#include "goxSearchParameters.h"
#include "goxServiceResult.h"
#include "goxTableTypeDetail.h"
#include "goxTaskInfo.h"
#include "goxTransformation.h"
#include "goxTypeAheadSearchParams.h"
#include "goxTypeAheadSearchResult.h"
#include "goxUserTypeDetail.h"
#include "goxVersionDetail.h"
#include "goxWorkspaceDetail.h"
#include "goxWorkspaceID.h"

class goxUIDBInterface {
public:
    // The status text of a successful reply.
    static const std::wstring STR_OK;

    static bool isConnected();
    // Refuses (false, with the build alert naming both stamps) when the logic plug-in's build
    // stamp differs from this plug-in's in any byte or in length; no log-in happens then.
    static bool authenticate(const std::wstring& server, const std::wstring& user, const std::string& password,
                             const std::wstring& proxyServer, int32_t proxyPort, const std::wstring& proxyUser,
                             const std::string& proxyPassword);
    static void reload();
    static const std::vector<goxWorkspaceDetail>& getWorkspaceDetail();
    static const std::vector<goxContextDetail>& getContextDetail();
    static std::wstring getContextName(const goxContextID& context);
    static std::wstring getWorkspaceName(const goxWorkspaceID& workspace);
    // The logic plug-in's getObjectTypeList.
    static std::vector<goxObjectTypeDetail> getObjectTypeDetail(const std::vector<std::wstring>& typeIDs,
                                                                bool standardIcons);
    static goxUserTypeDetail getUserTypeDetail(const goxContextID& context, const goxWorkspaceID& workspace,
                                               const goxUserTypeDetail::ID& userType);
    static const std::vector<goxAttributeDetail>& getAssetReferenceList(const goxContextID& context);
    static const std::vector<goxAttributeDetail>& getProductReferenceList(const goxContextID& context);
    static const std::vector<goxAttributeDetail>& getClassificationReferenceList(const goxContextID& context);
    static const std::vector<goxAttributeDetail>& getEntityReferenceList(const goxContextID& context);
    static std::vector<goxAttributeDetail> getRefAttributes(const goxContextID& context, const goxWorkspaceID& workspace,
                                                            const goxAttribID& referenceType);
    static std::vector<goxObjectDetail> getObjectList(const std::vector<goxObjectDetailRequest>& requests);
    static std::vector<goxObjectDetail> search(const goxSearchParameters& parameters);
    static std::vector<std::vector<goxObjectDetail>> getPathsToObject(const goxObjectDetailRequest& request);
    static goxAttributeGroupDetail getAttributeGroupDetail(const goxAttribID& group, const goxContextID& context,
                                                           const goxWorkspaceID& workspace, bool recursive);
    static goxAttributeGroupDetail getPathForTemplate(const std::wstring& id, bool isGroup, const goxContextID& context,
                                                      const goxWorkspaceID& workspace);
    static std::vector<goxTypeAheadSearchResult> typeAheadSearch(const goxTypeAheadSearchParams& parameters);
    static void cacheAttributeNames(const goxContextID& context, const goxWorkspaceID& workspace,
                                    const std::set<goxAttribID>& ids);
    static const std::wstring& getAttributeName(const goxContextID& context, const goxWorkspaceID& workspace,
                                                const goxAttribID& id);
    static std::vector<goxTransformation> getTransformations(const goxContextID& context, const goxWorkspaceID& workspace,
                                                             const std::wstring& typeID, bool typeIsAttribute);
    static std::vector<goxTaskInfo> getTaskList(const std::wstring& versionID);
    static goxTaskInfo lockTask(const goxTaskInfo::ID& task);
    static goxTaskInfo releaseTask(const goxTaskInfo::ID& task, bool giveBack,
                                   const std::vector<goxTaskInfo::Variable>& variables, const std::wstring& comment);
    // `fetched`, where given, becomes false when the detail could not be asked for (also without
    // the logic plug-in).
    static goxVersionDetail getVersionDetail(const std::wstring& versionID, bool* fetched = nullptr);
    static std::vector<goxTableTypeDetail> getTableTypeDetail(const goxContextID& context, const goxWorkspaceID& workspace,
                                                              const std::wstring& id);
    // 1 product, 2 asset, 3 classification, 8 version, -1 any other (and without the logic plug-in).
    static int32_t getObjectTypeKind(const goxKOVAObjectRef& object);
    static const std::wstring& getPrefetchedObjectUserType(const goxKOVAObjectRef& object);
    // Without the logic plug-in a reply whose status is "Internal Error".
    static goxObjectWriteDetail writeObject(const goxObjectWriteDetail& detail);
    // "Main" without the logic plug-in.
    static goxWorkspaceID getMainWorkspaceID();
    static std::wstring getConfigValue(const std::wstring& key);
    static std::vector<std::wstring> getNodeFilters();

    // True when the reply's status text is exactly "OK"; otherwise reports "DB Comms result: %ls"
    // with the status (an error alert and a log line) and answers false.
    static bool isOK(const goxServiceResult& result);
};
