// The root of a document's structure: every new and every loaded document has one, saved and
// read back once; elements without content under it; a text frame's element data that of its
// story; and copies of tagged frames that leave their source's element behind.
#include <filesystem>

#include <gtest/gtest.h>

#include "LayoutFixture.h"
#include "support/TempHome.h"
#include "host/HostText.h"
#include "host/LayoutCommands.h"
#include "host/Structure.h"
#include "host/TextCommands.h"
#include "host/TextFrames.h"

namespace StructureRootTest {

using namespace host;
using namespace layout_test;

// Fixture whose tests make or open their documents themselves, so it sets nothing up beyond its
// base class. The members fit any of those documents, because the document comes in with the
// arguments: as a Database, a UIDRef or an XMLReference.
class StructureRootTest : public LayoutTest {
protected:
    // Bound while the fixture is constructed, which gtest does before it calls SetUp, so no
    // document is open yet at this point.
    const XMLElementCommands& elements = *QueryUtils<XMLElementCommands>();
    const XMLUtils& utils = *QueryUtils<XMLUtils>();

    // Walks the whole tag list and counts, because a lookup by name gives back a single UID and
    // could not tell one tag from two with the same name.
    static size_t tagsNamed(const Database& db, const std::u16string& name)
    {
        size_t count = 0;
        for (UID tag : QueryUtils<XMLUtils>()->QueryTagList(&db)->tags)
            count += db.query<XMLTag>(tag)->name == name ? 1 : 0;
        return count;
    }
};

TEST_F(StructureRootTest, NewAndLoadedDocumentsHaveTheirRootOnce)
{
    Database* fresh = newDocument();
    const XMLElement* root = utils.QueryRootElement(fresh).Instantiate();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetTagString(), u"Root");
    EXPECT_EQ(root->GetParent(), kInvalidXMLReference);
    EXPECT_FALSE(fresh->isModified()) << "the root comes with the document";

    // A hand-written file without any structure, and the sample catalogue.
    std::string error;
    // The text lists the document object alone and gives 2 as the next UID, so the root element
    // found below does not come from the text but had to be added for this document.
    auto bare = DocumentFile::fromText(R"({"format":"kova-host-document","version":1,"root":1,"nextUID":2,"objects":[{"uid":1,"class":"Document"}]})",
                                       session.registry(), session.commands().journal(), error);
    ASSERT_NE(bare, nullptr) << error;
    const XMLReference bareRoot = utils.QueryRootElement(bare.get());
    ASSERT_NE(bareRoot, kInvalidXMLReference);
    EXPECT_NE(bare->query<XMLElement>(bareRoot.GetUID()), nullptr);
    Database* loaded = catalogue();
    ASSERT_NE(utils.QueryRootElement(loaded).Instantiate(), nullptr);

    // Saved and read back: the same root, and still one "Root" tag.
    TempHome home;
    const std::string path = (std::filesystem::path(home.path()) / "rooted.json").string();
    ASSERT_TRUE(session.saveDocumentAs(*loaded, path, error)) << error;
    auto reread = DocumentFile::read(path, session.registry(), session.commands().journal(), error);
    ASSERT_NE(reread, nullptr) << error;
    // The two references lie in different databases, so their UIDs are compared and not the
    // references themselves.
    EXPECT_EQ(utils.QueryRootElement(reread.get()).GetUID(), utils.QueryRootElement(loaded).GetUID());
    // An equal next UID shows that reading handed out no new UID, as it would have if a second
    // root element or tag had been made.
    EXPECT_EQ(reread->nextUID(), loaded->nextUID());
    EXPECT_EQ(tagsNamed(*reread, u"Root"), 1u);
}

TEST_F(StructureRootTest, ElementsWithoutContentGoWhereTheyAreAskedFor)
{
    Database* db = newDocument();
    const XMLReference root = utils.QueryRootElement(db);
    XMLReference first, second;
    ASSERT_EQ(elements.CreateElementForContent(u"Mark", kInvalidUID, UIDRef(db, kInvalidUID), root, 0, &first), kSuccess);
    // Asks for index 0 again, so this element takes the first place and the one made before it
    // moves on to index 1.
    ASSERT_EQ(elements.CreateElementForContent(u"Mark", kInvalidUID, UIDRef(db, kInvalidUID), root, 0, &second), kSuccess);
    EXPECT_EQ(root.Instantiate()->GetNthChild(0), second);
    EXPECT_EQ(root.Instantiate()->GetNthChild(1), first);
    EXPECT_EQ(first.Instantiate()->GetContentKind(), kXMLContentNone);
    EXPECT_EQ(first.Instantiate()->GetContentItem(), kInvalidUID);

    // Below an element without content too; never inside a text range.
    XMLReference nested;
    ASSERT_EQ(elements.CreateElementForContent(u"Mark", kInvalidUID, UIDRef(db, kInvalidUID), first, -1, &nested), kSuccess);
    EXPECT_EQ(nested.Instantiate()->GetParent(), first);
    const UID story = TextCommands::NewStory(*db, u"hello");
    XMLReference range;
    // Covers "he" of "hello", so the content of Range is a stretch of text between two markers. An
    // element without content has no position in that text, which is why the next call is refused.
    ASSERT_EQ(elements.CreateElement(u"Range", kInvalidUID, UIDRef(db, story), 0, 2, kInvalidXMLReference, true, 0, &range),
              kSuccess);
    // Starts out as a valid reference on purpose: that it is invalid afterwards proves the refused
    // call cleared it, which a default reference could not show.
    XMLReference refused = root;
    EXPECT_NE(elements.CreateElementForContent(u"Mark", kInvalidUID, UIDRef(db, kInvalidUID), range, 0, &refused), kSuccess);
    EXPECT_EQ(refused, kInvalidXMLReference);
    takeError();
}

TEST_F(StructureRootTest, TextFramesAnswerWithTheirStoryAndCopiesLeaveTheElementBehind)
{
    Database* db = newDocument();
    const UID layer = db->query<Hierarchy>(spreads(*db).GetNthSpreadUID(0))->GetChildUID(1);
    const UID spline = TextFrames::CreateTextFrame(UIDRef(db, layer), {0, 0, 100, 100}, 1);
    const UID story = TextFrames::storyOf(*db, spline);
    // Nothing is tagged yet, so the frame answers with the invalid reference. This is the state
    // the answers after tagging are compared with.
    EXPECT_EQ(utils.QueryXMLReferenceData(UIDRef(db, spline))->GetReference(), kInvalidXMLReference);
    XMLReference storyElement;
    ASSERT_EQ(elements.CreateElementForContent(u"Story", kInvalidUID, UIDRef(db, story), kInvalidXMLReference, -1,
                                               &storyElement),
              kSuccess);
    // The element was made for the story, yet both the spline and the text frame belonging to it
    // answer with it.
    EXPECT_EQ(utils.QueryXMLReferenceData(UIDRef(db, spline))->GetReference(), storyElement);
    EXPECT_EQ(utils.QueryXMLReferenceData(UIDRef(db, TextFrames::textFrameOf(*db, spline)))->GetReference(), storyElement);

    const UID frame = makeFrame(*db, layer, {200, 0, 300, 100});
    XMLReference frameElement;
    ASSERT_EQ(elements.CreateElementForContent(u"Frame", kInvalidUID, UIDRef(db, frame), kInvalidXMLReference, -1,
                                               &frameElement),
              kSuccess);
    auto copy = CmdUtils::CreateCommand(kCopyCmdBoss);
    // The copy command's data is given a bare pointer to this handler, so the variable has to live
    // until the command has been processed.
    auto handler = CreateObject<DataExchangeHandler>(kDataExchangeHandlerBoss);
    copy->query<CopyCmdData>()->Set(copy.get(), new UIDList(db, {frame}), UIDRef(db, layer), handler.get());
    ASSERT_EQ(process(copy.get()), kSuccess) << HostText::toUTF8(takeError());
    ASSERT_EQ(copy->GetItemList().size(), 1u);
    // The copy is a new item without an element. Sharing the source's element would leave two
    // items claiming one element, while its content is a single item.
    EXPECT_EQ(utils.QueryXMLReferenceData(copy->GetItemList().GetRef(0))->GetReference(), kInvalidXMLReference);
    EXPECT_EQ(utils.QueryXMLReferenceData(UIDRef(db, frame))->GetReference(), frameElement);
}

} // namespace StructureRootTest
