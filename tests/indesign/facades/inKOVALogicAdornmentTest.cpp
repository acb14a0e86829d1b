// The plug-in's adornment over the sample catalogue: what it draws for locked frames and for
// frames bound to an attribute alone (by preference, data level, frame type, draw flags and
// windows), the bounds its label needs, and adornPageItems adding and removing it in one command.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IinKOVALogicCmd.h"
#include "goxDocument.h"
#include "goxKOVAAppDataHolder.h"
#include "goxKOVAUtils.h"
#include "host/Adornments.h"
#include "host/CmdUtils.h"
#include "host/CommandInterceptor.h"
#include "host/Fonts.h"
#include "host/Geometry.h"
#include "host/Session.h"
#include "host/ui/GraphicsPort.h"
#include "inKOVADocumentHelper.h"
#include "inKOVALogicAdornment.h"
#include "inKOVALogicBosses.h"
#include "inKOVALogicID.h"
#include "inKOVAPageItemHelper.h"
#include "support/CachedLog.h"
#include "support/TempHome.h"

namespace inKOVALogicAdornmentTest {

using host::UID;
using host::UIDRef;

// The sample catalogue's items (samples/templates/catalogue.json).
constexpr UID kPage = 33, kEmptyFrame = 50, kGroup = 51, kTextFrame = 64, kInlineFrame = 78;

// Records the adornment commands that reach the processor.
struct CommandWatch : host::ICommandInterceptor {
    // One matching command as it passed by, copied out so that a test can check it after the
    // command itself is gone.
    struct Seen {
        host::ClassID classID;
        std::vector<UID> items;
        int32_t undoability;
        host::ClassID adornment;
    };
    std::vector<Seen> seen;
    // Only the two adornment commands are noted. The answer is kNotHandled in every case, so the
    // processor still carries each command out and adorned() can check the real effect beside what
    // was seen.
    InterceptResult InterceptProcessCommand(host::Command* command) override
    {
        const host::ClassID cls = command->GetClassID();
        if (cls == host::kAddPageItemAdornmentCmdBoss || cls == host::kRemovePageItemAdornmentCmdBoss) {
            std::vector<UID> items;
            for (size_t i = 0; i < command->GetItemList().size(); ++i)
                items.push_back(command->GetItemList()[i]);
            // A command without class data is recorded with adornment 0 instead of being dropped,
            // so the count of seen commands stays right.
            const host::ClassIDData* data = command->query<host::ClassIDData>();
            seen.push_back({cls, items, command->GetUndoability(), data ? data->GetClassID() : 0});
        }
        return kNotHandled;
    }
};

// Opens the sample catalogue with a layout window, binds four items to the same attribute and
// leaves the page unbound. Tests then change one condition at a time and compare the recorded port
// operations, or the commands seen by the watch, with what is expected.
class Adornment : public ::testing::Test {
protected:
    void SetUp() override
    {
        inKOVALogicBosses::ensureRegistered();
        std::string error;
        db = session.openDocument(KOVA_SOURCE_DIR "/samples/templates/catalogue.json", error, true);
        ASSERT_NE(db, nullptr) << error;
        // Drawing depends on this window: the same document opened without one yields no
        // operations, even for a locked frame.
        session.openLayoutWindow(db);
        bind(kEmptyFrame, L"attr.name");
        bind(kTextFrame, L"attr.name");
        bind(kGroup, L"attr.name");
        bind(kInlineFrame, L"attr.name");
        setDataLevel(goxKOVADocDataHolder::PRODUCT_TEMPLATE);
        showAdornments(true);
    }
    // Session and preferences outlive the fixture, so what a test changed there is put back here.
    // The watch is a member and must leave the processor before the fixture is destroyed.
    void TearDown() override
    {
        showAdornments(false);
        session.commands().DeinstallInterceptor(&watch);
        session.resetFaults();
        // The pointer is still null when SetUp could not open the document, because TearDown runs
        // after a fatal failure there too.
        if (db)
            session.closeDocument(db);
    }
    // Writes a fresh data holder each time, so nothing of an earlier binding survives. Calling it
    // with the item and attribute alone therefore also unlocks the frame and clears its object.
    void bind(UID item, const std::wstring& attribute, const goxKOVAObjectRef& object = goxKOVAObjectRef(),
              bool locked = false)
    {
        goxKOVAPageItemDataHolder data;
        data.attribID = goxAttribID(attribute, 0, goxTransformation::ID());
        data.objectRef = object;
        data.setLockState(locked);
        inKOVAPageItemHelper(UIDRef(db, item)).setKOVAPageItemData(data);
    }
    void setDataLevel(goxKOVADocDataHolder::DataChoice level)
    {
        // Reads the whole holder, changes one field and writes it back, so the document's other
        // settings are kept.
        goxDocument document(new inKOVADocumentHelper(db->GetRootRef()));
        goxKOVADocDataHolder data = document.getDocDataHolder();
        data.dataLevel = level;
        document.setDocDataHolder(data);
    }
    static void showAdornments(bool on)
    {
        goxKOVAAppDataHolder preferences = goxKOVAUtils::getKOVAAppDataHolder();
        preferences.showAdornments = on;
        goxKOVAUtils::setKOVAAppDataHolder(preferences);
    }
    // The port operations of drawing the item's adornment.
    std::vector<std::string> draw(UID item, int32_t flags = 0)
    {
        // Each call draws into its own port, so the result holds the operations of this one
        // drawing, and an empty result means nothing was drawn.
        host::ui::GraphicsPort port;
        host::GraphicsData graphics{&port};
        inKOVALogicAdornment().DrawAdornment(UIDRef(db, item), inKOVALogicAdornment::kDrawOrder, &graphics, flags);
        return port.operations();
    }
    // The exact operations expected for a label. The text starts 6 right of and 18 below the top
    // left corner of the bounding box: a box at 100, 50 gives "106 68" in the show line.
    std::vector<std::string> label(UID item) const
    {
        const host::PMRect box = db->query<host::Geometry>(item)->GetBoundingBox();
        return {"gsave",
                "setrgbcolor 0.793 0.168 0.5391",
                "selectfont Host Sans 12",
                "show 'attr.name' at " + host::ui::portNumber(box.left + 6) + " " + host::ui::portNumber(box.top + 18),
                "grestore"};
    }
    // The exact operations expected for a locked frame. The rectangle is given as left, top, width
    // and height, and no font is selected, so equality with this also shows that no label was
    // drawn.
    std::vector<std::string> outline(UID item) const
    {
        const host::PMRect box = db->query<host::Geometry>(item)->bounds;
        return {"gsave",
                "newpath",
                "rectpath " + host::ui::portNumber(box.left) + " " + host::ui::portNumber(box.top) + " " +
                    host::ui::portNumber(box.Width()) + " " + host::ui::portNumber(box.Height()),
                "setgray 0.7",
                "setlinewidth 0.7",
                "stroke",
                "grestore"};
    }
    // Items come out in the order of the list below, not in the order they were adorned, so tests
    // can compare with a fixed vector. Items that have no adornment list are passed over.
    std::vector<UID> adorned() const
    {
        std::vector<UID> out;
        for (UID item : {kPage, kEmptyFrame, kGroup, kTextFrame, kInlineFrame})
            if (const auto* list = db->query<host::PageItemAdornmentList>(item))
                if (list->Contains(kinKOVALogicAdornmentBoss))
                    out.push_back(item);
        return out;
    }

    host::Session& session = host::Session::current();
    host::Database* db = nullptr;
    CommandWatch watch;
    // As a member it is made before SetUp and destroyed after TearDown, so both preference writes
    // fall within its lifetime.
    TempHome home;
};

// Labels show the attribute of frames bound to no object, on product and page templates with
// adornments on; frames of groups and anchored frames get none; a locked frame shows only its
// outline, whatever the preference.
TEST_F(Adornment, LabelsAndOutlinesAsTheDocumentAndPreferenceSay)
{
    EXPECT_EQ(draw(kTextFrame), label(kTextFrame));
    EXPECT_EQ(draw(kEmptyFrame), label(kEmptyFrame));
    EXPECT_TRUE(draw(kGroup).empty());
    EXPECT_TRUE(draw(kInlineFrame).empty());
    // The attribute is unchanged here; being bound to an object is enough to suppress the label.
    bind(kTextFrame, L"attr.name", goxKOVAObjectRef(L"P110", L"Product"));
    EXPECT_TRUE(draw(kTextFrame).empty());
    bind(kTextFrame, L"");
    EXPECT_TRUE(draw(kTextFrame).empty());

    bind(kEmptyFrame, L"attr.name", goxKOVAObjectRef(), true);
    EXPECT_EQ(draw(kEmptyFrame), outline(kEmptyFrame));
    showAdornments(false);
    EXPECT_EQ(draw(kEmptyFrame), outline(kEmptyFrame));
    // Binding again drops the lock while the preference is still off. Now nothing is drawn, which
    // shows that the outline above came from the lock alone.
    bind(kEmptyFrame, L"attr.name");
    EXPECT_TRUE(draw(kEmptyFrame).empty());
    showAdornments(true);

    struct Level {
        goxKOVADocDataHolder::DataChoice level;
        bool labelled;
    };
    // The frame was left unlocked and the preference is on again, so the data level alone decides
    // here. A locked frame would draw its outline and hide the difference.
    for (const Level& c : {Level{goxKOVADocDataHolder::NO_CHOICE, false}, Level{goxKOVADocDataHolder::PRODUCT_TEMPLATE, true},
                           Level{static_cast<goxKOVADocDataHolder::DataChoice>(2), false},
                           Level{static_cast<goxKOVADocDataHolder::DataChoice>(3), false},
                           Level{static_cast<goxKOVADocDataHolder::DataChoice>(4), true}}) {
        setDataLevel(c.level);
        EXPECT_EQ(draw(kEmptyFrame).empty(), !c.labelled) << c.level;
    }
}

// Nothing is drawn for print (flag 0x200), without a window, or without a port; the last two
// missing pieces are asserted.
TEST_F(Adornment, NothingIsDrawnForPrintWithoutWindowOrPort)
{
    // A locked frame draws whatever the preference says, so an empty result below can only come
    // from the flag or the missing window.
    bind(kEmptyFrame, L"attr.name", goxKOVAObjectRef(), true);
    EXPECT_TRUE(draw(kEmptyFrame, host::kDrawFlagPrinting).empty());
    EXPECT_FALSE(inKOVALogicAdornment().WillPrint());

    kovatest::CachedLog log;
    inKOVALogicAdornment adornment;
    adornment.DrawAdornment(UIDRef(db, kEmptyFrame), inKOVALogicAdornment::kDrawOrder, nullptr, 0);
    // Default graphics data carries no port. The first call stops at the missing data and this one
    // at the missing port, hence one log line for each.
    host::GraphicsData noPort;
    adornment.DrawAdornment(UIDRef(db, kEmptyFrame), inKOVALogicAdornment::kDrawOrder, &noPort, 0);
    EXPECT_EQ(log.count("pGD"), 1u);
    EXPECT_EQ(log.count("gPort"), 1u);

    // Opening the file again gives a document without a window. The binding has to be repeated,
    // and db must point to the new document because TearDown closes it.
    session.closeDocument(db);
    std::string error;
    db = session.openDocument(KOVA_SOURCE_DIR "/samples/templates/catalogue.json", error, true);
    ASSERT_NE(db, nullptr) << error;
    bind(kEmptyFrame, L"attr.name", goxKOVAObjectRef(), true);
    EXPECT_TRUE(draw(kEmptyFrame).empty());
}

// The label's bounds: its width and height beside the item's top left corner, in the item's
// coordinates under the matrix; the item's bounds when no font instance can be made.
TEST_F(Adornment, TheLabelsBoundsFollowItsText)
{
    inKOVALogicAdornment adornment;
    const host::PMRect item(110, 220, 310, 420);
    // A plain shift by 100 and 200.
    const host::PMMatrix matrix{1, 0, 0, 1, 100, 200};
    const UIDRef frame(db, kEmptyFrame);
    // The rectangle keeps the item's top left corner and takes the label's size: 176 - 110 = 66
    // wide and 232 - 220 = 12 high, although the item itself is 200 by 200.
    EXPECT_EQ(adornment.GetPaintedAdornmentBounds(frame, 0x100, item, matrix), host::PMRect(110, 220, 176, 232));
    EXPECT_EQ(adornment.GetPrintedAdornmentBounds(frame, 0x100, item, matrix), host::PMRect(110, 220, 176, 232));
    bind(kEmptyFrame, L"");
    EXPECT_EQ(adornment.GetPaintedAdornmentBounds(frame, 0x100, item, matrix), host::PMRect(110, 220, 110, 220));
    bind(kEmptyFrame, L"attr.name");
    host::FontMgr::query()->setFontInstancesAvailable(false);
    kovatest::CachedLog log;
    EXPECT_EQ(adornment.GetPaintedAdornmentBounds(frame, 0x100, item, matrix), item);
    EXPECT_EQ(log.count("fontInst"), 1u);
    EXPECT_EQ(adornment.GetPaintedAdornmentBounds(UIDRef(), 0x100, item, matrix), item);
}

// Adding twice issues one command for the frames that lack it; removing reaches only the frames
// that carry it; what is no frame is never part of a command; an abort undoes the command.
TEST_F(Adornment, PageItemsAreAdornedInOneCommand)
{
    IinKOVALogicCmd* commands = IinKOVALogicCmd::query();
    ASSERT_NE(commands, nullptr);
    session.commands().InstallInterceptor(&watch);
    const host::UIDList all(db, {kPage, kEmptyFrame, kGroup, kTextFrame, kInlineFrame});
    commands->adornPageItems(host::UIDList(db, {kEmptyFrame}), true);
    // The empty frame already carries the adornment and the page is no frame, so three of the five
    // items remain for the second command. The third call finds nothing left to adorn and issues
    // none, which keeps the count at two.
    commands->adornPageItems(all, true);
    commands->adornPageItems(all, true);
    ASSERT_EQ(watch.seen.size(), 2u);
    EXPECT_EQ(watch.seen[1].items, (std::vector<UID>{kGroup, kTextFrame, kInlineFrame}));
    EXPECT_EQ(watch.seen[1].undoability, 0);
    EXPECT_EQ(watch.seen[1].adornment, kinKOVALogicAdornmentBoss);
    EXPECT_EQ(adorned(), (std::vector<UID>{kEmptyFrame, kGroup, kTextFrame, kInlineFrame}));

    // The removal runs inside this sequence so that aborting it brings both adornments back. The
    // watch keeps its record of the removal, so the count stays at three after the abort.
    host::CommandSequence* sequence = host::CmdUtils::BeginAbortableCmdSeq();
    commands->adornPageItems(host::UIDList(db, {kPage, kEmptyFrame, kTextFrame}), false);
    ASSERT_EQ(watch.seen.size(), 3u);
    EXPECT_EQ(watch.seen[2].classID, host::kRemovePageItemAdornmentCmdBoss);
    EXPECT_EQ(watch.seen[2].items, (std::vector<UID>{kEmptyFrame, kTextFrame}));
    EXPECT_EQ(adorned(), (std::vector<UID>{kGroup, kInlineFrame}));
    host::CmdUtils::AbortCommandSequence(sequence);
    EXPECT_EQ(adorned(), (std::vector<UID>{kEmptyFrame, kGroup, kTextFrame, kInlineFrame}));
    commands->adornPageItems(host::UIDList(db, {kPage, kEmptyFrame, kTextFrame}), false);
    // The call before this one removed both adornments for good as the fourth command. This one
    // finds no carrier and adds no fifth.
    commands->adornPageItems(host::UIDList(db, {kEmptyFrame, kTextFrame}), false);
    EXPECT_EQ(watch.seen.size(), 4u);
}

// A frame without adornment list stops the operation before any command, as does an add command
// the host cannot make; a frame without frame type is passed over.
TEST_F(Adornment, MissingPiecesStopBeforeAnyCommand)
{
    IinKOVALogicCmd* commands = IinKOVALogicCmd::query();
    ASSERT_NE(commands, nullptr);
    session.commands().InstallInterceptor(&watch);
    kovatest::CachedLog log;
    // The intact frame comes first in the list, yet it must not be adorned either: the lists of
    // all frames are needed before a command is issued.
    db->hideComponent(kTextFrame, host::IID_IPAGEITEMADORNMENTLIST);
    commands->adornPageItems(host::UIDList(db, {kEmptyFrame, kTextFrame}), true);
    EXPECT_EQ(log.count("pageItemAdornmentList"), 1u);
    db->hideComponent(kTextFrame, host::IID_IPAGEITEMADORNMENTLIST, false);
    // Two faults for one call. The text frame is passed over for want of a frame type, but the
    // empty frame remains, so the call gets as far as making the command and fails there. Each
    // fault leaves its own log line.
    db->hideComponent(kTextFrame, host::IID_IFRAMETYPE);
    session.registry().setUnavailable(host::kAddPageItemAdornmentCmdBoss);
    commands->adornPageItems(host::UIDList(db, {kEmptyFrame, kTextFrame}), true);
    EXPECT_EQ(log.count("frameType"), 1u);
    EXPECT_EQ(log.count("cmd"), 1u);
    // Checked once for both calls above: neither let a command through or changed an item.
    EXPECT_TRUE(watch.seen.empty());
    EXPECT_TRUE(adorned().empty());
    session.registry().setUnavailable(host::kAddPageItemAdornmentCmdBoss, false);
    // The text frame's type is still hidden, so only the empty frame is adorned once the command
    // can be made again.
    commands->adornPageItems(host::UIDList(db, {kEmptyFrame, kTextFrame}), true);
    EXPECT_EQ(adorned(), std::vector<UID>{kEmptyFrame});
}

}  // namespace inKOVALogicAdornmentTest
