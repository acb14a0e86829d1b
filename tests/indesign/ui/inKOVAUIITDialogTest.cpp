// The invalid transformations dialog over the sample template whose reference tags name
// transformations the server no longer lists, and the save that runs it: the rows in pair order,
// the ticks and the select-all box, OK removing exactly the ticked pairs, Cancel none; the check
// only for template saves and only while connected, and a clean document the dialog changed saved
// to disk before the save to the server.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "IinKOVALogicDocCmd.h"
#include "UIServerFixture.h"
#include "goxKOVAStringUtils.h"
#include "goxSaveDocToDBWidgetSupport.h"
#include "goxUIDBInterface.h"
#include "host/Database.h"
#include "host/Session.h"
#include "host/ui/Dialog.h"
#include "host/ui/TreeView.h"
#include "host/ui/UIDriver.h"
#include "inKOVASaveDocToDBWidgetSupport.h"
#include "inKOVAUIITDialog.h"
#include "inKOVAUIUtils.h"

namespace inKOVAUIITDialogTest {

using host::ui::UIDriver;
using host::ui::WidgetDriver;
using Pairs = std::set<AttributeTransformation>;
using IT = inKOVAUIITDialogController;

const Pairs kRetired = {{L"attr.description", L"tr.gone"}, {L"attr.name", L"tr.retired"}, {L"attr.weight", L"tr.old"}};

// The sample template, saved under a name of the test's home: on disk and without changes.
template <class Base>
class TemplateFixture : public Base {
protected:
    void SetUp() override
    {
        Base::SetUp();
        if (this->HasFatalFailure())
            return;
        this->plugIns().startup();
        UIDriver::current().reset();
        UIDriver::current().setFailureHandler([](const std::string& failure) { ADD_FAILURE() << failure; });
        host::Session& session = host::Session::current();
        std::string error;
        const std::string path = this->fHome.path() + "/TransformTemplate.indd";
        std::filesystem::copy_file(KOVA_SOURCE_DIR "/samples/server/templates/TransformTemplate.indd", path);
        db = session.openDocument(path, error);
        ASSERT_NE(db, nullptr) << error;
        session.openLayoutWindow(db);
        session.clearAlerts();
    }
    void TearDown() override
    {
        goxSaveDocToDBWidgetSupport::resetSaveData();
        UIDriver::current().reset();
        UIDriver::current().setFailureHandler(nullptr);
        Base::TearDown();
    }
    IinKOVALogicDocCmd& logic() const { return *IinKOVALogicDocCmd::query(db->GetRootRef()); }
    Pairs invalid() const
    {
        Pairs found;
        logic().findInvalidTransformations(found);
        return found;
    }
    // Opens the dialog over the pairs as the save does, with the user's steps.
    void showDialog(const host::ui::Step& steps)
    {
        IT::setInvalidAttributeTransformations(invalid());
        UIDriver::current().when(kinKOVAInvalidTransformationsDialogRsrcID).run(steps);
        inKOVAUIUtils::showDialog(kinKOVAInvalidTransformationsDialogRsrcID, true, u"");
    }
    host::Database* db = nullptr;
};

using InvalidTransformations = TemplateFixture<kovatest::UIServerFixture>;
// Nobody logged in: a refused log-in ends the one an earlier test left.
class LoggedOut : public kovatest::UIServerProcessFixture {
protected:
    void SetUp() override
    {
        UIServerProcessFixture::SetUp();
        goxUIDBInterface::authenticate(goxKOVAStringUtils::fromUTF8(server->httpServer()), L"demo", "d3Jvbmc=", L"", 0, L"", "");
        host::Session::current().clearAlerts();
        ASSERT_FALSE(goxUIDBInterface::isConnected());
    }
};
using InvalidTransformationsLoggedOut = TemplateFixture<LoggedOut>;

// "attribute|transformation|tick" for every row.
std::vector<std::string> rows(WidgetDriver& user)
{
    std::vector<std::string> out;
    for (const host::ui::TreeRow& row : user.widget(kinKOVAITTreeWidgetID)->query<host::ui::TreeViewMgr>()->rows()) {
        std::string line;
        for (const std::u16string& text : row.texts)
            line += host::ui::utf8(text) + "|";
        out.push_back(line + (row.checks.empty() ? "-" : std::to_string(row.checks.front())));
    }
    return out;
}

void tick(WidgetDriver& user, int32_t row)
{
    host::ui::Widget* widget = user.widget(kinKOVAITTreeWidgetID)->query<host::ui::TreeViewMgr>()->rowAt(row);
    ASSERT_NE(widget, nullptr);
    host::ui::WidgetDriver rowUser(widget, "row");
    ASSERT_TRUE(rowUser.click(kinKOVAITRowCheckWidgetID));
}

TEST_F(InvalidTransformations, TheSampleTemplateNamesThreeRetiredTransformationsAndOneTheServerKnows)
{
    EXPECT_EQ(invalid(), kRetired);
    EXPECT_NE(logic().dumpDocument(false).find("tr.thumb"), std::string::npos);
}

// Rows in pair order, unticked; select-all ticks and clears every row (those ticked one by one
// too), a single row unticked leaves it on; OK removes exactly the two ticked pairs.
TEST_F(InvalidTransformations, SelectAllAndSingleTicksAndOKRemovingExactlyTheTickedPairs)
{
    std::vector<std::vector<std::string>> seen;
    std::vector<int32_t> selectAll;
    showDialog([&](WidgetDriver& user) {
        seen.push_back(rows(user));
        selectAll.push_back(user.state(kinKOVAITSelectAllWidgetID));
        tick(user, 1);
        user.click(kinKOVAITSelectAllWidgetID);
        seen.push_back(rows(user));
        tick(user, 1);
        selectAll.push_back(user.state(kinKOVAITSelectAllWidgetID));
        user.click(kinKOVAITSelectAllWidgetID);
        seen.push_back(rows(user));
        tick(user, 0);
        tick(user, 2);
        user.pressOK();
    });
    const std::vector<std::vector<std::string>> expected = {
        {"attr.description|tr.gone|0", "attr.name|tr.retired|0", "attr.weight|tr.old|0"},
        {"attr.description|tr.gone|2", "attr.name|tr.retired|2", "attr.weight|tr.old|2"},
        {"attr.description|tr.gone|0", "attr.name|tr.retired|0", "attr.weight|tr.old|0"},
    };
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(selectAll, (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(invalid(), (Pairs{{L"attr.name", L"tr.retired"}}));
    EXPECT_NE(logic().dumpDocument(false).find("tr.thumb"), std::string::npos) << "a known transformation stays";
}

// Cancel removes nothing; the next opening starts with nothing ticked, and OK then removes nothing
// and leaves the document as it was.
TEST_F(InvalidTransformations, CancelRemovesNoneAndOKWithNoTickChangesNothing)
{
    showDialog([](WidgetDriver& user) {
        tick(user, 0);
        user.click(kinKOVAITSelectAllWidgetID);
        user.cancel();
    });
    EXPECT_EQ(invalid(), kRetired);
    EXPECT_FALSE(db->isModified());
    std::vector<std::string> seen;
    showDialog([&](WidgetDriver& user) {
        seen = rows(user);
        EXPECT_EQ(user.state(kinKOVAITSelectAllWidgetID), 0);
        user.pressOK();
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"attr.description|tr.gone|0", "attr.name|tr.retired|0", "attr.weight|tr.old|0"}));
    EXPECT_EQ(invalid(), kRetired);
    EXPECT_FALSE(db->isModified());
}

TEST(InvalidTransformationsList, IndexesOutsideTheListAreIgnored)
{
    IT::setInvalidAttributeTransformations({{L"a", L"x"}, {L"a", L"y"}});
    IT::clearAllAttributeTransformationsToDelete();
    EXPECT_EQ(IT::getAttributeTransformation(1), AttributeTransformation(L"a", L"y")) << "same attribute, two rows";
    EXPECT_EQ(IT::getAttributeTransformation(2), AttributeTransformation());
    EXPECT_EQ(IT::getAttributeTransformation(-1), AttributeTransformation());
    IT::addAttributeTransformationToDelete(2);
    IT::addAttributeTransformationToDelete(-1);
    EXPECT_TRUE(IT::getAttributeTransformationsToDelete().empty());
    IT::addAttributeTransformationToDelete(0);
    EXPECT_TRUE(IT::isAttributeTransformationToDelete(0));
    EXPECT_FALSE(IT::isAttributeTransformationToDelete(5));
    IT::removeAttributeTransformationToDelete(0);
    EXPECT_FALSE(IT::isAttributeTransformationToDelete(0));
    IT::setInvalidAttributeTransformations({});
}

// A template save: the dialog runs before the save; the clean document the dialog changed is saved
// to disk first, so the server gets the document without the removed transformations.
TEST_F(InvalidTransformations, ATemplateSaveOffersTheRemovalAndSavesTheChangedDocumentToDiskFirst)
{
    ASSERT_FALSE(db->isModified());
    goxSaveDocToDBWidgetSupport::resetSaveData();
    goxSaveDocToDBWidgetSupport::setSaveData(goxKOVADocDataHolder::PAGE_TEMPLATE,
                                             goxKOVAObjectRef::Factory::createPublicationSection(L"SEC1"),
                                             false);
    UIDriver::current().when(kinKOVAInvalidTransformationsDialogRsrcID).click(kinKOVAITSelectAllWidgetID).pressOK();
    const int savesBefore = server->count("op documentWrite");
    EXPECT_TRUE(inKOVASaveDocToDBWidgetSupport::performGOXSave(db));
    EXPECT_FALSE(UIDriver::current().hasStepsFor(kinKOVAInvalidTransformationsDialogRsrcID)) << "the dialog opened";
    EXPECT_TRUE(invalid().empty());
    EXPECT_FALSE(db->isModified()) << "saved to disk";
    EXPECT_GT(server->count("op documentWrite"), savesBefore);
}

// Page data runs no check (an unexpected dialog fails the test).
TEST_F(InvalidTransformations, APageDataSaveRunsNoCheck)
{
    goxSaveDocToDBWidgetSupport::resetSaveData();
    goxSaveDocToDBWidgetSupport::setSaveData(goxKOVADocDataHolder::PAGE_DATA, goxKOVAObjectRef(), false);
    inKOVASaveDocToDBWidgetSupport::performGOXSave(db);
    EXPECT_EQ(invalid(), kRetired);
}

// Logged out every transformation would look unknown: no check, nothing offered for removal.
TEST_F(InvalidTransformationsLoggedOut, LoggedOutNoCheckRuns)
{
    goxSaveDocToDBWidgetSupport::resetSaveData();
    goxSaveDocToDBWidgetSupport::setSaveData(goxKOVADocDataHolder::PRODUCT_TEMPLATE, goxKOVAObjectRef(), false);
    EXPECT_FALSE(inKOVASaveDocToDBWidgetSupport::performGOXSave(db));
    EXPECT_NE(logic().dumpDocument(false).find("tr.retired"), std::string::npos);
    EXPECT_FALSE(db->isModified());
}

}  // namespace inKOVAUIITDialogTest
