/*
 * Opens documents that come from the server or from a local template folder and keeps them in one
 * process-wide cache, so that a later request can reuse an open copy. A server request passes
 * along what the cache already holds; an asset that comes back without content is looked up in the
 * cache, and one with content replaces the old entry and is opened from a new file. Lookups and
 * opens hand out a raw helper pointer with one reference counted on its entry. The factory methods
 * wrap that pointer in a goxCachedDoc, whose destructor gives the reference back. Unused entries
 * are evicted from the back of the list, and helpers still referenced when their entry goes are
 * parked until the last release.
 */
#include "goxCachedDoc.h"

#include <algorithm>

#include "goxCachedDocHelper.h"
#include "goxDBInterface.h"
#include "goxDocumentCache.h"
#include "goxDocumentHelper.h"
#include "goxKOVAAppDataHolder.h"
#include "goxKOVAAssetUtils.h"
#include "goxKOVADocDataHolder.h"
#include "goxKOVAStringUtils.h"
#include "goxKOVAUtils.h"
#include "goxLog.h"
#include "goxLogMessage.h"
#include "goxObjectRetrievalInterface.h"
#include "goxPerformance.h"
#include "goxPlaceData.h"
#include "goxReportError.h"

namespace {

const char* const kCategory = "goxCachedDoc";
const char* const kDumpCategory = "dumpDocInfo";

std::string cachedDocUtf8(const std::wstring& text)
{
    return goxKOVAStringUtils::toUTF8(text);
}

// The object a server document's asset stands for, compared with what an entry's document says
// it was opened from.
bool sameObject(const goxCachedDocHelper& helper, const goxAssetDetail& asset)
{
    // Only the object is compared, not the version, so a match can be an entry of an older
    // version. That is what lets remove() find the stale copy when a newer one arrives.
    return helper.getBasicData().object == asset.object;
}

// Records in the document's own data which server object (and its owner) and version it came
// from; saves the document only when that changed.
void saveDBDataToCachedDoc(goxCachedDocHelper* helper, const goxAssetDetail& asset, const goxContextID& context,
                           const goxWorkspaceID& workspace)
{
    std::unique_ptr<goxDocumentHelper> documentHelper = helper->getDocumentHelper();
    if (!documentHelper)
        return;
    // Works on a copy of the document's data; nothing reaches the document until setKOVADocData
    // below.
    goxKOVADocDataHolder data = documentHelper->getKOVADocData();
    bool changed = false;
    if (data.objectRef != asset.object) {
        data.objectRef = asset.object;
        goxObjectDetailRequest request(workspace, context, asset.object, context, L"", L"");
        const auto paths = goxObjectRetrievalInterface::it()->getPathsToObject(request);
        // The path ends with the object itself, so the owner is the element before the last: in a
        // path of three, index 1. With no path, or a path of one element, the recorded parent
        // stays as it was.
        if (!paths.empty() && paths.front().size() >= 2)
            data.parentObjectRef = paths.front()[paths.front().size() - 2].object;
        changed = true;
    }
    // Checked apart from the object, so a new version of the same object is recorded without
    // another path lookup on the server.
    if (data.versionID != asset.version) {
        data.versionID = asset.version;
        changed = true;
    }
    if (changed) {
        documentHelper->setKOVADocData(data);
        documentHelper->saveDocument();
    }
}

bool accepted(const goxServiceResult& result)
{
    return goxDBInterface::it()->isOK(result);
}


// A downloaded document file the host could not open, said in words and by the server's name of
// the document; the host's own reason, with the file's full path, is in the log. A file that
// could not be written (no path) was reported when writing it.
void reportUnopened(const std::wstring& path, const goxKOVAObjectRef& object, const goxAssetDetail& asset)
{
    if (path.empty())
        return;
    goxReportError::method(GOX_SITE,
                           "Open downloaded document failed - bad document? %ls/%ls: \"%ls\" is not a document "
                           "file that can be opened",
                           object.getObjectID().c_str(), object.getObjectTypeID().c_str(), asset.name.c_str());
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// goxDocumentCache

goxDocumentCache::CachedDocument::CachedDocument(std::unique_ptr<goxCachedDocHelper> helper, bool deleteOnClose,
                                                 OpenMode mode)
    : fCachedDocHelper(std::move(helper)), fRefreshSuppressID(refreshSuppressProcessID()),
      fDeleteOnClose(deleteOnClose), fMode(mode)
{
    // The document's name is fetched only when this trace is switched on, which spares the host
    // call otherwise.
    if (fCachedDocHelper && goxLog::it()->isOn(goxLog::debug, "CachedDocument")) {
        std::wstring name;
        if (std::unique_ptr<goxDocumentHelper> documentHelper = fCachedDocHelper->getDocumentHelper())
            name = documentHelper->getDocumentName();
        goxTraceFlow::method(GOX_SITE, "CachedDocument", "Created for \"%ls\" mode: %d", name.c_str(),
                             static_cast<int>(mode));
    }
}

// A function-local static: built on first use and destroyed at program exit, where its destructor
// flushes in shutdown mode and so closes no document.
goxDocumentCache& goxDocumentCache::it()
{
    static goxDocumentCache cache;
    return cache;
}

goxDocumentCache::~goxDocumentCache()
{
    flush(true);
    // Helpers parked for outstanding references go too, whatever their count; no release() can
    // reach them after this.
    fRetired.clear();
}

// One string shared by the whole process and returned as a modifiable reference. RefreshSuppress
// writes it, new entries and asset lookups copy it as their stamp, and getCachedDocHelper compares
// against it. Empty means that no suppression is active.
std::wstring& goxDocumentCache::refreshSuppressProcessID()
{
    static std::wstring id;
    return id;
}

// Takes one entry out of the list; the caller holds the lock. The document is closed only when
// `close` is set and it is still open, even if holders remain. Those holders keep a valid helper
// pointer, because the helper moves to fRetired together with its count. Erasing shifts the later
// entries down, so indexes above `index` and references into fCache must not be used afterwards.
void goxDocumentCache::drop(size_t index, bool close, bool deleteFile)
{
    CachedDocument& entry = fCache[index];
    if (close && entry.fCachedDocHelper && entry.fCachedDocHelper->isOpen())
        entry.fCachedDocHelper->close(deleteFile);
    // Holders still point at the helper: keep it for them until their last release.
    if (entry.fCachedDocHelper && entry.fRefCount > 0)
        fRetired.push_back(Retired{std::move(entry.fCachedDocHelper), entry.fRefCount});
    fCache.erase(fCache.begin() + static_cast<std::ptrdiff_t>(index));
}

// Brings the cache in line with reality and with the preferred size: first entries whose document
// is no longer open go, then surplus unused ones. Runs at the start of most lookups and opens and
// at the end of release(), so an uncounted helper pointer may be gone after any of these calls.
void goxDocumentCache::tidyCache()
{
    // Read again on each call, so a changed preference takes effect at the next lookup, and a size
    // set by resetSize() lasts only until then.
    fCacheSize = goxKOVAUtils::getKOVAAppDataHolder(false).cacheSize;
    // Walks backwards because drop() erases at i; the entries still to be visited keep their
    // indexes.
    for (size_t i = fCache.size(); i-- > 0;) {
        const CachedDocument& entry = fCache[i];
        // More releases than references were counted. The state is only logged; the count is left
        // as it is.
        if (entry.fRefCount < 0)
            dumpDocInfo(L"tidyCache");
        if (!entry.fCachedDocHelper || !entry.fCachedDocHelper->isOpen()) {
            if (entry.fRefCount > 0)
                goxTraceFlow::method(GOX_SITE, kCategory, "Document gone away but was still in use");
            // Nothing to close here, but a helper that still has holders is parked by drop()
            // rather than destroyed.
            drop(i, false, false);
        }
    }
    // Compared unsigned: a negative size never evicts.
    const uint32_t size = static_cast<uint32_t>(fCacheSize);
    // A preference of -1 becomes 4294967295 in the unsigned size, so this returns at once. With
    // size 3 and 5 entries the excess is 2; with exactly 3 it is 0 and the loop below does
    // nothing.
    if (fCache.size() < size)
        return;
    size_t excess = fCache.size() - size;
    // The front holds the entries most recently found or opened, so eviction starts at the back.
    // Entries in use or managed by a script are passed over without lowering the excess, so the
    // cache can stay larger than its preferred size.
    for (size_t i = fCache.size(); i-- > 0 && excess > 0;) {
        const CachedDocument& entry = fCache[i];
        if (entry.fRefCount > 0 || entry.fScriptManaged)
            continue;
        drop(i, true, entry.fDeleteOnClose);
        --excess;
    }
}

// Finds the open copy of a server object in the given mode and counts one reference for the
// caller, who must give it back through release(). The version is not checked: callers come here
// when the server sent no content for a document it was told is known.
goxCachedDocHelper* goxDocumentCache::find(const goxAssetDetail& asset, OpenMode mode)
{
    std::lock_guard<std::recursive_mutex> lock(fMutex);
    tidyCache();
    for (size_t i = 0; i < fCache.size(); ++i) {
        CachedDocument& entry = fCache[i];
        if (entry.fMode != mode || !entry.fCachedDocHelper || !sameObject(*entry.fCachedDocHelper, asset))
            continue;
        ++entry.fRefCount;
        // Stamped with the current suppression ID, so that further requests within the same
        // suppression are answered by getCachedDocHelper without asking the server.
        entry.fRefreshSuppressID = refreshSuppressProcessID();
        // Moves entry i to the front and keeps the order of the others: A B C D with i = 2 becomes
        // C A B D. The reference `entry` then names a different document, which is why the result
        // is taken from front().
        std::rotate(fCache.begin(), fCache.begin() + static_cast<std::ptrdiff_t>(i),
                    fCache.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        return fCache.front().fCachedDocHelper.get();
    }
    return nullptr;
}

// Looks up by document name alone, whatever the mode of the entry, and leaves its suppression
// stamp untouched. Like the lookup by asset it counts a reference and moves the entry to the
// front.
goxCachedDocHelper* goxDocumentCache::find(const std::wstring& name)
{
    std::lock_guard<std::recursive_mutex> lock(fMutex);
    tidyCache();
    for (size_t i = 0; i < fCache.size(); ++i) {
        CachedDocument& entry = fCache[i];
        if (!entry.fCachedDocHelper || entry.fCachedDocHelper->getBasicData().name != name)
            continue;
        ++entry.fRefCount;
        std::rotate(fCache.begin(), fCache.begin() + static_cast<std::ptrdiff_t>(i),
                    fCache.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        return fCache.front().fCachedDocHelper.get();
    }
    return nullptr;
}

// Closes and drops the first entry for this object and mode, even one in use, deleting its file if
// it was opened as delete-on-close. Callers do this before opening a fresh download; otherwise
// knownDocuments() would report both the old and the new version to the server.
void goxDocumentCache::remove(const goxAssetDetail& asset, OpenMode mode)
{
    std::lock_guard<std::recursive_mutex> lock(fMutex);
    for (size_t i = 0; i < fCache.size(); ++i) {
        const CachedDocument& entry = fCache[i];
        if (entry.fMode == mode && entry.fCachedDocHelper && sameObject(*entry.fCachedDocHelper, asset)) {
            drop(i, true, entry.fDeleteOnClose);
            // The erase in drop() has invalidated `entry` and shifted the indexes, so the loop
            // must not go on.
            return;
        }
    }
}

// Gives back one reference obtained from a find, open or get. The helper pointer must not be used
// afterwards, since the tidying at the end may close and destroy it.
void goxDocumentCache::release(goxCachedDocHelper* helper)
{
    std::lock_guard<std::recursive_mutex> lock(fMutex);
    bool found = false;
    for (CachedDocument& entry : fCache) {
        if (entry.fCachedDocHelper.get() != helper)
            continue;
        found = true;
        if (--entry.fRefCount < 0)
            dumpDocInfo(L"release");
    }
    // Not in the list any more: the entry was dropped while in use, so the count kept in fRetired
    // goes down instead. The helper is destroyed when that count reaches zero.
    if (!found && helper) {
        auto retired = std::find_if(fRetired.begin(), fRetired.end(),
                                    [helper](const Retired& r) { return r.helper.get() == helper; });
        if (retired != fRetired.end() && --retired->refCount <= 0)
            fRetired.erase(retired);
    }
    // An entry that has just become unused can now be evicted if the cache is over its size.
    tidyCache();
}

// Empties the cache. Outside shutdown, delete-on-close documents are first closed and their files
// deleted, even when still referenced. During shutdown no document is closed. In both cases
// helpers with outstanding references move to fRetired, so a later release() still finds them.
void goxDocumentCache::flush(bool shutdown)
{
    std::lock_guard<std::recursive_mutex> lock(fMutex);
    if (!shutdown)
        for (CachedDocument& entry : fCache)
            if (entry.fDeleteOnClose && entry.fCachedDocHelper && entry.fCachedDocHelper->isOpen())
                entry.fCachedDocHelper->close(true);
    // Drops from the back, so that no remaining entry has to be moved.
    while (!fCache.empty())
        drop(fCache.size() - 1, false, false);
}

// Protects an entry from eviction by size, even with no references left. It still goes when its
// document is closed, when a newer download replaces it, or in a flush.
void goxDocumentCache::setScriptManaged(goxCachedDocHelper* helper)
{
    std::lock_guard<std::recursive_mutex> lock(fMutex);
    for (CachedDocument& entry : fCache)
        if (entry.fCachedDocHelper.get() == helper) {
            entry.fScriptManaged = true;
            return;
        }
}

// Copies only a document that is still in the list; a helper parked in fRetired gives null. The
// copy belongs to the caller and does not become a cache entry.
std::unique_ptr<goxDocumentHelper> goxDocumentCache::openCopy(goxCachedDocHelper* helper)
{
    std::lock_guard<std::recursive_mutex> lock(fMutex);
    for (CachedDocument& entry : fCache)
        if (entry.fCachedDocHelper.get() == helper)
            return helper->openCopy();
    return nullptr;
}

// Writes the cache state to the trace under its own category. It takes the lock again although
// callers such as tidyCache() already hold it, which works only because the mutex is recursive.
void goxDocumentCache::dumpDocInfo(const std::wstring& label)
{
    std::lock_guard<std::recursive_mutex> lock(fMutex);
    goxTraceFlow::method(GOX_SITE, kDumpCategory, "%ls Document Cache fCacheSize=%d fCache.size()=%d", label.c_str(),
                         static_cast<int>(fCacheSize), static_cast<int>(fCache.size()));
    for (const CachedDocument& entry : fCache) {
        // A closed document is not asked for its name; it is listed as gone, with the helper's
        // address.
        goxCachedDocHelper* helper = entry.fCachedDocHelper.get();
        std::unique_ptr<goxDocumentHelper> documentHelper;
        if (helper && helper->isOpen())
            documentHelper = helper->getDocumentHelper();
        if (documentHelper)
            goxTraceFlow::method(GOX_SITE, kDumpCategory, "%ls Document Cache contains \"%ls\" refCount: %d",
                                 label.c_str(), documentHelper->getDocumentName().c_str(),
                                 static_cast<int>(entry.fRefCount));
        else
            goxTraceFlow::method(GOX_SITE, kDumpCategory, "%ls Document Cache contains gone item \"%lx\" refCount: %d",
                                 label.c_str(), static_cast<unsigned long>(reinterpret_cast<uintptr_t>(helper)),
                                 static_cast<int>(entry.fRefCount));
    }
}

// A snapshot for inspection. The helper pointers in it carry no reference, so they hold only until
// the cache changes.
std::vector<goxDocumentCache::EntryView> goxDocumentCache::entries()
{
    std::lock_guard<std::recursive_mutex> lock(fMutex);
    std::vector<EntryView> views;
    for (const CachedDocument& entry : fCache)
        views.push_back(EntryView{entry.fCachedDocHelper.get(), entry.fRefCount, entry.fMode, entry.fScriptManaged,
                                  entry.fDeleteOnClose});
    return views;
}

int32_t goxDocumentCache::cacheSize()
{
    std::lock_guard<std::recursive_mutex> lock(fMutex);
    return fCacheSize;
}

// Takes effect on the stored number only: nothing is evicted here, and the next tidyCache() reads
// the preference again.
void goxDocumentCache::resetSize()
{
    std::lock_guard<std::recursive_mutex> lock(fMutex);
    fCacheSize = 0;
}

// Counts helpers, not references: one helper with three holders counts as one.
size_t goxDocumentCache::retiredCount()
{
    std::lock_guard<std::recursive_mutex> lock(fMutex);
    return fRetired.size();
}

// Opens the file as a new entry without looking for an existing one; callers first search the
// cache or remove the old entry. Returns null, with nothing added, when the helper cannot be
// created or the file cannot be opened.
goxCachedDocHelper* goxDocumentCache::open(OpenMode mode, const std::wstring& path, bool ensureSaved,
                                           bool deleteOnClose)
{
    std::lock_guard<std::recursive_mutex> lock(fMutex);
    // Tidied before the new entry is added, so the cache can exceed its size by one: with size 3
    // and 3 entries nothing is evicted, and the fourth stays until a later tidy finds an unused
    // entry.
    tidyCache();
    std::unique_ptr<goxCachedDocHelper> helper = goxCachedDocHelper::Factory::createCachedDocHelper();
    if (!helper || !helper->open(path))
        return nullptr;
    if (ensureSaved)
        helper->ensureSaved(path);
    fCache.insert(fCache.begin(), CachedDocument(std::move(helper), deleteOnClose, mode));
    // The caller's own reference. No tidy runs between the insert and this line, so the new entry
    // cannot be evicted while its count is still zero.
    fCache.front().fRefCount = 1;
    return fCache.front().fCachedDocHelper.get();
}

goxCachedDocHelper* goxDocumentCache::open(OpenMode mode, const std::wstring& folder, const std::wstring& name,
                                           bool deleteOnClose)
{
    // The name comes from the server: it names a file inside the folder and nothing beyond it.
    // Without a folder there is nothing to open (an empty folder would mean the root).
    const std::wstring file = goxKOVAAssetUtils::safePathComponent(name);
    if (folder.empty() || file.empty())
        return nullptr;
    // Held from the lookup to the open, so that another thread cannot add the same file in
    // between; the nested calls lock again.
    std::lock_guard<std::recursive_mutex> lock(fMutex);
    tidyCache();
    if (goxCachedDocHelper* hit = find(file)) {
        goxTraceFlow::method(GOX_SITE, kCategory, "Document %ls already open. Returning doc from cache.", file.c_str());
        return hit;
    }
    std::wstring path;
    // This helper serves only to join folder and name in the host's path form; the open below
    // creates the one that is kept.
    if (std::unique_ptr<goxCachedDocHelper> temporary = goxCachedDocHelper::Factory::createCachedDocHelper())
        path = temporary->getFullPath(folder, file);
    else
        return nullptr;
    return open(mode, path, false, deleteOnClose);
}

// Turns one asset of a server answer into an open document with a reference counted. Without
// content the cached copy is used, and null comes back if there is none. With content the old
// entry goes first, then the file is written and opened as delete-on-close. Takes no lock of its
// own; get() holds it around the call.
goxCachedDocHelper* goxDocumentCache::handleAssetDetail(const goxKOVAObjectRef& object, const goxAssetDetail& asset,
                                                        OpenMode mode)
{
    if (!asset.hasContent())
        return find(asset, mode);
    remove(asset, mode);
    const std::wstring path = goxKOVAAssetUtils::getTemplateDetail(asset, object);
    goxCachedDocHelper* helper = open(mode, path, true, true);
    if (!helper)
        reportUnopened(path, object, asset);
    return helper;
}

goxCachedDocHelper* goxDocumentCache::get(const goxKOVAObjectRef& object, const goxAssetDetail& asset, OpenMode mode)
{
    std::lock_guard<std::recursive_mutex> lock(fMutex);
    tidyCache();
    return handleAssetDetail(object, asset, mode);
}

// Answers a request from the cache with no server call, but only while a suppression ID is set and
// only for entries stamped with that same ID. Documents without a version are passed over. A hit
// counts a reference but does not move to the front.
goxCachedDocHelper* goxDocumentCache::getCachedDocHelper(const goxObjectDetailRequest& request, OpenMode mode)
{
    const std::wstring& id = refreshSuppressProcessID();
    if (id.empty())
        return nullptr;
    std::lock_guard<std::recursive_mutex> lock(fMutex);
    for (CachedDocument& entry : fCache) {
        if (entry.fRefreshSuppressID != id || entry.fMode != mode || !entry.fCachedDocHelper)
            continue;
        const goxAssetDetail basic = entry.fCachedDocHelper->getBasicData();
        if (basic.version.empty() || basic.object != request.object)
            continue;
        ++entry.fRefCount;
        goxTraceFlow::method(GOX_SITE, kCategory, "getCachedDocHelper suppressing %ls\n", basic.toString().c_str());
        return entry.fCachedDocHelper.get();
    }
    return nullptr;
}

// The documents to tell the server about, of one mode or, with null, of all modes. Entries without
// a version are left out. Takes no lock itself: its callers hold the mutex, which tidyCache() and
// the loop need.
std::vector<goxAssetDetail> goxDocumentCache::knownDocuments(const OpenMode* mode)
{
    tidyCache();
    std::vector<goxAssetDetail> known;
    for (const CachedDocument& entry : fCache) {
        if (!entry.fCachedDocHelper || (mode && entry.fMode != *mode))
            continue;
        goxAssetDetail basic = entry.fCachedDocHelper->getBasicData();
        if (basic.version.empty())
            continue;
        goxTraceFlow::method(GOX_SITE, kCategory, "goxCached cache contains %s\n", cachedDocUtf8(basic.toString()).c_str());
        known.push_back(std::move(basic));
    }
    return known;
}

goxObjectDetail goxDocumentCache::getObjectDetailWithCache(const goxObjectDetailRequest& request, OpenMode mode)
{
    // Held during the server call as well, so the cache cannot change while the server answers on
    // the strength of the list; other threads wait meanwhile.
    std::lock_guard<std::recursive_mutex> lock(fMutex);
    const std::vector<goxAssetDetail> known = knownDocuments(&mode);
    const goxObjectDetailSelector* selector = request.setGetObjectDetails();
    return goxObjectRetrievalInterface::it()->getObjectDetail(request, known,
                                                              selector ? selector->getDefaultTemplate : false);
}

goxMount::Response goxDocumentCache::getMountSettings(const goxMount::Request& request, std::wstring* failure)
{
    std::lock_guard<std::recursive_mutex> lock(fMutex);
    // Null instead of a mode: documents opened in any mode are reported as known.
    const std::vector<goxAssetDetail> known = knownDocuments(nullptr);
    return goxObjectRetrievalInterface::it()->getMountSettings(request, known, false, failure);
}

// ---------------------------------------------------------------------------------------------
// goxCachedDoc

goxCachedDoc::goxCachedDoc(goxCachedDocHelper* cachedHelper, goxDocumentHelper* helper)
    : goxDocument(helper), fCachedDocHelper(cachedHelper)
{
}

// Gives back the one reference this object took over when getCachedDoc() built it.
goxCachedDoc::~goxCachedDoc()
{
    goxDocumentCache::it().release(fCachedDocHelper);
}

void goxCachedDoc::startup()
{
    goxKOVAUtils::startup();
}

void goxCachedDoc::flushCache()
{
    goxDocumentCache::it().flush(false);
}

// Flushes in shutdown mode, which leaves open documents open and their files in place, and then
// sets the size to zero. The flush comes first, though neither step reads the stored size.
void goxCachedDoc::shutdownCache()
{
    goxDocumentCache& cache = goxDocumentCache::it();
    cache.flush(true);
    cache.resetSize();
}

void goxCachedDoc::setScriptManaged()
{
    goxDocumentCache::it().setScriptManaged(fCachedDocHelper);
}

// A document from the cache is copied through the cache, which checks that its entry still exists;
// one without a cached helper is copied through its own. The result is not null even on failure:
// it is then a goxDocument built on a null helper.
std::unique_ptr<goxDocument> goxCachedDoc::openCopy() const
{
    std::unique_ptr<goxDocumentHelper> copy;
    if (fCachedDocHelper)
        copy = goxDocumentCache::it().openCopy(fCachedDocHelper);
    else if (getHelper())
        copy = getHelper()->openCopy();
    return std::make_unique<goxDocument>(copy.release());
}

// While this object lives, a document opened or found once under the ID is reused without asking
// the server again. The ID is process-wide, so it applies to opens on other threads too.
goxCachedDoc::RefreshSuppress::RefreshSuppress(const std::wstring& processID)
{
    goxDocumentCache::refreshSuppressProcessID() = processID;
    goxDocumentCache::it().dumpDocInfo(L"setSuppress");
}

goxCachedDoc::RefreshSuppress::~RefreshSuppress()
{
    // Entries keep their stamps, but with the ID empty getCachedDocHelper() returns at once and
    // requests go to the server again. The ID is cleared, not restored to an earlier value.
    goxDocumentCache::refreshSuppressProcessID().clear();
    goxDocumentCache::it().dumpDocInfo(L"removeSuppress");
}

// Takes over a reference already counted by a find, open or get and adds none, so it must be
// called once per reference. Null gives null, which lets callers pass a failed lookup straight
// through.
std::unique_ptr<goxCachedDoc> goxCachedDoc::Factory::getCachedDoc(goxCachedDocHelper* helper)
{
    if (!helper)
        return nullptr;
    std::unique_ptr<goxDocumentHelper> documentHelper = helper->getDocumentHelper();
    return std::unique_ptr<goxCachedDoc>(new goxCachedDoc(helper, documentHelper.release()));
}

// Opens a server object's document in three stages: a suppressed refresh is answered from the
// cache, otherwise the server is asked, and its answer leads to the cached copy or to a new
// download. The workspace argument is not used; requests go to the main workspace.
std::unique_ptr<goxCachedDoc> goxCachedDoc::Factory::open(const goxContextID& context, const goxWorkspaceID&,
                                                          const goxKOVAObjectRef& object, OpenMode mode)
{
    goxPerformance::Item performance(goxPerformance::FUNCTION_STATE, std::wstring(L"open"),
                                     object.getObjectID() + L", " + object.getObjectTypeID());
    performance.addInfo(static_cast<int32_t>(mode));

    goxDocumentCache& cache = goxDocumentCache::it();
    goxObjectDetailRequest request(goxDBInterface::getMainWorkspaceID(), context, object, context, L"", L"");
    if (goxCachedDocHelper* hit = cache.getCachedDocHelper(request, mode))
        return getCachedDoc(hit);

    goxObjectDetailSelector* selector = request.setGetObjectDetails();
    selector->assetForm = 3;
    selector->getAllAsset = true;
    goxKOVAUtils::flushScheduledCommands();
    const goxObjectDetail reply = cache.getObjectDetailWithCache(request, mode);
    // A document the server does not know (or holds no file for) fails with its own message.
    if (!accepted(reply) || reply.assets.size() != 1) {
        goxLogMessage::error(GOX_SITE, "The document %ls/%ls cannot be opened: %ls", object.getObjectID().c_str(),
                             object.getObjectTypeID().c_str(),
                             !accepted(reply) ? reply.status.c_str() : L"the server holds no single file for it");
        return nullptr;
    }

    const goxAssetDetail& asset = reply.assets.front();
    goxCachedDocHelper* helper = nullptr;
    // No content in the answer means that the copy listed as known is to be used. If the cache has
    // no such entry, the error is reported and null is returned.
    if (!asset.hasContent()) {
        helper = cache.find(asset, mode);
        if (helper)
            goxTraceFlow::method(GOX_SITE, kCategory, "goxCached doc %ls found cache\n", asset.toString().c_str());
        else
            goxReportError::method(GOX_SITE, "Open downloaded document failed - No content or cache problem? %ls/%ls",
                                   object.getObjectID().c_str(), object.getObjectTypeID().c_str());
        return getCachedDoc(helper);
    }

    // The outdated copy is closed and removed before the new file is written and opened.
    cache.remove(asset, mode);
    std::wstring path;
    // The mode decides how the file is written: templates go through getTemplateDetail, documents
    // through getDocumentDetail, and working documents also pass the object the server answered
    // for.
    switch (mode) {
    case Template:
        path = goxKOVAAssetUtils::getTemplateDetail(asset, reply.object);
        break;
    case Document:
        path = goxKOVAAssetUtils::getDocumentDetail(asset);
        break;
    case WorkingDocument:
        path = goxKOVAAssetUtils::getDocumentDetail(asset, reply.object);
        break;
    }
    helper = cache.open(mode, path, true, true);
    if (helper) {
        goxTraceFlow::method(GOX_SITE, kCategory, "goxCached doc %ls downloaded\n", asset.toString().c_str());
        // Needed only after a download, since a copy found in the cache had its origin recorded
        // when it was first opened.
        saveDBDataToCachedDoc(helper, asset, context, request.workspace);
    } else {
        reportUnopened(path, object, asset);
    }
    return getCachedDoc(helper);
}

// Asks the server for the plan's details and opens the publication template they name, in Template
// mode. Null when there is not exactly one answer or the plan names no template.
std::unique_ptr<goxCachedDoc> goxCachedDoc::Factory::openPlanPublicationTemplate(const goxContextID& context,
                                                                                 const goxWorkspaceID& workspace,
                                                                                 const goxKOVAObjectRef& plan)
{
    std::vector<goxObjectDetailRequest> requests;
    requests.emplace_back(goxDBInterface::getMainWorkspaceID(), context, plan, context, L"", L"");
    const std::vector<goxObjectDetail> details = goxObjectRetrievalInterface::it()->getObjectDetail(requests);
    if (details.size() != 1 || details.front().pagePlan.publicationTemplate.empty())
        return nullptr;
    return open(context, workspace, details.front().pagePlan.publicationTemplate, Template);
}

// The owner of the version is the second to last element of its first path: with two elements,
// publication and version, that is index 0. A shorter or missing path gives an empty reference;
// the caller tells a failed lookup from a version without owner by whether `failure` has text.
goxKOVAObjectRef goxCachedDoc::Factory::publicationOfVersion(const goxContextID& context,
                                                             const goxKOVAObjectRef& versionObject, std::wstring* failure)
{
    const auto paths = goxObjectRetrievalInterface::it()->getPathsToObject(
        goxObjectDetailRequest(goxDBInterface::getMainWorkspaceID(), context, versionObject, context, L"", L""),
        failure);
    if (paths.empty() || paths.front().size() < 2)
        return goxKOVAObjectRef();
    return paths.front()[paths.front().size() - 2].object;
}

// Finds the publication first, unless the caller gives it, and then asks for its template asset.
// Problems are collected and reported at the end, so each failure gets one message, and null is
// returned.
std::unique_ptr<goxCachedDoc> goxCachedDoc::Factory::openPublicationTemplateFromVersion(
    const goxContextID& context, const goxWorkspaceID&, const goxKOVAObjectRef& versionObject,
    const goxKOVAObjectRef& publication)
{
    const goxWorkspaceID& main = goxDBInterface::getMainWorkspaceID();
    goxCachedDocHelper* helper = nullptr;
    std::wstring failure;
    const goxKOVAObjectRef owner = publication.empty() ? publicationOfVersion(context, versionObject, &failure) : publication;
    if (!owner.empty()) {
        goxObjectDetailRequest request(main, context, owner, context, L"", L"");
        goxObjectDetailSelector* selector = request.setGetObjectDetails();
        selector->assetForm = 3;
        // Restricts the answer to assets attached to the publication as its template; the check
        // below then expects exactly one.
        goxAssetSelector assetSelector;
        assetSelector.referenceType = goxAttribID::Factory::createPublicationTemplate();
        selector->assetSelectors.insert(assetSelector);
        goxDocumentCache& cache = goxDocumentCache::it();
        const goxObjectDetail reply = cache.getObjectDetailWithCache(request, Template);
        if (accepted(reply) && reply.assets.size() == 1) {
            const goxAssetDetail& asset = reply.assets.front();
            helper = cache.get(reply.object, asset, Template);
            if (helper && asset.hasContent())
                saveDBDataToCachedDoc(helper, asset, context, main);
        }
    }
    if (owner.empty() && !failure.empty())
        goxReportError::method(GOX_SITE,
                               "Open Publication Template from Version failed - the publication of version %ls could "
                               "not be looked up: %ls",
                               versionObject.getObjectID().c_str(), failure.c_str());
    else if (owner.empty())
        goxReportError::method(GOX_SITE,
                               "Open Publication Template from Version failed - version %ls belongs to no publication",
                               versionObject.getObjectID().c_str());
    else if (!helper)
        goxReportError::method(GOX_SITE, "Open Publication Template from Version failed - bad document? %ls/%ls",
                               versionObject.getObjectID().c_str(), versionObject.getObjectTypeID().c_str());
    return getCachedDoc(helper);
}

// Fills `response` even when the server refuses, so the caller can read the status. An info whose
// template cannot be opened is skipped and the others are still handled; each opened document
// holds its own reference.
void goxCachedDoc::Factory::openMountSettings(const goxMount::Request& request, const goxContextID& context,
                                              goxMount::Response& response, std::wstring* failure)
{
    goxDocumentCache& cache = goxDocumentCache::it();
    response = cache.getMountSettings(request, failure);
    if (!accepted(response))
        return;
    for (goxMount::Info& info : response.mountInfos) {
        goxCachedDocHelper* helper = cache.get(info.mountObject.object, info.mountObject, Template);
        if (!helper)
            continue;
        if (info.mountObject.hasContent())
            saveDBDataToCachedDoc(helper, info.mountObject, context, goxDBInterface::getMainWorkspaceID());
        info.cachedDoc = getCachedDoc(helper);
    }
}

// Picks the template the server prescribes, by its default or by its mount rules, and returns it
// with a reference counted for the caller. For any other source the result is null. `why` may be
// null and is not filled on every failure: a refused default-template request leaves it untouched.
goxCachedDocHelper* goxCachedDoc::openServerPresentation(const goxPlaceData& placeData,
                                                         goxKOVAAppDataHolder::PresentationSource source,
                                                         goxDocument& document, std::wstring* why)
{
    goxDocumentCache& cache = goxDocumentCache::it();
    const goxWorkspaceID& main = goxDBInterface::getMainWorkspaceID();
    if (source == goxKOVAAppDataHolder::USE_SERVER_DEFAULT) {
        goxObjectDetailRequest request(placeData.versionDetail, placeData.getObjectRef());
        request.workspace = main;
        request.setGetObjectDetails()->getDefaultTemplate = true;
        const goxObjectDetail reply = cache.getObjectDetailWithCache(request, Factory::Template);
        if (!accepted(reply))
            return nullptr;
        if (reply.defaultTemplate.object.empty()) {
            if (why)
                *why = placeData.getObjectRef().getObjectID() + L" has no default template: give a template";
            return nullptr;
        }
        const goxAssetDetail& asset = reply.defaultTemplate;
        goxCachedDocHelper* helper = cache.get(asset.object, asset, Factory::Template);
        if (helper && asset.hasContent())
            saveDBDataToCachedDoc(helper, asset, reply.context, reply.workspace);
        return helper;
    }
    if (source == goxKOVAAppDataHolder::USE_SERVER_RULES) {
        goxMount::Request request;
        request.object = placeData.getObjectRef();
        request.version = placeData.versionDetail;
        // The rules may depend on the page, so the page at the destination is sent when the
        // document has a helper; otherwise the request keeps its initial page number.
        if (goxDocumentHelper* helper = document.getHelper())
            request.pageNumber = helper->getPageNumberAtLocation(placeData.destLocation);
        std::wstring failure;
        const goxMount::Response reply = cache.getMountSettings(request, &failure);
        const std::wstring& objectID = placeData.getObjectRef().getObjectID();
        if (!accepted(reply)) {
            // The call's failure, else the status the server answered.
            const std::wstring reason = !failure.empty()        ? failure
                                        : !reply.status.empty() ? reply.status
                                                                : std::wstring(L"the server gave no answer");
            if (why)
                *why = L"the mount settings for " + objectID + L" could not be read: " + reason;
            return nullptr;
        }
        goxCachedDocHelper* result = nullptr;
        // The templates the settings name for the object itself, for the cause when none opens.
        std::wstring named;
        for (const goxMount::Info& info : reply.mountInfos) {
            // Infos that carry an object of their own concern something other than the placed
            // object, and kNoMount asks for no template, so both are skipped.
            if (!info.object.empty() || info.mountOption == goxMount::Info::kNoMount)
                continue;
            // Collected before the open is tried, so that templates that fail appear in the
            // message too: two of them read as "T1, T2".
            if (!info.mountObject.object.getObjectID().empty())
                named += (named.empty() ? L"" : L", ") + info.mountObject.object.getObjectID();
            goxCachedDocHelper* helper = cache.get(info.mountObject.object, info.mountObject, Factory::Template);
            if (!helper)
                continue;
            if (info.mountObject.hasContent())
                saveDBDataToCachedDoc(helper, info.mountObject, placeData.versionDetail.contextID, main);
            // Only the last answering info's document is handed back: give the others' references back.
            if (result)
                cache.release(result);
            // Overwritten by each later info that opens, so with three usable templates the third
            // is returned and the first two have been released.
            result = helper;
        }
        // Two different causes: the settings named no template at all, or named some of which none
        // could be opened.
        if (!result && why)
            *why = named.empty() ? L"the mount settings for " + objectID + L" name no template: give a template"
                                 : L"the mount settings for " + objectID + L" name the template " + named +
                                       L", which could not be opened";
        return result;
    }
    return nullptr;
}

// Chooses the template in a fixed order. A source already settled as type 3 is opened directly;
// next comes the server's choice, unless the preference is local or the place data overrides it;
// last come the source and type in the place data. When the server's choice fails, the result is
// null and the local source is not tried.
std::unique_ptr<goxCachedDoc> goxCachedDoc::Factory::open(goxPlaceData& placeData, goxDocument& document,
                                                          std::wstring* why)
{
    const goxVersionDetail& version = placeData.versionDetail;
    if (placeData.mountType == 3 && !placeData.mountSource.empty())
        return open(version.contextID, version.workspaceID,
                    goxKOVAObjectRef::Factory::createAssetObjectRef(placeData.mountSource,
                                                                    goxKOVAObjectRef::Factory::DOCUMENT),
                    Template);

    const goxKOVAAppDataHolder& preferences = goxKOVAUtils::getKOVAAppDataHolder(false);
    if (preferences.presentationSource != goxKOVAAppDataHolder::USE_LOCAL && !placeData.overrideDefaultTemplate) {
        goxCachedDocHelper* helper = openServerPresentation(placeData, preferences.presentationSource, document, why);
        if (helper) {
            if (std::unique_ptr<goxDocumentHelper> documentHelper = helper->getDocumentHelper()) {
                const goxKOVADocDataHolder& data = documentHelper->getKOVADocData();
                if (data.dataLevel != goxKOVADocDataHolder::PRODUCT_TEMPLATE) {
                    // The server's choice is written back as a type 3 source, so a later open with
                    // the same place data takes the first branch and skips the preference and the
                    // rules. Product templates are not written back, so for them the server is
                    // asked again.
                    placeData.mountSource = data.objectRef.getObjectID();
                    placeData.mountType = 3;
                }
            }
        }
        return getCachedDoc(helper);
    }

    if (placeData.mountSource.empty())
        return nullptr;
    goxKOVAUtils::flushScheduledCommands();
    switch (placeData.mountType) {
    case 1:
        // A file from the local template folder, not a download: it is opened with delete-on-close
        // off, so that closing it leaves the file in place.
        return getCachedDoc(goxDocumentCache::it().open(Template, preferences.templatePath, placeData.mountSource, false));
    case 2:
        return open(version.contextID, version.workspaceID,
                    goxKOVAObjectRef::Factory::createAssetObjectRef(placeData.mountSource,
                                                                    goxKOVAObjectRef::Factory::DOCUMENT),
                    Template);
    default:
        return nullptr;
    }
}
