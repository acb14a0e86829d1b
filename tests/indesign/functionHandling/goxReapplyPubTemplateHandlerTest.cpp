// Re-applying the publication template over stand-in documents and the sample server: a copy of
// PUB1's served template stands for a paginated document (pages 2 to 5 on two spreads, with their
// furniture and notes), frames placed on it name the sections and versions; the template is
// reached from the first version through its publication.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "goxBase64Utils.h"
#include "goxCachedDoc.h"
#include "goxCachedDocHelper.h"
#include "goxDBInterface.h"
#include "goxDocument.h"
#include "goxKOVAStringUtils.h"
#include "goxPageFactory.h"
#include "goxPageItem.h"
#include "goxPageItemFilter.h"
#include "goxPageItemIterator.h"
#include "goxReapplyPubTemplateHandler.h"
#include "host/HostText.h"
#include "host/LayoutEngine.h"
#include "host/TextFrames.h"
#include "host/TextModel.h"
#include "inKOVACachedDocHelper.h"
#include "inKOVADocumentHelper.h"
#include "inKOVALogicUtils.h"
#include "inKOVAPageFactory.h"
#include "inKOVAPageItemHelper.h"
#include "indesign/logicCode/FrameFixture.h"
#include "support/DataSetCopy.h"
#include "support/DocumentHelperDouble.h"
#include "support/SampleServerProcess.h"
#include "support/TempHome.h"

namespace goxReapplyPubTemplateHandlerTest {

using namespace host;

// One frame of the document as the test reads it: page, layer, frame type, bounds from its
// page's top-left corner and text.
struct Frame {
    UID uid = kInvalidUID;
    int page = -1;
    std::string layer;
    int32_t frameType = 0;
    PMRect bounds;
    std::string text;
};

class ReapplyTemplateTest : public frametest::FrameTest {
protected:
    static constexpr const char* kTemplate = KOVA_SOURCE_DIR "/samples/server/templates/SectionTemplate.indd";

    void SetUp() override
    {
        FrameTest::SetUp();
        std::filesystem::create_directories(home.processFolder());
        previousFactory = goxPageFactory::install(&inKOVAPageFactory::instance());
        previousCached = goxCachedDocHelper::Factory::install(&inKOVACachedDocHelper::factory());
        // Right pages from spread 2 (the type's own settings), unless a test changes it.
        startServer();
        std::string error;
        db = session.openDocument(kTemplate, error, true);
        ASSERT_NE(db, nullptr) << error;
        opened.push_back(db);
        document = std::make_unique<goxDocument>(new inKOVADocumentHelper(db->GetRootRef()));
        // The page numbers came from the template as furniture, as everything on its pages does.
        for (const Frame& f : frames())
            if (f.frameType == 0) {
                goxKOVAPageItemDataHolder data = inKOVAPageItemHelper(UIDRef(db, f.uid)).getKOVAPageItemData();
                data.frameType = goxKOVAPageItemDataHolder::FURNITURE;
                inKOVAPageItemHelper(UIDRef(db, f.uid)).setKOVAPageItemData(data);
            }
        session.clearAlerts();
    }
    void TearDown() override
    {
        document.reset();
        goxCachedDoc::flushCache();
        goxDBInterface::it()->clearCache();
        goxCachedDocHelper::Factory::install(previousCached);
        goxPageFactory::install(previousFactory);
        FrameTest::TearDown();
    }
    void startServer()
    {
        server.reset();
        kovatest::SampleServerProcess::Options options;
        options.dataDir = data.path();
        server = std::make_unique<kovatest::SampleServerProcess>(options);
        ASSERT_TRUE(server->running());
        const std::string password = goxBase64Utils::encode(reinterpret_cast<const unsigned char*>("demo"), 4);
        ASSERT_TRUE(goxDBInterface::it()->authenticate(goxKOVAStringUtils::fromUTF8(server->httpServer()), L"demo",
                                                       password, L"", 0, L"", ""));
        goxCachedDoc::flushCache();
        goxDBInterface::it()->clearCache();
        server->reset();
    }

    // A frame placed on the "Products" layer of the page (index 0 to 3: two per spread), at the
    // place data's position (x, y) from the page's corner, in the section, naming the versions.
    UID placed(int pageIndex, double x, double y, const std::wstring& section,
               const std::vector<std::wstring>& versions = {L"V-100", L"V-200"})
    {
        const double pageLeft = (pageIndex % 2) * 612.0;
        const UID uid = TextFrames::CreateTextFrame(UIDRef(db, spreadLayer(*db, pageIndex / 2, u"Products")),
                                                    PMRect(pageLeft + x, y, pageLeft + x + 100, y + 50), 1);
        EXPECT_NE(uid, kInvalidUID);
        goxKOVAPageItemDataHolder frameData;
        for (const std::wstring& version : versions)
            frameData.appliedVersions.insert(version);
        inKOVAPageItemHelper(UIDRef(db, uid)).setKOVAPageItemData(frameData);
        // Marked as placed, then given the placement's place data.
        std::unique_ptr<goxPageItem> item = inKOVALogicUtils::createPageItem(UIDRef(db, uid));
        std::vector<goxPageItem*> marked{item.get()};
        document->getHelper()->markPlacedItems(goxPlaceData(), marked, {});
        goxKOVAPlaceDataHolder place;
        place.object = goxKOVAObjectRef(L"P100", L"Product");
        place.sectionObjectID = section;
        place.sectionNth = 1;
        place.x = x;
        place.y = y;
        EXPECT_TRUE(inKOVAPageItemHelper::setPlaceDataHolder(UIDRef(db, uid), place));
        return uid;
    }

    std::vector<Frame> frames() const
    {
        std::vector<Frame> found;
        const goxPageItemFilter filter(true, true, true, true, false, false, true, false, false, false);
        std::unique_ptr<goxPageItemIterator> items = goxPageFactory::createPageItemIterator(filter, document.get());
        while (items && items->hasNext()) {
            std::unique_ptr<goxPageItem> item = items->get();
            if (!item)
                continue;
            Frame frame;
            frame.uid = static_cast<const inKOVAPageItemHelper*>(item->getHelper())->getFrameUIDRef().GetUID();
            frame.page = item->getHelper()->getPageIndex();
            frame.layer = goxKOVAStringUtils::toUTF8(item->getLayerName());
            frame.frameType = item->getKOVAPageItemData().frameType;
            const PMRect page = LayoutEngine::pasteboardBounds(
                *db, db->query<PageList>(db->GetRootUID())->GetNthPageUID(frame.page));
            const PMRect b = LayoutEngine::pasteboardBounds(*db, frame.uid);
            frame.bounds = PMRect(b.left - page.left, b.top - page.top, b.right - page.left, b.bottom - page.top);
            if (const TextModel* text = db->query<TextModel>(TextFrames::storyOf(*db, frame.uid)))
                frame.text = HostText::toUTF8(toUTF16(text->text));
            found.push_back(frame);
        }
        return found;
    }
    static std::vector<Frame> ofType(const std::vector<Frame>& all, int32_t frameType, int page = -1)
    {
        std::vector<Frame> kept;
        std::copy_if(all.begin(), all.end(), std::back_inserter(kept), [&](const Frame& f) {
            return f.frameType == frameType && (page < 0 || f.page == page);
        });
        return kept;
    }
    static std::vector<UID> uids(const std::vector<Frame>& frames)
    {
        std::vector<UID> all;
        for (const Frame& f : frames)
            all.push_back(f.uid);
        return all;
    }
    std::wstring reapply() { return goxReapplyPubTemplateHandler::it().perform(*document); }
    // A new re-application asks the server again: nothing of an earlier one is cached.
    void forgetCaches()
    {
        goxCachedDoc::flushCache();
        goxDBInterface::it()->clearCache();
        server->reset();
    }
    bool exists(UID uid) const { return db->GetClass(uid) != kInvalidClass; }
    // The header's text without the markers of its reference element.
    static std::string shown(const Frame& frame)
    {
        std::string text;
        for (size_t at = 0; at < frame.text.size();) {
            if (frame.text.compare(at, 3, "\xEF\xBB\xBF") == 0) {
                at += 3;
                continue;
            }
            if (frame.text[at] != '\r')
                text += frame.text[at];
            ++at;
        }
        return text;
    }
    static bool isHeader(const Frame& frame) { return frame.bounds.top < 36; }

    TempHome home;
    kovatest::DataSetCopy data;
    std::unique_ptr<kovatest::SampleServerProcess> server;
    goxPageFactory::Implementation* previousFactory = nullptr;
    goxCachedDocHelper::Factory::Implementation* previousCached = nullptr;
    Database* db = nullptr;
    std::unique_ptr<goxDocument> document;
};

TEST_F(ReapplyTemplateTest, FurnitureIsReplacedFromTheTemplateAndFilledWithEachPagesSection)
{
    const std::vector<Frame> before = frames();
    const std::vector<UID> oldFurniture = uids(ofType(before, goxKOVAPageItemDataHolder::FURNITURE));
    ASSERT_EQ(oldFurniture.size(), 8u);
    const std::vector<UID> notes = uids(ofType(before, 8)), afterNotes = uids(ofType(before, 9));
    ASSERT_EQ(notes.size() + afterNotes.size(), 4u) << "the document's own continuation notes";
    // Page 2 (index 0): two placed items at one height, the left one names the section; page 3:
    // placed items without a section; page 4: the topmost names it; page 5: nothing placed.
    const UID left = placed(0, 100, 100, L"SEC1");
    placed(0, 300, 100, L"SEC-X");
    placed(1, 100, 100, L"");
    placed(2, 100, 300, L"SEC-X");
    const UID top = placed(2, 100, 200, L"SEC1");

    EXPECT_EQ(reapply(), L"OK");
    const std::vector<Frame> after = frames();
    for (UID old : oldFurniture)
        EXPECT_FALSE(exists(old)) << "the old furniture is gone";
    for (UID uid : {left, top})
        EXPECT_TRUE(exists(uid));
    for (UID note : notes)
        EXPECT_TRUE(exists(note)) << "the document's notes stay";
    EXPECT_EQ(ofType(after, 8).size() + ofType(after, 9).size(), 4u) << "the template's notes are never copied";

    for (int page = 0; page < 4; ++page) {
        SCOPED_TRACE("page index " + std::to_string(page));
        const std::vector<Frame> furniture = ofType(after, goxKOVAPageItemDataHolder::FURNITURE, page);
        // Header and page number on the template layer's two targets, "Background" (V-100) and
        // "Hintergrund" (V-200); the page number, without type in the template, as furniture.
        ASSERT_EQ(furniture.size(), 4u);
        std::set<std::string> layers;
        for (const Frame& f : furniture) {
            layers.insert(f.layer);
            const bool rightPage = page % 2 == 1;  // the odd page numbers 3 and 5
            if (isHeader(f)) {
                // Left pages: the two-column spread's header across the page; right pages: the
                // three-column spread's, over the outer columns.
                EXPECT_EQ(f.bounds, rightPage ? PMRect(220, 12, 576, 30) : PMRect(36, 12, 576, 30));
                EXPECT_EQ(shown(f), page == 0 || page == 2 ? "Cameras section"
                                                           : "<KOVAREF A=\"attr.name\" VC=\"" +
                                                                 std::string(f.layer == "Background" ? "1" : "2") +
                                                                 "\" VO=\"" +
                                                                 (f.layer == "Background" ? "V-100" : "V-200") +
                                                                 "\" W=\"" +
                                                                 (f.layer == "Background" ? "Main" : "Autumn2026") +
                                                                 "\" />")
                    << "a page without section keeps the unresolved header";
            } else {
                EXPECT_EQ(f.bounds.left, rightPage ? 476 : 36);
                EXPECT_EQ(shown(f), "Page \x19");
            }
        }
        EXPECT_EQ(layers, (std::set<std::string>{"Background", "Hintergrund"}));
    }

    // The copies are furniture: a second re-application replaces them in turn.
    forgetCaches();
    const std::vector<UID> copies = uids(ofType(after, goxKOVAPageItemDataHolder::FURNITURE));
    EXPECT_EQ(reapply(), L"OK");
    for (UID copy : copies)
        EXPECT_FALSE(exists(copy));
    EXPECT_EQ(ofType(frames(), goxKOVAPageItemDataHolder::FURNITURE).size(), copies.size());
}

TEST_F(ReapplyTemplateTest, SpreadsTheTemplateLacksBecomeTheFirst)
{
    data.edit("objects.xml", "pubTemplateSpreadForRightPage=\"2\"", "pubTemplateSpreadForRightPage=\"7\"");
    startServer();
    placed(0, 100, 100, L"SEC1");
    EXPECT_EQ(reapply(), L"OK");
    for (const Frame& f : ofType(frames(), goxKOVAPageItemDataHolder::FURNITURE, 1))
        if (isHeader(f)) {
            EXPECT_EQ(f.bounds, PMRect(36, 12, 576, 30)) << "the right page of the first spread";
        }
}

TEST_F(ReapplyTemplateTest, APageAloneInItsSpreadGetsTheFurnitureOnItself)
{
    // A new document's one page, number 1, stands alone at the start of its spread, where the
    // template's right page stands beside a left one.
    db = newDocument();
    document = std::make_unique<goxDocument>(new inKOVADocumentHelper(db->GetRootRef()));
    ASSERT_EQ(document->getHelper()->getNumPages(), 1);
    ASSERT_EQ(document->getHelper()->getPageNumber(0), 1);
    const UID frame = TextFrames::CreateTextFrame(UIDRef(db, spreadLayer(*db, 0)), PMRect(100, 100, 200, 150), 1);
    goxKOVAPageItemDataHolder data;
    data.appliedVersions.insert(L"V-100");
    inKOVAPageItemHelper(UIDRef(db, frame)).setKOVAPageItemData(data);

    EXPECT_EQ(reapply(), L"OK");
    const std::vector<Frame> furniture = ofType(frames(), goxKOVAPageItemDataHolder::FURNITURE);
    ASSERT_EQ(furniture.size(), 2u);
    for (const Frame& f : furniture) {
        EXPECT_EQ(f.page, 0);
        EXPECT_EQ(f.bounds.right, 576) << "at the right page's place on the page";
    }
}

TEST_F(ReapplyTemplateTest, AGroupOnTheTemplatePageIsCopiedOnceWithItsMembers)
{
    // The served template's left page of the first spread with its header and page number grouped.
    {
        std::string error;
        Database* served = session.openDocument(data.path() + "/templates/SectionTemplate.indd", error, false);
        ASSERT_NE(served, nullptr) << error;
        opened.push_back(served);
        const Hierarchy* layer = served->query<Hierarchy>(spreadLayer(*served, 0, u"Background"));
        ASSERT_GE(layer->children.size(), 2u);
        group(*served, {layer->children[0], layer->children[1]});
        data.write("templates/SectionTemplate.indd", text(*served));
    }
    startServer();
    placed(0, 100, 100, L"SEC1", {L"V-100"});
    EXPECT_EQ(reapply(), L"OK");
    std::vector<Frame> onPage;
    for (const Frame& f : frames())
        if (f.page == 0 && f.layer == "Background")
            onPage.push_back(f);
    ASSERT_EQ(onPage.size(), 1u) << "the group, its members in it and nowhere else";
    EXPECT_EQ(onPage[0].frameType, goxKOVAPageItemDataHolder::FURNITURE);
    EXPECT_EQ(db->query<Hierarchy>(onPage[0].uid)->children.size(), 2u);

    // Again: the furniture group goes with its furniture members (the walk meets both).
    forgetCaches();
    session.clearAlerts();
    EXPECT_EQ(reapply(), L"OK");
    EXPECT_FALSE(exists(onPage[0].uid));
    size_t again = 0;
    for (const Frame& f : frames())
        again += f.page == 0 && f.layer == "Background";
    EXPECT_EQ(again, 1u);
    for (const auto& a : session.alerts()) ADD_FAILURE() << HostText::toUTF8(a.text);
}

TEST_F(ReapplyTemplateTest, ATemplateLayerThatIsAMappingTargetAlsoMapsOntoItself)
{
    // The document stands in for a template with the layers "Pages", "Products" and "Background".
    goxVersionDetail version;
    version.versionID = L"V-9";
    version.layerMappings[L"Products"] = {L"Background", L"V-9", goxContextID(L"1"), goxWorkspaceID(L"Main")};
    const auto map = goxReapplyPubTemplateHandler::it().createTemplateToDocLayerMap(*document->getHelper(), {version});
    EXPECT_EQ(map, (std::map<std::wstring, std::set<std::wstring>>{{L"Products", {L"Background"}},
                                                                    {L"Background", {L"Background"}}}));
}

TEST_F(ReapplyTemplateTest, WhatCannotBeReadChangesNothing)
{
    const std::vector<UID> furniture = uids(ofType(frames(), goxKOVAPageItemDataHolder::FURNITURE));
    const UID placedFrame = placed(0, 100, 100, L"SEC1");
    const size_t count = frames().size();
    const struct {
        const char* what;
        const char* faultOperation;  // a SOAP fault for this operation
        std::vector<std::wstring> versions;
    } cases[] = {
        {"the template cannot be found", "getPathsToObject", {L"V-100"}},
        {"the version details cannot be fetched", "getMapping", {L"V-100"}},
        {"the server does not know the version", nullptr, {L"V-999"}},
        {"the frames name no version", nullptr, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        forgetCaches();
        goxKOVAPageItemDataHolder data;
        for (const std::wstring& version : c.versions)
            data.appliedVersions.insert(version);
        inKOVAPageItemHelper(UIDRef(db, placedFrame)).setKOVAPageItemData(data);
        if (c.faultOperation) {
            ASSERT_TRUE(server->injectFault(c.faultOperation, "kind=fault&times=1"));
        }
        EXPECT_EQ(reapply(), L"Error opening Publication Template");
        for (UID uid : furniture)
            EXPECT_TRUE(exists(uid)) << "the furniture stays";
        EXPECT_EQ(frames().size(), count);
        if (c.versions.empty()) {
            EXPECT_EQ(server->count("op getMapping") + server->count("op getPathsToObject"), 0);
        }
    }

    // A document without pages has nothing to re-apply; one without host cannot be.
    forgetCaches();
    goxDocument noPages(new kovatest::DocumentHelperDouble());
    EXPECT_EQ(goxReapplyPubTemplateHandler::it().perform(noPages), L"OK");
    EXPECT_EQ(server->count("requests"), 0) << "nothing is opened";
    goxDocument none;
    EXPECT_EQ(goxReapplyPubTemplateHandler::it().perform(none), L"Destination document not setup correctly");
}

}  // namespace goxReapplyPubTemplateHandlerTest
