// Reading an object list reply: the bytes of a getObjectList answer about the generated
// catalogue (tables, price terms, nested references), read from memory by the generated reader
// alone, read and converted into object details, and, over the same bytes, a bare libxml2 parse
// and a bare pugixml parse. Replies of 0.25, 1 and 4 MB show whether the time per MB stays flat.
#include <benchmark/benchmark.h>
#include <libxml/parser.h>

#include <map>
#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "SampleServerBench.h"
#include "ObjectRetrievalWSBinding.h"
#include "goxObjectDetailAdaptor.h"
#include "goxObjectRetrievalInterface.h"

namespace {

const goxContextID kContext(L"1");
const goxWorkspaceID kWorkspace(L"Main");
constexpr int kCatalogueSize = 3000;

// Everything of the first `products` generated products and of the products they reference.
std::vector<goxObjectDetailRequest> requestsFor(int products)
{
    std::vector<goxObjectDetailRequest> requests;
    for (int i = 0; i < products; ++i) {
        goxObjectDetailRequest request(kWorkspace, kContext, goxKOVAObjectRef(L"G" + std::to_wstring(i), L"Product"),
                                       kContext, L"", L"");
        goxObjectDetailSelector* selector = request.setGetObjectDetails();
        selector->getAllAttr = true;
        selector->getAllAsset = true;
        selector->assetForm = 4;
        selector->tableForm = 2;
        selector->tables.insert(goxAttribID(L"TechSpecs", 0, goxTransformation::ID()));
        goxObjectDetailSelector* accessories = request.getSelector(goxAttribID::SourceRefID(L"ref.accessory"));
        accessories->getAllAttr = true;
        accessories->tableForm = 2;
        accessories->tables = selector->tables;
        requests.push_back(std::move(request));
    }
    return requests;
}

// The raw HTTP answers of the sample server, by size in KB; made once per run.
class Replies {
public:
    static const std::string& of(int kilobytes)
    {
        static Replies replies;
        return replies.answers[kilobytes];
    }

private:
    Replies()
    {
        kovabench::GeneratedServer generated(kCatalogueSize);
        if (!generated.loggedIn)
            return;
        port = generated.port();
        const size_t perProduct = answer(generated.server, 50).size() / 50;
        for (int kilobytes : {256, 1024, 4096}) {
            const int products = std::min<int>(kCatalogueSize, static_cast<int>(kilobytes * 1024 / perProduct) + 1);
            answers[kilobytes] = answer(generated.server, products);
        }
    }

    // Sends the request once through the client, then replays its bytes to capture the answer.
    std::string answer(const kovatest::SampleServerProcess& server, int products)
    {
        server.reset();
        goxObjectRetrievalInterface::it()->getObjectDetail(requestsFor(products));
        for (const std::string& raw : server.requests())
            if (raw.find("getObjectList") != std::string::npos)
                return kovatest::httpExchange(port, raw, 60000);
        return {};
    }

    int port = 0;
    std::map<int, std::string> answers;
};

void setBytes(benchmark::State& state, const std::string& body)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(body.size()));
    state.counters["replyKB"] = static_cast<double>(body.size()) / 1024.0;
}

// The generated reader over the whole HTTP answer, as the client reads it; with `convert` the
// records also become object details.
void readReply(benchmark::State& state, bool convert)
{
    const std::string& http = Replies::of(static_cast<int>(state.range(0)));
    if (http.empty()) {
        state.SkipWithError("no reply from the sample server");
        return;
    }
    ObjectRetrievalWSBinding binding;
    binding.soap->imode |= SOAP_C_UTFSTRING;
    size_t details = 0;
    for (auto _ : state) {
        std::istringstream in(http);
        binding.soap->is = &in;
        obj__getObjectListResponse response;
        response._return = nullptr;
        if (soap_recv_obj__getObjectList(binding.soap, response) != SOAP_OK || !response._return) {
            state.SkipWithError("the reply could not be read");
            break;
        }
        if (convert) {
            std::vector<goxObjectDetail> converted;
            goxObjectDetailAdaptor::vectorConvert(response._return->value, converted);
            details = converted.size();
            benchmark::DoNotOptimize(converted.data());
        }
        soap_destroy(binding.soap);
        soap_end(binding.soap);
        binding.soap->is = nullptr;
    }
    setBytes(state, kovatest::httpBody(http));
    if (convert)
        state.counters["details"] = static_cast<double>(details);
}

void BM_ReadReply(benchmark::State& state) { readReply(state, false); }
void BM_ReadAndConvertReply(benchmark::State& state) { readReply(state, true); }

void BM_Libxml2Parse(benchmark::State& state)
{
    const std::string body = kovatest::httpBody(Replies::of(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        xmlDocPtr document = xmlReadMemory(body.data(), static_cast<int>(body.size()), nullptr, nullptr, 0);
        benchmark::DoNotOptimize(document);
        xmlFreeDoc(document);
    }
    setBytes(state, body);
}

void BM_PugixmlParse(benchmark::State& state)
{
    const std::string body = kovatest::httpBody(Replies::of(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        pugi::xml_document document;
        benchmark::DoNotOptimize(document.load_buffer(body.data(), body.size()));
    }
    setBytes(state, body);
}

}  // namespace

BENCHMARK(BM_ReadReply)->Arg(256)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAndConvertReply)->Arg(256)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Libxml2Parse)->Arg(256)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PugixmlParse)->Arg(256)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond);
