/*
 * Runs two checks on host documents and succeeds only when both pass. The first places a product
 * through the command object that the opened document itself carries, renames that product on the
 * server, updates the document and compares the frames' texts from before and after. The second
 * starts only if the first succeeded, and adorns and draws the frames of a module template. Both
 * work under the one host layer held by the entry function. What they change outside their
 * documents, the product's name on the server and the application preferences, is put back before
 * they end.
 */
#include "FacadeDemo.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "DemoPlacing.h"
#include "IinKOVALogicCmd.h"
#include "IinKOVALogicDocCmd.h"
#include "goxKOVAAppDataHolder.h"
#include "goxKOVAUtils.h"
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
        // The cast gives null for an item with another kind of helper. Such items are skipped,
        // since the frame reference is read from this helper.
        if (const auto* helper = dynamic_cast<const inKOVAPageItemHelper*>(frame.item.getHelper())) {
            const std::string text = kovatest::frameShownText(helper->getFrameUIDRef());
            // Frames without text are left out, so the length of the result counts the frames that
            // show text, which is what facadeDemo compares before and after its update.
            if (!text.empty())
                texts.push_back(text);
        }
    });
    return texts;
}

void printTexts(const char* heading, const std::vector<std::string>& texts)
{
    std::printf("  %s:\n", heading);
    // The limit counts bytes: a text of 90 prints whole, one of 91 prints as its first 87 and
    // three dots. The shortened string is a temporary that lives until printf returns, so its
    // c_str() stays valid for the call.
    for (const std::string& text : texts)
        std::printf("    | %s\n", text.size() > 90 ? (text.substr(0, 87) + "...").c_str() : text.c_str());
}

// The module template D10 as a product template (data level 1) in a layout window, with the
// preference to show adornments on: one frame locked for the demo, the frames adorned through
// the logic commands' adornPageItems and drawn into outDir/adorned-spread-1.svg.
bool adornedTemplateDemo(const std::string& modularCatalogue, const std::string& outDir)
{
    // Two folders up from the catalogue file, then down into the server's templates:
    // /data/docs/a.indd gives /data/server/templates/ModuleTemplate.indd.
    const std::string path = (std::filesystem::path(modularCatalogue).parent_path().parent_path() / "server" /
                              "templates" / "ModuleTemplate.indd")
                                 .string();
    host::Session& session = host::Session::current();
    std::string error;
    host::Database* db = session.openDocument(path, error, true);
    IinKOVALogicCmd* commands = IinKOVALogicCmd::query();
    if (!db || !commands) {
        std::printf("\n%s could not be opened or the logic commands are missing: %s\n", path.c_str(), error.c_str());
        // The commands may be missing although the document opened, so it has to be closed here
        // before leaving.
        if (db)
            session.closeDocument(db);
        return false;
    }
    std::printf("\nThe module template D10 (%s) as a product template (data level 1) in a layout window, with the "
                "preference to show adornments (\"SAD\") on, its frames adorned through adornPageItems:\n",
                path.c_str());
    session.openLayoutWindow(db);
    goxDocument document(new inKOVADocumentHelper(db->GetRootRef()));
    // The holder is read, changed in one field and written back whole, so the document's other
    // settings stay as they were.
    goxKOVADocDataHolder level = document.getDocDataHolder();
    level.dataLevel = goxKOVADocDataHolder::PRODUCT_TEMPLATE;
    document.setDocDataHolder(level);
    // These preferences belong to the application, not to this document. A return added between
    // here and the second setKOVAAppDataHolder would leave adornments switched on for later steps.
    const goxKOVAAppDataHolder before = goxKOVAUtils::getKOVAAppDataHolder();
    goxKOVAAppDataHolder preferences = before;
    preferences.showAdornments = true;
    goxKOVAUtils::setKOVAAppDataHolder(preferences);

    // The walk only gathers the frames' UIDs; frames are changed after it has ended. The list
    // keeps the host's order, so its first entry is the first frame met.
    host::UIDList frames(db);
    const goxPageItemFilter filter(true, true, false, false, true, false, false, false, false, false);
    forEachFrame(document, filter, [&](const DemoFrame& frame) {
        if (const auto* helper = dynamic_cast<const inKOVAPageItemHelper*>(frame.item.getHelper()))
            frames.Append(helper->getFrameUIDRef().GetUID());
    });
    // The first frame is locked for the demo: locked frames are outlined.
    if (frames.size() > 0) {
        inKOVAPageItemHelper first(frames.GetRef(0));
        goxKOVAPageItemDataHolder data = first.getKOVAPageItemData();
        data.setLockState(true);
        first.setKOVAPageItemData(data);
    }
    int outlined = 0, labelled = 0;
    for (size_t i = 0; i < frames.size(); ++i) {
        // A new helper reads each frame's data again, so the lock counted here is the one that was
        // written to the document, not the local copy above.
        const goxKOVAPageItemDataHolder data = inKOVAPageItemHelper(frames.GetRef(i)).getKOVAPageItemData();
        // A label needs an unlocked frame with an attribute and no object. A locked frame bound to
        // an attribute therefore counts as outlined only, and no frame is counted twice.
        const bool label = !data.isLocked() && !data.attribID.getID().empty() && data.objectRef.getObjectID().empty();
        outlined += data.isLocked();
        labelled += label;
        std::printf("  frame %u: %s\n", static_cast<unsigned>(frames[i]),
                    data.isLocked() ? "locked: outlined in grey"
                    : label ? ("bound to the attribute " + goxKOVAStringUtils::toUTF8(data.attribID.getID()) +
                               " alone: labelled with it")
                                  .c_str()
                            : "no adornment drawn");
    }
    commands->adornPageItems(frames, true);
    // Spread index 0 becomes file number 1, as drawSpreads counts its files from 1. The preference
    // has to be on still, so it is put back only after the drawing.
    const bool drawn = drawSpreads(*db, {0}, outDir, "adorned-spread");
    goxKOVAUtils::setKOVAAppDataHolder(before);
    session.closeDocument(db);
    // Exactly one locked frame is expected, the one locked above: a template that already held
    // another would fail here, and so would one without frames.
    return drawn && outlined == 1 && labelled >= 1;
}

}  // namespace FacadeDemo

bool facadeDemo(const std::string& modularCatalogue, const std::string& outDir)
{
    // Lives until the function has returned its value, so it also covers adornedTemplateDemo,
    // which is called in the return statement.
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
        // Read after placing and before the name changes, so that any difference from the second
        // reading comes from the update.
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
        // Written back whether or not the update worked; otherwise later steps would find the
        // changed name on the sample server.
        const bool restored = kovatest::writeProductName(L"P110", L"M200 Camera");
        bool renamed = false;
        // A frame's whole text has to equal the new name; a longer text that merely contains it
        // does not count.
        for (const std::string& text : after)
            renamed = renamed || text == "M200 Mark II";
        // Equal sizes mean the update neither added nor lost frames with text. A failed write-back
        // of the name fails the step too.
        ok = placed && written && updated && renamed && before.size() == after.size() && drawn && restored;
    }
    host::Session::current().closeDocument(db);
    return ok && FacadeDemo::adornedTemplateDemo(modularCatalogue, outDir);
}
