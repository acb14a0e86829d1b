#include "inKOVALogicUtils.h"

#include "goxKOVAStringUtils.h"
#include "goxLogMessage.h"
#include "goxPageItem.h"
#include "goxPageItemIDData.h"
#include "goxReportError.h"
#include "host/CmdUtils.h"
#include "host/Database.h"
#include "host/PMString.h"
#include "host/Session.h"
#include "inKOVAPageItemHelper.h"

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

inKOVALogicUtils::PageItemKind inKOVALogicUtils::getPageItemKind(const host::UIDRef& item)
{
    if (item == host::UIDRef::gNull)
        return PageItemKind::None;
    const inKOVAPageItemHelper helper(item);
    if (helper.isTextItem())
        return PageItemKind::Text;
    // Multi-state objects and buttons are groups too: they are tested first.
    if (helper.isMultiStateObject())
        return PageItemKind::MultiState;
    if (helper.isButton())
        return PageItemKind::Button;
    if (helper.isAssetItem())
        return PageItemKind::Asset;
    if (helper.isGroupItem(0))
        return PageItemKind::Group;
    if (helper.isTableItem())
        return PageItemKind::Table;
    return PageItemKind::Unknown;
}

std::unique_ptr<goxPageItem> inKOVALogicUtils::createPageItem(const host::UIDRef& item)
{
    const PageItemKind kind = getPageItemKind(item);
    if (kind == PageItemKind::None)
        return nullptr;
    // Each kind gets its branch here, in the order of the tests, once its model and host helpers
    // exist (text frames, multi-state objects, buttons, graphic frames, groups, tables); until
    // then it is no kind this factory can make, never another kind.
    goxLogMessage::error(GOX_SITE, "Don't know how to handle that item\n");
    return nullptr;
}
