// Opening a data set and paging through all of it, window by window, as the
// text export and the graph do. Reports records per second and the peak
// resident memory, which must not grow with the size of the set.
#include "bench_sets.h"
#include "store/document.h"

#include <benchmark/benchmark.h>

namespace {

void BM_OpenAndPage(benchmark::State& state)
{
    QTemporaryDir dir;
    const int64_t nRecords = state.range(0);
    const QString strSet = MakeSet(dir, nRecords);
    if (strSet.isEmpty()) {
        state.SkipWithError("cannot write the set");
        return;
    }
    const long nRssBefore = PeakRssKb();
    CKVPCDoc doc;
    int64_t nSum = 0;
    for (auto _ : state) {
        doc.OnOpenDocument(strSet);
        for (uint32_t nStart = 0; nStart < doc.RecordCount(); nStart += SET_WINDOW) {
            doc.SetWindowStart(nStart);
            for (int i = 0; i < SET_FILES; ++i)
                doc.LoadWindow(i);
            nSum += doc.TimeSlot(0) + doc.SampleAt(8, 0);
        }
    }
    benchmark::DoNotOptimize(nSum);
    state.SetItemsProcessed(state.iterations() * nRecords);
    state.counters["records/s"] =
        benchmark::Counter(double(state.iterations() * nRecords), benchmark::Counter::kIsRate);
    state.counters["peak_rss_growth_kb"] = double(PeakRssKb() - nRssBefore);
}

}  // namespace

BENCHMARK(BM_OpenAndPage)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
