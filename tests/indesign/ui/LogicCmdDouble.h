/*
 * Answers each logic command from memory, so code under test can call it without a server behind
 * it. Data flows two ways through public fields: a test sets the stamp and the object list before
 * the call, and afterwards reads the counters and the kept parameters. Apart from those two
 * fields, the answers are fixed and do not depend on the arguments or on earlier calls. Nothing
 * resets the fields, so counts add up over the life of one instance and a new instance starts from
 * zero.
 */
#pragma once
// A stand-in for the logic plug-in's application-level commands, installed on the utilities boss
// in its place: it answers with the stamp a test gives it, counts the log-ins and server requests
// that reach it, keeps the parameters of the last searches and the adornment requests, and answers
// empty values otherwise.
#include <string>
#include <vector>

#include "IinKOVALogicCmd.h"
#include "goxBuildStamp.h"

namespace kovatest {

class LogicCmdDouble : public IinKOVALogicCmd {
public:
    // Stays false even after authenticate() has returned true, because no connection state is
    // kept. Code that tests the connection first takes its disconnected path however often it has
    // logged in.
    bool isConnected() override
    {
        return false;
    }
    // Accepts whatever credentials it gets and only counts the attempt; the arguments are not
    // kept, so a test can check how often a log-in happened but not with what.
    bool authenticate(const std::wstring&, const std::wstring&, const std::string&, const std::wstring&, int32_t,
                      const std::wstring&, const std::string&) override
    {
        ++authentications;
        return true;
    }
    void reload() override { ++reloads; }
    const std::vector<goxWorkspaceDetail>& getWorkspaceDetail() override
    {
        // The method returns a reference, so the empty list has to outlive the call. A
        // function-local static does that, and the reference stays valid even after the double is
        // destroyed. The other getters that return references work the same way.
        static const std::vector<goxWorkspaceDetail> empty;
        return empty;
    }
    const std::vector<goxContextDetail>& getContextDetail() override
    {
        // Counted before the fixed answer, so a test can tell whether its caller asked again or
        // reused what it had: two calls leave 2 here although both return the same empty list.
        ++contextDetailCalls;
        static const std::vector<goxContextDetail> empty;
        return empty;
    }
    std::wstring getContextName(const goxContextID&) override
    {
        return {};
    }
    std::wstring getWorkspaceName(const goxWorkspaceID&) override
    {
        return {};
    }
    std::vector<goxObjectTypeDetail> getObjectTypeList(const std::vector<std::wstring>&, bool) override
    {
        return {};
    }
    goxUserTypeDetail getUserTypeDetail(const goxContextID&, const goxWorkspaceID&, const goxUserTypeDetail::ID&) override
    {
        return {};
    }
    const std::vector<goxAttributeDetail>& getAssetReferenceList(const goxContextID&) override
    {
        static const std::vector<goxAttributeDetail> empty;
        return empty;
    }
    const std::vector<goxAttributeDetail>& getProductReferenceList(const goxContextID&) override
    {
        static const std::vector<goxAttributeDetail> empty;
        return empty;
    }
    const std::vector<goxAttributeDetail>& getClassificationReferenceList(const goxContextID&) override
    {
        static const std::vector<goxAttributeDetail> empty;
        return empty;
    }
    const std::vector<goxAttributeDetail>& getEntityReferenceList(const goxContextID&) override
    {
        static const std::vector<goxAttributeDetail> empty;
        return empty;
    }
    std::vector<goxAttributeDetail> getRefAttributes(const goxContextID&, const goxWorkspaceID&, const goxAttribID&) override
    {
        return {};
    }
    std::vector<goxObjectDetail> getObjectList(const std::vector<goxObjectDetailRequest>&) override
    {
        // Returns a copy of the whole list whatever was requested: with two objects in objectList,
        // a request for one object still yields both, and an empty request list does too. A test
        // must fill the list to suit the requests it expects.
        ++objectListCalls;
        return objectList;
    }
    std::vector<goxObjectDetail> search(const goxSearchParameters& parameters) override
    {
        // Overwrites the previous parameters, so after two searches only the second can be
        // inspected. No counter goes with it, and before the first search the field holds a
        // default-constructed value.
        searched = parameters;
        return {};
    }
    std::vector<std::vector<goxObjectDetail>> getPathsToObject(const goxObjectDetailRequest&) override
    {
        ++pathCalls;
        return {};
    }
    goxAttributeGroupDetail getAttributeGroupDetail(const goxAttribID&, const goxContextID&, const goxWorkspaceID&, bool) override
    {
        return {};
    }
    goxAttributeGroupDetail getPathForTemplate(const std::wstring&, bool, const goxContextID&, const goxWorkspaceID&) override
    {
        return {};
    }
    std::vector<goxTypeAheadSearchResult> typeAheadSearch(const goxTypeAheadSearchParams& parameters) override
    {
        typeAheadSearched = parameters;
        return {};
    }
    void cacheAttributeNames(const goxContextID&, const goxWorkspaceID&, const std::set<goxAttribID>&) override {}
    const std::wstring& getAttributeName(const goxContextID&, const goxWorkspaceID&, const goxAttribID&) override
    {
        static const std::wstring empty;
        return empty;
    }
    std::vector<goxTransformation> getTransformations(const goxContextID&, const goxWorkspaceID&, const std::wstring&, bool) override
    {
        return {};
    }
    std::vector<goxTaskInfo> getTaskList(const std::wstring&) override
    {
        return {};
    }
    goxTaskInfo lockTask(const goxTaskInfo::ID&) override
    {
        return {};
    }
    goxTaskInfo releaseTask(const goxTaskInfo::ID&, bool, const std::vector<goxTaskInfo::Variable>&, const std::wstring&) override
    {
        return {};
    }
    // The bool pointer is never written, so a caller that passes one keeps the value it had before
    // the call.
    goxVersionDetail getVersionDetail(const std::wstring&, bool*) override
    {
        return {};
    }
    bool createTag(const host::UIDRef&, long, long, goxPlaceData::TagType, const goxPlaceData&) override
    {
        return false;
    }
    bool callWorkbench(const goxKOVAPageItemDataHolder&) override
    {
        return false;
    }
    goxKOVAPageItemDataHolder getDataForSelection(const host::UIDRef&, long, long) override
    {
        return {};
    }
    std::vector<goxTableTypeDetail> getTableTypeDetail(const goxContextID&, const goxWorkspaceID&, const std::wstring&) override
    {
        return {};
    }
    void flushTemplateCache() override { ++templateCacheFlushes; }
    int32_t getObjectTypeKind(const goxKOVAObjectRef&) override
    {
        return 0;
    }
    const std::wstring& getPrefetchedObjectUserType(const goxKOVAObjectRef&) override
    {
        static const std::wstring empty;
        return empty;
    }
    host::UIDRef createDocFromPlan(const goxObjectDetail&, const goxContextID&, const goxWorkspaceID&) override
    {
        return {};
    }
    host::UIDRef createDocForVariant(const goxObjectDetail&, const std::wstring&) override
    {
        return {};
    }
    goxObjectWriteDetail writeObject(const goxObjectWriteDetail&) override
    {
        return goxObjectWriteDetail();
    }
    goxWorkspaceID getMainWorkspaceID() override
    {
        // One of the few answers that is not empty or zero: callers get a workspace ID built from
        // "Main".
        return goxWorkspaceID(L"Main");
    }
    // Appends instead of overwriting, so the order of requests can be checked: adding marks and
    // then removing them leaves two entries, the first with true and the second with false.
    void adornPageItems(const host::UIDList& items, bool add) override { adorned.push_back({items.uids(), add}); }
    int setForTemplateSection(const host::UIDRef&) override
    {
        return 0;
    }
    host::UIDRef openDBDocumentForActualPage(const goxObjectDetail&) override
    {
        return {};
    }
    host::UIDRef openDBDocument(const goxKOVAObjectRef&, const goxContextID&) override
    {
        return {};
    }
    UpdateDataMap getWritebackData(const host::UIDRef&, long, long) override
    {
        return {};
    }
    void autoPlaceBelow(const goxKOVAObjectRef&, const goxVersionDetail&) override {}
    std::string getLogicBuild() const override
    {
        // Read from the field at each call, so a test may change the stamp between two calls and
        // see the new one answered.
        return stamp;
    }
    std::wstring getAssetLocation() const override
    {
        return {};
    }
    PlayBackResult runRecordedMessages(const std::string&) override
    {
        return {};
    }
    std::wstring getConfigValue(const std::wstring&) override
    {
        return {};
    }
    std::vector<std::wstring> getNodeFilters() override
    {
        return {};
    }
    bool isValidTagRange(const host::UIDRef&, long, long) override
    {
        return false;
    }

    // Starts as the build constant compiled into the test; a test that needs a different logic
    // build assigns another string before the stamp is asked for.
    std::string stamp = goxBuildStamp::kPluginBuild;
    // Handed out by getObjectList(); while it is left empty, that call reports no objects.
    std::vector<goxObjectDetail> objectList;
    int authentications = 0;
    int reloads = 0;
    int templateCacheFlushes = 0;
    int contextDetailCalls = 0;
    // The items of each adornment request and whether it added the marks.
    std::vector<std::pair<std::vector<host::UID>, bool>> adorned;
    int objectListCalls = 0;
    int pathCalls = 0;
    goxSearchParameters searched;
    goxTypeAheadSearchParams typeAheadSearched;
};

}  // namespace kovatest
