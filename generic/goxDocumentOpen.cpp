// Opening a document stored on the server for editing: written to a local file (templates into
// the template folder, everything else into the documents folder) and opened in a window, or
// the open document of that file shown again; its stored data then name the server object, its
// owner, the context and the version.
#include "goxDBInterface.h"
#include "goxDocument.h"
#include "goxDocumentHelper.h"
#include "goxFlatPlanHandler.h"
#include "goxKOVAAssetUtils.h"
#include "goxObjectDetailSelector.h"
#include "goxObjectRetrievalInterface.h"
#include "goxReportError.h"

namespace {

const char* const kDownloadErrorKey = "0xa7a00kKOVAErrorInDocumentDownload";
// The layer that the notes of the planned pages are brought onto.
const wchar_t* const kActualNotesLayer = L"ActualNotes";

// Where the asset of an object of that type is kept locally. A template's content is written
// there now unless the same file is there already; empty when it has no place or cannot be written.
std::wstring getDownloadFilePath(const std::wstring& typeID, const goxAssetDetail& asset)
{
    if (typeID == goxKOVAObjectRef::Factory::createTemplateType().getObjectTypeID() ||
        typeID == goxKOVAObjectRef::Factory::createPageTemplateDocType().getObjectTypeID())
        return goxKOVAAssetUtils::getTemplateDetail(asset);
    return goxKOVAAssetUtils::getDocumentDetail(asset.name);
}

goxObjectDetailRequest mainWorkspaceRequest(const goxContextID& context, const goxKOVAObjectRef& object)
{
    goxObjectDetailRequest request;
    request.workspace = goxDBInterface::getMainWorkspaceID();
    request.context = context;
    request.object = object;
    return request;
}

// The stored owner when any path leads to the object through it, else the owner on the last
// path that has one; unchanged when no path has an owner.
goxKOVAObjectRef findOwner(const std::vector<std::vector<goxObjectDetail>>& paths, const goxKOVAObjectRef& stored)
{
    goxKOVAObjectRef owner = stored;
    for (const std::vector<goxObjectDetail>& path : paths) {
        if (path.size() < 2)
            continue;
        const goxKOVAObjectRef& candidate = path[path.size() - 2].object;
        if (candidate == stored)
            return stored;
        owner = candidate;
    }
    return owner;
}

}  // namespace

void goxDocument::openDBDocument(const goxKOVAObjectRef& object, const goxContextID& context)
{
    if (!fHelper)
        return;
    goxObjectDetailRequest request = mainWorkspaceRequest(context, object);
    goxObjectDetailSelector* selector = request.setGetObjectDetails();
    selector->assetForm = 3;
    selector->getAllAsset = true;
    const goxObjectDetail reply = goxObjectRetrievalInterface::it()->getObjectDetail(request, true);
    // A failed request (reported by the retrieval service) leaves everything as it was.
    if (reply.status != L"OK" || reply.assets.size() != 1)
        return;
    const goxAssetDetail& asset = reply.assets.front();
    if (asset.name.empty() || !asset.hasContent()) {
        goxShowAlert::method(GOX_SITE, "0xa7b00kKOVAInvalidDocToOpen", goxLog::error);
        return;
    }
    const std::wstring path = getDownloadFilePath(reply.userTypeID, asset);
    // No local place for the document (no template folder, or its copy could not be written).
    if (path.empty()) {
        goxShowAlert::method(GOX_SITE, kDownloadErrorKey, L"cannot store " + asset.name, goxLog::error);
        return;
    }
    if (fHelper->adoptOpenDocument(path)) {
        fHelper->openWindow();
        return;
    }
    // Whatever is at the path after a failed write (nothing, part of the content, an older
    // file) is not the server's document, so nothing is opened.
    if (!goxKOVAAssetUtils::writeContent(path, asset)) {
        goxShowAlert::method(GOX_SITE, kDownloadErrorKey, L"cannot write " + path, goxLog::error);
        return;
    }
    if (!fHelper->open(path, false))
        return;

    const goxKOVADocDataHolder before = fHelper->getKOVADocData();
    goxKOVADocDataHolder data = before;
    data.contextID = reply.context;
    data.objectRef = object;
    data.versionID = asset.version;
    data.parentObjectRef =
        findOwner(goxObjectRetrievalInterface::it()->getPathsToObject(request), data.parentObjectRef);
    if (data != before)
        fHelper->setKOVADocData(data);
}

void goxDocument::openDBDocumentForActualPage(const goxObjectDetail& actualPage)
{
    const std::vector<std::vector<goxObjectDetail>> paths = goxObjectRetrievalInterface::it()->getPathsToObject(
        mainWorkspaceRequest(actualPage.context, actualPage.object));
    if (!paths.empty() && paths.front().size() >= 2)
        openDBDocument(paths.front()[paths.front().size() - 2].object, actualPage.context);
    if (fHelper && fHelper->isValid())
        importNotes();
}

void goxDocument::importNotes()
{
    if (!fHelper)
        return;
    goxObjectDetailRequest request = mainWorkspaceRequest(goxContextID(), getDocDataHolder().objectRef);
    request.setGetChildren();
    const goxObjectDetail detail = goxObjectRetrievalInterface::it()->getObjectDetail(request, true);
    // The old notes are cleared only when the new ones arrived: a failed request keeps them.
    if (detail.status != L"OK") {
        goxReportError::method(GOX_SITE, "Notes not imported: the planned pages could not be fetched (%ls)",
                               detail.status.c_str());
        return;
    }
    for (int index = 0; index < fHelper->getNumPages(); ++index)
        fHelper->clearNotesFromPageLayer(fHelper->getPageNumber(index), kActualNotesLayer);
    for (const goxObjectDetail& child : detail.getChildren()) {
        if (child.pagePlan.cells.empty())
            continue;
        goxFlatPlanHandler handler(*this);
        if (!handler.mountPlannedPageNotes(child, kActualNotesLayer))
            goxShowAlert::method(GOX_SITE, "0xa7a00kKOVAMountPageErrorStringKey", goxLog::error);
    }
}
