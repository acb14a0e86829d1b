#pragma once
// An ordered list of version details, as the version service answers it (in the order of the
// version IDs asked for), and the layer rules that hold across the versions of one mount.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "goxVersionDetail.h"

class goxVersionDetailList : public std::vector<goxVersionDetail> {
public:
    using std::vector<goxVersionDetail>::vector;

    // Template layer name to the document layers it goes to. A list of one version without
    // mappings sends each of templateLayers to the layer of the same name. Otherwise templateLayers
    // is not used: every mapping of every version adds its document layer under its template
    // layer, so a template layer that versions map differently goes to all of those layers.
    std::map<std::wstring, std::set<std::wstring>> getTemplateToDocLayerMapping(
        const std::set<std::wstring>& templateLayers) const;
    // The version whose content documentLayer carries: the owner (ID, context and workspace, no
    // mappings) that the first mapping onto the layer names, in list and template layer order;
    // else the one version of the list when it has no mappings; else an empty detail.
    goxVersionDetail getDocumentLayerOwner(const std::wstring& documentLayer) const;
};
