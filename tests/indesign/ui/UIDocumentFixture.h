#pragma once
// The UI plug-in over a new stand-in document in a layout window: frames, text frames threaded
// or not, groups, buttons, multi-state objects and tables made on its first spread, and the
// window's selection manager to select them as the user would.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "UIPlugInFixture.h"
#include "host/CmdUtils.h"
#include "host/FunctionCommand.h"
#include "host/Hierarchy.h"
#include "host/LayoutCommands.h"
#include "host/LayoutModel.h"
#include "host/LayoutUtils.h"
#include "host/Presentation.h"
#include "host/Table.h"
#include "host/TextCommands.h"
#include "host/TextFrames.h"
#include "host/TextModel.h"
#include "host/ui/Selection.h"
#include "host/ui/Tools.h"

namespace kovatest {

// Over the plug-ins alone, or over a fixture derived from UIPlugInFixture (the sample server).
template <class Base>
class UIDocumentFixtureOver : public Base {
protected:
    void SetUp() override
    {
        Base::SetUp();
        if (this->HasFatalFailure())
            return;
        host::ui::ToolBox::current().reset();
        db = session.newDocument();
        window = session.openLayoutWindow(db);
        const auto* spreads = db->query<host::SpreadList>(db->GetRootUID());
        const auto* layers = db->query<host::LayerList>(db->GetRootUID());
        layer = spreads->QueryNthSpread(0)->QueryLayer(layers->FindByName(u"Layer 1"))->GetUID();
    }
    void TearDown() override
    {
        this->closeDocuments();
        host::ui::ToolBox::current().reset();
        Base::TearDown();
    }

    host::ui::SelectionManager& selection() { return *session.activeContext().GetContextSelection(); }
    host::UIDRef ref(host::UID uid) const { return host::UIDRef(db, uid); }
    host::UIDList list(std::vector<host::UID> uids) const { return host::UIDList(db, std::move(uids)); }

    void change(const std::function<void()>& work)
    {
        host::FunctionCommand command([&](host::Command&) { work(); });
        ASSERT_EQ(host::CmdUtils::ProcessCommand(&command), host::kSuccess);
    }
    // An empty (graphic) frame on the layer.
    host::UID frame(const host::PMRect& bounds)
    {
        host::UID made = host::kInvalidUID;
        change([&] { made = host::PageItemOps::createSpline(*db, layer, bounds); });
        return made;
    }
    // A text frame with its own story, holding the text.
    host::UID textFrame(const host::PMRect& bounds, const std::u16string& text = u"", int32_t columns = 1)
    {
        const host::UID spline = host::TextFrames::CreateTextFrame(ref(layer), bounds, columns);
        if (!text.empty())
            insert(storyOf(spline), 0, text);
        return spline;
    }
    host::UID storyOf(host::UID spline) const { return host::TextFrames::storyOf(*db, spline); }
    void insert(host::UID story, int32_t at, const std::u16string& text)
    {
        auto command = db->query<host::TextModelCmds>(story)->InsertCmd(ref(story), at, text);
        ASSERT_EQ(host::CmdUtils::ProcessCommand(command.get()), host::kSuccess);
    }
    // A new item of the class (group, button, multi-state object) under the parent, the members
    // moved into it.
    host::UID adopt(host::ClassID cls, host::UID parent, const std::vector<host::UID>& members)
    {
        host::UID item = host::kInvalidUID;
        change([&] {
            item = db->createObject(cls);
            db->modify<host::Hierarchy>(item)->parent = parent;
            db->modify<host::Hierarchy>(parent)->children.push_back(item);
            for (host::UID m : members) {
                std::erase(db->modify<host::Hierarchy>(db->query<host::Hierarchy>(m)->parent)->children, m);
                db->modify<host::Hierarchy>(m)->parent = item;
                db->modify<host::Hierarchy>(item)->children.push_back(m);
            }
        });
        return item;
    }
    // A table of rows × cols inserted into the story at the index; its model.
    host::UIDRef table(host::UID story, int32_t at, int32_t rows, int32_t cols)
    {
        const auto* tables = host::QueryUtils<host::TableUtils>();
        EXPECT_EQ(tables->InsertTable(ref(story), at, rows, cols, 0, 0, 0, 0), host::kSuccess);
        return tables->GetTableModel(ref(story), at);
    }
    host::ClassID activeTool() const
    {
        host::ui::Tool* tool = host::ui::ToolBox::current().active(host::ui::kLayoutToolType);
        return tool ? tool->GetClass() : 0;
    }

    host::Session& session = host::Session::current();
    host::Database* db = nullptr;
    host::Presentation* window = nullptr;
    host::UID layer = host::kInvalidUID;
};

class UIDocumentFixture : public UIDocumentFixtureOver<UIPlugInFixture> {};

}  // namespace kovatest
