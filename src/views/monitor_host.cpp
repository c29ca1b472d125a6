#include "views/monitor_host.h"

#include "conditions/monitor_conditions_dlg.h"
#include "link/logger_link.h"
#include "platform/tick_clock.h"
#include "platform/ui_services.h"
#include "store/document.h"
#include "views/graph_painter.h"
#include "views/view_host.h"
#include "views/view_state.h"

#include <QTimer>
#include <QTimerEvent>
#include <QWidget>
#include <algorithm>

CMonitorHost::CMonitorHost(CKVPCDoc& doc, CViewState& st, CUiServices& ui, CLoggerLink& link, CViewHost& host,
                           const CGraphLayout& layout, std::function<void()> runAutoExport)
    : m_doc(doc), m_state(st), m_ui(ui), m_link(link), m_host(host), m_layout(layout),
      m_runAutoExport(std::move(runAutoExport))
{
}

CMonitorHost::~CMonitorHost() = default;

void CMonitorHost::Start()
{
    if (IsActive())
        return;
    CMonitorContext ctx;
    ctx.pLink = &m_link;
    ctx.pDoc = &m_doc;
    ctx.pUi = &m_ui;
    ctx.runConditions = [this](int nModelByte, CMonitorConditions& cond) {
        return RunMonitorConditionDialog(nModelByte, cond, m_host.Widget()->window(), &m_ui);
    };
    ctx.setTimer = [this] {
        m_timer.start(MONITOR_TICK_MS, this);
        return m_timer.isActive() ? int(MONITOR_TIMER_ID) : 0;
    };
    ctx.killTimer = [this] { m_timer.stop(); };
    ctx.runAutoExport = m_runAutoExport;
    ctx.onEvent = [this](EMonitorEvent ev) { OnEvent(ev); };
    m_pMonitor = std::make_unique<CLiveMonitor>(ctx);
    m_bCloseAfterMonitor = false;
    m_pMonitor->Start();
    SyncState();
    m_host.NotifyCommandState();
    // The window was closed during the settling pause: the run ended there.
    if (m_bCloseAfterMonitor && !m_pMonitor->IsActive()) {
        m_bCloseAfterMonitor = false;
        CloseWindowLater();
    }
}

void CMonitorHost::timerEvent(QTimerEvent* pEvent)
{
    if (pEvent->timerId() == m_timer.timerId()) {
        OnTimer();
        return;
    }
    QObject::timerEvent(pEvent);
}

void CMonitorHost::OnTimer()
{
    if (!m_pMonitor)
        return;
    const EMonitorState stateBefore = m_state.m_nMonitorState;
    // A virtual clock stands still between the link's own pauses: the timer's
    // interval passes on it too, so the run's points come due as on a real one.
    if (CTickClock* pClock = m_link.Clock(); pClock && pClock->IsVirtual())
        pClock->Pause(MONITOR_TICK_MS);
    m_pMonitor->Tick();
    SyncState();
    if (m_state.m_nMonitorState != stateBefore)
        m_host.NotifyCommandState();
}

void CMonitorHost::OnStopMessage()
{
    if (m_pMonitor)
        m_pMonitor->RequestStop();
    if (m_pStopDlg)
        m_pStopDlg->hide();
    SyncState();
}

int CMonitorHost::StopForClose()
{
    if (!IsActive())
        return 1;
    m_bCloseAfterMonitor = true;
    m_pMonitor->Abort();
    SyncState();
    // Inside a tick or the settling pause the stop comes when it is over.
    return m_pMonitor->IsActive() ? 0 : 1;
}

void CMonitorHost::AbortForDestroy()
{
    m_timer.stop();
    if (IsActive()) {
        m_pMonitor->SetAutoExport(0);  // no dialog while the window goes
        m_pMonitor->Abort();
    }
}

void CMonitorHost::CloseWindowLater()
{
    QWidget* pWindow = m_host.Widget()->window();
    QTimer::singleShot(0, pWindow, [pWindow] { pWindow->close(); });
}

void CMonitorHost::OnEvent(int nEvent)
{
    switch (nEvent) {
    case MONITOR_EV_STOP_WINDOW_SHOW:
        if (!m_pStopDlg) {
            m_pStopDlg = std::make_unique<CMonitorStopDlg>(m_host.Widget(), &m_ui);
            m_pStopDlg->m_onStop = [this] { OnStopMessage(); };
        }
        m_pStopDlg->ShowAtOwner();
        SyncState();
        m_host.NotifyCommandState();
        break;
    case MONITOR_EV_STOP_WINDOW_CLOSE:
        if (m_pStopDlg)
            m_pStopDlg->hide();
        break;
    case MONITOR_EV_STARTED:
        SyncDisplay();
        m_nPrevX = m_pMonitor->m_nLastX;
        m_host.Redraw();
        break;
    case MONITOR_EV_POINT:
        SyncState();
        UpdateNewSegment();
        break;
    case MONITOR_EV_AXIS_MOVED:
        SyncDisplay();
        m_host.Redraw();
        break;
    case MONITOR_EV_ENDED:
        SyncState();
        m_host.NotifyCommandState();
        m_host.Redraw();
        if (m_bCloseAfterMonitor) {
            m_bCloseAfterMonitor = false;
            CloseWindowLater();
        }
        break;
    default:
        break;
    }
}

void CMonitorHost::SyncState()
{
    if (!m_pMonitor)
        return;
    const CLiveMonitor& mon = *m_pMonitor;
    m_state.m_nMonitorState = mon.m_nMonitorState;
    m_state.m_nMonitorPoints = int(mon.m_nMonitorPoints);
    const int nSlot = mon.m_nMonitorPoints > 0 ? int((mon.m_nMonitorPoints - 1) & 0xFF) : -1;
    for (int ch = 1; ch <= 8; ++ch)
        m_state.m_nMonitorSample[ch] = m_doc.SampleAt(ch, nSlot);
}

// The graph the run starts with, and the new screen after the time axis
// moved: mode, time unit, axes and range as the run set them up.
void CMonitorHost::SyncDisplay()
{
    const CLiveMonitor& mon = *m_pMonitor;
    SyncState();
    // The live graph is drawn while no set is open: the mode then reads none,
    // and the set the run leaves is first shown as the table.
    m_state.m_nViewMode = m_doc.HasSet() ? EViewMode::Graph : EViewMode::None;
    m_state.m_nTraceState = ETraceState::Monitor;
    m_state.m_nTimeUnit = mon.m_nTimeUnit;
    for (int nAxis = 0; nAxis < 2; ++nAxis) {
        m_state.m_nAxisMax[nAxis] = mon.m_nAxisMax[nAxis];
        m_state.m_nAxisMin[nAxis] = mon.m_nAxisMin[nAxis];
        m_state.m_nAxisDecimals[nAxis] = mon.m_nAxisDecimals[nAxis];
    }
    std::copy(mon.m_nRangeStart, mon.m_nRangeStart + TIME_UNITS, m_state.m_nRangeStart);
    std::copy(mon.m_nRangeEnd, mon.m_nRangeEnd + TIME_UNITS, m_state.m_nRangeEnd);
    m_state.m_timeFirst = mon.m_timeFirst;
    m_state.m_nPeriodMs = uint32_t(mon.m_nMonitorPeriodMs);
    for (int ch = 1; ch <= 8; ++ch)
        m_state.m_bChannelShown[ch] = true;
    m_state.m_nRangeSelect = 0;
    m_state.m_bCellSelected = false;
    m_state.ClearAxisEdits();
    m_state.ClearAnchors();
    m_host.UpdateScrollExtent();
    m_host.ResetScroll();
}

// The value strip above the plot and the stretch between the previous
// point and the new one, in pixels of the window.
void CMonitorHost::UpdateNewSegment()
{
    const int x = m_pMonitor->m_nLastX;
    const int xPrev = std::min(m_nPrevX, x);
    m_nPrevX = x;
    const CGraphLayout& g = m_layout;
    if (!g.bValid) {
        m_host.Redraw();
        return;
    }
    // Logical units to pixels at the resolution drawn with (a pixel is not
    // a whole number of logical units: 1000 / 96 is 10.4).
    const auto pxX = [&g](int n) { return int(int64_t(n) * std::max(1, g.nDpiX) / 1000); };
    const auto pxY = [&g](int n) { return int(int64_t(n) * std::max(1, g.nDpiY) / 1000); };
    const QPoint d = m_host.ScrollOffset();
    const int nPlotBottom = pxY(g.nBottom) + 4 - d.y();
    m_host.RedrawPixels(QRect(0, 0, m_host.ViewportSize().width(), pxY(g.nTop) + 2 - d.y()));
    const int x1 = pxX(xPrev) - 4 - d.x();
    const int x2 = pxX(x) + 4 - d.x();
    m_host.RedrawPixels(QRect(x1, 0, x2 - x1 + 1, nPlotBottom));
}
