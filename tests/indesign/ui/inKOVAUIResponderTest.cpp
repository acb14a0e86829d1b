// The UI responder and its document observer: attached to new and opened documents and detached
// before they close; the adornments renewed after items move or change, and for the whole front
// document when a layout window opens.
#include <gtest/gtest.h>

#include "LogicCmdDouble.h"
#include "UIDocumentFixture.h"
#include "goxKOVAAppDataHolder.h"
#include "goxKOVAUtils.h"
#include "host/Interactive.h"
#include "host/ui/DocumentSubjects.h"
#include "host/ui/UIDriver.h"
#include "inKOVAUIResponder.h"

namespace inKOVAUIResponderTest {

using host::UID;

class ResponderTest : public kovatest::UIDocumentFixture {
protected:
    void SetUp() override
    {
        host::ui::UIDriver::current().reset();
        host::ui::UIDriver::current().setFailureHandler([](const std::string& failure) { ADD_FAILURE() << failure; });
        preferences(false, false);
        UIDocumentFixture::SetUp();
        if (HasFatalFailure())
            return;
        session.installUtility(IinKOVALogicCmd::kIID, &logic);
    }
    void TearDown() override
    {
        session.installUtility(IinKOVALogicCmd::kIID, nullptr);
        UIDocumentFixture::TearDown();
        host::ui::UIDriver::current().setFailureHandler(nullptr);
    }
    static void preferences(bool showAdornments, bool autoShowVersionUpdate)
    {
        goxKOVAAppDataHolder holder = goxKOVAUtils::getKOVAAppDataHolder();
        holder.showAdornments = showAdornments;
        holder.autoShowVersionUpdate = autoShowVersionUpdate;
        goxKOVAUtils::setKOVAAppDataHolder(holder);
    }
    host::ui::Subject* subjectOf(host::Database* document)
    {
        return host::ui::DocumentSubjects::current().QuerySubject(document->GetRootRef());
    }
    void move(UID item)
    {
        auto command = host::CmdUtils::CreateCommand(host::kTransformPageItemsCmdBoss);
        command->query<host::TransformCmdData>()->Set({}, {0, 0}, host::PMMatrix{1, 0, 0, 1, 20, 0});
        command->SetItemList(list({item}));
        ASSERT_EQ(host::CmdUtils::ProcessCommand(command.get()), host::kSuccess);
    }
    using Adorned = std::pair<std::vector<UID>, bool>;
    kovatest::LogicCmdDouble logic;
};

TEST_F(ResponderTest, TheObserverAdornsAfterMovesAndChangesOnly)
{
    // The document made in SetUp has the UI's observer.
    EXPECT_EQ(subjectOf(db)->observerCount(host::kPageItemsChangedProtocol), 1);
    logic.adorned.clear();
    const UID a = frame({10, 10, 60, 60});  // created: mode 0
    const UID b = frame({100, 10, 160, 60});
    move(a);  // mode 2
    auto bounds = host::CmdUtils::CreateCommand(host::kSetBoundingBoxCmdBoss);
    bounds->query<host::BoundsCmdData>()->Set({{0, 0, 30, 30}}, {}, host::BoundsUtils::kPathBounds);
    bounds->SetItemList(list({b}));
    ASSERT_EQ(host::CmdUtils::ProcessCommand(bounds.get()), host::kSuccess);  // mode 3
    ASSERT_EQ(host::QueryUtils<host::ArrangeUtils>()->BringToFront(list({a}), host::kInvalidUID), host::kSuccess);  // 4
    auto remove = host::CmdUtils::CreateCommand(host::kDeleteCmdBoss);
    remove->SetItemList(list({b}));
    ASSERT_EQ(host::CmdUtils::ProcessCommand(remove.get()), host::kSuccess);  // mode 1
    EXPECT_EQ(logic.adorned, (std::vector<Adorned>{{{a}, false}, {{b}, false}}));

    // The show-adornments preference goes with the request.
    preferences(true, false);
    logic.adorned.clear();
    move(a);
    EXPECT_EQ(logic.adorned, (std::vector<Adorned>{{{a}, true}}));

    // The same message from a sender of another class is not a page item change notice.
    inKOVAUIResponder responder;
    host::FunctionCommand other([](host::Command&) {});
    responder.queryObserver()->Update(host::kPageItemsChangedMessage, nullptr, host::kPageItemsChangedProtocol, &other);
    EXPECT_EQ(logic.adorned.size(), 1u);
}

TEST_F(ResponderTest, OpeningAWindowAdornsTheFrontDocumentWithThePreference)
{
    const UID a = frame({10, 10, 60, 60});
    const UID b = frame({100, 10, 160, 60});
    logic.adorned.clear();
    session.openLayoutWindow(db);
    ASSERT_EQ(logic.adorned.size(), 1u);
    EXPECT_EQ(logic.adorned[0], (Adorned{{a, b}, false}));
    // Shown: adorned with true; the automatic version update on, with every layer on its applied
    // version: no dialog (none is queued, so one opening would fail the test).
    preferences(true, true);
    session.openLayoutWindow(db);
    ASSERT_EQ(logic.adorned.size(), 2u);
    EXPECT_EQ(logic.adorned[1], (Adorned{{a, b}, true}));
    EXPECT_TRUE(host::ui::UIDriver::current().failures().empty());
}

TEST_F(ResponderTest, OpenedDocumentsAreObservedUntilTheyClose)
{
    // A document saved and opened again: attached after opening.
    std::string error;
    const std::string path = fHome.path() + "/observed.indd";
    ASSERT_TRUE(session.saveDocumentAs(*db, path, error)) << error;
    session.closeDocument(db);
    host::Database* opened = session.openDocument(path, error);
    ASSERT_NE(opened, nullptr) << error;
    EXPECT_EQ(subjectOf(opened)->observerCount(host::kPageItemsChangedProtocol), 1);

    // The responder's own answers, signal by signal: before closing, detached.
    inKOVAUIResponder responder;
    host::ISignalMgr afterNew = host::ISignalMgr::forDocument(host::kAfterNewDocSignalResponderService, opened->GetRootRef());
    responder.Respond(&afterNew);
    EXPECT_TRUE(subjectOf(opened)->IsAttached(responder.queryObserver(), host::kPageItemsChangedProtocol));
    host::ISignalMgr beforeClose =
        host::ISignalMgr::forDocument(host::kBeforeCloseDocSignalResponderService, opened->GetRootRef());
    responder.Respond(&beforeClose);
    EXPECT_FALSE(subjectOf(opened)->IsAttached(responder.queryObserver(), host::kPageItemsChangedProtocol));

    // A boss without its observer: reported, nothing attached.
    inKOVAUIResponder lonely(nullptr);
    const int32_t before = subjectOf(opened)->observerCount(host::kPageItemsChangedProtocol);
    lonely.Respond(&afterNew);
    EXPECT_EQ(subjectOf(opened)->observerCount(host::kPageItemsChangedProtocol), before);

    // The provider names the four services in order.
    inKOVAUIServiceProvider provider;
    std::vector<host::ServiceID> services;
    provider.GetServiceIDs(services);
    EXPECT_EQ(services, (std::vector<host::ServiceID>{0xE0C, 0xE0F, 0xE19, 0x1D005}));
    EXPECT_EQ(provider.GetName(), "inKOVAUI Responder Service");
    EXPECT_TRUE(provider.HasMultipleIDs());
}

}  // namespace inKOVAUIResponderTest
