/*
 * Answers requests about a host group of frames by combining the base class's answer for the
 * group's own frame with a walk over its members. The source reference in the frame data decides
 * the path: a group with one is a template section, which is handled through its last part in
 * queries and layer actions, while a plain group mostly hands the request down. Walks go through
 * the host child iterator, and the filter chosen decides whether nested groups pass a request on
 * themselves or are entered directly. Base calls come first where they store frame data that later
 * steps read back.
 */
#include "goxPageItemGroup.h"

#include "goxDumpDocumentHandler.h"
#include "goxDocument.h"
#include "goxPageFactory.h"
#include "goxPageItemFilter.h"
#include "goxPageItemIterator.h"
#include "goxQueryHolder.h"
#include "goxSpaceUsageModel.h"
#include "goxTemplateItem.h"

goxPageItemGroup::goxPageItemGroup(goxPageItemHelper* itemHelper, goxPageItemGroupHelper* groupHelper)
    : goxPageItem(itemHelper), fGroupHelper(groupHelper)
{
}

goxPageItemGroup::~goxPageItemGroup()
{
    fGroupHelper.reset();
}

// Nested groups are yielded but not entered, so a request that every group hands down itself
// reaches a nested frame once. The filter is static because an iterator keeps a reference to it.
const goxPageItemFilter& goxPageItemGroup::memberFilter()
{
    static const goxPageItemFilter filter(true, true, true, true, false, false, true, false, false, false);
    return filter;
}

// Differs from memberFilter only in enterGroups: nested groups are still yielded, and their
// members follow as well.
const goxPageItemFilter& goxPageItemGroup::deepFilter()
{
    static const goxPageItemFilter filter(true, true, true, true, true, false, true, false, false, false);
    return filter;
}

const goxPageItemFilter& goxPageItemGroup::comparisonFilter()
{
    static const goxPageItemFilter filter(true, true, true, true, false, false, true, true, false, false);
    return filter;
}

bool goxPageItemGroup::hasDataSource() const
{
    return !getKOVAPageItemData().attribID.getSourceRef().empty();
}

// The visitor gets a reference to an item that dies after the visit, so it must not keep the
// address. A temporary filter is fine here, as it lives until the whole call ends.
template <class Visit>
void goxPageItemGroup::forEachMember(const goxPageItemFilter& filter, Visit&& visit) const
{
    // The host iterator takes the group as a plain page item; walking changes nothing of it.
    forEachPageItem(goxPageFactory::createChildIterator(filter, const_cast<goxPageItemGroup*>(this)),
                    [&](std::unique_ptr<goxPageItem>& member) { visit(*member); });
}

void goxPageItemGroup::setPageItemIDData(const goxPageItemIDData& id)
{
    // Both helpers must name the same host item, or lock requests would go to the group bound
    // before.
    goxPageItem::setPageItemIDData(id);
    if (fGroupHelper)
        fGroupHelper->setPageItemIDData(id);
}

// With sections switched off in the options, a section is queried like a plain group, through its
// members alone.
void goxPageItemGroup::getUpdateQuery(goxQueryHolder& query, const goxUpdateOptions& options, bool forTemplateSection)
{
    if (!hasDataSource() || !options.templateSection) {
        const goxPageItemFilter filter = goxDocument::getUpdateFilter(options, false);
        forEachMember(filter, [&](goxPageItem& member) { member.getUpdateQuery(query, options, forTemplateSection); });
        if (!options.templateSection)
            return;
    }
    if (!lastPartInSection())
        return;
    goxKOVAPageItemDataHolder data = getKOVAPageItemDataWithVersionUpdates();
    const goxKOVAPlaceDataHolder place = getPlaceDataHolder();
    if (!options.isObjectIncluded(place.autopageMountObject))
        return;
    // The section is read for the object whose references it shows.
    data.objectRef = data.parentObjectRef;
    // The members' queries must fall between enter and leave, which take the same data, so that
    // they are gathered in the section's context.
    query.enter(data, place.planID);
    forEachMember(deepFilter(), [&](goxPageItem& member) { member.getUpdateQuery(query, options, true); });
    query.leave(data);
}

void goxPageItemGroup::getLayerActionQuery(goxQueryHolder& query, const LayerVersionDetails& details, bool flag)
{
    forEachMember(memberFilter(), [&](goxPageItem& member) { member.getLayerActionQuery(query, details, flag); });
}

bool goxPageItemGroup::layerAction(const goxLayerMap& map, bool topLevel, bool flag2, DataUpdateRule rule, bool flag3)
{
    if (!goxPageItem::layerAction(map, topLevel, flag2, rule, flag3))
        return false;
    if (topLevel && hasDataSource())
        return processTemplateSectionLayerAction(map, flag2, rule);
    // Members are passed false for topLevel, so a nested section does not start a rebuild of its
    // own here.
    std::unique_ptr<goxPageItemIterator> members = goxPageFactory::createChildIterator(memberFilter(), this);
    return goxDocument::layerActionIteratorItems(members, map, false, flag2, rule, flag3);
}

bool goxPageItemGroup::changeKOVALinks(const goxKOVAObjectRef& object, const goxLayerMap& map, bool flag,
                                       DataUpdateRule rule)
{
    goxPageItem::changeKOVALinks(object, map, flag, rule);
    // Read after the base call, so that storing this copy does not undo what that call changed.
    // Without a source the members are left alone.
    goxKOVAPageItemDataHolder data = getKOVAPageItemDataWithVersionUpdates();
    if (data.attribID.getSourceRef().empty())
        return true;
    data.objectRef = object;
    setKOVAPageItemData(data);
    forEachMember(memberFilter(), [&](goxPageItem& member) { member.changeKOVALinks(object, map, flag, rule); });
    return true;
}

// The base call's result is dropped; the section step decides. It answers 1 when the frame stays,
// also for a group without a source, and 2 when a section without objects was destroyed, after
// which the item has no page item helper.
int goxPageItemGroup::applyToTemplate(const goxPlaceData& placeData, bool flag, ApplyCache& cache,
                                      unsigned long* count, goxTemplateItem* item)
{
    if (!fGroupHelper)
        return 0;
    goxPageItem::applyToTemplate(placeData, flag, cache, count, item);
    return processTemplateSection(placeData, cache, count, item);
}

std::unique_ptr<goxPageItem> goxPageItemGroup::resyncPageItem(goxPageItem* firstChild)
{
    return fGroupHelper ? fGroupHelper->resyncPageItem(firstChild) : nullptr;
}

goxFrameUpdateData goxPageItemGroup::getUpdateData(goxQueryHolder& query, bool inSection)
{
    goxFrameUpdateData result;
    if (inSection || !lastPartInSection())
        return result;
    getUpdateQuery(query, goxUpdateOptions::everything(false), false);
    const goxKOVAPageItemDataHolder data = getKOVAPageItemDataWithVersionUpdates();
    const goxFrameUpdateData::ObjectData object(data.getContextID(), data.getWorkspaceID(), data.parentObjectRef,
                                                data.getMasterVersionObjectID(), data.attribID.getSourceRef());
    std::set<goxKOVAObjectRef> objects;
    // The part items are owned here, so each is deleted once its object is read. The set merges
    // repeats: parts showing A, B and B give the two objects A and B.
    std::vector<goxPageItem*> parts = findAllSectionParts(false);
    while (!parts.empty()) {
        objects.insert(parts.back()->getKOVAPageItemData().objectRef);
        delete parts.back();
        parts.pop_back();
    }
    result.add(object, goxFrameUpdateData::UpdateData(objects, true, -1, -1));
    return result;
}

void goxPageItemGroup::getUpdateData(UpdateDataMap& map, goxQueryHolder& query, bool inSection)
{
    // A section's members gather their queries apart: the section's own entry stands for them.
    goxQueryHolder scratch;
    const bool section = !inSection && hasDataSource();
    if (section && lastPartInSection())
        goxPageItem::getUpdateData(map, query, false);
    // Both operands are lvalues of one type, so this binds to the caller's query itself and not to
    // a copy. What goes into scratch is dropped on return, while the map is shared in both cases.
    goxQueryHolder& target = section ? scratch : query;
    forEachMember(comparisonFilter(), [&](goxPageItem& member) { member.getUpdateData(map, target, inSection); });
}

void goxPageItemGroup::addPlacedObjects(std::set<goxKOVAObjectRef>& objects)
{
    const goxKOVAObjectRef parent = getKOVAPageItemData().parentObjectRef;
    if (!parent.empty())
        objects.insert(parent);
    forEachMember(goxSpaceUsageModel::getPageItemFilter(),
                  [&](goxPageItem& member) { member.addPlacedObjects(objects); });
}

void goxPageItemGroup::getSpaceUsage(goxSpaceUsageModel::FrameInfo& info) const
{
    const goxKOVAPageItemDataHolder data = getKOVAPageItemData();
    const bool section = !data.attribID.getSourceRef().empty();
    if (section) {
        goxPageItem::getSpaceUsage(info);
    } else {
        goxSpaceUsageModel::Rectangle& bounds = info.fBounds;
        // Bounds count as unset only when both width and height are zero, so those an enclosing
        // group filled in stay. A box from 0 to 0 across and 0 to 10 down is kept too.
        if (bounds.fLeft == bounds.fRight && bounds.fTop == bounds.fBottom)
            goxPageItem::getLocation(bounds.fLeft, bounds.fTop, bounds.fRight, bounds.fBottom, true, false);
    }
    forEachMember(goxSpaceUsageModel::getPageItemFilter(), [&](goxPageItem& member) { member.getSpaceUsage(info); });
    // Runs after the walk because it rewrites the entries the members added. Place data that
    // already names an object leaves them as they are.
    if (!section || !info.fPlaceData.object.empty())
        return;
    // The members' pieces without a source of their own are counted for the section's source.
    const goxAttribID::SourceRefID source(data.attribID.getSourceRef().getID());
    for (goxSpaceUsageModel::UsageInfo& usage : info.fUsages) {
        if (!usage.fAttribute.getSourceRef().empty())
            continue;
        usage.fAttribute.setSourceRef(source, std::wstring());
        usage.fObject = data.parentObjectRef;
        if (usage.fType == 3)
            usage.fType = 2;
    }
}

int goxPageItemGroup::setForTemplateSection(bool section)
{
    int result = goxPageItem::setForTemplateSection(section);
    // A section keeps its members marked even when called with false, as processTemplateSection
    // does while placing. The results are joined by OR, so one member's nonzero answer is enough
    // for the error logged there.
    const bool members = section || hasDataSource();
    forEachMember(memberFilter(), [&](goxPageItem& member) { result |= member.setForTemplateSection(members); });
    return result;
}

void goxPageItemGroup::setLockState(bool locked)
{
    goxPageItem::setLockState(locked);
    // A nested group is reached both directly and through its own call.
    forEachMember(deepFilter(), [&](goxPageItem& member) { member.setLockState(locked); });
    if (fGroupHelper)
        fGroupHelper->setLockState(locked);
}

bool goxPageItemGroup::isLocked() const
{
    // Either lock is enough: the frame's own or the one the group helper reports.
    return goxPageItem::isLocked() || (fGroupHelper && fGroupHelper->isLocked());
}

void goxPageItemGroup::dumpItem(goxDumpDocumentHandler& handler) const
{
    // The members, ordered and written as top-level items are.
    std::unique_ptr<goxPageItemIterator> children =
        goxPageFactory::createChildIterator(handler.getFilter(), const_cast<goxPageItemGroup*>(this));
    handler.doPageItems(children.get());
}

// Called for each copied or refilled part; the group fills nothing itself but lets the template
// item pass the place data to its children.
void goxPageItemGroup::applyToTemplateSection(goxTemplateItem* item, const goxPlaceData& placeData, ApplyCache& cache)
{
    if (item)
        item->applyToTemplateForChildren(placeData, cache);
}

bool goxPageItemGroup::updateChildren(const goxUpdateOptions& options)
{
    // Declared before the iterator, which refers to it, and so destroyed after it.
    const goxPageItemFilter filter = goxDocument::getUpdateFilter(options, false);
    std::unique_ptr<goxPageItemIterator> members = goxPageFactory::createChildIterator(filter, this);
    return goxDocument::updateIteratorItems(members, options);
}
