#pragma once
// The UI plug-in's process-wide server facade: what the UI shows (the current version, whose
// context and workspace are the UI's current ones, the display context, the display names of the
// version and of the object above it, and the icon cache), added to every server call that needs
// it and forwarded through goxUIDBInterface. It also drives the log-in as the UI sees it, reloads,
// switches the current version and fills place data with it.
//
// Three change subjects tell the UI's trees, drop-downs and palettes what changed:
// DbConnectionChange (a log-in, a reload), DbContextWorkspaceChange (the version or display
// context) and DbTemplateTypeChange (a document's template type, notified by the UI code that
// changes it). Observers are called synchronously, in ascending address order.
#include <cstddef>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Subject.h"
#include "goxAttribID.h"
#include "goxAttributeDetail.h"
#include "goxAttributeGroupDetail.h"
#include "goxContextID.h"
#include "goxKOVAObjectRef.h"
#include "goxObjectDetail.h"
#include "goxObjectDetailRequest.h"
#include "goxSearchParameters.h"
#include "goxTableTypeDetail.h"
#include "goxTransformation.h"
#include "goxTypeAheadSearchParams.h"
#include "goxTypeAheadSearchResult.h"
#include "goxUserTypeDetail.h"
#include "goxVersionDetail.h"

class goxPlaceData;

class DbConnectionChange : public Subject {
public:
    ~DbConnectionChange() override = default;
    static DbConnectionChange it;
};

class DbContextWorkspaceChange : public Subject {
public:
    ~DbContextWorkspaceChange() override = default;
    static DbContextWorkspaceChange it;
};

class DbTemplateTypeChange : public Subject {
public:
    ~DbTemplateTypeChange() override = default;
    static DbTemplateTypeChange it;
};

class goxUIDBFacade {
public:
    // A cached icon: the image file's bytes. The facade owns its entries.
    class UIData {
    public:
        virtual ~UIData() = default;
        std::vector<unsigned char> bytes;
    };
    // Makes a cache entry from an icon's bytes; the caller owns it.
    class UIDataFactory {
    public:
        virtual ~UIDataFactory() = default;
        virtual UIData* createUIDData(const std::vector<unsigned char>& bytes) = 0;
    };

    static goxUIDBFacade* it();
    goxUIDBFacade(const goxUIDBFacade&) = delete;
    goxUIDBFacade& operator=(const goxUIDBFacade&) = delete;
    ~goxUIDBFacade();

    const goxVersionDetail& getCurrentVersion() const { return fCurrentVersion; }
    // The display context when one is set, else the current version's context.
    const goxContextID& getDisplayContextID() const;
    const std::wstring& getVersionObjectName() const { return fVersionObjectName; }
    const std::wstring& getParentObjectName() const { return fParentObjectName; }
    bool isDisplayContextFromVersion() const { return fDisplayContextFromVersion; }
    // Deletes every cached icon, the last first.
    void clearIconCache();
    // The cache entry of an icon by name (a built-in icon's file name or a user type ID), the
    // facade keeping it; null when there is none. The built-in icons enter first; a name not yet
    // known is asked of the server once per call while connected, its reply cached (a user type
    // naming a standard icon shares that icon's entry).
    UIData* getUIData(const std::wstring& name, UIDataFactory& factory);

    // Forwarders in the effective (display) context and the current workspace.
    goxUserTypeDetail getUserTypeDetail(const goxUserTypeDetail::ID& id) const;
    std::vector<goxTransformation> getTransformations(const std::wstring& typeID, bool typeIsAttribute) const;
    std::vector<goxTableTypeDetail> getTableTypeDetail(const std::wstring& typeID) const;
    std::vector<goxAttributeDetail> getRefAttributes(const goxAttribID& referenceType) const;
    const std::wstring& getAttributeName(const goxAttribID& id) const;
    void cacheAttributeNames(const std::set<goxAttribID>& ids) const;
    goxAttributeGroupDetail getPathForTemplate(const std::wstring& id, bool isGroup) const;
    goxAttributeGroupDetail getAttributeGroupDetail(const goxAttribID& group, bool recursive) const;
    std::vector<goxObjectDetail> getObjectList(const std::vector<goxObjectDetailRequest>& requests) const;
    // The first detail of a one-request list; a default detail (status "OK") when none comes back.
    goxObjectDetail getObjectDetail(const goxObjectDetailRequest& request) const;
    // Writes the main (useMainWorkspace) or the current workspace and the effective context into
    // the caller's parameters, then searches.
    std::vector<goxObjectDetail> search(goxSearchParameters& parameters, bool useMainWorkspace) const;
    // Searches with a copy of the parameters in the effective context and the current workspace.
    std::vector<goxTypeAheadSearchResult> typeAheadSearch(const goxTypeAheadSearchParams& parameters) const;

    // A request for the object in the current workspace and context, with the effective context
    // as display context and the current version's ID; no plan, no selector.
    goxObjectDetailRequest createObjectDetailRequest(const goxKOVAObjectRef& object) const;
    // The same in the main workspace.
    goxObjectDetailRequest createPublicationObjectDetailRequest(const goxKOVAObjectRef& object) const;

    // Logs in through the logic plug-in (after the build check); on success makes the saved
    // version and display context of the preferences current, tells DbConnectionChange, and asks
    // for a version when none results while connected. A failed log-in changes nothing.
    bool authenticate(const std::wstring& server, const std::wstring& user, const std::string& password,
                      const std::wstring& proxyServer, int32_t proxyPort, const std::wstring& proxyUser,
                      const std::string& proxyPassword);
    // The logic plug-in reloads its server data; icons are made anew; DbConnectionChange is told.
    void reload();
    // Makes the version current in the display context (see the body for the rules); tells
    // DbContextWorkspaceChange when notify was given or the display context changed, unless quiet.
    void setVersion(const std::wstring& versionID, const goxContextID& displayContext, bool notify, bool quiet,
                    bool trackDisplayContext);
    // Fills the place data with the current version, or with the version entries of the active
    // document's settings when it has any.
    void init(goxPlaceData& placeData) const;

private:
    friend class goxUIDBFacadeTestAccess;  // the tests' look at the icon cache
    goxUIDBFacade() = default;
    void clearCurrentVersion();

    std::vector<UIData*> fUIData;
    std::map<std::wstring, unsigned long> fUIDataIndex;
    goxVersionDetail fCurrentVersion;
    std::wstring fVersionObjectName;
    std::wstring fParentObjectName;
    bool fDisplayContextFromVersion = false;
    goxContextID fDisplayContext;
};
