// The host shims: paragraph style lookup, transforms, and file access by path.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "host/DocumentData.h"
#include "host/FunctionCommand.h"
#include "host/Geometry.h"
#include "host/Hierarchy.h"
#include "host/StyleGroupHierarchy.h"
#include "host/StyleGroupManager.h"
#include "host/StyleInfo.h"
#include "inKOVACompatUtils.h"

namespace inKOVACompatUtilsTest {

using namespace host;

namespace {

// Exercises the helpers that look up paragraph styles, convert coordinates and open or delete
// files by path. The style tests grow a tree of groups and styles below the root group of a new
// document, then look names up through its workspace. The transform test builds its own document
// with one frame nested in another, and the file tests work in temporary folders that they remove
// at the end.
class StyleFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = Session::current().newDocument();
        // The objects are reached in a chain: the document's root object names the workspace, and
        // the workspace's style manager names the root group.
        workspace = UIDRef(db, db->query<DocumentData>(db->GetRootUID())->workspace);
        root = db->query<StyleGroupManager>(workspace.GetUID())->rootHierarchy;
    }
    void TearDown() override { Session::current().closeDocument(db); }

    UID add(UID parent, ClassID cls, const std::u16string& name)
    {
        UID uid = kInvalidUID;
        FunctionCommand command([&](Command&) {
            uid = db->createObject(cls);
            // The link is stored on both sides, since the tree can be walked down through children
            // and up through parent.
            db->modify<StyleGroupHierarchy>(uid)->parent = parent;
            db->modify<StyleGroupHierarchy>(parent)->children.push_back(uid);
            // A style keeps its name in StyleInfo, a group in its hierarchy entry, so the name
            // goes where that class is searched by.
            if (cls == kParaStyleBoss)
                db->modify<StyleInfo>(uid)->name = name;
            else
                db->modify<StyleGroupHierarchy>(uid)->groupName = name;
        });
        EXPECT_EQ(Session::current().commands().process(command), kSuccess);
        return uid;
    }
    UID find(const std::u16string& name) { return inKOVACompatUtils::getParaStyleUID(workspace, PMString(name)); }

    Database* db = nullptr;
    UIDRef workspace;
    UID root = kInvalidUID;
};

std::string tempFolder(const std::string& name)
{
    // The process id keeps test runs that happen at the same time out of each other's folders.
    auto path = std::filesystem::temp_directory_path() / ("kova-compat-" + std::to_string(::getpid()) + "-" + name);
    std::filesystem::create_directories(path);
    return path.string();
}

} // namespace

TEST_F(StyleFixture, StylesByNameByHostPathAndByColonPath)
{
    const UID catalogue = add(root, kStyleGroupBoss, u"Catalogue");
    const UID body = add(catalogue, kParaStyleBoss, u"Body");
    const UID prices = add(root, kStyleGroupBoss, u"Prices");
    // A second "Body" in another group, so a bare name is ambiguous and only a path can reach this
    // one.
    const UID otherBody = add(prices, kParaStyleBoss, u"Body");
    // The inner call returns the UID of the new group "Inner", which becomes the parent of
    // "Small".
    const UID nested = add(add(prices, kStyleGroupBoss, u"Inner"), kParaStyleBoss, u"Small");

    EXPECT_EQ(find(u"Body"), body);  // the first in hierarchy order
    EXPECT_EQ(find(u"Catalogue:Body"), body);
    // The same path with U+E00B as the separator in place of the colon.
    EXPECT_EQ(find(u"Catalogue\uE00BBody"), body);
    EXPECT_EQ(find(u"Prices:Body"), otherBody);
    EXPECT_EQ(find(u"Prices:Inner:Small"), nested);
    EXPECT_EQ(find(u"[Basic Paragraph]"), inKOVACompatUtils::getDefaultParaStyleUID(workspace));
    EXPECT_NE(inKOVACompatUtils::getDefaultParaStyleUID(workspace), kInvalidUID);
    EXPECT_EQ(find(u"Nothing"), kInvalidUID);
    EXPECT_EQ(find(u"Catalogue"), kInvalidUID);  // a group is not a style
    // The part after the last colon is empty and matches no style, and the group before it isn't
    // returned instead.
    EXPECT_EQ(find(u"Prices:"), kInvalidUID);
}

TEST(inKOVACompatUtils, StylesOfAHandWrittenTemplate)
{
    std::string error;
    Database* db = Session::current().openDocument(std::string(KOVA_SOURCE_DIR) + "/samples/templates/paragraph-styles.json", error);
    ASSERT_NE(db, nullptr) << error;
    const UIDRef workspace(db, db->query<DocumentData>(db->GetRootUID())->workspace);
    // The expected UIDs are the ones written in the template, so renumbering its objects means
    // changing these numbers too.
    EXPECT_EQ(inKOVACompatUtils::getParaStyleUID(workspace, PMString(u"Catalogue:Body")), 6u);
    EXPECT_EQ(inKOVACompatUtils::getParaStyleUID(workspace, PMString(u"Body")), 6u);
    EXPECT_EQ(inKOVACompatUtils::getDefaultParaStyleUID(workspace), 4u);
    Session::current().closeDocument(db);
}

TEST_F(StyleFixture, NoWorkspaceNoStyle)
{
    // A null reference has no database to query, so both lookups must return before using one.
    EXPECT_EQ(inKOVACompatUtils::getDefaultParaStyleUID(UIDRef::gNull), kInvalidUID);
    EXPECT_EQ(inKOVACompatUtils::getParaStyleUID(UIDRef::gNull, PMString(u"Body")), kInvalidUID);
    // The document object is no workspace.
    EXPECT_EQ(inKOVACompatUtils::getDefaultParaStyleUID(db->GetRootRef()), kInvalidUID);
}

TEST(inKOVACompatUtils, ForwardsAndTransforms)
{
    EXPECT_EQ(inKOVACompatUtils::getCurrentISession(), &Session::current());
    EXPECT_EQ(inKOVACompatUtils::getInnerCoordinateSpace(), (CoordinateSpace{2, PMMatrix()}));
    EXPECT_EQ(inKOVACompatUtils::getPasteboardCoordinateSpace(), (CoordinateSpace{0, PMMatrix()}));
    EXPECT_EQ(inKOVACompatUtils::getPathBoundsKind(), 1);
    EXPECT_EQ(inKOVACompatUtils::getPageItemContentType(), 1);
    EXPECT_EQ(inKOVACompatUtils::getXMLNameString(L"KOVAPLACE").units(), u"KOVAPLACE");

    Session& session = Session::current();
    constexpr ClassID kFrame = 0x7e30;
    session.registry().registerClass(kFrame, "CompatFrame", {IID_IHIERARCHY, IID_IGEOMETRY});
    Database* db = session.newDocument();
    UID spread = kInvalidUID, frame = kInvalidUID;
    FunctionCommand build([&](Command&) {
        spread = db->createObject(kFrame);
        frame = db->createObject(kFrame);
        // Only the parent link is set, which is enough because the conversions climb from the item
        // upwards.
        db->modify<Hierarchy>(frame)->parent = spread;
        // The last two numbers are the x and y offsets: the spread shifts by 500, 0 and the frame
        // by -100, 30, so frame to pasteboard is 400, 30 in total.
        db->modify<Geometry>(spread)->innerToParent = PMMatrix{1, 0, 0, 1, 500, 0};
        db->modify<Geometry>(frame)->innerToParent = PMMatrix{1, 0, 0, 1, -100, 30};
    });
    ASSERT_EQ(session.commands().process(build), kSuccess);
    const UIDRef item(db, frame);
    PMRect rect{0, 0, 50, 20};
    inKOVACompatUtils::InnerToPasteboard(item, rect);
    // x runs from 0 + 400 to 50 + 400, and y from 0 + 30 to 20 + 30.
    EXPECT_EQ(rect, (PMRect{400, 30, 450, 50}));
    inKOVACompatUtils::PasteboardToInner(item, rect);
    EXPECT_EQ(rect, (PMRect{0, 0, 50, 20}));
    inKOVACompatUtils::InnerToParent(item, rect);
    // Only the frame's own offset applies here, so 0 to 50 becomes -100 to -50 without the
    // spread's 500.
    EXPECT_EQ(rect, (PMRect{-100, 30, -50, 50}));
    PMRect board{400, 30, 450, 50};
    // Takes off just the spread's offset, 400 - 500 = -100, which gives the same rectangle as
    // going from inner to parent.
    inKOVACompatUtils::PasteboardToParent(item, board);
    EXPECT_EQ(board, (PMRect{-100, 30, -50, 50}));
    PMPoint point{1, 2};
    inKOVACompatUtils::InnerToPasteboard(item, point);
    EXPECT_EQ(point, (PMPoint{401, 32}));
    inKOVACompatUtils::PasteboardToInner(item, point);
    EXPECT_EQ(point, (PMPoint{1, 2}));
    session.closeDocument(db);
}

TEST(inKOVACompatUtils, FopenTheFileOrANameInTheFolder)
{
    const std::string folder = tempFolder("fopen");
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the file is opened for reading.
    std::ofstream(folder + "/inside.txt") << "inside";
    FILE* named = inKOVACompatUtils::fopen(IDFile(folder), "rb", "inside.txt");
    ASSERT_NE(named, nullptr);
    char text[16] = {};
    // Reading at most 15 bytes into the zeroed buffer leaves a terminator for the string
    // comparison below.
    EXPECT_EQ(std::fread(text, 1, sizeof text - 1, named), 6u);
    EXPECT_STREQ(text, "inside");
    std::fclose(named);
    // Without a name, the path itself is the file to open.
    FILE* direct = inKOVACompatUtils::fopen(IDFile(folder + "/inside.txt"), "rb", nullptr);
    ASSERT_NE(direct, nullptr);
    std::fclose(direct);
    EXPECT_EQ(inKOVACompatUtils::fopen(IDFile(folder + "/missing.txt"), "rb", nullptr), nullptr);
    EXPECT_EQ(inKOVACompatUtils::fopen(IDFile(), "rb", nullptr), nullptr);
    EXPECT_EQ(inKOVACompatUtils::idFileToPath(IDFile(folder)).GetPlatformString(), folder);
    // A path is given only for something that exists; a missing file yields an empty string.
    EXPECT_TRUE(inKOVACompatUtils::idFileToPath(IDFile(folder + "/missing.txt")).IsEmpty());
    std::filesystem::remove_all(folder);
}

TEST(inKOVACompatUtils, FopenRefusesAJoinedPathLongerThanItsBuffer)
{
    // A folder whose path is a little short of the limit, holding a file whose name is the part of
    // a longer name that would fit: a cut path would open that file instead.
    std::string folder = tempFolder("long");
    const std::string base = folder;
    // Adds folder names of at most 201 characters, short enough for usual file systems, until the
    // path is 118 to 120 bytes below the limit.
    while (folder.size() < inKOVACompatUtils::kMaxPathBytes - 120)
        folder += "/" + std::string(std::min<size_t>(200, inKOVACompatUtils::kMaxPathBytes - 120 - folder.size()) + 1, 'd');
    std::filesystem::create_directories(folder);
    const std::string longName(200, 'n');
    // The 1 is for the slash, so folder, slash and this many characters make exactly
    // kMaxPathBytes; the result is 117 to 119, well below the 200 of the long name.
    const size_t fits = inKOVACompatUtils::kMaxPathBytes - folder.size() - 1;
    ASSERT_LT(fits, longName.size());
    std::ofstream(folder + "/" + longName.substr(0, fits)) << "wrong file";

    // The joined path is more than 80 bytes too long, and null shows that it was refused rather
    // than cut to the file written above.
    EXPECT_EQ(inKOVACompatUtils::fopen(IDFile(folder), "rb", longName.c_str()), nullptr);
    FILE* exact = inKOVACompatUtils::fopen(IDFile(folder), "rb", longName.substr(0, fits).c_str());
    EXPECT_NE(exact, nullptr);  // a path of exactly the limit still opens
    if (exact)
        std::fclose(exact);
    // Removes the top folder, because folder now names only the deepest level.
    std::filesystem::remove_all(base);
}

TEST(inKOVACompatUtils, DeleteFile)
{
    const std::string folder = tempFolder("delete");
    const std::string path = folder + "/gone.txt";
    std::ofstream(path) << "x";
    // Each byte is widened to one character, which gives the right path as long as it is plain
    // ASCII.
    EXPECT_TRUE(inKOVACompatUtils::deleteFile(std::wstring(path.begin(), path.end())));
    EXPECT_FALSE(std::filesystem::exists(path));
    // The file is already gone, so a second delete reports false instead of success.
    EXPECT_FALSE(inKOVACompatUtils::deleteFile(std::wstring(path.begin(), path.end())));
    EXPECT_FALSE(inKOVACompatUtils::deleteFile(L""));
    std::filesystem::remove_all(folder);
}

} // namespace inKOVACompatUtilsTest
