// One keystroke in the type-ahead search dialog without the network: the user types into the
// open dialog (251) and the observer builds the parameters, checks them, has the facade copy them
// for the logic plug-in, stores the matches in the search result model and rebuilds the list. A
// logic stand-in answers 10 or 20 matches at once; the two sizes are typed side by side in every
// iteration. The counters give the range of each size's processor time and of their ratio
// (20 / 10), which should stay at or below 2.2, and the requests that reached the logic stand-in
// for keystrokes whose text is too short (none).
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "../BenchMedian.h"
#include "goxSearchResultModel.h"
#include "host/Session.h"
#include "host/ui/Dialog.h"
#include "host/ui/UIDriver.h"
#include "indesign/ui/LogicCmdDouble.h"
#include "inKOVAUIID.h"
#include "inKOVAUIPlugIn.h"
#include "inKOVAUIUtils.h"
#include "support/TempHome.h"
#include "BenchOnce.h"

namespace inKOVAUITypeaheadSearchBench {

// The logic plug-in's search, answering `matches` matches (each a path of three objects) at once.
class InstantLogic : public kovatest::LogicCmdDouble {
public:
    std::vector<goxTypeAheadSearchResult> typeAheadSearch(const goxTypeAheadSearchParams&) override
    {
        ++requests;
        std::vector<goxTypeAheadSearchResult> out(static_cast<size_t>(matches));
        for (int i = 0; i < matches; ++i) {
            goxTypeAheadSearchResult& match = out[static_cast<size_t>(i)];
            match.path = {goxKOVAObjectRef(L"CL1", L"Classification"), goxKOVAObjectRef(L"CL2", L"Classification"),
                          goxKOVAObjectRef(L"P" + std::to_wstring(100 + i), L"Product")};
            match.name = L"X" + std::to_wstring(100 + i) + L" Camera";
            match.userType = L"Camera";
        }
        return out;
    }
    int matches = 10;
    int requests = 0;
};

// The UI plug-in started with the logic stand-in in place of the logic plug-in, and the dialog
// open (modeless, so that the program types into it) with the product kind ticked.
struct OpenDialog {
    OpenDialog()
    {
        host::Session& session = host::Session::current();
        std::string error;
        if (!session.plugIns().loadLinked("inKOVAUICS6", &inKOVAUIGetPlugIn, error))
            return;
        session.plugIns().startup();
        session.installUtility(IinKOVALogicCmd::kIID, &logic);
        goxSearchResultModel::it()->templateSearch = false;
        inKOVAUIUtils::showDialog(kinKOVASearchDialogRsrcID, false, u"Search");
        dialog = host::ui::DialogMgr::current().findOpenDialog(kinKOVASearchDialogRsrcID);
        if (!dialog)
            return;
        user = std::make_unique<host::ui::WidgetDriver>(*dialog);
        ready = user->click(kinKOVATypeaheadProductWidgetID);
    }
    ~OpenDialog()
    {
        host::ui::DialogMgr::current().reset();
        host::Session::current().installUtility(IinKOVALogicCmd::kIID, nullptr);
        host::Session::current().plugIns().unloadAll();
    }
    // One keystroke that leaves the text; its processor time.
    double keystroke(const std::u16string& text)
    {
        const double start = kovabench::threadSeconds();
        user->type(kinKOVATypeaheadTextWidgetID, text);
        return kovabench::threadSeconds() - start;
    }

    TempHome home;
    InstantLogic logic;
    host::ui::Dialog* dialog = nullptr;
    std::unique_ptr<host::ui::WidgetDriver> user;
    bool ready = false;
};

void BM_TypeaheadKeystroke(benchmark::State& state)
{
    OpenDialog open;
    if (!open.ready) {
        state.SkipWithError("the type-ahead dialog could not be opened");
        return;
    }
    std::vector<double> small, large, ratios;
    int invalidRequests = 0;
    size_t shown = 0;
    for (auto _ : state) {
        open.logic.matches = 10;
        const double ten = open.keystroke(u"X");
        open.logic.matches = 20;
        const double twenty = open.keystroke(u"X");
        shown += goxSearchResultModel::it()->typeAheadResults.size();
        small.push_back(ten);
        large.push_back(twenty);
        ratios.push_back(twenty / ten);
        // Deleting the text: too short to search, the list emptied without a request.
        const int before = open.logic.requests;
        open.keystroke(u"");
        invalidRequests += open.logic.requests - before;
    }
    benchmark::DoNotOptimize(shown);
    kovabench::reportRange(state, "ratio", ratios);
    kovabench::reportRange(state, "10 s", small);
    kovabench::reportRange(state, "20 s", large);
    state.counters["requests when too short"] = invalidRequests;
}
BENCHMARK(BM_TypeaheadKeystroke)->Iterations(kovabench::iterations(200))->Unit(benchmark::kMicrosecond);

}  // namespace inKOVAUITypeaheadSearchBench
