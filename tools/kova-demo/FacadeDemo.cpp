#include "FacadeDemo.h"

#include <cstdio>
#include <string>
#include <vector>

#include "DemoPlacing.h"
#include "IinKOVALogicDocCmd.h"
#include "goxDBInterface.h"
#include "goxDocument.h"
#include "goxKOVAStringUtils.h"
#include "goxPageItemFilter.h"
#include "host/Session.h"
#include "inKOVADocumentHelper.h"
#include "inKOVAPageItemHelper.h"
#include "support/FrameShownText.h"
#include "support/ProductName.h"

namespace FacadeDemo {

// The text of every text frame of the document, in the host's order.
std::vector<std::string> frameTexts(host::Database* db)
{
    goxDocument document(new inKOVADocumentHelper(db->GetRootRef()));
    std::vector<std::string> texts;
    const goxPageItemFilter filter(true, false, false, false, true, false, false, false, false, false);
    forEachFrame(document, filter, [&](const DemoFrame& frame) {
        if (const auto* helper = dynamic_cast<const inKOVAPageItemHelper*>(frame.item.getHelper())) {
            const std::string text = kovatest::frameShownText(helper->getFrameUIDRef());
            if (!text.empty())
                texts.push_back(text);
        }
    });
    return texts;
}

void printTexts(const char* heading, const std::vector<std::string>& texts)
{
    std::printf("  %s:\n", heading);
    for (const std::string& text : texts)
        std::printf("    | %s\n", text.size() > 90 ? (text.substr(0, 87) + "...").c_str() : text.c_str());
}

}  // namespace FacadeDemo

bool facadeDemo(const std::string& modularCatalogue, const std::string& outDir)
{
    const DemoHostLayer hostLayer;
    std::string error;
    host::Database* db = host::Session::current().openDocument(modularCatalogue, error, true);
    if (!db) {
        std::printf("\n%s could not be opened: %s\n", modularCatalogue.c_str(), error.c_str());
        return false;
    }
    IinKOVALogicDocCmd* facade = IinKOVALogicDocCmd::query(db->GetRootRef());
    std::printf("\nThe document facade of a copy of %s (the commands every open document carries):\n",
                modularCatalogue.c_str());
    bool ok = facade != nullptr;
    if (ok) {
        goxPlaceData placeData = sampleModulePlaceData(goxLocation(180, 36));
        const bool placed = facade->place(placeData);
        std::printf("  place: P110 through D10 at (180, 36): %s\n", placed ? "placed" : "not placed");
        const std::vector<std::string> before = FacadeDemo::frameTexts(db);
        FacadeDemo::printTexts("the frames' text", before);

        const bool written = kovatest::writeProductName(L"P110", L"M200 Mark II");
        std::printf("  P110's name written on the server as \"M200 Mark II\": %s\n", written ? "written" : "refused");
        goxUpdateOptions options = goxUpdateOptions::everything(false);
        options.displayUpdateCount = false;
        const bool updated = facade->update(options, host::UIDRef::gNull);
        std::printf("  update of the whole document: %s\n", updated ? "done" : "failed");
        const std::vector<std::string> after = FacadeDemo::frameTexts(db);
        FacadeDemo::printTexts("the frames' text after the update", after);
        const bool drawn = drawSpreads(*db, {0}, outDir, "facade-spread");
        const bool restored = kovatest::writeProductName(L"P110", L"M200 Camera");
        bool renamed = false;
        for (const std::string& text : after)
            renamed = renamed || text == "M200 Mark II";
        ok = placed && written && updated && renamed && before.size() == after.size() && drawn && restored;
    }
    host::Session::current().closeDocument(db);
    return ok;
}
