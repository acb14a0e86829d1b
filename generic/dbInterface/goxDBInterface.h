#pragma once
// The connection to the server.
#include <memory>

#include "goxUserDetail.h"
#include "goxWorkspaceID.h"

class goxDBInterface {
public:
    // The process-wide connection, created on first use.
    static goxDBInterface* it();

    // The current user detail, or an empty one (all texts empty, port 0) while logged out. Valid
    // until the user detail is next replaced.
    const goxUserDetail& getUserDetail() const;
    bool isConnected() const { return fUserDetail != nullptr; }

    // Installs a user detail as the logged-in user without asking the server; for tests of the
    // transports, which only read it.
    void setUserDetailForTesting(const goxUserDetail& userDetail);
    void clearUserDetailForTesting() { fUserDetail.reset(); }

    // The main workspace ("Main"): one process-wide ID, made on first use and never changed.
    static const goxWorkspaceID& getMainWorkspaceID();

private:
    goxDBInterface() = default;

    std::unique_ptr<goxUserDetail> fUserDetail;
};
