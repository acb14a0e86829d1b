// Draws a spread of a stand-in host document as SVG, so that a person can see what a command did.
// Usage: kova-spread-svg DOCUMENT.json [SPREAD-NUMBER] [OUT.svg]
// The spread number counts from 1 (default 1); master spreads follow the document's spreads.
// Without OUT the drawing goes to standard output; with OUT, standard output names what was drawn
// ("spread 2", "master spread 1").
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "host/LayoutModel.h"
#include "host/Session.h"
#include "host/SpreadDrawing.h"

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 4) {
        std::cerr << "usage: kova-spread-svg DOCUMENT.json [SPREAD-NUMBER] [OUT.svg]\n";
        return 2;
    }
    host::Session& session = host::Session::current();
    std::string error;
    host::Database* db = session.openDocument(argv[1], error, true);
    if (!db) {
        std::cerr << error << "\n";
        return 1;
    }
    session.runIdleTasks();  // composes the stories, whose lines the drawing shows
    const long number = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 1;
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
    if (svg.empty()) {
        std::cerr << "no spread " << number << " in " << argv[1] << "\n";
        return 1;
    }
    if (argc < 4) {
        std::cout << svg;
        return 0;
    }
    std::ofstream out(argv[3], std::ios::binary);
    out << svg;
    if (!out)
        return 1;
    if (number <= count)
        std::cout << "spread " << number << "\n";
    else
        std::cout << "master spread " << number - count << "\n";
    return 0;
}
