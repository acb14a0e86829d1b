/*
 * Finds out which of a request's versions the server holds for the current object, and lets the
 * place go on with the remaining ones. The answer is stored in the request's versionHolding, which
 * ask fills and Narrowing reads, so ask must have run for the same item, object and versions
 * before a Narrowing can take effect. A Narrowing takes the versions without data out of the
 * request for its lifetime; its destructor restores the request and records them as left out. The
 * remaining functions word the reasons and log what was left out.
 */
#include "goxPlaceVersionCheck.h"

#include <algorithm>

#include "goxDBInterface.h"
#include "goxLogMessage.h"
#include "goxObjectDetailRequest.h"
#include "goxObjectRetrievalInterface.h"
#include "goxVersionInterface.h"

namespace goxPlaceVersionCheckImpl {

// A search from position 0 backwards can match at the very start and nowhere else, so long texts
// are not scanned.
bool startsWith(const std::wstring& text, const wchar_t* start)
{
    return text.rfind(start, 0) == 0;
}

// The reply says the server has nothing for the object in the version: it knows no such object,
// or holds no data for it in that version.
bool holdsNothing(const goxObjectDetail& reply, const std::wstring& version)
{
    // An unknown version counts only when a version was asked for by name; with an empty one, the
    // reply does not show that the object lacks data there.
    return startsWith(reply.status, L"Unknown object") ||
           (startsWith(reply.status, L"Unknown version") && !version.empty());
}

bool listed(const std::vector<std::wstring>& ids, const std::wstring& id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// "V-100", "V-100 and V-300", "V-100, V-300 and V-500".
std::wstring enumerate(const std::vector<std::wstring>& ids)
{
    std::wstring text;
    for (size_t i = 0; i < ids.size(); ++i)
        text += (i == 0 ? L"" : i + 1 == ids.size() ? L" and " : L", ") + ids[i];
    return text;
}

}  // namespace goxPlaceVersionCheckImpl

// The result has at least one entry, which may be an empty ID. The function ask relies on this
// when it reads versions.front().
std::vector<std::wstring> goxPlaceVersionCheck::versionsOf(const goxPlaceData& placeData)
{
    // A place of plan variants places one variant at a time, in the variant's version.
    if (!placeData.versionObjectIDs.empty() && placeData.variants.empty())
        return placeData.versionObjectIDs;
    return {placeData.versionDetail.versionID};
}

std::wstring goxPlaceVersionCheck::whyNothing(const goxKOVAObjectRef& object, const std::vector<std::wstring>& versions,
                                              const std::vector<goxObjectDetail>& replies)
{
    using namespace goxPlaceVersionCheckImpl;
    // Replies and versions are matched by position, so with differing counts no reason can be
    // given.
    if (replies.empty() || replies.size() != versions.size())
        return std::wstring();
    bool unknownObject = true;
    for (size_t i = 0; i < replies.size(); ++i) {
        // One reply that is a success or some other failure is enough to give no reason: an empty
        // text means that it is not established that the server has nothing.
        if (!holdsNothing(replies[i], versions[i]))
            return std::wstring();
        // The object is called unknown if all replies say so. With "Unknown object" for V-100 and
        // "Unknown version" for V-300, the text names both versions instead.
        unknownObject = unknownObject && startsWith(replies[i].status, L"Unknown object");
    }
    if (unknownObject)
        return L"no object " + object.getObjectID() + L" on the server";
    return L"the server holds no data for it in " + nameVersions(versions);
}

std::wstring goxPlaceVersionCheck::nameVersions(const std::vector<std::wstring>& versions)
{
    return (versions.size() == 1 ? L"version " : L"versions ") + goxPlaceVersionCheckImpl::enumerate(versions);
}

void goxPlaceVersionCheck::leaveOutUnmapped(goxPlaceData& placeData, const goxKOVAObjectRef& object,
                                            const std::vector<std::wstring>& versions)
{
    for (const std::wstring& id : versions)
        placeData.leaveOutVersion(object, id, L"it maps no layer of the template");
}

std::wstring goxPlaceVersionCheck::whyUnmapped(const std::vector<std::wstring>& versions)
{
    return nameVersions(versions) + (versions.size() == 1 ? L" maps" : L" map") + L" no layer of the template";
}

const goxPlaceData::VersionHolding& goxPlaceVersionCheck::ask(goxPlaceData& placeData, goxObjectDetail* reply)
{
    using namespace goxPlaceVersionCheckImpl;
    goxPlaceData::VersionHolding& holding = placeData.versionHolding;
    const goxKOVAObjectRef& object = placeData.getObjectRef();
    const std::vector<std::wstring> versions = versionsOf(placeData);
    // The stored answer is reused while item, object and versions are unchanged. A caller that
    // wants the detail itself always causes a new request, because the holding does not keep the
    // replies.
    if (!reply && holding.item == placeData.currentItem && holding.object == object && holding.asked == versions)
        return holding;
    // The old answer is wiped and its keys are set before the server is asked, so nothing of
    // another object can remain in it.
    holding = goxPlaceData::VersionHolding();
    holding.item = placeData.currentItem;
    holding.object = object;
    holding.asked = versions;

    // One request per version, each in the version's context and workspace; the request's own
    // version detail stands for its version.
    goxVersionDetailList details;
    // The mapping is looked up unless the request's own detail already covers the one version
    // asked about.
    if (versions.size() > 1 || versions.front() != placeData.versionDetail.versionID)
        details = goxVersionInterface::it()->getMapping(versions);
    std::vector<goxObjectDetailRequest> requests;
    for (const std::wstring& id : versions) {
        if (id == placeData.versionDetail.versionID) {
            requests.emplace_back(placeData.versionDetail, object);
            continue;
        }
        const auto found = std::find_if(details.begin(), details.end(),
                                        [&](const goxVersionDetail& detail) { return detail.versionID == id; });
        // A version the mapping does not know is still asked for, by its ID alone, so that
        // requests and versions stay in step.
        goxVersionDetail version;
        version.versionID = id;
        requests.emplace_back(found != details.end() ? *found : version, object);
    }

    goxObjectRetrievalInterface* retrieval = goxObjectRetrievalInterface::it();
    std::vector<goxObjectDetail> replies;
    if (requests.size() == 1) {
        replies.push_back(retrieval->getObjectDetail(requests.front(), true));
    } else {
        // All versions in one call; a server that does not answer one detail per request is
        // asked for each version on its own.
        replies = retrieval->getObjectDetail(requests);
        // An empty batch answer is not retried. It leaves the replies empty, which gives no reason
        // and, further down, the status for a missing detail.
        if (!replies.empty() && replies.size() != requests.size()) {
            replies.clear();
            for (const goxObjectDetailRequest& request : requests)
                replies.push_back(retrieval->getObjectDetail(request, true));
        }
    }

    // Other failures, such as a server error, count neither as holding the object nor as lacking
    // it. If V-100 is OK, V-300 unknown and V-500 fails otherwise, only V-300 enters the list of
    // versions without data.
    const goxObjectDetail* firstHolding = nullptr;
    for (size_t i = 0; i < replies.size() && i < versions.size(); ++i) {
        if (goxDBInterface::it()->isOK(replies[i])) {
            if (!firstHolding)
                firstHolding = &replies[i];
        } else if (holdsNothing(replies[i], versions[i]) && !listed(holding.without, versions[i])) {
            holding.without.push_back(versions[i]);
        }
    }
    holding.whyNothing = whyNothing(object, versions, replies);
    // The caller gets the first usable detail in version order. If there is none, the first
    // failure is handed over so that its status can be shown.
    if (reply) {
        if (firstHolding)
            *reply = *firstHolding;
        else if (!replies.empty())
            *reply = replies.front();
        else {
            *reply = goxObjectDetail();
            reply->status = goxObjectRetrievalInterface::NO_DETAIL_STATUS;
        }
    }
    return holding;
}

void goxPlaceVersionCheck::reportLeftOut(const goxPlaceData& placeData, size_t from)
{
    const std::wstring leftOut = placeData.describeLeftOut(from);
    if (leftOut.empty())
        return;
    // An object left out entirely is logged as an error; one that merely lost some of its versions
    // is a warning.
    if (placeData.leftOutWhole(from))
        goxLogMessage::error(GOX_SITE, "%ls", leftOut.c_str());
    else
        goxLogMessage::warning(GOX_SITE, "%ls", leftOut.c_str());
}

goxPlaceVersionCheck::Narrowing::Narrowing(goxPlaceData& placeData) : fPlaceData(placeData)
{
    using goxPlaceVersionCheckImpl::listed;
    // Nothing is narrowed unless the stored answer belongs to this very item, object and list of
    // versions. An answer for other versions could remove the wrong ones.
    const goxPlaceData::VersionHolding& holding = placeData.versionHolding;
    if (!placeData.hasData() || holding.item != placeData.currentItem || !(holding.object == placeData.getObjectRef()) ||
        holding.without.empty() || holding.asked != placeData.versionObjectIDs)
        return;
    // The order of the request is kept: V-100, V-300 and V-500 without V-300 become V-100 and
    // V-500, and V-100 is then the first choice below.
    std::vector<std::wstring> kept;
    for (const std::wstring& id : placeData.versionObjectIDs)
        if (!listed(holding.without, id))
            kept.push_back(id);
    // No version holds the object: it is left out whole, not narrowed.
    if (kept.empty())
        return;

    // From here on the destructor has something to restore. The returns above leave the request as
    // it was and the destructor idle.
    fActive = true;
    fObject = holding.object;
    // This must be a copy: an ask during the narrowed place sees a different version list and
    // refills the holding that the reference leads to.
    fWithout = holding.without;
    fVersionObjectIDs = placeData.versionObjectIDs;
    fVersionDetail = placeData.versionDetail;
    fVersionDetails = placeData.versionDetails;
    fContext = placeData.context;
    fLayerMismatchState = placeData.layerMismatchState;

    placeData.versionObjectIDs = kept;
    goxVersionDetailList details;
    for (const goxVersionDetail& detail : fVersionDetails)
        if (listed(kept, detail.versionID))
            details.push_back(detail);
    placeData.versionDetails = details;
    // The request's own version changes only if it is one of those left out; the first kept
    // version then takes its place, looked up anew if the details do not contain it.
    if (listed(fWithout, fVersionDetail.versionID)) {
        const auto found = std::find_if(details.begin(), details.end(),
                                        [&](const goxVersionDetail& detail) { return detail.versionID == kept.front(); });
        placeData.versionDetail =
            found != details.end() ? *found : goxVersionInterface::it()->getVersionDetail(kept.front());
        // The context follows the new version if it was the old version's context. A context that
        // differed from it stays as it was.
        if (fContext == fVersionDetail.contextID)
            placeData.context = placeData.versionDetail.contextID;
    }
    // The layer check of the whole request does not answer for the narrowed one.
    placeData.layerMismatchState = goxPlaceData::Unchecked;
}

// The full version list comes back first and the left-out versions are recorded after it, so the
// request's next item starts from all the versions again.
goxPlaceVersionCheck::Narrowing::~Narrowing()
{
    if (!fActive)
        return;
    fPlaceData.versionObjectIDs = fVersionObjectIDs;
    fPlaceData.versionDetail = fVersionDetail;
    fPlaceData.versionDetails = fVersionDetails;
    fPlaceData.context = fContext;
    fPlaceData.layerMismatchState = fLayerMismatchState;
    for (const std::wstring& version : fWithout)
        fPlaceData.leaveOutVersion(fObject, version);
}
