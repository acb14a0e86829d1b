#include <gtest/gtest.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include <ctime>
#include <filesystem>

#include "goxAssetDetail.h"
#include "goxKOVAAppDataHolder.h"
#include "goxKOVAAssetUtils.h"
#include "goxKOVAObjectRef.h"
#include "goxKOVAStringUtils.h"
#include "goxKOVAUtils.h"
#include "goxLog.h"
#include "goxTemporaryFile.h"
#include "host/CmdUtils.h"
#include "host/FunctionCommand.h"
#include "host/Session.h"
#include "inKOVAAssetUtils.h"
#include "inKOVALogicAppPersistData.h"
#include "support/CachedLog.h"
#include "support/LinkSwapper.h"
#include "support/ProcessFolderChanges.h"
#include "support/TempHome.h"

namespace ingoxKOVAUtilsTest {

namespace {

namespace fs = std::filesystem;
std::wstring fromUTF8(const std::string& s) { return goxKOVAStringUtils::fromUTF8(s); }
std::string toUTF8(const std::wstring& s) { return goxKOVAStringUtils::toUTF8(s); }

void setProcessFolder(const std::string& folder)
{
    goxKOVAAppDataHolder prefs = goxKOVAUtils::getKOVAAppDataHolder(false);
    prefs.processFolder = fromUTF8(folder);
    goxKOVAUtils::setKOVAAppDataHolder(prefs);
}


TEST(AssetUtils, PathHelpers)
{
    const std::pair<std::wstring, std::wstring> appended[] = {
        {L"/p/q", L"/p/q/x"}, {L"/p/q/", L"/p/q/x"}, {L"C:\\p\\", L"C:\\p\\x"}, {L"", L"/x"}};
    for (const auto& [path, result] : appended) {
        std::wstring p = path;
        goxKOVAAssetUtils::appendToPath(p, L"x");
        EXPECT_EQ(p, result);
    }
    std::wstring p = L"/p";
    goxKOVAAssetUtils::appendToPath(p, L"");
    EXPECT_EQ(p, L"/p/");

    EXPECT_EQ(goxKOVAAssetUtils::sanitizeDocName(L"a.b/c:d"), L"a_b_c_d");
    EXPECT_EQ(goxKOVAAssetUtils::sanitizeDocName(L"\\/:*?\"<>|.;,^ok"), L"_____________ok");
}

TEST(AssetUtils, SafePathComponentNeverLeavesItsFolder)
{
    const std::pair<std::wstring, std::wstring> cases[] = {
        {L"Price.indd", L"Price.indd"},      {L"../../etc/passwd", L".._.._etc_passwd"},
        {L"..", L"__"},                      {L".", L"_"},
        {L"a\\b:c.jpg", L"a_b_c.jpg"},       {std::wstring(L"x\0y.png", 7), L"x_y.png"},
        {L"...", L"..."},                    {L"C1", L"C1"}};
    for (const auto& [in, out] : cases)
        EXPECT_EQ(goxKOVAAssetUtils::safePathComponent(in), out);
}

TEST(AssetUtils, FileAdditionCountsInBase62)
{
    goxKOVAObjectRef ref(L"12/3", L"Product");
    EXPECT_EQ(goxKOVAAssetUtils::getFileAddition(ref), L"[12_3]-0");
    EXPECT_EQ(goxKOVAAssetUtils::getFileAddition(ref), L"[12_3]-1");
    EXPECT_EQ(goxKOVAAssetUtils::getFileAddition(ref), L"[12_3]-2");
    std::wstring last;
    for (int i = 3; i < 62; ++i)
        last = goxKOVAAssetUtils::getFileAddition(ref);
    EXPECT_EQ(last, L"[12_3]-z");
    EXPECT_EQ(goxKOVAAssetUtils::getFileAddition(ref), L"[12_3]-10");
}

TEST(AssetUtils, FoldersAreCreatedOncePerProcessFolder)
{
    TempHome home;
    kovatest::ProcessFolderChanges changes;
    // The default process folder lies under the home folder.
    EXPECT_EQ(toUTF8(goxKOVAAssetUtils::getFolderPath(goxKOVAAssetUtils::kProcessFolder)), home.processFolder());
    EXPECT_TRUE(fs::is_directory(home.processFolder()));

    const std::string pf = home.path() + "/p/q";  // no trailing separator
    setProcessFolder(pf);
    EXPECT_EQ(toUTF8(goxKOVAAssetUtils::getFolderPath(goxKOVAAssetUtils::kLogsFolder)), pf + "/logs/");
    EXPECT_TRUE(fs::is_directory(pf + "/logs"));
    EXPECT_EQ(toUTF8(goxKOVAAssetUtils::getFilePath(goxKOVAAssetUtils::kProcessFolder, L"n.txt")), pf + "/n.txt");
    EXPECT_EQ(toUTF8(goxKOVAAssetUtils::getFolderPath(goxKOVAAssetUtils::kPackageFolder)), pf + "/tmp/package/");
    EXPECT_TRUE(fs::is_directory(pf + "/tmp/package"));
    EXPECT_EQ(toUTF8(goxKOVAAssetUtils::getFolderPath(42)), pf + "/");
    // The folders made below the process folder carry the marker, the process folder does not.
    for (const std::string& folder : {pf + "/logs", pf + "/tmp", pf + "/tmp/package"})
        EXPECT_TRUE(goxKOVAAssetUtils::isWorkingFolder(fromUTF8(folder))) << folder;
    EXPECT_FALSE(goxKOVAAssetUtils::isWorkingFolder(fromUTF8(pf)));

    // A folder deleted later is not created again while the process folder stays.
    fs::remove_all(pf + "/logs");
    EXPECT_EQ(toUTF8(goxKOVAAssetUtils::getFolderPath(goxKOVAAssetUtils::kLogsFolder)), pf + "/logs/");
    EXPECT_FALSE(fs::exists(pf + "/logs"));

    // A new process folder: every path is computed, and created, afresh.
    const std::string other = home.path() + "/r/";
    setProcessFolder(other);
    EXPECT_EQ(toUTF8(goxKOVAAssetUtils::getFolderPath(goxKOVAAssetUtils::kLogsFolder)), other + "logs/");
    EXPECT_TRUE(fs::is_directory(other + "logs"));
}

// A working folder that is not a real folder (a link to a folder of the user's, a dangling link,
// a file) gets no folder made inside it: only real folders below the process folder are the
// plug-in's to fill. The process folder itself, and the path to it, may be reached through links
// (the user's choice), and get their working folders.
TEST(AssetUtils, NoFolderIsMadeInsideAWorkingFolderThatIsNotARealFolder)
{
    TempHome home;
    kovatest::ProcessFolderChanges changes;
    const std::string users = home.path() + "/users-folder";
    const std::string absent = home.path() + "/absent";
    fs::create_directories(users);
    int n = 0;
    for (const std::string kind : {"link", "dangling link", "file"}) {
        const std::string pf = home.path() + "/pf" + std::to_string(++n) + "/";
        fs::create_directories(pf);
        if (kind == "link")
            fs::create_directory_symlink(users, pf + "tmp");
        else if (kind == "dangling link")
            fs::create_directory_symlink(absent, pf + "tmp");
        else
            TempHome::write(pf + "tmp", "the user's");
        setProcessFolder(pf);
        for (const int type : {goxKOVAAssetUtils::kPackageFolder, goxKOVAAssetUtils::kFolioFolder,
                               goxKOVAAssetUtils::kTmpFolder, goxKOVAAssetUtils::kLogsFolder})
            goxKOVAAssetUtils::getFolderPath(type);
        // The folders an asset's copy goes to are made the same way.
        goxKOVAAssetUtils::ensurePathExists(fromUTF8(pf + "tmp/LowRes/1/Main/"));
        EXPECT_TRUE(fs::is_empty(users)) << kind;
        EXPECT_FALSE(fs::exists(absent)) << kind;
        EXPECT_TRUE(fs::is_directory(pf + "logs")) << kind;
        if (kind == "file") {
            EXPECT_EQ(TempHome::read(pf + "tmp"), "the user's");
        }
    }

    const std::string real = home.path() + "/real";
    fs::create_directories(real + "/pf");
    fs::create_directory_symlink(real, home.path() + "/linked");
    fs::create_directory_symlink(real + "/pf", home.path() + "/linked-pf");
    for (const std::string& pf : {home.path() + "/linked/pf/", home.path() + "/linked-pf/"}) {
        fs::remove_all(real + "/pf/tmp");
        setProcessFolder(pf);
        goxKOVAAssetUtils::getFolderPath(goxKOVAAssetUtils::kPackageFolder);
        EXPECT_TRUE(fs::is_directory(real + "/pf/tmp/package")) << pf;
        EXPECT_TRUE(goxKOVAAssetUtils::isWorkingFolder(fromUTF8(pf + "tmp/package"))) << pf;
    }
}

TEST(AssetUtils, InstanceNumberNamesTheDefaultFolder)
{
    TempHome home;
    host::Session::current().setInstanceNumber(3);
    EXPECT_EQ(toUTF8(goxKOVAAppDataHolder().getProcessFolder()), home.path() + "/kova-gox/indesign-3/");
    host::Session::current().setInstanceNumber(0);
    EXPECT_EQ(toUTF8(goxKOVAAppDataHolder().getProcessFolder()), home.path() + "/kova-gox/indesign/");
}

TEST(AssetUtils, WholeFileWritingAndReading)
{
    TempHome home;
    const std::wstring file = fromUTF8(home.path() + "/data.bin");
    for (bool posix : {true, false}) {
        std::vector<uint8_t> bytes(100);
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<uint8_t>(i * 7);
        TempHome::write(toUTF8(file), std::string(300, 'x'));
        ASSERT_TRUE(goxKOVAAssetUtils::writeData(file, bytes, posix));
        std::vector<uint8_t> back;
        ASSERT_TRUE(goxKOVAAssetUtils::readData(file, back, posix));
        EXPECT_EQ(back, bytes);  // the longer old content is gone
    }
    std::vector<uint8_t> untouched = {1, 2};
    EXPECT_FALSE(goxKOVAAssetUtils::readData(fromUTF8(home.path() + "/missing"), untouched, true));
    EXPECT_EQ(untouched, (std::vector<uint8_t>{1, 2}));
    EXPECT_FALSE(goxKOVAAssetUtils::writeData(fromUTF8(home.path() + "/no/such/folder/f"), {1}, true));
}

TEST(AssetUtils, WritesTheFileSystemRefusesAreFailures)
{
    TempHome home;
    fs::create_directories(home.path() + "/a-folder");
    goxAssetDetail asset;
    asset.content = std::vector<uint8_t>(10000, 'a');
    // A missing folder, a folder and a device are refused; the device is left as it was (a write
    // is made as a new file moved over the old one, which must never replace a device).
    for (const std::string& path : {home.path() + "/no/such/folder/f", home.path() + "/a-folder", std::string("/dev/full")}) {
        for (bool posix : {true, false})
            EXPECT_FALSE(goxKOVAAssetUtils::writeData(fromUTF8(path), asset.content, posix)) << path << " " << posix;
        EXPECT_EQ(inKOVAAssetUtils::writeData(fromUTF8(path), asset), L"") << path;
    }
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
    EXPECT_TRUE(fs::is_directory(home.path() + "/a-folder"));
}

// The bits of a file's permissions that a replacement may carry (set-ID bits included).
mode_t permissions(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 07777;
}

// The entries of a folder whose name shows a temporary of the file writer.
std::vector<std::string> temporariesIn(const std::string& folder)
{
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().find(".part-") != std::string::npos)
            found.push_back(entry.path().filename().string());
    return found;
}

// Every name the file system takes can be written, up to its limit of 255 bytes: the temporary
// written beside the file does not grow with the file's name. Each whole-file writer is tried.
TEST(AssetUtils, FilesWithTheLongestNamesAreWritten)
{
    TempHome home;
    goxAssetDetail asset;
    asset.content = {'n', 'e', 'w'};
    for (const size_t length : {size_t(242), size_t(250), size_t(255)}) {
        const std::string path = home.path() + "/" + std::string(length - 4, 'n') + ".png";
        TempHome::write(path, "old");
        EXPECT_EQ(goxKOVAAssetUtils::replaceFile(path, "abc", 3), 0) << length;
        EXPECT_EQ(TempHome::read(path), "abc") << length;
        for (const bool posix : {true, false})
            EXPECT_TRUE(goxKOVAAssetUtils::writeData(fromUTF8(path), asset.content, posix)) << length << " " << posix;
        fs::remove(path);
        EXPECT_EQ(inKOVAAssetUtils::writeData(fromUTF8(path), asset), fromUTF8(path)) << length;
        EXPECT_EQ(TempHome::read(path), "new") << length;
    }
    EXPECT_EQ(temporariesIn(home.path()), std::vector<std::string>{});
}

// A replaced file keeps its read, write and execute bits (a document restricted to its owner
// stays so; set-ID bits are not carried over to new content), also when it has further hard
// links, which keep the old bytes: the name gets a new file, so a file elsewhere that a link
// planted here shares is never written. A file its owner made read-only is refused and left
// as it was. A new file, and one that replaces a symbolic link, gets the default permissions.
TEST(AssetUtils, AReplacedFileKeepsItsPermissionsAndAReadOnlyOneIsRefused)
{
    TempHome home;
    const std::string file = home.path() + "/document.indd";
    const mode_t mask = ::umask(022);
    struct Case {
        mode_t before;
        int error;
        mode_t after;
    };
    for (const Case& c : {Case{0600, 0, 0600}, Case{0640, 0, 0640}, Case{0755, 0, 0755}, Case{0666, 0, 0666},
                          Case{04755, 0, 0755}, Case{0400, EACCES, 0400}, Case{0444, EACCES, 0444},
                          Case{0555, EACCES, 0555}}) {
        for (const int writer : {0, 1, 2}) {
            fs::remove(file);
            TempHome::write(file, "old");
            ASSERT_EQ(::chmod(file.c_str(), c.before), 0);
            const char* const names[] = {"replaceFile", "writeData", "inKOVAAssetUtils::writeData"};
            SCOPED_TRACE(std::string(names[writer]) + " over " + std::to_string(c.before));
            goxAssetDetail asset;
            asset.content = {'n', 'e', 'w'};
            if (writer == 0)
                EXPECT_EQ(goxKOVAAssetUtils::replaceFile(file, "new", 3), c.error);
            else if (writer == 1)
                EXPECT_EQ(goxKOVAAssetUtils::writeData(fromUTF8(file), asset.content, true), c.error == 0);
            else
                EXPECT_EQ(inKOVAAssetUtils::writeData(fromUTF8(file), asset).empty(), c.error != 0);
            EXPECT_EQ(TempHome::read(file), c.error ? "old" : "new");
            EXPECT_EQ(permissions(file), c.after);
        }
    }
    EXPECT_EQ(temporariesIn(home.path()), std::vector<std::string>{});

    // A file with a second hard link: the name gets the new bytes and keeps its permissions; the
    // other name keeps the old file.
    const std::string other = home.path() + "/elsewhere.indd";
    fs::remove(file);
    TempHome::write(file, "old");
    ::chmod(file.c_str(), 0600);
    fs::create_hard_link(file, other);
    EXPECT_EQ(goxKOVAAssetUtils::replaceFile(file, "new", 3), 0);
    EXPECT_EQ(TempHome::read(file), "new");
    EXPECT_EQ(TempHome::read(other), "old");
    EXPECT_EQ(fs::hard_link_count(file), 1u);
    EXPECT_EQ(fs::hard_link_count(other), 1u);
    EXPECT_EQ(permissions(file), 0600u);

    // A symbolic link to a restricted file: the link is replaced by a new file with the default
    // permissions, and the file it pointed to keeps its bytes and permissions.
    fs::remove(file);
    fs::create_symlink(other, file);
    EXPECT_EQ(goxKOVAAssetUtils::replaceFile(file, "new", 3), 0);
    EXPECT_FALSE(fs::is_symlink(file));
    EXPECT_EQ(permissions(file), 0644u);
    EXPECT_EQ(TempHome::read(other), "old");
    EXPECT_EQ(permissions(other), 0600u);

    // A new file: the default permissions, the umask applied.
    fs::remove(file);
    EXPECT_EQ(goxKOVAAssetUtils::replaceFile(file, "new", 3), 0);
    EXPECT_EQ(permissions(file), 0644u);
    ::umask(mask);
}

// Under a umask that takes the owner's write bit (0222, 0277) the plug-in's own files and folders
// stay its owner's to read and write, so that every writer replaces what it wrote itself: a file
// written twice, piece by piece twice, by another writer twice, a template and a document copy
// fetched twice with new content. A file the user made read-only is still refused.
TEST(AssetUtils, ThePluginsOwnFilesStayWritableWhateverTheUmask)
{
    for (const mode_t umask : {mode_t(0222), mode_t(0277)}) {
        SCOPED_TRACE("umask " + std::to_string(umask));
        TempHome home;
        kovatest::ProcessFolderChanges changes;
        const std::string templates = home.path() + "/templates";
        fs::create_directories(templates);
        goxKOVAAppDataHolder prefs = goxKOVAUtils::getKOVAAppDataHolder(false);
        const goxKOVAAppDataHolder original = prefs;
        prefs.templatePath = fromUTF8(templates);
        goxKOVAUtils::setKOVAAppDataHolder(prefs);
        const mode_t before = ::umask(umask);
        const std::string tmp = toUTF8(goxKOVAAssetUtils::getFolderPath(goxKOVAAssetUtils::kTmpFolder));
        EXPECT_EQ(permissions(tmp) & S_IRWXU, S_IRWXU);
        const std::string file = tmp + "file.txt";
        for (const char* text : {"first", "second"}) {
            SCOPED_TRACE(text);
            EXPECT_EQ(goxKOVAAssetUtils::replaceFile(file, text, std::strlen(text)), 0);
            EXPECT_EQ(TempHome::read(file), text);
            EXPECT_EQ(permissions(file) & 0600, 0600u);
            goxKOVAAssetUtils::FileWriter writer;
            EXPECT_EQ(writer.open(tmp + "pieces.txt"), 0);
            EXPECT_EQ(writer.write(text, std::strlen(text)), 0);
            EXPECT_EQ(writer.commit(), 0);
            EXPECT_EQ(TempHome::read(tmp + "pieces.txt"), text);
            EXPECT_EQ(goxKOVAAssetUtils::replaceFileBy(tmp + "export.pdf",
                                                       [&](const std::string& temporary) {
                                                           TempHome::write(temporary, text);
                                                           return true;
                                                       }),
                      0);
            EXPECT_EQ(TempHome::read(tmp + "export.pdf"), text);
            goxAssetDetail asset;
            asset.name = L"Catalogue.indd";
            asset.content.assign(text, text + std::strlen(text));
            asset.editDate = std::tm{};
            asset.editDate.tm_year = 2013 - 1900;
            asset.editDate.tm_mday = 1 + static_cast<int>(std::strlen(text));
            const std::wstring copy = goxKOVAAssetUtils::getTemplateDetail(asset);
            EXPECT_EQ(copy, fromUTF8(templates + "/Catalogue.indd"));
            EXPECT_EQ(TempHome::read(templates + "/Catalogue.indd"), text);
            const std::wstring document = goxKOVAAssetUtils::getDocumentDetail(asset, goxKOVAObjectRef(L"DOC1", L"Doc"));
            EXPECT_FALSE(document.empty());
            EXPECT_EQ(TempHome::read(toUTF8(document)), text);
        }
        TempHome::write(tmp + "user.txt", "the user's");
        ::chmod((tmp + "user.txt").c_str(), 0444);
        EXPECT_EQ(goxKOVAAssetUtils::replaceFile(tmp + "user.txt", "new", 3), EACCES);
        EXPECT_EQ(TempHome::read(tmp + "user.txt"), "the user's");
        ::umask(before);
        goxKOVAUtils::setKOVAAppDataHolder(original);
    }
}

// Only what a crash must not lose is flushed to disk: a file is by default (the file and its
// folder), a working copy (kUnflushed) is moved into place whole without a flush, and with
// kKeepSame a file that already holds the bytes is not written at all. Copies of server files
// in the temporary folder are working copies; those elsewhere (documents, templates) are flushed;
// none is rewritten for the same bytes.
TEST(AssetUtils, OnlyWhatACrashMustNotLoseIsFlushed)
{
    TempHome home;
    kovatest::ProcessFolderChanges changes;
    const std::string file = home.path() + "/file.txt";
    auto flushes = [](const std::function<void()>& write) {
        const uint64_t before = goxKOVAAssetUtils::flushCount();
        write();
        return goxKOVAAssetUtils::flushCount() - before;
    };
    auto inode = [](const std::string& path) {
        struct stat st;
        return ::stat(path.c_str(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    EXPECT_EQ(flushes([&] { EXPECT_EQ(goxKOVAAssetUtils::replaceFile(file, "abc", 3), 0); }), 2u);
    EXPECT_EQ(flushes([&] { EXPECT_EQ(goxKOVAAssetUtils::replacePrivateFile(file, "abc", 3), 0); }), 2u);
    EXPECT_EQ(flushes([&] { EXPECT_EQ(goxKOVAAssetUtils::replaceFile(file, "def", 3, 0666, goxKOVAAssetUtils::kUnflushed), 0); }), 0u);
    EXPECT_EQ(TempHome::read(file), "def");
    EXPECT_EQ(flushes([&] {
                  EXPECT_EQ(goxKOVAAssetUtils::replaceFileBy(file, [](const std::string& t) { TempHome::write(t, "ghi"); return true; },
                                                             goxKOVAAssetUtils::kUnflushed),
                            0);
              }),
              0u);
    EXPECT_EQ(TempHome::read(file), "ghi");

    // The same bytes: nothing written (the file is the same file); other bytes: replaced.
    const ino_t first = inode(file);
    EXPECT_EQ(flushes([&] { EXPECT_EQ(goxKOVAAssetUtils::replaceFile(file, "ghi", 3, 0666, goxKOVAAssetUtils::kKeepSame), 0); }), 0u);
    EXPECT_EQ(inode(file), first);
    EXPECT_EQ(goxKOVAAssetUtils::replaceFile(file, "ghij", 4, 0666, goxKOVAAssetUtils::kKeepSame), 0);
    EXPECT_EQ(TempHome::read(file), "ghij");
    EXPECT_NE(inode(file), first);
    // One with a second link is replaced, the other name keeping its file.
    fs::create_hard_link(file, home.path() + "/other.txt");
    EXPECT_EQ(goxKOVAAssetUtils::replaceFile(file, "ghij", 4, 0666, goxKOVAAssetUtils::kKeepSame), 0);
    EXPECT_EQ(fs::hard_link_count(file), 1u);

    // Copies of server files.
    goxAssetDetail asset;
    asset.name = L"image.png";
    asset.content = {'p', 'n', 'g'};
    asset.editDate = std::tm{};
    asset.editDate.tm_year = 2013 - 1900;
    asset.editDate.tm_mday = 1;
    const std::wstring tmpCopy = fromUTF8(toUTF8(goxKOVAAssetUtils::getFolderPath(goxKOVAAssetUtils::kTmpFolder)) + "image.png");
    const std::wstring documentCopy = fromUTF8(home.path() + "/image.png");
    EXPECT_EQ(flushes([&] { EXPECT_EQ(inKOVAAssetUtils::writeData(tmpCopy, asset), tmpCopy); }), 0u);
    EXPECT_EQ(flushes([&] { EXPECT_EQ(inKOVAAssetUtils::writeData(documentCopy, asset), documentCopy); }), 2u);
    // A new edit date with the same bytes: stamped, not written.
    asset.editDate.tm_mday = 2;
    const ino_t copied = inode(toUTF8(documentCopy));
    EXPECT_EQ(flushes([&] { EXPECT_EQ(inKOVAAssetUtils::writeData(documentCopy, asset), documentCopy); }), 0u);
    EXPECT_EQ(inode(toUTF8(documentCopy)), copied);
    struct stat st;
    ::stat(toUTF8(documentCopy).c_str(), &st);
    std::tm stamp = asset.editDate;
    EXPECT_EQ(st.st_mtime, std::mktime(&stamp));
    EXPECT_EQ(flushes([&] { EXPECT_TRUE(goxKOVAAssetUtils::writeData(tmpCopy, {'n', 'e', 'w'}, false)); }), 0u);
    EXPECT_EQ(TempHome::read(toUTF8(tmpCopy)), "new");
}

// With kKeepSame a copy that already holds the bytes is used as it is whatever its write bits:
// a template its administrator made read-only, in a read-only template folder, identical to the
// server's, opens. Only a write that is needed is refused (EACCES), and the file is left as it
// was. Both editions alike.
TEST(AssetUtils, AReadOnlyCopyHoldingTheBytesIsUsedAsItIs)
{
    for (const bool server : {false, true}) {
        SCOPED_TRACE(server ? "server edition" : "desktop edition");
        TempHome home;
        kovatest::ProcessFolderChanges changes;
        host::Session::current().setServerEdition(server);
        const std::string templates = home.path() + "/templates";
        fs::create_directories(templates);
        goxKOVAAppDataHolder prefs = goxKOVAUtils::getKOVAAppDataHolder(false);
        const goxKOVAAppDataHolder original = prefs;
        prefs.templatePath = fromUTF8(templates);
        goxKOVAUtils::setKOVAAppDataHolder(prefs);
        const std::string file = templates + "/Catalogue.indd";
        const std::string source = home.path() + "/download";
        auto inode = [](const std::string& path) {
            struct stat st;
            return ::lstat(path.c_str(), &st) == 0 ? st.st_ino : ino_t(0);
        };
        TempHome::write(file, "template bytes");
        ::chmod(file.c_str(), 0444);
        ::chmod(templates.c_str(), 0555);
        const ino_t kept = inode(file);

        goxAssetDetail asset;
        asset.name = L"Catalogue.indd";
        const std::string bytes = "template bytes";
        asset.content.assign(bytes.begin(), bytes.end());
        asset.editDate = std::tm{};
        asset.editDate.tm_year = 2013 - 1900;
        asset.editDate.tm_mday = 1;
        EXPECT_EQ(goxKOVAAssetUtils::getTemplateDetail(asset), fromUTF8(file));
        EXPECT_EQ(goxKOVAAssetUtils::replaceFile(file, bytes.data(), bytes.size(), 0666, goxKOVAAssetUtils::kKeepSame), 0);
        TempHome::write(source, bytes);
        EXPECT_EQ(goxKOVAAssetUtils::replaceFileFrom(file, source, false, 0666, goxKOVAAssetUtils::kKeepSame), 0);
        EXPECT_EQ(TempHome::read(source), bytes);
        EXPECT_EQ(goxKOVAAssetUtils::replaceFileFrom(file, source, true, 0666, goxKOVAAssetUtils::kKeepSame), 0);
        EXPECT_FALSE(fs::exists(source));
        EXPECT_EQ(inode(file), kept);
        EXPECT_EQ(permissions(file), 0444u);

        // Other bytes need a write: refused, the file as it was.
        asset.content.assign({'n', 'e', 'w'});
        asset.editDate.tm_mday = 2;
        EXPECT_EQ(goxKOVAAssetUtils::getTemplateDetail(asset), L"");
        EXPECT_EQ(goxKOVAAssetUtils::replaceFile(file, "new", 3, 0666, goxKOVAAssetUtils::kKeepSame), EACCES);
        TempHome::write(source, "new");
        EXPECT_EQ(goxKOVAAssetUtils::replaceFileFrom(file, source, true, 0666, goxKOVAAssetUtils::kKeepSame), EACCES);
        EXPECT_EQ(TempHome::read(source), "new");
        EXPECT_EQ(TempHome::read(file), bytes);
        EXPECT_EQ(inode(file), kept);

        ::chmod(templates.c_str(), 0755);
        goxKOVAUtils::setKOVAAppDataHolder(original);
        host::Session::current().setServerEdition(false);
    }
}

// A racing process of the same user swaps the folder a writer is handed (".part-...") for a link
// to a folder of the user's, again and again, at every step of the write: nothing in that folder
// is written, replaced or removed through the link, and each write leaves the old file or the
// new one whole. Both editions alike.
TEST(AssetUtils, AWriterFolderSwappedForALinkLeavesTheFolderItPointsTo)
{
    for (const bool server : {false, true}) {
        SCOPED_TRACE(server ? "server edition" : "desktop edition");
        TempHome home;
        kovatest::ProcessFolderChanges changes;
        host::Session::current().setServerEdition(server);
        const std::string tmp = toUTF8(goxKOVAAssetUtils::getFolderPath(goxKOVAAssetUtils::kTmpFolder));
        const std::string outside = home.path() + "/outside/";
        fs::create_directories(outside + "sub");
        TempHome::write(outside + "export.pdf", "the user's PDF");
        TempHome::write(outside + "scratch", "the user's scratch");
        TempHome::write(outside + "sub/notes.txt", "the user's notes");
        const auto before = kovatest::folderContents(outside);
        const std::string file = tmp + "export.pdf";
        std::string last;
        int n = 0;
        const size_t swaps = kovatest::writeWhileSwappingFolders(tmp, outside, 2000, 60.0, [&] {
            const std::string text = "export " + std::to_string(++n);
            // The writer leaves a file of its own beside the one it hands back.
            const int error = goxKOVAAssetUtils::replaceFileBy(
                file,
                [&](const std::string& temporary) {
                    TempHome::write(temporary.substr(0, temporary.rfind('/') + 1) + "scratch", "writer's");
                    TempHome::write(temporary, text);
                    return true;
                },
                goxKOVAAssetUtils::kUnflushed);
            if (error == 0)
                last = text;
            EXPECT_EQ(TempHome::read(file), last) << std::strerror(error);
            return !::testing::Test::HasFailure();
        });
        EXPECT_GT(swaps, 0u);
        EXPECT_EQ(kovatest::folderContents(outside), before);
        host::Session::current().setServerEdition(false);
    }
}

TEST(AssetUtils, StampedWriteKeepsAnUnchangedCopy)
{
    TempHome home;
    goxAssetDetail asset;
    asset.content = {'a', 'b', 'c'};
    asset.editDate = std::tm{};
    asset.editDate.tm_year = 2013 - 1900;
    asset.editDate.tm_mon = 4;
    asset.editDate.tm_mday = 17;
    asset.editDate.tm_hour = 10;
    const std::wstring file = fromUTF8(home.path() + "/asset.jpg");
    EXPECT_EQ(inKOVAAssetUtils::writeData(file, asset), file);
    EXPECT_EQ(TempHome::read(toUTF8(file)), "abc");

    // Same stamp and size: not written again (a changed byte of the same length survives).
    TempHome::write(toUTF8(file), "xyz");
    std::tm copy = asset.editDate;
    struct utimbuf times{std::mktime(&copy), std::mktime(&copy)};
    ::utime(toUTF8(file).c_str(), &times);
    inKOVAAssetUtils::writeData(file, asset);
    EXPECT_EQ(TempHome::read(toUTF8(file)), "xyz");

    // A new edit date rewrites it and stamps it.
    asset.editDate.tm_mday = 18;
    inKOVAAssetUtils::writeData(file, asset);
    EXPECT_EQ(TempHome::read(toUTF8(file)), "abc");
    struct stat st;
    ::stat(toUTF8(file).c_str(), &st);
    copy = asset.editDate;
    EXPECT_EQ(st.st_mtime, std::mktime(&copy));
}

// Files go, and so do the folders emptied of them; a folder that keeps anything (a "rendererTmp"
// folder, the working-folder marker) stays, and a link's target is never touched.
TEST(HostUtils, DeleteFilesRemovesEmptiedFoldersAndKeepsRendererTmpAndLinkTargets)
{
    TempHome home;
    const std::string root = home.path() + "/tmp";
    const std::string outside = home.path() + "/outside";
    fs::create_directories(root + "/sub/deeper");
    fs::create_directories(root + "/rendererTmp");
    fs::create_directories(outside);
    TempHome::write(root + "/a.txt", "a");
    TempHome::write(root + "/sub/b.indd", "b");
    TempHome::write(root + "/sub/deeper/c", "c");
    TempHome::write(root + "/rendererTmp/kept", "k");
    fs::create_directories(root + "/marked/empty");
    TempHome::write(root + "/marked/" + toUTF8(goxKOVAAssetUtils::kWorkingFolderMarker), "");
    TempHome::write(outside + "/precious", "p");
    fs::create_directory_symlink(outside, root + "/linkToOutside");
    fs::create_symlink(outside + "/precious", root + "/sub/linkToFile");

    goxKOVAUtils::deleteFilesInDirectory(fromUTF8(root + "/"));
    EXPECT_FALSE(fs::exists(root + "/a.txt"));
    EXPECT_FALSE(fs::exists(root + "/sub/b.indd"));
    EXPECT_FALSE(fs::exists(root + "/sub"));
    EXPECT_TRUE(fs::exists(root + "/rendererTmp/kept"));
    EXPECT_TRUE(fs::exists(root + "/marked/" + toUTF8(goxKOVAAssetUtils::kWorkingFolderMarker)));
    EXPECT_FALSE(fs::exists(root + "/marked/empty"));
    EXPECT_TRUE(fs::is_directory(root));
    EXPECT_FALSE(fs::exists(fs::symlink_status(root + "/linkToOutside")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(root + "/sub/linkToFile")));
    EXPECT_EQ(TempHome::read(outside + "/precious"), "p");
}

TEST(HostUtils, StartupEmptiesTheTemporaryFolders)
{
    TempHome home;
    const std::string tmp = toUTF8(goxKOVAAssetUtils::getFolderPath(goxKOVAAssetUtils::kTmpFolder));
    const std::string package = toUTF8(goxKOVAAssetUtils::getFolderPath(goxKOVAAssetUtils::kPackageFolder));
    TempHome::write(tmp + "old.indd", "x");
    TempHome::write(package + "old.zip", "x");
    TempHome::write(home.processFolder() + "inKOVALogOptions.xml", "<goxLogOptions />");
    goxKOVAUtils::startup();
    EXPECT_FALSE(fs::exists(tmp + "old.indd"));
    EXPECT_FALSE(fs::exists(package + "old.zip"));
    EXPECT_TRUE(fs::exists(home.processFolder() + "inKOVALogOptions.xml"));
    EXPECT_TRUE(goxKOVAAssetUtils::isWorkingFolder(fromUTF8(tmp)));
    EXPECT_TRUE(goxKOVAAssetUtils::isWorkingFolder(fromUTF8(package)));

    // Folders the plug-in did not make keep their files.
    for (const std::string& folder : {tmp, package})
        fs::remove(folder + toUTF8(goxKOVAAssetUtils::kWorkingFolderMarker));
    TempHome::write(tmp + "mine.txt", "x");
    TempHome::write(package + "mine.zip", "x");
    goxKOVAUtils::startup();
    EXPECT_TRUE(fs::exists(tmp + "mine.txt"));
    EXPECT_TRUE(fs::exists(package + "mine.zip"));
}

// Another live process of the same process folder holds its lock: a start leaves tmp as it is
// and the log says why; a process of another process folder does not keep this one's start from
// emptying its own; once the other is gone, the next start empties tmp.
TEST(HostUtils, AStartEmptiesTmpOnlyWhenNoOtherProcessOfItsFolderRuns)
{
    TempHome home;
    const std::string tmp = toUTF8(goxKOVAAssetUtils::getFolderPath(goxKOVAAssetUtils::kTmpFolder));
    const std::string package = toUTF8(goxKOVAAssetUtils::getFolderPath(goxKOVAAssetUtils::kPackageFolder));
    fs::create_directories(tmp + "AutoPage-host-1");
    TempHome::write(tmp + "AutoPage-host-1/AutoPageTemp.indd", "another run's pages");
    TempHome::write(tmp + "SectionTemplate[PUB1]-0.indd", "another run's template");
    TempHome::write(package + "f.png", "another run's download");
    // Another process's lock: a descriptor of its own, as another process holds it.
    const auto lockOf = [](const std::string& folder) {
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(::flock(fd, LOCK_SH), 0);
        return fd;
    };
    const int other = lockOf(home.processFolder());
    kovatest::CachedLog log;
    goxKOVAUtils::startup();
    EXPECT_EQ(TempHome::read(tmp + "AutoPage-host-1/AutoPageTemp.indd"), "another run's pages");
    EXPECT_EQ(TempHome::read(tmp + "SectionTemplate[PUB1]-0.indd"), "another run's template");
    EXPECT_EQ(TempHome::read(package + "f.png"), "another run's download");
    EXPECT_EQ(log.count("The folder " + tmp + " is not emptied at this start: another process of this process folder is running"), 1u);
    ::close(other);

    // A process of another folder (a runner of its own instance folder) holds that folder only.
    const std::string elsewhere = home.path() + "/kova-gox/indesign-2/";
    fs::create_directories(elsewhere);
    const int second = lockOf(elsewhere);
    goxKOVAUtils::startup();
    EXPECT_FALSE(fs::exists(tmp + "AutoPage-host-1"));
    EXPECT_FALSE(fs::exists(tmp + "SectionTemplate[PUB1]-0.indd"));
    EXPECT_FALSE(fs::exists(package + "f.png"));
    ::close(second);

    // This process holds its folder's lock, shared, from its start on: another start is not alone.
    const int probe = ::open(home.processFolder().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(probe, 0);
    EXPECT_NE(::flock(probe, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(::flock(probe, LOCK_SH | LOCK_NB), 0);
    ::close(probe);
}

// A racing process of the same user that swaps a folder inside the process folder's tmp for a
// link to a folder elsewhere, again and again while the server edition starts, never gets the
// clean-up to delete what the link points to: the link is removed as an entry of tmp, the folder
// is emptied through what it is, and the folder elsewhere keeps every byte across every start.
TEST(HostUtils, AStartsCleanUpNeverEmptiesTheFolderASwappedLinkPointsTo)
{
    TempHome home;
    host::Session::current().setServerEdition(true);
    const std::string tmp = toUTF8(goxKOVAAssetUtils::getFolderPath(goxKOVAAssetUtils::kTmpFolder));
    goxKOVAUtils::startup();
    ASSERT_TRUE(goxKOVAAssetUtils::isWorkingFolder(fromUTF8(tmp)));
    fs::create_directories(tmp + "sub/deeper");
    TempHome::write(tmp + "sub/deeper/old.indd", "old");
    // Kept whole by every start, so "sub" is never emptied and stays to be swapped.
    fs::create_directories(tmp + "sub/rendererTmp");
    TempHome::write(tmp + "sub/rendererTmp/render.tmp", "kept");
    TempHome::write(tmp + "sub/old.png", "old");
    const std::string outside = home.path() + "/outside/";
    fs::create_directories(outside + "deeper");
    TempHome::write(outside + "precious.indd", "the user's document");
    TempHome::write(outside + "deeper/image.png", "the user's image");
    TempHome::write(outside + toUTF8(goxKOVAAssetUtils::kWorkingFolderMarker), "");
    const auto before = kovatest::folderContents(outside);
    // Starts until a few hundred swaps were made (bounded in starts and time).
    kovatest::FolderSwapper swapper(tmp, outside, "sub");
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (int start = 0; start < 20000 && swapper.swaps() < 300 && std::chrono::steady_clock::now() < end; ++start) {
        goxKOVAUtils::startup();
        if (kovatest::folderContents(outside) != before)
            break;
    }
    const size_t swaps = swapper.stop();
    host::Session::current().setServerEdition(false);
    EXPECT_GT(swaps, 0u);
    EXPECT_EQ(kovatest::folderContents(outside), before);
    EXPECT_TRUE(goxKOVAAssetUtils::isWorkingFolder(fromUTF8(tmp)));
}

// A chain of `depth` folders named "d" below the folder open as `fd`, made through descriptors
// (its deeper paths are longer than any path can be); `file` is written at each depth named in
// `files`. The descriptor of the deepest folder, or -1.
int makeFolderChain(int fd, int depth, const std::map<int, std::string>& files)
{
    int at = ::dup(fd);
    for (int level = 1; at >= 0 && level <= depth; ++level) {
        const int next = ::mkdirat(at, "d", 0755) == 0 ? ::openat(at, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
        ::close(at);
        at = next;
        if (const auto file = files.find(level); at >= 0 && file != files.end()) {
            const int out = ::openat(at, file->second.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            ::close(out);
        }
    }
    return at;
}

// Whether the chain below the folder open as `fd` is `depth` deep and holds `file` at its bottom.
bool chainEndsIn(int fd, int depth, const std::string& file)
{
    int at = ::dup(fd);
    for (int level = 0; at >= 0 && level < depth; ++level) {
        const int next = ::openat(at, "d", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close(at);
        at = next;
    }
    struct stat st;
    const bool holds = at >= 0 && ::fstatat(at, file.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    if (at >= 0)
        ::close(at);
    return holds;
}

// Removes the chain "d" below the folder open as `fd` with everything in it, a piece of a
// thousand folders at a time (its part below each piece moved up first), so that neither the
// paths nor the open descriptors it takes grow with its depth.
void removeFolderChain(int fd)
{
    for (bool more = true; more;) {
        std::vector<int> levels{::dup(fd)};
        while (levels.size() <= 1000) {
            const int next = ::openat(levels.back(), "d", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (next < 0)
                break;
            levels.push_back(next);
        }
        more = levels.size() > 1000 && ::renameat(levels.back(), "d", fd, "rest") == 0;
        for (size_t i = levels.size(); i-- > 1;) {
            std::vector<std::string> names;
            goxTemporaryFile::entries(levels[i], names);
            for (const std::string& name : names)
                ::unlinkat(levels[i], name.c_str(), 0);
            ::close(levels[i]);
            ::unlinkat(levels[i - 1], "d", AT_REMOVEDIR);
        }
        ::close(levels[0]);
        if (more)
            ::renameat(fd, "rest", fd, "d");
    }
}

// Runs the start on a thread of a 2 MB stack, as a host may give it: the exit code of a process
// that does so (0 when it returned and logged where its walk stopped once, 3 when it did not).
void startOnASmallStack()
{
    const kovatest::CachedLog log;
    pthread_attr_t attributes;
    ::pthread_attr_init(&attributes);
    ::pthread_attr_setstacksize(&attributes, 2 << 20);
    pthread_t thread;
    if (::pthread_create(&thread, &attributes, [](void*) -> void* { goxKOVAUtils::startup(); return nullptr; },
                         nullptr) != 0)
        std::_Exit(2);
    ::pthread_join(thread, nullptr);
    std::_Exit(log.count("deeper than a path can name") == 1 ? 0 : 3);
}

// A chain of folders in tmp deeper than any path can name is walked, without recursion, only as
// deep as a path within the system's limit reaches, on a small stack; the files within that
// depth are deleted, the folders the walk emptied are removed, the part below stays, and one line
// says where the walk stopped.
TEST(HostUtils, AStartWalksADeepFolderChainOnlyAsDeepAsAPathReaches)
{
    TempHome home;
    kovatest::ProcessFolderChanges changes;
    // In memory where the system has such a folder: a disk takes seconds to remove the chain. It
    // is the home of the default process folder, not a "PF" set in the preferences: this process
    // would take that folder's lock, and the start below, in a process of its own, would not be
    // alone there.
    char pattern[] = "/dev/shm/kovatestXXXXXX";
    const char* inMemory = ::mkdtemp(pattern);
    if (inMemory)
        ::setenv("HOME", inMemory, 1);  // the test home puts HOME back
    const std::string root = inMemory ? std::string(inMemory) : home.path();
    const std::string pf = root + "/kova-gox/indesign/";
    const std::string tmp = toUTF8(goxKOVAAssetUtils::getFolderPath(goxKOVAAssetUtils::kTmpFolder));
    fs::create_directories(tmp + "emptied/a/b");
    TempHome::write(tmp + "emptied/a/b/old.png", "old");
    TempHome::write(tmp + "emptied/old.indd", "old");
    const int tmpFd = ::open(tmp.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(tmpFd, 0);
    const int depth = 19000;
    const int bottom = makeFolderChain(tmpFd, depth, {{10, "shallow.txt"}, {depth, "bottom.txt"}});
    EXPECT_GE(bottom, 0);
    ::close(bottom);

    EXPECT_EXIT(startOnASmallStack(), ::testing::ExitedWithCode(0), "");
    EXPECT_FALSE(fs::exists(tmp + "emptied"));
    EXPECT_FALSE(chainEndsIn(tmpFd, 10, "shallow.txt"));
    EXPECT_TRUE(chainEndsIn(tmpFd, depth, "bottom.txt"));
    EXPECT_TRUE(goxKOVAAssetUtils::isWorkingFolder(fromUTF8(tmp)));
    removeFolderChain(tmpFd);
    ::close(tmpFd);
    std::error_code ec;
    fs::remove_all(root, ec);
}

TEST(HostUtils, LogFilesAreListedByExactExtension)
{
    TempHome home;
    for (const char* name : {"a.log", "b.txt", "c.LOG", "d.xml", "e", "f.log.gz"})
        TempHome::write(home.path() + "/" + name, "");
    std::vector<std::wstring> names;
    goxKOVAUtils::getLogFilesInDirectory(fromUTF8(home.path()), names);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::wstring>{L"a.log", L"b.txt"}));
    EXPECT_TRUE(goxKOVAUtils::directoryExists(fromUTF8(home.path())));
    EXPECT_FALSE(goxKOVAUtils::directoryExists(fromUTF8(home.path() + "/a.log")));
}

TEST(HostUtils, ServerEditionAndDocumentsFolder)
{
    TempHome home;
    host::Session& session = host::Session::current();
    session.setServerEdition(false);
    EXPECT_FALSE(goxKOVAUtils::runningAsServer());
    EXPECT_EQ(toUTF8(goxKOVAUtils::getDocumentsFolder()), home.path() + "/Documents/");
    EXPECT_EQ(toUTF8(inKOVAAssetUtils::getDocumentFile(L"../x.indd")), home.path() + "/Documents/.._x.indd");
    session.setServerEdition(true);
    EXPECT_TRUE(goxKOVAUtils::runningAsServer());
    EXPECT_EQ(toUTF8(goxKOVAUtils::getDocumentsFolder()), home.processFolder() + "tmp/");
    session.setServerEdition(false);
}

TEST(HostUtils, SizeCasts)
{
    EXPECT_EQ(goxKOVAUtils::asInt(2147483647ul), 2147483647);
    EXPECT_EQ(goxKOVAUtils::asInt(2147483648ul), 0);
    EXPECT_EQ(goxKOVAUtils::asInt32(2147483648ul), 0);
    EXPECT_EQ(goxKOVAUtils::asLong(5ul), 5);
    ASSERT_FALSE(goxLog::it()->getCachedMessages().empty());
    EXPECT_EQ(goxLog::it()->getCachedMessages().back().message, "size_t too large for int32 2147483648\n");
}

TEST(HostUtils, PreferencesAreStoredInTheApplicationData)
{
    TempHome home;
    goxKOVAAppDataHolder prefs = goxKOVAUtils::getKOVAAppDataHolder(false);
    EXPECT_EQ(prefs, goxKOVAAppDataHolder());
    prefs.server = L"https://kova.example";
    prefs.soapTimeout = 30;
    goxKOVAUtils::setKOVAAppDataHolder(prefs);
    EXPECT_EQ(goxKOVAUtils::getKOVAAppDataHolder(false), prefs);
    // Kept by the logic plug-in's data interface on the session workspace.
    const host::UIDRef workspace = host::Session::current().GetSessionWorkspace();
    const IinKOVALogicAppPersistData* stored =
        workspace.GetDataBase()->query<IinKOVALogicAppPersistData>(workspace.GetUID());
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(&stored->getData(), &goxKOVAUtils::getKOVAAppDataHolder(false));
}

} // namespace

namespace {

TEST(HostUtils, FlushingScheduledCommandsReportsFailuresButNotCancels)
{
    host::Session& session = host::Session::current();
    session.clearAlerts();
    int ran = 0;
    host::CmdUtils::ScheduleCommand(std::make_unique<host::FunctionCommand>([&](host::Command&) { ++ran; }));
    host::CmdUtils::ScheduleCommand(std::make_unique<host::FunctionCommand>(
        [&](host::Command&) { host::Session::current().SetGlobalErrorCode(host::kCancel, u"cancelled"); }));
    goxKOVAUtils::flushScheduledCommands();
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(session.alerts().empty());
    EXPECT_EQ(session.GetGlobalErrorCode(), host::kCancel);  // a cancel is left as it is

    session.SetGlobalErrorCode(host::kSuccess);
    host::CmdUtils::ScheduleCommand(std::make_unique<host::FunctionCommand>(
        [&](host::Command&) { host::Session::current().SetGlobalErrorCode(5, u"disk full"); }));
    goxKOVAUtils::flushScheduledCommands();
    EXPECT_EQ(session.GetGlobalErrorCode(), host::kSuccess);
    ASSERT_EQ(session.alerts().size(), 1u);
    EXPECT_EQ(session.alerts()[0].text, u"Process Scheduled Commands failed (5 : disk full)\n");
    session.clearAlerts();
}

} // namespace

} // namespace ingoxKOVAUtilsTest
