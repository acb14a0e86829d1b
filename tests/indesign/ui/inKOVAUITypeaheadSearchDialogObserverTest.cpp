// The type-ahead search dialog (251) over the sample server, driven by typing and ticking as the
// user does: one character searches anywhere, three below an object unless the settings say
// otherwise; only visible ticked kinds count; the OK button follows the rows and the matches.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "UIServerFixture.h"
#include "goxKOVAStringUtils.h"
#include "goxLog.h"
#include "goxSearchResultModel.h"
#include "host/ui/TreeView.h"
#include "host/ui/UIDriver.h"
#include "host/ui/WidgetData.h"
#include "inKOVAUIID.h"
#include "inKOVAUITypeaheadSearchDialogObserver.h"
#include "inKOVAUIUtils.h"

namespace inKOVAUITypeaheadSearchDialogObserverTest {

using host::ui::UIDriver;
using host::ui::WidgetDriver;

constexpr host::ui::WidgetID kText = kinKOVATypeaheadTextWidgetID;
constexpr host::ui::WidgetID kList = kinKOVATypeaheadResultTreeWidgetID;
constexpr host::ui::WidgetID kProduct = kinKOVATypeaheadProductWidgetID;
constexpr host::ui::WidgetID kOK = host::ui::kOKButtonWidgetID;

class TypeaheadDialog : public kovatest::UIServerFixture {
protected:
    void SetUp() override
    {
        kovatest::UIServerFixture::SetUp();
        UIDriver::current().setFailureHandler([](const std::string& failure) { ADD_FAILURE() << failure; });
        model->typeAheadResults.clear();
        model->templateSearch = false;
        model->searchRoot = goxKOVAObjectRef();
    }
    void TearDown() override
    {
        UIDriver::current().setFailureHandler(nullptr);
        UIDriver::current().reset();
        model->typeAheadResults.clear();
        model->searchRoot = goxKOVAObjectRef();
        model->templateSearch = true;
        settings({});
        kovatest::UIServerFixture::TearDown();
    }
    // Opens the dialog; the user does what the step says, then cancels.
    void withDialog(const std::function<void(WidgetDriver&)>& step)
    {
        UIDriver::current().when(kinKOVASearchDialogRsrcID).run(step).cancel();
        inKOVAUIUtils::showDialog(kinKOVASearchDialogRsrcID, true, u"Search");
        EXPECT_FALSE(UIDriver::current().hasStepsFor(kinKOVASearchDialogRsrcID)) << "the dialog opened";
    }
    // The dynamic settings of the log options, given as (name, value).
    void settings(const std::vector<std::pair<std::string, std::string>>& values, const std::string& more = "")
    {
        std::filesystem::create_directories(fHome.processFolder());
        std::ofstream options(fHome.processFolder() + "inKOVALogOptions.xml");
        options << "<goxLogOptions>" << more;
        for (const auto& [name, value] : values)
            options << "<goxDynamicConfig name=\"" << name << "\" value=\"" << value << "\" />";
        options << "</goxLogOptions>";
        options.close();
        goxLog::it()->resetForTesting();
        goxLog::it()->initialise();
    }
    // The names of the matches the model holds.
    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        for (const goxTypeAheadSearchResult& match : model->typeAheadResults)
            out.push_back(goxKOVAStringUtils::toUTF8(match.name));
        return out;
    }
    // The texts of the list's rows.
    static std::vector<std::string> rows(WidgetDriver& user)
    {
        std::vector<std::string> out;
        for (const host::ui::TreeRow& row : user.widget(kList)->query<host::ui::TreeViewMgr>()->rows())
            for (const std::u16string& text : row.texts)
                out.push_back(host::ui::utf8(text));
        return out;
    }
    int searches() const { return server->count("op typeAheadSearch"); }
    std::string lastRequest() const
    {
        const std::vector<std::string> all = server->requests();
        return all.empty() ? std::string() : all.back();
    }

    goxSearchResultModel* model = goxSearchResultModel::it();
};

// Anywhere, one character searches: "X" finds the three X cameras (OK stays off until a row is
// chosen), "X1" one (OK on without a row). The request carries the text, the limit and the ticked
// kind; the list shows a row per match.
TEST_F(TypeaheadDialog, OneCharacterSearchesAndOKFollowsTheMatches)
{
    withDialog([this](WidgetDriver& user) {
        EXPECT_FALSE(user.enabled(kOK));
        ASSERT_TRUE(user.click(kProduct));
        EXPECT_EQ(searches(), 0) << "nothing typed: not valid, not sent";
        ASSERT_TRUE(user.type(kText, u"X"));
        EXPECT_EQ(searches(), 1);
        EXPECT_EQ(names(), (std::vector<std::string>{"X100 Camera", "X200 Camera", "X300 Camera"}));
        const std::string request = lastRequest();
        EXPECT_NE(request.find("searchString=\"X\""), std::string::npos) << request;
        EXPECT_NE(request.find("resultLimit=\"20\""), std::string::npos) << request;
        EXPECT_NE(request.find("product=\"true\""), std::string::npos) << request;
        EXPECT_NE(request.find("asset=\"false\""), std::string::npos) << request;
        EXPECT_EQ(rows(user), (std::vector<std::string>{"X100 Camera(P100)", "X200 Camera(P101)", "X300 Camera(P102)"}));
        EXPECT_FALSE(user.enabled(kOK));
        ASSERT_TRUE(user.clickRow(kList, 1));
        EXPECT_TRUE(user.enabled(kOK)) << "one row chosen";

        // Two matches: each search starts without a selection, so OK waits for a row.
        ASSERT_TRUE(user.type(kText, u"M2"));
        EXPECT_EQ(names(), (std::vector<std::string>{"M200 Camera", "M200 Camera"}));
        EXPECT_FALSE(user.enabled(kOK));
        ASSERT_TRUE(user.clickRow(kList, 0));
        EXPECT_TRUE(user.enabled(kOK));

        ASSERT_TRUE(user.type(kText, u"X1"));
        EXPECT_EQ(names(), std::vector<std::string>{"X100 Camera"});
        EXPECT_TRUE(user.enabled(kOK)) << "exactly one match";
        EXPECT_EQ(searches(), 3);
    });
}

// A box ticked but hidden (the other group) adds nothing; unticking the last visible box empties
// the matches at once, without a request. A text set by code with another change message does not
// search.
TEST_F(TypeaheadDialog, OnlyVisibleTickedKindsCountAndOtherChangesDoNotSearch)
{
    withDialog([this](WidgetDriver& user) {
        // As the controller shows the object kinds: the attribute group box hidden, though ticked.
        host::ui::Widget* attrGroup = user.widget(kinKOVATypeaheadAttrGroupWidgetID);
        attrGroup->query<host::ui::TriStateControlData>()->SetState(host::ui::kSelected, true, false);
        attrGroup->query<host::ui::ControlView>()->Hide();
        ASSERT_TRUE(user.type(kText, u"X"));
        EXPECT_EQ(searches(), 0) << "no visible kind ticked";
        ASSERT_TRUE(user.click(kProduct));
        ASSERT_EQ(model->typeAheadResults.size(), 3u);
        EXPECT_NE(lastRequest().find("attrGroup=\"false\""), std::string::npos) << lastRequest();

        ASSERT_TRUE(user.click(kProduct));
        EXPECT_TRUE(model->typeAheadResults.empty());
        EXPECT_TRUE(rows(user).empty());
        EXPECT_FALSE(user.enabled(kOK));
        EXPECT_EQ(searches(), 1);

        ASSERT_TRUE(user.click(kProduct));
        EXPECT_EQ(searches(), 2);
        user.widget(kText)->query<host::ui::TextControlData>()->SetString(u"X1", true, true);
        EXPECT_EQ(searches(), 2) << "a text set by code is no edit";
        EXPECT_EQ(model->typeAheadResults.size(), 3u);
    });
}

// Below an object three characters are needed; "typeaheadSearchBelowLimit" sets another
// positive minimum, while "0" or a text keeps three and does not fall back to the general
// "typeaheadSearchLimit".
TEST_F(TypeaheadDialog, BelowAnObjectTheMinimumIsThreeUnlessItsSettingSaysOtherwise)
{
    struct Case {
        std::vector<std::pair<std::string, std::string>> settings;
        bool twoSearch;  // whether "X1" searches
    };
    const Case cases[] = {
        {{}, false},
        {{{"typeaheadSearchBelowLimit", "2"}}, true},
        {{{"typeaheadSearchBelowLimit", "0"}, {"typeaheadSearchLimit", "1"}}, false},
        {{{"typeaheadSearchBelowLimit", "two"}, {"typeaheadSearchLimit", "1"}}, false},
        {{{"typeaheadSearchLimit", "2"}}, true},
    };
    model->searchRoot = goxKOVAObjectRef(L"CL2", L"Classification");
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.settings));
        settings(c.settings);
        server->reset();
        withDialog([&](WidgetDriver& user) {
            ASSERT_TRUE(user.click(kProduct));
            ASSERT_TRUE(user.type(kText, u"X1"));
            EXPECT_EQ(searches(), c.twoSearch ? 1 : 0);
            EXPECT_EQ(model->typeAheadResults.size(), c.twoSearch ? 1u : 0u);
            ASSERT_TRUE(user.type(kText, u"X10"));
            EXPECT_EQ(names(), std::vector<std::string>{"X100 Camera"});
            EXPECT_NE(lastRequest().find("<searchUnderObjectID>CL2</searchUnderObjectID>"), std::string::npos)
                << lastRequest();
        });
    }
}

// Every change the observer hears is traced in the category "searchWidget".
TEST_F(TypeaheadDialog, EachUpdateIsTraced)
{
    const std::string trace = fHome.processFolder() + "trace.log";
    settings({}, "<goxLogFile targetName=\"t\" file=\"" + trace +
                     "\" maxsize=\"1M\" /><goxLogRule category=\"searchWidget\" level=\"debug\" target=\"t\" />");
    withDialog([](WidgetDriver& user) { ASSERT_TRUE(user.click(kProduct)); });
    const std::string text = TempHome::read(trace);
    EXPECT_NE(text.find("Enter Update"), std::string::npos) << text;
}

}  // namespace inKOVAUITypeaheadSearchDialogObserverTest
