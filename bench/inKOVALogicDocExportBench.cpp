// The document script's ExportToPDF with a server path over a large PDF (the stand-in host's PDF
// padded to 50 MB by its test switch): each export runs in a child process of its own, and the
// child's peak resident size is compared with that of a child exporting the unpadded PDF. The
// growth divided by the 50 MB is reported per round, with the smallest and largest over the
// rounds: with the PDF read (`ExportToPDFPeakMemory`), where the PDF, its Base64 text and one
// copy of that text are held, the PDF bytes cleared before the copy (at most 3.7); and with the
// dynamic log setting "getPDFReturnData" = "no_pdf" (`ExportToPDFNoPdfPeakMemory`), where the
// PDF is not read at all (at most 0.1).
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "HostLayerBench.h"
#include "SampleServerBench.h"
#include "goxKOVAAssetUtils.h"
#include "goxLog.h"
#include "host/PDFExport.h"
#include "host/Session.h"
#include "host/scripting/Scripting.h"
#include "inKOVALogicDocScriptProvider.h"
#include "BenchOnce.h"

namespace inKOVALogicDocExportBench {

// The padding of the large PDF; a pass that runs the benchmarks once pads it by 1 MB.
size_t padding()
{
    return kovabench::once() ? size_t(1) << 20 : size_t(50) << 20;
}

// The peak resident size in kilobytes of a child that exports the document's PDF, padded by the
// bytes, to a server path; -1 when the export failed.
long childPeakKilobytes(host::Database& db, size_t padding, bool noPdf)
{
    const pid_t child = ::fork();
    if (child == 0) {
        if (noPdf) {
            std::ofstream(goxKOVAStringUtils::toUTF8(goxKOVAAssetUtils::getFolderPath(goxKOVAAssetUtils::kProcessFolder)) +
                          "inKOVALogOptions.xml")
                << "<goxLogOptions><goxDynamicConfig name=\"getPDFReturnData\" value=\"no_pdf\" /></goxLogOptions>";
            goxLog::it()->resetForTesting();  // the options are read again
            goxLog::it()->initialise();
        }
        host::PDFExport::setPadding(padding);
        inKOVALogicDocScriptProvider provider;
        host::IScript target(host::kScriptDocument, host::UIDList(db.GetRootRef()));
        host::IScriptRequestData request;
        request.SetRequestData(inKOVALogicDocScriptProvider::kPreset, host::ScriptData::string(u""));
        request.SetRequestData(inKOVALogicDocScriptProvider::kServerPath, host::ScriptData::string(u"/bench/export.pdf"));
        const host::ErrorCode code = provider.HandleMethod(inKOVALogicDocScriptProvider::kExportToPDF, &request, &target);
        ::_exit(code == host::kSuccess ? 0 : 1);
    }
    int status = 0;
    struct rusage usage {};
    if (child < 0 || ::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return usage.ru_maxrss;
}

void peakMemory(benchmark::State& state, bool noPdf)
{
    kovabench::GeneratedServer server(1);
    kovabench::HostLayer layer;
    if (!server.loggedIn) {
        state.SkipWithError("no login at the sample server");
        return;
    }
    host::Database* db = host::Session::current().newDocument();
    std::vector<double> ratios;
    long base = 0, padded = 0;
    for (auto _ : state) {
        // The two children alternate which goes first.
        const bool paddedFirst = ratios.size() % 2 == 1;
        if (paddedFirst)
            padded = childPeakKilobytes(*db, padding(), noPdf);
        base = childPeakKilobytes(*db, 0, noPdf);
        if (!paddedFirst)
            padded = childPeakKilobytes(*db, padding(), noPdf);
        if (base < 0 || padded < 0) {
            state.SkipWithError("an export failed");
            break;
        }
        ratios.push_back(static_cast<double>(padded - base) * 1024 / static_cast<double>(padding()));
        state.counters["growth/PDF"] = ratios.back();
    }
    host::Session::current().closeDocument(db);
    state.counters["peakKB unpadded"] = static_cast<double>(base);
    state.counters["peakKB padded"] = static_cast<double>(padded);
    if (!ratios.empty()) {
        state.counters["growth/PDF min"] = *std::min_element(ratios.begin(), ratios.end());
        state.counters["growth/PDF max"] = *std::max_element(ratios.begin(), ratios.end());
    }
}

void BM_ExportToPDFPeakMemory(benchmark::State& state)
{
    peakMemory(state, false);
}

void BM_ExportToPDFNoPdfPeakMemory(benchmark::State& state)
{
    peakMemory(state, true);
}

BENCHMARK(BM_ExportToPDFPeakMemory)->Iterations(kovabench::iterations(3))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportToPDFNoPdfPeakMemory)->Iterations(kovabench::iterations(3))->Unit(benchmark::kMillisecond);

}  // namespace inKOVALogicDocExportBench
