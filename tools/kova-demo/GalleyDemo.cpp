// The galley step of the demo: both sample products placed one after another into the English
// and the German galley of a destination document through the server's galley template.
#include "GalleyDemo.h"

#include <cstdio>
#include <memory>
#include <set>
#include <string>

#include "DemoPlacing.h"
#include "LayerMappingDemo.h"
#include "goxDocument.h"
#include "goxKOVAStringUtils.h"
#include "goxPageItem.h"
#include "goxPageItemFilter.h"
#include "goxPlaceData.h"
#include "goxPlaceHandler.h"
#include "goxVersionInterface.h"
#include "host/CmdUtils.h"
#include "host/HostText.h"
#include "host/LayoutEngine.h"
#include "host/Session.h"
#include "host/TextFrames.h"
#include "host/TextModel.h"
#include "inKOVADocumentHelper.h"
#include "inKOVAPageItemHelper.h"

namespace galleydemo {

// One row of the galley table: layer and version are fixed in advance, while frame is filled by
// the document walk. An invalid UID means that no frame has been found on the layer yet.
struct Galley {
    std::wstring layer;
    std::wstring version;
    host::UID frame = host::kInvalidUID;
};

// A story's text for printing: paragraphs on lines of their own, tag markers left out.
std::string shownText(const host::TextModel& model)
{
    std::u32string shown = U"    | ";
    // Stops one character early to leave out the story's final paragraph end. A story "A\r\r" thus
    // builds one line for A and an empty one, which is cut off again below.
    for (int32_t i = 0; i + 1 < model.TotalLength(); ++i) {
        const char32_t c = model.charAt(i);
        if (c == U'\r')
            shown += U"\n    | ";
        else if (c != U'\uFEFF')
            shown.push_back(c);
    }
    // The galley's own closing paragraph end gives no line.
    const std::u32string emptyLine = U"\n    | ";
    // Cuts at most one empty line, so further blank paragraphs stay visible. An empty story is
    // left alone: its text is just the 6-character prefix, shorter than the 7 characters compared.
    if (shown.size() >= emptyLine.size() && shown.compare(shown.size() - emptyLine.size(), emptyLine.size(), emptyLine) == 0)
        shown.resize(shown.size() - emptyLine.size());
    return host::HostText::toUTF8(host::toUTF16(shown));
}

}  // namespace galleydemo

// The result is collected in ok, and a galley that is missing or fails does not stop the other
// one. The drawings are made in either case, so there is something to look at after a failure.
bool placeGalleys(const std::string& destinationFile, const std::string& outDir)
{
    const DemoHostLayer hostLayer;
    std::string error;
    host::Database* db = host::Session::current().openDocument(destinationFile, error, true);
    bool ok = db != nullptr;
    if (!db)
        std::printf("\n%s could not be opened: %s\n", destinationFile.c_str(), error.c_str());
    if (db) {
        goxDocument destination(new inKOVADocumentHelper(db->GetRootRef()));
        galleydemo::Galley galleys[] = {{L"Products EN", L"V-100"}, {L"Produkte DE", L"V-200"}};
        std::set<int> spreads;
        const goxPageItemFilter filter(true, false, false, false, false, false, false, false, false, false);
        forEachFrame(destination, filter, [&](const DemoFrame& frame) {
            const auto* helper = dynamic_cast<const inKOVAPageItemHelper*>(frame.item.getHelper());
            if (!helper)
                return;
            // The first frame met on a layer becomes its galley, and later frames there are
            // ignored because the UID is already set. Only the spreads of chosen frames are noted,
            // and the set keeps a spread shared by both galleys from being drawn twice.
            for (galleydemo::Galley& galley : galleys)
                if (galley.frame == host::kInvalidUID && frame.item.getLayerName() == galley.layer) {
                    galley.frame = helper->getFrameUIDRef().GetUID();
                    spreads.insert(frame.spread);
                }
        });
        std::printf("\nP100 and P101 placed in the galleys of %s through the galley template DG1:\n",
                    destinationFile.c_str());
        for (const galleydemo::Galley& galley : galleys) {
            if (galley.frame == host::kInvalidUID) {
                std::printf("  no galley on the layer %s\n", goxKOVAStringUtils::toUTF8(galley.layer).c_str());
                ok = false;
                continue;
            }
            // The galley's top-left corner, 20 pt in: the place location that picks it.
            const host::PMRect bounds = host::LayoutEngine::pasteboardBounds(*db, galley.frame);
            goxPlaceData placeData;
            // The order of these two calls matters: the check at the end of the loop wants the
            // text of P100 ahead of that of P101.
            placeData.appendItem(goxKOVAObjectRef(L"P100", L"Product"));
            placeData.appendItem(goxKOVAObjectRef(L"P101", L"Product"));
            placeData.placeInGalley = true;
            placeData.mountType = 2;
            placeData.mountSource = L"DG1";
            placeData.overrideDefaultTemplate = true;
            // Added before the mapping is asked for, because the lookup is made with the version
            // IDs held in placeData.
            placeData.addVersionObjectID(galley.version);
            // The version's details, as the panel sends them.
            placeData.versionDetails = goxVersionInterface::it()->getMapping(placeData.versionObjectIDs);
            // front() must not be called on an empty list. Without a mapping, context and
            // workspace keep their defaults and the placing is still tried.
            if (!placeData.versionDetails.empty()) {
                placeData.versionDetail = placeData.versionDetails.front();
                placeData.context = placeData.versionDetail.contextID;
                placeData.workspace = placeData.versionDetail.workspaceID;
            }
            // The offset moves the point off the frame's edge into its inside: a corner at (36,
            // 48) gives (56, 68). A galley less than 20 pt wide or high would be missed.
            placeData.destLocation = goxLocation(bounds.left + 20, bounds.top + 20);

            // Each galley's placing gets a command sequence of its own, ended straight after the
            // call whatever its result, and before the story is read.
            host::CommandSequence* sequence = host::CmdUtils::BeginCommandSequence();
            const bool placed = goxPlaceHandler::place(destination, placeData, L"");
            host::CmdUtils::EndCommandSequence(sequence);
            const host::TextModel* model = db->query<host::TextModel>(host::TextFrames::storyOf(*db, galley.frame));
            // Without a story the text is empty and the check below fails, since npos is not less
            // than npos. If only X200 is missing, the order test alone would pass, hence the
            // separate test for it. Any question mark in the story counts as an unfilled tag.
            const std::string text = model ? galleydemo::shownText(*model) : std::string();
            std::printf("  version %s into the galley on %s: %s\n%s\n", goxKOVAStringUtils::toUTF8(galley.version).c_str(),
                        goxKOVAStringUtils::toUTF8(galley.layer).c_str(), placed ? "ok" : "failed", text.c_str());
            // Both products, P100 first, and no tag left unfilled.
            ok = ok && placed && text.find("X100") < text.find("X200") && text.find("X200") != std::string::npos &&
                 text.find('?') == std::string::npos;
        }
        // The call stands before "&& ok" so that it runs even after a failure. The same holds for
        // the next line, which must come second because it changes the layer mapping of this
        // document.
        ok = drawSpreads(*db, spreads, outDir, "galley-spread") && ok;
        ok = showLayerMapping(*db, spreads, outDir) && ok;
        host::Session::current().closeDocument(db);
    }
    return ok;
}
