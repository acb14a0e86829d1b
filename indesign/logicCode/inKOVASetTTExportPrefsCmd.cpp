/*
 * Swaps the encoding and tag name form of the Tagged Text export preferences on the application
 * workspace. The constructor targets that workspace itself, so a caller sets no item list. To undo
 * a change, the saved values of the first command are copied into a second one with restore set.
 */
#include "inKOVASetTTExportPrefsCmd.h"

#include "goxLogMessage.h"
#include "host/Database.h"
#include "host/HostIDs.h"
#include "host/Session.h"
#include "host/TaggedText.h"
#include "inKOVALogicID.h"

inKOVASetTTExportPrefsCmd::inKOVASetTTExportPrefsCmd() : Command(kinKOVASetTTExportPrefsCmdBoss)
{
    SetName(u"0xa7a00kinKOVALogicStringKeyExportTTEPrefCmd");
    SetUpTarget();
}

void inKOVASetTTExportPrefsCmd::SetUpTarget()
{
    host::Database& app = host::Session::current().appDatabase();
    SetItemList(host::UIDList(&app, {app.GetRootUID()}));
}

void inKOVASetTTExportPrefsCmd::Do()
{
    const bool done = restore ? doImpl(savedEncoding, savedTagNameForm) : doImpl(kEncoding, kTagNameForm);
    if (!done)
        host::Session::current().SetGlobalErrorCode(host::kFailure, u"the Tagged Text export preferences were not set");
}

bool inKOVASetTTExportPrefsCmd::doImpl(int32_t encoding, int32_t tagNameForm)
{
    host::Database* app = GetItemList().GetDataBase();
    const host::UID workspace = GetItemList().empty() ? host::kInvalidUID : GetItemList()[0];
    if (!app || workspace == host::kInvalidUID || app->GetClass(workspace) != host::kSessionWorkspaceBoss) {
        goxAssert::method(GOX_SITE, "workspace");
        return false;
    }
    host::TaggedTextExportPrefs* prefs = app->modify<host::TaggedTextExportPrefs>(workspace);
    if (!prefs) {
        goxAssert::method(GOX_SITE, "curTTEPrefs");
        return false;
    }
    // The old values must be read before the setters run. On a restore the arguments came from
    // these same fields, but they were passed by value, so overwriting the fields here does not
    // alter what is written.
    savedEncoding = prefs->GetEncoding();
    savedTagNameForm = prefs->GetTagNameForm();
    prefs->SetEncoding(encoding);
    prefs->SetTagNameForm(tagNameForm);
    return true;
}
