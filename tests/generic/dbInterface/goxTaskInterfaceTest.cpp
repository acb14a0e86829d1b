// The workflow service against the sample server: listing, locking, refused locks, returning
// and completing tasks with their variables and note; dates and markings as converted.
#include "support/SampleLogin.h"
#include "goxTaskInterface.h"

namespace goxTaskInterfaceTest {

namespace {

class Tasks : public kovatest::SampleLoginTest {
protected:
    void SetUp() override {
        SampleLoginTest::SetUp();
        startAndLogin();
    }
    static const goxTaskInfo* find(const std::vector<goxTaskInfo>& tasks, const std::wstring& id) {
        for (const goxTaskInfo& t : tasks)
            if (t.id.getID() == id)
                return &t;
        return nullptr;
    }
    goxTaskInterface* wfm = goxTaskInterface::it();
};

}  // namespace

TEST_F(Tasks, ListedWithConvertedDatesMarkingsAndStatusOK) {
    auto tasks = wfm->getTaskList(L"V-100");
    ASSERT_EQ(tasks.size(), 3u);
    EXPECT_EQ(tasks[0].id.getID(), L"T-100");
    EXPECT_EQ(tasks[1].id.getID(), L"T-101");
    for (const goxTaskInfo& t : tasks) {
        EXPECT_EQ(t.status, L"OK");
        EXPECT_FALSE(t.locked);
    }
    const goxTaskInfo& t = tasks[0];
    EXPECT_EQ(t.procDescription, L"Catalogue proofing");
    EXPECT_EQ(t.kovaDescription, L"Check prices and pictures of the shoe pages");
    EXPECT_EQ(t.startedBy, L"editor");
    EXPECT_EQ(t.priority, 2);
    EXPECT_TRUE(t.kovaFlowSpecifics);
    EXPECT_TRUE(t.canRelease);
    EXPECT_EQ(t.nodeUserObjectType, L"Planned Page");
    EXPECT_EQ(t.publicationName, L"Autumn catalogue");
    EXPECT_EQ(t.plannedPageNumber, 12);
    EXPECT_EQ(t.lockedBy, L"");
    // 1 January 2012: month 0, year 112.
    EXPECT_EQ(t.startDate.tm_mday, 1);
    EXPECT_EQ(t.startDate.tm_mon, 0);
    EXPECT_EQ(t.startDate.tm_year, 112);
    EXPECT_EQ(t.startDate.tm_hour, 9);
    EXPECT_EQ(t.startDate.tm_min, 30);
    EXPECT_EQ(t.deadline.tm_mon, 9);
    EXPECT_EQ(t.deadline.tm_year, 126);
    EXPECT_EQ(t.deadline.tm_sec, 59);
    EXPECT_EQ(t.deadline.tm_wday, 0);
    // Markings: -1 becomes 68, others stay.
    ASSERT_EQ(t.variables.size(), 3u);
    EXPECT_EQ(t.variables[0].marking, 72);
    EXPECT_EQ(t.variables[1].name, L"approved");
    EXPECT_EQ(t.variables[1].marking, 68);
    EXPECT_EQ(t.variables[1].description, L"Pages approved");
    EXPECT_EQ(t.variables[2].marking, 79);
    // A task without dates: all zero; optional texts absent: empty.
    const goxTaskInfo& plain = tasks[1];
    EXPECT_EQ(plain.startDate.tm_year, 0);
    EXPECT_EQ(plain.startDate.tm_mday, 0);
    EXPECT_EQ(plain.deadline.tm_mon, 0);
    EXPECT_EQ(plain.nodeURL, L"");
    EXPECT_EQ(plain.plannedPageNumber, 0);
    EXPECT_EQ(tasks[2].lockedBy, L"editor");

    // A version without tasks and an unknown one: no tasks.
    EXPECT_TRUE(wfm->getTaskList(L"V-300").empty());
    EXPECT_TRUE(wfm->getTaskList(L"V-999").empty());
    EXPECT_EQ(alertCount(), 0u);
}

TEST_F(Tasks, LockReturnCompleteWithVariablesAndNote) {
    goxTaskInfo locked = wfm->lockTask(goxTaskInfo::ID(L"T-100"));
    EXPECT_EQ(locked.status, L"OK");
    EXPECT_TRUE(locked.locked);
    EXPECT_EQ(locked.lockedBy, L"demo");
    EXPECT_EQ(locked.variables.size(), 3u);

    // Returned (cancelled) with a changed value; description and marking are not sent.
    std::vector<goxTaskInfo::Variable> variables = locked.variables;
    locked.setNthVariableValue(2, L"first look & fine");
    locked.setNthVariableValue(3, L"ignored");
    EXPECT_EQ(variables[2].value, L"");  // the copy is apart
    goxTaskInfo returned = wfm->releaseTask(locked.id, true, locked.variables, L"back to you");
    EXPECT_EQ(returned.status, L"OK");
    EXPECT_FALSE(returned.locked);
    EXPECT_EQ(returned.lockedBy, L"");
    ASSERT_EQ(returned.variables.size(), 3u);
    EXPECT_EQ(returned.variables[2].value, L"first look & fine");
    EXPECT_EQ(returned.variables[2].description, L"Comment for the editor");  // kept by the server
    std::string request = lastRequest();
    EXPECT_NE(request.find("<isCancel>true</isCancel>"), std::string::npos) << request;
    EXPECT_NE(request.find("<note>back to you</note>"), std::string::npos) << request;
    EXPECT_NE(request.find("<array><name>approved</name><type>2</type><value>false</value><description/>"
                           "<marking>0</marking></array>"),
              std::string::npos)
        << request;
    // Still listed, with the value it was returned with.
    auto list = wfm->getTaskList(L"V-100");
    const goxTaskInfo* listed = find(list, L"T-100");
    ASSERT_NE(listed, nullptr);
    EXPECT_EQ(listed->variables[2].value, L"first look & fine");

    // Completed: no longer listed.
    ASSERT_TRUE(wfm->lockTask(goxTaskInfo::ID(L"T-100")).locked);
    goxTaskInfo completed = wfm->releaseTask(goxTaskInfo::ID(L"T-100"), false, {}, L"");
    EXPECT_EQ(completed.status, L"OK");
    request = lastRequest();
    EXPECT_NE(request.find("<isCancel>false</isCancel>"), std::string::npos) << request;
    EXPECT_TRUE(request.find("<note></note>") != std::string::npos || request.find("<note/>") != std::string::npos)
        << request;
    EXPECT_EQ(request.find("<array>"), std::string::npos);
    EXPECT_EQ(find(wfm->getTaskList(L"V-100"), L"T-100"), nullptr);

    // The server's reset restores the loaded tasks.
    server->reset();
    EXPECT_NE(find(wfm->getTaskList(L"V-100"), L"T-100"), nullptr);
    EXPECT_EQ(alertCount(), 0u);
}

TEST_F(Tasks, ARefusedLockIsNotHeldAndCarriesTheServersStatus) {
    goxTaskInfo refused = wfm->lockTask(goxTaskInfo::ID(L"T-102"));
    EXPECT_FALSE(refused.locked);
    EXPECT_FALSE(refused.status.empty());
    EXPECT_NE(refused.status, L"OK");
    EXPECT_EQ(refused.id.getID(), L"T-102");
    EXPECT_EQ(refused.lockedBy, L"editor");

    // Releasing a task the caller does not hold is refused by status.
    goxTaskInfo release = wfm->releaseTask(goxTaskInfo::ID(L"T-101"), true, {}, L"");
    EXPECT_NE(release.status, L"OK");
    EXPECT_FALSE(release.status.empty());
    // An unknown task: a status and nothing else.
    goxTaskInfo unknown = wfm->lockTask(goxTaskInfo::ID(L"T-999"));
    EXPECT_FALSE(unknown.locked);
    EXPECT_NE(unknown.status, L"OK");
    EXPECT_TRUE(unknown.id.empty());
    EXPECT_EQ(alertCount(), 0u);
}

} // namespace goxTaskInterfaceTest
