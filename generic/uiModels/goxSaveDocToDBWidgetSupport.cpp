/*
 * Works out what the save dialog should preselect, and holds the user's answer in static members
 * that outlive the widget. The data choice and the place in the structure are each derived from
 * the open document by trying sources in a fixed order: what the document holder records, then
 * what its pages or layers reveal. samePublication checks that the versions used on the layers
 * belong to the publication around a chosen tree path. setSaveData records the answer, and
 * resetSaveData returns the static members to their starting values.
 */
#include "goxSaveDocToDBWidgetSupport.h"

#include "goxLogMessage.h"
#include "goxObjectDetailRequest.h"
#include "goxTreeModel.h"
#include "goxUIDBFacade.h"
#include "goxUIDBInterface.h"

bool goxSaveDocToDBWidgetSupport::sDoSave = false;
goxSaveDocToDBWidgetSupport::DataChoice goxSaveDocToDBWidgetSupport::sDataChoice = goxKOVADocDataHolder::NO_CHOICE;
goxKOVAObjectRef goxSaveDocToDBWidgetSupport::sParentRef;
bool goxSaveDocToDBWidgetSupport::sCloseAndDelete = false;
goxKOVADocDataHolder goxSaveDocToDBWidgetSupport::sDocDataHolder;
std::vector<goxPagePlanState> goxSaveDocToDBWidgetSupport::sPagePlanStates;

bool goxSaveDocToDBWidgetSupport::isValidChoiceOption(DataChoice choice) const
{
    switch (choice) {
    case goxKOVADocDataHolder::PRODUCT_TEMPLATE:
    case goxKOVADocDataHolder::PAGE_DATA:
    case goxKOVADocDataHolder::DOCUMENT_AND_PAGE_DATA:
    case goxKOVADocDataHolder::PAGE_TEMPLATE:
    case goxKOVADocDataHolder::PUBLICATION_TEMPLATE:
    case goxKOVADocDataHolder::PRICE_TEMPLATE:
        return true;
    default:
        return false;
    }
}

// The widget's entries and the position map are emptied together and refilled together, since
// select and getDataChoice rely on the two matching. The order of the list is the order in which
// the entries are added.
void goxSaveDocToDBWidgetSupport::buildChoiceList()
{
    choiceList.clear();
    clearDataChoice();
    for (DataChoice choice : {goxKOVADocDataHolder::PRODUCT_TEMPLATE, goxKOVADocDataHolder::PAGE_DATA,
                              goxKOVADocDataHolder::DOCUMENT_AND_PAGE_DATA, goxKOVADocDataHolder::PUBLICATION_TEMPLATE,
                              goxKOVADocDataHolder::PAGE_TEMPLATE, goxKOVADocDataHolder::PRICE_TEMPLATE})
        addChoiceListItem(choice);
}

void goxSaveDocToDBWidgetSupport::addChoiceListItem(DataChoice choice)
{
    if (!isValidChoiceOption(choice))
        return;
    // The key is the position that adding the entry returned, not a count kept here, so the map
    // follows the widget's own numbering.
    const int position = addDataChoice(choice);
    choiceList[position] = choice;
}

goxSaveDocToDBWidgetSupport::DataChoice goxSaveDocToDBWidgetSupport::getDataChoice(int position) const
{
    const auto found = choiceList.find(position);
    // A position that is not in the map, for instance when nothing is selected, gives NO_CHOICE
    // instead of an error.
    return found == choiceList.end() ? goxKOVADocDataHolder::NO_CHOICE : found->second;
}

void goxSaveDocToDBWidgetSupport::select(DataChoice choice)
{
    for (const auto& [position, listed] : choiceList) {
        if (listed == choice) {
            selectDataChoice(position);
            return;
        }
    }
    // A choice that is not listed falls back to position 0 and leaves a log entry, so callers get
    // no sign that their choice was not taken.
    goxLogMessage::info(GOX_SITE, "DataChoice not found %d\n", static_cast<int>(choice));
    selectDataChoice(0);
}

void goxSaveDocToDBWidgetSupport::getEntryStateFromDataChoice(bool& typeArea, bool& closeAndDelete,
                                                              bool& planStates) const
{
    // These two are preset so that the cases below set them only when true; planStates has no
    // preset, so each case must assign it.
    typeArea = false;
    closeAndDelete = false;
    switch (getDataChoice()) {
    case goxKOVADocDataHolder::PRODUCT_TEMPLATE:
        typeArea = true;
        closeAndDelete = true;
        planStates = false;
        break;
    case goxKOVADocDataHolder::PAGE_TEMPLATE:
    case goxKOVADocDataHolder::PUBLICATION_TEMPLATE:
        closeAndDelete = true;
        planStates = false;
        break;
    case goxKOVADocDataHolder::DOCUMENT_AND_PAGE_DATA:
    case goxKOVADocDataHolder::PAGE_DATA: {
        if (getDataChoice() == goxKOVADocDataHolder::DOCUMENT_AND_PAGE_DATA)
            closeAndDelete = true;
        bool planned = false;
        bool stated = false;
        // The two conditions are gathered separately over the pages. A page with a plan ID and
        // state 0 together with a page without a plan ID and state 2 gives planStates true; with
        // no pages it is false.
        for (const goxPagePlanState& page : getPagePlanState()) {
            planned = planned || !page.planID.empty();
            stated = stated || page.state != 0;
        }
        planStates = planned && stated;
        break;
    }
    default:
        planStates = false;
        break;
    }
}

void goxSaveDocToDBWidgetSupport::setDataChoiceSelection()
{
    if (!isDocumentOpen())
        return;
    // Taken as a copy before the list is rebuilt, so the rebuild cannot change the level that is
    // tested next.
    const goxKOVADocDataHolder holder = getKOVADocDataHolder();
    buildChoiceList();
    if (holder.dataLevel != goxKOVADocDataHolder::NO_CHOICE) {
        select(holder.dataLevel);
        return;
    }
    // Layer versions in use: page data; a failed lookup tells nothing either way.
    bool fetched = false;
    const LayerVersionUsage usage = getLayerVersionUsage(&fetched);
    if (fetched) {
        for (const auto& [layer, versions] : usage) {
            for (const std::wstring& version : versions) {
                if (!version.empty()) {
                    select(goxKOVADocDataHolder::PAGE_DATA);
                    return;
                }
            }
        }
    }
    for (const auto& [item, data] : getPageItemDataHolders()) {
        if (data.frameType != goxKOVAPageItemDataHolder::NO_FRAME_TYPE) {
            select(goxKOVADocDataHolder::PAGE_TEMPLATE);
            return;
        }
    }
    // Reached only when neither the holder, the layer versions nor a page item's frame type
    // settled the choice.
    if (getDataChoice() == goxKOVADocDataHolder::NO_CHOICE)
        select(goxKOVADocDataHolder::DOCUMENT_AND_PAGE_DATA);
}

// Paths from the top of the structure to the object, asked in the document's own workspace and
// context. Only the first entry of the first path is checked for success, and a failure gives an
// empty list, so callers may use front() as soon as the list is not empty.
std::vector<std::vector<goxObjectDetail>> goxSaveDocToDBWidgetSupport::usablePaths(const goxKOVAObjectRef& object) const
{
    const goxKOVADocDataHolder& holder = getKOVADocDataHolder();
    const goxObjectDetailRequest request(holder.workspaceID, holder.contextID, object, holder.contextID, L"", L"");
    std::vector<std::vector<goxObjectDetail>> paths = goxUIDBInterface::getPathsToObject(request);
    if (paths.empty() || paths.front().empty() || !goxUIDBInterface::isOK(paths.front().front()))
        return {};
    return paths;
}

// Tries the recorded parent, then the planned pages, then the layer versions. The first source
// that is present decides alone: if a parent is recorded but no path to it is found, nothing is
// shown and the plans are not tried.
void goxSaveDocToDBWidgetSupport::setStructureSelection()
{
    if (!isDocumentOpen())
        return;
    const goxKOVADocDataHolder& holder = getKOVADocDataHolder();
    if (!holder.parentObjectRef.empty()) {
        const auto paths = usablePaths(holder.parentObjectRef);
        if (!paths.empty())
            showStructureObject(paths.front());
        return;
    }
    const std::map<int, std::wstring> plans = getPageToPlanMap();
    bool anyPlan = false;
    for (const auto& [page, planID] : plans)
        anyPlan = anyPlan || !planID.empty();
    if (anyPlan) {
        // Every page in order, those without a plan ID too: the first whose plan has a parent.
        for (const auto& [page, planID] : plans) {
            const goxKOVAObjectRef plan =
                goxKOVAObjectRef::Factory::createAssetObjectRef(planID, goxKOVAObjectRef::Factory::PLANNED_PAGE);
            const auto paths = usablePaths(plan);
            // The last entry is the plan itself, so it is cut off to show its parent: a path of
            // group, publication, section and plan shows the first three. A path of one entry has
            // no parent to show.
            if (!paths.empty() && paths.front().size() >= 2) {
                showStructureObject(std::vector<goxObjectDetail>(paths.front().begin(), paths.front().end() - 1));
                return;
            }
        }
        return;
    }
    bool fetched = false;
    const LayerVersionUsage usage = getLayerVersionUsage(&fetched);
    if (!fetched)
        return;
    std::set<goxKOVAObjectRef> publications;
    for (const auto& [layer, versions] : usage)
        for (const std::wstring& version : versions)
            publications.insert(getPublicationForVersion(version));
    // The set merges versions of the same publication, so three versions of one publication count
    // once. A version whose publication cannot be determined adds an empty reference, which next
    // to a real publication makes two and leaves the selection alone.
    if (publications.size() != 1)
        return;
    const auto paths = usablePaths(*publications.begin());
    if (!paths.empty())
        showStructureObject(paths.front());
}

bool goxSaveDocToDBWidgetSupport::samePublication(const goxIntPath& path)
{
    bool fetched = false;
    const LayerVersionUsage usage = getLayerVersionUsage(&fetched);
    // A failed lookup cannot tell: the dialog asks the user.
    if (!fetched)
        return false;
    if (usage.empty())
        return true;
    goxTreeModel& model = goxTreeModel::it();
    const std::wstring publicationType = goxKOVAObjectRef::Factory::createPublication(L"").getObjectTypeID();
    // Climbs from the chosen node to the nearest publication, the node itself included. The path
    // belongs to goxTreeModel, not to the publication tree model.
    goxIntPath at = path;
    goxKOVAObjectRef publication;
    while (model.isValid(at)) {
        const goxKOVAObjectRef& object = model.getNodeData(at).objectRef;
        if (object.getObjectTypeID() == publicationType) {
            publication = object;
            break;
        }
        // The empty path is the root: no publication lies above the chosen node. The test also
        // keeps getParent from being called on the root.
        if (at.empty())
            return false;
        at = at.getParent();
    }
    if (publication.empty())
        return true;
    goxUIDBFacade* facade = goxUIDBFacade::it();
    goxObjectDetailRequest request = facade->createPublicationObjectDetailRequest(publication);
    request.setGetChildren();
    request.setGetObjectDetails()->versionListRequest = 2;
    const goxObjectDetail detail = facade->getObjectDetail(request);
    const std::wstring versionType = goxKOVAObjectRef::Factory::createVersionObjectRef(L"").getObjectTypeID();
    std::set<std::wstring> versionIDs;
    // Children of other types, such as sections, are skipped, so only version IDs are compared
    // below.
    for (const goxObjectDetail& child : detail.getChildren())
        if (child.object.getObjectTypeID() == versionType)
            versionIDs.insert(child.object.getObjectID());
    // A single unknown version is enough to fail: with v1 and v2 in the publication, layers using
    // v1 and v9 give false. A reply without versions therefore fails as soon as a layer uses one.
    for (const auto& [layer, versions] : usage)
        for (const std::wstring& version : versions)
            if (!versionIDs.count(version))
                return false;
    return true;
}

goxKOVAObjectRef goxSaveDocToDBWidgetSupport::getPublicationForVersion(const std::wstring& versionID)
{
    const goxObjectDetailRequest request = goxUIDBFacade::it()->createPublicationObjectDetailRequest(
        goxKOVAObjectRef::Factory::createVersionObjectRef(versionID));
    const std::vector<std::vector<goxObjectDetail>> paths = goxUIDBInterface::getPathsToObject(request);
    // Only an unambiguous answer counts: exactly one path, with at least a parent above the
    // version. For group, publication and version the size is 3, and index 1 is the publication.
    if (paths.size() != 1 || paths.front().size() < 2)
        return goxKOVAObjectRef();
    const goxObjectDetail& parent = paths.front()[paths.front().size() - 2];
    return parent.userTypeID == L"Publication" ? parent.object : goxKOVAObjectRef();
}

// Leaves sDocDataHolder and sPagePlanStates untouched, so values from an earlier save stay in them
// until they are assigned or resetSaveData clears them.
void goxSaveDocToDBWidgetSupport::setSaveData(DataChoice choice, const goxKOVAObjectRef& parent, bool closeAndDelete)
{
    sDataChoice = choice;
    sParentRef = parent;
    sCloseAndDelete = closeAndDelete;
    sDoSave = true;
}

void goxSaveDocToDBWidgetSupport::resetSaveData()
{
    sDataChoice = goxKOVADocDataHolder::NO_CHOICE;
    sParentRef = goxKOVAObjectRef();
    sCloseAndDelete = false;
    sDocDataHolder = goxKOVADocDataHolder();
    sPagePlanStates.clear();
    sDoSave = false;
}
