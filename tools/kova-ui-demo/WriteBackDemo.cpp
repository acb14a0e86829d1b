// The write-back dialog as a user works it: the differences of a document by object, the
// edited value ticked, OK; then the write results dialog.
#include "WriteBackDemo.h"

#include "UIDemoSupport.h"

#include <iostream>
#include <string>
#include <vector>

#include "host/Session.h"
#include "host/ui/Dialog.h"
#include "host/ui/HtmlRenderer.h"
#include "host/ui/TreeView.h"
#include "host/ui/UIDriver.h"
#include "inKOVAUIDBUpdateDialog.h"
#include "inKOVAUIMWRDialogController.h"
#include "inKOVAUIUtils.h"

bool writeBackDemo(host::Database* document, const std::string& outDir)
{
    // The dialog reads the differences of the active context's document and shows entries in its
    // window's selection.
    host::Session::current().openLayoutWindow(document);
    bool ticked = false;
    bool pages = true;
    host::ui::UIDriver& driver = host::ui::UIDriver::current();
    driver.when(kinKOVADBUpdateDialogRsrcID).run([&](host::ui::WidgetDriver& user) {
        user.select(kinKOVADBUPerspectiveWidgetID, 1);
        auto* tree = user.widget(kinKOVADBUTreeWidgetID)->query<host::ui::TreeViewMgr>();
        for (int32_t i = tree->rowCount() - 1; i >= 0; --i)
            tree->ExpandNode(tree->nodeAt(i), true);
        // The frame entry below the edited attribute.
        const std::vector<host::ui::TreeRow> rows = tree->rows();
        for (size_t i = 0; i < rows.size() && !ticked; ++i) {
            if (rows[i].checks.empty() || rows[i].texts.empty() || rows[i].texts.front().rfind(u"Frame:", 0) != 0)
                continue;
            host::ui::WidgetDriver row(tree->rowAt(static_cast<int32_t>(i)), "row");
            ticked = row.click(kinKOVADBURowCheckWidgetID);
        }
        std::cout << "  The write-back dialog by object, the edited value ticked ("
                  << kovaUIDemo::ascii(user.text(kinKOVADBUCountWidgetID)) << "):\n";
        kovaUIDemo::printTreeRows(*tree);
        pages = kovaUIDemo::writeDialogPage(user, outDir + "/writeback.html") && pages;
        user.pressOK();
    });
    driver.when(kinKOVAWriteResultsDialogRsrcID).run([&](host::ui::WidgetDriver& user) {
        auto* tree = user.widget(kinKOVAMWRTreeWidgetID)->query<host::ui::TreeViewMgr>();
        tree->ExpandNode(tree->nodeAt(0));
        std::cout << "  The write results:\n";
        kovaUIDemo::printTreeRows(*tree);
        pages = kovaUIDemo::writeDialogPage(user, outDir + "/results.html") && pages;
        user.pressOK();
    });
    inKOVAUIUtils::showDBUpdateDialog(true);
    if (pages)
        std::cout << "  Wrote " << outDir << "/writeback.html (before OK) and " << outDir << "/results.html\n";
    return ticked && pages;
}
