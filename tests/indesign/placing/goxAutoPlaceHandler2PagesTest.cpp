// The publication template's pages in a pagination run, over the sample publication template
// (left pages of two columns on spread 1, right pages of three columns on spread 2, a header and
// a page number on "Background", continuation notes on "Products"): the destination document made
// from it, pages given its design, furniture replaced and nothing else.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "AutopageDocs.h"
#include "goxLog.h"
#include "goxKOVAPageItemDataHolder.h"
#include "goxPageItemFilter.h"
#include "goxPageItemHelper.h"
#include "goxPageItemIterator.h"

namespace goxAutoPlaceHandler2PagesTest {

using namespace host;
using autopagedocs::AutopageTest;
using Engine = goxAutoPlaceHandler2;
using Params = goxAutoPlaceHandler2::Params;

// One frame of the destination: page, frame type, layer and the frame's UID.
struct Frame {
    int page;
    int32_t frameType;
    std::string layer;
    UID uid;
};

// The server edition for as long as it lives.
class ServerEdition {
public:
    explicit ServerEdition(bool on) { Session::current().setServerEdition(on); }
    ~ServerEdition() { Session::current().setServerEdition(false); }
};

class TemplatePages : public AutopageTest {
protected:
    // An engine with no destination yet, mounting SEC1 with left pages from spread 1 and right
    // pages from spread 2.
    std::unique_ptr<Engine> engine(int sectionStart, const std::wstring& attributes = L"")
    {
        auto e = std::make_unique<Engine>(Params(L"<autopage2 V=\"V-100\" " + attributes + L"/>"), false, nullptr, 0);
        EXPECT_TRUE(Peer::hasTemplate(*e)) << alertsText();
        // A request without a first page asks for page 1; the section's start is the test's.
        if (attributes.empty())
            Peer::params(*e).fFirstPage = 0;
        Engine::SectionData& section = Peer::currentSection(*e);
        section.fEmpty = false;
        section.fSection = goxKOVAObjectRef::Factory::createPublicationSection(L"SEC1");
        section.fLeftPageSpread = 1;
        section.fRightPageSpread = 2;
        section.fSectionStart = sectionStart;
        return e;
    }
    static std::vector<Frame> frames(goxDocument& document)
    {
        std::vector<Frame> out;
        const goxPageItemFilter filter(true, true, true, false, false, false, true, false, false, false);
        forEachPageItem(goxPageFactory::createPageItemIterator(filter, &document), [&](std::unique_ptr<goxPageItem>& item) {
            out.push_back({item->getHelper()->getPageIndex(), item->getKOVAPageItemData().frameType,
                           goxKOVAStringUtils::toUTF8(item->getLayerName()),
                           static_cast<const inKOVAPageItemHelper*>(item->getHelper())->getFrameUIDRef().GetUID()});
        });
        return out;
    }
    static std::vector<Frame> ofType(const std::vector<Frame>& all, int32_t frameType, int page)
    {
        std::vector<Frame> out;
        for (const Frame& f : all)
            if (f.frameType == frameType && f.page == page)
                out.push_back(f);
        return out;
    }
    static size_t columnsOf(goxDocumentHelper* helper, int page)
    {
        goxPagePlaceData model;
        EXPECT_TRUE(helper->getBasicPagePlaceData(model, page));
        return model.fColumns.size();
    }
    static Database* databaseOf(goxDocument& document)
    {
        return static_cast<inKOVADocumentHelper*>(document.getHelper())->getDocumentRef().GetDataBase();
    }
    // A frame on the page with the given frame type, on the layer.
    static UID frameOn(goxDocument& document, int page, int32_t frameType, const std::u16string& layer)
    {
        Database* d = databaseOf(document);
        goxPagePlaceData model;
        EXPECT_TRUE(document.getHelper()->getBasicPagePlaceData(model, page));
        const UID spread = d->query<SpreadList>(d->GetRootUID())->GetNthSpreadUID(model.fSpreadIndex);
        const PMRect pasteboard(model.fLeft + 100, model.fTop + 300, model.fLeft + 200, model.fTop + 350);
        const PMRect inner = d->query<Geometry>(spread)->GetInnerToPasteboardMatrix().inverse().transform(pasteboard);
        const UID uid = TextFrames::CreateTextFrame(UIDRef(d, spreadLayer(*d, model.fSpreadIndex, layer)), inner, 1);
        EXPECT_NE(uid, kInvalidUID);
        goxKOVAPageItemDataHolder data;
        data.frameType = static_cast<goxKOVAPageItemDataHolder::FrameType>(frameType);
        inKOVAPageItemHelper(UIDRef(d, uid)).setKOVAPageItemData(data);
        return uid;
    }
};

TEST_F(TemplatePages, ANewDocumentIsOnePageOfTheSectionStartsSide)
{
    struct Case {
        const char* name;
        int sectionStart;
        std::wstring attributes;
        bool beforePage;
        bool server;
        bool logRead;             // else every debug category counts as on
        int pageNumber;           // of the first page
        size_t columns;           // of the first page
        int templatePage;         // whose master the first page takes
        int pages;
        int windows;
    };
    const std::vector<Case> cases = {
        {"even start: left page of spread 1", 2, L"", false, false, true, 2, 2, 0, 1, 1},
        {"odd start: right page of spread 2, server edition", 3, L"", false, true, true, 3, 3, 3, 1, 0},
        {"firstPage 5 is the start, consumed; debug on", 2, L"firstPage=\"5\"", false, false, false, 5, 3, 3, 1, 0},
        {"a before-page ID adds a second page", 3, L"", true, false, true, 3, 3, 3, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.logRead) {
            std::ofstream(sHome->processFolder() + "inKOVALogOptions.xml") << "<goxLogOptions></goxLogOptions>";
            goxLog::it()->initialise();
        }
        std::unique_ptr<Engine> e = engine(c.sectionStart, c.attributes);
        if (c.beforePage)
            Peer::params(*e).fBeforePageID = L"PAGE7";
        {
            ServerEdition server(c.server);
            Peer::createDocFromPubTemplate(*e);
        }
        goxLog::it()->resetForTesting();
        goxDocument& destination = Peer::destination(*e);
        goxDocumentHelper* helper = destination.getHelper();
        ASSERT_NE(helper, nullptr);
        goxDocumentHelper* templateHelper = Peer::pubTemplate(*e)->getHelper();
        EXPECT_EQ(helper->getNumPages(), c.pages);
        EXPECT_EQ(helper->getPageNumber(0), c.pageNumber);
        EXPECT_EQ(Peer::pageNumber(*e), c.pageNumber);
        EXPECT_EQ(Peer::currentSection(*e).fSectionStart, c.pageNumber);
        EXPECT_EQ(Peer::params(*e).fFirstPage, 0);
        EXPECT_EQ(columnsOf(helper, 0), c.columns);
        EXPECT_EQ(helper->getMasterPageName(0), templateHelper->getMasterPageName(c.templatePage));
        EXPECT_EQ(session.windowCount(databaseOf(destination)), c.windows);
        // Saved at once as the working copy.
        EXPECT_TRUE(std::filesystem::exists(documentsFolder() + "/AutoPageTemp.indd"));

        // The place point is the page's top-left margin corner.
        double top = 0, left = 0, right = 0, bottom = 0;
        ASSERT_TRUE(helper->getPageDimensions(top, left, right, bottom, 0));
        EXPECT_EQ(Peer::placeData(*e).destLocation.x, left);
        EXPECT_EQ(Peer::placeData(*e).destLocation.y, top);

        // Every frame of the page is furniture: the template's notes are gone.
        const std::vector<Frame> all = frames(destination);
        for (int page = 0; page < c.pages; ++page) {
            SCOPED_TRACE(page);
            EXPECT_EQ(ofType(all, 1, page).size(), 2u) << "header and page number";
            EXPECT_TRUE(ofType(all, 0, page).empty());
            EXPECT_TRUE(ofType(all, 8, page).empty());
            EXPECT_TRUE(ofType(all, 9, page).empty());
        }
        if (c.beforePage) {
            // The second page (an even number) has the left page's design.
            EXPECT_EQ(helper->getPageNumber(1), c.pageNumber + 1);
            EXPECT_EQ(columnsOf(helper, 1), 2u);
            EXPECT_EQ(helper->getMasterPageName(1), templateHelper->getMasterPageName(0));
        }
        // A second call keeps the document.
        Peer::createDocFromPubTemplate(*e);
        EXPECT_EQ(destination.getHelper()->getNumPages(), c.pages);
        e.reset();
        goxCachedDoc::flushCache();
    }
}

TEST_F(TemplatePages, ReapplyingReplacesOnlyTheFurniture)
{
    ServerEdition server(true);
    std::unique_ptr<Engine> e = engine(2);
    Peer::createDocFromPubTemplate(*e);
    goxDocument& destination = Peer::destination(*e);
    goxDocumentHelper* helper = destination.getHelper();
    ASSERT_NE(helper, nullptr);
    ASSERT_TRUE(helper->insertPages(1, 0));
    const UID content = frameOn(destination, 1, 0, u"Products EN");
    const UID typed = frameOn(destination, 1, 5, u"Products EN");

    // The new page 3 is a right page: three columns, the right page's furniture.
    Peer::applyPubTemplateToPage(*e, 1);
    EXPECT_EQ(columnsOf(helper, 1), 3u);
    std::vector<Frame> all = frames(destination);
    const std::vector<Frame> first = ofType(all, 1, 1);
    EXPECT_EQ(first.size(), 2u);
    EXPECT_EQ(ofType(all, 1, 0).size(), 2u) << "the other page is untouched";

    // Again: the furniture is made anew, content and typed frames stay, nothing doubles.
    Peer::applyPubTemplateToPage(*e, 1);
    all = frames(destination);
    const std::vector<Frame> second = ofType(all, 1, 1);
    ASSERT_EQ(second.size(), 2u);
    for (const Frame& f : first)
        for (const Frame& g : second)
            EXPECT_NE(f.uid, g.uid);
    EXPECT_EQ(ofType(all, 0, 1).size(), 1u);
    EXPECT_EQ(ofType(all, 0, 1).at(0).uid, content);
    EXPECT_EQ(ofType(all, 5, 1).size(), 1u);
    EXPECT_EQ(ofType(all, 5, 1).at(0).uid, typed);
}

TEST_F(TemplatePages, WhatTheTemplatePageGives)
{
    ServerEdition server(true);
    std::unique_ptr<Engine> e = engine(2);
    Peer::createDocFromPubTemplate(*e);
    goxDocument& destination = Peer::destination(*e);
    goxDocument& pubTemplate = *Peer::pubTemplate(*e);
    ASSERT_NE(destination.getHelper(), nullptr);

    // A template frame of another type is copied and keeps its type.
    frameOn(pubTemplate, 0, 6, u"Products");
    Peer::applyPubTemplateToPage(*e, 0);
    std::vector<Frame> all = frames(destination);
    EXPECT_EQ(ofType(all, 6, 0).size(), 1u);
    EXPECT_EQ(ofType(all, 1, 0).size(), 2u);
    EXPECT_TRUE(ofType(all, 8, 0).empty());

    // A layer that another layer is mapped onto keeps its frames on itself only: the template's
    // "Background" frames land once, on "Background".
    Peer::layerMapping(*e) = {{L"Products", {L"Products", L"Background"}}, {L"Background", {L"Background"}}};
    Peer::applyPubTemplateToPage(*e, 0);
    all = frames(destination);
    const std::vector<Frame> furniture = ofType(all, 1, 0);
    ASSERT_EQ(furniture.size(), 2u);
    for (const Frame& f : furniture)
        EXPECT_EQ(f.layer, "Background");
    // The typed frame is no furniture: its first copy stays, the new one went to "Products" alone.
    std::multiset<std::string> typedLayers;
    for (const Frame& f : ofType(all, 6, 0))
        typedLayers.insert(f.layer);
    EXPECT_EQ(typedLayers, (std::multiset<std::string>{"Products", "Products EN"}));

    // Without a mapping nothing is copied; the old furniture still goes, the design stays.
    Peer::layerMapping(*e).clear();
    Peer::applyPubTemplateToPage(*e, 0);
    all = frames(destination);
    EXPECT_TRUE(ofType(all, 1, 0).empty());
    EXPECT_EQ(columnsOf(destination.getHelper(), 0), 2u);
}

}  // namespace goxAutoPlaceHandler2PagesTest
