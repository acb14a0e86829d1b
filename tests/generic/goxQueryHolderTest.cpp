/*
 * Checks how wanted attributes, tables and groups are gathered into requests, one for each object.
 * Where an addition lands in a goxQueryHolder depends on the levels opened so far by enter and
 * enterRepeat and closed by leave and leaveRepeat, so the order of these calls is part of each
 * test. An addition without an object goes to the level on top, while one that names another
 * object goes to that object's own request. The tests then read the selector trees from
 * getQueryRequests and compare whole sets, so an entry that lands on the wrong level fails as
 * well.
 */
#include <gtest/gtest.h>

#include <memory>

#include "goxObjectRetrievalInterface.h"
#include "goxQueryHolder.h"
#include "support/CachedLog.h"

namespace goxQueryHolderTest {

namespace {

const goxContextID C(L"ctx");
const goxWorkspaceID W(L"ws");
const goxKOVAObjectRef P1(L"P1", L"Product");
const goxKOVAObjectRef P2(L"P2", L"Product");
const goxKOVAObjectRef NONE;

// An empty source leaves the source reference unset, which is also how the tests spell an
// attribute that is stored without its source.
goxAttribID attr(const wchar_t* id, const wchar_t* source = L"")
{
    goxAttribID a(id, 0, {});
    if (*source)
        a.setSourceRef(goxAttribID::SourceRefID(source), L"");
    return a;
}

// With the default attribute the frame stands for the object alone. An attribute with an id or a
// source makes enter do more: request that attribute, or open a level for the source.
goxKOVAPageItemDataHolder frame(const goxKOVAObjectRef& object, const goxAttribID& attribute = goxAttribID())
{
    goxKOVAPageItemDataHolder data;
    data.objectRef = object;
    data.attribID = attribute;
    data.templateContextID = C;
    data.workspaceID = W;
    return data;
}

// Context and workspace stay empty, so the request has to get them from elsewhere. Passing NONE as
// the object means the level that is open at the moment.
void addText(goxQueryHolder& holder, const goxKOVAObjectRef& object, const wchar_t* id, const wchar_t* source = L"")
{
    holder.addAttrib(attr(id, source), goxContextID(), goxWorkspaceID(), object, L"", L"");
}

TEST(QueryHolder, FramesOfOneObjectShareOneRequest)
{
    goxQueryHolder holder;
    const auto first = frame(P1);
    holder.enter(first, L"");
    holder.addAttrib(attr(L"a1"), C, W, P1, L"", L"");
    holder.leave(first);
    // A second holder for the same object, so the merge has to go by the object reference and not
    // by the identity of the frame data.
    const auto second = frame(P1);
    holder.enter(second, L"");
    holder.addAttrib(attr(L"a2"), C, W, P1, L"", L"");
    holder.addTable(attr(L"t1", L"acc"), C, W, P1, L"", L"");
    holder.leave(second);

    const auto requests = holder.getQueryRequests();
    ASSERT_EQ(requests.size(), 1u);
    const goxObjectDetailSelector* selector = requests[0].setGetObjectDetails();
    ASSERT_NE(selector, nullptr);
    EXPECT_EQ(selector->attributes, (std::set<goxAttribID>{attr(L"a1"), attr(L"a2")}));
    EXPECT_EQ(selector->assetForm, goxObjectRetrievalInterface::it()->getImageType());
    // A source goes to its sub-selector, stored without the source.
    const auto sub = selector->subSelectors.find(goxAttribID::SourceRefID(L"acc"));
    ASSERT_NE(sub, selector->subSelectors.end());
    EXPECT_EQ(sub->second.tables, std::set<goxAttribID>{attr(L"t1")});
    EXPECT_EQ(sub->second.tableForm, 2);
    EXPECT_EQ(requests[0].context, C);
    EXPECT_EQ(requests[0].workspace, W);
}

TEST(QueryHolder, AnotherObjectInsideAFrameGetsItsOwnRequest)
{
    goxQueryHolder holder;
    // The attribute has a source but no id, so it only chooses a level and asks for nothing
    // itself.
    const auto placed = frame(P1, attr(L"", L"acc"));
    holder.enter(placed, L"plan");  // opens the "acc" level of P1
    addText(holder, P2, L"x");     // another object: a top-level request of its own
    addText(holder, NONE, L"y");   // still inside P1's "acc" level
    holder.leave(placed);
    addText(holder, NONE, L"z");   // back at P1's top level

    const auto requests = holder.getQueryRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].object, P1);
    EXPECT_EQ(requests[0].plan, L"plan");
    EXPECT_EQ(requests[1].object, P2);
    EXPECT_EQ(requests[1].plan, L"plan");  // filled from the root
    EXPECT_EQ(requests[1].setGetObjectDetails()->attributes, std::set<goxAttribID>{attr(L"x")});
    const goxObjectDetailSelector* root = requests[0].setGetObjectDetails();
    // Exact equality shows that neither x nor y slipped into the top level of P1.
    EXPECT_EQ(root->attributes, std::set<goxAttribID>{attr(L"z")});
    EXPECT_EQ(root->subSelectors.at(goxAttribID::SourceRefID(L"acc")).attributes, std::set<goxAttribID>{attr(L"y")});
}

TEST(QueryHolder, FrameAssetsAndGroups)
{
    goxQueryHolder holder;
    // Here the attribute has an id and no source. It becomes a requested attribute of the request,
    // and its id also names the sub-selector that asks for all assets.
    auto placed = frame(P1, attr(L"img"));
    holder.enter(placed, L"");
    holder.leave(placed);
    auto linked = frame(P2);
    // With a root object set, the frame's own object P2 becomes an asset selector, and it carries
    // the version of the root.
    linked.rootObjectRef = goxKOVAObjectRef(L"R", L"Asset");
    linked.rootVersion = L"v3";
    holder.enter(linked, L"");
    holder.leave(linked);
    // Both frames are left by now, yet the group for P2 joins the second request instead of
    // starting a third.
    holder.addAttribGroup(attr(L"grp"), C, W, P2, L"", L"", {attr(L"m1")});

    const auto requests = holder.getQueryRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].requestedAttributes, std::set<goxAttribID>{attr(L"img")});
    const goxObjectDetailSelector* first = requests[0].setGetObjectDetails();
    const auto& assets = first->subSelectors.at(goxAttribID::SourceRefID(L"img"));
    EXPECT_TRUE(assets.getAllAsset);
    const goxObjectDetailSelector* second = requests[1].setGetObjectDetails();
    ASSERT_EQ(second->assetSelectors.size(), 1u);
    EXPECT_EQ(second->assetSelectors.begin()->object, P2);
    EXPECT_EQ(second->assetSelectors.begin()->version, L"v3");
    EXPECT_TRUE(second->getAllAsset);
    ASSERT_EQ(second->attributeGroups.size(), 1u);
    EXPECT_EQ(second->attributeGroups.begin()->groupID, L"grp");
}

TEST(QueryHolder, ContractReports)
{
    goxQueryHolder holder;
    {
        kovatest::CachedLog log;
        addText(holder, NONE, L"a");  // nothing to add to, nothing reported
        // Without an object and without an active request there is nothing to change, so the call
        // reports and creates no request.
        holder.setRootQuery(C, W, NONE, L"", L"");
        EXPECT_EQ(log.count("setRootQuery - no object id and no active root request"), 1u);
        EXPECT_TRUE(holder.getQueryRequests().empty());
        EXPECT_FALSE(holder.isValidToAdd(NONE));
    }
    holder.addObject(C, W, P1, L"", L"");
    // The object added just before is now the active request, so an addition without an object has
    // a target.
    EXPECT_TRUE(holder.isValidToAdd(NONE));
    kovatest::CachedLog log;
    holder.leaveRepeat();
    EXPECT_EQ(log.count("leaveRepeat not enough selectors in the stack"), 1u);
    holder.enterRepeat(L"children");
    holder.enterRepeat(L"deeper");
    holder.setRootQuery(C, W, P2, L"", L"");  // a root change inside open levels still changes it
    EXPECT_EQ(log.count("setRootQuery - active selector size too large"), 1u);
    addText(holder, NONE, L"b");
    const auto requests = holder.getQueryRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].setGetObjectDetails()->attributes, std::set<goxAttribID>{attr(L"b")});
    // The level "deeper" was opened inside "children", so the top of P1 shows a single
    // sub-selector.
    const auto& children = requests[0].setGetObjectDetails()->subSelectors;
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(children.begin()->first.getNodeFilter(), L"children");
}

TEST(QueryHolder, LeavePopsOnlyWhatItsEnterPushed)
{
    // The frame is entered while nothing is valid to add, so its enter opens no level; its leave
    // used to pop whatever level was on top (here the repeat opened after it).
    goxQueryHolder holder;
    const auto unplaced = frame(NONE, attr(L"", L"acc"));
    holder.enter(unplaced, L"");
    holder.addObject(C, W, P1, L"", L"");
    holder.enterRepeat(L"kids");
    kovatest::CachedLog log;
    holder.leave(unplaced);
    // Lands in the repeat only if the leave before it popped nothing.
    addText(holder, NONE, L"in-repeat");
    holder.leaveRepeat();
    addText(holder, NONE, L"top");
    // These words occur in the reports of both leave and leaveRepeat, so zero covers the two of
    // them.
    EXPECT_EQ(log.count("not enough"), 0u);

    const auto requests = holder.getQueryRequests();
    ASSERT_EQ(requests.size(), 1u);
    const goxObjectDetailSelector* root = requests[0].setGetObjectDetails();
    EXPECT_EQ(root->attributes, std::set<goxAttribID>{attr(L"top")});
    EXPECT_EQ(root->subSelectors.begin()->second.attributes, std::set<goxAttribID>{attr(L"in-repeat")});

    // A leave without any enter pops nothing.
    holder.enterRepeat(L"kids");
    // The enter of this frame was used up by the earlier leave, so this one is reported even
    // though a repeat level is open.
    holder.leave(unplaced);
    EXPECT_EQ(log.count("leave - not enough entries in the active selector stack"), 1u);
}

TEST(QueryHolder, RequestsOutliveTheHolder)
{
    goxPlaceData request;
    request.appendItem(P1);
    request.versionDetail.versionID = L"V1";
    request.versionDetail.contextID = C;
    auto holder = std::make_unique<goxQueryHolder>(request);
    addText(*holder, NONE, L"a");  // the place request's object and version by default
    holder->enterRepeat(L"kids");
    addText(*holder, NONE, L"b");
    const auto requests = holder->getQueryRequests();
    // From here on the copied requests must stand on their own, down to the nested selectors read
    // below.
    holder.reset();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].object, P1);
    EXPECT_EQ(requests[0].version, L"V1");
    EXPECT_EQ(requests[0].context, C);
    EXPECT_EQ(requests[0].setGetObjectDetails()->subSelectors.begin()->second.attributes,
              std::set<goxAttribID>{attr(L"b")});
    // A holder made without place data has no default object and so no request.
    EXPECT_TRUE(goxQueryHolder().getQueryRequests().empty());
}

}  // namespace

} // namespace goxQueryHolderTest
