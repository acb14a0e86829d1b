// Page item adornments of the stand-in host: the lists and their commands (each class once, undone
// with their sequence, refused without a list or class), the iteration by draw order, the frame
// types, the document fonts and the port's drawing, and a spread's picture with an item's
// adornment drawn over it.
#include <gtest/gtest.h>

#include "LayoutFixture.h"
#include "host/Adornments.h"
#include "host/Fonts.h"
#include "host/SpreadDrawing.h"
#include "host/ui/GraphicsPort.h"

namespace adornment_test {

using namespace layout_test;

// SetUp registers these two classes with different draw orders, 0x100 and 0x20, so that one item
// can hold both and a query by draw order has to tell them apart.
constexpr ClassID kTestAdornment = 0x7a0001;
constexpr ClassID kOtherAdornment = 0x7a0002;

// Outlines the item's path in red and says which item it drew.
class OutlineShape : public IAdornmentShape {
public:
    explicit OutlineShape(int32_t drawOrder) : fDrawOrder(drawOrder) {}
    int32_t GetDrawOrderBits() const override { return fDrawOrder; }
    void DrawAdornment(const UIDRef& shape, int32_t, GraphicsData* graphics, int32_t) override
    {
        const PathPageItem* path = shape.GetDataBase()->query<PathPageItem>(shape.GetUID());
        // The checks come before gsave, so that the early return for an item without a path, or a
        // drawing without a port, leaves no saved graphics state behind.
        if (!graphics || !graphics->GetGraphicsPort() || !path)
            return;
        ui::GraphicsPort* port = graphics->GetGraphicsPort();
        port->gsave();
        path->Setup(port);
        // The colour is set between gsave and grestore, so the red does not carry over into what
        // is drawn next. The picture test looks for it as #ff0000.
        port->setrgbcolor(1, 0, 0);
        port->stroke();
        port->grestore();
    }
    // Both bounds answer the item's own rectangle unchanged, so the outline claims no room beyond
    // the item.
    PMRect GetPaintedAdornmentBounds(const UIDRef&, int32_t, const PMRect& item, const PMMatrix&) override { return item; }
    PMRect GetPrintedAdornmentBounds(const UIDRef&, int32_t, const PMRect& item, const PMMatrix&) override { return item; }
    void AddToContentInkBounds(const UIDRef&, PMRect&) override {}
    double GetPriority() const override { return 0; }
    void Inval(const UIDRef&, int32_t) override {}
    bool WillPrint() const override { return false; }
    bool WillDraw(const UIDRef&, int32_t, int32_t) const override { return false; }
    bool HitTest(const UIDRef&, int32_t, const PMRect&) const override { return false; }

private:
    int32_t fDrawOrder;
};

class Adornments : public LayoutTest {
protected:
    void SetUp() override
    {
        LayoutTest::SetUp();
        // The registry is given a factory, not a shape. Both classes are made from the same C++
        // type, so only the class they are registered under and the draw order set them apart.
        AdornmentRegistry::registerAdornment(kTestAdornment, []() -> std::unique_ptr<IAdornmentShape> { return std::make_unique<OutlineShape>(0x100); });
        AdornmentRegistry::registerAdornment(kOtherAdornment, []() -> std::unique_ptr<IAdornmentShape> { return std::make_unique<OutlineShape>(0x20); });
    }
    void TearDown() override
    {
        // Registration goes through static functions and not through the fixture object, so it has
        // to be withdrawn here or it would still be there for the next test.
        AdornmentRegistry::unregisterAdornment(kTestAdornment);
        AdornmentRegistry::unregisterAdornment(kOtherAdornment);
        LayoutTest::TearDown();
    }
    // Runs one command for all the items, with the class as its data. A failure is only returned,
    // so a test that expects one takes the error itself before it goes on.
    static ErrorCode adorn(Database* db, std::vector<UID> items, ClassID adornment, bool add)
    {
        auto command = CmdUtils::CreateCommand(add ? kAddPageItemAdornmentCmdBoss : kRemovePageItemAdornmentCmdBoss);
        command->SetItemList(UIDList(db, items));
        command->query<ClassIDData>()->Set(adornment);
        return CmdUtils::ProcessCommand(command.get());
    }
    // Returns a copy, so the result does not change with later commands. The item must have an
    // adornment list, because the query's answer is used without a check.
    static std::vector<AdornmentEntry> entries(Database* db, UID item)
    {
        return db->query<PageItemAdornmentList>(item)->entries;
    }
    // The classes of the shapes that the item's list yields for the draw order (0 for one that
    // cannot be made).
    static std::vector<ClassID> shapes(Database* db, UID item, int32_t drawOrder)
    {
        std::vector<ClassID> out;
        auto iterator = db->query<PageItemAdornmentList>(item)->CreateIterator(drawOrder, 0);
        std::unique_ptr<IAdornmentShape> shape;
        // The iterator's answer says whether there was another entry, and the shape may still be
        // null. An entry whose class cannot be made therefore counts as 0 instead of being
        // dropped.
        while (iterator->GetNextAdornment(shape))
            out.push_back(shape ? shape->GetClass() : 0);
        return out;
    }
};

// Each class once per item, at its shape's draw order; removal only where present; both undone
// with their sequence; iteration by draw order; a class that cannot be made yields no shape.
TEST_F(Adornments, ListsAreChangedByTheirCommandsOnly)
{
    Database* db = catalogue();
    ASSERT_NE(db, nullptr);
    ASSERT_EQ(adorn(db, {cat::kFrame}, kTestAdornment, true), kSuccess);
    // The frame already has this class from the command before. The command still succeeds, the
    // frame keeps its single entry, and only the group gains one.
    ASSERT_EQ(adorn(db, {cat::kFrame, cat::kGroup}, kTestAdornment, true), kSuccess);
    ASSERT_EQ(adorn(db, {cat::kGroup}, kOtherAdornment, true), kSuccess);
    EXPECT_EQ(entries(db, cat::kFrame), (std::vector<AdornmentEntry>{{kTestAdornment, 0x100}}));
    // The group now holds both classes. 0x100 yields the first, 0x20 the second, and 0x40 matches
    // neither entry.
    EXPECT_EQ(shapes(db, cat::kGroup, 0x100), std::vector<ClassID>{kTestAdornment});
    EXPECT_EQ(shapes(db, cat::kGroup, 0x20), std::vector<ClassID>{kOtherAdornment});
    EXPECT_TRUE(shapes(db, cat::kGroup, 0x40).empty());
    // The entry stays in the list while its class is unavailable, so the expected result is one 0
    // and not an empty list.
    session.registry().setUnavailable(kTestAdornment);
    EXPECT_EQ(shapes(db, cat::kGroup, 0x100), std::vector<ClassID>{0});
    session.registry().setUnavailable(kTestAdornment, false);

    // The whole document as text is the baseline for both the aborted sequence and the refused
    // commands. At this point the frame has one entry and the group two.
    const std::string before = text(*db);
    CommandSequence* sequence = CmdUtils::BeginAbortableCmdSeq();
    // The button has no such entry. That does not fail the command, which still removes the
    // frame's.
    ASSERT_EQ(adorn(db, {cat::kFrame, cat::kButton}, kTestAdornment, false), kSuccess);
    EXPECT_TRUE(entries(db, cat::kFrame).empty());
    ASSERT_EQ(adorn(db, {cat::kButton}, kOtherAdornment, true), kSuccess);
    // Aborting has to take back two commands at once: the removal from the frame and the addition
    // to the button.
    CmdUtils::AbortCommandSequence(sequence);
    EXPECT_TRUE(sameAs(*db, before));
    EXPECT_EQ(entries(db, cat::kFrame).size(), 1u);

    // Refused, nothing changed: an item without list, no class data, an unknown class.
    db->hideComponent(cat::kGroupA, IID_IPAGEITEMADORNMENTLIST);
    // The button comes first and could take the adornment, but the group's missing list refuses
    // the whole command. The button's list must therefore still be empty.
    EXPECT_NE(adorn(db, {cat::kButton, cat::kGroupA}, kTestAdornment, true), kSuccess);
    EXPECT_FALSE(takeError().empty());
    EXPECT_TRUE(entries(db, cat::kButton).empty());
    EXPECT_NE(adorn(db, {cat::kButton}, 0x7a0999, true), kSuccess);
    takeError();
    auto bare = CmdUtils::CreateCommand(kAddPageItemAdornmentCmdBoss);
    bare->SetItemList(UIDList(db, {cat::kButton}));
    // The command has its items but no class set, and is asked for its undoability before it is
    // processed.
    EXPECT_EQ(bare->GetUndoability(), 0);
    EXPECT_NE(CmdUtils::ProcessCommand(bare.get()), kSuccess);
    takeError();
    EXPECT_TRUE(sameAs(*db, before));
}

// Adornment lists are saved with their items; an empty list writes nothing.
TEST_F(Adornments, ListsAreSavedOnlyWhenTheyHoldSomething)
{
    Database* db = catalogue();
    ASSERT_NE(db, nullptr);
    // The catalogue starts without adornments, so the name found in the text further down can only
    // come from the command.
    EXPECT_EQ(text(*db).find("PageItemAdornmentList"), std::string::npos);
    ASSERT_EQ(adorn(db, {cat::kFrame}, kTestAdornment, true), kSuccess);
    const std::string saved = text(*db);
    EXPECT_NE(saved.find("PageItemAdornmentList"), std::string::npos);
    std::string error;
    // The text is read into a second document, so the entries compared below come from what was
    // saved, draw order included, and not from the live list.
    auto again = DocumentFile::fromText(saved, session.registry(), session.commands().journal(), error);
    ASSERT_NE(again, nullptr) << error;
    EXPECT_EQ(again->query<PageItemAdornmentList>(cat::kFrame)->entries,
              (std::vector<AdornmentEntry>{{kTestAdornment, 0x100}}));
}

// The frame type of each kind of page item.
TEST_F(Adornments, FrameTypesByKind)
{
    Database* db = catalogue();
    ASSERT_NE(db, nullptr);
    struct Case {
        UID item;
        int32_t type;
    };
    // Groups, buttons and multi-state objects share one type, while an empty frame, a text frame
    // and an inline frame each have their own.
    const Case cases[] = {
        {cat::kFrame, FrameType::kEmptyFrame}, {cat::kStoryFrameA, FrameType::kTextFrame},
        {cat::kGroup, FrameType::kGroup},      {cat::kButton, FrameType::kGroup},
        {cat::kMSO, FrameType::kGroup},        {cat::kInlineFrame, FrameType::kInlineFrame},
    };
    for (const Case& c : cases) {
        const FrameType* type = db->query<FrameType>(c.item);
        ASSERT_NE(type, nullptr) << c.item;
        EXPECT_EQ(type->GetFrameType(), c.type) << c.item;
    }
    EXPECT_EQ(db->query<FrameType>(cat::kPage0), nullptr);

    std::string error;
    // The catalogue cases include no graphic frame, so it is taken from this sample. The UID 44
    // below depends on that file's content.
    Database* structure = session.openDocument(std::string(KOVA_SOURCE_DIR) + "/samples/templates/structure.json", error, true);
    ASSERT_NE(structure, nullptr) << error;
    opened.push_back(structure);
    EXPECT_EQ(structure->query<FrameType>(44)->GetFrameType(), FrameType::kGraphicFrame);
}

// The default font's fixed metrics, instances a test can withhold, and the port's drawing with it.
TEST_F(Adornments, DocumentFontsAndTheirDrawing)
{
    FontMgr* fonts = FontMgr::query();
    ASSERT_NE(fonts, nullptr);
    const PMFont* font = fonts->QueryDefaultFont();
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetHeight(12), 12);
    std::unique_ptr<FontInstance> instance = font->QueryFontInstance({12, 0, 0, 12, 0, 0});
    ASSERT_NE(instance, nullptr);
    double width = 0, height = 0;
    // The text has nine characters, and at size 12 each is 6 wide, half the size: 9 * 6 = 54.
    instance->MeasureWText(u"attr.name", width, height);
    EXPECT_EQ(width, 54);
    EXPECT_EQ(height, 12);
    // Only the instances are withheld; the font itself stays valid and answers null until the
    // faults are reset.
    fonts->setFontInstancesAvailable(false);
    EXPECT_EQ(font->QueryFontInstance({12, 0, 0, 12, 0, 0}), nullptr);
    session.resetFaults();
    EXPECT_NE(font->QueryFontInstance({12, 0, 0, 12, 0, 0}), nullptr);
    session.setUtilityAvailable(IID_IFONTMGR, false);
    EXPECT_EQ(FontMgr::query(), nullptr);
    session.resetFaults();

    ui::GraphicsPort port;
    port.setgray(0.7);
    port.selectfont(*font, 12);
    port.show(6, 18, u"a<b");
    // The port keeps the text as given in its operations and escapes it in the SVG. The grey 0.7
    // becomes 0.7 * 255 = 178.5, rounded to 179, which is b3 in hex.
    EXPECT_EQ(port.operations(), (std::vector<std::string>{"setgray 0.7", "selectfont Host Sans 12", "show 'a<b' at 6 18"}));
    EXPECT_NE(port.svg().find("<text x=\"6\" y=\"18\" font-family=\"DejaVu Sans, sans-serif\" font-size=\"12\" "
                              "fill=\"#b3b3b3\">a&lt;b</text>"),
              std::string::npos)
        << port.svg();
}

// A spread's picture draws an item's adornments over it, in the item's inner coordinates.
TEST_F(Adornments, ASpreadsPictureDrawsTheAdornments)
{
    Database* db = catalogue();
    ASSERT_NE(db, nullptr);
    const std::string plain = SpreadDrawing::toSVG(*db, cat::kSpread1);
    EXPECT_EQ(plain.find("class=\"adornment\""), std::string::npos);
    ASSERT_EQ(adorn(db, {cat::kFrame}, kTestAdornment, true), kSuccess);
    const std::string adorned = SpreadDrawing::toSVG(*db, cat::kSpread1);
    const size_t item = adorned.find("id=\"item-" + std::to_string(cat::kFrame) + "\"");
    // The search starts at the item's own element, so an adornment drawn before it would not
    // count. If the item is not found, this search finds nothing either.
    const size_t adornment = adorned.find("<g class=\"adornment\">", item);
    ASSERT_NE(item, std::string::npos);
    ASSERT_NE(adornment, std::string::npos);
    // The outline must start at the bounds' left and top as stored in the item's geometry, which
    // shows that the path is written in inner coordinates.
    const PMRect b = db->query<Geometry>(cat::kFrame)->bounds;
    EXPECT_NE(adorned.find("<path d=\"M" + ui::portNumber(b.left) + " " + ui::portNumber(b.top), adornment),
              std::string::npos);
    EXPECT_NE(adorned.find("stroke=\"#ff0000\"", adornment), std::string::npos);
}

} // namespace adornment_test
