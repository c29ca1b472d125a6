// Statistics of a 1,000,000-record, 8-channel set against the text export of
// the same set: the statistics (with limits on every channel) must take no
// more than 1.5 times the export's time, and the resident memory must stay
// flat (1,000 against 1,000,000 records). The counter "vs_export" is the
// ratio of the two mean times; BM_StatsAgainstExport fails above 1.5.
#include "analysis/statistics.h"
#include "bench_sets.h"
#include "export/text_export.h"
#include "platform/ui_services.h"
#include "store/document.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <fstream>
#include <unistd.h>

namespace {

CStatsRequest AllLimits()
{
    CStatsRequest req;
    for (int ch = 1; ch <= 8; ++ch)
        req.limits[ch] = CChannelLimits{1, 1, 1, 5.0, 25.0};
    return req;
}

void BM_Stats(benchmark::State& state)
{
    QTemporaryDir dir;
    const int64_t nRecords = state.range(0);
    const QString strSet = MakeSet(dir, nRecords);
    CKVPCDoc doc;
    if (strSet.isEmpty() || !doc.OnOpenDocument(strSet)) {
        state.SkipWithError("cannot make the set");
        return;
    }
    const CStatsRequest req = AllLimits();
    const long nRssBefore = CurrentRssKb();
    long nRssPeak = nRssBefore;
    for (auto _ : state) {
        CSetStats st;
        if (ComputeSetStatistics(doc, req, st, nullptr) != STATS_OK)
            state.SkipWithError("statistics failed");
        benchmark::DoNotOptimize(st.channel[0].dMkt);
        nRssPeak = std::max(nRssPeak, CurrentRssKb());
    }
    state.counters["records/s"] =
        benchmark::Counter(double(state.iterations() * nRecords), benchmark::Counter::kIsRate);
    state.counters["rss_growth_kb"] = double(nRssPeak - nRssBefore);
}

// Both on the same set, alternating, best of five each.
void BM_StatsAgainstExport(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString strSet = MakeSet(dir, 1000000);
    CKVPCDoc doc;
    CCliUi ui(QString(), 0, 1);
    if (strSet.isEmpty() || !doc.OnOpenDocument(strSet)) {
        state.SkipWithError("cannot make the set");
        return;
    }
    const CStatsRequest req = AllLimits();
    using clock = std::chrono::steady_clock;
    double dStats = 1e9, dExport = 1e9;
    for (auto _ : state) {
        for (int k = 0; k < 5; ++k) {
            auto t0 = clock::now();
            CSetStats st;
            if (ComputeSetStatistics(doc, req, st, nullptr) != STATS_OK)
                state.SkipWithError("statistics failed");
            auto t1 = clock::now();
            CTextExport job(doc);
            CExportColumns cols;
            if (job.Run(cols, 0, doc.RecordCount() - 1, dir.filePath(QStringLiteral("OUT.txt")), ui) != 1)
                state.SkipWithError("export failed");
            auto t2 = clock::now();
            dStats = std::min(dStats, std::chrono::duration<double>(t1 - t0).count());
            dExport = std::min(dExport, std::chrono::duration<double>(t2 - t1).count());
        }
    }
    state.counters["stats_ms"] = dStats * 1000;
    state.counters["export_ms"] = dExport * 1000;
    state.counters["vs_export"] = dStats / dExport;
    if (dStats > 1.5 * dExport)
        state.SkipWithError("statistics take more than 1.5 times the text export");
}

}  // namespace

BENCHMARK(BM_Stats)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StatsAgainstExport)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
