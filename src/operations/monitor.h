// The live monitor (menu command "ﾘｱﾙﾀｲﾑﾓﾆﾀｰ", kvpc-cli monitor): the logger
// runs as a recorder. After the connection check, the set's name and the
// monitor conditions, a 15-second pause lets the logger settle; then a
// 100 ms tick takes one sample of all eight channels whenever one is due,
// stores it as the next point of the data set and reports it. A stop request,
// 32768 points or persistent failures end the run; the set is then finished
// and opened like any other.
//
// Every point is written to the time file and the channel files (with
// headers that count it) and synced to the disk before the next sample, so a
// run that is killed at any moment leaves a set that opens with every point
// taken before the one in flight.
//
// The operation owns the monitor's state; the view only reads it and draws.
// Results: 1 done, 0 cancelled or nothing to do, -1 failed (message shown).
#pragma once

#include "conditions/monitor_conditions.h"
#include "store/set_writer.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>

class CLoggerLink;
class CKVPCDoc;
class CUiServices;

enum { MONITOR_TIMER_ID = 9, MONITOR_TICK_MS = 100, MONITOR_MAX_POINTS = 32768 };

// Where a run stands (m_nMonitorState).
enum class EMonitorState { Idle, Running, StopRequested };

// What the operation reports to whoever shows it.
enum EMonitorEvent {
    MONITOR_EV_STOP_WINDOW_SHOW,   // the settling pause begins: the stop button is offered
    MONITOR_EV_STOP_WINDOW_CLOSE,  // the run is ending: the stop button goes
    MONITOR_EV_STARTED,            // the set's files exist, the live graph starts
    MONITOR_EV_POINT,              // point m_nMonitorPoints - 1 arrived
    MONITOR_EV_AXIS_MOVED,         // that point moved the time axis: redraw everything
    MONITOR_EV_ENDED,              // the run is over (the set is open when it holds points)
};

// The plot the live graph draws into, in logical units, as the graph painter
// laid it out: where a point's x lies decides when the time axis moves on.
struct CMonitorPlot {
    int nLeft = 0;
    int nWidth = 5000;  // 50 x display size
    int nPixel = 10;    // one device pixel
};

struct CMonitorContext {
    CLoggerLink* pLink = nullptr;
    CKVPCDoc* pDoc = nullptr;
    CUiServices* pUi = nullptr;
    // The monitor conditions for a logger of this model byte: 1 start with
    // them, 0 cancelled.
    std::function<int(int nModelByte, CMonitorConditions& cond)> runConditions;
    // The tick's timer: the identifier granted (MONITOR_TIMER_ID when it
    // works), and its end. Null: a caller's own loop ticks (always granted).
    std::function<int()> setTimer;
    std::function<void()> killTimer;
    // Automatic text export at the end: -1 as "TextEx"/"RmAuto" says, 0 never,
    // 1 always. runAutoExport null runs the export engine's automatic form.
    int nAutoExport = -1;
    std::function<void()> runAutoExport;
    std::function<void(EMonitorEvent)> onEvent;
    // Every point is synced to the disk; only tests of very long runs on a
    // scratch folder turn this off.
    int bSync = 1;
};

class CLiveMonitor {
public:
    explicit CLiveMonitor(const CMonitorContext& ctx);

    // The start: connection check, chooser, conditions, settling pause,
    // timer, fields and the set's files. 1 the run is on (tick from now on);
    // 0 cancelled (also by a stop during the pause: no file is created);
    // -1 failed (message shown).
    int Start();
    // One tick of the 100 ms timer.
    void Tick();
    // The stop button: the next tick ends the run.
    void RequestStop();
    // Ends the run now: the last window and the headers, the set opened, the
    // automatic export; bNoRedraw: the views are not updated (the window is
    // going away).
    void StopMonitor(int bNoRedraw);
    // Ends a run that is on (or pausing) at once, as closing the window does:
    // the timer goes, the set is finished.
    void Abort();

    void SetPlot(const CMonitorPlot& plot) { m_plot = plot; }
    // The automatic export at the end (as CMonitorContext::nAutoExport); the
    // view turns it off when it goes away with a run still on.
    void SetAutoExport(int nAutoExport) { m_ctx.nAutoExport = nAutoExport; }
    int IsActive() const { return m_nMonitorState != EMonitorState::Idle; }

    // ---- the monitor's state (read by the view) ----
    EMonitorState m_nMonitorState = EMonitorState::Idle;
    uint8_t m_byMonitorCond[16] = {};
    std::array<int, 8> m_values{};  // the last sample's channel words
    int m_nMonitorPeriod = 2;
    int m_nMonitorPeriodMs = 2000;
    int m_nScreenPoints = 250;
    int m_nScreenSpan = 500;
    uint32_t m_nMonitorPoints = 0;
    int64_t m_timeNextSample = 0;
    int m_nMonitorRedraw = 0;  // 1 first point to come, 3 axis moved, 0 incremental
    int m_bMonitorBusy = 0;
    int m_nMonitorTimer = 0;
    int m_nMonitorFailures = 0;
    int m_nMonitorBusyCount = 0;
    int m_nLastX = 0;  // plot x of the newest point
    // The display the run sets up: time unit, axes, range in every time unit
    // (element 1 unused), time of point 0.
    int m_nTimeUnit = 0;
    int m_nAxisMax[2] = {0, 0};
    int m_nAxisMin[2] = {0, 0};
    int m_nAxisDecimals[2] = {1, 1};
    int64_t m_nRangeStart[7] = {};
    int64_t m_nRangeEnd[7] = {};
    int64_t m_timeFirst = 0;
    // Why the run ended (0 stopped or 32768 points, -1 failed: message shown).
    int m_nEndResult = 0;

private:
    void Emit(EMonitorEvent ev);
    int64_t NowSeconds();
    int PauseUnlessStopped(uint32_t dwStart, uint32_t dwMs);
    int Cancel(int nResult);
    int CreateFiles();
    int ReadSample(int* pbBusy);
    void PlacePoint();
    int WritePoint();
    void SetRangeFromPoints();
    void EndWithMessage(const QString& strText);

    CMonitorContext m_ctx;
    // The set: an earlier one of its name is kept until the first point.
    CSetWriter m_writer;
    int m_bWriting = 0;  // m_writer begun and not yet finished
    CLoggerLink& m_link;
    CKVPCDoc& m_doc;
    CUiServices& m_ui;
    CMonitorPlot m_plot;
    QString m_strFileError;
};
