// The demo's pagination run: a paginated server document reused, the frames of one mount taken
// out, the place to go on found and the document written back to the server.
#include "AutopageDemo.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <vector>

#include <pugixml.hpp>

#include "DemoPlacing.h"
#include "SaveDocumentDemo.h"
#include "IinKOVALogicCmd.h"
#include "goxAutoPlaceHandler2.h"
#include "goxCachedDoc.h"
#include "goxDBInterface.h"
#include "goxKOVAStringUtils.h"
#include "goxKOVAUtils.h"
#include "goxPageItem.h"
#include "goxKOVAPageItemDataHolder.h"
#include "goxPageItemFilter.h"
#include "goxPagePlaceData.h"
#include "goxPageFactory.h"
#include "host/CmdUtils.h"
#include "host/Geometry.h"
#include "host/LayoutModel.h"
#include "host/Session.h"
#include "host/TextCommands.h"
#include "host/TextFrames.h"
#include "host/TextModel.h"
#include "goxVersionInterface.h"
#include "inKOVAAutoPlaceBelow.h"
#include "inKOVADocumentHelper.h"
#include "inKOVALogicUtils.h"
#include "inKOVAPageItemHelper.h"
#include "tools/ToolText.h"

// Drives the engine's page members one at a time, as its tests do.
class goxAutoPlaceHandler2TestPeer {
public:
    using Engine = goxAutoPlaceHandler2;
    // Puts the engine into a section by writing its fields directly, without a run.
    // autopagePagesDemo calls it before it has the document made and pages inserted, so those
    // steps find the section filled in. The spreads for left and right pages are fixed at 1 and 2;
    // only the section and its start page vary.
    static void startSection(Engine& e, const goxKOVAObjectRef& section, int sectionStart)
    {
        e.fParams.fFirstPage = 0;
        e.fCurrentSectionData.fEmpty = false;
        e.fCurrentSectionData.fSection = section;
        e.fCurrentSectionData.fLeftPageSpread = 1;
        e.fCurrentSectionData.fRightPageSpread = 2;
        e.fCurrentSectionData.fSectionStart = sectionStart;
    }
    static void createDocFromPubTemplate(Engine& e) { e.createDocFromPubTemplate(); }
    static void insertPages(Engine& e, long page, int count) { e.insertPages(page, count); }
    static bool ensurePlaceLocation(Engine& e, int32_t position) { return e.ensurePlaceLocation(position); }
    // Returns the engine's own member, not a copy, as do location, placeData and balance below:
    // what a caller writes through the reference changes the running engine, and the reference
    // must not outlive it.
    static goxDocument& destination(Engine& e) { return e.fDestDoc; }
    static goxLocation& location(Engine& e) { return e.fPlaceData.destLocation; }
    static long page(const Engine& e) { return e.fDestDocPageID; }
    static goxPlaceData& placeData(Engine& e) { return e.fPlaceData; }
    static Engine::ColumnBalanceControl& balance(Engine& e) { return e.fBalanceControl; }
    // Supplies the engine's own destination document and place data, so the caller passes only the
    // page. The place data must have been filled through placeData beforehand, as
    // autopageBalanceDemo does.
    static bool doColumnBalancing(Engine& e, goxPagePlaceData& page)
    {
        return e.doColumnBalancing(e.fDestDoc, e.fPlaceData, page);
    }
    static bool columnBalancingHasFailed(Engine& e, goxPagePlaceData& page)
    {
        return e.columnBalancingHasFailed(e.fDestDoc, e.fPlaceData, page);
    }
};

namespace AutopageDemo {

using kovaTool::utf8;

// Prints the document's mounted frames (page, section instance, mount object, top) and answers
// how many carry P101 and which spreads hold frames.
int printFrames(goxDocument& document, std::set<int>& spreads)
{
    int p101 = 0;
    const goxPageItemFilter filter(true, true, true, false, false, false, true, false, false, false);
    forEachFrame(document, filter, [&](const DemoFrame& frame) {
        const goxKOVAPlaceDataHolder place = frame.item.getPlaceDataHolder();
        // Recorded before the mount test below, so a spread whose frames carry no mount is still
        // in the answer and gets drawn.
        spreads.insert(frame.spread);
        if (place.autopageMountObject.empty())
            return;
        // The comparison adds 1 or 0. autopageReuseDemo relies on this count being 0 once the
        // mount of P101 has been taken out.
        p101 += place.autopageMountObject.getObjectID() == L"P101";
        std::printf("  page %d: %s %lu, %s, top %.1f\n", frame.page + 1, utf8(place.sectionObjectID).c_str(),
                    place.sectionNth, utf8(place.autopageMountObject.getObjectID()).c_str(), frame.bounds().top);
    });
    return p101;
}

// Prints each page's number, master (the sample template's pages have none), column count and
// furniture frames; answers the spreads.
std::set<int> printPages(goxDocument& document)
{
    goxDocumentHelper* helper = document.getHelper();
    // One counter per page, indexed by the page's position from 0. It is sized once here, so the
    // document must not gain pages before the loop below has read it.
    std::vector<int> furniture(static_cast<size_t>(helper->getNumPages()), 0);
    std::set<int> spreads;
    const goxPageItemFilter filter(true, true, true, false, false, false, true, false, false, false);
    forEachFrame(document, filter, [&](const DemoFrame& frame) {
        spreads.insert(frame.spread);
        // The range test must stay in front of the counting, because a frame can report a page
        // outside the document. Such a frame is not counted as furniture, though its spread is
        // already noted.
        if (frame.page >= 0 && frame.page < static_cast<int>(furniture.size()) &&
            frame.item.getKOVAPageItemData().frameType == goxKOVAPageItemDataHolder::FURNITURE)
            ++furniture[static_cast<size_t>(frame.page)];
    });
    for (int page = 0; page < helper->getNumPages(); ++page) {
        goxPagePlaceData model;
        helper->getBasicPagePlaceData(model, page);
        // Shows the document's own page number, which follows the section's numbering, while the
        // furniture count is looked up by the position from 0.
        std::printf("  page %d: master \"%s\", %zu column(s), %d furniture frame(s)\n", helper->getPageNumber(page),
                    utf8(helper->getMasterPageName(page)).c_str(), model.fColumns.size(),
                    furniture[static_cast<size_t>(page)]);
    }
    return spreads;
}

}  // namespace AutopageDemo

// Drives the page members by hand and prints the page and location after each rule. It succeeds
// only if the document ends with four pages and its spreads could be drawn.
bool autopagePagesDemo(const std::string& outDir)
{
    using namespace AutopageDemo;
    using Peer = goxAutoPlaceHandler2TestPeer;
    const DemoHostLayer hostLayer;
    std::printf("\nPages of a pagination run of SEC1 in V-100, made from the sample publication template, the\n"
                "section starting at page 3 (left pages from spread 1, right pages from spread 2):\n");
    // No destination document is handed in here, unlike in autopageBalanceDemo; it comes from
    // createDocFromPubTemplate below.
    goxAutoPlaceHandler2 engine(goxAutoPlaceHandler2::Params(L"<autopage2 V=\"V-100\" processInternalID=\"DEMO-2\"/>"),
                                false, nullptr, 0);
    Peer::startSection(engine, goxKOVAObjectRef::Factory::createPublicationSection(L"SEC1"), 3);
    Peer::createDocFromPubTemplate(engine);
    goxDocument& document = Peer::destination(engine);
    goxDocumentHelper* helper = document.getHelper();
    // A missing helper is how a failed creation shows, so this test has to come before any use of
    // the document. The helper is used through this pointer until the document is closed.
    if (!helper) {
        std::printf("No document could be made from the publication template\n");
        return false;
    }
    Peer::insertPages(engine, 0, 2);
    std::printf("Made with one page, two inserted after it:\n");
    printPages(document);
    const auto where = [&](const char* rule) {
        const goxLocation& at = Peer::location(engine);
        // Reads page and location from the engine anew at each call, so every printed line shows
        // the state the last rule left.
        std::printf("  %s: page %d, location x %.1f y %.1f\n", rule, helper->getPageNumber(static_cast<int>(Peer::page(engine))),
                    at.x, at.y);
    };
    // Content placed before each rule leaves the location 30 points down the column.
    const auto content = [&] {
        // Moves the engine's real location, so the rule that follows starts from a place that is
        // no longer where the previous one put it.
        Peer::location(engine).y += 30;
        where("after content");
    };
    content();
    // The answers of these calls are not looked at; the run is judged by the printed locations and
    // by the page count at the end.
    Peer::ensurePlaceLocation(engine, 2);
    where("rule 2 (new page)");
    // No content is placed between rule 2 and this call, so rule 3 is tried from the untouched
    // location rule 2 left. The other three calls each start 30 points further down.
    Peer::ensurePlaceLocation(engine, 3);
    where("rule 3 (top of an even page)");
    content();
    Peer::ensurePlaceLocation(engine, 4);
    where("rule 4 (top of an odd page)");
    content();
    Peer::ensurePlaceLocation(engine, 3);
    where("rule 3 (top of an even page)");
    std::printf("The pages after the rules:\n");
    const std::set<int> spreads = printPages(document);
    const int pages = helper->getNumPages();
    // The cast is unchecked and relies on the helper being an inKOVADocumentHelper. Drawing reads
    // the document's database, so it must come before the document is closed; the page count is
    // taken before that too.
    const bool drawn = drawSpreads(*static_cast<inKOVADocumentHelper*>(helper)->getDocumentRef().GetDataBase(),
                                   spreads, outDir, "autopage-pages-spread");
    document.close(true);
    // One page made and two inserted give three, so the four rule calls together must have added
    // exactly one page. A change to the calls above changes this number.
    return pages == 4 && drawn;
}

// Runs the whole engine on a request text, then checks the outcome from the server's side: the
// stored object is looked up and the document downloaded again, rather than trusting the returned
// result. It fails if no document was written back, if a frame still carries P101 or if drawing
// fails.
bool autopageReuseDemo(const std::wstring& server, const std::wstring& user, const std::string& encodedPassword,
                       const std::string& outDir)
{
    using namespace AutopageDemo;
    const DemoHostLayer hostLayer;
    const std::wstring request =
        L"<autopage2 V=\"V-100\" actualDocID=\"APD1\" processInternalID=\"DEMO-1\">"
        L"<setup dbIP=\"" + server + L"\" user=\"" + user + L"\" encPass=\"" +
        goxKOVAStringUtils::fromUTF8(encodedPassword) + L"\"/>"
        L"<unmount sectionID=\"SEC1\" object=\"P101\" objectType=\"Product\"/></autopage2>";
    // The request holds the encoded password, so it is printed only after maskPasswords has gone
    // over it.
    std::printf("\nA pagination run reusing the paginated document APD1, taking out SEC1's mount of P101:\n  %s\n",
                utf8(goxAutoPlaceHandler2::Params::maskPasswords(request)).c_str());
    std::wstring result;
    {
        // The inner block ends the engine's life before the scheduled commands are flushed and the
        // store is read; only the result text is kept.
        goxAutoPlaceHandler2 engine(goxAutoPlaceHandler2::Params(request), false, nullptr, 0);
        result = engine.perform();
    }
    // Carries out what the run left scheduled, so that the checks below look at the finished
    // state.
    goxKOVAUtils::flushScheduledCommands();
    std::printf("The result:\n%s", utf8(result).c_str());

    pugi::xml_document objects;
    // The node is only a handle into the objects document, which must therefore live as long as it
    // is used. If APD1 is absent the node is empty and its attributes read as empty texts, so the
    // print below still works and the final test of the document child reports the failure.
    const pugi::xml_node apd1 = storedObject(objects, L"APD1");
    const pugi::xml_node written = apd1.child("document");
    std::printf("The part written back to APD1 \"%s\": revision %s, %s page(s), %s byte file\n",
                apd1.attribute("name").value(), apd1.attribute("revision").value(), written.attribute("pages").value(),
                written.attribute("size").value());

    // Without this the open below could be answered from the cache, and the check would not prove
    // what the server holds.
    goxCachedDoc::flushCache();
    std::unique_ptr<goxCachedDoc> back = goxCachedDoc::Factory::open(
        goxContextID(L"1"), goxDBInterface::getMainWorkspaceID(), goxKOVAObjectRef(L"APD1", L"GOXDocument"),
        goxCachedDoc::Factory::Template);
    // Null both when the download failed and when the helper is of another class; either case is
    // reported as a failed download.
    const auto* helper = back ? dynamic_cast<const inKOVADocumentHelper*>(back->getHelper()) : nullptr;
    if (!helper) {
        std::printf("APD1 could not be downloaded again\n");
        return false;
    }
    std::printf("APD1 downloaded again, %d page(s), its mounted frames:\n", helper->getNumPages());
    // The stories are composed for the drawing (composition is not kept in the file).
    helper->recomposeDocument();
    std::set<int> spreads;
    const int p101 = printFrames(*back, spreads);
    const bool drawn = drawSpreads(*helper->getDocumentRef().GetDataBase(), spreads, outDir, "autopage-reuse-spread");
    return written && p101 == 0 && drawn;
}

// Builds by hand the state a run would have reached after filling one column, then lets the engine
// make its first balancing attempt and shows which bottoms it would try after failures. Frames,
// place data and recorded positions must describe the same six products.
bool autopageBalanceDemo(const std::string& modularCatalogue, const std::string& outDir)
{
    using namespace AutopageDemo;
    using Peer = goxAutoPlaceHandler2TestPeer;
    const DemoHostLayer hostLayer;
    std::printf("\nColumn balancing: P100 to P105 mounted one below the other in the first column of the three-column "
                "page 2 of a copy of %s as a run of column model 3 (section SEC1), their placed positions recorded, "
                "then the first balancing attempt:\n",
                modularCatalogue.c_str());
    std::string error;
    host::Database* db = host::Session::current().openDocument(modularCatalogue, error, true);
    if (!db) {
        std::printf("  could not be opened: %s\n", error.c_str());
        return false;
    }
    // Collects the outcome instead of returning early, so that closeDocument at the end is reached
    // whichever way the steps go.
    bool ok = true;
    {
        // The document is declared before the engine, which gets a pointer to it, so it is
        // destroyed after the engine. The block around both ends their use of the database before
        // it is closed.
        goxDocument document(new inKOVADocumentHelper(db->GetRootRef()));
        goxAutoPlaceHandler2 engine(goxAutoPlaceHandler2::Params(L"<autopage2 V=\"V-100\" processInternalID=\"DEMO-3\"/>"),
                                    false, &document, 0);
        // Pages count from 0 here, so 1 is the page the messages call page 2.
        const int pageIndex = 1;
        goxPagePlaceData page;
        document.getHelper()->getColumnData(page, pageIndex, false, {});
        if (page.fColumns.size() != 3) {
            std::printf("  page 2 has %zu column(s), not three\n", page.fColumns.size());
            ok = false;
        } else {
            goxPlaceData& placeData = Peer::placeData(engine);
            const goxColumnData first = page.fColumns.front();
            // Replaces the engine's place data as a whole, so the balancing fields must be set
            // after this line or they would be lost.
            placeData = sampleModulePlaceData(goxLocation(first.fLeft, first.fTop));
            goxPlaceData::ColumnBalancingData& balancing = placeData.columnBalancing;
            balancing.currentColumnModel = 3;
            placeData.initialiseColumnBalancing(pageIndex);
            // Set after initialiseColumnBalancing, so these values stand whatever that call puts
            // there. The source DG2 and section SEC1 return in each frame's place data and
            // position below, which keeps all six frames in one run.
            balancing.balanceStartX = first.fLeft;
            balancing.balanceStartY = first.fTop;
            balancing.balanceObject = goxKOVAObjectRef(L"P100", L"Product");
            balancing.balanceMountSource = L"DG2";
            balancing.balanceSectionObjectID = L"SEC1";
            // Each product a text frame of its name, 60 to 110 points high, one below the other.
            const host::Spread* theSpread = db->query<host::Spread>(
                db->query<host::SpreadList>(db->GetRootUID())->GetNthSpreadUID(page.fSpreadIndex));
            const host::UID layer =
                theSpread->QueryLayer(db->query<host::LayerList>(db->GetRootUID())->FindByName(u"Products EN"))->GetUID();
            // Column edges are in pasteboard coordinates while a frame is created in those of its
            // spread, so each rectangle goes through the inverse matrix. The recorded positions
            // further down keep the untransformed values.
            const host::PMMatrix toInner =
                db->query<host::Geometry>(theSpread->GetUID())->GetInnerToPasteboardMatrix().inverse();
            double y = first.fTop;
            unsigned long nth = 0;
            for (const wchar_t* product : {L"P100", L"P101", L"P102", L"P103", L"P104", L"P105"}) {
                // With nth from 0 to 5 the heights are 60, 97, 74, 111, 88 and 65 points; for the
                // third, 2 * 37 = 74, and 74 % 60 = 14 is added to 60.
                const double height = 60 + static_cast<double>((nth * 37) % 60);
                const host::UID uid = host::TextFrames::CreateTextFrame(
                    host::UIDRef(db, layer), toInner.transform(host::PMRect(first.fLeft, y, first.fRight, y + height)), 1);
                const host::UID story = host::TextFrames::storyOf(*db, uid);
                std::unique_ptr<host::Command> insert = db->query<host::TextModelCmds>(story)->InsertCmd(
                    host::UIDRef(db, story), 0, goxKOVAStringUtils::toUTF16(product));
                host::CmdUtils::ProcessCommand(insert.get());
                goxKOVAPageItemDataHolder data;
                data.objectRef = goxKOVAObjectRef(product, L"Product");
                // Stored on the frame before a page item is created from it, so the item is made
                // from a frame that already has its product.
                inKOVAPageItemHelper(host::UIDRef(db, uid)).setKOVAPageItemData(data);
                std::unique_ptr<goxPageItem> item = inKOVALogicUtils::createPageItem(host::UIDRef(db, uid));
                std::vector<goxPageItem*> items = {item.get()};
                static_cast<inKOVADocumentHelper*>(document.getHelper())->markPlacedItems(goxPlaceData(), items, {});
                goxKOVAPlaceDataHolder place;
                place.object = data.objectRef;
                place.autopageMountObject = data.objectRef;
                place.mountSource = L"DG2";
                place.sectionObjectID = L"SEC1";
                // Raised before use, so P100 gets 1 and P105 gets 6. The height above uses the
                // value before this step; moving the increment would change every height.
                place.sectionNth = ++nth;
                // Written after markPlacedItems, which was given only empty place data, so the
                // values set here are the last ones stored.
                inKOVAPageItemHelper::setPlaceDataHolder(host::UIDRef(db, uid), place);
                goxPlaceData::PlacePositionData position;
                position.x = first.fLeft;
                position.y = y;
                position.extent = first.fRight - first.fLeft;
                // An absolute y, the frame's lower edge, whereas extent is a width.
                position.limit = y + height;
                // The record keeps the item's ID data, not its pointer, as the item is destroyed
                // at the end of each pass.
                position.pageItems.insert(goxPageFactory::getPageItemIDData(*item));
                position.sectionObjectID = L"SEC1";
                position.object = data.objectRef;
                position.mountObject = data.objectRef;
                position.mountSource = L"DG2";
                placeData.addPlacePositionData(pageIndex, position);
                // Leaves 6 points between frames. The heights add up to 495 and the five gaps to
                // 30, so the last frame ends 525 points below the column top.
                y += height + 6;
            }
            std::printf("The placed positions recorded:\n");
            for (unsigned i = 0; i < placeData.getLastPlacedPositionDataSize(); ++i) {
                const goxPlaceData::PlacePositionData& position = placeData.getLastPlacedPositionDataIndexVal(i);
                std::printf("  %s: x %.1f, y %.1f to %.1f, %zu frame(s)\n", utf8(position.object.getObjectID()).c_str(),
                            position.x, position.y, position.limit, position.pageItems.size());
            }
            const host::UID spread =
                db->query<host::SpreadList>(db->GetRootUID())->GetNthSpreadUID(page.fSpreadIndex);
            ok = drawSpread(*db, spread, outDir + "/balance-before-spread-" + std::to_string(page.fSpreadIndex + 1) + ".svg",
                            "the run before balancing") && ok;
            // Measured before the attempt, since the engine can change the recorded positions. The
            // size test keeps the index size - 1 from being formed for an empty list.
            const double filled = placeData.getLastPlacedPositionDataSize() > 0
                                      ? placeData.getLastPlacedPositionDataIndexVal(placeData.getLastPlacedPositionDataSize() - 1).limit - first.fTop
                                      : 0.0;
            // False is the expected answer: the first attempt does not finish the balancing but
            // leaves a location to remount from, so the result is negated.
            ok = !Peer::doColumnBalancing(engine, page) && ok;
            // A reference, so the loop below sees each new bottom the engine sets.
            const goxAutoPlaceHandler2::ColumnBalanceControl& control = Peer::balance(engine);
            std::printf("The first attempt: %.1f points filled over three columns, bottom %.1f (%.1f below the column "
                        "top); the balance area removed, the remount to start at %.1f/%.1f\n",
                        filled, control.fBalanceBottom, control.fBalanceBottom - first.fTop, control.fRestartLocation.x,
                        control.fRestartLocation.y);
            // Drawing stands before "&& ok" so that the picture is made even if an earlier step
            // failed.
            ok = drawSpread(*db, spread, outDir + "/balance-removed-spread-" + std::to_string(page.fSpreadIndex + 1) + ".svg",
                            "the page after the first attempt removed the balance area") && ok;
            std::printf("The bottoms that failures would try next (a quarter, then halves of the way to the page "
                        "bottom %.1f):\n ",
                        page.fBottom);
            // Stops once the bottom equals the fitting bottom. The comparison of doubles is exact,
            // so the limit of 20 passes ends the loop should the two never meet.
            for (int i = 0; i < 20 && control.fBalanceBottom != control.fFittingBottom; ++i) {
                // Set again in each pass, so every call sees a new failure whatever the previous
                // one did to the flag.
                balancing.outOfSpace = true;
                Peer::columnBalancingHasFailed(engine, page);
                std::printf(" %.1f", control.fBalanceBottom);
            }
            std::printf("\n");
        }
    }
    host::Session::current().closeDocument(db);
    return ok;
}

// Puts its own run function in place of the installed one to print the mounts before and after
// each run, starts two sections through the logic commands, then downloads and draws the parts
// stored under APG1. Only those parts decide the outcome; the ASEC runs are just printed.
bool autopageSectionDemo(const std::wstring& server, const std::wstring& user, const std::string& encodedPassword,
                         const std::string& outDir)
{
    using namespace AutopageDemo;
    const DemoHostLayer hostLayer;
    std::printf("\nThe sample section APG1 (twelve products) paginated by auto place below (the logic "
                "commands' autoPlaceBelow, as the UI's menu runs it) into new documents from the sample "
                "publication template, in runs: each run goes on from the mounts and first page the one before "
                "left\n");
    (void)server;
    (void)user;
    (void)encodedPassword;
    IinKOVALogicCmd* commands = IinKOVALogicCmd::query();
    if (!commands) {
        std::printf("  the logic commands are not installed\n");
        return false;
    }
    // The function replaced is returned and must be put back, as is done after the second
    // autoPlaceBelow. There is no return in between that could skip it.
    const AutopageRun before = installAutopageRun([](goxAutoPlaceHandler2::Params& params) {
        // Static, so the numbering goes on from the first section to the second instead of
        // starting again.
        static int run = 0;
        const auto mounts = [](const goxAutoPlaceHandler2::Params& p) {
            // A negative mount position is printed as 0 placed.
            for (const goxAutoPlaceHandler2::Params::Mount& mount : p.fMounts)
                std::printf(" %s (%d of %d placed)", utf8(mount.fSectionID).c_str(), std::max(mount.fMountNth, 0),
                            mount.fUntilNth);
            std::printf("\n");
        };
        std::printf("  run %d from page %d, mounts:", ++run, params.fFirstPage);
        mounts(params);
        // Takes the parameters by reference and changes them; the prints after it show the first
        // page and mounts the next run goes on from.
        runAutopageEngine(params);
        std::printf("    after it, next page %d:", params.fFirstPage);
        mounts(params);
    });
    const goxVersionDetail version = goxVersionInterface::it()->getVersionDetail(L"V-100");
    commands->autoPlaceBelow(goxKOVAObjectRef(L"APG1", L"PublicationSection"), version);
    std::printf("  and the sample section tree ASEC (the section, its two subsections, each with one of its own; "
                "one product each), its mounts in one run, depth first:\n");
    commands->autoPlaceBelow(goxKOVAObjectRef(L"ASEC", L"PublicationSection"), version);
    installAutopageRun(before);

    // The parts the server now holds under the section, downloaded and drawn.
    const std::string folder = outDir + "/autopage";
    std::filesystem::create_directories(folder);
    pugi::xml_document objects;
    // Read only after both commands have finished, so the children include the parts they made.
    const pugi::xml_node section = storedObject(objects, L"APG1");
    std::vector<std::pair<std::string, int>> parts;
    std::string html = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>APG1 paginated</title></head>"
                       "<body>\n<h1>The section APG1 paginated, part by part</h1>\n";
    for (pugi::xml_node child : section.children("child")) {
        // Matches any type that contains "Document"; other children of the section, such as
        // products, are passed over.
        if (std::string(child.attribute("type").value()).find("Document") == std::string::npos)
            continue;
        const std::wstring id = goxKOVAStringUtils::fromUTF8(child.attribute("id").value());
        goxCachedDoc::flushCache();
        std::unique_ptr<goxCachedDoc> part = goxCachedDoc::Factory::open(
            goxContextID(L"1"), goxDBInterface::getMainWorkspaceID(), goxKOVAObjectRef(id, L"GOXDocument"),
            goxCachedDoc::Factory::Template);
        const auto* helper = part ? dynamic_cast<const inKOVADocumentHelper*>(part->getHelper()) : nullptr;
        if (!helper) {
            std::printf("  part %s could not be downloaded\n", utf8(id).c_str());
            return false;
        }
        pugi::xml_document store;
        const std::string name = storedObject(store, id).attribute("name").value();
        std::printf("  part \"%s\" (%s): %d page(s), its mounted frames:\n", name.c_str(), utf8(id).c_str(),
                    helper->getNumPages());
        helper->recomposeDocument();
        std::set<int> spreads;
        printFrames(*part, spreads);
        const host::Database& db = *helper->getDocumentRef().GetDataBase();
        const int spreadCount = db.query<host::SpreadList>(db.GetRootUID())->GetSpreadCount();
        std::set<int> all;
        // All spreads are drawn here, even those without frames, so the set filled by printFrames
        // is not used for the pictures.
        for (int spread = 0; spread < spreadCount; ++spread)
            all.insert(spread);
        // The index page links to stem, dash and spread number from 1, so spread 0 is expected as
        // "-1.svg". This must stay in step with the names drawSpreads gives its files.
        const std::string stem = "part-" + utf8(id);
        if (!drawSpreads(db, all, folder, stem))
            return false;
        html += "<h2>" + name + "</h2>\n";
        for (int spread : all)
            html += "<p><img src=\"" + stem + "-" + std::to_string(spread + 1) + ".svg\" alt=\"" + name +
                    ", spread " + std::to_string(spread + 1) + "\"></p>\n";
        parts.emplace_back(name, helper->getNumPages());
    }
    // The stream is a temporary, so the file is closed at the end of this statement, before the
    // message names it.
    std::ofstream(folder + "/index.html") << html << "</body></html>\n";
    std::printf("  %zu part(s) drawn into %s with an index.html\n", parts.size(), folder.c_str());
    // However many runs it took, exactly one document may lie under the section; none or a second
    // one counts as failure.
    return parts.size() == 1;
}
