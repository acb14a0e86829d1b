// The cost of an aborted command sequence follows the objects it changed, not the document:
// a sequence changes `changed` objects of a document of `size` objects and is aborted.
#include <map>
#include <memory>

#include <benchmark/benchmark.h>

#include "host/CmdUtils.h"
#include "host/FunctionCommand.h"
#include "host/Session.h"

namespace host_sequence_bench {

using namespace host;

constexpr InterfaceID IID_IBENCHVALUE = 0x7f01;
constexpr ClassID kBenchItemBoss = 0x7f10;

class BenchValue : public ComponentOf<BenchValue, IID_IBENCHVALUE> {
public:
    double value = 0;
    std::u16string label = u"item";
    friend bool operator==(const BenchValue&, const BenchValue&) = default;
};

// A document of `size` bench items, made once per size; its items have consecutive UIDs from
// `first` on.
struct SizedDocument {
    Database* db = nullptr;
    UID first = kInvalidUID;
};

const SizedDocument& documentOfSize(int64_t size)
{
    static std::map<int64_t, SizedDocument> documents;
    Session& session = Session::current();
    if (!session.registry().findClass(kBenchItemBoss)) {
        session.registry().registerInterface<BenchValue>("BenchValue", true);
        session.registry().registerClass(kBenchItemBoss, "BenchItem", {IID_IBENCHVALUE});
    }
    SizedDocument& document = documents[size];
    if (!document.db) {
        Database* db = session.newDocument();
        FunctionCommand fill([&](Command&) {
            for (int64_t i = 0; i < size; ++i) {
                const UID uid = db->createObject(kBenchItemBoss);
                if (i == 0)
                    document.first = uid;
            }
        });
        session.commands().process(fill);
        document.db = db;
    }
    return document;
}

void BM_AbortedSequence(benchmark::State& state)
{
    const int64_t size = state.range(0);
    const int64_t changed = state.range(1);
    const SizedDocument& document = documentOfSize(size);
    Database* db = document.db;
    const UID first = document.first;
    const UID stride = static_cast<UID>(size / changed);
    for (auto _ : state) {
        CommandSequence* sequence = CmdUtils::BeginAbortableCmdSeq();
        FunctionCommand change([&](Command&) {
            for (int64_t i = 0; i < changed; ++i)
                db->modify<BenchValue>(first + static_cast<UID>(i) * stride)->value += 1;
        });
        Session::current().commands().process(change);
        CmdUtils::AbortCommandSequence(sequence);
    }
    if (db->query<BenchValue>(first)->value != 0)
        state.SkipWithError("the abort did not restore the document");
    state.SetItemsProcessed(state.iterations() * changed);
    state.counters["objects"] = static_cast<double>(db->objectCount());
}

// 1% of 100,000 objects, then the same 1,000 changes in documents ten times smaller and four
// times larger (same cost expected), then 0.1% and 10% of 100,000 (cost in step with the changes).
BENCHMARK(BM_AbortedSequence)
    ->Args({100000, 1000})
    ->Args({10000, 1000})
    ->Args({400000, 1000})
    ->Args({100000, 100})
    ->Args({100000, 10000})
    ->Unit(benchmark::kMicrosecond);

}  // namespace host_sequence_bench
