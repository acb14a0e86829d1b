/*
 * Opens layout windows on the catalogue and on new documents, then checks what the session, a
 * window's view and the set-spread command report. Opening, raising and closing windows decides
 * the active context, and its document changes are read back from the session's broadcast log. The
 * view is driven both directly and through a command, and a document's windows are also reached
 * through the list on its root object. Steps within a test build on the state left by earlier
 * ones, so their order matters.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "LayoutFixture.h"
#include "host/DocumentCommands.h"
#include "host/Geometry.h"
#include "host/Presentation.h"

namespace UIPresentationTest {

using namespace layout_test;

class PresentationTest : public LayoutTest {
protected:
    // Counts the logged records that match both protocol and change, so other broadcasts do not
    // disturb the result. The total is cumulative: an expectation is the previous one plus the
    // changes since.
    int contextChanges() const
    {
        const auto& all = session.broadcasts();
        return static_cast<int>(std::count_if(all.begin(), all.end(), [](const BroadcastRecord& record) {
            return record.protocol == IID_IACTIVECONTEXT_PROTOCOL && record.change == kActiveContextDocumentChange;
        }));
    }
};

TEST_F(PresentationTest, ActiveContextFollowsTheFrontWindowAndIsToldOncePerChange)
{
    Database* first = catalogue();
    Database* second = newDocument();
    // Clearing after both documents exist and before a window opens starts the count at zero,
    // whatever creating them broadcast.
    session.clearBroadcasts();

    Presentation* a = session.openLayoutWindow(first);
    Presentation* b = session.openLayoutWindow(first);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(session.windowCount(first), 2);
    EXPECT_EQ(session.activeContext().document, first);
    EXPECT_EQ(session.activeContext().layoutView, &b->layoutView());
    EXPECT_EQ(contextChanges(), 1);  // the second window on the same document changes nothing

    Presentation* c = session.openLayoutWindow(second);
    EXPECT_EQ(session.activeContext().document, second);
    EXPECT_EQ(contextChanges(), 2);

    // The front window shows the second document here, so raising this one changes the document
    // and takes the count from 2 to 3.
    EXPECT_TRUE(session.bringToFront(a));
    EXPECT_EQ(session.activeContext().layoutView, &a->layoutView());
    EXPECT_EQ(session.frontDocument(), first);
    EXPECT_EQ(contextChanges(), 3);
    EXPECT_TRUE(session.bringToFront(b));  // same document: no broadcast
    EXPECT_EQ(contextChanges(), 3);

    session.setFrontDocument(second);
    EXPECT_EQ(session.frontPresentation(), c);
    EXPECT_EQ(contextChanges(), 4);

    // Closing the front document closes its window; the context moves to the one behind.
    session.closeDocument(second);
    // The test closed this document itself, so it also leaves the fixture's list. It must be in
    // that list, because erasing the end iterator is undefined.
    opened.erase(std::find(opened.begin(), opened.end(), second));
    EXPECT_EQ(session.activeContext().document, first);
    EXPECT_EQ(contextChanges(), 5);
    EXPECT_FALSE(session.bringToFront(c));
    EXPECT_EQ(session.openLayoutWindow(&session.appDatabase()), nullptr);
}

TEST_F(PresentationTest, LayoutViewShowsAPageScrollsAndConvertsToThePasteboard)
{
    Database* db = catalogue();
    LayoutView& view = session.openLayoutWindow(db)->layoutView();
    EXPECT_EQ(view.currentSpread(), UIDRef(db, cat::kSpread1));
    EXPECT_EQ(view.pageIndex(), 0);
    EXPECT_EQ(view.viewClass(), LayoutView::ViewClass::Layout);

    ASSERT_TRUE(view.scrollToPage(2));
    EXPECT_EQ(view.currentSpread(), UIDRef(db, cat::kSpread2));
    EXPECT_EQ(view.pageIndex(), 2);
    std::u16string expected;
    pages(*db).GetPageString(cat::kPage2, &expected, true);
    EXPECT_EQ(view.pageNumberText(), expected);
    EXPECT_FALSE(view.scrollToPage(99));
    // Only the successful scroll is logged; the refused page 99 leaves no entry.
    EXPECT_EQ(view.scrolledPages(), std::vector<int32_t>({2}));

    // View points are the shown spread's inner points: its offset moves them on the pasteboard.
    const PMMatrix spreadToPasteboard = db->query<Geometry>(cat::kSpread2)->GetInnerToPasteboardMatrix();
    EXPECT_EQ(view.viewToPasteboard({10, 20}), spreadToPasteboard.transform(PMPoint{10, 20}));

    ASSERT_TRUE(view.setCurrentSpread(cat::kSpread3));
    // Page indexes do not restart per spread: spread 2 was shown at index 2, spread 3 gives 3.
    EXPECT_EQ(view.pageIndex(), 3);
    EXPECT_FALSE(view.setCurrentSpread(cat::kFrame));
    EXPECT_EQ(view.currentSpread(), UIDRef(db, cat::kSpread3));

    view.setActiveLayer(cat::kNotes);
    ASSERT_NE(view.activeSpreadLayer(), nullptr);
    // The view is given a document layer but answers with a spread layer, so the check maps back
    // to the document layer.
    EXPECT_EQ(view.activeSpreadLayer()->GetDocLayerUID(), cat::kNotes);
}

TEST_F(PresentationTest, SetSpreadCommandShowsASpreadOrFailsLeavingTheView)
{
    Database* db = catalogue();
    Database* other = newDocument();
    LayoutView& view = session.openLayoutWindow(db)->layoutView();
    struct Case {
        UIDRef spread;
        bool withView;
        ErrorCode expected;
        UID shown;
    };
    // The cases share one view and run in order: the first moves it to spread 2, and the refusals
    // must leave it there. The last two name spread 3, so a wrongly accepted one would show up in
    // the UID comparison.
    const Case cases[] = {
        {UIDRef(db, cat::kSpread2), true, kSuccess, cat::kSpread2},
        {UIDRef(db, cat::kFrame), true, kFailure, cat::kSpread2},       // not a spread
        {UIDRef(other, cat::kSpread3), true, kFailure, cat::kSpread2},  // another document's
        {UIDRef(db, cat::kSpread3), false, kFailure, cat::kSpread2},    // no view to show it in
    };
    for (const Case& c : cases) {
        auto command = CmdUtils::CreateCommand(kSetSpreadCmdBoss);
        ASSERT_TRUE(command);
        command->query<LayoutCmdData>()->Set(db->GetRootRef(), c.withView ? view.controlData() : nullptr);
        command->query<UIDData>()->Set(c.spread);
        EXPECT_EQ(process(command.get()), c.expected) << c.spread.GetUID();
        takeError();
        EXPECT_EQ(view.currentSpread().GetUID(), c.shown);
    }
}

} // namespace UIPresentationTest

namespace UIPresentationTest {

TEST_F(PresentationTest, ADocumentsPresentationListGivesEachOfItsWindowsContext)
{
    Database* first = catalogue();
    Database* second = newDocument();
    Presentation* a = session.openLayoutWindow(first);
    // Opened between the two windows of the first document, so an index that counted the whole
    // session's windows would find this one at 1.
    Presentation* other = session.openLayoutWindow(second);
    Presentation* b = session.openLayoutWindow(first);
    ASSERT_TRUE(a && other && b);
    const auto* list = first->query<PresentationList>(first->GetRootUID());
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->size(), 2);
    ASSERT_NE(list->GetNthActiveContext(0), nullptr);
    ASSERT_NE(list->GetNthActiveContext(1), nullptr);
    EXPECT_EQ(list->GetNthActiveContext(0)->layoutView, &a->layoutView());
    EXPECT_EQ(list->GetNthActiveContext(1)->layoutView, &b->layoutView()) << "the other document's window is passed over";
    EXPECT_EQ(list->GetNthActiveContext(1)->document, first);
    // Valid indexes run from 0 to size - 1; with two windows, 2 is the first one past the end.
    EXPECT_EQ(list->GetNthActiveContext(2), nullptr);
    EXPECT_EQ(list->GetNthActiveContext(-1), nullptr);
}

} // namespace UIPresentationTest
