// A pagination run over a section holding an object the server has nothing for in the run's
// version: the other objects are mounted, no frame shows a tag's markup, and the object is named
// once in what the run tells the server.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

#include "AutopageDocs.h"
#include "goxKOVAStringUtils.h"
#include "goxLog.h"
#include "goxPageItemFilter.h"
#include "goxPageItemHelper.h"
#include "goxPageItemIterator.h"
#include "support/FrameShownText.h"
#include "support/LogicEventDoubles.h"
#include "support/TempHome.h"

namespace goxAutoPlaceHandler2NoDataTest {

using autopagedocs::AutopageTest;
using Engine = goxAutoPlaceHandler2;
using Params = goxAutoPlaceHandler2::Params;

// A section of P105, P108 (held in V-200 only) and P106, each placed through DG2.
void addSection(kovatest::DataSetCopy& data)
{
    data.edit("objects.xml", "</objects>", R"(
  <object id="TS2" type="PublicationSection" name="Without data" userType="Section">
    <value attrib="attr.name">Without data</value>
    <autoPageObject id="P105" type="Product"/>
    <autoPageObject id="P108" type="Product"/>
    <autoPageObject id="P106" type="Product"/>
    <version id="V-100" context="1" workspace="Main"/>
  </object>
  <mountSettings objectTypeID="Product" sectionID="TS2" pubTemplateSpreadForLeftPage="1" pubTemplateSpreadForRightPage="2">
    <status>OK</status>
    <value mountOption="1" mountPosition="0" mountGap="4" objectTypeID="Product">
      <mountObject refObjectTypeID="GOXDocument"><refObjectID>DG2</refObjectID></mountObject>
    </value>
  </mountSettings>
</objects>)");
}

class AutopageNoData : public AutopageTest {
protected:
    static void SetUpTestSuite() { startServer(addSection); }

    // The frames' shown texts after a pagination of the section, and what the run told the
    // server (its result and the requests it sent).
    void paginate(std::string& shown, std::string& told, std::vector<std::string>* frames = nullptr)
    {
        Engine engine(Params(request(L"", L"<mount sectionID=\"TS2\"/>")), false, nullptr, 0);
        std::vector<std::string> texts;
        kovatest::EventObserverDouble events;
        events.action = [&](goxKOVALogicEvent& hub) {
            goxDocument& d = goxAutoPlaceHandler2TestPeer::destination(engine);
            if (hub.getEvent() != goxKOVALogicEvent::kAfterAutopage || !d.getHelper())
                return;
            texts.clear();
            const goxPageItemFilter filter(true, false, true, false, true, false, true, false, false, false);
            std::unique_ptr<goxPageItemIterator> it = goxPageFactory::createPageItemIterator(filter, &d);
            while (it && it->hasNext()) {
                std::unique_ptr<goxPageItem> item = it->get();
                if (const auto* helper = item ? dynamic_cast<const inKOVAPageItemHelper*>(item->getHelper()) : nullptr)
                    texts.push_back(kovatest::frameShownText(helper->getFrameUIDRef()));
            }
        };
        // As the "autopage2" action runs it: the log monitored, so that the result carries its errors.
        goxLog::it()->initialise();
        goxLog::it()->startLogMonitoring();
        const std::wstring result = engine.perform();
        goxLog::it()->resetForTesting();
        shown.clear();
        for (const std::string& text : texts)
            shown += text + "\n";
        if (frames)
            *frames = texts;
        told = goxKOVAStringUtils::toUTF8(result);
        for (const std::string& request : sServer->requests())
            told += request;
    }
};

TEST_F(AutopageNoData, AnObjectWithoutDataShowsNoTagMarkupAndIsNamedOnce)
{
    std::string all, told;
    paginate(all, told);
    EXPECT_EQ(all.find("KOVAREF"), std::string::npos) << all;
    EXPECT_NE(all.find("Lens Cap"), std::string::npos) << all;
    EXPECT_NE(all.find("Tripod"), std::string::npos) << all;
    EXPECT_EQ(all.find("Sonnenblende"), std::string::npos) << all;
    // The run's errors reach the server with the next mount request, or the result after the
    // last one: the object is named once, with why.
    const std::string named = "P108 shows no values: the server holds no data for it in version V-100";
    const size_t first = told.find(named);
    EXPECT_NE(first, std::string::npos) << told;
    EXPECT_EQ(told.find(named, first + 1), std::string::npos) << told;
}

// The same section through a template whose frames hold a group, a list and a table tag beside
// the value tag: no tag of any kind shows its markup for the object without data, and it is
// named once.
class AutopageNoDataTagKinds : public AutopageNoData {
protected:
    static void SetUpTestSuite()
    {
        startServer([](kovatest::DataSetCopy& data) {
            addSection(data);
            const std::string file = data.path() + "/templates/GalleyTwoFrames.indd";
            nlohmann::json document = nlohmann::json::parse(TempHome::read(file));
            // Behind the value tag's paragraph (ten characters, the tag marked), in place of the
            // empty last paragraph: a paragraph for each further tag kind, written as text.
            const std::vector<std::string> added = {
                "Sizes: <KOVAGROUP AG=\"grp.dimensions\" RS=\", \"><KOVAREF A=\"varlo.pseudoAttrValue\"/></KOVAGROUP>\r",
                "Parts: <KOVAREPEAT RS=\"/\"><KOVAREF A=\"attr.name\"/></KOVAREPEAT>\r",
                "Table: <KOVATABLE TT=\"SizeChart\"/>\r"};
            for (nlohmann::json& object : document["objects"]) {
                nlohmann::json& components = object["components"];
                // Frames kept when they show no value, so that what they show can be read.
                if (components.contains("IinKOVAPageItemData")) {
                    std::string data = components["IinKOVAPageItemData"];
                    const size_t flag = data.find(" D=\"1\"");
                    if (flag != std::string::npos)
                        components["IinKOVAPageItemData"] = data.erase(flag, 6);
                }
                if (!components.contains("TextModel"))
                    continue;
                nlohmann::json& model = components["TextModel"];
                std::string text = model["text"];
                text.pop_back();
                size_t length = 10;
                nlohmann::json paragraphs = nlohmann::json::array({{{"length", 10}, {"style", 4}}});
                for (const std::string& paragraph : added) {
                    text += paragraph;
                    length += paragraph.size();
                    paragraphs.push_back({{"length", paragraph.size()}, {"style", 4}});
                }
                model["text"] = text;
                model["characters"] = nlohmann::json::array({{{"length", length}, {"style", 0}}});
                model["paragraphs"] = paragraphs;
            }
            data.write("templates/GalleyTwoFrames.indd", document.dump());
        });
    }
};

TEST_F(AutopageNoDataTagKinds, NoTagOfAnyKindShowsItsMarkupAndTheObjectIsNamedOnce)
{
    std::string all, told;
    std::vector<std::string> frames;
    paginate(all, told, &frames);
    EXPECT_NE(all.find("Lens Cap"), std::string::npos) << all;
    EXPECT_EQ(all.find("Sonnenblende"), std::string::npos) << all;
    // P108's two frames keep the template's own text and show no tag; (the other objects' tags
    // without a value stay as they are, to be filled by a later update).
    size_t without = 0;
    for (const std::string& frame : frames) {
        if (frame.find("Lens Cap") != std::string::npos || frame.find("Tripod") != std::string::npos ||
            frame.find("Sizes: ") == std::string::npos)
            continue;
        ++without;
        EXPECT_EQ(frame.find("<KOVA"), std::string::npos) << frame;
        for (const char* kept : {"Sizes: ", "Parts: ", "Table: "})
            EXPECT_NE(frame.find(kept), std::string::npos) << frame;
    }
    EXPECT_EQ(without, 2u) << all;
    const std::string named = "P108 shows no values: the server holds no data for it in version V-100";
    const size_t first = told.find(named);
    EXPECT_NE(first, std::string::npos) << told;
    EXPECT_EQ(told.find(named, first + 1), std::string::npos) << told;
}

}  // namespace goxAutoPlaceHandler2NoDataTest
