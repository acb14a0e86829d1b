#pragma once
// The object type service: the icons of a list of object types, and the detail of one user type
// (its name, child user types and valid attributes). User type details are cached for one
// context and workspace at a time until the connection clears its caches.
#include <string>
#include <vector>

#include "Observer.h"
#include "goxContextID.h"
#include "goxObjectTypeDetail.h"
#include "goxUserTypeDetail.h"
#include "goxWorkspaceID.h"

class objt__UserTypeInfo;

class goxObjectTypeInterface : public Observer {
public:
    // The process-wide service, created on first use and then following the connection.
    static goxObjectTypeInterface* it();

    ~goxObjectTypeInterface() override;

    // The connection cleared its caches: the user type cache is dropped.
    void update(Subject* subject) override;

    // One detail per entry of the reply, in the server's order; each entry's status is passed on.
    // Empty without a logged-in user or when the call fails (reported).
    std::vector<goxObjectTypeDetail> getObjectTypeList(const std::vector<std::wstring>& typeIDs,
                                                       bool getStandardIcons);
    // The user type's detail, from the cache when it was fetched before for the same context and
    // workspace (answered even without a logged-in user); a default detail (empty status) when
    // there is none and the call is not made or fails.
    goxUserTypeDetail getUserTypeDetail(const goxContextID& contextID, const goxWorkspaceID& workspaceID,
                                        const goxUserTypeDetail::ID& userTypeID);

private:
    goxObjectTypeInterface();
};

class goxObjectTypeAdaptor {
public:
    // The ID and name of a reply's user type element; empty for a null element.
    static goxUserTypeDetail::Info convert(const objt__UserTypeInfo* info);
};
