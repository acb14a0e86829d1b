#pragma once
// Where the search callers (main menu, structure tree panel, template panel) and the search
// dialogs leave the search settings and results for each other. The caller sets `templateSearch`
// and `searchRoot` before it opens the type-ahead dialog 251; the dialog's searches fill
// `typeAheadResults`, confirming one copies it into `selectedTypeAheadResult`, which the caller
// reads afterwards (an empty path: nothing picked). Values survive from one search to the next.
// Main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "goxKOVAObjectRef.h"
#include "goxTypeAheadSearchResult.h"

class goxSearchResultModel {
public:
    // One entry of the result list: a text to show.
    class goxSearchResult {
    public:
        virtual ~goxSearchResult() = default;
        virtual std::wstring getResultText() const = 0;
    };

    // The process-wide model, made on first use.
    static goxSearchResultModel* it();
    ~goxSearchResultModel();
    goxSearchResultModel(const goxSearchResultModel&) = delete;
    goxSearchResultModel& operator=(const goxSearchResultModel&) = delete;

    // Deletes the results, last to first, and forgets the selection; the other fields stay.
    void clear();
    size_t getResultCount() const { return results.size(); }
    // The text of the result at the index; the empty text for an index past the list.
    std::wstring getResultString(size_t index) const;
    void setSelectedResult(int32_t index) { selectedResult = index; }

    std::vector<goxTypeAheadSearchResult> typeAheadResults;
    goxTypeAheadSearchResult selectedTypeAheadResult;
    // True: the template panel's attribute kinds are offered; false: the object kinds.
    bool templateSearch = true;
    // The object below which to search; empty: the whole structure.
    goxKOVAObjectRef searchRoot;
    // The chosen entry of `results`; -1 none.
    int32_t selectedResult = -1;
    // Owned by the model.
    std::vector<goxSearchResult*> results;

private:
    goxSearchResultModel() = default;
};
