// The UI plug-in's start-up queues the connect dialog without waiting for it and installs the
// command interceptor, which clears the facade's icons for the host's interface preferences
// command only; shutdown removes the interceptor.
#include <gtest/gtest.h>

#include "UIPlugInFixture.h"
#include "host/CmdUtils.h"
#include "host/ui/Widget.h"
#include "inKOVAUIConnectDBDialog.h"
#include "inKOVAUIID.h"
#include "inKOVAUIStartupShutdown.h"

namespace inKOVAUIStartupTest {

namespace {

using kovatest::UIPlugInFixture;

// A command of the host's that only says it ran.
class PlainCmd : public host::Command {
public:
    // The flag is borrowed, so it has to outlive the command. It starts out false in the test and
    // turns true only when Do() runs.
    explicit PlainCmd(bool* ran) : host::Command(0x7e001), fRan(ran) {}

protected:
    void Do() override { *fRan = true; }

private:
    bool* fRan;
};

class UIStartup : public UIPlugInFixture {};

TEST_F(UIStartup, StartupReturnsBeforeTheConnectDialogOpensWhichTheHostsQueueThenOpens)
{
    host::Session& session = host::Session::current();
    host::ui::DialogMgr& dialogs = host::ui::DialogMgr::current();
    // Taken before start-up, so the next check measures what start-up adds and not what the
    // session already had queued.
    const size_t queued = session.commands().scheduledCount();
    plugIns().startup();
    EXPECT_EQ(session.commands().scheduledCount(), queued + 1);
    EXPECT_EQ(dialogs.findOpenDialog(kinKOVAConnectDialogRsrcID), nullptr);
    EXPECT_EQ(session.commands().interceptorCount(), 1u);

    // The queue is run by hand here. Until this call the start-up command is only scheduled, which
    // is why no dialog was found above.
    ASSERT_EQ(host::CmdUtils::ProcessScheduledCmds(), host::kSuccess);
    host::ui::Dialog* connect = dialogs.findOpenDialog(kinKOVAConnectDialogRsrcID);
    ASSERT_NE(connect, nullptr);
    EXPECT_FALSE(connect->IsModal()) << "nobody waits for the connect dialog";
    EXPECT_EQ(session.commands().scheduledCount(), 0u) << "the start-up command ends once the dialog is open";
    EXPECT_EQ(session.commands().processedLog().back(), kinKOVAUIStartupCmdBoss);
    EXPECT_NE(connect->GetDialogPanel()->findWidget(kinKOVACDBUserWidgetID), nullptr);

    plugIns().shutdown();
    EXPECT_EQ(session.commands().interceptorCount(), 0u);
    EXPECT_TRUE(connect->IsOpen()) << "shutdown closes no dialog";
}

TEST_F(UIStartup, WithoutTheInterceptorOnItsBossStartupStillQueuesTheConnectDialog)
{
    host::Session& session = host::Session::current();
    // Built directly with a null interceptor instead of through plugIns().startup(), so the queue
    // holds this service's command alone and the count can be checked as exactly 1.
    inKOVAUIStartupShutdown service(nullptr);
    service.Startup();
    EXPECT_EQ(session.commands().scheduledCount(), 1u);
    EXPECT_EQ(session.commands().interceptorCount(), 0u);
    EXPECT_NE(logText().find("cmdInterceptor"), std::string::npos) << logText();
    service.Shutdown();
}

TEST_F(UIStartup, WithoutTheStartupCommandNothingIsQueuedAndNoInterceptorInstalled)
{
    host::Session& session = host::Session::current();
    // Must come before Startup(), which needs this command. The two failures are not alike: a
    // missing interceptor still lets the dialog be queued, while a missing start-up command also
    // keeps the interceptor from being installed.
    session.registry().setUnavailable(kinKOVAUIStartupCmdBoss);
    inKOVAUIStartupShutdown service;
    service.Startup();
    EXPECT_EQ(session.commands().scheduledCount(), 0u);
    EXPECT_EQ(session.commands().interceptorCount(), 0u);
    EXPECT_NE(logText().find("startup"), std::string::npos) << logText();
    // Shutdown still asks the processor to remove the interceptor: nothing happens.
    service.Shutdown();
    EXPECT_EQ(session.commands().interceptorCount(), 0u);
}

TEST_F(UIStartup, OnlyTheHostsInterfacePreferencesCommandClearsTheIconsAndEveryCommandRuns)
{
    struct Case {
        host::PluginID creator;
        std::u16string name;
        bool clears;
    };
    // Only the first row matches. The others each change one thing: letter case, a doubled space,
    // a trailing space, a cut-off name, a creator one higher, and creator 0. Creator and name must
    // therefore both match exactly.
    const Case cases[] = {
        {0x1648E, u"Set UserInterface Prefs", true},
        {0x1648E, u"set UserInterface Prefs", false},
        {0x1648E, u"Set UserInterface  Prefs", false},
        {0x1648E, u"Set UserInterface Prefs ", false},
        {0x1648E, u"Set UserInterface", false},
        {0x1648F, u"Set UserInterface Prefs", false},
        {0, u"Set UserInterface Prefs", false},
    };
    plugIns().startup();
    // Drops the queued start-up command so that the connect dialog plays no part in the cases. The
    // interceptor stays installed.
    host::Session::current().commands().dropScheduled();
    for (const Case& c : cases) {
        // Both icons count their deletion here, so a clearing command gives 2 and leaves 0 icons,
        // and any other gives 0 and leaves 2.
        int deleted = 0;
        goxUIDBFacadeTestAccess::addIcon(L"Adaptor.gif", &deleted);
        goxUIDBFacadeTestAccess::addIcon(L"Product", &deleted);
        bool ran = false;
        PlainCmd command(&ran);
        // Creator and name are what the interceptor tells commands apart by, so both are set
        // before processing.
        command.SetCreatorID(c.creator);
        command.SetName(c.name);
        EXPECT_EQ(host::CmdUtils::ProcessCommand(&command), host::kSuccess);
        EXPECT_TRUE(ran) << "every command is processed as if no interceptor were there";
        EXPECT_EQ(deleted, c.clears ? 2 : 0) << std::hex << c.creator;
        EXPECT_EQ(goxUIDBFacadeTestAccess::iconCount(), c.clears ? 0u : 2u);
        // Cases that clear nothing leave two icons pointing at this round's counter. Emptying the
        // cache while the counter is still in scope avoids a dangling pointer and lets the next
        // case start from 0 icons, not 2.
        goxUIDBFacade::it()->clearIconCache();
    }
}

}  // namespace

}  // namespace inKOVAUIStartupTest
