/*
 * Gathers the object data to be fetched into detail requests, one for each combination of object,
 * workspace, context, version and plan. The add methods look up a selector through getSelector and
 * record in it which attributes, tables or groups are wanted. fRootRequest is the request being
 * filled, and fSelectorStack holds its selector at the bottom with the open frame and repeat
 * levels above. Frames and repeats share that stack, so enter and leave, enterRepeat and
 * leaveRepeat must be paired and nested. Empty arguments fall back to the values taken from the
 * place data or, inside a level, to those of the root.
 */
#include "goxQueryHolder.h"

#include <functional>

#include "goxObjectRetrievalInterface.h"
#include "goxReportError.h"

namespace {

// Asked of the retrieval interface on each use and not cached here.
int imageType()
{
    return goxObjectRetrievalInterface::it()->getImageType();
}

// The value, or the default when it is empty; both outlive the call, so nothing is copied.
template <class Value>
const Value& orDefault(const Value& value, const Value& fallback)
{
    // An empty argument therefore cannot ask for "none": with the default version V1, passing an
    // empty version still yields V1.
    return value.empty() ? fallback : value;
}

// Adds the attribute without its source reference (no copy is made when it has none).
void insertNoSource(std::set<goxAttribID>& set, const goxAttribID& attribute)
{
    // The source has already picked the selector that the attribute goes into, so keeping it here
    // would name it twice.
    if (attribute.getSourceRef().empty())
        set.insert(attribute);
    else
        set.insert(goxAttribID::Factory::createNoSource(attribute));
}

}  // namespace

// Uses only parts that isSame compares as well. A part added here but not there could give equal
// identities different hashes, and findOrAdd would then create a second request for the same data.
size_t goxQueryHolder::hashOf(const Identity& identity)
{
    const std::hash<std::wstring> hash;
    size_t h = hash(identity.object.getObjectID());
    // Multiplying before each addition makes the position count, so version "A" with an empty plan
    // normally hashes differently from an empty version with plan "A".
    for (const std::wstring* part : {&identity.object.getObjectTypeID(), &identity.workspace.getID(),
                                     &identity.context.getID(), &identity.version, &identity.plan})
        h = h * 31 + hash(*part);
    return h;
}

// Decides whether two requests are one; the hash merely narrows the search. All five parts must
// agree, so the same object in another version or plan gets its own request.
bool goxQueryHolder::isSame(const goxObjectDetailRequest& request, const Identity& identity)
{
    return request.workspace.compare(identity.workspace) == 0 && request.context.compare(identity.context) == 0 &&
           request.object == identity.object && request.version == identity.version && request.plan == identity.plan;
}

// The object is that of the place data's current item, and is empty when the cursor names no item.
// Requests can then start only once a caller passes an object.
goxQueryHolder::goxQueryHolder(const goxPlaceData& placeData)
    : fContextID(placeData.versionDetail.contextID),
      fWorkspaceID(placeData.versionDetail.workspaceID),
      fObject(placeData.getObjectRef()),
      fVersionID(placeData.versionDetail.versionID)
{
}

// Returns the one request for this identity, creating it at the first call. Entries sharing a hash
// are all checked with isSame, because different identities can collide.
goxObjectDetailRequest* goxQueryHolder::findOrAdd(const Identity& identity)
{
    const size_t hash = hashOf(identity);
    for (auto [it, last] = fIndex.equal_range(hash); it != last; ++it)
        if (isSame(*it->second, identity))
            return it->second;
    // Each request is allocated on its own, so its address stays the same while fRequests grows.
    // The index and fRootRequest keep plain pointers to it.
    fRequests.push_back(std::make_unique<goxObjectDetailRequest>(identity.workspace, identity.context, identity.object,
                                                                 goxContextID(), identity.version, identity.plan));
    goxObjectDetailRequest* added = fRequests.back().get();
    fIndex.emplace(hash, added);
    return added;
}

// Makes the request for these values the root and restarts the selector stack with it. The plan
// has no fallback here: an empty plan ID selects the request without a plan.
void goxQueryHolder::setRootQuery(const goxContextID& context, const goxWorkspaceID& workspace,
                                  const goxKOVAObjectRef& object, const std::wstring& versionID,
                                  const std::wstring& planID)
{
    const Identity candidate{orDefault(workspace, fWorkspaceID), orDefault(context, fContextID),
                             orDefault(object, fObject), orDefault(versionID, fVersionID), planID};
    // Without any object the present root stays in use; it is an error only when there is none.
    if (candidate.object.empty()) {
        if (!fRootRequest)
            goxReportError::method(GOX_SITE, "setRootQuery - no object id and no active root request");
        return;
    }
    // Returning early keeps the open levels. Calls made inside a frame for the frame's own object
    // rely on this, since going on would clear the stack.
    if (fRootRequest && isSame(*fRootRequest, candidate))
        return;
    // More than one entry means that a frame or repeat is still open. Its levels belong to the old
    // root, so they are reported and dropped.
    if (fSelectorStack.size() >= 2)
        goxReportError::method(GOX_SITE, "setRootQuery - active selector size too large");
    fSelectorStack.clear();
    fRootRequest = findOrAdd(candidate);
    fSelectorStack.push_back(fRootRequest->setGetObjectDetails());
}

// Finds the selector that data for this attribute belongs in. Outside a level, or for the root's
// own object, context and workspace, it works from the top of the stack: with source S open, an
// attribute with source T lands under root, S, T, and one without a source lands in S itself.
goxObjectDetailSelector* goxQueryHolder::getSelector(const goxContextID& context, const goxWorkspaceID& workspace,
                                                     const goxKOVAObjectRef& object, const std::wstring& versionID,
                                                     const goxAttribID& attribute, const std::wstring& planID)
{
    const goxAttribID::SourceRefID& source = attribute.getSourceRef();
    const auto emptyOrRoot = [](const goxDB_ID& value, const goxDB_ID& root) { return value.empty() || value == root; };
    if (!fRootRequest || fSelectorStack.size() < 2 ||
        (emptyOrRoot(context, fRootRequest->context) && emptyOrRoot(workspace, fRootRequest->workspace) &&
         (object.empty() || object == fRootRequest->object))) {
        setRootQuery(context, workspace, object, versionID, planID);
        goxObjectDetailSelector* selector = top();
        // The selector is null when no object was known and so no root could be set.
        if (!selector || source.empty())
            return selector;
        return selector->getSelector(source);
    }
    // Inside a frame or repeat level, another object's data goes into a top-level request of its
    // own; the root and the open levels stay.
    const Identity candidate{orDefault(workspace, fRootRequest->workspace), orDefault(context, fRootRequest->context),
                             orDefault(object, fRootRequest->object), orDefault(versionID, fRootRequest->version),
                             orDefault(planID, fRootRequest->plan)};
    // The missing parts were filled from the root, so the result can be the root itself; that case
    // needs no lookup.
    goxObjectDetailRequest* request = isSame(*fRootRequest, candidate) ? fRootRequest : findOrAdd(candidate);
    // Data without a source belongs to the object itself, not to a nameless sub-selector.
    if (source.empty())
        return request->setGetObjectDetails();
    return request->getSelector(source);
}

void goxQueryHolder::addObject(const goxContextID& context, const goxWorkspaceID& workspace,
                               const goxKOVAObjectRef& object, const std::wstring& versionID,
                               const std::wstring& planID)
{
    if (!object.empty() || !fObject.empty() || !fRequests.empty())
        setRootQuery(context, workspace, object, versionID, planID);
}

// Common entry check of the add methods. An empty attribute, or no object to ask about, gives null
// without a message; a null from getSelector is logged under the caller's name. Callers must
// simply stop on null.
goxObjectDetailSelector* goxQueryHolder::selectorToAdd(const char* caller, const goxAttribID& attribute,
                                                       const goxContextID& context, const goxWorkspaceID& workspace,
                                                       const goxKOVAObjectRef& object, const std::wstring& versionID,
                                                       const std::wstring& planID)
{
    if (attribute.empty() || (object.empty() && fObject.empty() && fRequests.empty()))
        return nullptr;
    goxObjectDetailSelector* selector = getSelector(context, workspace, object, versionID, attribute, planID);
    if (!selector)
        goxReportError::method(GOX_SITE, "%s - check should never be reached.", caller);
    return selector;
}

void goxQueryHolder::addAttrib(const goxAttribID& attribute, const goxContextID& context,
                               const goxWorkspaceID& workspace, const goxKOVAObjectRef& object,
                               const std::wstring& versionID, const std::wstring& planID)
{
    goxObjectDetailSelector* selector =
        selectorToAdd("addAttrib", attribute, context, workspace, object, versionID, planID);
    if (!selector)
        return;
    // The image form is set along with the attribute, because an attribute's value may be fetched
    // with assets.
    insertNoSource(selector->attributes, attribute);
    selector->assetForm = imageType();
}

void goxQueryHolder::addTable(const goxAttribID& attribute, const goxContextID& context,
                              const goxWorkspaceID& workspace, const goxKOVAObjectRef& object,
                              const std::wstring& versionID, const std::wstring& planID)
{
    goxObjectDetailSelector* selector =
        selectorToAdd("addTable", attribute, context, workspace, object, versionID, planID);
    if (!selector)
        return;
    insertNoSource(selector->tables, attribute);
    selector->tableForm = 2;
    selector->assetForm = imageType();
}

void goxQueryHolder::addAttribGroup(const goxAttribID& group, const goxContextID& context,
                                    const goxWorkspaceID& workspace, const goxKOVAObjectRef& object,
                                    const std::wstring& versionID, const std::wstring& planID,
                                    const std::set<goxAttribID>& attributes)
{
    goxObjectDetailSelector* selector =
        selectorToAdd("addAttribGroup", group, context, workspace, object, versionID, planID);
    if (!selector)
        return;
    // Only the group's ID is stored, its source having served to find the selector; the attributes
    // are the members wanted from the group.
    goxAttribGroupSelector groupSelector;
    groupSelector.groupID = group.getID();
    groupSelector.attributes = attributes;
    selector->attributeGroups.insert(groupSelector);
}

// Requests what a frame needs and, if its attribute has a source, opens a level for the frame's
// content. The level is pushed before the assets are requested, so an attribute A with source S
// reads its assets under root, S, A.
void goxQueryHolder::enter(const goxKOVAPageItemDataHolder& frame, const std::wstring& planID)
{
    bool pushed = false;
    if (isValidToAdd(frame.objectRef)) {
        const goxContextID context = frame.getContextID();
        const goxWorkspaceID workspace = frame.getWorkspaceID();
        const std::wstring version = frame.getMasterVersionObjectID();
        const goxAttribID::SourceRefID& source = frame.attribID.getSourceRef();
        if (!source.empty()) {
            setRootQuery(context, workspace, frame.objectRef, version, planID);
            if (goxObjectDetailSelector* selector = top()) {
                fSelectorStack.push_back(selector->getSelector(source));
                pushed = true;
            }
        }
        const goxAttribID plainAsset = goxAttribID::Factory::createAsset(goxAttribID::SourceRefID());
        if (!frame.attribID.getID().empty()) {
            // A frame placed from an attribute reads the assets of that attribute.
            const bool isPlainAsset = goxAttribID::Factory::createNoNth(frame.attribID) == plainAsset;
            const goxAttribID asset = goxAttribID::Factory::createAsset(
                isPlainAsset ? goxAttribID::SourceRefID() : goxAttribID::SourceRefID(frame.attribID.getID()));
            if (goxObjectDetailSelector* selector =
                    getSelector(context, workspace, frame.objectRef, version, asset, planID)) {
                selector->assetForm = imageType();
                selector->getAllAsset = true;
            }
            if (fRootRequest)
                fRootRequest->requestedAttributes.insert(frame.attribID);
        } else if (!frame.rootObjectRef.empty()) {
            // A frame without an attribute but with a root object asks for the assets of its own
            // object, in the root's version.
            setRootQuery(context, workspace, frame.objectRef, version, planID);
            if (goxObjectDetailSelector* selector = top()) {
                goxAssetSelector assetSelector;
                assetSelector.referenceType = plainAsset;
                assetSelector.object = frame.objectRef;
                assetSelector.version = frame.rootVersion;
                selector->assetSelectors.insert(assetSelector);
                selector->assetForm = imageType();
                selector->getAllAsset = true;
            }
        }
    }
    // Recorded for every frame, even one that was not valid to add, so that each leave finds the
    // flag of its own enter.
    fFramePushed.push_back(pushed);
}

void goxQueryHolder::leave(const goxKOVAPageItemDataHolder& frame)
{
    // Pops only the level that the matching enter pushed. A frame without a source never opens
    // a level, so its leave has nothing to close even without a matching enter.
    if (fFramePushed.empty()) {
        if (!frame.attribID.getSourceRef().empty())
            goxReportError::method(GOX_SITE, "leave - not enough entries in the active selector stack");
        return;
    }
    const bool pushed = fFramePushed.back();
    fFramePushed.pop_back();
    if (!pushed)
        return;
    // The bottom entry belongs to the root and must stay. If another object became the root after
    // enter, the stack was restarted with one entry and the frame's level is already gone.
    if (fSelectorStack.size() < 2) {
        goxReportError::method(GOX_SITE, "leave - not enough entries in the active selector stack");
        return;
    }
    fSelectorStack.pop_back();
}

// Opens a level below the current one, first setting the default root if there is none. If no
// object is known, no level is opened, and the matching leaveRepeat reports it.
void goxQueryHolder::enterRepeat(const std::wstring& sourceName)
{
    if (fSelectorStack.empty())
        setRootQuery(fContextID, fWorkspaceID, fObject, fVersionID, fPlanID);
    if (goxObjectDetailSelector* selector = top())
        fSelectorStack.push_back(selector->getSelector(sourceName));
}

void goxQueryHolder::leaveRepeat()
{
    // Keeps the root's selector at the bottom. No flag is kept for repeats, so each successful
    // call removes whichever level is on top.
    if (fSelectorStack.size() < 2) {
        goxReportError::method(GOX_SITE, "leaveRepeat not enough selectors in the stack");
        return;
    }
    fSelectorStack.pop_back();
}

// True once there is an object to ask about: the one given, the default, or that of an earlier
// request.
bool goxQueryHolder::isValidToAdd(const goxKOVAObjectRef& object) const
{
    return !object.empty() || !fObject.empty() || !fRequests.empty();
}

// Copies the requests in the order in which they were first created; the holder keeps its own and
// can go on collecting.
std::vector<goxObjectDetailRequest> goxQueryHolder::getQueryRequests() const
{
    std::vector<goxObjectDetailRequest> requests;
    requests.reserve(fRequests.size());
    for (const auto& request : fRequests)
        requests.push_back(*request);
    return requests;
}
