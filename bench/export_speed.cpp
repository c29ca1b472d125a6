// Text export of whole sets: records per second for a full 32768-record,
// 8-channel set, and the resident memory, which must not grow with the size of
// the set (1,000 against 1,000,000 records).
#include "bench_sets.h"
#include "export/text_export.h"
#include "platform/ui_services.h"
#include "store/document.h"

#include <benchmark/benchmark.h>
#include <fstream>
#include <unistd.h>

namespace {

void BM_ExportWholeSet(benchmark::State& state)
{
    QTemporaryDir dir;
    const int64_t nRecords = state.range(0);
    const QString strSet = MakeSet(dir, nRecords);
    CCliUi ui(QString(), 0, 1);
    CKVPCDoc doc;
    if (strSet.isEmpty() || !doc.OnOpenDocument(strSet)) {
        state.SkipWithError("cannot make the set");
        return;
    }
    CExportColumns cols;
    const long nRssBefore = CurrentRssKb();
    long nRssPeak = nRssBefore;
    for (auto _ : state) {
        CTextExport job(doc);
        if (job.Run(cols, 0, doc.RecordCount() - 1, dir.filePath(QStringLiteral("OUT.txt")), ui) != 1)
            state.SkipWithError("export failed");
        nRssPeak = std::max(nRssPeak, CurrentRssKb());
    }
    state.counters["records/s"] =
        benchmark::Counter(double(state.iterations() * nRecords), benchmark::Counter::kIsRate);
    state.counters["rss_growth_kb"] = double(nRssPeak - nRssBefore);
}

}  // namespace

BENCHMARK(BM_ExportWholeSet)->Arg(1000)->Arg(32768)->Arg(1000000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
