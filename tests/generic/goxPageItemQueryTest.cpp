// What a frame adds to the batched prefetch: its source-reference query, and a layer action's
// query, asked once per section through its last part with the parent object as object.
#include <gtest/gtest.h>

#include "goxPageItem.h"
#include "goxQueryHolder.h"
#include "support/PageItemDoubles.h"

namespace goxPageItemQueryTest {

using kovatest::Frame;

namespace {

// Records the calls of the kind's own layer-action query.
class SpyKind : public goxPageItem {
public:
    using goxPageItem::getLayerActionQuery;
    using goxPageItem::goxPageItem;
    // This overload hides the inherited ones, so the using-declaration above brings back the
    // two-argument form that the tests call. The tests see from the recorded flags whether the
    // base forwarded to the kind, and with which source flag. Nothing is added to the holder here,
    // so a request found in it later was put there by the base.
    void getLayerActionQuery(goxQueryHolder&, const LayerVersionDetails&, bool hasSource) override
    {
        calls.push_back(hasSource);
    }
    std::vector<bool> calls;
};

// Frames made here share section ID 4, the parent object and the plan. Those made with a source
// therefore form one section in the order they were added, and the one added last is its last
// part.
class FrameQueries : public ::testing::Test {
protected:
    Frame& frame(bool source, const std::wstring& object)
    {
        Frame& f = store.add(Frame::Group, L"Products", 0, 0, 10, 10);
        goxKOVAPageItemDataHolder data;
        data.sectionID = 4;
        // Without the source reference a frame counts as plain, even though it carries the same
        // section ID as the others.
        if (source)
            data.attribID.setSourceRef(goxAttribID::SourceRefID(L"DS"), L"");
        data.objectRef = goxKOVAObjectRef(object, L"Product");
        data.parentObjectRef = goxKOVAObjectRef(L"PARENT", L"Product");
        data.masterVersionObjectID = L"V-OLD";
        f.setData(data);
        goxKOVAPlaceDataHolder place;
        place.planID = L"PLAN-1";
        // The plan travels as text in the frame's place data, and the tests expect to find it
        // again in the request.
        f.placeData = place.toString();
        return f;
    }
    std::unique_ptr<SpyKind> spy(const Frame& f)
    {
        return std::make_unique<SpyKind>(new kovatest::PageItemHelperDouble(store, f.uid));
    }
    static LayerVersionDetails details()
    {
        LayerVersionDetails d;
        d.versionObjectID = L"V-NEW";
        d.contextID = goxContextID(L"2");
        d.workspaceID = goxWorkspaceID(L"WS");
        return d;
    }

    kovatest::FrameStore store;
    kovatest::PageFactoryDouble factory{store};
};

TEST_F(FrameQueries, LayerActionQueryOfASectionGoesThroughItsLastPart)
{
    const Frame& plain = frame(false, L"P0");
    const Frame& first = frame(true, L"P1");
    const Frame& last = frame(true, L"P2");

    // One holder serves the three items, so its request list accumulates: still empty after the
    // plain frame and the first part, one entry after the last part.
    goxQueryHolder query;
    auto plainItem = spy(plain);
    plainItem->getLayerActionQuery(query, details());
    EXPECT_EQ(plainItem->calls, std::vector<bool>{false});

    auto firstItem = spy(first);
    firstItem->getLayerActionQuery(query, details());
    // P2 follows in section 4, so P1 is not the last part: the kind's own query is not called and
    // no request is added.
    EXPECT_TRUE(firstItem->calls.empty());
    EXPECT_TRUE(query.getQueryRequests().empty());

    auto lastItem = spy(last);
    lastItem->getLayerActionQuery(query, details());
    EXPECT_EQ(lastItem->calls, std::vector<bool>{true});
    const std::vector<goxObjectDetailRequest> requests = query.getQueryRequests();
    ASSERT_EQ(requests.size(), 1u);
    // The request names the parent object rather than P2, and takes version, context and workspace
    // from the details passed in, not the V-OLD stored in the frame.
    EXPECT_EQ(requests[0].object, goxKOVAObjectRef(L"PARENT", L"Product"));
    EXPECT_EQ(requests[0].version, L"V-NEW");
    EXPECT_EQ(requests[0].context.getID(), L"2");
    EXPECT_EQ(requests[0].workspace.getID(), L"WS");
    EXPECT_EQ(requests[0].plan, L"PLAN-1");
    EXPECT_EQ(last.data().masterVersionObjectID, L"V-OLD");  // the frame itself is not changed
}

TEST_F(FrameQueries, SourceReferenceQuery)
{
    goxQueryHolder query;
    auto plain = store.item(frame(false, L"P0"));
    plain->addDBQueryTo(query);
    plain->doneChildren(query);
    EXPECT_TRUE(query.getQueryRequests().empty());

    // P1 is the sole sourced frame here and so its own last part. Unlike the layer action, this
    // query asks for the frame's own object, not for the parent.
    auto section = store.item(frame(true, L"P1"));
    section->addDBQueryTo(query);
    section->doneChildren(query);
    const std::vector<goxObjectDetailRequest> requests = query.getQueryRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].object, goxKOVAObjectRef(L"P1", L"Product"));
    EXPECT_EQ(requests[0].plan, L"PLAN-1");
}

}  // namespace

} // namespace goxPageItemQueryTest
