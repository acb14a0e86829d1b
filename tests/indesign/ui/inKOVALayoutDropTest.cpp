// The drop of a 'KOVA' request on a layout view: which versions it is placed in (the active
// layer's mapped version, the remembered drop versions, the current version, or the user's
// choice), which plan variants, on which layer, and whether it is placed at once or scheduled.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DragDropFixture.h"
#include "IinKOVALogicDocCmd.h"
#include "goxLayerMap.h"
#include "goxPublicationTreeController.h"
#include "goxVariantHierarchyModel.h"
#include "host/CmdUtils.h"
#include "host/CommandInterceptor.h"
#include "host/CommandProcessor.h"
#include "host/Geometry.h"
#include "host/LayoutModel.h"
#include "inKOVAPlaceData.h"
#include "inKOVATreeDDLayoutFlavHlpr.h"
#include "inKOVAUIID.h"
#include "host/ui/TreeView.h"
#include "inKOVAUIVariantDialog.h"
#include "inKOVAUIUtils.h"

namespace {

using host::ui::UIDriver;

// Keeps a copy of the place request of every UI place command scheduled: the request as the drop
// hands it to placing.
class ScheduledPlaces : public host::ICommandInterceptor {
public:
    ScheduledPlaces() { host::Session::current().commands().InstallInterceptor(this); }
    ~ScheduledPlaces() override { host::Session::current().commands().DeinstallInterceptor(this); }
    InterceptResult InterceptProcessCommand(host::Command*) override { return kNotHandled; }
    InterceptResult InterceptScheduleCommand(host::Command* command) override
    {
        if (const auto* data = command->query<IinKOVAPlaceData>())
            requests.push_back(data->getData());
        return kNotHandled;
    }
    std::vector<goxPlaceData> requests;
};
using kovatest::placedFrames;

class LayoutDrop : public kovatest::DragDropFixture {
protected:
    // P110 through the module template, as the structure tree's drag source makes it.
    static goxPlaceData product(const wchar_t* id = L"P110")
    {
        goxPlaceData request;
        goxUIDBFacade::it()->init(request);
        request.mountSource = L"ModuleTemplate.indd";
        request.mountType = 1;
        request.appendItem(goxKOVAObjectRef(id, L"Product"));
        return request;
    }
    // One item of P110's name with the text type, nothing else set.
    static goxPlaceData item(int32_t textType, const goxKOVAObjectRef& object = goxKOVAObjectRef(L"P110", L"Product"))
    {
        goxPlaceData request;
        request.appendItem(object, goxAttribID(L"attr.name", 0, goxTransformation::ID()), static_cast<goxPlaceData::TextType>(textType));
        return request;
    }
    static void rememberVersions(const std::vector<std::wstring>& versions)
    {
        goxKOVADocDataHolder document;
        ASSERT_TRUE(goxKOVAUtils::getKOVADocDataHolder(document));
        document.dropVersions = versions;
        ASSERT_TRUE(goxKOVAUtils::setKOVADocDataHolder(document));
    }
    static void setPromptForVersion(bool on)
    {
        goxKOVAAppDataHolder set = goxKOVAUtils::getKOVAAppDataHolder();
        set.promptVersion = on;
        goxKOVAUtils::setKOVAAppDataHolder(set);
    }
    static goxObjectDetail plan(const std::wstring& id)
    {
        goxUIDBFacade* facade = goxUIDBFacade::it();
        return facade->getObjectDetail(
            facade->createObjectDetailRequest(goxKOVAObjectRef::Factory::createPlannedPageObjectRef(id)));
    }
    // A new document made from the plan in a window in front; the window.
    host::Presentation* documentFrom(const std::wstring& planID)
    {
        host::Session& session = host::Session::current();
        host::Database* db = session.newDocument();
        host::Presentation* window = session.openLayoutWindow(db);
        IinKOVALogicDocCmd* document = IinKOVALogicDocCmd::query(db->GetRootRef());
        EXPECT_NE(document, nullptr);
        if (document) {
            EXPECT_TRUE(document->mountPlannedPage(plan(planID)));
        }
        session.clearAlerts();
        return window;
    }
    // The middle of the document's last page in the window's coordinates, its spread shown.
    static host::PMPoint middleOfPage(host::Presentation* window)
    {
        host::Database* db = window->document();
        const auto* pages = db->query<host::PageList>(db->GetRootUID());
        const auto* spreads = db->query<host::SpreadList>(db->GetRootUID());
        const host::UID page = pages->GetNthPageUID(pages->GetPageCount() - 1);
        for (int32_t i = 0; i < spreads->GetSpreadCount(); ++i) {
            if (spreads->QueryNthSpread(i)->GetPageIndex(page) < 0)
                continue;
            window->layoutView().setCurrentSpread(spreads->GetNthSpreadUID(i));
            const host::Geometry* geometry = db->query<host::Geometry>(page);
            const host::PMRect bounds = geometry->GetBoundingBox(geometry->GetInnerToPasteboardMatrix());
            const host::PMPoint middle{(bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2};
            // The view shows its spread at zoom 1 in the spread's own coordinates.
            return spreads->QueryNthSpreadGeom(i)->GetInnerToPasteboardMatrix().inverse().transform(middle);
        }
        ADD_FAILURE() << "no spread holds the last page";
        return {};
    }
    // Makes the layer with the name the window's active layer.
    static void activate(host::Presentation* window, const std::u16string& name)
    {
        host::Database* db = window->document();
        for (host::UID layer : db->query<host::LayerList>(db->GetRootUID())->layers)
            if (db->query<host::DocumentLayer>(layer)->GetName() == name)
                window->layoutView().setActiveLayer(layer);
    }
    size_t logged(const std::string& text) const
    {
        const std::string log = logText();
        size_t count = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            ++count;
        return count;
    }
};

}  // namespace

// Without remembered versions the current version is used and remembered; with "PFV" or Shift the
// choose-version dialog opens preselecting its path, and Cancel stops the drop.
TEST_F(LayoutDrop, TheCurrentVersionIsUsedAndTheDialogOpensWithPromptOrShift)
{
    host::Presentation* window = openCatalogue();
    ASSERT_NE(window, nullptr);
    goxPlaceData request = product();
    request.versionObjectIDs.clear();
    request.clearVersionDetail();
    EXPECT_EQ(drop(request, window, {200, 100}), host::kSuccess);
    EXPECT_EQ(received()->versionObjectIDs, std::vector<std::wstring>{L"V-100"});
    EXPECT_EQ(received()->versionDetail.versionID, L"V-100");
    EXPECT_EQ(dropVersions(), std::vector<std::wstring>{L"V-100"});
    EXPECT_EQ(chooser.opened, 0);
    const size_t placed = placedFrames(*catalogue).size();
    EXPECT_EQ(placed, 6u);

    const goxIntPath path = goxPublicationTreeController::it().getPathToVersion(L"V-100");
    ASSERT_FALSE(path.empty());
    for (const bool prompt : {true, false}) {
        rememberVersions({});
        setPromptForVersion(prompt);
        host::Session::current().setShiftKeyDown(!prompt);
        chooser.answers.push_back(std::nullopt);
        EXPECT_EQ(drop(request, window, {200, 300}), host::kSuccess);
        EXPECT_EQ(chooser.offered, std::vector<goxIntPath>{path});
        EXPECT_EQ(chooser.offeredVersions, std::vector<std::wstring>{L"V-100"});
        EXPECT_EQ(placedFrames(*catalogue).size(), placed) << "a cancelled dialog places nothing";
    }
    EXPECT_EQ(chooser.opened, 2);

    // Chosen in the dialog: placed in that version, which the document remembers.
    host::Session::current().setShiftKeyDown(true);
    chooser.answers.push_back(std::vector<std::wstring>{L"V-200"});
    EXPECT_EQ(drop(request, window, {200, 300}), host::kSuccess);
    EXPECT_EQ(received()->versionObjectIDs, std::vector<std::wstring>{L"V-200"});
    EXPECT_EQ(dropVersions(), std::vector<std::wstring>{L"V-200"});
    EXPECT_GT(placedFrames(*catalogue).size(), placed);
}

// The remembered versions replace the request's, each once; an attribute object keeps the
// request's versions and, having none, asks.
TEST_F(LayoutDrop, RememberedVersionsAreTakenOnceAndAnAttributeObjectIsNotGivenTheCurrentOne)
{
    host::Presentation* window = openCatalogue();
    ASSERT_NE(window, nullptr);
    chooser.answers.push_back(std::nullopt);
    EXPECT_EQ(drop(item(1, goxKOVAObjectRef::Factory::createAttributeObjectRef(
                               goxAttribID(L"attr.name", 0, goxTransformation::ID()))),
                   window, {200, 300}),
              host::kSuccess);
    EXPECT_EQ(chooser.opened, 1);
    EXPECT_TRUE(chooser.offeredVersions.empty());

    rememberVersions({L"V-200", L"V-100", L"V-200"});
    EXPECT_EQ(drop(product(), window, {200, 100}), host::kSuccess);
    EXPECT_EQ(received()->versionObjectIDs, (std::vector<std::wstring>{L"V-200", L"V-100"}));
    EXPECT_EQ(received()->versionDetail.versionID, L"V-200");
    EXPECT_EQ(dropVersions(), (std::vector<std::wstring>{L"V-200", L"V-100"}));
    EXPECT_EQ(chooser.opened, 1);
}

// A text drop on a layer that shows a version is placed in that version without asking, marked as
// matching the layer; the document remembers it.
TEST_F(LayoutDrop, AMappedLayerGivesItsVersion)
{
    host::Presentation* window = openCatalogue();
    ASSERT_NE(window, nullptr);
    // P110 placed in V-200 makes the layer that version maps, "Produkte DE", which then shows it.
    goxPlaceData first = product();
    first.versionObjectIDs.clear();
    first.addVersionObjectID(L"V-200");
    first.versionDetail = goxUIDBInterface::getVersionDetail(L"V-200");
    first.destLocation = goxLocation(460, 100);
    ASSERT_TRUE(IinKOVALogicDocCmd::query(catalogue->GetRootRef())->place(first));
    activate(window, u"Produkte DE");
    rememberVersions({});

    goxPlaceData text = item(1);
    text.addVersionObjectID(L"V-100");
    drop(text, window, {200, 100});
    EXPECT_EQ(received()->versionObjectIDs, std::vector<std::wstring>{L"V-200"});
    EXPECT_EQ(received()->versionDetail.versionID, L"V-200");
    EXPECT_EQ(received()->layerMismatchState, goxPlaceData::Match);
    EXPECT_EQ(received()->layer, L"Produkte DE");
    EXPECT_EQ(dropVersions(), std::vector<std::wstring>{L"V-200"});
    EXPECT_EQ(chooser.opened, 0);
}

// Text types 4 to 8 ask for no version and, without an asset among them, for no variant; they go
// onto the active layer.
TEST_F(LayoutDrop, TextTypesFourToEightAskNothing)
{
    host::Presentation* window = openCatalogue();
    ASSERT_NE(window, nullptr);
    setPromptForVersion(true);
    host::Session::current().setShiftKeyDown(true);
    for (int32_t textType = 4; textType <= 8; ++textType) {
        drop(item(textType), window, {200, 100});
        ASSERT_NE(received(), nullptr);
        EXPECT_EQ(received()->layer, L"Products EN") << textType;
        EXPECT_TRUE(received()->variants.empty()) << textType;
    }
    EXPECT_EQ(chooser.opened, 0);
    EXPECT_TRUE(UIDriver::current().failures().empty());
}

// On a page whose plan has a single variant the drop takes it without asking and places once, on
// its first mount layer, in its version and context.
TEST_F(LayoutDrop, ASingleVariantIsTakenWithoutADialog)
{
    host::Presentation* window = documentFrom(L"PP32");
    ASSERT_NE(window, nullptr);
    IinKOVALogicDocCmd* document = IinKOVALogicDocCmd::query(window->document()->GetRootRef());
    const std::vector<goxPagePlan::Variant> mounted = document->getMountedVariants(plan(L"PP32"));
    ASSERT_EQ(mounted.size(), 1u);
    ASSERT_FALSE(mounted[0].mountLayers.empty());
    ScheduledPlaces places;
    goxPlaceData text = item(1);
    text.addVersionObjectID(L"V-400");
    text.exportConfiguration = true;
    EXPECT_EQ(drop(text, window, middleOfPage(window)), host::kSuccess);
    ASSERT_EQ(places.requests.size(), 1u);
    const goxPlaceData& placed = places.requests[0];
    ASSERT_EQ(placed.variants.size(), 1u);
    EXPECT_EQ(placed.variants[0].layer, mounted[0].mountLayers.front());
    EXPECT_EQ(placed.variants[0].versionID, L"V-400");
    EXPECT_EQ(placed.variants[0].context.getID(), L"1");
    EXPECT_TRUE(placed.layer.empty());
    EXPECT_TRUE(UIDriver::current().failures().empty());
}

// Two variants chosen in the dialog: two records and no layer of its own. The market plan's
// variants are mounted without mount layers: each record gets an empty layer and a warning
// instead of a crash. An asset from a source that leaves the mount type 0 asks for variants too;
// cancelling stops the drop.
TEST_F(LayoutDrop, TwoChosenVariantsGiveTwoRecordsAndVariantsWithoutLayersEmptyOnes)
{
    host::Presentation* window = documentFrom(L"PP30");
    ASSERT_NE(window, nullptr);
    IinKOVALogicDocCmd* document = IinKOVALogicDocCmd::query(window->document()->GetRootRef());
    const std::vector<goxPagePlan::Variant> mounted = document->getMountedVariants(plan(L"PP30"));
    ASSERT_EQ(mounted.size(), 5u);
    ASSERT_TRUE(mounted[0].mountLayers.empty());
    const host::PMPoint page = middleOfPage(window);

    // Retail and Outlet below it ticked.
    UIDriver::current()
        .when(kinKOVAVariantDialogRsrcID)
        .run([](host::ui::WidgetDriver& user) {
            ASSERT_EQ(goxVariantHierarchyModel::getNodeItem(goxIntPath{0, 0}).fVariant.versionObjectID, L"V-401");
            ASSERT_TRUE(user.clickExpander(kinKOVAVariantTreeWidgetID, 0));
            auto* tree = user.widget(kinKOVAVariantTreeWidgetID)->query<host::ui::TreeViewMgr>();
            for (int32_t row : {0, 1})
                ASSERT_TRUE(host::ui::WidgetDriver(tree->rowAt(row), "variant").click(kinKOVAVariantNodeCheckWidgetID));
        })
        .pressOK();
    ScheduledPlaces places;
    goxPlaceData text = item(1);
    text.addVersionObjectID(L"V-400");
    text.exportConfiguration = true;
    EXPECT_EQ(drop(text, window, page), host::kSuccess);
    EXPECT_FALSE(UIDriver::current().hasStepsFor(kinKOVAVariantDialogRsrcID));
    ASSERT_EQ(places.requests.size(), 1u);
    const goxPlaceData& placed = places.requests[0];
    ASSERT_EQ(placed.variants.size(), 2u);
    EXPECT_TRUE(placed.layer.empty());
    EXPECT_EQ(placed.variants[0].versionID, L"V-400");
    EXPECT_EQ(placed.variants[0].layer, L"");
    EXPECT_EQ(placed.variants[1].versionID, L"V-401");
    EXPECT_EQ(placed.variants[1].layer, L"");
    EXPECT_EQ(logged("plan variant 'Retail' has no mount layers"), 1u);
    EXPECT_EQ(logged("plan variant 'Outlet' has no mount layers"), 1u);
    // Placed once per variant when the scheduled place runs (into the frame at the page's middle).
    // Whole names: the second goes behind the first, not into it.
    const auto names = [window] {
        size_t count = 0;
        for (const kovatest::PlacedFrame& frame : placedFrames(*window->document()))
            for (size_t at = frame.text.find("M200 Camera"); at != std::string::npos;
                 at = frame.text.find("M200 Camera", at + 1))
                ++count;
        return count;
    };
    const auto before = names();
    EXPECT_EQ(host::CmdUtils::ProcessScheduledCmds(), host::kSuccess);

    EXPECT_EQ(names() - before, 2u) << alertTexts();

    // An asset with mount type 0: the dialog again, cancelled: nothing scheduled.
    goxVariantHierarchyModel::clearSelectedVariants();
    UIDriver::current().when(kinKOVAVariantDialogRsrcID).cancel();
    goxPlaceData asset;
    asset.appendItem(goxKOVAObjectRef::Factory::createAssetObjectRef(L"AS100", goxKOVAObjectRef::Factory::ASSET));
    asset.addVersionObjectID(L"V-400");
    asset.exportConfiguration = true;
    EXPECT_EQ(drop(asset, window, page), host::kSuccess);
    EXPECT_FALSE(UIDriver::current().hasStepsFor(kinKOVAVariantDialogRsrcID));
    EXPECT_EQ(places.requests.size(), 1u);
}

// The structure view is closed while placing and open again afterwards, also when placing fails.
TEST_F(LayoutDrop, TheStructureViewIsShownAgainAfterAFailedPlace)
{
    host::Presentation* window = openCatalogue();
    ASSERT_NE(window, nullptr);
    inKOVAUIUtils::toggleStructureView();
    ASSERT_TRUE(inKOVAUIUtils::structureViewShown());
    goxPlaceData missing = product();
    missing.mountSource = L"NoSuchTemplate.indd";
    EXPECT_EQ(drop(missing, window, {200, 100}), host::kFailure);
    EXPECT_TRUE(inKOVAUIUtils::structureViewShown());
    EXPECT_TRUE(placedFrames(*catalogue).empty());
}

// A drop in the document's remembered versions places the object in those that hold it, in
// either order: P108 (held in V-200 only) goes onto "Produkte DE" alone, and the drop succeeds:
// it placed (the logic names V-100 in a warning line, as the page's xmlAction answer does).
TEST_F(LayoutDrop, ADropInSeveralVersionsPlacesThoseHoldingTheObjectAndNoOthers)
{
    for (const std::vector<std::wstring>& versions :
         {std::vector<std::wstring>{L"V-100", L"V-200"}, std::vector<std::wstring>{L"V-200", L"V-100"}}) {
        SCOPED_TRACE(goxKOVAStringUtils::toUTF8(versions.front()) + " first");
        host::Presentation* window = openCatalogue();
        ASSERT_NE(window, nullptr);
        rememberVersions(versions);
        EXPECT_EQ(drop(product(L"P108"), window, {200, 100}), host::kSuccess);
        EXPECT_EQ(received()->versionObjectIDs, versions);
        bool german = false;
        for (const kovatest::PlacedFrame& frame : placedFrames(*catalogue)) {
            EXPECT_EQ(frame.layer, "Produkte DE") << frame.describe();
            german = german || frame.text.find("Sonnenblende") != std::string::npos;
        }
        EXPECT_TRUE(german);
        host::Session::current().closeDocument(catalogue);
        catalogue = nullptr;
    }
}

// A request for a later place returns at once, keeping its commit count, and is placed when the
// scheduled commands run.
TEST_F(LayoutDrop, ADeferredPlaceWaitsForTheScheduledCommands)
{
    host::Presentation* window = openCatalogue();
    ASSERT_NE(window, nullptr);
    goxPlaceData request = product();
    request.exportConfiguration = true;
    request.maxMounts = 1;  // the commit count ("MDCC") travels with the scheduled request
    ScheduledPlaces places;
    EXPECT_EQ(drop(request, window, {200, 100}), host::kSuccess);
    ASSERT_EQ(places.requests.size(), 1u);
    EXPECT_EQ(places.requests[0].maxMounts, 1u);
    EXPECT_TRUE(placedFrames(*catalogue).empty());
    EXPECT_EQ(host::CmdUtils::ProcessScheduledCmds(), host::kSuccess);
    EXPECT_EQ(placedFrames(*catalogue).size(), 6u);
}

// No document in front: nothing is placed and nothing asked.
TEST_F(LayoutDrop, WithoutADocumentNothingHappens)
{
    setPromptForVersion(true);
    goxPlaceData request = product();
    EXPECT_FALSE(inKOVATreeDDLayoutFlavHlpr::openChooseMountDialogIfRequired(request));
    EXPECT_EQ(request.versionObjectIDs, std::vector<std::wstring>{L"V-100"});
    EXPECT_EQ(chooser.opened, 0);
}
