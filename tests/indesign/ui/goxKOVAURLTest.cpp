// "kova://" links: parsing, reading, writing and the object types they name, table by table;
// values that hold the link's own separators surviving a write and a parse; and applying a link
// over the sample server through the UI facade (the version made current, the object's path
// asked for once and shown in the chosen view).
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "UIServerFixture.h"
#include "goxKOVAURL.h"
#include "goxUIDBFacade.h"

namespace goxKOVAURLTest {

struct ReadCase {
    const wchar_t* text;
    const wchar_t* type;
    const wchar_t* key;
    const wchar_t* value;
    const wchar_t* written;
};

TEST(KOVAURL, ParsesReadsAndWritesBack)
{
    const ReadCase cases[] = {
        {L"kova://product", L"", L"id", L"", L"kova://"},
        {L"KOVA://product?id=1", L"", L"id", L"", L"kova://"},
        {L"kova:/product?id=1", L"", L"id", L"", L"kova://"},
        {L"kova://product?id=1&id=2", L"product", L"id", L"2", L"kova://product?id=2"},
        {L"kova://product?id=1&id", L"product", L"id", L"", L"kova://product?id"},
        {L"kova://product?a=b=c", L"product", L"a", L"b=c", L"kova://product?a=b=c"},
        {L"kova://my+type?x=a+b", L"my+type", L"x", L"a b", L"kova://my+type?x=a b"},
        {L"kova://t?a+b=1", L"t", L"a b", L"1", L"kova://t?a b=1"},
        {L"kova://t?ID=1", L"t", L"id", L"", L"kova://t?ID=1"},
        {L"kova://t?v=%2541", L"t", L"v", L"%41", L"kova://t?v=%2541"},
        {L"kova://t?v=%41%42", L"t", L"v", L"AB", L"kova://t?v=%41%42"},
        {L"kova://t?v=%7e", L"t", L"v", L"~", L"kova://t?v=%7e"},
        {L"kova://t?v=50%", L"t", L"v", L"50%", L"kova://t?v=50%"},
        {L"kova://t?v=%4", L"t", L"v", L"%4", L"kova://t?v=%4"},
        {L"kova://t?v=%zz1", L"t", L"v", L"%zz1", L"kova://t?v=%zz1"},
        {L"kova://t?v=%%41", L"t", L"v", L"%A", L"kova://t?v=%%41"},
        // Empty items are kept: the empty key with an empty value.
        {L"kova://t?a=1&&b=2", L"t", L"", L"", L"kova://t?&a=1&b=2"},
        {L"kova://t?", L"t", L"", L"", L"kova://t?"},
        {L"kova://t?a=1&", L"t", L"a", L"1", L"kova://t?&a=1"},
        {L"kova://?id=3", L"", L"id", L"3", L"kova://"},
        // Items print in key order, a key with an empty value alone.
        {L"kova://t?b&a=1", L"t", L"b", L"", L"kova://t?a=1&b"},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(goxKOVAStringUtils::toUTF8(c.text));
        const goxKOVAURL url(c.text);
        EXPECT_EQ(url.getType(), c.type);
        EXPECT_EQ(url.getValue(c.key), c.value);
        EXPECT_EQ(url.getValue(c.key), c.value) << "reading leaves the stored value as it was";
        EXPECT_EQ(url.toString(), c.written);
    }
}

TEST(KOVAURL, AddDataAndTheTypedParts)
{
    goxKOVAURL url(L"kova://t?x=1");
    url.addData(L"x", L"");
    url.addData(L"y", L"");
    EXPECT_EQ(url.toString(), L"kova://t?x=1") << "an empty value adds and changes nothing";
    url.addData(L"x", L"a b");
    EXPECT_EQ(url.getValue(L"x"), L"a+b");
    EXPECT_EQ(url.toString(), L"kova://t?x=a+b");
    EXPECT_EQ(goxKOVAURL(url.toString()).getValue(L"x"), L"a b");

    goxKOVAURL untyped;
    untyped.addData(L"id", L"1");
    EXPECT_EQ(untyped.toString(), L"kova://") << "items without a type print nothing";

    const goxKOVAURL full(L"kova://product?contextid=2&workspaceid=Autumn2026&versionid=V-200&id=P1");
    EXPECT_EQ(full.getContextID().getID(), L"2");
    EXPECT_EQ(full.getWorkspaceID().getID(), L"Autumn2026");
    EXPECT_EQ(full.getVersionID(), L"V-200");
    for (const auto& [editor, read] : std::vector<std::pair<std::wstring, std::wstring>>{
             {L"GOXStructureView", L"GOXStructureView"},
             {L"GOXPublicationView", L"GOXPublicationView"},
             {L"goxstructureview", L""},
             {L"Other", L""}})
        EXPECT_EQ(goxKOVAURL(L"kova://t?editor=" + editor).getEditor(), read);
}

// Values holding "&", "%", "+", "=" or "#" come back whole after a write and a parse.
TEST(KOVAURL, HostileIDsSurviveWriteAndParse)
{
    for (const std::wstring id : {L"A&B", L"50%", L"x=y#z", L"a+b", L"%41", L"a b&c=d", L"plain"}) {
        SCOPED_TRACE(goxKOVAStringUtils::toUTF8(id));
        goxKOVAURL url(L"kova://product?editor=GOXStructureView");
        url.addData(L"id", id);
        const goxKOVAURL back(url.toString());
        EXPECT_EQ(back.getValue(L"id"), id);
        EXPECT_EQ(back.getObjectRef(), goxKOVAObjectRef(id, L"Product"));
        EXPECT_EQ(back.getEditor(), L"GOXStructureView") << "no item added or lost";
    }
    goxKOVAURL url(L"kova://product?id=1");
    url.addData(L"id", L"P 1");
    EXPECT_EQ(url.toString(), L"kova://product?id=P+1") << "other values print as before";
}

TEST(KOVAURL, ObjectTypesAndTypeWordsAreInverse)
{
    struct Case {
        const wchar_t* objectType;
        const wchar_t* userType;
        const wchar_t* word;
        const wchar_t* backType;
    };
    const Case cases[] = {
        {L"Planned Page", L"", L"PlannedPage", L"Planned Page"},
        {L"GOXDocument", L"", L"publicationdocument", L"GOXDocument"},
        {L"Actual Page", L"", L"ActualPage", L"Actual Page"},
        {L"Product", L"", L"product", L"Product"},
        {L"Classification", L"Catalogue", L"classification", L"Classification"},
        {L"Version", L"", L"version", L"Version"},
        {L"GOXDocument", L"varlo.Master Document.InDesign", L"InDesignPublicationTemplate", L"GOXDocument"},
        {L"GOXDocument", L"varlo.PageTemplate.InDesign", L"InDesignPageTemplateDocument", L"GOXDocument"},
        {L"GOXDocument", L"varlo.ProductTemplate.InDesign", L"InDesignProductTemplate", L"GOXDocument"},
        {L"GOXDocument", L"varlo.PriceTemplate.InDesign", L"InDesignPriceTemplate", L"GOXDocument"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(goxKOVAStringUtils::toUTF8(c.word));
        const goxKOVAObjectRef object(L"ID-1", c.objectType);
        EXPECT_EQ(goxKOVAURL::typeWord(object, c.userType), c.word);
        EXPECT_EQ(goxKOVAURL(std::wstring(L"kova://") + c.word + L"?id=ID-1").getObjectRef(),
                  goxKOVAObjectRef(L"ID-1", c.backType));
    }
    EXPECT_EQ(goxKOVAURL(L"kova://AnyPriceTemplate?id=1").getObjectRef().getObjectTypeID(), L"GOXDocument");
    EXPECT_EQ(goxKOVAURL(L"kova://plannedpage?id=1").getObjectRef().getObjectTypeID(), L"Plannedpage");
    EXPECT_EQ(goxKOVAURL(L"kova://?id=1").getObjectRef().getObjectTypeID(), L"");
}

TEST(KOVAURL, NothingSelectedGivesAnEmptyLink)
{
    goxKOVAURL url(L"kova://product?id=1");
    EXPECT_EQ(url.setGOXUrl(goxKOVAURL::STRUCTURE_EDITOR).toString(), L"kova://");
    EXPECT_EQ(url.getValue(L"id"), L"");
    EXPECT_EQ(url.setGOXUrl(goxKOVAURL::PUBLICATION_EDITOR).toString(), L"kova://");
}

// Applying links over the sample server, the views watched through the hook.
class KOVAURLApplyTest : public kovatest::UIServerFixture {
protected:
    void SetUp() override
    {
        UIServerFixture::SetUp();
        goxKOVAURL::viewCallHook = [this](const std::wstring& editor, const std::vector<goxObjectDetail>& path) {
            std::wstring names;
            for (const goxObjectDetail& d : path)
                names += (names.empty() ? L"" : L"/") + d.name;
            shown.emplace_back(editor, names);
        };
    }
    void TearDown() override
    {
        goxKOVAURL::viewCallHook = nullptr;
        UIServerFixture::TearDown();
    }
    // The path requests for that object (setVersion asks for the version's own path).
    int pathRequests(const std::string& objectID) const
    {
        int n = 0;
        for (const std::string& request : server->requests())
            n += request.find("getPathsToObject>") != std::string::npos &&
                 request.find("<objectID>" + objectID + "</objectID>") != std::string::npos;
        return n;
    }

    std::vector<std::pair<std::wstring, std::wstring>> shown;
};

using Shown = std::vector<std::pair<std::wstring, std::wstring>>;

TEST_F(KOVAURLApplyTest, UnchangedVersionAndObjectDoNothing)
{
    const goxKOVAURL url(L"kova://product?versionid=V-100&id=P100");
    const size_t before = server->requests().size();
    url.applyChanges(goxKOVAURL(L"kova://product?versionid=V-100&id=P100&editor=GOXPublicationView"),
                     goxKOVAURL::STRUCTURE_EDITOR);
    EXPECT_EQ(server->requests().size(), before) << "no request at all";
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(goxUIDBFacade::it()->getCurrentVersion().versionID, L"V-100");
}

TEST_F(KOVAURLApplyTest, ANewVersionIsMadeCurrentAndTheSameObjectShown)
{
    const goxKOVAURL url(L"kova://classification?contextid=2&versionid=V-200&id=CL2&editor=GOXStructureView");
    url.applyChanges(goxKOVAURL(L"kova://classification?versionid=V-100&id=CL2"), goxKOVAURL::PUBLICATION_EDITOR);
    EXPECT_EQ(goxUIDBFacade::it()->getCurrentVersion().versionID, L"V-200");
    EXPECT_EQ(pathRequests("CL2"), 1);
    EXPECT_EQ(shown, (Shown{{L"GOXStructureView", L"Catalogue 2026/Cameras"}}));
}

TEST_F(KOVAURLApplyTest, SeveralPathsAndANilPath)
{
    // P103 sits under two classifications and the server adds a nil path: no root is a product,
    // so the first path is shown, in the default editor.
    goxKOVAURL(L"kova://product?versionid=V-100&id=P103").applyChanges(goxKOVAURL(), goxKOVAURL::STRUCTURE_EDITOR);
    EXPECT_EQ(shown, (Shown{{L"GOXStructureView", L"Catalogue 2026/Accessories/50 mm Lens"}}));

    // P114 sits under a classification and under a product: the path from the product is shown in
    // the structure tree at once, then in the link's own editor.
    shown.clear();
    goxKOVAURL(L"kova://product?id=P114&editor=GOXPublicationView").applyChanges(goxKOVAURL(), L"");
    EXPECT_EQ(shown, (Shown{{L"GOXStructureView", L"Hood Kit/Lens Hood 58 mm"},
                            {L"GOXPublicationView", L"Hood Kit/Lens Hood 58 mm"}}));

    // An editor that names no view shows nothing, though the path is asked for.
    shown.clear();
    goxKOVAURL(L"kova://product?id=P103&editor=Other").applyChanges(goxKOVAURL(), L"Nowhere");
    EXPECT_EQ(pathRequests("P103"), 2);
    EXPECT_TRUE(shown.empty());
}

}  // namespace goxKOVAURLTest
