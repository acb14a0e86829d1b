/*
 * Performs three kinds of document action, each by passing a request to its handler and judging
 * the reply by its exact text. One shows and changes the version and workspace a layer stands for,
 * one relinks assets, and one turns an unlinked template into a linked one. Calls that change a
 * document are enclosed in a command sequence. The first two work on a database that the caller
 * opened and goes on owning, while the conversion opens and closes its own.
 */
#include "LayerMappingDemo.h"

#include <algorithm>
#include <cstdio>

#include "DemoPlacing.h"
#include "goxConvertToKOVALinksHandler.h"
#include "goxDocument.h"
#include "goxKOVAStringUtils.h"
#include "goxPlaceData.h"
#include "goxXMLElement.h"
#include "goxRelinkAssetHandler.h"
#include "goxXMLLayerVersionController.h"
#include "host/CmdUtils.h"
#include "host/Session.h"
#include "host/TextFrames.h"
#include "host/TextModel.h"
#include "inKOVADocumentHelper.h"

// Installs no host layer itself, unlike the two functions below, and runs under the one its caller
// holds. The moved layer stays moved in the open document after the return.
bool showLayerMapping(host::Database& db, const std::set<int>& spreads, const std::string& outDir)
{
    goxDocument document(new inKOVADocumentHelper(db.GetRootRef()));
    goxXMLLayerVersionController& controller = goxXMLLayerVersionController::it();
    // Without the apply attribute the request serves to read the mapping, so this reply shows the
    // state before the move.
    const std::wstring before = controller.perform(document, L"<layerMapping/>");
    std::printf("\nThe galley destination's layer mapping:\n%s\n", goxKOVAStringUtils::toUTF8(before).c_str());

    host::CommandSequence* sequence = host::CmdUtils::BeginCommandSequence();
    const std::wstring after = controller.perform(
        document, L"<layerMapping apply=\"1\"><layer name=\"Products EN\" versionID=\"V-100\" "
                  L"workspaceID=\"Autumn2026\"/></layerMapping>");
    host::CmdUtils::EndCommandSequence(sequence);
    std::printf("After \"Products EN\" moved to the workspace Autumn2026:\n%s\n",
                goxKOVAStringUtils::toUTF8(after).c_str());
    // Compares literal text, so the order and spacing of the attributes in the reply count as well
    // as their values.
    const bool moved =
        after.find(L"name=\"Products EN\" versionID=\"V-100\" workspaceID=\"Autumn2026\"") != std::wstring::npos;
    if (!moved)
        std::printf("  the layer was not moved\n");
    // Drawing comes first in the condition, so the file is written even when the layer did not
    // move.
    return drawSpreads(db, spreads, outDir, "layer-mapping-spread") && moved;
}

bool showRelinkAssets(host::Database& db, int expected)
{
    const DemoHostLayer hostLayer;
    goxDocument document(new inKOVADocumentHelper(db.GetRootRef()));
    host::CommandSequence* sequence = host::CmdUtils::BeginCommandSequence();
    const std::wstring reply = goxRelinkAssetHandler::it().perform(document, false);
    host::CmdUtils::EndCommandSequence(sequence);
    std::printf("  relinked to the server's current files: %s\n", goxKOVAStringUtils::toUTF8(reply).c_str());
    // The whole reply has to match: with 2 expected it must read <relinkAssets DoneCount="2" />,
    // so relinking more images than expected fails as well.
    return reply == L"<relinkAssets DoneCount=\"" + std::to_wstring(expected) + L"\" />";
}

bool convertUnlinked(const std::string& path, const std::string& outDir)
{
    const DemoHostLayer hostLayer;
    std::string error;
    host::Database* db = host::Session::current().openDocument(path, error, true);
    if (!db) {
        std::printf("\n%s could not be opened: %s\n", path.c_str(), error.c_str());
        return false;
    }
    goxDocument document(new inKOVADocumentHelper(db->GetRootRef()));
    // The place data serves only to describe the product and version. Its XML form is taken and
    // the root element renamed to the one the conversion handler goes by.
    goxPlaceData object;
    object.appendItem(goxKOVAObjectRef(L"P100", L"Product"));
    object.versionObjectIDs = {L"V-100"};
    goxXMLElement action = object.toXMLElement();
    action.setElement(goxConvertToKOVALinksHandler::getElementName());
    action.setAttrValue(L"bgColour", L"Yellow");

    host::CommandSequence* sequence = host::CmdUtils::BeginCommandSequence();
    // The reply is compared whole further down, so its counts (4 links, 1 frame, 38 characters)
    // fit this template only. A change to the template's text or frames needs new numbers there.
    const std::wstring reply = goxConvertToKOVALinksHandler().perform(document, action.toString(goxXMLElement::HIERARCHY));
    host::CmdUtils::EndCommandSequence(sequence);
    std::printf("\n%s converted to server links for P100 (version V-100; frames without content in Yellow):\n  %s\n",
                path.c_str(), goxKOVAStringUtils::toUTF8(reply).c_str());
    for (host::UID story : db->query<host::StoryList>(db->GetRootUID())->stories) {
        const std::u32string shown = db->query<host::TextModel>(story)->text.str();
        std::wstring text(shown.begin(), shown.end());
        // pop_back on an empty string is undefined, hence the test.
        if (!text.empty())
            text.pop_back();  // the final paragraph end
        // Puts a story on one printed line: "A\rB\r" has lost its last character by now and
        // becomes "A/B".
        std::replace(text.begin(), text.end(), L'\r', L'/');
        std::printf("  story %u: %s\n", story, goxKOVAStringUtils::toUTF8(text).c_str());
    }
    // Name, description, weight and the image linked; "Weight:" and the other frame's text match
    // nothing.
    const bool converted =
        reply == L"<convertToKOVALinks numCreatedLinks=\"4\" numFramesNoContent=\"1\" numUnreferencedChars=\"38\" />";
    // Drawn while the document is still open, and also when the reply was not the expected one.
    const bool drawn = drawSpreads(*db, {0}, outDir, "converted-spread");
    host::Session::current().closeDocument(db);
    return converted && drawn;
}
