/*
 * Wraps host calls for the logic plug-in: it checks error codes, runs commands, finds documents,
 * layers, spreads and frames, copies XML attributes and makes page items from host references. The
 * functions are static and share only the host's current session, whose global error code is put
 * back to success after a failure has been read. Most lookups start from a UIDRef, go to its
 * database and query an interface on a UID there. Work that changes the document goes through
 * processCommand() or through the XML attribute commands checked by chkSuccess(). createPageItem()
 * relies on getPageItemKind() to pick the model and the helpers.
 */
#include "inKOVALogicUtils.h"

#include <memory>

#include "goxKOVAStringUtils.h"
#include "goxLogMessage.h"
#include "goxPageItem.h"
#include "goxPageItemAsset.h"
#include "goxPageItemGroup.h"
#include "goxPageItemButton.h"
#include "goxPageItemMultiState.h"
#include "goxPageItemIDData.h"
#include "goxPageItemTable.h"
#include "goxPageItemText.h"
#include "goxReportError.h"
#include "goxXMLElement.h"
#include "host/LayoutUtils.h"
#include "host/CmdUtils.h"
#include "host/Database.h"
#include "host/Geometry.h"
#include "host/Hierarchy.h"
#include "host/HostIDs.h"
#include "host/LayoutCommands.h"
#include "host/LayoutModel.h"
#include "host/PMString.h"
#include "host/Session.h"
#include "host/Structure.h"
#include "host/WideString.h"
#include "inKOVACompatUtils.h"
#include "inKOVAPageItemAssetHelper.h"
#include "inKOVAPageItemGroupHelper.h"
#include "inKOVAPageItemButtonHelper.h"
#include "inKOVAPageItemMultiStateHelper.h"
#include "inKOVAPageItemHelper.h"
#include "inKOVAPageItemTableHelper.h"
#include "inKOVAPageItemTextHelper.h"
#include "inKOVAStringUtils.h"
#include "inKOVATablePageItemHelper.h"

// The format must take exactly one int, since the code is narrowed to int for it: "DeleteAttribute
// %d\n" with code 7 reports "DeleteAttribute 7". The return value lets a caller stop, or go on
// with its next step as setElementAttributes() does.
bool inKOVALogicUtils::chkSuccess(long code, const char* format)
{
    if (code == 0)
        return true;
    // The error code belongs to the session, not to this call; left set, it would still be there
    // for whatever reads it next.
    host::Session::current().SetGlobalErrorCode(host::kSuccess);
    goxReportError::method(GOX_SITE, format, static_cast<int>(code));
    return false;
}

// A reference without a database is asserted as a caller's mistake, while a database without a
// root object quietly gives the null reference. The overloads that take a component pass the null
// reference on for a null object, so a null object ends in the same assertion.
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
    // Both checks are needed before the query below, which goes straight through the database
    // pointer.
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

bool inKOVALogicUtils::processCommand(host::Command* command, bool report)
{
    if (host::CmdUtils::ProcessCommand(command) == host::kSuccess)
        return true;
    host::Session& session = host::Session::current();
    // Code and text are read before the reset further down, because the session holds them only
    // until its error state is cleared. The text is copied into a std::string, so the report does
    // not depend on the session any more.
    const host::ErrorCode code = session.GetGlobalErrorCode();
    const std::string text = host::PMString(session.GetGlobalErrorString()).GetPlatformString(-1);
    session.SetGlobalErrorCode(host::kSuccess);
    if (report)
        goxReportError::method(GOX_SITE, "Process Command failed (%d : %s)\n", static_cast<int>(code), text.c_str());
    else
        goxLogMessage::error(GOX_SITE, "Process Command failed (%d : %s)\n", static_cast<int>(code), text.c_str());
    return false;
}

bool inKOVALogicUtils::isInSpread(const host::Geometry* spreadGeometry, const host::PMRect& rect)
{
    if (!spreadGeometry)
        return false;
    // Widens each edge a little so that rounding in the matrix does not push a corner off its own
    // spread. With a left edge at 0, a rect.left of -0.000000001 still counts as inside and -0.001
    // does not. The right and bottom edges are inclusive too, so a corner on an edge shared by two
    // spreads lies in both.
    constexpr double kTolerance = 1e-8;
    const host::PMRect bounds = spreadGeometry->GetBoundingBox(spreadGeometry->GetInnerToPasteboardMatrix());
    return bounds.left - kTolerance <= rect.left && rect.left <= bounds.right + kTolerance &&
           bounds.top - kTolerance <= rect.top && rect.top <= bounds.bottom + kTolerance;
}

bool inKOVALogicUtils::getPageItemCreateData(host::UIDRef& parent, host::PMRect& rect, const host::DocumentLayer* layer,
                                             const host::UIDRef& document)
{
    host::Database* db = document.GetDataBase();
    const host::SpreadList* spreadList = db ? db->query<host::SpreadList>(document.GetUID()) : nullptr;
    if (!spreadList) {
        goxAssert::method(GOX_SITE, "spreadList");
        return false;
    }
    // Spreads are tried in index order and the first hit ends the search, which settles the case
    // of a corner that lies on two spreads.
    for (int32_t i = 0; i < spreadList->GetSpreadCount(); ++i) {
        const host::Geometry* nthSpreadGeom = spreadList->QueryNthSpreadGeom(i);
        if (!nthSpreadGeom) {
            goxAssert::method(GOX_SITE, "nthSpreadGeom");
            return false;
        }
        if (!isInSpread(nthSpreadGeom, rect))
            continue;
        const host::Spread* spread = db->query<host::Spread>(nthSpreadGeom->GetUID());
        if (!spread) {
            goxAssert::method(GOX_SITE, "spread");
            return false;
        }
        const host::SpreadLayer* spreadLayer = layer ? spread->QueryLayer(layer->GetUID(), 0, false) : nullptr;
        if (!spreadLayer) {
            goxAssert::method(GOX_SITE, "spreadLayer");
            return false;
        }
        // The two outputs are written only after every lookup has succeeded. The conversion has to
        // come last, since isInSpread() compares in pasteboard coordinates and would test the
        // wrong place with a rectangle already turned into inner ones.
        parent = spreadLayer->GetUIDRef();
        inKOVACompatUtils::PasteboardToInner(spread->GetUIDRef(), rect);
        return true;
    }
    // No assertion here, unlike the failed lookups above: a position beside all spreads is an
    // ordinary answer.
    return false;
}

host::UIDRef inKOVALogicUtils::getSplineItem(const host::UIDRef& item)
{
    host::Database* db = item.GetDataBase();
    if (!db || !db->query<host::Hierarchy>(item.GetUID()))
        return host::UIDRef::gNull;
    // The walk begins with the item itself, so a frame gives itself back, and climbs one parent at
    // a time. It ends without a result when there is no parent UID left or when a parent has no
    // hierarchy.
    for (host::UID uid = item.GetUID(); uid != host::kInvalidUID;) {
        if (db->GetClass(uid) == host::kSplineItemBoss)
            return host::UIDRef(db, uid);
        const host::Hierarchy* hierarchy = db->query<host::Hierarchy>(uid);
        if (!hierarchy)
            break;
        uid = hierarchy->GetParentUID();
    }
    return host::UIDRef::gNull;
}

host::UID inKOVALogicUtils::getLayerUID(const host::UIDRef& document, const std::wstring& name, bool create)
{
    const std::u16string hostName = inKOVAStringUtils::toPMString(name).text();
    host::Database* db = document.GetDataBase();
    const host::LayerList* layerList = db ? db->query<host::LayerList>(document.GetUID()) : nullptr;
    if (!layerList) {
        goxAssert::method(GOX_SITE, "layerList");
        return host::kInvalidUID;
    }
    const host::UID found = layerList->FindByName(hostName);
    // An existing layer is returned whatever create says, so asking twice with create set does not
    // make a second layer of the same name.
    if (found != host::kInvalidUID || !create)
        return found;
    std::unique_ptr<host::Command> newLayerCmd = host::CmdUtils::CreateCommand(host::kNewLayerCmdBoss);
    if (!newLayerCmd) {
        goxAssert::method(GOX_SITE, "newLayerCmd");
        return host::kInvalidUID;
    }
    host::NewLayerCmdData* newLayerData = newLayerCmd->query<host::NewLayerCmdData>();
    if (!newLayerData) {
        goxAssert::method(GOX_SITE, "newLayerData");
        return host::kInvalidUID;
    }
    host::UID colour = host::kInvalidUID;
    newLayerData->Set(layerList->GetUIDRef(), hostName, true, false, true, false, colour, true, true);
    if (!processCommand(newLayerCmd.get()))
        return host::kInvalidUID;
    // The command's own result is not read; the new layer is found by name through a layer list
    // queried again after the change. If the name is not in it, the caller gets kInvalidUID as for
    // a missing layer.
    return db->query<host::LayerList>(document.GetUID())->FindByName(hostName);
}

void inKOVALogicUtils::assignElement(goxXMLElement& target, const host::XMLElement& element)
{
    // Has to come before the attributes are set, because taking the new name drops those the
    // target already has.
    target.setElement(inKOVAStringUtils::toStdWstring(host::WideString(element.GetTagString())), true);
    for (int32_t i = 0; i < element.GetAttributeCount(); ++i)
        target.setAttrValue(inKOVAStringUtils::toStdWstring(host::WideString(element.GetAttributeNameAt(i))),
                            inKOVAStringUtils::toStdWstring(host::WideString(element.GetAttributeValueAt(i))));
}

goxXMLElement inKOVALogicUtils::makeElement(const host::XMLElement& element)
{
    goxXMLElement made;
    assignElement(made, element);
    return made;
}

// Works in two passes, deletions first. With a="1", b="2" and c="3" on the host element and b="5"
// and c="" in the source, the first pass deletes c and a and keeps b; the second sets b to "5" and
// creates c again, empty. If the element can no longer be looked up, the work stops there and the
// changes made so far stay.
void inKOVALogicUtils::setElementAttributes(const host::XMLElement* pElem, const goxXMLElement& source)
{
    if (!pElem) {
        goxAssert::method(GOX_SITE, "pElem");
        return;
    }
    const host::XMLAttributeCommands* xmlAttrUtils = host::QueryUtils<host::XMLAttributeCommands>();
    if (!xmlAttrUtils) {
        goxAssert::method(GOX_SITE, "xmlAttrUtils");
        return;
    }
    auto hostText = [](const std::wstring& text) { return inKOVACompatUtils::getXMLNameString(text).units(); };
    // Each command may replace the element's copy: it is looked up afresh by its reference.
    const host::XMLReference ref = pElem->GetXMLReference();
    // Runs from the end because deleting attribute i moves only those behind it, which have been
    // visited. Counting upwards, the attribute after a deleted one would slip into its index and
    // be skipped.
    for (int32_t i = pElem->GetAttributeCount() - 1; i >= 0; --i) {
        const host::XMLElement* current = ref.Instantiate();
        if (!current)
            return;
        const std::u16string name = current->GetAttributeNameAt(i);
        if (!source.getAttrValue(inKOVAStringUtils::toStdWstring(host::PMString(name), false)).empty())
            continue;
        chkSuccess(xmlAttrUtils->DeleteAttribute(ref, name), "DeleteAttribute %d\n");
    }
    for (const auto& [key, value] : source.getAttributes()) {
        const host::XMLElement* current = ref.Instantiate();
        if (!current)
            return;
        const std::u16string name = hostText(key);
        // Asked for each attribute, as the first pass may have removed one that the source still
        // lists as empty; that one has to be created, not set.
        if (current->HasAttribute(name))
            chkSuccess(xmlAttrUtils->SetAttributeValue(ref, name, hostText(value)), "SetAttributeValue %d\n");
        else
            chkSuccess(xmlAttrUtils->CreateAttribute(ref, name, hostText(value), 1), "CreateAttribute %d\n");
    }
}

// The order of the tests is part of the result, since an item can pass more than one. A new kind
// that is also a group must be tested before the group test.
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
    // Kept apart from None so that createPageItem() can log an item it does not recognise and stay
    // silent about a null reference.
    return PageItemKind::Unknown;
}

std::unique_ptr<goxPageItem> inKOVALogicUtils::createPageItem(const host::UIDRef& item)
{
    const PageItemKind kind = getPageItemKind(item);
    if (kind == PageItemKind::None)
        return nullptr;
    // Each kind gets its branch here, in the order of the tests, once its model and host helpers
    // exist (text frames, multi-state objects, buttons, graphic frames, tables); until then it is
    // no kind this factory can make, never another kind.
    if (kind == PageItemKind::Text)
        return std::make_unique<goxPageItemText>(new inKOVAPageItemHelper(item), new inKOVAPageItemTextHelper(item),
                                                 nullptr);
    if (kind == PageItemKind::Asset)
        return std::make_unique<goxPageItemAsset>(new inKOVAPageItemHelper(item), new inKOVAPageItemAssetHelper(item));
    // Multi-state objects and buttons get the group helper as well as their own, because they are
    // groups with something added. Each helper is a separate object built from the same reference.
    if (kind == PageItemKind::MultiState)
        return std::make_unique<goxPageItemMultiState>(new inKOVAPageItemHelper(item), new inKOVAPageItemGroupHelper(item),
                                                       new inKOVAPageItemMultiStateHelper(item));
    if (kind == PageItemKind::Button)
        return std::make_unique<goxPageItemButton>(new inKOVAPageItemHelper(item), new inKOVAPageItemGroupHelper(item),
                                                   new inKOVAPageItemButtonHelper(item));
    if (kind == PageItemKind::Group)
        return std::make_unique<goxPageItemGroup>(new inKOVAPageItemHelper(item), new inKOVAPageItemGroupHelper(item));
    if (kind == PageItemKind::Table)
        return std::make_unique<goxPageItemTable>(new inKOVATablePageItemHelper(item), new inKOVAPageItemTableHelper(item));
    // Reached only with Unknown, as each other kind has returned above; a kind added to the enum
    // without a branch would end up here too.
    goxLogMessage::error(GOX_SITE, "Don't know how to handle that item\n");
    return nullptr;
}
