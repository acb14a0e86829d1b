#pragma once
// Fills the layer version model from a document. The document side comes through four
// operations that each user of the model implements.
#include <string>
#include <vector>

#include "goxContextID.h"
#include "goxKOVAObjectRef.h"
#include "goxLayerMap.h"
#include "goxObjectDetail.h"
#include "goxVersionDetail.h"

class goxLayerVersionInit {
public:
    virtual ~goxLayerVersionInit() = default;

    // Whether frames may be changed on that layer.
    virtual bool canUpdateLayer(const std::wstring& layerName) = 0;
    // The document's mounted layers and the versions they show.
    virtual goxLayerMap getLayerMap() = 0;
    // Every path from a root of the server's hierarchy down to the object (the last element).
    virtual std::vector<std::vector<goxObjectDetail>> getPathsToPubObject(const goxContextID& context,
                                                                          const goxKOVAObjectRef& object) = 0;
    // The version's detail; empty when the server does not know it.
    virtual goxVersionDetail getVersionDetail(const std::wstring& versionID) = 0;

    // Clears the model and adds one row per mounted layer, in layer-name order. Each distinct
    // version's path is asked once; its last element is the version, the one before it the
    // version's publication. Returns the publication and sets it as the model's used and applied
    // one; layers of different publications, or none found, give an empty detail and leave both
    // publications empty.
    goxObjectDetail initModel();
};
