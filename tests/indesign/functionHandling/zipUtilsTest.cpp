// The package packer, read back with minizip's unzip interface.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <unzip.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "MacFileSystemIterator.h"
#include "goxKOVAAssetUtils.h"
#include "goxKOVAStringUtils.h"
#include "support/LinkSwapper.h"
#include "support/TempHome.h"
#include "zipUtils.h"

namespace zipUtilsTest {

namespace {

namespace fs = std::filesystem;

struct Entry {
    std::string bytes;
    tm_unz date{};
    uLong dosDate = 0;
    uLong externalAttributes = 0;
};

struct Archive {
    bool opened = false;
    std::string comment;
    std::vector<std::string> names;  // in archive order
    std::map<std::string, Entry> entries;
};

Archive readArchive(const std::string& path)
{
    Archive archive;
    unzFile unz = unzOpen(path.c_str());
    if (!unz)
        return archive;
    archive.opened = true;
    char comment[256] = {};
    if (unzGetGlobalComment(unz, comment, sizeof comment) >= 0)
        archive.comment = comment;
    for (int rc = unzGoToFirstFile(unz); rc == UNZ_OK; rc = unzGoToNextFile(unz)) {
        unz_file_info info;
        char name[512] = {};
        unzGetCurrentFileInfo(unz, &info, name, sizeof name, nullptr, 0, nullptr, 0);
        Entry entry;
        entry.date = info.tmu_date;
        entry.dosDate = info.dosDate;
        entry.externalAttributes = info.external_fa;
        unzOpenCurrentFile(unz);
        char block[4096];
        for (int got; (got = unzReadCurrentFile(unz, block, sizeof block)) > 0;)
            entry.bytes.append(block, static_cast<size_t>(got));
        unzCloseCurrentFile(unz);
        archive.names.push_back(name);
        archive.entries[name] = entry;
    }
    unzClose(unz);
    return archive;
}

std::string bytesOf(size_t size, char seed)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(seed + (i * 7919) % 251);
    return bytes;
}

class ZipPackage : public ::testing::Test {
protected:
    std::string package() const
    {
        return goxKOVAStringUtils::toUTF8(goxKOVAAssetUtils::getFolderPath(goxKOVAAssetUtils::kPackageFolder));
    }
    void put(const std::string& relative, const std::string& bytes) const
    {
        const fs::path path = package() + relative;
        fs::create_directories(path.parent_path());
        TempHome::write(path.string(), bytes);
    }
    // The top-level documents in the order the folder walk returns them.
    std::vector<std::string> documentsInWalkOrder() const
    {
        std::vector<std::string> names;
        MacFileSystemIterator walk;
        walk.setStartingPath(goxKOVAStringUtils::fromUTF8(package()), L"");
        std::wstring entry;
        for (bool more = walk.findFirstFile(entry); more; more = walk.findNextFile(entry)) {
            const std::string path = goxKOVAStringUtils::toUTF8(entry);
            if (!walk.isDirectory(entry) && path.size() > 5 && path.substr(path.size() - 5) == ".indd")
                names.push_back(fs::path(path).filename().string());
        }
        return names;
    }

    TempHome home;
};

TEST_F(ZipPackage, AnEmptyFolderLeavesThePathUnchanged)
{
    std::string path = "unchanged";
    EXPECT_TRUE(zipUtils::zipPackage(path));
    EXPECT_EQ(path, "unchanged");
}

TEST_F(ZipPackage, DocumentsAndFirstLevelFilesArePackedUnderTheirNames)
{
    const std::string first = bytesOf(40000, 'a');  // more than two blocks
    const std::string second = bytesOf(16384, 'b');  // exactly one block
    const std::string image = bytesOf(123, 'c');
    put("4.indd", first);
    put("5.indd", second);
    put("notes.txt", "not packed");
    put("noextension", "not packed");
    put("upper.INDD", "not packed");
    put("Links/optica-logo.png", image);
    put("Links/empty.bin", "");
    put("Links/deeper/hidden.png", "not packed");
    const std::vector<std::string> documents = documentsInWalkOrder();
    ASSERT_EQ(documents.size(), 2u);

    std::string path;
    ASSERT_TRUE(zipUtils::zipPackage(path));
    EXPECT_EQ(path, package() + documents[0] + ".zip");
    EXPECT_TRUE(fs::exists(package() + documents[0])) << "the first document stays until the package is delivered";
    EXPECT_TRUE(fs::exists(package() + documents[1]));
    EXPECT_TRUE(fs::exists(package() + "Links/optica-logo.png"));

    const Archive archive = readArchive(path);
    ASSERT_TRUE(archive.opened);
    EXPECT_EQ(archive.comment, "THIS IS A GLOBAL COMMENT");
    ASSERT_EQ(archive.names.size(), 4u);
    EXPECT_EQ(archive.names[0], documents[0]);
    const std::map<std::string, std::string> expected = {
        {"4.indd", first}, {"5.indd", second}, {"Links/optica-logo.png", image}, {"Links/empty.bin", ""}};
    for (const auto& [name, bytes] : expected) {
        const std::string stored = name == documents[0] ? name : (name.find('/') == std::string::npos ? "/" + name : name);
        ASSERT_TRUE(archive.entries.count(stored)) << stored;
        EXPECT_EQ(archive.entries.at(stored).bytes, bytes) << stored;
    }
}

TEST_F(ZipPackage, EveryEntryIsDatedByTheEpochInLocalTime)
{
    // The zone in force before comes back however the test ends, so that no later test runs
    // in another.
    struct ZoneBack {
        const char* old = std::getenv("TZ");
        const std::string saved = old ? old : "";
        ~ZoneBack()
        {
            if (old)
                ::setenv("TZ", saved.c_str(), 1);
            else
                ::unsetenv("TZ");
            ::tzset();
        }
    } zoneBack;
    for (const char* zone : {"UTC0", "EST5EDT"}) {
        SCOPED_TRACE(zone);
        ::setenv("TZ", zone, 1);
        ::tzset();
        const std::time_t epoch = 0;
        std::tm local{};
        ::localtime_r(&epoch, &local);
        put("a.indd", "document");
        put("Links/b.png", "image");
        std::string path;
        ASSERT_TRUE(zipUtils::zipPackage(path));
        const Archive archive = readArchive(path);
        ASSERT_EQ(archive.names.size(), 2u);
        for (const auto& [name, entry] : archive.entries) {
            SCOPED_TRACE(name);
            EXPECT_EQ(entry.date.tm_min, static_cast<uInt>(local.tm_min));
            EXPECT_EQ(entry.date.tm_hour, static_cast<uInt>(local.tm_hour));
            EXPECT_EQ(entry.date.tm_mday, static_cast<uInt>(local.tm_mday));
            EXPECT_EQ(entry.date.tm_mon, static_cast<uInt>(local.tm_mon));
            // The breakdown's year (since 1900) is stored as the DOS year offset from 1980.
            EXPECT_EQ(entry.date.tm_year, static_cast<uInt>(local.tm_year + 1980));
            EXPECT_EQ(entry.externalAttributes, 0u);
        }
        fs::remove_all(package());
        fs::create_directories(package());
    }
}

TEST_F(ZipPackage, AFileThatCannotBeReadFailsAndKeepsTheDocument)
{
    // A document that cannot be read whole: the archive is refused, the document stays and no
    // archive is left.
    put("a.indd", "document");
    fs::create_directories(package() + "Links");
    const std::string socketPath = package() + "Links/socket.png";
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, socketPath.c_str());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    std::string path;
    EXPECT_FALSE(zipUtils::zipPackage(path));
    EXPECT_EQ(path, "");
    EXPECT_TRUE(fs::exists(package() + "a.indd"));
    EXPECT_FALSE(fs::exists(package() + "a.indd.zip"));
    ::close(fd);
    fs::remove(socketPath);

    // Links are passed over, a broken one and one to a folder alike: only the files themselves
    // are packed.
    fs::remove(package() + "a.indd");
    put("b.indd", "document");
    fs::create_directories(package() + "folder");
    fs::create_directory_symlink(package() + "folder", package() + "a.indd");
    fs::create_symlink(package() + "missing.png", package() + "Links/broken.png");
    path.clear();
    ASSERT_TRUE(zipUtils::zipPackage(path));
    EXPECT_EQ(path, package() + "b.indd.zip");
    EXPECT_EQ(readArchive(path).names, std::vector<std::string>{"b.indd"});
    EXPECT_TRUE(fs::is_symlink(package() + "a.indd"));

    // A sub-folder but no document: nothing to add into, false.
    fs::remove_all(package());
    put("Links/c.png", "image");
    path.clear();
    EXPECT_FALSE(zipUtils::zipPackage(path));
    EXPECT_EQ(path, "");
}

// A link planted under the archive's name, a hard link to a file elsewhere or symbolic links
// swapped over the name while packages are packed, is replaced by the archive and never written
// through: the file elsewhere keeps every byte, and the package folder holds nothing new but the
// archive.
TEST_F(ZipPackage, TheArchiveNeverWritesThroughALinkUnderItsName)
{
    const std::string document = bytesOf(40000, 'a');
    put("a.indd", document);
    put("Links/b.png", "image");
    const std::string outside = home.path() + "/outside.zip";
    const std::string userText = bytesOf(3000, 'u');
    TempHome::write(outside, userText);
    const std::string name = package() + "a.indd.zip";
    fs::create_hard_link(outside, name);
    std::string path;
    ASSERT_TRUE(zipUtils::zipPackage(path));
    EXPECT_EQ(path, name);
    EXPECT_TRUE(TempHome::read(outside) == userText);
    EXPECT_EQ(fs::hard_link_count(outside), 1u);
    EXPECT_EQ(readArchive(path).names, (std::vector<std::string>{"a.indd", "Links/b.png"}));

    const int writes = kovatest::writeWhileSwappingLinks(name, outside, 200, [] {
        std::string packed;
        return zipUtils::zipPackage(packed);
    });
    EXPECT_GT(writes, 1);
    EXPECT_TRUE(TempHome::read(outside) == userText);
    ASSERT_TRUE(zipUtils::zipPackage(path));
    const Archive archive = readArchive(path);
    ASSERT_EQ(archive.names, (std::vector<std::string>{"a.indd", "Links/b.png"}));
    EXPECT_TRUE(archive.entries.at("a.indd").bytes == document);
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(package()))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    std::vector<std::string> expected = {"Links", "a.indd", "a.indd.zip",
                                         goxKOVAStringUtils::toUTF8(goxKOVAAssetUtils::kWorkingFolderMarker)};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(left, expected);
}

// A racing process of the same user swaps the folder the archive is written in for a link to a
// folder of the user's, again and again: nothing in that folder is written, replaced or removed
// through the link, and the archive is the package whole or not there: a writer's folder found
// in the package (this one's, or one another process left) is never packed.
TEST_F(ZipPackage, TheArchivesFolderSwappedForALinkLeavesTheFolderItPointsTo)
{
    put("a.indd", bytesOf(20000, 'a'));
    put("Links/b.png", "image");
    put(".part-1-1/left.png", "left behind");
    const std::string outside = home.path() + "/outside/";
    fs::create_directories(outside + "Links");
    TempHome::write(outside + "a.indd.zip", "the user's archive");
    TempHome::write(outside + "a.indd", "the user's document");
    TempHome::write(outside + "Links/c.png", "the user's image");
    const auto before = kovatest::folderContents(outside);
    const size_t swaps = kovatest::writeWhileSwappingFolders(package(), outside, 500, 60.0, [&] {
        std::string path;
        if (zipUtils::zipPackage(path))
            EXPECT_EQ(readArchive(path).names, (std::vector<std::string>{"a.indd", "Links/b.png"}));
        else
            EXPECT_FALSE(fs::exists(fs::symlink_status(package() + "a.indd.zip")));
        return !HasFailure();
    });
    EXPECT_GT(swaps, 0u);
    EXPECT_EQ(kovatest::folderContents(outside), before);
}

// A racing process of the same user that swaps a sub-folder of the package for a link to a
// folder elsewhere while the package is packed never gets a file from there into the archive:
// the folder is packed as what it is when it is opened, or passed over as a link, and the folder
// elsewhere keeps every byte.
TEST_F(ZipPackage, ASubFolderSwappedForALinkPacksNothingFromWhereItPoints)
{
    put("a.indd", bytesOf(20000, 'a'));
    // Images of the same names lie in both folders, with other bytes.
    const std::string outside = home.path() + "/outside/";
    fs::create_directories(outside);
    std::map<std::string, std::string> images;
    for (int n = 0; n < 8; ++n) {
        const std::string name = "image" + std::to_string(n) + ".png";
        images["Links/" + name] = bytesOf(3000 + n, 'i');
        put("Links/" + name, images["Links/" + name]);
        TempHome::write(outside + name, "the user's " + name);
    }
    TempHome::write(outside + "other.png", "the user's other image");
    const auto before = kovatest::folderContents(outside);
    // Packs until a few hundred swaps were made (bounded in runs and time).
    kovatest::FolderSwapper swapper(package(), outside, "Links");
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (int run = 0; run < 3000 && swapper.swaps() < 300 && std::chrono::steady_clock::now() < end; ++run) {
        std::string path;
        if (!zipUtils::zipPackage(path))
            continue;
        // The folder packed whole as it is, or passed over as a link.
        const Archive archive = readArchive(path);
        ASSERT_FALSE(archive.names.empty());
        EXPECT_EQ(archive.names[0], "a.indd");
        for (size_t n = 1; n < archive.names.size(); ++n) {
            const std::string& name = archive.names[n];
            ASSERT_TRUE(images.count(name)) << name;
            ASSERT_TRUE(archive.entries.at(name).bytes == images[name]) << name << " holds other bytes";
        }
        ASSERT_TRUE(archive.names.size() == 1 || archive.names.size() == 1 + images.size())
            << ::testing::PrintToString(archive.names);
    }
    const size_t swaps = swapper.stop();
    EXPECT_GT(swaps, 0u);
    EXPECT_EQ(kovatest::folderContents(outside), before);
}

// The three steps one by one make the same archive as the whole package: each writes a new file
// moved over the archive's name, the steps that add copying what is there first.
TEST_F(ZipPackage, TheStepsAddToTheArchiveOneByOne)
{
    put("a.indd", "first");
    put("b.indd", "second");
    put("Links/c.png", "image");
    std::string path;
    ASSERT_TRUE(zipUtils::createZipArchive(path));
    const std::string first = fs::path(path).stem().string();
    EXPECT_EQ(readArchive(path).names, std::vector<std::string>{first});
    ASSERT_TRUE(zipUtils::scanForFilesToAddToArchive(path));
    EXPECT_EQ(readArchive(path).names.size(), 3u);
    const std::string extra = home.path() + "/extra.txt";
    TempHome::write(extra, "extra");
    ASSERT_TRUE(zipUtils::addFileToZipArchive(path, L"more", goxKOVAStringUtils::fromUTF8(extra)));
    const Archive archive = readArchive(path);
    ASSERT_EQ(archive.names.size(), 4u);
    EXPECT_EQ(archive.names[0], first);
    EXPECT_EQ(archive.entries.at("more/extra.txt").bytes, "extra");
    EXPECT_EQ(archive.comment, "THIS IS A GLOBAL COMMENT");

    // Without an archive to add to, nothing is added and nothing made.
    std::string none = package() + "none.zip";
    EXPECT_FALSE(zipUtils::addFileToZipArchive(none, L"more", goxKOVAStringUtils::fromUTF8(extra)));
    EXPECT_FALSE(fs::exists(none));
}

} // namespace

} // namespace zipUtilsTest
