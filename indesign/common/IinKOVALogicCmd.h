#pragma once
// The logic plug-in's application-level commands, offered on the utilities boss under their
// interface ID while the logic plug-in is loaded: log-in, server lists and searches, object
// details, tasks, versions, tagging, documents made from plans, automatic placement and playback.
// The order of the operations is part of the contract between the two plug-ins: operations are
// only ever added at the end.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "goxAttribID.h"
#include "goxAttributeDetail.h"
#include "goxAttributeGroupDetail.h"
#include "goxContextDetail.h"
#include "goxContextID.h"
#include "goxFrameUpdateData.h"
#include "goxKOVAObjectRef.h"
#include "goxKOVAPageItemDataHolder.h"
#include "goxObjectDetail.h"
#include "goxObjectDetailRequest.h"
#include "goxObjectTypeDetail.h"
#include "goxObjectWriteDetail.h"
#include "goxPageItemIDData.h"
#include "goxPagePlan.h"
#include "goxPlaceData.h"
#include "goxSearchParameters.h"
#include "goxTableTypeDetail.h"
#include "goxTaskInfo.h"
#include "goxTransformation.h"
#include "goxTypeAheadSearchParams.h"
#include "goxTypeAheadSearchResult.h"
#include "goxUserTypeDetail.h"
#include "goxVersionDetail.h"
#include "goxWorkspaceDetail.h"
#include "goxWorkspaceID.h"
#include "host/IPMUnknown.h"
#include "host/Session.h"
#include "host/UIDList.h"
#include "host/UIDRef.h"

class IinKOVALogicCmd : public host::IPMUnknown {
public:
    static constexpr host::InterfaceID kIID = 0xa7a00;

    using UpdateDataMap = std::map<goxPageItemIDData, goxFrameUpdateData>;

    virtual bool isConnected() = 0;
    virtual bool authenticate(const std::wstring& server, const std::wstring& user, const std::string& password,
                              const std::wstring& proxyServer, int32_t proxyPort, const std::wstring& proxyUser,
                              const std::string& proxyPassword) = 0;
    virtual void reload() = 0;
    virtual const std::vector<goxWorkspaceDetail>& getWorkspaceDetail() = 0;
    virtual const std::vector<goxContextDetail>& getContextDetail() = 0;
    virtual std::wstring getContextName(const goxContextID& context) = 0;
    virtual std::wstring getWorkspaceName(const goxWorkspaceID& workspace) = 0;
    virtual std::vector<goxObjectTypeDetail> getObjectTypeList(const std::vector<std::wstring>& typeIDs,
                                                               bool standardIcons) = 0;
    virtual goxUserTypeDetail getUserTypeDetail(const goxContextID& context, const goxWorkspaceID& workspace,
                                                const goxUserTypeDetail::ID& userType) = 0;
    virtual const std::vector<goxAttributeDetail>& getAssetReferenceList(const goxContextID& context) = 0;
    virtual const std::vector<goxAttributeDetail>& getProductReferenceList(const goxContextID& context) = 0;
    virtual const std::vector<goxAttributeDetail>& getClassificationReferenceList(const goxContextID& context) = 0;
    virtual const std::vector<goxAttributeDetail>& getEntityReferenceList(const goxContextID& context) = 0;
    virtual std::vector<goxAttributeDetail> getRefAttributes(const goxContextID& context, const goxWorkspaceID& workspace,
                                                             const goxAttribID& referenceType) = 0;
    virtual std::vector<goxObjectDetail> getObjectList(const std::vector<goxObjectDetailRequest>& requests) = 0;
    virtual std::vector<goxObjectDetail> search(const goxSearchParameters& parameters) = 0;
    virtual std::vector<std::vector<goxObjectDetail>> getPathsToObject(const goxObjectDetailRequest& request) = 0;
    virtual goxAttributeGroupDetail getAttributeGroupDetail(const goxAttribID& group, const goxContextID& context,
                                                            const goxWorkspaceID& workspace, bool recursive) = 0;
    virtual goxAttributeGroupDetail getPathForTemplate(const std::wstring& templateName, bool isGroup,
                                                       const goxContextID& context, const goxWorkspaceID& workspace) = 0;
    virtual std::vector<goxTypeAheadSearchResult> typeAheadSearch(const goxTypeAheadSearchParams& parameters) = 0;
    virtual void cacheAttributeNames(const goxContextID& context, const goxWorkspaceID& workspace,
                                     const std::set<goxAttribID>& ids) = 0;
    virtual const std::wstring& getAttributeName(const goxContextID& context, const goxWorkspaceID& workspace,
                                                 const goxAttribID& id) = 0;
    virtual std::vector<goxTransformation> getTransformations(const goxContextID& context,
                                                              const goxWorkspaceID& workspace,
                                                              const std::wstring& typeID, bool typeIsAttribute) = 0;
    virtual std::vector<goxTaskInfo> getTaskList(const std::wstring& versionID) = 0;
    virtual goxTaskInfo lockTask(const goxTaskInfo::ID& task) = 0;
    virtual goxTaskInfo releaseTask(const goxTaskInfo::ID& task, bool cancel,
                                    const std::vector<goxTaskInfo::Variable>& variables, const std::wstring& comment) = 0;
    // `fetched`, where given, becomes false when the detail could not be asked for.
    virtual goxVersionDetail getVersionDetail(const std::wstring& versionID, bool* fetched = nullptr) = 0;
    virtual bool createTag(const host::UIDRef& item, long start, long end, goxPlaceData::TagType type,
                           const goxPlaceData& placeData) = 0;
    virtual bool callWorkbench(const goxKOVAPageItemDataHolder& data) = 0;
    virtual goxKOVAPageItemDataHolder getDataForSelection(const host::UIDRef& item, long start, long end) = 0;
    virtual std::vector<goxTableTypeDetail> getTableTypeDetail(const goxContextID& context,
                                                               const goxWorkspaceID& workspace,
                                                               const std::wstring& parentID) = 0;
    virtual void flushTemplateCache() = 0;
    virtual int32_t getObjectTypeKind(const goxKOVAObjectRef& object) = 0;
    virtual const std::wstring& getPrefetchedObjectUserType(const goxKOVAObjectRef& object) = 0;
    virtual host::UIDRef createDocFromPlan(const goxObjectDetail& plan, const goxContextID& context,
                                           const goxWorkspaceID& workspace) = 0;
    // The document for one variant of the plan, chosen by the variant's version object ID.
    virtual host::UIDRef createDocForVariant(const goxObjectDetail& plan, const std::wstring& variantID) = 0;
    virtual goxObjectWriteDetail writeObject(const goxObjectWriteDetail& detail) = 0;
    virtual goxWorkspaceID getMainWorkspaceID() = 0;
    // Adds (true) or removes (false) the plug-in's adornment on the page items.
    virtual void adornPageItems(const host::UIDList& items, bool add) = 0;
    // The frame made the content of a template section: bit 1 set when a delete-no-content flag was
    // cleared, bit 2 when a data source was removed; 0 when nothing changed or there is no frame.
    virtual int setForTemplateSection(const host::UIDRef& item) = 0;
    virtual host::UIDRef openDBDocumentForActualPage(const goxObjectDetail& actualPage) = 0;
    virtual host::UIDRef openDBDocument(const goxKOVAObjectRef& object, const goxContextID& context) = 0;
    virtual UpdateDataMap getWritebackData(const host::UIDRef& item, long start, long end) = 0;
    // Paginates every publication section below the object, in the version (or, below a
    // publication with versions, in each of its versions).
    virtual void autoPlaceBelow(const goxKOVAObjectRef& object, const goxVersionDetail& version) = 0;
    virtual std::string getLogicBuild() const = 0;
    virtual std::wstring getAssetLocation() const = 0;
    // What a playback did. `ran`: it was not refused and the folder holds a recording, so its
    // actions were replayed. `failure`, empty when the recording played back whole: why nothing
    // was played back, or the first record of the recording that is missing or could not be
    // played back, naming its file. What the recorded run answered (a call or a place that failed
    // when it was recorded, replayed alike) is no failure.
    struct PlayBackResult {
        bool ran = false;
        std::string failure;
        // The folder played back (or found to hold no recording), ending in "/".
        std::string folder;
    };
    // Replays the actions recorded in the folder (empty: the latest recording in the log's
    // recording folder) with the recording's preferences and log-in, and leaves the live ones as
    // it found them.
    virtual PlayBackResult runRecordedMessages(const std::string& folder) = 0;
    virtual std::wstring getConfigValue(const std::wstring& name) = 0;
    virtual std::vector<std::wstring> getNodeFilters() = 0;
    virtual bool isValidTagRange(const host::UIDRef& item, long start, long end) = 0;

    // The installed commands; null while the logic plug-in is not loaded.
    static IinKOVALogicCmd* query()
    {
        // Found by interface ID, which names the type: the other plug-in's classes are not this
        // module's types to the run-time type check (each module keeps its classes hidden).
        return static_cast<IinKOVALogicCmd*>(host::Session::current().queryUtility(kIID));
    }
};
