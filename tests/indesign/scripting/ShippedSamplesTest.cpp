// The shipped sample data as a user meets it: every sample product placed through every sample
// module template and through its own default template in each version that holds it, and every
// sample planned page mounted in each of its versions, through the scripts' own calls. A tag whose
// value is empty shows no markup where the template gives it a delete range or a fail text; the
// shipped templates give every tag one, so no page shows "<KOVA" text, neither in its stories nor
// in its drawing. Values come as the server sends them, in the host's tagged text, so no placed
// frame shows a server tag; and the module templates remove a frame left empty.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "ScriptFixture.h"
#include "host/HostText.h"
#include "host/LayoutModel.h"
#include "host/SpreadDrawing.h"
#include "host/TextFrames.h"
#include "host/TextModel.h"
#include "goxKOVAPageItemDataHolder.h"
#include "support/CachedLog.h"

namespace ShippedSamplesTest {

const std::string kData = KOVA_SOURCE_DIR "/samples/server/";

struct Version {
    std::string id, context, workspace;
};

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class ShippedSamples : public scripttest::ScriptTest {
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        ASSERT_TRUE(fVersions.load_file((kData + "versions.xml").c_str()));
        ASSERT_TRUE(fObjects.load_file((kData + "objects.xml").c_str()));
        startAndLogin();
    }

    Version version(const std::string& id) const
    {
        const pugi::xml_node found = fVersions.child("versions").find_child_by_attribute("version", "id", id.c_str());
        return {id, found.attribute("context").value(), found.attribute("workspace").value()};
    }
    // The versions that hold the object: those it lists, or, for an object read alike in every
    // version, one version of each context and workspace (its values differ by nothing else).
    std::vector<Version> versionsOf(const pugi::xml_node& object) const
    {
        std::vector<Version> held;
        for (const pugi::xml_node& listed : object.children("version"))
            if (fVersions.child("versions").find_child_by_attribute("version", "id", listed.attribute("id").value()))
                held.push_back(version(listed.attribute("id").value()));
        if (!held.empty() || object.child("version"))
            return held;
        std::set<std::pair<std::string, std::string>> seen;
        for (const pugi::xml_node& each : fVersions.child("versions").children("version")) {
            const Version v = version(each.attribute("id").value());
            if (!v.workspace.empty() && seen.insert({v.context, v.workspace}).second)
                held.push_back(v);
        }
        return held;
    }
    // The sample module templates: the server's product and price templates whose file is a
    // document (the sample's StandInTemplate.indd is a line of text standing for one).
    std::vector<std::string> moduleTemplates() const
    {
        std::vector<std::string> found;
        for (const pugi::xml_node& object : fObjects.child("objects").children("object")) {
            const std::string kind = object.attribute("userType").value();
            if (std::string(object.attribute("type").value()) != "GOXDocument" ||
                (kind != "ProductTemplate" && kind != "PriceTemplate"))
                continue;
            const pugi::xml_node asset =
                fObjects.child("objects").find_child_by_attribute("asset", "id", object.attribute("id").value());
            if (readFile(kData + asset.attribute("file").value()).find("\"kova-host-document\"") != std::string::npos)
                found.push_back(object.attribute("id").value());
        }
        return found;
    }
    std::vector<pugi::xml_node> objectsOfType(const char* type) const
    {
        std::vector<pugi::xml_node> found;
        for (const pugi::xml_node& object : fObjects.child("objects").children("object"))
            if (std::string(object.attribute("type").value()) == type)
                found.push_back(object);
        return found;
    }

    // Where an open document shows tag markup: each story holding "<KOVA" and, when asked, each
    // drawn spread showing it, one line each; then every open document is closed. (A drawing shows
    // only what stories hold: the placements, many and alike, check their stories alone.)
    static std::vector<std::string> markupShownThenClose(bool draw)
    {
        host::Session& session = host::Session::current();
        if (draw)
            session.runIdleTasks();  // composes the stories, whose lines the drawing shows
        std::vector<std::string> shown;
        for (const auto& document : session.documents()) {
            host::Database* db = document.get();
            for (host::UID uid : db->liveUIDs()) {
                const host::TextModel* model = db->query<host::TextModel>(uid);
                if (!model)
                    continue;
                const std::string text = host::HostText::toUTF8(host::toUTF16(model->text.str()));
                if (text.find("<KOVA") != std::string::npos)
                    shown.push_back("story " + std::to_string(uid) + ": " + text);
            }
            const auto* spreads = db->query<host::SpreadList>(db->GetRootUID());
            for (int32_t i = 0; draw && spreads && i < spreads->GetSpreadCount(); ++i) {
                const std::string svg = host::SpreadDrawing::toSVG(*db, spreads->GetNthSpreadUID(i));
                if (svg.find("&lt;KOVA") != std::string::npos || svg.find("<KOVA") != std::string::npos)
                    shown.push_back("drawing of spread " + std::to_string(i + 1));
            }
        }
        while (!session.documents().empty())
            session.closeDocument(session.documents().back().get());
        return shown;
    }

    // What the text frames of the front document show wrongly, one line each: a server tag (such
    // as "<b>" or "<lt/>") or nothing at all. (Graphic frames are not read: the tests' pictures
    // are linked in a folder that is not there.)
    static std::vector<std::string> framesShownWrongly()
    {
        static const std::regex serverTag("</?[A-Za-z][A-Za-z0-9:._]*(\\s[^<>]*)?/?>");
        std::vector<std::string> wrong;
        host::Database* db = host::Session::current().frontDocument();
        const auto* spreads = db ? db->query<host::SpreadList>(db->GetRootUID()) : nullptr;
        for (int32_t s = 0; spreads && s < spreads->GetSpreadCount(); ++s) {
            const host::Spread* spread = spreads->QueryNthSpread(s);
            for (int32_t p = 0; spread && p < spread->GetNumPages(); ++p) {
                host::UIDList items(db);
                spread->GetItemsOnPage(p, &items, false, false, true);
                for (size_t i = 0; i < items.size(); ++i) {
                    const std::string frame = "frame " + std::to_string(items[i]);
                    const host::UID story = host::TextFrames::storyOf(*db, items[i]);
                    if (story == host::kInvalidUID)
                        continue;
                    std::u32string shown;
                    if (const auto* model = db->query<host::TextModel>(story))
                        for (char32_t c : model->text.str())
                            if (c != U'\uFEFF' && c != U'\r' && c != U' ')
                                shown.push_back(c);
                    const std::string text = host::HostText::toUTF8(host::toUTF16(shown));
                    if (text.empty())
                        wrong.push_back(frame + " is left empty");
                    else if (std::regex_search(text, serverTag))
                        wrong.push_back(frame + " shows a server tag: " + text);
                }
            }
        }
        return wrong;
    }

    // The text of every story of the front document, tag markers left out.
    static std::vector<std::string> storyTexts()
    {
        std::vector<std::string> texts;
        host::Database* db = host::Session::current().frontDocument();
        if (!db)
            return texts;
        for (host::UID uid : db->liveUIDs()) {
            if (const host::TextModel* model = db->query<host::TextModel>(uid)) {
                std::u32string shown;
                for (char32_t c : model->text.str())
                    if (c != U'\uFEFF' && c != U'\r')
                        shown.push_back(c);
                texts.push_back(host::HostText::toUTF8(host::toUTF16(shown)));
            }
        }
        return texts;
    }

    pugi::xml_document fVersions, fObjects;
};

// V-100 places its "Prices" layer in the version that owns it, V-110: the products of V-100 hold
// their prices there, and the price template shows them.
TEST_F(ShippedSamples, ThePriceTemplateShowsThePricesOfTheProductsOfV100)
{
    const std::pair<const char*, const char*> cases[] = {{"P100", "X100 Camera 479.00"},
                                                          {"P101", "X200 Camera 299.00"}};
    for (const auto& [product, shown] : cases) {
        kovatest::CachedLog log;
        host::Session::current().setFrontDocument(host::Session::current().newDocument());
        const scripttest::Outcome outcome = scripttest::run(
            "String(app.activeDocument.pages[0].placeObject('1', 'Main', '" + std::string(product) +
            "', 'Product', false, false, 'D2', true, 0, 10, 'V-100'));");
        EXPECT_EQ(outcome.code, 0u) << product << ": " << outcome.text;
        const std::vector<std::string> texts = storyTexts();
        EXPECT_TRUE(std::find(texts.begin(), texts.end(), shown) != texts.end())
            << product << " shows " << ::testing::PrintToString(texts);
        EXPECT_EQ(log.count("shows no values"), 0u) << product;
        markupShownThenClose(false);
    }
}

// Each product through each module template ("" for its own default template) in each version
// that holds it: what every placed frame shows.
TEST_F(ShippedSamples, EveryProductPlacedThroughEveryModuleTemplateShowsItsValuesAndNoEmptyFrame)
{
    const std::vector<std::string> templates = moduleTemplates();
    ASSERT_GE(templates.size(), 6u);
    ASSERT_NE(std::find(templates.begin(), templates.end(), "D1"), templates.end());
    std::map<std::string, size_t> placed;
    size_t places = 0, ownTemplates = 0;
    const auto placeThrough = [&](const std::string& id, const std::string& templ) {
        const pugi::xml_node product =
            fObjects.child("objects").find_child_by_attribute("object", "id", id.c_str());
        for (const Version& v : versionsOf(product)) {
            host::Session::current().setFrontDocument(host::Session::current().newDocument());
            host::Session::current().clearAlerts();
            const scripttest::Outcome outcome =
                scripttest::run("String(app.activeDocument.pages[0].placeObject('" + v.context + "', '" +
                                v.workspace + "', '" + id + "', 'Product', false, false, '" + templ +
                                "', true, 0, 10, '" + v.id + "'));");
            const std::string through = id + " through " + (templ.empty() ? "its default template" : templ) +
                                        " in " + v.id + ": ";
            ++places;
            placed[templ.empty() ? id : templ] += outcome.code == 0 ? 1 : 0;
            EXPECT_EQ(outcome.text.find("Process Command failed"), std::string::npos) << through << outcome.text;
            // A place that placed nothing shows its failure, not placed frames.
            for (const std::string& wrong : outcome.code == 0 ? framesShownWrongly() : std::vector<std::string>())
                ADD_FAILURE() << through << wrong;
            for (const std::string& where : markupShownThenClose(false))
                ADD_FAILURE() << through << where;
        }
    };
    for (const pugi::xml_node& product : objectsOfType("Product")) {
        const std::string id = product.attribute("id").value();
        for (const std::string& templ : templates)
            placeThrough(id, templ);
        if (product.find_child_by_attribute("template", "kind", "default")) {
            placeThrough(id, "");
            ++ownTemplates;
            EXPECT_GT(placed[id], 0u) << id << " placed nothing through its default template";
        }
    }
    EXPECT_GT(places, 200u);
    EXPECT_GE(ownTemplates, 3u);
    for (const std::string& templ : templates)
        EXPECT_GT(placed[templ], 0u) << templ << " placed nothing";
}

TEST_F(ShippedSamples, EveryPlannedPageMountedInEachOfItsVersionsShowsNoTagMarkup)
{
    size_t mounts = 0;
    for (const pugi::xml_node& plan : objectsOfType("Planned Page")) {
        const std::string id = plan.attribute("id").value();
        for (const pugi::xml_node& listed : plan.child("pagePlan").children("versionObjectIDList")) {
            const Version v = version(listed.text().get());
            const scripttest::Outcome outcome =
                scripttest::run("app.kovaLogic.mountPlannedPage('" + v.context + "', '" + v.workspace + "', '" + id +
                                "', 'Planned Page', '" + v.id + "').name;");
            EXPECT_EQ(outcome.code, 0u) << id << " in " << v.id << ": " << outcome.text;
            ++mounts;
            for (const std::string& where : markupShownThenClose(true))
                ADD_FAILURE() << id << " in " << v.id << ": " << where;
        }
    }
    EXPECT_GT(mounts, 20u);
}

// A variant without price variants (Handel Nord, V-403, of the market plan PP30) shows the price
// template in its own version: every frame lies on a layer that V-403 maps and carries V-403, so
// neither the mount nor an update of the page finds a frame without a version.
TEST_F(ShippedSamples, AVariantWithoutPriceVariantsShowsItsPricesInItsOwnVersion)
{
    std::set<std::string> mapped;
    for (const pugi::xml_node& mapping :
         fVersions.child("versions").find_child_by_attribute("version", "id", "V-403").children("mapping"))
        mapped.insert(mapping.attribute("documentLayer").value());
    ASSERT_EQ(mapped.size(), 3u);
    const std::string noVersion = "No version is placed in the document.";
    const auto alertsSaying = [](const std::string& text) {
        size_t count = 0;
        for (const auto& alert : host::Session::current().alerts())
            count += host::HostText::toUTF8(alert.text).find(text) != std::string::npos;
        return count;
    };
    const auto everyFrameInV403 = [&](const char* when) {
        host::Database* db = host::Session::current().frontDocument();
        ASSERT_NE(db, nullptr);
        goxDocument document(new inKOVADocumentHelper(db->GetRootRef()));
        const goxPageItemFilter filter(true, true, true, false, false, false, true, false, false, false);
        std::unique_ptr<goxPageItemIterator> it = goxPageFactory::createPageItemIterator(filter, &document);
        size_t seen = 0, prices = 0;
        while (it && it->hasNext()) {
            std::unique_ptr<goxPageItem> item(it->get());
            if (!item)
                continue;
            ++seen;
            const std::string layer = goxKOVAStringUtils::toUTF8(item->getLayerName());
            const goxKOVAPageItemDataHolder data = item->getKOVAPageItemData();
            prices += layer == "Preise Nord";
            EXPECT_TRUE(mapped.count(layer)) << when << ": a frame on \"" << layer << "\"";
            EXPECT_EQ(data.masterVersionObjectID, L"V-403") << when << ": a frame on \"" << layer << "\"";
        }
        EXPECT_EQ(seen, 7u) << when;
        EXPECT_EQ(prices, 4u) << when;  // each product's info line and its price template frame
    };

    const scripttest::Outcome mounted =
        scripttest::run("app.kovaLogic.mountPlannedPage('2', 'Main', 'PP30', 'Planned Page', 'V-403').name;");
    ASSERT_EQ(mounted.code, 0u) << mounted.text;
    everyFrameInV403("mounted");
    const std::vector<std::string> texts = storyTexts();
    EXPECT_TRUE(std::find(texts.begin(), texts.end(), "Angebot Nord: X100 Kamera 499.00") != texts.end())
        << ::testing::PrintToString(texts);
    EXPECT_EQ(alertsSaying(noVersion), 0u);

    const scripttest::Outcome updated = scripttest::run(
        "String(app.activeDocument.update(true, true, true, false, [], [], [], false, false, false, false, false));");
    EXPECT_EQ(updated.text, "true");
    everyFrameInV403("updated");
    EXPECT_EQ(alertsSaying(noVersion), 0u);
    markupShownThenClose(false);
}

// The layers of PP30 mounted in its variant Handel Nord (V-403) are each answered with that
// version, its context and its workspace: the server knows the market plan's versions as objects,
// so asking for the layers raises no alert.
TEST_F(ShippedSamples, TheLayersOfAVariantsPageAnswerTheirVersion)
{
    const scripttest::Outcome mounted =
        scripttest::run("app.kovaLogic.mountPlannedPage('2', 'Main', 'PP30', 'Planned Page', 'V-403').name;");
    ASSERT_EQ(mounted.code, 0u) << mounted.text;
    host::Session::current().clearAlerts();
    const scripttest::Outcome mapping = scripttest::run("app.activeDocument.xmlAction('<layerMapping/>');");
    ASSERT_EQ(mapping.code, 0u) << mapping.text;
    pugi::xml_document answer;
    ASSERT_TRUE(answer.load_string(mapping.text.c_str())) << mapping.text;
    std::set<std::string> layers;
    for (const pugi::xml_node& layer : answer.child("layerMapping").children("layer")) {
        const std::string name = layer.attribute("name").value();
        layers.insert(name);
        EXPECT_STREQ(layer.attribute("versionID").value(), "V-403") << name;
        EXPECT_STREQ(layer.attribute("contextID").value(), "2") << name;
        EXPECT_STREQ(layer.attribute("workspaceID").value(), "Main") << name;
    }
    EXPECT_TRUE(layers.count("Preise Nord") && layers.count("Produkte Nord")) << mapping.text;
    EXPECT_TRUE(host::Session::current().alerts().empty()) << alertText();
    markupShownThenClose(false);
}

// A template whose file is not a document (the sample's stand-in, D9) is said to be none, in words
// and by its name on the server: the alert holds neither the host reader's text nor a full path.
TEST_F(ShippedSamples, ATemplateThatIsNoDocumentIsSaidToBeNoneInWords)
{
    host::Session::current().setFrontDocument(host::Session::current().newDocument());
    host::Session::current().clearAlerts();
    const scripttest::Outcome outcome = scripttest::run(
        "String(app.activeDocument.pages[0].placeObject('1', 'Main', 'P110', 'Product', false, false, 'D9', true, 0, "
        "10, 'V-100'));");
    EXPECT_NE(outcome.code, 0u);
    size_t said = 0;
    for (const auto& alert : host::Session::current().alerts()) {
        const std::string text = host::HostText::toUTF8(alert.text);
        said += text.find("\"StandInTemplate.indd\" is not a document file that can be opened") != std::string::npos;
        EXPECT_EQ(text.find("json"), std::string::npos) << text;
        EXPECT_EQ(text.find("Process Command failed"), std::string::npos) << text;
        EXPECT_EQ(text.find(home.path()), std::string::npos) << text;
    }
    EXPECT_EQ(said, 1u) << alertText();
    markupShownThenClose(false);
}

}  // namespace ShippedSamplesTest
