// The main menu's states: the action component asked for its 44 actions and one ID of no rule
// (45 entries, as the host asks before the menu shows), for three selections: one frame, a caret
// in a story of 1,000 tagged ranges, and cells of a table. Documents of 500 and 5,000 frames are
// asked side by side in each iteration. The counters give the range of each document's processor
// time per update, of their ratio (5,000 / 500), which should stay near 1 (the states look at the
// selection, the preferences and the tree, not at the whole document), and how often the selection
// suite was asked per update (once).
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchMedian.h"
#include "FramedDocumentBench.h"
#include "UIBenchPlugIns.h"
#include "host/CmdUtils.h"
#include "host/LayoutUtils.h"
#include "host/Presentation.h"
#include "host/Session.h"
#include "host/Structure.h"
#include "host/Table.h"
#include "host/TextCommands.h"
#include "host/TextFrames.h"
#include "host/TextModel.h"
#include "host/ui/Menus.h"
#include "host/ui/Selection.h"
#include "inKOVAUIActionComponent.h"
#include "support/TempHome.h"
#include "BenchOnce.h"

namespace inKOVAUIActionComponentBench {

using namespace host;

constexpr int32_t kTags = 1000;

struct Windowed {
    Database* db = nullptr;
    Presentation* window = nullptr;
    UID frame = kInvalidUID;
    UID story = kInvalidUID;
    UIDRef table;
};

// Both plug-ins loaded and started once for the program.
bool plugInsLoaded()
{
    static TempHome home;
    static const bool loaded = kovabench::loadUIPlugIns(home);
    return loaded;
}

Windowed windowOf(int64_t frames)
{
    static std::map<int64_t, Windowed> made;
    Windowed& windowed = made[frames];
    if (windowed.db)
        return windowed;
    const kovabench::FramedDocument document = kovabench::framedDocument(frames);
    Database* db = document.db;
    windowed.frame = document.lastFrame;
    const UIDRef layer(db, document.firstSpreadLayer);
    // The tagged story and the table, each in a text frame of the first spread.
    windowed.story = TextFrames::storyOf(*db, TextFrames::CreateTextFrame(layer, {36, 400, 300, 700}));
    std::u16string text;
    for (int32_t i = 0; i < kTags; ++i)
        text += u"Item " + std::u16string(1, static_cast<char16_t>(u'A' + i % 26)) + u"\r";
    CmdUtils::ProcessCommand(db->query<TextModelCmds>(windowed.story)->InsertCmd(UIDRef(db, windowed.story), 0, text).get());
    const auto* elements = QueryUtils<XMLElementCommands>();
    for (int32_t i = kTags - 1; i >= 0; --i)
        elements->CreateElement(u"Item", kInvalidUID, UIDRef(db, windowed.story), i * 7, i * 7 + 6);
    const UID tableStory = TextFrames::storyOf(*db, TextFrames::CreateTextFrame(layer, {320, 400, 560, 700}));
    QueryUtils<TableUtils>()->InsertTable(UIDRef(db, tableStory), 0, 3, 3, 0, 0, 0, 0);
    windowed.table = QueryUtils<TableUtils>()->GetTableModel(UIDRef(db, tableStory), 0);
    TextFrames::compose(*db, windowed.story);
    TextFrames::compose(*db, tableStory);
    windowed.db = db;
    windowed.window = Session::current().openLayoutWindow(db);
    return windowed;
}

enum class Kind { Frame, Caret, Table };

void select(const Windowed& windowed, Kind kind)
{
    ui::SelectionManager& selection = windowed.window->selectionManager();
    switch (kind) {
    case Kind::Frame:
        selection.selectPageItems(UIDList(windowed.db, {windowed.frame}), 0);
        break;
    case Kind::Caret:
        selection.selectText(UIDRef(windowed.db, windowed.story), 3, 3);
        break;
    case Kind::Table:
        selection.selectCells(windowed.table, {{1, 1}});
        break;
    }
}

// The 44 actions and one ID that no rule names.
std::vector<ui::ActionID> menuActions()
{
    std::vector<ui::ActionID> actions;
    for (const inKOVAUIActionComponent::MenuItem& item : inKOVAUIActionComponent::menuItems())
        actions.push_back(item.action);
    actions.push_back(kinKOVAUIPrefix + 0x99);
    return actions;
}

// One update of the states; its processor time in seconds and the suite's asks.
double updateOnce(ui::CActionComponent& component, const Windowed& windowed, const std::vector<ui::ActionID>& actions,
                  uint64_t& asks)
{
    ActiveContext context(windowed.db, &windowed.window->selectionManager(), &windowed.window->layoutView());
    ui::ActionStateList list;
    for (ui::ActionID action : actions)
        list.AddAction(action, ui::kEnabledAction);
    const uint64_t before = windowed.window->selectionManager().integratorQueryCount();
    const double start = kovabench::threadSeconds();
    component.UpdateActionStates(&context, &list, {}, nullptr);
    const double seconds = kovabench::threadSeconds() - start;
    asks = windowed.window->selectionManager().integratorQueryCount() - before;
    benchmark::DoNotOptimize(list);
    return seconds;
}

void BM_MainMenuUpdateActionStates(benchmark::State& state)
{
    if (!plugInsLoaded()) {
        state.SkipWithError("the plug-ins could not be loaded");
        return;
    }
    ui::CActionComponent* component = ui::ActionManager::current().QueryComponent(kinKOVAUIActionComponentImpl);
    if (!component) {
        state.SkipWithError("no main menu component");
        return;
    }
    const Kind kind = static_cast<Kind>(state.range(0));
    const Windowed small = windowOf(500);
    const Windowed large = windowOf(5000);
    select(small, kind);
    select(large, kind);
    const std::vector<ui::ActionID> actions = menuActions();
    std::vector<double> smallTimes, largeTimes, ratios;
    uint64_t asks = 0, maxAsks = 0;
    for (auto _ : state) {
        const double a = updateOnce(*component, small, actions, asks);
        maxAsks = std::max(maxAsks, asks);
        const double b = updateOnce(*component, large, actions, asks);
        maxAsks = std::max(maxAsks, asks);
        smallTimes.push_back(a * 1e6);
        largeTimes.push_back(b * 1e6);
        ratios.push_back(a > 0 ? b / a : 0);
    }
    kovabench::reportRange(state, "us_500", smallTimes);
    kovabench::reportRange(state, "us_5000", largeTimes);
    kovabench::reportRange(state, "ratio", ratios);
    state.counters["entries"] = static_cast<double>(actions.size());
    state.counters["suite asks per update"] = static_cast<double>(maxAsks);
}
BENCHMARK(BM_MainMenuUpdateActionStates)
    ->ArgName("frame0_caret1_table2")
    ->DenseRange(0, 2)
    ->Iterations(kovabench::iterations(2000))
    ->Unit(benchmark::kMicrosecond);

} // namespace inKOVAUIActionComponentBench
