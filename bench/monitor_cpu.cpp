// The live monitor's cost in real time: a run at the 2-second interval
// against the emulator served on a pseudo-terminal (tty backend), ticked every
// 100 ms as kvpc-cli and the window timer tick it. Counts the CPU time of the
// monitor's thread from the first point to the last (sample transactions,
// the files written and synced, the idle ticks) as a share of one core.
// The emulator runs in a thread of its own and is not counted.
#include "conditions/monitor_conditions.h"
#include "link/logger_link.h"
#include "operations/monitor.h"
#include "platform/driver.h"
#include "platform/tick_clock.h"
#include "platform/ui_services.h"
#include "sim/pty_server.h"
#include "store/document.h"

#include <QTemporaryDir>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <mutex>
#include <thread>

namespace {

double ThreadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

double WallSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void BM_MonitorTwoSecondInterval(benchmark::State& state)
{
    const uint32_t nPoints = uint32_t(state.range(0));
    CSimOptions opt;
    std::atomic<int> bStop{0};
    std::mutex mutex;
    std::condition_variable ready;
    QString strPty;
    std::thread server([&] {
        RunSimPtyServer(opt, [&](const QString& strPath) {
            std::lock_guard<std::mutex> lock(mutex);
            strPty = strPath;
            ready.notify_all();
        }, &bStop);
    });
    {
        std::unique_lock<std::mutex> lock(mutex);
        ready.wait_for(lock, std::chrono::seconds(10), [&] { return !strPty.isEmpty(); });
    }

    for (auto _ : state) {
        QTemporaryDir dir;
        CRealClock clock;
        QString strError;
        std::unique_ptr<CDriver> pDrv = CreateDriver(QStringLiteral("tty:") + strPty, &clock, &strError);
        if (!pDrv) {
            state.SkipWithError("no pseudo-terminal");
            break;
        }
        CCliUi ui(dir.filePath(QStringLiteral("BENCH.cvt")), 0, 1);
        CLoggerLink link(pDrv.get(), &clock);
        (void)link.LoadDriver();
        CKVPCDoc doc;
        CMonitorContext ctx;
        ctx.pLink = &link;
        ctx.pDoc = &doc;
        ctx.pUi = &ui;
        ctx.nAutoExport = 0;
        ctx.runConditions = [](int, CMonitorConditions& cond) {
            cond = CMonitorConditions();  // 2 s, 250 points per screen
            return 1;
        };
        double dCpu0 = 0, dWall0 = 0, dCpu = 0, dWall = 0;
        CLiveMonitor* pMon = nullptr;
        ctx.onEvent = [&](EMonitorEvent ev) {
            if (ev != MONITOR_EV_POINT)
                return;
            if (pMon->m_nMonitorPoints == 1) {
                dCpu0 = ThreadCpuSeconds();
                dWall0 = WallSeconds();
            } else if (pMon->m_nMonitorPoints == nPoints + 1) {
                dCpu = ThreadCpuSeconds() - dCpu0;
                dWall = WallSeconds() - dWall0;
                pMon->RequestStop();
            }
        };
        CLiveMonitor mon(ctx);
        pMon = &mon;
        if (mon.Start() != 1) {
            state.SkipWithError("the monitor did not start");
            break;
        }
        while (mon.IsActive()) {
            clock.Pause(MONITOR_TICK_MS);
            mon.Tick();
        }
        state.counters["points"] = double(nPoints);
        state.counters["cpu_pct_of_a_core"] = dWall > 0 ? 100.0 * dCpu / dWall : 0.0;
        state.counters["cpu_ms_per_sample"] = 1000.0 * dCpu / nPoints;
        state.counters["s_per_sample"] = dWall / nPoints;
    }
    bStop = 1;
    server.join();
}
BENCHMARK(BM_MonitorTwoSecondInterval)->Arg(10)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
