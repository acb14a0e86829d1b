// Planned pages taken out again (a planned page, the plan on a page, one cell), asset cells, and
// new documents made from planned pages, over the stand-in host and the sample server.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "PickupDocs.h"
#include "support/DataSetCopy.h"
#include "goxCachedDoc.h"
#include "goxCachedDocHelper.h"
#include "inKOVACachedDocHelper.h"
#include "goxFlatPlanHandler.h"
#include "goxKOVAAssetUtils.h"
#include "goxKOVAPlaceDataHolder.h"
#include "goxKOVAUtils.h"
#include "goxLog.h"
#include "goxVersionInterface.h"
#include "inKOVALogicUtils.h"
#include "support/CachedLog.h"

namespace goxFlatPlanDocsTest {

using namespace host;
using pickupdocs::PickupTest;

// A placement of the object from the plan's cell.
// A placement of the object from the plan's cell; cells of one plan lie apart by their number.
goxPlaceData cellRequest(const std::wstring& object, const std::wstring& plan, const std::wstring& cellID)
{
    goxPlaceData data;
    data.appendItem(goxKOVAObjectRef(object, L"Product"));
    if (!plan.empty()) {
        const double x = 10.0 * (cellID.back() - L'0');
        data.plan = goxKOVAObjectRef(plan, L"Planned Page");
        data.cell = goxCell(x, 10, x + 40, 50, cellID);
    }
    return data;
}

goxObjectDetail plannedPage(const std::wstring& prefix, const std::wstring& name)
{
    goxObjectDetail page;
    page.object = goxKOVAObjectRef(L"PP9", L"Planned Page");
    page.documentPrefix = prefix;
    page.name = name;
    return page;
}

// Page "1" of the planned page for versions V-100 and V-200, with one cell (20, 30 - 60, 50 mm)
// that mounts the asset.
goxObjectDetail assetCellPage(const std::wstring& cellID, const std::wstring& assetID)
{
    goxPagePlan::CellArea cell;
    cell.left = 20;
    cell.top = 30;
    cell.right = 60;
    cell.bottom = 50;
    cell.cellID = cellID;
    goxPagePlan::MountObject asset;
    asset.object = goxKOVAObjectRef(assetID, L"Asset");
    cell.mounts.push_back(asset);
    goxObjectDetail page = plannedPage(L"", L"1");
    page.pagePlan.cells.push_back(cell);
    page.pagePlan.versionObjectIDs = {L"V-100", L"V-200"};
    return page;
}

class PlanDocs : public PickupTest {
protected:
    // D11 serves as the plans' publication template: its frames, furniture here, are kept though
    // they show no value (the shipped product template removes them when left empty).
    static void SetUpTestSuite()
    {
        sData = new kovatest::DataSetCopy;
        const std::string file = sData->path() + "/templates/SpreadTemplate.indd";
        std::string text = TempHome::read(file);
        for (size_t at = text.find(" D=\\\"1\\\""); at != std::string::npos; at = text.find(" D=\\\"1\\\"", at))
            text.erase(at, 8);
        sData->write("templates/SpreadTemplate.indd", text);
        kovatest::SampleServerProcess::Options options;
        options.dataDir = sData->path();
        startSuite(options);
    }
    static void TearDownTestSuite()
    {
        PickupTest::TearDownTestSuite();
        delete sData;
        sData = nullptr;
    }
    static inline kovatest::DataSetCopy* sData = nullptr;

    void SetUp() override
    {
        PickupTest::SetUp();
        fCachedBefore = goxCachedDocHelper::Factory::install(&inKOVACachedDocHelper::factory());
    }
    void TearDown() override
    {
        session.setServerEdition(false);
        goxCachedDocHelper::Factory::install(fCachedBefore);
        PickupTest::TearDown();
    }
    goxCachedDocHelper::Factory::Implementation* fCachedBefore = nullptr;
    goxKOVAPlaceDataHolder holderOf(Database* d, UID frame) const
    {
        std::unique_ptr<goxPageItem> item = inKOVALogicUtils::createPageItem(UIDRef(d, frame));
        return item ? item->getPlaceDataHolder() : goxKOVAPlaceDataHolder();
    }
    // The top-left corner of the destination's first page.
    goxLocation firstPageCorner() const { return goxLocation(pageRect(target, 0).left, pageRect(target, 0).top); }
    static std::string documentsFolder() { return goxKOVAStringUtils::toUTF8(goxKOVAUtils::getDocumentsFolder()); }
    static void touch(const std::string& name)
    {
        std::filesystem::create_directories(documentsFolder());
        TempHome::write(documentsFolder() + name, "x");
    }
    static void clearDocuments()
    {
        std::filesystem::remove_all(documentsFolder());
        std::filesystem::create_directories(documentsFolder());
    }
    static size_t questions()
    {
        size_t n = 0;
        for (const host::AlertRecord& alert : host::Session::current().alerts())
            n += alert.kind == host::AlertKind::Question;
        return n;
    }
};

TEST_F(PlanDocs, UnmountingACellRemovesOnlyThatCellsFrames)
{
    // P100 mounted into cells c1 and c2 of PP1 and once placed by hand; P101 in c1; P102 in c1
    // of another plan.
    const UID c1a = sourceFrame({10, 10, 50, 50});
    const UID c1b = sourceFrame({60, 10, 90, 50});
    const UID c2 = sourceFrame({10, 60, 50, 90});
    const UID byHand = sourceFrame({100, 100, 150, 150});
    const UID otherPlan = sourceFrame({200, 100, 250, 150});
    mark(cellRequest(L"P100", L"PP1", L"c1"), {c1a});
    mark(cellRequest(L"P101", L"PP1", L"c1"), {c1b});
    mark(cellRequest(L"P100", L"PP1", L"c2"), {c2});
    mark(cellRequest(L"P100", L"", L""), {byHand});
    mark(cellRequest(L"P100", L"PP2", L"c1"), {otherPlan});

    goxFlatPlanHandler handler(*source);
    goxPlanMountRef cell = holderOf(db, c1a).toPlanMountRef();
    cell.objects.push_back(goxKOVAObjectRef(L"P101", L"Product"));
    EXPECT_TRUE(handler.unmountPageCell(cell));
    EXPECT_FALSE(exists(c1a));
    EXPECT_FALSE(exists(c1b));
    // Remounting c1 must not cost the other cells, the other plan or the hand-placed frame.
    EXPECT_TRUE(exists(c2));
    EXPECT_TRUE(exists(byHand));
    EXPECT_TRUE(exists(otherPlan));

    // A cell whose frames are gone: the host's unplace still runs and decides.
    EXPECT_TRUE(handler.unmountPageCell(cell));
    EXPECT_TRUE(exists(c2));
}

TEST_F(PlanDocs, UnmountingAPlannedPageOrThePlanOfAPage)
{
    const UID c1 = sourceFrame({10, 10, 50, 50});
    const UID c2 = sourceFrame({60, 10, 90, 50});
    const UID other = sourceFrame({10, 60, 50, 90});
    const UID byHand = sourceFrame({100, 100, 150, 150});
    mark(cellRequest(L"P100", L"PP1", L"c1"), {c1});
    mark(cellRequest(L"P101", L"PP1", L"c2"), {c2});
    mark(cellRequest(L"P102", L"PP2", L"c1"), {other});
    mark(cellRequest(L"P100", L"", L""), {byHand});
    goxFlatPlanHandler handler(*source);

    // Nothing of PP3 is mounted: true, nothing changes.
    goxObjectDetail pp3;
    pp3.object = goxKOVAObjectRef(L"PP3", L"Planned Page");
    EXPECT_TRUE(handler.unmountPlannedPage(pp3));
    EXPECT_TRUE(exists(c1) && exists(c2) && exists(other) && exists(byHand));

    goxObjectDetail pp1;
    pp1.object = goxKOVAObjectRef(L"PP1", L"Planned Page");
    EXPECT_TRUE(handler.unmountPlannedPage(pp1));
    EXPECT_FALSE(exists(c1));
    EXPECT_FALSE(exists(c2));
    EXPECT_TRUE(exists(other) && exists(byHand));

    // The page's plan is now PP2; a page without a plan answers false.
    EXPECT_FALSE(handler.unmountPlanFromPage(5));
    EXPECT_TRUE(exists(other));
    EXPECT_TRUE(handler.unmountPlanFromPage(1));
    EXPECT_FALSE(exists(other));
    EXPECT_TRUE(exists(byHand));
    EXPECT_FALSE(handler.unmountPlanFromPage(1));
}

TEST_F(PlanDocs, AssetLayersComeFromTheVersionsTheTemplateFrameOrTheDocument)
{
    auto version = [](const std::wstring& id) {
        return goxVersionInterface::it()->getMapping(std::vector<std::wstring>{id}).at(0);
    };
    const goxVersionDetail v100 = version(L"V-100"), v200 = version(L"V-200"), v300 = version(L"V-300");
    const goxCell cell(20, 20, 60, 60, L"a1");

    // A page template frame on "Images" and a group record, each over the cell.
    ensureLayer(db, u"Images");
    const UID imageFrame = sourceFrame({0, 0, 10, 10}, u"Images");
    goxPageTemplateFrameData frames;
    auto record = [&](int32_t kind, goxKOVAPageItemDataHolder::FrameType role, double x, double y, double w,
                      double h, UID frame) {
        goxPageTemplateFrameData r;
        r.fKind = kind;
        r.fFrameType = role;
        r.fX = x;
        r.fY = y;
        r.fWidth = w;
        r.fHeight = h;
        std::unique_ptr<goxPageItem> item = inKOVALogicUtils::createPageItem(UIDRef(db, frame));
        r.fPageItemIDData = goxPageFactory::getPageItemIDData(*item);
        return r;
    };
    const UID groupStandIn = sourceFrame({0, 0, 5, 5}, u"Group layer");
    const UID textStandIn = sourceFrame({0, 0, 5, 5}, u"Text layer");
    frames.fChildren.push_back(record(goxPageTemplateFrameData::GROUP, goxKOVAPageItemDataHolder::ASSET_LOCATION, 0,
                                      0, 100, 100, groupStandIn));
    frames.fChildren.push_back(record(goxPageTemplateFrameData::CONTAINER, goxKOVAPageItemDataHolder::TEXT_LOCATION,
                                      0, 0, 100, 100, textStandIn));
    // Touches the cell's right edge only: still over the cell.
    frames.fChildren.push_back(record(goxPageTemplateFrameData::CONTAINER, goxKOVAPageItemDataHolder::ASSET_LOCATION,
                                      60, 0, 30, 100, imageFrame));
    goxPageTemplateFrameData away = frames;
    away.fChildren.back().fX = 60.5;

    goxDocumentHelper* helper = source->getHelper();
    using Layers = std::vector<std::wstring>;
    struct Case {
        const char* what;
        goxVersionDetailList versions;
        const goxPageTemplateFrameData* frames;
        Layers expected;
    };
    const goxPageTemplateFrameData none;
    const Case cases[] = {
        {"each version's first owned layer", {v100, v200}, &frames, {L"Background", L"Hintergrund"}},
        {"one version without a layer voids the rule", {v100, v300}, &frames, {}},
        {"no versions", {}, &frames, {}},
        {"one version: the template frame's layer", {v300}, &frames, {L"Images"}},
        {"one version, no frame over the cell: the first document layer", {v300}, &away, {L"Group layer"}},
        {"one version, no page template", {v300}, &none, {L"Group layer"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(goxFlatPlanHandler::chooseAssetLayers(c.versions, cell, *c.frames, helper), c.expected);
    }

    // A record whose frame is gone yields nothing; the document's layer is taken.
    goxPageTemplateFrameData gone = frames;
    gone.fChildren.back().fPageItemIDData = goxPageItemIDData();
    EXPECT_EQ(goxFlatPlanHandler::chooseAssetLayers({v300}, cell, gone, helper), Layers{L"Group layer"});
}

TEST_F(PlanDocs, AnAssetCellGetsOneMarkedFramePerLayer)
{
    const goxObjectDetail page = assetCellPage(L"a1", L"AS100");
    goxFlatPlanHandler handler(*destination);
    const goxLocation corner = firstPageCorner();
    goxPlaceData data = handler.initPlaceData(page, 0, corner);
    ASSERT_EQ(data.getTextType(), goxPlaceData::Asset);
    const goxVersionDetailList versions = goxVersionInterface::it()->getMapping(page.pagePlan.versionObjectIDs);
    goxPlaceData::LayerMissmatchState state = goxPlaceData::Unchecked;
    EXPECT_TRUE(handler.mountCell(page, 0, corner, versions, state));

    const std::vector<UID> made = destinationFrames();
    ASSERT_EQ(made.size(), 2u);
    const double mm = destination->getHelper()->convertMillimetresToPoints(1.0);
    std::vector<std::wstring> layers, owners;
    for (UID frame : made) {
        inKOVAPageItemHelper item(UIDRef(target, frame));
        layers.push_back(item.getLayerName());
        const goxKOVAPageItemDataHolder data = item.getKOVAPageItemData();
        EXPECT_EQ(data.objectRef.getObjectID(), L"AS100");
        EXPECT_EQ(data.assetSizeOption, goxKOVAPageItemDataHolder::SCALE_TO_FRAME);
        owners.push_back(data.masterVersionObjectID);
        const goxKOVAPlaceDataHolder holder = holderOf(target, frame);
        EXPECT_EQ(holder.planID, L"PP9");
        EXPECT_EQ(holder.cell.cellID, L"a1");
        const PMRect bounds = boundsIn(target, frame);
        EXPECT_NEAR(bounds.left, corner.x + 20 * mm, 1e-6);
        EXPECT_NEAR(bounds.bottom - bounds.top, 20 * mm, 1e-6);
    }
    std::sort(layers.begin(), layers.end());
    EXPECT_EQ(layers, (std::vector<std::wstring>{L"Background", L"Hintergrund"}));

    // A version owning no layer among several: nothing is made.
    goxPlaceData refused = handler.initPlaceData(page, 0, corner);
    const goxVersionDetailList withDraft =
        goxVersionInterface::it()->getMapping(std::vector<std::wstring>{L"V-100", L"V-300"});
    EXPECT_FALSE(handler.mountAsset(withDraft, refused));
    EXPECT_EQ(destinationFrames().size(), 2u);
}

TEST_F(PlanDocs, AssetFramesAreMarkedForTheirCellAlsoWhenOneFailsToPlace)
{
    const goxObjectDetail page = assetCellPage(L"a2", L"AS300");
    goxFlatPlanHandler handler(*destination);
    const goxLocation corner = firstPageCorner();
    goxPlaceData data = handler.initPlaceData(page, 0, corner);
    const goxVersionDetailList versions = goxVersionInterface::it()->getMapping(page.pagePlan.versionObjectIDs);
    // The first frame's asset cannot be fetched; the second's can.
    ASSERT_TRUE(sServer->injectFault("getObjectList", "kind=fault&string=down&times=1"));
    kovatest::CachedLog log;
    EXPECT_FALSE(handler.mountAsset(versions, data));
    const std::vector<UID> made = destinationFrames();
    ASSERT_EQ(made.size(), 2u);
    // Both are marked, placed or not, so unmounting the cell finds and removes them.
    for (UID frame : made)
        EXPECT_EQ(holderOf(target, frame).cell.cellID, L"a2");
    EXPECT_TRUE(handler.unmountPageCell(holderOf(target, made[0]).toPlanMountRef()));
    EXPECT_TRUE(destinationFrames().empty());
}

TEST_F(PlanDocs, DocumentNamesAreMadeSafeAndTheWrittenNameIsTheOneChecked)
{
    clearDocuments();
    struct Case {
        const wchar_t* prefix;
        const wchar_t* name;
        const wchar_t* expected;
    };
    const Case cases[] = {
        {L"A-B", L"7", L"A_B_7.indd"}, {L"", L"7", L"7.indd"},          {L"", L"", L"Untitled.indd"},
        {L"X", L"", L"X_.indd"},       {L"", L"-", L"Untitled.indd"},   {L"A B;C", L"1/2", L"AB_C_1_2.indd"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(goxFlatPlanHandler::getDocName(plannedPage(c.prefix, c.name), L".indd"), c.expected)
            << goxKOVAStringUtils::toUTF8(c.prefix) << " / " << goxKOVAStringUtils::toUTF8(c.name);
    EXPECT_EQ(questions(), 0u);

    // The name before the rewriting is not the file written: no question about it.
    touch("A-B - 7.indd");
    EXPECT_EQ(goxFlatPlanHandler::getDocName(plannedPage(L"A-B", L"7"), L".indd"), L"A_B_7.indd");
    EXPECT_EQ(questions(), 0u);
    // The file that would be overwritten is asked about; declining keeps it.
    touch("A_B_7.indd");
    session.queueAnswer(2);
    EXPECT_EQ(goxFlatPlanHandler::getDocName(plannedPage(L"A-B", L"7"), L".indd"), L"");
    session.queueAnswer(1);
    EXPECT_EQ(goxFlatPlanHandler::getDocName(plannedPage(L"A-B", L"7"), L".indd"), L"A_B_7.indd");
    EXPECT_EQ(questions(), 2u);

    // An open document of that name is refused with an alert.
    inKOVADocumentHelper open(newDocument()->GetRootRef());
    ASSERT_TRUE(open.saveDocumentAs(L"8.indd", true));
    EXPECT_EQ(goxFlatPlanHandler::getDocName(plannedPage(L"", L"8"), L".indd"), L"");
    EXPECT_EQ(alertsWith("0xa7a00kKOVADocumentIsOpenKey"), 1u);

    // The server edition asks nothing.
    session.setServerEdition(true);
    touch("A_B_7.indd");
    session.clearAlerts();
    EXPECT_EQ(goxFlatPlanHandler::getDocName(plannedPage(L"A-B", L"7"), L".indd"), L"A_B_7.indd");
    EXPECT_EQ(questions(), 0u);
}

// A planned page whose publication template is the served two-spread document D11: spread 2
// holds a left and a right page.
goxObjectDetail servedPlan(const std::wstring& prefix, const std::wstring& name)
{
    goxObjectDetail page = plannedPage(prefix, name);
    goxPagePlan& plan = page.pagePlan;
    plan.publicationTemplate = goxKOVAObjectRef(L"D11", L"GOXDocument");
    plan.pubTemplateSpreadIndexForLeftPage = 2;
    plan.pubTemplateSpreadIndexForRightPage = 2;
    plan.pubSection = goxKOVAObjectRef(L"SEC1", L"PublicationSection");
    plan.versionObjectIDs = {L"V-100"};
    goxPagePlan::CellArea note;
    note.left = 20;
    note.top = 20;
    note.right = 80;
    note.bottom = 40;
    note.mode = goxPagePlan::CellArea::kNoteCell;
    note.cellID = L"n1";
    note.markerText = L"Check the prices";
    plan.cells.push_back(note);
    return page;
}

struct MadeDocument {
    Database* db = nullptr;
    int pages = 0, firstNumber = 0, windows = 0;
    std::vector<goxKOVAPlaceDataHolder> furniture;  // frames of type "Furniture"
    std::vector<std::wstring> notes;                // note IDs of "PlanNote" frames
};

MadeDocument describe(const goxDocumentHelper& helper)
{
    MadeDocument made;
    const auto* host = dynamic_cast<const inKOVADocumentHelper*>(&helper);
    made.db = host ? host->getDocumentRef().GetDataBase() : nullptr;
    made.pages = helper.getNumPages();
    made.firstNumber = helper.getPageNumber(0);
    made.windows = made.db ? host::Session::current().windowCount(made.db) : 0;
    goxDocument document(helper.clone().release());
    const goxPageItemFilter filter(true, true, true, false, false, false, true, false, false, false);
    std::unique_ptr<goxPageItemIterator> items = goxPageFactory::createPageItemIterator(filter, &document);
    while (items && items->hasNext()) {
        std::unique_ptr<goxPageItem> item = items->get();
        if (!item)
            continue;
        const goxKOVAPageItemDataHolder data = item->getKOVAPageItemData();
        if (data.frameType == goxKOVAPageItemDataHolder::FURNITURE)
            made.furniture.push_back(item->getPlaceDataHolder());
        else if (!data.noteID.empty())
            made.notes.push_back(data.noteID);
    }
    return made;
}

TEST_F(PlanDocs, ADocumentIsMadeFromThePlansPublicationTemplate)
{
    clearDocuments();
    const goxContextID context(L"1");
    const goxWorkspaceID workspace(L"Main");

    std::unique_ptr<goxDocumentHelper> odd =
        goxFlatPlanHandler::createDocFromPlan(servedPlan(L"A-B", L"7"), context, workspace, L".indd");
    ASSERT_NE(odd, nullptr);
    EXPECT_TRUE(std::filesystem::exists(documentsFolder() + "A_B_7.indd"));
    const MadeDocument right = describe(*odd);
    EXPECT_EQ(right.pages, 1);
    EXPECT_EQ(right.firstNumber, 7) << "the section starts at the planned page's number";
    EXPECT_EQ(right.windows, 1);
    ASSERT_FALSE(right.furniture.empty());
    for (const goxKOVAPlaceDataHolder& holder : right.furniture)
        EXPECT_EQ(holder.planID, L"PP9") << "furniture is marked as mounted from the planned page";
    // The planned page is mounted into the new document.
    EXPECT_EQ(right.notes, std::vector<std::wstring>{L"n1"});

    // An even page takes the left page of the spread, which holds other frames.
    std::unique_ptr<goxDocumentHelper> even =
        goxFlatPlanHandler::createDocFromPlan(servedPlan(L"", L"8"), context, workspace, L".indd");
    ASSERT_NE(even, nullptr);
    const MadeDocument left = describe(*even);
    EXPECT_EQ(left.firstNumber, 8);
    EXPECT_NE(left.furniture.size(), right.furniture.size());

    // The server edition opens no window and asks nothing about an existing file.
    session.setServerEdition(true);
    session.clearAlerts();
    for (int round = 0; round < 2; ++round) {
        std::unique_ptr<goxDocumentHelper> served =
            goxFlatPlanHandler::createDocFromPlan(servedPlan(L"", L"9"), context, workspace, L".indd");
        ASSERT_NE(served, nullptr);
        EXPECT_EQ(describe(*served).windows, 0);
    }
    EXPECT_EQ(questions(), 0u);
    session.setServerEdition(false);

    // Without a publication template nothing is made.
    EXPECT_EQ(goxFlatPlanHandler::createDocFromPlan(plannedPage(L"", L"3"), context, workspace, L".indd"), nullptr);
    EXPECT_EQ(alertsWith("0xa7a00kKOVANoPublicationTemplateStringKey"), 1u);
}

TEST_F(PlanDocs, WhileRecordingTheCreationIsRecordedFirst)
{
    const std::string folder = sHome->processFolder();
    auto recordComms = [&] {
        TempHome::write(folder + "inKOVALogOptions.xml",
                        std::string("<goxLogOptions><goxLogFile targetName=\"t\" file=\"") + sHome->processFolder() +
                            "logs/trace.log\" maxsize=\"1M\" />" +
                            "<goxLogRule category=\"commsState\" level=\"msgrecord\" target=\"t\" /></goxLogOptions>");
        goxLog::it()->initialise();
        std::filesystem::remove(folder + "inKOVALogOptions.xml");
    };
    auto recorded = [&](const std::string& ending) {
        std::vector<std::string> found;
        if (std::filesystem::exists(folder + "comms"))
            for (const auto& entry : std::filesystem::recursive_directory_iterator(folder + "comms"))
                if (entry.path().filename().string().ends_with(ending))
                    found.push_back(TempHome::read(entry.path().string()));
        return found;
    };

    // Not recording: nothing is written and nothing is fetched.
    const int before = calls("getObjectList");
    goxFlatPlanHandler::recordCreateDocFromPlan(servedPlan(L"", L"7"), goxContextID(L"1"), goxWorkspaceID(L"Main"));
    EXPECT_TRUE(recorded("_ActionParameters.txt").empty());
    EXPECT_EQ(calls("getObjectList"), before);

    // Recording is switched on in a child process, so that the log of this one stays as it was.
    // Recorded before the checks: a plan without publication template is recorded too.
    EXPECT_EXIT(
        {
            recordComms();
            const bool made = goxFlatPlanHandler::createDocFromPlan(plannedPage(L"", L"3"), goxContextID(L"1"),
                                                                    goxWorkspaceID(L"Main"), L".indd") != nullptr;
            std::exit(made ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");

    const std::vector<std::string> parameters = recorded("_ActionParameters.txt");
    ASSERT_EQ(parameters.size(), 1u);
    EXPECT_EQ(parameters[0], "1\nMain\nPP9\nPlanned Page\n");
    const std::vector<std::string> actions = recorded("_Action.dat");
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0], std::string(4, '\0')) << "action 0";
    EXPECT_EQ(calls("getObjectList"), before + 1) << "the planned page's detail is fetched once";
}

}  // namespace goxFlatPlanDocsTest
