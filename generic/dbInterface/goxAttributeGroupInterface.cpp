/*
 * Queries the attribute group service and keeps attribute names and transformations in file-level
 * maps. Each query gives callServer a lambda that makes one request and converts the reply while
 * the proxy still lives; a failed call leaves the result at its default. A name is looked for in
 * the name cache, then among the pseudo attributes, then on the server, and cacheAttributeNames
 * can fill the cache for many IDs beforehand. The maps are emptied when the database interface,
 * which this object observes, notifies a change.
 */
#include "goxAttributeGroupInterface.h"

#include <map>
#include <utility>

#include "AttributeGroupWSSoapBinding.h"
#include "SoapUserDetail.h"
#include "goxAttribIDSoapArrayHolder.h"
#include "goxAttributeGroupAdaptor.h"
#include "goxDBInterface.h"
#include "goxInterfaceUtils.h"
#include "goxKOVAStringSupport.h"
#include "goxKOVAStringUtils.h"
#include "goxKOVAUtils.h"
#include "goxReferenceTypeInterface.h"
#include "goxReportError.h"

namespace {

// An attribute name is cached per context, workspace and whole attribute ID.
struct NameCacheKey {
    goxContextID context;
    goxWorkspaceID workspace;
    goxAttribID attribute;

    // The strict order std::map needs: workspaces are compared only when the contexts are equal,
    // and attributes only when both are. The same attribute in two workspaces therefore has two
    // entries.
    bool operator<(const NameCacheKey& other) const {
        if (int c = goxDB_ID::compareText(context.getID(), other.context.getID()))
            return c < 0;
        if (int c = goxDB_ID::compareText(workspace.getID(), other.workspace.getID()))
            return c < 0;
        return attribute.compare(other.attribute) < 0;
    }
};

// A type ID with whether it names an attribute (true) or an object type (false); the empty
// object type holds the transformations that apply to every type.
using TransformKey = std::pair<std::wstring, bool>;

// Compares the text with compareText, as the name key does for its context and workspace, instead
// of the pair's own operator. With equal text the object type (false) sorts before the attribute
// (true), so one text can have an entry of each kind.
struct TransformKeyLess {
    bool operator()(const TransformKey& a, const TransformKey& b) const {
        if (int c = goxDB_ID::compareText(a.first, b.first))
            return c < 0;
        return a.second < b.second;
    }
};

std::map<NameCacheKey, std::wstring> sNameCache;
// Keyed by the ID's text alone, so a pseudo attribute has one name in all contexts and workspaces,
// whatever its qualifying parts.
std::map<std::wstring, std::wstring> sPseudoNameCache;
// An empty set records a lookup that found nothing.
std::map<TransformKey, std::set<std::wstring>, TransformKeyLess> sTransformCache;

std::string idUtf8(const goxDB_ID& id) {
    return goxKOVAStringUtils::toUTF8(id.getID());
}

// One AttributeGroupWS call: nothing is sent without a logged-in user; `call` makes the request
// and reads the reply while the proxy (which owns the reply) lives. A failure is reported once,
// under the operation's name. True when the call succeeded.
template <class Call>
bool callServer(const char* operation, Call call) {
    const goxUserDetail& user = goxDBInterface::it()->getUserDetail();
    if (!user.hasCredentials())
        return false;
    AttributeGroupWSSoapBinding proxy;
    goxInterfaceUtils::configureSoap(proxy.endpoint, user, proxy.soap, operation, L"");
    SoapUserDetail<attrib__UserDetail> request(user);
    // The error text is read from the proxy's own context, so it has to be fetched before the
    // proxy goes out of scope.
    if (call(proxy, request.get()) != SOAP_OK) {
        goxReportError::method(__FILE__, __LINE__, operation, "%s",
                               goxInterfaceUtils::makeErrorMessage(proxy.soap).c_str());
        return false;
    }
    return true;
}

}  // namespace

goxAttributeGroupInterface* goxAttributeGroupInterface::it() {
    static goxAttributeGroupInterface instance;
    return &instance;
}

goxAttributeGroupInterface::goxAttributeGroupInterface() {
    addSubject(goxDBInterface::it());
    // A login that happened before this object existed brought it no notification, so the caches
    // are set up here by hand.
    if (goxDBInterface::it()->getUserDetail().hasCredentials())
        update(goxDBInterface::it());
}

goxAttributeGroupInterface::~goxAttributeGroupInterface() = default;

void goxAttributeGroupInterface::update(Subject* subject) {
    if (subject != goxDBInterface::it())
        return;
    // Names and transformations fetched before the change may no longer hold. Clearing the maps
    // also ends the life of every name that getAttributeName has returned by reference.
    sNameCache.clear();
    sPseudoNameCache.clear();
    // When running as a server the pseudo map stays empty, and these IDs then take the same path
    // as ordinary ones.
    if (!goxKOVAUtils::runningAsServer()) {
        const std::pair<const std::wstring*, const char*> pseudo[] = {
            {&goxKOVAStringSupport::OBJ_ID_PSEUDO_ATTR, "0xa7a00kinKOVAObjIDPseudoAttrKey"},
            {&goxKOVAStringSupport::OBJ_NAME_PSEUDO_ATTR, "0xa7a00kinKOVAObjNamePseudoAttrKey"},
            {&goxKOVAStringSupport::KEYLETTER_PSEUDO_ATTR, "0xa7a00kKOVAKeyletterPseudoAttrKey"},
            {&goxKOVAStringSupport::EXPORT_PSEUDO_ATTR, "0xa7a00kKOVAExportDataPseudoAttrKey"},
        };
        for (const auto& [id, key] : pseudo)
            sPseudoNameCache[*id] = goxKOVAStringSupport::getLocalisedString(key);
    }
    sTransformCache.clear();
}

goxAttributeGroupDetail goxAttributeGroupInterface::getAttributeGroupDetail(const goxAttribID& group,
                                                                            const goxContextID& context,
                                                                            const goxWorkspaceID& workspace,
                                                                            bool recurse) {
    // Stays the default group when nobody is logged in or the call fails, because the lambda
    // assigns it only on SOAP_OK.
    goxAttributeGroupDetail result;
    callServer("getAttributeGroupDetail", [&](AttributeGroupWSSoapBinding& proxy, attrib__UserDetail* user) {
        attrib__getAttributeGroupResponse response;
        int rc = proxy.attrib__getAttributeGroup(user, idUtf8(group), idUtf8(context), idUtf8(workspace), recurse, response);
        // A reply without a group needs no test here, as convert turns null into the default
        // group. The attribute list queries do test, because they read through the pointer
        // themselves.
        if (rc == SOAP_OK)
            result = goxAttributeGroupAdaptor::convert(response._return);
        return rc;
    });
    return result;
}

std::vector<goxAttributeDetail> goxAttributeGroupInterface::getAttributeList(const goxContextID& context,
                                                                             const goxWorkspaceID& workspace,
                                                                             const std::set<goxAttribID>& ids) {
    std::vector<goxAttributeDetail> result;
    callServer("getAttributeList", [&](AttributeGroupWSSoapBinding& proxy, attrib__UserDetail* user) {
        // The holder refers to the texts inside `ids` and has to live until the request returns.
        // It leaves out the object-name and object-ID pseudo attributes, so the answer need not
        // line up with `ids`; cacheAttributeNames therefore matches entries by ID, not by
        // position.
        goxAttribIDSoapArrayHolder holder(ids);
        attrib__StringArray array;
        array.value = holder.getVector();
        attrib__getAttributeDetailsResponse response;
        int rc = proxy.attrib__getAttributeDetails(user, idUtf8(context), idUtf8(workspace), &array, response);
        if (rc == SOAP_OK && response._return)
            goxAttributeGroupAdaptor::vectorConvert(response._return->attributeDetails, result);
        return rc;
    });
    return result;
}

std::vector<goxAttributeDetail> goxAttributeGroupInterface::getReferenceAttributes(const goxContextID& context,
                                                                                   const goxWorkspaceID& workspace,
                                                                                   const goxAttribID& referenceType) {
    std::vector<goxAttributeDetail> result;
    callServer("getReferenceAttributes", [&](AttributeGroupWSSoapBinding& proxy, attrib__UserDetail* user) {
        attrib__getRefAttributesResponse response;
        int rc = proxy.attrib__getRefAttributes(user, idUtf8(context), idUtf8(workspace), idUtf8(referenceType), response);
        // A successful call without a list is not an error: the result stays empty and nothing is
        // reported.
        if (rc == SOAP_OK && response._return)
            goxAttributeGroupAdaptor::vectorConvert(response._return->attributeDetails, result);
        return rc;
    });
    return result;
}

// Asks the server on every call. It neither reads nor fills sTransformCache, which
// isTransformValid loads through another operation that covers all types at once.
std::vector<goxTransformation> goxAttributeGroupInterface::getTransformations(const goxContextID& context,
                                                                              const goxWorkspaceID& workspace,
                                                                              const std::wstring& typeID,
                                                                              bool typeIsAttribute) {
    std::vector<goxTransformation> result;
    callServer("getTransformations", [&](AttributeGroupWSSoapBinding& proxy, attrib__UserDetail* user) {
        attrib__getTransformationsResponse response;
        int rc = proxy.attrib__getTransformations(user, idUtf8(context), idUtf8(workspace),
                                                  goxKOVAStringUtils::toUTF8(typeID), typeIsAttribute, response);
        // convert also returns an empty list when the status is not OK, so an empty result does
        // not by itself mean that the type has no transformations.
        if (rc == SOAP_OK)
            result = goxAttributeGroupAdaptor::convert(response._return);
        return rc;
    });
    return result;
}

goxAttributeGroupDetail goxAttributeGroupInterface::getPath(const std::wstring& id, bool isGroup,
                                                            const goxContextID& context,
                                                            const goxWorkspaceID& workspace) {
    goxAttributeGroupDetail result;
    callServer("getPath", [&](AttributeGroupWSSoapBinding& proxy, attrib__UserDetail* user) {
        const std::string searchID = goxKOVAStringUtils::toUTF8(id);
        int rc;
        // Groups and attributes have separate operations and response types, but both replies
        // carry a group, so one conversion serves both. Each response is local to its branch and
        // must be converted there.
        if (isGroup) {
            attrib__getPathToAttributeGroupResponse response;
            rc = proxy.attrib__getPathToAttributeGroup(user, idUtf8(context), idUtf8(workspace), searchID, response);
            if (rc == SOAP_OK)
                result = goxAttributeGroupAdaptor::convert(response._return);
        } else {
            attrib__getPathToAttributeResponse response;
            rc = proxy.attrib__getPathToAttribute(user, idUtf8(context), idUtf8(workspace), searchID, response);
            if (rc == SOAP_OK)
                result = goxAttributeGroupAdaptor::convert(response._return);
        }
        return rc;
    });
    return result;
}

// Answers from sTransformCache, which a single request fills on first use. The transformation is
// accepted when it is listed for every type or for the ID's own type. An ID without a
// transformation is valid at once, even with no user logged in, so that test comes before the one
// for credentials.
bool goxAttributeGroupInterface::isTransformValid(const goxContextID& context, const goxWorkspaceID& workspace,
                                                  const goxAttribID& id) {
    const std::wstring& transformation = id.getTransformationID().getID();
    if (transformation.empty())
        return true;
    if (!goxDBInterface::it()->getUserDetail().hasCredentials())
        return false;

    // An empty map means that nothing has been fetched since the last update.
    if (sTransformCache.empty()) {
        bool loaded = callServer("isTransformValid", [&](AttributeGroupWSSoapBinding& proxy, attrib__UserDetail* user) {
            attrib__getAllTransformationsResponse response;
            int rc = proxy.attrib__getAllTransformations(user, idUtf8(context), idUtf8(workspace), response);
            if (rc != SOAP_OK || !response._return)
                return rc;
            // The status is not looked at: whatever list came is the server's.
            for (const attrib__TransformationInfo* info : response._return->transforms) {
                if (!info)
                    continue;
                std::wstring transID = goxKOVAStringUtils::fromUTF8(info->transID);
                // A transformation that names no types applies to all of them. It is filed under
                // the empty object type, the key that is looked up first below.
                if (info->appliesTo.empty()) {
                    sTransformCache[{std::wstring(), false}].insert(transID);
                    continue;
                }
                for (const attrib__TransformationAppliesTo* applies : info->appliesTo) {
                    if (!applies)
                        continue;
                    // The flag is optional in the reply, and an absent one counts as an attribute.
                    bool typeIsAttr = applies->typeIsAttr ? *applies->typeIsAttr : true;
                    sTransformCache[{goxKOVAStringUtils::fromUTF8(applies->typeID), typeIsAttr}].insert(transID);
                }
            }
            return rc;
        });
        // A failed fetch is no verdict on the transformation: keep it, and fetch again next time
        // (the cache stays empty), so one network fault does not make every transformation of a
        // document look unknown.
        if (!loaded)
            return true;
    }

    // try_emplace adds an empty set when the key is absent. After a successful fetch that brought
    // no transformations this leaves the map non-empty, so the next call does not fetch again.
    auto everyType = sTransformCache.try_emplace({std::wstring(), false}).first;
    if (everyType->second.count(transformation))
        return true;
    // A term property of 0 makes the ID count as an attribute, any other value as an object type.
    // A transformation listed for type "A1" without a flag is filed under {"A1", true}: an ID "A1"
    // with term property 0 finds it, while one with term property 2 looks under {"A1", false} and
    // does not.
    auto own = sTransformCache.try_emplace({id.getID(), id.getTermProperty() == 0}).first;
    return own->second.count(transformation) != 0;
}

// Fetches the unknown names in one request, so that getAttributeName later finds them without one
// of its own. IDs leave `missing` as they are named: first by an exact match with the reply, then
// by their plain text, then as asset reference types. Those still left at the end get their own
// text as name.
void goxAttributeGroupInterface::cacheAttributeNames(const goxContextID& context, const goxWorkspaceID& workspace,
                                                     const std::set<goxAttribID>& ids) {
    std::set<goxAttribID> missing;
    // IDs with a pseudo name are passed over, because getAttributeName finds them without the name
    // cache.
    for (const goxAttribID& id : ids)
        if (!sNameCache.count({context, workspace, id}) && !sPseudoNameCache.count(id.getID()))
            missing.insert(id);
    if (missing.empty())
        return;

    // The first name the server gave for each plain ID; a requested ID with qualifying parts
    // (transformation, price number, term property...) takes its plain ID's name, as
    // getAttributeName gives it.
    std::map<std::wstring, std::wstring> namesByPlainID;
    for (const goxAttributeDetail& detail : getAttributeList(context, workspace, missing)) {
        sNameCache[{context, workspace, detail.getID()}] = detail.getName();
        missing.erase(detail.getID());
        namesByPlainID.try_emplace(detail.getID().getID(), detail.getName());
    }
    // Reply IDs are plain, so the exact match above misses requested IDs with qualifying parts. If
    // "W" and "W" with a transformation were requested and the reply names "W" as "Width", the
    // loop above settles the plain one, and this one stores "Width" for the other under its whole
    // ID.
    for (auto it = missing.begin(); it != missing.end();) {
        auto named = namesByPlainID.find(it->getID());
        if (named == namesByPlainID.end()) {
            ++it;
            continue;
        }
        sNameCache[{context, workspace, *it}] = named->second;
        // erase returns the next element; advancing the old iterator after the erase would use one
        // that is no longer valid.
        it = missing.erase(it);
    }
    // Each asset reference type of the context is stored, requested or not, which spares later
    // lookups. As this comes after the attribute names, a reference type's name replaces one
    // stored above under the same key.
    for (const goxAttributeDetail& refType : goxReferenceTypeInterface::it()->getAssetReferenceTypeList(context)) {
        sNameCache[{context, workspace, refType.getID()}] = refType.getName();
        missing.erase(refType.getID());
    }
    // Names the server did not give are shown as the ID and never asked for again.
    for (const goxAttribID& id : missing)
        sNameCache[{context, workspace, id}] = id.getID();
}

// The result refers to an entry inside one of the maps. Adding other entries leaves it valid, but
// update destroys it and a later cacheAttributeNames may overwrite its text, so a caller that
// keeps the name for longer has to copy it.
const std::wstring& goxAttributeGroupInterface::getAttributeName(const goxContextID& context,
                                                                 const goxWorkspaceID& workspace,
                                                                 const goxAttribID& id) {
    NameCacheKey key{context, workspace, id};
    auto cached = sNameCache.find(key);
    if (cached != sNameCache.end())
        return cached->second;
    auto pseudo = sPseudoNameCache.find(id.getID());
    if (pseudo != sPseudoNameCache.end())
        return pseudo->second;
    // One request for one ID: naming many attributes this way costs a call each, which filling the
    // cache first avoids. Asset reference types are not consulted here.
    std::vector<goxAttributeDetail> details = getAttributeList(context, workspace, {id});
    // The name is stored under the whole requested ID, though the reply carries the plain one.
    // Without an answer the ID's text is stored, so the next call finds it in the cache and sends
    // nothing.
    return sNameCache[key] = details.empty() ? id.getID() : details.front().getName();
}
