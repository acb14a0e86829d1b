#pragma once
// The layer-version binding of a document: layer name to the version the layer shows, in plain
// wide-string order of the names.
#include <map>
#include <string>

#include "LayerVersionDetails.h"

class goxLayerMap : public std::map<std::wstring, LayerVersionDetails> {
public:
    using std::map<std::wstring, LayerVersionDetails>::map;

    // Merges one reference's version details into the layer's entry: the first makes the entry;
    // what a later one disagrees on is left empty, and a template context sticks. True when the
    // details conflicted with the entry.
    bool merge(const std::wstring& layer, const LayerVersionDetails& details);
};
