// The type-ahead search dialog (251) over the sample server, driven by typing and ticking as the
// user does: one character searches anywhere, three below an object unless the settings say
// otherwise; only visible ticked kinds count; the OK button follows the rows and the matches.
// The controller: each opening shows one group of kinds and starts empty; rows show the match's
// icon and "name(ID)"; OK takes the only match, else the one chosen row, else nothing.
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
#include "inKOVAUITypeaheadSearchDialog.h"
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
    // Opens the dialog; the user does what the step says, then cancels (or presses OK).
    void withDialog(const std::function<void(WidgetDriver&)>& step, bool ok = false)
    {
        if (ok)
            UIDriver::current().when(kinKOVASearchDialogRsrcID).run(step).pressOK();
        else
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
    // Each row as "icon | text".
    static std::vector<std::string> iconRows(WidgetDriver& user)
    {
        std::vector<std::string> out;
        for (const host::ui::TreeRow& row : user.widget(kList)->query<host::ui::TreeViewMgr>()->rows())
            out.push_back(host::ui::utf8(row.icon) + " | " + (row.texts.empty() ? "" : host::ui::utf8(row.texts[0])));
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
    // The last type-ahead request (the rows' icons ask the server for their images too).
    std::string lastRequest() const
    {
        const std::vector<std::string> all = server->requests();
        for (auto it = all.rbegin(); it != all.rend(); ++it)
            if (it->find("typeAheadSearch") != std::string::npos)
                return *it;
        return std::string();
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
    const std::string trace = fHome.processFolder() + "logs/trace.log";
    settings({}, "<goxLogFile targetName=\"t\" file=\"" + trace +
                     "\" maxsize=\"1M\" /><goxLogRule category=\"searchWidget\" level=\"debug\" target=\"t\" />");
    withDialog([](WidgetDriver& user) { ASSERT_TRUE(user.click(kProduct)); });
    const std::string text = TempHome::read(trace);
    EXPECT_NE(text.find("Enter Update"), std::string::npos) << text;
}

// Each opening shows the object kinds or the attribute kinds by the model, empties the text, the
// matches and the chosen match; without "typeaheadSearchLimit" every kind box starts unchecked, so
// typing alone searches nothing.
TEST_F(TypeaheadDialog, EachOpeningShowsOneGroupOfKindsAndStartsEmpty)
{
    const std::vector<host::ui::WidgetID> objectKinds(inKOVAUITypeaheadSearchDialogObserver::kKindBoxes.begin(),
                                                      inKOVAUITypeaheadSearchDialogObserver::kKindBoxes.begin() + 5);
    const std::vector<host::ui::WidgetID> attributeKinds(inKOVAUITypeaheadSearchDialogObserver::kKindBoxes.begin() + 5,
                                                         inKOVAUITypeaheadSearchDialogObserver::kKindBoxes.end());
    for (const bool templateSearch : {false, true}) {
        SCOPED_TRACE(templateSearch ? "attribute kinds" : "object kinds");
        model->templateSearch = templateSearch;
        model->typeAheadResults.resize(2);
        model->selectedTypeAheadResult.name = L"left over";
        model->selectedTypeAheadResult.path.push_back(goxKOVAObjectRef(L"P100", L"Product"));
        withDialog([&](WidgetDriver& user) {
            for (const host::ui::WidgetID id : objectKinds)
                EXPECT_EQ(user.visible(id), !templateSearch) << host::ui::widgetIDText(id);
            for (const host::ui::WidgetID id : attributeKinds)
                EXPECT_EQ(user.visible(id), templateSearch) << host::ui::widgetIDText(id);
            for (const host::ui::WidgetID id : inKOVAUITypeaheadSearchDialogObserver::kKindBoxes)
                EXPECT_EQ(user.state(id), 0) << host::ui::widgetIDText(id);
            EXPECT_TRUE(user.text(kText).empty());
            EXPECT_TRUE(model->typeAheadResults.empty());
            EXPECT_TRUE(rows(user).empty());
            EXPECT_TRUE(model->selectedTypeAheadResult.path.empty());
            EXPECT_TRUE(model->selectedTypeAheadResult.name.empty());
            ASSERT_TRUE(user.type(kText, u"Iconic"));
            EXPECT_EQ(searches(), 0) << "no kind ticked";
        });
    }
}

// Every icon of the table over the sample server's "Iconic" objects: each row shows the icon
// getIconName gives its match and "name(ID)" without a blank; the lamp's match has no path, so its
// row reads "Iconic lamp()" and its icon is its user type.
TEST_F(TypeaheadDialog, RowsShowTheMatchIconAndNameWithTheObjectID)
{
    withDialog([&](WidgetDriver& user) {
        ASSERT_TRUE(user.click(kProduct));
        ASSERT_TRUE(user.click(kinKOVATypeaheadPublishingWidgetID));
        ASSERT_TRUE(user.type(kText, u"Iconic"));
        EXPECT_EQ(iconRows(user), (std::vector<std::string>{
                                      "Version.gif | Iconic version(TA1)",
                                      "FlatPlannerPage.gif | Iconic page(TA2)",
                                      "PublicationDocument.gif | Iconic InDesign document(TA11)",
                                      "PublicationDocument.gif | Iconic Quark document(TA12)",
                                      "ProductTemplate.png | Iconic product template(TA13)",
                                      "ProductTemplate.png | Iconic price template(TA14)",
                                      "PageTemplate.gif | Iconic page template(TA15)",
                                      "PublicationTemplate.png | Iconic master document(TA16)",
                                      "Lamp | Iconic lamp()",
                                  }));
    });
    model->templateSearch = true;
    withDialog([&](WidgetDriver& user) {
        for (const host::ui::WidgetID id : inKOVAUITypeaheadSearchDialogObserver::kKindBoxes) {
            if (user.visible(id)) {
                ASSERT_TRUE(user.click(id));
            }
        }
        ASSERT_TRUE(user.type(kText, u"iconic"));
        EXPECT_EQ(iconRows(user), (std::vector<std::string>{
                                      "Attribute.gif | Iconic attribute(TA3)",
                                      "AttributeGroup.gif | Iconic attribute group(TA4)",
                                      "TableTypes.gif | Iconic table type(TA5)",
                                      "ProductReference.gif | Iconic product reference(TA6)",
                                      "ClassificationReference.gif | Iconic classification reference(TA7)",
                                      "AssetReference.gif | Iconic asset reference(TA8)",
                                      "EntityReference.gif | Iconic entity reference(TA9)",
                                      "TermsList.gif | Iconic terms(TA10)",
                                  }));
        ASSERT_EQ(model->typeAheadResults.size(), 8u);
        for (size_t i = 0; i < model->typeAheadResults.size(); ++i)
            EXPECT_EQ(iconRows(user)[i].substr(0, iconRows(user)[i].find(' ')),
                      goxKOVAStringUtils::toUTF8(model->typeAheadResults[i].getIconName()));
    });
}

// OK takes the only match though no row is chosen, else the one chosen row; with several matches
// and no row chosen (OK kept off, the dialog confirmed anyway) nothing is taken.
TEST_F(TypeaheadDialog, OKTakesTheOnlyMatchOrTheChosenRowElseNothing)
{
    withDialog(
        [&](WidgetDriver& user) {
            ASSERT_TRUE(user.click(kProduct));
            ASSERT_TRUE(user.type(kText, u"X1"));
            ASSERT_EQ(model->typeAheadResults.size(), 1u);
            EXPECT_TRUE(user.enabled(kOK));
        },
        true);
    EXPECT_EQ(goxKOVAStringUtils::toUTF8(model->selectedTypeAheadResult.name), "X100 Camera");
    ASSERT_FALSE(model->selectedTypeAheadResult.path.empty());
    EXPECT_EQ(model->selectedTypeAheadResult.path.back(), goxKOVAObjectRef(L"P100", L"Product"));

    withDialog(
        [&](WidgetDriver& user) {
            ASSERT_TRUE(user.click(kProduct));
            ASSERT_TRUE(user.type(kText, u"X"));
            ASSERT_TRUE(user.clickRow(kList, 2));
        },
        true);
    EXPECT_EQ(goxKOVAStringUtils::toUTF8(model->selectedTypeAheadResult.name), "X300 Camera");

    withDialog([&](WidgetDriver& user) {
        ASSERT_TRUE(user.click(kProduct));
        ASSERT_TRUE(user.type(kText, u"X"));
        EXPECT_FALSE(user.enabled(kOK));
        EXPECT_TRUE(user.dialog()->processOK(kOK));
    });
    EXPECT_TRUE(model->selectedTypeAheadResult.path.empty());
    EXPECT_TRUE(model->selectedTypeAheadResult.name.empty());
}

// Resizing the dialog keeps the list's group on the left six tenths of the split group and the
// kinds' group on the rest, 5 points from the divide.
TEST_F(TypeaheadDialog, ResizingSplitsSixTenthsToTheList)
{
    withDialog([&](WidgetDriver& user) {
        host::ui::ControlView* split = user.widget(kinKOVATypeaheadSplitWidgetID)->query<host::ui::ControlView>();
        host::PMRect frame = split->GetFrame();
        frame.right = frame.left + 600;
        split->SetFrame(frame, true);
        host::ui::ControlView* dialog = user.dialog()->GetDialogPanel()->query<host::ui::ControlView>();
        dialog->Resize({620, 400}, true);
        const double divide = frame.left + 360;
        EXPECT_DOUBLE_EQ(user.widget(kinKOVATypeaheadLeftGroupWidgetID)->query<host::ui::ControlView>()->GetFrame().right,
                         divide - 5);
        EXPECT_DOUBLE_EQ(user.widget(kinKOVATypeaheadRightGroupWidgetID)->query<host::ui::ControlView>()->GetFrame().left,
                         divide + 5);
    });
}

}  // namespace inKOVAUITypeaheadSearchDialogObserverTest
