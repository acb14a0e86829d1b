#pragma once
// The server's conversion table, fetched once per login and kept in memory: the whole list, one
// entry by tag name, and the check that the server converts the tag "lt" as the host needs.
#include <string>
#include <vector>

#include "Observer.h"
#include "goxConvDetail.h"

class goxConvInterface : public Observer {
public:
    // The process-wide table, created on first use and then following the connection.
    static goxConvInterface* it();

    ~goxConvInterface() override;

    // The connection cleared its caches (new login, failed login, reload): the table of the
    // next server is fetched on the next question.
    void update(Subject* subject) override;

    // Fetches the table when it needs loading and a user is logged in. A failed fetch leaves the
    // table empty until the connection clears its caches again.
    void loadCache();
    const std::vector<goxConvDetail>& getConvList();
    // The entry of that tag name, or a default detail (empty status) when no entry has it. The
    // answer stays valid until the next lookup or the next cache clearing.
    const goxConvDetail& getConvDetail(const std::wstring& name);
    // Alerts when the first entry named "lt" does not convert its start to "\<" (or there is none).
    void checkConvTableSettings();

    // How many times the table was scanned for a name (tests of the lookup slot).
    int getScanCount() const { return fScanCount; }

private:
    goxConvInterface();

    bool fNeedsLoad = true;
    std::vector<goxConvDetail> fTable;
    goxConvDetail fLookupSlot;
    int fScanCount = 0;
};
