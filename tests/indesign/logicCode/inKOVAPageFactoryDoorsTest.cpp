// The page factory's doors over stand-in documents: identities and their existence, page items by
// UID text, documents of items and from files, document and child walks, the item at a location,
// and new text frames made where the caller says.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "TextFrameDocs.h"
#include "goxDocument.h"
#include "goxLocation.h"
#include "goxPageItemIterator.h"
#include "goxPageItemTable.h"
#include "goxPageItemText.h"
#include "goxPageItemTextNew.h"
#include "host/LayoutEngine.h"
#include "inKOVADocumentHelper.h"
#include "inKOVAPageFactory.h"
#include "inKOVAPageItemHelper.h"
#include "inKOVAPageItemTableHelper.h"
#include "inKOVAPageItemTextHelper.h"
#include "inKOVAPageItemTextNewHelper.h"
#include "inKOVALogicUtils.h"
#include "host/TableLayout.h"
#include "goxKOVAStringUtils.h"
#include "support/CachedLog.h"
#include "support/DocumentHelperDouble.h"

namespace inKOVAPageFactoryDoorsTest {

using namespace textdocs;
namespace cat = layout_test::cat;

namespace {

class FactoryDoorsTest : public TextFrameDocTest {
protected:
    inKOVAPageFactory& factory = inKOVAPageFactory::instance();
    // The helper made here is an inKOVADocumentHelper bound to an open database. The factory needs
    // that type to reach the database, which is why the documents built on a DocumentHelperDouble
    // are turned down in the tests below.
    std::unique_ptr<goxDocument> documentOf(Database* d) const
    {
        return std::make_unique<goxDocument>(new inKOVADocumentHelper(d->GetRootRef()));
    }
    // The middle keeps a hit test away from the edges, so the result does not hang on whether an
    // edge counts as inside.
    static host::PMPoint centre(const PMRect& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
};

TEST_F(FactoryDoorsTest, IdentitiesExistWithoutLoadingAndPageItemsComeByUIDText)
{
    Database* doc = catalogue();
    ASSERT_NE(doc, nullptr);
    EXPECT_FALSE(factory.exists(goxPageItemIDData()));
    EXPECT_FALSE(factory.exists(goxPageItemIDData(UIDRef(doc, kInvalidUID))));
    EXPECT_TRUE(factory.exists(goxPageItemIDData(UIDRef(doc, cat::kFrame))));
    // The next UID has not been given out yet, so this is a well-formed reference to an object
    // that does not exist.
    EXPECT_FALSE(factory.exists(goxPageItemIDData(UIDRef(doc, doc->nextUID()))));

    std::unique_ptr<goxDocument> document = documentOf(doc);
    struct Case {
        const wchar_t* text;
        UID expected;  // kInvalidUID: no page item (UID 0 is asked for)
    };
    // The number is read from the front of the text: leading blanks are skipped and reading stops
    // at the first character that is no digit, so "  \t50abc" means 50. Text without leading
    // digits and a negative number give no item.
    const Case cases[] = {{L"64", cat::kStoryFrameA}, {L"  \t50abc", cat::kFrame}, {L"abc", kInvalidUID},
                          {L"", kInvalidUID}, {L"-50", kInvalidUID}};
    for (const Case& c : cases) {
        kovatest::CachedLog log;
        std::unique_ptr<goxPageItem> item = factory.getPageItem(*document, c.text);
        // A missing item is turned into the default identity, so hits and misses go through the
        // same comparison.
        const goxPageItemIDData id = item ? factory.getPageItemIDData(*item) : goxPageItemIDData();
        EXPECT_EQ(id, c.expected == kInvalidUID ? goxPageItemIDData() : goxPageItemIDData(UIDRef(doc, c.expected)))
            << goxKOVAStringUtils::toUTF8(c.text);
    }
    // A document whose helper is not the host's gives none.
    goxDocument foreign(new kovatest::DocumentHelperDouble());
    EXPECT_EQ(factory.getPageItem(foreign, L"64"), nullptr);

    // An item on the null reference has no identity, and that identity no item.
    goxPageItem unbound(std::make_unique<inKOVAPageItemHelper>(UIDRef::gNull));
    EXPECT_EQ(factory.getPageItemIDData(unbound), goxPageItemIDData());
    EXPECT_EQ(factory.getPageItem(goxPageItemIDData(), -1), nullptr);
    // A valid identity passed in the same way does give an item, so the null result above is due
    // to the empty identity.
    EXPECT_NE(factory.getPageItem(goxPageItemIDData(UIDRef(doc, cat::kGroup)), -1), nullptr);
}

TEST_F(FactoryDoorsTest, ItemsWithoutHostHelperGiveNoDocumentAndNoWalk)
{
    const goxPageItemFilter filter = goxPageItemFilter::allSimpleItems();
    kovatest::CachedLog log;
    goxPageItem withoutHelper;
    EXPECT_EQ(factory.getDocument(nullptr), nullptr);
    EXPECT_EQ(factory.getDocument(&withoutHelper), nullptr);
    EXPECT_EQ(factory.createPageItemIterator(filter, &withoutHelper), nullptr);
    // One entry for each of the three refused calls: a null item, an item without helper, and the
    // walk over that same item.
    EXPECT_EQ(log.count("pPageItem"), 3u);

    const UID spline = textFrame({100, 100, 200, 200});
    std::unique_ptr<goxPageItem> item = factory.getPageItem(goxPageItemIDData(UIDRef(db, spline)), -1);
    ASSERT_NE(item, nullptr);
    std::unique_ptr<goxDocument> document = factory.getDocument(item.get());
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(dynamic_cast<inKOVADocumentHelper*>(document->getHelper())->getDocumentRef(), db->GetRootRef());
    std::unique_ptr<goxPageItemIterator> walk = factory.createPageItemIterator(filter, item.get());
    ASSERT_NE(walk, nullptr);
    // hasNext() is what moves the walk forward, and get() then returns the item reached. Calling
    // hasNext() twice in a row would pass over an item.
    ASSERT_TRUE(walk->hasNext());
    EXPECT_NE(walk->get(), nullptr);
    EXPECT_FALSE(walk->hasNext());

    goxDocument foreign(new kovatest::DocumentHelperDouble());
    EXPECT_EQ(factory.createPageItemIterator(filter, &foreign), nullptr);
    // The cast picks the overload for documents, since a bare nullptr would fit the one for items
    // as well. A null document gives an empty walk while a foreign one gives no walk, so callers
    // must check the pointer before they use it.
    std::unique_ptr<goxPageItemIterator> none = factory.createPageItemIterator(filter, static_cast<goxDocument*>(nullptr));
    ASSERT_NE(none, nullptr);
    EXPECT_FALSE(none->hasNext());
}

TEST_F(FactoryDoorsTest, ChildrenOfGroupsAndTextFramesOnly)
{
    const UID graphic = frame(*db, layer, {10, 10, 50, 50});
    const UID member = frame(*db, layer, {60, 10, 90, 50});
    const UID grp = group(*db, {member});
    const UID spline = textFrame({100, 100, 300, 300});
    // The text goes in first so that the table, placed at index 1, stands between the two letters.
    insert(storyOf(spline), 0, u"ab");
    table(storyOf(spline), 1, 1, 1);
    const goxPageItemFilter filter = goxPageItemFilter::allSimpleItems();
    // How many children the item's child iterator yields; -1 without one.
    auto children = [&](UID uid) {
        std::unique_ptr<goxPageItem> item = factory.getPageItem(goxPageItemIDData(UIDRef(db, uid)), -1);
        std::unique_ptr<goxPageItemIterator> it = factory.createChildIterator(filter, item.get());
        int n = it ? 0 : -1;
        // Counting needs no get(), because each hasNext() that returns true has already stepped to
        // one more child.
        while (it && it->hasNext())
            ++n;
        return n;
    };
    // A graphic frame gets no iterator at all, which differs from an iterator that is empty.
    EXPECT_EQ(children(graphic), -1);
    EXPECT_EQ(children(grp), 1);
    EXPECT_EQ(children(spline), 1);  // its table
    EXPECT_EQ(factory.createChildIterator(filter, nullptr), nullptr);
    // A text frame without text helper yields nothing.
    goxPageItem bare(std::make_unique<inKOVAPageItemHelper>(UIDRef(db, spline)));
    std::unique_ptr<goxPageItemIterator> bareChildren = factory.createChildIterator(filter, &bare);
    // The same frame gave one child above. This item was built by hand with only the general
    // helper, so its table cannot be reached, yet the iterator itself exists.
    ASSERT_NE(bareChildren, nullptr);
    EXPECT_FALSE(bareChildren->hasNext());
}

TEST_F(FactoryDoorsTest, TheItemAtALocationByLayerName)
{
    Database* doc = catalogue();
    ASSERT_NE(doc, nullptr);
    // The inline frame sits in the text, so the story is composed first; foundAt() then reads
    // bounds that match the laid-out lines.
    doc->query<FrameListComposer>(cat::kStory)->RecomposeThruLastFrame();
    std::unique_ptr<goxDocument> document = documentOf(doc);
    const goxPageItemFilter filter(true, true, false, true, true, false, true, false, false, false);
    // The UID of the item found at the centre of an item's bounds; kInvalidUID for none.
    auto foundAt = [&](UID over, const std::wstring& layerName) {
        const host::PMPoint p = centre(LayoutEngine::pasteboardBounds(*doc, over));
        std::unique_ptr<goxPageItem> item = factory.findPageItemAt(document.get(), goxLocation(p.x, p.y), filter, layerName);
        // The search hands back a new item object, so results are compared by UID and not by
        // address.
        return item ? inKOVALogicUtils::getUIDRef(factory.getPageItemIDData(*item)).GetUID() : kInvalidUID;
    };
    EXPECT_EQ(foundAt(cat::kInlineFrame, L""), cat::kInlineFrame);  // not the story frame around it
    EXPECT_EQ(foundAt(cat::kNote, L""), cat::kNote);
    // An empty layer name matches on any layer. A given name has to be the item's own layer in the
    // same case, so "notes" and "Layer 1" both miss the note.
    EXPECT_EQ(foundAt(cat::kNote, L"Notes"), cat::kNote);
    EXPECT_EQ(foundAt(cat::kNote, L"notes"), kInvalidUID);
    EXPECT_EQ(foundAt(cat::kNote, L"Layer 1"), kInvalidUID);
    goxDocument foreign(new kovatest::DocumentHelperDouble());
    EXPECT_EQ(factory.findPageItemAt(&foreign, goxLocation(0, 0), filter, L""), nullptr);
}

TEST_F(FactoryDoorsTest, APointOverATableNeverGivesItsTextFrame)
{
    const UID spline = textFrame({100, 100, 400, 400});
    insert(storyOf(spline), 0, u"ab");
    const UID tableModel = table(storyOf(spline), 1, 2, 2);
    const TableFrame* part = db->query<TableLayout>(tableModel)->GetParts().front().frame();
    ASSERT_NE(part, nullptr);
    // Locations are given in pasteboard coordinates, so the table part's inner bounds are
    // transformed before points are taken from them.
    const PMRect over = part->GetInnerToPasteboardMatrix().transform(part->GetBounds());
    std::unique_ptr<goxDocument> document = documentOf(db);
    const goxPageItemFilter filter(true, true, false, false, false, false, false, false, false, false);
    // The point lies one point inside the table's corner and so inside the text frame too. This
    // filter leaves tables out, yet the search does not fall back to the frame behind.
    std::unique_ptr<goxPageItem> onTable =
        factory.findPageItemAt(document.get(), goxLocation(over.left + 1, over.top + 1), filter, L"");
    EXPECT_EQ(onTable, nullptr);
    // Five points to the right of the table the frame is found with the same filter, so it is the
    // table that blocks the first point.
    std::unique_ptr<goxPageItem> beside =
        factory.findPageItemAt(document.get(), goxLocation(over.right + 5, over.top + 1), filter, L"");
    ASSERT_NE(beside, nullptr);
    EXPECT_EQ(factory.getPageItemIDData(*beside), goxPageItemIDData(UIDRef(db, spline)));

    // With tables taken, the point finds the table.
    const goxPageItemFilter tables(true, true, false, true, true, false, false, false, false, false);
    std::unique_ptr<goxPageItem> table =
        factory.findPageItemAt(document.get(), goxLocation(over.left + 1, over.top + 1), tables, L"");
    // This check also catches a null result, and it must stay ahead of the static_cast below,
    // which checks nothing.
    ASSERT_NE(dynamic_cast<goxPageItemTable*>(table.get()), nullptr);
    const auto* tableHelper = dynamic_cast<const inKOVAPageItemTableHelper*>(
        static_cast<goxPageItemTable&>(*table).getTableHelper());
    ASSERT_NE(tableHelper, nullptr);
    // The item found stands for the table model, not for the text frame or the part that was hit.
    EXPECT_EQ(tableHelper->getModelUIDRef(), UIDRef(db, tableModel));
}

TEST_F(FactoryDoorsTest, DocumentsOpenFromReadableFilesOnly)
{
    std::unique_ptr<goxDocument> opened = factory.openDocument(goxKOVAStringUtils::fromUTF8(layout_test::cataloguePath()), true);
    ASSERT_NE(opened, nullptr);
    Database* doc = dynamic_cast<inKOVADocumentHelper*>(opened->getHelper())->getDocumentRef().GetDataBase();
    ASSERT_NE(doc, nullptr);
    // The local pointer hides the fixture's list of the same name, hence this->.
    this->opened.push_back(doc);
    // The second argument decides on the window: true opens the document without one, false with
    // exactly one.
    EXPECT_EQ(session.windowCount(doc), 0);
    std::unique_ptr<goxDocument> shown = factory.openDocument(goxKOVAStringUtils::fromUTF8(layout_test::cataloguePath()), false);
    // The file is already open at this point. The test accepts that a second opening gives nothing
    // and checks the window only if it succeeds.
    if (shown) {
        Database* second = dynamic_cast<inKOVADocumentHelper*>(shown->getHelper())->getDocumentRef().GetDataBase();
        this->opened.push_back(second);
        EXPECT_EQ(session.windowCount(second), 1);
    }
    kovatest::CachedLog log;
    const std::string unreadable = ::testing::TempDir() + "inKOVAPageFactoryDoorsTest-unreadable.json";
    std::FILE* f = std::fopen(unreadable.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("{ not a document", f);
    // Closing writes the buffered text to disk, so the factory meets a file that exists but cannot
    // be parsed. The next path covers a file that does not exist.
    std::fclose(f);
    EXPECT_EQ(factory.openDocument(goxKOVAStringUtils::fromUTF8(unreadable), true), nullptr);
    EXPECT_EQ(factory.openDocument(L"/no/such/file.json", true), nullptr);
    std::remove(unreadable.c_str());
}

TEST_F(FactoryDoorsTest, NewTextFramesWhereTheCallerSays)
{
    std::unique_ptr<goxDocument> document = documentOf(db);
    std::unique_ptr<goxPageItemTextNew> item = factory.createTextPageItem();
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->create());  // no location yet
    const PMRect page = LayoutEngine::pasteboardBounds(*db, pages(*db).GetNthPageUID(0));
    kovatest::CachedLog log;
    // The right edge equals the left one and the bottom lies 20 points above the top, so the width
    // is 0 and the height -20. The call still succeeds and only logs.
    ASSERT_TRUE(item->setLocation(goxLocation(page.left + 50, page.top + 60), page.left + 50, page.top + 40));
    EXPECT_EQ(log.count("inKOVAPageItemTextNewHelper::setLocation size is 0"), 1u);  // once for both sides
    ASSERT_TRUE(item->setDocument(*document));
    ASSERT_TRUE(item->setLayer(L"Layer 1", false));
    markCommands();
    ASSERT_TRUE(item->create());
    ASSERT_TRUE(item->create());  // no second frame
    const UID made = inKOVALogicUtils::getUIDRef(factory.getPageItemIDData(*item)).GetUID();
    // Both unusable sides were replaced by 18 points: 50 + 18 = 68 across and 60 + 18 = 78 down.
    EXPECT_EQ(LayoutEngine::pasteboardBounds(*db, made),
              (PMRect{page.left + 50, page.top + 60, page.left + 68, page.top + 78}));
    EXPECT_NE(dynamic_cast<inKOVAPageItemTextHelper*>(item->getPageItemTextHelper()), nullptr);

    // Over an existing frame of a spread away from the pasteboard origin: the same bounds.
    Database* doc = catalogue();
    ASSERT_NE(doc, nullptr);
    std::unique_ptr<goxPageItem> source = factory.getPageItem(goxPageItemIDData(UIDRef(doc, cat::kStoryFrameB)), -1);
    inKOVAPageItemTextNewHelper over;
    // createFrom() needs no location, document or layer set beforehand; it takes its place from
    // the source frame and makes a frame of its own.
    EXPECT_TRUE(over.createFrom(dynamic_cast<goxPageItemText*>(source.get())));
    EXPECT_EQ(LayoutEngine::pasteboardBounds(*doc, over.getFrame().GetUID()),
              LayoutEngine::pasteboardBounds(*doc, cat::kStoryFrameB));
    std::unique_ptr<goxPageItemHelper> one = over.getPageItemHelper(), two = over.getPageItemHelper();
    // Each call makes a new helper that the caller owns. Two of them are equal because they stand
    // for the same frame, so compare them with equals() and not by pointer.
    EXPECT_NE(one.get(), two.get());
    EXPECT_TRUE(one->equals(two.get()));

    // Nothing on a locked layer, silently.
    change([&] { db->modify<DocumentLayer>(layers(*db).FindByName(u"Layer 1"))->locked = true; });
    std::unique_ptr<goxPageItemTextNew> locked = factory.createTextPageItem();
    // A proper size of 100 by 100 points, so that the locked layer is the only reason left for
    // create() to fail.
    locked->setLocation(goxLocation(page.left + 100, page.top + 100), page.left + 200, page.top + 200);
    locked->setDocument(*document);
    locked->setLayer(L"Layer 1", false);
    // The log starts after the setters, so it shows what create() alone writes.
    kovatest::CachedLog quiet;
    EXPECT_FALSE(locked->create());
    EXPECT_TRUE(quiet.empty());
    inKOVAPageItemTextNewHelper onLocked;
    // The frame made earlier lies on the layer that is now locked, so copying its place is refused
    // as well. No text helper exists afterwards, unlike after the successful create() above.
    std::unique_ptr<goxPageItem> lockedSource = factory.getPageItem(goxPageItemIDData(UIDRef(db, made)), -1);
    EXPECT_FALSE(onLocked.createFrom(dynamic_cast<goxPageItemText*>(lockedSource.get())));
    EXPECT_EQ(onLocked.getPageItemTextHelper(), nullptr);
}

}  // namespace

} // namespace inKOVAPageFactoryDoorsTest
