// The cost of a status read in real time against the emulator: wall time per
// read (about 256 × (3 ms + reply latency)) and the share of one core it uses
// (CPU time ÷ wall time), which must stay small because every wait sleeps.
#include "link/logger_link.h"
#include "platform/tick_clock.h"
#include "sim/sim_driver.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>

namespace {

double CpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

void BM_StatusRead(benchmark::State& state)
{
    CRealClock clock;
    CSimOptions opt;
    opt.nLatency = int(state.range(0));
    CSimDriver drv(opt, &clock);
    CLoggerLink link(&drv, &clock);
    (void)link.LoadDriver();
    double dCpu = 0, dWall = 0;
    int nReads = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        double c0 = CpuSeconds();
        link.OpenLoggerPort();
        StatusBlock block;
        const LinkResult r = link.RequestStatus(block);
        link.CloseLoggerPort(0);
        if (r < 1)
            state.SkipWithError("status read failed");
        dCpu += CpuSeconds() - c0;
        dWall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        ++nReads;
    }
    state.counters["ms_per_read"] = 1000.0 * dWall / nReads;
    state.counters["ms_per_step_over_3ms"] = 1000.0 * dWall / nReads / 256.0 - 3.0;
    state.counters["cpu_share_pct"] = 100.0 * dCpu / dWall;
}
BENCHMARK(BM_StatusRead)->Arg(2)->Arg(5)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
