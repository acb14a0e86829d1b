// Split modules over the stand-in host: the sample product placed through its module template
// from the sample server while a split info around an abortable command sequence asks for
// minimum split sizes, with the split size records, the resplit and the continuation notes of
// the sample notes document.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "goxCachedDocHelper.h"
#include "goxDocument.h"
#include "goxDocumentCache.h"
#include "goxKOVACommandSequence.h"
#include "goxModularPlaceHandler.h"
#include "goxPageFactory.h"
#include "goxPageItem.h"
#include "goxPageItemFilter.h"
#include "goxPageItemIterator.h"
#include "goxPlaceData.h"
#include "goxPlaceHandler.h"
#include "host/CmdUtils.h"
#include "host/DocumentFile.h"
#include "host/FunctionCommand.h"
#include "host/HostIDs.h"
#include "host/LayoutCommands.h"
#include "host/LayoutModel.h"
#include "host/HostText.h"
#include "host/Session.h"
#include "host/TextFrames.h"
#include "host/TextModel.h"
#include "inKOVACachedDocHelper.h"
#include "inKOVADocumentHelper.h"
#include "inKOVALogicBosses.h"
#include "inKOVAPageFactory.h"
#include "inKOVAPageItemHelper.h"
#include "inKOVAPageItemTextHelper.h"
#include "support/DataSetCopy.h"
#include "support/FrameShownText.h"
#include "support/CachedLog.h"
#include "support/LogicEventDoubles.h"
#include "support/SampleLogin.h"

namespace goxModularSplitInfoTest {

// One frame of the destination as placing left it.
struct Placed {
    int page = -1;
    double left = 0, top = 0, right = 0, bottom = 0;
    std::string text;
};

// The page factory's abortable sequence, keeping the document's saved form at every mark and
// comparing it with the document after every rollback.
class CheckedSequence : public goxKOVACommandSequence {
public:
    explicit CheckedSequence(host::Database& db)
        : fDb(db), fInner(goxPageFactory::createCommandSequence(L"0xa7a00kKOVALogicAutopageCommandKey", true))
    {
    }
    void normalEnd() override { fInner->normalEnd(); }
    int markRollbackState() override
    {
        const int mark = fInner->markRollbackState();
        if (mark >= 0)
            fSaved[mark] = saved();
        return mark;
    }
    void rollback(unsigned long mark) override
    {
        fInner->rollback(mark);
        ++rollbacks;
        if (saved() != fSaved[static_cast<int>(mark)])
            ++mismatches;
    }
    // The document's saved form without its next UID: UIDs that undone work took are never given
    // out again, so the counter alone may stay ahead of the mark.
    std::string saved() const
    {
        return std::regex_replace(host::DocumentFile::toText(fDb), std::regex("\"nextUID\": [0-9]+,"), "");
    }

    int rollbacks = 0;
    int mismatches = 0;

private:
    host::Database& fDb;
    std::unique_ptr<goxKOVACommandSequence> fInner;
    std::map<int, std::string> fSaved;
};

class ModularSplitInfo : public kovatest::SampleLoginTest {
protected:
    void SetUp() override
    {
        SampleLoginTest::SetUp();
        inKOVALogicBosses::ensureRegistered();
        fPages = goxPageFactory::install(&inKOVAPageFactory::instance());
        fCached = goxCachedDocHelper::Factory::install(&inKOVACachedDocHelper::factory());
        // P110's description in one paragraph: its line breaks, which end lines, become no-break
        // spaces as wide as a glyph, so that the heights below stay those of one run of text.
        for (const char* line : {"Its sensor", "Two dials", "The battery", "In the box"})
            data.edit("objects.xml", std::string("\n(") + line + ")", "&#160;$1");
        startAndLogin(data.path());
        std::string error;
        db = host::Session::current().openDocument(KOVA_SOURCE_DIR "/samples/templates/modular-catalogue.json", error,
                                                   true);
        ASSERT_NE(db, nullptr) << error;
        destination = std::make_unique<goxDocument>(new inKOVADocumentHelper(host::UIDRef(db, db->GetRootUID())));
        sequence = std::make_unique<CheckedSequence>(*db);
        split.commandSequence = sequence.get();
        split.currentMount = &mount;
        goxPlaceHandler::fActiveMountSplitInfo = &split;
    }
    void TearDown() override
    {
        goxPlaceHandler::fActiveMountSplitInfo = nullptr;
        if (sequence)
            sequence->normalEnd();
        sequence.reset();
        goxDocumentCache::it().flush(false);
        destination.reset();
        notesHelper.reset();
        if (notesDb)
            host::Session::current().closeDocument(notesDb);
        if (db)
            host::Session::current().closeDocument(db);
        goxPageFactory::install(fPages);
        goxCachedDocHelper::Factory::install(fCached);
    }

    static goxPlaceData request(double x, double y)
    {
        goxPlaceData placeData;
        placeData.appendItem(goxKOVAObjectRef(L"P110", L"Product"));
        placeData.mountType = 2;
        placeData.mountSource = L"D10";
        placeData.overrideDefaultTemplate = true;
        placeData.context = goxContextID(L"1");
        placeData.workspace = goxWorkspaceID(L"Main");
        placeData.versionDetail.contextID = goxContextID(L"1");
        placeData.versionDetail.workspaceID = goxWorkspaceID(L"Main");
        placeData.addVersionObjectID(L"V-100");
        placeData.destLocation = goxLocation(x, y);
        return placeData;
    }
    // Every frame of the destination, in walk order.
    std::vector<Placed> frames()
    {
        std::vector<Placed> out;
        const goxPageItemFilter filter(true, true, true, false, false, false, false, false, false, false);
        std::unique_ptr<goxPageItemIterator> it = goxPageFactory::createPageItemIterator(filter, destination.get());
        while (it && it->hasNext()) {
            std::unique_ptr<goxPageItem> item = it->get();
            if (!item)
                continue;
            Placed p;
            p.page = it->getPageIndex();
            item->getLocation(p.left, p.top, p.right, p.bottom, false, false);
            if (const auto* helper = dynamic_cast<const inKOVAPageItemHelper*>(item->getHelper()))
                p.text = kovatest::frameShownText(helper->getFrameUIDRef());
            out.push_back(p);
        }
        return out;
    }
    // A frame on the first spread's product layer, in spread coordinates (the page's left edge
    // is at 144 on the pasteboard).
    host::UID obstacle(const host::PMRect& bounds)
    {
        const host::Spread* spread =
            db->query<host::Spread>(db->query<host::SpreadList>(db->GetRootUID())->GetNthSpreadUID(0));
        const host::UID spreadLayer =
            spread->QueryLayer(db->query<host::LayerList>(db->GetRootUID())->FindByName(u"Products EN"))->GetUID();
        auto command = host::CmdUtils::CreateCommand(host::kNewPageItemCmdBoss);
        command->query<host::NewPageItemCmdData>()->Set(host::kSplineItemBoss, host::UIDRef(db, spreadLayer), bounds);
        EXPECT_EQ(host::CmdUtils::ProcessCommand(command.get()), host::kSuccess);
        return command->GetItemList().empty() ? host::kInvalidUID : command->GetItemList()[0];
    }
    // Locks the position of every destination frame but the one whose text starts as given.
    void lockAllBut(const std::string& text)
    {
        const goxPageItemFilter filter(true, true, true, false, false, false, false, false, false, false);
        std::unique_ptr<goxPageItemIterator> it = goxPageFactory::createPageItemIterator(filter, destination.get());
        while (it && it->hasNext()) {
            std::unique_ptr<goxPageItem> item = it->get();
            const auto* helper = item ? dynamic_cast<const inKOVAPageItemHelper*>(item->getHelper()) : nullptr;
            if (!helper)
                continue;
            const host::UIDRef frame = helper->getFrameUIDRef();
            const host::UID story = host::TextFrames::storyOf(*db, frame.GetUID());
            std::u32string shown;
            const host::TextModel* model = story == host::kInvalidUID ? nullptr : db->query<host::TextModel>(story);
            for (int32_t i = 0; model && i < model->TotalLength() && shown.size() < text.size(); ++i)
                if (model->charAt(i) != U'\uFEFF')
                    shown.push_back(model->charAt(i));
            if (host::HostText::toUTF8(host::toUTF16(shown)) == text)
                continue;
            host::FunctionCommand command(
                [&](host::Command&) { db->modify<host::LockPosition>(frame.GetUID())->positionLocked = true; });
            ASSERT_EQ(host::CmdUtils::ProcessCommand(&command), host::kSuccess);
        }
    }

    // The sample notes document, its notes on spread 2, before-split notes at the foot of the area.
    void useNotes(goxPlaceData& placeData)
    {
        if (!notesDb) {
            std::string error;
            notesDb = host::Session::current().openDocument(KOVA_SOURCE_DIR "/samples/templates/notes.json", error,
                                                            true);
            ASSERT_NE(notesDb, nullptr) << error;
            notesHelper = std::make_unique<inKOVADocumentHelper>(host::UIDRef(notesDb, notesDb->GetRootUID()));
        }
        placeData.useContinuationNotes(notesHelper.get(), 2, 1);
    }

    kovatest::DataSetCopy data;
    host::Database* db = nullptr;
    host::Database* notesDb = nullptr;
    std::unique_ptr<inKOVADocumentHelper> notesHelper;
    std::unique_ptr<goxDocument> destination;
    std::unique_ptr<CheckedSequence> sequence;
    goxPlaceHandler::AutopageMountSplitInfo::MountEntry mount;
    goxPlaceHandler::AutopageMountSplitInfo split;

private:
    goxPageFactory::Implementation* fPages = nullptr;
    goxCachedDocHelper::Factory::Implementation* fCached = nullptr;
};

// The parts of the description and the keywords below it: their frames on the page, in walk order.
std::vector<Placed> onPage(const std::vector<Placed>& placed, int page)
{
    std::vector<Placed> out;
    for (const Placed& p : placed)
        if (p.page == page)
            out.push_back(p);
    return out;
}
double height(const std::vector<Placed>& part)
{
    if (part.empty())
        return 0;
    double top = part.front().top, bottom = part.front().bottom;
    for (const Placed& p : part) {
        top = std::min(top, p.top);
        bottom = std::max(bottom, p.bottom);
    }
    return bottom - top;
}

// Nothing to redo: a module in one part leaves one record, a last part exactly at the minimum
// leaves its two; no rollback either way. A record's copy carries every field.
TEST_F(ModularSplitInfo, OneRecordOrALastPartAtTheMinimumIsLeftAlone)
{
    struct Case {
        double y;
        double minLast;
        size_t records;
        const char* firstRecord;
    };
    for (const Case& c : {Case{36, 30, 1, "record 1 for object P110, page 0, col 0, height 383.200000"},
                          Case{400, 20, 2, "record 1 for object P110, page 0, col 1, height 383.200000"}}) {
        split.partMounts.clear();
        mount.minLastSplitSize = c.minLast;
        const kovatest::CachedLog log;
        goxPlaceData placeData = request(c.y == 36 ? 180 : 460, c.y);
        EXPECT_TRUE(goxPlaceHandler::place(*destination, placeData, L""));
        EXPECT_EQ(split.partMounts.size(), c.records) << c.y;
        EXPECT_EQ(log.count(c.firstRecord), 1u) << c.y;
        EXPECT_EQ(log.count("resplit P110"), 0u) << c.y;
        EXPECT_EQ(sequence->rollbacks, 0);
    }
    ASSERT_EQ(split.partMounts.size(), 2u);
    EXPECT_DOUBLE_EQ(split.partMounts.back().height, 20);  // the keywords alone

    const goxPlaceHandler::AutopageMountSplitInfo::PartMountRecord& record = split.partMounts.front();
    ASSERT_EQ(record.templateItems.size(), 6u);
    const goxPlaceHandler::AutopageMountSplitInfo::PartMountRecord copy(record);
    EXPECT_EQ(copy.pageIndex, 0);
    EXPECT_EQ(copy.columnIndex, 1);
    EXPECT_EQ(copy.rollbackMark, record.rollbackMark);
    EXPECT_DOUBLE_EQ(copy.height, 383.2);
    EXPECT_FALSE(copy.nothingMounted);
    ASSERT_EQ(copy.templateItems.size(), record.templateItems.size());
    for (size_t i = 0; i < copy.templateItems.size(); ++i) {
        EXPECT_EQ(copy.templateItems[i].pageItemID, record.templateItems[i].pageItemID);
        EXPECT_EQ(copy.templateItems[i].topAnchorType, record.templateItems[i].topAnchorType);
        EXPECT_EQ(copy.templateItems[i].topAnchors, record.templateItems[i].topAnchors);
        EXPECT_EQ(copy.templateItems[i].children.size(), record.templateItems[i].children.size());
    }
}

// The keywords alone (20 pt) end the module in the next page's column: the part before is placed
// again 10 pt shorter, its description split there, and the last part reaches the minimum. Every
// rollback gives back the document as it was at the mark; the balance records are cleaned after.
TEST_F(ModularSplitInfo, AShortLastPartTakesFromThePartBefore)
{
    mount.minLastSplitSize = 30;
    const kovatest::CachedLog log;
    goxPlaceData placeData = request(460, 400);
    // Balance records of frames that are gone: the own object's stay, another object's go, and
    // the balance page left without records is given up.
    const goxPageItemIDData gone(host::UIDRef(db, 99999));
    goxPlaceData::ColumnBalancingData& balancing = placeData.columnBalancing;
    balancing.pages.resize(2);
    balancing.pages[0].positions.resize(1);
    balancing.pages[0].positions[0].object = goxKOVAObjectRef(L"P110", L"Product");
    balancing.pages[0].positions[0].pageItems = {gone};
    balancing.pages[1].positions.resize(1);
    balancing.pages[1].positions[0].object = goxKOVAObjectRef(L"P100", L"Product");
    balancing.pages[1].positions[0].pageItems = {gone};
    balancing.currentBalancePage = 1;
    EXPECT_TRUE(goxPlaceHandler::place(*destination, placeData, L""));

    EXPECT_EQ(log.count("resplit P110 on page 0, column 1, extraHeight 10.000000"), 1u);
    ASSERT_EQ(balancing.pages.size(), 1u);
    EXPECT_EQ(balancing.pages[0].positions[0].pageItems.size(), 1u);
    EXPECT_EQ(balancing.currentBalancePage, 0);
    EXPECT_GE(sequence->rollbacks, 1);
    EXPECT_EQ(sequence->mismatches, 0);
    EXPECT_FALSE(split.resplitInProgress);
    EXPECT_EQ(split.partMounts.size(), 1u);  // the redone part's record stays, the last is dropped

    const std::vector<Placed> placed = frames();
    const std::vector<Placed> first = onPage(placed, 0);
    const std::vector<Placed> last = onPage(placed, 1);
    ASSERT_EQ(first.size(), 5u);
    for (const Placed& p : first)
        EXPECT_LE(p.bottom, 746 + 1e-6);  // the column shortened by 10
    EXPECT_GE(height(last), 30);
    ASSERT_EQ(last.size(), 2u);  // the description's rest and the keywords, stacked as in the template
    EXPECT_EQ(last[0].text, "languages.");
    EXPECT_DOUBLE_EQ(last[0].top, 864 + 36);
    EXPECT_EQ(last[1].text, "Keywords: Travel, Reportage");
    EXPECT_LT(placeData.destLocation.y, 864 + 756);
}

// A module in three parts, the second ending above another frame and the third only the
// keywords: the second part is placed again shorter, and the last ends at least at the minimum.
TEST_F(ModularSplitInfo, AThreePartModuleEndsWithALastPartOfTheMinimum)
{
    obstacle({320, 150, 570, 756});  // the second column of page 0 is free from 36 to 150 only
    mount.minLastSplitSize = 30;
    const kovatest::CachedLog log;
    goxPlaceData placeData = request(180, 500);
    placeData.useFreeSpace = true;
    EXPECT_TRUE(goxPlaceHandler::place(*destination, placeData, L""));

    EXPECT_EQ(log.count("record 3 for object P110, page 1, col 0, height 20.000000"), 1u);
    EXPECT_EQ(log.count("resplit P110 on page 0, column 1, extraHeight 10.000000"), 1u);
    EXPECT_EQ(sequence->mismatches, 0);
    EXPECT_EQ(split.partMounts.size(), 2u);

    const std::vector<Placed> placed = frames();
    std::vector<Placed> second, last;
    for (const Placed& p : placed) {
        if (p.page == 0 && p.left >= 460 && p.top < 150)
            second.push_back(p);
        if (p.page == 1)
            last.push_back(p);
    }
    ASSERT_FALSE(second.empty());
    for (const Placed& p : second)
        EXPECT_LE(p.bottom, 150 - 10 + 1e-6);
    EXPECT_LT(height(second), 100.8);  // shorter than the description's rest was
    EXPECT_GE(height(last), 30);
    EXPECT_EQ(alertCount(), 0u) << alertText();
}

// The part placed again keeps the minimum first split size unless more than one part before the
// last two had content.
TEST_F(ModularSplitInfo, MoreThanOneEarlierPartWithContentDropsTheFirstSize)
{
    struct Case {
        std::vector<bool> earlierNothingMounted;
        const char* minSplit;
    };
    for (const Case& c : {Case{{false}, "(min split 20.000000)"}, Case{{false, true}, "(min split 20.000000)"},
                          Case{{false, false}, "(min split 0.000000)"}}) {
        split.partMounts.clear();
        for (bool nothing : c.earlierNothingMounted) {
            goxPlaceHandler::AutopageMountSplitInfo::PartMountRecord earlier;
            earlier.nothingMounted = nothing;
            earlier.height = 100;
            split.partMounts.push_back(earlier);
        }
        mount.minFirstSplitSize = 20;
        mount.minLastSplitSize = 30;
        const kovatest::CachedLog log;
        goxPlaceData placeData = request(460, 400);
        EXPECT_TRUE(goxPlaceHandler::place(*destination, placeData, L""));
        const std::vector<std::string> messages = log.messages();
        const auto resplit = std::find_if(messages.begin(), messages.end(), [](const std::string& m) {
            return m.find("resplit P110") != std::string::npos;
        });
        ASSERT_NE(resplit, messages.end());
        const auto mounting = std::find_if(resplit, messages.end(), [](const std::string& m) {
            return m.find("mounting P110, called with") != std::string::npos;
        });
        ASSERT_NE(mounting, messages.end());
        EXPECT_NE(mounting->find(c.minSplit), std::string::npos) << *mounting;
    }
}

// Frames that cannot move keep the part before the last as high as it was, so the last part (the
// keywords) never grows: the resplit stops after 50 attempts with one warning, keeps the last attempt and
// the module counts as placed.
TEST_F(ModularSplitInfo, AnImmovableFrameEndsTheResplitAtItsBound)
{
    kovatest::EventObserverDouble events;
    bool locked = false;
    events.action = [&](goxKOVALogicEvent& hub) {
        if (!locked && hub.getEventName(hub.getEvent()) == L"afterApplyToTemplate") {
            locked = true;
            lockAllBut("Keywords");
        }
    };
    mount.minLastSplitSize = 30;
    const kovatest::CachedLog log;
    goxPlaceData placeData = request(460, 400);
    EXPECT_TRUE(goxPlaceHandler::place(*destination, placeData, L""));

    EXPECT_TRUE(locked);
    EXPECT_EQ(sequence->rollbacks, 50);
    EXPECT_EQ(sequence->mismatches, 0);
    EXPECT_EQ(log.count("stopped after 50 attempts"), 1u);
    EXPECT_FALSE(split.resplitInProgress);
    const std::vector<Placed> placed = frames();
    EXPECT_EQ(placed.size(), 6u);
    ASSERT_EQ(onPage(placed, 1).size(), 1u);
    EXPECT_EQ(onPage(placed, 1).front().text, "Keywords: Travel, Reportage");
}

// The product name keeps with the frames below it (keep-with-next). A last part that must reach
// 330 pt makes the part before it shorter than the name's partners: the part placed again keeps
// the name with them, in the next column (it used to leave the name alone at the foot of the page).
TEST_F(ModularSplitInfo, APartPlacedAgainKeepsItsKeepWithNextPairs)
{
    kovatest::EventObserverDouble events;
    events.action = [&](goxKOVALogicEvent& hub) {
        if (hub.getEventName(hub.getEvent()) != L"startApplyToTemplate")
            return;
        const goxPageItemFilter filter(true, true, true, false, false, false, false, false, false, false);
        std::unique_ptr<goxPageItemIterator> it = goxPageFactory::createPageItemIterator(filter, destination.get());
        while (it && it->hasNext()) {
            std::unique_ptr<goxPageItem> item = it->get();
            const auto* helper = item ? dynamic_cast<const inKOVAPageItemHelper*>(item->getHelper()) : nullptr;
            if (!helper || kovatest::frameShownText(helper->getFrameUIDRef()).rfind("<KOVAREF A=\"attr.name\"", 0) != 0)
                continue;
            inKOVAPageItemHelper name(helper->getFrameUIDRef());
            goxKOVAPageItemDataHolder data = name.getKOVAPageItemData();
            data.keepWithNext = true;
            name.setKOVAPageItemData(data);
        }
    };
    mount.minLastSplitSize = 330;
    const kovatest::CachedLog log;
    goxPlaceData placeData = request(460, 400);
    EXPECT_TRUE(goxPlaceHandler::place(*destination, placeData, L""));
    EXPECT_EQ(log.count("resplit P110 on page 0, column 1"), 1u);
    EXPECT_EQ(sequence->mismatches, 0);

    const std::vector<Placed> placed = frames();
    ASSERT_EQ(placed.size(), 6u);
    EXPECT_TRUE(onPage(placed, 0).empty());
    const Placed& name = placed[0];
    EXPECT_EQ(name.text, "M200 Camera");
    // The name heads the next column, its partners 6 pt below it as in the template.
    EXPECT_EQ(name.page, 1);
    EXPECT_DOUBLE_EQ(name.top, 864 + 36);
    EXPECT_EQ(placed[2].text, "Weight: 380 g");
    EXPECT_DOUBLE_EQ(placed[2].top, name.bottom + 6);
}

// A module that breaks from the first column into the second: the before-split note of the
// right-hand page's first column goes to the foot of the column (40 pt down, the content ending
// above it), the after-split note of the second column heads it and the rest follows below.
// Decoys of other spreads, columns and layers stay behind.
TEST_F(ModularSplitInfo, NotesAtTheFootAndHeadOfABreak)
{
    goxPlaceData placeData = request(792, 864 + 480);
    useNotes(placeData);
    const kovatest::CachedLog log;
    EXPECT_TRUE(goxPlaceHandler::place(*destination, placeData, L""));
    const std::vector<Placed> placed = frames();
    const auto find = [&](const std::string& text) -> const Placed* {
        for (const Placed& p : placed)
            if (p.text.find(text) != std::string::npos)
                return &p;
        return nullptr;
    };
    const Placed* before = find("Continued in the next column");
    const Placed* after = find("Continued from the previous column");
    const Placed* first = find("The M200 is");
    const Placed* rest = find("reached with the camera");
    ASSERT_TRUE(before && after && first && rest);
    EXPECT_EQ(before->page, 2);
    EXPECT_DOUBLE_EQ(before->left, 792);            // the first column of page 2
    EXPECT_DOUBLE_EQ(before->top, 864 + 704 + 40);  // moved down to the foot of the area
    EXPECT_DOUBLE_EQ(before->bottom, 864 + 756);
    EXPECT_LE(first->bottom, before->top);
    EXPECT_EQ(after->page, 2);
    EXPECT_DOUBLE_EQ(after->left, 1072);  // the second column's head
    EXPECT_DOUBLE_EQ(after->top, 864 + 36);
    EXPECT_DOUBLE_EQ(rest->top, after->bottom);
    for (const char* other : {"decoy", "prices", "overleaf", "previous page"})
        EXPECT_EQ(find(other), nullptr) << other;
    EXPECT_EQ(log.count("Copied 1 continuation notes (pFrameType=8)"), 1u);
    EXPECT_EQ(log.count("Copied 1 continuation notes (pFrameType=9)"), 1u);
    EXPECT_EQ(alertCount(), 0u) << alertText();
}

// Notes and a resplit together: the rollback takes the first notes away with the part, and the
// part placed again brings one of each kind, the before-split note at the foot of the shortened
// area and the after-split note heading the last part.
TEST_F(ModularSplitInfo, APartPlacedAgainBringsItsNotesOnce)
{
    mount.minLastSplitSize = 30;
    goxPlaceData placeData = request(792, 864 + 380);
    useNotes(placeData);
    const kovatest::CachedLog log;
    EXPECT_TRUE(goxPlaceHandler::place(*destination, placeData, L""));
    EXPECT_EQ(log.count("resplit P110 on page 2, column 0"), 1u);
    EXPECT_EQ(sequence->mismatches, 0);

    std::vector<Placed> before, after, last;
    for (const Placed& p : frames()) {
        if (p.text.find("Continued in the next column") != std::string::npos)
            before.push_back(p);
        else if (p.text.find("Continued from the previous column") != std::string::npos)
            after.push_back(p);
        else if (p.left >= 1072)
            last.push_back(p);
    }
    ASSERT_EQ(before.size(), 1u);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_DOUBLE_EQ(before[0].bottom, 864 + 756 - 10);  // the area shortened by the 10 pt missing
    EXPECT_DOUBLE_EQ(after[0].top, 864 + 36);
    ASSERT_FALSE(last.empty());
    EXPECT_GE(height(last), 30);
    for (const Placed& p : last)
        EXPECT_GE(p.top, after[0].bottom);
}

}  // namespace goxModularSplitInfoTest
