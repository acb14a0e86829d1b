#pragma once
// Drags and drops over the sample server with both plug-ins started: the module template in a
// template folder of the test's own, images downloaded, no version prompt, a copy of the modular
// catalogue as the drop target, and a stand-in for the choose-version dialog that records what it
// was offered and answers as the test says.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/PlacedFrames.h"
#include "support/TreeRows.h"
#include "UIServerFixture.h"
#include "goxAttrTreeController.h"
#include "goxKOVADocDataHolder.h"
#include "goxUIDBInterface.h"
#include "host/Presentation.h"
#include "host/ui/DragDrop.h"
#include "host/ui/TreeView.h"
#include "host/ui/UIDriver.h"
#include "inKOVATreeDDDataExHandler.h"
#include "inKOVAUICVDialogController.h"

namespace kovatest {

// The choose-version dialog as a user answers it: each answer is the versions chosen (applied to
// the place data and remembered by the document, as the dialog does), or none for Cancel.
class MountVersionChooser : public inKOVAUICVDialogController::Chooser {
public:
    void openChooseVersion() override {}
    void openChoosePublication(goxObjectDetail*) override {}
    bool openChoosePlan(const goxKOVAObjectRef&, goxPagePlanState&) override { return false; }
    bool openChooseMountVersion(goxPlaceData& placeData, const std::vector<goxIntPath>& paths) override
    {
        ++opened;
        offered = paths;
        offeredVersions = placeData.versionObjectIDs;
        std::optional<std::vector<std::wstring>> answer;
        if (!answers.empty()) {
            answer = answers.front();
            answers.pop_front();
        }
        applied = answer.has_value();
        if (!applied)
            return false;
        placeData.versionObjectIDs.clear();
        placeData.clearVersionDetail();
        for (const std::wstring& version : *answer)
            placeData.addVersionObjectID(version);
        if (!answer->empty())
            placeData.versionDetail = goxUIDBInterface::getVersionDetail(answer->front());
        goxKOVADocDataHolder document;
        if (goxKOVAUtils::getKOVADocDataHolder(document)) {
            document.dropVersions = *answer;
            goxKOVAUtils::setKOVADocDataHolder(document);
        }
        return true;
    }
    bool getUserCancelled() override { return applied; }

    std::deque<std::optional<std::vector<std::wstring>>> answers;
    std::vector<goxIntPath> offered;
    std::vector<std::wstring> offeredVersions;
    int opened = 0;
    bool applied = false;
};

class DragDropFixture : public UIServerFixture {
protected:
    void SetUp() override
    {
        UIServerFixture::SetUp();
        if (HasFatalFailure())
            return;
        plugIns().startup();
        host::Session& session = host::Session::current();
        session.commands().dropScheduled();  // the start-up command's connect dialog
        host::ui::UIDriver::current().reset();
        host::ui::UIDriver::current().setFailureHandler([](const std::string& failure) { ADD_FAILURE() << failure; });
        DbConnectionChange::it.notify();
        preferences = goxKOVAUtils::getKOVAAppDataHolder();
        goxKOVAAppDataHolder set = preferences;
        set.showAttributes = goxKOVAAppDataHolder::SHOW_ATTRIBUTES_1;
        set.showTables = true;
        set.showImages = true;
        set.showIDAfterName = false;
        // Templates from the template folder (the structure panel's choice), images downloaded,
        // no version prompt.
        set.presentationSource = goxKOVAAppDataHolder::USE_LOCAL;
        set.promptVersion = false;
        set.useDefaultAssetPath = false;
        set.assetLocation.clear();
        set.templateName.clear();
        const std::string templates = fHome.processFolder() + "TP";
        std::filesystem::create_directories(templates);
        std::filesystem::copy_file(std::string(KOVA_SOURCE_DIR) + "/samples/server/templates/ModuleTemplate.indd",
                                   templates + "/ModuleTemplate.indd",
                                   std::filesystem::copy_options::overwrite_existing);
        set.templatePath = goxKOVAStringUtils::fromUTF8(templates);
        goxKOVAUtils::setKOVAAppDataHolder(set);
        before = inKOVAUICVDialogController::install(&chooser);
        session.clearAlerts();
    }
    void TearDown() override
    {
        // The trees the test built are thrown away, as a new connection would.
        DbConnectionChange::it.notify();
        // The template panel's current transformation outlives a connection; a test that chose
        // one must not hand it to the next test's drags.
        goxAttrTreeController::it().transformationID = goxTransformation::ID();
        inKOVAUICVDialogController::install(before);
        host::Session::current().setShiftKeyDown(false);
        goxKOVAUtils::setKOVAAppDataHolder(preferences);
        host::ui::UIDriver::current().reset();
        host::ui::UIDriver::current().setFailureHandler(nullptr);
        UIServerFixture::TearDown();
    }
    // A copy of the modular catalogue in a layout window in front.
    host::Presentation* openCatalogue()
    {
        std::string error;
        catalogue = host::Session::current().openDocument(
            std::string(KOVA_SOURCE_DIR) + "/samples/templates/modular-catalogue.json", error, true);
        EXPECT_NE(catalogue, nullptr) << error;
        return catalogue ? host::Session::current().openLayoutWindow(catalogue) : nullptr;
    }
    // The place request the last drag carried on its source side; null without one.
    static const goxPlaceData* dragged()
    {
        const host::ui::DataExchangeHandler* handler = host::ui::DragDropController::current().QuerySourceHandler();
        const auto* data = handler ? handler->query<inKOVATreeDDPlaceData>() : nullptr;
        return data ? &data->getData() : nullptr;
    }
    // The request as the last drop left it (after its versions, variants and place).
    static const goxPlaceData* received()
    {
        const host::ui::DataExchangeHandler* handler = host::ui::DragDropController::current().QueryTargetHandler();
        const auto* data = handler ? handler->query<inKOVATreeDDPlaceData>() : nullptr;
        return data ? &data->getData() : nullptr;
    }
    // Drops the request on the window at a point in its coordinates as a drag from a tree would
    // bring it; the drop's answer.
    static host::ErrorCode drop(const goxPlaceData& request, host::Presentation* window, const host::PMPoint& point)
    {
        host::ui::DragDropController& controller = host::ui::DragDropController::current();
        controller.beginDrag();
        host::ui::DataExchangeHandler* handler = controller.QueryHandler(inKOVATreeDDDataExHandler::kFlavor);
        if (!handler)
            return host::kFailure;
        handler->Clear();
        // The tree fills the request in place, its commit count included (assignment leaves that out).
        goxPlaceData& carried = handler->query<inKOVATreeDDPlaceData>()->getData();
        carried = request;
        carried.maxMounts = request.maxMounts;
        controller.SetSourceHandler(handler);
        controller.AddDragItem(1)->PromiseFlavor(inKOVATreeDDDataExHandler::kFlavor);
        controller.setMouseLocation(point);
        std::unique_ptr<host::ui::Widget> layout = host::ui::makeLayoutWidget(window);
        auto* helper = layout ? layout->query<host::ui::DragDropTargetFlavorHelper>() : nullptr;
        if (!helper)
            return host::kFailure;
        return helper->ProcessDragDropCommand(layout->query<host::ui::DragDropTarget>(), &controller,
                                              host::ui::kDragDropDropCommand);
    }
    static std::vector<std::wstring> dropVersions()
    {
        goxKOVADocDataHolder document;
        goxKOVAUtils::getKOVADocDataHolder(document);
        return document.dropVersions;
    }
    static std::string alertTexts()
    {
        std::string text;
        for (const host::AlertRecord& alert : host::Session::current().alerts())
            text += host::ui::utf8(alert.text) + "\n";
        return text;
    }

    goxKOVAAppDataHolder preferences;
    MountVersionChooser chooser;
    inKOVAUICVDialogController::Chooser* before = nullptr;
    host::Database* catalogue = nullptr;
};

// A tree view in a panel, worked by a user: its rows found by name and opened by their expanders.
class TreePanelFixture : public DragDropFixture {
protected:
    host::ui::TreeViewMgr& tree() const { return *panel->findWidget(treeID)->query<host::ui::TreeViewMgr>(); }
    host::ui::TreeViewController& selection() const
    {
        return *panel->findWidget(treeID)->query<host::ui::TreeViewController>();
    }
    int32_t rowOf(const std::u16string& name) const
    {
        const int32_t row = rowNamed(tree(), name);
        if (row < 0)
            ADD_FAILURE() << "no row " << host::ui::utf8(name);
        return row;
    }
    void openByExpander(const std::u16string& name)
    {
        const int32_t row = rowOf(name);
        ASSERT_GE(row, 0);
        ASSERT_TRUE(user->clickExpander(treeID, row));
    }

    host::ui::Widget* panel = nullptr;
    host::ui::WidgetID treeID = 0;
    std::unique_ptr<host::ui::WidgetDriver> user;
};

}  // namespace kovatest
