/*
 * Keeps a tree of tagged XML elements in step with a document's stories, tables and page items. A
 * text element is held by two marker characters in its story and by a range in that story's
 * StoryStructure that records where they stand. Changes go through commands: run hands the
 * document to a lambda, which edits text, ranges, tree links and back references together. Text
 * edits come back through the hooks registered at the end: checkEdit refuses one that would split
 * a marker pair, and followEdit shifts the ranges afterwards and drops elements whose markers
 * went.
 */
#include "host/Structure.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string_view>
#include <unordered_map>

#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include "host/ClassRegistry.h"
#include "host/CmdUtils.h"
#include "host/DocumentFile.h"
#include "host/Hierarchy.h"
#include "host/Interactive.h"
#include "host/HostText.h"
#include "host/LayoutCommands.h"
#include "host/JsonFields.h"
#include "host/LayoutUtils.h"
#include "host/Session.h"
#include "host/TextEditHooks.h"
#include "host/TextFrames.h"
#include "host/TextModel.h"

namespace host {

namespace {

const char* const kFollower = "structure";
// The character at both ends of a range or table element. It is real story text, so adding or
// removing an element shifts the indexes behind it.
constexpr char32_t kMarker = kTextChar_ZeroWidthNoBreak;

} // namespace

// ---- Components ----

const XMLElement* XMLReference::Instantiate() const
{
    // The open check comes before the pointer is used, since a reference can outlive its document.
    // A closed document and a deleted element both give null.
    return fDatabase && Session::current().isOpen(fDatabase) ? fDatabase->query<XMLElement>(fUID) : nullptr;
}

void XMLReferenceData::write(nlohmann::json& out) const
{
    out = {{"element", element}};
}

bool XMLReferenceData::read(const nlohmann::json& in, std::string& error)
{
    // The default of a missing key is a signed 0, which is not an unsigned number, so a missing
    // element is refused just like a negative or a text one.
    if (!in.is_object() || !in.value("element", nlohmann::json(0)).is_number_unsigned())
        return error = "element must be a UID", false;
    element = in.value("element", kInvalidUID);
    return true;
}

void XMLTag::write(nlohmann::json& out) const
{
    out = {{"name", HostText::toUTF8(name)}};
}

bool XMLTag::read(const nlohmann::json& in, std::string& error)
{
    return JsonFields::readString(in, "name", name, error);
}

void XMLTagList::write(nlohmann::json& out) const
{
    out = {{"tags", tags}, {"root", root}, {"backingStore", backingStore}};
}

bool XMLTagList::read(const nlohmann::json& in, std::string& error)
{
    if (!JsonFields::readUIDs(in, "tags", tags, error))
        return false;
    // Both UIDs may be absent from the data and then read as kInvalidUID, which the lookups below
    // take as not made yet.
    root = in.value("root", kInvalidUID);
    backingStore = in.value("backingStore", kInvalidUID);
    return true;
}

std::u16string XMLElement::GetTagString() const
{
    // Empty when the element belongs to no database or its tag object is gone.
    const XMLTag* t = GetDataBase() ? GetDataBase()->query<XMLTag>(tag) : nullptr;
    return t ? t->name : u"";
}

bool XMLElement::HasAttribute(const std::u16string& name) const
{
    return std::any_of(attributes.begin(), attributes.end(), [&](const auto& a) { return a.first == name; });
}

std::u16string XMLElement::GetAttributeValue(const std::u16string& name) const
{
    // An absent attribute and one with an empty value both give an empty string; HasAttribute
    // tells them apart.
    for (const auto& a : attributes)
        if (a.first == name)
            return a.second;
    return {};
}

void XMLElement::write(nlohmann::json& out) const
{
    // Name and value pairs go into an array, not an object, so the attributes keep their order
    // when read back.
    nlohmann::json attrs = nlohmann::json::array();
    for (const auto& [name, value] : attributes)
        attrs.push_back({HostText::toUTF8(name), HostText::toUTF8(value)});
    out = {{"tag", tag}, {"attributes", attrs}, {"parent", parent}, {"children", children}, {"contentKind", contentKind},
           {"content", content}};
    // The address is written for cell elements alone, and read demands it for exactly that kind.
    if (contentKind == kXMLContentCell)
        out["cell"] = {cell.row, cell.col};
}

bool XMLElement::read(const nlohmann::json& in, std::string& error)
{
    // A missing tag, a cell element without its address or a value of the wrong type throws, and
    // the catch turns that into the error text. Fields read before the failing one keep their new
    // values.
    try {
        tag = in.at("tag").get<UID>();
        attributes.clear();
        for (const nlohmann::json& a : in.value("attributes", nlohmann::json::array()))
            attributes.push_back({HostText::fromUTF8(a.at(0).get<std::string>()), HostText::fromUTF8(a.at(1).get<std::string>())});
        parent = in.value("parent", kInvalidUID);
        children = in.value("children", std::vector<UID>{});
        contentKind = in.value("contentKind", 0);
        content = in.value("content", kInvalidUID);
        if (contentKind < kXMLContentNone || contentKind > kXMLContentRange)
            return error = "contentKind must be 0 to 4", false;
        if (contentKind == kXMLContentCell)
            cell = {in.at("cell").at(0).get<int32_t>(), in.at("cell").at(1).get<int32_t>()};
    } catch (const nlohmann::json::exception& e) {
        error = std::string("element: ") + e.what();
        return false;
    }
    return true;
}

const StoryStructure::Range* StoryStructure::find(UID element) const
{
    // The index pairs element UIDs with positions in ranges, sorted by UID. A size mismatch marks
    // it as out of date; SIZE_MAX in fIndexedSize forces a rebuild, because no vector has that
    // size.
    if (fIndexedSize != ranges.size() || fIndex.size() != ranges.size()) {
        fIndex.clear();
        for (size_t i = 0; i < ranges.size(); ++i)
            fIndex.push_back({ranges[i].element, i});
        std::sort(fIndex.begin(), fIndex.end());
        fIndexedSize = ranges.size();
    }
    // Position 0 is the smallest second value, so the search lands on the first entry of the
    // element if there is one.
    auto it = std::lower_bound(fIndex.begin(), fIndex.end(), std::make_pair(element, size_t(0)));
    // The entry is checked against the range it points to before it is believed. If two ranges
    // swapped places, the index may send element A to position 0 where B now stands; the test
    // fails and the scan below finds A.
    if (it != fIndex.end() && it->first == element && it->second < ranges.size() && ranges[it->second].element == element)
        return &ranges[it->second];
    // The index is stale when ranges moved without changing their count: look again.
    for (const Range& r : ranges)
        if (r.element == element) {
            // Makes the next find rebuild the index, so the linear scan is paid once and not on
            // each call.
            fIndexedSize = SIZE_MAX;
            return &r;
        }
    return nullptr;
}

void StoryStructure::insert(const Range& range)
{
    // Keeps ranges sorted by start, which the binary search of elementAt and the early exits of
    // checkEdit and followRangeCopied rely on. A range with an equal start goes in front of the
    // one already there.
    auto at = std::lower_bound(ranges.begin(), ranges.end(), range.start,
                               [](const Range& r, int32_t start) { return r.start < start; });
    const size_t place = static_cast<size_t>(at - ranges.begin());
    // Taken before the insertion, which changes the size that the test compares.
    const bool indexed = fIndexedSize == ranges.size() && fIndex.size() == ranges.size();
    ranges.insert(at, range);
    // An index that was out of date is not repaired here; find rebuilds it when it is next asked.
    if (!indexed) {
        fIndexedSize = SIZE_MAX;
        return;
    }
    // The index follows: the ranges after the new one moved up by one.
    if (place + 1 < ranges.size())
        for (auto& [element, i] : fIndex)
            if (i >= place)
                ++i;
    // With ranges starting at 2 and 9, a new one starting at 5 gets place 1: the entry of the
    // range at 9 has just moved from 1 to 2, and the new entry goes in by UID order with position
    // 1.
    const std::pair<UID, size_t> entry{range.element, place};
    fIndex.insert(std::lower_bound(fIndex.begin(), fIndex.end(), entry), entry);
    fIndexedSize = ranges.size();
}

void StoryStructure::write(nlohmann::json& out) const
{
    out = nlohmann::json::array();
    for (const Range& r : ranges)
        out.push_back({r.element, r.start, r.end});
}

bool StoryStructure::read(const nlohmann::json& in, std::string& error)
{
    ranges.clear();
    // The old index describes the ranges just cleared and could match the new count by chance.
    fIndexedSize = SIZE_MAX;
    if (!in.is_array())
        return error = "must be an array of [element, start, end]", false;
    for (const nlohmann::json& item : in) {
        if (!item.is_array() || item.size() != 3 || !item[0].is_number_unsigned() || !item[1].is_number_integer() ||
            !item[2].is_number_integer())
            return error = "must be an array of [element, start, end]", false;
        const Range r{item[0].get<UID>(), item[1].get<int32_t>(), item[2].get<int32_t>()};
        // Starts must strictly rise and each end must lie after its start. Ranges 0 to 9 and 3 to
        // 5 pass as a nested pair; two ranges starting at 3 are refused, since one index can carry
        // one marker.
        if (r.end <= r.start || (!ranges.empty() && r.start <= ranges.back().start))
            return error = "ranges must be in text order with their end after their start", false;
        ranges.push_back(r);
    }
    return true;
}

// ---- Reading ----

namespace {

const XMLElement* elementOf(const Database& db, UID uid)
{
    return db.query<XMLElement>(uid);
}

// The story that holds an element's text (kInvalidUID for none).
UID storyOfElement(const Database& db, const XMLElement& e)
{
    // A range element names its story directly, a table or cell element reaches it through the
    // table, and an item element has one only when its content is itself a story. An item element
    // for another page item, or an element without content, has no text.
    switch (e.contentKind) {
    case kXMLContentRange:
        return e.content;
    case kXMLContentTable:
    case kXMLContentCell: {
        const TableModel* table = db.query<TableModel>(e.content);
        return table ? table->story : kInvalidUID;
    }
    case kXMLContentItem:
        return db.query<TextModel>(e.content) ? e.content : kInvalidUID;
    default:
        return kInvalidUID;
    }
}

// Gives the first and last index of an element, both inclusive, but what stands there depends on
// the kind: markers for ranges and tables, the first and last character of the thread for cells,
// the whole text for a story's element. When it returns false, start and end are left as they
// were.
bool indicesOf(const Database& db, UID uid, int32_t& start, int32_t& end)
{
    const XMLElement* e = elementOf(db, uid);
    if (!e)
        return false;
    const UID story = storyOfElement(db, *e);
    if (e->contentKind == kXMLContentRange || e->contentKind == kXMLContentTable) {
        const StoryStructure* s = db.query<StoryStructure>(story);
        const StoryStructure::Range* r = s ? s->find(uid) : nullptr;
        if (!r)
            return false;
        start = r->start, end = r->end;
        return true;
    }
    if (e->contentKind == kXMLContentCell) {
        const TableTextContainer* c = db.query<TableTextContainer>(e->content);
        const std::optional<CellThread> t = c ? c->GetCellThread(e->cell) : std::nullopt;
        if (!t)
            return false;
        // A cell has no markers of its own. A thread starting at 20 with a span of 6 gives 20 to
        // 25.
        start = t->start, end = t->start + t->span - 1;
        return true;
    }
    // Only an item element can get here with a story, and storyOfElement has already found a
    // TextModel on it, so the query below needs no null check.
    if (story != kInvalidUID) {
        start = 0, end = db.query<TextModel>(story)->TotalLength() - 1;
        return true;
    }
    return false;
}

// Whether the element's content (between its markers) holds the index.
bool holds(const Database& db, UID uid, int32_t index)
{
    int32_t start = 0, end = 0;
    if (!indicesOf(db, uid, start, end))
        return false;
    const XMLElement* e = elementOf(db, uid);
    // The markers themselves count as outside: with markers at 4 and 9 the element holds 5 to 8.
    // An index on a start marker therefore belongs to the parent.
    if (e->contentKind == kXMLContentRange || e->contentKind == kXMLContentTable)
        return start < index && index < end;
    // The last character of the cell's thread is left out, so an index on it falls back to the
    // table's element in elementAt.
    if (e->contentKind == kXMLContentCell)
        return start <= index && index < end;
    return index >= start && index <= end;
}

UID storyElement(const Database& db, UID story)
{
    const XMLReferenceData* data = db.query<XMLReferenceData>(story);
    return data ? data->element : kInvalidUID;
}

// Finds the innermost element around an index in three steps: the text ranges, then the cell when
// the range found is a table, then the story's own element as the fallback. Gives kInvalidUID in a
// story without structure.
UID elementAt(const Database& db, UID story, int32_t index)
{
    const StoryStructure* s = db.query<StoryStructure>(story);
    UID found = kInvalidUID;
    if (s && !s->ranges.empty()) {
        auto it = std::lower_bound(s->ranges.begin(), s->ranges.end(), index,
                                   [](const StoryStructure::Range& r, int32_t i) { return r.start < i; });
        // Marker pairs nest, so the innermost holder is the last range to start before the index
        // or one of its ancestors. With an outer pair at 2 and 20, an inner one at 5 and 8 and
        // index 12, the search starts at the inner element, which does not hold 12, and climbs to
        // the outer one, which does.
        if (it != s->ranges.begin()) {
            // The range starting last before the index, or the nearest of its ancestors that holds it.
            for (UID uid = std::prev(it)->element; uid != kInvalidUID; uid = elementOf(db, uid)->parent) {
                const XMLElement* e = elementOf(db, uid);
                // Must come before the loop's step, which reads the parent of the same element
                // without a test.
                if (!e)
                    break;
                if (holds(db, uid, index)) {
                    found = uid;
                    break;
                }
            }
        }
    }
    // Inside a tagged table, the cell's element when the index lies in its text.
    if (found != kInvalidUID && elementOf(db, found)->contentKind == kXMLContentTable) {
        const XMLElement* t = elementOf(db, found);
        const TableTextContainer* c = db.query<TableTextContainer>(t->content);
        const TableModel* m = db.query<TableModel>(t->content);
        if (c && m)
            if (const std::optional<GridAddress> cell = c->GetCellAt(index)) {
                // A table's cells have no entries in the story's ranges, so the climb above stops
                // at the table's element and the cell has to be asked through the grid.
                const UID cellElement = m->cellAt(*cell).element;
                if (cellElement != kInvalidUID && holds(db, cellElement, index))
                    found = cellElement;
            }
    }
    if (found == kInvalidUID) {
        // Reached for text outside all ranges, and for stories that have an element but no ranges
        // yet.
        const UID whole = storyElement(db, story);
        if (whole != kInvalidUID && holds(db, whole, index))
            found = whole;
    }
    return found;
}

// The children of elements by the value of one of their attributes, for each parent, tag and
// attribute that a lookup asked for. It follows the database's log of structure changes, so that
// a change costs the changed elements only; a log that restarted has the children read again.
class ChildrenByAttribute : public Database::Cache {
public:
    // The document's index, brought up to its changes.
    static ChildrenByAttribute& of(const Database& db)
    {
        auto& index = db.structureCache<ChildrenByAttribute>();
        // Must run before a lookup is answered; without it find would serve values from before the
        // latest changes.
        index.update(db);
        return index;
    }

    // The children of the parent with the tag and the attribute's value, in the parent's order.
    std::vector<UID> find(const Database& db, UID parent, UID tag, const std::u16string& attribute,
                          const std::u16string& value)
    {
        const Key key{parent, tag, attribute};
        auto it = fLookups.find(key);
        // The first question for a parent, tag and attribute reads the parent's children once.
        // Later ones are answered from the maps, which update keeps current.
        if (it == fLookups.end()) {
            it = fLookups.emplace(key, Lookup()).first;
            it->second.readAll(db, key);
        }
        const auto bucket = it->second.byValue.find(value);
        // Asked on each call because the parent may have been deleted since the lookup was filled.
        const XMLElement* p = db.query<XMLElement>(parent);
        if (bucket == it->second.byValue.end() || !p)
            return {};
        // Taken in the parent's order (and only those the parent lists): one pass over its
        // children's UIDs, with nothing read from the children themselves.
        const std::vector<UID>& candidates = bucket->second;
        std::vector<UID> found;
        // The bucket is in the order in which elements were read, and a changed element moves to
        // its end, so its own order says nothing about the tree.
        for (UID child : p->children)
            if (std::find(candidates.begin(), candidates.end(), child) != candidates.end() &&
                std::find(found.begin(), found.end(), child) == found.end()) {
                found.push_back(child);
                // Nothing more can be found once all the candidates are placed, which spares the
                // rest of a long child list.
                if (found.size() == candidates.size())
                    break;
            }
        return found;
    }

private:
    // Compared member by member, which gives the ordering that the map of lookups needs.
    struct Key {
        UID parent = kInvalidUID;
        UID tag = kInvalidUID;
        std::u16string attribute;
        friend auto operator<=>(const Key&, const Key&) = default;
    };

    // Two maps that mirror each other: byValue answers the questions, and valueOf remembers which
    // bucket an element sits in, so a changed element can be taken out without searching the other
    // buckets. Both must change together.
    struct Lookup {
        std::unordered_map<std::u16string, std::vector<UID>> byValue;
        std::unordered_map<UID, std::u16string> valueOf;

        void readAll(const Database& db, const Key& key)
        {
            byValue.clear();
            valueOf.clear();
            if (const XMLElement* p = db.query<XMLElement>(key.parent))
                for (UID child : p->children)
                    read(db, key, child);
        }

        // Takes the element as it is now: indexed when it is a child of the parent with the tag.
        void read(const Database& db, const Key& key, UID uid)
        {
            // The element leaves its old bucket first, whatever became of it. An attribute going
            // from a to b would otherwise leave it listed under both values.
            if (auto known = valueOf.find(uid); known != valueOf.end()) {
                auto bucket = byValue.find(known->second);
                if (bucket != byValue.end()) {
                    std::erase(bucket->second, uid);
                    // Empty buckets are dropped, so values no longer in use do not pile up.
                    if (bucket->second.empty())
                        byValue.erase(bucket);
                }
                valueOf.erase(known);
            }
            const XMLElement* element = db.query<XMLElement>(uid);
            // A deleted, moved or retagged element ends here: already out of its old bucket, and
            // in no new one.
            if (!element || element->parent != key.parent || element->tag != key.tag)
                return;
            // An element without the attribute is filed under the empty value, so a lookup for an
            // empty value also finds children that lack the attribute.
            const std::u16string value = element->GetAttributeValue(key.attribute);
            byValue[value].push_back(uid);
            valueOf.emplace(uid, value);
        }
    };

    void update(const Database& db)
    {
        const std::vector<UID>& log = db.structureChanges();
        // Another serial, or a log shorter than what was already read, means that the position
        // fRead no longer fits the log. Each known lookup is then read again from its parent's
        // children.
        if (fSerial != db.structureChangesSerial() || fRead > log.size()) {
            fSerial = db.structureChangesSerial();
            fRead = log.size();
            for (auto& [key, lookup] : fLookups)
                lookup.readAll(db, key);
            return;
        }
        // Each new log entry is offered to each lookup, and read decides whether it concerns it.
        // With 10 entries read and 13 in the log, three elements are looked at, however many
        // children the parents have.
        for (; fRead < log.size(); ++fRead)
            for (auto& [key, lookup] : fLookups)
                lookup.read(db, key, log[fRead]);
    }

    // All bits set until the first update stores the log's own serial here.
    uint64_t fSerial = ~uint64_t{0};
    size_t fRead = 0;
    std::map<Key, Lookup> fLookups;
};

} // namespace

std::vector<XMLReference> XMLUtils::FindChildElements(const XMLReference& parent, UID tag,
                                                      const std::u16string& attribute,
                                                      const std::u16string& value) const
{
    // The pointer is not followed until Instantiate has shown that the document is still open.
    Database* db = parent.GetDataBase();
    if (!parent.Instantiate())
        return {};
    std::vector<XMLReference> found;
    for (UID uid : ChildrenByAttribute::of(*db).find(*db, parent.GetUID(), tag, attribute, value))
        found.emplace_back(db, uid);
    return found;
}

XMLReference XMLUtils::QueryRootElement(Database* db) const
{
    const XMLTagList* list = QueryTagList(db);
    // A document without a root gives the invalid reference; nothing is made here, unlike in
    // ensureRoot.
    return list && list->root != kInvalidUID ? XMLReference(db, list->root) : kInvalidXMLReference;
}

const XMLTagList* XMLUtils::QueryTagList(const Database* db) const
{
    // The tag list sits on the document's root object and is the entry to the tags, the root
    // element and the backing store.
    return db ? db->query<XMLTagList>(db->GetRootUID()) : nullptr;
}

UID XMLUtils::FindTag(const Database* db, const std::u16string& name) const
{
    const XMLTagList* list = QueryTagList(db);
    // Names are compared exactly, upper and lower case being different, and a listed tag whose
    // object is gone is passed over.
    for (size_t i = 0; list && i < list->tags.size(); ++i) {
        const XMLTag* tag = db->query<XMLTag>(list->tags[i]);
        if (tag && tag->name == name)
            return list->tags[i];
    }
    return kInvalidUID;
}

UIDRef XMLUtils::GetBackingStore(Database* db) const
{
    const XMLTagList* list = QueryTagList(db);
    return list && list->backingStore != kInvalidUID ? UIDRef(db, list->backingStore) : UIDRef::gNull;
}

const XMLReferenceData* XMLUtils::QueryXMLReferenceData(const UIDRef& item, bool) const
{
    const Database* db = item.GetDataBase();
    const XMLReferenceData* own = db ? db->query<XMLReferenceData>(item.GetUID()) : nullptr;
    // An element on the item itself wins over the story's. Without a document the answer is null.
    if (!db || (own && own->element != kInvalidUID))
        return own;
    // A text frame (its spline or its multi-column item) answers with its story's element.
    UID story = kInvalidUID;
    // The item may be the multi-column frame itself, or a spline whose first child is that frame;
    // both lead to the story.
    if (const MultiColumnTextFrame* frame = db->query<MultiColumnTextFrame>(item.GetUID()))
        story = frame->GetTextModelUID();
    else if (const Hierarchy* hier = db->query<Hierarchy>(item.GetUID()); hier && hier->GetChildCount() > 0)
        if (const MultiColumnTextFrame* child = db->query<MultiColumnTextFrame>(hier->GetChildUID(0)))
            story = child->GetTextModelUID();
    const XMLReferenceData* text = story != kInvalidUID ? db->query<XMLReferenceData>(story) : nullptr;
    // When no element is found, the item's own data comes back if it has any. A caller can so tell
    // an item that can carry an element but has none from one that cannot carry one, which gives
    // null.
    return text && text->element != kInvalidUID ? text : own;
}

XMLReference XMLUtils::GetElementAt(const UIDRef& story, int32_t index) const
{
    Database* db = story.GetDataBase();
    const UID uid = db ? elementAt(*db, story.GetUID(), index) : kInvalidUID;
    return uid == kInvalidUID ? kInvalidXMLReference : XMLReference(db, uid);
}

bool XMLUtils::GetElementIndices(const XMLReference& element, int32_t& start, int32_t& end) const
{
    return element.GetDataBase() && indicesOf(*element.GetDataBase(), element.GetUID(), start, end);
}

// ---- Changing ----

namespace {

// A structure command: its work runs on the document of its item list.
class StructureCmd : public Command {
public:
    // Six command classes share this one type. What a command does lies in work, which run sets
    // before processing, so a command made elsewhere without it fails in Do.
    explicit StructureCmd(ClassID cls) : Command(cls) {}
    std::function<void(Database&)> work;

protected:
    void Do() override
    {
        Database* db = GetItemList().GetDataBase();
        if (!db || !work)
            return fail(u"the structure command names no document");
        work(*db);
    }
};

// The way for the facades below to change a document. Their lambdas capture locals by reference,
// which holds because the command is processed and destroyed before run returns.
ErrorCode run(ClassID cls, Database* db, std::function<void(Database&)> work)
{
    std::unique_ptr<Command> command = CmdUtils::CreateCommand(cls);
    if (!command || !db) {
        Session::current().SetGlobalErrorCode(kFailure, u"the structure command cannot be made");
        return kFailure;
    }
    // The cast is unchecked: cls must be one of the classes that registerAll ties to StructureCmd.
    auto* cmd = static_cast<StructureCmd*>(command.get());
    cmd->work = std::move(work);
    // The list has no items; it is there to carry the database to Do.
    cmd->SetItemList(UIDList(db));
    return CmdUtils::ProcessCommand(cmd);
}

// Accepts an ASCII letter, an underscore, a colon or a UTF-16 unit above 0x7f at the start, and
// digits, hyphens and dots after that. So h1 passes, while 1h, an empty name and a name with a
// space do not.
bool validName(const std::u16string& name)
{
    if (name.empty())
        return false;
    auto first = [](char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_' || c == u':' || c > 0x7f; };
    if (!first(name[0]))
        return false;
    return std::all_of(name.begin(), name.end(), [&](char16_t c) {
        return first(c) || (c >= u'0' && c <= u'9') || c == u'-' || c == u'.';
    });
}

// The callers first make sure with a query that the document has a tag list, since the result is
// used without a test.
XMLTagList* tagList(Database& db)
{
    return db.modify<XMLTagList>(db.GetRootUID());
}

// Find or make: a known name gives its tag, so two elements tagged by the same name share one tag
// object. kInvalidUID means that the name is not valid, that the document has no tag list or that
// no object could be made.
UID makeTag(Database& db, const std::u16string& name)
{
    const UID have = XMLUtils().FindTag(&db, name);
    if (have != kInvalidUID)
        return have;
    if (!validName(name) || !db.query<XMLTagList>(db.GetRootUID()))
        return kInvalidUID;
    const UID tag = db.createObject(kXMLTagBoss);
    if (tag == kInvalidUID)
        return kInvalidUID;
    db.modify<XMLTag>(tag)->name = name;
    tagList(db)->tags.push_back(tag);
    return tag;
}

// Sets the element's own fields only. The caller must still list it among its parent's children
// and set the back reference on its content; until then the tree and the element disagree.
UID makeElement(Database& db, UID tag, UID parent, int32_t kind, UID content)
{
    const UID uid = db.createObject(kXMLElementBoss);
    if (uid == kInvalidUID)
        return kInvalidUID;
    XMLElement* e = db.modify<XMLElement>(uid);
    e->tag = tag;
    e->parent = parent;
    e->contentKind = kind;
    e->content = content;
    return uid;
}

// Can be called again at no cost: an existing root is returned as it is. The root has no parent
// and no content.
UID ensureRoot(Database& db)
{
    const XMLTagList* list = db.query<XMLTagList>(db.GetRootUID());
    if (!list)
        return kInvalidUID;
    if (list->root != kInvalidUID)
        return list->root;
    const UID root = makeElement(db, makeTag(db, u"Root"), kInvalidUID, kXMLContentNone, kInvalidUID);
    if (root != kInvalidUID)
        tagList(db)->root = root;
    return root;
}

// Puts a child into a parent's children: text children in text order, others at the index.
void adopt(Database& db, UID parent, UID child, int32_t index)
{
    XMLElement* p = db.modify<XMLElement>(parent);
    int32_t start = 0, end = 0;
    // The given index is dropped when the child has text and the parent has content, so children
    // that hold text stay in reading order. Under a parent without content, such as the root, the
    // caller's index counts.
    if (indicesOf(db, child, start, end) && elementOf(db, parent)->contentKind != kXMLContentNone) {
        index = 0;
        // Counts the siblings starting before the child. With siblings at 3, 10 and 15 and a child
        // at 12, the index becomes 2. Siblings without text are not counted.
        for (UID sibling : p->children) {
            int32_t s = 0, e = 0;
            if (indicesOf(db, sibling, s, e) && s < start)
                ++index;
        }
        p = db.modify<XMLElement>(parent);
    }
    // An index out of range, such as the -1 that many callers pass, appends.
    if (index < 0 || index > static_cast<int32_t>(p->children.size()))
        index = static_cast<int32_t>(p->children.size());
    p->children.insert(p->children.begin() + index, child);
    // Completes the link in both directions. An old parent is not told, so a child that had one
    // must go through disown first.
    db.modify<XMLElement>(child)->parent = parent;
}

// Takes the child out of its parent's list but leaves the child's own parent field alone; the
// caller gives it a new parent or deletes it.
void disown(Database& db, UID child)
{
    const XMLElement* e = elementOf(db, child);
    if (e && e->parent != kInvalidUID && elementOf(db, e->parent))
        std::erase(db.modify<XMLElement>(e->parent)->children, child);
}

// The story's element, made under the root with the tag "Story" when the story has none.
UID ensureStoryElement(Database& db, UID story)
{
    const UID have = storyElement(db, story);
    if (have != kInvalidUID)
        return have;
    const UID root = ensureRoot(db);
    // Made without a parent because adopt sets it. The content link runs from the element to the
    // story here, and the line at the end adds the one back.
    const UID uid = root ? makeElement(db, makeTag(db, u"Story"), kInvalidUID, kXMLContentItem, story) : kInvalidUID;
    if (uid == kInvalidUID)
        return kInvalidUID;
    adopt(db, root, uid, -1);
    // Without this back reference storyElement would not find the element, and the next call would
    // make a second one.
    db.modify<XMLReferenceData>(story)->element = uid;
    return uid;
}

// The elements of a subtree, the element first.
void collect(const Database& db, UID uid, std::vector<UID>& out)
{
    // A UID that names no element contributes nothing, nor do children that only it could lead to.
    const XMLElement* e = elementOf(db, uid);
    if (!e)
        return;
    out.push_back(uid);
    for (UID child : e->children)
        collect(db, child, out);
}

// Deletes the elements of a set: their ranges leave their stories (markers are the caller's),
// the objects that carried them forget them, and the surviving parents lose them.
void dropElements(Database& db, const std::vector<UID>& uids)
{
    // Tells surviving parents from those that go as well, so child lists that are about to vanish
    // are not edited.
    const std::set<UID> gone(uids.begin(), uids.end());
    // Unlinking is done for the whole set before anything is deleted, because each step still
    // reads elements, contents and parents that may belong to the set.
    for (UID uid : uids) {
        const XMLElement* e = elementOf(db, uid);
        if (!e)
            continue;
        const UID story = storyOfElement(db, *e);
        if ((e->contentKind == kXMLContentRange || e->contentKind == kXMLContentTable) && db.query<StoryStructure>(story))
            std::erase_if(db.modify<StoryStructure>(story)->ranges, [uid](const auto& r) { return r.element == uid; });
        // The content forgets the element only if it still names this one; a back reference that
        // now belongs to another element stays.
        if ((e->contentKind == kXMLContentItem || e->contentKind == kXMLContentTable) &&
            db.query<XMLReferenceData>(e->content) && db.query<XMLReferenceData>(e->content)->element == uid)
            db.modify<XMLReferenceData>(e->content)->element = kInvalidUID;
        if (e->contentKind == kXMLContentCell && db.query<TableModel>(e->content)) {
            const TableModel* m = db.query<TableModel>(e->content);
            // The stored address is tested first, since the table may have lost rows or columns
            // and no longer contain it.
            if (m->inTable(e->cell) && m->cellAt(e->cell).element == uid)
                db.modify<TableModel>(e->content)->cellAt(e->cell).element = kInvalidUID;
        }
        if (!gone.count(e->parent))
            disown(db, uid);
    }
    for (UID uid : uids)
        db.deleteObject(uid);
}

// Inserts a pair of markers around [start, end) of a story; the range of the new markers.
StoryStructure::Range insertMarkers(Database& db, UID story, int32_t start, int32_t end)
{
    // The first marker pushes the text up by one, hence end + 1 for the second. For 3 to 7 the
    // markers land at 3 and 8, with the four characters between them at 4 to 7. The element is
    // left invalid for the caller to fill in.
    TextEditHooks::editStory(db, story, start, 0, std::u32string(1, kMarker));
    TextEditHooks::editStory(db, story, end + 1, 0, std::u32string(1, kMarker));
    return {kInvalidUID, start, end + 1};
}

// Asks whether a half-open range fits between the parent's ends. With markers at 4 and 9, the
// range 5 to 9 fits, since its end is exclusive; 4 to 9 does not, since it would take in the start
// marker.
bool contains(const Database& db, UID parent, int32_t start, int32_t end)
{
    int32_t s = 0, e = 0;
    if (!indicesOf(db, parent, s, e))
        return false;
    const int32_t kind = elementOf(db, parent)->contentKind;
    if (kind == kXMLContentRange || kind == kXMLContentTable)
        return s < start && end <= e;
    if (kind == kXMLContentCell)
        return s <= start && end <= e;
    return start >= s && end <= e;
}

// Children of a parent whose text lies inside [start, end) move under the new element.
void takeChildren(Database& db, UID parent, UID element, int32_t start, int32_t end)
{
    // Collected first, because disown changes the very list that is being walked.
    std::vector<UID> moving;
    for (UID child : elementOf(db, parent)->children) {
        int32_t s = 0, e = 0;
        if (child != element && indicesOf(db, child, s, e) && s >= start && e <= end)
            moving.push_back(child);
    }
    for (UID child : moving) {
        disown(db, child);
        // Appended in the order of the old parent's list, so text children stay in reading order.
        db.modify<XMLElement>(element)->children.push_back(child);
        db.modify<XMLElement>(child)->parent = element;
    }
}

// A given tag wins over the name. If it no longer exists the call fails; it does not fall back to
// the name.
UID tagFor(Database& db, const std::u16string& name, UID tag)
{
    if (tag != kInvalidUID)
        return db.query<XMLTag>(tag) ? tag : kInvalidUID;
    return makeTag(db, name);
}

// Wraps part of a story in a new element. The checks of the range come before the markers go in,
// so a refused range leaves the text untouched. With an invalid parent the innermost element
// around the start is taken.
UID createRangeElement(Database& db, UID tag, UID story, int32_t start, int32_t end, UID parent)
{
    const TextModel* text = db.query<TextModel>(story);
    if (!text)
        return fail(u"the element's story does not exist"), kInvalidUID;
    if (text->locked)
        return fail(u"the story is locked"), kInvalidUID;
    // The end is exclusive and must stay below the story's length: in a story of 10 characters it
    // is at most 9, so the final character stays outside. An empty range is allowed and gives two
    // markers side by side.
    if (start < 0 || end < start || end >= text->TotalLength())
        return fail(u"the element's range lies outside the story"), kInvalidUID;
    // Asked as if the range were to be removed, which makes checkEdit refuse a range that takes
    // one marker of a pair. With a pair at 4 and 9, the range 6 to 12 would cross it and break the
    // nesting. The two checks after it ask about the markers themselves.
    std::u16string refusal = TextEditHooks::check(db, story, start, end - start, {});
    if (refusal.empty())
        refusal = TextEditHooks::check(db, story, start, 0, std::u32string(1, kMarker));
    if (refusal.empty())
        refusal = TextEditHooks::check(db, story, end, 0, std::u32string(1, kMarker));
    if (!refusal.empty())
        return fail(refusal), kInvalidUID;
    if (parent == kInvalidUID) {
        // Gives elementAt something to fall back on, so that a parent exists even in a story
        // tagged for the first time.
        if (ensureStoryElement(db, story) == kInvalidUID)
            return fail(u"the story cannot be tagged"), kInvalidUID;
        parent = elementAt(db, story, start);
        // A range starting at a sibling's start marker lies in the sibling's parent.
        for (const StoryStructure::Range& r : db.query<StoryStructure>(story)->ranges)
            if (r.start == start && r.element == parent)
                parent = elementOf(db, parent)->parent;
    } else if (!elementOf(db, parent) || storyOfElement(db, *elementOf(db, parent)) != story || !contains(db, parent, start, end)) {
        return fail(u"the parent element does not hold the range"), kInvalidUID;
    }
    const UID uid = makeElement(db, tag, kInvalidUID, kXMLContentRange, story);
    if (uid == kInvalidUID)
        return fail(u"no element can be made"), kInvalidUID;
    // The markers go in before the new range is recorded. In the other order followEdit would
    // treat them as ordinary inserted text and shift the new range too.
    StoryStructure::Range range = insertMarkers(db, story, start, end);
    range.element = uid;
    // Must precede adopt, which places the element by asking indicesOf for its start; without a
    // recorded range the element would be appended instead.
    db.modify<StoryStructure>(story)->insert(range);
    // Elements that lay inside the range become children of the new one, so the tree nests as the
    // markers do.
    takeChildren(db, parent, uid, range.start, range.end);
    adopt(db, parent, uid, -1);
    return uid;
}

// Removes the markers of a subtree's range elements from their stories, last first.
void removeMarkers(Database& db, const std::vector<UID>& elements)
{
    // Positions are read for the whole subtree while the ranges are still recorded; indicesOf
    // finds nothing once they are erased.
    std::map<UID, std::vector<int32_t>> markers;
    for (UID uid : elements) {
        const XMLElement* e = elementOf(db, uid);
        int32_t s = 0, end = 0;
        if (e && (e->contentKind == kXMLContentRange || e->contentKind == kXMLContentTable) && indicesOf(db, uid, s, end)) {
            markers[storyOfElement(db, *e)].push_back(s);
            markers[storyOfElement(db, *e)].push_back(end);
        }
    }
    // The ranges go before the text is touched. Markers are then deleted one at a time, and with
    // the ranges still there checkEdit would see a pair being split and followEdit would drop the
    // element by itself.
    for (UID uid : elements) {
        const XMLElement* e = elementOf(db, uid);
        const UID story = e ? storyOfElement(db, *e) : kInvalidUID;
        if (story && db.query<StoryStructure>(story))
            std::erase_if(db.modify<StoryStructure>(story)->ranges, [uid](const auto& r) { return r.element == uid; });
    }
    for (auto& [story, indexes] : markers) {
        // Sorted from high to low, so a deletion does not shift the markers still to come. For a
        // pair at 4 and 9, the one at 9 goes first and 4 stays right; the other way round, the
        // second marker would have moved to 8.
        std::sort(indexes.rbegin(), indexes.rend());
        for (int32_t index : indexes)
            TextEditHooks::editStory(db, story, index, 1, std::u32string());
    }
}

// Removes an element and its descendants but leaves their text: just the marker characters leave
// the story. The markers must go first, as their positions are found through the elements.
void deleteElement(Database& db, UID uid)
{
    std::vector<UID> subtree;
    collect(db, uid, subtree);
    removeMarkers(db, subtree);
    dropElements(db, subtree);
}

// ---- The follower ----

std::u16string checkEdit(const Database& db, UID story, int32_t position, int32_t removed, const std::u32string&)
{
    const StoryStructure* s = db.query<StoryStructure>(story);
    // An insertion cannot separate a pair, it can only widen it or move it.
    if (!s || removed <= 0)
        return {};
    for (const StoryStructure::Range& r : s->ranges) {
        // Ranges are sorted by start and end after it, so from here on both markers lie behind the
        // removed text.
        if (r.start >= position + removed)
            break;
        // For a pair at 4 and 9, removing 4 to 9 takes both and passes, removing 5 to 7 takes
        // neither and passes, and removing 4 to 6 takes the start alone and is refused.
        const bool a = r.start >= position && r.start < position + removed;
        const bool b = r.end >= position && r.end < position + removed;
        if (a != b)
            return u"the range takes one marker of a structure element without the other";
    }
    return {};
}

// Brings the recorded ranges in line with an edit that has been made, the removal first and then
// the insertion at the same position. The shifts keep the starts in order, so the list stays
// sorted.
void followEdit(Database& db, UID story, int32_t position, int32_t removed, int32_t inserted)
{
    const StoryStructure* s = db.query<StoryStructure>(story);
    if (!s || s->ranges.empty())
        return;
    std::vector<UID> gone;
    // Asked for after the test above, so a story without ranges is not opened for change on each
    // edit.
    StoryStructure* ranges = db.modify<StoryStructure>(story);
    std::vector<StoryStructure::Range> kept;
    kept.reserve(ranges->ranges.size());
    for (StoryStructure::Range r : ranges->ranges) {
        if (removed > 0) {
            // The start marker is gone, and by the rule of checkEdit the end marker with it, so
            // the element goes too.
            if (r.start >= position && r.start < position + removed) {
                gone.push_back(r.element);
                continue;
            }
            // Indexes behind the removed text move down. For a pair at 4 and 20 and five
            // characters removed at 8, the start stays at 4 and the end becomes 15.
            auto back = [&](int32_t i) { return i >= position + removed ? i - removed : i; };
            r.start = back(r.start);
            r.end = back(r.end);
        }
        // Three characters inserted at the start marker of a pair at 4 and 9 push the whole pair
        // to 7 and 12. Inserted at 9 they fall inside, giving 4 and 12; at 10 they change nothing.
        if (inserted > 0) {
            if (position <= r.start)
                r.start += inserted, r.end += inserted;
            else if (position <= r.end)
                r.end += inserted;
        }
        kept.push_back(r);
    }
    // Stored before the elements are dropped, because dropElements edits the same list.
    ranges->ranges = std::move(kept);
    if (!gone.empty()) {
        // Descendants go with their element, including the cells of a table, which have no ranges
        // of their own.
        std::vector<UID> subtree;
        for (UID uid : gone)
            collect(db, uid, subtree);
        dropElements(db, subtree);
    }
}

void followStoryDeleted(Database& db, UID story)
{
    // Elements with ranges go first, then whatever is left below the story's element.
    std::vector<UID> subtree;
    if (const StoryStructure* s = db.query<StoryStructure>(story))
        for (const StoryStructure::Range& r : s->ranges)
            collect(db, r.element, subtree);
    dropElements(db, subtree);
    const UID whole = storyElement(db, story);
    if (whole != kInvalidUID && elementOf(db, whole)) {
        std::vector<UID> rest;
        for (UID child : elementOf(db, whole)->children)
            collect(db, child, rest);
        dropElements(db, rest);
        // The story's element itself survives without content, with its tag, its attributes and
        // its place in the tree.
        XMLElement* e = db.modify<XMLElement>(whole);
        e->contentKind = kXMLContentNone;
        e->content = kInvalidUID;
    }
}

// Tables copied with a story, by source table, until the story's structure is copied.
std::map<std::pair<const Database*, UID>, UID>& copiedTables()
{
    // Filled by tableCopied, read by copyTree and cleared by followStoryCopied. The database is
    // part of the key, since UIDs of two documents can coincide.
    static std::map<std::pair<const Database*, UID>, UID> map;
    return map;
}

// Copies an element and its descendants for a copied story and returns the new UID. Positions are
// taken over from the source unchanged, as the markers were copied along with the text. The ranges
// are only gathered here, and linking the topmost copy to its parent's list is left to the caller.
UID copyTree(Database& source, UID from, Database& target, UID story, UID parent, std::vector<StoryStructure::Range>& ranges)
{
    const XMLElement* e = elementOf(source, from);
    const XMLTag* tag = e ? source.query<XMLTag>(e->tag) : nullptr;
    UID content = kInvalidUID;
    int32_t kind = e ? e->contentKind : kXMLContentNone;
    if (kind == kXMLContentRange || (kind == kXMLContentItem && e->content != kInvalidUID && source.query<TextModel>(e->content)))
        content = story;
    else if (kind == kXMLContentTable || kind == kXMLContentCell)
        content = copiedTables().count({&source, e->content}) ? copiedTables()[{&source, e->content}] : kInvalidUID;
    // Content that was not copied, such as a page item or a table without an entry, leaves a plain
    // element that keeps its tag and children.
    if (content == kInvalidUID)
        kind = kXMLContentNone;
    // The tag is carried over by name and looked up or made in the target, because its UID means
    // nothing in another document.
    const UID uid = e ? makeElement(target, makeTag(target, tag ? tag->name : u"Story"), parent, kind, content) : kInvalidUID;
    if (uid == kInvalidUID)
        return kInvalidUID;
    XMLElement* copy = target.modify<XMLElement>(uid);
    copy->attributes = e->attributes;
    copy->cell = e->cell;
    int32_t s = 0, end = 0;
    if ((kind == kXMLContentRange || kind == kXMLContentTable) && indicesOf(source, from, s, end))
        ranges.push_back({uid, s, end});
    // The copied table and its cells must name the new elements; a UID of the source would point
    // to a different object or to none.
    if (kind == kXMLContentTable)
        target.modify<XMLReferenceData>(content)->element = uid;
    if (kind == kXMLContentCell)
        target.modify<TableModel>(content)->cellAt(e->cell).element = uid;
    std::vector<UID> children;
    // A copy of the list is walked, so that elements made on the way cannot disturb it when source
    // and target are the same document.
    for (UID child : std::vector<UID>(e->children)) {
        const UID c = copyTree(source, child, target, story, uid, ranges);
        if (c != kInvalidUID)
            children.push_back(c);
    }
    target.modify<XMLElement>(uid)->children = children;
    return uid;
}

void followStoryCopied(Database& source, UID from, Database& target, UID to)
{
    const UID whole = storyElement(source, from);
    if (whole != kInvalidUID) {
        const UID root = ensureRoot(target);
        std::vector<StoryStructure::Range> ranges;
        const UID copy = root ? copyTree(source, whole, target, to, root, ranges) : kInvalidUID;
        if (copy != kInvalidUID) {
            // Added directly and not through adopt, since copyTree has set the parent already.
            target.modify<XMLElement>(root)->children.push_back(copy);
            target.modify<XMLReferenceData>(to)->element = copy;
            // The tree walk gathers ranges in the order of the child lists, while StoryStructure
            // needs them by start.
            std::sort(ranges.begin(), ranges.end(), [](const auto& a, const auto& b) { return a.start < b.start; });
            target.modify<StoryStructure>(to)->ranges = ranges;
        }
    }
    // Runs even if the story had no element, so that old entries cannot match a table in a later
    // copy from the same document.
    std::erase_if(copiedTables(), [&](const auto& entry) { return entry.first.first == &source; });
}

// The text range elements both of whose markers lie in the copied range go with the copy. One
// inside a table cell of the range stays behind with the cell.
void followRangeCopied(const Database& db, UID story, int32_t position, int32_t length, TextCopy& copy)
{
    const StoryStructure* s = db.query<StoryStructure>(story);
    if (!s)
        return;
    const int32_t end = position + length;
    // taken gives the place of an element in the copy's list, and left names those that stay
    // behind. Starts are sorted, so a parent is decided before its children and these two are
    // enough to place a child.
    std::map<UID, int32_t> taken;
    std::set<UID> left;
    for (const StoryStructure::Range& r : s->ranges) {
        if (r.start >= end)
            break;
        const XMLElement* e = elementOf(db, r.element);
        // An element that sticks out of the range is skipped but not put into left, so its
        // children inside the range can still go, as outermost ones.
        if (r.start < position || r.end >= end || !e)
            continue;
        const XMLElement* parent = elementOf(db, e->parent);
        const auto inCopy = taken.find(e->parent);
        // True when the parent is not copied but is ordinary text around the range: a range
        // element or the story's own. A cell or table as parent fails here, which keeps the text
        // elements of a table out of the copy.
        const bool outside = parent && inCopy == taken.end() && !left.count(e->parent) &&
                             (parent->contentKind == kXMLContentRange || parent->contentKind == kXMLContentItem);
        // A child of something left behind is left as well, and so is what lies below it in turn.
        if (e->contentKind != kXMLContentRange || (inCopy == taken.end() && !outside)) {
            left.insert(r.element);
            continue;
        }
        const XMLTag* tag = db.query<XMLTag>(e->tag);
        TextCopy::Element element;
        element.tag = tag ? tag->name : u"Story";
        element.attributes = e->attributes;
        // Positions are stored from the start of the copied range. Copying from 10, a pair at 12
        // and 25 becomes 2 and 15, and one inside it at 14 and 18 becomes 4 and 8 with the first
        // as its parent.
        element.start = r.start - position;
        element.end = r.end - position;
        element.parent = inCopy == taken.end() ? -1 : inCopy->second;
        // The index is noted before the push, while the size is still the place the element will
        // get.
        taken[r.element] = static_cast<int32_t>(copy.elements.size());
        copy.elements.push_back(std::move(element));
    }
}

// The pasted copy's elements are made anew in the story, the outermost ones under the element
// around the paste position (the story's own, made when the story has none).
void followRangePasted(Database& db, UID story, int32_t position, const TextCopy& copy)
{
    if (copy.elements.empty() || ensureStoryElement(db, story) == kInvalidUID)
        return;
    // Looked up before new ranges are added, so it finds the element around the paste and not one
    // of the pasted ones.
    const UID around = elementAt(db, story, position);
    std::vector<UID> made;
    // One entry for each element of the copy, failed ones included, so that the parent numbers
    // stay right.
    made.reserve(copy.elements.size());
    for (const TextCopy::Element& element : copy.elements) {
        const bool nested = element.parent >= 0 && element.parent < static_cast<int32_t>(made.size());
        const UID parent = nested ? made[static_cast<size_t>(element.parent)] : around;
        // A parent that could not be made gives no tag, so its children are passed over too.
        const UID tag = parent != kInvalidUID ? makeTag(db, element.tag) : kInvalidUID;
        const UID uid = tag != kInvalidUID ? makeElement(db, tag, kInvalidUID, kXMLContentRange, story) : kInvalidUID;
        made.push_back(uid);
        if (uid == kInvalidUID)
            continue;
        db.modify<XMLElement>(uid)->attributes = element.attributes;
        // The markers came in with the pasted text, so just the range is recorded: pasted at 100,
        // a pair stored as 2 and 15 lies at 102 and 115. It must precede adopt, which sorts by it.
        db.modify<StoryStructure>(story)->insert({uid, position + element.start, position + element.end});
        adopt(db, parent, uid, -1);
    }
}

} // namespace

// Brings a tagged table's elements in line with its grid after the grid changed: one element for
// each anchor cell, in anchor order, and none for the rest. An untagged table is left alone.
void StructureOps::syncCellElements(Database& db, UID table)
{
    const XMLReferenceData* data = db.query<XMLReferenceData>(table);
    const TableModel* model = db.query<TableModel>(table);
    if (!data || !model || data->element == kInvalidUID || !elementOf(db, data->element))
        return;
    const UID tableElement = data->element;
    UID cellTag = kInvalidUID;
    std::set<UID> used;
    // Runs parallel to the anchors, with kInvalidUID where an element is still to be made.
    std::vector<UID> order;
    for (const GridAddress& a : model->anchors()) {
        const UID have = db.query<TableModel>(table)->cellAt(a).element;
        if (have != kInvalidUID && elementOf(db, have)) {
            // New cells take the tag of the last tagged cell found, so a table tagged with another
            // name keeps it. The name Cell is used when no cell has an element.
            cellTag = elementOf(db, have)->tag;
            // The cell may have moved, for instance down by one when a row was added above it, and
            // the element's own address must follow.
            if (!(elementOf(db, have)->cell == a))
                db.modify<XMLElement>(have)->cell = a;
            used.insert(have);
            order.push_back(have);
        } else {
            order.push_back(kInvalidUID);
        }
    }
    if (cellTag == kInvalidUID)
        cellTag = makeTag(db, u"Cell");
    const std::vector<GridAddress> anchors = model->anchors();
    for (size_t i = 0; i < anchors.size(); ++i)
        if (order[i] == kInvalidUID) {
            // Both directions are set: the element learns its table and address, and the cell
            // learns its element. The parent's list is replaced as a whole further down.
            order[i] = makeElement(db, cellTag, tableElement, kXMLContentCell, table);
            db.modify<XMLElement>(order[i])->cell = anchors[i];
            db.modify<TableModel>(table)->cellAt(anchors[i]).element = order[i];
        }
    // Covered cells carry no element; elements of cells that went are deleted.
    // (Read first: changing a cell copies its row when the journal shares it.)
    const TableModel* now = db.query<TableModel>(table);
    for (int32_t r = 0; r < now->rows; ++r)
        for (int32_t c = 0; c < now->cols; ++c)
            if (!(now->cellAt({r, c}).anchor == GridAddress{r, c}) && now->cellAt({r, c}).element != kInvalidUID)
                db.modify<TableModel>(table)->cellAt({r, c}).element = kInvalidUID;
    // Whatever the table's element still lists without matching an anchor goes, with its
    // descendants.
    std::vector<UID> gone;
    for (UID child : elementOf(db, tableElement)->children)
        if (!used.count(child) && std::find(order.begin(), order.end(), child) == order.end())
            collect(db, child, gone);
    // Replaces the list in one step with the anchors' order.
    db.modify<XMLElement>(tableElement)->children = order;
    // The list no longer names these elements. With their parent cleared, dropElements does not
    // open the table's element again for each one.
    for (UID uid : gone)
        if (const XMLElement* e = elementOf(db, uid))
            if (e->parent == tableElement)
                db.modify<XMLElement>(uid)->parent = kInvalidUID;
    dropElements(db, gone);
}

// The short way after a merge: it handles the covered cells' elements alone instead of comparing
// the whole grid. coveredElements must name them as they were before the merge.
void StructureOps::cellsMerged(Database& db, UID table, GridAddress anchor, const std::vector<UID>& coveredElements)
{
    const XMLReferenceData* data = db.query<XMLReferenceData>(table);
    const TableModel* model = db.query<TableModel>(table);
    if (!data || !model || data->element == kInvalidUID || !elementOf(db, data->element))
        return;
    const UID kept = model->cellAt(anchor).element;
    // Without an element on the anchor the short way has nothing to keep, so the full comparison
    // makes one.
    if (kept == kInvalidUID || !elementOf(db, kept))
        return syncCellElements(db, table);
    const UID tableElement = data->element;
    std::vector<UID> gone;
    // Takes live elements directly below the table's element and leaves the anchor's own out,
    // should it be in the list.
    for (UID element : coveredElements)
        if (element != kInvalidUID && element != kept && elementOf(db, element) &&
            elementOf(db, element)->parent == tableElement)
            collect(db, element, gone);
    if (gone.empty())
        return;
    // The table element's children stay in anchor order: the merge only takes anchors out.
    const std::set<UID> goneSet(gone.begin(), gone.end());
    // Edited as a copy and written back once, which also matters when many cells are merged.
    std::vector<UID> children = elementOf(db, tableElement)->children;
    std::erase_if(children, [&](UID child) { return goneSet.count(child) != 0; });
    db.modify<XMLElement>(tableElement)->children = children;
    for (UID uid : gone)
        if (const XMLElement* e = elementOf(db, uid))
            if (e->parent == tableElement)
                db.modify<XMLElement>(uid)->parent = kInvalidUID;
    dropElements(db, gone);
}

// Must run while the table still exists, because its story is read from it at the end.
void StructureOps::tableDeleted(Database& db, UID table)
{
    const XMLReferenceData* data = db.query<XMLReferenceData>(table);
    if (!data || data->element == kInvalidUID || !elementOf(db, data->element))
        return;
    const UID tableElement = data->element;
    std::vector<UID> cells;
    // Cells lose their elements, together with the elements inside their text.
    for (UID child : elementOf(db, tableElement)->children)
        collect(db, child, cells);
    dropElements(db, cells);
    // The table's element keeps its markers as a range element of the story.
    XMLElement* e = db.modify<XMLElement>(tableElement);
    // Its range in StoryStructure already stands for the two markers, so changing content and kind
    // is enough to make it an ordinary text element.
    e->content = db.query<TableModel>(table)->story;
    e->contentKind = kXMLContentRange;
}

void StructureOps::tableCopied(Database& source, UID from, Database&, UID to)
{
    // Has to be noted before the story's structure is copied; a table without an entry loses its
    // link in copyTree.
    copiedTables()[{&source, from}] = to;
}

// ---- The command facades ----

ErrorCode XMLElementCommands::CreateElement(const std::u16string& tagName, UID tag, const UIDRef& story, int32_t start,
                                            int32_t end, const XMLReference& parent, bool, int32_t,
                                            XMLReference* created) const
{
    Database* db = story.GetDataBase();
    UID made = kInvalidUID;
    const ErrorCode code = run(kCreateElementCmdBoss, db, [&](Database& d) {
        // The tag is looked up or made inside the command, so a new tag is part of the same change
        // as the element.
        const UID t = tagFor(d, tagName, tag);
        if (t == kInvalidUID)
            return fail(u"no such tag, or the tag name is not a valid name");
        if (parent.GetUID() != kInvalidUID && parent.GetDataBase() != &d)
            return fail(u"the parent element lies in another document");
        made = createRangeElement(d, t, story.GetUID(), start, end, parent.GetUID());
    });
    // The caller's reference is set on failure as well, to the invalid one, so it cannot keep an
    // old value.
    if (created)
        *created = code == kSuccess ? XMLReference(db, made) : kInvalidXMLReference;
    return code;
}

ErrorCode XMLElementCommands::CreateElementForContent(const std::u16string& tagName, UID tag, const UIDRef& content,
                                                      const XMLReference& parent, int32_t index, XMLReference* created) const
{
    const bool noContent = content.GetUID() == kInvalidUID;
    // An element without content has no document of its own to name, so the parent's is used.
    Database* db = content.GetDataBase() ? content.GetDataBase() : parent.GetDataBase();
    UID made = kInvalidUID;
    const ErrorCode code = run(kCreateElementCmdBoss, db, [&](Database& d) {
        if (!noContent) {
            // The content must have a place for the back reference, and that place must be free:
            // an object carries at most one element.
            const XMLReferenceData* data = d.query<XMLReferenceData>(content.GetUID());
            if (!data)
                return fail(u"the content cannot carry an element");
            if (data->element != kInvalidUID)
                return fail(u"the content has an element already");
        }
        const UID t = tagFor(d, tagName, tag);
        if (t == kInvalidUID)
            return fail(u"no such tag, or the tag name is not a valid name");
        UID p = parent.GetUID();
        // No parent given means the root, made if need be. Otherwise the parent must be without
        // content or stand for an item; elements of text, tables and cells are refused.
        if (p == kInvalidUID)
            p = ensureRoot(d);
        else if (parent.GetDataBase() != &d || !elementOf(d, p) ||
                 (elementOf(d, p)->contentKind != kXMLContentNone && elementOf(d, p)->contentKind != kXMLContentItem))
            return fail(u"the parent element cannot hold a content item");
        made = makeElement(d, t, kInvalidUID, noContent ? kXMLContentNone : kXMLContentItem, content.GetUID());
        if (made == kInvalidUID || p == kInvalidUID)
            return fail(u"no element can be made");
        adopt(d, p, made, index);
        // The back reference is set last, when the element exists and has its place.
        if (!noContent)
            d.modify<XMLReferenceData>(content.GetUID())->element = made;
    });
    if (created)
        *created = code == kSuccess ? XMLReference(db, made) : kInvalidXMLReference;
    return code;
}

ErrorCode XMLElementCommands::CreateTableElement(const std::u16string& tableTag, const std::u16string& cellTag,
                                                 const UIDRef& table, XMLReference* created, int32_t) const
{
    Database* db = table.GetDataBase();
    UID made = kInvalidUID;
    const ErrorCode code = run(kCreateElementCmdBoss, db, [&](Database& d) {
        const TableModel* model = d.query<TableModel>(table.GetUID());
        const TableTextContainer* c = d.query<TableTextContainer>(table.GetUID());
        if (!model || !c)
            return fail(u"the command names no table");
        if (d.query<XMLReferenceData>(table.GetUID())->element != kInvalidUID)
            return fail(u"the table has an element already");
        // Both names are resolved before the text is touched, so a bad cell tag does not leave a
        // table with markers.
        const UID t = makeTag(d, tableTag);
        const UID ct = makeTag(d, cellTag);
        if (t == kInvalidUID || ct == kInvalidUID)
            return fail(u"a tag name is not a valid name");
        const UID story = model->story;
        const int32_t anchor = c->GetAnchorTextIndex();
        // Made as an ordinary range around the table's text first, which brings the checks, the
        // markers and the parent with it. An anchor at 10 with a span of 30 gives markers at 10
        // and 41.
        made = createRangeElement(d, t, story, anchor, anchor + c->GetSpan(), kInvalidUID);
        if (made == kInvalidUID)
            return;
        XMLElement* e = d.modify<XMLElement>(made);
        // Now turned into the table's element. Its content changes from the story to the table,
        // while its range stays in the story's structure.
        e->contentKind = kXMLContentTable;
        e->content = table.GetUID();
        d.modify<XMLReferenceData>(table.GetUID())->element = made;
        // Cells are added in anchor order, the order that syncCellElements and cellsMerged keep
        // later.
        for (const GridAddress& a : model->anchors()) {
            const UID cell = makeElement(d, ct, made, kXMLContentCell, table.GetUID());
            if (cell == kInvalidUID)
                return fail(u"no element can be made");
            d.modify<XMLElement>(cell)->cell = a;
            d.modify<XMLElement>(made)->children.push_back(cell);
            d.modify<TableModel>(table.GetUID())->cellAt(a).element = cell;
        }
    });
    if (created)
        *created = code == kSuccess ? XMLReference(db, made) : kInvalidXMLReference;
    return code;
}

ErrorCode XMLElementCommands::MoveElement(const XMLReference& element, const XMLReference& parent, int32_t index) const
{
    return run(kMoveElementCmdBoss, element.GetDataBase(), [&](Database& d) {
        const XMLElement* e = elementOf(d, element.GetUID());
        const XMLElement* p = parent.GetDataBase() == &d ? elementOf(d, parent.GetUID()) : nullptr;
        if (!e || !p)
            return fail(u"the element or its new parent does not exist");
        // Climbs from the new parent to the root. Meeting the element on the way, at the first
        // step too, would make a loop in the tree.
        for (UID up = parent.GetUID(); up != kInvalidUID; up = elementOf(d, up)->parent)
            if (up == element.GetUID())
                return fail(u"an element cannot move below itself");
        int32_t s = 0, end = 0;
        // Moving changes the tree and not the text, so an element with markers can go only to a
        // parent whose text surrounds it. Item elements are exempt, having no markers around them.
        if (indicesOf(d, element.GetUID(), s, end) && e->contentKind != kXMLContentItem &&
            !contains(d, parent.GetUID(), s, end))
            return fail(u"the new parent does not hold the element's text");
        if (e->contentKind == kXMLContentCell)
            return fail(u"a cell's element stays with its table");
        // Comes before adopt, which overwrites the parent that disown needs. An index is therefore
        // counted without the moved element: moving A to 1 in A, B, C gives B, A, C when the index
        // applies.
        disown(d, element.GetUID());
        adopt(d, parent.GetUID(), element.GetUID(), index);
    });
}

ErrorCode XMLElementCommands::DeleteElement(const XMLReference& element) const
{
    return run(kDeleteElementCmdBoss, element.GetDataBase(), [&](Database& d) {
        const XMLElement* e = elementOf(d, element.GetUID());
        if (!e)
            return fail(u"the element does not exist");
        // An element without a parent is taken to be the root, which the document must keep.
        if (e->parent == kInvalidUID)
            return fail(u"the root element cannot be deleted");
        // Cell elements mirror the grid and leave through it or through their table's element.
        if (e->contentKind == kXMLContentCell)
            return fail(u"a cell's element goes with its table's");
        // Deleting takes markers out of the story, which is a text change, so a locked story
        // refuses it.
        const UID story = storyOfElement(d, *e);
        if (story != kInvalidUID && d.query<TextModel>(story)->locked)
            return fail(u"the story is locked");
        deleteElement(d, element.GetUID());
    });
}

ErrorCode XMLElementCommands::SetElementTag(const XMLReference& element, UID tag) const
{
    return run(kSetElementTagCmdBoss, element.GetDataBase(), [&](Database& d) {
        // The tag must exist already; the form that takes a name makes a missing one.
        if (!elementOf(d, element.GetUID()) || !d.query<XMLTag>(tag))
            return fail(u"the element or the tag does not exist");
        d.modify<XMLElement>(element.GetUID())->tag = tag;
    });
}

ErrorCode XMLElementCommands::SetElementTag(const XMLReference& element, const std::u16string& tagName) const
{
    return run(kSetElementTagCmdBoss, element.GetDataBase(), [&](Database& d) {
        if (!elementOf(d, element.GetUID()))
            return fail(u"the element does not exist");
        const UID tag = makeTag(d, tagName);
        if (tag == kInvalidUID)
            return fail(u"the tag name is not a valid name");
        d.modify<XMLElement>(element.GetUID())->tag = tag;
    });
}

ErrorCode XMLAttributeCommands::CreateAttribute(const XMLReference& element, const std::u16string& name,
                                                const std::u16string& value, int32_t) const
{
    return run(kXMLAttributeCmdBoss, element.GetDataBase(), [&](Database& d) {
        const XMLElement* e = elementOf(d, element.GetUID());
        if (!e)
            return fail(u"the element does not exist");
        if (!validName(name))
            return fail(u"the attribute name is not a valid name");
        // Attribute names stay unique within an element; changing a value is the task of
        // SetAttributeValue, which in turn refuses a name that is not there.
        if (e->HasAttribute(name))
            return fail(u"the element has the attribute already");
        d.modify<XMLElement>(element.GetUID())->attributes.push_back({name, value});
    });
}

ErrorCode XMLAttributeCommands::SetAttributeValue(const XMLReference& element, const std::u16string& name,
                                                  const std::u16string& value) const
{
    return run(kXMLAttributeCmdBoss, element.GetDataBase(), [&](Database& d) {
        const XMLElement* e = elementOf(d, element.GetUID());
        if (!e || !e->HasAttribute(name))
            return fail(u"the element has no such attribute");
        for (auto& a : d.modify<XMLElement>(element.GetUID())->attributes)
            if (a.first == name)
                a.second = value;
    });
}

ErrorCode XMLAttributeCommands::DeleteAttribute(const XMLReference& element, const std::u16string& name) const
{
    return run(kXMLAttributeCmdBoss, element.GetDataBase(), [&](Database& d) {
        const XMLElement* e = elementOf(d, element.GetUID());
        if (!e || !e->HasAttribute(name))
            return fail(u"the element has no such attribute");
        std::erase_if(d.modify<XMLElement>(element.GetUID())->attributes, [&](const auto& a) { return a.first == name; });
    });
}

ErrorCode XMLTagCommands::CreateTag(Database* db, const std::u16string& name, UID, UID* created) const
{
    UID made = kInvalidUID;
    const ErrorCode code = run(kCreateTagCmdBoss, db, [&](Database& d) {
        if (!validName(name))
            return fail(u"the tag name is not a valid name");
        // Unlike makeTag, which hands back the existing tag, a name already in use is an error
        // here.
        if (XMLUtils().FindTag(&d, name) != kInvalidUID)
            return fail(u"a tag of that name exists");
        made = makeTag(d, name);
        if (made == kInvalidUID)
            fail(u"no tag can be made");
    });
    if (created)
        *created = code == kSuccess ? made : kInvalidUID;
    return code;
}

// ---- XML import ----

namespace {

// The text and elements of an XML element's content, laid out flat: text with a marker at each
// start and end of a child element.
struct FlatElement {
    std::u16string tag;
    std::vector<std::pair<std::u16string, std::u16string>> attributes;
    int32_t start = 0;   // start marker, from the insertion point
    int32_t end = 0;     // end marker
    int32_t parent = -1; // index of the enclosing flat element, -1 for the target
};

// Turns parsed content into one string plus a list of elements, so the import needs a single text
// edit. The text ab, a child x holding c and then d become a, b, marker, c, marker, d, with x from
// 2 to 4. Elements come out in document order, a parent before its children. Comments and other
// node types are passed over.
void flatten(const pugi::xml_node& node, int32_t parent, std::u32string& text, std::vector<FlatElement>& out,
             bool ignoreWhitespace)
{
    for (const pugi::xml_node& child : node.children()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
            const std::string_view value = child.value();
            // Drops text of nothing but white space when asked to, as indentation between elements
            // is. Character data sections are kept even then.
            if (ignoreWhitespace && child.type() == pugi::node_pcdata &&
                value.find_first_not_of(" \t\r\n") == std::string_view::npos)
                continue;
            std::u32string piece = toUTF32(HostText::fromUTF8(child.value()));
            // Line feeds become the story's paragraph character. The parser's default settings
            // have already reduced a carriage return and line feed pair to one line feed, so it
            // gives one paragraph end and not two.
            for (char32_t& c : piece)
                if (c == U'\n')
                    c = kTextChar_CR;
            text += piece;
        } else if (child.type() == pugi::node_element) {
            FlatElement e;
            e.tag = HostText::fromUTF8(child.name());
            for (const pugi::xml_attribute& a : child.attributes())
                e.attributes.push_back({HostText::fromUTF8(a.name()), HostText::fromUTF8(a.value())});
            e.parent = parent;
            e.start = static_cast<int32_t>(text.size());
            text.push_back(kMarker);
            // An index and not a reference, because the recursion adds to out and may move its
            // storage; the end is filled in through it afterwards.
            const int32_t me = static_cast<int32_t>(out.size());
            out.push_back(e);
            flatten(child, me, text, out, ignoreWhitespace);
            out[me].end = static_cast<int32_t>(text.size());
            text.push_back(kMarker);
        }
    }
}

// Replaces the text and elements inside a target element by a file's content. The file's topmost
// element is not made anew: the target stands for it and takes its attributes.
class ImportXMLFileCmd : public Command {
public:
    ImportXMLFileCmd() : Command(kImportXMLFileCmdBoss) {}

protected:
    void Do() override
    {
        // The data travels inside an object carried by the command, so each step down to the
        // element may be missing and is tested.
        const PMUnknownData* carried = query<PMUnknownData>();
        const ImportXMLData* data = carried ? carried->QueryPMUnknown<ImportXMLData>() : nullptr;
        Database* db = data ? data->db : nullptr;
        const XMLElement* target = db && data->element.GetDataBase() == db ? elementOf(*db, data->element.GetUID()) : nullptr;
        if (!target)
            return fail(u"the import names no element");
        const UID story = storyOfElement(*db, *target);
        int32_t start = 0, end = 0;
        if (story == kInvalidUID || !indicesOf(*db, data->element.GetUID(), start, end))
            return fail(u"the element has no text to import into");
        if (db->query<TextModel>(story)->locked)
            return fail(u"the story is locked");
        pugi::xml_document doc;
        // The file is parsed before the document is changed, so an unreadable one costs nothing.
        // White space nodes are kept by the parser, so that flatten can decide on them by the
        // option.
        const pugi::xml_parse_result parsed = doc.load_file(data->file.c_str(), pugi::parse_default | pugi::parse_ws_pcdata);
        if (!parsed || !doc.document_element())
            return fail(u"the XML file cannot be read: " + HostText::fromUTF8(parsed.description()));
        // The content between the markers (a cell's whole text, a story's text but its last
        // paragraph end) goes, with the elements in it.
        const int32_t kind = target->contentKind;
        // The target's own markers stay. With markers at 4 and 9, the characters 5 to 8 go; in a
        // story's element of 10 characters, 0 to 8 go and the last one stays.
        const int32_t from = kind == kXMLContentRange || kind == kXMLContentTable ? start + 1 : start;
        const int32_t to = end;
        if (kind == kXMLContentTable)
            return fail(u"a table's element takes no imported text");
        // The old elements go before their text, so followEdit finds no ranges to clear up. Their
        // markers vanish with the text.
        std::vector<UID> old;
        for (UID child : std::vector<UID>(target->children))
            collect(*db, child, old);
        dropElements(*db, old);
        if (to > from)
            TextEditHooks::editStory(*db, story, from, to - from, std::u32string());
        std::u32string text;
        std::vector<FlatElement> flat;
        flatten(doc.document_element(), -1, text, flat, data->options.ignoreWhitespace);
        for (const pugi::xml_attribute& a : doc.document_element().attributes()) {
            const std::u16string name = HostText::fromUTF8(a.name());
            XMLElement* e = db->modify<XMLElement>(data->element.GetUID());
            // Attributes are merged: a name the target already has gets the file's value, a new
            // one is appended and the others stay.
            auto have = std::find_if(e->attributes.begin(), e->attributes.end(), [&](const auto& p) { return p.first == name; });
            if (have != e->attributes.end())
                have->second = HostText::fromUTF8(a.value());
            else
                e->attributes.push_back({name, HostText::fromUTF8(a.value())});
        }
        // A child element brings two markers, so empty text also means that there are no elements
        // to make.
        if (text.empty())
            return;
        // One insertion for everything, before the new ranges are recorded; followEdit then widens
        // the target's own range and leaves nothing half done.
        TextEditHooks::editStory(*db, story, from, 0, text);
        std::vector<UID> made(flat.size(), kInvalidUID);
        // In list order, so an element's parent is in made before the element asks for it.
        for (size_t i = 0; i < flat.size(); ++i) {
            const UID tag = makeTag(*db, flat[i].tag);
            const UID parent = flat[i].parent < 0 ? data->element.GetUID() : made[flat[i].parent];
            made[i] = makeElement(*db, tag, parent, kXMLContentRange, story);
            if (made[i] == kInvalidUID || tag == kInvalidUID)
                return fail(u"an element of the file cannot be made");
            db->modify<XMLElement>(made[i])->attributes = flat[i].attributes;
            // Appending is enough, as the target's old children were removed and the list is in
            // document order.
            db->modify<XMLElement>(parent)->children.push_back(made[i]);
            // Positions counted from the insertion point become story positions: with from at 5,
            // an element starting at 2 begins at 7.
            db->modify<StoryStructure>(story)->insert({made[i], from + flat[i].start, from + flat[i].end});
        }
    }
};

// A loaded document's element ranges must lie on markers of their stories.
bool checkRanges(const Database& db, std::string& error)
{
    // Run on loading, because the code above trusts a recorded range without looking at the text.
    // The first range whose element is missing or whose ends are not markers is reported as the
    // error.
    for (UID story : db.liveUIDs()) {
        const StoryStructure* s = db.query<StoryStructure>(story);
        const TextModel* text = db.query<TextModel>(story);
        if (!s || !text)
            continue;
        for (const StoryStructure::Range& r : s->ranges)
            if (!db.query<XMLElement>(r.element) || text->charAt(r.start) != kMarker || text->charAt(r.end) != kMarker)
                return error = "story " + std::to_string(story) + ": element " + std::to_string(r.element) +
                               " does not lie on two markers of the story", false;
    }
    return true;
}

} // namespace

// Gives a document without a root element one, with the tag Root. It works through the setup
// functions of the database and not through a command, and does nothing when a root exists.
void StructureOps::setupRoot(Database& db)
{
    const UID document = db.GetRootUID();
    const auto* list = static_cast<const XMLTagList*>(db.setupComponent(document, IID_IXMLTAGLIST));
    // A document whose UIDs are used up keeps none (the tag and the element take two).
    if (!list || list->root != kInvalidUID || db.nextUID() > 0xfffffffdu)
        return;
    // A tag of that name may exist without a root and is then used, since names are unique among
    // tags.
    UID tag = XMLUtils().FindTag(&db, u"Root");
    if (tag == kInvalidUID) {
        tag = db.setupObject(kXMLTagBoss);
        auto* made = tag != kInvalidUID ? static_cast<XMLTag*>(db.setupComponent(tag, IID_IXMLTAG)) : nullptr;
        if (!made)
            return;
        made->name = u"Root";
        static_cast<XMLTagList*>(db.setupComponent(document, IID_IXMLTAGLIST))->tags.push_back(tag);
    }
    const UID root = db.setupObject(kXMLElementBoss);
    auto* element = root != kInvalidUID ? static_cast<XMLElement*>(db.setupComponent(root, IID_IIDXMLELEMENT)) : nullptr;
    if (!element)
        return;
    element->tag = tag;
    // Set last, so a root that could not be made leaves the list without one and a later call can
    // try again.
    static_cast<XMLTagList*>(db.setupComponent(document, IID_IXMLTAGLIST))->root = root;
}

void StructureOps::registerAll(ClassRegistry& registry)
{
    registry.registerInterface<XMLReferenceData>("XMLReferenceData", true);
    registry.registerInterface<XMLTag>("XMLTag", true);
    registry.registerInterface<XMLTagList>("XMLTagList", true);
    registry.registerInterface<XMLElement>("XMLElement", true);
    registry.registerInterface<StoryStructure>("StoryStructure", true);
    registry.registerInterface<ImportXMLData>("ImportXMLData", false);
    registry.registerInterface<XMLImportOptions>("XMLImportOptions", true);
    registry.registerInterface<PMUnknownData>("PMUnknownData", false);
    registry.registerClass(kXMLElementBoss, "XMLElement", {IID_IIDXMLELEMENT});
    registry.registerClass(kXMLTagBoss, "XMLTag", {IID_IXMLTAG});
    registry.registerClass(kImportXMLDataBoss, "ImportXMLData", {IID_IIMPORTXMLDATA, IID_IXMLIMPORTOPTIONS});
    registry.addInterfaces(kDocWorkspaceBoss, {IID_IXMLIMPORTOPTIONS});
    registry.addInterfaces(kDocBoss, {IID_IXMLTAGLIST});
    // Stories get both components: the ranges of their text elements and the back reference to the
    // element for the whole story.
    registry.addInterfaces(kTextStoryBoss, {IID_ISTORYSTRUCTURE, IID_IXMLREFERENCEDATA});
    // These items can carry an element; CreateElementForContent refuses content without the
    // component.
    for (ClassID item : {kSplineItemBoss, kGroupItemBoss, kButtonItemBoss, kMultiStateObjectBoss, kAppearanceItemBoss})
        registry.addInterfaces(item, {IID_IXMLREFERENCEDATA});
    // The classes that run may be called with. Each factory captures its own class ID, so commands
    // of one C++ type still differ by class.
    const std::pair<ClassID, const char*> commands[] = {
        {kCreateElementCmdBoss, "CreateElementCmd"}, {kMoveElementCmdBoss, "MoveElementCmd"},
        {kDeleteElementCmdBoss, "DeleteElementCmd"}, {kSetElementTagCmdBoss, "SetElementTagCmd"},
        {kXMLAttributeCmdBoss, "XMLAttributeCmd"}, {kCreateTagCmdBoss, "CreateTagCmd"}};
    for (const auto& [cls, name] : commands)
        registry.registerCommand(cls, name, [c = cls] { return std::make_unique<StructureCmd>(c); });
    registry.registerCommand(kImportXMLFileCmdBoss, "ImportXMLFileCmd", [] { return std::make_unique<ImportXMLFileCmd>(); },
                             {IID_IPMUNKNOWNDATA});
    DocumentFile::addStructureCheck(checkRanges);
    // A static initialiser runs once in the process, so setting up another registry does not add
    // these hooks a second time.
    static const bool hooked = [] {
        DocumentFile::addCompletion(setupRoot);
        // A copied page item (or image) is a new item: the element of its source stays with the
        // source.
        PageItemOps::addCopyHook([](Database&, UID, Database& target, UID to) {
            const XMLReferenceData* data = target.query<XMLReferenceData>(to);
            // The copied data still names the source's element, and two items would claim one
            // element. Requiring a Hierarchy limits the reset to objects of the item tree.
            if (data && data->element != kInvalidUID && target.query<Hierarchy>(to))
                target.modify<XMLReferenceData>(to)->element = kInvalidUID;
        });
        // A deleted page item leaves its element behind without content, as a deleted story does.
        PageItemOps::addDeleteHook([](Database& db, UID object) {
            const XMLReferenceData* data = db.query<XMLReferenceData>(object);
            const XMLElement* element = data ? elementOf(db, data->element) : nullptr;
            // Acts only when element and object name each other, so an element that has since been
            // given other content is left alone.
            if (!element || element->contentKind != kXMLContentItem || element->content != object)
                return;
            XMLElement* e = db.modify<XMLElement>(data->element);
            e->contentKind = kXMLContentNone;
            e->content = kInvalidUID;
        });
        return true;
    }();
    (void)hooked;
    // From here on text changes reach this code: checkEdit may refuse one beforehand, and the
    // others follow edits, deleted and copied stories, and ranges copied and pasted.
    TextEditHooks::add(kFollower, 1, checkEdit, followEdit, followStoryDeleted, followStoryCopied, followRangeCopied,
                       followRangePasted);
}

} // namespace host
