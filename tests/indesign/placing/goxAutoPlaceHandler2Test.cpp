// The pagination run over stand-in documents and the sample server: a served paginated document
// reused, the named frames taken out, the place to go on found, the result written back to the
// server; place mode; trailing pages and save positions; the writeback setting; the parts cut at
// the save positions and written under their sections; and what happens when a copy, a file
// save, a server write or a version lookup fails.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "AutopageDocs.h"
#include "goxLog.h"
#include "goxLogConfigReader.h"
#include "goxVersionInterface.h"
#include "goxXMLElement.h"
#include "goxPageItemIterator.h"
#include "host/DocumentCommands.h"
#include "support/CachedLog.h"
#include "support/LinkSwapper.h"
#include "support/LogicEventDoubles.h"

namespace goxAutoPlaceHandler2Test {

using namespace host;
using autopagedocs::AutopageTest;
using Engine = goxAutoPlaceHandler2;
using Params = goxAutoPlaceHandler2::Params;

const char* const kSampleFile = KOVA_SOURCE_DIR "/samples/server/templates/PaginatedCatalogue.indd";

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The sample server's running copy of one object.
pugi::xml_node storedObject(pugi::xml_document& doc, const std::string& text, const std::string& id)
{
    doc.load_buffer(text.data(), text.size());
    for (pugi::xml_node object : doc.document_element().children("object"))
        if (id == object.attribute("id").value())
            return object;
    return {};
}

// The log's dynamic setting for as long as it lives.
class DynamicSetting {
public:
    DynamicSetting(const std::string& name, const std::string& value) : fName(name)
    {
        goxXMLElement element;
        element.parseHierarchy(L"<goxDynamicConfig name=\"" + goxKOVAStringUtils::fromUTF8(name) + L"\" value=\"" +
                               goxKOVAStringUtils::fromUTF8(value) + L"\"/>");
        goxLogConfigReader(*goxLog::it()).startElement(element.getElementName(), element);
    }
    ~DynamicSetting() { goxLog::it()->removeDynamicConfigSetting(fName); }

private:
    std::string fName;
};

// The documents the server keeps under a section: "name (pages)" of each child written there.
std::vector<std::string> documentsUnder(const std::string& section)
{
    pugi::xml_document doc;
    const std::string text = AutopageTest::sServerObjects();
    doc.load_buffer(text.data(), text.size());
    std::vector<std::string> out;
    pugi::xml_node root = doc.document_element();
    for (pugi::xml_node object : root.children("object")) {
        if (section != object.attribute("id").value())
            continue;
        for (pugi::xml_node child : object.children("child"))
            for (pugi::xml_node written : root.children("object"))
                if (std::string(written.attribute("id").value()) == child.attribute("id").value() &&
                    written.child("document"))
                    out.push_back(std::string(written.attribute("name").value()) + " (" +
                                  written.child("document").attribute("pages").value() + ")");
    }
    return out;
}

class Autopage : public AutopageTest {
protected:
    // The (place data) section instances of the document's frames, page by page.
    static std::vector<std::string> framesOf(goxDocument& document)
    {
        std::vector<std::string> out;
        const goxPageItemFilter filter(true, true, true, false, false, false, true, false, false, false);
        forEachPageItem(goxPageFactory::createPageItemIterator(filter, &document), [&](std::unique_ptr<goxPageItem>& item) {
            const goxKOVAPlaceDataHolder holder = item->getPlaceDataHolder();
            out.push_back(std::to_string(item->getHelper()->getPageIndex()) + ":" +
                          goxKOVAStringUtils::toUTF8(holder.sectionObjectID) + "/" + std::to_string(holder.sectionNth));
        });
        return out;
    }
    // The sample document as the server serves it now, opened from a download.
    std::unique_ptr<goxCachedDoc> downloaded(const std::wstring& id)
    {
        goxDBInterface::it()->clearCache();
        goxCachedDoc::flushCache();
        std::unique_ptr<goxCachedDoc> doc = goxCachedDoc::Factory::open(
            goxContextID(L"1"), goxDBInterface::getMainWorkspaceID(), goxKOVAObjectRef(id, L"GOXDocument"),
            goxCachedDoc::Factory::Template);
        if (!doc || !doc->getHelper()) {
            ADD_FAILURE() << "no document " << alertsText();
            return nullptr;
        }
        return doc;
    }
};

TEST_F(Autopage, TheSampleDocumentIsTheOneBuiltHere)
{
    buildSampleDocument();
    const std::string path = documentsFolder() + "/PaginatedCatalogue.indd";
    // The save's log entry carries the session time: a fixed one keeps the file the same.
    session.setClock(946684800);
    const bool saved = inKOVADocumentHelper(db->GetRootRef()).saveDocumentAs(goxKOVAStringUtils::fromUTF8(path), false);
    session.setClock(std::nullopt);
    ASSERT_TRUE(saved);
    if (std::getenv("KOVA_WRITE_SAMPLES"))
        std::filesystem::copy_file(path, kSampleFile, std::filesystem::copy_options::overwrite_existing);
    EXPECT_EQ(readFile(path), readFile(kSampleFile)) << "run with KOVA_WRITE_SAMPLES=1 to write the sample again";
}

TEST_F(Autopage, AReusedDocumentLosesTheNamedFramesAndGoesBackToItsParent)
{
    std::unique_ptr<goxCachedDoc> sample = downloaded(L"APD1");
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(framesOf(*sample).size(), autopagedocs::sampleFrames().size());
    sample.reset();

    kovatest::EventObserverDouble events;
    std::vector<std::pair<int, int>> raised;  // event and page
    events.action = [&](goxKOVALogicEvent& hub) {
        if (hub.getEvent() == goxKOVALogicEvent::kBeforeUnmount || hub.getEvent() == goxKOVALogicEvent::kAfterAutopage)
            raised.push_back({hub.getEvent(), hub.getPage()});
    };
    Engine engine(Params(request(L"actualDocID=\"APD1\"",
                                 L"<unmount sectionID=\"SEC1\" object=\"P101\" objectType=\"Product\"/>")),
                  false, nullptr, 0);
    ASSERT_TRUE(Peer::hasTemplate(engine));
    const std::wstring result = engine.perform();
    EXPECT_NE(result.find(L"<autopage2 "), std::wstring::npos) << goxKOVAStringUtils::toUTF8(result);
    // One part, the whole document: the next run starts after its last page.
    EXPECT_NE(result.find(L"firstPage=\"5\""), std::wstring::npos) << goxKOVAStringUtils::toUTF8(result);
    // Both frames of the object were on page 0; the start is where the first of them stood.
    EXPECT_EQ(raised, (std::vector<std::pair<int, int>>{{goxKOVALogicEvent::kBeforeUnmount, 0},
                                                        {goxKOVALogicEvent::kAfterAutopage, 0}}));

    pugi::xml_document objects;
    pugi::xml_node apd1 = storedObject(objects, sServer->objects(), "APD1");
    EXPECT_STREQ(apd1.attribute("revision").value(), "2");
    EXPECT_EQ(calls("documentWrite"), 1);
    // The working copy and the part's file are gone.
    goxKOVAUtils::flushScheduledCommands();
    EXPECT_TRUE(savedFiles().empty()) << savedFiles().front();

    std::unique_ptr<goxCachedDoc> back = downloaded(L"APD1");
    ASSERT_NE(back, nullptr);
    const std::vector<std::string> frames = framesOf(*back);
    EXPECT_EQ(frames.size(), autopagedocs::sampleFrames().size() - 2);
    EXPECT_EQ(std::count(frames.begin(), frames.end(), "0:SEC1/2"), 0);

    // Placing goes on at the top of the second column of page 1, after one instance on the page
    // and none in the column, with the version of the frames taken out.
    goxPagePlaceData page;
    ASSERT_TRUE(back->getHelper()->getBasicPagePlaceData(page, 0));
    const goxLocation start = Peer::placeData(engine).destLocation;
    EXPECT_DOUBLE_EQ(start.x, page.fColumns[1].fLeft);
    EXPECT_DOUBLE_EQ(start.y, page.fColumns[1].fTop);
    EXPECT_EQ(Peer::destPage(engine), 0);
    EXPECT_EQ(Peer::counts(engine), std::make_pair(1, 0));
    ASSERT_EQ(Peer::versions(engine).size(), 1u);
    EXPECT_EQ(Peer::versions(engine).front().versionID, L"V-100");
}

TEST_F(Autopage, SectionDataFromTheServer)
{
    const goxVersionDetail version = goxVersionInterface::it()->getVersionDetail(L"V-100");
    const Engine::SectionData section(version, goxKOVAObjectRef(L"SEC1", L"PublicationSection"),
                                      Params::Mount::kSection);
    EXPECT_FALSE(section.empty());
    EXPECT_EQ(section.fSectionName, L"Cameras section");
    EXPECT_EQ(section.fSection, goxKOVAObjectRef(L"SEC1", L"PublicationSection"));
    EXPECT_EQ(section.fMinPages, 2);

    // An object placed at a location mounts its children.
    const Engine::SectionData placed(version, goxKOVAObjectRef(L"APS1", L"PublicationSection"), Params::Mount::kPlace);
    EXPECT_TRUE(placed.fSection.empty());
    EXPECT_EQ(placed.fObjects, (std::vector<goxKOVAObjectRef>{goxKOVAObjectRef(L"APD1", L"GOXDocument")}));

    kovatest::CachedLog log;
    const Engine::SectionData missing(version, goxKOVAObjectRef(L"NOSUCH", L"PublicationSection"),
                                      Params::Mount::kSection);
    EXPECT_FALSE(missing.empty());
    EXPECT_TRUE(missing.fObjects.empty());
    EXPECT_TRUE(missing.fSectionName.empty());
    EXPECT_EQ(log.count("Section info status"), 1u);
}

TEST_F(Autopage, WhereAReusedDocumentGoesOn)
{
    goxPagePlaceData page;
    {
        std::unique_ptr<goxCachedDoc> sample = downloaded(L"APD1");
        ASSERT_NE(sample, nullptr);
        ASSERT_TRUE(sample->getHelper()->getBasicPagePlaceData(page, 0));
    }
    const goxColumnData& first = page.fColumns[0];
    const goxColumnData& second = page.fColumns[1];
    const std::wstring unmount = L"<unmount sectionID=\"SEC1\" object=\"P101\" objectType=\"Product\"/>";
    struct Case {
        const char* name;
        std::wstring attributes, children;
        double x, y;
    } cases[] = {
        // Nothing taken out: below the lowest item of the rightmost column of the first page.
        {"after what stays", L"actualDocID=\"APD1\"", L"", second.fLeft, second.fTop + 220 + 150},
        {"where the frames taken out began", L"actualDocID=\"APD1\"", unmount, second.fLeft, second.fTop},
        {"from the page top", L"actualDocID=\"APD1\" flowFromPageTop=\"1\"", unmount, first.fLeft, first.fTop},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DynamicSetting writeback("goxAutopage:writeback", "1");
        Engine engine(Params(request(c.attributes, c.children)), false, nullptr, 0);
        engine.perform();
        EXPECT_EQ(Peer::destPage(engine), 0);
        EXPECT_DOUBLE_EQ(Peer::placeData(engine).destLocation.x, c.x);
        EXPECT_DOUBLE_EQ(Peer::placeData(engine).destLocation.y, c.y);
    }
    EXPECT_EQ(calls("documentWrite"), 0);
    // The working copy stays on disk with the parts.
    goxKOVAUtils::flushScheduledCommands();
    EXPECT_EQ(savedFiles(), (std::vector<std::string>{"1-EmptySection", "AutoPageTemp.indd"}));
}

TEST_F(Autopage, TrailingPagesAndTheNextFirstPage)
{
    // A document of the caller with content on page 0 only, its pages 1-5 recorded empty. (A
    // page that the section's end side added stays too: the mount sets that flag, see the
    // section end in AutopageMount.ASampleSectionEndToEnd.)
    struct Case {
        const char* name;
        std::wstring attributes;
        bool section, pageAdded;
        int minPages;
        int pagesAtEnd;
        std::vector<long> positions;  // at afterAutopage
        std::wstring firstPage;
    } cases[] = {
        {"trailing pages deleted", L"", true, false, 2, 2, {2}, L"firstPage=\"3\""},
        {"no section mounted", L"", false, false, 2, 6, {6}, L"firstPage=\"7\""},
        {"a position after the last unsplit page", L"", false, false, 1, 6, {1, 6}, L"firstPage=\"7\""},
        {"before a page", L"beforePageInternalID=\"77\"", true, false, 1, 6, {6}, L"firstPage=\"7\""},
        {"applying changes", L"actionType=\"ApplyChangesCommand\"", true, false, 1, 6, {6}, L"firstPage=\"7\""},
        {"a reflow boundary", L"reflowBoundaryPage=\"2\"", true, false, 1, 6, {6}, L"firstPage=\"7\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Database* d = session.newDocument();
        twoColumnPages(d, 6);
        mounted(d, columnFrame(d, 0, 0, 0, 100, u"X100"), L"SEC1", 1, L"P100");
        goxDocument destination(new inKOVADocumentHelper(d->GetRootRef()));
        ASSERT_TRUE(destination.getHelper()->saveDocumentAs(Peer::workingCopyPath(), false));
        Engine engine(Params(L"<autopage2 V=\"V-100\" " + c.attributes + L"/>"), false, &destination, 0);
        Peer::currentSection(engine).fEmpty = !c.section;
        Peer::currentSection(engine).fMinPages = c.minPages;
        Peer::pageAdded(engine) = c.pageAdded;
        for (int p = 1; p < 6; ++p)
            Peer::record(engine).addEmptyPage(p);
        int pagesAtEnd = -1;
        std::vector<long> positions;
        kovatest::EventObserverDouble events;
        events.action = [&](goxKOVALogicEvent& hub) {
            if (hub.getEvent() != goxKOVALogicEvent::kAfterAutopage)
                return;
            pagesAtEnd = destination.getHelper()->getNumPages();
            positions = Peer::positions(engine);
        };
        DynamicSetting writeback("goxAutopage:writeback", "1");
        const std::wstring result = engine.perform();
        EXPECT_EQ(pagesAtEnd, c.pagesAtEnd);
        EXPECT_EQ(positions, c.positions);
        EXPECT_NE(result.find(c.firstPage), std::wstring::npos) << goxKOVAStringUtils::toUTF8(result);
        EXPECT_FALSE(destination.getHelper()) << "the run closes its destination";
    }
}

// The sample section APG1 paginated in runs from page 2: the second run's products end on page 4, a left-hand page, where the section asks to end: the part is
// page 4 alone, justified to the bottom, with no empty page added after it.
TEST_F(Autopage, APartEndingOnAnEvenPageKeepsNoEmptyPageAfterIt)
{
    std::wstring first = L"2";
    std::wstring mountNth;
    // Per run, at its afterAutopage: the page count and the lowest bottom of a mounted frame.
    std::vector<int> pages;
    std::vector<double> lowest;
    for (int run = 0; run < 3; ++run) {
        Engine engine(Params(request(L"firstPage=\"" + first + L"\"",
                                     L"<mount sectionID=\"APG1\" sectionTreeEnd=\"1\" balanceAfterPlace=\"1\"" + mountNth + L"/>")),
                      false, nullptr, 0);
        kovatest::EventObserverDouble events;
        events.action = [&](goxKOVALogicEvent& hub) {
            goxDocument& d = Peer::destination(engine);
            if (hub.getEvent() != goxKOVALogicEvent::kAfterAutopage || !d.getHelper())
                return;
            pages.resize(static_cast<size_t>(run) + 1);
            lowest.resize(pages.size());
            pages.back() = d.getHelper()->getNumPages();
            lowest.back() = 0;
            const goxPageItemFilter filter(true, true, true, false, false, false, true, false, false, false);
            forEachPageItem(goxPageFactory::createPageItemIterator(filter, &d), [&](std::unique_ptr<goxPageItem>& item) {
                if (item->getPlaceDataHolder().sectionObjectID.empty())
                    return;
                double left = 0, top = 0, right = 0, bottom = 0;
                item->getLocation(left, top, right, bottom, false, false);
                lowest.back() = std::max(lowest.back(), bottom);
            });
        };
        // The balance asked for after the section's last object has nothing recorded to balance
        // (the section's rules do not balance): it stops without an error line.
        const std::wstring result = engine.perform();
        EXPECT_EQ(result.find(L"<Log error="), std::wstring::npos) << goxKOVAStringUtils::toUTF8(result);
        const Params& out = Peer::params(engine);
        ASSERT_EQ(out.fMounts.size(), 1u);
        if (out.fMounts.front().fMountNth >= 12)
            break;
        mountNth = L" mountNth=\"" + std::to_wstring(out.fMounts.front().fMountNth) + L"\"";
        first = std::to_wstring(out.fFirstPage);
    }
    EXPECT_EQ(pages, (std::vector<int>{2, 1})) << alertsText();
    EXPECT_EQ(lowest, (std::vector<double>{756, 756}));
    EXPECT_EQ(documentsUnder("APG1"), (std::vector<std::string>{"2-Lenses and more (2)", "4-Lenses and more (1)"}));
}

TEST_F(Autopage, APageWithoutColumnsStartsAtItsMargins)
{
    const PageList* pages = db->query<PageList>(db->GetRootUID());
    change([&] { db->modify<Columns>(pages->GetNthPageUID(0))->edges.clear(); });
    goxDocument destination(new inKOVADocumentHelper(db->GetRootRef()));
    goxSpaceUsageModel::PageInfo info;
    ASSERT_TRUE(destination.getHelper()->getPageInfo(info, 0));
    ASSERT_TRUE(info.fColumns.empty());
    ASSERT_TRUE(destination.getHelper()->saveDocumentAs(Peer::workingCopyPath(), false));
    DynamicSetting writeback("goxAutopage:writeback", "1");
    Engine engine(Params(L"<autopage2 V=\"V-100\" flowFromPageTop=\"1\"/>"), false, &destination, 0);
    engine.perform();
    EXPECT_DOUBLE_EQ(Peer::placeData(engine).destLocation.x, info.fMargin.fLeft);
    EXPECT_DOUBLE_EQ(Peer::placeData(engine).destLocation.y, info.fMargin.fTop);
}

TEST_F(Autopage, MountedItemsRecordedForTheEngine)
{
    twoColumnPages(db, 2);
    const UID x = columnFrame(db, 0, 0, 0, 50, u"X"), y = columnFrame(db, 0, 0, 60, 40, u"Y"),
              x2 = columnFrame(db, 0, 1, 50, 40, u"X again");
    mounted(db, x, L"SEC1", 1, L"P100");
    mounted(db, y, L"SEC1", 2, L"P101");
    mounted(db, x2, L"SEC1", 1, L"P100");
    for (const wchar_t* boundary : {L"1", L"0"}) {
        SCOPED_TRACE(goxKOVAStringUtils::toUTF8(boundary));
        goxDocument destination(new inKOVADocumentHelper(db->GetRootRef()));
        // A reused document that could not be opened: the caller's document is paginated.
        Engine engine(Params(L"<autopage2 V=\"V-100\" actualDocID=\"NOSUCH\" reflowBoundaryPage=\"" +
                             std::wstring(boundary) + L"\"/>"),
                      false, &destination, 0);
        Peer::positions(engine) = {0, 1};
        for (UID uid : {x, y, x2})
            Peer::recordMountedItem(engine, inKOVALogicUtils::createPageItem(UIDRef(db, uid)).get());
        // X ran into Y: that ends a reflow only.
        EXPECT_EQ(Peer::boundaryReached(engine), std::wstring(boundary) == L"1");
        EXPECT_EQ(Peer::positions(engine), (std::vector<long>{1})) << "the position on the items' page is dropped";
    }
}

TEST_F(Autopage, PlaceModeLeavesTheDocumentToItsCaller)
{
    twoColumnPages(db, 3);
    goxDocument destination(new inKOVADocumentHelper(db->GetRootRef()));
    // Place mode snaps to columns whatever the preference says.
    const goxKOVAAppDataHolder preferences = goxKOVAUtils::getKOVAAppDataHolder();
    goxKOVAAppDataHolder noSnap = preferences;
    noSnap.snapColumn = false;
    goxKOVAUtils::setKOVAAppDataHolder(noSnap);
    kovatest::EventObserverDouble events;
    std::unique_ptr<Engine> placing = std::make_unique<Engine>(
        Params(L"<autopage2 V=\"V-100\" firstPage=\"4\" actionType=\"PlaceCommand\"/>"), true, &destination, 1);
    Engine& engine = *placing;
    EXPECT_TRUE(Peer::placeData(engine).snapToColumn);
    {
        Engine paginating(Params(L"<autopage2 V=\"V-100\"/>"), false, &destination, 0);
        EXPECT_FALSE(Peer::placeData(paginating).snapToColumn);
    }
    goxKOVAUtils::setKOVAAppDataHolder(preferences);
    // Its request answers scripts while it lives.
    EXPECT_EQ(goxKOVALogicEvent::it().getValue(L"actionType"), L"PlaceCommand");
    const std::wstring result = engine.perform();
    EXPECT_NE(result.find(L"firstPage=\"4\""), std::wstring::npos);
    EXPECT_EQ(Peer::pageNumber(engine), 2);
    EXPECT_TRUE(Peer::positions(engine).empty());
    EXPECT_TRUE(Peer::record(engine).fPages.empty()) << "nothing prepared";
    ASSERT_TRUE(destination.getHelper()) << "not closed";
    EXPECT_EQ(destination.getHelper()->getNumPages(), 3);
    EXPECT_EQ(events.seen, (std::vector<std::wstring>{L"afterAutopage"}));
    EXPECT_EQ(calls("documentWrite"), 0);
    placing.reset();
    EXPECT_NE(goxKOVALogicEvent::it().getValue(L"actionType"), L"PlaceCommand") << "unregistered when it goes";
}

TEST_F(Autopage, NoVersionsNoTemplateNoDocument)
{
    // The run's version cannot be looked up: nothing is opened, mounted or written.
    {
        kovatest::CachedLog log;
        ASSERT_TRUE(sServer->injectFault("getMapping", "kind=fault&string=down&times=1"));
        Engine engine(Params(request(L"actualDocID=\"APD1\"")), false, nullptr, 0);
        engine.perform();
        EXPECT_EQ(log.count("Autopage - the details of version V-100 could not be fetched"), 1u);
        EXPECT_EQ(calls("documentWrite"), 0);
    }
    // The version of the frames taken out cannot be looked up.
    {
        goxDBInterface::it()->clearCache();
        kovatest::CachedLog log;
        Engine engine(Params(L"<autopage2 V=\"V-200\" actualDocID=\"APD1\"><setup dbIP=\"" +
                             goxKOVAStringUtils::fromUTF8(sServer->httpServer()) +
                             L"\" user=\"demo\" pass=\"demo\"/><unmount sectionID=\"SEC1\" object=\"P101\" "
                             L"objectType=\"Product\"/></autopage2>"),
                      false, nullptr, 0);
        ASSERT_TRUE(sServer->injectFault("getMapping", "kind=fault&string=down&times=1"));
        engine.perform();
        EXPECT_EQ(log.count("Autopage - the details of version V-100 could not be fetched"), 1u);
        EXPECT_TRUE(Peer::versions(engine).empty());
        EXPECT_EQ(calls("documentWrite"), 0);
        goxKOVAUtils::flushScheduledCommands();
        EXPECT_TRUE(savedFiles().empty()) << "the working copy went as after any run";
    }
    // A document that cannot be opened: the run goes on as for a new document.
    {
        kovatest::CachedLog log;
        Engine engine(Params(request(L"actualDocID=\"NOSUCH\"")), false, nullptr, 0);
        EXPECT_TRUE(engine.getParams().fActualDocNotFound);
        EXPECT_EQ(log.count("Actual document not found"), 1u);
        engine.perform();
        EXPECT_EQ(log.count("Dest document is invalid after autopage"), 1u);
    }
}

TEST_F(Autopage, AReusedDocumentInTwoPartsAndARefusedWrite)
{
    // The run adds two pages behind the reused document's four, cut off as a part of their own
    // (the document's own pages are never cut).
    const auto twoParts = [&](const std::wstring& attributes) {
        goxDBInterface::it()->clearCache();
        goxCachedDoc::flushCache();
        Engine engine(Params(request(attributes)), false, nullptr, 0);
        kovatest::EventObserverDouble events;
        events.action = [&](goxKOVALogicEvent& hub) {
            if (hub.getEvent() != goxKOVALogicEvent::kAfterAutopage)
                return;
            goxDocumentHelper* helper = Peer::destination(engine).getHelper();
            ASSERT_TRUE(helper->insertPages(2, helper->getNumPages() - 1));
            Peer::positions(engine) = {4, 6};
            Peer::pageSections(engine).assign(4, Engine::SectionData());
            Peer::pageSections(engine).resize(6, Engine::SectionData());
            for (size_t i = 4; i < 6; ++i) {
                Peer::pageSections(engine)[i].fEmpty = false;
                Peer::pageSections(engine)[i].fSectionName = L"Accessories section";
                Peer::pageSections(engine)[i].fDocStoreSectionID = L"APS1";
            }
        };
        return engine.perform();
    };
    // The first part back to the reused document, the second under its section; the result
    // names both.
    std::wstring result = twoParts(L"actualDocID=\"APD1\"");
    EXPECT_EQ(documentsUnder("APS1"), (std::vector<std::string>{"PaginatedCatalogue (4)", "5-Accessories section (2)"}));
    EXPECT_NE(result.find(L"actualDocID=\"APD1\" firstPage=\"5\""), std::wstring::npos);
    EXPECT_NE(result.find(L"<Log info=\"Saved pages 1 to 4 back into document APD1\" />"), std::wstring::npos)
        << goxKOVAStringUtils::toUTF8(result);
    EXPECT_NE(result.find(L"<Log info=\"Saved pages 5 to 6 as document DOC2 (5-Accessories section) under section APS1\" />"),
              std::wstring::npos)
        << goxKOVAStringUtils::toUTF8(result);
    EXPECT_EQ(result.find(L"<Log error"), std::wstring::npos) << goxKOVAStringUtils::toUTF8(result);
    goxKOVAUtils::flushScheduledCommands();
    EXPECT_TRUE(savedFiles().empty()) << savedFiles().front();

    // A reflow goes on in the last part written: its first page and its new object.
    sServer->reset();
    result = twoParts(L"actualDocID=\"APD1\" reflowBoundaryPage=\"1\"");
    EXPECT_NE(result.find(L"actualDocID=\"DOC2\" firstPage=\"5\""), std::wstring::npos)
        << goxKOVAStringUtils::toUTF8(result);
    // Its next pass reuses that part, which goes back to the object the first pass made.
    pugi::xml_document objects;
    const std::string revision = storedObject(objects, sServer->objects(), "DOC2").attribute("revision").value();
    {
        goxDBInterface::it()->clearCache();
        goxCachedDoc::flushCache();
        Engine engine(Params(request(L"actualDocID=\"DOC2\" reflowBoundaryPage=\"5\"")), false, nullptr, 0);
        result = engine.perform();
    }
    EXPECT_EQ(result.find(L"<Log error"), std::wstring::npos) << goxKOVAStringUtils::toUTF8(result);
    EXPECT_NE(result.find(L"<Log info=\"Saved pages 5 to 6 back into document DOC2\" />"), std::wstring::npos)
        << goxKOVAStringUtils::toUTF8(result);
    EXPECT_NE(storedObject(objects, sServer->objects(), "DOC2").attribute("revision").value(), revision);
    EXPECT_EQ(documentsUnder("APS1"), (std::vector<std::string>{"PaginatedCatalogue (4)", "5-Accessories section (2)"}));

    EXPECT_EQ(result.find(L"<Log error"), std::wstring::npos) << "a run that saved everything reports no error";

    // A write the server refuses: reported in the result as an error whether or not the log is
    // monitored; the part's file is kept under a name of its own, and the working copy, whose
    // pages it holds, goes.
    for (const bool monitored : {true, false}) {
        SCOPED_TRACE(monitored ? "monitored" : "not monitored");
        sServer->reset();
        goxDBInterface::it()->clearCache();
        goxCachedDoc::flushCache();
        goxKOVAUtils::flushScheduledCommands();
        std::error_code ec;
        std::filesystem::remove_all(documentsFolder(), ec);
        std::filesystem::create_directories(documentsFolder());
        ASSERT_TRUE(sServer->injectFault("documentWrite", "kind=fault&string=refused&times=1"));
        goxLog::it()->initialise();
        if (monitored)
            goxLog::it()->startLogMonitoring();
        {
            Engine engine(Params(request(L"actualDocID=\"APD1\"")), false, nullptr, 0);
            result = engine.perform();
        }
        EXPECT_EQ(goxLog::it()->isMonitoring(), monitored) << "the run leaves monitoring as it found it";
        if (!monitored) {
            EXPECT_TRUE(goxLog::it()->getMonitoredLogs().empty());
        }
        goxLog::it()->resetForTesting();
        EXPECT_NE(result.find(L"<Log error=\"Autopage - the server did not take 1-EmptySection, it is kept on disk as " +
                              goxKOVAUtils::getDocumentsFolder() + L"1-EmptySection-"),
                  std::wstring::npos)
            << goxKOVAStringUtils::toUTF8(result);
        goxKOVAUtils::flushScheduledCommands();
        EXPECT_EQ(savedFiles(), (std::vector<std::string>{"1-EmptySection-<time>.indd"}));
    }
}

// The products whose frames in the document carry the section.
std::set<std::wstring> productsOf(goxDocument& document, const std::wstring& section)
{
    std::set<std::wstring> out;
    const goxPageItemFilter filter(true, true, true, false, false, false, true, false, false, false);
    forEachPageItem(goxPageFactory::createPageItemIterator(filter, &document), [&](std::unique_ptr<goxPageItem>& item) {
        const goxKOVAPlaceDataHolder holder = item->getPlaceDataHolder();
        if (holder.sectionObjectID == section)
            out.insert(holder.autopageMountObject.getObjectID());
    });
    return out;
}

// The value of the answer's attribute (its first one of that name); empty when it has none.
std::wstring answered(const std::wstring& answer, const std::wstring& attribute)
{
    std::wsmatch match;
    if (!std::regex_search(answer, match, std::wregex(L" " + attribute + L"=\"([^\"]*)\"")))
        return {};
    return match[1];
}

// The documents and files an answer names: the server documents of its "Saved" lines, and the
// files of its lines that say "kept on disk as".
std::vector<std::wstring> namedIn(const std::wstring& answer, const std::wregex& pattern)
{
    std::vector<std::wstring> out;
    for (std::wsregex_iterator at(answer.begin(), answer.end(), pattern), end; at != end; ++at)
        out.push_back((*at)[1]);
    return out;
}

// A reflow of the sample section into the served document APD1, pass by pass as a caller goes
// on with each answer, whose first write the server refuses. The refused pass keeps its part on
// disk under a name of its own and answers where it started, so that the next pass does its
// products again; no later pass replaces or deletes the kept file. Every product of the section
// ends on the server, in a document an answer names, and the file stays.
TEST_F(Autopage, ARefusedPassIsDoneAgainAndWhatItKeptStays)
{
    goxLog::it()->initialise();
    ASSERT_TRUE(sServer->injectFault("documentWrite", "kind=fault&string=refused&times=1"));
    std::wstring attributes = L"actualDocID=\"APD1\" reflowBoundaryPage=\"4\"";
    std::wstring mount = L"<mount sectionID=\"APG1\" sectionTreeEnd=\"1\" balanceAfterPlace=\"1\"/>";
    std::vector<std::wstring> answers;
    std::set<std::wstring> documents, kept;
    for (int pass = 0; pass < 6; ++pass) {
        goxDBInterface::it()->clearCache();
        goxCachedDoc::flushCache();
        {
            Engine engine(Params(request(attributes, mount)), false, nullptr, 0);
            answers.push_back(engine.perform());
        }
        goxKOVAUtils::flushScheduledCommands();
        const std::wstring& answer = answers.back();
        SCOPED_TRACE(goxKOVAStringUtils::toUTF8(answer));
        for (const std::wstring& id : namedIn(answer, std::wregex(L"Saved [^\"]*?document ([^\\s\"]+)")))
            documents.insert(id);
        for (const std::wstring& file : namedIn(answer, std::wregex(L"kept on disk as ([^\"]*?\\.indd)")))
            kept.insert(file);
        // An answer without "mountNth" starts at the section's first product, as a request does.
        const std::wstring nth = answered(answer, L"mountNth").empty() ? L"0" : answered(answer, L"mountNth");
        if (std::stoi(nth) >= 12)
            break;
        attributes = L"actualDocID=\"" + answered(answer, L"actualDocID") + L"\" firstPage=\"" +
                     answered(answer, L"firstPage") + L"\" reflowBoundaryPage=\"" +
                     answered(answer, L"reflowBoundaryPage") + L"\"";
        mount = L"<mount sectionID=\"APG1\" sectionTreeEnd=\"1\" balanceAfterPlace=\"1\" mountNth=\"" + nth + L"\"/>";
    }
    std::string all;
    for (const std::wstring& answer : answers)
        all += goxKOVAStringUtils::toUTF8(answer);
    SCOPED_TRACE(all);
    EXPECT_GE(answers.size(), 2u) << "the refused pass is done again";
    // The refused pass said so, named the file it kept and answered where it started.
    EXPECT_NE(answers[0].find(L"<Log error=\"Autopage - the server did not take"), std::wstring::npos);
    EXPECT_EQ(answered(answers[0], L"mountNth"), L"") << "as the pass was asked";
    EXPECT_EQ(answered(answers[0], L"reflowBoundaryPage"), L"4");
    EXPECT_EQ(answered(answers[0], L"actualDocID"), L"APD1");
    ASSERT_EQ(kept.size(), 1u);
    // The kept file, named by its full path in the documents folder, is still there after the
    // later passes and holds the refused pass's pages.
    const std::string keptPath = goxKOVAStringUtils::toUTF8(*kept.begin());
    EXPECT_EQ(std::filesystem::path(keptPath).parent_path(), std::filesystem::path(documentsFolder()).parent_path());
    ASSERT_TRUE(std::filesystem::is_regular_file(keptPath)) << keptPath;
    std::set<std::wstring> inFile;
    {
        std::string error;
        Database* opened = session.openDocument(keptPath, error, true);
        ASSERT_NE(opened, nullptr) << error;
        goxDocument document(new inKOVADocumentHelper(opened->GetRootRef()));
        inFile = productsOf(document, L"APG1");
        session.closeDocument(opened);
    }
    EXPECT_FALSE(inFile.empty());
    // Every product of the section is on the server, in a document an answer names.
    std::set<std::wstring> onServer;
    for (const std::wstring& id : documents) {
        goxDBInterface::it()->clearCache();
        goxCachedDoc::flushCache();
        std::unique_ptr<goxCachedDoc> served = goxCachedDoc::Factory::open(
            goxContextID(L"1"), goxDBInterface::getMainWorkspaceID(), goxKOVAObjectRef(id, L"GOXDocument"),
            goxCachedDoc::Factory::Template);
        ASSERT_TRUE(served && served->getHelper()) << goxKOVAStringUtils::toUTF8(id) << alertsText();
        const std::set<std::wstring> products = productsOf(*served, L"APG1");
        onServer.insert(products.begin(), products.end());
    }
    std::set<std::wstring> section;
    for (int product = 1; product <= 12; ++product)
        section.insert((product < 10 ? L"PA0" : L"PA") + std::to_wstring(product));
    EXPECT_EQ(onServer, section);
}

// A file a run keeps for the user, a part the server did not take or the working copy that holds
// the pages of a part that could not be saved as a file, is named in the answer by its full path
// and lies where no start empties it: the documents folder on the desktop; on the server edition,
// whose documents folder is the temporary one that every start empties, the process folder's
// "kept" folder.
TEST_F(Autopage, AKeptFileIsNamedByItsFullPathAndOutlivesTheNextStart)
{
    goxLog::it()->initialise();
    struct Case {
        const char* name;
        bool server;
        bool refused;  // the server refuses the write; else the part's file cannot be saved
        const wchar_t* line;
    } const cases[] = {
        {"desktop, a refused write", false, true, L"the server did not take 1-EmptySection, it is kept on disk as "},
        {"desktop, a part not saved", false, false, L"the working copy, which holds the pages not saved, is kept on disk as "},
        {"server, a refused write", true, true, L"the server did not take 1-EmptySection, it is kept on disk as "},
        {"server, a part not saved", true, false, L"the working copy, which holds the pages not saved, is kept on disk as "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        autopagedocs::ServerEdition edition(c.server);
        sServer->reset();
        goxDBInterface::it()->clearCache();
        goxCachedDoc::flushCache();
        std::filesystem::create_directories(documentsFolder());
        const std::filesystem::path keptFolder = c.server ? std::filesystem::path(sHome->processFolder()) / "kept"
                                                          : std::filesystem::path(documentsFolder()).parent_path();
        if (c.refused) {
            ASSERT_TRUE(sServer->injectFault("documentWrite", "kind=fault&string=refused&times=1"));
        }
        // The working copy is saved when the run starts; the part's file fails at the end.
        kovatest::EventObserverDouble events;
        events.action = [&](goxKOVALogicEvent& hub) {
            if (!c.refused && hub.getEvent() == goxKOVALogicEvent::kAfterAutopage)
                session.injectSaveFailure(SaveKind::SaveAs, kFailure, u"disk full");
        };
        std::wstring result;
        {
            Engine engine(Params(request(L"actualDocID=\"APD1\"")), false, nullptr, 0);
            result = engine.perform();
        }
        goxKOVAUtils::flushScheduledCommands();
        SCOPED_TRACE(goxKOVAStringUtils::toUTF8(result));
        std::wsmatch named;
        ASSERT_TRUE(std::regex_search(result, named, std::wregex(std::wstring(c.line) + L"(/[^\"]*\\.indd)\" />")));
        const std::filesystem::path kept(goxKOVAStringUtils::toUTF8(named[1]));
        EXPECT_EQ(kept.parent_path(), keptFolder);
        // The plug-in's next start empties its working folders and leaves the kept file.
        goxKOVAUtils::startup();
        EXPECT_TRUE(std::filesystem::is_regular_file(kept)) << kept;
        std::filesystem::remove(kept);
    }
}

// The kept folder's road blocked: a file, a FIFO or a dangling link where the folder should be,
// a folder that takes no file, or one on another file system whose disk is full (the copy fails
// and removes what it made, and nothing else: a dangling link at the kept name stays). The file a run keeps (the part of a reused document, the run's
// own new document, the working copy) then goes to the process folder itself under its kept name;
// the answer says why and names it there, and the next start leaves it.
TEST_F(Autopage, AKeptFileTheKeptFolderCannotTakeGoesToTheProcessFolder)
{
    goxLog::it()->initialise();
    autopagedocs::ServerEdition edition(true);
    const std::filesystem::path processFolder = std::filesystem::path(sHome->processFolder()).parent_path();
    const std::filesystem::path keptFolder = processFolder / "kept";
    enum Road { kFile, kFifo, kDanglingLink, kReadOnly, kFullElsewhere };
    const std::wstring reused = L"actualDocID=\"APD1\"";
    const wchar_t* const reusedPart = L"the server did not take 1-EmptySection, it is kept on disk as ";
    struct Case {
        const char* name;
        Road road;
        std::wstring attributes, children;
        bool refused;  // the server refuses the write; else the part's file cannot be saved
        const wchar_t* line;
        const char* stem;
    } const cases[] = {
        {"a file at kept, a reused document's part", kFile, reused, L"", true, reusedPart, "1-EmptySection"},
        {"a FIFO at kept, a new document", kFifo, L"firstPage=\"1\"", L"<mount sectionID=\"APG1\" untilNth=\"1\"/>", true,
         L"the server did not take 1-Lenses and more, it is kept on disk as ", "1-Lenses and more"},
        {"a dangling link at kept, the working copy", kDanglingLink, reused, L"", false,
         L"the working copy, which holds the pages not saved, is kept on disk as ", "AutoPageTemp"},
        {"a read-only kept folder", kReadOnly, reused, L"", true, reusedPart, "1-EmptySection"},
        {"a full kept folder on another file system", kFullElsewhere, reused, L"", true, reusedPart, "1-EmptySection"},
    };
    struct WriteBack {
        ~WriteBack() { Peer::keptCopyWrite() = ::write; }
    } writeBack;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        std::filesystem::remove_all(keptFolder, ec);
        std::filesystem::path elsewhere;
        std::vector<std::filesystem::path> planted;
        switch (c.road) {
        case kFile: std::ofstream(keptFolder) << "not a folder"; break;
        case kFifo: ASSERT_EQ(::mkfifo(keptFolder.c_str(), 0600), 0); break;
        case kDanglingLink: std::filesystem::create_symlink(processFolder / "absent" / "kept", keptFolder); break;
        case kReadOnly:
            std::filesystem::create_directory(keptFolder);
            if (!autopagedocs::ReadOnlyFolder::make(keptFolder)) {
                std::cout << "[   NOTE   ] " << c.name << ": not shown, this user writes into a read-only folder\n";
                autopagedocs::ReadOnlyFolder::undo(keptFolder);
                continue;
            }
            break;
        case kFullElsewhere: {
            char pattern[] = "/dev/shm/kovakeptXXXXXX";
            if (!::mkdtemp(pattern)) {
                std::cout << "[   NOTE   ] " << c.name << ": not shown, no folder on /dev/shm\n";
                continue;
            }
            elsewhere = pattern;
            struct stat there {}, here {};
            if (::stat(elsewhere.c_str(), &there) != 0 || ::stat(processFolder.c_str(), &here) != 0 ||
                there.st_dev == here.st_dev) {
                std::cout << "[   NOTE   ] " << c.name << ": not shown, /dev/shm is on the test's file system\n";
                std::filesystem::remove_all(elsewhere, ec);
                continue;
            }
            std::filesystem::create_symlink(elsewhere, keptFolder);
            planted = autopagedocs::plantDanglingLinks(elsewhere, c.stem);
            Peer::keptCopyWrite() = [](int, const void*, size_t) -> ssize_t {
                errno = ENOSPC;
                return -1;
            };
            break;
        }
        }
        sServer->reset();
        goxDBInterface::it()->clearCache();
        goxCachedDoc::flushCache();
        std::filesystem::create_directories(documentsFolder());
        if (c.refused) {
            ASSERT_TRUE(sServer->injectFault("documentWrite", "kind=fault&string=refused&times=1"));
        }
        kovatest::EventObserverDouble events;
        events.action = [&](goxKOVALogicEvent& hub) {
            if (!c.refused && hub.getEvent() == goxKOVALogicEvent::kAfterAutopage)
                session.injectSaveFailure(SaveKind::SaveAs, kFailure, u"disk full");
        };
        std::wstring result;
        {
            Engine engine(Params(request(c.attributes, c.children)), false, nullptr, 0);
            result = engine.perform();
        }
        goxKOVAUtils::flushScheduledCommands();
        if (c.road == kReadOnly)
            autopagedocs::ReadOnlyFolder::undo(keptFolder);
        Peer::keptCopyWrite() = ::write;
        SCOPED_TRACE(goxKOVAStringUtils::toUTF8(result));
        if (c.road == kFullElsewhere) {
            size_t entries = 0;
            for (const auto& entry : std::filesystem::directory_iterator(elsewhere)) {
                ++entries;
                EXPECT_TRUE(entry.is_symlink()) << entry.path() << ": the failed copy's file stays";
            }
            EXPECT_EQ(entries, planted.size());
            std::filesystem::remove_all(elsewhere, ec);
        }
        EXPECT_NE(result.find(L" could not be moved into " + goxKOVAStringUtils::fromUTF8(keptFolder.string())),
                  std::wstring::npos)
            << "the answer says why";
        std::wsmatch named;
        ASSERT_TRUE(std::regex_search(result, named, std::wregex(std::wstring(c.line) + L"(/[^\"]*)\" />")));
        const std::filesystem::path where(goxKOVAStringUtils::toUTF8(named[1]));
        EXPECT_EQ(where.parent_path(), processFolder);
        EXPECT_TRUE(std::regex_match(where.filename().string(),
                                     std::regex(std::string(c.stem) + "-[0-9]{8}-[0-9]{6}(-[0-9]+)?\\.indd")))
            << where;
        // A bare start empties the working folders and leaves the part where the answer says.
        goxKOVAUtils::startup();
        EXPECT_TRUE(std::filesystem::is_regular_file(where)) << where;
        std::filesystem::remove(where, ec);
    }
    std::error_code ec;
    std::filesystem::remove_all(keptFolder, ec);
}

// A name is free only when nothing stands there: a dangling link at the name a kept file would
// take is left standing, and the file takes the next name.
TEST_F(Autopage, ADanglingLinkAtAKeptNameIsLeftStanding)
{
    goxLog::it()->initialise();
    autopagedocs::ServerEdition edition(true);
    const std::filesystem::path keptFolder = std::filesystem::path(sHome->processFolder()) / "kept";
    std::error_code ec;
    std::filesystem::remove_all(keptFolder, ec);
    std::filesystem::create_directories(keptFolder);
    std::filesystem::create_directories(documentsFolder());
    const std::vector<std::filesystem::path> links = autopagedocs::plantDanglingLinks(keptFolder, "1-EmptySection");
    ASSERT_TRUE(sServer->injectFault("documentWrite", "kind=fault&string=refused&times=1"));
    std::wstring result;
    {
        Engine engine(Params(request(L"actualDocID=\"APD1\"")), false, nullptr, 0);
        result = engine.perform();
    }
    goxKOVAUtils::flushScheduledCommands();
    SCOPED_TRACE(goxKOVAStringUtils::toUTF8(result));
    std::wsmatch named;
    ASSERT_TRUE(std::regex_search(
        result, named, std::wregex(L"the server did not take 1-EmptySection, it is kept on disk as (/[^\"]*)\" />")));
    const std::filesystem::path where(goxKOVAStringUtils::toUTF8(named[1]));
    EXPECT_EQ(where.parent_path(), keptFolder);
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(where))) << where;
    EXPECT_TRUE(std::regex_match(where.filename().string(), std::regex("1-EmptySection-[0-9]{8}-[0-9]{6}-2\\.indd")))
        << where;
    for (const std::filesystem::path& link : links)
        EXPECT_TRUE(std::filesystem::is_symlink(std::filesystem::symlink_status(link))) << link;
    std::filesystem::remove_all(keptFolder, ec);
}

// A section asked to start on page 2 goes on to page 3, a right page, whose page of the
// publication template has no master spread: the run says which page keeps its master and which
// template page it looked at, in words a user reads.
TEST_F(Autopage, APageWhoseTemplatePageHasNoMasterIsNamed)
{
    kovatest::CachedLog log;
    DynamicSetting writeback("goxAutopage:writeback", "1");
    Engine engine(Params(request(L"firstPage=\"2\"", L"<mount sectionID=\"APG1\" untilNth=\"1\"/>")), false, nullptr, 0);
    engine.perform();
    EXPECT_EQ(log.count("Page 3 keeps its master spread: the right page of the publication template (spread 1) has none"), 1u);
    EXPECT_EQ(log.count("Master spread name not found"), 0u);
}

// Saving a paginated document of the caller's (not reused) in parts.
class SaveInParts : public Autopage {
protected:
    void SetUp() override
    {
        Autopage::SetUp();
        twoColumnPages(db, 10);
        destination = std::make_unique<goxDocument>(new inKOVADocumentHelper(db->GetRootRef()));
    }
    void TearDown() override
    {
        engine.reset();
        destination.reset();
        Autopage::TearDown();
    }
    // The destination saved in the documents folder, as a run's working copy is.
    void saved()
    {
        ASSERT_TRUE(destination->getHelper()->saveDocumentAs(Peer::workingCopyPath(), false));
    }
    Engine& make(const std::wstring& attributes = L"")
    {
        engine = std::make_unique<Engine>(Params(L"<autopage2 V=\"V-100\" " + attributes + L"/>"), false,
                                          destination.get(), 0);
        return *engine;
    }
    // Section data naming the part by the section and storing it there.
    static Engine::SectionData section(const std::wstring& id, const std::wstring& name)
    {
        Engine::SectionData data;
        data.fEmpty = false;
        data.fSectionName = name;
        data.fDocStoreSectionID = id;
        return data;
    }
    // Pages 0-3 filled by SEC1, 4-9 by APS1; cut at 4 and at the end.
    void twoSections(Engine& e)
    {
        Peer::pageSections(e).assign(4, section(L"SEC1", L"Cameras section"));
        Peer::pageSections(e).resize(10, section(L"APS1", L"Accessories section"));
        Peer::positions(e) = {4, 10};
    }
    // A run of two sections through the save whose working copy is its own, as when the run
    // saved it, then settled as the run settles it.
    void saveTwoSectionsAndSettle()
    {
        saved();
        Engine& e = make();
        Peer::workingCopySaved(e) = true;
        twoSections(e);
        Peer::handleSaveDocToDB(e);
        Peer::settleWorkingCopy(e);
        goxKOVAUtils::flushScheduledCommands();
    }
    int pages() const { return destination->getHelper() ? destination->getHelper()->getNumPages() : -1; }

    std::unique_ptr<goxDocument> destination;
    std::unique_ptr<Engine> engine;
};

TEST_F(SaveInParts, TheWholeDocumentIsOnePartWithoutACopy)
{
    saved();
    Engine& e = make();
    Peer::pageSections(e).assign(10, section(L"SEC1", L"Cameras section"));
    Peer::positions(e) = {10};
    const size_t open = session.documents().size();
    Peer::handleSaveDocToDB(e);
    EXPECT_EQ(session.documents().size(), open) << "no copy was opened";
    EXPECT_EQ(destination->getHelper()->getDocumentName(), L"1-Cameras section");
    EXPECT_EQ(documentsUnder("SEC1"), (std::vector<std::string>{"1-Cameras section (10)"}));
    EXPECT_EQ(pages(), 10);
    // The section's detail lists it, and it can be downloaded as a document.
    const goxKOVAObjectRef written = destination->getDocDataHolder().objectRef;
    const Engine::SectionData sec1(goxVersionInterface::it()->getVersionDetail(L"V-100"),
                                   goxKOVAObjectRef(L"SEC1", L"PublicationSection"), Params::Mount::kPlace);
    EXPECT_NE(std::find(sec1.fObjects.begin(), sec1.fObjects.end(), written), sec1.fObjects.end());
    std::unique_ptr<goxCachedDoc> back = downloaded(written.getObjectID());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getHelper()->getNumPages(), 10);
}

TEST_F(SaveInParts, PositionsFourAndTenOfTenPages)
{
    saved();
    Engine& e = make();
    twoSections(e);
    Peer::destPage(e) = 7;
    Peer::placeData(e).destLocation = goxLocation(100, 100);
    Peer::handleSaveDocToDB(e);
    goxKOVAUtils::flushScheduledCommands();
    // The first part from a copy of pages 0-3, the rest from the destination, numbered on.
    EXPECT_EQ(documentsUnder("SEC1"), (std::vector<std::string>{"1-Cameras section (4)"}));
    EXPECT_EQ(documentsUnder("APS1"), (std::vector<std::string>{"5-Accessories section (6)"}));
    EXPECT_EQ(pages(), 6);
    EXPECT_EQ(destination->getHelper()->getPageNumber(0), 5);
    EXPECT_EQ(Peer::destPage(e), 3);
    EXPECT_EQ(Peer::positions(e), (std::vector<long>{6}));
    EXPECT_EQ(Peer::pageSections(e).size(), 6u);
    EXPECT_EQ(savedFiles(), (std::vector<std::string>{"5-Accessories section", "AutoPageTemp.indd"}))
        << "the copy's file went with it";
}

// With fewer page sections than the cut's pages the later positions still move with the cut.
TEST_F(SaveInParts, ACutRenumbersWithoutPageSections)
{
    saved();
    DynamicSetting writeback("goxAutopage:writeback", "1");
    Engine& e = make();
    Peer::positions(e) = {4, 10};
    Peer::handleSaveDocToDB(e);
    EXPECT_EQ(Peer::positions(e), (std::vector<long>{6}));
    EXPECT_EQ(pages(), 6);
    EXPECT_EQ(savedFiles(), (std::vector<std::string>{"1-EmptySection", "5-EmptySection", "AutoPageTemp.indd"}));
}

TEST_F(SaveInParts, ValidPositions)
{
    Engine& e = make();
    struct Case {
        std::vector<long> positions;
        long index;
        bool forced, continuing;
        bool valid;
    } cases[] = {
        {{}, 1, false, false, false}, {{}, 2, false, false, true},  {{2}, 3, false, false, false},
        {{2}, 4, false, false, true}, {{}, 1, true, false, true},   {{}, 2, false, true, false},
        {{6, 2}, 3, false, false, false}, {{6, 2}, 5, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        Peer::positions(e) = c.positions;
        Peer::locationForced(e) = c.forced;
        Peer::continuing(e) = c.continuing;
        EXPECT_EQ(Peer::isValidSaveDocPos(e, c.index), c.valid);
    }
    Peer::positions(e) = {};
    Engine placing(Params(L"<autopage2 V=\"V-100\"/>"), true, destination.get(), 0);
    Peer::locationForced(placing) = true;
    EXPECT_FALSE(Peer::isValidSaveDocPos(placing, 5)) << "never in place mode";
}

TEST_F(SaveInParts, NamesWithoutSectionAndFromHostileSections)
{
    saved();
    // The whole name is made file-safe, so that nothing leaves the documents folder.
    for (const wchar_t* name : {L"../Outside", L"A/B"}) {
        Engine& again = make();
        Peer::pageSections(again).assign(10, section(L"SEC1", name));
        Peer::positions(again) = {10};
        Peer::handleSaveDocToDB(again);
    }
    EXPECT_EQ(savedFiles(), (std::vector<std::string>{"1-A_B", "1-___Outside", "AutoPageTemp.indd"}));
    EXPECT_EQ(documentsUnder("SEC1"), (std::vector<std::string>{"1-___Outside (10)", "1-A_B (10)"}));

    // Without a section the part is not written; its file is kept, and named once the run has
    // closed it.
    kovatest::CachedLog log;
    Engine& e = make();
    Peer::positions(e) = {10};
    Peer::handleSaveDocToDB(e);
    EXPECT_EQ(destination->getHelper()->getDocumentName(), L"1-EmptySection");
    EXPECT_EQ(calls("documentWrite"), 2);
    Peer::settleWorkingCopy(e);
    EXPECT_EQ(log.count("Autopage - cannot save doc to db, no section to store into: 1-EmptySection is kept on disk as " +
                        documentsFolder() + "1-EmptySection-"),
              1u);
    EXPECT_EQ(savedFiles(),
              (std::vector<std::string>{"1-A_B", "1-EmptySection-<time>.indd", "1-___Outside", "AutoPageTemp.indd"}));
}

TEST_F(SaveInParts, WritebackSavesThePartsAndWritesNothing)
{
    saved();
    DynamicSetting writeback("goxAutopage:writeback", "1");
    Engine& e = make();
    twoSections(e);
    Peer::handleSaveDocToDB(e);
    goxKOVAUtils::flushScheduledCommands();
    EXPECT_EQ(calls("documentWrite"), 0);
    EXPECT_EQ(savedFiles(), (std::vector<std::string>{"1-Cameras section", "5-Accessories section", "AutoPageTemp.indd"}));
    EXPECT_EQ(pages(), 6);
}

TEST_F(SaveInParts, ACopyOrAFileThatCannotBeSavedIsNeverCutOff)
{
    // No copy: the destination was never saved, and saving it fails.
    {
        kovatest::CachedLog log;
        Engine& e = make();
        twoSections(e);
        session.injectSaveFailure(SaveKind::Save, kFailure, u"disk full", 5);
        Peer::handleSaveDocToDB(e);
        EXPECT_EQ(log.count("Problem saving document - no document helper"), 1u);
        EXPECT_EQ(pages(), 10) << "nothing cut off";
        EXPECT_EQ(Peer::positions(e), (std::vector<long>{4, 10}));
    }
    // The part's file cannot be saved.
    saved();
    {
        kovatest::CachedLog log;
        Engine& e = make();
        twoSections(e);
        session.injectSaveFailure(SaveKind::SaveAs, kFailure, u"disk full");
        Peer::handleSaveDocToDB(e);
        EXPECT_EQ(log.count("Failed to save document as 1-Cameras section"), 1u);
        EXPECT_EQ(pages(), 10);
        EXPECT_EQ(calls("documentWrite"), 0);
    }
}

// The first part refused: its file is kept under a name of its own and nothing after it is
// written or cut off; the counters go back to where the run started.
TEST_F(SaveInParts, APartTheServerRefusesStaysOnDiskAndEndsTheWrites)
{
    saved();
    kovatest::CachedLog log;
    Engine& e = make();
    twoSections(e);
    Peer::params(e).fFirstPage = 11;
    ASSERT_TRUE(sServer->injectFault("documentWrite", "kind=fault&string=refused&times=1"));
    Peer::handleSaveDocToDB(e);
    goxKOVAUtils::flushScheduledCommands();
    EXPECT_EQ(log.count("Autopage - the server did not take 1-Cameras section, it is kept on disk as " + documentsFolder() +
                        "1-Cameras section-"),
              1u);
    EXPECT_TRUE(documentsUnder("APS1").empty());
    EXPECT_EQ(calls("documentWrite"), 1);
    EXPECT_EQ(pages(), 10);
    EXPECT_EQ(Peer::params(e).fFirstPage, 1) << "as the run was asked";
    EXPECT_EQ(savedFiles(), (std::vector<std::string>{"1-Cameras section-<time>.indd", "AutoPageTemp.indd"}));
}

// Three runs refused one after the other, within a second or so, on the server edition: each keeps
// a file of its own in the process folder's "kept" folder, none replacing another.
TEST_F(SaveInParts, EachRefusedRunKeepsAFileOfItsOwn)
{
    autopagedocs::ServerEdition edition(true);
    std::filesystem::create_directories(documentsFolder());
    saved();
    const std::filesystem::path keptFolder = std::filesystem::path(sHome->processFolder()) / "kept";
    ASSERT_TRUE(sServer->injectFault("documentWrite", "kind=fault&string=refused&times=3"));
    for (int run = 0; run < 3; ++run) {
        Engine& e = make();
        twoSections(e);
        Peer::handleSaveDocToDB(e);
    }
    goxKOVAUtils::flushScheduledCommands();
    std::vector<std::string> kept;
    for (const auto& entry : std::filesystem::directory_iterator(keptFolder))
        kept.push_back(entry.path().filename().string());
    std::sort(kept.begin(), kept.end());
    ASSERT_EQ(kept.size(), 3u);
    for (const std::string& name : kept)
        EXPECT_TRUE(std::regex_match(name, std::regex("1-Cameras section-[0-9]{8}-[0-9]{6}(-[0-9]+)?\\.indd"))) << name;
    std::filesystem::remove_all(keptFolder);
}

// This machine's name, as the system gives it.
std::string thisHost()
{
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    return host;
}

// "AutoPage-<host>@" as this machine's working folders begin (a machine name of letters, digits,
// "-", "." and "_" stands as it is).
std::string workingFolderPrefix()
{
    return "AutoPage-" + thisHost() + "@";
}

// A run that writes its parts leaves no working folder behind; the empty working folder of a
// process of this machine that is gone goes when the run makes its own, and one that still holds
// files stays, named in the log.
TEST_F(SaveInParts, TheWorkingFolderGoesWithItsFilesAndOnesOfGoneProcessesWhenEmpty)
{
    const pid_t gone = ::fork();
    if (gone == 0)
        ::_exit(0);
    ASSERT_GT(gone, 0);
    ::waitpid(gone, nullptr, 0);
    const std::string docs = documentsFolder();
    const std::string empty = workingFolderPrefix() + std::to_string(gone);
    const std::string holding = empty + "-2";
    std::filesystem::create_directories(docs + empty);
    std::filesystem::create_directories(docs + holding);
    TempHome::write(docs + holding + "/AutoPageTemp.indd", "pages of a killed run");
    kovatest::CachedLog log;
    saveTwoSectionsAndSettle();
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(docs))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{holding}) << "no working folder of this run, nor the empty one";
    EXPECT_EQ(TempHome::read(docs + holding + "/AutoPageTemp.indd"), "pages of a killed run");
    EXPECT_EQ(log.count("Autopage - the working folder " + docs + holding + " of a process that is gone still holds files"), 1u);
    EXPECT_EQ(documentsUnder("APS1").size(), 1u);
}

// Every name of the working folder taken: a pagination says so once, in one alert, tries no save
// that could only fail for want of the folder (nothing blames one), writes nothing and answers
// where it started; the next run tries again, and says it once more.
TEST_F(SaveInParts, WithoutAWorkingFolderTheReasonIsSaidOnceARun)
{
    const std::string docs = documentsFolder();
    const std::string name = workingFolderPrefix() + std::to_string(::getpid());
    std::filesystem::remove_all(docs);
    std::filesystem::create_directories(docs);
    for (int counter = 1; counter <= 100; ++counter)
        TempHome::write(docs + name + (counter == 1 ? std::string() : "-" + std::to_string(counter)), "taken");
    const std::string reason = "Autopage - no working folder could be made in " + docs + ": every name was taken";
    const auto alerted = [](const std::string& text) {
        size_t n = 0;
        for (const host::AlertRecord& alert : host::Session::current().alerts())
            n += goxKOVAStringUtils::toUTF8(goxKOVAStringUtils::fromUTF16(alert.text)).find(text) != std::string::npos;
        return n;
    };
    kovatest::CachedLog log;
    for (size_t run = 1; run <= 2; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        session.clearAlerts();
        const int writes = calls("documentWrite");
        Engine e(Params(request(L"firstPage=\"2\"",
                                L"<mount sectionID=\"APG1\" sectionTreeEnd=\"1\" balanceAfterPlace=\"1\"/>")),
                 false, nullptr, 0);
        const std::wstring answer = e.perform();
        goxKOVAUtils::flushScheduledCommands();
        EXPECT_EQ(log.count(reason), run) << alertsText();
        EXPECT_EQ(alerted(reason), 1u) << alertsText();
        for (const char* blame : {"SaveDocumentAs returned error", "Failed to save document as", "Problem saving document"})
            EXPECT_EQ(log.count(blame), 0u) << blame;
        EXPECT_EQ(calls("documentWrite"), writes);
        EXPECT_EQ(answer.find(L"Saved "), std::wstring::npos) << goxKOVAStringUtils::toUTF8(answer);
        EXPECT_EQ(answer.find(L"mountNth"), std::wstring::npos) << goxKOVAStringUtils::toUTF8(answer);
    }
}

// A link to a folder elsewhere, a file or a dangling link at the working folder's name: the run
// works in a folder of a fresh name that it made itself, says in the log which name it passed over
// and why, and the folder elsewhere keeps every byte.
struct PlantedAtTheName {
    const char* what;
    const char* why;
    friend void PrintTo(const PlantedAtTheName& planted, std::ostream* out) { *out << planted.what; }
};

class WorkingFolderName : public SaveInParts, public ::testing::WithParamInterface<PlantedAtTheName> {};

TEST_P(WorkingFolderName, AnythingStandingThereIsPassedOverForAFreshOne)
{
    const PlantedAtTheName& c = GetParam();
    const std::string docs = documentsFolder();
    const std::string name = workingFolderPrefix() + std::to_string(::getpid());
    const std::string outside = std::filesystem::path(docs).parent_path().parent_path().string() + "/outside/";
    std::filesystem::remove_all(outside);
    std::filesystem::create_directories(outside);
    TempHome::write(outside + "AutoPageTemp.indd", "the user's file");
    TempHome::write(outside + "1-Cameras section", "the user's other file");
    const auto before = kovatest::folderContents(outside);
    // The documents folder anew, without this process's working folder.
    std::filesystem::remove_all(docs);
    std::filesystem::create_directories(docs);
    const std::string what = c.what;
    if (what == "a link to a folder")
        std::filesystem::create_directory_symlink(outside, docs + name);
    else if (what == "a file")
        TempHome::write(docs + name, "a file");
    else
        std::filesystem::create_symlink(docs + "nowhere", docs + name);
    kovatest::CachedLog log;
    const int writes = calls("documentWrite");
    saveTwoSectionsAndSettle();
    EXPECT_EQ(calls("documentWrite"), writes + 2);
    EXPECT_EQ(log.count("Autopage - the working folder " + docs + name + " is not used: " + c.why), 1u);
    EXPECT_TRUE(kovatest::folderContents(outside) == before);
    EXPECT_TRUE(std::filesystem::is_symlink(docs + name) || std::filesystem::is_regular_file(docs + name));
    EXPECT_FALSE(std::filesystem::exists(docs + name + "-2")) << "the fresh folder went with its files";
    std::filesystem::remove_all(outside);
}

INSTANTIATE_TEST_SUITE_P(Planted, WorkingFolderName,
                         ::testing::Values(PlantedAtTheName{"a link to a folder", "a symbolic link stands there"},
                                           PlantedAtTheName{"a file", "a file stands there"},
                                           PlantedAtTheName{"a dangling link", "a symbolic link stands there"}));

// Only this machine's own empty working folders of gone processes go: a name reads one way. Another
// machine's whose name starts with this machine's ("h-N" beside "h", with N a process of this
// machine that is gone) stays, in the form of the names as they are made and in the earlier form,
// which does not say where the machine's name ends; so does one of a live process of this machine.
TEST_F(SaveInParts, AnotherMachinesWorkingFolderIsNeverTakenForThisMachines)
{
    const pid_t gone = ::fork();
    if (gone == 0)
        ::_exit(0);
    ASSERT_GT(gone, 0);
    ::waitpid(gone, nullptr, 0);
    const std::string host = thisHost();
    const std::string n = std::to_string(gone);
    struct Case {
        std::string name;
        bool goes;
    };
    const Case cases[] = {
        {"AutoPage-" + host + "-" + n + "-7", false},    // machine "<host>-N", process 7, the earlier form
        {"AutoPage-" + host + "-" + n + "@7", false},    // machine "<host>-N", process 7
        {"AutoPage-" + host + "-" + n + "@" + n, false}, // machine "<host>-N", process N
        {"AutoPage-" + host + "@1", false},              // this machine, a live process
        {"AutoPage-" + host + "@" + n, true},            // this machine, process N, gone
        {"AutoPage-" + host + "@" + n + "-3", true},     // the same, its third name
    };
    const std::string docs = documentsFolder();
    for (const Case& c : cases)
        std::filesystem::create_directories(docs + c.name);
    saveTwoSectionsAndSettle();
    for (const Case& c : cases)
        EXPECT_EQ(std::filesystem::exists(docs + c.name), !c.goes) << c.name;
    EXPECT_EQ(documentsUnder("APS1").size(), 1u);
}

// The second part refused after the first was written: the counters go back to where the second
// part began, its first page and the objects mounted before its save position was added.
TEST_F(SaveInParts, ALaterPartRefusedAnswersWhereItBegan)
{
    saved();
    Engine& e = make();
    Params::Mount mount;
    mount.fSectionID = L"SEC1";
    mount.fMountNth = 0;
    Peer::params(e).fMounts = {mount};
    Peer::params(e).fReflowBoundaryPage = 0;
    Peer::pageSections(e).assign(4, section(L"SEC1", L"Cameras section"));
    Peer::pageSections(e).resize(10, section(L"APS1", L"Accessories section"));
    // Three objects mounted before the cut at page index 4, five in all.
    Peer::params(e).fMounts[0].fMountNth = 3;
    Peer::addSaveDocPos(e, 4);
    Peer::params(e).fMounts[0].fMountNth = 5;
    Peer::addSaveDocPos(e, 10);
    Peer::params(e).fFirstPage = 11;
    // The server refuses the second write: the fault is set once the first one has gone.
    bool injected = false;
    kovatest::EventObserverDouble events;
    events.action = [&](goxKOVALogicEvent& hub) {
        if (hub.getEvent() == goxKOVALogicEvent::kBeforeDocumentWrite && !injected && calls("documentWrite") == 1) {
            injected = true;
            ASSERT_TRUE(sServer->injectFault("documentWrite", "kind=fault&string=refused&times=1"));
        }
    };
    Peer::handleSaveDocToDB(e);
    goxKOVAUtils::flushScheduledCommands();
    EXPECT_EQ(documentsUnder("SEC1"), (std::vector<std::string>{"1-Cameras section (4)"}));
    EXPECT_TRUE(documentsUnder("APS1").empty());
    EXPECT_EQ(Peer::params(e).fMounts[0].fMountNth, 3);
    EXPECT_EQ(Peer::params(e).fFirstPage, 5);
    EXPECT_EQ(savedFiles(), (std::vector<std::string>{"5-Accessories section", "AutoPageTemp.indd"}))
        << "the destination, the last part, is renamed when the run closes it";
}

}  // namespace goxAutoPlaceHandler2Test
