#pragma once
// The questions a placement asks of a destination's mounted layer versions: for each pair of a
// layer and the version about to be mounted on it, whether the layer already shows another one.
// A layer shows a version only while every versioned reference on it agrees on that version, so
// a pair is answered "no" as soon as one reference on the layer carries the expected version,
// carries none, or two references disagree; only a layer where all references carry one other
// version needs every reference seen. The probe collects the references of the layers still
// open and says when none is left, so that the walk over the document can stop there.
#include <map>
#include <set>
#include <string>

#include "LayerVersionDetails.h"
#include "goxLayerMap.h"

class goxLayerVersionProbe {
public:
    // Asks whether the layer shows a version other than `version`; every question comes before
    // the first reference is added.
    void ask(const std::wstring& layer, const std::wstring& version);
    // True while the layer was asked about and its answers still depend on references not seen.
    bool wants(const std::wstring& layer) const;
    // True once every question is answered.
    bool done() const { return fOpen.empty(); }
    // Merges one reference's details (or a frame's merged entry) into the layer's entry; true
    // while the layer still wants more.
    bool add(const std::wstring& layer, const LayerVersionDetails& details);
    // The entries of the layers asked about and seen. A layer's version is the one
    // getMountedLayerVersionData() shows for it, or, where the walk stopped early, one that gives
    // every question asked of that layer the same answer.
    const goxLayerMap& mounted() const { return fMounted; }

private:
    // Per layer still open the versions expected on it.
    std::map<std::wstring, std::set<std::wstring>> fOpen;
    goxLayerMap fMounted;
};
