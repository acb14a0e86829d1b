// The demo's progress lines (scripts/demo-progress.sh): while a long step runs a line comes every
// tick saying what is done, with a build's latest step or what a command says, and none after
// the step ends; the demo wraps its long steps in them.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "support/SampleServerProcess.h"
#include "support/ToolRun.h"

namespace DemoProgressTest {

using namespace kovatest;

int count(const std::string& text, const std::string& part)
{
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

TEST(DemoProgress, ALongStepTellsWhatItDoesEveryTickUntilItEnds)
{
    TempFolder work;
    std::ofstream(work.file("build.log")) << "[1/9] Building CXX object a.o\n[3/9] Building CXX object b.o\n";
    // Each step waits for the lines it expects (at most half a minute, so a loaded machine only
    // makes it slower), then stops them and shows that no line follows within two ticks.
    const std::string script = "source '" KOVA_SOURCE_DIR "/scripts/demo-progress.sh'\n"
                               "out='" + work.file("lines") + "'\n"
                               "await() { for i in $(seq 300); do (($(grep -c \"$1\" \"$out\") >= $2)) && return 0; sleep 0.1; done; return 1; }\n"
                               "progress_start 'building the tools' '" + work.file("build.log") + "' >>\"$out\"\n"
                               "await 'building the tools' 2 || exit 3\n"
                               "progress_stop; echo stopped >>\"$out\"\n"
                               "said() { echo '2 of 5 left'; }\n"
                               "progress_start 'photographing' '' said >>\"$out\"\n"
                               "await 'photographing' 1 || exit 4\n"
                               "progress_stop; echo stopped again >>\"$out\"; sleep 2.2; echo end >>\"$out\"\n"
                               "cat \"$out\"\n";
    const ToolOutcome run = runTool({"/bin/bash", "-c", script}, "", {{"DEMO_TICK", "1"}});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    const std::string built = run.out.substr(0, run.out.find("stopped"));
    EXPECT_GE(count(built, "    ... building the tools ("), 2) << run.out;
    EXPECT_NE(built.find(" s): [3/9] Building CXX object b.o\n"), std::string::npos) << run.out;
    const std::string shot = run.out.substr(run.out.find("stopped"));
    EXPECT_GE(count(shot, "    ... photographing ("), 1) << run.out;
    EXPECT_NE(shot.find(" s): 2 of 5 left\n"), std::string::npos) << run.out;
    // Nothing comes after a stop.
    EXPECT_NE(run.out.find("stopped again\nend\n"), std::string::npos) << run.out;
}

// Every long step of the demo is wrapped: the first build, each chapter of the driver, the wait for
// the rest of the build, the runner's batch, the UI tour, the photographs and the index.
TEST(DemoProgress, TheDemoWrapsItsLongSteps)
{
    std::ifstream in(KOVA_SOURCE_DIR "/scripts/demo.sh");
    const std::string demo((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(demo.find("source scripts/demo-progress.sh"), std::string::npos);
    for (const char* step : {"progress_start \"installing what is missing and building", "progress_start \"chapter $1 runs",
                             "progress_start \"waiting for the build of the runner", "progress_start \"the runner runs",
                             "progress_start \"the UI plug-in's tour runs", "progress_start \"photographing the pages",
                             "progress_start \"writing $OUT/index.html"})
        EXPECT_NE(demo.find(step), std::string::npos) << step;
    EXPECT_EQ(count(demo, "progress_start "), count(demo, "progress_stop\n") - 1) << "every start has its stop (and cleanup one)";
}

}  // namespace DemoProgressTest
