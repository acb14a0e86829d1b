// The object detail values and requests on their own: the dump text, value strings, related
// details by source, and requests that own their selectors.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "goxObjectDetail.h"
#include "goxObjectDetailRequest.h"

namespace goxObjectDetailTest {

namespace {

// Builds object details and requests in memory and checks the text, copies and comparisons they
// give, with no server involved. One helper makes a Product in workspace Main and context 1 from
// an ID and a name. The other catches what dump() writes to a stdio stream as a string, so that
// nested dumps can be compared as a whole. The request test follows who owns a selector through
// repeated setters, copying and self-assignment.
std::string dumped(const goxObjectDetail& d) {
    char* buffer = nullptr;
    size_t size = 0;
    FILE* stream = open_memstream(&buffer, &size);
    d.dump(stream);
    // The memory stream brings buffer and size up to date on a flush or close, so the close has to
    // come before the text is read. The buffer then belongs to the caller and must be freed.
    fclose(stream);
    std::string text(buffer, size);
    std::free(buffer);
    return text;
}

goxObjectDetail detail(const std::wstring& id, const std::wstring& name) {
    goxObjectDetail d;
    d.workspace = goxWorkspaceID(L"Main");
    d.context = goxContextID(L"1");
    d.object = goxKOVAObjectRef(id, L"Product");
    d.name = name;
    return d;
}

}  // namespace

TEST(goxObjectDetail, DumpTexts) {
    goxObjectDetail plain = detail(L"P1", L"Lens");
    EXPECT_EQ(dumped(plain), "goxOjectDetail(Main, 1, P1,\n                Product\n                Lens)\n");

    goxObjectDetail parent = detail(L"P0", L"Camera");
    parent.children[goxAttribID::SourceRefID(L"ref.accessory", L"NF")].push_back(plain);
    goxAttributeValue value;
    value.attribute = goxAttribID(L"attr.keywords", 0, goxTransformation::ID());
    // The percent sign checks that values are written as text and not taken as a printf format.
    value.values = {L"a", L"b%s"};
    parent.attributeValues.push_back(value);
    goxAssetDetail asset;
    asset.name = L"x.png";
    parent.assets.push_back(asset);
    // The child's part is its own dump, reused here, so a change to the plain format shows in both
    // expectations.
    EXPECT_EQ(dumped(parent), "goxOjectDetail(Main, 1, P0,\n   ref.accessory - \n         " + dumped(plain) +
                                  "\n                goxAttributeValue(attr.keywordsa, b%s)"
                                  "\n                goxAssetDetail(x.png, , , , , , true, , 0, 0, , )\n"
                                  "\n                Product\n                Camera)\n");
    EXPECT_EQ(goxObjectDetail().status, L"OK");
}

TEST(goxObjectDetail, ValuesAndRelatedDetails) {
    goxAttributeValue v;
    EXPECT_TRUE(v.empty());
    v.values = {L"a", L"b"};
    EXPECT_EQ(v.getValueString(L", "), L"a, b");
    goxAttributeValue withAsset = v;
    // One asset is enough to switch the result: the asset's text is returned and the values a and
    // b no longer appear.
    withAsset.assets.emplace_back();
    EXPECT_EQ(withAsset.getValueString(L", "), goxAssetDetail().toString());
    goxAttributeValue same;
    same.values = {L"x", L"y"};
    // Both hold two values of one character, so neither sorts before the other although their
    // texts differ.
    EXPECT_FALSE(goxAttributeValue::ValueLengthCompare()(v, same));
    EXPECT_FALSE(goxAttributeValue::ValueLengthCompare()(same, v));

    goxObjectDetail d = detail(L"C1", L"Group");
    d.children[goxAttribID::Factory::createChildrenSource(L"X").getSourceRef()].push_back(detail(L"P1", L"a"));
    // A child filed under the source X is not found by the call without a source.
    EXPECT_TRUE(d.getChildren().empty());
    std::vector<goxObjectDetail> filtered = d.getRefObjects(goxAttribID::Factory::createChildrenSource(L"X").getSourceRef());
    ASSERT_EQ(filtered.size(), 1u);
    // The result is a copy, so renaming its entry must leave the name inside d as it was.
    filtered[0].name = L"changed";
    EXPECT_EQ(d.getRefObjects(goxAttribID::Factory::createChildrenSource(L"X").getSourceRef())[0].name, L"a");
}

TEST(goxObjectDetailRequest, OwnsItsSelector) {
    goxObjectDetailRequest a(goxWorkspaceID(L"Main"), goxContextID(L"1"), goxKOVAObjectRef(L"P1", L"Product"),
                             goxContextID(L"9"), L"", L"");
    // The cast picks the const overload, which creates nothing and gives null while no selector is
    // set.
    EXPECT_EQ(static_cast<const goxObjectDetailRequest&>(a).setGetObjectDetails(), nullptr);
    goxObjectDetailSelector* children = a.setGetChildren();
    // A second call hands back the existing selector, so pointers taken earlier stay usable.
    EXPECT_EQ(a.setGetChildren(), children);
    // The copy gets a selector of its own: the flags set through b must not show up in a or behind
    // the children pointer.
    goxObjectDetailRequest b = a;
    b.setGetObjectDetails()->getAllAttr = true;
    b.setGetChildren()->getAllAsset = true;
    EXPECT_FALSE(a.selector->getAllAttr);
    EXPECT_FALSE(children->getAllAsset);
    // Neither the display context nor the differing selectors count in this comparison, but the
    // plan does.
    b.displayContext = goxContextID(L"2");
    EXPECT_TRUE(a.equalIgnoreSel(b));
    b.plan = L"PL";
    EXPECT_FALSE(a.equalIgnoreSel(b));
    goxObjectDetailRequest& alias = a;
    // Assigning a request to itself must not lose the selector it owns.
    a = alias;
    EXPECT_TRUE(a.selector);
}

} // namespace goxObjectDetailTest
