// Merging the version details of the references on a layer.
#include "goxLayerMap.h"

bool goxLayerMap::merge(const std::wstring& layer, const LayerVersionDetails& details)
{
    const auto found = find(layer);
    if (found == end()) {
        emplace(layer, details);
        return false;
    }
    LayerVersionDetails& merged = found->second;
    bool conflict = false;
    // An ID once cleared stays empty: for versions A, B, A the second clears it, and the third
    // differs from the empty entry and reports a conflict again.
    if (merged.versionObjectID != details.versionObjectID) {
        merged.versionObjectID.clear();
        conflict = true;
    }
    if (merged.contextID != details.contextID) {
        merged.contextID.clear();
        conflict = true;
    }
    if (merged.workspaceID != details.workspaceID) {
        merged.workspaceID.clear();
        conflict = true;
    }
    // Reported as a conflict even when the entry already carries the override.
    if (details.contextOverride) {
        merged.contextOverride = true;
        conflict = true;
    }
    return conflict;
}
