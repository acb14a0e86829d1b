/*
 * Implements what scripts work with: references to host objects, tagged values, requests, and the
 * way from a class and element ID to the provider that serves it. Dictionary::current rebuilds its
 * tables when the plug-in generation changes; a lookup there gives a Binding, and callElement
 * checks the target and runs the binding's provider. The provider appends its result to the
 * request, stored with the target it belongs to. The host's own elements are read-only properties,
 * entered before those of the plug-ins so that they win when both define the same one.
 */
#include "host/scripting/Scripting.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <exception>

#include "host/Geometry.h"
#include "host/Hierarchy.h"
#include "host/Interactive.h"
#include "host/Database.h"
#include "host/HostIDs.h"
#include "host/HostText.h"
#include "host/LayoutEngine.h"
#include "host/LayoutModel.h"
#include "host/LayoutUtils.h"
#include "host/Session.h"
#include "host/TextComposer.h"
#include "host/TextFrames.h"
#include "host/TextModel.h"
#include "host/scripting/ScriptDispatch.h"

namespace host {

// Reads the ID from its highest byte down, so 0x61626364 gives "abcd". A byte that does not print
// becomes '?', so the text always has four characters but different IDs can share it.
std::string scriptIDText(ScriptID id)
{
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = static_cast<char>((id >> shift) & 0xff);
        // std::isprint is undefined for negative values, and a plain char may be negative, hence
        // the cast.
        text += std::isprint(static_cast<unsigned char>(c)) ? c : '?';
    }
    return text;
}

// ---- Script objects ----

IScript::IScript(ScriptID objectClass, const UIDRef& object) : fClass(objectClass)
{
    fObjects = UIDList(object.GetDataBase());
    fObjects.Append(object.GetUID());
    // The identity is kept beside the pointer so that IsValid can tell this database from another
    // one found later at the same address.
    fIdentity = object.GetDataBase() ? object.GetDataBase()->identity() : 0;
}

IScript::IScript(ScriptID objectClass, const UIDList& objects)
    : fClass(objectClass), fObjects(objects), fIdentity(objects.GetDataBase() ? objects.GetDataBase()->identity() : 0)
{
}

// For a script object that stands for several objects, the first one represents it.
UIDRef IScript::GetUIDRef() const
{
    return fObjects.empty() ? UIDRef::gNull : fObjects.GetRef(0);
}

bool IScript::IsValid() const
{
    Database* db = fObjects.GetDataBase();
    Session& session = Session::current();
    // The order matters: the pointer may belong to a closed database, so it is looked up among the
    // open ones before identity() is called through it.
    if (!db || !session.isOpen(db) || db->identity() != fIdentity)
        return false;
    // One missing object makes the whole reference invalid. An empty list passes, since there is
    // nothing in it to be missing.
    return std::all_of(fObjects.uids().begin(), fObjects.uids().end(), [&](UID uid) { return db->IsValidUID(uid); });
}

UIDList MakeUIDList(const IScript* target)
{
    return target ? target->GetUIDList() : UIDList();
}

// Picks the script class from the object's class in the database. The result is null for a closed
// database, an object that is gone, or a class that scripts cannot see, so callers must test it.
std::shared_ptr<IScript> QueryScriptObject(const UIDRef& object)
{
    Database* db = object.GetDataBase();
    if (!db || !Session::current().isOpen(db) || !db->IsValidUID(object.GetUID()))
        return nullptr;
    // Of the application's own database only the root is visible to scripts, as the application
    // object.
    if (db == &Session::current().appDatabase())
        return object.GetUID() == db->GetRootUID() ? std::make_shared<IScript>(kScriptApplication, object) : nullptr;
    ScriptID objectClass = 0;
    switch (db->GetClass(object.GetUID())) {
    // A document object that is not the root keeps class 0 and so gets no script object.
    case kDocBoss: objectClass = object.GetUID() == db->GetRootUID() ? kScriptDocument : 0; break;
    case kPageBoss: objectClass = kScriptPage; break;
    case kGroupItemBoss: objectClass = kScriptGroup; break;
    case kButtonItemBoss: objectClass = kScriptButton; break;
    case kMultiStateObjectBoss: objectClass = kScriptMultiState; break;
    case kSplineItemBoss: {
        // Text and graphic frames share one class in the database; the frame data tells them
        // apart, and a spline item without that data counts as a graphic frame.
        const GraphicFrameData* frame = db->query<GraphicFrameData>(object.GetUID());
        objectClass = frame && frame->IsTextFrame() ? kScriptTextFrame : kScriptGraphicFrame;
        break;
    }
    default: break;
    }
    return objectClass ? std::make_shared<IScript>(objectClass, object) : nullptr;
}

// ---- Values ----

void ScriptData::SetBoolean(int16_t value)
{
    *this = ScriptData();
    // Each setter first resets the whole value, so nothing of an earlier kind, such as a list or
    // an object, stays behind.
    fKind = Kind::Boolean;
    fBoolean = value;
}

void ScriptData::SetPMString(const PMString& value)
{
    *this = ScriptData();
    fKind = Kind::String;
    fString = value.text();
}

void ScriptData::SetPMReal(double value)
{
    *this = ScriptData();
    fKind = Kind::Real;
    fReal = value;
}

void ScriptData::SetList(const ScriptListData& value)
{
    *this = ScriptData();
    fKind = Kind::List;
    // The list is copied, so later changes to the caller's list do not reach this value.
    fList = std::make_shared<ScriptListData>(value);
}

void ScriptData::SetObject(const std::shared_ptr<IScript>& object)
{
    *this = ScriptData();
    // A null object leaves the value in its default state, not as an Object that holds null.
    if (!object)
        return;
    fKind = Kind::Object;
    fObject = object;
}

ErrorCode ScriptData::GetBoolean(int16_t* value) const
{
    // The getters convert nothing: a value of another kind is a failure, and the caller's variable
    // keeps what it had.
    if (fKind != Kind::Boolean || !value)
        return kFailure;
    *value = fBoolean;
    return kSuccess;
}

ErrorCode ScriptData::GetPMString(PMString& value) const
{
    if (fKind != Kind::String)
        return kFailure;
    value = PMString(fString);
    // Script text is content, not a key to be looked up for translation.
    value.SetTranslatable(false);
    return kSuccess;
}

ErrorCode ScriptData::GetPMReal(double* value) const
{
    if (fKind != Kind::Real || !value)
        return kFailure;
    *value = fReal;
    return kSuccess;
}

ErrorCode ScriptData::GetList(ScriptListData& value) const
{
    if (fKind != Kind::List)
        return kFailure;
    // SetList sets the kind and the pointer together, so the kind test above also covers the
    // pointer.
    value = *fList;
    return kSuccess;
}

std::shared_ptr<IScript> ScriptData::QueryObject() const
{
    return fKind == Kind::Object ? fObject : nullptr;
}

ScriptData ScriptData::boolean(bool value)
{
    ScriptData data;
    // The host's boolean is a 16-bit number, so true travels as 1 and false as 0.
    data.SetBoolean(value ? 1 : 0);
    return data;
}

ScriptData ScriptData::string(const std::u16string& value)
{
    ScriptData data;
    data.SetPMString(PMString(value));
    return data;
}

ScriptData ScriptData::real(double value)
{
    ScriptData data;
    data.SetPMReal(value);
    return data;
}

ScriptData ScriptData::list(const ScriptListData& value)
{
    ScriptData data;
    data.SetList(value);
    return data;
}

ScriptData ScriptData::object(const std::shared_ptr<IScript>& object)
{
    ScriptData data;
    data.SetObject(object);
    return data;
}

// ---- Requests ----

ErrorCode IScriptRequestData::ExtractRequestData(ScriptID id, ScriptData& out) const
{
    auto it = fData.find(id);
    // An ID listed in fFailing is refused even when its data is present, and the provider sees the
    // same failure as for an absent parameter.
    if (it == fData.end() || std::find(fFailing.begin(), fFailing.end(), id) != fFailing.end())
        return kFailure;
    out = it->second;
    return kSuccess;
}

ErrorCode IScriptRequestData::AppendReturnData(const IScript* target, ScriptID id, const ScriptData& data)
{
    if (!target)
        return kFailure;
    // The target is stored by value, so the entry does not depend on the caller's object. Entries
    // are only added: a second result for the same target and ID does not replace the first.
    fReturns.push_back({*target, id, data});
    return kSuccess;
}

ErrorCode IScriptRequestData::GetFirstReturnData(const IScript& target, ScriptData& out) const
{
    // Matches the target alone and ignores the ID, so the earliest result appended for the object
    // is the one returned.
    for (const ReturnEntry& entry : fReturns) {
        if (entry.target == target) {
            out = entry.data;
            return kSuccess;
        }
    }
    return kFailure;
}

// ---- Providers ----

ErrorCode CScriptProvider::HandleMethod(ScriptID, IScriptRequestData*, IScript*)
{
    // The default answer for a provider that does not override this; derived providers also fall
    // back on it for IDs they do not know.
    return kScriptErrorNotServed;
}

ErrorCode CScriptProvider::AccessProperty(ScriptID, IScriptRequestData*, IScript*)
{
    return kScriptErrorNotServed;
}

void PrefsScriptProvider::DefinePreference(ScriptID objectID, ScriptID propertyID, InterfaceID kind)
{
    // The dictionary reads this list while it rebuilds, so a preference defined later gets no
    // generated application element before the next rebuild.
    fPreferences.push_back({objectID, propertyID, kind});
}

// Serves each defined preference as a read-only property whose value is an object of the
// preference's class on the session workspace. The first definition with the property ID decides,
// whatever its object class.
ErrorCode PrefsScriptProvider::AccessProperty(ScriptID propertyID, IScriptRequestData* request, IScript* target)
{
    for (const Preference& preference : fPreferences) {
        if (preference.propertyID != propertyID)
            continue;
        // Checked only after a match, so an unknown property still reaches the base class and is
        // reported as not served.
        if (!request || !target)
            return kFailure;
        if (request->IsPropertyPut())
            return kScriptErrorReadOnly;
        // A request that is neither a put nor a get succeeds without a value.
        if (!request->IsPropertyGet())
            return kSuccess;
        auto object = std::make_shared<IScript>(preference.objectID, Session::current().GetSessionWorkspace());
        return request->AppendReturnData(target, propertyID, ScriptData::object(object));
    }
    return CScriptProvider::AccessProperty(propertyID, request, target);
}

// ---- Utilities ----

std::u16string scriptErrorText(ErrorCode code)
{
    // Goes through the current dictionary, so texts of newly loaded plug-ins are found; this call
    // may itself cause the rebuild.
    return scripting::Dictionary::current().errorText(code);
}

PMString CErrorStringService::GetUserErrorString(ErrorCode code, IPMUnknown*)
{
    auto it = fTable.find(code);
    // An empty string means no text for the code, and Dictionary::errorText then goes on to its
    // next source.
    return it != fTable.end() ? PMString(it->second) : PMString();
}

std::u16string ScriptInfoManager::GetElementName(ScriptID id, int32_t) const
{
    return HostText::fromUTF8(scripting::Dictionary::current().nameOf(id));
}

std::u16string ScriptInfoManager::GetClassElementName(ScriptID objectClass, ScriptID id) const
{
    // The lookup includes the parent class, so a text frame also finds the names of page item
    // elements. An element that the class does not have gives an empty string.
    const scripting::Binding* binding = scripting::Dictionary::current().find(objectClass, id);
    return binding ? HostText::fromUTF8(binding->element->name) : std::u16string();
}

ErrorCode ScriptErrorUtils::SetMissingParameterErrorData(IScriptRequestData* request, ScriptID parameter) const
{
    if (request)
        request->SetErrorParameter(parameter);
    // The helpers return the code so that a provider can record the parameter and fail in one
    // return statement. A missing parameter shares its code with one of the wrong type.
    return kScriptErrorWrongParameterType;
}

ErrorCode ScriptErrorUtils::SetWrongParameterTypeErrorData(IScriptRequestData* request, ScriptID parameter,
                                                           ErrorCode code) const
{
    if (request)
        request->SetErrorParameter(parameter);
    // A caller that passes kSuccess still gets an error, so a parameter reported as wrong cannot
    // end as a successful call.
    return code != kSuccess ? code : kScriptErrorWrongParameterType;
}

ErrorCode ScriptErrorUtils::SetErrorText(IScriptRequestData* request, ErrorCode code, const std::string& text) const
{
    if (request)
        request->SetErrorText(text);
    return code;
}

} // namespace host

namespace host::scripting {

// ---- The host's own elements ----

namespace hostElements {

bool isGroupClass(ClassID classID)
{
    return Geometry::isGroupClass(classID);
}

bool isPageItemClass(ClassID classID)
{
    return classID == kSplineItemBoss || isGroupClass(classID);
}

// Appends the item and, for a group, its members (depth first, in stacking order).
void collectItem(Database& db, UID item, std::vector<UID>& out)
{
    // An item of any other class is left out together with everything below it.
    if (!isPageItemClass(db.GetClass(item)))
        return;
    out.push_back(item);
    if (!isGroupClass(db.GetClass(item)))
        return;
    // A multi-state object's active state only.
    if (const Hierarchy* hierarchy = db.query<Hierarchy>(item))
        for (UID child : Interactive::shownChildren(db, item, hierarchy->children))
            collectItem(db, child, out);
}

// The page items of the document's spreads in document order: spreads in order, layers in order,
// items in stacking order, groups entered.
std::vector<UID> documentItems(Database& db)
{
    std::vector<UID> out;
    const SpreadList* spreads = db.query<SpreadList>(db.GetRootUID());
    if (!spreads)
        return out;
    for (UID spread : spreads->spreads) {
        const Hierarchy* layers = db.query<Hierarchy>(spread);
        if (!layers)
            continue;
        // The first spread layer is the pages layer: it holds the pages, not page items.
        for (size_t i = 1; i < layers->children.size(); ++i)
            if (const Hierarchy* layer = db.query<Hierarchy>(layers->children[i]))
                for (UID item : layer->children)
                    collectItem(db, item, out);
    }
    return out;
}

// Asks the page's spread for the items by page index and expands each with collectItem, so groups
// are entered as they are for a whole document. A page without a spread gives an empty list.
std::vector<UID> pageItems(Database& db, UID page)
{
    std::vector<UID> out;
    const UID spreadUID = LayoutEngine::spreadOfPage(db, page);
    const Spread* spread = db.query<Spread>(spreadUID);
    if (!spread)
        return out;
    UIDList items(&db);
    spread->GetItemsOnPage(spread->GetPageIndex(page), &items, false, false, true);
    for (UID item : items.uids())
        collectItem(db, item, out);
    return out;
}

// Objects that have no script class are skipped, so the list can be shorter than the UIDs given.
ScriptData objectList(Database& db, const std::vector<UID>& uids)
{
    ScriptListData list;
    list.reserve(uids.size());
    for (UID uid : uids)
        if (auto object = QueryScriptObject(UIDRef(&db, uid)))
            list.push_back(ScriptData::object(object));
    return ScriptData::list(list);
}

std::u16string kindName(ScriptID objectClass)
{
    switch (objectClass) {
    case kScriptTextFrame: return u"text frame";
    case kScriptGraphicFrame: return u"graphic frame";
    case kScriptGroup: return u"group";
    case kScriptButton: return u"button";
    case kScriptMultiState: return u"multi-state object";
    default: return u"page item";
    }
}

// The text the frame shows in the last composition (composed first when it is out of date).
std::u16string frameContents(Database& db, UID spline)
{
    const GraphicFrameData* frame = db.query<GraphicFrameData>(spline);
    // The spline holds only the UID of its text content; the story and the text range come from
    // the multi-column item found there.
    const MultiColumnTextFrame* columns = frame ? db.query<MultiColumnTextFrame>(frame->GetTextContentUID()) : nullptr;
    if (!columns)
        return {};
    const UID story = columns->GetTextModelUID();
    TextEngine& engine = TextEngine::current();
    // Text that was never composed and text edited since would both give a wrong range, so either
    // one triggers composing first.
    if (!engine.composition(db, story) || engine.isDamaged(db, story))
        engine.recomposeAll(Session::current());
    // Queried after composing, so that the start and span describe the composition just made.
    columns = db.query<MultiColumnTextFrame>(frame->GetTextContentUID());
    const TextModel* model = db.query<TextModel>(story);
    if (!columns || !model)
        return {};
    std::u32string text;
    // Only this frame's part of a threaded story is read: start 120 and span 30 give the
    // characters 120 to 149.
    const int32_t start = columns->TextStart();
    for (int32_t i = start; i < start + columns->TextSpan(); ++i)
        text += model->charAt(i);
    return toUTF16(text);
}

// A button's behaviours, in hierarchy order (the button, then its parts) and list order:
// 'URL "…"', 'show state S of T' (-1: none), or the behaviour's class.
ScriptData behaviorTexts(Database& db, UID button)
{
    ScriptListData list;
    const Hierarchy* hierarchy = db.query<Hierarchy>(button);
    UIDList owners(&db);
    if (hierarchy)
        hierarchy->GetDescendents(&owners, IID_IBEHAVIORLIST, true);
    for (UID owner : owners.uids()) {
        // The owners were gathered by IID_IBEHAVIORLIST, so each one has the list that is used
        // here without a null test.
        for (UID behavior : db.query<BehaviorList>(owner)->behaviors) {
            const BehaviorData* data = db.query<BehaviorData>(behavior);
            // This text stays for other behaviour classes and for a behaviour without data. With
            // data, state 2 of object 345 reads "show state 2 of 345".
            std::string text = "behaviour";
            if (db.GetClass(behavior) == kGoToURLBehaviorBoss && data)
                text = "URL \"" + HostText::toUTF8(data->url) + "\"";
            else if (db.GetClass(behavior) == kShowStateBehaviorBoss && data)
                text = "show state " + std::to_string(data->targetState) + " of " + std::to_string(data->target);
            list.push_back(ScriptData::string(HostText::fromUTF8(text)));
        }
    }
    return ScriptData::list(list);
}

// A multi-state object's states in list order: 'VALUE "NAME" item ITEM', the active one marked.
ScriptData stateTexts(Database& db, UID mso)
{
    ScriptListData list;
    if (const AppearanceList* states = db.query<AppearanceList>(mso)) {
        for (const AppearanceList::State& state : states->states) {
            std::string text = std::to_string(state.value) + " \"" + HostText::toUTF8(state.name) + "\" item " +
                               std::to_string(state.item);
            // The active state is recognised by its value, not its place in the list, for example
            // 1 "Open" item 512 (active).
            if (state.value == states->active)
                text += " (active)";
            list.push_back(ScriptData::string(HostText::fromUTF8(text)));
        }
    }
    return ScriptData::list(list);
}

// Gives top, left, bottom, right relative to the owning page, or in pasteboard coordinates for an
// item on no page. With the page's corner at left 600, top 40, an item from left 700, top 100 to
// right 800, bottom 150 gives 60, 100, 110, 200.
ScriptData bounds(Database& db, UID item)
{
    PMRect b = LayoutEngine::pasteboardBounds(db, item);
    const UID page = LayoutEngine::owningPage(db, item);
    if (page != kInvalidUID) {
        const PMRect p = LayoutEngine::pasteboardBounds(db, page);
        b = PMRect{b.left - p.left, b.top - p.top, b.right - p.left, b.bottom - p.top};
    }
    return ScriptData::list({ScriptData::real(b.top), ScriptData::real(b.left), ScriptData::real(b.bottom),
                             ScriptData::real(b.right)});
}

std::u16string layerName(Database& db, UID item)
{
    const UID spreadLayer = LayoutEngine::spreadLayerOfItem(db, item);
    const SpreadLayer* layer = db.query<SpreadLayer>(spreadLayer);
    return layer ? layer->GetName() : std::u16string();
}

// Serves the elements of hostDictionary. AccessProperty settles what kind of request it is, and
// get works out the value from the target's database; a value is appended only when get succeeds.
class HostProvider : public CScriptProvider {
public:
    ErrorCode AccessProperty(ScriptID propertyID, IScriptRequestData* request, IScript* target) override
    {
        if (!request || !target)
            return kFailure;
        // Refused before the property is looked up, so a put to an ID the host does not serve is
        // also reported as read-only.
        if (request->IsPropertyPut())
            return kScriptErrorReadOnly;
        if (!request->IsPropertyGet())
            return kSuccess;
        ScriptData value;
        const ErrorCode code = get(propertyID, *target, value);
        if (code != kSuccess)
            return code;
        return request->AppendReturnData(target, propertyID, value);
    }

private:
    static ErrorCode get(ScriptID propertyID, const IScript& target, ScriptData& value)
    {
        Session& session = Session::current();
        const UIDRef ref = target.GetUIDRef();
        // Relies on callElement having refused a target whose database is closed or whose object
        // is gone; a direct caller must make that check itself.
        Database& db = *ref.GetDataBase();
        const UID uid = ref.GetUID();
        switch (propertyID) {
        case kScriptActiveDocument: {
            Database* front = session.frontDocument();
            // With no document in front, the last one in the session's list stands in. With none
            // open, the request succeeds and the value stays unset.
            if (!front && !session.documents().empty())
                front = session.documents().back().get();
            if (front)
                value = ScriptData::object(QueryScriptObject(front->GetRootRef()));
            return kSuccess;
        }
        case kScriptDocuments: {
            ScriptListData list;
            for (const auto& document : session.documents())
                list.push_back(ScriptData::object(QueryScriptObject(document->GetRootRef())));
            value = ScriptData::list(list);
            return kSuccess;
        }
        case kScriptName:
            // A page answers with its page string, every other target with the name of its
            // database.
            value = ScriptData::string(target.GetObjectType() == kScriptPage ? LayoutEngine::pageString(db, uid, true)
                                                                             : db.name());
            return kSuccess;
        case kScriptPages: {
            std::vector<UID> pages;
            // The page list hangs on the document's root, so the pages are found from there and
            // not from the target.
            if (const PageList* list = db.query<PageList>(db.GetRootUID()))
                for (int32_t i = 0; i < list->GetPageCount(); ++i)
                    pages.push_back(list->GetNthPageUID(i));
            value = objectList(db, pages);
            return kSuccess;
        }
        case kScriptAllPageItems:
            // A page lists only its own items; another target lists those of all spreads.
            value = objectList(db, target.GetObjectType() == kScriptPage ? pageItems(db, uid) : documentItems(db));
            return kSuccess;
        case kScriptItemID: value = ScriptData::real(uid); return kSuccess;
        case kScriptKind: value = ScriptData::string(kindName(target.GetObjectType())); return kSuccess;
        case kScriptGeometricBounds: value = bounds(db, uid); return kSuccess;
        case kScriptLayerName: value = ScriptData::string(layerName(db, uid)); return kSuccess;
        case kScriptParentPage: {
            const UID page = LayoutEngine::owningPage(db, uid);
            // An item on the pasteboard belongs to no page: the request succeeds with the value
            // unset, and is not an error.
            if (page != kInvalidUID)
                value = ScriptData::object(QueryScriptObject(UIDRef(&db, page)));
            return kSuccess;
        }
        case kScriptContents: value = ScriptData::string(frameContents(db, uid)); return kSuccess;
        case kScriptBehaviors: value = behaviorTexts(db, uid); return kSuccess;
        case kScriptStates: value = stateTexts(db, uid); return kSuccess;
        default: return kScriptErrorNotServed;
        }
    }
};

// Describes a read-only property, in line with the two providers it is used for, which both refuse
// a put. The dictionary rebuild also uses it for plug-in preferences.
ScriptElementInfo property(ScriptID id, const char* name, ScriptValueKind kind)
{
    ScriptElementInfo element;
    element.id = id;
    element.name = name;
    element.type = ScriptElementInfo::Type::Property;
    element.result = kind;
    element.readOnly = true;
    return element;
}

} // namespace hostElements

CScriptProvider& hostProvider()
{
    // Bindings keep a plain pointer to this provider, so it must be one object that lives as long
    // as the dictionary does.
    static hostElements::HostProvider provider;
    return provider;
}

const std::vector<ScriptClassInfo>& hostDictionary()
{
    using hostElements::property;
    using Kind = ScriptValueKind;
    // Bindings point at the elements inside this vector, so it is built once and must not change
    // afterwards. What all page item kinds have in common stands once under kScriptPageItem and is
    // reached through parentOf. Classes with an empty element list are here for their names.
    static const std::vector<ScriptClassInfo> dictionary{
        {kScriptApplication,
         {property(kScriptActiveDocument, "activeDocument", Kind::Object),
          property(kScriptDocuments, "documents", Kind::List)},
         "application"},
        {kScriptDocument,
         {property(kScriptName, "name", Kind::String), property(kScriptPages, "pages", Kind::List),
          property(kScriptAllPageItems, "allPageItems", Kind::List)},
         "document"},
        {kScriptPage,
         {property(kScriptName, "name", Kind::String), property(kScriptAllPageItems, "allPageItems", Kind::List)},
         "page"},
        {kScriptPageItem,
         {property(kScriptItemID, "id", Kind::Real), property(kScriptKind, "kind", Kind::String),
          property(kScriptGeometricBounds, "geometricBounds", Kind::List),
          property(kScriptLayerName, "layerName", Kind::String),
          property(kScriptParentPage, "parentPage", Kind::Object)},
         "page item"},
        {kScriptTextFrame, {property(kScriptContents, "contents", Kind::String)}, "text frame"},
        {kScriptGraphicFrame, {}, "graphic frame"},
        {kScriptGroup, {}, "group"},
        {kScriptButton, {property(kScriptBehaviors, "behaviors", Kind::List)}, "button"},
        {kScriptMultiState, {property(kScriptStates, "states", Kind::List)}, "multi-state object"},
    };
    return dictionary;
}

// ---- The dictionary ----

Dictionary& Dictionary::current()
{
    static Dictionary dictionary;
    const uint64_t generation = Session::current().plugIns().generation();
    // A rebuild replaces the bindings and the lists, so pointers and references taken from the
    // dictionary must not be kept across a change of plug-ins.
    if (generation != dictionary.fGeneration)
        dictionary.rebuild(generation);
    return dictionary;
}

// Enters one provider's classes and elements. Earlier entries win, both for a class name and for
// an element of a class, so the order of the calls decides who serves what.
void Dictionary::add(CScriptProvider* provider, const std::vector<ScriptClassInfo>& dictionary)
{
    for (const ScriptClassInfo& info : dictionary) {
        if (!info.name.empty() && !fClassNames.count(info.scriptClass))
            fClassNames[info.scriptClass] = info.name;
        for (const ScriptElementInfo& element : info.elements) {
            // The first provider of an element on a class serves it.
            if (fByID.count({info.scriptClass, element.id}))
                continue;
            // The tables hold positions in fBindings and not pointers, because the vector moves
            // its contents as it grows. The position is taken before the push, so it is that of
            // the new entry.
            fByID[{info.scriptClass, element.id}] = fBindings.size();
            // Element and provider are plain pointers into the registration, which must outlive
            // the binding.
            fBindings.push_back({info.scriptClass, &element, provider});
            // A name used by several classes, such as "name" on documents and pages, is listed
            // once.
            if (std::find(fAllNames.begin(), fAllNames.end(), element.name) == fAllNames.end())
                fAllNames.push_back(element.name);
        }
    }
}

void Dictionary::rebuild(uint64_t generation)
{
    fGeneration = generation;
    // The tables must be emptied together: the maps hold positions in fBindings, and the bindings
    // point into fDefined and the plug-ins. A list left in fByClass would hold positions from
    // before the rebuild.
    fBindings.clear();
    fByID.clear();
    fByClass.clear();
    fClassNames.clear();
    fAllNames.clear();
    fErrorStrings.clear();
    fErrorServices.clear();
    fDefined.clear();
    // Added first, so a plug-in cannot replace one of the host's elements or class names.
    add(&hostProvider(), hostDictionary());
    for (const auto& plugIn : Session::current().plugIns().plugIns()) {
        for (const ScriptProviderRegistration& registration : plugIn->scriptProviders) {
            add(registration.provider.get(), registration.dictionary);
            // A preference object's property lives on the application; a dictionary that does not
            // list it gets it under its four characters.
            auto* prefs = dynamic_cast<PrefsScriptProvider*>(registration.provider.get());
            if (!prefs)
                continue;
            for (const PrefsScriptProvider::Preference& preference : prefs->preferences()) {
                // Already served on the application by the host, by this dictionary or by an
                // earlier plug-in, so no element is made for it.
                if (fByID.count({kScriptApplication, preference.propertyID}))
                    continue;
                auto element = std::make_unique<ScriptElementInfo>(
                    hostElements::property(preference.propertyID, scriptIDText(preference.propertyID).c_str(),
                                           ScriptValueKind::Object));
                // Each element is allocated on its own, so the pointer in its binding stays good
                // while fDefined grows.
                fDefined.push_back(std::move(element));
                fByID[{kScriptApplication, preference.propertyID}] = fBindings.size();
                fBindings.push_back({kScriptApplication, fDefined.back().get(), prefs});
                fAllNames.push_back(fDefined.back()->name);
            }
        }
        // The text tables are copied, while the error services below are kept as plain pointers to
        // objects the plug-in owns.
        fErrorStrings.insert(fErrorStrings.end(), plugIn->errorStrings.begin(), plugIn->errorStrings.end());
        for (const auto& range : plugIn->errorServices)
            fErrorServices.push_back({range.first, range.last, range.service.get()});
    }
}

// Builds the list for a class on first use and keeps it until the next rebuild. A class without
// elements gets an empty list, which is kept as well.
const std::vector<std::pair<std::string, size_t>>& Dictionary::elementsOf(ScriptID objectClass)
{
    auto found = fByClass.find(objectClass);
    if (found != fByClass.end())
        return found->second;
    std::vector<std::pair<std::string, size_t>>& elements = fByClass[objectClass];
    // The class itself comes before its parent, so when both have an element of the same name the
    // class's own is kept. A text frame lists "contents" first and then the page item's elements.
    for (ScriptID c = objectClass; c != 0; c = parentOf(c)) {
        for (const auto& [key, index] : fByID) {
            if (key.first != c)
                continue;
            const std::string& name = fBindings[index].element->name;
            const bool known = std::any_of(elements.begin(), elements.end(),
                                           [&](const auto& entry) { return entry.first == name; });
            if (!known)
                elements.emplace_back(name, index);
        }
    }
    return elements;
}

const Binding* Dictionary::find(ScriptID objectClass, ScriptID id) const
{
    // Follows the same path as elementsOf but compares IDs, so an element of the class hides the
    // parent's element with that ID.
    for (ScriptID c = objectClass; c != 0; c = parentOf(c)) {
        auto it = fByID.find({c, id});
        if (it != fByID.end())
            return &fBindings[it->second];
    }
    return nullptr;
}

// The value 0 ends the loops that climb from class to parent, so a class must never lead back to
// itself. Anything a plug-in adds to the page item class reaches the five kinds named here.
ScriptID Dictionary::parentOf(ScriptID objectClass) const
{
    switch (objectClass) {
    case kScriptTextFrame:
    case kScriptGraphicFrame:
    case kScriptGroup:
    case kScriptButton:
    case kScriptMultiState: return kScriptPageItem;
    default: return 0;
    }
}

std::string Dictionary::className(ScriptID objectClass) const
{
    auto it = fClassNames.find(objectClass);
    // A class that no dictionary names is shown by its ID, as in 'abcd' object.
    return it != fClassNames.end() ? it->second : "'" + scriptIDText(objectClass) + "' object";
}

std::string Dictionary::nameOf(ScriptID id) const
{
    // Bindings are in the order they were added, so a host name comes before a plug-in's for the
    // same ID.
    for (const Binding& binding : fBindings)
        if (binding.element->id == id)
            return binding.element->name;
    return {};
}

// Asks the plug-ins' error services, then their text tables, and only then the host's own texts,
// so a plug-in whose range covers a host code can reword it. Ranges include both ends.
std::u16string Dictionary::errorText(ErrorCode code) const
{
    for (const ServiceRange& range : fErrorServices) {
        if (code < range.first || code > range.last)
            continue;
        const std::u16string text = range.service->GetUserErrorString(code).text();
        // A service may have no text for a code inside its range; the search then goes on instead
        // of showing an empty message.
        if (!text.empty())
            return text;
    }
    for (const ErrorStringService& service : fErrorStrings) {
        if (code < service.first || code > service.last)
            continue;
        auto it = service.texts.find(code);
        if (it != service.texts.end())
            return it->second;
    }
    switch (code) {
    case kScriptErrorNotServed: return u"no script provider serves the element";
    case kScriptErrorObjectGone: return u"object no longer exists";
    case kScriptErrorReadOnly: return u"the property is read-only";
    case kScriptErrorTooDeep: return u"scripts are nested too deeply";
    case kScriptErrorProviderFailed: return u"the script provider failed";
    case kScriptErrorBadValue: return u"the value cannot be passed to the host";
    case kScriptErrorWrongParameterType: return u"a parameter has the wrong kind of value";
    default: break;
    }
    // The code number is kept in the message, so an error that nobody describes can still be told
    // from others.
    return u"script element failed (code " + HostText::fromUTF8(std::to_string(code)) + u")";
}

ErrorCode callElement(const Binding& binding, IScriptRequestData& request, IScript& target, std::string& failure)
{
    // Tested on every call, because a script can hold an object after it was deleted or its
    // document was closed.
    if (!target.IsValid())
        return kScriptErrorObjectGone;
    // No exception from a provider passes beyond this function. The failure text is written only
    // when one is caught; an error code that the provider returns goes to the caller unchanged and
    // leaves the text as it was.
    try {
        if (binding.element->type == ScriptElementInfo::Type::Method)
            return binding.provider->HandleMethod(binding.element->id, &request, &target);
        return binding.provider->AccessProperty(binding.element->id, &request, &target);
    } catch (const std::exception& thrown) {
        failure = thrown.what();
    } catch (...) {
        failure = "unknown exception";
    }
    // Reached only after one of the handlers above, since both calls in the try block return
    // directly.
    return kScriptErrorProviderFailed;
}

} // namespace host::scripting
