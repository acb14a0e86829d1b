/*
 * Keeps the linked images inside the frame fFrame in step with a wanted list of assets, using host
 * commands to import, relink, place and delete. mountAssets is the main path: it matches child
 * images to assets by the object reference stored on the image, reuses images through
 * reimportAsset, brings in the rest through importFile and deletes what is left over. importFile
 * chains import, placing, moving, sizing and tiling, then stores the asset's reference and version
 * on the image, which is what the next run compares against. Because a relink can replace an
 * image, reimportAsset reads the child list again afterwards. resetAssetPath relinks present
 * images without adding, moving or deleting them.
 */
#include "inKOVAPageItemAssetHelper.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "goxKOVAAssetUtils.h"
#include "goxKOVAStringUtils.h"
#include "goxLogMessage.h"
#include "goxRelinkAssetHandler.h"
#include "goxReportError.h"
#include "goxUpdateCounts.h"
#include "host/CmdUtils.h"
#include "host/Database.h"
#include "host/FileUtils.h"
#include "host/Geometry.h"
#include "host/Graphics.h"
#include "host/Hierarchy.h"
#include "host/LayoutCommands.h"
#include "host/LayoutUtils.h"
#include "host/TextUtilities.h"
#include "inKOVACompatUtils.h"
#include "inKOVALogicUtils.h"
#include "inKOVAPageItemDataPersist.h"
#include "inKOVAPageItemHelper.h"
#include "inKOVAStringUtils.h"

namespace {

// Gives null for a reference without database as well as for an item without hierarchy, so callers
// need one check for both.
const host::Hierarchy* queryAssetHierarchy(const host::UIDRef& item)
{
    const host::Database* db = item.GetDataBase();
    return db ? db->query<host::Hierarchy>(item.GetUID()) : nullptr;
}

// The test for "is an image" throughout: an item counts when it carries a link object. A null
// database answers false, so an item that passed is known to have a database.
bool hasLink(const host::Database* db, host::UID item)
{
    return db && db->find(item, host::IID_ILINKOBJECT);
}

// Bounds of an item by the host's geometry utilities; an empty rectangle without them.
host::PMRect itemBoundsOf(const host::UIDRef& item, const host::CoordinateSpace& space, int32_t selector)
{
    const host::BoundsUtils* boundsUtils = host::QueryUtils<host::BoundsUtils>();
    if (!boundsUtils) {
        goxAssert::method(GOX_SITE, "boundsUtils");
        return host::PMRect();
    }
    return boundsUtils->GetBounds(item, space, selector);
}

// The deepest linked item at or below the item, children first; the null reference when none.
host::UIDRef getLowestDataLinkReference(const host::UIDRef& item)
{
    const host::Hierarchy* hier = queryAssetHierarchy(item);
    if (!hier)
        return host::UIDRef::gNull;
    // Depth first, and the first hit wins: for a container holding a group that holds a linked
    // image, the recursion returns the image. The item itself is tested after its children, so a
    // linked parent is returned only when nothing below it is linked.
    for (host::UID child : hier->children) {
        const host::UIDRef found = getLowestDataLinkReference(host::UIDRef(item.GetDataBase(), child));
        if (found != host::UIDRef::gNull)
            return found;
    }
    return hasLink(item.GetDataBase(), item.GetUID()) ? item : host::UIDRef::gNull;
}

// The link manager sits on the database's root object, so it is queried there and not on the
// image. A null result has already been asserted here; callers just stop.
const host::LinkManager* queryLinkManager(const host::Database* db)
{
    const host::LinkManager* linkManager = db ? db->query<host::LinkManager>(db->GetRootUID()) : nullptr;
    if (!linkManager)
        goxAssert::method(GOX_SITE, "linkManager");
    return linkManager;
}

// The one link of an image; the null reference (logged) when it has none or several.
host::UIDRef getLinkedObject(const host::UIDRef& image)
{
    const host::LinkManager* linkManager = queryLinkManager(image.GetDataBase());
    if (!linkManager)
        return host::UIDRef::gNull;
    const std::vector<host::UID> links = linkManager->QueryLinksByObjectUID(image.GetUID());
    // Relinking needs one unambiguous link, so two links are refused just like none rather than
    // picking one of them.
    if (links.size() != 1) {
        goxLogMessage::error(GOX_SITE, "Unable to find linked object for link");
        return host::UIDRef::gNull;
    }
    return host::UIDRef(image.GetDataBase(), links.front());
}

// Whether the file can be opened and holds bytes.
bool fileHasContent(const std::wstring& path)
{
    const host::IDFile file = host::FileUtils::PMStringToSysFile(inKOVAStringUtils::toPMString(path));
    std::unique_ptr<host::FileStreamRead> stream = host::StreamUtil::CreateFileStreamRead(file);
    // An empty file counts as missing, so a zero-byte image is reported to the user instead of
    // being imported or linked.
    if (!stream || stream->size() == 0)
        return false;
    stream->Close();
    return true;
}

// Import and relink take the file as a URI, not as a path. Without the URI utilities the result is
// an empty string.
std::string fileURI(const std::wstring& path)
{
    const host::URIUtils* uriUtils = host::QueryUtils<host::URIUtils>();
    if (!uriUtils) {
        goxAssert::method(GOX_SITE, "uriUtils");
        return std::string();
    }
    return uriUtils->FileToURI(host::FileUtils::PMStringToSysFile(inKOVAStringUtils::toPMString(path)));
}

const goxKOVAPageItemDataHolder& itemDataOf(const host::UIDRef& item)
{
    return inKOVAPageItemHelper(item).getKOVAPageItemData();
}

// Versions are compared as exact text, not as numbers: "1.0" and "1.00" differ and lead to a
// relink.
bool sameVersion(const std::wstring& a, const std::wstring& b)
{
    return a.size() == b.size() && a == b;
}

} // namespace

// Looks at direct children only and keeps the hierarchy's order. placeItemCmd sends each newly
// placed image to the back, so the newest comes first in this list; callers that need placing
// order walk it from the end. The list is a snapshot and does not follow later deletions or
// relinks.
host::UIDList inKOVAPageItemAssetHelper::getDataLinkRefList() const
{
    host::UIDList images(fFrame.GetDataBase());
    const host::Hierarchy* hier = queryAssetHierarchy(fFrame);
    if (!hier) {
        goxAssert::method(GOX_SITE, "hier");
        return images;
    }
    for (host::UID child : hier->children)
        if (hasLink(fFrame.GetDataBase(), child))
            images.Append(child);
    return images;
}

void inKOVAPageItemAssetHelper::setPageItemIDData(const goxPageItemIDData&) {}

// Deletes the images one command at a time from a list taken beforehand. The first failure ends
// the loop with false, and images deleted before it stay deleted. A frame without images gives
// true.
bool inKOVAPageItemAssetHelper::clear()
{
    const host::UIDList images = getDataLinkRefList();
    for (size_t i = images.size(); i-- > 0;) {
        std::unique_ptr<host::Command> deleteCmd = host::CmdUtils::CreateCommand(host::kDeleteCmdBoss);
        if (!deleteCmd) {
            goxAssert::method(GOX_SITE, "deleteCmd");
            return false;
        }
        deleteCmd->SetItemList(host::UIDList(images.GetRef(i)));
        if (!inKOVALogicUtils::processCommand(deleteCmd.get()))
            return false;
    }
    return true;
}

// One command for the whole list, unlike clear(), so there is one result for all the items.
bool inKOVAPageItemAssetHelper::deleteItems(const host::UIDList& items)
{
    std::unique_ptr<host::Command> deleteCmd = host::CmdUtils::CreateCommand(host::kDeleteCmdBoss);
    if (!deleteCmd) {
        goxAssert::method(GOX_SITE, "deleteCmd");
        return false;
    }
    deleteCmd->SetItemList(items);
    return inKOVALogicUtils::processCommand(deleteCmd.get());
}

// A frame whose lock data cannot be read counts as not modifiable, so a caller asking first will
// leave it alone.
bool inKOVAPageItemAssetHelper::canModify() const
{
    const host::Database* db = fFrame.GetDataBase();
    const host::ItemLockData* itemLockData = db ? db->query<host::ItemLockData>(fFrame.GetUID()) : nullptr;
    if (!itemLockData) {
        goxAssert::method(GOX_SITE, "itemLockData");
        return false;
    }
    return !itemLockData->GetInsertLock(true);
}

// Reads what was stored on the images by importFile or reimportAsset, not what the files contain.
// The result is a set, so details that compare equal merge into one entry. With withFiles,
// extraFlag tells whether the linked file exists and extraText holds its full path; both keep
// their defaults when the image has no link.
std::set<goxAssetDetail> inKOVAPageItemAssetHelper::getBasicAssetDetails(bool withFiles) const
{
    std::set<goxAssetDetail> details;
    const host::UIDList images = getDataLinkRefList();
    host::Database* db = images.GetDataBase();
    for (size_t i = 0; i < images.size(); ++i) {
        // db cannot be null inside the loop: an image enters the list only after hasLink found it
        // in a database.
        const IinKOVAPageItemData* itemData = db->query<IinKOVAPageItemData>(images[i]);
        if (!itemData) {
            goxAssert::method(GOX_SITE, "itemData");
            // One image without item data discards everything gathered so far, so callers get no
            // partial list from this path.
            return {};
        }
        goxAssetDetail detail;
        detail.object = itemData->getData().rootObjectRef;
        detail.version = itemData->getData().rootVersion;
        if (withFiles) {
            const host::LinkManager* linkManager = db->query<host::LinkManager>(db->GetRootUID());
            const std::vector<host::UID> links =
                linkManager ? linkManager->QueryLinksByObjectUID(images[i]) : std::vector<host::UID>();
            if (!links.empty()) {
                const host::UIDRef link(db, links.front());
                host::IDFile file;
                const host::LinkUtils* linkUtils = host::QueryUtils<host::LinkUtils>();
                if (linkUtils && linkUtils->GetLinkFile(link, file))
                    detail.extraFlag = file.Exists();
                if (const host::Link* resource = linkManager->QueryResourceByUID(links.front()))
                    detail.extraText = goxKOVAStringUtils::fromUTF8(resource->GetFullPath());
            }
        }
        details.insert(detail);
    }
    return details;
}

// Writes to the frame's own data; the images inside keep theirs. mountAssets takes scale, tiling
// and gap from this frame data, so changes to them must be stored here before it runs.
void inKOVAPageItemAssetHelper::updateKOVAPageItemData(const goxKOVAPageItemDataHolder& data)
{
    inKOVAPageItemHelper(fFrame).setKOVAPageItemData(data);
}

void inKOVAPageItemAssetHelper::setLockState(bool) {}

bool inKOVAPageItemAssetHelper::isLocked() const
{
    return false;
}

// Short names come from the link resources, so the files themselves need not exist. Images sharing
// a name give one entry. An image without link is skipped, whereas a missing link manager, link or
// resource ends the walk and returns the names found up to then.
std::set<std::wstring> inKOVAPageItemAssetHelper::getAssetFilenames() const
{
    std::set<std::wstring> names;
    const host::UIDList images = getDataLinkRefList();
    host::Database* db = images.GetDataBase();
    for (size_t i = images.size(); i-- > 0;) {
        const host::LinkManager* linkManager = queryLinkManager(db);
        if (!linkManager)
            return names;
        const std::vector<host::UID> links = linkManager->QueryLinksByObjectUID(images[i]);
        if (links.empty())
            continue;
        const host::Link* link = linkManager->QueryLinkByUID(links.front());
        if (!link) {
            goxAssert::method(GOX_SITE, "link");
            return names;
        }
        const host::Link* linkResource = linkManager->QueryResourceByUID(links.front());
        if (!linkResource) {
            goxAssert::method(GOX_SITE, "linkResource");
            return names;
        }
        names.insert(inKOVAStringUtils::toStdWstring(host::PMString(linkResource->GetShortName()), false));
    }
    return names;
}

// ---- Import, place and relink ----

bool inKOVAPageItemAssetHelper::importAssetCmd(const std::wstring& path, host::UIDRef& item)
{
    // The result must be read together with item. True with a null item means there is nothing to
    // place and no error: file missing, nothing imported, or not a graphic. False with an item set
    // is the normal success, and false with a null item is a failure. importFile relies on exactly
    // these combinations.
    if (!fileHasContent(path)) {
        goxLogMessage::warning(GOX_SITE, "image file not found %ls", path.c_str());
        // Nothing is placed: the run's report names the file.
        goxUpdateCounts::it()->addMissingFile(path);
        return true;
    }
    host::Database* db = fFrame.GetDataBase();
    if (!db) {
        goxAssert::method(GOX_SITE, "db");
        return false;
    }
    std::unique_ptr<host::Command> importCmd = host::CmdUtils::CreateCommand(host::kImportResourceCmdBoss);
    if (!importCmd) {
        goxAssert::method(GOX_SITE, "importCmd");
        return false;
    }
    host::ImportResourceCmdData* importCmdData = importCmd->query<host::ImportResourceCmdData>();
    if (!importCmdData) {
        goxAssert::method(GOX_SITE, "importCmdData");
        return false;
    }
    importCmdData->Set(db, fileURI(path), 0, 0, 0, 0, host::kInvalidUID);
    if (!inKOVALogicUtils::processCommand(importCmd.get()))
        return false;
    // The command's item list is filled by processing it, so it can be read only now. An empty
    // list is not treated as an error.
    const host::UIDList& imported = importCmd->GetItemList();
    item = imported.empty() ? host::UIDRef::gNull : imported.GetRef(0);
    if (item == host::UIDRef::gNull)
        return true;
    const host::PageItemTypeUtils* typeUtils = host::QueryUtils<host::PageItemTypeUtils>();
    if (typeUtils && !typeUtils->IsGraphicFrame(item) && !typeUtils->IsGraphic(item)) {
        goxLogMessage::warning(GOX_SITE, "Attempted to import none graphic item %ls, ignored\n", path.c_str());
        // The item belongs to nothing: left behind it would stay in the document unseen.
        deleteItems(host::UIDList(item));
        item = host::UIDRef::gNull;
    }
    return item == host::UIDRef::gNull;
}

// Puts an imported item into fFrame at an offset and sends it behind its siblings. item is changed
// to the linked graphic when that lay inside a container, so the caller must go on with the new
// value. An item with no link at or below it is refused, since getDataLinkRefList could never find
// it again.
bool inKOVAPageItemAssetHelper::placeItemCmd(host::UIDRef& item, double x, double y)
{
    const host::UIDRef lowest = getLowestDataLinkReference(item);
    if (lowest == host::UIDRef::gNull)
        return false;
    if (lowest != item) {
        // The import wrapped the graphic in a container: take the graphic out and drop the rest.
        std::unique_ptr<host::Command> removeFromHierarchyCmd =
            host::CmdUtils::CreateCommand(host::kRemoveFromHierarchyCmdBoss);
        if (!removeFromHierarchyCmd) {
            goxAssert::method(GOX_SITE, "removeFromHierarchyCmd");
            return false;
        }
        removeFromHierarchyCmd->SetItemList(host::UIDList(lowest));
        inKOVALogicUtils::processCommand(removeFromHierarchyCmd.get());
        // The container may go only after the graphic has left it; destroying it earlier would
        // take the graphic along.
        inKOVAPageItemHelper(item).destroy();
        item = lowest;
    }
    std::unique_ptr<host::Command> placeItemInGrapicFrameCmd =
        host::CmdUtils::CreateCommand(host::kPlaceItemInGraphicFrameCmdBoss);
    if (!placeItemInGrapicFrameCmd) {
        goxAssert::method(GOX_SITE, "placeItemInGrapicFrameCmd");
        return false;
    }
    host::PlacePIData* placePIData = placeItemInGrapicFrameCmd->query<host::PlacePIData>();
    if (!placePIData) {
        goxAssert::method(GOX_SITE, "placePIData");
        return false;
    }
    // The item keeps its size; both corners are shifted by the same amount. With item bounds
    // (0,0)-(100,80), a frame whose inner top-left is (-50,-40) and an offset of 0,0, the corners
    // passed are (-50,-40) and (50,40).
    const host::PMRect bounds =
        itemBoundsOf(item, inKOVACompatUtils::getPasteboardCoordinateSpace(), host::BoundsUtils::kPathBounds);
    // Offsets count from the frame's inner top-left, wherever the frame's inner origin lies.
    const host::PMRect frame =
        itemBoundsOf(fFrame, inKOVACompatUtils::getInnerCoordinateSpace(), host::BoundsUtils::kPathBounds);
    x += frame.left;
    y += frame.top;
    placePIData->Set(fFrame, {host::PMPoint{bounds.left + x, bounds.top + y}, host::PMPoint{bounds.right + x, bounds.bottom + y}},
                     false);
    placeItemInGrapicFrameCmd->SetItemList(host::UIDList(item));
    if (!inKOVALogicUtils::processCommand(placeItemInGrapicFrameCmd.get()))
        return false;
    // Sending to the back gives the child order that the backward loops depend on: after placing
    // A, B, C the children read C, B, A. When the item cannot go further back there is nothing to
    // do, which is success.
    host::Arranger arranger{host::UIDList(item)};
    arranger.SortItems();
    if (!arranger.CanSendBack(host::kInvalidUID))
        return true;
    std::unique_ptr<host::Command> sendToBackCmd = host::CmdUtils::CreateCommand(host::kSendToBackCmdBoss);
    if (!sendToBackCmd) {
        goxAssert::method(GOX_SITE, "sendToBackCmd");
        return false;
    }
    sendToBackCmd->SetItemList(arranger.GetItems());
    return inKOVALogicUtils::processCommand(sendToBackCmd.get());
}

// x, y and extent are running values shared by all images of one mountAssets run: the image is
// moved to the position they give, and handleTiling receives them by reference to carry them on.
// out is written only when an image was really placed, so a caller can tell a skipped asset (true,
// out untouched) from a placed one.
bool inKOVAPageItemAssetHelper::importFile(const goxAssetDetail& asset, double scale, double& x, double& y,
                                           double& extent, const goxKOVAPageItemDataHolder& frameData,
                                           unsigned long count, host::UIDRef* out)
{
    const std::wstring path =
        goxKOVAAssetUtils::getAssetDetailIncID(frameData.getContextID(), frameData.getWorkspaceID(), asset, false);
    host::UIDRef item = host::UIDRef::gNull;
    // True with no item means the asset was skipped, and the remaining assets should still be
    // handled; without an item and with false the import failed.
    if (importAssetCmd(path, item) && item == host::UIDRef::gNull)
        return true;
    if (item == host::UIDRef::gNull)
        return false;
    // Placed at the frame's corner first and moved afterwards, so the first image, with x and y
    // both 0, needs no move. Sizing precedes tiling, so that tiling works on the image's final
    // size.
    if (!placeItemCmd(item, 0, 0))
        return false;
    if ((x != 0 || y != 0) && !inKOVAPageItemHelper::move(item, x, y, true))
        return false;
    if (!sizeImage(item, frameData, count, scale, false))
        return false;
    if (!handleTiling(item, x, y, extent, frameData.multiAcross, frameData.gap))
        return false;
    // Stored last, once every geometry step has worked. Without rootObjectRef the next mountAssets
    // could not match this image to its asset and would treat it as spare; without rootVersion it
    // would relink it.
    inKOVAPageItemHelper image(item);
    goxKOVAPageItemDataHolder data = image.getKOVAPageItemData();
    data.setVersionInformation(frameData);
    data.attribID = frameData.attribID;
    data.rootObjectRef = asset.object;
    data.rootVersion = asset.version;
    image.setKOVAPageItemData(data);
    if (out)
        *out = item;
    return true;
}

// Points an existing image at another asset or version. image is in and out: on success it refers
// to the image now carrying the link, which may be a different item, and the asset's reference and
// version are stored there. On false no new data has been written by this method.
bool inKOVAPageItemAssetHelper::reimportAsset(host::UIDRef& image, const goxAssetDetail& asset,
                                              const goxKOVAPageItemDataHolder& versionSource)
{
    // Copied before relinking, because the image may be replaced and its data must then be put on
    // the successor.
    goxKOVAPageItemDataHolder data = itemDataOf(image);
    const std::wstring path = goxKOVAAssetUtils::getAssetDetailIncID(data.getContextID(), data.getWorkspaceID(), asset, false);
    // Checked before the link is touched, so a missing file leaves the image with its old link.
    if (!fileHasContent(path)) {
        goxLogMessage::error(GOX_SITE, "image file not found %ls\n", path.c_str());
        goxUpdateCounts::it()->addMissingFile(path);
        return false;
    }
    const host::UIDRef link = getLinkedObject(image);
    if (link == host::UIDRef::gNull)
        return false;
    const std::string uri = fileURI(path);
    const host::LinkManager* linkManager = queryLinkManager(link.GetDataBase());
    if (!linkManager)
        return false;
    if (!linkManager->QueryLinkByUID(link.GetUID())) {
        goxAssert::method(GOX_SITE, "link");
        return false;
    }
    const host::Link* linkResource = linkManager->QueryResourceByUID(link.GetUID());
    if (!linkResource) {
        goxAssert::method(GOX_SITE, "linkResource");
        return false;
    }
    host::UIDRef target = link;
    // With an unchanged path the relink is skipped, but the method still goes on to store the new
    // version data; otherwise the next run would find the old version again.
    if (goxKOVAStringUtils::fromUTF8(linkResource->GetFullPath()) == path) {
        goxLogMessage::info(GOX_SITE, "Asset Path has not changed.  No need to relink asset %ls\n", path.c_str());
    } else {
        const host::LinkFacade* linkFacade = host::QueryUtils<host::LinkFacade>();
        if (!linkFacade) {
            goxAssert::method(GOX_SITE, "linkFacade");
            return false;
        }
        host::UID newLink = host::kInvalidUID;
        const host::ErrorCode code = linkFacade->RelinkLink(link, uri, 0, &newLink);
        if (code != host::kSuccess) {
            host::Session& session = host::Session::current();
            // The error text is fetched before the code is reset. The reset is needed so that this
            // one failure does not stand as the session's error while the other images are
            // processed.
            const std::string text = host::PMString(session.GetGlobalErrorString()).GetPlatformString(-1);
            session.SetGlobalErrorCode(host::kSuccess);
            goxReportError::method(GOX_SITE, "RelinkLink failed (%d : %s)\n", static_cast<int>(code), text.c_str());
            return false;
        }
        // The host may hand back a new link in place of the old one. The search below must then
        // look for the new UID, or it would find no image.
        if (newLink != host::kInvalidUID)
            target = host::UIDRef(link.GetDataBase(), newLink);
    }
    // Relinking to another format replaces the image: find the one that now carries the link.
    const host::UIDList images = getDataLinkRefList();
    const host::Database* db = images.GetDataBase();
    for (size_t i = 0; i < images.size(); ++i) {
        const host::LinkObject* linkObject = db->query<host::LinkObject>(images[i]);
        if (!linkObject || linkObject->link != target.GetUID())
            continue;
        image = images.GetRef(i);
        data.setVersionInformation(versionSource);
        data.rootObjectRef = asset.object;
        data.rootVersion = asset.version;
        inKOVAPageItemHelper(image).setKOVAPageItemData(data);
        return true;
    }
    return false;
}

// Three passes: keep or relink images whose asset is still wanted, serve the remaining assets from
// spare images or by import, then delete leftover spares. Suppose the frame holds A, B, C and B, D
// are wanted: B is kept, D takes over A, C is deleted. With forceReimport A and C are deleted
// first and D is imported. Most failures clear ok but let the run continue, so false can come with
// a frame that was partly updated.
bool inKOVAPageItemAssetHelper::mountAssets(const std::vector<goxAssetDetail>& assets,
                                            goxKOVAPageItemDataHolder& itemData, goxPageItemHelper*,
                                            bool forceReimport, bool layoutReused)
{
    host::Database* db = fFrame.GetDataBase();
    const IinKOVAPageItemData* frameItemData = db ? db->query<IinKOVAPageItemData>(fFrame.GetUID()) : nullptr;
    if (!frameItemData) {
        goxAssert::method(GOX_SITE, "itemData");
        return false;
    }
    const goxKOVAPageItemDataHolder frameData = frameItemData->getData();
    // An empty asset list makes the result false from the start, yet every present image still
    // becomes spare and is deleted.
    bool ok = !assets.empty();
    // A copy from which matched assets are removed, so each entry serves one image. If A is wanted
    // twice and present once, the second A remains in work and gets its own image.
    std::vector<goxAssetDetail> work = assets;
    double x = 0, y = 0, extent = 0;
    const double scale = frameData.getAssetScale();
    bool changed = false;
    host::UIDList spare(db);

    // The present images in placing order: keep, relink or set aside.
    const host::UIDList present = getDataLinkRefList();
    for (size_t i = present.size(); i-- > 0;) {
        host::UIDRef image = present.GetRef(i);
        const goxKOVAPageItemDataHolder imageData = itemDataOf(image);
        const auto asset = std::find_if(work.begin(), work.end(), [&](const goxAssetDetail& a) {
            return a.object == imageData.rootObjectRef;
        });
        if (asset == work.end()) {
            spare.Append(image.GetUID());
            continue;
        }
        if (forceReimport || !sameVersion(imageData.rootVersion, asset->version)) {
            goxKOVAPageItemDataHolder versioned = imageData;
            versioned.setVersionInformation(itemData);
            // Written before the relink because reimportAsset reads the image's stored data again,
            // both to look up the path and as the base of what it stores at the end.
            inKOVAPageItemHelper(image).setKOVAPageItemData(versioned);
            // A relink that failed (its file missing, say) left the image as it was.
            if (reimportAsset(image, *asset, itemData))
                changed = true;
            else
                ok = false;
        }
        // Run for unchanged images and failed relinks too: they still occupy their place, and
        // images added later continue from the x, y and extent reached here.
        adjustPositions(image, x, y, extent, frameData.multiAcross, frameData.gap);
        work.erase(asset);
    }

    // A forced run does not recycle images of other assets. Emptying spare here sends every
    // remaining asset down the import branch.
    if (forceReimport && !spare.empty()) {
        std::unique_ptr<host::Command> deleteCmd = host::CmdUtils::CreateCommand(host::kDeleteCmdBoss);
        if (!deleteCmd) {
            goxAssert::method(GOX_SITE, "deleteCmd");
            return false;
        }
        deleteCmd->SetItemList(spare);
        if (!inKOVALogicUtils::processCommand(deleteCmd.get()))
            ok = false;
        spare.Clear();
    }

    bool imported = false;
    host::UIDRef first = host::UIDRef::gNull;
    for (const goxAssetDetail& asset : work) {
        if (!spare.empty()) {
            host::UIDRef image = spare.GetRef(0);
            const bool relinked = reimportAsset(image, asset, itemData);
            if (!relinked)
                ok = false;
            else
                changed = true;
            // Only a reused layout positions and sizes a recycled image anew; otherwise it keeps
            // the place and size it had. first remembers the earliest such image as the pattern
            // for text wrap.
            if (relinked && layoutReused) {
                if ((x != 0 || y != 0) && !inKOVAPageItemHelper::move(image, x, y, true))
                    ok = false;
                if (!sizeImage(image, frameData, assets.size(), scale, true))
                    ok = false;
                if (!handleTiling(image, x, y, extent, frameData.multiAcross, frameData.gap))
                    ok = false;
                if (first == host::UIDRef::gNull)
                    first = image;
            }
            // The spare is used up whether or not the relink worked. After a failure the old image
            // therefore stays in the frame and is not among those deleted below.
            std::vector<host::UID> rest(spare.uids().begin() + 1, spare.uids().end());
            spare = host::UIDList(db, rest);
        } else {
            host::UIDRef image = host::UIDRef::gNull;
            imported = true;
            if (!importFile(asset, scale, x, y, extent, frameData, assets.size(), &image)) {
                ok = false;
            } else if (image != host::UIDRef::gNull) {
                // An asset whose file is missing (or no graphic) placed nothing: the frame is
                // not updated by it.
                changed = true;
                // Gives a new image the same text wrap as its recycled neighbours. With one spare
                // A and the assets D and E, D takes over A, which becomes first, and E is imported
                // and receives A's wrap.
                if (layoutReused && first != host::UIDRef::gNull) {
                    if (const host::TextWrapUtils* textWrapUtils = host::QueryUtils<host::TextWrapUtils>())
                        textWrapUtils->CopyTextWrap(first, image);
                }
            }
        }
    }

    if (!spare.empty()) {
        std::unique_ptr<host::Command> deleteCmd = host::CmdUtils::CreateCommand(host::kDeleteCmdBoss);
        if (!deleteCmd) {
            goxAssert::method(GOX_SITE, "deleteCmd");
            return false;
        }
        deleteCmd->SetItemList(spare);
        if (!inKOVALogicUtils::processCommand(deleteCmd.get()))
            ok = false;
        changed = true;
    }

    // Runs after the deletions, so leftover images do not affect the result, and not at all after
    // a failure. A run that only relinked, without a reused layout, leaves the arrangement
    // untouched. Content is aligned before the frame is fitted to it, and the size option comes
    // from the passed itemData, not from the frame's stored data.
    if (ok && (imported || layoutReused)) {
        alignContent();
        switch (itemData.getAssetSizeOption()) {
        case goxKOVAPageItemDataHolder::FIT_WIDTH_FIT_FRAME:
        case goxKOVAPageItemDataHolder::FIT_HEIGHT_FIT_FRAME:
        case goxKOVAPageItemDataHolder::FIXED_SCALE_FIT_FRAME:
        case goxKOVAPageItemDataHolder::SCALE_TO_FRAME_FIT_FRAME:
            sizeFrameToContent();
            break;
        default:
            break;
        }
    }
    // Counts the frame once however many images changed, and also when another image failed.
    if (changed)
        goxUpdateCounts::it()->incrementCount(goxUpdateCounts::assetType);
    return ok;
}

// Relinks each present image whose object is in the list, with no version check, and leaves the
// others as they are. A missing file is reported by reimportAsset and does not stop the loop.
void inKOVAPageItemAssetHelper::resetAssetPath(const std::vector<goxAssetDetail>& assets)
{
    host::Database* db = fFrame.GetDataBase();
    const IinKOVAPageItemData* frameItemData = db ? db->query<IinKOVAPageItemData>(fFrame.GetUID()) : nullptr;
    if (!frameItemData) {
        goxAssert::method(GOX_SITE, "itemData");
        return;
    }
    const goxKOVAPageItemDataHolder frameData = frameItemData->getData();
    const host::UIDList images = getDataLinkRefList();
    for (size_t i = images.size(); i-- > 0;) {
        host::UIDRef image = images.GetRef(i);
        const goxKOVAObjectRef object = itemDataOf(image).rootObjectRef;
        // Registered before the attempt, while imageProcessed follows only on success. An image
        // with no matching asset or a failed relink is thus registered but never reported as
        // processed.
        goxRelinkAssetHandler::it().addImageToProcess(object);
        const auto asset = std::find_if(assets.begin(), assets.end(),
                                        [&](const goxAssetDetail& a) { return a.object == object; });
        if (asset != assets.end() && reimportAsset(image, *asset, frameData))
            goxRelinkAssetHandler::it().imageProcessed(asset->object);
    }
}
