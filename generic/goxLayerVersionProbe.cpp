// Answering the layer-version questions of a placement from as few references as decide them.
#include "goxLayerVersionProbe.h"

void goxLayerVersionProbe::ask(const std::wstring& layer, const std::wstring& version)
{
    fOpen[layer].insert(version);
}

bool goxLayerVersionProbe::wants(const std::wstring& layer) const
{
    return fOpen.count(layer) != 0;
}

bool goxLayerVersionProbe::add(const std::wstring& layer, const LayerVersionDetails& details)
{
    const auto open = fOpen.find(layer);
    if (open == fOpen.end())
        return false;
    fMounted.merge(layer, details);
    const std::wstring& shown = fMounted[layer].versionObjectID;
    // Once empty the entry stays empty; while it shows the one version every question expects,
    // it either keeps showing it or becomes empty. Either way no later reference turns an answer.
    const std::set<std::wstring>& expected = open->second;
    if (shown.empty() || (expected.size() == 1 && *expected.begin() == shown)) {
        fOpen.erase(open);
        return false;
    }
    return true;
}
