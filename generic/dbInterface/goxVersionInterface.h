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
    goxVersionDetailList getMapping(const std::vector<std::wstring>& ids);
    // The first detail answered for the ID, or an empty detail.
    goxVersionDetail getVersionDetail(const std::wstring& id);

private:
    goxVersionInterface();
};
