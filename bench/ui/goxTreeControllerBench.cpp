// Expanding a structure tree node over the sample server through the UI facade: two generated
// products, one with 500 and one with 1,000 attribute values, each with 50 assets (in runs of
// two reference types), expanded side by side in every iteration into a fresh tree. The counters
// give the server requests of the first expansion of each size, by operation (the detail, one
// batch of attribute names, one list of the assets' objects: the same whatever the size) and the
// range over the iterations of each size's time and of their ratio (1,000 / 500), which should
// stay at or below 2.2 for the client's processor time: the names are fetched in one batch before
// the values are sorted by them. Wall-clock time adds the sample server's answer.
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "../BenchMedian.h"
#include "UIBenchPlugIns.h"
#include "goxBase64Utils.h"
#include "goxKOVAAppDataHolder.h"
#include "goxKOVAStringUtils.h"
#include "goxKOVAUtils.h"
#include "goxTreeController.h"
#include "goxTreeModel.h"
#include "goxUIDBFacade.h"
#include "host/Session.h"
#include "inKOVAUIPlugIn.h"
#include "support/DataSetCopy.h"
#include "support/SampleServerProcess.h"
#include "support/TempHome.h"
#include "BenchOnce.h"

namespace goxTreeControllerBench {

constexpr int kAssets = 50;

std::string generatedAttributes(int count)
{
    std::string xml;
    for (int i = 0; i < count; ++i)
        xml += "<attribute id=\"bench.a" + std::to_string(i) + "\"><name>Bench attribute " +
               std::to_string((i * 7919) % count) + "</name></attribute>\n";
    return xml;
}

std::string generatedProduct(const std::string& id, int values)
{
    std::string xml = "<object id=\"" + id + "\" type=\"Product\" name=\"" + id + "\" userType=\"Camera\">";
    for (int i = 0; i < values; ++i)
        xml += "<value attrib=\"bench.a" + std::to_string(i) + "\">Value " + std::to_string(i) + "</value>";
    for (int i = 0; i < kAssets; ++i)
        xml += std::string("<assetRef refType=\"") + (i % 10 < 5 ? "ref.mainImage" : "ref.gallery") + "\" asset=\"" +
               (i % 2 ? "AS101" : "AS100") + "\"/>";
    return xml + "<child id=\"P104\" type=\"Product\"/></object>\n";
}

// The UI plug-in beside the logic module, logged in as "demo" to a sample server that holds the
// two generated products; made once for the program.
struct Served {
    Served()
    {
        data.edit("attributes.xml", "<attribute id=\"attr.shade\">", generatedAttributes(1000) + "<attribute id=\"attr.shade\">");
        data.edit("objects.xml", "</objects>", generatedProduct("B500", 500) + generatedProduct("B1000", 1000) + "</objects>");
        ready = kovabench::loadUIPlugIns(home);
        kovatest::SampleServerProcess::Options options;
        options.dataDir = data.path();
        server = std::make_unique<kovatest::SampleServerProcess>(options);
        goxKOVAAppDataHolder preferences = goxKOVAUtils::getKOVAAppDataHolder();
        preferences.displayVersion = L"V-100";
        preferences.showAttributes = goxKOVAAppDataHolder::SHOW_ATTRIBUTES_1;
        preferences.showImages = true;
        preferences.showTables = true;
        goxKOVAUtils::setKOVAAppDataHolder(preferences);
        ready = ready && server->running() &&
                goxUIDBFacade::it()->authenticate(goxKOVAStringUtils::fromUTF8(server->httpServer()), L"demo",
                                                  goxBase64Utils::encode(reinterpret_cast<const unsigned char*>("demo"), 4),
                                                  L"", 0, L"", "");
    }
    // The server's requests of the first (cold) expansion of each product, by operation.
    std::vector<std::map<std::string, int>> coldRequests;
    TempHome home;
    kovatest::DataSetCopy data;
    std::unique_ptr<kovatest::SampleServerProcess> server;
    bool ready = false;
};

Served& served()
{
    static Served s;
    return s;
}

// A fresh tree with the product as the root's one child, then the product expanded; the
// expansion's seconds.
double expandFresh(const std::wstring& id, int32_t& children)
{
    goxTreeModel& model = goxTreeModel::it();
    if (model.isValid(model.rootPath))
        model.deleteChild(model.rootPath);
    model.setRootNode(1);
    goxObjectDetail product;
    product.object = goxKOVAObjectRef(id, L"Product");
    product.name = id;
    goxTreeController& controller = goxTreeController::it();
    controller.setNode({0}, product, -1);
    const auto start = std::chrono::steady_clock::now();
    controller.nodeExpanded({0});
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    children = model.getNodeData({0}).childCount;
    return took.count();
}

void BM_TreeExpansion(benchmark::State& state)
{
    Served& s = served();
    if (!s.ready) {
        state.SkipWithError("the UI plug-in, the logic module or the sample server did not come up");
        return;
    }
    const std::vector<std::pair<std::wstring, int>> sizes{{L"B500", 500}, {L"B1000", 1000}};
    // The requests of the first expansion of each (while the logic plug-in knows none of the
    // attribute names yet), by operation.
    if (s.coldRequests.empty())
        for (const auto& size : sizes) {
            int32_t children = 0;
            s.server->reset();
            expandFresh(size.first, children);
            s.coldRequests.push_back(s.server->counts());
            s.coldRequests.back()["children"] = children;
        }
    for (size_t i = 0; i < sizes.size(); ++i)
        for (const auto& [name, count] : s.coldRequests[i])
            if (name.rfind("op ", 0) == 0 || name == "children")
                state.counters[name + " N=" + std::to_string(sizes[i].second)] = count;
    // Wall-clock time includes the sample server's answer; processor time is the client's work
    // (conversion, sorting, storing the nodes).
    std::vector<double> wallSmall, wallLarge, wallRatio, cpuSmall, cpuLarge, cpuRatio;
    for (auto _ : state) {
        int32_t children = 0;
        double cpu[2], wall[2];
        for (size_t i = 0; i < 2; ++i) {
            const double before = kovabench::threadSeconds();
            wall[i] = expandFresh(sizes[i].first, children);
            cpu[i] = kovabench::threadSeconds() - before;
        }
        wallSmall.push_back(wall[0] * 1e3);
        wallLarge.push_back(wall[1] * 1e3);
        wallRatio.push_back(wall[1] / wall[0]);
        cpuSmall.push_back(cpu[0] * 1e3);
        cpuLarge.push_back(cpu[1] * 1e3);
        cpuRatio.push_back(cpu[1] / cpu[0]);
    }
    kovabench::reportRange(state, "wall ms N=500", wallSmall);
    kovabench::reportRange(state, "wall ms N=1000", wallLarge);
    kovabench::reportRange(state, "wall ratio", wallRatio);
    kovabench::reportRange(state, "cpu ms N=500", cpuSmall);
    kovabench::reportRange(state, "cpu ms N=1000", cpuLarge);
    kovabench::reportRange(state, "cpu ratio", cpuRatio);
}
BENCHMARK(BM_TreeExpansion)->Iterations(kovabench::iterations(20))->Repetitions(kovabench::repetitions(3))->Unit(benchmark::kMillisecond);

}  // namespace goxTreeControllerBench
