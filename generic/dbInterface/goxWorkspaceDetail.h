#pragma once
// One entry of the logged-in user's workspace list: status as the server sent it, ID, name and
// whether the workspace is terminated.
#include <cstdio>
#include <string>

#include "goxServiceResult.h"
#include "goxWorkspaceID.h"

class goxWorkspaceDetail final : public goxServiceResult {
public:
    goxWorkspaceDetail() = default;
    goxWorkspaceDetail(const std::wstring& status, const goxWorkspaceID& id, const std::wstring& name, bool terminated)
        : goxServiceResult(status), fID(id), fName(name), fTerminated(terminated) {}

    // Writes "goxWorkspaceDetail(<status>, <ID>, <name>)" and a line end; the terminated flag
    // is not shown.
    void dump(FILE* stream) const override;
    std::wstring toString() const override;

    const goxWorkspaceID& getID() const { return fID; }
    const std::wstring& getName() const { return fName; }
    bool isTerminated() const { return fTerminated; }

    goxWorkspaceID fID;
    std::wstring fName;
    bool fTerminated = false;
};
