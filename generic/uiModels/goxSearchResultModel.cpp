#include "goxSearchResultModel.h"

goxSearchResultModel* goxSearchResultModel::it()
{
    static goxSearchResultModel model;
    return &model;
}

goxSearchResultModel::~goxSearchResultModel()
{
    clear();
}

void goxSearchResultModel::clear()
{
    while (!results.empty()) {
        delete results.back();
        results.pop_back();
    }
    selectedResult = -1;
}

std::wstring goxSearchResultModel::getResultString(size_t index) const
{
    // A caller asking past the list gets nothing to show rather than a read outside it.
    return index < results.size() && results[index] ? results[index]->getResultText() : std::wstring();
}
