// The search hand-over model: its fresh state, clearing (results deleted last to first, the
// settings kept) and the result texts, past the end included; the product search's maximum.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "goxProductSearch.h"
#include "goxSearchResultModel.h"

namespace {

// A result that notes its deletion.
class NotedResult : public goxSearchResultModel::goxSearchResult {
public:
    NotedResult(std::wstring text, std::vector<std::wstring>* deleted) : fText(std::move(text)), fDeleted(deleted) {}
    ~NotedResult() override { fDeleted->push_back(fText); }
    std::wstring getResultText() const override { return fText; }

private:
    std::wstring fText;
    std::vector<std::wstring>* fDeleted;
};

class SearchResultModel : public ::testing::Test {
protected:
    void TearDown() override
    {
        goxSearchResultModel* model = goxSearchResultModel::it();
        model->clear();
        model->typeAheadResults.clear();
        model->selectedTypeAheadResult = goxTypeAheadSearchResult();
        model->templateSearch = true;
        model->searchRoot = goxKOVAObjectRef();
    }
};

TEST_F(SearchResultModel, AFreshModelHoldsNothingAndOffersTheTemplateSearch)
{
    const goxSearchResultModel* model = goxSearchResultModel::it();
    EXPECT_EQ(model, goxSearchResultModel::it());
    EXPECT_TRUE(model->typeAheadResults.empty());
    EXPECT_TRUE(model->selectedTypeAheadResult.path.empty());
    EXPECT_TRUE(model->selectedTypeAheadResult.name.empty());
    EXPECT_TRUE(model->templateSearch);
    EXPECT_TRUE(model->searchRoot.empty());
    EXPECT_EQ(model->selectedResult, -1);
    EXPECT_EQ(model->getResultCount(), 0u);
    EXPECT_EQ(goxProductSearch::getSearchMax(), 50u);
}

TEST_F(SearchResultModel, ClearDeletesLastToFirstAndKeepsTheSettings)
{
    goxSearchResultModel* model = goxSearchResultModel::it();
    std::vector<std::wstring> deleted;
    model->results = {new NotedResult(L"first", &deleted), new NotedResult(L"second", &deleted),
                      new NotedResult(L"third", &deleted)};
    model->templateSearch = false;
    model->searchRoot = goxKOVAObjectRef(L"CL1", L"Classification");
    model->setSelectedResult(3);  // stored as given, without a range test
    EXPECT_EQ(model->selectedResult, 3);
    EXPECT_EQ(model->getResultCount(), 3u);
    EXPECT_EQ(model->getResultString(1), L"second");
    // Past the end: nothing to show, nothing read outside the list.
    EXPECT_EQ(model->getResultString(3), L"");
    EXPECT_EQ(model->getResultString(static_cast<size_t>(-1)), L"");

    model->clear();
    EXPECT_EQ(deleted, (std::vector<std::wstring>{L"third", L"second", L"first"}));
    EXPECT_EQ(model->getResultCount(), 0u);
    EXPECT_EQ(model->selectedResult, -1);
    EXPECT_EQ(model->getResultString(0), L"");
    EXPECT_FALSE(model->templateSearch);
    EXPECT_EQ(model->searchRoot, goxKOVAObjectRef(L"CL1", L"Classification"));
}

}  // namespace
