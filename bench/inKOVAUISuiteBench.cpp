// The main menu's six selection suite queries (go-to-selection, can edit, server table, can mark as
// place, asset frame data, text frame data, in the menu's order) through the UI plug-in's module,
// for three selections: one frame, a caret in a story of 1,000 tagged ranges, and cells of a
// table. Documents of 500 and 5,000 frames are asked side by side in each iteration; the counters
// give each document's time per round of six queries and their ratio (5,000 / 500), which should
// stay near 1: the suites look at what is selected, not at the whole document.
#include <chrono>
#include <map>
#include <string>

#include <benchmark/benchmark.h>

#include "FramedDocumentBench.h"
#include "IinKOVAUISuite.h"
#include "host/CmdUtils.h"
#include "host/FunctionCommand.h"
#include "host/LayoutCommands.h"
#include "host/LayoutEngine.h"
#include "host/LayoutUtils.h"
#include "host/PlugInManager.h"
#include "host/Presentation.h"
#include "host/Session.h"
#include "host/Structure.h"
#include "host/Table.h"
#include "host/TextCommands.h"
#include "host/TextFrames.h"
#include "host/TextModel.h"
#include "host/ui/Selection.h"
#include "inKOVALogicBosses.h"

namespace inKOVAUISuiteBench {

using namespace host;

constexpr int32_t kTags = 1000;

struct Windowed {
    Database* db = nullptr;
    ui::SelectionManager* selection = nullptr;
    UID frame = kInvalidUID;
    UID story = kInvalidUID;
    UIDRef table;
};

// The UI plug-in's module, loaded once beside the logic layer linked into the program: its
// suites join the selection managers made from then on.
bool uiModuleLoaded()
{
    static const bool loaded = [] {
        inKOVALogicBosses::ensureRegistered();
        std::string error;
        return Session::current().plugIns().load(KOVA_UI_PLUGIN, error);
    }();
    return loaded;
}

Windowed windowOf(int64_t frames)
{
    static std::map<int64_t, Windowed> made;
    Windowed& windowed = made[frames];
    if (windowed.db)
        return windowed;
    Session& session = Session::current();
    const kovabench::FramedDocument document = kovabench::framedDocument(frames);
    Database* db = document.db;
    windowed.frame = document.lastFrame;
    const UID firstLayer = document.firstSpreadLayer;
    // The tagged story and the table, each in a text frame of the first spread.
    const UID textFrame = TextFrames::CreateTextFrame(UIDRef(db, firstLayer), {36, 400, 300, 700});
    windowed.story = TextFrames::storyOf(*db, textFrame);
    std::u16string text;
    for (int32_t i = 0; i < kTags; ++i)
        text += u"Item " + std::u16string(1, static_cast<char16_t>(u'A' + i % 26)) + u"\r";
    auto insert = db->query<TextModelCmds>(windowed.story)->InsertCmd(UIDRef(db, windowed.story), 0, text);
    CmdUtils::ProcessCommand(insert.get());
    const auto* elements = QueryUtils<XMLElementCommands>();
    for (int32_t i = kTags - 1; i >= 0; --i)
        elements->CreateElement(u"Item", kInvalidUID, UIDRef(db, windowed.story), i * 7, i * 7 + 6);
    const UID tableFrame = TextFrames::CreateTextFrame(UIDRef(db, firstLayer), {320, 400, 560, 700});
    const UID tableStory = TextFrames::storyOf(*db, tableFrame);
    QueryUtils<TableUtils>()->InsertTable(UIDRef(db, tableStory), 0, 3, 3, 0, 0, 0, 0);
    windowed.table = QueryUtils<TableUtils>()->GetTableModel(UIDRef(db, tableStory), 0);
    TextFrames::compose(*db, windowed.story);
    TextFrames::compose(*db, tableStory);
    windowed.db = db;
    windowed.selection = &session.openLayoutWindow(db)->selectionManager();
    return windowed;
}

enum class Kind { Frame, Caret, Table };

void select(const Windowed& windowed, Kind kind)
{
    switch (kind) {
    case Kind::Frame:
        windowed.selection->selectPageItems(UIDList(windowed.db, {windowed.frame}), 0);
        break;
    case Kind::Caret:
        windowed.selection->selectText(UIDRef(windowed.db, windowed.story), 3, 3);
        break;
    case Kind::Table:
        windowed.selection->selectCells(windowed.table, {{1, 1}});
        break;
    }
}

// The six queries once; the time they took, in microseconds.
double askSix(const Windowed& windowed)
{
    const auto start = std::chrono::steady_clock::now();
    // Found by interface ID: the module's classes are not this program's types.
    auto* suite = static_cast<IinKOVAUISuite*>(windowed.selection->QueryIntegratorSuite(IinKOVAUISuite::kIID));
    int answers = suite->isGotoSelectionPossible();
    answers += suite->canEdit();
    answers += suite->isVarloTable();
    answers += suite->canMarkAsPlaceOf();
    answers += suite->canApplyinKOVATemplateAssetFrameData();
    answers += suite->canApplyinKOVATemplateTextFrameData();
    benchmark::DoNotOptimize(answers);
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

void BM_MainMenuSuiteQueries(benchmark::State& state)
{
    if (!uiModuleLoaded()) {
        state.SkipWithError("the UI plug-in's module could not be loaded");
        return;
    }
    const Kind kind = static_cast<Kind>(state.range(0));
    const Windowed small = windowOf(500);
    const Windowed large = windowOf(5000);
    select(small, kind);
    select(large, kind);
    double smallTime = 0, largeTime = 0;
    for (auto _ : state) {
        smallTime += askSix(small);
        largeTime += askSix(large);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["us_500"] = smallTime / n;
    state.counters["us_5000"] = largeTime / n;
    state.counters["ratio"] = smallTime > 0 ? largeTime / smallTime : 0;
}
BENCHMARK(BM_MainMenuSuiteQueries)->ArgName("frame0_caret1_table2")->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

} // namespace inKOVAUISuiteBench
