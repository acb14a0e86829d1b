// Placed graphics: PNG and JPEG imported at their native sizes, placed, relinked, copied; corrupt,
// missing and empty files refused; links and file streams.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "LayoutFixture.h"
#include "support/TempHome.h"
#include "host/FunctionCommand.h"
#include "host/DocumentLog.h"
#include "host/Graphics.h"
#include "host/HostText.h"
#include "host/SpreadDrawing.h"

namespace GraphicsTest {

using namespace host;
using namespace layout_test;

namespace {

// Gives the full path of a sample image in the source tree. Tests that damage or replace a file
// work on copyOf() instead, so the samples stay as they are.
std::string sample(const std::string& name)
{
    return std::string(KOVA_SOURCE_DIR) + "/samples/images/" + name;
}

// Each test gets a document with one empty frame of 200 × 150 and a temporary folder. The helpers
// build on one another: import() makes a loose item, place() puts it into the current frame, and
// linkOf() leads from the item to its link.
class GraphicsTest : public LayoutTest {
protected:
    Database* db = nullptr;
    UID frame = kInvalidUID;
    TempHome home;
    void SetUp() override
    {
        LayoutTest::SetUp();
        db = newDocument();
        const UID layer = spreads(*db).QueryNthSpread(0)->QueryLayer(layers(*db).FindByName(u"Layer 1"))->GetUID();
        frame = makeFrame(*db, layer, PMRect{100, 100, 300, 250});
    }
    // Turns the wrapping switch off even when a test stopped early at an ASSERT, since it would
    // otherwise carry over into the next test.
    void TearDown() override
    {
        GraphicsOps::setWrapImportsInContainer(false);
        LayoutTest::TearDown();
    }
    std::string uri(const std::string& path) { return URIUtils().FileToURI(IDFile(path)); }
    // Imports a file; the item (kInvalidUID on failure, the error text left set).
    UID import(const std::string& path)
    {
        auto cmd = CmdUtils::CreateCommand(kImportResourceCmdBoss);
        cmd->query<ImportResourceCmdData>()->Set(db, uri(path));
        return process(cmd.get()) == kSuccess ? cmd->GetItemList()[0] : kInvalidUID;
    }
    // Moves the item's own bounds by the offset and hands over two opposite corners, so the size
    // is kept and the item is not scaled: 14.4 × 7.2 at offset (10, 5) gives the corners (10, 5)
    // and (24.4, 12.2). The target is whatever the frame member holds at the time; a test may
    // point it at another frame first.
    ErrorCode place(UID item, double x, double y)
    {
        auto cmd = CmdUtils::CreateCommand(kPlaceItemInGraphicFrameCmdBoss);
        const PMRect b = db->query<Geometry>(item)->bounds;
        cmd->query<PlacePIData>()->Set(UIDRef(db, frame), {PMPoint{b.left + x, b.top + y}, PMPoint{b.right + x, b.bottom + y}}, false);
        cmd->SetItemList(UIDList(db, {item}));
        return process(cmd.get());
    }
    UID linkOf(UID item) { return db->query<LinkObject>(item)->link; }
    // Writes the first bytes of a sample into the temporary folder, the whole file by default and
    // an empty one for 0. The count is part of the name, so copies cut at different lengths do not
    // overwrite each other, while the extension stays.
    std::string copyOf(const std::string& name, size_t keep = std::string::npos)
    {
        std::ifstream in(sample(name), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        const std::string path = home.path() + "/" + std::to_string(keep) + "-" + name;
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before its path is returned.
        std::ofstream(path, std::ios::binary) << bytes.substr(0, keep);
        return path;
    }
};

TEST_F(GraphicsTest, PngAndJpegComeInAtTheirNativeSizes)
{
    // Sizes are in points, pixels × 72 / dpi: 60 px at 300 dpi is 14.4, and 40 px at 144 dpi is
    // 20.
    const struct {
        const char* file;
        const char* format;
        double width, height, dpi;
    } cases[] = {
        {"sample-300dpi.png", "PNG", 14.4, 7.2, 300},    // 60 × 30 px
        {"sample-nodensity.png", "PNG", 50, 25, 72},     // no resolution: 72 dpi
        {"sample-144dpi.jpg", "JPEG", 20, 10, 144},      // 40 × 20 px
    };
    for (const auto& c : cases) {
        const UID item = import(sample(c.file));
        ASSERT_NE(item, kInvalidUID) << c.file << HostText::toUTF8(takeError());
        EXPECT_EQ(db->GetClass(item), kImageItemBoss);
        const ImageData& image = *db->query<ImageData>(item);
        EXPECT_EQ(HostText::toUTF8(image.format), c.format);
        EXPECT_EQ(image.xResolution, c.dpi) << c.file;
        // An imported item's bounds start at the origin, so right and bottom are its width and
        // height.
        EXPECT_NEAR(db->query<Geometry>(item)->bounds.right, c.width, 1e-9) << c.file;
        EXPECT_NEAR(db->query<Geometry>(item)->bounds.bottom, c.height, 1e-9) << c.file;
        const Link& link = *db->query<LinkManager>(db->GetRootUID())->QueryLinkByUID(linkOf(item));
        EXPECT_EQ(link.GetFullPath(), sample(c.file));
        EXPECT_EQ(HostText::toUTF8(link.GetShortName()), c.file);
        // The connection is checked from both ends: the item names its link, and the link manager
        // finds that same link by the item.
        EXPECT_EQ(db->query<LinkManager>(db->GetRootUID())->QueryLinksByObjectUID(item), std::vector<UID>{linkOf(item)});
    }
    // Placed into the frame at an offset, sent to the back, scaled against its native size.
    const UID item = import(sample("sample-300dpi.png"));
    const UID second = import(sample("sample-144dpi.jpg"));
    ASSERT_EQ(place(item, 10, 5), kSuccess);
    ASSERT_EQ(place(second, 0, 0), kSuccess);
    // Children are listed back to front, so the item placed later comes last.
    EXPECT_EQ(db->query<Hierarchy>(frame)->children, (std::vector<UID>{item, second}));
    // The expectation is built from the frame's own pasteboard position, so the test does not
    // depend on where the spread lies there.
    EXPECT_EQ(pasteboard(*db, item), (PMRect{pasteboard(*db, frame).left + 10, pasteboard(*db, frame).top + 5,
                                            pasteboard(*db, frame).left + 10 + 14.4, pasteboard(*db, frame).top + 5 + 7.2}));
    auto back = CmdUtils::CreateCommand(kSendToBackCmdBoss);
    back->SetItemList(UIDList(db, {second}));
    ASSERT_EQ(process(back.get()), kSuccess);
    // Index 0 is the back: sending the second image there moves it ahead of the first in the list.
    EXPECT_EQ(db->query<Hierarchy>(frame)->GetChildUID(0), second);
    EXPECT_NE(place(item, 0, 0), kSuccess) << "a placed item is placed once";
    // Takes the error left by the refused command, so it is not still pending for the steps that
    // follow.
    takeError();
    double sx = 0, sy = 0;
    // The item was placed at its native size, so its scale is exactly 1.
    ASSERT_TRUE(TransformFacade().GetItemScale(UIDRef(db, item), CoordinateSpace{1, PMMatrix()}, &sx, &sy));
    EXPECT_EQ(sx, 1.0);
}

TEST_F(GraphicsTest, CorruptMissingAndEmptyFilesAreRefusedAndChangeNothing)
{
    const std::string text = home.path() + "/notes.txt";
    std::ofstream(text) << "plain text";
    const struct {
        std::string path;
        const char16_t* says;
    } cases[] = {
        {copyOf("sample-300dpi.png", 60), u"is corrupt"},     // cut inside the image data
        {copyOf("sample-144dpi.jpg", 300), u"is corrupt"},
        {copyOf("sample-144dpi.jpg", 0), u"does not exist or is empty"},
        {home.path() + "/missing.png", u"does not exist or is empty"},
    };
    for (const auto& c : cases) {
        // The document as text before the attempt; comparing it afterwards shows that a refused
        // import left nothing behind.
        const std::string before = LayoutTest::text(*db);
        EXPECT_EQ(import(c.path), kInvalidUID) << c.path;
        EXPECT_NE(takeError().find(c.says), std::u16string::npos) << c.path;
        EXPECT_TRUE(sameAs(*db, before)) << c.path;
    }
    const UID other = import(text);
    ASSERT_NE(other, kInvalidUID);
    // A file that is no image is not an error: it comes in as an item of its own class, which the
    // graphic frame test does not accept.
    EXPECT_EQ(db->GetClass(other), kPlacedNonGraphicItemBoss);
    EXPECT_FALSE(PageItemTypeUtils().IsGraphicFrame(UIDRef(db, other)));
    // The test switch wraps an image in a container.
    GraphicsOps::setWrapImportsInContainer(true);
    const UID box = import(sample("sample-300dpi.png"));
    ASSERT_NE(box, kInvalidUID);
    // With the switch on, the import reports the container, and the image is its first child.
    EXPECT_EQ(db->GetClass(box), kGroupItemBoss);
    EXPECT_EQ(db->GetClass(db->query<Hierarchy>(box)->GetChildUID(0)), kImageItemBoss);
}

TEST_F(GraphicsTest, RelinkKeepsTheItemForTheSameFormatAndReplacesItOtherwise)
{
    const UID item = import(sample("sample-300dpi.png"));
    ASSERT_EQ(place(item, 0, 0), kSuccess);
    const UID link = linkOf(item);
    const LinkFacade& facade = *QueryUtils<LinkFacade>();
    UID newLink = kInvalidUID;
    // PNG to PNG: the item and the link both keep their UIDs, and only the content changes, the
    // bounds going from 14.4 × 7.2 to 50 × 25.
    ASSERT_EQ(facade.RelinkLink(UIDRef(db, link), uri(sample("sample-nodensity.png")), 0, &newLink), kSuccess);
    EXPECT_EQ(newLink, link);
    EXPECT_EQ(db->query<Hierarchy>(frame)->children, std::vector<UID>{item});
    EXPECT_EQ(db->query<Geometry>(item)->bounds, (PMRect{0, 0, 50, 25}));
    const std::string before = LayoutTest::text(*db);
    // The same format again, but cut short: the relink fails, and the document must equal the
    // state after the first relink.
    EXPECT_NE(facade.RelinkLink(UIDRef(db, link), uri(copyOf("sample-300dpi.png", 60)), 0, &newLink), kSuccess);
    takeError();
    EXPECT_TRUE(sameAs(*db, before));
    // PNG to JPEG: the image item is replaced at the same place in the frame, while the link keeps
    // its UID and points to the new item.
    ASSERT_EQ(facade.RelinkLink(UIDRef(db, link), uri(sample("sample-144dpi.jpg")), 0, &newLink), kSuccess);
    const UID replacement = db->query<Hierarchy>(frame)->GetChildUID(0);
    EXPECT_NE(replacement, item);
    // The old item is deleted from the database, not merely taken out of the frame.
    EXPECT_EQ(db->GetClass(item), kInvalidClass);
    EXPECT_EQ(db->query<Link>(link)->item, replacement);
    EXPECT_EQ(db->query<Geometry>(replacement)->bounds, (PMRect{0, 0, 20, 10}));
    IDFile file;
    ASSERT_TRUE(LinkUtils().GetLinkFile(UIDRef(db, link), file));
    EXPECT_EQ(file.GetPath(), sample("sample-144dpi.jpg"));
    // Deleting the image takes its link along.
    FunctionCommand del([&](Command&) { PageItemOps::deleteItem(*db, replacement); });
    ASSERT_EQ(process(&del), kSuccess);
    EXPECT_EQ(db->GetClass(link), kInvalidClass);
    // The manager's list is checked as well as the link object, since a UID left in it would point
    // to nothing.
    EXPECT_TRUE(db->query<LinkManager>(db->GetRootUID())->links.empty());
}

TEST_F(GraphicsTest, CopiesGetTheirOwnLinksRelativePathsAndFileStreams)
{
    const UID item = import(sample("sample-144dpi.jpg"));
    ASSERT_EQ(place(item, 0, 0), kSuccess);
    Database* other = newDocument();
    const UID layer = spreads(*other).QueryNthSpread(0)->QueryLayer(layers(*other).FindByName(u"Layer 1"))->GetUID();
    std::vector<UID> copies;
    // Only the frame is named; its image and the image's link must come along into the other
    // document.
    FunctionCommand copy([&](Command&) { copies = PageItemOps::copyItems(*db, {frame}, *other, layer, PMPoint{0, 0}); });
    ASSERT_EQ(process(&copy), kSuccess);
    const UID copiedImage = other->query<Hierarchy>(copies.at(0))->GetChildUID(0);
    const UID copiedLink = other->query<LinkObject>(copiedImage)->link;
    // The copied link must point to the copied image. A UID carried over from the source document
    // would mean nothing in this one.
    EXPECT_EQ(other->query<Link>(copiedLink)->item, copiedImage);
    EXPECT_EQ(other->query<LinkManager>(other->GetRootUID())->links, std::vector<UID>{copiedLink});
    // Saved with a relative path, the link reads from the document's folder.
    std::string error;
    // The document has to be saved before the path is made relative, because its file's folder is
    // what the path is read against.
    ASSERT_TRUE(session.saveDocumentAs(*db, home.path() + "/doc.json", error)) << error;
    std::filesystem::copy_file(sample("sample-144dpi.jpg"), home.path() + "/pic.jpg");
    FunctionCommand relative([&](Command&) { db->modify<Link>(linkOf(item))->path = "pic.jpg"; });
    ASSERT_EQ(process(&relative), kSuccess);
    EXPECT_EQ(db->query<Link>(linkOf(item))->GetFullPath(), home.path() + "/pic.jpg");
    // Opened again as a copy (a template is opened so too), it has no file of its own, and its
    // relative link still reads from the folder of the file it came from.
    ASSERT_TRUE(session.saveDocument(*db, error)) << error;
    // The last argument opens the file as a copy, so the new document has no path of its own and a
    // later save cannot land on the original.
    Database* copyOfDoc = session.openDocument(home.path() + "/doc.json", error, true);
    ASSERT_NE(copyOfDoc, nullptr) << error;
    EXPECT_EQ(copyOfDoc->filePath(), "");
    const LinkManager& copiedLinks = *copyOfDoc->query<LinkManager>(copyOfDoc->GetRootUID());
    ASSERT_EQ(copiedLinks.links.size(), 1u);
    EXPECT_EQ(copiedLinks.QueryLinkByUID(copiedLinks.links[0])->GetFullPath(), home.path() + "/pic.jpg");
    // The copy is the test's own to close: the tests after it expect no document of this one.
    session.closeDocument(copyOfDoc);
    // File streams tell a missing or empty file.
    EXPECT_EQ(StreamUtil::CreateFileStreamRead(IDFile(home.path() + "/none")), nullptr);
    // An existing file without any bytes gives no stream, just like a missing one.
    EXPECT_EQ(StreamUtil::CreateFileStreamRead(IDFile(copyOf("sample-144dpi.jpg", 0))), nullptr);
    auto out = StreamUtil::CreateFileStreamWrite(IDFile(home.path() + "/out.xml"));
    ASSERT_NE(out, nullptr);
    out->Write("<a/>");
    // Success of a write is told by Close(), not by Write(), so a caller has to look at its
    // result.
    EXPECT_TRUE(out->Close());
    EXPECT_EQ(StreamUtil::CreateFileStreamRead(IDFile(home.path() + "/out.xml"))->bytes(), "<a/>");
    // The writer does not create missing folders; it gives no stream at all.
    EXPECT_EQ(StreamUtil::CreateFileStreamWrite(IDFile(home.path() + "/no/such/folder.xml")), nullptr);
    // A write that cannot reach the disk says so and leaves the old file.
    FileStreamWrite::setWriteFailure(true);
    // Opening the stream and writing to it go through even with the failure switched on, and only
    // Close() reports it. The switch is shared by later streams, so it is turned off before the
    // old content is read back.
    auto failing = StreamUtil::CreateFileStreamWrite(IDFile(home.path() + "/out.xml"));
    failing->Write("<b/>");
    EXPECT_FALSE(failing->Close());
    FileStreamWrite::setWriteFailure(false);
    EXPECT_EQ(StreamUtil::CreateFileStreamRead(IDFile(home.path() + "/out.xml"))->bytes(), "<a/>");
    // On Linux each write to this device fails for lack of space, which tests a real failure
    // beside the simulated one. Systems without the device skip this part.
    if (std::filesystem::exists("/dev/full")) {
        auto full = StreamUtil::CreateFileStreamWrite(IDFile("/dev/full"));
        full->Write("<a/>");
        EXPECT_FALSE(full->Close());
    }
}

TEST_F(GraphicsTest, DrawingEmbedsAPlacedImageClippedToItsFrameOrMarksAMissingLink)
{
    const std::string png = copyOf("sample-300dpi.png");
    const UID item = import(png);
    ASSERT_EQ(place(item, 10, 5), kSuccess);
    const UID spread = spreads(*db).QueryNthSpread(0)->GetUID();
    std::ifstream in(png, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // The PNG's bytes in Base64, read back with the standard decoder of this test.
    auto decode = [](const std::string& text) {
        std::string out;
        uint32_t bits = 0;
        int count = 0;
        for (char c : text) {
            const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
            const size_t v = alphabet.find(c);
            if (v == std::string::npos)
                break;
            bits = bits << 6 | static_cast<uint32_t>(v);
            if ((count += 6) >= 8)
                out += static_cast<char>(bits >> (count -= 8) & 0xff);
        }
        return out;
    };
    // The searches below run in nesting order, each starting where the one before it was found:
    // the clip group, the item's group, then the image element.
    std::string svg = SpreadDrawing::toSVG(*db, spread);
    // The image at its offset in the frame, inside the frame's clip.
    const std::string itemGroup =
        "<g class=\"item\" id=\"item-" + std::to_string(item) + "\" transform=\"matrix(1 0 0 1 10 5)\">";
    const size_t clip = svg.find("<g clip-path=\"url(#clip-" + std::to_string(item) + ")\">");
    ASSERT_NE(clip, std::string::npos) << svg;
    // The clip has the frame's size, 300 − 100 by 250 − 100, and not the image's.
    EXPECT_NE(svg.find("<clipPath id=\"clip-" + std::to_string(item) + "\"><rect x=\"0\" y=\"0\" width=\"200\" height=\"150\"/>"),
              std::string::npos) << svg;
    const size_t group = svg.find(itemGroup, clip);
    ASSERT_NE(group, std::string::npos) << svg;
    const std::string image = "<image x=\"0\" y=\"0\" width=\"14.4\" height=\"7.2\" preserveAspectRatio=\"none\" "
                              "href=\"data:image/png;base64,";
    const size_t at = svg.find(image, group);
    ASSERT_NE(at, std::string::npos) << svg;
    // The data runs from the end of the searched prefix to the next quote, the one that closes the
    // attribute.
    const size_t start = at + image.size();
    // The decoded bytes equal the file, so the image is embedded as it is and not encoded anew.
    EXPECT_EQ(decode(svg.substr(start, svg.find('"', start) - start)), bytes);
    EXPECT_EQ(svg.find("missing-link"), std::string::npos);

    // Without its file (gone, or no longer an image) the frame is drawn with the mark instead.
    for (const std::string& damage : {std::string(), std::string("plain text")}) {
        std::filesystem::remove(png);
        if (!damage.empty())
            std::ofstream(png, std::ios::binary) << damage;
        // The document is untouched between the drawings, so the change in the result comes from
        // the file being read anew each time.
        svg = SpreadDrawing::toSVG(*db, spread);
        EXPECT_EQ(svg.find("<image"), std::string::npos);
        EXPECT_NE(svg.find("<g class=\"missing-link\""), std::string::npos) << svg;
        EXPECT_NE(svg.find(">missing link</text>"), std::string::npos);
        EXPECT_NE(svg.find("id=\"item-" + std::to_string(frame) + "\""), std::string::npos);
        // These seven characters are the closing tag and its line end, showing that the drawing
        // was finished despite the missing image.
        EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
    }

    // A template opened as a copy has no folder of its own: its relative link is read from the
    // folder of the file it came from.
    std::string error;
    Database* copy = session.openDocument(std::string(KOVA_SOURCE_DIR) + "/samples/templates/structure.json", error, true);
    ASSERT_NE(copy, nullptr) << error;
    // The folder is passed in by the caller here, because the copy's own path is empty.
    svg = SpreadDrawing::toSVG(*copy, spreads(*copy).QueryNthSpread(0)->GetUID(),
                               std::string(KOVA_SOURCE_DIR) + "/samples/templates");
    EXPECT_NE(svg.find("href=\"data:image/jpeg;base64,"), std::string::npos);
    EXPECT_EQ(svg.find("missing-link"), std::string::npos);
    session.closeDocument(copy);
}

} // namespace

} // namespace GraphicsTest

namespace GraphicsTest {
namespace {

// What the signals test plug-in's responders saw: which responder, the signal, the document and
// the link command's links.
struct Seen {
    // The tag given to the responder at registration, which tells responders for the same signal
    // apart.
    int responder;
    ServiceID signal;
    // Null for a signal that carries no document data; likewise the links stay empty without link
    // data.
    const Database* document;
    std::vector<UID> links;
};
// Shared by all the recording responders in the order they are called. The fixture empties it
// before and after each test.
std::vector<Seen> gSeen;

class RecordingResponder : public IResponder {
public:
    explicit RecordingResponder(int tag) : fTag(tag) {}
    // A signal may lack either kind of data, so both are asked for and tested for null. The UIDs
    // are copied into the record, which therefore stays readable once the command is gone.
    void Respond(ISignalMgr* signalMgr) override
    {
        Seen seen{fTag, signalMgr->GetSignalID(), nullptr, {}};
        if (const DocumentSignalData* data = signalMgr->QueryDocumentSignalData())
            seen.document = data->GetDocument().GetDataBase();
        if (const LinkCmdSignalData* data = signalMgr->QueryLinkCmdSignalData())
            seen.links = data->GetCommand()->GetItemList().uids();
        gSeen.push_back(seen);
    }

private:
    int fTag;
};

// One provider standing for two services: HasMultipleIDs() answers true and GetServiceIDs() lists
// them, so the single GetServiceID() has only the invalid id to give.
class LinkServices : public IServiceProvider {
public:
    std::string GetName() const override { return "links"; }
    ServiceID GetServiceID() const override { return kInvalidService; }
    void GetServiceIDs(std::vector<ServiceID>& ids) const override
    {
        ids.push_back(kBeforeUpdateLinkSignalResponderService);
        ids.push_back(kAfterUpdateLinkSignalResponderService);
    }
    bool HasMultipleIDs() const override { return true; }
    bool IsDefaultServiceProvider() const override { return false; }
    int32_t GetInstantiationPolicy() const override { return 0; }
};

// Registers three responders' tags: 1 for each document signal, 2 as a second one for "during
// open", and 3 behind the provider of both link signals. The expected lists in the tests are
// written in these tags.
bool signalsEntry(PlugInRegistrar& registrar)
{
    registrar.setName("signalsTest", 0xa7d00);
    for (ServiceID service : {kAfterNewDocSignalResponderService, kDuringOpenDocSignalResponderService,
                              kAfterOpenDocSignalResponderService, kBeforeCloseDocSignalResponderService,
                              kOpenLayoutSignalResponderService})
        registrar.addResponder(service, std::make_shared<RecordingResponder>(1));
    // A second responder for one service runs after the first.
    registrar.addResponder(kDuringOpenDocSignalResponderService, std::make_shared<RecordingResponder>(2));
    registrar.addServiceProvider(std::make_unique<LinkServices>(), std::make_shared<RecordingResponder>(3));
    return true;
}

class SignalsTest : public GraphicsTest {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(session.plugIns().loadLinked("signalsTest", &signalsEntry, error)) << error;
        GraphicsTest::SetUp();
        // Cleared last, so signals raised while the base fixture made its document do not count in
        // the test.
        gSeen.clear();
    }
    void TearDown() override
    {
        // The base goes first, as closing documents may still raise signals; the record is emptied
        // after that. The clock is given back too, since a test may have fixed it.
        GraphicsTest::TearDown();
        session.setClock(std::nullopt);
        gSeen.clear();
    }
    // Reduces the record to tag and signal, so that order and number can be compared with one
    // list.
    std::vector<std::pair<int, ServiceID>> signals() const
    {
        std::vector<std::pair<int, ServiceID>> out;
        for (const Seen& s : gSeen)
            out.emplace_back(s.responder, s.signal);
        return out;
    }
};

} // namespace

TEST_F(SignalsTest, TheSessionRaisesDocumentSignalsToTheRespondersInRegistrationOrder)
{
    const std::string path = home.path() + "/signals.kdoc";
    std::string error;
    ASSERT_TRUE(session.saveDocumentAs(*db, path, error)) << error;
    ASSERT_TRUE(session.closeDocument(db));
    // The document is gone after closing, so the pointer is dropped and cannot be used by mistake.
    db = nullptr;
    // One entry in all: neither the save nor the end of closing reached a responder, only the
    // signal before closing.
    ASSERT_EQ(gSeen.size(), 1u);
    EXPECT_EQ(gSeen[0].signal, kBeforeCloseDocSignalResponderService);
    gSeen.clear();
    Database* opened = session.openDocument(path, error);
    ASSERT_NE(opened, nullptr) << error;
    // Both "during open" responders run, in the order they were registered, before the signal
    // after opening is raised.
    EXPECT_EQ(signals(), (std::vector<std::pair<int, ServiceID>>{{1, kDuringOpenDocSignalResponderService},
                                                                 {2, kDuringOpenDocSignalResponderService},
                                                                 {1, kAfterOpenDocSignalResponderService}}));
    for (const Seen& s : gSeen)
        EXPECT_EQ(s.document, opened);
    gSeen.clear();
    ASSERT_NE(session.openLayoutWindow(opened), nullptr);
    Database* made = session.newDocument();
    // Opening a window raises the layout signal for the existing document, and the new document
    // raises only its own signal after it.
    EXPECT_EQ(signals(), (std::vector<std::pair<int, ServiceID>>{{1, kOpenLayoutSignalResponderService},
                                                                 {1, kAfterNewDocSignalResponderService}}));
    EXPECT_EQ(gSeen.back().document, made);
    session.closeDocument(made);
    session.closeDocument(opened);
}

TEST_F(SignalsTest, UpdatingLinksRaisesBothLinkSignalsAndReadsTheFilesAgain)
{
    // Two frames showing one file, a third another file.
    const std::string shared = copyOf("sample-300dpi.png");
    const UID first = import(shared);
    ASSERT_EQ(place(first, 0, 0), kSuccess);
    const UID layer = spreads(*db).QueryNthSpread(0)->QueryLayer(layers(*db).FindByName(u"Layer 1"))->GetUID();
    // place() works on the frame member, so a new frame is stored there before each further image
    // is placed.
    frame = makeFrame(*db, layer, PMRect{300, 300, 400, 400});
    const UID second = import(shared);
    ASSERT_EQ(place(second, 0, 0), kSuccess);
    frame = makeFrame(*db, layer, PMRect{400, 400, 500, 500});
    const UID third = import(sample("sample-144dpi.jpg"));
    ASSERT_EQ(place(third, 0, 0), kSuccess);

    const std::optional<LinkInterface> a = LinkInterface::Query(UIDRef(db, linkOf(first)));
    const std::optional<LinkInterface> b = LinkInterface::Query(UIDRef(db, linkOf(second)));
    const std::optional<LinkInterface> c = LinkInterface::Query(UIDRef(db, linkOf(third)));
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(a->GetObject(), first);
    EXPECT_EQ(b->GetObject(), second);
    // Two links to one path share a resource though each has its own object; the link to the other
    // file has a different one.
    EXPECT_EQ(a->GetResource(), b->GetResource());
    EXPECT_NE(a->GetResource(), c->GetResource());
    // An image item's UID is not a link, so the query comes back empty.
    EXPECT_FALSE(LinkInterface::Query(UIDRef(db, first)));

    // The shared file changes: both items follow it.
    std::filesystem::copy_file(sample("sample-nodensity.png"), shared, std::filesystem::copy_options::overwrite_existing);
    const LinkFacade& facade = *QueryUtils<LinkFacade>();
    ASSERT_EQ(facade.UpdateAllLinks(*db), kSuccess);
    const std::vector<UID> links = {linkOf(first), linkOf(second), linkOf(third)};
    // One pair of signals covers the whole update, not one pair for each link, and both signals
    // carry all three links.
    EXPECT_EQ(signals(), (std::vector<std::pair<int, ServiceID>>{{3, kBeforeUpdateLinkSignalResponderService},
                                                                 {3, kAfterUpdateLinkSignalResponderService}}));
    for (const Seen& s : gSeen)
        EXPECT_EQ(s.links, links);
    EXPECT_EQ(db->query<Geometry>(first)->bounds, (PMRect{0, 0, 50, 25}));
    EXPECT_EQ(db->query<Geometry>(second)->bounds, (PMRect{0, 0, 50, 25}));

    // A file gone fails the update and changes nothing; the signals still come in pairs.
    gSeen.clear();
    std::filesystem::remove(shared);
    const std::string before = LayoutTest::text(*db);
    // The link whose file still exists comes first, so an update that stopped halfway would leave
    // a trace. The comparison below shows that none is left.
    EXPECT_NE(facade.UpdateLinks(UIDList(db, {linkOf(third), linkOf(first)})), kSuccess);
    takeError();
    EXPECT_TRUE(sameAs(*db, before));
    // The signal after the update is raised on failure too, so a responder that began something on
    // the first can rely on the second to end it.
    EXPECT_EQ(gSeen.size(), 2u);
}

TEST_F(SignalsTest, TheDocumentLogKeepsEverySaveNewestFirstInTheFile)
{
    const std::string path = home.path() + "/log.kdoc";
    std::string error;
    // A fixed clock gives each entry a known time, so the entries can be compared exactly.
    session.setClock(1000);
    ASSERT_TRUE(session.saveDocumentAs(*db, path, error)) << error;
    session.setClock(2000);
    // A save that cannot write its file leaves no entry.
    EXPECT_FALSE(session.saveDocumentAs(*db, home.path() + "/missing/log.kdoc", error));
    const IDocumentLog* log = db->query<IDocumentLog>(db->GetRootUID());
    ASSERT_NE(log, nullptr);
    ASSERT_TRUE(session.saveDocument(*db, error)) << error;
    // Two entries after three attempts: the failed save at 2000 added none, and the successful one
    // at the same time stands before the older entry.
    EXPECT_EQ(log->entries, (std::vector<DocumentLogEntry>{{2, 2000, true}, {2, 1000, true}}));
    ASSERT_TRUE(session.closeDocument(db));
    db = nullptr;

    // Another platform's entry and an unreadable one, written into the file.
    std::ifstream in(path);
    nlohmann::json file = nlohmann::json::parse(in);
    // Closed before the same path is written again below.
    in.close();
    for (nlohmann::json& object : file["objects"])
        if (object.contains("components") && object["components"].contains("DocumentLog")) {
            // Index 1 is the older entry, as the newest stands first. It becomes one of another
            // platform, and the text appended at the end is no entry at all.
            object["components"]["DocumentLog"][1] = {{"platform", 1}, {"time", 1000}};
            object["components"]["DocumentLog"].push_back("damaged");
        }
    std::ofstream(path) << file.dump();
    Database* opened = session.openDocument(path, error);
    ASSERT_NE(opened, nullptr) << error;
    log = opened->query<IDocumentLog>(opened->GetRootUID());
    ASSERT_NE(log, nullptr);
    // The unreadable entry still counts, so the indexes of the others do not shift.
    ASSERT_EQ(log->GetNumEntries(), 3);
    DocumentLogEntry entry;
    ASSERT_TRUE(log->GetNthEntry(1, entry));
    EXPECT_EQ(entry, (DocumentLogEntry{1, 1000, true}));
    // Index 2 exists but cannot be read, index 3 lies past the end; both answer false, so a caller
    // has to check the result even below GetNumEntries().
    EXPECT_FALSE(log->GetNthEntry(2, entry));
    EXPECT_FALSE(log->GetNthEntry(3, entry));
    session.closeDocument(opened);
}

} // namespace GraphicsTest
