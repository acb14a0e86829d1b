// The page script provider through scripts over the sample server: objects placed relative to the
// page's margins, "placedata" XML actions on the page, and the page's place data holder.
#include <gtest/gtest.h>
#include <regex>

#include "IinKOVALogicDocCmd.h"
#include "ScriptFixture.h"
#include "goxKOVAStringUtils.h"
#include "goxLog.h"
#include "goxPlaceData.h"
#include "host/CommandProcessor.h"
#include "host/LayoutModel.h"
#include "inKOVACommandSequence.h"
#include "inKOVALogicID.h"
#include "inKOVALogicPageScriptProvider.h"
#include "support/CachedLog.h"

namespace inKOVALogicPageScriptProviderTest {

using scripttest::Outcome;

class PageScripts : public scripttest::CatalogueScriptTest {
protected:
    Outcome call(const std::string& script) { return scripttest::run("var p = app.activeDocument.pages[0];\n" + script); }

    // A "placedata" request for the object (P110 unless named) at (10, 20) in version V-100 through
    // the mount source (none when empty).
    static std::string request(const std::wstring& mountSource, const std::wstring& object = L"P110")
    {
        goxVersionDetail version;
        version.versionID = L"V-100";
        goxPlaceData data;
        data.init(version);
        data.appendItem(goxKOVAObjectRef(object, L"Product"));
        if (!mountSource.empty()) {
            data.overrideDefaultTemplate = true;
            data.mountSource = mountSource;
            data.mountType = 2;
        }
        data.setDestLocation(goxLocation(10, 20));
        return goxKOVAStringUtils::toUTF8(data.toXMLElement().toString(goxXMLElement::HIERARCHY));
    }

    // Requests that asked the server for an object's default template.
    size_t defaultTemplateRequests() const
    {
        size_t count = 0;
        for (const std::string& request : server->requests())
            count += request.find("getDefaultTemplate=\"true\"") != std::string::npos ? 1 : 0;
        return count;
    }
};

// The page's margin origin is (180, 36): (10, 20) places at (190, 56); the answer is the
// destination's y after the placement moved it on.
TEST_F(PageScripts, ObjectPlaceStartsAtTheMarginOriginWithTheMountOptionsGiven)
{
    const Outcome outcome =
        call("String(p.placeObject('1', 'Main', 'P110', 'Product', false, false, 'D10', true, 10, 20, 'V-100'));");
    EXPECT_EQ(outcome.code, 0u) << outcome.text;
    EXPECT_GT(std::stod(outcome.text), 56.0) << outcome.text;
    const std::string placed = dump();
    EXPECT_NE(placed.find("<KOVAPLACE MT=\"2\" O=\"P110\" OT=\"Product\" T=\"D10\" X=\"190\" Y=\"56\" />"),
              std::string::npos) << placed;
    EXPECT_NE(placed.find("<LOCATION L=\"190\" T=\"56\""), std::string::npos);
    // The template given overrides the default one, which is not asked for.
    EXPECT_EQ(defaultTemplateRequests(), 0u);
}

// Without a mount source the placement keeps its defaults and looks for the object's default
// template. P101 has none: the placement fails, an error frame says so, and the method fails with
// "produced no result". P110's default template comes with the server's reply and places it.
TEST_F(PageScripts, AFailedObjectPlaceMakesAnErrorFrame)
{
    const size_t before = frames(db);
    const Outcome outcome =
        call("String(p.placeObject('1', 'Main', 'P101', 'Product', false, false, '', true, 10, 20, 'V-100'));");
    EXPECT_EQ(outcome.code, 0xa7a03u) << outcome.text;
    // The mount defaults were left alone: the placement asked the server for the object's default
    // template, as it does only when no template overrides it.
    EXPECT_EQ(defaultTemplateRequests(), 1u);
    EXPECT_EQ(frames(db), before + 1);
    EXPECT_EQ(dump().find("P101"), std::string::npos);
    // A parameter missing: nothing at all.
    EXPECT_EQ(call("p.placeObject('1', 'Main', 'P110', 'Product', false, false, 'D10', true, 10, 20);").code,
              0xa7a01u);
    EXPECT_EQ(frames(db), before + 1);

    const Outcome placed =
        call("String(p.placeObject('1', 'Main', 'P110', 'Product', false, false, '', true, 10, 20, 'V-100'));");
    EXPECT_EQ(placed.code, 0u) << placed.text;
    EXPECT_EQ(defaultTemplateRequests(), 2u);
    EXPECT_GT(frames(db), before + 1);
    EXPECT_NE(dump().find("O=\"P110\""), std::string::npos);
}

TEST_F(PageScripts, XMLActionPlacesRelativeToThePageUnlessToldItIsAPasteboardLocation)
{
    auto action = [&](const std::string& attribute, const std::string& children, const std::wstring& mountSource = L"D10",
                      const std::wstring& object = L"P110") {
        std::string text = request(mountSource, object);
        text.insert(text.find(' '), attribute);
        text.insert(text.rfind("</"), children);
        return call("p.xmlAction('" + text + "');");
    };
    const Outcome onPage = action("", "");
    EXPECT_EQ(onPage.code, 0u) << onPage.text;
    EXPECT_EQ(onPage.text.rfind("<placedata ", 0), 0u) << onPage.text;
    EXPECT_NE(onPage.text.find("isPasteboardLocation=\"1\""), std::string::npos) << onPage.text;
    EXPECT_EQ(onPage.text.find("objectplace"), std::string::npos) << onPage.text;
    EXPECT_NE(dump().find("X=\"190\" Y=\"56\""), std::string::npos);

    const Outcome onPasteboard = action(" isPasteboardLocation=\"1\"", "");
    EXPECT_EQ(onPasteboard.code, 0u) << onPasteboard.text;
    EXPECT_NE(onPasteboard.text.find("isPasteboardLocation=\"1\""), std::string::npos);
    EXPECT_NE(dump().find("X=\"10\" Y=\"20\""), std::string::npos);

    // The further versions come sorted and once each, after the request's own: the last is V-200
    // (which holds P110 too).
    const Outcome versions = action("", "<multiversionid versionid=\"V-200\"/><multiversionid versionid=\"V-100\"/>"
                                        "<multiversionid versionid=\"V-200\"/>");
    EXPECT_EQ(versions.code, 0u) << versions.text;
    EXPECT_NE(versions.text.find("versionid=\"V-200\""), std::string::npos) << versions.text;

    // No template for the object: a failure text and an error frame, code 0.
    const size_t before = frames(db);
    const Outcome failed = action("", "", L"", L"P101");
    EXPECT_EQ(failed.code, 0u) << failed.text;
    EXPECT_EQ(failed.text, "Failed to place");
    EXPECT_EQ(frames(db), before + 1);
}

TEST_F(PageScripts, ThePlaceDataPropertyGoesThroughTheUndoableCommand)
{
    const Outcome empty = call("p.kovaPlaceData;");
    EXPECT_EQ(empty.code, 0u) << empty.text;
    EXPECT_EQ(empty.text, "<KOVAPLACE />");
    {
        inKOVACommandSequence sequence(host::PMString("test"), true);
        const Outcome set = call("p.kovaPlaceData = '<KOVAPLACE O=\"P110\" OT=\"Product\" X=\"1\" />';");
        EXPECT_EQ(set.code, 0u) << set.text;
        EXPECT_NE(call("p.kovaPlaceData;").text.find("O=\"P110\""), std::string::npos);
        // Not normally ended: aborted, the holder back.
    }
    EXPECT_EQ(call("p.kovaPlaceData;").text, "<KOVAPLACE />");
    // Any text is read as the holder reads it.
    EXPECT_EQ(call("p.kovaPlaceData = 'no place data';").code, 0u);

    // An object without the holder (the document itself): nothing answered.
    inKOVALogicPageScriptProvider provider;
    host::IScriptRequestData get(host::IScriptRequestData::Access::Get);
    host::IScript document(host::kScriptDocument, db->GetRootRef());
    EXPECT_EQ(provider.AccessProperty(inKOVALogicPageScriptProvider::kPlaceData, &get, &document), 0xa7a00u);
    EXPECT_TRUE(get.GetReturnData().empty());
}

// The sample data holds P108 in V-200 only, and no P999: placed in V-100 through D10 they place
// nothing. No frame of theirs (nor their tags as raw markup) is left; the error names the object
// and why; the method fails, or the action answers a failure text, so that a script and the
// runner learn of it. P102, read alike in every version, places its values in V-100.
TEST_F(PageScripts, AnObjectWithoutDataInTheVersionPlacesNothingAndSaysSo)
{
    kovatest::CachedLog log;
    const Outcome object =
        call("String(p.placeObject('1', 'Main', 'P108', 'Product', false, false, 'D10', true, 10, 20, 'V-100'));");
    EXPECT_EQ(object.code, 0xa7a03u) << object.text;
    EXPECT_EQ(log.count("Nothing placed for P108: the server holds no data for it in version V-100"), 1u);

    // (Under the runner the failure text goes on with the error logged; no log file here.)
    const Outcome action = call("p.xmlAction('" + request(L"D10", L"P999") + "');");
    EXPECT_EQ(action.code, 0u) << action.text;
    EXPECT_EQ(action.text, "Failed to place");
    EXPECT_EQ(log.count("Nothing placed for P999: no object P999 on the server"), 1u);
    EXPECT_EQ(log.count("kKOVANoDataMountedKey"), 2u);

    const std::string placed = dump();
    EXPECT_EQ(placed.find("KOVAREF"), std::string::npos) << placed;
    EXPECT_EQ(placed.find("O=\"P108\""), std::string::npos) << placed;
    EXPECT_EQ(placed.find("O=\"P999\""), std::string::npos) << placed;
    // Products that V-100 holds, or that read alike in every version, are still placed.
    placeP110();
    EXPECT_NE(dump().find("O=\"P110\""), std::string::npos);
    const Outcome alike =
        call("String(p.placeObject('1', 'Main', 'P102', 'Product', false, false, 'D10', true, 10, 400, 'V-100'));");
    EXPECT_EQ(alike.code, 0u) << alike.text;
    EXPECT_NE(dump().find("X300 Camera"), std::string::npos);
}

// On the desktop edition too, an object placed in one of a request's versions is placed: P108
// (held in V-200 only) in V-100 and V-200 places what V-200 alone places, answers the placedata
// element with a warning naming V-100 and draws no error frame, in either order; P111, a module
// held in both, is paginated in both, as many frames on each one's layer.
TEST_F(PageScripts, AnObjectPlacedInOneOfItsVersionsIsPlacedAndTheOthersNamed)
{
    const auto framesOn = [&](const std::wstring& layer) {
        goxDocument document(new inKOVADocumentHelper(db->GetRootRef()));
        const goxPageItemFilter filter(true, true, false, false, true, false, false, false, false, false);
        std::unique_ptr<goxPageItemIterator> it = goxPageFactory::createPageItemIterator(filter, &document);
        size_t count = 0;
        while (it && it->hasNext())
            if (std::unique_ptr<goxPageItem> item = it->get())
                count += item->getLayerName() == layer ? 1 : 0;
        return count;
    };
    const auto lowestBottom = [&] {
        goxDocument document(new inKOVADocumentHelper(db->GetRootRef()));
        const goxPageItemFilter filter(true, true, false, false, true, false, false, false, false, false);
        std::unique_ptr<goxPageItemIterator> it = goxPageFactory::createPageItemIterator(filter, &document);
        double lowest = 0;
        while (it && it->hasNext())
            if (std::unique_ptr<goxPageItem> item = it->get()) {
                double left = 0, top = 0, right = 0, bottom = 0;
                if (item->getLocation(left, top, right, bottom, false, false))
                    lowest = std::max(lowest, bottom);
            }
        return lowest;
    };
    const auto place = [&](const std::string& object, const std::string& first, const std::string& second,
                           std::string* answer) {
        std::string text = "<placedata x=\"10\" y=\"20\" versionid=\"" + first +
                           "\" mountSource=\"D10\" mountType=\"2\" overridedefaulttemplate=\"1\"><objectplace><objectref O=\"" +
                           object + "\" OT=\"Product\"/></objectplace>";
        if (!second.empty())
            text += "<multiversionid versionid=\"" + second + "\"/>";
        const size_t before = frames(db);
        const Outcome outcome = call("p.xmlAction('" + text + "</placedata>');");
        EXPECT_EQ(outcome.code, 0u) << outcome.text;
        *answer = outcome.text;
        return frames(db) - before;
    };
    std::string answer;
    const size_t alone = place("P108", "V-200", "", &answer);
    ASSERT_GT(alone, 0u) << answer;
    for (const auto& [first, second] : {std::pair{"V-100", "V-200"}, std::pair{"V-200", "V-100"}}) {
        SCOPED_TRACE(std::string(first) + " then " + second);
        kovatest::CachedLog log;
        EXPECT_EQ(place("P108", first, second, &answer), alone) << answer;
        EXPECT_EQ(answer.rfind("<placedata ", 0), 0u) << answer;
        EXPECT_NE(answer.find("\n\t<Log warning=\"P108: no data in version V-100\" />\n</placedata>"), std::string::npos)
            << answer;
        EXPECT_EQ(log.count("P108: no data in version V-100"), 1u);
        const size_t english = framesOn(L"Products EN"), german = framesOn(L"Produkte DE");
        EXPECT_GT(place("P111", first, second, &answer), 0u) << answer;
        EXPECT_EQ(answer.find("<Log"), std::string::npos) << answer;
        // The answer's end position is where the module's run ended: the bottom of its lowest frame.
        std::smatch y;
        ASSERT_TRUE(std::regex_search(answer, y, std::regex(" y=\"([-0-9.]+)\""))) << answer;
        EXPECT_NEAR(std::stod(y[1]), lowestBottom(), 0.01) << answer;
        EXPECT_GT(framesOn(L"Products EN"), english);
        EXPECT_EQ(framesOn(L"Products EN") - english, framesOn(L"Produkte DE") - german);
    }
}

}  // namespace inKOVALogicPageScriptProviderTest
