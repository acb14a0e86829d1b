// The plan variant questions of the document command facade over stand-in documents of N = 10,000
// and 2N = 20,000 graphic frames placed from 50 market plans (frame i from plan BP<i mod 50>, in
// a cell of its own, carrying the plans' three variant versions): `allVariantsMounted` (one plan
// scan and one server request for all 50 plans, counted), `getMountedVariants` and
// `getToMountVariants` of one plan (one scan each). Every round times each question on both
// documents, the order of the sizes alternating between rounds, in the calling thread's processor
// time; the counters give the smallest, median and largest 2N/N ratio of each question over the
// rounds and the most getObjectList requests one allVariantsMounted made.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "BenchMedian.h"
#include "HostLayerBench.h"
#include "IinKOVALogicDocCmd.h"
#include "NameTemplateBench.h"
#include "SampleServerBench.h"
#include "goxKOVAPlaceDataHolder.h"
#include "goxPageItem.h"
#include "goxPlaceData.h"
#include "host/CmdUtils.h"
#include "host/LayoutCommands.h"
#include "host/LayoutModel.h"
#include "host/LayoutUtils.h"
#include "host/Session.h"
#include "host/Structure.h"
#include "inKOVADocumentHelper.h"
#include "inKOVALogicUtils.h"
#include "BenchOnce.h"

namespace inKOVALogicDocCmdPlansBench {

constexpr int kPlans = 50;
constexpr int kFramesPerSpread = 10;
const wchar_t* const kVersions[] = {L"V-400", L"V-401", L"V-402"};

std::string planID(int plan)
{
    return "BP" + std::to_string(plan);
}

// The 50 market plans, each with the three variants.
std::string marketPlans()
{
    std::string xml;
    for (int p = 0; p < kPlans; ++p) {
        xml += "<object id=\"" + planID(p) + "\" type=\"Planned Page\" name=\"" + std::to_string(p + 1) +
               "\" userType=\"PlannedPage\" isModule=\"false\"><pagePlan width=\"215.9\" height=\"279.4\" "
               "documentPageCount=\"1\" useMarkets=\"true\"><status>OK</status>";
        for (const char* variant : {"V-400", "V-401", "V-402"})
            xml += std::string("<planVariants><name>") + variant + "</name><versionObjectID>" + variant +
                   "</versionObjectID><contextID>1</contextID></planVariants>";
        xml += "</pagePlan></object>\n";
    }
    return xml;
}

// A document of `frames` graphic frames, ten a spread, each placed from its plan into a cell of
// its own and carrying the three versions.
host::Database* plannedDocument(int frames)
{
    using namespace host;
    Database* db = Session::current().newDocument();
    CommandSequence* sequence = CmdUtils::BeginCommandSequence();
    const int spreads = frames / kFramesPerSpread;
    auto more = CmdUtils::CreateCommand(kNewSpreadCmdBoss);
    more->query<NewSpreadCmdData>()->Set(db->GetRootRef(), spreads - 1, -1, 0, 1, 0, 0, 0, kPMPageSizeNeighbor);
    CmdUtils::ProcessCommand(more.get());
    const UID tag = inKOVADocumentHelper(db->GetRootRef()).getPlaceTag();
    const XMLReference root = QueryUtils<XMLUtils>()->QueryRootElement(db);
    const XMLElementCommands* elements = QueryUtils<XMLElementCommands>();
    goxKOVAPageItemDataHolder data;
    for (const wchar_t* version : kVersions)
        data.appliedVersions.insert(version);
    data.masterVersionObjectID = kVersions[0];
    for (int i = 0; i < frames; ++i) {
        const int32_t spread = i / kFramesPerSpread, slot = i % kFramesPerSpread;
        auto command = CmdUtils::CreateCommand(kNewPageItemCmdBoss);
        command->query<NewPageItemCmdData>()->Set(kSplineItemBoss, UIDRef(db, kovabench::layerOf(*db, spread)),
                                                  PMRect{36.0 + 50 * slot, 36, 80.0 + 50 * slot, 80});
        CmdUtils::ProcessCommand(command.get());
        const UID frame = command->GetItemList()[0];
        goxPlaceData placed;
        placed.appendItem(goxKOVAObjectRef(L"G" + std::to_wstring(i % 50), L"Product"));
        placed.plan = goxKOVAObjectRef(goxKOVAStringUtils::fromUTF8(planID(i % kPlans)), L"Planned Page");
        placed.cell = goxCell(slot, 0, slot + 10, 10, L"c" + std::to_wstring(i / kPlans));
        XMLReference place;
        elements->CreateElementForContent(u"", tag, UIDRef(db, kInvalidUID), root, -1, &place);
        inKOVALogicUtils::setElementAttributes(place.Instantiate(), goxKOVAPlaceDataHolder(placed, 0, 0).toXMLElement());
        elements->CreateElementForContent(u"", tag, UIDRef(db, frame), place, 0);
        if (std::unique_ptr<goxPageItem> item = inKOVALogicUtils::createPageItem(UIDRef(db, frame)))
            item->setKOVAPageItemData(data);
    }
    CmdUtils::EndCommandSequence(sequence);
    return db;
}

void PlanVariantQuestionsN_2N(benchmark::State& state)
{
    kovabench::initialiseLog();
    kovabench::HostLayer hostLayer;
    kovabench::GeneratedServer generated(50, marketPlans());
    if (!generated.loggedIn) {
        state.SkipWithError("no sample server");
        return;
    }
    host::Database* docs[2] = {plannedDocument(10000), plannedDocument(20000)};
    goxObjectDetail plan;
    plan.object = goxKOVAObjectRef(L"BP7", L"Planned Page");
    plan.pagePlan.useMarkets = true;
    for (const wchar_t* version : kVersions) {
        goxPagePlan::Variant variant;
        variant.versionObjectID = version;
        variant.name = version;
        plan.pagePlan.variants.push_back(variant);
    }
    std::vector<double> growth[3];
    double ms[3][2] = {};
    int requests = 0;
    bool ok = true;
    for (auto _ : state) {
        double seconds[3][2] = {};
        for (int turn = 0; turn < 2; ++turn) {
            // The smaller document first in even rounds, the larger first in odd ones.
            const int size = (turn == 0) == (state.iterations() % 2 == 0) ? 0 : 1;
            IinKOVALogicDocCmd* cmd = IinKOVALogicDocCmd::query(docs[size]->GetRootRef());
            if (!cmd) {
                ok = false;
                continue;
            }
            generated.server.reset();
            double start = kovabench::threadSeconds();
            ok = cmd->allVariantsMounted() && ok;
            seconds[0][size] = kovabench::threadSeconds() - start;
            requests = std::max(requests, generated.server.count("op getObjectList"));
            start = kovabench::threadSeconds();
            ok = cmd->getMountedVariants(plan).size() == 3 && ok;
            seconds[1][size] = kovabench::threadSeconds() - start;
            start = kovabench::threadSeconds();
            ok = cmd->getToMountVariants(plan).empty() && ok;
            seconds[2][size] = kovabench::threadSeconds() - start;
        }
        for (int q = 0; q < 3; ++q) {
            growth[q].push_back(seconds[q][1] / seconds[q][0]);
            ms[q][0] = seconds[q][0] * 1000;
            ms[q][1] = seconds[q][1] * 1000;
        }
    }
    const char* names[3] = {"allVariantsMounted", "getMountedVariants", "getToMountVariants"};
    for (int q = 0; q < 3; ++q) {
        kovabench::reportRange(state, std::string(names[q]) + " 2N/N", growth[q]);
        state.counters[std::string(names[q]) + " ms N"] = ms[q][0];
        state.counters[std::string(names[q]) + " ms 2N"] = ms[q][1];
    }
    state.counters["getObjectList per allVariantsMounted"] = requests;
    for (host::Database* db : docs)
        host::Session::current().closeDocument(db);
    if (!ok)
        state.SkipWithError("a question gave an unexpected answer");
}
BENCHMARK(PlanVariantQuestionsN_2N)->Unit(benchmark::kMillisecond)->Iterations(kovabench::iterations(9));

}  // namespace inKOVALogicDocCmdPlansBench
