/*
 * Turns one or two laid-out documents into a folio file and hands back the writer's result code.
 * exportFolio first brings both documents to one page per spread through removeFacingPages, then
 * fills an article handle obtained from the host, and at last has the host write the file by way
 * of a temporary one. The article must be created before it is filled and released after the
 * writer is done with it. Problems in the page setup are asserted and do not stop the export;
 * problems in writing decide the returned code.
 */
#include "inKOVALogicDocDPS.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "goxKOVAAssetUtils.h"
#include "goxKOVAStringUtils.h"
#include "goxLogMessage.h"
#include "host/CmdUtils.h"
#include "host/Database.h"
#include "host/DigitalPublishing.h"
#include "host/DocumentData.h"
#include "host/LayoutCommands.h"
#include "host/LayoutModel.h"
#include "host/LayoutUtils.h"
#include "host/Session.h"
#include "inKOVALogicUtils.h"
#include "inKOVAStringUtils.h"

namespace {

// Digital publishing shows one page per spread: a document laid out otherwise is set up again.
void removeFacingPages(const host::DocumentData* document)
{
    // A null document is accepted, because exportFolio passes its optional second document without
    // checking it.
    if (!document)
        return;
    host::Database* db = document->GetDataBase();
    const host::UIDRef workspace = document->GetDocWorkSpace();
    if (!db || workspace.GetUID() == host::kInvalidUID) {
        goxAssert::method(GOX_SITE, "workspace");
        return;
    }
    const host::PageSetupPrefs* pageSetupPrefs = db->query<host::PageSetupPrefs>(workspace.GetUID());
    if (!pageSetupPrefs) {
        goxAssert::method(GOX_SITE, "pageSetupPrefs");
        return;
    }
    // A document that already has one page per spread leaves here, so no command is run and
    // nothing in it changes.
    if (pageSetupPrefs->GetPagesPerSpread() == 1)
        return;
    goxLogMessage::info(GOX_SITE, "Document pages per spread is: %d, must be 1 for DPS publishing.  Resetting.\n",
                        pageSetupPrefs->GetPagesPerSpread());
    std::unique_ptr<host::Command> setPageSetupCmd = host::CmdUtils::CreateCommand(host::kDocSetupCmdBoss);
    if (!setPageSetupCmd) {
        goxAssert::method(GOX_SITE, "setPageSetupCmd");
        return;
    }
    host::BoolData* invokedByNew = setPageSetupCmd->query<host::BoolData>();
    if (!invokedByNew) {
        goxAssert::method(GOX_SITE, "invokedByNew");
        return;
    }
    invokedByNew->Set(false);
    host::DocSetupCmdData* docSetupCmdData = setPageSetupCmd->query<host::DocSetupCmdData>();
    if (!docSetupCmdData) {
        goxAssert::method(GOX_SITE, "docSetupCmdData");
        return;
    }
    // The page list is looked up just to see that the root object has one; the command itself
    // works on the root reference.
    if (!db->query<host::PageList>(db->GetRootUID())) {
        goxAssert::method(GOX_SITE, "pageList");
        return;
    }
    // Width and height are taken over from the current preferences, so a page of 768 by 1024 keeps
    // that size in the new setup.
    docSetupCmdData->Set(db->GetRootRef(),
                         host::PageSize{pageSetupPrefs->width, pageSetupPrefs->height, 1.0, 1.0, 0}, 1);
    setPageSetupCmd->SetItemList(host::UIDList(db->GetRootRef()));
    inKOVALogicUtils::processCommand(setPageSetupCmd.get());
}

} // namespace

// Without the facade it returns before either document is touched. After that the page setup may
// have changed, and nothing here takes it back: keeping or rolling back is left to the caller's
// command sequence.
int32_t inKOVALogicDocDPS::exportFolio(const host::DocumentData* first, const host::DocumentData* second,
                                       int32_t firstExtent, int32_t secondExtent, const std::wstring& articleName,
                                       const std::wstring& articleTitle, const std::wstring& articleDescription,
                                       const std::wstring& articleKicker, const std::wstring& articleByline)
{
    const host::DPSFacade* dpFacade = host::QueryUtils<host::DPSFacade>();
    if (!dpFacade) {
        goxAssert::method(GOX_SITE, "dpFacade");
        return 1;
    }
    removeFacingPages(first);
    removeFacingPages(second);

    host::DPSArticleHandle article = dpFacade->CreateArticle();
    // The time is read once for both stamps, so the new article's creation and modification times
    // are equal.
    const int64_t now = host::Session::current().now();
    dpFacade->SetArticleCreationTime(article, now);
    dpFacade->SetArticleModificationTime(article, now);
    dpFacade->SetArticleName(article, inKOVAStringUtils::toWideString(articleName));
    dpFacade->SetArticleTitle(article, inKOVAStringUtils::toWideString(articleTitle));
    dpFacade->SetArticleDescription(article, inKOVAStringUtils::toWideString(articleDescription));
    dpFacade->SetArticleKicker(article, inKOVAStringUtils::toWideString(articleKicker));
    dpFacade->SetArticleByline(article, inKOVAStringUtils::toWideString(articleByline));

    host::DPSPropertySet* properties = dpFacade->GetArticleProperties(article);
    if (properties) {
        // Taking the minimum and maximum makes the result independent of orientation: extents 1024
        // and 768 give narrow 768 and wide 1024, and so do 768 and 1024.
        properties->SetNumber(u"NarrowDimension", std::min(firstExtent, secondExtent));
        properties->SetNumber(u"WideDimension", std::max(firstExtent, secondExtent));
        properties->SetText(u"ContentStackID", u"FolioStackID");
    }

    std::wstring file = goxKOVAAssetUtils::getFolderPath(goxKOVAAssetUtils::kFolioFolder);
    goxKOVAAssetUtils::appendToPath(file, L"article.folio");
    // Starts as a failure, so that a missing writer or a callback that did not run cannot come
    // back as success.
    host::ErrorCode code = host::kFailure;
    if (const host::FolioExport* folioExport = host::QueryUtils<host::FolioExport>()) {
        // The export writes where it is told, through whatever is planted there: it writes a new
        // file that is then moved over the folio (a link under the folio's name is replaced, and
        // a failed export keeps the old folio).
        bool exported = false;
        const int error = goxKOVAAssetUtils::replaceFileBy(goxKOVAStringUtils::toUTF8(file), [&](const std::string& temporary) {
            exported = true;
            code = folioExport->createArticleFolio(first, second, properties, article, host::IDFile(temporary));
            return code == host::kSuccess;
        });
        // Two cases are file trouble: the callback did not run, or the folio was written but could
        // not take its final place. The second needs the code forced to failure, since the writer
        // itself had answered success. A writer that failed goes to the next branch and keeps its
        // own code.
        if (!exported || (code == host::kSuccess && error != 0)) {
            goxLogMessage::error(GOX_SITE, "createArticleFolio failed: %ls could not be written: %s\n", file.c_str(),
                                 std::strerror(error));
            code = host::kFailure;
        } else if (code != host::kSuccess) {
            logErrorString("createArticleFolio failed: %ls", code);
        }
    } else {
        goxAssert::method(GOX_SITE, "folioExport");
        logErrorString("createArticleFolio failed: %ls", code);
    }
    // The writer still uses the handle, so it is released after the export. No return lies between
    // its creation and this line; a new one would have to release it too.
    dpFacade->ReleaseArticle(article);
    // The writer's code goes back, so that a caller does not report a folio that was not written.
    return code;
}

// The host's text is kept in a local wide string, so the pointer given to the logger stays valid
// during the call.
void inKOVALogicDocDPS::logErrorString(const char* format, host::ErrorCode code)
{
    const std::wstring text =
        inKOVAStringUtils::toStdWstring(host::PMString(host::ErrorUtils::PMGetErrorString(code)), false);
    goxLogMessage::error(GOX_SITE, format, text.c_str());
}
