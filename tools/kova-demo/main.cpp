// kova-demo: logs in to a KOVA server and prints the user's contexts, workspaces, the server's
// conversion table and the root attribute group of the sample data set, reads a sample product
// with its images, searches the catalogue, prints the plan states of a publication and a
// product's export text, converts a piece of host tagged text into the server's tags, then
// writes one attribute value of the sample product and prints the server's verdict on it, and
// prints a story with reference tags before and after processing it against the server, two
// tables of the sample product as a table tag prepares them for a frame, a table as a table
// mount script sees it before and after the script's answer, and finally a story with
// a repeated list of a classification's children, built, then updated after a child's name was
// written on the server. With --catalogue, the sample product's images are mounted through the
// host layer into the empty graphic frame of that catalogue template (fit to the frame's width,
// across, 10 points apart, the frame sized to them); the frame's asset details are printed, the
// template's threaded story gets a new part below its last frame, and, with --svg, the image
// frame's spread is drawn into that file. With --structure, that template's story is read as the
// text frame helper reads it (its first paragraph as Tagged Text and as plain text, and its
// reference tags walked with the host's tag iterator), and a copy whose frame fits its height to
// its text is fitted and, with --fitted-svg, drawn into that file; in another copy a plain and a
// tagged value (bold text and a hyperlink) are written as reference elements, read back for the
// server and walked, and, with --written-svg, the copy is drawn into that file; then the
// template's table is printed as the page item the host layer makes of it (bounds, page, layer)
// with each of its cells in walk order (row, column, nth cell in the row, text and bounds). With
// --placed, the catalogue's threaded story is marked as the placement of the sample product in
// another copy: its place tag element and the objects placed per page are printed, its frames
// moved to the page of index 1 and copied into a new document (both drawn into that folder as
// placed-*.svg), and the placement is removed again, printing the place request that comes back;
// then the sample product's table "TechSpecs" is placed into another copy's threaded story through
// a table tag, each part of the host table printed and its spread drawn into that folder as
// catalogue-table-spread-1.svg (TableDemo.cpp).
// With --modular, the sample product P110 is placed through its module template from the server
// into a copy of that modular catalogue, its long description split into the next column; every
// frame's page, bounds, layer and text is printed and the filled spreads are drawn into the
// --placed folder (else the current one) as modular-spread-N.svg. With --layout-pickup, the sample
// product P100 is picked up from the laid-out server document D20 into a new document; each
// copy's page, bounds, layer, object and section ID is printed and the spread is drawn into that
// folder as layout-pickup-spread-N.svg. With --modular and --notes, P110 is placed once more into a
// copy of the modular catalogue, low in a column, with the continuation notes of that notes
// document and the minimum split sizes of the server's mount settings: each part's page, column
// and height and each note copied are printed, and the spread is drawn into that folder as
// continued-spread-N.svg (ContinuedDemo.cpp). With --galley, the sample products P100 and P101
// are placed one after another into the English galley (version V-100) and the German galley
// (V-200) of that galley destination through the server's galley template; each galley's text is
// printed and the spread is drawn into that folder as galley-spread-N.svg (GalleyDemo.cpp). With
// --modular and --galley, P108 (held in V-200 only) and P111 (a module) are placed through D10 into
// a copy of the modular catalogue by page 1's "xmlAction", in V-100 with V-200 as a further version:
// each answer (the version left out named as a warning) and every frame with its layer are printed
// and the spread is drawn into that folder as multiversion-spread-1.svg (MultiVersionDemo.cpp). With
// --unlinked, a copy of that unlinked template is converted into a template of P100 through the
// "convertToKOVALinks" action: the reply's counters and the stories are printed and the spread is
// drawn into the --placed folder (else the current one) as converted-spread-1.svg
// (LayerMappingDemo.cpp). With --planned-page, the sample server's planned
// page "4" is mounted into a new four-page document: its cells in mounting order with what each
// made, the logic events and the frames made are printed, and the spread is drawn into that folder
// as planned-page-spread-N.svg (PlannedPageDemo.cpp). With --plan-document, a new document is
// made from the sample planned page PP1 in the documents folder; its file, page number, section
// start and frames are printed, it is saved to the server twice under the section SEC1 (the object,
// its revision and the page details the server kept are printed; SaveDocumentDemo.cpp), its cell
// c1 is unmounted and the frames printed again, and its page is drawn into that folder as
// plan-document-spread-1.svg; last the whole plan is unmounted from its page through the
// document's command facade and the page-to-plan map printed before and after. With --modular and --justify, P100 and P101 are placed as two mounts
// of the section SEC1 into one column of another copy of the modular catalogue and the page is
// justified to the column's bottom, then spread over it (justified-bottom-spread-1.svg,
// justified-balance-spread-1.svg). With --reapply, another document is made from PP1 and the
// publication template of its versions is re-applied to it (reapplied-spread-1.svg;
// PageFinishDemo.cpp). With --variant-document, the document of the market plan PP30's variant
// "Outlet" is made: its layers with the versions owning them and its frames are printed, and its
// page is drawn into that folder as variant-document-spread-1.svg (VariantDocumentDemo.cpp). With
// --plan-variants, PP30's base variant and then a variant derived from it are mounted into a new
// document: each layer is printed with the versions mounted on it and its frame count, and the
// page is drawn as plan-variants-derived-spread-1.svg; then the document's commands mount the
// variants into another document, two and then the third, answer which are mounted and whether
// all are, and show one variant's layers for plan-variants-spread-1.svg (VariantDocumentDemo.cpp). With
// --autopage, a pagination run reuses the sample server's paginated document APD1, takes out
// SEC1's mount of P101 and writes the document back: the request, the result text and the part
// written are printed, and the document downloaded again is drawn into that folder as
// autopage-reuse-spread-N.svg (AutopageDemo.cpp); with --modular as well, a run of six products
// in one column of a copy of the modular catalogue is given its first column balancing attempt
// (balance-before-spread-N.svg, balance-removed-spread-N.svg); then the sections APG1 and ASEC are
// paginated by auto place below, each run's mounts printed, and APG1's part on the server is
// downloaded and drawn into autopage/ with an index.html. With --modular and --xml-actions, PP1's document
// is sent the XML actions "checkDBUpdate", "updateOptions", "layerMapping" and "saveDocumentToDB"
// and dumped (plan-document-dump.xml), and P111 and P100 are placed into a copy of the modular
// catalogue with the server's exchanges recorded (xml-place-spread-1.svg), then played back
// (XMLActionDemo.cpp). With --modular and --facade, P110 is placed into another copy through the
// document's own command facade (IinKOVALogicDocCmd), its name is changed on the server and the whole
// document is updated through the facade: the frames' text before and after is printed and the page
// drawn as facade-spread-1.svg (FacadeDemo.cpp). With --catalogue and --tablet, a copy of the
// catalogue is made a tablet document (a URL button placed for P100, a detail view of P100), updated
// through the "updateOptions" action: the button's URL and the states before and after are printed
// and the spreads drawn as tablet-spread-N.svg (TabletDemo.cpp). With --global-actions, the
// application's global XML actions: a file downloaded into the package folder, the package uploaded
// (the archive's entries printed), DOC1 fetched and saved back, and the performance report
// (GlobalActionsDemo.cpp).
//
//   kova-demo --server URL --user NAME [--catalogue FILE [--svg OUT] [--placed DIR]] [--modular FILE [--notes FILE]]
//             [--layout-pickup] [--galley FILE] [--unlinked FILE] [--planned-page] [--plan-document]
//             [--justify] [--reapply] [--variant-document] [--plan-variants] [--autopage] [--xml-actions] [--facade]
//             [--tablet] [--global-actions] [--structure FILE [--fitted-svg OUT] [--written-svg OUT]] [--chapter N]
//   (the password is read from KOVA_PASSWORD; --help: the usage)
//
// Right after the login it brings the sample server back to the state it started in (its
// /_control/reset; a server without it is left as it is), so that every run against one sample
// server prints the same. Its output is line-buffered, so that a pipe shows each line as it comes.
// Exits with 0 when the login succeeded and every list arrived, else 1 with a line naming what
// failed (2 for bad arguments).
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "goxAttributeGroupInterface.h"
#include "goxBase64Utils.h"
#include "goxConvInterface.h"
#include "goxDBInterface.h"
#include "goxObjectDetail.h"
#include "goxObjectDetailRequest.h"
#include "goxObjectRetrievalInterface.h"
#include "goxKOVAStringUtils.h"
#include "goxLog.h"
#include "goxObjectWriteInterface.h"
#include "goxPagePlanState.h"
#include "goxSearchParameters.h"
#include "goxStringToKOVA.h"
#include "goxPageFactory.h"
#include "goxPageItemText.h"
#include "goxQueryHolder.h"
#include "goxUpdateOptions.h"
#include "goxRef.h"
#include "goxKOVALogicEvent.h"
#include "goxTableRef.h"
#include "goxPageItemAsset.h"
#include "host/CmdUtils.h"
#include "host/Geometry.h"
#include "host/Hierarchy.h"
#include "host/LayoutEngine.h"
#include "host/LayoutModel.h"
#include "host/Session.h"
#include "host/HostText.h"
#include "host/Structure.h"
#include "goxPlaceData.h"
#include "goxDocument.h"
#include "goxPageItemFilter.h"
#include "goxPlaceHandler.h"
#include "goxFlatPlanHandler.h"
#include "goxKOVAPlaceDataHolder.h"
#include "host/TextModel.h"
#include "inKOVADocumentHelper.h"
#include "inKOVALogicBosses.h"
#include "inKOVALogicStrings.h"
#include "inKOVALogicUtils.h"
#include "inKOVAPageItemAssetHelper.h"
#include "inKOVAPageItemHelper.h"
#include "inKOVAPageItemTableHelper.h"
#include "inKOVAPageItemTableIterator.h"
#include "inKOVAPageItemTextHelper.h"
#include "inKOVAPageItemTextTableCellHelper.h"
#include "goxPageItemTable.h"
#include "host/TableLayout.h"
#include "inKOVATextIterator.h"
#include "host/TextFrames.h"
#include "host/TextStrands.h"
#include "support/LogicEventDoubles.h"
#include "support/RefObjectsCache.h"
#include "support/StoryDoubles.h"
#include "TableDemo.h"
#include "ContinuedDemo.h"
#include "DemoPlacing.h"
#include "GalleyDemo.h"
#include "MultiVersionDemo.h"
#include "LayerMappingDemo.h"
#include "PageFinishDemo.h"
#include "AutopageDemo.h"
#include "XMLActionDemo.h"
#include "FacadeDemo.h"
#include "TabletDemo.h"
#include "GlobalActionsDemo.h"
#include "IinKOVALogicDocCmd.h"
#include "PlannedPageDemo.h"
#include "VariantDocumentDemo.h"
#include "SaveDocumentDemo.h"
#include "goxKOVAProgressBar.h"
#include "goxObjectDetailAdaptor.h"
#include "tools/ToolSupport.h"
#include "tools/ToolText.h"

namespace {

const char* const kUsage =
    "usage: kova-demo --server URL --user NAME [--catalogue FILE [--svg OUT] [--placed DIR]]\n"
    "           [--modular FILE [--notes FILE]] [--layout-pickup] [--galley FILE] [--unlinked FILE]\n"
    "           [--planned-page] [--plan-document] [--justify] [--reapply] [--variant-document]\n"
    "           [--plan-variants] [--autopage] [--xml-actions] [--facade] [--tablet]\n"
    "           [--global-actions]\n"
    "           [--structure FILE [--fitted-svg OUT] [--written-svg OUT]] [--chapter N]   (password: KOVA_PASSWORD=...)\n";
const char* const kHelp =
    "\nLogs in to a KOVA server (the password from KOVA_PASSWORD) and prints what the connection knows:\n"
    "contexts, workspaces, the conversion table, attribute groups, a product, a search, plan states,\n"
    "an export; converts and processes tagged text, writes a value, builds tables and a repeated list.\n"
    "The sample server is reset to its starting state first, so two runs print the same.\n"
    "\nOptions (each optional part runs only when given):\n"
    "  --server URL        the server, such as http://127.0.0.1:8080 (needed)\n"
    "  --user NAME         the user (needed)\n"
    "  --catalogue FILE    mount the sample product's images into this catalogue template\n"
    "  --svg OUT           draw the mounted frame's spread into OUT\n"
    "  --placed DIR        place into copies of the catalogue and draw them into DIR (default: not run;\n"
    "                      the parts below draw into DIR, else the working directory)\n"
    "  --modular FILE      place P110 through its module template into this modular catalogue\n"
    "  --notes FILE        with --modular: place it again with the continuation notes of FILE\n"
    "  --layout-pickup     pick P100 up from the laid-out sample document into a new document\n"
    "  --galley FILE       place P100 and P101 into the galleys of this galley destination; with\n"
    "                      --modular, place P108 and P111 in two versions into a copy of the catalogue\n"
    "  --unlinked FILE     convert this template's unlinked content into server links to P100\n"
    "  --planned-page      mount the sample planned page \"4\" into a new document\n"
    "  --plan-document     make a new document from the sample planned page PP1 and save it to the\n"
    "                      server twice under the section SEC1\n"
    "  --justify           with --modular: place two mounts of a section into one column of a copy and\n"
    "                      justify the page to the column's bottom, then spread them over it\n"
    "  --reapply           re-apply the publication template to a new document from PP1\n"
    "  --variant-document  make the document of the market plan PP30's variant \"Outlet\"\n"
    "  --plan-variants     mount PP30's base variant, then a variant derived from it, into a new document;\n"
    "                      then its variants through the document's commands\n"
    "  --autopage          paginate the sample paginated document again without SEC1's mount of\n"
    "                      P101 and write it back to the server; paginate the sections APG1 and\n"
    "                      ASEC by auto place below and draw APG1's part into autopage/\n"
    "  --xml-actions       with --modular: send XML actions to a new document from PP1 and dump it;\n"
    "                      place P111 and P100 into a copy with the exchanges recorded, play them back\n"
    "  --facade            with --modular: place P110 into a copy and update it through the document's\n"
    "                      command facade after a change of P110's name on the server\n"
    "  --tablet            with --catalogue: update the catalogue's URL button for P100 and list its\n"
    "                      detail view's states\n"
    "  --global-actions    download a file into the package folder, upload the package, fetch DOC1 and\n"
    "                      save it back, and print the performance report\n"
    "  --structure FILE    read this structure template's story and table as the host layer does\n"
    "  --chapter N         run one chapter of the parts: 1 browsing the server, 2 server values in\n"
    "                      text, 3 placing onto pages, 4 plans (default: all of them)\n"
    "  --fitted-svg OUT    with --structure: draw the copy fitted to its text into OUT\n"
    "  --written-svg OUT   with --structure: draw the copy with written reference elements into OUT\n"
    "  -h, --help          this help\n"
    "\nExit codes: 0 every part did its work; 1 the login or a part failed (named on standard error);\n"
    "2 bad usage.\n"
    "\nExample:\n"
    "  KOVA_PASSWORD=demo kova-demo --server http://127.0.0.1:8080 --user demo\n";

// While it lives, what the demo prints goes nowhere: a chapter that is not shown still reads what
// the later ones need.
class SilencedOutput {
public:
    SilencedOutput() {
        std::fflush(stdout);
        fKept = dup(STDOUT_FILENO);
        const int nothing = open("/dev/null", O_WRONLY);
        if (nothing >= 0) {
            dup2(nothing, STDOUT_FILENO);
            close(nothing);
        }
    }
    ~SilencedOutput() {
        std::fflush(stdout);
        if (fKept >= 0) {
            dup2(fKept, STDOUT_FILENO);
            close(fKept);
        }
    }
    SilencedOutput(const SilencedOutput&) = delete;
    SilencedOutput& operator=(const SilencedOutput&) = delete;

private:
    int fKept = -1;
};

int usage(const std::string& message) {
    return kovaTool::badUsage("kova-demo", message, kUsage);
}

// Shows the client's wait for a background process on the server as lines: the process it polls,
// then the progress of each poll of its status.
class PrintedProgress : public goxPageFactory::Implementation {
public:
    class Bar : public goxKOVAProgressBar {
    public:
        void showProgress(int position) override { std::printf("  status polled: %d%%\n", position); }
        bool wasCancelled() override { return false; }
    };
    std::unique_ptr<goxKOVAProgressBar> createProgressBar(const std::wstring& title) override {
        std::printf("  %s: polling its status every %d seconds\n", goxKOVAStringUtils::toUTF8(title).c_str(),
                    goxObjectDetailAdaptor::kPollSeconds);
        return std::make_unique<Bar>();
    }
};

using kovaTool::utf8;

// Prints a story's text one paragraph per line, each indented behind a bar.
void printStory(const std::wstring& text) {
    std::string out = utf8(text);
    std::replace(out.begin(), out.end(), '\r', '\n');
    size_t start = 0;
    while (start < out.size()) {
        size_t end = out.find('\n', start);
        if (end == std::string::npos)
            end = out.size();
        std::printf("  | %s\n", out.substr(start, end - start).c_str());
        start = end + 1;
    }
}

// Whatever the connection showed the user (errors of failed calls, check alerts).
void printAlerts() {
    for (const host::AlertRecord& alert : host::Session::current().alerts())
        std::printf("  alert: %s\n", kovaTool::oneLine(utf8(goxKOVAStringUtils::fromUTF16(alert.text))).c_str());
    host::Session::current().clearAlerts();
}

// A group with its attributes on one line, then its child groups indented below it.
void printGroup(const goxAttributeGroupDetail& group, int depth) {
    std::string line(2 * depth, ' ');
    line += utf8(group.getName());
    for (size_t i = 0; i < group.getAttributes().size(); ++i)
        line += (i == 0 ? ": " : ", ") + utf8(group.getAttributes()[i].getName());
    std::printf("%s\n", line.c_str());
    for (const goxAttributeGroupDetail& child : group.getChildGroups())
        printGroup(child, depth + 1);
}

// A story with reference tags, fetched in one prefetch and processed as a text frame's update
// does. Until the host's story adaptor comes, the story is held in memory by the story double
// of the tests. Answers whether the processed story reads as expected.
bool processStory()
{
    kovatest::FrameStore store;
    kovatest::StoryFactoryDouble factory(store);
    kovatest::Frame& frame = store.add(kovatest::Frame::Text, L"Layer", 0, 0, 300, 400);
    auto story = std::make_shared<kovatest::Story>(
        L"Name: <KOVAREF A=\"attr.name\" C=\"1\" O=\"P100\" OT=\"Product\"/>\r"
        L"Name (context 2): <KOVAREF A=\"attr.name\" C=\"2\" O=\"P100\" OT=\"Product\"/>\r"
        L"Keywords: <KOVAREF A=\"attr.keywords\" C=\"1\" O=\"P100\" OT=\"Product\" RS=\" / \"/>\r"
        L"Camera bag weighs <KOVAREF A=\"attr.weight\" C=\"1\" DB=\"8\" DA=\"1\" O=\"P104\" OT=\"Product\"/>.\r"
        L"Dimensions: <KOVAGROUP AG=\"grp.dimensions\" C=\"1\" O=\"P100\" OT=\"Product\" RS=\", \">"
        L"<KOVAREF A=\"varlo.pseudoAttrValue\" C=\"1\"/></KOVAGROUP>");
    goxPageItemText text(new kovatest::PageItemHelperDouble(store, frame.uid), new kovatest::StoryTextHelper(story),
                         nullptr);
    std::printf("\nA story before processing:\n");
    printStory(story->text);

    goxQueryHolder query;
    goxKOVATextIteratorPtr tags = goxPageFactory::createKOVATextIterator(text.getPageItemTextHelper());
    while (tags && tags->next() != goxKOVATextIterator::kNone) {
        bool skipped = false;
        if (std::unique_ptr<goxRef> tag = text.getRefHandler(tags, skipped, nullptr))
            tag->addDBQueryTo(query, tags, &text, false);
    }
    const bool fetched = goxObjectRetrievalInterface::it()->prefetchData(query.getQueryRequests(), true);
    const int resolved = text.processText(goxPageItemText::kProcessAll);
    const std::wstring after = story->read(0, story->length(), false);
    std::printf("After processing (%s prefetch, %d tags with values, %zu marked ranges):\n",
                fetched ? "one" : "a failed", resolved, story->elements.size());
    printStory(after);
    for (const kovatest::Story::Element& e : story->elements)
        if (!e.element.getAttrValue(L"DELT").empty())
            std::printf("  a tag without value keeps the text it removed: \"%s\"\n",
                        utf8(e.element.getAttrValue(L"DELT")).c_str());
    return fetched && after == L"Name: X100 Camera\rName (context 2): X100 Kamera\rKeywords: Black / Silver\r"
                               L"Camera bag\rDimensions: 120 mm, 80 mm, 450 g";
}

// Two of the sample product's tables as a table tag fetches and prepares them for a 300 pt
// frame of an in-memory story: the widths of the columns in points, the header and footer rows,
// and the groups of rows that stay together. Answers whether both arrived and every column got
// a width.
bool printTables()
{
    kovatest::FrameStore store;
    kovatest::StoryFactoryDouble factory(store);
    kovatest::Frame& frame = store.add(kovatest::Frame::Text, L"Layer", 0, 0, 300, 400);
    auto story = std::make_shared<kovatest::Story>();
    story->frameWidth = 300;
    factory.textFrames.usedWidthPerCharacter = 5;  // the stand-in's text measure, in the scratch frames
    // Images without a size are measured on the pasteboard; the stand-in places the sample
    // graphic at its pixel size.
    store.document->pasteboard = std::array<double, 4>{-200, -400, 900, 700};
    factory.assets.graphicSizes[L"AS200"] = {16, 16};
    goxPageItemText text(new kovatest::PageItemHelperDouble(store, frame.uid), new kovatest::StoryTextHelper(story),
                         nullptr);
    bool ok = true;
    for (const wchar_t* type : {L"TechSpecs", L"Accessories"}) {
        goxXMLElement element;
        element.setString(L"<KOVATABLE C=\"1\" O=\"P100\" OT=\"Product\" TT=\"" + std::wstring(type) + L"\"/>");
        goxTableRef tag(element, nullptr);
        goxTable table;
        const bool fetched = tag.getValue(table, &text);
        goxTableRef::setVariableSizes(table, &text);
        std::printf("\nTable %s of P100 for a 300 pt frame (%s, %zu rows):\n  columns:", utf8(type).c_str(),
                    fetched ? "fetched" : "the server did not answer", table.fRows.size());
        for (const goxTable::Column& column : table.fColumns) {
            std::printf(" %.1f pt%s", column.fWidth.fSize, column.fCalculated ? " (worked out)" : "");
            ok = ok && column.fWidth.fUnit == 3 && column.fWidth.fSize > 0;
        }
        std::printf("\n");
        for (size_t r = 0; r < table.fRows.size(); ++r) {
            const goxTable::Row& row = table.fRows[r];
            std::string cells;
            for (const goxTable::Row::Cell& cell : row.fCells)
                cells += (cells.empty() ? "" : " | ") + (cell.fContent.empty() && cell.containsAssets()
                                                             ? std::string("[image]")
                                                             : utf8(cell.fContent));
            const char* kind = row.fType == goxTable::kHeaderRow ? "header" : row.fType == goxTable::kFooterRow ? "footer" : "row";
            std::printf("  %-6s %zu: %s\n", kind, r, cells.c_str());
        }
        std::string groups;
        for (unsigned long start = 0, end = 0; start < table.fRows.size(); start = end) {
            getMountRange(table, start, end, 0);
            groups += (groups.empty() ? "" : ", ") + std::string(end - start > 1 ? "rows " : "row ") +
                      std::to_string(start) + (end - start > 1 ? "-" + std::to_string(end - 1) : "");
        }
        std::printf("  rows that stay together: %s\n", groups.c_str());
        ok = ok && fetched && !table.fRows.empty();
    }
    return ok;
}

// The table SizeChart of P101 as an event handler script acting as a table mount plug-in sees
// it: its "FilteredTable" XML during beforeTableMount, then again after the script answered with
// the second column filtered and the table switched to the script mount plug-in. Answers whether
// the answer took: the second column filtered, the flag handed back, the table's columns kept.
bool printFilteredTable()
{
    kovatest::FrameStore store;
    kovatest::StoryFactoryDouble factory(store);
    kovatest::Frame& frame = store.add(kovatest::Frame::Text, L"Layer", 0, 0, 300, 400);
    goxPageItemText text(new kovatest::PageItemHelperDouble(store, frame.uid),
                         new kovatest::StoryTextHelper(std::make_shared<kovatest::Story>()), nullptr);
    goxXMLElement element;
    element.setString(L"<KOVATABLE C=\"1\" O=\"P101\" OT=\"Product\" TT=\"SizeChart\"/>");
    goxTableRef tag(element, nullptr);
    goxTable table;
    const bool fetched = tag.getValue(table, &text);

    const std::wstring answer = L"<FilteredTable useScriptMountPlugin=\"1\"><FilteredColumn />"
                                L"<FilteredColumn isFiltered=\"1\" /></FilteredTable>";
    std::wstring before, after;
    kovatest::EventPlatformDouble scripts;
    scripts.script = [&](goxKOVALogicEvent& hub) {
        before = hub.getValue(goxKOVALogicEvent::TABLE_PLUGIN_XML);
        hub.setValue(goxKOVALogicEvent::TABLE_PLUGIN_XML, answer);
        after = hub.getValue(goxKOVALogicEvent::TABLE_PLUGIN_XML);
    };
    goxKOVALogicEvent::it().beforeTableMount(table);
    std::printf("\nTable SizeChart of P101 as a table mount script sees it (%s, %zu rows, %zu columns):\n  %s\n",
                fetched ? "fetched" : "the server did not answer", table.fRows.size(), table.fColumns.size(),
                utf8(before).c_str());
    std::printf("After the script's answer %s:\n  %s\n", utf8(answer).c_str(), utf8(after).c_str());
    std::printf("  the table now uses the script mount plug-in: %s; its columns: %zu\n",
                table.fUseMountPlugin ? "yes" : "no", table.fColumns.size());
    return fetched && after.find(L"<FilteredColumn isFiltered=\"1\" />") != std::wstring::npos &&
           table.fUseMountPlugin && table.fColumns.size() == 2;
}

// A repeat of the children of the classification "Cameras" (CL2): the list of their names is
// built into an in-memory story from the server's children; after a new name of P101 was written
// on the server, the story is updated the way a document update does (one prefetch, then the
// update); then an answer without children empties the list and the server's children build it
// again. Answers whether the new name took its place and the rest stayed, and whether the list
// came back whole.
bool repeatStory()
{
    kovatest::FrameStore store;
    kovatest::StoryFactoryDouble factory(store);
    kovatest::Frame& frame = store.add(kovatest::Frame::Text, L"Layer", 0, 0, 300, 400);
    auto story = std::make_shared<kovatest::Story>(
        L"Cameras: <KOVAREPEAT C=\"1\" O=\"CL2\" OT=\"Classification\" RS=\"\\n\" W=\"Main\">"
        L"<KOVAREF A=\"attr.name\" C=\"1\" W=\"Main\"/></KOVAREPEAT>");
    goxPageItemText text(new kovatest::PageItemHelperDouble(store, frame.uid), new kovatest::StoryTextHelper(story),
                         nullptr);
    std::printf("\nA repeat of the children of CL2 \"Cameras\":\n  | %s\n", utf8(story->text.str()).c_str());
    text.processText(goxPageItemText::kProcessAll);
    const std::wstring built = story->read(0, story->length(), false);
    std::printf("Built (%zu marked ranges):\n", story->elements.size());
    printStory(built);

    goxObjectWriteDetail request;
    request.contextID = goxContextID(L"1");
    request.workspaceID = goxDBInterface::getMainWorkspaceID();
    request.objectRef = goxKOVAObjectRef(L"P101", L"Product");
    request.name = L"X200 Camera";
    request.attributes = {goxObjectWriteDetail::Attrib(goxAttribID(L"attr.name", 0, goxTransformation::ID()),
                                                       {L"X200 Mark II"})};
    const bool written = goxDBInterface::it()->isOK(goxObjectWriteInterface::writeObject(request));
    std::printf("Writing attr.name = \"X200 Mark II\" of P101: %s\n", written ? "written" : "refused");

    const goxUpdateOptions options = goxUpdateOptions::everything(false);
    // Fetches what the story's tags need in one prefetch, then updates the story from it.
    const auto prefetchAndUpdate = [&] {
        goxObjectRetrievalInterface::it()->clearPrefetchCache(false);
        goxQueryHolder query;
        text.getUpdateQuery(query, options, false);
        const bool ok = goxObjectRetrievalInterface::it()->prefetchData(query.getQueryRequests(), true);
        text.update(options);
        return ok;
    };
    const bool fetched = prefetchAndUpdate();
    const std::wstring updated = story->read(0, story->length(), false);
    std::printf("Updated (%s prefetch):\n", fetched ? "one" : "a failed");
    printStory(updated);

    // The children hidden: an answer without children, as the server gives for a classification
    // that has none, empties the list; the list keeps its template and comes back with them.
    goxObjectRetrievalInterface::it()->clearPrefetchCache(false);
    kovatest::cacheRefObjects(goxKOVAObjectRef(L"CL2", L"Classification"),
                              goxAttribID::Factory::createChildrenSource(L"").getSourceRef(), {});
    text.update(options);
    const std::wstring emptied = story->read(0, story->length(), false);
    std::printf("Children hidden (an answer without children), updated:\n");
    printStory(emptied);
    const bool refetched = prefetchAndUpdate();
    const std::wstring rebuilt = story->read(0, story->length(), false);
    std::printf("Children back (%s prefetch), updated:\n", refetched ? "one" : "a failed");
    printStory(rebuilt);
    return written && fetched && built == L"Cameras: X100 Camera\rX200 Camera\rX300 Camera" &&
           updated == L"Cameras: X100 Camera\rX200 Mark II\rX300 Camera" && emptied == L"Cameras: " &&
           refetched && rebuilt == updated;
}

const char* resultText(goxObjectWriteDetail::Attrib::WriteResult result) {
    switch (result) {
    case goxObjectWriteDetail::Attrib::WriteOK: return "written";
    case goxObjectWriteDetail::Attrib::ValueError: return "value refused";
    case goxObjectWriteDetail::Attrib::AttribError: return "attribute refused";
    case goxObjectWriteDetail::Attrib::ValidationError: return "validation failed";
    case goxObjectWriteDetail::Attrib::PermissionError: return "no permission";
    case goxObjectWriteDetail::Attrib::SystemError: return "server failure";
    }
    return "unknown result";
}

}  // namespace

// The first empty graphic frame of the document's first spread.
host::UIDRef emptyGraphicFrame(const host::UIDRef& document)
{
    host::Database* db = document.GetDataBase();
    const host::Spread* spread = db->query<host::Spread>(db->query<host::SpreadList>(db->GetRootUID())->GetNthSpreadUID(0));
    for (host::UID layer : db->query<host::Hierarchy>(spread->GetUID())->children)
        for (host::UID item : db->query<host::Hierarchy>(layer)->children) {
            const inKOVAPageItemHelper helper(host::UIDRef(db, item));
            if (!helper.isTextItem() && helper.isAssetItem() && db->query<host::Hierarchy>(item)->children.empty())
                return host::UIDRef(db, item);
        }
    return host::UIDRef::gNull;
}

// Opens a sample template through the host layer's document adaptor (the plug-in's classes
// registered first); says so when it cannot be opened.
bool openTemplate(inKOVADocumentHelper& document, const std::string& path)
{
    inKOVALogicBosses::ensureRegistered();
    if (document.open(goxKOVAStringUtils::fromUTF8(path), true))
        return true;
    std::printf("\n%s could not be opened\n", path.c_str());
    return false;
}

// Mounts the product's images into the catalogue's empty frame through the host layer, prints
// what the frame shows and draws its spread.
bool mountProductImages(const goxObjectDetail& product, const std::string& catalogue, const std::string& svg)
{
    inKOVADocumentHelper document(host::UIDRef::gNull);
    if (!openTemplate(document, catalogue))
        return false;
    const host::UIDRef frame = emptyGraphicFrame(document.getDocumentRef());
    std::unique_ptr<goxPageItem> item = inKOVALogicUtils::createPageItem(frame);
    auto* asset = dynamic_cast<goxPageItemAsset*>(item.get());
    if (!asset) {
        std::printf("\n%s has no empty graphic frame\n", catalogue.c_str());
        return false;
    }
    goxKOVAPageItemDataHolder data;
    data.objectRef = product.object;
    data.assetSizeOption = goxKOVAPageItemDataHolder::FIT_WIDTH_FIT_FRAME;
    data.multiAcross = true;
    data.gap = 10;
    data.setTemplateContextID(goxContextID(L"1"));
    data.setWorkspaceID(goxDBInterface::getMainWorkspaceID());

    host::CommandSequence* sequence = host::CmdUtils::BeginCommandSequence();
    asset->getHelper()->setKOVAPageItemData(data);
    const bool mounted = asset->getAssetHelper()->mountAssets(product.assets, data, asset->getHelper(), false, false);
    host::CmdUtils::EndCommandSequence(sequence);

    auto* helper = static_cast<inKOVAPageItemAssetHelper*>(asset->getAssetHelper());
    host::Database* db = frame.GetDataBase();
    const host::PMRect f = host::LayoutEngine::pasteboardBounds(*db, frame.GetUID());
    std::printf("\nImages of %s mounted into frame %u of %s (fit to width, across, gap 10): %s\n",
                utf8(product.object.getObjectID()).c_str(), frame.GetUID(), catalogue.c_str(), mounted ? "ok" : "failed");
    std::printf("  frame now %g x %g pt\n", f.Width(), f.Height());
    const host::UIDList images = helper->getDataLinkRefList();
    for (size_t i = images.size(); i-- > 0;) {
        const host::PMRect r = host::LayoutEngine::pasteboardBounds(*db, images[i]);
        const goxKOVAPageItemDataHolder& imageData = inKOVAPageItemHelper(images.GetRef(i)).getKOVAPageItemData();
        std::printf("  image %u: %s version %s at (%g, %g) in the frame, %g x %g pt\n", images[i],
                    utf8(imageData.rootObjectRef.getObjectID()).c_str(), utf8(imageData.rootVersion).c_str(),
                    r.left - f.left, r.top - f.top, r.Width(), r.Height());
    }
    for (const goxAssetDetail& detail : helper->getBasicAssetDetails(true))
        std::printf("  asset %s version %s: %s%s\n", utf8(detail.object.getObjectID()).c_str(), utf8(detail.version).c_str(),
                    utf8(detail.extraText.substr(detail.extraText.rfind(L'/') + 1)).c_str(),
                    detail.extraFlag ? "" : " (missing)");
    // The sample story's last frame: a part below it continues the story.
    host::UID lastFrame = host::kInvalidUID;
    for (host::UID uid : db->liveUIDs())
        if (db->GetClass(uid) == host::kSplineItemBoss && inKOVAPageItemHelper(host::UIDRef(db, uid)).isTextItem()) {
            const host::UID text = host::TextFrames::textFrameOf(*db, uid);
            const auto* columns = db->query<host::MultiColumnTextFrame>(text);
            if (columns && columns->GetPreviousFrame() != host::kInvalidUID && columns->IsLastFrame())
                lastFrame = uid;
        }
    bool split = false;
    if (lastFrame != host::kInvalidUID) {
        host::Session::current().runIdleTasks();
        const host::PMRect last = host::LayoutEngine::pasteboardBounds(*db, lastFrame);
        inKOVAPageItemTextHelper text(host::UIDRef(db, lastFrame));
        bool hasContent = false;
        sequence = host::CmdUtils::BeginCommandSequence();
        std::unique_ptr<goxPageItem> part = text.createSplitPart(last.bottom + 20, last.bottom + 120, false, &hasContent);
        host::CmdUtils::EndCommandSequence(sequence);
        long first = 0, end = 0, storyEnd = 0;
        text.getTextRange(first, end, storyEnd, nullptr, nullptr);
        std::printf("  createSplitPart below the story's last frame %u (text %ld to %ld): frame still shows text: %s\n",
                    lastFrame, first, end, hasContent ? "yes" : "no");
        const auto* partHelper = part ? dynamic_cast<const inKOVAPageItemHelper*>(part->getHelper()) : nullptr;
        if (partHelper) {
            const host::UID made = partHelper->getFrameUIDRef().GetUID();
            const host::UID madeText = host::TextFrames::textFrameOf(*db, made);
            const host::PMRect r = host::LayoutEngine::pasteboardBounds(*db, made);
            const auto* columns = db->query<host::MultiColumnTextFrame>(madeText);
            const auto* sizer = db->query<host::TextColumnSizer>(madeText);
            std::printf("    new part %u at (%g, %g, %g, %g), %d columns, threaded after %u, %d characters shown\n", made,
                        r.left, r.top, r.right, r.bottom, sizer ? sizer->GetNumberOfColumns() : 0,
                        columns ? host::TextFrames::splineOf(*db, columns->GetPreviousFrame()) : 0U,
                        columns ? columns->TextSpan() : 0);
            split = true;
        } else {
            std::printf("    no part was left\n");
        }
    }
    const bool relinked = showRelinkAssets(*db, static_cast<int>(images.size()));
    if (!svg.empty()) {
        const host::UID spread = db->query<host::SpreadList>(db->GetRootUID())->GetNthSpreadUID(0);
        if (!drawSpread(*db, spread, svg, "spread 1"))
            return false;
    }
    return mounted && split && relinked && images.size() == product.assets.size();
}

// Prints the objects placed on every page of the document.
void printPlacedPerPage(const inKOVADocumentHelper& document)
{
    const host::Database* db = document.getDocumentRef().GetDataBase();
    const int pages = db->query<host::PageList>(db->GetRootUID())->GetPageCount();
    for (int page = 0; page < pages; ++page) {
        std::string objects;
        // The page as numbered from the first page's number, which the adaptor turns back into its index.
        for (const goxKOVAObjectRef& object : document.getPlacedItems(page + document.getPageNumber(0)))
            objects += " " + utf8(object.getObjectID());
        std::printf("    page index %d: %s\n", page, objects.empty() ? "-" : objects.c_str() + 1);
    }
}

// Marks the threaded story of a copy of the catalogue as the placement of a sample product,
// prints its place tag element and the objects placed per page, moves the story's frames to the
// page of index 1, copies them by an empty layer mapping into a new document, draws both, then
// unplaces the story and prints the place request got back.
bool placeCatalogueStory(const std::string& catalogue, const std::string& outDir)
{
    inKOVALogicBosses::ensureRegistered();
    std::string error;
    host::Database* db = host::Session::current().openDocument(catalogue, error, true);
    if (!db) {
        std::printf("\n%s could not be opened: %s\n", catalogue.c_str(), error.c_str());
        return false;
    }
    inKOVADocumentHelper document(db->GetRootRef());
    // The frames of the first story that runs through more than one frame.
    std::vector<host::UID> frames;
    for (host::UID uid : db->liveUIDs()) {
        if (db->GetClass(uid) != host::kSplineItemBoss || !inKOVAPageItemHelper(host::UIDRef(db, uid)).isTextItem())
            continue;
        const host::FrameList* list = db->query<host::FrameList>(host::TextFrames::storyOf(*db, uid));
        if (!list || list->frames.size() < 2)
            continue;
        for (host::UID frame : list->frames)
            frames.push_back(host::TextFrames::splineOf(*db, frame));
        break;
    }
    if (frames.empty()) {
        std::printf("\n%s has no threaded story\n", catalogue.c_str());
        return false;
    }
    std::vector<std::unique_ptr<goxPageItem>> owned;
    std::vector<goxPageItem*> items;
    for (host::UID frame : frames) {
        owned.push_back(inKOVALogicUtils::createPageItem(host::UIDRef(db, frame)));
        items.push_back(owned.back().get());
    }
    goxPlaceData placeData;
    placeData.appendItem(goxKOVAObjectRef(L"P101", L"Product"));
    placeData.destLocation = goxLocation(36, 36);
    placeData.sectionObjectID = L"S1";

    host::CommandSequence* sequence = host::CmdUtils::BeginCommandSequence();
    document.markPlacedItems(placeData, items, {});
    host::CmdUtils::EndCommandSequence(sequence);
    std::printf("\nThe threaded story of a copy of %s (frames", catalogue.c_str());
    for (host::UID frame : frames)
        std::printf(" %u", frame);
    std::printf(") marked as the placement of P101\n");
    const host::XMLElement* element = document.queryPlaceElement(goxKOVAObjectRef(L"P101", L"Product"), host::kInvalidUID);
    if (!element) {
        std::printf("  no place tag element\n");
        return false;
    }
    std::printf("  place tag element %u: %s\n", element->GetUID(),
                utf8(inKOVALogicUtils::makeElement(*element).toString(goxXMLElement::EMPTY_ELEMENT)).c_str());
    for (int32_t i = 0; i < element->GetChildCount(); ++i) {
        const host::XMLElement* member = element->GetNthChild(i).Instantiate();
        std::printf("    member %u <%s> of %u\n", member->GetUID(), host::HostText::toUTF8(member->GetTagString()).c_str(),
                    member->GetContentItem());
    }
    std::printf("  getPlacedItems per page:\n");
    printPlacedPerPage(document);

    std::set<goxPageItem*> moving(items.begin(), items.end());
    sequence = host::CmdUtils::BeginCommandSequence();
    const bool moved = document.moveItems(1, 0.0, 0.0, moving);
    host::CmdUtils::EndCommandSequence(sequence);
    std::printf("  moveItems to page index 1: %s\n", moved ? "ok" : "failed");
    printPlacedPerPage(document);

    host::Database* copyDb = host::Session::current().newDocument();
    inKOVADocumentHelper destination(copyDb->GetRootRef());
    std::vector<goxPageItem*> copies;
    sequence = host::CmdUtils::BeginCommandSequence();
    const bool copied = document.copyToDestination(0, 0.0, 0.0, moving, &destination, {}, copies);
    host::CmdUtils::EndCommandSequence(sequence);
    std::printf("  copyToDestination by an empty mapping into a new document: %s, %zu copies on", copied ? "ok" : "failed",
                copies.size());
    const size_t copyCount = copies.size();
    for (goxPageItem* copy : copies) {
        std::printf(" \"%s\"", utf8(copy->getLayerName()).c_str());
        delete copy;
    }
    std::printf("\n");
    const host::UID movedSpread = host::LayoutEngine::spreadOfItem(*db, frames.front());
    bool drawn = drawSpread(*db, movedSpread, outDir + "/placed-moved-spread.svg", "spread");
    drawn = drawSpread(*copyDb, copyDb->query<host::SpreadList>(copyDb->GetRootUID())->GetNthSpreadUID(0),
                       outDir + "/placed-copied-spread-1.svg", "spread") && drawn;
    host::Session::current().closeDocument(copyDb);

    goxPlaceData back;
    back.appendItem(goxKOVAObjectRef(L"P101", L"Product"));
    sequence = host::CmdUtils::BeginCommandSequence();
    const bool unplaced = document.unplaceItem(back);
    host::CmdUtils::EndCommandSequence(sequence);
    size_t left = 0;
    for (host::UID frame : frames)
        left += db->IsValidUID(frame) ? 1 : 0;
    std::printf("  unplaceItem: %s, %zu of the frames left; the place data got back:\n    %s\n", unplaced ? "ok" : "failed",
                left, utf8(back.toXMLElement().toString(goxXMLElement::HIERARCHY)).c_str());
    host::Session::current().closeDocument(db);
    return moved && copied && copyCount == frames.size() && drawn && unplaced && left == 0;
}

// Places the sample product P110 through its module template (the server document D10) into a
// copy of the modular catalogue, low in the first column of page 1 so that its long description
// splits into the second column; prints every frame's page, bounds, layer and text and draws the
// spreads that hold frames into DIR/modular-spread-N.svg.
bool placeModular(const std::string& catalogue, const std::string& outDir)
{
    const DemoHostLayer hostLayer;
    std::string error;
    host::Database* db = host::Session::current().openDocument(catalogue, error, true);
    bool ok = db != nullptr;
    if (!db)
        std::printf("\n%s could not be opened: %s\n", catalogue.c_str(), error.c_str());
    if (db) {
        goxDocument destination(new inKOVADocumentHelper(db->GetRootRef()));
        goxPlaceData placeData = sampleModulePlaceData(goxLocation(180, 480));

        host::CommandSequence* sequence = host::CmdUtils::BeginCommandSequence();
        const bool placed = goxPlaceHandler::place(destination, placeData, L"");
        host::CmdUtils::EndCommandSequence(sequence);
        std::printf("\nP110 placed through its module template D10 (version V-100) into a copy of %s at (180, 480): "
                    "%s; the location ends at (%g, %g)\n",
                    catalogue.c_str(), placed ? "ok" : "failed", placeData.destLocation.x, placeData.destLocation.y);

        const goxPageItemFilter filter(true, true, true, false, false, false, false, false, false, false);
        std::set<int> spreads;
        size_t count = 0;
        forEachFrame(destination, filter, [&](const DemoFrame& frame) {
            const auto [l, t, r, b] = frame.bounds();
            std::string text = "(graphic frame)";
            if (const auto* helper = dynamic_cast<const inKOVAPageItemHelper*>(frame.item.getHelper())) {
                const host::UIDRef spline = helper->getFrameUIDRef();
                if (host::TextFrames::storyOf(*db, spline.GetUID()) != host::kInvalidUID) {
                    inKOVAPageItemTextHelper textHelper(spline);
                    long first = 0, end = 0, last = 0;
                    textHelper.getTextRange(first, end, last, nullptr, nullptr);
                    const host::TextModel* model = db->query<host::TextModel>(host::TextFrames::storyOf(*db, spline.GetUID()));
                    std::u32string shown;
                    for (long i = first; model && i < end && i < model->TotalLength(); ++i) {
                        const char32_t c = model->charAt(static_cast<int32_t>(i));
                        if (c == U'\r' || c == U'\n')
                            shown += U" / ";
                        else if (c != U'\uFEFF')
                            shown.push_back(c);
                    }
                    text = "\"" + host::HostText::toUTF8(host::toUTF16(shown)) + "\"";
                }
            }
            std::printf("  page %d (%g, %g, %g, %g) layer %s: %s\n", frame.page, l, t, r, b,
                        utf8(frame.item.getLayerName()).c_str(), text.c_str());
            spreads.insert(frame.spread);
            ++count;
        });
        ok = placed && count > 0;
        ok = drawSpreads(*db, spreads, outDir, "modular-spread") && ok;
        host::Session::current().closeDocument(db);
    }
    return ok;
}

// Picks the sample product P100 up from the laid-out server document D20 (mount type 3, version
// V-100) into a new document at (72, 72) of its first page through the place entry point; prints
// each copy's page, bounds, layer, object and section ID and draws the spreads that hold copies
// into DIR/layout-pickup-spread-N.svg.
bool pickupLayout(const std::string& outDir)
{
    const DemoHostLayer hostLayer;
    host::Database* db = host::Session::current().newDocument();
    bool ok = false;
    {
        goxDocument destination(new inKOVADocumentHelper(db->GetRootRef()));
        goxPlaceData placeData;
        placeData.appendItem(goxKOVAObjectRef(L"P100", L"Product"));
        placeData.mountType = 3;
        placeData.mountSource = L"D20";
        placeData.overrideDefaultTemplate = true;
        placeData.addVersionObjectID(L"V-100");
        const host::PMRect page = host::LayoutEngine::pasteboardBounds(
            *db, db->query<host::PageList>(db->GetRootUID())->GetNthPageUID(0));
        placeData.destLocation = goxLocation(page.left + 72, page.top + 72);

        host::CommandSequence* sequence = host::CmdUtils::BeginCommandSequence();
        const bool placed = goxPlaceHandler::place(destination, placeData, L"");
        host::CmdUtils::EndCommandSequence(sequence);
        std::printf("\nP100 picked up from the laid-out document D20 (version V-100) into a new document at (72, 72) "
                    "of its first page: %s; the next mount starts at y %g\n",
                    placed ? "ok" : "failed", placeData.destLocation.y - page.top);

        const goxPageItemFilter filter(true, true, true, false, false, false, false, false, false, false);
        std::set<int> spreads;
        size_t count = 0;
        forEachFrame(destination, filter, [&](const DemoFrame& frame) {
            const auto [l, t, r, b] = frame.bounds();
            const goxKOVAPageItemDataHolder& data = frame.item.getKOVAPageItemData();
            const std::wstring object = data.objectRef.empty() ? L"(unbound)" : data.objectRef.getObjectID();
            std::printf("  page %d (%g, %g, %g, %g) layer %s: object %s, SID %d\n", frame.page, l - page.left,
                        t - page.top, r - page.left, b - page.top, utf8(frame.item.getLayerName()).c_str(),
                        utf8(object).c_str(), static_cast<int>(data.sectionID));
            spreads.insert(frame.spread);
            ++count;
        });
        ok = placed && count == 3;
        ok = drawSpreads(*db, spreads, outDir, "layout-pickup-spread") && ok;
    }
    host::Session::current().closeDocument(db);
    return ok;
}

// The frames of a document made from a plan: object, cell ID, layer and frame type ("FT").
void printPlanFrames(goxDocument& document)
{
    const goxPageItemFilter filter(true, true, true, false, false, false, true, false, false, false);
    forEachFrame(document, filter, [](const DemoFrame& frame) {
        const goxKOVAPlaceDataHolder holder = frame.item.getPlaceDataHolder();
        const std::wstring object = holder.object.empty() ? L"(none)" : holder.object.getObjectID();
        std::printf("  object %s, cell %s, layer %s, FT %d\n", utf8(object).c_str(),
                    utf8(holder.cell.cellID.empty() ? L"-" : holder.cell.cellID).c_str(),
                    utf8(frame.item.getLayerName()).c_str(), static_cast<int>(frame.item.getKOVAPageItemData().frameType));
    });
}

// Makes a new document from the sample planned page PP1 (its publication template reduced to the
// planned page's one page, saved in the documents folder, the plan mounted into it), prints its
// file, page number, section start and frames, saves it to the server twice under SEC1, unmounts
// cell c1, prints the frames again and draws the page into DIR/plan-document-spread-1.svg; then
// unmounts the whole plan from its page and prints the page-to-plan map before and after.
bool documentFromPlan(const std::string& outDir)
{
    const DemoHostLayer hostLayer;
    bool ok = false;
    {
        goxObjectDetail plannedPage;
        std::unique_ptr<goxDocumentHelper> made = makePlanDocument(plannedPage);
        const auto* hostHelper = dynamic_cast<const inKOVADocumentHelper*>(made.get());
        std::printf("\nA new document from the planned page PP1 (\"%s\"): %s\n", utf8(plannedPage.name).c_str(),
                    made ? "made" : "failed");
        if (made && hostHelper) {
            host::Database* db = hostHelper->getDocumentRef().GetDataBase();
            goxDocument document(made->clone().release());
            std::printf("  file %s, %d page(s), page number %d, section start %d\n",
                        utf8(made->getDocumentName()).c_str(), made->getNumPages(), made->getPageNumber(0),
                        made->getPageNumber(0));
            printPlanFrames(document);
            const bool savedTwice = saveDocumentDemo(document);

            goxPlanMountRef c1;
            const goxPageItemFilter filter(true, true, true, false, false, false, true, false, false, false);
            forEachFrame(document, filter, [&](const DemoFrame& frame) {
                if (frame.item.getPlaceDataHolder().cell.cellID == L"c1" && c1.objects.empty())
                    c1 = frame.item.getPlaceDataHolder().toPlanMountRef();
            });
            host::CommandSequence* unmount = host::CmdUtils::BeginCommandSequence();
            goxFlatPlanHandler handler(document);
            const bool removed = !c1.objects.empty() && handler.unmountPageCell(c1);
            host::CmdUtils::EndCommandSequence(unmount);
            std::printf("Cell c1 unmounted: %s; the frames left:\n", removed ? "ok" : "failed");
            printPlanFrames(document);
            ok = savedTwice && removed && drawSpreads(*db, {0}, outDir, "plan-document-spread");

            // Then the whole plan unmounted from its page through the document's command facade:
            // the page no longer counts as mounted from PP1.
            IinKOVALogicDocCmd* facade = IinKOVALogicDocCmd::query(db->GetRootRef());
            const auto printMap = [](const IinKOVALogicDocCmd::PageToPlanMap& map) {
                if (map.empty())
                    std::printf(" empty");
                for (const auto& [number, plan] : map)
                    std::printf(" page %d holds %s;", static_cast<int>(number), utf8(plan).c_str());
                std::printf("\n");
            };
            const IinKOVALogicDocCmd::PageToPlanMap before = facade ? facade->getPageToPlanMap() : IinKOVALogicDocCmd::PageToPlanMap();
            std::printf("The page-to-plan map before the plan is unmounted:");
            printMap(before);
            const int32_t pageNumber = made->getPageNumber(0);
            if (facade)
                facade->unmountPlanFromPage(pageNumber);
            const IinKOVALogicDocCmd::PageToPlanMap after = facade ? facade->getPageToPlanMap() : before;
            const size_t left = facade ? facade->getItemsMountedFromPlan(L"PP1").size() : 0;
            std::printf("PP1 unmounted from page %d (unmountPlanFromPage): %zu item(s) still mounted from PP1; the "
                        "page-to-plan map:",
                        static_cast<int>(pageNumber), left);
            printMap(after);
            ok = ok && facade && before.size() == 1 && before.begin()->second == L"PP1" && after.empty() && left == 0;
            host::Session::current().closeDocument(db);
        }
    }
    return ok;
}

// The document's first text frame, or the null reference.
host::UIDRef firstTextFrame(host::Database* db)
{
    for (host::UID uid : db->liveUIDs())
        if (db->GetClass(uid) == host::kSplineItemBoss && inKOVAPageItemHelper(host::UIDRef(db, uid)).isTextItem())
            return host::UIDRef(db, uid);
    return host::UIDRef::gNull;
}

// Shows the template's story as the text frame helper reads it and walks its reference tags, then
// fits the frame of a copy to its text and draws it.
bool showStructureStory(const std::string& path, const std::string& svg)
{
    inKOVADocumentHelper document(host::UIDRef::gNull);
    if (!openTemplate(document, path))
        return false;
    host::Database* db = document.getDocumentRef().GetDataBase();
    const host::UIDRef frame = firstTextFrame(db);
    inKOVAPageItemTextHelper helper(frame);
    const host::TextModel* story = helper.getTextModel();
    if (!story) {
        std::printf("\n%s has no text frame\n", path.c_str());
        return false;
    }
    const std::unique_ptr<host::TextStrand> paragraphs = story->QueryStrand(host::kParaStrandBoss);
    const long firstEnd = paragraphs ? paragraphs->GetRunLength(0) : 0;
    std::printf("\nThe story of %s (frame %u, %d characters), its first paragraph read by the text frame helper:\n",
                path.c_str(), frame.GetUID(), story->TotalLength());
    std::string tagged = utf8(helper.getText(0, firstEnd, true));
    std::string plain = utf8(helper.getText(0, firstEnd, false));
    for (std::string* text : {&tagged, &plain}) {
        std::string shown;
        for (char c : *text)
            shown += c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n") : std::string(1, c);
        *text = shown;
    }
    std::printf("  as Tagged Text: %s\n  as plain text:  %s\n", tagged.c_str(), plain.c_str());

    std::printf("  reference tags found by the host's tag iterator:\n");
    inKOVATextIterator it(&helper);
    int tags = 0;
    while (const int state = it.next()) {
        std::printf("    %s %s at %ld, data length %ld (%s)\n", utf8(it.getElementName()).c_str(),
                    utf8(it.toString(goxXMLElement::EMPTY_ELEMENT)).c_str(), it.getLocation(),
                    it.getEndLocation() - it.getLocation(), state == 1 ? "structure element" : "inline tag");
        ++tags;
    }

    // The copy's frame fits its height to its text, down to the page's bottom margin at most.
    goxKOVAPageItemDataHolder data = inKOVAPageItemHelper(frame).getKOVAPageItemData();
    data.fitHeightToContent = true;
    host::CommandSequence* sequence = host::CmdUtils::BeginCommandSequence();
    inKOVAPageItemHelper(frame).setKOVAPageItemData(data);
    const host::PMRect before = host::LayoutEngine::pasteboardBounds(*db, frame.GetUID());
    const bool changed = helper.adjust(before.top + inKOVAPageItemTextHelper::getPageHeight(frame));
    host::CmdUtils::EndCommandSequence(sequence);
    const host::PMRect after = host::LayoutEngine::pasteboardBounds(*db, frame.GetUID());
    std::printf("  the frame fitted to its text (FH): %g x %g pt became %g x %g pt (%s), text overflowing: %s\n",
                before.Width(), before.Height(), after.Width(), after.Height(), changed ? "changed" : "unchanged",
                helper.getOverflow() ? "yes" : "no");
    if (!svg.empty()) {
        const host::UID spread = db->query<host::SpreadList>(db->GetRootUID())->GetNthSpreadUID(0);
        if (!drawSpread(*db, spread, svg, "spread 1 of the fitted copy"))
            return false;
    }
    return tags == 2 && !tagged.empty() && !helper.getOverflow();
}

// The template's table as a page item through the host layer: its bounds, page and layer, then
// each cell in walk order with its row, column, place in the row, text and bounds.
bool showStructureTable(const std::string& path)
{
    inKOVADocumentHelper document(host::UIDRef::gNull);
    if (!openTemplate(document, path))
        return false;
    host::Database* db = document.getDocumentRef().GetDataBase();
    const host::UIDRef frame = firstTextFrame(db);
    const host::UID storyUID = host::TextFrames::storyOf(*db, frame.GetUID());
    if (const auto* composer = db->query<host::FrameListComposer>(storyUID))
        composer->RecomposeThruLastFrame();
    // The frame's table parts, one page item each.
    const goxPageItemFilter parts(false, false, false, true, false, false, false, false, false, false);
    inKOVAPageItemTableIterator tables(parts);
    tables.setParentTextItem(frame);
    int cells = 0, items = 0;
    while (tables.hasNext()) {
        std::unique_ptr<goxPageItem> item = tables.get();
        auto* table = dynamic_cast<goxPageItemTable*>(item.get());
        if (!table)
            continue;
        ++items;
        const auto* pageItemHelper = static_cast<const inKOVAPageItemHelper*>(table->getHelper());
        const host::PMRect b = pageItemHelper->getLocation();
        std::printf("\nThe table of %s as a page item (%s, anchored at %d): bounds %g, %g, %g, %g; page index %d, layer \"%s\"\n",
                    path.c_str(), table->getPageItemType().c_str(), tables.getTextIndex(), b.left, b.top, b.right,
                    b.bottom, pageItemHelper->getPageIndex(), utf8(pageItemHelper->getLayerName()).c_str());
        goxPageItemTableHelper* helper = table->getTableHelper();
        std::printf("  %d rows; its cells in walk order:\n", helper->getNumRows());
        for (std::unique_ptr<goxPageItem> cell = helper->firstItem(); cell; cell = helper->nextItem()) {
            auto* text = dynamic_cast<goxPageItemText*>(cell.get());
            goxPageItemTextHelper* cellText = text ? text->getPageItemTextHelper() : nullptr;
            long start = 0, end = 0, storyEnd = 0;
            if (cellText)
                cellText->getTextRange(start, end, storyEnd, nullptr, nullptr);
            const host::PMRect c = static_cast<const inKOVAPageItemHelper*>(cell->getHelper())->getLocation();
            std::printf("    row %d, column %d, cell %d in its row: \"%s\" at %g, %g, %g, %g\n", helper->getIteratorRow(),
                        helper->getIteratorCol(), helper->getIteratorNthCell(),
                        cellText ? utf8(cellText->getText(start, end, false)).c_str() : "", c.left, c.top, c.right,
                        c.bottom);
            ++cells;
        }
    }
    return items > 0 && cells > 0;
}

// A text as one line: paragraph ends and line feeds shown as \r and \n, structure markers as "|".
std::string oneLine(const std::wstring& text)
{
    std::string shown;
    for (char c : utf8(text))
        shown += c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n") : std::string(1, c);
    std::string marked;
    for (size_t at = 0, next; at < shown.size(); at = next + 3) {
        next = shown.find("\xEF\xBB\xBF", at);
        marked += shown.substr(at, next == std::string::npos ? std::string::npos : next - at);
        if (next == std::string::npos)
            break;
        marked += '|';
    }
    return marked;
}

// Writes a plain and a tagged value (bold text and a hyperlink) into a copy of the template's
// story as reference elements, prints what write-back reads of them in the server's tags and the
// story's reference tags, and draws the copy.
bool writeStructureStory(const std::string& path, const std::string& svg)
{
    inKOVADocumentHelper document(host::UIDRef::gNull);
    if (!openTemplate(document, path))
        return false;
    host::Database* db = document.getDocumentRef().GetDataBase();
    const host::UIDRef frame = firstTextFrame(db);
    inKOVAPageItemTextHelper helper(frame);
    const host::TextModel* story = helper.getTextModel();
    const std::unique_ptr<host::TextStrand> paragraphs = story ? story->QueryStrand(host::kParaStrandBoss) : nullptr;
    if (!paragraphs) {
        std::printf("\n%s has no text frame\n", path.c_str());
        return false;
    }
    // The values go in at the start of the second paragraph, one after the other.
    const long second = paragraphs->GetRunLength(0);
    struct Value {
        const wchar_t* attribute;
        std::wstring text;
    };
    const Value values[] = {
        {L"stock", L"In stock. "},
        {L"name", L"<cstyle:Bold>Oak chair<cstyle:>, see <VARLOHyperlink target=\"https://kova.example/p/P101\" "
                  L"style=\"\">its page</VARLOHyperlink>. "},
    };
    std::printf("\nA copy of the story of %s with two values written into its second paragraph:\n", path.c_str());
    host::CommandSequence* sequence = host::CmdUtils::BeginCommandSequence();
    long at = second;
    bool written = true;
    for (const Value& value : values) {
        goxXMLElement element;
        element.setElement(L"KOVAREF");
        element.setAttrValue(L"O", std::wstring(L"P101"));
        element.setAttrValue(L"A", std::wstring(value.attribute));
        const long before = helper.getTextModel()->TotalLength();
        const bool ok = helper.insertResolvedAttrib(value.text, element, at);
        const long added = helper.getTextModel()->TotalLength() - before;
        std::printf("  %s value %s at %ld: %s, %ld characters with its markers\n", utf8(value.attribute).c_str(),
                    oneLine(value.text).c_str(), at, ok ? "written" : "FAILED", added);
        if (ok)
            std::printf("    read back for the server: %s\n",
                        oneLine(helper.getWritebackText(at + 1, at + added - 1, value.text)).c_str());
        written = written && ok;
        at += added;
    }
    host::CmdUtils::EndCommandSequence(sequence);
    std::printf("  the paragraph now: %s\n", oneLine(helper.getText(second, at + 23, true)).c_str());
    std::printf("  reference tags found by the host's tag iterator:\n");
    inKOVATextIterator it(&helper);
    int tags = 0;
    while (const int state = it.next()) {
        std::printf("    %s %s at %ld, data length %ld (%s)\n", utf8(it.getElementName()).c_str(),
                    utf8(it.toString(goxXMLElement::EMPTY_ELEMENT)).c_str(), it.getLocation(),
                    it.getEndLocation() - it.getLocation(), state == 1 ? "structure element" : "inline tag");
        tags += it.getElementName() == L"KOVAREF";
    }
    if (!svg.empty()) {
        const host::UID spread = db->query<host::SpreadList>(db->GetRootUID())->GetNthSpreadUID(0);
        written = drawSpread(*db, spread, svg, "spread 1 of the written copy") && written;
    }
    return written && tags == 4;
}

// Converts host tagged text into the server's tags and writes one value of P100 in the first
// context and the main workspace; true when the server stored it.
bool convertAndWrite(const std::vector<goxContextDetail>& contexts) {
    // Host tagged text, as a story's text would be exported, in the server's tags.
    std::wstring tagged = L"<pstyle:Body>Compact <cTypeface:Bold>X100<cTypeface:> camera, black";
    std::printf("\nHost tagged text:   %s\n", utf8(tagged).c_str());
    goxStringToKOVA::it()->process(tagged, L"");
    std::printf("Server tagged text: %s\n", utf8(tagged).c_str());

    // One value of the sample product P100, written in the first context and the main workspace.
    bool writeOK = false;
    if (!contexts.empty()) {
        goxObjectWriteDetail request;
        request.contextID = contexts[0].getID();
        request.workspaceID = goxDBInterface::getMainWorkspaceID();
        request.objectRef = goxKOVAObjectRef(L"P100", L"Product");
        request.name = L"X100 Camera";
        request.attributes = {goxObjectWriteDetail::Attrib(goxAttribID(L"attr.stock", 0, goxTransformation::ID()), {L"42"})};
        goxObjectWriteDetail reply = goxObjectWriteInterface::writeObject(request);
        std::printf("\nWriting attr.stock = 42 of P100 (context %s, workspace %s): status %s\n",
                    utf8(request.contextID.getID()).c_str(), utf8(request.workspaceID.getID()).c_str(),
                    utf8(reply.status).c_str());
        for (const goxObjectWriteDetail::Attrib& value : reply.attributes) {
            std::string stored;
            for (const std::wstring& v : value.values)
                stored += (stored.empty() ? "" : ", ") + utf8(v);
            std::printf("  %s: result %d (%s), stored \"%s\"\n", utf8(value.attribID.getID()).c_str(),
                        static_cast<int>(value.result), resultText(value.result), stored.c_str());
        }
        writeOK = goxDBInterface::it()->isOK(reply) && !reply.attributes.empty() &&
                  reply.attributes[0].result == goxObjectWriteDetail::Attrib::WriteOK;
    }
    return writeOK;
}

// Searches the products whose name holds "camera", prints the plan states of the sample
// publication and the export text of P100; true when each answered.
bool findAndExport() {
    goxObjectRetrievalInterface* retrieval = goxObjectRetrievalInterface::it();
    goxSearchParameters search;
    search.searchTypes = {goxSearchParameters::kProduct};
    search.searchString = L"camera";
    search.workspace = goxDBInterface::getMainWorkspaceID();
    search.context = goxContextID(L"1");
    search.resultCount = 10;
    const std::vector<goxObjectDetail> found = retrieval->search(search);
    std::printf("\nSearching products for \"camera\": %zu found\n", found.size());
    for (const goxObjectDetail& hit : found)
        std::printf("  %-6s %s\n", utf8(hit.object.getObjectID()).c_str(), utf8(hit.name).c_str());

    const std::vector<goxPagePlanState> plans =
        retrieval->checkPlansForPublication(goxKOVAObjectRef(L"PUB1", L"Publication"), {L"PP1", L"PP2", L"PP3", L"PP4"});
    static const char* const stateNames[] = {"ok", "bad", "changed by a user", "changed on the server"};
    std::printf("\nPlan states of publication PUB1 (%zu):\n", plans.size());
    for (const goxPagePlanState& plan : plans)
        std::printf("  %-4s %-22s %s\n", utf8(plan.planID).c_str(),
                    plan.state >= 0 && plan.state <= 3 ? stateNames[plan.state] : "unknown",
                    utf8(plan.planPath).c_str());

    std::printf("\nExporting P100 on the server:\n");
    const std::wstring exported =
        retrieval->getExportResult(goxKOVAObjectRef(L"P100", L"Product"), goxContextID(L"1"), goxDBInterface::getMainWorkspaceID());
    std::string exportLine = utf8(exported);
    std::replace(exportLine.begin(), exportLine.end(), '\n', ' ');
    if (exportLine.size() > 160)
        exportLine = exportLine.substr(0, 160) + "...";
    std::printf("Export text of P100 (%zu characters): %s\n", exported.size(), exportLine.c_str());
    printAlerts();
    return !found.empty() && !plans.empty() && !exported.empty();
}

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::string server, user, catalogue, svg, structure, fittedSvg, writtenSvg, placedDir, modular, notes, galley, unlinked;
    bool layoutPickup = false;
    bool plannedPage = false;
    bool planDocument = false;
    bool justify = false;
    bool reapply = false;
    bool variantDocument = false;
    bool planVariants = false;
    bool autopage = false;
    bool xmlActions = false;
    bool facade = false;
    bool tablet = false;
    bool globalActions = false;
    int chapter = 0;  // 0: every part
    const std::set<std::string> valued = {"--server", "--user", "--catalogue", "--svg", "--structure", "--fitted-svg",
                                          "--written-svg", "--placed", "--modular", "--notes", "--galley", "--unlinked",
                                          "--chapter"};
    for (int i = 1; i < argc; ++i) {
        bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--server") == 0 && hasValue)
            server = argv[++i];
        else if (std::strcmp(argv[i], "--user") == 0 && hasValue)
            user = argv[++i];
        else if (std::strcmp(argv[i], "--catalogue") == 0 && hasValue)
            catalogue = argv[++i];
        else if (std::strcmp(argv[i], "--svg") == 0 && hasValue)
            svg = argv[++i];
        else if (std::strcmp(argv[i], "--structure") == 0 && hasValue)
            structure = argv[++i];
        else if (std::strcmp(argv[i], "--fitted-svg") == 0 && hasValue)
            fittedSvg = argv[++i];
        else if (std::strcmp(argv[i], "--written-svg") == 0 && hasValue)
            writtenSvg = argv[++i];
        else if (std::strcmp(argv[i], "--placed") == 0 && hasValue)
            placedDir = argv[++i];
        else if (std::strcmp(argv[i], "--modular") == 0 && hasValue)
            modular = argv[++i];
        else if (std::strcmp(argv[i], "--notes") == 0 && hasValue)
            notes = argv[++i];
        else if (std::strcmp(argv[i], "--layout-pickup") == 0)
            layoutPickup = true;
        else if (std::strcmp(argv[i], "--galley") == 0 && hasValue)
            galley = argv[++i];
        else if (std::strcmp(argv[i], "--unlinked") == 0 && hasValue)
            unlinked = argv[++i];
        else if (std::strcmp(argv[i], "--planned-page") == 0)
            plannedPage = true;
        else if (std::strcmp(argv[i], "--plan-document") == 0)
            planDocument = true;
        else if (std::strcmp(argv[i], "--justify") == 0)
            justify = true;
        else if (std::strcmp(argv[i], "--reapply") == 0)
            reapply = true;
        else if (std::strcmp(argv[i], "--variant-document") == 0)
            variantDocument = true;
        else if (std::strcmp(argv[i], "--plan-variants") == 0)
            planVariants = true;
        else if (std::strcmp(argv[i], "--autopage") == 0)
            autopage = true;
        else if (std::strcmp(argv[i], "--xml-actions") == 0)
            xmlActions = true;
        else if (std::strcmp(argv[i], "--facade") == 0)
            facade = true;
        else if (std::strcmp(argv[i], "--tablet") == 0)
            tablet = true;
        else if (std::strcmp(argv[i], "--global-actions") == 0)
            globalActions = true;
        else if (std::strcmp(argv[i], "--chapter") == 0 && hasValue) {
            long n = 0;
            std::string why;
            if (!kovaTool::parseNumber("--chapter", argv[++i], 1, 4, n, why))
                return usage(why);
            chapter = static_cast<int>(n);
        }
        else if (kovaTool::isHelp(argv[i]))
            return kovaTool::help(kUsage, kHelp);
        else
            return usage(std::string(argv[i]) + (valued.count(argv[i]) ? " needs a value" : " is no argument of kova-demo"));
    }
    const char* password = std::getenv("KOVA_PASSWORD");
    if (server.empty() || user.empty() || !password)
        return usage("a server, a user and KOVA_PASSWORD are needed");

    // The host's server mode: no dialogs, the log in the process folder.
    host::Session::current().setServerEdition(true);
    // The logic plug-in's texts, as the host adds them when it loads the plug-in: the code raises
    // its alerts and names by string key, and the user reads the key's text.
    inKOVALogicStrings::registerWith(host::Session::current());
    goxLog::it()->initialise();
    // A wait for a background process on the server (an export) shows as lines.
    PrintedProgress progress;
    goxPageFactory::install(&progress);

    std::string encoded =
        goxBase64Utils::encode(reinterpret_cast<const unsigned char*>(password), std::strlen(password));
    goxDBInterface* db = goxDBInterface::it();
    std::printf("Logging in to %s as %s\n", server.c_str(), user.c_str());
    if (!db->authenticate(goxKOVAStringUtils::fromUTF8(server), goxKOVAStringUtils::fromUTF8(user), encoded, L"", 0,
                          L"", "")) {
        std::printf("Login failed\n");
        printAlerts();
        std::fprintf(stderr, "kova-demo: the login to %s as %s failed\n", server.c_str(), user.c_str());
        return 1;
    }
    std::printf("Logged in\n");
    printAlerts();
    // The sample server's state as it started: what an earlier run wrote is forgotten.
    std::vector<unsigned char> resetAnswer;
    goxObjectRetrievalInterface::it()->executeRestAPIGet("/_control/reset", 0, resetAnswer);
    if (std::string(resetAnswer.begin(), resetAnswer.end()) == "OK\n")
        std::printf("Sample server reset to its starting state\n");

    // The parts of the demo come in four chapters; --chapter runs one of them.
    const auto runs = [chapter](int n) { return chapter == 0 || chapter == n; };
    // Chapter 1, browsing the server; what later chapters need of it is read in any case.
    std::optional<SilencedOutput> silenced;
    if (!runs(1))
        silenced.emplace();
    const auto& contexts = db->getContextDetail();
    std::printf("\nContexts (%zu):\n", contexts.size());
    for (const goxContextDetail& c : contexts)
        std::printf("  %-6s %s\n", utf8(c.getID().getID()).c_str(), utf8(c.getName()).c_str());

    const auto& workspaces = db->getWorkspaceDetail();
    std::printf("\nWorkspaces (%zu):\n", workspaces.size());
    for (const goxWorkspaceDetail& w : workspaces)
        std::printf("  %-12s %s%s\n", utf8(w.getID().getID()).c_str(), utf8(w.getName()).c_str(),
                    w.isTerminated() ? " (terminated)" : "");

    const auto& table = goxConvInterface::it()->getConvList();
    std::printf("\nConversion table (%zu):\n", table.size());
    for (const goxConvDetail& e : table) {
        std::string line = "  " + utf8(e.name);
        line.resize(std::max<size_t>(line.size() + 1, 12), ' ');
        line += "start \"" + utf8(e.convStart) + "\"";
        line.resize(std::max<size_t>(line.size() + 1, 44), ' ');
        line += "stop \"" + utf8(e.convStop) + "\"";
        if (e.wrapInTags)
            line += "  (wrapped in tags)";
        std::printf("%s\n", line.c_str());
    }
    printAlerts();

    // The root group of the sample data set, in the first context and the main workspace.
    bool groupsOK = false;
    if (!contexts.empty()) {
        goxAttributeGroupDetail root = goxAttributeGroupInterface::it()->getAttributeGroupDetail(
            goxAttribID(L"grp.root", 0, goxTransformation::ID()), contexts[0].getID(), goxDBInterface::getMainWorkspaceID(),
            true);
        std::printf("\nAttribute groups (context %s, workspace %s, status %s):\n", utf8(contexts[0].getID().getID()).c_str(),
                    utf8(goxDBInterface::getMainWorkspaceID().getID()).c_str(), utf8(root.status).c_str());
        printGroup(root, 1);
        groupsOK = db->isOK(root);
    }
    printAlerts();

    // One product of the catalogue with all its values and its assets downloaded.
    goxObjectDetailRequest productRequest(goxDBInterface::getMainWorkspaceID(), goxContextID(L"1"),
                                          goxKOVAObjectRef(L"P100", L"Product"), goxContextID(), L"", L"");
    goxObjectDetailSelector* selector = productRequest.setGetObjectDetails();
    selector->getAllAttr = true;
    selector->getAllAsset = true;
    selector->assetForm = 3;
    goxObjectDetail product = goxObjectRetrievalInterface::it()->getObjectDetail(productRequest, true);
    std::printf("\nProduct %s (status %s): %s\n", utf8(product.object.getObjectID()).c_str(), utf8(product.status).c_str(),
                utf8(product.name).c_str());
    for (const goxAttributeValue& value : product.attributeValues) {
        std::string price = value.attribute.getPriceNumber() ? " #" + std::to_string(value.attribute.getPriceNumber()) : "";
        std::printf("  %-18s %s\n", (utf8(value.attribute.getID()) + price).c_str(),
                    utf8(value.assets.empty() ? value.getValueString(L", ") : value.assets[0].name).c_str());
    }
    for (const goxAssetDetail& asset : product.assets)
        std::printf("  image %s (%s): %llu bytes\n", utf8(asset.name).c_str(), utf8(asset.referenceType.getID()).c_str(),
                    static_cast<unsigned long long>(asset.contentSize()));
    printAlerts();
    const bool productOK = db->isOK(product) && !product.assets.empty() && product.assets[0].hasContent();
    silenced.reset();

    // Finding: the products whose name holds "camera", then the plan states of the sample
    // publication and the export text of the product.
    const bool findingOK = !runs(1) || findAndExport();

    // Chapter 2: server values in text.
    const bool writeOK = !runs(2) || convertAndWrite(contexts);
    printAlerts();
    const bool storyOK = !runs(2) || processStory();
    printAlerts();
    const bool tablesOK = !runs(2) || printTables();
    printAlerts();
    const bool filteredOK = !runs(2) || printFilteredTable();
    printAlerts();
    const bool repeatOK = !runs(2) || repeatStory();
    printAlerts();
    const bool structureOK = !runs(2) || structure.empty() || showStructureStory(structure, fittedSvg);
    const bool writtenOK = !runs(2) || structure.empty() || writeStructureStory(structure, writtenSvg);
    const bool tableOK = !runs(2) || structure.empty() || showStructureTable(structure);
    printAlerts();

    // Chapter 3: placing onto pages.
    const bool mountedOK = !runs(3) || catalogue.empty() || (productOK && mountProductImages(product, catalogue, svg));
    printAlerts();
    // Before the weight step below changes P100's weight on the server.
    const bool convertedOK = !runs(3) || unlinked.empty() || convertUnlinked(unlinked, placedDir.empty() ? "." : placedDir);
    printAlerts();
    const bool placedOK = !runs(3) || placedDir.empty() || catalogue.empty() || placeCatalogueStory(catalogue, placedDir);
    printAlerts();
    const bool techSpecsOK = !runs(3) || placedDir.empty() || catalogue.empty() || placeTechSpecsTable(catalogue, placedDir);
    printAlerts();
    const bool weightOK = !runs(3) || placedDir.empty() || catalogue.empty() || placeAndUpdateWeight(catalogue, placedDir);
    printAlerts();
    const bool modularOK = !runs(3) || modular.empty() || placeModular(modular, placedDir.empty() ? "." : placedDir);
    printAlerts();
    const bool pickupOK = !runs(3) || !layoutPickup || pickupLayout(placedDir.empty() ? "." : placedDir);
    printAlerts();
    const bool galleyOK = !runs(3) || galley.empty() || placeGalleys(galley, placedDir.empty() ? "." : placedDir);
    printAlerts();
    const bool multiVersionOK = !runs(3) || galley.empty() || modular.empty() ||
                                placeInSeveralVersions(modular, placedDir.empty() ? "." : placedDir);
    printAlerts();
    const bool continuedOK =
        !runs(3) || modular.empty() || notes.empty() || placeContinued(modular, notes, placedDir.empty() ? "." : placedDir);
    printAlerts();
    const bool tabletOK = !runs(3) || !tablet || catalogue.empty() || tabletDemo(catalogue, placedDir.empty() ? "." : placedDir);
    printAlerts();

    // Chapter 4: plans.
    const bool plannedPageOK = !runs(4) || !plannedPage || mountPlannedPageDemo(placedDir.empty() ? "." : placedDir);
    printAlerts();
    const bool planDocumentOK = !runs(4) || !planDocument || documentFromPlan(placedDir.empty() ? "." : placedDir);
    printAlerts();
    const bool justifyOK = !runs(4) || !justify || modular.empty() || justifyDemo(modular, placedDir.empty() ? "." : placedDir);
    printAlerts();
    const bool reapplyOK = !runs(4) || !reapply || reapplyDemo(placedDir.empty() ? "." : placedDir);
    printAlerts();
    const bool variantDocumentOK =
        !runs(4) || !variantDocument || variantDocumentDemo(placedDir.empty() ? "." : placedDir);
    printAlerts();
    const bool planVariantsOK = !runs(4) || !planVariants || planVariantsDemo(placedDir.empty() ? "." : placedDir);
    printAlerts();
    const bool autopageOK = !runs(4) || !autopage ||
                            (autopageReuseDemo(goxKOVAStringUtils::fromUTF8(server), goxKOVAStringUtils::fromUTF8(user),
                                               encoded, placedDir.empty() ? "." : placedDir) &&
                             autopagePagesDemo(placedDir.empty() ? "." : placedDir) &&
                             (modular.empty() || autopageBalanceDemo(modular, placedDir.empty() ? "." : placedDir)) &&
                             autopageSectionDemo(goxKOVAStringUtils::fromUTF8(server),
                                                 goxKOVAStringUtils::fromUTF8(user), encoded,
                                                 placedDir.empty() ? "." : placedDir));
    printAlerts();
    const bool xmlActionsOK =
        !runs(4) || !xmlActions || modular.empty() || xmlActionDemo(modular, placedDir.empty() ? "." : placedDir);
    const bool facadeOK =
        !runs(4) || !facade || modular.empty() || facadeDemo(modular, placedDir.empty() ? "." : placedDir);
    printAlerts();
    const bool globalActionsOK = !runs(4) || !globalActions || globalActionsDemo();
    printAlerts();

    const std::pair<const char*, bool> parts[] = {
        {"contexts", !contexts.empty()}, {"workspaces", !workspaces.empty()}, {"conversion table", !table.empty()},
        {"attribute groups", groupsOK}, {"product P100", productOK}, {"mounted images", mountedOK}, {"search, plans and export", findingOK},
        {"writing a value", writeOK}, {"story", storyOK}, {"tables", tablesOK}, {"filtered table", filteredOK},
        {"repeated list", repeatOK}, {"structure story", structureOK}, {"written story", writtenOK},
        {"structure table", tableOK}, {"placed catalogue", placedOK}, {"TechSpecs table", techSpecsOK}, {"updated weight", weightOK},
        {"modular placing", modularOK}, {"layout pickup", pickupOK}, {"continued placing", continuedOK},
        {"planned page", plannedPageOK}, {"document from a plan", planDocumentOK}, {"galleys", galleyOK},
        {"places in several versions", multiVersionOK},
        {"converted template", convertedOK}, {"justified page", justifyOK}, {"re-applied template", reapplyOK},
        {"variant document", variantDocumentOK}, {"plan variants", planVariantsOK}, {"pagination run", autopageOK},
        {"XML actions", xmlActionsOK}, {"document facade", facadeOK}, {"tablet document", tabletOK},
        {"global actions", globalActionsOK}};
    std::string failed;
    for (const auto& [name, ok] : parts) {
        if (!ok)
            failed += std::string(failed.empty() ? "" : ", ") + name;
    }
    if (!failed.empty())
        std::fprintf(stderr, "kova-demo: failed: %s\n", failed.c_str());
    return failed.empty() ? 0 : 1;
}
