#pragma once
// The one document cache behind goxCachedDoc: entries most recently used first, each owning the
// helper of one open document, with the count of its holders. Every operation holds the cache's
// recursive lock for its whole run, host calls included. A helper whose entry ends while holders
// remain stays alive (forgotten by the cache, its document no longer offered) until the last of
// them releases it.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "goxAssetDetail.h"
#include "goxCachedDoc.h"
#include "goxMount.h"
#include "goxObjectDetail.h"
#include "goxObjectDetailRequest.h"

class goxCachedDocHelper;

class goxDocumentCache {
public:
    using OpenMode = goxCachedDoc::Factory::OpenMode;

    struct CachedDocument {
        CachedDocument(std::unique_ptr<goxCachedDocHelper> helper, bool deleteOnClose, OpenMode mode);

        std::unique_ptr<goxCachedDocHelper> fCachedDocHelper;
        int32_t fRefCount = 0;
        std::wstring fRefreshSuppressID;
        bool fDeleteOnClose = false;
        OpenMode fMode = OpenMode::Template;
        bool fScriptManaged = false;
    };

    // What tests and dumps see of one entry.
    struct EntryView {
        goxCachedDocHelper* helper;
        int32_t refCount;
        OpenMode mode;
        bool scriptManaged;
        bool deleteOnClose;
    };

    static goxDocumentCache& it();
    ~goxDocumentCache();

    // Lookups: the hit gains one reference and moves to the front.
    goxCachedDocHelper* find(const goxAssetDetail& asset, OpenMode mode);
    goxCachedDocHelper* find(const std::wstring& name);
    // Closes and drops the entry of the object in the mode, whether held or not.
    void remove(const goxAssetDetail& asset, OpenMode mode);
    void release(goxCachedDocHelper* helper);
    void flush(bool shutdown);
    void setScriptManaged(goxCachedDocHelper* helper);
    void dumpDocInfo(const std::wstring& label);
    // A new document helper over a copy of the entry's document; empty once the entry is gone.
    std::unique_ptr<goxDocumentHelper> openCopy(goxCachedDocHelper* helper);

    // Opening into the cache: the new entry holds one reference.
    goxCachedDocHelper* open(OpenMode mode, const std::wstring& path, bool ensureSaved, bool deleteOnClose);
    // By name in a folder: the name is made one path component; an empty folder or name opens nothing.
    goxCachedDocHelper* open(OpenMode mode, const std::wstring& folder, const std::wstring& name, bool deleteOnClose);
    goxCachedDocHelper* get(const goxKOVAObjectRef& object, const goxAssetDetail& asset, OpenMode mode);
    goxCachedDocHelper* getCachedDocHelper(const goxObjectDetailRequest& request, OpenMode mode);
    goxObjectDetail getObjectDetailWithCache(const goxObjectDetailRequest& request, OpenMode mode);
    // `failure`, when given, is set to why the call failed (and left as it is otherwise).
    goxMount::Response getMountSettings(const goxMount::Request& request, std::wstring* failure = nullptr);

    std::vector<EntryView> entries();
    int32_t cacheSize();
    // Back to the size at load; the next tidy reads "CS" again.
    void resetSize();
    // Helpers kept for holders after their entries ended.
    size_t retiredCount();

    static std::wstring& refreshSuppressProcessID();

private:
    goxDocumentCache() = default;
    void tidyCache();
    goxCachedDocHelper* handleAssetDetail(const goxKOVAObjectRef& object, const goxAssetDetail& asset, OpenMode mode);
    std::vector<goxAssetDetail> knownDocuments(const OpenMode* mode);
    // Ends the entry at the index (closing its document first when asked): its helper is deleted,
    // or kept for its holders while it is held.
    void drop(size_t index, bool close, bool deleteFile);

    struct Retired {
        std::unique_ptr<goxCachedDocHelper> helper;
        int32_t refCount;
    };

    std::recursive_mutex fMutex;
    int32_t fCacheSize = 0;
    std::vector<CachedDocument> fCache;
    std::vector<Retired> fRetired;
};
