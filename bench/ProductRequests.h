#pragma once

#include <string>
#include <vector>

#include "goxObjectDetailRequest.h"

namespace kovabench {

// Everything of the first `products` generated products ("G0", "G1", ... in workspace "Main",
// context "1") and of the products they reference: every attribute and asset, and the TechSpecs
// table, of each product and of its accessories.
inline std::vector<goxObjectDetailRequest> productRequests(int products)
{
    const goxContextID context(L"1");
    const goxWorkspaceID workspace(L"Main");
    std::vector<goxObjectDetailRequest> requests;
    for (int i = 0; i < products; ++i) {
        goxObjectDetailRequest request(workspace, context, goxKOVAObjectRef(L"G" + std::to_wstring(i), L"Product"),
                                       context, L"", L"");
        goxObjectDetailSelector* selector = request.setGetObjectDetails();
        selector->getAllAttr = true;
        selector->getAllAsset = true;
        selector->assetForm = 4;
        selector->tableForm = 2;
        selector->tables.insert(goxAttribID(L"TechSpecs", 0, goxTransformation::ID()));
        goxObjectDetailSelector* accessories = request.getSelector(goxAttribID::SourceRefID(L"ref.accessory"));
        accessories->getAllAttr = true;
        accessories->tableForm = 2;
        accessories->tables = selector->tables;
        requests.push_back(std::move(request));
    }
    return requests;
}

}  // namespace kovabench
