// The first start in a new process folder: the old options file and log in the home folder are
// taken over in bounded steps, and the temporaries a crash left in the log's folders are removed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "goxLog.h"
#include "goxTemporaryFile.h"
#include "support/ChildProcess.h"
#include "support/LinkSwapper.h"
#include "support/TempHome.h"

namespace goxLogTakeOverTest {

namespace {

namespace fs = std::filesystem;

class TakeOver : public ::testing::Test {
protected:
    std::string legacyOptions() const { return home.path() + "/inKOVALogOptions.xml"; }
    std::string legacyLog() const { return home.path() + "/inKOVA.0.log"; }
    std::string logs() const { return home.processFolder() + "logs/"; }

    // Starts the log in a child process, which a start that hangs cannot outlast by more than a
    // minute: the seconds the start took ("hung" when it never ended), and in `grownMB` how
    // far the child's memory grew.
    std::string startInChild(long& grownMB) const
    {
        return kovatest::runInChild(
            [] {
                ::alarm(60);
                const auto start = std::chrono::steady_clock::now();
                goxLog::it()->initialise();
                goxLog::it()->log(goxLog::warning, "c", "", std::string("started"), true);
                return std::to_string(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            },
            grownMB);
    }

    TempHome home;
};

// Whatever stands at the old names (a device, a pipe, a large log) the first start ends soon and
// in little memory: the options are read only from a regular file of at most 1 MB, the old log is
// copied in blocks, never read whole, and what is not a regular file is not taken over.
TEST_F(TakeOver, TheFirstStartTakesOverOldFilesInBoundedSteps)
{
    const std::string oldOptions = "<goxLogOptions><goxLogFile targetName=\"goxLog\" file=\"/old/inKOVA.0.log\" cycle=\"1\" "
                                   "history=\"2\" maxsize=\"1M\" /><goxLogRule category=\"kept\" level=\"debug\" target=\"goxLog\" /></goxLogOptions>";
    enum What { Device, Pipe, Large };
    struct Case {
        const char* name;
        bool atOptions;
        What what;
    };
    for (const Case& c : {Case{"options: a link to /dev/zero", true, Device}, Case{"options: a pipe", true, Pipe},
                          Case{"log: a link to /dev/zero", false, Device}, Case{"log: a pipe", false, Pipe},
                          Case{"log: 256 MB", false, Large}}) {
        SCOPED_TRACE(c.name);
        fs::remove_all(home.processFolder());
        fs::remove(legacyOptions());
        fs::remove(legacyLog());
        const std::string at = c.atOptions ? legacyOptions() : legacyLog();
        if (!c.atOptions)
            TempHome::write(legacyOptions(), oldOptions);
        if (c.what == Device)
            fs::create_symlink("/dev/zero", at);
        else if (c.what == Pipe)
            ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0);
        else {
            TempHome::write(at, "old line\n");
            fs::resize_file(at, uintmax_t(256) << 20);
        }

        long grownMB = -1;
        const std::string seconds = startInChild(grownMB);
        EXPECT_GE(grownMB, 0) << "the start never ended";
        if (grownMB < 0)
            continue;
        // A device or a pipe is passed over at once, whatever the machine; the large log's copy
        // takes what the disk takes, and its bound is the memory below.
        if (c.what != Large) {
            EXPECT_LT(std::stod(seconds), 30.0);
        }
        EXPECT_LT(grownMB, kovatest::memoryBoundMB(100));

        const std::string options = TempHome::read(home.processFolder() + "inKOVALogOptions.xml");
        const std::string written = TempHome::read(logs() + "inKOVA.0.log");
        EXPECT_NE(written.find("started"), std::string::npos) << written;
        if (c.atOptions) {
            EXPECT_NE(written.find("The old log options file " + at + " is not a regular file: it is not taken over"),
                      std::string::npos)
                << written;
            EXPECT_EQ(options.find("kept"), std::string::npos) << options;
        } else {
            EXPECT_NE(options.find("category=\"kept\" level=\"debug\""), std::string::npos) << options;
        }
        // A device or a pipe stays where it was, untaken; a large old log stays too, and its copy
        // is the first history file.
        if (c.what == Large) {
            EXPECT_EQ(fs::file_size(logs() + "inKOVA.1.log"), uintmax_t(256) << 20);
            EXPECT_EQ(fs::file_size(at), uintmax_t(256) << 20);
        } else {
            EXPECT_FALSE(fs::exists(logs() + "inKOVA.1.log"));
            EXPECT_TRUE(fs::exists(fs::symlink_status(at)));
        }
        if (!c.atOptions && c.what != Large) {
            EXPECT_NE(written.find("The old log " + at + " is not a regular file: it is not taken over"), std::string::npos)
                << written;
        }
    }
}

// Temporaries left by a crash (".part-<pid>-<n>", files or a writer's folder) in the process
// folder, its logs and its recordings are removed at start when their process no longer runs or
// was an earlier one of this process's ID; those of a running process (a second host sharing the
// folder) and names that only look alike stay.
TEST_F(TakeOver, TheStartRemovesTheTemporariesACrashLeft)
{
    const pid_t gone = ::fork();
    if (gone == 0)
        ::_exit(0);
    ASSERT_GT(gone, 0);
    ::waitpid(gone, nullptr, 0);
    const pid_t running = ::fork();
    if (running == 0) {
        ::pause();
        ::_exit(0);
    }
    ASSERT_GT(running, 0);
    const std::string deadName = ".part-" + std::to_string(gone) + "-3";
    const std::string ownName = ".part-" + std::to_string(::getpid()) + "-9";
    const std::string liveName = ".part-" + std::to_string(running) + "-1";
    const std::vector<std::string> folders = {home.processFolder(), logs(), home.processFolder() + "comms/"};
    for (const std::string& folder : folders) {
        fs::create_directories(folder);
        for (const std::string& name : {deadName, ownName, liveName, std::string(".part-12-3.log"), std::string(".part-x-1")})
            TempHome::write(folder + name, "half written");
        fs::create_directory(folder + ".part-" + std::to_string(gone) + "-4");
        TempHome::write(folder + ".part-" + std::to_string(gone) + "-4/export.pdf", "half written");
    }
    goxLog::it()->initialise();
    for (const std::string& folder : folders) {
        SCOPED_TRACE(folder);
        EXPECT_FALSE(fs::exists(folder + deadName));
        EXPECT_FALSE(fs::exists(folder + ownName));
        EXPECT_FALSE(fs::exists(folder + ".part-" + std::to_string(gone) + "-4"));
        EXPECT_TRUE(fs::exists(folder + liveName));
        EXPECT_TRUE(fs::exists(folder + ".part-12-3.log"));
        EXPECT_TRUE(fs::exists(folder + ".part-x-1"));
    }
    ::kill(running, SIGKILL);
    ::waitpid(running, nullptr, 0);

    long pid = 0;
    EXPECT_TRUE(goxTemporaryFile::isTemporaryName(".part-123-45", &pid));
    EXPECT_EQ(pid, 123);
    for (const char* name : {".part-0-1", ".part--1", ".part-1-", ".part-1-2x", "part-1-2", ".part-99999999999-1"})
        EXPECT_FALSE(goxTemporaryFile::isTemporaryName(name)) << name;
}

// A crash's writer folder (".part-<gone pid>-<n>" with the files in it) that a racing process of
// the same user exchanges with a link to a folder of the user's, back and forth, while the
// start's clean-up removes it: the folder the link points to keeps everything in it, round after
// round.
TEST_F(TakeOver, AStaleFolderSwappedForALinkLeavesTheFolderItPointsTo)
{
    const pid_t gone = ::fork();
    if (gone == 0)
        ::_exit(0);
    ASSERT_GT(gone, 0);
    ::waitpid(gone, nullptr, 0);
    const std::string folder = home.processFolder();
    const std::string outside = home.path() + "/outside/";
    fs::create_directories(folder);
    fs::create_directories(outside + "sub");
    TempHome::write(outside + "export.pdf", "the user's PDF");
    TempHome::write(outside + "sub/notes.txt", "the user's notes");
    const auto before = kovatest::folderContents(outside);
    int round = 0;
    // Each round plants a leftover whole (made under another name, then moved in), as a crash
    // leaves it, and runs the clean-up.
    const size_t swaps = kovatest::writeWhileSwappingFolders(folder, outside, 2000, 60.0, [&] {
        const std::string planting = home.path() + "/planting";
        fs::create_directories(planting);
        TempHome::write(planting + "/export.pdf", "half written");
        TempHome::write(planting + "/other", "half written");
        fs::rename(planting, folder + ".part-" + std::to_string(gone) + "-" + std::to_string(++round));
        goxTemporaryFile::removeStale(folder);
        return true;
    });
    EXPECT_GT(swaps, 0u);
    EXPECT_EQ(kovatest::folderContents(outside), before);
}

} // namespace

} // namespace goxLogTakeOverTest
