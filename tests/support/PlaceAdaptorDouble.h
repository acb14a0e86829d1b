#pragma once
// A place adaptor that is the placement handlers' adaptor for its lifetime and changes nothing:
// no version mapping, every item in a layout pickup, every copy adapted. Tests derive from it and
// answer the hooks they look at.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "goxPlaceHandler.h"

namespace kovatest {

class PlaceAdaptorDouble : public goxPlaceHandler::PlaceAdaptor {
public:
    PlaceAdaptorDouble() { goxPlaceHandler::fPlaceAdaptor = this; }
    ~PlaceAdaptorDouble() override { goxPlaceHandler::fPlaceAdaptor = nullptr; }
    PlaceAdaptorDouble(const PlaceAdaptorDouble&) = delete;
    PlaceAdaptorDouble& operator=(const PlaceAdaptorDouble&) = delete;

    void update(Subject*) override {}
    goxVersionDetailList getVersionMapping(const goxPlaceData&, const goxDocument&) const override
    {
        return goxVersionDetailList();
    }
    void pubTemplateItemsCopied(goxDocument&, std::vector<goxPageItem*>&) const override {}
    void docCreatedFromPubTemplate(goxDocument&) const override {}
    bool includeItemInLayoutPickup(const std::unique_ptr<goxPageItem>&) const override { return true; }
    void storeLayoutPickupMappingInfo(std::set<std::wstring>&, std::map<std::wstring, std::set<std::wstring>>&,
                                      std::map<std::wstring, goxVersionDetail>&,
                                      std::map<std::wstring, std::set<std::wstring>>&) const override
    {
    }
    bool adaptCopiedItems(goxPlaceHandler&, std::vector<goxPageItem*>&) override { return true; }
};

}  // namespace kovatest
