// The drop-downs that fill themselves from the server's lists (contexts by name, workspaces in
// the server's order) or the paragraph styles, and the object icon wrapper's name.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "LogicCmdDouble.h"
#include "UIPlugInFixture.h"
#include "goxContextDetail.h"
#include "goxWorkspaceDetail.h"
#include "host/FunctionCommand.h"
#include "host/Session.h"
#include "host/StyleGroupHierarchy.h"
#include "host/StyleGroupManager.h"
#include "host/StyleInfo.h"
#include "host/TextStyles.h"
#include "host/ui/Layout.h"
#include "host/ui/UIIDs.h"
#include "host/ui/WidgetData.h"
#include "inKOVAServerListWidgets.h"

namespace {

using host::ui::Layouts;
using host::ui::PanelControlData;
using host::ui::StringListControlData;
using host::ui::Widget;
using host::ui::WidgetEntry;
using host::ui::WidgetID;
using host::ui::kDropDownListWidgetBoss;
using host::ui::kPalettePanelBoss;

// SetUp() builds the drop-down under kListID and each wrapper in the tests is constructed with the
// same ID; with another ID the wrapper would not find its widget in the panel.
constexpr WidgetID kPanelID = 0x9100;
constexpr WidgetID kListID = 0x9101;

// Stands in for the server. The getters hand out references to the public vectors, so a test can
// change a list between two builds without installing the double again.
class ServerListDouble : public kovatest::LogicCmdDouble {
public:
    const std::vector<goxContextDetail>& getContextDetail() override { return contexts; }
    const std::vector<goxWorkspaceDetail>& getWorkspaceDetail() override { return workspaces; }
    std::vector<goxContextDetail> contexts;
    std::vector<goxWorkspaceDetail> workspaces;
};

goxContextDetail context(const wchar_t* id, const wchar_t* name)
{
    return goxContextDetail(L"OK", goxContextID(id), name);
}

goxWorkspaceDetail workspace(const wchar_t* id, const wchar_t* name, bool terminated)
{
    return goxWorkspaceDetail(L"OK", goxWorkspaceID(id), name, terminated);
}

// Each test gets a panel holding one empty drop-down. The test constructs the wrapper itself and
// binds it with activate(adaptor()), so it can also look at the list before it is bound.
class ServerLists : public kovatest::UIPlugInFixture {
protected:
    // A failed ASSERT here skips the test's body, but TearDown() still runs, so it has to cope
    // with a panel that was never built.
    void SetUp() override
    {
        UIPlugInFixture::SetUp();
        host::Session::current().installUtility(IinKOVALogicCmd::kIID, &logic);
        WidgetEntry root(kPalettePanelBoss, kPanelID, {0, 0, 200, 100});
        root.with({{kDropDownListWidgetBoss, kListID, {0, 0, 200, 20}}});
        std::string error;
        panel = Layouts::build(root, error);
        ASSERT_NE(panel, nullptr) << error;
    }
    // The session holds only the address of logic, a member of this fixture, so the double is
    // taken out before the fixture is destroyed, and while the base's session is still up.
    void TearDown() override
    {
        panel.reset();
        host::Session::current().installUtility(IinKOVALogicCmd::kIID, nullptr);
        UIPlugInFixture::TearDown();
    }
    inKOVAPanelControlDataAdaptor adaptor() const { return inKOVAPanelControlDataAdaptor(panel->query<PanelControlData>()); }
    // Reads the entries from the widget and not through the wrapper, so it works on an unbound
    // list too. Each UTF-16 unit becomes one wchar_t, which is enough for the plain names used
    // here.
    std::vector<std::wstring> entries() const
    {
        std::vector<std::wstring> out;
        const auto* list = panel->findWidget(kListID)->query<StringListControlData>();
        for (int32_t i = 0; i < list->Length(); ++i) {
            const std::u16string text = list->GetString(i);
            out.emplace_back(text.begin(), text.end());
        }
        return out;
    }
    // Sets the context and workspace that a build preselects. Tests call it before activate() or
    // buildList(), since the preselection is made there.
    void setCurrentVersion(const wchar_t* contextID, const wchar_t* workspaceID)
    {
        goxVersionDetail version;
        version.contextID = goxContextID(contextID);
        version.workspaceID = goxWorkspaceID(workspaceID);
        goxUIDBFacadeTestAccess::setCurrentVersion(version);
    }

    ServerListDouble logic;
    std::unique_ptr<Widget> panel;
};

}  // namespace

TEST_F(ServerLists, ContextsAreSortedByNameAfterTheLabelWithTheCurrentOnePreselected)
{
    // The order compares character codes: B (0x42) comes before a (0x61), and a before ab as its
    // prefix. Sorting without regard to case would put a first. The label stays in front, outside
    // the sorting.
    logic.contexts = {context(L"1", L"b"), context(L"2", L"B"), context(L"3", L"a"), context(L"4", L"ab")};
    setCurrentVersion(L"4", L"");
    inKOVAContextDropDownWidget list(kListID, L"<Context>");
    list.activate(adaptor());
    EXPECT_EQ(entries(), (std::vector<std::wstring>{L"<Context>", L"B", L"a", L"ab", L"b"}));
    EXPECT_EQ(list.getString(), L"ab");
    EXPECT_EQ(list.getSelectedContextID().getID(), L"4");

    // Selecting by ID; an unknown ID selects nothing; the label entry gives an empty ID.
    list.selectContextID(goxContextID(L"2"), false);
    EXPECT_EQ(list.getString(), L"B");
    list.selectContextID(goxContextID(L"9"), false);
    // An unknown ID clears the selection instead of keeping B, and with no entry selected the ID
    // is empty too.
    EXPECT_EQ(list.getSelection(), -1);
    EXPECT_EQ(list.getSelectedContextID().getID(), L"");
    list.select(0, false);
    EXPECT_EQ(list.getSelectedContextID().getID(), L"");

    // A current context not in the list: the label is selected.
    setCurrentVersion(L"7", L"");
    // Unlike selectContextID() with an unknown ID, which leaves -1, a build falls back to entry 0,
    // the label.
    list.buildList();
    EXPECT_EQ(list.getSelection(), 0);
}

// Two contexts of one name are two entries, each standing for its own context: the current one
// is preselected by its entry, chosen and selected by ID, and kept over a rebuild.
TEST_F(ServerLists, EqualContextNamesEachKeepTheirOwnContext)
{
    // With the label at 0, context 1 is entry 1, context 2 is entry 2 and Web is entry 3. Equal
    // names stay in the server's order.
    logic.contexts = {context(L"1", L"Print"), context(L"2", L"Print"), context(L"3", L"Web")};
    setCurrentVersion(L"2", L"");
    inKOVAContextDropDownWidget list(kListID, L"<Context>");
    list.activate(adaptor());
    EXPECT_EQ(entries(), (std::vector<std::wstring>{L"<Context>", L"Print", L"Print", L"Web"}));
    EXPECT_EQ(list.getString(), L"Print");
    // The text is the same for both entries, so only the ID shows which one was preselected; a
    // lookup by name would stop at context 1.
    EXPECT_EQ(list.getSelectedContextID().getID(), L"2") << "the preselection";

    list.select(1, false);
    EXPECT_EQ(list.getSelectedContextID().getID(), L"1");
    list.select(2, false);
    EXPECT_EQ(list.getSelectedContextID().getID(), L"2") << "the user's choice of the second entry";
    list.selectContextID(goxContextID(L"1"), false);
    EXPECT_EQ(list.getSelectedContextID().getID(), L"1");
    list.selectContextID(goxContextID(L"2"), false);
    EXPECT_EQ(list.getSelection(), 2);
    EXPECT_EQ(list.getSelectedContextID().getID(), L"2");

    // The chosen entry and the current version both stand for context 2 here, so the rebuilt list
    // must come to rest on the second Print, not on the first entry of that name.
    DbConnectionChange::it.notify();
    EXPECT_EQ(list.getSelectedContextID().getID(), L"2") << "kept over a rebuild";
    // The label names no context, even when a context bears its text.
    logic.contexts.push_back(context(L"4", L"<Context>"));
    // The list is not rebuilt, so entry 0 is still the label. Looking up its text among the
    // server's contexts would now find context 4.
    list.select(0, false);
    EXPECT_EQ(list.getSelectedContextID().getID(), L"");
}

// The same for workspaces: each entry its own workspace.
TEST_F(ServerLists, EqualWorkspaceNamesEachKeepTheirOwnWorkspace)
{
    logic.workspaces = {workspace(L"w1", L"Main", false), workspace(L"w2", L"Main", false)};
    setCurrentVersion(L"", L"w2");
    inKOVAWorkspaceDropDownWidget list(kListID, L"");
    list.activate(adaptor());
    // No label entry comes first in this list, so w1 is entry 0 and w2 entry 1.
    EXPECT_EQ(list.getSelection(), 1);
    EXPECT_EQ(list.getSelectedWorkspaceID().getID(), L"w2");
    list.select(0, false);
    EXPECT_EQ(list.getSelectedWorkspaceID().getID(), L"w1");
}

TEST_F(ServerLists, WorkspacesKeepTheServersOrderAndHideTerminatedOnesFromTheNextBuild)
{
    // The order follows neither names nor IDs, so any sorting would show. The terminated w1 is
    // also the current workspace, which lets the test watch the preselection before and after it
    // is hidden.
    logic.workspaces = {workspace(L"w2", L"Main", false), workspace(L"w1", L"Archive", true),
                        workspace(L"w3", L"Draft", false)};
    setCurrentVersion(L"", L"w1");
    inKOVAWorkspaceDropDownWidget list(kListID, L"<Workspace>");
    list.activate(adaptor());
    EXPECT_EQ(entries(), (std::vector<std::wstring>{L"<Workspace>", L"Main", L"Archive", L"Draft"}));
    EXPECT_EQ(list.getSelectedWorkspaceID().getID(), L"w1");

    list.setHideTerminatedWorkspaces(true);
    // The four are the label and three workspaces: the setter leaves the filled list alone.
    EXPECT_EQ(entries().size(), 4u) << "only from the next build";
    list.buildList();
    EXPECT_EQ(entries(), (std::vector<std::wstring>{L"<Workspace>", L"Main", L"Draft"}));
    EXPECT_EQ(list.getSelection(), 0) << "the current workspace is hidden: the label";
    EXPECT_EQ(list.getSelectedWorkspaceID().getID(), L"");
    // The label names no workspace, even when one bears its text.
    logic.workspaces.push_back(workspace(L"w4", L"<Workspace>", true));
    EXPECT_EQ(list.getSelectedWorkspaceID().getID(), L"");
    // Entry 2 is now Draft. Taking one off for the label and indexing the server's list would give
    // position 1, the hidden w1, so entries must be matched to the workspaces listed and not to
    // the server's positions.
    list.select(2, false);
    EXPECT_EQ(list.getSelectedWorkspaceID().getID(), L"w3");
}

TEST_F(ServerLists, AConnectionChangeRebuildsABoundListOnlyAndAContextChangeNone)
{
    logic.contexts = {context(L"1", L"Print")};
    inKOVAContextDropDownWidget list(kListID, L"");
    // Unbound (a closed panel): the notification changes nothing.
    DbConnectionChange::it.notify();
    // The wrapper exists but activate() has not been called, so it has no widget to fill.
    EXPECT_TRUE(entries().empty());
    list.activate(adaptor());
    logic.contexts.push_back(context(L"2", L"Web"));
    DbContextWorkspaceChange::it.notify();
    // The server already has two contexts, but the context and workspace notification leaves the
    // list at one; the connection notification below brings in the second.
    EXPECT_EQ(entries().size(), 1u);
    DbConnectionChange::it.notify();
    EXPECT_EQ(entries(), (std::vector<std::wstring>{L"Print", L"Web"}));
}

namespace {

// Adds a paragraph style or a style group under a group of the database's paragraph styles.
host::UID addStyle(host::Database& db, host::UID parent, host::ClassID cls, const std::u16string& name)
{
    // Captured by reference and set while process() runs the command, so it is valid once that
    // call returns. If the command fails first, the caller gets kInvalidUID and the test records a
    // failure.
    host::UID uid = host::kInvalidUID;
    host::FunctionCommand command([&](host::Command&) {
        uid = db.createObject(cls);
        // The link is written on both sides: the parent in the new object, and the new object at
        // the end of the parent's children, which sets its place in the hierarchy's order.
        db.modify<host::StyleGroupHierarchy>(uid)->parent = parent;
        db.modify<host::StyleGroupHierarchy>(parent)->children.push_back(uid);
        // A style keeps its name in StyleInfo, a group in its own hierarchy node.
        if (cls == host::kParaStyleBoss)
            db.modify<host::StyleInfo>(uid)->name = name;
        else
            db.modify<host::StyleGroupHierarchy>(uid)->groupName = name;
    });
    EXPECT_EQ(host::Session::current().commands().process(command), host::kSuccess);
    return uid;
}

host::UID styleRoot(host::Database& db, host::UID workspace)
{
    return db.query<host::StyleGroupManager>(workspace)->rootHierarchy;
}

}  // namespace

// The front document's paragraph styles, groups entered in the hierarchy's order and the groups
// themselves not listed, nothing selected; without a document, the application's.
TEST_F(ServerLists, ParagraphStylesAreTheFrontDocumentsWithGroupsEnteredElseTheApplications)
{
    host::Session& session = host::Session::current();
    const host::UIDRef appWorkspace = session.GetSessionWorkspace();
    host::Database* app = appWorkspace.GetDataBase();
    ASSERT_NE(app, nullptr);
    // The default style's name is looked up instead of written out, so the test needs no knowledge
    // of which styles the application starts with.
    const auto* appStyle =
        app->query<host::StyleInfo>(app->query<host::StyleGroupManager>(appWorkspace.GetUID())->defaultStyle);
    ASSERT_NE(appStyle, nullptr);
    const std::wstring appDefault(appStyle->name.begin(), appStyle->name.end());
    inKOVAParaStyleDropDownWidget list(kListID);
    list.activate(adaptor());
    list.buildList();
    std::vector<std::wstring> shown = entries();
    EXPECT_NE(std::find(shown.begin(), shown.end(), appDefault), shown.end());
    EXPECT_EQ(list.getSelection(), -1);
    // Kept to compare with the list after the document is closed.
    const std::vector<std::wstring> application = shown;

    host::Database* db = session.newDocument();
    ASSERT_NE(db, nullptr);
    const host::UID workspace = host::TextStyles::workspace(*db);
    const host::UID root = styleRoot(*db, workspace);
    const host::UID catalogue = addStyle(*db, root, host::kStyleGroupBoss, u"Catalogue");
    addStyle(*db, catalogue, host::kParaStyleBoss, u"Body");
    // The inner call runs first and returns the group Prices, which becomes the parent of Price.
    // The tree is then Catalogue with Body and Prices, Price inside Prices, and Heading beside
    // Catalogue.
    addStyle(*db, addStyle(*db, catalogue, host::kStyleGroupBoss, u"Prices"), host::kParaStyleBoss, u"Price");
    addStyle(*db, root, host::kParaStyleBoss, u"Heading");
    list.buildList();
    shown = entries();
    // Gives the size of the list for a name that is missing, so a result below the size means the
    // name was found.
    const auto at = [&shown](const wchar_t* name) { return std::find(shown.begin(), shown.end(), name) - shown.begin(); };
    EXPECT_EQ(std::find(shown.begin(), shown.end(), L"Catalogue"), shown.end()) << "a group is not listed";
    // Heading is checked first: once it is found, the two equalities below place Price and Body
    // right before it, so they are present too. Positions are compared with each other because the
    // document may list styles of its own.
    ASSERT_LT(at(L"Heading"), static_cast<std::ptrdiff_t>(shown.size()));
    EXPECT_EQ(at(L"Price"), at(L"Body") + 1);
    EXPECT_EQ(at(L"Heading"), at(L"Price") + 1);
    EXPECT_EQ(list.getSelection(), -1);

    session.closeDocument(db);
    list.buildList();
    EXPECT_EQ(entries(), application);
}
