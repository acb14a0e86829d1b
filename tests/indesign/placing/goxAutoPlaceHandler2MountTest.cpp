// Mounting in a pagination run, over the stand-in host with the module template placing and the
// sample server's mount rules: the requests and the normalised responses, the places of one
// response and what came of them, the item mount's re-requests, the mount entries, and the
// sample section paginated end to end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "AutopageDocs.h"
#include "goxLog.h"
#include "goxPageItemFilter.h"
#include "goxPageItemHelper.h"
#include "goxPageItemIterator.h"
#include "goxPlaceHandler.h"
#include "support/LogicEventDoubles.h"

namespace goxAutoPlaceHandler2MountTest {

using namespace host;
using autopagedocs::AutopageTest;
using autopagedocs::DynamicSetting;
using Engine = goxAutoPlaceHandler2;
using Params = goxAutoPlaceHandler2::Params;

// One mounted frame of the destination: page index, left, top, bottom and its place data.
struct Mounted {
    int page;
    double left, top, bottom;
    std::wstring object, section;
    unsigned long nth;
};

class AutopageMount : public AutopageTest {
protected:
    static void SetUpTestSuite()
    {
        startServer([](kovatest::DataSetCopy& data) {
            // Rules for the tests' own objects: a section TS1 of P104 to P107, objects placed
            // through DG2 with a first-on-page gap, split sizes, spreads and minimum pages out of
            // range, two infos, one info not mounted.
            data.edit("objects.xml", "</mountSettings>\n</objects>", R"(</mountSettings>
  <object id="TS1" type="PublicationSection" name="Test section" userType="Section">
    <autoPage>
      <objects objectTypeID="Product"><objectID>P104</objectID></objects>
      <objects objectTypeID="Product"><objectID>P105</objectID></objects>
      <objects objectTypeID="Product"><objectID>P106</objectID></objects>
      <objects objectTypeID="Product"><objectID>P107</objectID></objects>
    </autoPage>
    <version id="V-100" context="1" workspace="Main"/>
  </object>
  <mountSettings objectTypeID="Product" objectID="P105" pubTemplateSpreadForLeftPage="0" pubTemplateSpreadForRightPage="7" continuationNotesSpread="-1" minPages="1">
    <status>OK</status>
    <value mountOption="1" mountPosition="0" mountGap="4" objectTypeID="Product" minFirstSplitSize="200" minLastSplitSize="50">
      <mountObject refObjectTypeID="GOXDocument"><refObjectID>DG2</refObjectID></mountObject>
    </value>
    <value mountOption="3" mountPosition="0" objectTypeID="Product" minLastSplitSize="10"/>
  </mountSettings>
  <mountSettings objectTypeID="Product" objectID="P106" pubTemplateSpreadForRightPage="2" minPages="5">
    <status>OK</status>
    <value mountOption="1" mountPosition="0" mountGap="4" objectTypeID="Product">
      <mountObject refObjectTypeID="GOXDocument"><refObjectID>DG2</refObjectID></mountObject>
    </value>
    <value mountOption="1" mountPosition="0" mountGap="4" objectTypeID="Product">
      <mountObject refObjectTypeID="GOXDocument"><refObjectID>DG1</refObjectID></mountObject>
    </value>
  </mountSettings>
  <mountSettings objectTypeID="Product" objectID="P107">
    <status>OK</status>
    <value mountOption="3" mountPosition="0" objectTypeID="Product"/>
  </mountSettings>
  <mountSettings objectTypeID="Product" sectionID="TS1" nthOnPage="0" pubTemplateSpreadForLeftPage="1" pubTemplateSpreadForRightPage="2">
    <status>OK</status>
    <value mountOption="1" mountPosition="0" mountGap="8" objectTypeID="Product">
      <mountObject refObjectTypeID="GOXDocument"><refObjectID>DG2</refObjectID></mountObject>
    </value>
  </mountSettings>
  <mountSettings objectTypeID="Product" sectionID="TS1" pubTemplateSpreadForLeftPage="1" pubTemplateSpreadForRightPage="2">
    <status>OK</status>
    <value mountOption="1" mountPosition="0" mountGap="4" objectTypeID="Product">
      <mountObject refObjectTypeID="GOXDocument"><refObjectID>DG2</refObjectID></mountObject>
    </value>
  </mountSettings>
</objects>)");
        });
    }

    // A run of the request's mounts into a new document made from the publication template.
    static std::wstring sectionRequest(const std::wstring& attributes, const std::wstring& mounts)
    {
        return request(attributes, mounts);
    }
    // The frames of the document that carry a section, in page and position order.
    static std::vector<Mounted> mountedFrames(goxDocument& document)
    {
        std::vector<Mounted> out;
        const goxPageItemFilter filter(true, true, true, false, false, false, true, false, false, false);
        std::unique_ptr<goxPageItemIterator> it = goxPageFactory::createPageItemIterator(filter, &document);
        while (it && it->hasNext()) {
            std::unique_ptr<goxPageItem> item = it->get();
            if (!item || !item->getHelper())
                continue;
            const goxKOVAPlaceDataHolder holder = item->getHelper()->getPlaceDataHolder();
            if (holder.sectionObjectID.empty())
                continue;
            Mounted m{item->getHelper()->getPageIndex(), 0, 0, 0, holder.autopageMountObject.getObjectID(),
                      holder.sectionObjectID, holder.sectionNth};
            double right = 0;
            item->getLocation(m.left, m.top, right, m.bottom, false, false);
            out.push_back(m);
        }
        std::sort(out.begin(), out.end(), [](const Mounted& a, const Mounted& b) {
            return std::tie(a.page, a.left, a.top) < std::tie(b.page, b.left, b.top);
        });
        return out;
    }
};

// The sample section APG1 paginated into new documents from the sample publication template,
// in runs as the caller goes on: each run ends where a product would start a page that can be
// saved as a part of its own, and the next run goes on from its mount entry and first page.
TEST_F(AutopageMount, ASampleSectionEndToEnd)
{
    DynamicSetting writeback("goxAutopage:writeback", "1");
    std::wstring mount = L"<mount sectionID=\"APG1\" sectionTreeEnd=\"1\"/>";
    std::wstring first = L"firstPage=\"2\"";
    std::vector<std::vector<Mounted>> runs;
    std::vector<int> pages, firstNumbers;
    std::vector<std::wstring> results;
    for (int run = 0; run < 3; ++run) {
        Engine engine(Params(request(first, mount)), false, nullptr, 0);
        kovatest::EventObserverDouble events;
        events.action = [&](goxKOVALogicEvent& hub) {
            goxDocument& d = Peer::destination(engine);
            if (hub.getEvent() != goxKOVALogicEvent::kAfterAutopage || !d.getHelper())
                return;
            // The run's own afterAutopage comes last.
            pages.resize(static_cast<size_t>(run) + 1);
            firstNumbers.resize(pages.size());
            runs.resize(pages.size());
            pages.back() = d.getHelper()->getNumPages();
            firstNumbers.back() = d.getHelper()->getPageNumber(0);
            runs.back() = mountedFrames(d);
        };
        results.push_back(engine.perform());
        const Params& out = Peer::params(engine);
        ASSERT_EQ(out.fMounts.size(), 1u);
        if (out.fMounts.front().fMountNth >= 12)
            break;
        mount = L"<mount sectionID=\"APG1\" sectionTreeEnd=\"1\" mountNth=\"" +
                std::to_wstring(out.fMounts.front().fMountNth) + L"\"/>";
        first = L"firstPage=\"" + std::to_wstring(out.fFirstPage) + L"\"";
    }
    ASSERT_EQ(runs.size(), 2u) << alertsText();
    // Run 1: the section starts on the right-hand page 3 after the empty page 2; six products
    // fill its two columns, the seventh would start page 4, which is where the run ends.
    EXPECT_EQ(firstNumbers, (std::vector<int>{2, 4}));
    EXPECT_NE(results[0].find(L"firstPage=\"4\""), std::wstring::npos);
    EXPECT_NE(results[0].find(L"mountNth=\"6\""), std::wstring::npos);
    EXPECT_NE(results[1].find(L"mountNth=\"12\""), std::wstring::npos);
    // Run 2 ends the section on a left-hand page: one page is added after it.
    EXPECT_EQ(pages, (std::vector<int>{2, 2}));
    std::vector<std::wstring> order;
    for (size_t run = 0; run < runs.size(); ++run) {
        for (const Mounted& m : runs[run]) {
            EXPECT_EQ(m.page, run == 0 ? 1 : 0) << goxKOVAStringUtils::toUTF8(m.object);
            EXPECT_EQ(m.section, L"APG1");
            if (order.empty() || order.back() != m.object)
                order.push_back(m.object);
        }
    }
    // Products in order, column after column (two frames each).
    EXPECT_EQ(order, (std::vector<std::wstring>{L"PA01", L"PA02", L"PA03", L"PA04", L"PA05", L"PA06", L"PA07", L"PA08",
                                                L"PA09", L"PA10", L"PA11", L"PA12"}));
    // The page run 1 left is justified to the bottom: its columns end at the bottom margin.
    double lowest = 0;
    for (const Mounted& m : runs[0])
        lowest = std::max(lowest, m.bottom);
    EXPECT_DOUBLE_EQ(lowest, 756);
    // Two parts under the section, named by their first page.
    goxKOVAUtils::flushScheduledCommands();
    const std::vector<std::string> files = savedFiles();
    EXPECT_NE(std::find(files.begin(), files.end(), "2-Lenses and more"), files.end());
    EXPECT_NE(std::find(files.begin(), files.end(), "4-Lenses and more"), files.end());
}

// The server's answer normalised: spreads the template lacks become 1, fewer than two minimum
// pages become 2, split sizes come in points and are capped at half the template page's first
// column; on a template page without columns they are still converted but not capped.
TEST_F(AutopageMount, ResponsesAreNormalised)
{
    Engine engine(Params(L"<autopage2 V=\"V-100\"/>"), false, nullptr, 0);
    Engine::SectionData& section = Peer::currentSection(engine);
    section.fEmpty = false;
    const goxMount::Request request =
        Peer::initMountRequest(engine, goxKOVAObjectRef(L"P105", L"Product"), 1, Params::Mount::kSection);
    EXPECT_EQ(request.pageNumber, 1) << "no document yet: the section start";
    EXPECT_EQ(request.previousRequestErrorMessages.rfind(L"<autopage2>", 0), 0u);
    goxDocumentHelper* pubTemplate = Peer::pubTemplate(engine)->getHelper();
    const double mm = pubTemplate->convertMillimetresToPoints(1);
    for (const bool columns : {true, false}) {
        SCOPED_TRACE(columns ? "template columns" : "no columns");
        if (!columns) {
            // The template's pages lose their columns.
            Database* d = static_cast<inKOVADocumentHelper*>(pubTemplate)->getDocumentRef().GetDataBase();
            const PageList* list = d->query<PageList>(d->GetRootUID());
            change([&] {
                for (int32_t page = 0; page < list->GetPageCount(); ++page)
                    d->modify<Columns>(list->GetNthPageUID(page))->edges.clear();
            });
            goxPagePlaceData model;
            ASSERT_TRUE(pubTemplate->getColumnData(model, 1, false, {}));
            ASSERT_TRUE(model.fColumns.empty());
        }
        goxMount::Response response;
        goxMount::Request odd = request;
        odd.pageNumber = 3;
        Peer::getMountResponse(engine, odd, response);
        EXPECT_EQ(response.leftPageSpread, 1);
        EXPECT_EQ(response.rightPageSpread, 1);
        EXPECT_EQ(response.continuationNotesSpread, 1);
        EXPECT_EQ(section.fMinPages, 2);
        ASSERT_EQ(response.mountInfos.size(), 2u);
        // The right page of spread 1: columns 36 to 756, half of it 360 points.
        const double half = 360;
        EXPECT_DOUBLE_EQ(response.mountInfos[0].minFirstSplitSize, columns ? half : 200 * mm);
        EXPECT_DOUBLE_EQ(response.mountInfos[0].minLastSplitSize, 50 * mm);
        EXPECT_DOUBLE_EQ(response.mountInfos[1].minFirstSplitSize, 0);
        EXPECT_DOUBLE_EQ(response.mountInfos[1].minLastSplitSize, 10 * mm);
    }
    goxMount::Response kept;
    Peer::getMountResponse(engine, Peer::initMountRequest(engine, goxKOVAObjectRef(L"P106", L"Product"), 1,
                                                          Params::Mount::kSection),
                           kept);
    EXPECT_EQ(kept.rightPageSpread, 2) << "a spread the template has stays";
    EXPECT_EQ(section.fMinPages, 5);
}

}  // namespace goxAutoPlaceHandler2MountTest
