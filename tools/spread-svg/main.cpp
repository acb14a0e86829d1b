// Draws a spread of a stand-in host document as SVG, so that a person can see what a command did.
// Usage: kova-spread-svg DOCUMENT.json [SPREAD-NUMBER] [OUT.svg]   (--help: the usage)
// The spread number counts from 1 (default 1); master spreads follow the document's spreads.
// Without OUT the drawing goes to standard output; with OUT, standard output names what was drawn
// ("spread 2", "master spread 1").
#include <climits>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>

#include "host/LayoutModel.h"
#include "host/Session.h"
#include "host/SpreadDrawing.h"
#include "tools/ToolSupport.h"

namespace {

const char* const kUsage = "usage: kova-spread-svg DOCUMENT.json [SPREAD-NUMBER] [OUT.svg]\n";
const char* const kHelp =
    "\nDraws one spread of a stand-in host document as SVG.\n"
    "\nArguments:\n"
    "  DOCUMENT.json  the document file\n"
    "  SPREAD-NUMBER  the spread, counted from 1 (default 1); master spreads follow the document's\n"
    "                 spreads\n"
    "  OUT.svg        the file to write (default: standard output); standard output then names the\n"
    "                 spread drawn (\"spread 2\", \"master spread 1\")\n"
    "  -h, --help     this help\n"
    "\nExit codes: 0 drawn; 1 the document could not be read, has no such spread, or OUT could not be\n"
    "written; 2 bad usage.\n"
    "\nExample:\n"
    "  kova-spread-svg samples/templates/catalogue.json 2 catalogue-spread-2.svg\n";

int fail(const std::string& what)
{
    std::cerr << "kova-spread-svg: " << what << "\n";
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (kovaTool::wantsHelp(argc, argv))
        return kovaTool::help(kUsage, kHelp);
    if (argc < 2 || argc > 4)
        return kovaTool::badUsage("kova-spread-svg", argc < 2 ? "no document given" : "too many arguments", kUsage);
    if (argv[1][0] == '-')
        return kovaTool::badUsage("kova-spread-svg", std::string("unknown option ") + argv[1], kUsage);
    long number = 1;
    std::string why;
    if (argc > 2 && !kovaTool::parseNumber("SPREAD-NUMBER", argv[2], 1, INT_MAX, number, why))
        return kovaTool::badUsage("kova-spread-svg", why, kUsage);
    host::Session& session = host::Session::current();
    std::string error;
    host::Database* db = session.openDocument(argv[1], error, true);
    if (!db)
        return fail(error);
    session.runIdleTasks();  // composes the stories, whose lines the drawing shows
    const auto* spreads = db->query<host::SpreadList>(db->GetRootUID());
    const auto* masters = db->query<host::MasterSpreadList>(db->GetRootUID());
    const long count = spreads ? spreads->GetSpreadCount() : 0;
    host::UID spread = host::kInvalidUID;
    if (number >= 1 && number <= count)
        spread = spreads->GetNthSpreadUID(static_cast<int32_t>(number - 1));
    else if (masters && number > count)
        spread = masters->GetNthMasterSpreadUID(static_cast<int32_t>(number - count - 1));
    // Opened as a copy, the document has no folder of its own: its relative image links are
    // read from the folder of the file.
    const std::string folder = std::filesystem::absolute(argv[1]).parent_path().string();
    const std::string svg = host::SpreadDrawing::toSVG(*db, spread, folder);
    if (svg.empty())
        return fail("no spread " + std::to_string(number) + " in " + argv[1]);
    if (argc < 4) {
        std::cout << svg;
        return 0;
    }
    if (!kovaTool::writeFile(argv[3], svg, error))
        return fail(error);
    if (number <= count)
        std::cout << "spread " << number << "\n";
    else
        std::cout << "master spread " << number - count << "\n";
    return 0;
}
