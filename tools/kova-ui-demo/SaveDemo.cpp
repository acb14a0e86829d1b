// The save to server part of the UI demo: the choose dialogs' publication tree as the
// choose-version dialog shows it, and a document saved to the server through the save to server
// dialog: the user picks what to save and the object to save it under, OK records the request,
// and performGOXSave stores the document data and has the logic plug-in save the document.
#include "SaveDemo.h"

#include <filesystem>
#include <iostream>
#include <string>

#include "IconsPage.h"
#include "IinKOVALogicDocCmd.h"
#include "goxKOVAStringUtils.h"
#include "goxKOVAUtils.h"
#include "host/Database.h"
#include "host/Session.h"
#include "host/ui/Dialog.h"
#include "host/ui/HtmlRenderer.h"
#include "host/ui/TreeView.h"
#include "host/ui/UIDriver.h"
#include "inKOVASaveDocToDBWidgetSupport.h"
#include "inKOVAUICVDialogController.h"
#include "inKOVAUISaveDocToDBDialog.h"
#include "inKOVAUIUtils.h"
#include "UIDemoSupport.h"

namespace {

using host::ui::UIDriver;
using host::ui::WidgetDriver;

bool writePage(const host::ui::Dialog& dialog, const std::string& path)
{
    std::string error;
    if (host::ui::writeHTML(path, host::ui::renderHTML(dialog), error))
        return true;
    std::cerr << "kova-ui-demo: " << error << "\n";
    return false;
}

using kovaUIDemo::printRows;

// The server's stored object, its opening tag only.
std::string storedObject(const std::string& server, const std::string& id)
{
    const std::string objects = kovauidemo::serverControl(server, "objects");
    const size_t at = objects.find("<object id=\"" + id + "\"");
    return at == std::string::npos ? std::string() : objects.substr(at, objects.find('>', at) - at + 1);
}

} // namespace

bool saveToServerDemo(const std::string& server, const std::string& outDir)
{
    // The choose-version dialog: the current version preselected below its publication.
    bool chooseWritten = false;
    UIDriver::current().when(kinKOVAChooseVersionDialogRsrcID).run([&](WidgetDriver& user) {
        std::cout << "\nThe choose-version dialog shows the publication tree down to the versions, the current one "
                     "selected, OK "
                  << (user.enabled(host::ui::kOKButtonWidgetID) ? "enabled" : "disabled") << ", context \""
                  << host::ui::utf8(user.text(kinKOVACVContextWidgetID)) << "\":\n";
        printRows(*user.widget(kinKOVACVTreeWidgetID)->query<host::ui::TreeViewMgr>());
        chooseWritten = writePage(*user.dialog(), outDir + "/choose-version.html");
        user.cancel();
    });
    inKOVAUICVDialogController::openChooseVersion();
    if (!chooseWritten)
        return false;

    // A new document on disk, in a window.
    host::Session& session = host::Session::current();
    host::Database* db = session.newDocument();
    const std::string path = goxKOVAStringUtils::toUTF8(goxKOVAUtils::getDocumentsFolder()) + "/Save demo.indd";
    std::error_code removed;
    std::filesystem::remove(path, removed);
    std::string error;
    if (!session.saveDocumentAs(*db, path, error)) {
        std::cerr << "kova-ui-demo: " << error << "\n";
        return false;
    }
    session.openLayoutWindow(db);

    bool saveWritten = false;
    std::string chosen;
    UIDriver::current().when(kinKOVASaveDocToDBDialogRsrcID).run([&](WidgetDriver& user) {
        user.selectText(kinKOVADoc2DBChoiceWidgetID, u"Page template");
        const auto& tree = *user.widget(kinKOVADoc2DBTreeWidgetID)->query<host::ui::TreeViewMgr>();
        if (tree.rowCount() > 0) {
            user.clickRow(kinKOVADoc2DBTreeWidgetID, 0);
            chosen = host::ui::utf8(tree.rows().front().texts.front());
        }
        std::cout << "\nThe save to server dialog: \"" << host::ui::utf8(user.text(kinKOVADoc2DBChoiceWidgetID))
                  << "\" chosen, \"" << chosen << "\" selected in the structure tree:\n";
        printRows(tree);
        saveWritten = writePage(*user.dialog(), outDir + "/save-to-server.html");
        user.pressOK();
    });
    inKOVAUIUtils::showDialog(kinKOVASaveDocToDBDialogRsrcID, true,
                              session.translate(u"0xa7b00kinKOVAUIDoc2DBDialogTitleKey"));
    if (!saveWritten || !goxSaveDocToDBWidgetSupport::sDoSave)
        return false;
    const bool saved = inKOVASaveDocToDBWidgetSupport::performGOXSave(db);
    const goxKOVADocDataHolder holder = IinKOVALogicDocCmd::query(db->GetRootRef())->getDocData();
    const std::string id = goxKOVAStringUtils::toUTF8(holder.objectRef.getObjectID());
    std::cout << "  OK, then performGOXSave: " << (saved ? "saved" : "not saved") << " as " << id << " under "
              << goxKOVAStringUtils::toUTF8(holder.parentObjectRef.getObjectID()) << ", data level "
              << static_cast<int>(holder.dataLevel) << "\n";
    const std::string stored = storedObject(server, id);
    std::cout << "  The server's store holds: " << stored << "\n";
    return saved && !stored.empty() && holder.dataLevel == goxKOVADocDataHolder::PAGE_TEMPLATE;
}
