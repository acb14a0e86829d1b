// What the session gives a server-mode host: the server edition's interface only in the server
// edition, answers for alerts and questions from an answer source when none is queued, and a
// clock that can be fixed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/HostIDs.h"
#include "host/Session.h"

namespace SessionServerModeTest {

TEST(SessionServerMode, OnlyTheServerEditionAnswersItsInterfaceAndRecordsTheCall)
{
    host::Session& session = host::Session::current();
    session.resetServerBehaviour();
    session.setServerEdition(false);
    EXPECT_EQ(session.queryInterface(host::IID_ISERVEREDITION), nullptr);
    EXPECT_FALSE(session.serverBehaviour().has_value());

    session.setServerEdition(true);
    auto* edition = dynamic_cast<host::IServerEdition*>(session.queryInterface(host::IID_ISERVEREDITION));
    ASSERT_NE(edition, nullptr);
    EXPECT_EQ(session.queryInterface(host::IID_ISERVEREDITION + 1), nullptr);
    edition->SetServerBehaviour(true);
    EXPECT_EQ(session.serverBehaviour(), std::optional<bool>(true));
    edition->SetServerBehaviour(false);
    EXPECT_EQ(session.serverBehaviour(), std::optional<bool>(false));
    session.setServerEdition(false);
    session.resetServerBehaviour();
}

TEST(SessionServerMode, QueuedAnswersComeFirstThenTheSourceWithinTheButtons)
{
    host::Session& session = host::Session::current();
    session.clearAlerts();
    std::vector<std::u16string> asked;
    int next = 2;
    session.setAnswerSource([&](host::AlertKind, const std::u16string& text, const std::vector<std::u16string>&) {
        asked.push_back(text);
        return next;
    });
    session.queueAnswer(1);
    EXPECT_EQ(session.askQuestion(u"queued", {u"Yes", u"No"}, 2), 1);  // the queued answer, no source asked
    EXPECT_EQ(session.askQuestion(u"sourced", {u"Yes", u"No"}, 1), 2);
    next = 5;  // not one of the buttons: the default
    EXPECT_EQ(session.askQuestion(u"out of range", {u"Yes", u"No"}, 1), 1);
    EXPECT_EQ(session.showAlert(host::AlertKind::Warning, u"plain"), 1);  // seen by the source, always 1
    EXPECT_EQ(asked, (std::vector<std::u16string>{u"sourced", u"out of range", u"plain"}));
    ASSERT_EQ(session.alerts().size(), 4u);
    EXPECT_EQ(session.alerts()[1].answer, 2);

    session.setAnswerSource({});
    EXPECT_EQ(session.askQuestion(u"no source", {u"Yes", u"No"}, 2), 2);
    session.clearAlerts();
}

TEST(SessionServerMode, TheClockCanBeFixed)
{
    host::Session& session = host::Session::current();
    EXPECT_FALSE(session.clockFixed());
    EXPECT_GT(session.now(), 946684800);
    session.setClock(946684800);  // 2000-01-01T00:00:00Z
    EXPECT_EQ(session.now(), 946684800);
    session.setClock(std::nullopt);
    EXPECT_FALSE(session.clockFixed());
}

} // namespace SessionServerModeTest
