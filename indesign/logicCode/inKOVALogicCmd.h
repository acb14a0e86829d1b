/*
 * Declares the single object through which other code reaches the server services and the document
 * operations of the plug-in. Callers get it as a host utility under IinKOVALogicCmd::kIID, where
 * inKOVALogicBosses::registerWith installs it. Plain forwarders are defined in inKOVALogicCmd.cpp;
 * commands that wrap a frame, run a command sequence or drive a playback are in
 * inKOVALogicCmdOwn.cpp. The latter mostly report failure through their result, such as false, a
 * null reference or an empty map.
 */
#pragma once
// The logic plug-in's application-level commands (IinKOVALogicCmd): no state of its own. Most
// operations hand the request to one of the process-wide server services and return its answer
// unchanged; the service is looked up afresh at every call. The plug-in installs one instance on
// the utilities boss while it is loaded.
#include "IinKOVALogicCmd.h"

// The override on each command turns a signature that drifts from the interface into a compile
// error, so a change has to be made in IinKOVALogicCmd as well.
class inKOVALogicCmd : public IinKOVALogicCmd {
public:
    // The object is owned by the function that returns it; callers must not delete it.
    static inKOVALogicCmd& instance();

    bool isConnected() override;
    bool authenticate(const std::wstring& server, const std::wstring& user, const std::string& password, const std::wstring& proxyServer, int32_t proxyPort, const std::wstring& proxyUser, const std::string& proxyPassword) override;
    void reload() override;
    const std::vector<goxWorkspaceDetail>& getWorkspaceDetail() override;
    const std::vector<goxContextDetail>& getContextDetail() override;
    std::wstring getContextName(const goxContextID& context) override;
    std::wstring getWorkspaceName(const goxWorkspaceID& workspace) override;
    std::vector<goxObjectTypeDetail> getObjectTypeList(const std::vector<std::wstring>& typeIDs, bool standardIcons) override;
    goxUserTypeDetail getUserTypeDetail(const goxContextID& context, const goxWorkspaceID& workspace, const goxUserTypeDetail::ID& userType) override;
    const std::vector<goxAttributeDetail>& getAssetReferenceList(const goxContextID& context) override;
    const std::vector<goxAttributeDetail>& getProductReferenceList(const goxContextID& context) override;
    const std::vector<goxAttributeDetail>& getClassificationReferenceList(const goxContextID& context) override;
    const std::vector<goxAttributeDetail>& getEntityReferenceList(const goxContextID& context) override;
    std::vector<goxAttributeDetail> getRefAttributes(const goxContextID& context, const goxWorkspaceID& workspace, const goxAttribID& referenceType) override;
    std::vector<goxObjectDetail> getObjectList(const std::vector<goxObjectDetailRequest>& requests) override;
    std::vector<goxObjectDetail> search(const goxSearchParameters& parameters) override;
    std::vector<std::vector<goxObjectDetail>> getPathsToObject(const goxObjectDetailRequest& request) override;
    goxAttributeGroupDetail getAttributeGroupDetail(const goxAttribID& group, const goxContextID& context, const goxWorkspaceID& workspace, bool recursive) override;
    goxAttributeGroupDetail getPathForTemplate(const std::wstring& templateName, bool isGroup, const goxContextID& context, const goxWorkspaceID& workspace) override;
    std::vector<goxTypeAheadSearchResult> typeAheadSearch(const goxTypeAheadSearchParams& parameters) override;
    void cacheAttributeNames(const goxContextID& context, const goxWorkspaceID& workspace, const std::set<goxAttribID>& ids) override;
    const std::wstring& getAttributeName(const goxContextID& context, const goxWorkspaceID& workspace, const goxAttribID& id) override;
    std::vector<goxTransformation> getTransformations(const goxContextID& context, const goxWorkspaceID& workspace, const std::wstring& typeID, bool typeIsAttribute) override;
    std::vector<goxTaskInfo> getTaskList(const std::wstring& versionID) override;
    goxTaskInfo lockTask(const goxTaskInfo::ID& task) override;
    goxTaskInfo releaseTask(const goxTaskInfo::ID& task, bool cancel, const std::vector<goxTaskInfo::Variable>& variables, const std::wstring& comment) override;
    // A default argument is chosen by the static type of the call: through an IinKOVALogicCmd
    // pointer the interface's default counts, not this one, so the two should stay equal.
    goxVersionDetail getVersionDetail(const std::wstring& versionID, bool* fetched = nullptr) override;
    // False when the item cannot be wrapped or the page item answers 0 for the new tag; the
    // sequence is then left without its normal end, which undoes what was begun.
    bool createTag(const host::UIDRef& item, long start, long end, goxPlaceData::TagType type, const goxPlaceData& placeData) override;
    bool callWorkbench(const goxKOVAPageItemDataHolder& data) override;
    // An item that cannot be wrapped, or a range it cannot take on, gives a default-constructed
    // holder and no other sign.
    goxKOVAPageItemDataHolder getDataForSelection(const host::UIDRef& item, long start, long end) override;
    std::vector<goxTableTypeDetail> getTableTypeDetail(const goxContextID& context, const goxWorkspaceID& workspace, const std::wstring& parentID) override;
    void flushTemplateCache() override;
    int32_t getObjectTypeKind(const goxKOVAObjectRef& object) override;
    const std::wstring& getPrefetchedObjectUserType(const goxKOVAObjectRef& object) override;
    host::UIDRef createDocFromPlan(const goxObjectDetail& plan, const goxContextID& context, const goxWorkspaceID& workspace) override;
    host::UIDRef createDocForVariant(const goxObjectDetail& plan, const std::wstring& variantID) override;
    goxObjectWriteDetail writeObject(const goxObjectWriteDetail& detail) override;
    goxWorkspaceID getMainWorkspaceID() override;
    // Works on the difference only: with three frames of which one is adorned, add handles the
    // other two and remove handles that one, so repeating a call changes nothing. All targets go
    // into one command, and a frame without an adornment list ends the call before any is changed.
    void adornPageItems(const host::UIDList& items, bool add) override;
    int setForTemplateSection(const host::UIDRef& item) override;
    host::UIDRef openDBDocumentForActualPage(const goxObjectDetail& actualPage) override;
    host::UIDRef openDBDocument(const goxKOVAObjectRef& object, const goxContextID& context) override;
    // An empty map can mean that nothing differs or that the server's values could not be fetched
    // or compared; the second case shows only in the log.
    UpdateDataMap getWritebackData(const host::UIDRef& item, long start, long end) override;
    void autoPlaceBelow(const goxKOVAObjectRef& object, const goxVersionDetail& version) override;
    std::string getLogicBuild() const override;
    std::wstring getAssetLocation() const override;
    // Check both fields of the result: ran is false when the playback never started, with the
    // reason in failure, while a playback that did run may still report a fault there.
    PlayBackResult runRecordedMessages(const std::string& folder) override;
    std::wstring getConfigValue(const std::wstring& name) override;
    std::vector<std::wstring> getNodeFilters() override;
    // True when the range cuts through no tag. Take a tag from 10 to 20 with its content from 11
    // to 19: 5 to 15 is refused because its end falls inside the tag, 10 to 20 takes in the whole
    // tag and passes, and 12 to 15 lies in the content, so the walk starts again there to test the
    // nested tags. An item without text gives false.
    bool isValidTagRange(const host::UIDRef& item, long start, long end) override;
};
