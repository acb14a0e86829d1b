#include "inKOVAAutoPlaceBelow.h"

#include <set>
#include <string>

#include "goxLogMessage.h"
#include "goxObjectDetailRequest.h"
#include "goxObjectDetailSelector.h"
#include "goxObjectRetrievalInterface.h"
#include "goxVersionInterface.h"
#include "goxKOVAUtils.h"
#include "host/WaitCursor.h"
#include "inKOVALogicCmd.h"

namespace {

AutopageRun gRun = nullptr;

const std::wstring& sectionType()
{
    static const std::wstring type = goxKOVAObjectRef::Factory::createPublicationSection(L"").getObjectTypeID();
    return type;
}

const std::wstring& publicationType()
{
    static const std::wstring type = goxKOVAObjectRef::Factory::createPublication(L"").getObjectTypeID();
    return type;
}

const std::wstring& versionType()
{
    static const std::wstring type = goxKOVAObjectRef::Factory::createVersionObjectRef(L"").getObjectTypeID();
    return type;
}

// The object in the version's workspace and context (also its display context), without version
// or plan.
goxObjectDetailRequest requestFor(const goxKOVAObjectRef& object, const goxVersionDetail& version)
{
    return goxObjectDetailRequest(version.workspaceID, version.contextID, object, version.contextID, L"", L"");
}

goxObjectDetail fetch(const goxObjectDetailRequest& request)
{
    return goxObjectRetrievalInterface::it()->getObjectDetail(request, true);
}

goxObjectDetail fetchWithChildren(const goxKOVAObjectRef& object, const goxVersionDetail& version)
{
    goxObjectDetailRequest request = requestFor(object, version);
    request.setGetChildren();
    return fetch(request);
}

// Whether the reply can be walked; an error line when it cannot.
bool usable(const goxObjectDetail& reply)
{
    if (reply.status == L"OK")
        return true;
    goxLogMessage::error(GOX_SITE, "Get Object Children result %ls\n", reply.status.c_str());
    return false;
}

}  // namespace

void runAutopageEngine(goxAutoPlaceHandler2::Params& params)
{
    goxAutoPlaceHandler2 engine(goxAutoPlaceHandler2::Params(params), false, nullptr, 0);
    engine.perform();
    params = engine.getParams();
}

AutopageRun installAutopageRun(AutopageRun run)
{
    const AutopageRun before = gRun;
    gRun = run;
    return before;
}

namespace {

// The mounts of the section and its subsections; a section already in sections (listed below
// itself, or twice) is skipped with a warning, so that a cycle on the server ends.
void addSectionTree(goxAutoPlaceHandler2::Params& params, const goxObjectDetail& detail,
                    const goxVersionDetail& version, std::set<std::wstring>& sections, const std::wstring& parent)
{
    if (detail.object.getObjectTypeID() != sectionType())
        return;
    if (!sections.insert(detail.object.getObjectID()).second) {
        goxLogMessage::warning(GOX_SITE, "addToAutopage - section %ls is met again below %ls; it is skipped\n",
                               detail.object.getObjectID().c_str(), parent.c_str());
        return;
    }
    goxAutoPlaceHandler2::Params::Mount mount;
    mount.fMode = goxAutoPlaceHandler2::Params::Mount::kSection;
    mount.fSectionID = detail.object.getObjectID();
    mount.fMountNth = -1;
    mount.fUntilNth = static_cast<int>(detail.autoPageObjects.size());
    params.fMounts.push_back(mount);

    const goxObjectDetail reply = fetchWithChildren(detail.object, version);
    if (!usable(reply))
        return;
    for (const goxObjectDetail& child : reply.getChildren()) {
        if (child.object.getObjectTypeID() != sectionType())
            continue;
        // A child met before is not fetched again.
        if (sections.count(child.object.getObjectID())) {
            addSectionTree(params, child, version, sections, detail.object.getObjectID());
            continue;
        }
        addSectionTree(params, fetch(requestFor(child.object, version)), version, sections, detail.object.getObjectID());
    }
}

}  // namespace

void addToAutopage(goxAutoPlaceHandler2::Params& params, const goxObjectDetail& detail,
                   const goxVersionDetail& version)
{
    std::set<std::wstring> sections;
    addSectionTree(params, detail, version, sections, L"");
}

void performAutopage(int firstPage, const goxVersionDetail& version, const std::vector<goxObjectDetail>& details)
{
    goxAutoPlaceHandler2::Params params(L"<autopage2 V=\"" + version.versionID + L"\"/>");
    params.fFirstPage = firstPage;
    // A section below two of the details is mounted once.
    std::set<std::wstring> sections;
    for (const goxObjectDetail& detail : details)
        addSectionTree(params, detail, version, sections, L"");

    using Mount = goxAutoPlaceHandler2::Params::Mount;
    const auto finished = [](const Mount& mount) { return mount.fMountNth >= mount.fUntilNth; };
    while (!params.fMounts.empty()) {
        goxTraceFlow::method(GOX_SITE, "goxAutopage", "%ls\n", params.getResult().c_str());
        const size_t mountsBefore = params.fMounts.size();
        const int progressBefore = params.fMounts.front().fMountNth;
        (gRun ? gRun : runAutopageEngine)(params);
        goxKOVAUtils::flushScheduledCommands();
        while (!params.fMounts.empty() && finished(params.fMounts.front()))
            params.fMounts.erase(params.fMounts.begin());
        // A run that did not move the first unfinished mount on (a template that cannot be
        // opened, a section the engine cannot place) would be repeated without end.
        if (!params.fMounts.empty() && params.fMounts.size() == mountsBefore &&
            params.fMounts.front().fMountNth == progressBefore) {
            goxLogMessage::error(GOX_SITE, "performAutopage - the run did not advance section %ls; pagination stops\n",
                                 params.fMounts.front().fSectionID.c_str());
            return;
        }
    }
}

namespace {

// The walk below the object; a publication already in publications (listed below itself, or
// twice) is skipped with a warning, so that a cycle on the server ends.
void walkBelow(int firstPage, const goxKOVAObjectRef& object, const goxVersionDetail& version,
               std::set<std::wstring>& publications)
{
    if (object.getObjectTypeID() == publicationType() && !publications.insert(object.getObjectID()).second) {
        goxLogMessage::warning(GOX_SITE, "autoPlaceBelow - publication %ls is met again; it is skipped\n",
                               object.getObjectID().c_str());
        return;
    }
    goxObjectDetailRequest request = requestFor(object, version);
    request.setGetChildren();
    // The walk looks for the publication's versions among the children.
    request.setGetObjectDetails()->versionListRequest = 1;
    const goxObjectDetail reply = fetch(request);
    if (!usable(reply))
        return;
    const std::vector<goxObjectDetail> children = reply.getChildren();

    if (object.getObjectTypeID() == sectionType()) {
        performAutopage(firstPage, version, {reply});
        return;
    }
    if (object.getObjectTypeID() != publicationType())
        return;
    std::vector<goxKOVAObjectRef> versions;
    std::vector<goxKOVAObjectRef> others;
    for (const goxObjectDetail& child : children)
        (child.object.getObjectTypeID() == versionType() ? versions : others).push_back(child.object);
    if (versions.empty()) {
        for (const goxKOVAObjectRef& other : others)
            walkBelow(firstPage, other, version, publications);
        return;
    }
    for (const goxKOVAObjectRef& versionObject : versions) {
        bool fetched = true;
        const goxVersionDetail detail =
            goxVersionInterface::it()->getVersionDetail(versionObject.getObjectID(), &fetched);
        if (!fetched) {
            // Without its context and workspace the version's run would request the wrong data.
            goxLogMessage::error(GOX_SITE, "autoPlaceBelow - the version %ls could not be looked up; it is not paginated\n",
                                 versionObject.getObjectID().c_str());
            continue;
        }
        std::vector<goxObjectDetail> sections;
        for (const goxKOVAObjectRef& other : others)
            sections.push_back(fetchWithChildren(other, detail));
        performAutopage(firstPage, detail, sections);
    }
}

}  // namespace

void autoPlaceBelow(int firstPage, const goxKOVAObjectRef& object, const goxVersionDetail& version)
{
    std::set<std::wstring> publications;
    walkBelow(firstPage, object, version, publications);
}

void inKOVALogicCmd::autoPlaceBelow(const goxKOVAObjectRef& object, const goxVersionDetail& version)
{
    host::AcquireWaitCursor cursor;
    ::autoPlaceBelow(1, object, version);
}
