#pragma once
// Server documents (templates and documents) kept open as host documents between uses. Every
// user that asks for the same server object in the same way gets the same open document; each
// goxCachedDoc holds one counted reference on its cache entry and gives it back when destroyed.
// Documents nobody holds are closed once the cache is larger than the "CS" preference.
#include <cstdint>
#include <memory>
#include <string>

#include "goxAssetDetail.h"
#include "goxContextID.h"
#include "goxDocument.h"
#include "goxKOVAAppDataHolder.h"
#include "goxKOVAObjectRef.h"
#include "goxMount.h"
#include "goxWorkspaceID.h"

class goxCachedDocHelper;
class goxPlaceData;

class goxCachedDoc : public goxDocument {
public:
    class Factory {
    public:
        // Where a downloaded document is written, and part of the key of a cache entry.
        enum OpenMode : int32_t {
            Template = 0,        // working folder, name with the object's file addition
            Document = 1,        // documents folder, the asset's own name
            WorkingDocument = 2  // working folder, "[" object ID "]" in the name
        };

        // A document over a helper whose reference the caller already took from the cache; no
        // count changes here. Empty for a null helper.
        static std::unique_ptr<goxCachedDoc> getCachedDoc(goxCachedDocHelper* helper);

        // The openers: each answers a document holding one reference, or none.
        static std::unique_ptr<goxCachedDoc> open(const goxContextID& context, const goxWorkspaceID& workspace,
                                                  const goxKOVAObjectRef& object, OpenMode mode);
        // The template a place request is placed through; when there is none for a reason the
        // user can mend (the object has no default template, the mount settings name none), `why`
        // says so.
        static std::unique_ptr<goxCachedDoc> open(goxPlaceData& placeData, goxDocument& document,
                                                  std::wstring* why = nullptr);
        static std::unique_ptr<goxCachedDoc> openPlanPublicationTemplate(const goxContextID& context,
                                                                         const goxWorkspaceID& workspace,
                                                                         const goxKOVAObjectRef& plan);
        // The publication a version belongs to (the one before it on its first path); empty when
        // the version belongs to none, so that it has no publication template, and when the
        // server could not be asked: `failure`, when given, then receives why (and is left as it
        // is otherwise).
        static goxKOVAObjectRef publicationOfVersion(const goxContextID& context, const goxKOVAObjectRef& versionObject,
                                                     std::wstring* failure = nullptr);
        // The publication template of the version's publication. With `publication` given (the
        // caller looked the version's publication up already) the server is not asked for it again.
        static std::unique_ptr<goxCachedDoc> openPublicationTemplateFromVersion(
            const goxContextID& context, const goxWorkspaceID& workspace, const goxKOVAObjectRef& versionObject,
            const goxKOVAObjectRef& publication = goxKOVAObjectRef());
        // The mount settings, with each mount info's template opened into its cached document.
        // A call that failed leaves the response empty and, when `failure` is given, its reason there.
        static void openMountSettings(const goxMount::Request& request, const goxContextID& context,
                                      goxMount::Response& response, std::wstring* failure = nullptr);
    };

    // While one is alive, a process reuses what it opened in the same mode without asking the
    // server again. The destructor clears the ID (it does not restore an outer one).
    class RefreshSuppress {
    public:
        explicit RefreshSuppress(const std::wstring& processID);
        ~RefreshSuppress();
        RefreshSuppress(const RefreshSuppress&) = delete;
        RefreshSuppress& operator=(const RefreshSuppress&) = delete;
    };

    ~goxCachedDoc() override;

    // Empties the working folders (plug-in start).
    static void startup();
    // Closes (and deletes) the downloaded copies and forgets every entry.
    static void flushCache();
    // Forgets every entry without closing anything, and sets the size to 0 (plug-in shutdown).
    static void shutdownCache();

    // Keeps the entry from eviction for as long as it lives. Nothing once the entry is gone.
    void setScriptManaged();
    // A document over a copy of this one; without helper when no copy can be made (also when the
    // entry is gone from the cache).
    std::unique_ptr<goxDocument> openCopy() const;

    // The template document a place request is presented with: source 1 the object's default
    // template, 2 the mount settings. The helper carries one reference; null when none, with
    // `why` set when the server answered that the object has no default template, or, for the
    // mount settings, why they gave none (they could not be read, name none, or name templates
    // that could not be opened).
    static goxCachedDocHelper* openServerPresentation(const goxPlaceData& placeData,
                                                      goxKOVAAppDataHolder::PresentationSource source,
                                                      goxDocument& document, std::wstring* why = nullptr);

    goxCachedDocHelper* getCachedDocHelper() const { return fCachedDocHelper; }

private:
    goxCachedDoc(goxCachedDocHelper* cachedHelper, goxDocumentHelper* helper);

    goxCachedDocHelper* fCachedDocHelper;  // the entry's helper, owned by the cache
};
