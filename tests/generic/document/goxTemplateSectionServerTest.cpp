// A template section of asset frames rebuilt from the sample server's references, and left as
// it was when the server cannot be read.
#include <gtest/gtest.h>

#include "DocumentFixture.h"
#include "goxDBInterface.h"
#include "support/SampleLogin.h"

namespace goxTemplateSectionServerTest {

using kovatest::Frame;

namespace {

// Builds a template section out of placed image frames, updates it through one of them, and
// compares the objects the store shows afterwards. The update starts on the item of the last frame
// yet also changes the other parts, so each test drives the whole section from a single item.
// Section membership travels in the frame's data, which the fixture writes before any item is
// made. The failure tests record the page data first and demand the same text afterwards, together
// with an unchanged frame count.
class SectionServer : public kovatest::LoggedInDocumentTest {
protected:
    // A part of the section of P100's accessories showing their main image.
    Frame& part(const std::wstring& object, double top)
    {
        Frame& frame = asset(object, L"ref.mainImage");
        // With tops 20 apart the parts cover 0 to 10, 20 to 30 and 40 to 50, so they do not
        // overlap and have a clear order.
        frame.box(0, top, 10, top + 10);
        // This is a local holder: the changes below reach the frame only through setData().
        goxKOVAPageItemDataHolder data = frame.data();
        data.attribID.setSourceRef(goxAttribID::SourceRefID(L"ref.accessory"), L"");
        data.parentObjectRef = goxKOVAObjectRef(L"P100", L"Product");
        data.sectionID = 1;
        data.gap = 5;
        frame.setData(data);
        return frame;
    }
    std::vector<std::wstring> shown() const { return store.shownObjects(); }
    static goxUpdateOptions sections()
    {
        goxUpdateOptions options = goxUpdateOptions::everything(false);
        options.templateSection = true;
        options.displayUpdateCount = false;
        return options;
    }
};

TEST_F(SectionServer, PartsFollowTheParentsReferences)
{
    part(L"P999", 0);
    part(L"P103", 20);
    Frame& last = part(L"P998", 40);
    // The counts live in a singleton, so they are reset to make the total at the end belong to
    // this update alone.
    goxUpdateCounts::it()->reset();
    auto item = store.item(last);
    EXPECT_TRUE(item->update(sections()));
    // P103 stays, the first other part is rebuilt for P104, the surplus (this frame) goes.
    EXPECT_EQ(shown(), (std::vector<std::wstring>{L"P104", L"P103"}));
    EXPECT_FALSE(last.exists);
    // The item outlives its frame here; once the update has removed the frame, the item must no
    // longer hold a helper.
    EXPECT_EQ(item->getHelper(), nullptr);
    EXPECT_EQ(goxUpdateCounts::it()->templateSectionCount, 2);
}

TEST_F(SectionServer, AFaultOnTheObjectListLeavesTheSectionAsItWas)
{
    Frame& first = part(L"P999", 0);
    Frame& last = part(L"P998", 20);
    const std::wstring before = first.pageData() + last.pageData();
    ASSERT_TRUE(server->injectFault("getObjectList", "kind=fault&string=busy&times=5"));
    EXPECT_FALSE(store.item(last)->update(sections()));
    goxLayerMap map;
    // The same item answers true here although update() answered false, so the return value does
    // not tell whether the section was rebuilt; the comparisons below do.
    EXPECT_TRUE(store.item(last)->processTemplateSectionLayerAction(map, false, goxPageItem::UpdateValue));
    EXPECT_EQ(first.pageData() + last.pageData(), before);
    EXPECT_EQ(shown(), (std::vector<std::wstring>{L"P999", L"P998"}));
    EXPECT_EQ(store.frames().size(), 2u);
    EXPECT_TRUE(assets.mounts.empty());
}

TEST_F(SectionServer, AFailedLookupOfTheMasterVersionLeavesTheSectionAsItWas)
{
    Frame& first = part(L"P999", 0);
    Frame& last = part(L"P998", 20);
    for (Frame* frame : {&first, &last}) {
        goxKOVAPageItemDataHolder data = frame->data();
        data.masterVersionObjectID = L"V-100";
        frame->setData(data);
    }
    const std::wstring before = first.pageData() + last.pageData();
    for (const char* kind : {"fault", "drop", "malformed"}) {
        SCOPED_TRACE(kind);
        // Each pass must ask the server again; a mapping still cached would bypass the injected
        // failure and break the count below.
        goxDBInterface::it()->clearCache();
        host::Session::current().clearAlerts();
        ASSERT_TRUE(server->injectFault("getMapping", std::string("kind=") + kind));
        const int mappings = server->count("op getMapping");
        EXPECT_FALSE(store.item(last)->update(sections()));
        // Exactly one more request shows that the lookup was sent and not repeated after its
        // failure.
        EXPECT_EQ(server->count("op getMapping"), mappings + 1);
        EXPECT_EQ(host::Session::current().alerts().size(), 1u);
        EXPECT_EQ(first.pageData() + last.pageData(), before);
        EXPECT_EQ(shown(), (std::vector<std::wstring>{L"P999", L"P998"}));
        EXPECT_EQ(store.frames().size(), 2u);
        server->control("clear-faults");
    }
    // Answered, the section follows the references in the version.
    EXPECT_TRUE(store.item(last)->update(sections()));
    // No part shows a wanted object yet, so both are filled in reference order, unlike the first
    // test, where P103 keeps its place.
    EXPECT_EQ(shown(), (std::vector<std::wstring>{L"P103", L"P104"}));
}

}  // namespace

} // namespace goxTemplateSectionServerTest
