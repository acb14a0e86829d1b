#pragma once
// The host side of groups in a FrameStore: the host lock of each group, which group a helper is
// bound to, and the replacement a resync answers. groupItem makes the goxPageItemGroup of a
// group frame, as the host's page item factory does.
#include <map>
#include <memory>
#include <vector>

#include "PageItemDoubles.h"
#include "goxPageItemGroup.h"
#include "goxPageItemGroupHelper.h"

namespace kovatest {

struct GroupHostDouble {
    std::map<host::UID, bool> locked;           // the host's lock of each group
    std::map<host::UID, host::UID> replacedBy;  // what resyncPageItem answers for a group
    std::vector<host::UID> bound;               // the groups helpers were bound to, in order
    bool withHelper = true;                     // whether groups get a group helper
};

class GroupHelperDouble : public goxPageItemGroupHelper {
public:
    GroupHelperDouble(FrameStore& store, GroupHostDouble& host, host::UID uid) : fStore(store), fHost(host), fUID(uid)
    {
    }
    void setPageItemIDData(const goxPageItemIDData& id) override
    {
        const host::UIDRef* ref = id.getReference();
        fUID = ref ? ref->GetUID() : 0;
        fHost.bound.push_back(fUID);
    }
    std::unique_ptr<goxPageItem> resyncPageItem(goxPageItem*) override
    {
        const auto found = fHost.replacedBy.find(fUID);
        return found == fHost.replacedBy.end() ? nullptr : fStore.item(found->second);
    }
    void setLockState(bool locked) override { fHost.locked[fUID] = locked; }
    bool isLocked() const override
    {
        const auto found = fHost.locked.find(fUID);
        return found != fHost.locked.end() && found->second;
    }

private:
    FrameStore& fStore;
    GroupHostDouble& fHost;
    host::UID fUID;
};

// The group page item of a group frame; null for frames of other kinds.
inline std::unique_ptr<goxPageItem> groupItem(FrameStore& store, GroupHostDouble& host, host::UID uid)
{
    const Frame* frame = store.find(uid);
    if (!frame || frame->kind != Frame::Group)
        return nullptr;
    return std::make_unique<goxPageItemGroup>(new PageItemHelperDouble(store, uid),
                                              host.withHelper ? new GroupHelperDouble(store, host, uid) : nullptr);
}

}  // namespace kovatest
