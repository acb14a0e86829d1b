// The search result dialog: the model's results listed one per row, the count in the status line
// ("+" from the product search's maximum on), and OK recording the one chosen row.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "UIPlugInFixture.h"
#include "goxSearchResultModel.h"
#include "host/ui/TreeView.h"
#include "host/ui/UIDriver.h"
#include "inKOVASearchResultDialog.h"
#include "inKOVAUIUtils.h"

namespace inKOVASearchResultDialogTest {

using host::ui::UIDriver;
using host::ui::WidgetDriver;

class Named : public goxSearchResultModel::goxSearchResult {
public:
    explicit Named(std::wstring text) : fText(std::move(text)) {}
    std::wstring getResultText() const override { return fText; }

private:
    std::wstring fText;
};

class SearchResultDialog : public kovatest::UIPlugInFixture {
protected:
    void SetUp() override
    {
        kovatest::UIPlugInFixture::SetUp();
        UIDriver::current().reset();
        UIDriver::current().setFailureHandler([](const std::string& failure) { ADD_FAILURE() << failure; });
        model->clear();
    }
    void TearDown() override
    {
        model->clear();
        UIDriver::current().setFailureHandler(nullptr);
        UIDriver::current().reset();
        kovatest::UIPlugInFixture::TearDown();
    }
    void fill(int count)
    {
        model->clear();
        for (int i = 0; i < count; ++i)
            model->results.push_back(new Named(L"Product " + std::to_wstring(i)));
    }
    // Opens the dialog, runs the step, then OK or Cancel.
    void withDialog(const std::function<void(WidgetDriver&)>& step, bool ok)
    {
        if (ok)
            UIDriver::current().when(kinKOVASearchResultDialogRsrcID).run(step).pressOK();
        else
            UIDriver::current().when(kinKOVASearchResultDialogRsrcID).run(step).cancel();
        inKOVAUIUtils::showDialog(kinKOVASearchResultDialogRsrcID, true);
        EXPECT_FALSE(UIDriver::current().hasStepsFor(kinKOVASearchResultDialogRsrcID)) << "the dialog opened";
    }
    static std::vector<std::string> rows(WidgetDriver& user)
    {
        std::vector<std::string> out;
        for (const host::ui::TreeRow& row :
             user.widget(kinKOVASearchResultTreeWidgetID)->query<host::ui::TreeViewMgr>()->rows())
            out.push_back(row.texts.empty() ? std::string() : host::ui::utf8(row.texts[0]));
        return out;
    }

    goxSearchResultModel* model = goxSearchResultModel::it();
};

// 0, 49, 50 and 51 results: a row each, and the count in the status line with "+" from 50 on.
TEST_F(SearchResultDialog, TheStatusTellsTheCountWithAPlusFromTheMaximumOn)
{
    const std::pair<int, std::string> cases[] = {
        {0, "0 products found"}, {49, "49 products found"}, {50, "50+ products found"}, {51, "51+ products found"}};
    for (const auto& entry : cases) {
        // Named copies: the lambda below captures them, which a structured binding may not be.
        const int count = entry.first;
        const std::string& status = entry.second;
        SCOPED_TRACE(count);
        fill(count);
        withDialog(
            [&](WidgetDriver& user) {
                EXPECT_EQ(host::ui::utf8(user.text(kinKOVASearchResultStatusWidgetID)), status);
                const std::vector<std::string> shown = rows(user);
                ASSERT_EQ(shown.size(), static_cast<size_t>(count));
                if (count > 0) {
                    EXPECT_EQ(shown.back(), "Product " + std::to_string(count - 1));
                }
            },
            false);
    }
}

// OK with one chosen row records its index; OK with none keeps -1; Cancel records nothing.
TEST_F(SearchResultDialog, OKRecordsTheOneChosenRow)
{
    fill(3);
    withDialog([](WidgetDriver&) {}, true);
    EXPECT_EQ(model->selectedResult, -1);
    withDialog([](WidgetDriver& user) { ASSERT_TRUE(user.clickRow(kinKOVASearchResultTreeWidgetID, 2)); }, false);
    EXPECT_EQ(model->selectedResult, -1);
    withDialog([](WidgetDriver& user) { ASSERT_TRUE(user.clickRow(kinKOVASearchResultTreeWidgetID, 2)); }, true);
    EXPECT_EQ(model->selectedResult, 2);
}

}  // namespace inKOVASearchResultDialogTest
