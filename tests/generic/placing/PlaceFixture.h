#pragma once
// A destination document for placing tests: one page of three columns over the frame doubles,
// with the story factory making new text and image frames, a layer to create them on, the
// template folder in a temporary home, and the alerts and questions the host was shown.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "goxDocument.h"
#include "goxDocumentCache.h"
#include "goxKOVAAppDataHolder.h"
#include "goxKOVAStringUtils.h"
#include "goxKOVAUtils.h"
#include "goxPlaceHandler.h"
#include "host/Session.h"
#include "support/CachedDocHelperDouble.h"
#include "support/StoryDoubles.h"
#include "support/TempHome.h"

namespace kovatest {

// A frame that reports the version its data shows as mounted on its layer, and records what
// section resolution applied to it.
class PlacedFrame : public goxPageItem {
public:
    struct Applied {
        host::UID uid;
        std::wstring object;
        std::wstring version;
        bool flag;
    };

    PlacedFrame(goxPageItemHelper* helper, std::vector<Applied>& applied) : goxPageItem(helper), fApplied(applied) {}
    void getMountedLayerVersionData(goxLayerMap& map) override
    {
        const std::wstring version = getKOVAPageItemData().masterVersionObjectID;
        if (!version.empty())
            map[getLayerName()].versionObjectID = version;
    }
    int applyToTemplate(const goxPlaceData& placeData, bool flag, ApplyCache& cache, unsigned long* count,
                        goxTemplateItem* parent) override
    {
        const auto* helper = dynamic_cast<const PageItemHelperDouble*>(getHelper());
        fApplied.push_back({helper ? helper->uid() : 0, placeData.getObjectRef().getObjectID(),
                            placeData.versionDetail.versionID, flag});
        return goxPageItem::applyToTemplate(placeData, flag, cache, count, parent);
    }

private:
    std::vector<Applied>& fApplied;
};

class PlaceFixture : public ::testing::Test {
protected:
    PlaceFixture()
    {
        host::Session::current().clearAlerts();
        goxPagePlaceData page;
        page.fRight = 600;
        page.fBottom = 800;
        for (int i = 0; i < 3; ++i)
            page.fColumns.emplace_back(50 + i * 170.0, 200 + i * 170.0, 50, 750);
        store.document->pages = {page};
        store.document->layers = {{L"Layer 1", false}};
        store.maker = [this](host::UID uid) -> std::unique_ptr<goxPageItem> {
            return std::make_unique<PlacedFrame>(new PageItemHelperDouble(store, uid), applied);
        };
        std::filesystem::create_directories(templates());
        goxKOVAAppDataHolder preferences = goxKOVAUtils::getKOVAAppDataHolder();
        fPreferences = preferences;
        preferences.templatePath = goxKOVAStringUtils::fromUTF8(templates());
        preferences.presentationSource = goxKOVAAppDataHolder::USE_LOCAL;
        goxKOVAUtils::setKOVAAppDataHolder(preferences);
    }
    ~PlaceFixture() override
    {
        goxDocumentCache::it().flush(false);
        goxKOVAUtils::setKOVAAppDataHolder(fPreferences);
        host::Session::current().clearAlerts();
    }

    std::string templates() const { return home.path() + "/templates/"; }
    void writeTemplate(const std::string& name) { TempHome::write(templates() + name, "template"); }

    // A request for the items at (100, 100) on "Layer 1".
    goxPlaceData request(const std::vector<goxKOVAObjectRef>& objects, goxPlaceData::TextType type)
    {
        goxPlaceData placeData;
        for (const goxKOVAObjectRef& object : objects)
            placeData.appendItem(object, goxAttribID(), type);
        placeData.destLocation = goxLocation(100, 100);
        placeData.layer = L"Layer 1";
        placeData.overrideDefaultTemplate = true;
        return placeData;
    }

    // The texts of the alerts (kind Question or not) shown so far.
    static std::vector<std::string> shown(bool questions)
    {
        std::vector<std::string> out;
        for (const host::AlertRecord& alert : host::Session::current().alerts())
            if ((alert.kind == host::AlertKind::Question) == questions)
                out.push_back(goxKOVAStringUtils::toUTF8(goxKOVAStringUtils::fromUTF16(alert.text)));
        return out;
    }
    static size_t shownWith(const std::string& text)
    {
        size_t n = 0;
        for (const std::string& alert : shown(false))
            n += alert.find(text) != std::string::npos;
        return n;
    }

    TempHome home;
    FrameStore store;
    StoryFactoryDouble factory{store};
    CachedDocFactoryDouble documents;
    std::vector<PlacedFrame::Applied> applied;
    goxDocument destination{new DocumentHelperDouble(store.document)};

private:
    goxKOVAAppDataHolder fPreferences;
};

// A handler whose own placing does nothing, to reach the base class's members.
class BareHandler : public goxPlaceHandler {
public:
    using goxPlaceHandler::goxPlaceHandler;
    bool place() override { return true; }
    goxPagePlaceData& pageModel() { return fPageModel; }
    void setColumn(uint32_t column) { fCurrentColumn = column; }
};

}  // namespace kovatest
