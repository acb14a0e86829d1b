// The page item script provider through scripts over the sample server: attributes, assets and
// tables placed into a text frame, and XML actions on the frame.
#include <gtest/gtest.h>

#include "IinKOVALogicDocCmd.h"
#include "ScriptFixture.h"
#include "goxKOVAStringUtils.h"
#include "goxLog.h"
#include "goxPlaceData.h"
#include "host/LayoutModel.h"
#include "inKOVALogicID.h"
#include "inKOVALogicPageItemScriptProvider.h"
#include "inKOVAPlaceData.h"
#include "support/HostTextFrame.h"

namespace inKOVALogicPageItemScriptProviderTest {

using scripttest::Outcome;

class PageItemScripts : public scripttest::ScriptTest {
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        startAndLogin();
        frame = kovatest::newHostTextFrame({100, 100, 400, 400});
    }
    Outcome call(const std::string& script) { return scripttest::run("var f = app.activeDocument.allPageItems[0];\n" + script); }
    std::string dump() { return IinKOVALogicDocCmd::query(frame.db->GetRootRef())->dumpDocument(true); }

    // A "placedata" request for P110's name as the kind in version V-100.
    static std::string placeRequest(goxPlaceData::TextType type)
    {
        goxVersionDetail version;
        version.versionID = L"V-100";
        goxPlaceData data;
        data.init(version);
        data.appendItem(goxKOVAObjectRef(L"P110", L"Product"), goxAttribID(L"attr.name", 0, goxTransformation::ID()), type);
        data.setDestLocation(goxLocation(110, 110));
        return goxKOVAStringUtils::toUTF8(data.toXMLElement().toString(goxXMLElement::HIERARCHY));
    }

    kovatest::HostTextFrame frame;
};

// The three kinds differ only in the item's text type, which the frame's kind decides on: a text
// frame takes attributes and tables; an asset it cannot take answers false (code 0) and the
// sequence rolls back.
TEST_F(PageItemScripts, PropertyPlacePassesTheKindAndAnswersWhetherItPlaced)
{
    struct Case {
        const char* method;
        const char* attribute;
        const char* result;
        const char* contains;
    };
    const Case cases[] = {
        {"placeAttribute", "attr.name", "true", "M200 Camera"},
        {"placeAsset", "attr.image", "false", nullptr},
        {"placeTable", "TT.Dimensions", "true", nullptr},
    };
    for (const Case& c : cases) {
        const std::string before = dump();
        const Outcome outcome = call(std::string("String(f.") + c.method + "('P110', 'Product', '" + c.attribute +
                                     "', 110, 110, 'V-100'));");
        EXPECT_EQ(outcome.code, 0u) << c.method << ": " << outcome.text;
        EXPECT_EQ(outcome.text, c.result) << c.method;
        if (std::string(c.result) == "false") {
            EXPECT_EQ(dump(), before) << c.method;
            continue;
        }
        EXPECT_NE(dump(), before) << c.method;
        if (c.contains) {
            EXPECT_NE(call("String(f.contents);").text.find(c.contains), std::string::npos);
        }
    }
}

TEST_F(PageItemScripts, PropertyPlaceRefusesPagesUnfetchedVersionsAndMissingParameters)
{
    const std::string before = dump();
    // Scripts reach the method on page items only; called on a page it finds no frame.
    inKOVALogicPageItemScriptProvider provider;
    host::IScriptRequestData request;
    const std::pair<host::ScriptID, host::ScriptData> arguments[] = {
        {host::scriptID("iKoD"), host::ScriptData::string(u"P110")}, {host::scriptID("iKot"), host::ScriptData::string(u"Product")},
        {host::scriptID("iKaD"), host::ScriptData::string(u"attr.name")}, {host::scriptID("iKxc"), host::ScriptData::real(0)},
        {host::scriptID("iKyc"), host::ScriptData::real(0)}, {host::scriptID("iKvD"), host::ScriptData::string(u"V-100")}};
    for (const auto& [id, value] : arguments)
        request.SetRequestData(id, value);
    const auto* pages = frame.db->query<host::PageList>(frame.db->GetRootUID());
    host::IScript page(host::kScriptPage, host::UIDRef(frame.db, pages->GetNthPageUID(0)));
    goxLog::it()->initialise();
    EXPECT_EQ(provider.HandleMethod(inKOVALogicPageItemScriptProvider::kPlaceAttribute, &request, &page), 0xa7a03u);
    EXPECT_EQ(goxLog::it()->getLastError(), L"item not found for property place");
    EXPECT_TRUE(request.GetReturnData().empty());
    EXPECT_EQ(dump(), before);
    const Outcome missing = call("f.placeAttribute('P110', 'Product', 'attr.name', 110, 110);");
    EXPECT_EQ(missing.code, 0xa7a01u) << missing.text;
    // The version's lookup fails with the server: nothing is bound, and the script learns it.
    server->stop();
    const Outcome unfetched = call("f.placeAttribute('P110', 'Product', 'attr.name', 110, 110, 'V-200');");
    EXPECT_EQ(unfetched.code, 0xa7a00u) << unfetched.text;
    EXPECT_EQ(dump(), before);
}

TEST_F(PageItemScripts, XMLActionAnswersThePlaceDataOrPlacesTheRequest)
{
    const std::string before = dump();
    const Outcome stored = call("f.xmlAction('<KOVAPLACE anything=\"1\"><child/></KOVAPLACE>');");
    EXPECT_EQ(stored.code, 0u) << stored.text;
    EXPECT_EQ(stored.text.rfind("<KOVAPLACE", 0), 0u) << stored.text;
    EXPECT_EQ(dump(), before);

    const std::string request = placeRequest(goxPlaceData::AttributeText);
    const Outcome placed = call("f.xmlAction('" + request + "');");
    EXPECT_EQ(placed.code, 0u) << placed.text;
    EXPECT_EQ(placed.text, "OK");
    EXPECT_NE(call("String(f.contents);").text.find("M200 Camera"), std::string::npos);

    // An asset a text frame cannot take: "failed", and the frame as it was.
    const std::string placedState = dump();
    const Outcome failed = call("f.xmlAction('" + placeRequest(goxPlaceData::Asset) + "');");
    EXPECT_EQ(failed.code, 0u) << failed.text;
    EXPECT_EQ(failed.text, "failed");
    EXPECT_EQ(dump(), placedState);
}

}  // namespace inKOVALogicPageItemScriptProviderTest

namespace inKOVAPlaceDataTest {

// The place data of drag data and place commands: the host makes it from its registration, empty,
// and what a caller writes through getData stays for every later getData.
TEST(PlaceData, AFreshInstanceIsEmptyAndKeepsWhatIsWrittenIntoIt)
{
    inKOVALogicBosses::ensureRegistered();
    const host::InterfaceInfo* info = host::Session::current().registry().findInterface(IID_IINKOVAPLACEDATA);
    ASSERT_NE(info, nullptr);
    EXPECT_FALSE(info->persistent);
    std::unique_ptr<host::Component> made = info->make();
    auto* data = dynamic_cast<IinKOVAPlaceData*>(made.get());
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->getData() == goxPlaceData());
    data->getData().appendItem(goxKOVAObjectRef(L"P110", L"Product"));
    data->getData().setDestLocation(goxLocation(10, 20));
    EXPECT_EQ(data->getData().items.size(), 1u);
    EXPECT_EQ(data->getData().destLocation, goxLocation(10, 20));
    // The host's copy for undo compares equal; a change tells them apart.
    std::unique_ptr<host::Component> copy = made->clone();
    EXPECT_TRUE(copy->equals(*made));
    data->getData().placeInGalley = true;
    EXPECT_FALSE(copy->equals(*made));
}

}  // namespace inKOVAPlaceDataTest
