#pragma once
// Stand-in documents for the layout pickup and galley placing tests: a source document (the
// laid-out server document or the galley template) and a destination, both new documents of the
// stand-in host, with frames on named layers carrying frame data and placement records; the host
// layer's page factory installed; the sample server running for the suite, logged in as "demo",
// answering versions and object values.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "goxBase64Utils.h"
#include "goxDBInterface.h"
#include "goxDocument.h"
#include "goxKOVAStringUtils.h"
#include "goxPageFactory.h"
#include "goxPageItemIterator.h"
#include "goxPlaceData.h"
#include "host/LayoutEngine.h"
#include "indesign/logicCode/PlaceTagDocs.h"
#include "inKOVADocumentHelper.h"
#include "inKOVAPageFactory.h"
#include "inKOVAPageItemHelper.h"
#include "support/SampleServerProcess.h"
#include "support/TempHome.h"

namespace pickupdocs {

using namespace host;

class PickupTest : public placetags::PlaceTagTest {
public:
    // The UID of the source or destination frame an event or iterator handed out.
    static UID uidOf(const goxPageItem* item)
    {
        const auto* helper = item ? dynamic_cast<const inKOVAPageItemHelper*>(item->getHelper()) : nullptr;
        return helper ? helper->getFrameUIDRef().GetUID() : kInvalidUID;
    }

protected:
    static void SetUpTestSuite() { startSuite(kovatest::SampleServerProcess::Options()); }
    // The suite's home, its sample server (over the data folder of the options) and the log-in.
    static void startSuite(const kovatest::SampleServerProcess::Options& options)
    {
        sHome = new TempHome;
        std::filesystem::create_directories(sHome->processFolder());
        sServer = new kovatest::SampleServerProcess(options);
        ASSERT_TRUE(sServer->running());
        const std::string password = goxBase64Utils::encode(reinterpret_cast<const unsigned char*>("demo"), 4);
        ASSERT_TRUE(goxDBInterface::it()->authenticate(goxKOVAStringUtils::fromUTF8(sServer->httpServer()), L"demo",
                                                       password, L"", 0, L"", ""));
    }
    static void TearDownTestSuite()
    {
        delete sServer;
        sServer = nullptr;
        delete sHome;
        sHome = nullptr;
    }
    void SetUp() override
    {
        PlaceTagTest::SetUp();
        fFactoryBefore = goxPageFactory::install(&inKOVAPageFactory::instance());
        target = newDocument();
        source = std::make_unique<goxDocument>(new inKOVADocumentHelper(db->GetRootRef()));
        destination = std::make_unique<goxDocument>(new inKOVADocumentHelper(target->GetRootRef()));
        session.clearAlerts();
        sServer->reset();
    }
    void TearDown() override
    {
        source.reset();
        destination.reset();
        goxPageFactory::install(fFactoryBefore);
        PlaceTagTest::TearDown();
    }

    // Requests of one server operation since the test began.
    static int calls(const std::string& operation) { return sServer->count("op " + operation); }

    // A request for the product in the versions, at the location of the destination.
    static goxPlaceData request(const std::wstring& product, std::vector<std::wstring> versions, double x = 100,
                                double y = 100)
    {
        goxPlaceData data;
        data.appendItem(goxKOVAObjectRef(product, L"Product"));
        data.versionObjectIDs = std::move(versions);
        data.destLocation = goxLocation(x, y);
        data.mountType = 3;
        return data;
    }

    // The layer of that name in the document, made when missing.
    static UID ensureLayer(Database* d, const std::u16string& name)
    {
        const UID found = layers(*d).FindByName(name);
        if (found != kInvalidUID)
            return found;
        return createLayer(UIDRef(d, d->GetRootUID()), goxKOVAStringUtils::fromUTF16(name));
    }
    // A graphic frame on the named layer of a spread of the source (spread coordinates).
    UID sourceFrame(const PMRect& bounds, const std::u16string& layerName = u"Layer 1", int32_t spread = 0)
    {
        ensureLayer(db, layerName);
        return frame(*db, spreadLayer(*db, spread, layerName), bounds);
    }
    // Stores the frame data on the frame.
    void setData(UID item, const goxKOVAPageItemDataHolder& data, Database* d = nullptr)
    {
        inKOVAPageItemHelper(UIDRef(d ? d : db, item)).setKOVAPageItemData(data);
    }
    static goxKOVAPageItemDataHolder dataOf(Database* d, UID item)
    {
        return inKOVAPageItemHelper(UIDRef(d, item)).getKOVAPageItemData();
    }
    // Frame data naming the product, with the applied versions.
    static goxKOVAPageItemDataHolder productData(const std::wstring& product,
                                                 std::initializer_list<const wchar_t*> versions = {})
    {
        goxKOVAPageItemDataHolder data;
        data.objectRef = goxKOVAObjectRef(product, L"Product");
        for (const wchar_t* version : versions)
            data.appliedVersions.insert(version);
        return data;
    }
    // A new empty source document in place of the one before.
    void freshSource()
    {
        db = newDocument();
        layer = spreadLayer(*db, 0);
        doc = std::make_unique<inKOVADocumentHelper>(db->GetRootRef());
        source = std::make_unique<goxDocument>(new inKOVADocumentHelper(db->GetRootRef()));
    }
    // Records a placement of the product (from the plan, when given) on the source frames, with
    // these offsets.
    void placedOn(const std::vector<UID>& frames, const std::wstring& product, double xd = 0, double yd = 0,
                  const std::wstring& plan = L"")
    {
        goxPlaceData data;
        data.appendItem(goxKOVAObjectRef(product, L"Product"));
        if (!plan.empty())
            data.plan = goxKOVAObjectRef(plan, L"Planned Page");
        std::vector<goxPageItem*> list = items(frames);
        doc->markPlacedItems(data, list, {}, xd, yd);
    }

    // The destination's frames (groups as a whole), in document order.
    std::vector<UID> destinationFrames() const
    {
        std::vector<UID> found;
        const goxPageItemFilter filter(true, true, true, false, false, false, true, false, false, false);
        forEachPageItem(goxPageFactory::createPageItemIterator(filter, destination.get()),
                        [&](std::unique_ptr<goxPageItem>& item) {
                            const auto* helper = dynamic_cast<const inKOVAPageItemHelper*>(item->getHelper());
                            if (helper)
                                found.push_back(helper->getFrameUIDRef().GetUID());
                        });
        return found;
    }
    static PMRect boundsIn(const Database* d, UID item) { return LayoutEngine::pasteboardBounds(*d, item); }
    // The page's bounds in pasteboard coordinates.
    static PMRect pageRect(const Database* d, int32_t index)
    {
        return LayoutEngine::pasteboardBounds(*d, d->query<PageList>(d->GetRootUID())->GetNthPageUID(index));
    }

    static std::string alertsText()
    {
        std::string all;
        for (const host::AlertRecord& alert : host::Session::current().alerts())
            all += goxKOVAStringUtils::toUTF8(goxKOVAStringUtils::fromUTF16(alert.text)) + "\n";
        return all;
    }
    static size_t alertsWith(const std::string& key)
    {
        size_t n = 0;
        for (const host::AlertRecord& alert : host::Session::current().alerts())
            n += goxKOVAStringUtils::toUTF8(goxKOVAStringUtils::fromUTF16(alert.text)).find(key) != std::string::npos;
        return n;
    }

    Database* target = nullptr;
    std::unique_ptr<goxDocument> source;
    std::unique_ptr<goxDocument> destination;

    static inline TempHome* sHome = nullptr;
    static inline kovatest::SampleServerProcess* sServer = nullptr;

private:
    goxPageFactory::Implementation* fFactoryBefore = nullptr;
};

}  // namespace pickupdocs
