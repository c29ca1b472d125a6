// The live monitor against the emulator on the virtual clock: a run stopped
// after 300 points with every point on disk as it is taken, the 32768-point
// end, the first-point range retry, busy and failure retries with their
// counts and the 50-failure end, a converter pulled in mid-run, the KV2
// layout, negative readings, the axis move, a process killed in mid-run,
// files that vanish, a stop during the settling pause, a refused timer and
// the automatic export.
#include "conditions/monitor_conditions.h"
#include "export/text_export.h"
#include "link/logger_link.h"
#include "operations/link_messages.h"
#include "operations/monitor.h"
#include "platform/settings.h"
#include "platform/tick_clock.h"
#include "platform/ui_services.h"
#include "sim/sim_driver.h"
#include "store/document.h"
#include "store/value_format.h"
#include "support/small_fs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <csignal>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The virtual clock with a hook after every pause: where a stop button
// pressed during a wait comes in.
struct CHookClock : CVirtualClock {
    using CVirtualClock::CVirtualClock;
    // Runs after the clock has moved on, so it sees the new time. An empty hook is skipped.
    std::function<void()> hook;
    void Pause(uint32_t ms) override
    {
        CVirtualClock::Pause(ms);
        if (hook)
            hook();
    }
};

// One simulated logger, link, document and monitor on one clock. The driver, the link and the
// context hold raw pointers to members declared above them; members are destroyed in reverse
// order, so moving a declaration can leave such a pointer dangling. The callbacks in ctx capture
// this, so the object has to stay where it was built.
struct MonitorRun {
    CHookClock clock{5000};
    std::unique_ptr<CSimDriver> pDrv;
    CRecordingUi ui;
    std::unique_ptr<CLoggerLink> pLink;
    CKVPCDoc doc;
    QTemporaryDir dir;
    CMonitorContext ctx;
    std::unique_ptr<CLiveMonitor> pMon;
    int nInterval = 0;  // list indexes of the monitor conditions
    int nTimeAxis = 0;
    std::vector<EMonitorEvent> events;
    std::function<void(EMonitorEvent)> onEvent;  // the test's own reaction
    // The result of the last Start() below; -2 means it has not been called. Tests that call
    // pMon->Start() themselves leave it at -2.
    int nStarted = -2;

    explicit MonitorRun(const char* pszOptions)
    {
        CSimOptions opt;
        QString strError;
        // EXPECT and not ASSERT: the fatal form returns from the function, which a constructor
        // does not allow.
        EXPECT_TRUE(ParseSimOptions(QString::fromUtf8(pszOptions), opt, &strError)) << strError.toStdString();
        pDrv = std::make_unique<CSimDriver>(opt, &clock);
        pLink = std::make_unique<CLoggerLink>(pDrv.get(), &clock);
        ShowLinkBusyAsWaitCursor(*pLink, &ui);
        EXPECT_TRUE(pLink->LoadDriver());
        // The setting is stored outside this object, so it is reset here; otherwise a 1 left by
        // another test could add an export to this run. A test that wants the export writes its
        // own value after construction.
        CSettings::WriteProfileInt(QStringLiteral("TextEx"), QStringLiteral("RmAuto"), 0);
        ctx.pLink = pLink.get();
        ctx.pDoc = &doc;
        ctx.pUi = &ui;
        // Takes the place of the conditions dialog. The two choices are read when the monitor
        // asks, so a test may set them up to the moment it calls Start(). When the form refuses
        // them, 0 goes back as for a cancelled dialog, and the form's message is left in ui.
        ctx.runConditions = [this](int nModelByte, CMonitorConditions& cond) {
            CMonitorConditionForm form(nModelByte);
            form.OpenWith(EAutoSetMode::Manual, -1);
            form.m_nIntervalChoice = nInterval;
            form.m_nTimeAxisChoice = nTimeAxis;
            if (!form.Start(ui))
                return 0;
            cond = form.Result();
            return 1;
        };
        ctx.onEvent = [this](EMonitorEvent ev) {
            // Recorded before the test's reaction runs, so the current event is already in the
            // list, even if the reaction kills the process.
            events.push_back(ev);
            if (onEvent)
                onEvent(ev);
        };
    }
    QString Path(const char* psz = "RUN.cvt") const { return dir.filePath(QString::fromLatin1(psz)); }
    CLiveMonitor& Mon() { return *pMon; }
    CSimLogger& Logger() { return pDrv->Logger(); }
    // Queues a save path for the chooser and builds a new monitor from ctx, so changes to ctx
    // belong before this call. pMon is set before the monitor starts, which lets event handlers
    // use Mon() while Start() is still running.
    int Start()
    {
        ui.m_savePaths.push_back(Path());
        pMon = std::make_unique<CLiveMonitor>(ctx);
        nStarted = pMon->Start();
        return nStarted;
    }
    // Ticks every 100 ms until the run is over (or the tick limit).
    void RunToEnd(uint64_t nMaxTicks = 100000000)
    {
        // The limit turns a run that does not end into a failed check instead of a hang; after the
        // loop the caller has to look at the state or the messages.
        for (uint64_t n = 0; n < nMaxTicks && pMon->IsActive(); ++n) {
            clock.Pause(MONITOR_TICK_MS);
            pMon->Tick();
        }
    }
    // Ticks until n points are in.
    void RunPoints(uint32_t n)
    {
        // Also returns when the run ends by itself, possibly with fewer than n points, so the
        // count reached has to be checked where it matters.
        while (pMon->IsActive() && pMon->m_nMonitorPoints < n) {
            clock.Pause(MONITOR_TICK_MS);
            pMon->Tick();
        }
    }
    // RequestStop() only asks for the end; the closing work is done in a later Tick(), so the
    // ticks have to go on.
    void StopAndEnd()
    {
        pMon->RequestStop();
        RunToEnd();
    }
    int Count(EMonitorEvent ev) const { return int(std::count(events.begin(), events.end(), ev)); }
    qint64 Size(const char* psz) const { return QFileInfo(Path(psz)).size(); }
    // Reads one stored value through the document's 256-record window, which is moved to the block
    // holding k. For k = 299 the window starts at 256 and the index is 43. The window has to be
    // set before it is loaded, and it stays moved afterwards.
    int Sample(int ch, uint32_t k)
    {
        doc.SetWindowStart(k & ~0xFFu);
        doc.LoadWindow(ch);
        return doc.SampleAt(ch, int(k - doc.WindowStart()));
    }
    // Slot 0 of the window loader holds the point times, in seconds; the channels are 1 to 8.
    int32_t Time(uint32_t k)
    {
        doc.SetWindowStart(k & ~0xFFu);
        doc.LoadWindow(0);
        return doc.TimeSlot(k - doc.WindowStart());
    }
};

// Keeps the low 16 bits and reads them as signed, the way samples are stored: 0xFFFF becomes -1,
// while 30000 stays 30000.
int Raw(int n) { return int16_t(uint16_t(n)); }

TEST(Monitor, RunOf300PointsHasEveryPointOnDiskAsItIsTakenAndOpensWhenStopped)
{
    MonitorRun run("KV7A");
    uint32_t dwStart = run.clock.GetTickCount();
    uint32_t dwFirstSample = 0;
    int bSizesRight = 1;
    // The sizes are looked at inside the point event, before the run can go on, so data still held
    // back in a buffer would show. One flag gathers the result, and a fault is reported once
    // instead of 300 times.
    run.onEvent = [&](EMonitorEvent ev) {
        if (ev != MONITOR_EV_POINT)
            return;
        const qint64 n = run.Mon().m_nMonitorPoints;
        if (n == 1)
            dwFirstSample = run.clock.GetTickCount();
        // A 256-byte header, then 4 bytes per time and 2 per channel value: after the first point
        // the files have 260 and 258 bytes.
        if (run.Size("RUN.cvt") != 256 + 4 * n || run.Size("RUN.cv1") != 256 + 2 * n ||
            run.Size("RUN.cv8") != 256 + 2 * n)
            bSizesRight = 0;
    };
    ASSERT_EQ(run.Start(), 1);
    EXPECT_EQ(run.Mon().m_nMonitorState, EMonitorState::Running);
    EXPECT_FALSE(QFile::exists(run.Path("RUN.cvt")));  // written from the first point on
    // Start() itself sits through the settling pause of 15 seconds on the virtual clock. The first
    // sample is checked below to follow within one more second.
    EXPECT_GE(run.clock.Elapsed(dwStart), 15000u);
    run.RunPoints(300);
    EXPECT_TRUE(bSizesRight);
    EXPECT_LT(dwFirstSample - dwStart, 16000u);
    run.StopAndEnd();

    EXPECT_EQ(run.Mon().m_nMonitorState, EMonitorState::Idle);
    EXPECT_TRUE(run.ui.m_messages.empty());
    EXPECT_EQ(run.Count(MONITOR_EV_POINT), 300);
    EXPECT_EQ(run.Count(MONITOR_EV_STOP_WINDOW_SHOW), 1);
    EXPECT_EQ(run.Count(MONITOR_EV_STOP_WINDOW_CLOSE), 1);
    EXPECT_EQ(run.events.back(), MONITOR_EV_ENDED);
    EXPECT_EQ(run.ui.m_statuses.back(), QStringLiteral("計測データ数： 300"));
    // An exact count also rules out hidden retries, since each of them would add a transaction.
    EXPECT_EQ(run.Logger().TransactionCount(), 301);  // the status read, then one sample per point

    // The set is open: 300 points, the last window 256..299.
    EXPECT_EQ(run.doc.DataState(), EDataState::Loaded);
    EXPECT_EQ(run.doc.PathName(), run.Path("RUN.cvt"));
    EXPECT_EQ(run.doc.RecordCount(), 300u);
    EXPECT_EQ(run.Size("RUN.cvt"), 256 + 4 * 300);
    const int64_t t0 = run.Mon().m_timeFirst;
    // The first two points, both sides of the border between two 256-record windows, and the last
    // point.
    for (uint32_t k : {0u, 1u, 255u, 256u, 299u}) {
        EXPECT_EQ(run.Time(k), t0 + 2 * int64_t(k)) << k;
        for (int ch : {1, 5, 8})
            EXPECT_EQ(run.Sample(ch, k), Raw(run.Logger().SampleValue(ch, int(k)))) << ch << " " << k;
    }
    // Headers count the points and carry the extremes and the monitor's period.
    QFile f(run.Path("RUN.cv1"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The header is read from the file itself and not through the document, so it is the bytes on
    // disk that are checked.
    const QByteArray by = f.read(256);
    const uint8_t* p = reinterpret_cast<const uint8_t*>(by.constData());
    EXPECT_EQ(GetLe32(p + HD_RECORD_COUNT), 300u);
    EXPECT_EQ(GetLe32(p + HD_PERIOD_MS), 2000u);
    EXPECT_EQ(p[244], 1);
    EXPECT_EQ(int32_t(GetLe32(p + HD_MAX)), run.doc.MaxRaw(1));
    EXPECT_GT(run.doc.MaxRaw(1), run.doc.MinRaw(1));
}

TEST(Monitor, RunEndsAtTheTickAfter32768Points)
{
    MonitorRun run("KV5A");
    run.ctx.bSync = 0;  // 32768 points of fdatasync would only time the disk
    ASSERT_EQ(run.Start(), 1);
    // The last point only moves the state to StopRequested. The stop window stays open and the set
    // is closed by the tick that follows.
    run.RunPoints(MONITOR_MAX_POINTS);
    EXPECT_EQ(run.Mon().m_nMonitorState, EMonitorState::StopRequested);
    EXPECT_EQ(run.Count(MONITOR_EV_STOP_WINDOW_CLOSE), 0);
    run.clock.Pause(MONITOR_TICK_MS);
    run.Mon().Tick();
    EXPECT_EQ(run.Mon().m_nMonitorState, EMonitorState::Idle);
    EXPECT_EQ(run.Count(MONITOR_EV_STOP_WINDOW_CLOSE), 1);
    EXPECT_EQ(run.doc.RecordCount(), 32768u);
    EXPECT_EQ(run.Size("RUN.cvt"), 256 + 4 * 32768);
    // The last time is 65534 s after the first, which does not fit in 16 bits.
    EXPECT_EQ(run.Time(32767), run.Mon().m_timeFirst + 2 * 32767);
}

TEST(Monitor, FirstPointOutsideTheSensorRangeIsTakenAgainASecondLater)
{
    // Channel 1 reads 30000 for samples 0 and 1 and a normal value from sample 2 on, so sample 2
    // is the first one accepted.
    MonitorRun run("KV7A,ch1=30000,ch1for=2");
    run.nInterval = 3;  // 10 s: a retake after one period would show
    run.nTimeAxis = 0;
    ASSERT_EQ(run.Start(), 1);
    const int64_t tFirst = run.Mon().m_timeNextSample;
    run.RunPoints(2);
    // The status read, the two refused samples, and one sample for each of the two points.
    EXPECT_EQ(run.Logger().TransactionCount(), 1 + 4);
    // Two retakes of 1 s and two periods of 10 s make 22 s. Retakes that waited a whole period
    // would give 40 s.
    EXPECT_EQ(run.Mon().m_timeNextSample, tFirst + 2 + 2 * 10);
    // A value out of range is neither a failure nor a busy mark, so neither counter moves.
    EXPECT_EQ(run.Mon().m_nMonitorFailures + run.Mon().m_nMonitorBusyCount, 0);
    run.StopAndEnd();
    EXPECT_EQ(run.doc.RecordCount(), 2u);
    EXPECT_EQ(run.Sample(1, 0), Raw(run.Logger().SampleValue(1, 2)));
    EXPECT_EQ(run.Time(0), run.Mon().m_timeFirst);  // the point's time, not the sample's
    EXPECT_EQ(run.Time(1), run.Mon().m_timeFirst + 10);
}

TEST(Monitor, RetriesCountBusyMarksAndFailuresAndStoreTheRetry)
{
    struct Case {
        const char* pszOptions;
        // Only the first attempt of a pair is counted, not its retry. With busy=3, sample 0 is
        // busy (count 1) and so is its retry, sample 1; the point is taken again, sample 2 is busy
        // (count 2) and its retry, sample 3, is stored as point 0.
        int nBusy, nFailures;
        // Each attempt uses up a logger sample, so a retry shifts the points after it. With
        // monsilent=2, points 0 and 1 hold samples 0 and 1, sample 2 gives nothing, and point 2
        // holds sample 3.
        int nSampleOfPoint[6];  // which logger sample each point holds, -1 no reading
    } cases[] = {
        {"KV7A,busy=1", 1, 0, {1, 2, 3, 4, 5, 6}},
        {"KV7A,monsilent=0", 0, 1, {1, 2, 3, 4, 5, 6}},
        {"KV7A,monsilent=2", 0, 1, {0, 1, 3, 4, 5, 6}},
        // First point: neither attempt reads, so it is taken again.
        {"KV7A,busy=3", 2, 0, {3, 4, 5, 6, 7, 8}},
        // Mid-run: neither attempt reads; the point keeps its time, no values.
        {"KV7A,monsilent=3+4", 0, 1, {0, 1, 2, -1, 5, 6}},
        // A negative reading of channel 1 is a value, not the busy mark.
        {"KV7A,ch1=0xFFFF", 0, 0, {0, 1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        MonitorRun run(c.pszOptions);
        ASSERT_EQ(run.Start(), 1);
        run.RunPoints(6);
        EXPECT_EQ(run.Mon().m_nMonitorBusyCount, c.nBusy) << c.pszOptions;
        EXPECT_EQ(run.Mon().m_nMonitorFailures, c.nFailures) << c.pszOptions;
        run.StopAndEnd();
        ASSERT_EQ(run.doc.RecordCount(), 6u) << c.pszOptions;
        EXPECT_TRUE(run.ui.m_messages.empty()) << c.pszOptions;
        for (uint32_t k = 0; k < 6; ++k) {
            // Retries and lost readings do not shift the time grid: point k lies 2k seconds after
            // the first point in every row.
            EXPECT_EQ(run.Time(k), run.Mon().m_timeFirst + 2 * int64_t(k));
            const int n = c.nSampleOfPoint[k];
            for (int ch : {1, 4}) {
                // A point without a reading is stored as RAW_OPEN in its channels, so the files
                // keep one entry per point.
                int nExpected = n < 0 ? Raw(RAW_OPEN) : Raw(run.Logger().SampleValue(ch, n));
                // The row that fixes channel 1 at 0xFFFF expects -1 for each of its points;
                // channel 4 keeps the logger's own values.
                if (ch == 1 && n >= 0 && QByteArray(c.pszOptions).contains("ch1="))
                    nExpected = -1;
                EXPECT_EQ(run.Sample(ch, k), nExpected) << c.pszOptions << " point " << k << " ch " << ch;
            }
        }
    }
}

TEST(Monitor, FiftyFailedFirstAttemptsThenAFailedRetryEndTheRun)
{
    // Samples 0, 2 ... 98 fail and are saved by their retries; then sample
    // 100 fails and so does its retry.
    QString strOptions = QStringLiteral("KV5B,monsilent=");
    // Even samples are first attempts and odd ones their retries, because each failed attempt uses
    // one sample. Point n takes sample 2n, which fails, and then 2n + 1, which is stored.
    for (int n = 0; n <= 100; n += 2)
        strOptions += QString::number(n) + QLatin1Char('+');
    strOptions += QStringLiteral("101");
    struct Case {
        // Owns the converted text, since the pointer handed to MonitorRun has to stay valid while
        // the case runs.
        QByteArray options;
        // The message ends with the failures and then the busy marks. Either counter reaching 51
        // ends the run: the first row gets there with its 51st point, the second after 51 busy
        // first attempts with no point taken.
        const char* pszMessage;
        uint32_t nPoints;
    } cases[] = {
        {strOptions.toUtf8(), "ロガーからデータを取り出せません。：51: 0", 50},
        {"KV5B,busy=1000", "ロガーからデータを取り出せません。：0: 51", 0},  // never a first point
    };
    for (const Case& c : cases) {
        MonitorRun run(c.options.constData());
        ASSERT_EQ(run.Start(), 1);
        run.RunToEnd();
        ASSERT_EQ(run.ui.m_messages.size(), 1u) << c.options.constData();
        EXPECT_EQ(run.ui.m_messages[0], QString::fromUtf8(c.pszMessage));
        EXPECT_EQ(run.Mon().m_nMonitorState, EMonitorState::Idle);
        EXPECT_EQ(run.Mon().m_nEndResult, -1);
        EXPECT_EQ(run.Count(MONITOR_EV_STOP_WINDOW_CLOSE), 1);
        EXPECT_EQ(run.Mon().m_nMonitorPoints, c.nPoints);
        // Without a first point no file has been created, so there is no set to open either.
        if (c.nPoints)
            EXPECT_EQ(run.Size("RUN.cvt"), 256 + 4 * qint64(c.nPoints));
        else
            EXPECT_FALSE(QFile::exists(run.Path("RUN.cvt")));
        EXPECT_EQ(run.doc.RecordCount(), c.nPoints);
        EXPECT_EQ(run.doc.DataState(), c.nPoints ? EDataState::Loaded : EDataState::None);
    }
}

TEST(Monitor, AConverterPulledInMidRunShowsOnlyTheEndMessage)
{
    // The bytes written by the start and the first three points; one more so
    // that the third point's replies still come in.
    uint64_t nBytes = 1;
    {
        // A trial run that measures how many bytes go out. It must use the same options and the
        // same number of points as the real run, or the converter would disappear at another
        // place.
        MonitorRun run("KV7A");
        ASSERT_EQ(run.Start(), 1);
        run.RunPoints(3);
        nBytes += run.pDrv->BytesWritten();
    }
    const QByteArray options = "KV7A,unplug=" + QByteArray::number(qulonglong(nBytes));
    MonitorRun run(options.constData());
    ASSERT_EQ(run.Start(), 1);
    run.RunToEnd();
    // No port message per sample: 51 failed samples, one message at the end.
    ASSERT_EQ(run.ui.m_messages.size(), 1u);
    EXPECT_EQ(run.ui.m_messages[0], QStringLiteral("ロガーからデータを取り出せません。：51: 0"));
    // Three real points and 50 without a reading. A mid-run point whose two attempts fail still
    // counts and keeps its time; the 51st failure ends the run before adding one.
    EXPECT_EQ(run.Mon().m_nMonitorPoints, 53u);
    EXPECT_EQ(run.doc.RecordCount(), 53u);
    for (uint32_t k = 0; k < 3; ++k)
        EXPECT_EQ(run.Sample(1, k), Raw(run.Logger().SampleValue(1, int(k)))) << k;

    // The start's status read still says why the converter did not open.
    MonitorRun gone("KV7A,unplug=0");
    // The converter is gone from the first byte, so the status read in Start() fails, and there
    // the port's own message does reach the user.
    EXPECT_NE(gone.Start(), 1);
    ASSERT_FALSE(gone.ui.m_messages.empty());
    EXPECT_TRUE(gone.ui.m_messages[0].startsWith(QStringLiteral("ＵＳＢポートがオープンできません")))
        << gone.ui.m_messages[0].toStdString();
}

TEST(Monitor, Kv2StoresChannelsOneToThreeAndEightOnly)
{
    MonitorRun run("KV2");
    ASSERT_EQ(run.Start(), 1);
    EXPECT_EQ(run.doc.ModelCode(), 0x1D);
    // The value 2 marks a channel that is not stored. It is already set when Start() returns,
    // before any point is written.
    for (int ch = 4; ch <= 7; ++ch)
        EXPECT_EQ(run.doc.ChannelUsed(ch), 2) << ch;
    run.RunPoints(5);
    run.StopAndEnd();
    ASSERT_EQ(run.doc.RecordCount(), 5u);
    // Dropping the last letter of RUN.cvt and adding the digit gives the channel's file name, such
    // as RUN.cv1.
    for (int ch = 1; ch <= 8; ++ch)
        EXPECT_EQ(QFileInfo::exists(run.Path("RUN.cvt").chopped(1) + QString::number(ch)), ch <= 3 || ch == 8) << ch;
    for (int ch : {1, 2, 3, 8})
        for (uint32_t k = 0; k < 5; ++k)
            EXPECT_EQ(run.Sample(ch, k), Raw(run.Logger().SampleValue(ch, int(k)))) << ch << " " << k;
}

TEST(Monitor, TimeAxisMovesOnOnceAPointLiesMoreThanAPixelPastTheEdge)
{
    struct Case {
        int nTimeAxis;
        // Counted from 0. On a plot from 1000 to 6000 with 250 points per screen, a point takes 20
        // units: point 250 lies exactly on the edge and does not move the axis, while point 251
        // would lie at 6020, more than the 10 units of a pixel past it.
        uint32_t nMovingPoint;   // the first point that moves the axis
        // Point 251 lies 502 s after the first, which is 83 whole tenths of a minute; point 31
        // lies at 62 s, which is 10. The ends are 84 and 11 further on: the screen's 500 s and 60
        // s in whole tenths, plus one.
        int64_t nStartMinutes;   // range start and end after it, tenths of a minute
        int64_t nEndMinutes;
    } cases[] = {
        {0, 251, 83, 84 + 83},  // 250 points at 2 s
        {2, 31, 10, 21},        // 1 minute (30 points)
    };
    for (const Case& c : cases) {
        MonitorRun run("KV7A");
        run.ctx.bSync = 0;  // about the plot, not the disk
        run.nTimeAxis = c.nTimeAxis;
        CMonitorPlot plot;
        plot.nLeft = 1000;
        plot.nWidth = 5000;
        plot.nPixel = 10;
        std::vector<uint32_t> moves;
        int nEdgeX = 0;
        run.onEvent = [&](EMonitorEvent ev) {
            // The count already includes the point being reported, hence the minus one. For events
            // before the first point this wraps to a huge number, which does no harm because n is
            // used only for the two events below.
            const uint32_t n = run.Mon().m_nMonitorPoints - 1;
            if (ev == MONITOR_EV_AXIS_MOVED)
                moves.push_back(n);
            if (ev == MONITOR_EV_POINT && n == c.nMovingPoint - 1)
                nEdgeX = run.Mon().m_nLastX;
        };
        ASSERT_EQ(run.Start(), 1);
        // Set before the first tick, so that point 0 is already placed with this geometry.
        run.Mon().SetPlot(plot);
        // Point numbers start at 0, so point 251 is the 252nd to come in.
        run.RunPoints(c.nMovingPoint + 1);
        ASSERT_EQ(moves.size(), 1u) << c.nTimeAxis;
        EXPECT_EQ(moves[0], c.nMovingPoint);
        EXPECT_EQ(nEdgeX, 6000);
        EXPECT_EQ(run.Mon().m_nRangeStart[0], c.nMovingPoint);
        EXPECT_EQ(run.Mon().m_nRangeEnd[0], c.nMovingPoint + run.Mon().m_nScreenPoints);
        EXPECT_EQ(run.Mon().m_nRangeStart[2], run.Mon().m_timeFirst + 2 * c.nMovingPoint);
        EXPECT_EQ(run.Mon().m_nRangeStart[5], c.nStartMinutes);
        EXPECT_EQ(run.Mon().m_nRangeEnd[5], c.nEndMinutes);
        EXPECT_EQ(run.Mon().m_nLastX, 1000);  // the moving point starts the new screen
        run.StopAndEnd();
    }
}

TEST(Monitor, AProcessKilledInMidRunLeavesASetWithEveryPointTaken)
{
    // One kill right after the files are created, and one after the first 256-record block: point
    // 259 is index 3 of the second window.
    for (uint32_t nKillAt : {1u, 260u}) {
        QTemporaryDir dir;
        const QString strSet = dir.filePath(QStringLiteral("KILL.cvt"));
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            MonitorRun run("KV5B");
            run.onEvent = [&](EMonitorEvent ev) {
                // SIGKILL cannot be caught, so no destructor or flush runs in the child. Whatever
                // the parent finds was handed to the system before the point event.
                if (ev == MONITOR_EV_POINT && run.Mon().m_nMonitorPoints == nKillAt)
                    kill(getpid(), SIGKILL);
            };
            // The set goes into the parent's folder and not the child's own, so the parent knows
            // where to open it.
            run.ui.m_savePaths.push_back(strSet);
            run.pMon = std::make_unique<CLiveMonitor>(run.ctx);
            if (run.pMon->Start() == 1)
                run.RunToEnd();
            // A normal exit or return would carry on with the test program in the child. _exit
            // also skips destructors, among them the child's copy of dir, which would remove the
            // folder the parent is about to read.
            _exit(3);  // not killed: the parent sees it
        }
        int nStatus = 0;
        ASSERT_EQ(waitpid(pid, &nStatus, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(nStatus) && WTERMSIG(nStatus) == SIGKILL) << nStatus;

        CKVPCDoc doc;
        ASSERT_EQ(doc.OnOpenDocument(strSet), 1);
        EXPECT_EQ(doc.DataState(), EDataState::Loaded);
        EXPECT_EQ(doc.RecordCount(), nKillAt);
        EXPECT_EQ(doc.ModelCode(), 0x0E);
        EXPECT_EQ(doc.PeriodMs(), 2000u);
        EXPECT_EQ(doc.ChannelUsed(7), 2);  // kept by the logger, not stored
        EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("KILL.cv7"))));
        CSimOptions opt;
        ASSERT_TRUE(ParseSimOptions(QStringLiteral("KV5B"), opt, nullptr));
        CVirtualClock clock;
        // The child's logger died with it. A new one with the same options gives the same value
        // for the same sample number, so it serves as the reference.
        CSimLogger logger(opt, &clock);
        const uint32_t k = nKillAt - 1;
        doc.SetWindowStart(k & ~0xFFu);
        for (int i = 0; i <= 8; ++i)
            doc.LoadWindow(i);
        EXPECT_EQ(doc.SampleAt(1, int(k & 0xFF)), Raw(logger.SampleValue(1, int(k))));
        EXPECT_EQ(doc.SampleAt(6, int(k & 0xFF)), Raw(logger.SampleValue(6, int(k))));
        // The child's start time is unknown here, so times are compared within the window: index 3
        // has to lie 6 s after index 0. With a single point this compares 0 with 0.
        EXPECT_EQ(doc.TimeSlot(k & 0xFF) - doc.TimeSlot(0), int32_t(2 * (k & 0xFF)));
    }
}

TEST(Monitor, FilesThatVanishEndTheRunWithAMessageAndKeepWhatIsWritten)
{
    struct Case {
        const char* pszWhat;
        uint32_t nOpenedWith;  // records of the set opened at the end
    } cases[] = {{"channel file replaced by a folder", 10}, {"set folder removed", 0}};
    for (const Case& c : cases) {
        MonitorRun run("KV7B");
        QDir(run.dir.path()).mkdir(QStringLiteral("sub"));
        const QString strSet = run.dir.filePath(QStringLiteral("sub/RUN.cvt"));
        run.onEvent = [&](EMonitorEvent ev) {
            if (ev != MONITOR_EV_POINT || run.Mon().m_nMonitorPoints != 10)
                return;
            // A folder with the file's name cannot be opened for writing, so the eleventh point
            // fails at channel 2 while the rest of the set stays readable. In the other case the
            // whole set is gone, and channel 1 is the first file to fail.
            if (c.nOpenedWith) {
                QFile::remove(run.dir.filePath(QStringLiteral("sub/RUN.cv2")));
                QDir(run.dir.path()).mkdir(QStringLiteral("sub/RUN.cv2"));
            } else {
                QDir(run.dir.filePath(QStringLiteral("sub"))).removeRecursively();
            }
        };
        run.ui.m_savePaths.push_back(strSet);
        run.pMon = std::make_unique<CLiveMonitor>(run.ctx);
        ASSERT_EQ(run.pMon->Start(), 1);
        // 1000 ticks are 100 s of virtual time, ample for ten points at 2 s. A run that missed the
        // error would still be active and fail the state check.
        run.RunToEnd(1000);
        EXPECT_EQ(run.Mon().m_nMonitorState, EMonitorState::Idle) << c.pszWhat;
        ASSERT_EQ(run.ui.m_messages.size(), 1u) << c.pszWhat;
        EXPECT_TRUE(run.ui.m_messages[0].startsWith(QStringLiteral("データを正しく取り込めません。\n")));
        EXPECT_TRUE(run.ui.m_messages[0].contains(c.nOpenedWith ? QStringLiteral("sub/RUN.cv2: ") : QStringLiteral("sub/RUN.cv1: ")))
            << run.ui.m_messages[0].toStdString();
        // The failed eleventh point leaves nothing behind in the time file. QFileInfo reports size
        // 0 for a file that does not exist, which covers the removed folder.
        EXPECT_EQ(QFileInfo(run.dir.filePath(QStringLiteral("sub/RUN.cvt"))).size(), c.nOpenedWith ? 256 + 4 * 10 : 0);
        EXPECT_EQ(run.Mon().m_nMonitorPoints, 10u);
        EXPECT_EQ(run.doc.DataState(), c.nOpenedWith ? EDataState::Loaded : EDataState::None);
        if (c.nOpenedWith) {
            EXPECT_EQ(run.doc.RecordCount(), c.nOpenedWith);
        }
    }
}

TEST(Monitor, AFullDiskEndsTheRunWithTheSetsFilesEqual)
{
    // Declared before the run, so the file system outlives the monitor and the document that use
    // it.
    CSmallFs fs;
    if (!fs.Mount(64))
        GTEST_SKIP() << "no tmpfs of our own here";
    MonitorRun run("KV7A");
    run.ui.m_savePaths.push_back(fs.Path("FULL.cvt"));
    run.pMon = std::make_unique<CLiveMonitor>(run.ctx);
    ASSERT_EQ(run.pMon->Start(), 1);
    run.RunToEnd(10000000);
    ASSERT_EQ(run.ui.m_messages.size(), 1u);
    EXPECT_TRUE(run.ui.m_messages[0].startsWith(QStringLiteral("データを正しく取り込めません。\n")));
    EXPECT_TRUE(run.ui.m_messages[0].contains(QStringLiteral("No space left on device")))
        << run.ui.m_messages[0].toStdString();
    // The disk may fill up between two files of the same point. The time file and channel 8 must
    // still both hold exactly n entries, the number the monitor counted and the document opened.
    const uint32_t n = run.Mon().m_nMonitorPoints;
    EXPECT_GT(n, 100u);
    EXPECT_EQ(run.doc.RecordCount(), n);
    EXPECT_EQ(QFileInfo(fs.Path("FULL.cvt")).size(), 256 + 4 * qint64(n));
    EXPECT_EQ(QFileInfo(fs.Path("FULL.cv8")).size(), 256 + 2 * qint64(n));
    EXPECT_EQ(run.Sample(3, n - 1), Raw(run.Logger().SampleValue(3, int(n - 1))));
}

TEST(Monitor, StopDuringTheSettlingPauseOrARefusedTimerCreatesNoFile)
{
    {
        // The stop button five seconds into the pause.
        MonitorRun run("KV7A");
        // Zero stands for "not shown yet". It also keeps the hook away from Mon() during pauses
        // that come before the stop window.
        uint32_t dwShown = 0;
        run.onEvent = [&](EMonitorEvent ev) {
            if (ev == MONITOR_EV_STOP_WINDOW_SHOW)
                dwShown = run.clock.GetTickCount();
        };
        run.clock.hook = [&]() {
            if (dwShown && run.clock.Elapsed(dwShown) >= 5000)
                run.Mon().RequestStop();
        };
        // A stop by the user gives 0 and no message; the refused timer below gives -1 and a
        // message.
        EXPECT_EQ(run.Start(), 0);
        // The pause has to notice the stop within 200 ms instead of running its full 15 s.
        EXPECT_LT(run.clock.Elapsed(dwShown), 5200u);
        EXPECT_EQ(run.Mon().m_nMonitorState, EMonitorState::Idle);
        EXPECT_EQ(run.Count(MONITOR_EV_STOP_WINDOW_CLOSE), 1);
        EXPECT_EQ(run.Count(MONITOR_EV_STARTED), 0);
        EXPECT_TRUE(QDir(run.dir.path()).isEmpty());
        EXPECT_TRUE(run.ui.m_messages.empty());
    }
    {
        MonitorRun run("KV7A");
        // Returning 0 refuses the timer. The stop window is already open by then, so the failure
        // path has to close it.
        run.ctx.setTimer = [] { return 0; };
        EXPECT_EQ(run.Start(), -1);
        ASSERT_EQ(run.ui.m_messages.size(), 1u);
        EXPECT_EQ(run.ui.m_messages[0], QStringLiteral("タイマーが動作しません。"));
        EXPECT_EQ(run.Mon().m_nMonitorState, EMonitorState::Idle);
        EXPECT_EQ(run.Count(MONITOR_EV_STOP_WINDOW_CLOSE), 1);
        EXPECT_TRUE(QDir(run.dir.path()).isEmpty());
    }
}

TEST(Monitor, CancelledChooserOrConditionsStartNothing)
{
    MonitorRun run("KV7A");
    // An empty path is what a cancelled chooser returns. The monitor is built by hand because the
    // Start() helper would queue a real path as well.
    run.ui.m_savePaths.push_back(QString());
    run.pMon = std::make_unique<CLiveMonitor>(run.ctx);
    EXPECT_EQ(run.pMon->Start(), 0);
    run.nInterval = 14;  // 2 hours on 250 points... refused below with 5 min
    run.nTimeAxis = 4;
    EXPECT_EQ(run.Start(), 0);
    ASSERT_EQ(run.ui.m_messages.size(), 1u);
    EXPECT_EQ(run.ui.m_messages[0], QStringLiteral("１画面に表示するデータが少なすぎます。"));
    EXPECT_TRUE(run.events.empty());
    EXPECT_TRUE(QDir(run.dir.path()).isEmpty());

    // A set that cannot be created is refused before the pause.
    run.ui.m_messages.clear();
    // The choices the form refused are still set, yet the one message is about the file: the path
    // is tried before the conditions are asked for.
    run.ui.m_savePaths.push_back(run.dir.filePath(QStringLiteral("gone/RUN.cvt")));
    run.pMon = std::make_unique<CLiveMonitor>(run.ctx);
    const int nArrows = run.ui.m_nArrowRestored;
    EXPECT_EQ(run.pMon->Start(), -1);
    ASSERT_EQ(run.ui.m_messages.size(), 1u);
    EXPECT_TRUE(run.ui.m_messages[0].startsWith(QStringLiteral("データを正しく取り込めません。\n")));
    EXPECT_TRUE(run.events.empty());
    // As after the read-out's refusal, the arrow cursor is back.
    EXPECT_EQ(run.ui.m_nArrowRestored, nArrows + 1);
}

TEST(Monitor, AutomaticExportFollowsTheRunWhenAskedFor)
{
    struct Case {
        // nContext is the run's own choice: 0 and 1 override the stored RmAuto, and -1 leaves the
        // decision to it.
        int nRmAuto, nContext;
        int bExported;
    } cases[] = {{1, -1, 1}, {0, -1, 0}, {1, 0, 0}, {0, 1, 1}};
    for (const Case& c : cases) {
        MonitorRun run("KV7A");
        // Has to come after the construction of run, which sets the value to 0.
        CSettings::WriteProfileInt(QStringLiteral("TextEx"), QStringLiteral("RmAuto"), c.nRmAuto);
        WriteStoredColumns(CExportColumns());  // every column
        run.ctx.nAutoExport = c.nContext;
        ASSERT_EQ(run.Start(), 1);
        run.RunPoints(3);
        run.StopAndEnd();
        EXPECT_EQ(QFileInfo::exists(run.Path("RUN.txt")), bool(c.bExported)) << c.nRmAuto << " " << c.nContext;
        EXPECT_TRUE(run.ui.m_messages.empty());
    }
}

}  // namespace

// A run that cannot start gives back the set that was open, as it is on disk.
TEST(Monitor, RefusedTimerKeepsTheOpenSetShown)
{
    // Kept alive to the end of the test: its temporary folder holds the set that the second run
    // opens.
    MonitorRun before("KV7A");
    ASSERT_EQ(before.Start(), 1);
    before.RunPoints(5);
    before.StopAndEnd();
    ASSERT_EQ(before.doc.RecordCount(), 5u);
    // Another model on purpose. If the refused start left its own layout in the document, the
    // model code compared at the end would differ.
    MonitorRun run("KV2");
    ASSERT_EQ(run.doc.OpenDocumentFile(before.Path()), 1);
    run.doc.SetDataState(EDataState::Shown);
    run.ctx.setTimer = [] { return 0; };
    EXPECT_EQ(run.Start(), -1);
    EXPECT_EQ(run.ui.m_messages.size(), 1u);
    EXPECT_EQ(run.doc.PathName(), before.Path());
    EXPECT_EQ(run.doc.RecordCount(), 5u);
    EXPECT_EQ(run.doc.ModelCode(), before.doc.ModelCode());
    EXPECT_TRUE(run.doc.HasSet());
}
