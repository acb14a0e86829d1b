// A pagination run over a section holding an object the server has nothing for in the run's
// version: the other objects are mounted, no frame shows a tag's markup, and the object is named
// once in what the run tells the server.
#include <gtest/gtest.h>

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

namespace goxAutoPlaceHandler2NoDataTest {

using autopagedocs::AutopageTest;
using Engine = goxAutoPlaceHandler2;
using Params = goxAutoPlaceHandler2::Params;

class AutopageNoData : public AutopageTest {
protected:
    static void SetUpTestSuite()
    {
        startServer([](kovatest::DataSetCopy& data) {
            // A section of P105, P108 (held in V-200 only) and P106, each placed through DG2.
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
        });
    }
};

TEST_F(AutopageNoData, AnObjectWithoutDataShowsNoTagMarkupAndIsNamedOnce)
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
    std::string all;
    for (const std::string& text : texts)
        all += text + "\n";
    EXPECT_EQ(all.find("KOVAREF"), std::string::npos) << all;
    EXPECT_NE(all.find("Lens Cap"), std::string::npos) << all;
    EXPECT_NE(all.find("Tripod"), std::string::npos) << all;
    EXPECT_EQ(all.find("Sonnenblende"), std::string::npos) << all;
    // The run's errors reach the server with the next mount request, or the result after the
    // last one: the object is named once, with why.
    const std::string named = "P108 shows no values: the server holds no data for it in version V-100";
    std::string told = goxKOVAStringUtils::toUTF8(result);
    for (const std::string& request : sServer->requests())
        told += request;
    const size_t first = told.find(named);
    EXPECT_NE(first, std::string::npos) << told;
    EXPECT_EQ(told.find(named, first + 1), std::string::npos) << told;
}

}  // namespace goxAutoPlaceHandler2NoDataTest
