// The selection and alert part of the UI demo: a layout template bound to P100 in a window,
// adorned when the window opens and again after a frame moves; the main menu's six selection
// suite queries for a frame, a caret and a table cell of the structure sample; an alert about a
// frame, sent as the logic plug-in sends its alerts, with the frame selected and the alert
// dialog drawn, answered by the press the demo queued.
#include "SelectionDemo.h"

#include <iostream>
#include <string>

#include "IinKOVALogicCmd.h"
#include "IinKOVAUISuite.h"
#include "IinKOVAUIServices.h"
#include "goxKOVAAppDataHolder.h"
#include "goxKOVAStringUtils.h"
#include "goxKOVAUtils.h"
#include "goxPageItemIDData.h"
#include "goxReportError.h"
#include "host/Adornments.h"
#include "host/CmdUtils.h"
#include "host/HostText.h"
#include "host/LayoutCommands.h"
#include "host/Presentation.h"
#include "host/Session.h"
#include "host/SpreadDrawing.h"
#include "host/Table.h"
#include "host/TextFrames.h"
#include "host/TextModel.h"
#include "host/ui/HtmlRenderer.h"
#include "host/ui/Tools.h"
#include "host/ui/UIDriver.h"
#include "inKOVAStringTable.h"
#include "inKOVAUIAlertDialog.h"
#include "inKOVAUIID.h"
#include "tools/ToolSupport.h"

namespace {

using host::UID;

// The first live object of the class (kInvalidUID when none), with a test on it.
template <class Test>
UID firstOf(const host::Database& db, host::ClassID cls, Test test)
{
    for (UID uid : db.liveUIDs())
        if (db.GetClass(uid) == cls && test(uid))
            return uid;
    return host::kInvalidUID;
}

// The page items of the first spread carrying an adornment.
size_t adornedItems(const host::Database& db)
{
    size_t count = 0;
    for (UID uid : db.liveUIDs())
        if (const auto* list = db.query<host::PageItemAdornmentList>(uid))
            count += list->entries.empty() ? 0 : 1;
    return count;
}

bool writeSpread(const host::Database& db, const std::string& file)
{
    const host::SpreadList* spreads = db.query<host::SpreadList>(db.GetRootUID());
    std::string error = "nothing to draw";
    const std::string svg = spreads ? host::SpreadDrawing::toSVG(db, spreads->GetNthSpreadUID(0)) : std::string();
    if (svg.empty() || !kovaTool::writeFile(file, svg, error)) {
        std::cerr << "kova-ui-demo: " << file << " could not be written: " << error << "\n";
        return false;
    }
    std::cout << "Wrote " << file << "\n";
    return true;
}

std::string yesNo(bool value) { return value ? "yes" : "no"; }

void printSixQueries(const std::string& what, host::ui::SelectionManager& selection)
{
    auto* suite = selection.QueryIntegratorSuite<IinKOVAUISuite>();
    if (!suite)
        return;
    std::cout << "  " << what << ": go-to-selection " << yesNo(suite->isGotoSelectionPossible()) << ", can edit "
              << yesNo(suite->canEdit()) << ", server table " << yesNo(suite->isVarloTable()) << ", can mark as place "
              << yesNo(suite->canMarkAsPlaceOf()) << ", asset frame data "
              << yesNo(suite->canApplyinKOVATemplateAssetFrameData()) << ", text frame data "
              << yesNo(suite->canApplyinKOVATemplateTextFrameData()) << "\n";
    host::UIDRef item;
    int32_t start = 0, end = 0;
    suite->getSelectionProperties(true, item, start, end);
    if (item.GetDataBase())
        std::cout << "    the selection actions work on object " << item.GetUID() << ", range " << start << " to " << end
                  << "\n";
}

} // namespace

bool adornmentDemo(const std::string& templatePath, const std::string& outDir)
{
    host::Session& session = host::Session::current();
    goxKOVAAppDataHolder preferences = goxKOVAUtils::getKOVAAppDataHolder();
    preferences.showAdornments = true;
    preferences.autoShowVersionUpdate = false;
    goxKOVAUtils::setKOVAAppDataHolder(preferences);
    std::string error;
    host::Database* db = session.openDocument(templatePath, error, true);
    if (!db) {
        std::cerr << "kova-ui-demo: " << templatePath << " could not be opened: " << error << "\n";
        return false;
    }
    std::cout << "\nOpened " << templatePath << " (" << adornedItems(*db) << " page items adorned)\n";
    session.openLayoutWindow(db);
    std::cout << "A layout window opened: the UI asked for adornments, " << adornedItems(*db) << " page items adorned\n";
    // A frame bound to a server object moves: the document observer renews its adornment.
    const UID frame = firstOf(*db, host::kSplineItemBoss, [&](UID uid) {
        const auto* list = db->query<host::PageItemAdornmentList>(uid);
        return list && !list->entries.empty();
    });
    IinKOVALogicCmd* logic = IinKOVALogicCmd::query();
    bool ok = frame != host::kInvalidUID && logic;
    if (ok) {
        // Its mark taken away first, so that the move shows the observer putting it back.
        logic->adornPageItems(host::UIDList(db, {frame}), false);
        std::cout << "Frame " << frame << "'s adornment removed: " << adornedItems(*db) << " page items adorned\n";
        auto move = host::CmdUtils::CreateCommand(host::kTransformPageItemsCmdBoss);
        move->query<host::TransformCmdData>()->Set({}, {0, 0}, host::PMMatrix{1, 0, 0, 1, 36, 18});
        move->SetItemList(host::UIDList(db, {frame}));
        ok = host::CmdUtils::ProcessCommand(move.get()) == host::kSuccess;
        std::cout << "Moved frame " << frame << " by (36, 18): " << adornedItems(*db) << " page items adorned\n";
    }
    ok = writeSpread(*db, outDir + "/adorned-spread-1.svg") && ok;
    session.closeDocument(db);
    return ok;
}

bool selectionDemo(const std::string& structurePath, const std::string& outDir)
{
    host::Session& session = host::Session::current();
    std::string error;
    host::Database* db = session.openDocument(structurePath, error, true);
    if (!db) {
        std::cerr << "kova-ui-demo: " << structurePath << " could not be opened: " << error << "\n";
        return false;
    }
    host::ui::SelectionManager& selection = session.openLayoutWindow(db)->selectionManager();
    const UID graphic = firstOf(*db, host::kSplineItemBoss, [&](UID uid) {
        return host::TextFrames::textFrameOf(*db, uid) == host::kInvalidUID;
    });
    const UID story = firstOf(*db, host::kTextStoryBoss, [](UID) { return true; });
    const UID table = firstOf(*db, host::kTableModelBoss, [](UID) { return true; });
    // The window shows the story composed.
    if (story != host::kInvalidUID)
        host::TextFrames::compose(*db, story);
    std::cout << "\nThe main menu's six selection queries in " << structurePath << ":\n";
    if (graphic != host::kInvalidUID && selection.selectPageItems(host::UIDList(db, {graphic}), 0))
        printSixQueries("frame " + std::to_string(graphic), selection);
    if (story != host::kInvalidUID && selection.selectText(host::UIDRef(db, story), 2, 2))
        printSixQueries("caret at 2 in story " + std::to_string(story), selection);
    if (table != host::kInvalidUID && selection.selectCells(host::UIDRef(db, table), {{0, 0}}))
        printSixQueries("cell (0, 0) of table " + std::to_string(table), selection);

    // An alert about the frame, as the logic plug-in sends one: the preset answer first, then the
    // alert with its three buttons. The demo's user presses the second button.
    IinKOVAUIServices* services = IinKOVAUIServices::query();
    if (!services || graphic == host::kInvalidUID) {
        std::cerr << "kova-ui-demo: no UI services or no frame for the alert\n";
        session.closeDocument(db);
        return false;
    }
    bool drawn = false;
    host::ui::UIDriver::current().when(kinKOVAAlertDialogRsrcID).run([&](host::ui::WidgetDriver& dialog) {
        // The message and the buttons as the dialog shows them: its string keys translated, the
        // buttons without a text hidden.
        std::string buttons;
        for (const host::ui::WidgetID button :
             {host::ui::kOKButtonWidgetID, kinKOVAAlertSecondButtonWidgetID, kinKOVAAlertThirdButtonWidgetID})
            if (dialog.visible(button))
                buttons += (buttons.empty() ? "\"" : ", \"") + host::HostText::toUTF8(dialog.text(button)) + "\"";
        std::cout << "Alert dialog 2350 open, modal, with \""
                  << kovaTool::oneLine(host::HostText::toUTF8(dialog.text(kinKOVAAlertMessageWidgetID)))
                  << "\" and the buttons " << buttons << "\n";
        const auto* target = selection.concreteSelection(host::ui::SelectionKind::Layout).query<host::ui::LayoutTarget>();
        std::cout << "  selected meanwhile: " << (target ? target->GetUIDList().size() : 0) << " page item (frame "
                  << (target && !target->GetUIDList().empty() ? target->GetUIDList()[0] : 0) << "), tool "
                  << host::ui::ToolBox::current().active(host::ui::kLayoutToolType)->name() << "\n";
        std::string failed;
        drawn = host::ui::writeHTML(outDir + "/alert.html", host::ui::renderHTML(*dialog.dialog()), failed);
        // The second button: the dialog answers 2 and closes.
        dialog.click(kinKOVAAlertSecondButtonWidgetID);
    });
    // The demo's own texts for its keys, as a plug-in's string table brings them.
    inKOVAStringTable::registerWith(session, {{"0xa7b00kinKOVAUIDemoAlertKey", u"The frame's picture differs from the server's."},
                                              {"0xa7b00kinKOVAUIDemoKeepKey", u"Keep"},
                                              {"0xa7b00kinKOVAUIDemoReplaceKey", u"Replace"}});
    const int answer = goxShowAlert::method(GOX_SITE, "0xa7b00kinKOVAUIDemoAlertKey", "0xa7b00kinKOVAUIDemoKeepKey",
                             "0xa7b00kinKOVAUIDemoReplaceKey", "", goxPageItemIDData(host::UIDRef(db, graphic)), 1, false);
    std::cout << "The alert answered " << answer << " (the preset was 1)\n";
    if (drawn)
        std::cout << "Wrote " << outDir << "/alert.html\n";
    session.closeDocument(db);
    return drawn && answer == 2;
}
