#include "inKOVALogicUtils.h"

#include "goxKOVAStringUtils.h"
#include "goxPageItemIDData.h"
#include "goxReportError.h"
#include "host/CmdUtils.h"
#include "host/Database.h"
#include "host/PMString.h"
#include "host/Session.h"

bool inKOVALogicUtils::chkSuccess(long code, const char* format)
{
    if (code == 0)
        return true;
    host::Session::current().SetGlobalErrorCode(host::kSuccess);
    goxReportError::method(GOX_SITE, format, static_cast<int>(code));
    return false;
}

host::UIDRef inKOVALogicUtils::getDocumentUIDRef(const host::UIDRef& reference)
{
    host::Database* db = reference.GetDataBase();
    if (!db) {
        goxAssert::method(GOX_SITE, "database");
        return host::UIDRef::gNull;
    }
    const host::UID root = db->GetRootUID();
    return root == host::kInvalidUID ? host::UIDRef::gNull : host::UIDRef(db, root);
}

host::UIDRef inKOVALogicUtils::getDocumentUIDRef(const host::Component* object)
{
    return getDocumentUIDRef(object ? object->GetUIDRef() : host::UIDRef::gNull);
}

const host::DocumentData* inKOVALogicUtils::queryDocument(const host::UIDRef& reference)
{
    const host::UIDRef document = getDocumentUIDRef(reference);
    if (document == host::UIDRef::gNull || !document.GetDataBase())
        return nullptr;
    return document.GetDataBase()->query<host::DocumentData>(document.GetUID());
}

const host::DocumentData* inKOVALogicUtils::queryDocument(const host::Component* object)
{
    return queryDocument(object ? object->GetUIDRef() : host::UIDRef::gNull);
}

host::UIDRef inKOVALogicUtils::getUIDRef(const goxPageItemIDData& id)
{
    const host::UIDRef* reference = id.getReference();
    return reference ? *reference : host::UIDRef::gNull;
}

bool inKOVALogicUtils::processCommand(host::Command* command)
{
    if (host::CmdUtils::ProcessCommand(command) == host::kSuccess)
        return true;
    host::Session& session = host::Session::current();
    const host::ErrorCode code = session.GetGlobalErrorCode();
    const std::string text = host::PMString(session.GetGlobalErrorString()).GetPlatformString(-1);
    session.SetGlobalErrorCode(host::kSuccess);
    goxReportError::method(GOX_SITE, "Process Command failed (%d : %s)\n", static_cast<int>(code), text.c_str());
    return false;
}
