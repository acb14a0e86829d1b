// The object data caches of the object retrieval service: prefetching, the filling of the caches
// from object detail replies, and the lookups answered from them.
#include <algorithm>
#include <map>

#include "goxDBInterface.h"
#include "goxLog.h"
#include "goxLogMessage.h"
#include "goxObjectDetailAdaptor.h"
#include "goxObjectRetrievalInterface.h"
#include "goxReportError.h"

// Key parts for caches that do not tell versions or plans apart: asset keys use both, attribute
// group keys use NO_PLAN. Filling and lookup must agree on this, or filed entries are not found.
const std::wstring NO_VERSION;
const std::wstring NO_PLAN;

namespace {

const char* const PREFETCH = "Prefetch";
const char* const SERVICE = "goxObjectRetrievalInterface";

// The empty attribute ID of object keys, for lookups by reference.
const goxAttribID& noAttribute()
{
    // Built on the first call and kept until the program ends, so the returned reference can
    // outlive the key made with it.
    static const goxAttribID none;
    return none;
}

bool debugOn(const char* category)
{
    return goxLog::it()->isOn(goxLog::debug, category);
}

bool isOK(const goxServiceResult& result)
{
    return goxDBInterface::it()->isOK(result);
}

// Decides whether two answers filed under the same key conflict. Text values, assets and paragraph
// style all count, so the same text in another style is a difference.
bool equalValues(const goxAttributeValue& a, const goxAttributeValue& b)
{
    return a.attribute.attribIDCompare(b.attribute) == 0 && a.values == b.values && a.assets == b.assets &&
           a.paraStyleName == b.paraStyleName;
}

bool equalGroups(const goxAttributeGroupValue& a, const goxAttributeGroupValue& b)
{
    // The four-iterator form of std::equal also compares the lengths, and it goes by position: the
    // same values in another order count as different.
    return a.group.attribIDCompare(b.group) == 0 &&
           std::equal(a.values.begin(), a.values.end(), b.values.begin(), b.values.end(), equalValues);
}

goxAttributeValue singleValue(const goxAttribID& attribute, const std::wstring& text, const std::wstring& paraStyle)
{
    goxAttributeValue value;
    value.attribute = attribute;
    value.values.push_back(text);
    value.paraStyleName = paraStyle;
    return value;
}

// Combines the attribute with the source reference of the second ID. The fill functions use it to
// file an attribute, group or table under the source their key stands for.
goxAttribID withSource(const goxAttribID& attribute, const goxAttribID& sourceOf)
{
    return goxObjectDetailAdaptor::createAttribID(attribute, sourceOf.getSourceRef());
}

// The replies of one list call, for matching them to its requests: each reply is taken once.
class ReplyMatcher {
public:
    // The largest size_t, so that badBefore(none) is true for any bad reply not taken yet: every
    // real position is smaller.
    static constexpr size_t none = static_cast<size_t>(-1);

    explicit ReplyMatcher(const std::vector<goxObjectDetail>& replies) : fTaken(replies.size(), false)
    {
        // The indexes hold pointers into the replies, so the vector must outlive the matcher and
        // must not be changed meanwhile. For replies A/v1, A/v2, A/v1 the object index holds A: 0,
        // 1, 2 and the version index holds A/v1: 0, 2 and A/v2: 1.
        for (size_t d = 0; d < replies.size(); ++d) {
            const goxObjectDetail& reply = replies[d];
            fByObject[&reply.object].positions.push_back(d);
            fByVersion[VersionKey{&reply.object, &reply.versionObjectID}].positions.push_back(d);
            if (!isOK(reply))
                fBad.positions.push_back(d);
        }
    }

    // The first reply not taken yet for the object (and the version, when not empty); none
    // when there is none. The reply is taken.
    size_t take(const goxKOVAObjectRef& object, const std::wstring& version)
    {
        // With the replies A/v1, A/v2, A/v1, a request for A/v2 takes 1, a following request for A
        // without version takes 0, and the next one like it skips 1, which is gone, and takes 2.
        Queue* queue = nullptr;
        if (version.empty()) {
            auto found = fByObject.find(&object);
            queue = found == fByObject.end() ? nullptr : &found->second;
        } else {
            auto found = fByVersion.find(VersionKey{&object, &version});
            queue = found == fByVersion.end() ? nullptr : &found->second;
        }
        const size_t d = queue ? first(*queue) : none;
        // The flag is shared by all indexes, so a reply taken through one of them is also skipped
        // by the others.
        if (d != none)
            fTaken[d] = true;
        return d;
    }
    // Whether a bad status reply not taken yet comes before the position (any, for none).
    bool badBefore(size_t position) { return first(fBad) < position; }
    bool taken(size_t position) const { return fTaken[position]; }

private:
    // Positions in reply order; those before `next` are all taken.
    struct Queue {
        std::vector<size_t> positions;
        size_t next = 0;
    };
    struct VersionKey {
        const goxKOVAObjectRef* object;
        const std::wstring* version;
    };
    struct ObjectLess {
        // Compares the objects pointed to, not the pointers, so equal objects from different
        // replies share one queue.
        bool operator()(const goxKOVAObjectRef* a, const goxKOVAObjectRef* b) const { return a->compare(*b) < 0; }
    };
    struct VersionLess {
        bool operator()(const VersionKey& a, const VersionKey& b) const
        {
            if (int c = a.object->compare(*b.object))
                return c < 0;
            // Reached only for equal objects, which gives the lexicographic order the map needs.
            return *a.version < *b.version;
        }
    };

    size_t first(Queue& queue) const
    {
        // A reply may have been taken through another index, so the flags are checked here and not
        // just the cursor. Flags are never reset, so the cursor only moves forward and all calls
        // together pass each position of a queue once. The reply found is not taken here.
        while (queue.next < queue.positions.size() && fTaken[queue.positions[queue.next]])
            ++queue.next;
        return queue.next < queue.positions.size() ? queue.positions[queue.next] : none;
    }

    std::vector<bool> fTaken;
    std::map<const goxKOVAObjectRef*, Queue, ObjectLess> fByObject;
    std::map<VersionKey, Queue, VersionLess> fByVersion;
    Queue fBad;
};

}  // namespace

// ---- the key

int goxObjectRetrievalInterface::KeyView::compare(const KeyView& other) const
{
    // The first part that differs decides, and zero means that all six parts are equal. A part
    // added to the key belongs here too, or entries that differ only in it would be taken for one
    // another.
    if (int c = goxDB_ID::compareText(context.getID(), other.context.getID())) return c;
    if (int c = goxDB_ID::compareText(workspace.getID(), other.workspace.getID())) return c;
    if (int c = object.compare(other.object)) return c;
    if (int c = attribute.attribIDCompare(other.attribute)) return c;
    if (int c = goxDB_ID::compareText(version, other.version)) return c;
    return goxDB_ID::compareText(plan, other.plan);
}

size_t goxObjectRetrievalInterface::KeyView::hash() const
{
    // Keys that compare equal must get the same hash, so only parts that compare looks at may go
    // in. The attribute contributes just its ID; attributes that share an ID but differ otherwise
    // collide here and are told apart by compare.
    size_t h = 0;
    for (const std::wstring* text : {&context.getID(), &workspace.getID(), &object.getObjectID(),
                                     &object.getObjectTypeID(), &attribute.getID(), &version, &plan})
        h = (h ^ std::hash<std::wstring_view>()(*text)) * 0x100000001b3ULL + 0x9e3779b97f4a7c15ULL;
    return h;
}

std::wstring goxObjectRetrievalInterface::KeyView::toString() const
{
    // Text for trace output. Semicolons inside the parts are not escaped, so it is not fit to be
    // split again or used as a key.
    return context.getID() + L";" + workspace.getID() + L";" + object.getObjectID() + L";" +
           object.getObjectTypeID() + L";" + attribute.toString() + L";" + version + L";" + plan;
}

// ---- answers kept for a scope

goxObjectRetrievalInterface::KeptAnswers::~KeptAnswers()
{
    // keptObjects counts how many scopes hold each object. If two scopes keep A, the count is 2:
    // the end of the first lowers it to 1 and leaves the answers, the end of the second lowers it
    // to 0 and drops them.
    goxObjectRetrievalInterface* service = it();
    for (const goxKOVAObjectRef& object : objects) {
        auto kept = service->keptObjects.find(object);
        if (kept == service->keptObjects.end() || --kept->second > 0)
            continue;
        service->keptObjects.erase(kept);
        // Erasing invalidates the iterator, so the loop goes on from the one erase returns.
        // Entries of the object go for every context, workspace, version and plan, which takes a
        // pass over the whole map.
        for (auto entry = service->keptAttributeValues.begin(); entry != service->keptAttributeValues.end();)
            entry = entry->first.object == object ? service->keptAttributeValues.erase(entry) : std::next(entry);
    }
}

void goxObjectRetrievalInterface::KeptAnswers::keep(const goxKOVAObjectRef& object)
{
    // An object is counted once per scope, however often it is passed, because the destructor
    // lowers the count once for each entry in the list. Objects without an ID are not kept.
    if (object.getObjectID().empty() || std::find(objects.begin(), objects.end(), object) != objects.end())
        return;
    objects.push_back(object);
    // A missing entry starts at zero, so the first scope brings the count to 1. From now on
    // getAttributeValue stores what it fetches for this object.
    ++it()->keptObjects[object];
}

// ---- prefetching

bool goxObjectRetrievalInterface::setClearCacheOnPrefetch(bool clear)
{
    // The previous setting is returned so that a caller can change it for a while and put it back.
    bool previous = clearCacheOnPrefetch;
    clearCacheOnPrefetch = clear;
    return previous;
}

void goxObjectRetrievalInterface::clearPrefetchCache(bool keepUserTypes)
{
    // Lookups return references into these maps, so those references end here. The kept attribute
    // values are left alone: they belong to the KeptAnswers scopes and outlast a new prefetch.
    attributeValueCache.clear();
    assetCache.clear();
    referenceObjectCache.clear();
    tableCache.clear();
    attributeGroupCache.clear();
    if (!keepUserTypes)
        userTypes.clear();
    exportResults.clear();
    // The reasons and the record of what was reported go together, so that an object still without
    // data after the next prefetch is reported again.
    nothingAnswered.clear();
    nothingReported.clear();
}

std::wstring goxObjectRetrievalInterface::whyNothingAnswered(const goxKOVAObjectRef& object,
                                                             const std::wstring& version) const
{
    // The pair must match exactly: a reason noted for one version does not answer for another, nor
    // for a request without version. An empty result means that no reason was noted.
    const auto found = nothingAnswered.find({object, version});
    if (found == nothingAnswered.end())
        return std::wstring();
    const std::wstring& status = found->second;
    const std::wstring& id = object.getObjectID();
    // rfind with position 0 tests for a prefix and does not search the rest of the text. This case
    // comes first, since an unknown object explains more than a missing version.
    if (status.rfind(L"Unknown object", 0) == 0)
        return L"no object " + id + L" on the server";
    // Notes made without any reply carry an empty status but always name a version, so they end
    // here and do not reach the quoted status below.
    if (!version.empty())
        return L"the server holds no data for it in version " + version;
    return L"the server answered \"" + status + L"\"";
}

bool goxObjectRetrievalInterface::firstReportOfNothingAnswered(const goxKOVAObjectRef& object,
                                                               const std::wstring& version)
{
    // insert tells whether the pair was new, so the answer is true once per object and version
    // until the caches are cleared. The order matters: a pair with nothing noted is not recorded,
    // so it can still be reported later.
    return answeredNothing(object, version) && nothingReported.insert({object, version}).second;
}

// Splits the requests into consecutive runs and fetches each run with one call. The result is
// false when the call of at least one run failed; bad or missing replies do not count as failure.
bool goxObjectRetrievalInterface::prefetchData(const std::vector<goxObjectDetailRequest>& requests, bool format)
{
    goxTraceFlow::method(GOX_SITE, PREFETCH, "enter with %d requests\n", static_cast<int>(requests.size()));
    bool clear = clearCacheOnPrefetch;
    // Holds for the calls of this prefetch. At the end the flag is set to true, not back to its
    // former value.
    formatFlag = format;
    if (clear)
        clearPrefetchCache(false);

    bool allFetched = true;
    // Any text in the setting turns prefetching off, even "0" or "false". The caches have been
    // cleared by then if so configured, and the result is still true, so the lookups fetch one by
    // one.
    if (goxLog::it()->getDynamicConfigSetting("disablePrefetch").empty()) {
        const goxAttribID exportData = goxAttribID::Factory::createExportData();
        const std::wstring assetType =
            goxKOVAObjectRef::Factory::createAssetObjectRef(L"", goxKOVAObjectRef::Factory::ASSET).getObjectTypeID();
        size_t runStart = 0;
        for (size_t i = 0; i < requests.size(); ++i) {
            const goxObjectDetailRequest& r = requests[i];
            const goxObjectDetailSelector* selector = r.setGetObjectDetails();
            // Export text needs a call of its own. Results are kept by object alone, so a second
            // request for the same object is skipped even in another context or workspace. A
            // failed fetch stores nothing and is tried again at the next request for the object;
            // it does not change the result of the prefetch.
            if (selector && selector->attributes.count(exportData) && !exportResults.count(r.object)) {
                std::wstring text;
                if (fetchExportText(r.object, r.context, r.workspace, text))
                    exportResults[r.object] = text;
            }
            // A request with asset form 3 that involves assets or related objects closes its run,
            // as does the last request. Of five requests where the one at index 2 is like that, 0
            // to 2 go out in the first call and 3 to 4 in the second.
            bool endsRun = i + 1 == requests.size() ||
                           (selector && selector->assetForm == 3 &&
                            (!selector->assetSelectors.empty() ||
                             r.object.getObjectTypeID() == assetType ||
                             !selector->subSelectors.empty()));
            if (!endsRun)
                continue;
            // The end iterator is exclusive, hence the 1 added to include the closing request. The
            // requests are copied with their selectors, as the caller's vector is const.
            std::vector<goxObjectDetailRequest> run(requests.begin() + static_cast<long>(runStart),
                                                    requests.begin() + static_cast<long>(i) + 1);
            // A failed run does not stop the loop, so the remaining runs still fill the caches.
            if (!prefetchRun(std::move(run)))
                allFetched = false;
            runStart = i + 1;
        }
    }

    goxTraceFlow::method(GOX_SITE, PREFETCH, "done with %d requests\n", static_cast<int>(requests.size()));
    formatFlag = true;
    return allFetched;
}

bool goxObjectRetrievalInterface::prefetchRun(std::vector<goxObjectDetailRequest> run)
{
    goxTraceFlow::method(GOX_SITE, PREFETCH, "asking for %d requests\n", static_cast<int>(run.size()));
    std::wstring failure;
    // The failure text tells a failed call from one that succeeded with no details; the vector
    // alone cannot show the difference.
    std::vector<goxObjectDetail> details = fetch(run, {}, &failure);
    goxTraceFlow::method(GOX_SITE, PREFETCH, "got %d results\n", static_cast<int>(details.size()));
    if (!failure.empty()) {
        // A failed call is not an empty answer: caching placeholders here would make the update
        // read every value as empty and clear what is placed.
        goxLogMessage::warning(GOX_SITE, "Prefetch of %d requests failed, nothing cached: %ls\n",
                               static_cast<int>(run.size()), failure.c_str());
        return false;
    }

    // Each request takes, in request order, the first reply not taken yet that names its object
    // (and its version, when it names one). The replies are indexed by object and by object and
    // version, so matching follows the number of replies; a request that finds a bad status reply
    // not taken before its own (or any, when it finds none) marks the run as answered badly.
    ReplyMatcher matcher(details);
    std::vector<bool> answered(run.size(), false);
    bool badReplies = false;
    for (size_t q = 0; q < run.size(); ++q) {
        const goxObjectDetailRequest& request = run[q];
        const size_t d = matcher.take(request.object, request.version);
        // Asked after take, so the request's own reply no longer counts, even when it is bad
        // itself. An untaken bad reply at 0 with the own reply at 1 sets the mark; with the own
        // reply at 0 and a bad one at 1 it does not.
        if (matcher.badBefore(d))
            badReplies = true;
        if (d == ReplyMatcher::none)
            continue;
        addToCache(details[d], request);
        answered[q] = true;
    }

    const size_t unanswered = static_cast<size_t>(std::count(answered.begin(), answered.end(), false));
    // With unexplained bad replies it is open which requests they belong to, so no empty
    // placeholders are cached. Later lookups for these requests miss and ask the server again.
    if (badReplies && unanswered != 0) {
        goxLogMessage::warning(GOX_SITE, "Received bad status replies, no information cached for %d requests\n",
                               static_cast<int>(unanswered));
        // A bad reply for the object of an unanswered request (one naming no version, as for an
        // object or version the server does not know) says why it has nothing: noted, not cached.
        for (size_t q = 0; q < run.size(); ++q) {
            if (answered[q])
                continue;
            // The first bad reply for the object gives the reason. emplace leaves a reason already
            // noted for the same object and version in place.
            for (const goxObjectDetail& reply : details)
                if (!isOK(reply) && reply.object == run[q].object) {
                    nothingAnswered.emplace(std::make_pair(run[q].object, run[q].version), reply.status);
                    break;
                }
        }
    } else {
        // Without stray bad replies, silence means that the server has nothing. An empty detail is
        // filed under the keys of the request, so later lookups hit and need no call. The loop
        // finds nothing to do when every request was answered.
        for (size_t i = 0; i < run.size(); ++i) {
            if (answered[i])
                continue;
            const goxObjectDetailRequest& q = run[i];
            goxLogMessage::info(GOX_SITE, "No result for object %ls\n", q.object.getObjectID().c_str());
            // The note needs a version: without one there would be neither a status nor a version
            // to name as the reason.
            if (!q.version.empty())
                nothingAnswered.emplace(std::make_pair(q.object, q.version), std::wstring());
            goxObjectDetail empty;
            empty.object = q.object;
            empty.context = q.context;
            empty.workspace = q.workspace;
            addFilledDetailsToCache(empty, q.version, q.plan, q.setGetObjectDetails());
        }
    }
    // Replies that no request took are filed under the version they name themselves, as there is
    // no request to supply the key.
    for (size_t d = 0; d < details.size(); ++d)
        if (!matcher.taken(d))
            addObjectDetailToCache(details[d], L"");
    return true;
}

// ---- filling the caches

void goxObjectRetrievalInterface::addToCache(const goxObjectDetail& detail, const goxObjectDetailRequest& request)
{
    // A good reply is filed under the version and plan of the request. For a bad one the reason is
    // noted and an empty detail filed instead, so that lookups for the selected parts find an
    // empty answer and do not ask again.
    if (isOK(detail) && detail.object == request.object) {
        addFilledDetailsToCache(detail, request.version, request.plan, request.setGetObjectDetails());
        return;
    }
    goxReportError::method(GOX_SITE, "addToCache received bad detail %ls\n", detail.status.c_str());
    nothingAnswered.emplace(std::make_pair(request.object, request.version), detail.status);
    goxObjectDetail empty;
    empty.object = request.object;
    empty.context = request.context;
    empty.workspace = request.workspace;
    addFilledDetailsToCache(empty, request.version, request.plan, request.setGetObjectDetails());
}

void goxObjectRetrievalInterface::addFilledDetailsToCache(const goxObjectDetail& detail, const std::wstring& version,
                                                          const std::wstring& plan,
                                                          const goxObjectDetailSelector* selector)
{
    // Without a selector it is unknown what was asked for, so nothing is cached, not even the
    // object's ID and name.
    if (!selector) {
        goxReportError::method(GOX_SITE, "null selector passed to addFilledDetailsToCache");
        return;
    }
    // Version and plan come from the caller, not from the reply, because lookups search with the
    // values they were asked for. A request without version is thus filed under an empty version
    // even if the reply names one.
    const AttrAssetKey K(detail.context, detail.workspace, detail.object, goxAttribID(), version, plan);
    // Replaces all lists held for the key, so it has to come before the loop: done later, it would
    // wipe out the empty lists added there. A reply without children leaves earlier lists alone.
    if (!detail.children.empty())
        referenceObjectCache[K] = detail.children;

    // Children sources are recognized by this ID. Child objects are filed under their own keys
    // only, while values of objects behind a reference source are filed under the owner as well.
    const std::wstring childrenMarker = goxAttribID::Factory::createChildrenSource(L"").getSourceRef().getID();
    for (const auto& [source, sub] : selector->subSelectors) {
        std::vector<goxObjectDetail> refs = detail.getRefObjects(source);
        bool referenceSource = source.getID() != childrenMarker;
        // Still the key of the owning object, with an attribute that carries just the ID of the
        // source. The content assets of the referenced objects are filed under it.
        AttrAssetKey R = K;
        R.attribute = goxAttribID();
        R.attribute.setID(source.getID());
        if (refs.empty()) {
            // Indexing creates an empty list if there is none, so that getRefObjects finds an
            // entry and makes no call. A list already present is not touched.
            referenceObjectCache[K][source];
            if (referenceSource) {
                // There are no values to file, but the sub-selector still yields an empty entry
                // for each attribute it asks for.
                addToAttrCache(R, {}, sub);
                addContentToAssetCache(R, {});
                addToTableCache(R, {}, sub);
            }
            continue;
        }
        for (const goxObjectDetail& q : refs) {
            if (referenceSource) {
                addContentToAssetCache(R, q.assets);
                AttrAssetKey Rs = R;
                // The referenced object's values are filed under the owner with the source in the
                // attribute. All objects of one source share these keys.
                Rs.attribute = goxObjectDetailAdaptor::createAttribID(goxAttribID(), source);
                addToAttrCache(Rs, q.attributeValues, sub);
                addToTableCache(Rs, q.tables, sub);
                Rs.attribute = goxObjectDetailAdaptor::createAttribID(objectIDAttribID, source);
                addToAttrCache(Rs, singleValue(Rs.attribute, q.object.getObjectID(), L""));
                Rs.attribute = goxObjectDetailAdaptor::createAttribID(objectNameAttribID, source);
                addToAttrCache(Rs, singleValue(Rs.attribute, q.name, q.nameParaStyleName));
                // The same values once more, under a reference that names the target object, so
                // that those of one referenced object can be told from those of its neighbours.
                AttrAssetKey Ra = K;
                Ra.attribute = goxAttribID();
                Ra.attribute.setAttributeRefWithTarget(goxAttribID::AttributeRefID(source.getID(), q.object));
                addToAttrCache(Ra, q.attributeValues, sub);
            }
            // Files the related object under its own key too, with the version and plan of the
            // owner. Sub-selectors are held by value and so nest finitely, which ends the
            // recursion.
            addFilledDetailsToCache(q, version, plan, &sub);
        }
    }
    cacheObjectPseudoAttr(detail, version, plan);
    addToAttrCache(K, detail.attributeValues, *selector);
    addToAssetCache(K, detail.assets, *selector);
    addToTableCache(K, detail.tables, *selector);
    addToAttrGroupCache(K, detail.attributeGroupValues, *selector);
    userTypes[detail.object] = detail.userTypeID;
}

void goxObjectRetrievalInterface::cacheObjectPseudoAttr(const goxObjectDetail& detail, const std::wstring& version,
                                                        const std::wstring& plan)
{
    // The ID and name are fields of the reply and not among its attribute values. Filed as
    // attributes, they are found by the same lookup as any other.
    AttrAssetKey key(detail.context, detail.workspace, detail.object, objectIDAttribID, version, plan);
    addToAttrCache(key, singleValue(objectIDAttribID, detail.object.getObjectID(), L""));
    key.attribute = objectNameAttribID;
    addToAttrCache(key, singleValue(objectNameAttribID, detail.name, detail.nameParaStyleName));
}

void goxObjectRetrievalInterface::addObjectDetailToCache(const goxObjectDetail& detail, const std::wstring& plan)
{
    // A reply whose page plan has cells gets its own object ID as the plan part of the key; any
    // other gets an empty plan.
    const std::wstring planText = detail.pagePlan.cells.empty() ? std::wstring() : detail.object.getObjectID();
    const AttrAssetKey K(detail.context, detail.workspace, detail.object, goxAttribID(), detail.versionObjectID,
                         planText);
    cacheObjectPseudoAttr(detail, detail.versionObjectID, plan);
    // No selector is known for such a reply. The empty one makes the fill functions store what is
    // there without adding placeholders, since what is absent may not have been asked for.
    const goxObjectDetailSelector nothing;
    addToAttrCache(K, detail.attributeValues, nothing);
    addToAssetCache(K, detail.assets, nothing);
    addToTableCache(K, detail.tables, nothing);
    addToAttrGroupCache(K, detail.attributeGroupValues, nothing);
    userTypes[detail.object] = detail.userTypeID;
}

// Merges a value into the entry for its key. An empty value never replaces anything, and an empty
// entry gives way to the first real value. For two differing real values the key decides: with an
// attribute reference they accumulate, with just a source the first one stays silently, and with
// neither the first one stays and the difference is reported.
void goxObjectRetrievalInterface::addToAttrCache(const AttrAssetKey& key, const goxAttributeValue& value)
{
    if (debugOn(SERVICE))
        goxTraceFlow::method(GOX_SITE, SERVICE, "key: %ls, value to add %ls", key.toString().c_str(),
                             value.getValueString(L", ").c_str());
    // try_emplace does nothing when the key exists, so the old entry is at hand for merging.
    auto [it, inserted] = attributeValueCache.try_emplace(key, value);
    if (inserted || value.empty())
        return;
    goxAttributeValue& cached = it->second;
    if (cached.empty()) {
        cached = value;
        return;
    }
    if (equalValues(cached, value))
        return;
    // A cached "x" followed by "y" becomes "x", "y". Only the first text of the new value is
    // appended; a value that holds no text adds nothing.
    if (!key.attribute.getAttributeRef().getID().empty()) {
        // Values of several referenced objects accumulate.
        if (!value.values.empty())
            cached.values.push_back(value.values.front());
    } else if (key.attribute.getSourceRef().getID().empty()) {
        if (debugOn(SERVICE))
            goxTraceFlow::method(GOX_SITE, SERVICE, "key: %ls, value to add %ls, cached value %ls",
                                 key.toString().c_str(), value.getValueString(L", ").c_str(),
                                 cached.getValueString(L", ").c_str());
        goxReportError::method(GOX_SITE, "addToAttrCache - values are different");
    }
}

void goxObjectRetrievalInterface::addToAttrCache(const AttrAssetKey& key, const std::vector<goxAttributeValue>& values,
                                                 const goxObjectDetailSelector& selector)
{
    AttrAssetKey k = key;
    for (const goxAttributeValue& v : values) {
        k.attribute = v.attribute;
        // A value with an attribute reference of its own keeps it. Any other takes over the source
        // and the reference of the key, which files values of a referenced object under its owner.
        if (v.attribute.getAttributeRef().getID().empty()) {
            k.attribute.setSourceRef(key.attribute.getSourceRef(), key.attribute.getSourceRef().getNodeFilter());
            k.attribute.setAttributeRefWithTarget(key.attribute.getAttributeRef());
        }
        addToAttrCache(k, v);
    }
    // Attributes asked for but missing in the reply get an empty entry, so that a lookup hits and
    // does not ask the server again. Where a value was filed just now, the empty one changes
    // nothing.
    for (const goxAttribID& a : selector.attributes) {
        k.attribute = withSource(a, key.attribute);
        goxAttributeValue empty;
        empty.attribute = k.attribute;
        addToAttrCache(k, empty);
    }
}

void goxObjectRetrievalInterface::addToAttrGroupCache(const AttrAssetKey& key, const goxAttributeGroupValue& group)
{
    AttrAssetKey k = key;
    // Group lookups have no plan to search with, so the plan is dropped from the key. Keeping it
    // would hide groups that were fetched for a plan.
    k.plan = NO_PLAN;
    auto [it, inserted] = attributeGroupCache.try_emplace(k, group);
    if (inserted || group.values.empty())
        return;
    goxAttributeGroupValue& cached = it->second;
    // As with single attributes, an empty entry gives way to the first group that has values;
    // after that the first one stays.
    if (cached.values.empty()) {
        cached = group;
        return;
    }
    if (!equalGroups(cached, group) && k.attribute.getSourceRef().getID().empty())
        goxReportError::method(GOX_SITE, "addToAttrGroupCache - values are different");
}

void goxObjectRetrievalInterface::addToAttrGroupCache(const AttrAssetKey& key,
                                                      const std::vector<goxAttributeGroupValue>& groups,
                                                      const goxObjectDetailSelector&)
{
    AttrAssetKey k = key;
    // The selector is not used: a group asked for but missing in the reply gets no empty entry
    // here, so a lookup for it goes to the server.
    for (const goxAttributeGroupValue& g : groups) {
        k.attribute = withSource(g.group, key.attribute);
        addToAttrGroupCache(k, g);
        // The members are filed as single attributes too, under the version and plan of the key,
        // so getAttributeValue finds them without a call of its own.
        for (const goxAttributeValue& m : g.values) {
            k.attribute = withSource(m.attribute, key.attribute);
            addToAttrCache(k, m);
        }
    }
}

void goxObjectRetrievalInterface::addToTableCache(const AttrAssetKey& key, const std::vector<goxTable>& tables,
                                                  const goxObjectDetailSelector& selector)
{
    AttrAssetKey k = key;
    for (const goxTable& t : tables) {
        k.attribute = withSource(t.fTableType, key.attribute);
        // Unlike attributes, a table from a later reply replaces the earlier one without
        // comparison.
        tableCache[k] = t;
    }
    for (const goxAttribID& a : selector.tables) {
        k.attribute = withSource(a, key.attribute);
        // Adds an empty table for a type that was asked for but not delivered; an existing table
        // stays.
        tableCache.try_emplace(k);
    }
}

bool goxObjectRetrievalInterface::addToAssetCache(const AttrAssetKey& key, const goxAssetDetail& asset)
{
    // The result says whether the asset was new. TempCachedAssets relies on it to take back just
    // what it added. The list is created even when the search then finds nothing in it.
    std::vector<goxAssetDetail>& list = assetCache[key];
    if (std::find(list.begin(), list.end(), asset) != list.end())
        return false;
    list.push_back(asset);
    return true;
}

void goxObjectRetrievalInterface::addToAssetCache(const AttrAssetKey& key, const std::vector<goxAssetDetail>& assets,
                                                  const goxObjectDetailSelector& selector)
{
    AttrAssetKey k = key;
    // Asset lookups search without version and plan, so assets fetched for different versions of
    // an object gather in one list per reference type.
    k.version = NO_VERSION;
    k.plan = NO_PLAN;
    for (const goxAssetDetail& a : assets) {
        k.attribute = a.referenceType;
        addToAssetCache(k, a);
    }
    // Reference types named by a selector get at least an empty list. A request for all assets
    // names no types, so a type without assets gets no entry from it.
    for (const goxAssetSelector& s : selector.assetSelectors) {
        k.attribute = s.referenceType;
        assetCache.try_emplace(k);
    }
}

void goxObjectRetrievalInterface::addContentToAssetCache(const AttrAssetKey& key,
                                                         const std::vector<goxAssetDetail>& assets)
{
    AttrAssetKey k = key;
    k.version = NO_VERSION;
    k.plan = NO_PLAN;
    for (const goxAssetDetail& a : assets) {
        // The reference type is replaced by the attribute of the key, so that assets of a
        // referenced object appear under the source through which the owner reaches them. The
        // caller's asset stays as it is.
        goxAssetDetail copy = a;
        copy.referenceType = k.attribute;
        addToAssetCache(k, copy);
    }
    // Covers the case without assets: the entry then exists with an empty list, and a lookup
    // counts it as a hit.
    assetCache.try_emplace(k);
}

// Collects one attribute over all the objects into a single value. For the object ID attribute and
// the objects A1 and A2 the result holds "A1", "A2". Objects that lack the attribute add nothing,
// so positions in the result need not match positions in the list.
goxAttributeValue goxObjectRetrievalInterface::createAttributeValue(const std::vector<goxObjectDetail>& details,
                                                                    const goxAttribID& attribute) const
{
    goxAttributeValue result;
    result.attribute = attribute;
    // The source says how the objects were reached, and their own values are not compared with it,
    // so it is taken off first.
    const goxAttribID n = goxAttribID::Factory::createNoSource(attribute);
    // When the attribute asked for has no reference, the references of the values are ignored too
    // in the comparison; otherwise they must match.
    const bool plainReference = n.getAttributeRef().getID().empty() && n.getAttributeRef().getTargetObject().empty();
    for (const goxObjectDetail& d : details) {
        if (n.compare(objectIDAttribID) == 0) {
            result.values.push_back(d.object.getObjectID());
        } else if (n.compare(objectNameAttribID) == 0) {
            result.values.push_back(d.name);
            // There is one style for the whole result, so the style of the last object's name
            // stays.
            result.paraStyleName = d.nameParaStyleName;
        } else {
            for (const goxAttributeValue& v : d.attributeValues) {
                const goxAttribID other =
                    plainReference ? goxAttribID::Factory::createNoReference(v.attribute) : v.attribute;
                if (n.attribIDCompare(other) != 0)
                    continue;
                result.values.insert(result.values.end(), v.values.begin(), v.values.end());
                result.assets.insert(result.assets.end(), v.assets.begin(), v.assets.end());
            }
        }
    }
    return result;
}

void goxObjectRetrievalInterface::addPrefetchedObjectUserType(const goxObjectDetail& detail)
{
    // A bad reply must not replace a user type known from an earlier one.
    if (isOK(detail))
        userTypes[detail.object] = detail.userTypeID;
}

bool goxObjectRetrievalInterface::removeFromAssetCache(const AttrAssetKey& key, const goxAssetDetail& asset)
{
    // find, not indexing, so that a key without entry does not gain an empty list, which lookups
    // would take for an answer.
    auto entry = assetCache.find(key);
    if (entry == assetCache.end())
        return false;
    auto found = std::find(entry->second.begin(), entry->second.end(), asset);
    if (found == entry->second.end())
        return false;
    // Removes one asset. The entry itself stays, even when its list runs empty, and still counts
    // as a hit.
    entry->second.erase(found);
    return true;
}

// ---- lookups

template <class Map>
void goxObjectRetrievalInterface::traceMiss(const char* function, const char* category, const char* missFormat,
                                            const char* keyFormat, const KeyView& key, const Map& cache)
{
    // Checked first because the loop builds a text for each cached key, which is costly for a
    // large cache.
    if (!debugOn(category))
        return;
    goxTraceFlow::method(__FILE__, __LINE__, function, category, missFormat, key.toString().c_str());
    for (const auto& entry : cache)
        goxTraceFlow::method(__FILE__, __LINE__, function, category, keyFormat, entry.first.toString().c_str());
}

const goxObjectDetail* goxObjectRetrievalInterface::fetchOne(const goxObjectDetailRequest& request, bool* fetched)
{
    std::wstring failure;
    std::vector<goxObjectDetail> details = fetch({request}, {}, &failure);
    // Tells whether the call went through, not whether it found something: true together with a
    // null result means that the server has nothing usable.
    if (fetched)
        *fetched = failure.empty();
    // A reply with a bad status (an object or version the server does not know), or none in the
    // version asked for, says that the server has nothing for the object there, as in a prefetch.
    if (failure.empty() && details.size() == 1 && !isOK(details.front()) && details.front().object == request.object)
        nothingAnswered.emplace(std::make_pair(request.object, request.version), details.front().status);
    else if (failure.empty() && details.empty() && !request.version.empty())
        nothingAnswered.emplace(std::make_pair(request.object, request.version), std::wstring());
    // The request names one object, so anything but exactly one good reply counts as no answer.
    if (details.size() != 1 || !isOK(details.front()))
        return nullptr;
    // The detail lives in a member, so the returned pointer holds until the next call that stores
    // a detail. Callers copy what they need from it at once.
    fetchedDetail = std::move(details.front());
    return &fetchedDetail;
}

const goxAttributeValue& goxObjectRetrievalInterface::getAttributeValue(const goxContextID& context,
                                                                        const goxWorkspaceID& workspace,
                                                                        const goxKOVAObjectRef& object,
                                                                        const goxAttribID& attribute,
                                                                        const std::wstring& version,
                                                                        const std::wstring& plan)
{
    // The arguments may refer into the result object of the previous call: the answer is built
    // apart and assigned at the end.
    const goxAttribID::SourceRefID source = attribute.getSourceRef();
    // With a source, the search goes by object without attribute, because the referenced objects
    // are cached as lists per source and the value is built from them.
    const KeyView key{context, workspace, object, source.getID().empty() ? attribute : noAttribute(), version, plan};
    if (source.getID().empty()) {
        auto hit = attributeValueCache.find(key);
        if (hit != attributeValueCache.end()) {
            // Cleared only after the search, since the arguments may refer into the old result.
            // The returned reference points into the cache.
            attributeValueResult = goxAttributeValue();
            return hit->second;
        }
    } else {
        auto hit = referenceObjectCache.find(key);
        if (hit != referenceObjectCache.end()) {
            auto list = hit->second.find(source);
            if (list != hit->second.end()) {
                // createAttributeValue returns a finished object before the assignment starts, so
                // an attribute argument that refers into the old result is still intact while it
                // is read.
                attributeValueResult = createAttributeValue(list->second, attribute);
                return attributeValueResult;
            }
        }
    }
    // Fetched answers are stored only for objects held by a KeptAnswers scope, and only for
    // attributes without source. Any other answer is gone with the next call, and the same
    // question asks the server again.
    const bool kept = source.getID().empty() && keptObjects.count(object) != 0;
    if (kept) {
        auto hit = keptAttributeValues.find(key);
        if (hit != keptAttributeValues.end()) {
            attributeValueResult = goxAttributeValue();
            return hit->second;
        }
    }
    traceMiss("getAttributeValue", PREFETCH, "getAttributeValue cache miss key %ls\n",
              "getAttributeValue cached key %ls\n", key, attributeValueCache);

    goxObjectDetailRequest request(workspace, context, object, context, version, plan);
    goxObjectDetailSelector* selector = source.getID().empty() ? request.setGetObjectDetails()
                                                               : request.getSelector(source);
    // The sub-selector already stands for the source, so the attribute goes into it without one.
    selector->attributes.insert(source.getID().empty() ? attribute : goxAttribID::Factory::createNoSource(attribute));
    selector->assetForm = getImageType();

    goxAttributeValue answer;
    if (const goxObjectDetail* detail = fetchOne(request, nullptr)) {
        // With a source, the value is gathered from the referenced objects. Otherwise a single
        // value in the reply is the answer; failing that, the ID and name are taken from the
        // fields of the reply, and any other attribute stays empty.
        if (!source.getID().empty())
            answer = createAttributeValue(detail->getRefObjects(source), attribute);
        else if (detail->attributeValues.size() == 1)
            answer = detail->attributeValues.front();
        else if (attribute.compare(objectIDAttribID) == 0)
            answer = singleValue(attribute, detail->object.getObjectID(), L"");
        else if (attribute.compare(objectNameAttribID) == 0)
            answer = singleValue(attribute, detail->name, detail->nameParaStyleName);
        // Only the server's answer is kept: a failed call is asked again next time.
        if (kept)
            return keptAttributeValues
                .insert_or_assign(AttrAssetKey(context, workspace, object, attribute, version, plan), std::move(answer))
                .first->second;
    }
    attributeValueResult = std::move(answer);
    return attributeValueResult;
}

const goxAttributeGroupValue& goxObjectRetrievalInterface::getAttributeGroupValue(const goxContextID& context,
                                                                                  const goxWorkspaceID& workspace,
                                                                                  const goxKOVAObjectRef& object,
                                                                                  const goxAttribID& groupAttribute,
                                                                                  const std::wstring& version,
                                                                                  bool* fetched)
{
    // An answer from the cache counts as fetched. fetchOne overwrites this when a call is needed.
    if (fetched)
        *fetched = true;
    const KeyView key{context, workspace, object, groupAttribute, version, NO_PLAN};
    auto hit = attributeGroupCache.find(key);
    if (hit != attributeGroupCache.end())
        return hit->second;
    traceMiss("getAttributeGroupValue", SERVICE, "getAttributeGroupValue cache miss key %ls\n",
              "getAttributeGroupValue cached key %ls\n", key, attributeGroupCache);

    goxObjectDetailRequest request(workspace, context, object, context, version, L"");
    // The empty attribute set names no particular members of the group.
    request.setGetObjectDetails()->attributeGroups.insert(goxAttribGroupSelector{groupAttribute.getID(), {}});
    goxAttributeGroupValue answer;
    const goxObjectDetail* detail = fetchOne(request, fetched);
    // One group was asked for, so any other number is treated as no answer and yields an empty
    // group.
    if (detail && detail->attributeGroupValues.size() == 1)
        answer = detail->attributeGroupValues.front();
    attributeGroupResult = std::move(answer);
    return attributeGroupResult;
}

const goxTable& goxObjectRetrievalInterface::getTableValue(const goxContextID& context, const goxWorkspaceID& workspace,
                                                           const goxKOVAObjectRef& object,
                                                           const goxAttribID& tableAttribute,
                                                           const std::wstring& version, const std::wstring& plan,
                                                           bool* fetched)
{
    if (fetched)
        *fetched = true;
    const KeyView key{context, workspace, object, tableAttribute, version, plan};
    // A placeholder table left by the prefetch is a hit too, so a table known to be missing causes
    // no call.
    auto hit = tableCache.find(key);
    if (hit != tableCache.end())
        return hit->second;
    traceMiss("getTableValue", PREFETCH, "cache miss key %ls\n", "cached key %ls\n", key, tableCache);

    goxObjectDetailRequest request(workspace, context, object, context, version, L"");
    goxObjectDetailSelector* selector = request.setGetObjectDetails();
    selector->tables.insert(tableAttribute);
    selector->assetForm = getImageType();
    selector->tableForm = 2;
    goxTable answer;
    const goxObjectDetail* detail = fetchOne(request, fetched);
    // One table was asked for; with none or several in the reply the result is an empty table.
    if (detail && detail->tables.size() == 1)
        answer = detail->tables.front();
    tableResult = std::move(answer);
    return tableResult;
}

const std::vector<goxAssetDetail>& goxObjectRetrievalInterface::getAssetDetail(
    const goxContextID& context, const goxWorkspaceID& workspace, const goxKOVAObjectRef& object,
    const goxAttribID& referenceType, const goxKOVAObjectRef& assetObject, const std::wstring& assetVersion,
    bool* fetched)
{
    if (fetched)
        *fetched = true;
    // The reference type without its price number; copied only when it has one.
    goxAttribID noNth;
    if (referenceType.getPriceNumber() != 0)
        noNth = goxAttribID::Factory::createNoNth(referenceType);
    const goxAttribID& a = referenceType.getPriceNumber() != 0 ? noNth : referenceType;
    // The asset object and its version are not part of the key. A hit returns all assets of the
    // reference type, and these two arguments narrow the answer only when the server is asked.
    const KeyView key{context, workspace, object, a, NO_VERSION, NO_PLAN};
    auto hit = assetCache.find(key);
    if (hit != assetCache.end())
        return hit->second;
    traceMiss("getAssetDetail", PREFETCH, "cache miss key %ls\n", "getAssetDetail cached key %ls\n", key, assetCache);

    std::vector<goxAssetDetail> answer;
    const goxAttribID content = goxAttribID::Factory::createAsset(goxAttribID::SourceRefID());
    const bool isContent = a.attribIDCompare(content) == 0;
    // Content asked for without a source exists just for objects of one kind. For others the empty
    // answer is given without a call, and fetched stays true.
    if (isContent && a.getSourceRef().getID().empty() && goxDBInterface::it()->getObjectTypeKind(object) != 2) {
        assetResult.clear();
        return assetResult;
    }
    goxObjectDetailRequest request(workspace, context, object, context, L"", L"");
    goxObjectDetailSelector* selector = request.setGetObjectDetails();
    selector->assetForm = getImageType();
    // Content is asked for as all assets of the object, any other reference type through a
    // selector that also names the asset object and version.
    if (isContent)
        selector->getAllAsset = true;
    else
        selector->assetSelectors.insert(goxAssetSelector{a, assetObject, assetVersion});
    // The version of the asset also becomes that of the request, so a reason noted for an empty
    // answer is found under it.
    request.version = assetVersion;

    formatFlag = true;
    if (const goxObjectDetail* detail = fetchOne(request, fetched))
        answer = detail->assets;
    assetResult = std::move(answer);
    return assetResult;
}

const std::vector<goxObjectDetail>& goxObjectRetrievalInterface::getRefObjects(
    const goxContextID& context, const goxWorkspaceID& workspace, const goxKOVAObjectRef& object,
    const std::wstring& version, const goxAttribID::SourceRefID& source, const std::wstring& plan, bool* fetched)
{
    if (fetched)
        *fetched = true;
    const KeyView key{context, workspace, object, noAttribute(), version, plan};
    auto hit = referenceObjectCache.find(key);
    if (hit != referenceObjectCache.end()) {
        // A hit needs the object and the source. An object cached for other sources falls through
        // to the server, while a source with an empty list is an answer.
        auto list = hit->second.find(source);
        if (list != hit->second.end())
            return list->second;
    }
    traceMiss("getRefObjects", PREFETCH, "getRefObjects cache miss key %ls\n", "getRefObjects cached key %ls\n", key,
              referenceObjectCache);

    goxObjectDetailRequest request(workspace, context, object, context, version, L"");
    // Called for its effect: it creates an empty sub-selector, which asks for the related objects
    // without naming any of their attributes.
    request.getSelector(source);
    std::vector<goxObjectDetail> answer;
    if (const goxObjectDetail* detail = fetchOne(request, fetched))
        answer = detail->getRefObjects(source);
    refObjectsResult = std::move(answer);
    return refObjectsResult;
}

const std::vector<goxObjectDetail>& goxObjectRetrievalInterface::getRefObjects(
    const goxContextID& context, const goxWorkspaceID& workspace, const goxKOVAObjectRef& object,
    const std::wstring& version, const std::wstring& sourceText, const std::wstring& plan, bool* fetched)
{
    // Children are one more kind of source; the text is their node filter, and the lists share the
    // cache of the referenced objects.
    return getRefObjects(context, workspace, object, version,
                         goxAttribID::Factory::createChildrenSource(sourceText).getSourceRef(), plan, fetched);
}

// ---- temporary assets

goxObjectRetrievalInterface::TempCachedAssets::TempCachedAssets(const goxContextID& context,
                                                                const goxWorkspaceID& workspace,
                                                                const goxKOVAObjectRef& object,
                                                                const std::vector<goxAssetDetail>& assets)
{
    const goxAttribID content = goxAttribID::Factory::createAsset(goxAttribID::SourceRefID());
    for (const goxAssetDetail& asset : assets) {
        goxAssetDetail copy = asset;
        // An asset without reference type counts as content of the object.
        if (copy.referenceType.getID().empty())
            copy.referenceType = content;
        // The same key form as for prefetched assets, without version and plan, so that
        // getAssetDetail finds the temporary ones among them.
        const AttrAssetKey key(context, workspace, object, copy.referenceType, NO_VERSION, NO_PLAN);
        // Only assets that were really new are recorded. If the cache holds a, and a and b are
        // passed, just b is recorded; the destructor removes b, and a stays.
        if (it()->addToAssetCache(key, copy))
            addedAssets[key].push_back(copy);
    }
}

goxObjectRetrievalInterface::TempCachedAssets::~TempCachedAssets()
{
    // If the caches were cleared in the meantime, the removal finds nothing and does no harm.
    for (const auto& [key, list] : addedAssets)
        for (const goxAssetDetail& asset : list)
            it()->removeFromAssetCache(key, asset);
    addedAssets.clear();
}
