// The task panel utilities: which variables the user sees, a task's lock state, comment and
// display texts; and, over the sample server, the object a task names through its node URL or
// its "GOTOURL"/"PAGEURL" variables, shown in the publication or the structure view (watched
// through the link's view hook) or opened.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "IinKOVALogicCmd.h"
#include "UIServerFixture.h"
#include "goxKOVAAppDataHolder.h"
#include "goxKOVATaskPanelUtils.h"
#include "goxKOVAURL.h"
#include "goxKOVAUtils.h"
#include "goxTaskTreeController.h"
#include "goxUIDBInterface.h"
#include "host/Session.h"

namespace goxKOVATaskPanelUtilsTest {

using Utils = goxKOVATaskPanelUtils;

goxTaskInfo::Variable variable(const std::wstring& name, const std::wstring& description, wchar_t marking = L'O',
                               const std::wstring& value = L"")
{
    goxTaskInfo::Variable v;
    v.name = name;
    v.description = description;
    v.marking = marking;
    v.value = value;
    return v;
}

void storeUser(const std::wstring& user)
{
    goxKOVAAppDataHolder settings = goxKOVAUtils::getKOVAAppDataHolder();
    settings.userName = user;
    goxKOVAUtils::setKOVAAppDataHolder(settings);
}

class TaskPanelUtilsTest : public kovatest::UIPlugInFixture {};

TEST_F(TaskPanelUtilsTest, VisibleVariablesMapOntoTheFullList)
{
    goxTaskInfo task;
    task.variables = {variable(L"A", L"First"), variable(L"GOTOURL", L"Link"), variable(L"hidden", L"Hidden", L'H'),
                      variable(L"undescribed", L""), variable(L"B", L"Second", L'D')};
    EXPECT_EQ(Utils::getVisibleVariableCount(task), 2);
    ASSERT_NE(Utils::getNthVisibleVariable(task, 1), nullptr);
    EXPECT_EQ(Utils::getNthVisibleVariable(task, 1)->name, L"B");
    EXPECT_EQ(Utils::getNthVisibleVariable(task, 2), nullptr);
    EXPECT_EQ(Utils::getNthVisibleVariable(task, -1), nullptr);
    Utils::setNthVisibleVariableValue(task, 1, L"v");
    EXPECT_EQ(task.variables[4].value, L"v") << "the fifth of the list";
    Utils::setNthVisibleVariableValue(task, 2, L"w");
    for (const goxTaskInfo::Variable& v : task.variables)
        EXPECT_NE(v.value, L"w") << "past the visible ones nothing changes";
}

TEST_F(TaskPanelUtilsTest, LockStateIgnoresTheCaseOfTheUserName)
{
    struct Case {
        const wchar_t* stored;
        const wchar_t* lockedBy;
        int32_t state;
    };
    const Case cases[] = {
        {L"", L"", Utils::FREE},        {L"demo", L"", Utils::FREE},
        {L"demo", L"DeMo", Utils::LOCKED_BY_ME}, {L"demo", L"demo2", Utils::LOCKED_BY_OTHER},
        {L"demo", L"dem", Utils::LOCKED_BY_OTHER}, {L"demo", L"editor", Utils::LOCKED_BY_OTHER},
        {L"", L"demo", Utils::LOCKED_BY_OTHER},
    };
    for (const Case& c : cases) {
        storeUser(c.stored);
        goxTaskInfo task;
        task.lockedBy = c.lockedBy;
        EXPECT_EQ(Utils::getTaskLockState(task), c.state) << goxKOVAStringUtils::toUTF8(c.lockedBy);
    }
}

TEST_F(TaskPanelUtilsTest, DisplayNameAndDescription)
{
    goxTaskInfo task;
    task.kovaDescription = L"Layout";
    task.priority = 3;
    EXPECT_EQ(Utils::getDisplayName(task), L"Layout - 3") << "a deadline the server did not send is none";
    task.deadline.tm_mday = 5;
    task.deadline.tm_mon = 2;
    task.deadline.tm_year = 113;
    task.deadline.tm_hour = 17;
    EXPECT_EQ(Utils::getDisplayName(task), L"Layout (05/03/13 17:00) - 3");
    task.deadline = {};
    task.priority = -2;
    EXPECT_EQ(Utils::getDisplayName(task), L"Layout - -2");

    task.procDescription = L"Proofing";
    task.description = L"Proof page 4";
    task.startedBy = L"editor";
    EXPECT_EQ(Utils::getDisplayDescription(task), L"In Proofing process 'Proof page 4' started by editor on 00/01/00 00:00");
}

// No server connection: the logic plug-in's command interface is not there.
class NotConnectedTest : public kovatest::UIPlugInFixture {
protected:
    void SetUp() override
    {
        UIPlugInFixture::SetUp();
        host::Session::current().installUtility(IinKOVALogicCmd::kIID, nullptr);
    }
};

TEST_F(NotConnectedTest, NoObjectCommentOrVariables)
{
    ASSERT_FALSE(goxUIDBInterface::isConnected());
    goxTaskInfo task;
    task.variables = {variable(L"PAGEURL", L""), variable(L"COMMENT", L"Comment", L'O', L"Hi")};
    EXPECT_FALSE(Utils::canGotoUrl(task));
    EXPECT_FALSE(Utils::hasVariables(task));
    EXPECT_EQ(Utils::getTaskComment(task), L"");
    EXPECT_FALSE(Utils::hasDocument(task));
    EXPECT_TRUE(Utils::getSelectedTaskInfo().id.empty()) << "no panel, no selection";
}

// Over the sample server: the tasks of tasks.xml.
class TaskObjectTest : public kovatest::UIServerFixture {
protected:
    void SetUp() override
    {
        UIServerFixture::SetUp();
        goxKOVAURL::viewCallHook = [this](const std::wstring& editor, const std::vector<goxObjectDetail>& path) {
            shown.emplace_back(editor, names(path));
        };
        for (const goxTaskInfo& task : goxUIDBInterface::getTaskList(L""))
            tasks.push_back(task);
        host::Session::current().clearAlerts();
    }
    void TearDown() override
    {
        goxKOVAURL::viewCallHook = nullptr;
        UIServerFixture::TearDown();
    }
    static std::wstring names(const std::vector<goxObjectDetail>& path)
    {
        std::wstring out;
        for (const goxObjectDetail& d : path)
            out += (out.empty() ? L"" : L"/") + d.name;
        return out;
    }
    const goxTaskInfo& task(const std::wstring& id) const
    {
        for (const goxTaskInfo& t : tasks)
            if (t.id.getID() == id)
                return t;
        static const goxTaskInfo none;
        ADD_FAILURE() << "no task " << goxKOVAStringUtils::toUTF8(id);
        return none;
    }
    size_t alerts() const { return host::Session::current().alerts().size(); }

    std::vector<goxTaskInfo> tasks;
    std::vector<std::pair<std::wstring, std::wstring>> shown;
};

using Shown = std::vector<std::pair<std::wstring, std::wstring>>;

TEST_F(TaskObjectTest, ThePathOfEachKindOfLink)
{
    struct Case {
        const wchar_t* task;
        const wchar_t* path;
    };
    const Case cases[] = {
        {L"T-502", L"PP12"},  // the flow's node URL names a planned page
        {L"T-503", L"PG0/PG1/PUB1/SEC1/PP1"},  // a classification node URL is passed over for the variable
        {L"T-500", L"PG0/PG1/PUB1/SEC1/PP1"},  // "GOTOURL" of type "PlannedPage"
        {L"T-501", L"D20"},   // "version": the document its "page" names
        {L"T-504", L"CL5/D21"},  // "PAGEURL" before "GOTOURL"; "plannedpage" is not a type
        {L"T-505", L"CL5"},   // "classification" without "page"
        {L"T-506", L"CL5"},   // "page" names no child
        {L"T-101", L""},      // no link at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(goxKOVAStringUtils::toUTF8(c.task));
        std::wstring ids;
        for (const goxObjectDetail& d : Utils::getObjectPathForTask(task(c.task)))
            ids += (ids.empty() ? L"" : L"/") + d.object.getObjectID();
        EXPECT_EQ(ids, c.path);
    }
    // A "version" link is looked up by its page alone: its own object ID does not matter.
    goxTaskInfo versions;
    versions.variables = {variable(L"GOTOURL", L"", L'H', L"kova://version?contextid=1&workspaceid=Main&id=V-999&page=D20")};
    const std::vector<goxObjectDetail> path = Utils::getObjectPathForTask(versions);
    ASSERT_EQ(path.size(), 1u);
    EXPECT_EQ(path.front().object, goxKOVAObjectRef(L"D20", L"GOXDocument"));
    EXPECT_EQ(alerts(), 0u);
}

TEST_F(TaskObjectTest, CanGotoCommentAndVariables)
{
    EXPECT_TRUE(Utils::canGotoUrl(task(L"T-502"))) << "the flow's node URL";
    EXPECT_TRUE(Utils::canGotoUrl(task(L"T-501"))) << "a PAGEURL alone";
    EXPECT_FALSE(Utils::canGotoUrl(task(L"T-101")));
    EXPECT_EQ(Utils::getTaskComment(task(L"T-500")), L"Check the headline");
    EXPECT_TRUE(Utils::hasVariables(task(L"T-505")));
    EXPECT_FALSE(Utils::hasVariables(task(L"T-502")));
}

TEST_F(TaskObjectTest, ShownInTheViews)
{
    // The flow's node URL is applied in both views, though the variable names another object.
    Utils::gotoInStructureView(task(L"T-503"));
    Utils::gotoInPublicationView(task(L"T-503"));
    EXPECT_EQ(shown, (Shown{{L"GOXStructureView", L"Catalogue 2026/Cameras"},
                            {L"GOXPublicationView", L"Catalogue 2026/Cameras"}}));

    // A path of one object: the structure view shows it, the publication view cannot. (The
    // structure panel reports itself what it cannot show; only this code's alerts are counted.)
    shown.clear();
    Utils::gotoInStructureView(task(L"T-501"));
    EXPECT_EQ(shown, (Shown{{L"GOXStructureView", L"LayoutPickup.indd"}}));
    size_t before = alerts();
    Utils::gotoInPublicationView(task(L"T-501"));
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_EQ(alerts(), before + 1);
    EXPECT_FALSE(Utils::hasDocument(task(L"T-501")));

    // The publication view gets the path without its top.
    shown.clear();
    Utils::gotoInPublicationView(task(L"T-504"));
    EXPECT_EQ(shown, (Shown{{L"GOXPublicationView", L"Season page 1.indd"}}));

    // No object: reported; an empty task: nothing at all.
    before = alerts();
    Utils::gotoInStructureView(task(L"T-101"));
    EXPECT_EQ(alerts(), before + 1);
    const size_t requests = server->requests().size();
    Utils::gotoInStructureView(goxTaskInfo());
    Utils::gotoInPublicationView(goxTaskInfo());
    Utils::openDocument(goxTaskInfo());
    EXPECT_EQ(alerts(), before + 1);
    EXPECT_EQ(server->requests().size(), requests);
}

TEST_F(TaskObjectTest, ThePlannedPagesDocument)
{
    EXPECT_TRUE(Utils::hasDocument(task(L"T-500")));
    EXPECT_FALSE(Utils::hasDocument(task(L"T-505")));
    EXPECT_FALSE(Utils::hasDocument(task(L"T-502"))) << "PP12 has no actual page";
    const int lists = server->count("op getObjectList");
    Utils::openDocument(task(L"T-500"));
    bool asked = false;
    for (const std::string& request : server->requests())
        asked |= request.find("<objectID>AP4</objectID>") != std::string::npos;
    EXPECT_TRUE(asked) << "the planned page's actual page is asked for";
    EXPECT_GT(server->count("op getObjectList"), lists);
}

}  // namespace goxKOVATaskPanelUtilsTest
