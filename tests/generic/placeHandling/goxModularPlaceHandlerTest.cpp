// The modular handler over the stand-in host: templates from the sample server copied into the
// columns of the modular sample catalogue, filled with the server's values, and carried on from
// column to column and page to page.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "goxCachedDoc.h"
#include "goxCachedDocHelper.h"
#include "goxDocument.h"
#include "goxDocumentCache.h"
#include "goxKOVAAppDataHolder.h"
#include "goxKOVAUtils.h"
#include "goxModularPlaceHandler.h"
#include "goxPageFactory.h"
#include "goxPageItem.h"
#include "goxPageItemFilter.h"
#include "goxPageItemIterator.h"
#include "goxPlaceData.h"
#include "goxPlaceHandler.h"
#include "goxVersionInterface.h"
#include "host/HostText.h"
#include "host/Session.h"
#include "host/TextFrames.h"
#include "host/TextModel.h"
#include "inKOVACachedDocHelper.h"
#include "inKOVADocumentHelper.h"
#include "inKOVALogicBosses.h"
#include "inKOVAPageFactory.h"
#include "inKOVAPageItemHelper.h"
#include "inKOVAPageItemTextHelper.h"
#include "support/SampleLogin.h"

namespace goxModularPlaceHandlerTest {

// One frame of the destination as placing left it.
struct Placed {
    int page = -1;
    double left = 0, top = 0, right = 0, bottom = 0;
    std::wstring layer;
    std::string text;  // the text the frame shows; empty for a graphic frame
};

class ModularPlace : public kovatest::SampleLoginTest {
protected:
    void SetUp() override
    {
        SampleLoginTest::SetUp();
        inKOVALogicBosses::ensureRegistered();
        fPages = goxPageFactory::install(&inKOVAPageFactory::instance());
        fCached = goxCachedDocHelper::Factory::install(&inKOVACachedDocHelper::factory());
        startAndLogin();
    }
    void TearDown() override
    {
        goxDocumentCache::it().flush(false);
        destination.reset();
        for (host::Database* db : fOpened)
            host::Session::current().closeDocument(db);
        goxPageFactory::install(fPages);
        goxCachedDocHelper::Factory::install(fCached);
    }

    // A copy of the modular sample catalogue as the destination.
    void openCatalogue()
    {
        std::string error;
        host::Database* db = host::Session::current().openDocument(
            KOVA_SOURCE_DIR "/samples/templates/modular-catalogue.json", error, true);
        ASSERT_NE(db, nullptr) << error;
        fOpened.push_back(db);
        destination = std::make_unique<goxDocument>(new inKOVADocumentHelper(host::UIDRef(db, db->GetRootUID())));
    }
    // A request to mount the product through the template (a server document) at the location.
    static goxPlaceData request(const std::wstring& product, const std::wstring& templ, double x, double y)
    {
        goxPlaceData placeData;
        placeData.appendItem(goxKOVAObjectRef(product, L"Product"));
        placeData.mountType = 2;
        placeData.mountSource = templ;
        placeData.overrideDefaultTemplate = true;
        placeData.context = goxContextID(L"1");
        placeData.workspace = goxWorkspaceID(L"Main");
        placeData.versionDetail.contextID = goxContextID(L"1");
        placeData.versionDetail.workspaceID = goxWorkspaceID(L"Main");
        placeData.addVersionObjectID(L"V-100");
        placeData.destLocation = goxLocation(x, y);
        return placeData;
    }
    // Every frame of the destination, in walk order.
    std::vector<Placed> frames()
    {
        std::vector<Placed> out;
        const goxPageItemFilter filter(true, true, true, false, false, false, false, false, false, false);
        std::unique_ptr<goxPageItemIterator> it = goxPageFactory::createPageItemIterator(filter, destination.get());
        while (it && it->hasNext()) {
            std::unique_ptr<goxPageItem> item = it->get();
            if (!item)
                continue;
            Placed p;
            p.page = it->getPageIndex();
            item->getLocation(p.left, p.top, p.right, p.bottom, false, false);
            p.layer = item->getLayerName();
            if (const auto* helper = dynamic_cast<const inKOVAPageItemHelper*>(item->getHelper())) {
                const host::UIDRef frame = helper->getFrameUIDRef();
                const host::UID story = host::TextFrames::storyOf(*frame.GetDataBase(), frame.GetUID());
                if (story != host::kInvalidUID) {
                    inKOVAPageItemTextHelper text(frame);
                    long first = 0, end = 0, last = 0;
                    text.getTextRange(first, end, last, nullptr, nullptr);
                    const host::TextModel* model = frame.GetDataBase()->query<host::TextModel>(story);
                    std::u32string shown;
                    for (long i = first; i < end && i < model->TotalLength(); ++i)
                        shown.push_back(model->charAt(static_cast<int32_t>(i)));
                    p.text = host::HostText::toUTF8(host::toUTF16(shown));
                }
            }
            out.push_back(p);
        }
        return out;
    }
    static void print(const std::vector<Placed>& placed)
    {
        for (const Placed& p : placed)
            std::printf("page %d (%g, %g, %g, %g) %ls: %s\n", p.page, p.left, p.top, p.right, p.bottom, p.layer.c_str(),
                        p.text.c_str());
    }

    std::unique_ptr<goxDocument> destination;

private:
    goxPageFactory::Implementation* fPages = nullptr;
    goxCachedDocHelper::Factory::Implementation* fCached = nullptr;
    std::vector<host::Database*> fOpened;
};

TEST_F(ModularPlace, Scratch)
{
    openCatalogue();
    goxPlaceData placeData = request(L"P110", L"D10", 180, 36);
    EXPECT_TRUE(goxPlaceHandler::place(*destination, placeData, L""));
    print(frames());
    for (const std::string& r : server->requests())
        std::printf("REQ %s\n", r.substr(0, 1500).c_str());
    for (size_t i = 0; i < alertCount(); ++i)
        std::printf("alert %s\n", alertText(i).c_str());
}

}  // namespace goxModularPlaceHandlerTest
