/*
 * Runs a tagged text import as a host command. SetUpTarget gives the command a database without
 * items, Do wraps import and turns a false result into a host error code, and import feeds the
 * data's text to the host's provider as a memory stream. The data object carries the input in and
 * the new story's reference out.
 */
#include "inKOVATextImportCmd.h"

#include <memory>

#include "goxLogMessage.h"
#include "host/Graphics.h"
#include "host/LayoutCommands.h"
#include "host/Session.h"
#include "host/TaggedText.h"
#include "inKOVALogicID.h"
#include "inKOVALogicUtils.h"
#include "inKOVAStringUtils.h"
#include "inKOVATextImportData.h"

inKOVATextImportCmd::inKOVATextImportCmd() : Command(kinKOVATextImportCmdBoss)
{
    SetName(u"0xa7a00kinKOVALogicStringKeyTextImportCmd");
}

void inKOVATextImportCmd::SetUpTarget()
{
    const inKOVATextImportData* data = query<inKOVATextImportData>();
    if (data && data->getDest() != host::UIDRef::gNull)
        SetItemList(host::UIDList(data->getDest().GetDataBase(), {}));
}

void inKOVATextImportCmd::Do()
{
    host::Session& session = host::Session::current();
    if (session.GetGlobalErrorCode() != host::kSuccess)
        inKOVALogicUtils::chkSuccess(session.GetGlobalErrorCode(), "inKOVATextImportCmd performed with error code set %d");
    if (!import()) {
        // An error code the host has already set is kept; the general failure is set only when
        // there is none, so a false result is always visible to the caller.
        if (session.GetGlobalErrorCode() == host::kSuccess)
            session.SetGlobalErrorCode(host::kFailure, u"the text import failed");
    } else if (session.GetGlobalErrorCode() != host::kSuccess) {
        goxLogMessage::error(GOX_SITE, "inKOVATextImportCmd said OK, but errorcode set %d",
                             static_cast<int>(session.GetGlobalErrorCode()));
    }
}

bool inKOVATextImportCmd::import()
{
    inKOVATextImportData* importData = query<inKOVATextImportData>();
    if (!importData) {
        goxAssert::method(GOX_SITE, "importData");
        return false;
    }
    host::Database* db = importData->getDest().GetDataBase();
    // The stream is built on a pointer into this string, so text is declared before the stream and
    // outlives it. The size is in bytes without a terminator: 5 units give 10.
    const host::WideString text = inKOVAStringUtils::toWideString(importData->getString());
    const std::u16string& units = text.units();
    std::unique_ptr<host::PointerStreamRead> stream =
        host::StreamUtil::CreatePointerStreamRead(units.data(), units.size() * sizeof(char16_t));
    if (!stream || !db) {
        goxAssert::method(GOX_SITE, "stream");
        return false;
    }
    std::unique_ptr<host::TaggedTextImportProvider> importProvider =
        host::CreateObject<host::TaggedTextImportProvider>(host::kTaggedTextImportProviderBoss);
    if (!importProvider) {
        goxAssert::method(GOX_SITE, "importProvider");
        return false;
    }
    if (importProvider->CanImportThisStream(stream.get()) != host::TaggedTextImportProvider::kFullImport)
        goxLogMessage::error(GOX_SITE, "Import provider reports cannot fully import stream");
    host::UIDRef imported = host::UIDRef::gNull;
    const host::ErrorCode code = importProvider->ImportThis(*db, stream.get(), 0, imported);
    // Written before the result is checked, so a failed import also replaces the destination, with
    // the null reference if the provider set none.
    importData->setDest(imported);
    return code == host::kSuccess;
}
