// Showing the first screen of the structure panel's tree when an open node has many children:
// a node with 1,000 and one with 10,000 child objects, their children loaded, the node open; the
// panel's view rebuilt from the model (change root) and the rows on its first screen read. Both
// sizes run side by side in every iteration. The counters give the range of each size's processor
// time and of their ratio (10,000 / 1,000), which should stay at or below 1.2 when only the rows on
// screen are made, the rows each size shows and the rows each size made.
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "../BenchMedian.h"
#include "IinKOVALogicCmd.h"
#include "goxKOVATreeViewUtils.h"
#include "goxTreeModel.h"
#include "goxUIDBFacade.h"
#include "host/Session.h"
#include "host/ui/Dialog.h"
#include "host/ui/TreeView.h"
#include "inKOVAPlugInEntry.h"
#include "inKOVAStructurePanel.h"
#include "inKOVAUIIntNodeID.h"
#include "inKOVAUIPlugIn.h"
#include "support/TempHome.h"
#include "BenchOnce.h"

namespace inKOVAStructurePanelBench {

// The UI plug-in without the logic plug-in (nothing is asked of a server) and the structure panel
// open.
struct OpenPanel {
    OpenPanel()
    {
        host::Session& session = host::Session::current();
        std::string error;
        if (!session.plugIns().loadLinked("inKOVAUICS6", &inKOVAUIGetPlugIn, error))
            return;
        session.installUtility(IinKOVALogicCmd::kIID, nullptr);
        host::ui::PanelMgr& panels = host::ui::PanelMgr::current();
        if (!panels.ShowPanelByWidgetID(kinKOVAStructurePanelWidgetID))
            return;
        host::ui::Widget* panel = panels.GetPanelFromWidgetID(kinKOVAStructurePanelWidgetID);
        tree = panel ? panel->findWidget(kinKOVAStructureTreeWidgetID) : nullptr;
    }
    ~OpenPanel()
    {
        host::ui::PanelMgr::current().HidePanelByWidgetID(kinKOVAStructurePanelWidgetID);
        DbConnectionChange::it.notify();
        host::Session::current().plugIns().unloadAll();
    }
    // A root with one node of `children` loaded child objects, the node open in the view.
    void plant(int32_t children) const
    {
        DbConnectionChange::it.notify();
        goxTreeModel& model = goxTreeModel::it();
        model.setRootNode(1);
        model.getNodeData({0}) = goxNodeValue(goxKOVAObjectRef(L"CL0", L"Classification"), L"Range", L"Catalogue", children);
        for (int32_t i = 0; i < children; ++i)
            model.getNodeData({0, i}) = goxNodeValue(goxKOVAObjectRef(L"P" + std::to_wstring(i), L"Product"),
                                                     L"Product " + std::to_wstring(i), L"Camera", 0);
        tree->query<host::ui::TreeViewMgr>()->ExpandNode(
            inKOVAUIIntNodeID::Create({0}, static_cast<int32_t>(tree->GetClass())));
    }
    // The view rebuilt and its first screen of rows read: the processor time.
    double showFirstScreen(size_t& rows, int32_t& made) const
    {
        const double start = kovabench::threadSeconds();
        goxKOVATreeViewUtils::createView();
        const auto* mgr = tree->query<host::ui::TreeViewMgr>();
        rows = mgr->screenRows().size();
        const double seconds = kovabench::threadSeconds() - start;
        made = mgr->madeRowCount();
        return seconds;
    }

    TempHome home;
    host::ui::Widget* tree = nullptr;
};

void BM_StructurePanelFirstScreen(benchmark::State& state)
{
    OpenPanel panel;
    if (!panel.tree) {
        state.SkipWithError("the structure panel did not open");
        return;
    }
    std::vector<double> small, large, ratios;
    size_t smallRows = 0, largeRows = 0;
    int32_t smallMade = 0, largeMade = 0;
    for (auto _ : state) {
        state.PauseTiming();
        panel.plant(1000);
        state.ResumeTiming();
        const double a = panel.showFirstScreen(smallRows, smallMade);
        state.PauseTiming();
        panel.plant(10000);
        state.ResumeTiming();
        const double b = panel.showFirstScreen(largeRows, largeMade);
        small.push_back(a);
        large.push_back(b);
        ratios.push_back(a > 0 ? b / a : 0);
    }
    kovabench::reportRange(state, "1000 s", small);
    kovabench::reportRange(state, "10000 s", large);
    kovabench::reportRange(state, "ratio", ratios);
    state.counters["1000 rows"] = static_cast<double>(smallRows);
    state.counters["10000 rows"] = static_cast<double>(largeRows);
    state.counters["1000 made"] = smallMade;
    state.counters["10000 made"] = largeMade;
}

BENCHMARK(BM_StructurePanelFirstScreen)->Iterations(kovabench::iterations(20))->Unit(benchmark::kMillisecond);

} // namespace inKOVAStructurePanelBench
