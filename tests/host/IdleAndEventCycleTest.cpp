#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/IdleTask.h"
#include "host/Session.h"
#include "host/ui/EventCycles.h"
#include "host/ui/UIDriver.h"

namespace IdleAndEventCycleTest {

using namespace host;

// A task that notes each run and its flags; it asks to stay or to go.
class NotingTask : public CIdleTaskThread {
public:
    NotingTask(std::vector<std::string>& log, std::string name, bool once) : fLog(log), fName(std::move(name)), fOnce(once) {}
    std::string TaskName() override { return fName; }
    uint32_t RunThread(uint32_t flags) override
    {
        fLog.push_back(fName + " " + std::to_string(flags));
        if (onRun)
            onRun();
        return fOnce ? kEndOfTime : 0;
    }
    std::function<void()> onRun;

private:
    std::vector<std::string>& fLog;
    std::string fName;
    bool fOnce;
};

TEST(IdleTaskTest, TaskObjectsRunWithTheNamedTasksUntilRemoved)
{
    Session& session = Session::current();
    const std::vector<std::string> before = session.idleTaskNames();
    std::vector<std::string> log;
    NotingTask once(log, "place job", true);
    NotingTask each(log, "watcher", false);
    {
        NotingTask gone(log, "gone", false);
        gone.InstallTask();
    }  // a task that goes removes itself
    once.InstallTask();
    each.InstallTask();
    once.InstallTask();  // installed already: once only
    std::vector<std::string> names = before;
    names.insert(names.end(), {"place job", "watcher"});
    EXPECT_EQ(session.idleTaskNames(), names);

    session.runIdleTasks(2);
    EXPECT_EQ(log, (std::vector<std::string>{"place job 2", "watcher 2"}));
    // The one-shot job removed itself; installed again, it runs again.
    EXPECT_FALSE(once.IsInstalled());
    session.runIdleTasks();
    once.InstallTask();
    session.runIdleTasks();
    EXPECT_EQ(log, (std::vector<std::string>{"place job 2", "watcher 2", "watcher 0", "watcher 0", "place job 0"}));

    // A task removed by an earlier one in the same run is not called.
    log.clear();
    once.InstallTask();
    each.UninstallTask();
    each.InstallTask();
    once.onRun = [&each] { each.UninstallTask(); };
    session.runIdleTasks();
    EXPECT_EQ(log, (std::vector<std::string>{"place job 0"}));
    each.UninstallTask();  // not installed: nothing
    EXPECT_EQ(session.idleTaskNames(), before);
}

class EventCycleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ui::UIDriver::current().reset();
        ui::UIDriver::current().setFailureHandler([this](const std::string& message) { failures.push_back(message); });
    }
    void TearDown() override
    {
        ui::UIDriver::current().setFailureHandler({});
        ui::UIDriver::current().reset();
        ui::EventCycles::current().UnregisterEvent(kWaitEvent);
    }
    // A module's wait for the user: steps the event object while the break flag stays set.
    int waitForUser(bool& breakSet)
    {
        auto* cycles = dynamic_cast<ui::EventCycles*>(Session::current().queryInterface(0x14F));
        ui::EventObject* event = cycles ? cycles->QueryEvent(kWaitEvent) : nullptr;
        if (!event)
            return -1;
        int steps = 0;
        while (breakSet && event->Step(0))
            ++steps;
        return steps;
    }
    static constexpr uint32_t kWaitEvent = 0xa7b08;
    std::vector<std::string> failures;
};

TEST_F(EventCycleTest, EachCycleRunsTheNextQueuedStepAndAnEmptyQueueEndsTheWait)
{
    bool breakSet = true;
    EXPECT_EQ(waitForUser(breakSet), -1);  // no event object registered
    ui::EventObject* event = ui::EventCycles::current().RegisterEvent(kWaitEvent);
    EXPECT_EQ(ui::EventCycles::current().RegisterEvent(kWaitEvent), event);

    ui::UIDriver& driver = ui::UIDriver::current();
    std::vector<std::string> done;
    driver.queueEvent("look at the panel", [&done] { done.push_back("look"); });
    driver.queueEvent("press continue", [&] {
        done.push_back("continue");
        breakSet = false;
    });
    driver.queueEvent("left for later", [&done] { done.push_back("later"); });
    EXPECT_EQ(waitForUser(breakSet), 2);
    EXPECT_EQ(done, (std::vector<std::string>{"look", "continue"}));
    EXPECT_EQ(driver.queuedEvents(), 1u);
    EXPECT_TRUE(failures.empty());

    // The queue runs dry while the flag stays set: one failure, and the wait ends.
    breakSet = true;
    EXPECT_EQ(waitForUser(breakSet), 1);
    EXPECT_EQ(done.back(), "later");
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("no event step queued"), std::string::npos);
    EXPECT_TRUE(breakSet);
    EXPECT_EQ(event->cycles(), 4);
    const auto& transcript = driver.transcript();
    EXPECT_NE(std::find(transcript.begin(), transcript.end(), "event cycle: press continue"), transcript.end());

    ui::EventCycles::current().UnregisterEvent(kWaitEvent);
    ui::EventCycles::current().UnregisterEvent(kWaitEvent);
    EXPECT_EQ(ui::EventCycles::current().QueryEvent(kWaitEvent), nullptr);
}

} // namespace IdleAndEventCycleTest
