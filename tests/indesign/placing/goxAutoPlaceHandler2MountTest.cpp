// Mounting in a pagination run, over the stand-in host with the module template placing and the
// sample server's mount rules: the requests and the normalised responses, the places of one
// response and what came of them, the item mount's re-requests, the mount entries, and the
// sample section paginated end to end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <pugixml.hpp>

#include "AutopageDocs.h"
#include "goxLog.h"
#include "goxPageItemFilter.h"
#include "goxPageItemHelper.h"
#include "goxPageItemIterator.h"
#include "goxKOVAUtils.h"
#include "goxPlaceHandler.h"
#include "host/Graphics.h"
#include "support/FrameShownText.h"
#include "support/LogicEventDoubles.h"

namespace goxAutoPlaceHandler2MountTest {

using namespace host;
using autopagedocs::AutopageTest;
using Engine = goxAutoPlaceHandler2;
using Params = goxAutoPlaceHandler2::Params;

// One mounted frame of the destination: page index, left, top, bottom and its place data.
struct Mounted {
    int page;
    double left, top, bottom;
    std::wstring object, section;
    unsigned long nth;
    // The file name of the image the frame shows; empty for a frame without one.
    std::string image;
};

// The file name of the image in the frame, if any.
std::string imageShownIn(const UIDRef& frame)
{
    Database* db = frame.GetDataBase();
    const Hierarchy* hierarchy = db ? db->query<Hierarchy>(frame.GetUID()) : nullptr;
    for (UID child : hierarchy ? hierarchy->children : std::vector<UID>()) {
        const LinkObject* linked = db->GetClass(child) == kImageItemBoss ? db->query<LinkObject>(child) : nullptr;
        const Link* link = linked ? db->query<LinkManager>(db->GetRootUID())->QueryLinkByUID(linked->link) : nullptr;
        if (link) {
            const std::string path = link->GetFullPath();
            return path.substr(path.find_last_of("/\\") + 1);
        }
    }
    return {};
}

std::wstring answered(const std::wstring& answer, const std::wstring& attribute);

// The sample section's nth product ("PA01" to "PA12").
std::wstring sampleProduct(int nth)
{
    return (nth < 10 ? L"PA0" : L"PA") + std::to_wstring(nth);
}

// Each of the sample section's twelve products once.
std::map<std::wstring, int> wholeSampleSection()
{
    std::map<std::wstring, int> whole;
    for (int nth = 1; nth <= 12; ++nth)
        whole[sampleProduct(nth)] = 1;
    return whole;
}

// A getMountSettings reply whose return is `inside`, as the server sends it.
std::string mountSettingsReply(const std::string& inside)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><soapenv:Envelope "
           "xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\"><soapenv:Body>"
           "<ns1:getMountSettingsResponse xmlns:ns1=\"urn:ObjectRetrievalWS\">" +
           inside + "</ns1:getMountSettingsResponse></soapenv:Body></soapenv:Envelope>";
}
// The return of an answer other than "OK".
const char* const kNoRulesHere = "<getMountSettingsReturn><status>No rules here</status></getMountSettingsReturn>";

class AutopageMount : public AutopageTest {
protected:
    static void SetUpTestSuite()
    {
        startServer([](kovatest::DataSetCopy& data) {
            // The sample section closes in a balanced run: its last three products in column
            // model 3 through DG5 (the sample's rules for them follow, so these come first).
            std::string closingRun;
            for (const char* nth : {"9", "10", "11"})
                closingRun += std::string(R"(  <mountSettings objectTypeID="Product" sectionID="APG1" nthInSection=")") + nth +
                              R"(" pubTemplateSpreadForLeftPage="1" pubTemplateSpreadForRightPage="1" minPages="2" justifyOption="1" docStoreSectionID="APG1">
    <status>OK</status>
    <value mountOption="1" mountPosition="0" mountGap="4" overrideGapCalcMethod="0" objectTypeID="Product" columnHandlingModel="2" balanceGap="4">
      <mountObject refObjectTypeID="GOXDocument"><name>GalleyTwoColumns.indd</name><refObjectID>DG5</refObjectID></mountObject>
    </value>
    <sectionRules><ruleName>SectionEndPageSide</ruleName><ruleAction>0</ruleAction></sectionRules>
  </mountSettings>
)";
            const std::string sampleRules = R"(  <mountSettings objectTypeID="Product" sectionID="APG1" nthInSection="0" )";
            data.edit("objects.xml", sampleRules, closingRun + sampleRules);
            // Rules for the tests' own objects: a section TS1 of P104 to P107, objects placed
            // through DG2 with a first-on-page gap, split sizes, spreads and minimum pages out of
            // range, two infos, one info not mounted.
            data.edit("objects.xml", "</objects>", R"(
  <object id="TS1" type="PublicationSection" name="Test section" userType="Section">
    <autoPageObject id="P104" type="Product"/>
    <autoPageObject id="P105" type="Product"/>
    <autoPageObject id="P106" type="Product"/>
    <autoPageObject id="P107" type="Product"/>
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

    void SetUp() override
    {
        AutopageTest::SetUp();
        // MOUNT_TRACE=1 (or a file name) traces mounting into the process folder's logs, where
        // the log writes; each test's trace is then appended to ./mount-trace.log (or that file).
        if (getenv("MOUNT_TRACE")) {
            std::filesystem::create_directories(sHome->processFolder() + "logs");
            std::ofstream(sHome->processFolder() + "inKOVALogOptions.xml")
                << "<goxLogOptions><goxLogFile targetName=\"t\" file=\"" + traceFile() + "\" maxsize=\"50M\" />"
                   "<goxLogRule category=\"goxAutopage\" level=\"debug\" target=\"t\" />"
                   "<goxLogRule category=\"columnBalancing\" level=\"debug\" target=\"t\" />"
                   "<goxLogRule category=\"goxPlaceHandler\" level=\"debug\" target=\"t\" /></goxLogOptions>";
            goxLog::it()->initialise();
        }
    }
    void TearDown() override
    {
        if (const char* kept = getenv("MOUNT_TRACE")) {
            std::ifstream trace(traceFile(), std::ios::binary);
            std::ofstream(std::string(kept) == "1" ? std::string("mount-trace.log") : std::string(kept), std::ios::app)
                << trace.rdbuf();
            trace.close();
            std::ofstream(traceFile(), std::ios::trunc);
        }
        AutopageTest::TearDown();
    }
    static std::string traceFile() { return sHome->processFolder() + "logs/mount-trace.log"; }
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
                      holder.sectionObjectID, holder.sectionNth, {}};
            if (const auto* frame = dynamic_cast<const inKOVAPageItemHelper*>(item->getHelper()))
                m.image = imageShownIn(frame->getFrameUIDRef());
            double right = 0;
            item->getLocation(m.left, m.top, right, m.bottom, false, false);
            out.push_back(m);
        }
        std::sort(out.begin(), out.end(), [](const Mounted& a, const Mounted& b) {
            return std::tie(a.page, a.left, a.top) < std::tie(b.page, b.left, b.top);
        });
        return out;
    }

    // An engine whose destination is a new document from the publication template, mounting
    // the test section TS1 from the page numbered sectionStart, with the given number of pages
    // (two columns each: 180-444 and 456-720 across, 36 to 756 down, on every page's own x).
    std::unique_ptr<Engine> sectionEngine(int sectionStart, int pages, const std::wstring& attributes = L"")
    {
        auto e = std::make_unique<Engine>(Params(L"<autopage2 V=\"V-100\" " + attributes + L"/>"), false, nullptr, 0);
        Engine::SectionData& section = Peer::currentSection(*e);
        section.fEmpty = false;
        section.fSection = goxKOVAObjectRef::Factory::createPublicationSection(L"TS1");
        Peer::params(*e).fFirstPage = sectionStart;
        Peer::createDocFromPubTemplate(*e);
        for (int page = 1; page < pages; ++page)
            Peer::insertPages(*e, page - 1, 1);
        return e;
    }
    // The place location at y in the page's column, counted as the second mount on the page.
    static void at(Engine& e, int page, int column, double y)
    {
        goxPagePlaceData model;
        ASSERT_TRUE(Peer::destination(e).getHelper()->getBasicPagePlaceData(model, page));
        Peer::setDestDocPageID(e, page);
        Peer::column(e) = column;
        Peer::nthOnPage(e) = 1;
        Peer::nthInColumn(e) = 1;
        Peer::placeData(e).setDestLocation(goxLocation(model.fColumns.at(static_cast<size_t>(column)).fLeft, y));
    }
    // The product mounted as nth of TS1 at the place location through the item mount.
    static bool mountItem(Engine& e, const wchar_t* product, unsigned long nth, bool lastObject = false)
    {
        goxMount::Request request =
            Peer::initMountRequest(e, goxKOVAObjectRef(product, L"Product"), nth, Params::Mount::kSection);
        goxMount::Response response;
        Peer::getMountResponse(e, request, response);
        return Peer::handleItemMount(e, response, request, lastObject);
    }
    // The frames of the document whose autopage mount object is the product, section or not.
    static std::vector<Mounted> mountedFramesOf(goxDocument& document, const std::wstring& product)
    {
        std::vector<Mounted> out;
        const goxPageItemFilter filter(true, true, true, false, false, false, true, false, false, false);
        forEachPageItem(goxPageFactory::createPageItemIterator(filter, &document), [&](std::unique_ptr<goxPageItem>& item) {
            const goxKOVAPlaceDataHolder holder = item->getHelper()->getPlaceDataHolder();
            if (holder.autopageMountObject.getObjectID() != product)
                return;
            Mounted m{item->getHelper()->getPageIndex(), 0, 0, 0, product, holder.sectionObjectID, holder.sectionNth, {}};
            double right = 0;
            item->getLocation(m.left, m.top, right, m.bottom, false, false);
            out.push_back(m);
        });
        std::sort(out.begin(), out.end(), [](const Mounted& a, const Mounted& b) {
            return std::tie(a.page, a.left, a.top) < std::tie(b.page, b.left, b.top);
        });
        return out;
    }
    // The sample section APG1 paginated into new documents pass by pass, each pass going on from
    // the answer before, until its twelve products are counted or maxPasses passes ran. `hook` is
    // given each pass's number, its engine and an event observer that lives while the pass runs;
    // a host command failure or a server fault armed and not met goes with the pass. Every part a
    // pass answers as saved holds exactly the products that its count adds, each once.
    struct Passes {
        std::vector<std::wstring> answers;
        std::vector<int> counted;             // the count each pass answered
        std::map<std::wstring, int> inParts;  // per product, the saved parts that hold it
        std::string all;                      // the answers, for traces
    };
    Passes paginateInPasses(const std::function<void(int, Engine&, kovatest::EventObserverDouble&)>& hook,
                            int maxPasses = 6)
    {
        Passes out;
        std::wstring attributes = L"firstPage=\"2\"";
        std::wstring mount = L"<mount sectionID=\"APG1\" sectionTreeEnd=\"1\" balanceAfterPlace=\"1\"/>";
        int counted = 0;
        for (int pass = 0; pass < maxPasses && counted < 12; ++pass) {
            goxDBInterface::it()->clearCache();
            goxCachedDoc::flushCache();
            {
                Engine engine(Params(request(attributes, mount)), false, nullptr, 0);
                kovatest::EventObserverDouble events;
                hook(pass, engine, events);
                out.answers.push_back(engine.perform());
            }
            session.commands().clearInjectedFailures();
            sServer->control("clear-faults");
            goxKOVAUtils::flushScheduledCommands();
            const std::wstring& answer = out.answers.back();
            out.all += goxKOVAStringUtils::toUTF8(answer) + "\n";
            const std::wstring nth = answered(answer, L"mountNth");
            const int before = counted;
            if (!nth.empty())
                counted = std::stoi(nth);
            out.counted.push_back(counted);
            SCOPED_TRACE(out.all);
            std::set<std::wstring> products;
            const std::wregex saved(L"Saved [^\"]*?document ([^\\s\"]+)");
            for (std::wsregex_iterator at(answer.begin(), answer.end(), saved), end; at != end; ++at) {
                goxDBInterface::it()->clearCache();
                goxCachedDoc::flushCache();
                std::unique_ptr<goxCachedDoc> served = goxCachedDoc::Factory::open(
                    goxContextID(L"1"), goxDBInterface::getMainWorkspaceID(),
                    goxKOVAObjectRef((*at)[1], L"GOXDocument"), goxCachedDoc::Factory::Template);
                EXPECT_TRUE(served && served->getHelper()) << alertsText();
                if (!served || !served->getHelper())
                    continue;
                for (const Mounted& m : mountedFrames(*served))
                    if (m.section == L"APG1" && m.page >= 0 && m.image.empty())
                        products.insert(m.object);
            }
            std::set<std::wstring> expected;
            for (int product = before + 1; product <= counted; ++product)
                expected.insert(sampleProduct(product));
            EXPECT_EQ(products, expected);
            for (const std::wstring& product : products)
                ++out.inParts[product];
            attributes = L"firstPage=\"" + answered(answer, L"firstPage") + L"\" reflowBoundaryPage=\"" +
                         answered(answer, L"reflowBoundaryPage") + L"\"";
            mount = L"<mount sectionID=\"APG1\" sectionTreeEnd=\"1\" balanceAfterPlace=\"1\" mountNth=\"" +
                    std::to_wstring(counted) + L"\"/>";
        }
        return out;
    }
    static std::vector<int> pagesOfFrames(const std::vector<Mounted>& frames)
    {
        std::vector<int> pages;
        for (const Mounted& m : frames)
            pages.push_back(m.page);
        return pages;
    }
    static std::vector<int> pagesOf(const std::vector<Mounted>& frames, const std::wstring& product)
    {
        std::vector<int> pages;
        for (const Mounted& m : frames)
            if (m.object == product)
                pages.push_back(m.page);
        return pages;
    }
};

// The sample section APG1 paginated into new documents from the sample publication template,
// in runs as the caller goes on: each run ends where a product would start a page that can be
// saved as a part of its own, and the next run goes on from its mount entry and first page.
// With the suite's rules, the last three products close the section in a balanced run (model 3,
// through the template DG5 whose page has the section page's two columns); the caller asks for
// the balance after the section's last object.
TEST_F(AutopageMount, ASampleSectionEndToEnd)
{
    std::wstring mount = L"<mount sectionID=\"APG1\" sectionTreeEnd=\"1\" balanceAfterPlace=\"1\"/>";
    std::wstring first = L"firstPage=\"2\"";
    std::vector<std::vector<Mounted>> runs;
    std::vector<int> pages, firstNumbers;
    // Per run, the texts of the furniture frames by page index.
    std::vector<std::multimap<int, std::string>> furniture;
    std::vector<std::wstring> results;
    std::vector<int> balanced(3, 0);
    // Per run, the requests for the section's values (its name in each page's header).
    std::vector<int> sectionValueRequests;
    const auto askedForSectionValues = [] {
        int count = 0;
        for (const std::string& request : sServer->requests())
            count += request.find("getObjectList>") != std::string::npos &&
                     request.find("<objectID>APG1</objectID><selector") != std::string::npos;
        return count;
    };
    // The server's shared asset folder is not mounted here: images are downloaded.
    const goxKOVAAppDataHolder preferences = goxKOVAUtils::getKOVAAppDataHolder(false);
    goxKOVAAppDataHolder downloading = preferences;
    downloading.useDefaultAssetPath = false;
    downloading.assetLocation.clear();
    goxKOVAUtils::setKOVAAppDataHolder(downloading);
    struct Restore {
        const goxKOVAAppDataHolder& preferences;
        ~Restore() { goxKOVAUtils::setKOVAAppDataHolder(preferences); }
    } restore{preferences};
    for (int run = 0; run < 3; ++run) {
        Engine engine(Params(request(first, mount)), false, nullptr, 0);
        kovatest::EventObserverDouble events;
        events.action = [&](goxKOVALogicEvent& hub) {
            goxDocument& d = Peer::destination(engine);
            if (hub.getEvent() == goxKOVALogicEvent::kAfterColumnBalancing)
                ++balanced[static_cast<size_t>(run)];
            if (hub.getEvent() != goxKOVALogicEvent::kAfterAutopage || !d.getHelper())
                return;
            // The run's own afterAutopage comes last.
            pages.resize(static_cast<size_t>(run) + 1);
            firstNumbers.resize(pages.size());
            runs.resize(pages.size());
            pages.back() = d.getHelper()->getNumPages();
            firstNumbers.back() = d.getHelper()->getPageNumber(0);
            runs.back() = mountedFrames(d);
            furniture.resize(pages.size());
            furniture.back().clear();
            const goxPageItemFilter filter(true, true, true, false, false, false, true, false, false, false);
            std::unique_ptr<goxPageItemIterator> it = goxPageFactory::createPageItemIterator(filter, &d);
            while (it && it->hasNext()) {
                std::unique_ptr<goxPageItem> item = it->get();
                if (item && item->getKOVAPageItemData().frameType == goxKOVAPageItemDataHolder::FURNITURE)
                    if (const auto* helper = dynamic_cast<const inKOVAPageItemHelper*>(item->getHelper()))
                        furniture.back().insert(
                            {helper->getPageIndex(), kovatest::frameShownText(helper->getFrameUIDRef())});
            }
        };
        const int asked = askedForSectionValues();
        results.push_back(engine.perform());
        sectionValueRequests.push_back(askedForSectionValues() - asked);
        const Params& out = Peer::params(engine);
        ASSERT_EQ(out.fMounts.size(), 1u);
        if (out.fMounts.front().fMountNth >= 12)
            break;
        mount = L"<mount sectionID=\"APG1\" sectionTreeEnd=\"1\" balanceAfterPlace=\"1\" mountNth=\"" +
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
    // Run 2: PA07 to PA09 fill page 4's first column; the balanced run begins below them, so on
    // page 5; the section ends on a left-hand page: page 6 is added after it.
    EXPECT_EQ(pages, (std::vector<int>{2, 3}));
    std::vector<std::wstring> order;
    for (size_t run = 0; run < runs.size(); ++run) {
        for (const Mounted& m : runs[run]) {
            const bool closing = m.object >= L"PA10";
            EXPECT_EQ(m.page, run == 0 || closing ? 1 : 0) << goxKOVAStringUtils::toUTF8(m.object);
            EXPECT_EQ(m.section, L"APG1");
            if (!m.image.empty())
                continue;
            if (order.empty() || order.back() != m.object)
                order.push_back(m.object);
        }
    }
    // Every page carries the section's name in its header and its page number; a run asks the
    // server for the section's values once, not once per page.
    EXPECT_EQ(sectionValueRequests, (std::vector<int>{1, 1}));
    for (size_t run = 0; run < runs.size(); ++run) {
        for (int page = 0; page < pages[run]; ++page) {
            SCOPED_TRACE("run " + std::to_string(run + 1) + ", page " + std::to_string(page));
            std::string texts;
            for (auto [at, end] = furniture[run].equal_range(page); at != end; ++at)
                texts += at->second + "|";
            EXPECT_NE(texts.find("Lenses and more"), std::string::npos) << texts;
            EXPECT_NE(texts.find("Page \x19"), std::string::npos) << texts;
        }
    }
    // Every product shows its image (the odd ones the front view AS100, the even ones the back
    // AS101; downloaded, so named with the asset) in the module template's graphic frame,
    // beside its two text frames.
    std::map<std::wstring, std::vector<std::string>> images;
    for (const std::vector<Mounted>& frames : runs)
        for (const Mounted& m : frames)
            if (!m.image.empty())
                images[m.object].push_back(m.image);
    ASSERT_EQ(images.size(), 12u);
    for (const auto& [product, shown] : images)
        EXPECT_EQ(shown, std::vector<std::string>{(product.back() - L'0') % 2 ? "x100-front[AS100].png" : "x100-back[AS101].png"})
            << goxKOVAStringUtils::toUTF8(product);
    // Products in order, column after column (two text frames each).
    EXPECT_EQ(order, (std::vector<std::wstring>{L"PA01", L"PA02", L"PA03", L"PA04", L"PA05", L"PA06", L"PA07", L"PA08",
                                                L"PA09", L"PA10", L"PA11", L"PA12"}));
    // The page run 1 left is justified to the bottom: its columns end at the bottom margin.
    double lowest = 0;
    for (const Mounted& m : runs[0])
        lowest = std::max(lowest, m.bottom);
    EXPECT_DOUBLE_EQ(lowest, 756);
    // The closing run was balanced through real remounts: afterColumnBalancing came in run 2,
    // every product has its three frames once, both columns of page 5 hold text and it ends in
    // them less than one product's height apart.
    EXPECT_EQ(balanced, (std::vector<int>{0, 1, 0}));
    ASSERT_EQ(runs[1].size(), 18u);
    const double productHeight = runs[1][1].bottom - runs[1][0].top;  // PA07's two text frames
    std::map<double, double> bottomByColumn;
    for (const Mounted& m : runs[1])
        if (m.page == 1 && m.image.empty())
            bottomByColumn[m.left] = std::max(bottomByColumn[m.left], m.bottom);
    ASSERT_EQ(bottomByColumn.size(), 2u);
    EXPECT_LT(std::fabs(bottomByColumn.begin()->second - bottomByColumn.rbegin()->second), productHeight);
    // Two parts written under the section, named by their first page.
    pugi::xml_document objects;
    const std::string text = sServerObjects();
    ASSERT_TRUE(objects.load_buffer(text.data(), text.size()));
    std::vector<std::string> parts;
    const pugi::xml_node root = objects.document_element();
    for (pugi::xml_node child : root.find_child_by_attribute("object", "id", "APG1").children("child"))
        parts.push_back(root.find_child_by_attribute("object", "id", child.attribute("id").value())
                            .attribute("name")
                            .value());
    EXPECT_EQ(parts, (std::vector<std::string>{"2-Lenses and more", "4-Lenses and more"}));
}

// The answer's value of the attribute (its first one of that name); empty when it has none.
std::wstring answered(const std::wstring& answer, const std::wstring& attribute)
{
    std::wsmatch match;
    if (!std::regex_search(answer, match, std::wregex(L" " + attribute + L"=\"([^\"]*)\"")))
        return {};
    return match[1];
}

// The sample section APG1 closing in its balanced run, paginated pass by pass as a caller goes
// on with each answer: reflowed into the served document APD1 (whose four pages are its own, so
// the run starts on its last page, not on the document's first, low in its second column) and
// into new documents. Every product an answer counts as mounted is on a page of a server
// document that an answer names, once. When the server answers the rules of the products the
// balancing takes off to mount again with a status other than "OK", the pass fails: its answer
// names the products that are on no page and goes back to the first of them, and the next pass
// mounts them.
TEST_F(AutopageMount, EveryProductABalancedRunCountsIsOnAPageOfADocumentItNames)
{
    goxLog::it()->initialise();
    const std::wstring ignored =
        L"<Log error=\"Vertical alignment pagination rule ignored because column balancing activated.\" />";
    struct Case {
        const char* name;
        std::wstring attributes;
        bool refuseRemount;
        // The balanced run begins with the section's fourth product, not its tenth, and runs over
        // two pages.
        bool longRun;
    };
    const Case cases[] = {
        {"into APD1", L"actualDocID=\"APD1\"", false, false},
        {"into APD1 with a reflow boundary", L"actualDocID=\"APD1\" reflowBoundaryPage=\"4\"", false, false},
        {"into new documents", L"firstPage=\"2\"", false, false},
        {"into APD1, the remount's rules refused", L"actualDocID=\"APD1\"", true, false},
        {"into APD1, a run over two pages", L"actualDocID=\"APD1\"", false, true},
        {"into new documents, a run over two pages", L"firstPage=\"2\"", false, true}};
    const std::string closing = R"(  <mountSettings objectTypeID="Product" sectionID="APG1" nthInSection="9")";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string longer;
        if (c.longRun) {
            const std::string objects = sServerObjects();
            const size_t at = objects.find(closing);
            ASSERT_NE(at, std::string::npos);
            const std::string rules = objects.substr(at, objects.find("</mountSettings>", at) + 17 - at);
            for (const char* nth : {"3", "4", "5", "6", "7", "8"}) {
                std::string rule = rules;
                rule.replace(rule.find("nthInSection=\"9\""), 16, std::string("nthInSection=\"") + nth + "\"");
                longer += rule;
            }
        }
        struct Rules {
            const std::string from, to;
            Rules(const std::string& f, const std::string& t) : from(f), to(t)
            {
                if (from != to) {
                    sData->edit("objects.xml", from, to);
                    sServer->control("reload");
                }
            }
            ~Rules()
            {
                if (from != to) {
                    sData->edit("objects.xml", to, from);
                    sServer->control("reload");
                }
            }
        } rules(closing, longer + closing);
        sServer->reset();
        std::wstring attributes = c.attributes;
        std::wstring mount = L"<mount sectionID=\"APG1\" sectionTreeEnd=\"1\" balanceAfterPlace=\"1\"/>";
        std::set<std::wstring> documents;
        std::vector<std::wstring> answers;
        std::string all;
        int counted = 0;
        for (int pass = 0; pass < 6 && counted < 12; ++pass) {
            goxDBInterface::it()->clearCache();
            goxCachedDoc::flushCache();
            {
                Engine engine(Params(request(attributes, mount)), false, nullptr, 0);
                kovatest::EventObserverDouble events;
                bool refused = !c.refuseRemount || pass > 0;
                events.action = [&](goxKOVALogicEvent& hub) {
                    // The first mount of the balancing's remount is placed; the server refuses
                    // the rules of the next two.
                    if (!refused && hub.getEvent() == goxKOVALogicEvent::kBeforeMount &&
                        Peer::placeData(engine).columnBalancing.balancingActive)
                        refused = sServer->cannedReply("getMountSettings", mountSettingsReply(kNoRulesHere), 2);
                };
                answers.push_back(engine.perform());
            }
            goxKOVAUtils::flushScheduledCommands();
            const std::wstring& answer = answers.back();
            all += goxKOVAStringUtils::toUTF8(answer);
            const std::wregex saved(L"Saved [^\"]*?document ([^\\s\"]+)");
            for (std::wsregex_iterator at(answer.begin(), answer.end(), saved), end; at != end; ++at)
                documents.insert((*at)[1]);
            const std::wstring nth = answered(answer, L"mountNth");
            if (!nth.empty())
                counted = std::stoi(nth);
            const std::wstring actual = answered(answer, L"actualDocID");
            attributes = (actual.empty() ? L"" : L"actualDocID=\"" + actual + L"\" ") + L"firstPage=\"" +
                         answered(answer, L"firstPage") + L"\" reflowBoundaryPage=\"" +
                         answered(answer, L"reflowBoundaryPage") + L"\"";
            mount = L"<mount sectionID=\"APG1\" sectionTreeEnd=\"1\" balanceAfterPlace=\"1\" mountNth=\"" +
                    std::to_wstring(counted) + L"\"/>";
        }
        SCOPED_TRACE(all);
        EXPECT_EQ(counted, 12);
        if (c.refuseRemount) {
            ASSERT_GE(answers.size(), 2u);
            EXPECT_NE(answers[0].find(L"<Log error=\"Objects PA11, PA12 not mounted: column balancing took them off the "
                                      L"page and could not mount them again\" />"),
                      std::wstring::npos);
            EXPECT_EQ(answered(answers[0], L"mountNth"), L"10");
        } else {
            // The justify option the balanced run's rules carry is not followed, and the answer
            // of a pass that balanced says so once.
            size_t saying = 0;
            for (const std::wstring& answer : answers) {
                const size_t at = answer.find(ignored);
                saying += at != std::wstring::npos;
                EXPECT_TRUE(at == std::wstring::npos || answer.find(ignored, at + 1) == std::wstring::npos);
            }
            EXPECT_GE(saying, 1u);
        }
        // The products on a page of the documents named, by how often each is there.
        std::map<std::wstring, int> onPages;
        for (const std::wstring& id : documents) {
            goxDBInterface::it()->clearCache();
            goxCachedDoc::flushCache();
            std::unique_ptr<goxCachedDoc> served = goxCachedDoc::Factory::open(
                goxContextID(L"1"), goxDBInterface::getMainWorkspaceID(), goxKOVAObjectRef(id, L"GOXDocument"),
                goxCachedDoc::Factory::Template);
            ASSERT_TRUE(served && served->getHelper()) << goxKOVAStringUtils::toUTF8(id) << alertsText();
            std::set<std::wstring> products;
            for (const Mounted& m : mountedFrames(*served))
                if (m.section == L"APG1" && m.page >= 0 && m.image.empty())
                    products.insert(m.object);
            for (const std::wstring& product : products)
                ++onPages[product];
        }
        std::map<std::wstring, int> expected;
        for (int product = 1; product <= counted; ++product)
            expected[(product < 10 ? L"PA0" : L"PA") + std::to_wstring(product)] = 1;
        EXPECT_EQ(onPages, expected);
    }
}

// The sample section APG1 paginated pass by pass into new documents while a host command fails in
// the place of one product: that pass takes back what the product placed, stops before it, names
// it in its answer and goes back to it, so that every part a pass answers as saved holds exactly
// the products its count gives; the next pass places the product and the section ends whole.
TEST_F(AutopageMount, AProductThatCouldNotBePlacedIsNamedAndPlacedByTheNextPass)
{
    struct Case {
        const char* name;
        const wchar_t* product;
        // The count the failing pass answers: the product's place in the section.
        int stopsAt;
    };
    const Case cases[] = {{"within the first part", L"PA04", 3},
                          {"the first product of a pass", L"PA07", 6},
                          {"in the balanced closing run", L"PA11", 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sServer->reset();
        session.clearAlerts();
        int failedPass = -1;
        const Passes passes = paginateInPasses([&](int pass, Engine& engine, kovatest::EventObserverDouble& events) {
            events.action = [&, pass](goxKOVALogicEvent& hub) {
                // The first place of the product copies nothing in: its copy command fails.
                if (failedPass < 0 && hub.getEvent() == goxKOVALogicEvent::kBeforeMount &&
                    Peer::placeData(engine).getObjectRef().getObjectID() == c.product) {
                    session.commands().injectFailure(kCopyCmdBoss, kFailure, u"no copy", 1);
                    failedPass = pass;
                }
            };
        });
        SCOPED_TRACE(passes.all);
        ASSERT_GE(failedPass, 0);
        const std::wstring named = L"<Log error=\"Object " + std::wstring(c.product) +
                                   L" not mounted: it could not be placed; the run stops before it\" />";
        for (size_t pass = 0; pass < passes.answers.size(); ++pass)
            EXPECT_EQ(passes.answers[pass].find(named) != std::wstring::npos, static_cast<int>(pass) == failedPass);
        EXPECT_EQ(passes.counted[static_cast<size_t>(failedPass)], c.stopsAt);
        EXPECT_EQ(passes.counted.back(), 12);
        EXPECT_EQ(passes.inParts, wholeSampleSection());
    }
}

// The sample section APG1 paginated pass by pass while the server faults a mount settings call
// now and then, three a run, each the next call after a place chosen at random (the placed
// product's rules asked again where it landed, or the next product's): the pass takes back what
// it placed of the product without an answer, stops before it and names it with the server's
// reason; the next pass begins with it, and every product ends in exactly one saved part.
TEST_F(AutopageMount, AProductWhoseRulesGotNoAnswerStopsThePassBeforeIt)
{
    const std::wregex named(L"Object (PA[0-9]+) not mounted: its mount settings could not be read "
                            L"\\([^)]*Rules unavailable\\); the run stops before it");
    int stopsInAll = 0;
    for (unsigned seed = 1; seed <= 4; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        sServer->reset();
        std::mt19937 random(seed);
        std::set<int> armedAt;
        while (armedAt.size() < 3)
            armedAt.insert(std::uniform_int_distribution<int>(1, 16)(random));
        int places = 0;
        const Passes passes = paginateInPasses(
            [&](int, Engine&, kovatest::EventObserverDouble& events) {
                events.action = [&](goxKOVALogicEvent& hub) {
                    if (hub.getEvent() == goxKOVALogicEvent::kBeforeMount && armedAt.count(++places)) {
                        ASSERT_TRUE(sServer->injectFault("getMountSettings", "kind=fault&string=Rules%20unavailable&times=1"));
                    }
                };
            },
            8);
        SCOPED_TRACE(passes.all);
        int stops = 0;
        for (size_t pass = 0; pass < passes.answers.size(); ++pass) {
            const std::wstring& answer = passes.answers[pass];
            EXPECT_EQ(answer.find(L"mount status not OK"), std::wstring::npos);
            std::wsmatch match;
            if (!std::regex_search(answer, match, named))
                continue;
            ++stops;
            EXPECT_EQ(match[1].str(), sampleProduct(passes.counted[pass] + 1));
        }
        stopsInAll += stops;
        EXPECT_EQ(passes.counted.back(), 12);
        EXPECT_EQ(passes.inParts, wholeSampleSection());
    }
    EXPECT_GE(stopsInAll, 4) << "faults met";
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


// What one response places and what came of it: nothing without infos or with infos not to be
// mounted; a two-info response whose first info runs into the next column stops there on the
// first attempt and places both on a later one; a remount skips the infos before its mount source.
TEST_F(AutopageMount, OneResponsePlacedInfoByInfo)
{
    std::unique_ptr<Engine> e = sectionEngine(2, 3);
    const goxKOVAObjectRef product(L"P106", L"Product");
    goxMount::Response response;
    response.status = L"OK";
    EXPECT_EQ(Peer::performMountResponse(*e, response, product, 1, true), Engine::kNothingMounted);
    for (const int32_t option : {3, 0, 4}) {
        goxMount::Info info;
        info.mountOption = option;
        info.mountObject.object = goxKOVAObjectRef(L"DG2", L"GOXDocument");
        response.mountInfos = {info};
        EXPECT_EQ(Peer::performMountResponse(*e, response, product, 1, true), Engine::kNothingMounted) << option;
    }
    EXPECT_TRUE(mountedFrames(Peer::destination(*e)).empty());

    // P106: DG2 (two frames, 172 points) then DG1 (one frame), filling the first column to its
    // bottom: the next mount would start in the second column.
    goxMount::Request request = Peer::initMountRequest(*e, product, 1, Params::Mount::kSection);
    Peer::getMountResponse(*e, request, response);
    ASSERT_EQ(response.mountInfos.size(), 2u);
    // The first attempt on page 0, a later one on page 1.
    for (const bool firstAttempt : {true, false}) {
        SCOPED_TRACE(firstAttempt ? "first attempt" : "later attempt");
        const int page = firstAttempt ? 0 : 1;
        at(*e, page, 0, 756 - 208);
        EXPECT_EQ(Peer::performMountResponse(*e, response, product, 1, firstAttempt), Engine::kSplitColumn);
        // DG2's two frames; on a later attempt DG1's frame at the top of the second column too.
        std::vector<int> pages;
        for (const Mounted& m : mountedFrames(Peer::destination(*e)))
            if (m.page == page)
                pages.push_back(m.page);
        EXPECT_EQ(pages.size(), firstAttempt ? 2u : 3u);
    }

    // A remount from DG1 skips the DG2 info and clears the mount source it reached.
    std::wstring source = L"DG1";
    at(*e, 2, 0, 36);
    EXPECT_EQ(Peer::performMountResponse(*e, response, product, 1, true, &source), Engine::kPerformedOK);
    EXPECT_TRUE(source.empty());
    size_t onPage2 = 0;
    for (const Mounted& m : mountedFrames(Peer::destination(*e)))
        onPage2 += m.page == 2;
    EXPECT_EQ(onPage2, 1u);
}

// The item mount: an answer that failed or mounts nothing returns true before any document
// exists; a product that lands in the next column stays there when the rules for that column
// are the same.
TEST_F(AutopageMount, TheItemMountAsksAgainWhereTheProductLanded)
{
    {
        auto e = std::make_unique<Engine>(Params(L"<autopage2 V=\"V-100\"/>"), false, nullptr, 0);
        Peer::currentSection(*e).fEmpty = false;
        goxMount::Request request;
        goxMount::Response failed;
        failed.status = L"No mount settings for Product";
        EXPECT_TRUE(Peer::handleItemMount(*e, failed, request, false));
        goxMount::Request none = Peer::initMountRequest(*e, goxKOVAObjectRef(L"P107", L"Product"), 3,
                                                        Params::Mount::kSection);
        goxMount::Response noMount;
        Peer::getMountResponse(*e, none, noMount);
        ASSERT_EQ(noMount.mountInfos.size(), 1u);
        EXPECT_TRUE(Peer::handleItemMount(*e, noMount, none, false));
        EXPECT_FALSE(Peer::destination(*e).getHelper()) << "no document made";
        EXPECT_EQ(goxPlaceHandler::fActiveMountSplitInfo, nullptr);
    }

    std::unique_ptr<Engine> e = sectionEngine(2, 1);
    // P104 low in the first column: it goes to the second, whose rules are the first's.
    at(*e, 0, 0, 700);
    const int requestsBefore = calls("getMountSettings");
    EXPECT_TRUE(mountItem(*e, L"P104", 0));
    EXPECT_EQ(calls("getMountSettings") - requestsBefore, 2) << "the column asked for again";
    std::vector<Mounted> frames = mountedFrames(Peer::destination(*e));
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_DOUBLE_EQ(frames.front().left, 456 + 36);
    EXPECT_EQ(Peer::destination(*e).getHelper()->getNumPages(), 1);

    EXPECT_EQ(goxPlaceHandler::fActiveMountSplitInfo, nullptr);
}

// A product placed low in the first column lands in the second, whose rules are asked for again:
// when that call gets no answer, what the product placed is taken back, the item mount answers
// that nothing was mounted and the run stops before the product, naming it.
TEST_F(AutopageMount, ARulesRequestAgainWithoutAnAnswerTakesTheProductBack)
{
    std::unique_ptr<Engine> e = sectionEngine(2, 1);
    at(*e, 0, 0, 700);
    kovatest::EventObserverDouble events;
    events.action = [&](goxKOVALogicEvent& hub) {
        if (hub.getEvent() == goxKOVALogicEvent::kBeforeMount) {
            ASSERT_TRUE(sServer->injectFault("getMountSettings", "kind=fault&string=Rules%20unavailable&times=1"));
        }
    };
    const int requestsBefore = calls("getMountSettings");
    EXPECT_FALSE(mountItem(*e, L"P104", 0));
    EXPECT_EQ(calls("getMountSettings") - requestsBefore, 2);
    EXPECT_TRUE(mountedFramesOf(Peer::destination(*e), L"P104").empty());
    EXPECT_EQ(Peer::destination(*e).getHelper()->getNumPages(), 1);
    EXPECT_EQ(Peer::params(*e).fMountFailures,
              std::vector<std::wstring>{L"Object P104 not mounted: its mount settings could not be read (SOAP FAULT: "
                                        L"SOAP-ENV:Server Rules unavailable); the run stops before it"});
    EXPECT_EQ(goxPlaceHandler::fActiveMountSplitInfo, nullptr);
}

// A product that lands on the next page, where the rules differ (a larger gap for the first
// mount of a page), is rolled back and placed again at the bottom of the start page's last
// column, so that it flows onto that page whole.
TEST_F(AutopageMount, AProductOnTheNextPageWithOtherRulesFlowsOnWhole)
{
    std::unique_ptr<Engine> e = sectionEngine(2, 2);
    at(*e, 0, 1, 700);
    EXPECT_TRUE(mountItem(*e, L"P104", 1));
    EXPECT_EQ(pagesOf(mountedFrames(Peer::destination(*e)), L"P104"), (std::vector<int>{1, 1}));
    EXPECT_EQ(Peer::destPage(*e), 1);
    EXPECT_EQ(goxPlaceHandler::fActiveMountSplitInfo, nullptr);
}

// A product mounted without a section (as a drop mounts it) whose first part fills the start
// page and whose second part runs onto the next page is rolled back from its start page on and
// placed again below the start page's last column: none of its frames is left on the start
// page, and it is on the next page once.
TEST_F(AutopageMount, ARetriedMountWithoutASectionLeavesNothingOnItsStartPage)
{
    std::unique_ptr<Engine> e = sectionEngine(2, 2);
    Peer::currentSection(*e).fSection = goxKOVAObjectRef();
    // P106: DG2 (two frames, 172 points) fits the last column of page 0, DG1 goes to page 1.
    at(*e, 0, 1, 756 - 208);
    goxMount::Request request =
        Peer::initMountRequest(*e, goxKOVAObjectRef(L"P106", L"Product"), 1, Params::Mount::kPlace);
    ASSERT_TRUE(request.section.empty());
    goxMount::Response response;
    Peer::getMountResponse(*e, request, response);
    ASSERT_EQ(response.mountInfos.size(), 2u);
    const int requestsBefore = calls("getMountSettings");
    EXPECT_TRUE(Peer::handleItemMount(*e, response, request, false));
    EXPECT_EQ(calls("getMountSettings") - requestsBefore, 1) << "asked again for the next page";
    EXPECT_EQ(pagesOfFrames(mountedFramesOf(Peer::destination(*e), L"P106")), (std::vector<int>{1, 1, 1}));
}

// A product that would start a page at which the document may be cut goes behind it: the run
// stops there, with the page as a save position and nothing of the product left.
TEST_F(AutopageMount, AProductOnANewPageAtASavePositionGoesBehindIt)
{
    std::unique_ptr<Engine> e = sectionEngine(2, 2);
    at(*e, 1, 1, 700);
    EXPECT_FALSE(mountItem(*e, L"P104", 0));
    EXPECT_EQ(Peer::positions(*e), (std::vector<long>{2}));
    EXPECT_TRUE(Peer::mountingEnded(*e));
    EXPECT_TRUE(mountedFrames(Peer::destination(*e)).empty());
    EXPECT_EQ(Peer::destination(*e).getHelper()->getNumPages(), 2);
    EXPECT_GE(Peer::pageSections(*e).size(), 2u) << "page sections up to the start page";
}

// Reflowing into a server document whose third page holds a frame of the user's own (no
// section, so the page mount record has the page empty): a product that runs onto that page
// does not go behind a save position there, as no part may be cut inside the document's own
// pages; it stays mounted where it ran, and the document's pages and the user's frame stay, also
// once the run has inserted pages before them.
TEST_F(AutopageMount, NoSavePositionInsideAReusedDocumentsPages)
{
    for (const bool inserted : {false, true}) {
        SCOPED_TRACE(inserted);
        std::unique_ptr<Engine> e = sectionEngine(2, 3);
        Peer::params(*e).fActualDocID = L"APD1";
        Peer::params(*e).fReflowBoundaryPage = 9;
        Database* d = static_cast<inKOVADocumentHelper*>(Peer::destination(*e).getHelper())->getDocumentRef().GetDataBase();
        const LayerList* layers = d->query<LayerList>(d->GetRootUID());
        const UID users = columnFrame(d, 2, 0, 0, 100, u"The user's own note", layers->QueryLayer(layers->GetCount() - 1)->name);
        Peer::prepareToPerform(*e, true);
        int startPage = 1;
        if (inserted) {
            Peer::insertPages(*e, 0, 2);
            startPage = 3;
        }
        const int pages = Peer::destination(*e).getHelper()->getNumPages();
        at(*e, startPage, 1, 700);
        EXPECT_FALSE(Peer::isValidSaveDocPos(*e, startPage + 1));
        EXPECT_TRUE(mountItem(*e, L"P104", 0));
        EXPECT_TRUE(Peer::positions(*e).empty());
        EXPECT_FALSE(pagesOf(mountedFrames(Peer::destination(*e)), L"P104").empty());
        EXPECT_EQ(Peer::destination(*e).getHelper()->getNumPages(), pages) << "the document's own pages stay";
        EXPECT_TRUE(d->IsValidUID(users)) << "the user's frame stays";
    }
}

// The frames of the user's own (no section) that show the text: page index and text of each.
std::vector<std::pair<int, std::string>> usersFramesOf(goxDocument& document, const std::string& text)
{
    std::vector<std::pair<int, std::string>> out;
    const goxPageItemFilter filter(true, true, true, false, false, false, true, false, false, false);
    std::unique_ptr<goxPageItemIterator> it = goxPageFactory::createPageItemIterator(filter, &document);
    while (it && it->hasNext()) {
        std::unique_ptr<goxPageItem> item = it->get();
        const auto* frame = item ? dynamic_cast<const inKOVAPageItemHelper*>(item->getHelper()) : nullptr;
        if (frame && item->getHelper()->getPlaceDataHolder().sectionObjectID.empty() &&
            kovatest::frameShownText(frame->getFrameUIDRef()) == text)
            out.push_back({item->getHelper()->getPageIndex(), text});
    }
    std::sort(out.begin(), out.end());
    return out;
}

// A run that reflows a server document whose pages after the second hold a note of the user's
// own, no section frame on them: the run takes out P105's frame, low on the second page, and
// mounts P104 there, which runs onto the third page. No part is cut inside the document's own
// pages, so the document goes back to the server whole, the user's notes with it; the run
// answers without an error and leaves no file. The document is one a section write made (as a
// reflow's part is), so its write-back also shows that such a document can be reused.
TEST_F(AutopageMount, AReusedDocumentGoesBackWithEveryPageThroughTheSave)
{
    for (const int pages : {3, 4}) {
        SCOPED_TRACE(std::to_string(pages) + " pages");
        std::wstring id;
        std::vector<std::pair<int, std::string>> notes;
        {
            std::unique_ptr<Engine> made = sectionEngine(1, pages);
            goxDocument& document = Peer::destination(*made);
            Database* d = static_cast<inKOVADocumentHelper*>(document.getHelper())->getDocumentRef().GetDataBase();
            const LayerList* layers = d->query<LayerList>(d->GetRootUID());
            for (int page = 2; page < pages; ++page) {
                columnFrame(d, page, 0, 0, 100, u"The user's own note", layers->QueryLayer(layers->GetCount() - 1)->name);
                notes.push_back({page, "The user's own note"});
            }
            mounted(d, columnFrame(d, 1, 1, 664, 50, u"Lens Cap", layers->QueryLayer(layers->GetCount() - 1)->name), L"TS1", 0,
                    L"P105");
            ASSERT_TRUE(document.saveToKOVADB(goxKOVADocDataHolder::DOCUMENT_AND_PAGE_DATA,
                                              goxKOVAObjectRef::Factory::createPublicationSection(L"SEC1"),
                                              goxContextID(L"1"), {}, L"", true))
                << alertsText();
            id = document.getDocDataHolder().objectRef.getObjectID();
            ASSERT_FALSE(id.empty());
            document.close(true);
        }
        goxCachedDoc::flushCache();
        goxDBInterface::it()->clearCache();
        goxKOVAUtils::flushScheduledCommands();
        std::error_code ec;
        std::filesystem::remove_all(documentsFolder(), ec);
        std::filesystem::create_directories(documentsFolder());
        const int writes = calls("documentWrite");

        std::wstring result;
        {
            Engine engine(Params(request(L"actualDocID=\"" + id + L"\" reflowBoundaryPage=\"9\"",
                                         L"<unmount sectionID=\"TS1\" object=\"P105\" objectType=\"Product\"/>"
                                         L"<mount sectionID=\"TS1\" untilNth=\"1\"/>")),
                          false, nullptr, 0);
            result = engine.perform();
        }
        EXPECT_EQ(result.find(L"<Log error"), std::wstring::npos) << goxKOVAStringUtils::toUTF8(result);
        // One part, the whole document: the next run starts after its last page.
        EXPECT_NE(result.find(L"firstPage=\"" + std::to_wstring(pages + 1) + L"\""), std::wstring::npos)
            << goxKOVAStringUtils::toUTF8(result);
        EXPECT_NE(result.find(L"<Log info=\"Saved pages 1 to " + std::to_wstring(pages) + L" back into document " + id),
                  std::wstring::npos)
            << goxKOVAStringUtils::toUTF8(result);
        EXPECT_EQ(calls("documentWrite") - writes, 1) << "one write, back to the reused document";
        goxKOVAUtils::flushScheduledCommands();
        EXPECT_TRUE(savedFiles().empty()) << savedFiles().front();

        goxCachedDoc::flushCache();
        goxDBInterface::it()->clearCache();
        std::unique_ptr<goxCachedDoc> back = goxCachedDoc::Factory::open(
            goxContextID(L"1"), goxDBInterface::getMainWorkspaceID(), goxKOVAObjectRef(id, L"GOXDocument"),
            goxCachedDoc::Factory::Template);
        ASSERT_TRUE(back && back->getHelper()) << alertsText();
        EXPECT_GE(back->getHelper()->getNumPages(), pages);
        EXPECT_EQ(usersFramesOf(*back, "The user's own note"), notes);
        EXPECT_FALSE(pagesOf(mountedFrames(*back), L"P104").empty()) << "the run's product went back with them";
    }
}

// A run whose part has no server section to be stored under (the test section's rules name
// none): the run answers the failure in its result, writes nothing, and the part, the whole new
// document, stays on disk under a name of its own, which the result names; the working copy,
// which holds none of the run's pages, goes. The result starts where the run started.
TEST_F(AutopageMount, APartWithNoSectionToStoreIntoIsAFailureAndStaysOnDisk)
{
    // The log as a running plug-in has it, so that errors are logged and reach the result.
    goxLog::it()->initialise();
    std::wstring result;
    {
        Engine engine(Params(request(L"firstPage=\"3\"", L"<mount sectionID=\"TS1\"/>")), false, nullptr, 0);
        result = engine.perform();
    }
    EXPECT_TRUE(std::regex_search(result, std::wregex(L"<Log error=\"Autopage - cannot save doc to db, no section to store "
                                                      L"into: 3-Test section is kept on disk as " +
                                                      goxKOVAUtils::getDocumentsFolder() +
                                                      L"3-Test section-[0-9]{8}-[0-9]{6}\\.indd\" />\n")))
        << goxKOVAStringUtils::toUTF8(result);
    EXPECT_EQ(result.find(L"working copy"), std::wstring::npos) << goxKOVAStringUtils::toUTF8(result);
    EXPECT_EQ(result.find(L"<Log info=\"Saved"), std::wstring::npos) << goxKOVAStringUtils::toUTF8(result);
    EXPECT_NE(result.find(L"firstPage=\"3\""), std::wstring::npos) << goxKOVAStringUtils::toUTF8(result);
    EXPECT_EQ(result.find(L"mountNth"), std::wstring::npos) << goxKOVAStringUtils::toUTF8(result);
    EXPECT_EQ(calls("documentWrite"), 0);
    goxKOVAUtils::flushScheduledCommands();
    EXPECT_EQ(savedFiles(), (std::vector<std::string>{"3-Test section-<time>.indd"}));
}

// Reflowing into a server document: a product (not the last) that ends on a page after the
// reflow boundary is rolled back, two pages are inserted after its start page and the boundary
// moves two pages on; the same product ending on the boundary page stays.
TEST_F(AutopageMount, AReflowPastItsBoundaryInsertsTwoPages)
{
    for (const int boundary : {6, 7}) {
        SCOPED_TRACE(boundary);
        std::unique_ptr<Engine> e = sectionEngine(6, 2);
        // A server document being reflowed: its pages are its own.
        Peer::params(*e).fActualDocID = L"APD1";
        for (int page = 0; page < 2; ++page)
            Peer::record(*e).addEmptyPage(page);
        Peer::params(*e).fReflowBoundaryPage = boundary;
        // P104 ends at the bottom of page 6's last column: the next mount goes to page 7.
        at(*e, 0, 1, 756 - 208);
        // The page count whenever a mount begins.
        std::vector<int> pageCounts;
        kovatest::EventObserverDouble events;
        Engine* engine = e.get();
        events.action = [&](goxKOVALogicEvent& hub) {
            if (hub.getEvent() == goxKOVALogicEvent::kBeforeMount)
                pageCounts.push_back(Peer::destination(*engine).getHelper()->getNumPages());
        };
        EXPECT_TRUE(mountItem(*e, L"P104", 0));
        EXPECT_EQ(Peer::params(*e).fReflowBoundaryPage, boundary == 6 ? 8 : 7);
        EXPECT_EQ(pageCounts, boundary == 6 ? (std::vector<int>{2, 4}) : (std::vector<int>{2}));
        EXPECT_EQ(pagesOf(mountedFrames(Peer::destination(*e)), L"P104"), (std::vector<int>{0, 0}));
    }
}

// Reflowing into a server document, a product that runs into another section instance on its
// own start page: the pages a restart inserts come after that page and cannot move what it runs
// into, so every restart meets it again (each restart starting over from the start column). Past
// one restart per page the product reached it is taken out, the pages the restarts inserted go,
// the boundary is back and the result names it; the run goes on with the next product.
TEST_F(AutopageMount, AReflowThatCannotFreeTheProductStopsAtItsBound)
{
    struct Case {
        const char* name;
        // The columns of the start page that the document's own frames of APS1 fill: the
        // first from 120 points below its top, the second whole.
        size_t filledColumns;
        int restarts;
    };
    // P104 (DG2, two frames of 72 points) placed at the first column's top has its first frame
    // above them, its second in the next column or, with both filled, on the next page.
    const Case cases[] = {{"into the next column", 1, 1}, {"onto the next page", 2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Engine> e = sectionEngine(6, 2);
        Peer::params(*e).fActualDocID = L"APD1";
        for (int page = 0; page < 2; ++page)
            Peer::record(*e).addEmptyPage(page);
        Peer::params(*e).fReflowBoundaryPage = 7;
        Database* d = static_cast<inKOVADocumentHelper*>(Peer::destination(*e).getHelper())->getDocumentRef().GetDataBase();
        const LayerList* layers = d->query<LayerList>(d->GetRootUID());
        const std::u16string layer = layers->QueryLayer(layers->GetCount() - 1)->name;
        for (size_t column = 0; column < c.filledColumns; ++column) {
            const double top = column == 0 ? 120 : 0;
            const UID other = columnFrame(d, 0, column, top, 720 - top, u"Camera Bag", layer);
            mounted(d, other, L"APS1", column + 1, L"P110");
            Peer::recordMountedItem(*e, inKOVALogicUtils::createPageItem(UIDRef(d, other)).get());
        }
        at(*e, 0, 0, 36);
        // Attempts of the mount; past 20 the reflow is ended by hand (the document no longer a
        // server document's), so that an unbounded restart fails here rather than hangs.
        int attempts = 0;
        kovatest::EventObserverDouble events;
        Engine* engine = e.get();
        events.action = [&](goxKOVALogicEvent& hub) {
            if (hub.getEvent() == goxKOVALogicEvent::kBeforeMount && ++attempts > 20)
                Peer::params(*engine).fActualDocID.clear();
        };
        EXPECT_FALSE(mountItem(*e, L"P104", 0));
        EXPECT_EQ(attempts, c.restarts + 1) << "the first attempt and a restart for each page it reached";
        EXPECT_TRUE(pagesOf(mountedFrames(Peer::destination(*e)), L"P104").empty());
        EXPECT_EQ(Peer::destination(*e).getHelper()->getNumPages(), 2);
        EXPECT_EQ(Peer::params(*e).fReflowBoundaryPage, 7);
        EXPECT_EQ(Peer::destPage(*e), 0);
        const std::wstring result = Peer::params(*e).getResult();
        EXPECT_NE(result.find(L"Object P104 not mounted: it still runs into other content after " +
                              std::to_wstring(c.restarts) + L" reflow restarts at page 6"),
                  std::wstring::npos)
            << goxKOVAStringUtils::toUTF8(result);
        // The document's own frames stay, and the run goes on with the next product.
        EXPECT_EQ(pagesOf(mountedFrames(Peer::destination(*e)), L"P110"), std::vector<int>(c.filledColumns, 0));
        at(*e, 1, 0, 36);
        EXPECT_TRUE(mountItem(*e, L"P105", 1));
        EXPECT_EQ(pagesOf(mountedFrames(Peer::destination(*e)), L"P105"), (std::vector<int>{1, 1}));
    }
}

// The first product's rules: a call that got no answer (a fault, a reply without a status)
// stops the run before the product, named with the reason; an answer other than "OK" passes the
// product over, named with the server's status, and the run goes on with the next.
TEST_F(AutopageMount, AProductWhoseRulesFailedIsNamedInTheResult)
{
    struct Case {
        const char* name;
        std::function<bool()> arm;
        std::wstring named;
        bool goesOn;
    };
    const Case cases[] = {
        {"a fault", [] { return sServer->injectFault("getMountSettings", "kind=fault&string=Rules%20unavailable&times=1"); },
         L"Object P104 not mounted: its mount settings could not be read (SOAP FAULT: SOAP-ENV:Server Rules unavailable); "
         L"the run stops before it",
         false},
        {"a reply without a status", [] { return sServer->cannedReply("getMountSettings", mountSettingsReply("<getMountSettingsReturn/>")); },
         L"Object P104 not mounted: its mount settings could not be read (the server gave no answer); the run stops before it",
         false},
        {"an answer not OK",
         [] {
             return sServer->cannedReply("getMountSettings",
                                         mountSettingsReply(kNoRulesHere));
         },
         L"Object P104 not mounted: mount status not OK - No rules here", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sServer->reset();
        ASSERT_TRUE(c.arm());
        Engine engine(Params(request(L"", L"<mount sectionID=\"TS1\"/>")), false, nullptr, 0);
        const std::wstring result = engine.perform();
        EXPECT_NE(result.find(L"<Log error=\"" + c.named + L"\" />"), std::wstring::npos) << goxKOVAStringUtils::toUTF8(result);
        EXPECT_EQ(calls("getMountSettings") > 1, c.goesOn) << "the products after it asked for";
        // The next run begins with the product. A run that went on placed the products after it
        // into a part that the test section has no server section to store under: that part is not
        // written, so the answer starts where the run started, for the next run to mount the
        // section again.
        EXPECT_EQ(answered(result, L"mountNth"), c.goesOn ? L"" : L"0") << goxKOVAStringUtils::toUTF8(result);
        // A run that goes on from these parameters starts without the earlier run's failures.
        Engine next(engine.getParams(), false, nullptr, 0);
        EXPECT_EQ(next.getParams().getResult().find(L"not mounted"), std::wstring::npos);
    }
}

// A remount object that the section does not hold: the range mount ends and the remount is
// given up, so that the entries after it still mount.
TEST_F(AutopageMount, ARemountObjectTheSectionLacksIsGivenUp)
{
    std::unique_ptr<Engine> e = sectionEngine(2, 1);
    Peer::currentSection(*e).fObjects = {goxKOVAObjectRef(L"P104", L"Product")};
    Params::Mount mount;
    mount.fSectionID = L"TS1";
    goxKOVAObjectRef object(L"P999", L"Product");
    std::wstring source = L"DG2";
    EXPECT_FALSE(Peer::remountSectionRange(*e, mount, object, source));
    EXPECT_TRUE(object.empty());
    EXPECT_TRUE(source.empty());
    EXPECT_TRUE(mountedFrames(Peer::destination(*e)).empty());
    // The next range mount of the section starts from its first object again.
    EXPECT_TRUE(Peer::remountSectionRange(*e, mount, object, source));
    EXPECT_EQ(pagesOf(mountedFrames(Peer::destination(*e)), L"P104"), (std::vector<int>{0, 0}));
    EXPECT_EQ(mount.fMountNth, 1);
}

// A run fetches a mount template once: the balancing check opens it before the placement does,
// the run's refresh suppression finds it again in the cache, and the run holds it open for the
// products after it, whose mount settings name the version it holds. A template that changed on
// the server meanwhile is fetched again.
TEST_F(AutopageMount, ARunFetchesItsTemplateOnceUntilItChanges)
{
    const std::string current = R"(<asset id="DG2" type="GOXDocument" name="GalleyTwoFrames.indd" file="templates/GalleyTwoFrames.indd" version="1")";
    std::string changed = current;
    changed.replace(changed.rfind("\"1\""), 3, "\"2\"");
    struct Restore {
        std::string from, to;
        ~Restore()
        {
            sData->edit("objects.xml", from, to);
            sServer->control("reload");
        }
    } restore{changed, current};

    std::unique_ptr<Engine> e = sectionEngine(2, 1, L"processInternalID=\"PR1\"");
    struct Step {
        const wchar_t* product;
        unsigned long nth;
        double y;
        bool changeFirst;
        int downloads;
    };
    for (const Step& step : {Step{L"P104", 0, 100, false, 1}, Step{L"P105", 1, 300, false, 0},
                             Step{L"P104", 2, 500, true, 1}}) {
        SCOPED_TRACE(goxKOVAStringUtils::toUTF8(step.product) + " at " + std::to_string(step.y));
        if (step.changeFirst) {
            sData->edit("objects.xml", current, changed);
            ASSERT_EQ(sServer->control("reload").rfind("OK", 0), 0u);
        }
        at(*e, 0, 0, step.y);
        const int downloads = calls("/IntegrationAPI/assetdownload");
        const int paths = calls("getPathsToObject");
        EXPECT_TRUE(mountItem(*e, step.product, step.nth));
        EXPECT_EQ(calls("/IntegrationAPI/assetdownload") - downloads, step.downloads);
        EXPECT_EQ(calls("getPathsToObject") - paths, step.downloads);
    }
    EXPECT_EQ(pagesOf(mountedFrames(Peer::destination(*e)), L"P105"), (std::vector<int>{0, 0}));
    EXPECT_EQ(pagesOf(mountedFrames(Peer::destination(*e)), L"P104"), (std::vector<int>{0, 0, 0, 0}));
}

}  // namespace goxAutoPlaceHandler2MountTest
