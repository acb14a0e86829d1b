#pragma once
// The document command facade over stand-in documents and the sample server: a copy of the
// modular catalogue as the document, place requests of a product through a layout template, the
// frames the document shows, and the timed sequences the facade ran.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IinKOVALogicDocCmd.h"
#include "goxDBInterface.h"
#include "goxDumpDocumentHandler.h"
#include "goxKOVAStringUtils.h"
#include "goxPageFactory.h"
#include "goxPageItemFilter.h"
#include "goxPageItemIterator.h"
#include "goxPerformance.h"
#include "goxPlaceData.h"
#include "host/PMString.h"
#include "host/Session.h"
#include "inKOVAPageItemHelper.h"
#include "support/FrameShownText.h"
#include "support/HostPlacing.h"
#include "support/ProductName.h"

namespace facadetest {

class DocCmdTest : public kovatest::HostPlacingTest {
protected:
    void TearDown() override
    {
        host::Session::current().setAnswerSource(nullptr);
        host::Session::current().commands().clearInjectedFailures();
        HostPlacingTest::TearDown();
    }

    // A copy of the modular sample catalogue: page 0 alone on its spread with two columns
    // (x 180-440 and 460-720), layer "Products EN" for V-100.
    host::Database* catalogue()
    {
        std::string error;
        host::Database* db = openDestination(KOVA_SOURCE_DIR "/samples/templates/modular-catalogue.json", error);
        EXPECT_NE(db, nullptr) << error;
        return db;
    }
    static IinKOVALogicDocCmd& facade(host::Database* db)
    {
        IinKOVALogicDocCmd* found = IinKOVALogicDocCmd::query(db->GetRootRef());
        EXPECT_NE(found, nullptr);
        return *found;
    }
    // A request to place the products through the layout template at (x, y) in V-100.
    static goxPlaceData request(const std::vector<std::wstring>& products, const std::wstring& templ = L"D10",
                                double x = 180, double y = 36)
    {
        goxPlaceData placeData;
        for (const std::wstring& product : products)
            placeData.appendItem(goxKOVAObjectRef(product, L"Product"));
        placeData.mountType = 2;
        placeData.mountSource = templ;
        placeData.overrideDefaultTemplate = true;
        placeData.context = goxContextID(L"1");
        placeData.workspace = goxWorkspaceID(L"Main");
        placeData.versionDetail.contextID = goxContextID(L"1");
        placeData.versionDetail.workspaceID = goxWorkspaceID(L"Main");
        placeData.versionDetail.versionID = L"V-100";
        placeData.addVersionObjectID(L"V-100");
        placeData.destLocation = goxLocation(x, y);
        return placeData;
    }
    // Every text and graphic frame of the document, groups entered, in walk order.
    static std::vector<host::UIDRef> frames(host::Database* db)
    {
        goxDocument document(new inKOVADocumentHelper(db->GetRootRef()));
        std::vector<host::UIDRef> out;
        const goxPageItemFilter filter(true, true, false, false, true, false, false, false, false, false);
        std::unique_ptr<goxPageItemIterator> it = goxPageFactory::createPageItemIterator(filter, &document);
        while (it && it->hasNext()) {
            std::unique_ptr<goxPageItem> item = it->get();
            if (const auto* helper = item ? dynamic_cast<const inKOVAPageItemHelper*>(item->getHelper()) : nullptr)
                out.push_back(helper->getFrameUIDRef());
        }
        return out;
    }
    // What the document's text frames show, in walk order.
    static std::vector<std::string> texts(host::Database* db)
    {
        std::vector<std::string> out;
        for (const host::UIDRef& frame : frames(db)) {
            const std::string text = kovatest::frameShownText(frame);
            if (!text.empty())
                out.push_back(text);
        }
        return out;
    }
    static bool shows(host::Database* db, const std::string& text)
    {
        for (const std::string& shown : texts(db))
            if (shown.find(text) != std::string::npos)
                return true;
        return false;
    }
    static std::string dump(host::Database* db) { return facade(db).dumpDocument(true); }
    // How many timed sequences of the key ran since the test began.
    static uint32_t sequences(const char* key)
    {
        host::PMString name(key);
        name.Translate();
        const auto& statistics = goxPerformance::getStatistics();
        const auto category = statistics.find(goxPerformance::FUNCTION_STATE);
        if (category == statistics.end())
            return 0;
        const auto found = category->second.find(goxKOVAStringUtils::fromUTF8(name.GetPlatformString(-1)));
        return found == category->second.end() ? 0 : found->second.count;
    }
};

// P110 placed twice through D10 (two name frames), and the frames that show its name.
class Placed : public DocCmdTest {
protected:
    void SetUp() override
    {
        DocCmdTest::SetUp();
        startAndLogin();
        db = catalogue();
        ASSERT_NE(db, nullptr);
        goxPlaceData placeData = request({L"P110", L"P110"});
        ASSERT_TRUE(facade(db).place(placeData));
        ASSERT_EQ(nameFrames("M200 Camera").size(), 2u);
        server->reset();
        host::Session::current().clearAlerts();
    }
    std::vector<host::UIDRef> nameFrames(const std::string& name) const
    {
        std::vector<host::UIDRef> out;
        for (const host::UIDRef& frame : frames(db))
            if (kovatest::frameShownText(frame) == name)
                out.push_back(frame);
        return out;
    }
    IinKOVALogicDocCmd& cmd() const { return facade(db); }

    host::Database* db = nullptr;
};

}  // namespace facadetest
