#pragma once
// The main menu over the sample server: a new document in a layout window with both plug-ins
// started, the structure panel to select nodes in, and the menu's states, texts and actions as the
// host asks the action component for them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TemplateDocumentFixture.h"
#include "goxSearchResultModel.h"
#include "goxTreeModel.h"
#include "goxUIDBFacade.h"
#include "host/ui/Dialog.h"
#include "host/ui/Menus.h"
#include "host/ui/StructureView.h"
#include "host/ui/TreeView.h"
#include "host/ui/UIDriver.h"
#include "inKOVAStructurePanel.h"
#include "inKOVAUIActionComponent.h"
#include "support/TreeRows.h"

namespace kovatest {

class MainMenuFixture : public TemplateDocumentFixture {
protected:
    void SetUp() override
    {
        TemplateDocumentFixture::SetUp();
        if (HasFatalFailure())
            return;
        host::ui::UIDriver::current().reset();
        host::ui::UIDriver::current().setFailureHandler([](const std::string& failure) { ADD_FAILURE() << failure; });
        // A fresh structure tree, its attributes, tables and images shown.
        DbConnectionChange::it.notify();
        preferences = goxKOVAUtils::getKOVAAppDataHolder();
        goxKOVAAppDataHolder shown = preferences;
        shown.showAttributes = goxKOVAAppDataHolder::SHOW_ATTRIBUTES_1;
        shown.showTables = true;
        shown.showImages = true;
        shown.showIDAfterName = false;
        goxKOVAUtils::setKOVAAppDataHolder(shown);
        component = dynamic_cast<inKOVAUIActionComponent*>(
            host::ui::ActionManager::current().QueryComponent(kinKOVAUIActionComponentImpl));
        ASSERT_NE(component, nullptr);
    }
    void TearDown() override
    {
        host::ui::PanelMgr::current().HidePanelByWidgetID(kinKOVAStructurePanelWidgetID);
        host::ui::ActionManager::current().GetMenuManager().dismiss();
        goxTreeModel::it().markMountedItems = false;
        goxTreeModel::it().mountedItems.clear();
        // The process-wide search model as a fresh process has it (the search action changes it).
        goxSearchResultModel* search = goxSearchResultModel::it();
        search->clear();
        search->typeAheadResults.clear();
        search->selectedTypeAheadResult = goxTypeAheadSearchResult();
        search->templateSearch = true;
        search->searchRoot = goxKOVAObjectRef();
        host::ui::StructureViews::current().reset();
        goxKOVAUtils::setKOVAAppDataHolder(preferences);
        host::ui::UIDriver::current().reset();
        host::ui::UIDriver::current().setFailureHandler(nullptr);
        TemplateDocumentFixture::TearDown();
    }

    // The structure panel shown, its top rows opened by their expanders.
    void showPanel(const std::vector<std::u16string>& open = {})
    {
        ASSERT_TRUE(host::ui::PanelMgr::current().ShowPanelByWidgetID(kinKOVAStructurePanelWidgetID))
            << host::ui::PanelMgr::current().lastError();
        panel = host::ui::PanelMgr::current().GetPanelFromWidgetID(kinKOVAStructurePanelWidgetID);
        user = std::make_unique<host::ui::WidgetDriver>(panel, "structure");
        for (const std::u16string& name : open)
            ASSERT_TRUE(user->clickExpander(kinKOVAStructureTreeWidgetID, rowOf(name))) << host::ui::utf8(name);
    }
    host::ui::TreeViewMgr& tree() const
    {
        return *panel->findWidget(kinKOVAStructureTreeWidgetID)->query<host::ui::TreeViewMgr>();
    }
    host::ui::TreeViewController& treeSelection() const
    {
        return *panel->findWidget(kinKOVAStructureTreeWidgetID)->query<host::ui::TreeViewController>();
    }
    int32_t rowOf(const std::u16string& name, bool prefix = false) const
    {
        const int32_t row = rowNamed(tree(), name, prefix);
        if (row < 0)
            ADD_FAILURE() << "no row " << host::ui::utf8(name);
        return row;
    }
    // Selects the rows (none: nothing selected) as the user does.
    void selectRows(const std::vector<std::u16string>& names)
    {
        treeSelection().DeselectAll();
        for (const std::u16string& name : names)
            treeSelection().Select(tree().nodeAt(rowOf(name, true)));
    }
    // The row widget of a shown row (its widget ID is the structure rows' type).
    host::ui::Widget* rowWidget(const std::u16string& name) const { return tree().rowAt(rowOf(name, true)); }

    // The front window's context, as the menu hands it to the component.
    static host::ActiveContext* context()
    {
        static host::ActiveContext current;
        current = host::ActiveContext::current();
        return &current;
    }
    // The host's list for the actions (each enabled at first) after the host asked for it.
    static host::ui::ActionStateList asked(const std::vector<host::ui::ActionID>& actions,
                                           host::ui::Widget* widget = nullptr, host::ActiveContext* in = nullptr)
    {
        host::ui::ActionStateList list;
        for (host::ui::ActionID action : actions)
            list.AddAction(action, host::ui::kEnabledAction);
        host::ui::ActionManager::current().UpdateActionStates(in ? in : context(), &list, {}, widget);
        return list;
    }
    static std::vector<int16_t> states(const std::vector<host::ui::ActionID>& actions, host::ui::Widget* widget = nullptr,
                                       host::ActiveContext* in = nullptr)
    {
        const host::ui::ActionStateList list = asked(actions, widget, in);
        std::vector<int16_t> out;
        for (const auto& entry : list.entries())
            out.push_back(entry.state);
        return out;
    }
    static int16_t state(host::ui::ActionID action, host::ui::Widget* widget = nullptr) { return states({action}, widget).front(); }
    // The text key the component set for the action; empty when it set none.
    static std::u16string nameKey(host::ui::ActionID action, host::ui::Widget* widget = nullptr)
    {
        const host::ui::ActionStateList list = asked({action}, widget);
        return list.entries().front().name.value_or(u"");
    }
    static void run(host::ui::ActionID action, host::ui::Widget* widget = nullptr)
    {
        host::ui::ActionManager::current().DoAction(context(), action, {}, widget);
    }
    // How many commands of the class were processed so far.
    size_t processed(host::ClassID command) const
    {
        size_t count = 0;
        for (host::ClassID cls : session.commands().processedLog())
            count += cls == command ? 1 : 0;
        return count;
    }
    static std::vector<std::string> transcript() { return host::ui::UIDriver::current().transcript(); }
    static bool opened(host::ui::ResourceID dialog)
    {
        const std::string text = "open dialog " + std::to_string(dialog);
        for (const std::string& line : transcript())
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

    goxKOVAAppDataHolder preferences;
    inKOVAUIActionComponent* component = nullptr;
    host::ui::Widget* panel = nullptr;
    std::unique_ptr<host::ui::WidgetDriver> user;
};

}  // namespace kovatest
