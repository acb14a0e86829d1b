// The pages of a pagination run over the sample publication template (left pages of two columns
// on spread 1, right pages of three columns on spread 2, a header and a page number on
// "Background", continuation notes on "Products"): the destination document made from it, pages
// given its design, furniture replaced and nothing else; the place location moved by the mount
// position rules; the layout events raised through the hub (with a placement handler double) and
// the rollback of a failed mount; the section values scripts read.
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
#include "goxPlaceHandler.h"
#include "goxTemplateItem.h"

namespace goxAutoPlaceHandler2PagesTest {

using namespace host;
using autopagedocs::AutopageTest;
using autopagedocs::ServerEdition;
using Engine = goxAutoPlaceHandler2;
using Params = goxAutoPlaceHandler2::Params;

// One frame of the destination: page, frame type, layer and the frame's UID.
struct Frame {
    int page;
    int32_t frameType;
    std::string layer;
    UID uid;
};

class TemplatePages : public AutopageTest {
protected:
    std::unique_ptr<Engine> engine(int sectionStart, const std::wstring& attributes = L"")
    {
        return sectionEngine(sectionStart, attributes);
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
        // In the server edition the engine is made there too: it fetches the publication
        // template afresh (the cache is flushed after each case).
        std::unique_ptr<Engine> e;
        std::string workingCopy;
        {
            ServerEdition server(c.server);
            e = engine(c.sectionStart, c.attributes);
            if (c.beforePage)
                Peer::params(*e).fBeforePageID = L"PAGE7";
            Peer::createDocFromPubTemplate(*e);
            workingCopy = goxKOVAStringUtils::toUTF8(Peer::workingCopyPath());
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
        // Saved at once as the working copy, in the process's own working folder.
        EXPECT_TRUE(std::filesystem::exists(workingCopy)) << workingCopy;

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

// The place location moved by the mount position rules, over a destination made from the sample
// template (section start 3 unless a case says otherwise: page numbers 3, 4, ...).
class PlaceLocation : public TemplatePages {
protected:
    std::unique_ptr<Engine> destination(int sectionStart, int pages)
    {
        std::unique_ptr<Engine> e = engine(sectionStart);
        ServerEdition server(true);
        Peer::createDocFromPubTemplate(*e);
        goxDocumentHelper* helper = Peer::destination(*e).getHelper();
        EXPECT_NE(helper, nullptr);
        if (helper && pages > 1)
            Peer::insertPages(*e, 0, pages - 1);
        return e;
    }
    static goxColumnData columnOf(Engine& e, int page, int column)
    {
        goxPagePlaceData model;
        EXPECT_TRUE(Peer::destination(e).getHelper()->getColumnData(model, page, false, {}));
        return model.fColumns.at(static_cast<size_t>(column));
    }
};

TEST_F(PlaceLocation, PositionRules)
{
    struct Case {
        const char* name;
        int32_t position;
        int sectionStart;
        int pages;
        int page;            // destination page index and its column
        int column;
        double dx, dy;       // from that column's top-left
        std::vector<long> savePositions;
        bool forced;
        // after
        bool changed;
        int pageAfter;
        int columnAfter;     // the location is this column's top-left; -1: it did not move
        int pagesAfter;
        bool forcedAfter;
        int sectionStartAfter;
    };
    const std::vector<Case> cases = {
        {"1 at a column top stays", 1, 3, 1, 0, 0, 0.0, 0.0, {}, false, false, 0, -1, 1, false, 3},
        {"1 right of a column top stays", 1, 3, 1, 0, 0, 20.0, 0.0, {}, false, false, 0, -1, 1, false, 3},
        {"1 below a column top: next column", 1, 3, 1, 0, 0, 0.0, 0.001, {}, false, false, 0, 1, 1, false, 3},
        {"1 in the last column of the last page: a new page", 1, 3, 1, 0, 2, 0.0, 50.0, {}, false, true, 1, 0, 2, false, 3},
        {"2 within 0.005 of the top-left stays", 2, 3, 1, 0, 0, 0.005, 0.005, {}, false, false, 0, -1, 1, false, 3},
        {"2 away from the top-left: a new page", 2, 3, 1, 0, 0, 0.0, 0.006, {}, false, true, 1, 0, 2, false, 3},
        {"3 at the top of an odd page: one page on", 3, 3, 1, 0, 0, 0.0, 0.0, {}, false, true, 1, 0, 2, false, 3},
        {"3 at the top of an even page stays", 3, 3, 2, 1, 0, 0.0, 0.0, {}, false, false, 1, -1, 2, false, 3},
        // The page made at the end outside a mount is a save position, where the loop stops.
        {"3 just below the top of an even page: stops on the page it made", 3, 3, 2, 1, 0, 0.0, 0.001, {}, false, true, 2, 0, 3, false, 3},
        {"3 just below the top of an even page, a save position further on: two on", 3, 3, 2, 1, 0, 0.0, 0.001, {9}, false, true, 3, 0, 4, false, 3},
        {"4 at the top of an even page: one on", 4, 3, 2, 1, 0, 0.0, 0.0, {}, false, true, 2, 0, 3, false, 3},
        {"4 right of the top of an odd page: two on", 4, 3, 1, 0, 0, 0.001, 0.0, {}, false, true, 2, 0, 3, false, 3},
        {"3 stops at the first save position", 3, 3, 1, 0, 0, 0.0, 0.0, {0}, false, false, 0, -1, 1, false, 3},
        {"3 stops while the location is forced", 3, 3, 1, 0, 0, 0.0, 0.0, {}, true, false, 0, -1, 1, true, 3},
        {"5 at the start stays", 5, 3, 1, 0, 0, 0.0, 0.0, {}, false, false, 0, -1, 1, false, 3},
        {"5 on a later page is forced", 5, 3, 2, 1, 0, 0.0, 0.0, {}, false, false, 1, -1, 2, true, 3},
        {"6 away from the start is forced", 6, 3, 1, 0, 0, 0.0, 0.01, {}, false, false, 0, -1, 1, true, 3},
        {"6 on an odd start: the section starts a page later", 6, 3, 1, 0, 0, 0.0, 0.0, {}, false, false, 0, 0, 1, false, 4},
        {"6 on an even start stays", 6, 2, 1, 0, 0, 0.0, 0.0, {}, false, false, 0, -1, 1, false, 2},
        {"7 on an even start: the section starts a page later", 7, 2, 1, 0, 0, 0.0, 0.0, {}, false, false, 0, 0, 1, false, 3},
        {"7 on a later page is forced", 7, 3, 2, 1, 0, 0.0, 0.0, {}, false, false, 1, -1, 2, true, 3},
        {"0 does nothing", 0, 3, 1, 0, 0, 0.0, 50.0, {}, false, false, 0, -1, 1, false, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Engine> e = destination(c.sectionStart, c.pages);
        Engine& engine = *e;
        goxDocumentHelper* helper = Peer::destination(engine).getHelper();
        ASSERT_NE(helper, nullptr);
        ASSERT_EQ(helper->getNumPages(), c.pages);
        Peer::setDestDocPageID(engine, c.page);
        Peer::column(engine) = c.column;
        Peer::nthOnPage(engine) = 4;
        Peer::nthInColumn(engine) = 2;
        Peer::positions(engine) = c.savePositions;
        Peer::locationForced(engine) = c.forced;
        const goxColumnData start = columnOf(engine, c.page, c.column);
        const goxLocation before(start.fLeft + c.dx, start.fTop + c.dy);
        Peer::placeData(engine).setDestLocation(before);

        EXPECT_EQ(Peer::ensurePlaceLocation(engine, c.position), c.changed);
        EXPECT_EQ(Peer::destPage(engine), c.pageAfter);
        EXPECT_EQ(Peer::pageNumber(engine), helper->getPageNumber(c.pageAfter));
        EXPECT_EQ(helper->getNumPages(), c.pagesAfter);
        EXPECT_EQ(Peer::locationForced(engine), c.forcedAfter);
        EXPECT_EQ(Peer::currentSection(engine).fSectionStart, c.sectionStartAfter);
        EXPECT_EQ(helper->getPageNumber(0), c.sectionStartAfter);
        const goxLocation after = Peer::placeData(engine).destLocation;
        if (c.columnAfter < 0) {
            EXPECT_EQ(after.x, before.x);
            EXPECT_EQ(after.y, before.y);
            continue;
        }
        const goxColumnData target = columnOf(engine, c.pageAfter, c.columnAfter);
        EXPECT_EQ(after.x, target.fLeft);
        EXPECT_EQ(after.y, target.fTop);
        if (c.changed) {
            // On a new page nothing is counted yet.
            EXPECT_EQ(Peer::column(engine), 0);
            EXPECT_EQ(Peer::nthOnPage(engine), 0);
            EXPECT_EQ(Peer::nthInColumn(engine), 0);
        } else if (c.position == 1) {
            EXPECT_EQ(Peer::column(engine), c.columnAfter);
            EXPECT_EQ(Peer::nthInColumn(engine), 2) << "kept in the next column";
        } else {
            // A section start moved: the page has the design of its new side.
            goxPagePlaceData model;
            ASSERT_TRUE(helper->getBasicPagePlaceData(model, 0));
            EXPECT_EQ(model.fColumns.size(), c.sectionStartAfter % 2 == 0 ? 2u : 3u);
        }
    }
}

TEST_F(PlaceLocation, ColumnsThePageModelsGive)
{
    std::unique_ptr<Engine> e = destination(3, 1);
    Engine& engine = *e;
    const goxColumnData first = columnOf(engine, 0, 0);
    const goxColumnData second = columnOf(engine, 0, 1);
    Peer::placeData(engine).setDestLocation(goxLocation(first.fLeft, first.fTop));

    // The column at a point: half a point early on the left edge, 1 when no column holds it.
    goxPagePlaceData model;
    ASSERT_TRUE(Peer::initialisePageData(engine));
    model = Peer::pageModel(engine);
    EXPECT_EQ(Peer::columnAtPoint(model, first.fLeft - 1.0), 1);
    EXPECT_EQ(Peer::columnAtPoint(model, second.fLeft - 0.5), 2);
    EXPECT_EQ(Peer::columnAtPoint(model, second.fLeft - 0.6), 1);
    EXPECT_EQ(Peer::columnAtPoint(model, second.fLeft + 1.0), 2);
    EXPECT_EQ(Peer::columnAtPoint(model, 1.0e6), 1);

    // On the last balance page of a balancing run in model 3 the columns end at the balance
    // bottom, for the page model from the column balancing starts at.
    goxPlaceData::ColumnBalancingData& balancing = Peer::placeData(engine).columnBalancing;
    balancing.balancingActive = true;
    balancing.currentColumnModel = 3;
    Peer::balance(engine).fBalanceBottom = 400.0;
    Peer::balance(engine).fColumnToBalanceFrom = 2;
    ASSERT_TRUE(Peer::initialisePageData(engine));
    const goxPagePlaceData& balanced = Peer::pageModel(engine);
    ASSERT_EQ(balanced.fColumns.size(), 3u);
    EXPECT_EQ(balanced.fColumns[0].fBottom, first.fBottom);
    EXPECT_EQ(balanced.fColumns[1].fBottom, 400.0);
    EXPECT_EQ(balanced.fColumns[2].fBottom, 400.0);
    // Not on another balance page, nor in another model.
    balancing.lastBalancePage = 1;
    ASSERT_TRUE(Peer::initialisePageData(engine));
    EXPECT_EQ(Peer::pageModel(engine).fColumns[2].fBottom, first.fBottom);
    balancing.lastBalancePage = 0;
    balancing.currentColumnModel = 2;
    ASSERT_TRUE(Peer::initialisePageData(engine));
    EXPECT_EQ(Peer::pageModel(engine).fColumns[2].fBottom, first.fBottom);
}

TEST_F(PlaceLocation, AColumnModelChangeOnAnEmptyAndAUsedPage)
{
    struct Case {
        const char* name;
        int previous, current;
        bool used;
        bool changed;
        int pageAfter;
    };
    const std::vector<Case> cases = {
        {"model 2 on an empty page", 1, 2, false, true, 0},
        {"model 3 on an empty page", 0, 3, false, true, 0},
        {"model 1 after 3 on an empty page", 3, 1, false, true, 0},
        {"model 1 after 1 is not checked", 1, 1, false, false, 0},
        {"model 1 after 2 is not checked", 2, 1, false, false, 0},
        {"model 3 on a used page with room below", 3, 3, true, true, 0},
        {"model 2 on a used page moves on", 2, 2, true, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Engine> e = destination(3, 1);
        Engine& engine = *e;
        goxDocument& document = Peer::destination(engine);
        goxDocumentHelper* helper = document.getHelper();
        // The page is laid out unlike the template: one column.
        goxPagePlaceData single;
        ASSERT_TRUE(helper->getBasicPagePlaceData(single, 0));
        single.fColumns.resize(1);
        single.fColumns[0].fRight = single.fRight;
        ASSERT_TRUE(helper->setColumns(0, single));
        if (c.used) {
            Database* d = databaseOf(document);
            mounted(d, frameOn(document, 0, 0, u"Products EN"), L"SEC1", 1, L"P100");
        }
        const goxColumnData column = columnOf(engine, 0, 0);
        goxPlaceData& placeData = Peer::placeData(engine);
        placeData.setDestLocation(goxLocation(column.fLeft, column.fTop + 10));
        placeData.columnBalancing.previousColumnModel = c.previous;
        placeData.columnBalancing.currentColumnModel = c.current;
        EXPECT_EQ(Peer::checkColumnModelChange(engine), c.changed);
        EXPECT_EQ(helper->getNumPages(), c.pageAfter + 1);
        EXPECT_EQ(Peer::destPage(engine), c.pageAfter);
        if (c.previous == 0) {
            EXPECT_EQ(placeData.pageColumnModel.fColumns.size(), 1u) << "the first mount's page model kept";
        }
    }
}

TEST_F(PlaceLocation, InsertedPagesTakeTheDesignAndTheSectionOfThePageBefore)
{
    std::unique_ptr<Engine> e = destination(3, 1);
    Engine& engine = *e;
    goxDocumentHelper* helper = Peer::destination(engine).getHelper();
    Peer::pageSections(engine).push_back(Peer::currentSection(engine));
    Peer::insertPages(engine, 0, 2);
    ASSERT_EQ(helper->getNumPages(), 3);
    EXPECT_EQ(Peer::pageSections(engine).size(), 3u);
    const std::vector<Frame> all = frames(Peer::destination(engine));
    for (int page = 0; page < 3; ++page) {
        SCOPED_TRACE(page);
        EXPECT_EQ(ofType(all, 1, page).size(), 2u);
        goxPagePlaceData model;
        ASSERT_TRUE(helper->getBasicPagePlaceData(model, page));
        EXPECT_EQ(model.fColumns.size(), page == 1 ? 2u : 3u);
    }
    // Without a section entry for the page none is added.
    Peer::pageSections(engine).resize(1);
    Peer::insertPages(engine, 2, 1);
    EXPECT_EQ(helper->getNumPages(), 4);
    EXPECT_EQ(Peer::pageSections(engine).size(), 1u);
}

// A placement handler that stands at a page and column and, asked for its next column, moves to
// the one a test gives it.
class PlaceHandlerDouble : public goxPlaceHandler {
public:
    PlaceHandlerDouble(goxDocument& destination, goxPlaceData& placeData)
        : goxPlaceHandler(nullptr, &destination, placeData)
    {
    }
    bool place() override { return true; }
    void at(long page, uint32_t column, size_t columns = 3)
    {
        fPageModel.fPageIndex = static_cast<int32_t>(page);
        fPageModel.fColumns.assign(columns, goxColumnData());
        fCurrentColumn = column;
    }
    bool getNextActiveColumnData(double startY, bool, double, bool mayAdvancePage) override
    {
        asked.push_back({startY, mayAdvancePage});
        at(nextPage, nextColumn);
        // The handler moves the location as it looks.
        fLocation->y += 1000;
        return true;
    }
    long nextPage = 0;
    uint32_t nextColumn = 0;
    std::vector<std::pair<double, bool>> asked;
};

class AutopageEvents : public PlaceLocation {
protected:
    // A mounted frame of the section instance on the page, its mount object the product.
    UID mountedFrame(goxDocument& document, int page, const std::wstring& section, unsigned long nth,
                     const std::wstring& product)
    {
        const UID uid = frameOn(document, page, 0, u"Products EN");
        mounted(databaseOf(document), uid, section, nth, product);
        return uid;
    }
    static std::unique_ptr<goxPageItem> itemOf(goxDocument& document, UID uid)
    {
        return inKOVALogicUtils::createPageItem(UIDRef(databaseOf(document), uid));
    }
};

TEST_F(AutopageEvents, AfterMountTheCountersFollowTheHandler)
{
    struct Case {
        const char* name;
        int pages;
        bool balancing;
        bool reused;          // a reused document whose record has page 1
        long nextPage;
        uint32_t nextColumn;
        // after
        long page;
        int column, nthOnPage, nthInColumn;
        std::vector<bool> flags;
        int pagesAfter;
    };
    const std::vector<Case> cases = {
        {"same column: nothing counted anew", 3, false, false, 0, 1, 0, 1, 4, 2, {false, false, false, false}, 3},
        {"next column", 3, false, false, 0, 2, 0, 2, 4, 0, {false, false, false, true}, 3},
        {"next column while balancing", 3, true, false, 0, 2, 0, 2, 4, 0, {false, false, false, false}, 3},
        {"a fresh page without data goes with all after it", 3, false, false, 1, 0, 1, 0, 0, 0, {false, false, true, false}, 1},
        {"a reused document keeps its recorded page", 3, false, true, 1, 0, 1, 0, 0, 0, {false, false, true, false}, 3},
        {"out of columns: nothing counted", 3, false, false, 0, goxPlaceHandler::NO_COLUMN, 0, 1, 4, 2, {false, false, false, false}, 3},
        {"past the last column: nothing counted", 3, false, false, 0, 7, 0, 1, 4, 2, {false, false, false, false}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Engine> e = destination(3, c.pages);
        Engine& engine = *e;
        goxDocument& document = Peer::destination(engine);
        if (c.reused) {
            Peer::params(engine).fActualDocID = L"APD1";
            Peer::record(engine).addEmptyPage(1);
        }
        goxPlaceData& placeData = Peer::placeData(engine);
        placeData.columnBalancing.balancingActive = c.balancing;
        const goxColumnData column = columnOf(engine, 0, 1);
        placeData.setDestLocation(goxLocation(column.fLeft, column.fTop + 50));
        Peer::column(engine) = 1;
        Peer::nthOnPage(engine) = 4;
        Peer::nthInColumn(engine) = 2;
        Peer::mountPhase(engine) = 1;
        PlaceHandlerDouble handler(document, placeData);
        handler.at(0, 1);
        handler.nextPage = c.nextPage;
        handler.nextColumn = c.nextColumn;

        goxKOVALogicEvent::it().afterMount(placeData, document, &handler);
        EXPECT_EQ(Peer::mountPhase(engine), 0);
        ASSERT_EQ(handler.asked.size(), 1u);
        EXPECT_EQ(handler.asked[0].first, column.fTop + 50);
        EXPECT_EQ(handler.asked[0].second, !c.balancing) << "further pages only while not balancing";
        EXPECT_EQ(placeData.destLocation.y, column.fTop + 50) << "the location restored";
        EXPECT_EQ(Peer::destPage(engine), c.page);
        EXPECT_EQ(Peer::column(engine), c.column);
        EXPECT_EQ(Peer::nthOnPage(engine), c.nthOnPage);
        EXPECT_EQ(Peer::nthInColumn(engine), c.nthInColumn);
        EXPECT_EQ(Peer::flags(engine), c.flags);
        EXPECT_EQ(document.getHelper()->getNumPages(), c.pagesAfter);
    }
}

TEST_F(AutopageEvents, PagesAddedAtTheEnd)
{
    // Outside a mount a page made at the end is given the template's design and may be a save
    // position; with a before-page ID each such page brings one more.
    for (const bool beforePage : {false, true}) {
        SCOPED_TRACE(beforePage);
        std::unique_ptr<Engine> e = destination(3, 2);
        Engine& engine = *e;
        goxDocument& document = Peer::destination(engine);
        if (beforePage)
            Peer::params(engine).fBeforePageID = L"PAGE7";
        Peer::mountPhase(engine) = 0;
        goxPagePlaceData model;
        ASSERT_TRUE(document.getHelper()->getColumnData(model, 1, false, {}));
        bool created = false;
        ASSERT_TRUE(document.getNextColumnData(model, false, {}, created));
        EXPECT_TRUE(created);
        const int pages = beforePage ? 4 : 3;
        ASSERT_EQ(document.getHelper()->getNumPages(), pages);
        const std::vector<Frame> all = frames(document);
        for (int page = 2; page < pages; ++page) {
            SCOPED_TRACE(page);
            EXPECT_EQ(ofType(all, 1, page).size(), 2u);
            goxPagePlaceData laidOut;
            ASSERT_TRUE(document.getHelper()->getBasicPagePlaceData(laidOut, page));
            EXPECT_EQ(laidOut.fColumns.size(), page % 2 == 0 ? 3u : 2u) << "page numbers 5, 6";
        }
        EXPECT_EQ(Peer::positions(engine), (std::vector<long>{2})) << "a save position where the page came";

        // While a mount's items are complete, a new page is no save position.
        Peer::positions(engine).clear();
        Peer::mountPhase(engine) = 2;
        ASSERT_TRUE(document.getHelper()->getColumnData(model, pages - 1, false, {}));
        ASSERT_TRUE(document.getNextColumnData(model, false, {}, created));
        EXPECT_TRUE(Peer::positions(engine).empty());
    }
}

TEST_F(AutopageEvents, MountedItemsRelocationsAndSplits)
{
    std::unique_ptr<Engine> e = destination(3, 2);
    Engine& engine = *e;
    goxDocument& document = Peer::destination(engine);
    goxPlaceData& placeData = Peer::placeData(engine);
    placeData.columnBalancing.currentColumnModel = 3;
    placeData.sectionObjectID = L"SEC1";
    placeData.initialiseColumnBalancing(0);
    PlaceHandlerDouble handler(document, placeData);
    goxKOVALogicEvent& hub = goxKOVALogicEvent::it();

    // An empty item list changes nothing, not even the phase.
    Peer::mountPhase(engine) = 1;
    std::vector<goxTemplateItem*> none;
    hub.completedMountItems(none, &handler);
    EXPECT_EQ(Peer::mountPhase(engine), 1);
    EXPECT_TRUE(Peer::record(engine).fPages.empty());

    // Two frames of the mount, the handler now in column 2 of page 0: recorded, one placed
    // position over both, the column change flagged, page sections up to page 0.
    const UID a = mountedFrame(document, 0, L"SEC1", 1, L"P100");
    const UID b = mountedFrame(document, 0, L"SEC1", 1, L"P100");
    std::vector<goxTemplateItem*> items = {new goxTemplateItem(itemOf(document, a), nullptr, false),
                                           new goxTemplateItem(itemOf(document, b), nullptr, false)};
    handler.at(0, 2);
    hub.completedMountItems(items, &handler);
    EXPECT_EQ(Peer::mountPhase(engine), 2);
    EXPECT_EQ(Peer::record(engine).fPages.count(0), 1u);
    EXPECT_EQ(Peer::flags(engine), (std::vector<bool>{false, true, false, false}));
    EXPECT_EQ(Peer::changePage(engine), 0);
    EXPECT_EQ(Peer::pageSections(engine).size(), 1u);
    ASSERT_EQ(placeData.getLastPlacedPositionDataSize(), 1u);
    const goxPlaceData::PlacePositionData first = placeData.getLastPlacedPositionDataIndexVal(0);
    EXPECT_EQ(first.pageItems.size(), 2u);
    EXPECT_EQ(first.nthInColumn, 0);
    EXPECT_FALSE(first.resetCount);
    EXPECT_FALSE(first.resetCountNext) << "nothing placed before";
    EXPECT_EQ(first.sectionObjectID, L"SEC1");

    // A split part: phase 2 without completed items, n after the newest unsplit position.
    Peer::mountPhase(engine) = 1;
    std::unique_ptr<goxPageItem> split = itemOf(document, b);
    hub.splitMountedItem(split.get());
    EXPECT_EQ(Peer::mountPhase(engine), 2);
    ASSERT_EQ(placeData.getLastPlacedPositionDataSize(), 2u);
    const goxPlaceData::PlacePositionData part = placeData.getLastPlacedPositionDataIndexVal(1);
    EXPECT_EQ(part.nthInColumn, 1);
    EXPECT_TRUE(part.resetCount);
    EXPECT_TRUE(part.resetCountNext);

    // The next mount's items continue (n 1) and follow a continued part.
    Peer::mountPhase(engine) = 1;
    const UID c = mountedFrame(document, 0, L"SEC1", 2, L"P101");
    std::vector<goxTemplateItem*> more = {new goxTemplateItem(itemOf(document, c), nullptr, false)};
    hub.completedMountItems(more, &handler);
    ASSERT_EQ(placeData.getLastPlacedPositionDataSize(), 3u);
    const goxPlaceData::PlacePositionData next = placeData.getLastPlacedPositionDataIndexVal(2);
    EXPECT_TRUE(next.resetCount);
    EXPECT_TRUE(next.resetCountNext);

    // Relocated to another page after the items were complete: counted as the first there, no flag.
    Peer::mountPhase(engine) = 2;
    const std::vector<bool> before = Peer::flags(engine);
    handler.at(1, 1);
    hub.afterRelocateMountItems(more, &handler);
    EXPECT_EQ(Peer::destPage(engine), 1);
    EXPECT_EQ(Peer::column(engine), 1);
    EXPECT_EQ(Peer::nthOnPage(engine), 1);
    EXPECT_EQ(Peer::nthInColumn(engine), 1);
    EXPECT_EQ(Peer::flags(engine), before);
    // During the mount it is a page change.
    Peer::mountPhase(engine) = 1;
    handler.at(0, 0);
    hub.afterRelocateMountItems(more, &handler);
    EXPECT_EQ(Peer::flags(engine), (std::vector<bool>{true, true, false, false}));
    EXPECT_EQ(Peer::changePage(engine), 0);
    goxTemplateItem* owned[] = {items[0], items[1], more[0]};
    for (goxTemplateItem* item : owned)
        delete item;
}

TEST_F(AutopageEvents, ARollbackTakesOutTheMountAndThePagesItAdded)
{
    std::unique_ptr<Engine> e = destination(3, 1);
    Engine& engine = *e;
    goxDocument& document = Peer::destination(engine);
    goxDocumentHelper* helper = document.getHelper();
    // What stays: SEC1/1 of P100 on page 0, recorded. The failed mount: P100 as SEC1/2, on page 0
    // and on the two pages it added.
    const UID kept = mountedFrame(document, 0, L"SEC1", 1, L"P100");
    Peer::recordMountedItem(engine, itemOf(document, kept).get());
    Peer::insertPages(engine, 0, 2);
    Peer::pageSections(engine).assign(3, Peer::currentSection(engine));
    Peer::positions(engine) = {1, 2};
    std::vector<UID> failed;
    for (int page = 0; page < 3; ++page)
        failed.push_back(mountedFrame(document, page, L"SEC1", 2, L"P100"));
    goxMount::Request request;
    request.object = goxKOVAObjectRef(L"P100", L"Product");
    request.section = goxKOVAObjectRef::Factory::createPublicationSection(L"SEC1");
    request.nthInSection = 2;

    Peer::rollbackDocument(engine, 1, request);
    EXPECT_EQ(helper->getNumPages(), 1);
    Database* d = databaseOf(document);
    EXPECT_NE(d->GetClass(kept), kInvalidClass) << "the other section instance stays";
    EXPECT_EQ(d->GetClass(failed[0]), kInvalidClass);
    EXPECT_EQ(ofType(frames(document), 1, 0).size(), 2u) << "the furniture stays";
    EXPECT_TRUE(Peer::positions(engine).empty());
    EXPECT_EQ(Peer::pageSections(engine).size(), 1u);

    // Pages with later data stay; the mount's frames still go.
    Peer::insertPages(engine, 0, 1);
    const UID later = mountedFrame(document, 1, L"SEC1", 3, L"P102");
    Peer::recordMountedItem(engine, itemOf(document, later).get());
    const UID again = mountedFrame(document, 1, L"SEC1", 2, L"P100");
    Peer::rollbackDocument(engine, 1, request);
    EXPECT_EQ(helper->getNumPages(), 2);
    EXPECT_EQ(d->GetClass(again), kInvalidClass);
    EXPECT_NE(d->GetClass(later), kInvalidClass);

    // A mount asked for on a later page is looked for from there, and from wherever the record
    // holds its section instance before it.
    Peer::insertPages(engine, 1, 1);
    const UID early = mountedFrame(document, 0, L"SEC1", 2, L"P100");
    Peer::recordMountedItem(engine, itemOf(document, early).get());
    const UID onAsked = mountedFrame(document, 2, L"SEC1", 2, L"P100");
    request.pageNumber = helper->getPageNumber(2);
    Peer::rollbackDocument(engine, 3, request);
    EXPECT_EQ(d->GetClass(early), kInvalidClass);
    EXPECT_EQ(d->GetClass(onAsked), kInvalidClass);
    EXPECT_NE(d->GetClass(kept), kInvalidClass);
    EXPECT_NE(d->GetClass(later), kInvalidClass);
}

// The real modular handler mounts the sample product P110 through its module template D10 (its
// last frame aligned to the column bottom) onto a left page of two columns; the events it raises
// keep the engine's counters and flags. The handler completes a mount's items before it moves the
// overflow on, so a split is counted by the relocation (no change flag once the items are
// complete) and the column or page after the mount by afterMount.
TEST_F(AutopageEvents, TheModularHandlerMovesAProductOnIntoTheNextColumnAndPage)
{
    struct Case {
        const char* name;
        int startColumn;   // where the mount starts, on page 0, and the engine's column
        double dy;         // from the column top
        // after
        long page;
        int column;
        int nthOnPage, nthInColumn;
        std::vector<bool> flags;  // page changed, column changed, new page / new column after mount
        int pages;
    };
    const std::vector<Case> cases = {
        {"it fits its column: the next mount goes to the next column", 0, 0, 0, 1, 4, 0, {false, false, false, true}, 1},
        {"split into the next column; the fresh page after it goes again", 0, 570, 1, 0, 0, 0, {false, false, true, false}, 1},
        {"split onto the next page, which stays; afterMount finds its next column", 1, 570, 1, 2, 1, 0, {false, false, false, true}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Engine> e = destination(2, 1);
        Engine& engine = *e;
        goxDocument& document = Peer::destination(engine);
        goxPlaceData& placeData = Peer::placeData(engine);
        moduleRequest(placeData);
        placeData.setSectionInfo(goxKOVAObjectRef::Factory::createPublicationSection(L"SEC1"), 1);
        placeData.autopageMountObject = goxKOVAObjectRef(L"P110", L"Product");
        const goxColumnData start = columnOf(engine, 0, c.startColumn);
        placeData.setDestLocation(goxLocation(start.fLeft, start.fTop + c.dy));
        Peer::setDestDocPageID(engine, 0);
        Peer::column(engine) = c.startColumn;
        Peer::nthOnPage(engine) = 4;
        Peer::nthInColumn(engine) = 2;
        Peer::mountPhase(engine) = 1;

        ASSERT_TRUE(goxPlaceHandler::place(document, placeData, L"")) << alertsText();
        EXPECT_EQ(Peer::mountPhase(engine), 0);
        EXPECT_EQ(Peer::destPage(engine), c.page);
        EXPECT_EQ(Peer::column(engine), c.column);
        EXPECT_EQ(Peer::nthOnPage(engine), c.nthOnPage);
        EXPECT_EQ(Peer::nthInColumn(engine), c.nthInColumn);
        EXPECT_EQ(Peer::flags(engine), c.flags);
        EXPECT_EQ(document.getHelper()->getNumPages(), c.pages);
        // What was mounted is in the record, on every page it reached.
        for (int page = 0; page < c.pages; ++page)
            EXPECT_EQ(Peer::record(engine).fPages.count(page), 1u) << page;
        EXPECT_EQ(Peer::pageSections(engine).size(), static_cast<size_t>(c.pages));
    }
}

TEST_F(AutopageEvents, SectionValuesForScripts)
{
    std::unique_ptr<Engine> e = engine(3);
    Engine& engine = *e;
    goxKOVALogicEvent& hub = goxKOVALogicEvent::it();
    const int asked = calls("getPathsToObject");
    EXPECT_EQ(hub.getValue(L"parentSectionObjectID"), L"SEC1");
    EXPECT_EQ(hub.getValue(L"parentSectionObjectType"),
              goxKOVAObjectRef::Factory::createPublicationSection(L"").getObjectTypeID());
    const std::wstring top = hub.getValue(L"topSectionObjectID");
    EXPECT_FALSE(top.empty());
    EXPECT_EQ(hub.getValue(L"topSectionObjectType"),
              goxKOVAObjectRef::Factory::createPublicationSection(L"").getObjectTypeID());
    EXPECT_EQ(calls("getPathsToObject"), asked + 1) << "the top section cached";
    EXPECT_EQ(engine.getValue(L"parentSectionObjectIDs"), (std::pair<bool, std::wstring>{false, L""}));
    // Without a section nothing is answered.
    Peer::currentSection(engine) = Engine::SectionData();
    EXPECT_EQ(engine.getValue(L"parentSectionObjectID"), (std::pair<bool, std::wstring>{false, L""}));
    EXPECT_NE(hub.getValue(L"parentSectionObjectID"), L"SEC1");
}

}  // namespace goxAutoPlaceHandler2PagesTest
