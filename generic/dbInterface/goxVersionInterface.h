#pragma once
// The version service: for a list of version object IDs, each version's context, workspace and
// layer mappings. Answers come from the cache of goxVersionInterfaceAdaptor while every ID is in
// it; otherwise one request asks for all of them.
#include <string>
#include <vector>

#include "Observer.h"
#include "goxVersionDetail.h"
#include "goxVersionDetailList.h"

class goxVersionInterface : public Observer {
public:
    // The process-wide service, following the connection from its creation.
    static goxVersionInterface* it();
    ~goxVersionInterface() override;

    // The connection cleared its caches: version details are asked for again.
    void update(Subject* subject) override;

    // All cached: one copy per ID in request order, duplicates repeated. Otherwise one request
    // for every ID: after "OK" the reply's details in reply order (an unknown ID is absent);
    // after a failure, or a status other than "OK" (reported), the cached details before the
    // first uncached ID. Empty without IDs or without a logged-in user.
    // Where `fetched` is given it becomes false when details were wanted that could not be asked
    // for (no login, a failed call, a reply without details or with another status than "OK"),
    // so that a missing detail is not taken for a version the server does not know.
    goxVersionDetailList getMapping(const std::vector<std::wstring>& ids, bool* fetched = nullptr);
    // The first detail answered for the ID, or an empty detail; `fetched` as for getMapping.
    goxVersionDetail getVersionDetail(const std::wstring& id, bool* fetched = nullptr);

private:
    goxVersionInterface();
};
