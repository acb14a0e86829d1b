// The update dialog and the text tag options dialog as a user works them.
#include "UpdateDemo.h"

#include <iostream>
#include <string>

#include "IinKOVALogicDocCmd.h"
#include "goxAttrTreeController.h"
#include "goxPlaceData.h"
#include "host/CmdUtils.h"
#include "host/LayoutModel.h"
#include "host/Presentation.h"
#include "host/Session.h"
#include "host/SpreadDrawing.h"
#include "host/TextCommands.h"
#include "host/TextFrames.h"
#include "host/TextModel.h"
#include "host/ui/HtmlRenderer.h"
#include "host/ui/TreeView.h"
#include "host/ui/UIDriver.h"
#include "inKOVAUIDocumentSelection.h"
#include "inKOVAUITextTagOptionsDialog.h"
#include "inKOVAUIUpdateDialog.h"
#include "inKOVAUIUtils.h"
#include "tools/ToolSupport.h"
#include "UIDemoSupport.h"
#include "support/PlacedFrames.h"

namespace {

using kovaUIDemo::writeDialogPage;

using kovaUIDemo::ascii;

// Fills story and at for the later steps. The edit gives the update something to undo: the
// document then differs from the name that was placed.
bool placeAndEdit(host::Database& db, host::UID& story, size_t& at)
{
    goxPlaceData placeData;
    if (!kovaUIDemo::placeP100(db, placeData, story, at))
        return false;
    const host::UIDRef storyRef(&db, story);
    const auto* edits = db.query<host::TextModelCmds>(story);
    // "X100 " takes 5 characters, so with the name at 20 the word "Camera" starts at 25. Six
    // characters are deleted and the six of "Kamera" inserted, so the name keeps its length of 11
    // and at stays valid.
    const int32_t word = static_cast<int32_t>(at) + 5;
    // The insertion runs only if the deletion succeeded; otherwise the text would read
    // "KameraCamera".
    return host::CmdUtils::ProcessCommand(edits->DeleteCmd(storyRef, word, 6).get()) == host::kSuccess &&
           host::CmdUtils::ProcessCommand(edits->InsertCmd(storyRef, word, u"Kamera").get()) == host::kSuccess;
}

// Runs the dialog to collect the options, then applies them itself through the document command.
// The dialog alone does not make this function succeed: the text is read back afterwards.
bool updateThroughTheDialog(host::Database& db, host::UID story, size_t at, const std::string& outDir)
{
    bool page = false;
    // Queued before showDialog, so the steps are there when the dialog opens. They write to the
    // local page, which stays false if they never run or the file cannot be written.
    host::ui::UIDriver::current().when(kinKOVAUpdateDialogRsrcID).run([&](host::ui::WidgetDriver& user) {
        user.click(kinKOVAUpdateSelectAllWidgetID);
        user.click(kinKOVAUpdateForcedWidgetID);
        auto* tree = user.widget(kinKOVAUpdateTreeWidgetID)->query<host::ui::TreeViewMgr>();
        // The first row is opened before the tree is printed and the page drawn, so that both
        // include its children.
        user.clickExpander(kinKOVAUpdateTreeWidgetID, 0);
        std::cout << "  The update dialog, every attribute ticked (" << ascii(user.text(kinKOVAUpdateCountWidgetID)) << "):\n";
        kovaUIDemo::printTreeRows(*tree);
        page = writeDialogPage(user, outDir + "/update.html");
        user.pressOK();
    });
    inKOVAUIUtils::showDialog(kinKOVAUpdateDialogRsrcID, true);
    // The dialog leaves its outcome in the shared controller, so this is read only after
    // showDialog has come back.
    const goxUpdateOptions& options = goxAttrTreeController::it().updateOptions;
    std::cout << "  Confirmed: " << (options.confirmed ? "yes" : "no") << "; all attributes: " << (options.allAttr ? "yes" : "no")
              << ", forced: " << (options.forced ? "yes" : "no") << "\n";
    IinKOVALogicDocCmd* document = IinKOVALogicDocCmd::query(db.GetRootRef());
    // The document is touched only when the page was written and the dialog confirmed; the tests
    // stand left of the update call, and their order keeps a null document from being used.
    if (!page || !options.confirmed || !document || !document->update(options, host::UIDRef::gNull))
        return false;
    // 11 is the length of "X100 Camera". The update has to bring back the original word at the
    // same position; "X100 Kamera" here means that it did not reach the name.
    const std::u32string name = db.query<host::TextModel>(story)->text.str().substr(at, 11);
    std::cout << "  After the update the name frame shows \"" << ascii(name) << "\"\n";
    return name == U"X100 Camera";
}

bool tagThroughTheDialog(host::Database& db, host::Presentation* window, const std::string& outDir)
{
    using Ids = inKOVAUITextTagOptionsDialogController;
    kovatest::drawTextFrame(window, {470, 500, 700, 540});
    // The new frame's story is the one still empty.
    host::UID story = host::kInvalidUID;
    // A story without text still holds its closing "\r", so that is what empty means here. Stories
    // without a frame are left out, and if several fit, the last one is taken.
    for (host::UID uid : db.liveUIDs()) {
        const host::TextModel* model = db.query<host::TextModel>(uid);
        const host::FrameList* frames = db.query<host::FrameList>(uid);
        if (model && frames && !frames->frames.empty() && model->text.str() == U"\r")
            story = uid;
    }
    if (story == host::kInvalidUID)
        return false;
    const host::UIDRef storyRef(&db, story);
    const auto* edits = db.query<host::TextModelCmds>(story);
    // Inserted at 0, ahead of the closing "\r", which stays the last character of the story.
    if (host::CmdUtils::ProcessCommand(edits->InsertCmd(storyRef, 0, u"Lens cap for every camera").get()) != host::kSuccess)
        return false;
    // Lays the new text out in its frame before a part of it is selected.
    db.query<host::FrameListComposer>(story)->RecomposeThruLastFrame();
    inKOVAUIDocumentSelection::activateTypeTool();
    host::ui::SelectionManager* selection = inKOVAUIDocumentSelection::activeSelection();
    if (!selection)
        return false;
    // The end is exclusive: in "Lens cap for every camera" the "c" of "cap" is at 5 and the space
    // after "for" at 12, so exactly the 7 characters of "cap for" are selected. Changing the
    // inserted sentence means changing both numbers.
    inKOVAUIDocumentSelection::selectTextRange(*selection, storyRef, 5, 12);
    bool page = false;
    // The steps have to be queued before showDialog, and the selection has to be made by then too,
    // as it is the text that the dialog tags.
    host::ui::UIDriver::current().when(kinKOVATextTagOptionsDialogRsrcID).run([&](host::ui::WidgetDriver& user) {
        user.type(Ids::kDeleteBefore, u"1");
        user.type(Ids::kDefaultText, u"");
        user.click(Ids::kRequireAll);
        page = writeDialogPage(user, outDir + "/text-tag-options.html");
        user.pressOK();
    });
    // As the template panel's insert-condition action opens it.
    inKOVAUIUtils::showDialog(kinKOVATextTagOptionsDialogRsrcID, true,
                              host::Session::current().translate(u"0xa7b00kinKOVATPInsertCondKey"), false);
    // Read after the dialog has ended, so the copy includes the tag put around the selected words;
    // finding "<KOVACOND" in it is the proof that the dialog's settings reached the text.
    const std::u32string tagged = db.query<host::TextModel>(story)->text.str();
    std::cout << "  \"cap for\" tagged as a condition (delete before 1, require all): " << ascii(tagged) << "\n";
    return page && tagged.find(U"<KOVACOND") != std::u32string::npos;
}

} // namespace

bool updateDemo(const std::string& documentFile, const std::string& outDir)
{
    host::Session& session = host::Session::current();
    std::string error;
    host::Database* db = session.openDocument(documentFile, error, true);
    if (!db) {
        std::cerr << "kova-ui-demo: " << documentFile << ": " << error << "\n";
        return false;
    }
    host::UID story = host::kInvalidUID;
    size_t at = 0;
    if (!placeAndEdit(*db, story, at)) {
        std::cerr << "kova-ui-demo: P100 could not be placed and edited in " << documentFile << "\n";
        return false;
    }
    std::cout << "\nPlaced P100 through D10 into a copy of " << documentFile << "; its name edited to \"X100 Kamera\"\n";
    host::Presentation* window = session.openLayoutWindow(db);
    const bool updated = updateThroughTheDialog(*db, story, at, outDir);
    // Tagging is tried only after a successful update, whereas the spread below is drawn in either
    // case, so a failed update still leaves a picture to look at.
    const bool tagged = updated && tagThroughTheDialog(*db, window, outDir);
    const host::SpreadList* spreads = db->query<host::SpreadList>(db->GetRootUID());
    const std::string file = outDir + "/update-spread-1.svg";
    // The spread index starts at 0, while the file name counts from 1. Without a spread list the
    // string is empty, and drawn becomes false without a file being written.
    const std::string svg = spreads ? host::SpreadDrawing::toSVG(*db, spreads->GetNthSpreadUID(0)) : std::string();
    const bool drawn = !svg.empty() && kovaTool::writeFile(file, svg, error);
    std::cout << (drawn ? "  Drew the updated spread into " + file : "  The spread could not be drawn: " + error) << "\n";
    if (updated && tagged)
        std::cout << "  Wrote " << outDir << "/update.html and " << outDir << "/text-tag-options.html\n";
    // Comes last because story, window and spreads all belong to this document and must not be
    // used once it is closed; the result below needs only the three flags.
    session.closeDocument(db);
    return updated && tagged && drawn;
}
