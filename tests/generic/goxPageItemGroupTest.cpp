// A group of frames as a page item: requests pass to the members; a group with a data source is
// a template section whose last part answers for the section.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "goxKOVAStringUtils.h"
#include "goxPageItemGroup.h"
#include "goxQueryHolder.h"
#include "goxTemplateItem.h"
#include "support/GroupHelperDouble.h"

namespace goxPageItemGroupTest {

using kovatest::Frame;

namespace {

// A member frame that records what the group asks of it.
class MemberSpy : public goxPageItem {
public:
    // All spies of a test write to the one log of the fixture, so its order shows the order in
    // which the group reached its members. The uid is kept to mark each entry.
    MemberSpy(kovatest::FrameStore& store, host::UID uid, std::vector<std::string>& log)
        : goxPageItem(new kovatest::PageItemHelperDouble(store, uid)), fLog(log), fUID(uid)
    {
    }
    using goxPageItem::getUpdateData;
    // Nothing is added to the query holder, so any request found there was entered by the group
    // itself.
    void getUpdateQuery(goxQueryHolder&, const goxUpdateOptions&, bool flag) override { note("query", flag); }
    int setForTemplateSection(bool section) override
    {
        // Notes the flag and then still runs the real method, so the member's data changes as it
        // would without the spy.
        note("section", section);
        return goxPageItem::setForTemplateSection(section);
    }
    bool changeKOVALinks(const goxKOVAObjectRef& object, const goxLayerMap&, bool, DataUpdateRule) override
    {
        // Unlike the other entries, this one ends with the new object's ID instead of a flag. The
        // member's own data is left as it is.
        fLog.push_back(std::to_string(fUID) + ":relink:" + goxKOVAStringUtils::toUTF8(object.getObjectID()));
        return true;
    }
    bool layerAction(const goxLayerMap&, bool topLevel, bool, DataUpdateRule, bool) override
    {
        note("layer", topLevel);
        return true;
    }
    bool update(const goxUpdateOptions&) override
    {
        // update has no flag to record, so the entry always ends in 1.
        note("update", true);
        return true;
    }
    // The map is left alone, so its size counts only the entries made by groups.
    void getUpdateData(UpdateDataMap&, goxQueryHolder&, bool inSection) override { note("data", inSection); }
    void addPlacedObjects(std::set<goxKOVAObjectRef>& objects) override
    {
        // Adds the member's own object, not its parent object, so that tests can tell the two
        // apart.
        objects.insert(getKOVAPageItemData().objectRef);
    }
    // One asset entry of its own attribute.
    void getSpaceUsage(goxSpaceUsageModel::FrameInfo& info) const override
    {
        // The entry takes attribute and object from the frame data. This lets a test see which of
        // the values a group has replaced afterwards.
        goxSpaceUsageModel::UsageInfo usage;
        usage.fType = 3;
        usage.fAttribute = getKOVAPageItemData().attribID;
        usage.fObject = getKOVAPageItemData().objectRef;
        info.fUsages.push_back(usage);
    }
    void setLockState(bool locked) override { note("lock", locked); }
    int applyToTemplate(const goxPlaceData&, bool flag, ApplyCache&, unsigned long*, goxTemplateItem*) override
    {
        // Returns 1 as the number of applications and does not touch the counter behind the
        // pointer.
        note("apply", flag);
        return 1;
    }

private:
    void note(const char* what, bool flag) { fLog.push_back(std::to_string(fUID) + ":" + what + ":" + (flag ? "1" : "0")); }

    std::vector<std::string>& fLog;
    host::UID fUID;
};

// Groups and their members are frames in one store, linked by the parent uid. Requests made to a
// group item arrive at spies, whose log the tests compare.
class GroupItem : public ::testing::Test {
protected:
    GroupItem()
    {
        // The maker decides what the store creates for a uid: a real group item where groupItem
        // returns one, otherwise a spy. It captures the fixture, so it may only be called while
        // the fixture lives.
        store.maker = [this](host::UID uid) -> std::unique_ptr<goxPageItem> {
            if (std::unique_ptr<goxPageItem> group = kovatest::groupItem(store, host, uid))
                return group;
            return std::make_unique<MemberSpy>(store, uid, log);
        };
    }

    // A group on layer "Products" for the object; with a source it is a part of section 4.
    Frame& group(bool source, const std::wstring& object = L"G1", host::UID parent = 0)
    {
        // The box 0, 0, 100, 50 is what the space usage test expects back as the group's bounds.
        Frame& g = store.add(Frame::Group, L"Products", 0, 0, 100, 50);
        g.parent = parent;
        goxKOVAPageItemDataHolder data;
        if (source) {
            // Each call with a source adds another part to the same section 4, so two calls in one
            // test give a section of two parts.
            data.sectionID = 4;
            data.attribID.setSourceRef(goxAttribID::SourceRefID(L"DS"), L"NF");
        }
        data.objectRef = goxKOVAObjectRef(object, L"Product");
        // The parent object differs from the group's own object, and the mount object below
        // differs from both. An expected ID therefore shows which of the three was used.
        data.parentObjectRef = goxKOVAObjectRef(L"PARENT", L"Product");
        g.setData(data);
        goxKOVAPlaceDataHolder place;
        place.planID = L"PLAN-1";
        place.autopageMountObject = goxKOVAObjectRef(L"MOUNT", L"Product");
        g.placeData = place.toString();
        return g;
    }
    // Ties the frame to its parent by uid only. A member may have members itself, as the text
    // frame with an inline frame does.
    Frame& member(const Frame& parent, Frame::Kind kind = Frame::Asset, const std::wstring& object = L"M")
    {
        Frame& m = store.add(kind, L"Products", 10, 10, 20, 20);
        m.parent = parent.uid;
        goxKOVAPageItemDataHolder data;
        data.objectRef = goxKOVAObjectRef(object, L"Product");
        // The attribute has no source reference, so a member is not taken for a section and can
        // receive the source of its group.
        data.attribID = goxAttribID(L"price", 0, goxTransformation::ID());
        m.setData(data);
        return m;
    }
    std::unique_ptr<goxPageItemGroup> item(const Frame& f)
    {
        // The cast is unchecked and valid only for frames for which the maker builds a group item.
        // A member frame would give undefined behaviour here.
        return std::unique_ptr<goxPageItemGroup>(static_cast<goxPageItemGroup*>(store.item(f).release()));
    }
    // Must build exactly the same text as MemberSpy::note, since the two are compared as strings.
    std::string entry(const Frame& f, const char* what, bool flag) const
    {
        return std::to_string(f.uid) + ":" + what + ":" + (flag ? "1" : "0");
    }

    // The store comes first because the factory is built from it. The maker also uses host and
    // log, but only when an item is requested, after the constructor has finished.
    kovatest::FrameStore store;
    kovatest::PageFactoryDouble factory{store};
    kovatest::GroupHostDouble host;
    std::vector<std::string> log;
};

// The call either prepares a section for its members or turns the group itself into a member of
// another section. Members are marked when the group has a source or when section is true.
TEST_F(GroupItem, SetForTemplateSectionMarksMembersOfSections)
{
    struct Case {
        bool source;
        bool deleteIfEmpty;
        bool section;
        // 0 when the group keeps its state, 2 when it loses its source, and 3 when
        // deleteIfNoContent was also set and has been cleared.
        int result;
        bool membersMarked;
        bool sourceKept;
    };
    const Case cases[] = {
        {false, false, false, 0, false, false},
        {true, false, false, 0, true, true},  // a section marks its members, keeps its source
        {true, false, true, 2, true, false},  // the group becomes a member itself
        {true, true, true, 3, true, false},
        {false, false, true, 0, true, false},
    };
    for (const Case& c : cases) {
        log.clear();
        Frame& g = group(c.source);
        // Data is read, changed and written back as a whole, because setData replaces what the
        // frame stores.
        goxKOVAPageItemDataHolder data = g.data();
        data.deleteIfNoContent = c.deleteIfEmpty;
        g.setData(data);
        const Frame& m = member(g);
        EXPECT_EQ(item(g)->setForTemplateSection(c.section), c.result);
        EXPECT_EQ(log, std::vector<std::string>{entry(m, "section", c.membersMarked)});
        // Read from the frame and not from the item, which is already gone. The change must
        // therefore have been written to the frame.
        EXPECT_EQ(!g.data().attribID.getSourceRef().empty(), c.sourceKept);
        EXPECT_FALSE(g.data().deleteIfNoContent);
    }
}

// A group without a source reports success but keeps its object and does not ask its members. A
// section takes the new object and passes it on to them.
TEST_F(GroupItem, ChangeKOVALinksRelinksMembersOfSectionsOnly)
{
    Frame& plain = group(false, L"G1");
    const Frame& plainMember = member(plain);
    EXPECT_TRUE(item(plain)->changeKOVALinks(goxKOVAObjectRef(L"NEW", L"Product"), {}, false,
                                             goxPageItem::UpdateValue));
    EXPECT_EQ(plain.data().objectRef.getObjectID(), L"G1");
    // The log has to be empty at this point, or the comparison after the section's turn would
    // contain older entries.
    EXPECT_TRUE(log.empty());

    Frame& section = group(true, L"G2");
    const Frame& sectionMember = member(section);
    EXPECT_TRUE(item(section)->changeKOVALinks(goxKOVAObjectRef(L"NEW", L"Product"), {}, false,
                                               goxPageItem::UpdateValue));
    EXPECT_EQ(section.data().objectRef.getObjectID(), L"NEW");
    EXPECT_EQ(log, std::vector<std::string>{std::to_string(sectionMember.uid) + ":relink:NEW"});
    (void)plainMember;
}

// Several parts form one section, but it may be queried only once, so the last part speaks for all
// of them.
TEST_F(GroupItem, UpdateQueryOfASectionIsEnteredOnItsLastPartOnly)
{
    Frame& first = group(true, L"P1");
    Frame& last = group(true, L"P2");
    const Frame& member1 = member(last);
    const Frame& text = member(last, Frame::Text);
    // A member of a member. It shows whether the group walks only its direct members or the nested
    // ones too.
    const Frame& inlineFrame = member(text);
    member(first);

    // "templateSection" off: the direct members are asked, nothing is entered.
    goxUpdateOptions off(true, true, true, -1, -1);
    goxQueryHolder query;
    // The flag false is handed on as it came, and the inline frame is missing from the log because
    // only direct members are asked.
    item(last)->getUpdateQuery(query, off, false);
    EXPECT_EQ(log, (std::vector<std::string>{entry(member1, "query", false), entry(text, "query", false)}));
    EXPECT_TRUE(query.getQueryRequests().empty());

    // On: not the last part gives nothing; the last part enters the section for its parent
    // object and walks every member, nested ones too, as section members.
    log.clear();
    const goxUpdateOptions on = goxUpdateOptions::everything(false);
    item(first)->getUpdateQuery(query, on, false);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(query.getQueryRequests().empty());
    // The caller passes false again, yet the members receive true, since the section now asks them
    // as its own.
    item(last)->getUpdateQuery(query, on, false);
    EXPECT_EQ(log, (std::vector<std::string>{entry(member1, "query", true), entry(text, "query", true),
                                             entry(inlineFrame, "query", true)}));
    const std::vector<goxObjectDetailRequest> requests = query.getQueryRequests();
    ASSERT_EQ(requests.size(), 1u);
    // The request names the parent object and not P2, the object of the part that answered.
    EXPECT_EQ(requests[0].object.getObjectID(), L"PARENT");

    // Options restricted to another object than the mount object exclude the section.
    log.clear();
    goxUpdateOptions other = on;
    // The parts carry MOUNT as their mount object, so a restriction to ELSE does not match. Even
    // the last part then asks no member.
    other.object = goxKOVAObjectRef(L"ELSE", L"Product");
    goxQueryHolder excluded;
    item(last)->getUpdateQuery(excluded, other, false);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(excluded.getQueryRequests().empty());
}

// There is a form that returns the data and one that fills a map. In both, only the last part
// makes the entry for the section.
TEST_F(GroupItem, UpdateDataIsOneSectionEntryOverAllParts)
{
    Frame& first = group(true, L"P1");
    group(true, L"P2");
    Frame& last = group(true, L"P3");
    const Frame& m = member(last);
    goxQueryHolder query;

    // With true the group is treated as lying inside another section, and even the last part gives
    // nothing.
    EXPECT_TRUE(item(last)->getUpdateData(query, true).updates.empty());
    EXPECT_TRUE(item(first)->getUpdateData(query, false).updates.empty());
    const goxFrameUpdateData data = item(last)->getUpdateData(query, false);
    ASSERT_EQ(data.updates.size(), 1u);
    // The one entry is keyed by the parent object together with the source, and its value is a
    // list of updates.
    const auto& [object, updates] = *data.updates.begin();
    EXPECT_EQ(object.object.getObjectID(), L"PARENT");
    EXPECT_EQ(object.source.getID(), L"DS");
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].type, 5);
    // Each part contributes its own object. The member's object M is not in the set, so the list
    // holds what the parts stand for and not what lies inside them.
    std::set<std::wstring> objects;
    for (const goxKOVAObjectRef& ref : updates[0].placedObjects)
        objects.insert(ref.getObjectID());
    EXPECT_EQ(objects, (std::set<std::wstring>{L"P1", L"P2", L"P3"}));

    // The map form: the last part enters its entry (collecting the section's queries again); the
    // members are asked in any case.
    log.clear();
    goxPageItem::UpdateDataMap map;
    item(last)->getUpdateData(map, query, false);
    // The member was asked but adds nothing, so the single entry belongs to the group and is
    // stored under the ID of the last part.
    EXPECT_EQ(map.size(), 1u);
    EXPECT_EQ(map.count(store.idOf(last.uid)), 1u);
    EXPECT_EQ(log, (std::vector<std::string>{entry(m, "query", true), entry(m, "data", false)}));
    map.clear();
    item(first)->getUpdateData(map, query, false);
    EXPECT_TRUE(map.empty());
}

// Members report their own usage and the group then adjusts the entries. What it changes depends
// on whether it has a source and whether the entry has one.
TEST_F(GroupItem, SpaceUsageOfMembersIsCountedForTheSectionSource)
{
    // Without a source: a point rectangle takes the group's bounds; entries stay as they are.
    Frame& plain = group(false);
    member(plain, Frame::Asset, L"M1");
    goxSpaceUsageModel::FrameInfo info;
    item(plain)->getSpaceUsage(info);
    EXPECT_EQ(info.fBounds.fRight, 100);
    EXPECT_EQ(info.fBounds.fBottom, 50);
    ASSERT_EQ(info.fUsages.size(), 1u);
    EXPECT_EQ(info.fUsages[0].fType, 3);
    EXPECT_TRUE(info.fUsages[0].fAttribute.getSourceRef().empty());

    // With one: entries without a source of their own get the section's, with an empty node
    // filter, the parent object, and an asset counts for the group.
    Frame& section = group(true);
    member(section, Frame::Asset, L"M2");
    Frame& sourced = member(section, Frame::Asset, L"M3");
    goxKOVAPageItemDataHolder data = sourced.data();
    data.attribID.setSourceRef(goxAttribID::SourceRefID(L"OWN"), L"X");
    sourced.setData(data);
    goxSpaceUsageModel::FrameInfo sectionInfo;
    item(section)->getSpaceUsage(sectionInfo);
    // Entries follow the order of the members. M2 had no source and is rewritten: source DS,
    // object PARENT, type 2 instead of 3. M3 brought its own source OWN and keeps its type and
    // object.
    ASSERT_EQ(sectionInfo.fUsages.size(), 2u);
    EXPECT_EQ(sectionInfo.fUsages[0].fAttribute.getSourceRef().getID(), L"DS");
    EXPECT_EQ(sectionInfo.fUsages[0].fAttribute.getSourceRef().getNodeFilter(), L"");
    EXPECT_EQ(sectionInfo.fUsages[0].fObject.getObjectID(), L"PARENT");
    EXPECT_EQ(sectionInfo.fUsages[0].fType, 2);
    EXPECT_EQ(sectionInfo.fUsages[1].fAttribute.getSourceRef().getID(), L"OWN");
    EXPECT_EQ(sectionInfo.fUsages[1].fType, 3);
    EXPECT_EQ(sectionInfo.fUsages[1].fObject.getObjectID(), L"M3");
}

// The group adds its parent object and lets the members add theirs. Its own object OWN must not
// appear.
TEST_F(GroupItem, PlacedObjectsAreTheParentObjectAndTheMembers)
{
    Frame& g = group(true, L"OWN");
    member(g, Frame::Text, L"M1");
    std::set<goxKOVAObjectRef> objects;
    item(g)->addPlacedObjects(objects);
    std::set<std::wstring> ids;
    for (const goxKOVAObjectRef& ref : objects)
        ids.insert(ref.getObjectID());
    EXPECT_EQ(ids, (std::set<std::wstring>{L"PARENT", L"M1"}));
}

// At top level a section handles the action as a whole, while a group without a source passes it
// to its members.
TEST_F(GroupItem, LayerActionRebuildsASectionOnlyAtTopLevel)
{
    Frame& section = group(true);
    const Frame& m = member(section);
    EXPECT_TRUE(item(section)->layerAction({}, true, false, goxPageItem::UpdateValue, false));
    EXPECT_TRUE(log.empty());  // the section's own layer action, not the members'
    // Reached as a member, the section passes the action on, with topLevel false.
    EXPECT_TRUE(item(section)->layerAction({}, false, false, goxPageItem::UpdateValue, false));
    EXPECT_EQ(log, std::vector<std::string>{entry(m, "layer", false)});

    log.clear();
    Frame& plain = group(false);
    const Frame& plainMember = member(plain);
    // The group is called with topLevel true, but the member sees false, because it is reached
    // through the group.
    EXPECT_TRUE(item(plain)->layerAction({}, true, false, goxPageItem::UpdateValue, false));
    EXPECT_EQ(log, std::vector<std::string>{entry(plainMember, "layer", false)});
}

// The lock is written in two places, the frame data and the host's group, and is also passed down
// through nested groups.
TEST_F(GroupItem, LockReachesMembersAndTheHostGroup)
{
    Frame& outer = group(false);
    const Frame& m = member(outer);
    Frame& inner = group(false, L"N", outer.uid);
    const Frame& innerMember = member(inner);
    item(outer)->setLockState(true);
    EXPECT_TRUE(outer.data().isLocked());
    EXPECT_TRUE(inner.data().isLocked());
    EXPECT_TRUE(host.locked[outer.uid]);
    EXPECT_TRUE(host.locked[inner.uid]);
    // The nested group's member is reached directly and through the nested group.
    EXPECT_EQ(log, (std::vector<std::string>{entry(m, "lock", true), entry(innerMember, "lock", true),
                                             entry(innerMember, "lock", true)}));

    Frame& hostLocked = group(false);
    // Only the host's group is locked here and the frame data is not, so isLocked has to ask the
    // host as well.
    host.locked[hostLocked.uid] = true;
    EXPECT_TRUE(item(hostLocked)->isLocked());
    EXPECT_FALSE(item(group(false))->isLocked());
}

// These calls depend on the helper for the host's group: binding to an ID, finding a replacement
// and applying to a template.
TEST_F(GroupItem, HostGroupHelperBindsResyncsAndAllowsApplying)
{
    Frame& g = group(false);
    Frame& other = group(false);
    auto groupItem = item(g);
    // Giving the item the ID of another frame must bind the helper to that frame's uid too, or the
    // item and the host group would stand for different frames.
    groupItem->setPageItemIDData(store.idOf(other.uid));
    EXPECT_EQ(host.bound, std::vector<host::UID>{other.uid});

    host.replacedBy[g.uid] = other.uid;
    // A new item is needed, because the first one now stands for the other frame.
    auto again = item(g);
    const std::unique_ptr<goxPageItem> replacement = again->resyncPageItem(nullptr);
    ASSERT_NE(replacement, nullptr);
    EXPECT_EQ(replacement->getPageItemType(), "GROUP");
    EXPECT_TRUE(replacement->equals(item(other).get()));

    goxPageItem::ApplyCache cache;
    unsigned long count = 7;
    EXPECT_EQ(again->applyToTemplate(goxPlaceData(), false, cache, &count, nullptr), 1);
    // Has to be switched off before the item is made, so that this item has no helper. Without
    // one, nothing is applied, no replacement is found and the group counts as unlocked.
    host.withHelper = false;
    auto bare = item(g);
    EXPECT_EQ(bare->applyToTemplate(goxPlaceData(), false, cache, &count, nullptr), 0);
    EXPECT_EQ(bare->resyncPageItem(nullptr), nullptr);
    EXPECT_FALSE(bare->isLocked());
}

// Two further ways down to the members: directly for an update, and through a tree of template
// items when a section's copy is filled.
TEST_F(GroupItem, UpdateChildrenAndSectionApplicationReachMembers)
{
    Frame& g = group(false);
    const Frame& m = member(g);
    EXPECT_TRUE(item(g)->updateChildren(goxUpdateOptions::everything(false)));
    EXPECT_EQ(log, std::vector<std::string>{entry(m, "update", true)});

    // A section's copy is filled through the template items of its members.
    log.clear();
    // The tree is built from the group's members on construction, so the member must already be in
    // the store. It gives the one child that is checked next.
    goxTemplateItem tree(store.item(g), nullptr);
    ASSERT_EQ(tree.getChildren().size(), 1u);
    goxPageItem::ApplyCache cache;
    item(g)->applyToTemplateSection(&tree, goxPlaceData(), cache);
    EXPECT_EQ(log, std::vector<std::string>{entry(m, "apply", false)});
}

}  // namespace

} // namespace goxPageItemGroupTest
