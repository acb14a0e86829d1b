// Drag and drop of the headless UI toolkit: the sample tree's rows drag a 'KOVA' payload onto a
// layout window of the sample catalogue (tools/ui-gallery/SampleDrag.h, written as a module writes
// it); the controller's handlers, items and internalising on their own.
#include <gtest/gtest.h>

#include "LayoutFixture.h"
#include "host/ui/DragDrop.h"
#include "host/ui/UIDriver.h"
#include "tools/ui-gallery/SampleDrag.h"

namespace UIDragDropTest {

using namespace layout_test;
using namespace host::ui;
using namespace uigallery;

class DragDropTest : public LayoutTest {
protected:
    void SetUp() override
    {
        LayoutTest::SetUp();
        UIDriver::current().setFailureHandler([](const std::string& message) { ADD_FAILURE() << message; });
        sampleTree() = SampleTreeModel::catalogue();
        sampleDrag() = SampleDragState();
        registerSampleDrag();
        std::string error;
        panel = makeSampleTreePanel(error);
        ASSERT_NE(panel, nullptr) << error;
        mgr = panel->findWidget(kSampleTreeID)->query<TreeViewMgr>();
        mgr->ChangeRoot(true);
        user = std::make_unique<WidgetDriver>(panel.get(), "catalogue panel");
        user->clickExpander(kSampleTreeID, row("kitchen"));
        user->clickExpander(kSampleTreeID, row("knives"));
        db = catalogue();
        window = session.openLayoutWindow(db);
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override
    {
        user.reset();
        panel.reset();
        UIDriver::current().setFailureHandler({});
        resetToolkit(false);
        LayoutTest::TearDown();
    }
    int32_t row(const std::string& key) const { return mgr->indexOf(SampleNodeID::Create(key)); }
    // A window point 30 points into the second page (index 1, on spread 2).
    PMPoint onPage2()
    {
        PMPoint point;
        EXPECT_TRUE(sampleWindowPointOnPage(*window, 1, {30, 30}, point));
        return point;
    }

    std::unique_ptr<Widget> panel;
    TreeViewMgr* mgr = nullptr;
    std::unique_ptr<WidgetDriver> user;
    Database* db = nullptr;
    Presentation* window = nullptr;
};

TEST_F(DragDropTest, TreeRowsDragAKovaPayloadOntoAPageWhichReadsItsCopyAndThePasteboardPoint)
{
    // Two nodes selected bottom-up; dragging one of them drags both, in tree order.
    ASSERT_TRUE(user->clickRow(kSampleTreeID, row("paring")));
    panel->findWidget(kSampleTreeID)->query<TreeViewController>()->Select(SampleNodeID::Create("chef"));
    const PMPoint point = onPage2();
    const DragOutcome outcome = user->dragRow(kSampleTreeID, row("paring"), DropPlace::onLayout(window, point));

    EXPECT_TRUE(outcome.started && outcome.content);
    EXPECT_FALSE(outcome.outline);
    EXPECT_TRUE(outcome.accepted);
    EXPECT_EQ(outcome.dropBehavior, kDropWillCopy);
    EXPECT_TRUE(outcome.dropped);
    EXPECT_EQ(outcome.result, kSuccess);
    ASSERT_EQ(sampleDrag().drops.size(), 1u);
    const SampleDrop& drop = sampleDrag().drops[0];
    EXPECT_EQ(drop.keys, (std::vector<std::string>{"chef", "paring"}));
    EXPECT_FALSE(drop.shift);

    // The target read the internalised copy in its own handler, not the source's.
    DragDropController& controller = DragDropController::current();
    ASSERT_NE(controller.QuerySourceHandler(), nullptr);
    EXPECT_EQ(drop.copy, controller.QueryTargetHandler()->query<SamplePlaceData>());
    EXPECT_NE(drop.copy, controller.QuerySourceHandler()->query<SamplePlaceData>());
    EXPECT_EQ(drop.copy->keys, controller.QuerySourceHandler()->query<SamplePlaceData>()->keys);

    // The pasteboard point is the view's (the spread's offset applied) and lies on the page.
    const PMPoint expected = window->layoutView().viewToPasteboard(point);
    EXPECT_EQ(drop.pasteboard, expected);
    const auto* page = db->query<Geometry>(cat::kPage1);
    const PMRect bounds = page->GetBoundingBox(page->GetInnerToPasteboardMatrix());
    EXPECT_NEAR(drop.pasteboard.x, bounds.left + 30, 1e-9);
    EXPECT_NEAR(drop.pasteboard.y, bounds.top + 30, 1e-9);
    EXPECT_EQ(drop.page, window->layoutView().pageNumberText());
    EXPECT_EQ(outcome.mouse, point);

    // Again with Shift, one row: the handler kept from the last drag was cleared, not added to.
    ASSERT_TRUE(user->clickRow(kSampleTreeID, row("pans")));
    user->setShift(true);
    const DragOutcome shifted = user->dragRow(kSampleTreeID, row("pans"), DropPlace::onLayout(window, point));
    user->setShift(false);
    EXPECT_EQ(shifted.result, kSuccess);
    ASSERT_EQ(sampleDrag().drops.size(), 2u);
    EXPECT_EQ(sampleDrag().drops[1].keys, (std::vector<std::string>{"pans"}));
    EXPECT_TRUE(sampleDrag().drops[1].shift);
    EXPECT_FALSE(session.shiftKeyDown());

    const auto& transcript = UIDriver::current().transcript();
    EXPECT_NE(std::find_if(transcript.begin(), transcript.end(),
                           [](const std::string& line) {
                               return line.find("drag row") != std::string::npos &&
                                      line.find("with Shift: accepted (drop behaviour 1)") != std::string::npos;
                           }),
              transcript.end());
}

// A widget that takes 'KOVA' drops and notes the mouse location.
class WidgetDropHelper : public SampleLayoutDropHelper {
public:
    ErrorCode ProcessDragDropCommand(DragDropTarget*, DragDropController* controller, int32_t) override
    {
        mouse = controller->GetDragMouseLocation();
        return controller->InternalizeDrag(kSampleFlavor, kSampleFlavor) ? kSuccess : kFailure;
    }
    PMPoint mouse;
};

TEST_F(DragDropTest, DragsTheTargetRefusesOrThatNeverStartAreNotDropped)
{
    const PMPoint point = onPage2();
    Widget* preview = panel->findWidget(kSamplePreviewID);
    Widget* text = panel->findWidget(kSampleTreeID)->findWidget(kRowNameID);
    ASSERT_TRUE(preview && text);

    // The preview drags 'PICT': started with content, refused by the layout view.
    DragOutcome outcome = user->drag(kSamplePreviewID, DropPlace::onLayout(window, point));
    EXPECT_TRUE(outcome.started && outcome.content);
    EXPECT_FALSE(outcome.accepted);
    EXPECT_FALSE(outcome.dropped);

    // A widget without a flavour helper takes nothing; a row's text widget has no drag source.
    outcome = user->dragRow(kSampleTreeID, row("pans"), DropPlace::onWidget(preview, {5, 5}));
    EXPECT_TRUE(outcome.content);
    EXPECT_FALSE(outcome.accepted);
    EXPECT_FALSE(user->drag(kRowNameID, DropPlace::onLayout(window, point)).started);

    // The source's WillDrag says no: nothing is asked of anyone.
    sampleDrag().canDrag = false;
    outcome = user->dragRow(kSampleTreeID, row("pans"), DropPlace::onLayout(window, point));
    EXPECT_FALSE(outcome.started || outcome.content || outcome.accepted);
    sampleDrag().canDrag = true;
    EXPECT_TRUE(sampleDrag().drops.empty());

    // Widgets are drop targets too: the mouse location is in the window's coordinates.
    WidgetClasses::current().addInterface(kSamplePreviewBoss, IID_IDRAGDROPTARGETFLAVORHELPER,
                                          [] { return std::make_unique<WidgetDropHelper>(); });
    std::string error;
    std::unique_ptr<Widget> second = makeSampleTreePanel(error);
    ASSERT_NE(second, nullptr) << error;
    Widget* target = second->findWidget(kSamplePreviewID);
    outcome = user->dragRow(kSampleTreeID, row("pans"), DropPlace::onWidget(target, {5, 6}));
    EXPECT_EQ(outcome.result, kSuccess);
    const PMPoint origin = target->query<ControlView>()->globalTopLeft();
    EXPECT_EQ(dynamic_cast<WidgetDropHelper*>(target->query<DragDropTargetFlavorHelper>())->mouse,
              (PMPoint{origin.x + 5, origin.y + 6}));
    WidgetClasses::current().addInterface(kSamplePreviewBoss, IID_IDRAGDROPTARGETFLAVORHELPER, nullptr);
}

TEST_F(DragDropTest, ControllerKeepsHandlersByFlavourAndInternalisesOnlyWhatTheDragPromised)
{
    DragDropController& controller = DragDropController::current();
    controller.reset();  // handlers made afresh
    EXPECT_EQ(controller.QueryHandler(flavorOf("NONE")), nullptr);
    host::ui::DataExchangeHandler* handler = controller.QueryHandler(kSampleFlavor);
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(controller.QueryHandler(kSampleFlavor), handler);
    EXPECT_EQ(handler->GetFlavor(), kSampleFlavor);
    EXPECT_EQ(flavorText(handler->GetFlavor()), "'KOVA'");
    EXPECT_TRUE(handler->IsEmpty());
    handler->query<SamplePlaceData>()->keys = {"lamp"};
    EXPECT_FALSE(handler->IsEmpty());

    // Item numbers: 0 and a number taken are refused.
    EXPECT_EQ(controller.AddDragItem(0), nullptr);
    PMDataObject* item = controller.AddDragItem(1);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(controller.AddDragItem(1), nullptr);

    struct Case {
        const char* what;
        bool promise;
        bool source;
        FlavorType to;
        bool expected;
    };
    const Case cases[] = {
        {"nothing promised", false, true, kSampleFlavor, false},
        {"no source handler", true, false, kSampleFlavor, false},
        {"unknown target flavour", true, true, flavorOf("NONE"), false},
        {"promised, with a source", true, true, kSampleFlavor, true},
    };
    for (const Case& c : cases) {
        controller.beginDrag();
        if (c.promise)
            controller.AddDragItem(1)->PromiseFlavor(kSampleFlavor);
        if (c.source)
            controller.SetSourceHandler(handler);
        EXPECT_EQ(controller.InternalizeDrag(kSampleFlavor, c.to), c.expected) << c.what;
        EXPECT_EQ(controller.QueryTargetHandler() != nullptr, c.expected) << c.what;
    }
    EXPECT_EQ(controller.QueryTargetHandler()->query<SamplePlaceData>()->keys, std::vector<std::string>{"lamp"});

    // The iterator: every item must offer the flavour; none offers nothing.
    controller.beginDrag();
    EXPECT_FALSE(DataObjectIterator(controller.dragItems()).FlavorExistsWithPriorityInAllObjects(kSampleFlavor).CanDo());
    controller.AddDragItem(1)->PromiseFlavor(kSampleFlavor);
    controller.AddDragItem(2)->PromiseFlavor(kSamplePictureFlavor);
    DataObjectIterator items(controller.dragItems());
    EXPECT_FALSE(items.FlavorExistsWithPriorityInAllObjects(kSampleFlavor).CanDo());
    controller.dragItems()[1]->PromiseFlavor(kSampleFlavor);
    EXPECT_TRUE(items.FlavorExistsWithPriorityInAllObjects(kSampleFlavor).CanDo());
    EXPECT_FALSE(DragDropTargetResponse(items.FlavorExistsWithPriorityInAllObjects(flavorOf("NONE")), kDropWillCopy).CanDrop());
}

} // namespace UIDragDropTest
