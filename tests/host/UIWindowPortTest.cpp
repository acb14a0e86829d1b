// Window coordinates in the headless UI toolkit: a view's bounding box and the translation of a
// window point into the view's own, the window port an event handler acquires for its widget
// (global and window points are the same here), tips asked at window points, and the counted
// dirty marks of a widget's stored data.
#include <gtest/gtest.h>

#include "host/ui/Appearance.h"
#include "host/ui/HtmlRenderer.h"
#include "host/ui/UIDriver.h"
#include "host/ui/WidgetData.h"
#include "host/ui/WindowPort.h"

namespace UIWindowPortTest {

using namespace host;
using namespace host::ui;

// Where a click landed in the view, found as a module's handler finds it: the event's global
// position through the window port, less the view's bounding box origin.
class ClickPointHandler : public CEventHandler {
public:
    bool LButtonUp(Event* event) override
    {
        ViewPortAccess access(this, IID_IWINDOWPORT, nullptr, kWindowPortBoss);
        WindowPort* port = access.AcquireViewPort();
        if (!port)
            return false;
        PMPoint where = event->GlobalWhere();
        port->GlobalToWindow(&where);
        const PMRect box = query<ControlView>()->GetBBox();
        points.push_back({where.x - box.left, where.y - box.top});
        locals.push_back(event->GetLocalPoint());
        return true;
    }
    std::vector<PMPoint> points;
    std::vector<PMPoint> locals;
};

// A tip that answers by the half of the view the mouse is over.
class HalfTip : public Tip {
public:
    std::u16string GetTipText(const PMPoint& window) override
    {
        const PMPoint local = query<ControlView>()->WindowToContentTransform(window);
        return local.x < 25 ? u"left" : u"right";
    }
};

class UIWindowPort : public ::testing::Test {
protected:
    void SetUp() override
    {
        UIDriver::current().setFailureHandler([](const std::string& message) { ADD_FAILURE() << message; });
        window = WidgetClasses::current().create(kGenericPanelWidgetBoss, 0x100);
        window->query<ControlView>()->SetFrame({100, 100, 400, 300}, false);
        auto inner = WidgetClasses::current().create(kGenericPanelWidgetBoss, 0x101);
        inner->query<ControlView>()->SetFrame({20, 30, 220, 180}, false);
        auto custom = WidgetClasses::current().create(kCustomViewWidgetBoss, 0x102);
        custom->query<ControlView>()->SetFrame({5, 7, 55, 47}, false);
        custom->setInterface(IID_IEVENTHANDLER, std::make_unique<ClickPointHandler>());
        custom->setInterface(IID_ITIP, std::make_unique<HalfTip>());
        Widget* innerPanel = window->query<PanelControlData>()->AddWidget(std::move(inner));
        view = innerPanel->query<PanelControlData>()->AddWidget(std::move(custom));
    }
    void TearDown() override { resetToolkit(false); }

    std::unique_ptr<Widget> window;
    Widget* view = nullptr;
};

TEST_F(UIWindowPort, AViewsBoxAndPointsAreInWindowCoordinates)
{
    const ControlView* cv = view->query<ControlView>();
    // The window's own frame places it on the screen; what lies in it counts from its corner.
    EXPECT_EQ(cv->GetBBox(), (PMRect{25, 37, 75, 77}));
    EXPECT_EQ(cv->WindowToContentTransform({30, 40}), (PMPoint{5, 3}));
    EXPECT_EQ(window->query<ControlView>()->GetBBox(), (PMRect{0, 0, 300, 200}));

    // The handler's point from the window port equals the event's own local point.
    WidgetDriver user(window.get(), "window");
    ASSERT_TRUE(user.clickAt({60, 50}));
    auto* handler = dynamic_cast<ClickPointHandler*>(view->query<EventHandler>());
    ASSERT_EQ(handler->points.size(), 1u);
    EXPECT_EQ(handler->points[0], (PMPoint{35, 13}));
    EXPECT_EQ(handler->points[0], handler->locals[0]);

    // Only the window port's IDs give a port; a widget on its own is its own window.
    EXPECT_EQ(ViewPortAccess(cv, IID_IWINDOWPORT, nullptr, kWindowPortBoss).AcquireViewPort()->window(), window.get());
    EXPECT_EQ(ViewPortAccess(cv, IID_ICONTROLVIEW, nullptr, kWindowPortBoss).AcquireViewPort(), nullptr);
    EXPECT_EQ(ViewPortAccess(cv, IID_IWINDOWPORT, nullptr, 0x1608).AcquireViewPort(), nullptr);
    EXPECT_EQ(ViewPortAccess(nullptr, IID_IWINDOWPORT, nullptr, kWindowPortBoss).AcquireViewPort(), nullptr);
    auto alone = WidgetClasses::current().create(kCustomViewWidgetBoss, 0x103);
    EXPECT_EQ(ViewPortAccess(alone->query<ControlView>(), IID_IWINDOWPORT, nullptr, kWindowPortBoss)
                  .AcquireViewPort()
                  ->window(),
              alone.get());
}

TEST_F(UIWindowPort, TipsAreAskedAtWindowPoints)
{
    // The view spans 25..75 across the window; its halves meet at 50.
    EXPECT_EQ(tipOf(view, {30, 50}), u"left");
    EXPECT_EQ(tipOf(view, {60, 50}), u"right");
    // The page asks at the view's centre in the window, the right half's first point.
    const std::string page = renderHTML(*window, u"Window");
    EXPECT_NE(page.find("0x102 right"), std::string::npos) << page;
}

TEST(UIPersistentWidgetData, PreDirtyMarksAreCounted)
{
    PersistentWidgetData data;
    EXPECT_EQ(data.dirtyMarks(), 0);
    data.PreDirty();
    data.PreDirty();
    EXPECT_EQ(data.dirtyMarks(), 2);
}

} // namespace UIWindowPortTest
