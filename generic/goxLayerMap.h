#pragma once
// The layer-version binding of a document: layer name to the version the layer shows, in plain
// wide-string order of the names.
#include <map>
#include <string>

#include "LayerVersionDetails.h"

class goxLayerMap : public std::map<std::wstring, LayerVersionDetails> {
public:
    using std::map<std::wstring, LayerVersionDetails>::map;
};
