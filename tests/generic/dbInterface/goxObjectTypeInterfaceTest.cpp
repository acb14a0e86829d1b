// The object type service against the sample server: icons as the image files' bytes, user
// type details and their cache per context and workspace.
#include <fstream>
#include <iterator>

#include "support/SampleLogin.h"
#include "goxAttribID.h"
#include "goxObjectTypeInterface.h"

namespace goxObjectTypeInterfaceTest {

namespace {

// A file that cannot be opened gives an empty vector rather than an error, so callers have to
// check for that before they compare.
std::vector<unsigned char> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Starts the server and logs in before each test, so the call counts below come from the test's
// own requests.
class ObjectTypes : public kovatest::SampleLoginTest {
protected:
    void SetUp() override {
        SampleLoginTest::SetUp();
        startAndLogin();
    }
    goxUserTypeDetail detail(const std::wstring& context, const std::wstring& workspace, const std::wstring& id) {
        return goxObjectTypeInterface::it()->getUserTypeDetail(goxContextID(context), goxWorkspaceID(workspace),
                                                               goxUserTypeDetail::ID(id));
    }
    // Counts the requests that reached the server. A count that stays the same after detail()
    // means the answer came from the cache.
    int detailCalls() const { return calls("getUserTypeDetail"); }
};

}  // namespace

TEST_F(ObjectTypes, IconsAreTheImageBytesInServerOrderWithEachEntrysStatus) {
    // Product is asked for twice and Nope is unknown. The reply still has one entry per requested
    // ID, at the same index, with neither merging nor dropping.
    auto list = goxObjectTypeInterface::it()->getObjectTypeList({L"Product", L"Version", L"Nope", L"Product"}, true);
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].status, L"OK");
    EXPECT_EQ(list[0].objectUserTypeID, L"Product");
    EXPECT_TRUE(list[0].iconName.empty());
    auto png = fileBytes(KOVA_SOURCE_DIR "/samples/server/icons/product.png");
    // Without this guard a missing sample file would compare equal to an icon that came back
    // empty.
    ASSERT_FALSE(png.empty());
    EXPECT_EQ(list[0].icon, png);
    EXPECT_EQ(list[3].icon, png);
    // An object type naming a standard icon, and an unknown one: no bytes.
    EXPECT_EQ(list[1].status, L"OK");
    EXPECT_EQ(list[1].iconName, L"Version.gif");
    EXPECT_TRUE(list[1].icon.empty());
    // One unknown type marks only its own entry; the list as a whole is still answered and no
    // alert is raised.
    EXPECT_NE(list[2].status, L"OK");
    EXPECT_EQ(list[2].objectUserTypeID, L"Nope");
    EXPECT_TRUE(list[2].icon.empty());
    EXPECT_EQ(list[2].toString(), L"goxObjectTypeDetail(Nope, )");
    EXPECT_NE(lastRequest().find("<getStandardIcons_3>true</getStandardIcons_3>"), std::string::npos);
    // Nothing is cached.
    goxObjectTypeInterface::it()->getObjectTypeList({L"Product"}, false);
    // One call for the list of four and one for Product alone, although Product had just been
    // fetched.
    EXPECT_EQ(calls("getObjectUserTypeIcon"), 2);
    EXPECT_EQ(alertCount(), 0u);
}

TEST_F(ObjectTypes, AnEmptyTypeListIsStillSent) {
    EXPECT_TRUE(goxObjectTypeInterface::it()->getObjectTypeList({}, false).empty());
    EXPECT_EQ(calls("getObjectUserTypeIcon"), 1);
    std::string request = lastRequest();
    // An empty element may be written as a tag pair or as a self-closing tag; both mean the same
    // in XML, so either passes.
    EXPECT_TRUE(request.find("<objectUserTypeList_2></objectUserTypeList_2>") != std::string::npos ||
                request.find("<objectUserTypeList_2/>") != std::string::npos)
        << request;
    EXPECT_EQ(alertCount(), 0u);
}

// Context 2 answers German names and context 1 English ones, which makes it visible which context
// a detail was fetched for.
TEST_F(ObjectTypes, UserTypeDetailWithChildrenNamesPerContextAndValidAttributes) {
    goxUserTypeDetail attributes = detail(L"2", L"Main", goxUserTypeDetail::ID::createAttributeType().getID());
    EXPECT_EQ(attributes.status, L"OK");
    EXPECT_EQ(attributes.info.id.getID(), L"varlo.normalattribute");
    EXPECT_EQ(attributes.info.name, L"Attribut");
    EXPECT_TRUE(attributes.children.empty());
    // The empty "validAttr" is skipped; each ID holds only its text.
    ASSERT_EQ(attributes.validAttr.size(), 3u);
    EXPECT_EQ(attributes.validAttr[0].getID(), L"attr.name");
    EXPECT_EQ(attributes.validAttr[1].getID(), L"attr.description");
    EXPECT_TRUE(attributes.validAttr[1].isSimpleAttribID());
    // The text form puts each valid attribute on its own line, indented by three spaces, after the
    // status, ID and name.
    EXPECT_EQ(attributes.toString(),
              L"goxUserTypeDetail(OK, varlo.normalattribute, Attribut\n   attr.name\n   attr.description\n   attr.material\n)\n");

    // The counterpart of the attribute type: this one has children and no valid attributes, and
    // its text form lists each child as ID and name.
    goxUserTypeDetail prices = detail(L"2", L"Main", goxUserTypeDetail::ID::createCommercialTermRoot().getID());
    EXPECT_EQ(prices.info.name, L"Preise");
    ASSERT_EQ(prices.children.size(), 2u);
    EXPECT_EQ(prices.children[1].id.getID(), L"price.dealer");
    EXPECT_EQ(prices.children[1].name, L"H\u00e4ndlerpreis");
    EXPECT_TRUE(prices.validAttr.empty());
    EXPECT_EQ(prices.toString(), L"goxUserTypeDetail(OK, Term-list user-type root, Preise\n"
                                 L"   price.retail, Verkaufspreis\n   price.dealer, H\u00e4ndlerpreis\n)\n");
    // Two different IDs in the same context and workspace cost one call each; the second does not
    // push the scope out of the cache.
    EXPECT_EQ(detailCalls(), 2);

    // Another context drops the cache: English names, fetched again.
    EXPECT_EQ(detail(L"1", L"Main", L"Term-list user-type root").children[1].name, L"Dealer price");
    EXPECT_EQ(detailCalls(), 3);
    EXPECT_EQ(alertCount(), 0u);
}

// The cache holds one scope at a time: a change of context, workspace or login empties it, and
// within a scope each ID is fetched once.
TEST_F(ObjectTypes, UserTypesAreFetchedOncePerContextAndWorkspaceAndLogin) {
    goxUserTypeDetail first = detail(L"1", L"Main", L"Product");
    goxUserTypeDetail second = detail(L"1", L"Main", L"Product");
    EXPECT_EQ(detailCalls(), 1);
    EXPECT_EQ(second.toString(), first.toString());

    // A workspace change drops the whole cache, so going back asks again.
    EXPECT_EQ(detail(L"1", L"Autumn2026", L"Product").info.name, L"Product (autumn)");
    EXPECT_EQ(detailCalls(), 2);
    detail(L"1", L"Main", L"Product");
    // Main was fetched before, but the step to Autumn2026 emptied the cache, so this is a third
    // call and not a hit.
    EXPECT_EQ(detailCalls(), 3);

    // A hit is answered even logged out.
    goxDBInterface::it()->clearUserDetailForTesting();
    EXPECT_EQ(detail(L"1", L"Main", L"Product").toString(), first.toString());
    // This ID was never fetched, so it needs the server. Without a login the answer has an empty
    // status and no request is sent, which leaves the count at 3.
    EXPECT_EQ(detail(L"1", L"Main", L"product.shoe").status, L"");
    EXPECT_EQ(detailCalls(), 3);

    // A new login drops the cache.
    ASSERT_TRUE(login(L"editor", "edit & publish"));
    EXPECT_EQ(detail(L"1", L"Main", L"Product").toString(), first.toString());
    // The text equals the earlier detail, so only the count shows that it was fetched anew.
    EXPECT_EQ(detailCalls(), 4);
}

// A refusal is an answer from the server and is kept like any other; a failed call gives no
// answer, so the next request has to try again.
TEST_F(ObjectTypes, ANonOKDetailIsCachedAFaultIsNot) {
    goxUserTypeDetail unknown = detail(L"1", L"Main", L"no.such.type");
    EXPECT_NE(unknown.status, L"OK");
    EXPECT_FALSE(unknown.status.empty());
    // The refused detail does not echo the requested ID, so callers must not rely on info.id
    // unless the status is OK.
    EXPECT_TRUE(unknown.info.id.empty());
    EXPECT_EQ(detail(L"1", L"Main", L"no.such.type").status, unknown.status);
    EXPECT_EQ(detailCalls(), 1);

    // The fault applies to one call only, so the second request for Product below can succeed.
    server->injectFault("getUserTypeDetail", "kind=fault&string=busy&times=1");
    EXPECT_EQ(detail(L"1", L"Main", L"Product").status, L"");
    EXPECT_EQ(alertCount(), 1u);
    EXPECT_EQ(detail(L"1", L"Main", L"Product").status, L"OK");
    // One call for the unknown type, one that ended in the fault and one that succeeded: 1 + 1 + 1
    // = 3.
    EXPECT_EQ(detailCalls(), 3);
}

} // namespace goxObjectTypeInterfaceTest
