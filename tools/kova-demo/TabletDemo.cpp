/*
 * Opens a copy of the catalogue, prints its button and its multi-state object, updates the
 * document through an XML action and prints both again. The URL that printButton returns before
 * the action and the one it returns after it are compared for the verdict. The frame data has to
 * be in place before the first print, and the document stays open until its spreads are drawn.
 */
#include "TabletDemo.h"

#include <cstdio>
#include <memory>
#include <string>

#include "DemoPlacing.h"
#include "goxDocument.h"
#include "goxPageItemButton.h"
#include "goxUpdateCounts.h"
#include "goxXMLActionHandler.h"
#include "host/CmdUtils.h"
#include "host/HostText.h"
#include "host/Interactive.h"
#include "host/Session.h"
#include "inKOVADocumentHelper.h"
#include "inKOVALogicUtils.h"
#include "support/TabletCatalogue.h"
#include "tools/ToolText.h"

namespace TabletDemo {

using kovaTool::utf8;

// The button's frame data, its placed object and the URL of its go-to-URL behaviour; answers the URL.
std::string printButton(host::Database& db)
{
    std::unique_ptr<goxPageItem> item = inKOVALogicUtils::createPageItem(host::UIDRef(&db, kovatest::kTabletButton));
    // The cast gives null for an item of another kind and for no item at all, so one test covers
    // both. The pointer is good only while item lives.
    auto* button = dynamic_cast<goxPageItemButton*>(item.get());
    if (!button || !button->getButtonHelper()) {
        std::printf("  button %u: no button page item\n", static_cast<unsigned>(kovatest::kTabletButton));
        // An empty URL also fails the caller's check, which looks for a comma followed by a space
        // in it.
        return std::string();
    }
    const goxKOVAPageItemDataHolder& data = button->getKOVAPageItemData();
    const std::string url = utf8(button->getButtonHelper()->getButtonURLText());
    std::printf("  button %u: frame type %d, bound to %s, placed for %s: URL \"%s\"\n",
                static_cast<unsigned>(kovatest::kTabletButton), static_cast<int>(data.frameType),
                utf8(data.attribID.getID()).c_str(), utf8(button->getPlaceDataHolder().object.getObjectID()).c_str(),
                url.c_str());
    return url;
}

// The multi-state object's states, the active one marked, with their items' frame types.
void printStates(host::Database& db)
{
    const host::AppearanceList* states = db.query<host::AppearanceList>(kovatest::kTabletDetailView);
    std::printf("  multi-state object %u:\n", static_cast<unsigned>(kovatest::kTabletDetailView));
    // Without an appearance list the loop runs over an empty vector, so states is not dereferenced
    // in the body.
    for (const host::AppearanceList::State& state : states ? states->states : std::vector<host::AppearanceList::State>()) {
        std::unique_ptr<goxPageItem> item = inKOVALogicUtils::createPageItem(host::UIDRef(&db, state.item));
        // A state whose item gives no page item is still listed, with frame type 0.
        const int frameType = item ? static_cast<int>(item->getKOVAPageItemData().frameType) : 0;
        std::printf("    state %d \"%s\" item %u, frame type %d%s\n", state.value,
                    host::HostText::toUTF8(state.name).c_str(), static_cast<unsigned>(state.item), frameType,
                    state.value == states->GetActiveState() ? " (active)" : "");
    }
}

}  // namespace TabletDemo

bool tabletDemo(const std::string& catalogue, const std::string& outDir)
{
    const DemoHostLayer hostLayer;
    std::string error;
    host::Database* db = host::Session::current().openDocument(catalogue, error, true);
    if (!db) {
        std::printf("\n%s could not be opened: %s\n", catalogue.c_str(), error.c_str());
        return false;
    }
    kovatest::giveTabletFrameData(*db);
    std::printf("\nA copy of %s as a tablet document: its button placed for P100 with a stale URL, its "
                "multi-state object with P100's detail state:\n",
                catalogue.c_str());
    // Read ahead of the update, while the button still has its stale URL.
    const std::string before = TabletDemo::printButton(*db);
    TabletDemo::printStates(*db);

    goxDocument document(new inKOVADocumentHelper(db->GetRootRef()));
    const std::wstring action = L"<updateOptions allAttr=\"1\"/>";
    host::CommandSequence* sequence = host::CmdUtils::BeginCommandSequence();
    const std::wstring answer = goxXMLActionHandler::perform(document, action);
    host::CmdUtils::EndCommandSequence(sequence);
    // The count comes from a shared object and not from the action's answer, so it is read
    // straight after the action.
    const int counted = goxUpdateCounts::it()->textCount;
    std::printf("  %s -> %s (%d value%s updated)\n", TabletDemo::utf8(action).c_str(), TabletDemo::utf8(answer).c_str(),
                counted, counted == 1 ? "" : "s");
    const std::string after = TabletDemo::printButton(*db);
    TabletDemo::printStates(*db);
    const bool drawn = drawSpreads(*db, {1, 2}, outDir, "tablet-spread");
    host::Session::current().closeDocument(db);
    // An "OK" alone is not enough: the URL must also differ from the earlier one, so an update
    // that leaves the button as it was fails the step.
    return answer == L"OK" && after != before && after.find(", ") != std::string::npos && drawn;
}
