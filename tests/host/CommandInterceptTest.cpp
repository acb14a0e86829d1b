/*
 * Exercises how commands are queued, intercepted, logged and failed, and how one command changes
 * the interface colours. Test commands append a name to a vector when they run, while the
 * interceptors note the class of what they are asked about, so comparing the two tells a command
 * that was skipped from one that ran. Interceptors are installed by address in the session's
 * command processor and have to be removed before they go out of scope. The colour tests build on
 * the same fixture and put the colours back, since these outlast a test. An error left pending
 * makes the next command fail, so it is cleared after each expected failure.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "KernelFixture.h"
#include "host/CmdUtils.h"
#include "host/CommandInterceptor.h"
#include "host/ui/Appearance.h"
#include "host/ui/GraphicsPort.h"

namespace CommandInterceptTest {

using namespace kernel_test;

// The fixture's first interceptor handles kSecondCmd and lets kFirstCmd through, so the class
// chosen for a command decides whether it runs while that interceptor is installed.
constexpr ClassID kFirstCmd = 0x7e31;
constexpr ClassID kSecondCmd = 0x7e32;

// A command that notes its name when it runs.
std::unique_ptr<Command> noting(std::vector<std::string>& ran, const std::string& name, ClassID classID = kFirstCmd)
{
    // The name is copied but the vector is captured by reference, so the vector must outlive the
    // command. A scheduled one has to run before the test that owns the vector ends.
    return std::make_unique<FunctionCommand>([&ran, name](Command&) { ran.push_back(name); }, classID);
}

// Sees every command; handles (skips) those of one class; counts installs and removals.
class RecordingInterceptor : public ICommandInterceptor {
public:
    explicit RecordingInterceptor(ClassID skip = kInvalidClass) : fSkip(skip) {}
    InterceptResult InterceptProcessCommand(Command* command) override
    {
        // Noted before the answer is given, so the list also holds the commands that this
        // interceptor skips.
        seen.push_back(command->GetClassID());
        // The hook runs while the processor is still asking its interceptors, which lets a test
        // change their list in the middle of a command.
        if (onIntercept)
            onIntercept();
        return command->GetClassID() == fSkip ? kHandled : kNotHandled;
    }
    InterceptResult InterceptScheduleCommand(Command* command) override
    {
        // Scheduling is noted apart from processing and is never handled here. A scheduled command
        // thus shows up here once and again in the other list when the queue runs it.
        scheduled.push_back(command->GetClassID());
        return kNotHandled;
    }
    void InstallSelf() override { ++installs; }
    void DeinstallSelf() override { ++removals; }

    std::vector<ClassID> seen;
    std::vector<ClassID> scheduled;
    std::function<void()> onIntercept;
    int installs = 0;
    int removals = 0;

private:
    ClassID fSkip;
};

class CommandInterceptTest : public KernelTest {
protected:
    void TearDown() override
    {
        // Both are removed without asking whether the test installed them, because removing one
        // that is not installed does nothing. This comes before the queue is emptied, so that they
        // neither see nor skip what is left in it.
        for (RecordingInterceptor* interceptor : {&first, &second})
            session.commands().DeinstallInterceptor(interceptor);
        // A command may schedule another while it runs, so the queue is processed until it is
        // empty. The log is cleared after that, since these commands would add to it.
        while (session.commands().scheduledCount() > 0)
            session.commands().processScheduled();
        session.commands().clearLog();
        KernelTest::TearDown();
    }
    RecordingInterceptor first{kSecondCmd};
    RecordingInterceptor second;
};

TEST_F(CommandInterceptTest, ScheduledCommandsRunLowerPriorityFirstInSchedulingOrderWithinOne)
{
    std::vector<std::string> ran;
    // The priorities are mixed on purpose: 4, 0, 4, 0, 0. Neither plain scheduling order nor its
    // reverse would give the expected result.
    CmdUtils::ScheduleCommand(noting(ran, "place A"), 4);
    CmdUtils::ScheduleCommand(noting(ran, "startup"), 0);
    CmdUtils::ScheduleCommand(noting(ran, "place B"), 4);
    CmdUtils::ScheduleCommand(noting(ran, "toggle view"), 0);
    // One scheduled while the queue runs goes before the priority-4 commands still waiting.
    CmdUtils::ScheduleCommand(std::make_unique<FunctionCommand>([&ran](Command&) {
                                  ran.push_back("default");
                                  CmdUtils::ScheduleCommand(noting(ran, "late 0"), 0);
                              }),
                              0);
    // Five and not six, because "late 0" is scheduled only when "default" runs. Scheduling alone
    // must not run anything.
    EXPECT_EQ(session.commands().scheduledCount(), 5u);
    EXPECT_TRUE(ran.empty());

    EXPECT_EQ(CmdUtils::ProcessScheduledCmds(), kSuccess);
    EXPECT_EQ(ran, (std::vector<std::string>{"startup", "toggle view", "default", "late 0", "place A", "place B"}));
    EXPECT_EQ(session.commands().scheduledCount(), 0u);
}

TEST_F(CommandInterceptTest, InterceptorsSeeEveryCommandAndSkipTheOnesTheyHandle)
{
    CommandProcessor& processor = session.commands();
    // The order of installing is the order of asking, so the first interceptor can keep a command
    // from the second.
    processor.InstallInterceptor(&first);
    processor.InstallInterceptor(&second);
    processor.InstallInterceptor(&first);  // once only
    EXPECT_EQ(first.installs, 1);
    // Clears what earlier commands left, so that the logs compared below hold this test's commands
    // only.
    processor.clearLog();

    std::vector<std::string> ran;
    EXPECT_EQ(CmdUtils::ProcessCommand(noting(ran, "kept").get()), kSuccess);
    // Handled by the first interceptor: not run, not asked of the second, reported as done.
    EXPECT_EQ(CmdUtils::ProcessCommand(noting(ran, "skipped", kSecondCmd).get()), kSuccess);
    CmdUtils::ScheduleCommand(noting(ran, "scheduled"), 4);
    EXPECT_EQ(CmdUtils::ProcessScheduledCmds(), kSuccess);

    EXPECT_EQ(ran, (std::vector<std::string>{"kept", "scheduled"}));
    // The three entries are "kept", "skipped" and "scheduled". The second interceptor lacks the
    // middle one, because the first had already handled it.
    EXPECT_EQ(first.seen, (std::vector<ClassID>{kFirstCmd, kSecondCmd, kFirstCmd}));
    EXPECT_EQ(second.seen, (std::vector<ClassID>{kFirstCmd, kFirstCmd}));
    EXPECT_EQ(first.scheduled, (std::vector<ClassID>{kFirstCmd}));
    // The two logs divide the commands: those that ran are in one, the skipped one is only in the
    // other.
    EXPECT_EQ(processor.processedLog(), (std::vector<ClassID>{kFirstCmd, kFirstCmd}));
    EXPECT_EQ(processor.interceptedLog(), (std::vector<ClassID>{kSecondCmd}));

    // A command refused because an error is pending reaches no interceptor.
    session.SetGlobalErrorCode(kFailure, u"pending");
    EXPECT_EQ(CmdUtils::ProcessCommand(noting(ran, "refused").get()), kFailure);
    // The pending error has to go before the commands below, or they would be refused as well.
    session.SetGlobalErrorCode(kSuccess);
    EXPECT_EQ(first.seen.size(), 3u);

    // Removed: no longer asked; removing it again, or one never installed, does nothing.
    processor.DeinstallInterceptor(&first);
    processor.DeinstallInterceptor(&first);
    RecordingInterceptor stranger;
    processor.DeinstallInterceptor(&stranger);
    EXPECT_EQ(first.removals, 1);
    EXPECT_EQ(stranger.removals, 0);
    // This class was skipped before. It runs now because the interceptor that handled it is gone,
    // while the second is still asked and reaches three entries.
    EXPECT_EQ(CmdUtils::ProcessCommand(noting(ran, "after", kSecondCmd).get()), kSuccess);
    EXPECT_EQ(ran.back(), "after");
    EXPECT_EQ(first.seen.size(), 3u);
    EXPECT_EQ(second.seen.size(), 3u);
}

// A session that runs for weeks keeps a window of its logs, never every command: after many
// commands, sequences and skipped commands each log holds the latest ones, at most twice the
// window, while the count of processed commands counts them all.
TEST_F(CommandInterceptTest, TheLogsKeepABoundedWindowOfTheLatestEntries)
{
    // Needed for the intercepted log: without it the kSecondCmd commands would run and be logged
    // as processed.
    session.commands().InstallInterceptor(&first);
    std::vector<std::string> ran;
    // Far more than twice the window, so the logs must be cut several times, and not a multiple of
    // it. With a window of 100, for example, this would be 507 rounds, and each log would have to
    // end with 100 to 199 entries.
    const size_t many = 5 * CommandProcessor::kLogWindow + 7;
    const uint64_t countedBefore = session.commands().processedCount();
    for (size_t i = 0; i < many; ++i) {
        CommandSequence* sequence = CmdUtils::BeginCommandSequence();
        // Only the final round gets another name, so finding it at the end of the log shows that
        // the latest entries are the ones kept.
        sequence->SetName(i + 1 == many ? u"last" : u"step");
        ASSERT_EQ(CmdUtils::ProcessCommand(noting(ran, "a").get()), kSuccess);
        ASSERT_EQ(CmdUtils::ProcessCommand(noting(ran, "skipped", kSecondCmd).get()), kSuccess);
        CmdUtils::EndCommandSequence(sequence);
        ran.clear();
    }
    const CommandProcessor& commands = session.commands();
    // Each round processes two commands but adds one to the count, since the skipped one is not
    // counted.
    EXPECT_EQ(commands.processedCount() - countedBefore, many);
    for (size_t size : {commands.processedLog().size(), commands.interceptedLog().size(),
                        commands.endedSequenceNames().size()}) {
        EXPECT_GE(size, CommandProcessor::kLogWindow);
        EXPECT_LT(size, 2 * CommandProcessor::kLogWindow);
    }
    EXPECT_EQ(commands.processedLog().back(), kFirstCmd);
    EXPECT_EQ(commands.interceptedLog().back(), kSecondCmd);
    EXPECT_EQ(commands.endedSequenceNames().back(), u"last");
}

TEST_F(CommandInterceptTest, AnInterceptorRemovingAnotherWhileAskedKeepsItFromBeingAsked)
{
    CommandProcessor& processor = session.commands();
    processor.InstallInterceptor(&first);
    processor.InstallInterceptor(&second);
    // The first interceptor does not handle this command, so the second would be asked next.
    // Removing it at this moment must take effect for the command already under way, which still
    // runs once.
    first.onIntercept = [&] { processor.DeinstallInterceptor(&second); };
    std::vector<std::string> ran;
    EXPECT_EQ(CmdUtils::ProcessCommand(noting(ran, "one").get()), kSuccess);
    EXPECT_EQ(ran.size(), 1u);
    EXPECT_TRUE(second.seen.empty());
}

class UIPrefsCommandTest : public CommandInterceptTest {
protected:
    void TearDown() override
    {
        // Back to the host's colours for the tests that follow.
        auto command = CmdUtils::CreateCommand(ui::kSetUIPrefsCmdBoss);
        // Only the two colours that the tests change are put back. A test that changes another one
        // has to add it to this list.
        auto* data = command->query<ui::UIPrefsCmdData>();
        for (int32_t index : {ui::InterfaceColors::kPanelBackground, ui::InterfaceColors::kText})
            data->colours[index] = ui::InterfaceColors::defaultColor(index);
        // A test that stopped early may have left an error pending, and the command would then be
        // refused and the colours would stay changed.
        session.SetGlobalErrorCode(kSuccess);
        CmdUtils::ProcessCommand(command.get());
        CommandInterceptTest::TearDown();
    }
    // Colours are given as packed 0xRRGGBB numbers, keyed by their index. An index left out keeps
    // its colour.
    ErrorCode setColours(const std::map<int32_t, uint32_t>& colours)
    {
        auto command = CmdUtils::CreateCommand(ui::kSetUIPrefsCmdBoss);
        for (const auto& [index, rgb] : colours)
            command->query<ui::UIPrefsCmdData>()->colours[index] = ui::RGBColor::fromPacked(rgb);
        return CmdUtils::ProcessCommand(command.get());
    }
    static std::string drawnText()
    {
        // The port is new and gets a single operation, so the last one is the text colour as
        // drawing sees it at this moment.
        ui::GraphicsPort port;
        port.setinterfacecolor(ui::InterfaceColors::kText);
        return port.operations().back();
    }
};

TEST_F(UIPrefsCommandTest, SetUserInterfacePrefsChangesTheColoursDrawingUsesAndNamesItsCreator)
{
    using ui::InterfaceColors;
    const std::string before = drawnText();

    // An interceptor tells the command by its creator and its name.
    struct Watcher : RecordingInterceptor {
        // Replaces the recording of the base, so only the creator and name are kept. It never
        // handles the command, so the colours do change.
        InterceptResult InterceptProcessCommand(Command* command) override
        {
            creators.push_back(command->GetCreatorID());
            names.push_back(command->GetName());
            return kNotHandled;
        }
        std::vector<PluginID> creators;
        std::vector<std::u16string> names;
    } watcher;
    session.commands().InstallInterceptor(&watcher);
    EXPECT_EQ(setColours({{InterfaceColors::kText, 0x00aa00}, {InterfaceColors::kPanelBackground, 0x202020}}),
              kSuccess);
    // Removed here because it is a local object that TearDown does not know about, and so that the
    // single entry expected below stands for the first command alone.
    session.commands().DeinstallInterceptor(&watcher);
    ASSERT_EQ(watcher.creators.size(), 1u);
    EXPECT_EQ(watcher.creators[0], 0x1648Eu);
    EXPECT_EQ(watcher.names[0], u"Set UserInterface Prefs");

    EXPECT_EQ(InterfaceColors::get(InterfaceColors::kText).packed(), 0x00aa00u);
    EXPECT_EQ(InterfaceColors::get(InterfaceColors::kPanelBackground).packed(), 0x202020u);
    // The command did not name this colour, so it must still be the default.
    EXPECT_EQ(InterfaceColors::get(InterfaceColors::kShadow), InterfaceColors::defaultColor(InterfaceColors::kShadow));
    // The application answers the colours in use under 0x2203.
    auto* colours = dynamic_cast<ui::IInterfaceColors*>(session.queryInterface(0x2203));
    ASSERT_NE(colours, nullptr);
    ui::RGBColor panel;
    colours->GetRGBColor(InterfaceColors::kPanelBackground, panel);
    EXPECT_EQ(panel.packed(), 0x202020u);
    EXPECT_NE(drawnText(), before);
    EXPECT_NE(drawnText().find("00aa00"), std::string::npos) << drawnText();

    // A number that is no interface colour fails the command, and the colours stay as they were;
    // so does a command that fails after its work.
    EXPECT_EQ(setColours({{InterfaceColors::kText, 0x111199}, {777, 0xffffff}}), kFailure);
    // The failed command also held a valid text colour, 0x111199, which must not have been
    // applied. The error is cleared so that the next failure comes from the injection.
    session.SetGlobalErrorCode(kSuccess);
    session.commands().injectFailure(ui::kSetUIPrefsCmdBoss, kFailure, u"injected", 1);
    EXPECT_EQ(setColours({{InterfaceColors::kText, 0x111199}}), kFailure);
    session.SetGlobalErrorCode(kSuccess);
    // Still the green set at the start, after both the unknown index and the failure that came
    // after the work.
    EXPECT_EQ(InterfaceColors::get(InterfaceColors::kText).packed(), 0x00aa00u);
    // An injection may let the first commands pass: here the second one fails.
    session.commands().injectFailure(ui::kSetUIPrefsCmdBoss, kFailure, u"injected", 1, 1);
    EXPECT_EQ(setColours({{InterfaceColors::kText, 0x111199}}), kSuccess);
    // The injection let one command pass, so this second one fails and its green is taken back,
    // leaving the 0x111199 of the first.
    EXPECT_EQ(setColours({{InterfaceColors::kText, 0x00aa00}}), kFailure);
    session.SetGlobalErrorCode(kSuccess);
    EXPECT_EQ(InterfaceColors::get(InterfaceColors::kText).packed(), 0x111199u);
    // The injection was for one failure and is now used up, so the same command goes through.
    EXPECT_EQ(setColours({{InterfaceColors::kText, 0x00aa00}}), kSuccess);

    // Back to the default colour: drawing is as before.
    EXPECT_EQ(setColours({{InterfaceColors::kText, InterfaceColors::defaultColor(InterfaceColors::kText).packed()}}),
              kSuccess);
    EXPECT_EQ(drawnText(), before);
}

} // namespace CommandInterceptTest
