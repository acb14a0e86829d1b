// Copying template frames onto a destination page with their layer versions brought into line
// (one question per mounted version, refusal removes the copies), and picking up a plan's items
// from another document.
#include <gtest/gtest.h>

#include "PlanDocument.h"
#include "goxKOVAStringUtils.h"
#include "host/Session.h"
#include "support/CachedLog.h"

namespace goxDocumentCopyTest {

using kovatest::Frame;
using kovatest::PlanDocument;
using kovatest::version;

namespace {

std::vector<std::string> questions()
{
    std::vector<std::string> out;
    for (const host::AlertRecord& alert : host::Session::current().alerts())
        if (alert.kind == host::AlertKind::Question)
            out.push_back(goxKOVAStringUtils::toUTF8(goxKOVAStringUtils::fromUTF16(alert.text)));
    return out;
}

class CopyToDestination : public ::testing::Test {
protected:
    CopyToDestination()
    {
        host::Session::current().clearAlerts();
        destination.makeVersionedCopies();
    }
    ~CopyToDestination() override { host::Session::current().clearAlerts(); }

    // A template frame on the layer showing the version (none for an empty one).
    goxPageItem* frame(const std::wstring& layer, const std::wstring& versionID)
    {
        Frame& f = source.store.add(Frame::Text, layer, 10, 20, 30, 40);
        goxKOVAPageItemDataHolder data;
        data.masterVersionObjectID = versionID;
        f.setData(data);
        owned.push_back(source.store.item(f));
        return owned.back().get();
    }
    std::vector<goxPageItem*> copy(const std::set<goxPageItem*>& items, const goxVersionDetailList& versions)
    {
        std::vector<goxPageItem*> copies;
        source.document.copyToDestination(destination.document, 1, 5, 7, items, versions, {}, copies);
        for (goxPageItem* c : copies)
            kept.emplace_back(c);
        return copies;
    }
    std::wstring versionOf(const goxPageItem* item) const
    {
        return item->getKOVAPageItemData().masterVersionObjectID;
    }
    size_t existingCopies() const
    {
        size_t n = 0;
        for (const auto& f : destination.store.frames())
            n += f->exists;
        return n;
    }

    PlanDocument destination;
    PlanDocument source;
    std::vector<std::unique_ptr<goxPageItem>> owned;
    std::vector<std::unique_ptr<goxPageItem>> kept;
};

TEST_F(CopyToDestination, OneQuestionPerMountedVersionAndARefusalRemovesItsCopies)
{
    const std::set<goxPageItem*> items = {frame(L"Texts", L"V1"), frame(L"Texts", L"V1"), frame(L"Texts", L"V1"),
                                          frame(L"Images", L"V2"), frame(L"Images", L"")};
    host::Session::current().queueAnswer(2);  // Cancel for the first version asked (V1, the first copies)
    host::Session::current().queueAnswer(1);  // OK for V2
    const kovatest::CachedLog log;

    const std::vector<goxPageItem*> copies =
        copy(items, {version(L"VA", {{L"T", L"Texts"}}), version(L"VB", {{L"I", L"Other"}})});
    ASSERT_EQ(questions().size(), 2u);
    EXPECT_NE(questions()[0].find(" V1 "), std::string::npos) << questions()[0];
    EXPECT_NE(questions()[0].find(" Texts "), std::string::npos) << questions()[0];
    EXPECT_NE(questions()[0].find(" VA "), std::string::npos) << questions()[0];
    // The three V1 copies are gone from the destination; the V2 copy moved to the empty version
    // (no mapping onto its layer among two versions); the copy without versions is unchanged.
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(existingCopies(), 2u);
    EXPECT_EQ(versionOf(copies[0]), L"");
    EXPECT_EQ(copies[0]->getLayerName(), L"Images");
    EXPECT_EQ(log.count("Found layer version mismatch on layer(Images) mapping to version()"), 1u);
    // Moved by the offsets onto the destination page.
    double l = 0, t = 0, r = 0, b = 0;
    copies[1]->getLocation(l, t, r, b, false, false);
    EXPECT_EQ(std::make_pair(l, t), std::make_pair(17.0, 25.0));
}

TEST_F(CopyToDestination, AgreedCopiesTakeTheMappedOrTheOnlyVersion)
{
    const std::set<goxPageItem*> items = {frame(L"Texts", L"V1"), frame(L"Texts", L"V1")};
    const std::vector<goxPageItem*> mapped = copy(items, {version(L"VB", {{L"I", L"Other"}}),
                                                          version(L"VA", {{L"T", L"Texts"}})});
    ASSERT_EQ(mapped.size(), 2u);  // no answer queued: OK
    EXPECT_EQ(versionOf(mapped[0]), L"VA");
    EXPECT_EQ(versionOf(mapped[1]), L"VA");

    const std::vector<goxPageItem*> only = copy({frame(L"Images", L"V2")}, {version(L"VC", {})});
    ASSERT_EQ(only.size(), 1u);
    EXPECT_EQ(versionOf(only[0]), L"VC");
    EXPECT_EQ(questions().size(), 2u);  // the answers of one call are not remembered in the next
}

TEST_F(CopyToDestination, NothingIsCopiedWhenEitherDocumentHasNoHost)
{
    const std::set<goxPageItem*> items = {frame(L"Texts", L"")};
    std::vector<goxPageItem*> copies;
    goxDocument none;
    source.document.copyToDestination(none, 0, 0, 0, items, {}, {}, copies);
    none.copyToDestination(destination.document, 0, 0, 0, items, {}, {}, copies);
    EXPECT_TRUE(copies.empty());
    EXPECT_TRUE(source.store.document->calls.empty());
    EXPECT_EQ(existingCopies(), 0u);
}

goxPlanMountRef mountRef(const std::wstring& object, const std::wstring& plan, const goxCell& cell, int mountType)
{
    goxPlanMountRef mount;
    mount.objects = {goxKOVAObjectRef(object, L"Product")};
    mount.planID = plan;
    mount.cell = cell;
    mount.mountSource = L"D1";
    mount.mountType = mountType;
    return mount;
}

// Mounted from plan "PP1" into two cells: object P100 on page number 2, P101 on page number 3.
TEST(PickupPlanItems, CopiesEveryCellShiftedFromThePlansFirstPageAndMarksThem)
{
    PlanDocument target;
    PlanDocument source;
    goxKOVAPlaceDataHolder holder;
    holder.planID = L"PP1";
    holder.cell = goxCell(10, 20, 50, 60, L"c1");
    holder.object = goxKOVAObjectRef(L"P100", L"Product");
    Frame& first = source.store.add(Frame::Text, L"Texts", 610, 50, 700, 90, 1);
    first.placeData = holder.toString();
    holder.object = goxKOVAObjectRef(L"P101", L"Product");
    holder.cell = goxCell(60, 20, 90, 60, L"c2");
    Frame& second = source.store.add(Frame::Asset, L"Images", 1210, 50, 1300, 90, 2);
    second.placeData = holder.toString();
    source.host->mounts = {mountRef(L"P100", L"PP1", goxCell(10, 20, 50, 60, L"c1"), 1),
                           mountRef(L"P101", L"PP1", goxCell(60, 20, 90, 60, L"c2"), 3),
                           mountRef(L"P102", L"PP2", goxCell(), 1)};
    goxObjectDetail plan;
    plan.object = goxKOVAObjectRef(L"PP1", L"Planned Page");

    EXPECT_FALSE(target.document.pickupPlanItems(source.document, plan.object, {}, plan, 3));  // no such page
    EXPECT_FALSE(target.document.pickupPlanItems(goxDocument(), plan.object, {}, plan, 0));    // no source host
    // A plan the source does not hold: nothing to pick up.
    EXPECT_TRUE(target.document.pickupPlanItems(source.document, goxKOVAObjectRef(L"PP9", L"Planned Page"), {}, plan, 0));
    EXPECT_TRUE(target.store.frames().empty());

    EXPECT_TRUE(target.document.pickupPlanItems(source.document, plan.object, {}, plan, 0));
    ASSERT_EQ(target.store.frames().size(), 2u);
    // Shifted by the target page's x minus that of page 2, the plan's first page; not moved down.
    EXPECT_EQ(target.store.frames()[0]->l, 10);
    EXPECT_EQ(target.store.frames()[1]->l, 610);
    EXPECT_EQ(target.store.frames()[1]->t, 50);
    const auto& marked = target.store.document->markedPlaceData;
    ASSERT_EQ(marked.size(), 2u);
    EXPECT_EQ(marked[0].plan, plan.object);
    EXPECT_EQ(marked[0].cell, goxCell(10, 20, 50, 60, L"c1"));
    EXPECT_EQ(marked[0].getObjectRef(), goxKOVAObjectRef(L"P100", L"Product"));
    EXPECT_EQ(marked[0].mountSource, L"D1");
    EXPECT_NEAR(marked[0].destLocation.x, 10 * 72 / 25.4, 1e-9);
    EXPECT_NEAR(marked[0].destLocation.y, 20 * 72 / 25.4, 1e-9);
    EXPECT_EQ(marked[1].mountType, 3);
    // The source frames stay where they were.
    EXPECT_EQ(first.l, 610);
    EXPECT_TRUE(second.exists);
}

}  // namespace

} // namespace goxDocumentCopyTest
