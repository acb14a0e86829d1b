#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>

#include "goxAssetDetail.h"
#include "goxKOVAAssetUtils.h"
#include "goxReference.h"

namespace goxAssetDetailTest {

namespace {

goxAssetDetail asset(const std::wstring& name, const std::wstring& id, const std::wstring& path = L"")
{
    goxAssetDetail a;
    a.name = name;
    a.referenceType = goxAttribID(L"picture", 0, goxTransformation::ID());
    a.object = goxKOVAObjectRef(id, L"Asset");
    a.relativePath = path;
    return a;
}

TEST(goxAssetDetail, DefaultTextIsSixEmptyItemsTrueEmptyTwoZerosEmpty)
{
    EXPECT_EQ(goxAssetDetail().toString(), L", , , , , , true, , 0, 0, , ");
}

TEST(goxAssetDetail, TextListsTheElevenItemsInOrder)
{
    goxAssetDetail a = asset(L"front.jpg", L"4711", L"img/front.jpg");
    a.version = L"3";
    a.extraFlag = false;
    a.extraText = L"x";
    a.width = 123.4567;
    a.height = 1e7;
    a.transformation = L"thumb";
    a.content = {1, 2, 3};
    a.editDate.tm_year = 2024;
    EXPECT_EQ(a.toString(), L"front.jpg, picture, 4711, Asset, 3, img/front.jpg, false, x, 123.457, 1e+07, thumb, ");
}

TEST(goxAssetDetail, EqualityAndOrderUseOnlyTypeObjectNameAndPath)
{
    goxAssetDetail a = asset(L"n", L"1", L"p");
    goxAssetDetail b = a;
    b.content = {9};
    b.version = L"2";
    b.editDate.tm_mday = 5;
    b.width = 10;
    b.height = 20;
    b.extraText = L"other";
    b.transformation = L"t";
    EXPECT_TRUE(a == b);
    EXPECT_EQ(std::set<goxAssetDetail>({a, b}).size(), 1u);

    struct Case { goxAssetDetail other; const char* what; };
    goxAssetDetail typeDiffers = a;
    typeDiffers.referenceType = goxAttribID(L"picture2", 0, goxTransformation::ID());
    const Case cases[] = {
        {typeDiffers, "reference type"},
        {asset(L"n", L"2", L"p"), "object"},
        {asset(L"o", L"1", L"p"), "name"},
        {asset(L"n", L"1", L"q"), "relative path"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(a == c.other) << c.what;
        EXPECT_TRUE(a < c.other) << c.what;
        EXPECT_FALSE(c.other < a) << c.what;
    }
}

TEST(goxAssetDetail, CopyIsDeep)
{
    auto* source = new goxAssetDetail(asset(L"n", L"1"));
    source->content = {1, 2, 3};
    goxAssetDetail copy(*source);
    goxAssetDetail assigned;
    assigned = *source;
    delete source;
    EXPECT_EQ(copy.content, (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(assigned.object.getObjectID(), L"1");
}

// A folder of its own for files, on the file system of /tmp or of /dev/shm (another one here).
class Folder {
public:
    explicit Folder(const char* under) {
        std::string pattern = std::string(under) + "/asset-detail-XXXXXX";
        if (::mkdtemp(&pattern[0]))
            fPath = pattern + "/";
    }
    ~Folder() {
        std::error_code ec;
        if (!fPath.empty())
            std::filesystem::remove_all(fPath, ec);
    }
    const std::string& path() const { return fPath; }

private:
    std::string fPath;
};

void writeFile(const std::string& path, const std::string& bytes, mode_t mode) {
    std::ofstream(path, std::ios::binary) << bytes;
    ::chmod(path.c_str(), mode);
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

ino_t inode(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

mode_t bits(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Downloaded content is written from its file: moved there when the asset alone holds it (the
// same file, no byte copied), copied in blocks when a copy of the asset holds it too or the place
// lies on another file system; the download's file goes with the last asset holding it, and a
// refused place leaves both files as they were. A new file gets the download's permissions, a
// replaced one keeps its own; a place that holds the same bytes is left.
TEST(goxAssetDetail, DownloadedContentIsMovedOrCopiedFromItsFile)
{
    Folder here("/tmp"), other("/dev/shm");
    ASSERT_FALSE(here.path().empty());
    const std::string bytes(200000, 'x');
    // A download is made as any new file (0666 less the umask), and so is a new place.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    const mode_t fresh = (0666 & ~mask) | 0600;
    const mode_t kFresh = 01;
    const struct {
        const char* name;
        bool shared;
        bool otherFileSystem;
        const char* before;  // what the place holds first ("" nothing, "dir" a folder)
        mode_t beforeMode;
        int error;
        bool moved;
        mode_t mode;
    } cases[] = {
        {"alone, a new file", false, false, "", 0, 0, true, kFresh},
        {"shared", true, false, "", 0, 0, false, kFresh},
        {"alone, on another file system", false, true, "", 0, 0, false, kFresh},
        {"alone, replacing a file", false, false, "old", 0604, 0, true, 0604},
        {"alone, a folder in the way", false, false, "dir", 0, EISDIR, false, 0},
        {"alone, a read-only file in the way", false, false, "old", 0444, EACCES, false, 0444},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.otherFileSystem && other.path().empty())
            continue;
        const std::string download = here.path() + "download-1";
        const std::string place = (c.otherFileSystem ? other.path() : here.path()) + "placed.png";
        writeFile(download, bytes, fresh);
        const ino_t downloaded = inode(download);
        if (std::string(c.before) == "dir")
            std::filesystem::create_directory(place);
        else if (*c.before)
            writeFile(place, c.before, c.beforeMode);
        {
            goxAssetDetail a = asset(L"placed.png", L"1");
            a.contentFile = std::make_shared<goxAssetContentFile>(download, bytes.size());
            std::unique_ptr<goxAssetDetail> copy(c.shared ? new goxAssetDetail(a) : nullptr);
            EXPECT_TRUE(a.hasContent());
            EXPECT_EQ(a.contentSize(), bytes.size());
            EXPECT_EQ(a.writeContent(place, 0666, goxKOVAAssetUtils::kUnflushed), c.error);
            // Put in place, the download's file goes, unless another asset holds it.
            const bool kept = c.shared || c.error != 0;
            EXPECT_EQ(std::filesystem::exists(download), kept);
            if (c.error == 0) {
                EXPECT_EQ(readFile(place), bytes);
                EXPECT_EQ(inode(place) == downloaded, c.moved);
                EXPECT_EQ(a.contentBytes().size(), bytes.size());
            }
            if (c.mode != 0) {
                EXPECT_EQ(bits(place), c.mode == kFresh ? fresh : c.mode);
            }
            copy.reset();
            EXPECT_EQ(std::filesystem::exists(download), kept);
        }
        EXPECT_FALSE(std::filesystem::exists(download));
        std::error_code ec;
        std::filesystem::remove_all(place, ec);
    }
    // A place that already holds the bytes is left as it is; the download goes all the same.
    const std::string download = here.path() + "download-2";
    const std::string place = here.path() + "same.png";
    writeFile(download, bytes, 0640);
    writeFile(place, bytes, 0600);
    const ino_t before = inode(place);
    {
        goxAssetDetail a = asset(L"same.png", L"1");
        a.contentFile = std::make_shared<goxAssetContentFile>(download, bytes.size());
        EXPECT_EQ(a.writeContent(place, 0666, goxKOVAAssetUtils::kUnflushed | goxKOVAAssetUtils::kKeepSame), 0);
        EXPECT_EQ(inode(place), before);
    }
    EXPECT_FALSE(std::filesystem::exists(download));
    EXPECT_EQ(readFile(place), bytes);
}

TEST(goxReference, EqualityComparesEveryMember)
{
    goxReference a;
    a.refType = 2;
    a.startPos = 1;
    a.endPos = 4;
    a.attribute = goxAttribID(L"A1", 2, goxTransformation::ID());
    a.object = goxKOVAObjectRef(L"123", L"Product");
    a.assets = {asset(L"n", L"1")};
    EXPECT_TRUE(a == goxReference(a));

    std::vector<goxReference> variants(7, a);
    variants[0].refType = 3;
    variants[1].startPos = 0;
    variants[2].endPos = 5;
    variants[3].attribute = goxAttribID(L"A1", 0, goxTransformation::ID());
    variants[4].object = goxKOVAObjectRef(L"123", L"Asset");
    variants[5].assets.push_back(asset(L"m", L"2"));
    variants[6].assets = {asset(L"n", L"1", L"other")};
    for (size_t i = 0; i < variants.size(); ++i)
        EXPECT_FALSE(a == variants[i]) << i;

    // Asset members outside the identity do not make references differ.
    goxReference c = a;
    c.assets[0].content = {7};
    EXPECT_TRUE(a == c);
}

} // namespace

} // namespace goxAssetDetailTest
