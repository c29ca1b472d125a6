// The view's side of the live monitor: the command, the 100 ms timer that
// ticks the run, the stop window, and the live graph. The run itself (its
// state, the samples, the files) is CLiveMonitor's; the view copies what it
// shows into its state and draws through the graph painter.
#include "conditions/monitor_conditions_dlg.h"
#include "platform/ui_services.h"
#include "views/kvpc_view.h"

#include <QScrollBar>
#include <QTimer>
#include <QTimerEvent>
#include <algorithm>

void CKVPCView::OnMonitor()
{
    if (m_pMonitor && m_pMonitor->IsActive())
        return;
    CMonitorContext ctx;
    ctx.pLink = m_pLink;
    ctx.pDoc = m_pDoc;
    ctx.pUi = m_pUi;
    ctx.runConditions = [this](int nModelByte, CMonitorConditions& cond) {
        return RunMonitorConditionDialog(nModelByte, cond, window(), m_pUi);
    };
    ctx.setTimer = [this] {
        m_monitorTimer.start(MONITOR_TICK_MS, this);
        return m_monitorTimer.isActive() ? int(MONITOR_TIMER_ID) : 0;
    };
    ctx.killTimer = [this] { m_monitorTimer.stop(); };
    ctx.runAutoExport = [this] { RunTextExport(1); };
    ctx.onEvent = [this](EMonitorEvent ev) { OnMonitorEvent(ev); };
    m_pMonitor = std::make_unique<CLiveMonitor>(ctx);
    m_bCloseAfterMonitor = 0;
    m_pMonitor->Start();
    SyncMonitorState();
    NotifyCommandState();
    // The window was closed during the settling pause: the run ended there.
    if (m_bCloseAfterMonitor && !m_pMonitor->IsActive()) {
        m_bCloseAfterMonitor = 0;
        QTimer::singleShot(0, window(), [this] { window()->close(); });
    }
}

void CKVPCView::timerEvent(QTimerEvent* pEvent)
{
    if (pEvent->timerId() == m_monitorTimer.timerId()) {
        OnMonitorTimer();
        return;
    }
    QAbstractScrollArea::timerEvent(pEvent);
}

void CKVPCView::OnMonitorTimer()
{
    if (!m_pMonitor)
        return;
    const int nStateBefore = m_state.m_nMonitorState;
    m_pMonitor->Tick();
    SyncMonitorState();
    if (m_state.m_nMonitorState != nStateBefore)
        NotifyCommandState();
}

void CKVPCView::OnMonitorStopMessage()
{
    if (m_pMonitor)
        m_pMonitor->RequestStop();
    if (m_pStopDlg)
        m_pStopDlg->hide();
    SyncMonitorState();
}

int CKVPCView::StopMonitorForClose()
{
    if (!m_pMonitor || !m_pMonitor->IsActive())
        return 1;
    m_bCloseAfterMonitor = 1;
    m_pMonitor->Abort();
    SyncMonitorState();
    // Inside a tick or the settling pause the stop comes when it is over.
    return m_pMonitor->IsActive() ? 0 : 1;
}

void CKVPCView::OnMonitorEvent(int nEvent)
{
    switch (nEvent) {
    case MONITOR_EV_STOP_WINDOW_SHOW:
        if (!m_pStopDlg) {
            m_pStopDlg = std::make_unique<CMonitorStopDlg>(this, m_pUi);
            m_pStopDlg->m_onStop = [this] { OnMonitorStopMessage(); };
        }
        m_pStopDlg->ShowAtOwner();
        SyncMonitorState();
        NotifyCommandState();
        break;
    case MONITOR_EV_STOP_WINDOW_CLOSE:
        if (m_pStopDlg)
            m_pStopDlg->hide();
        break;
    case MONITOR_EV_STARTED:
        SyncMonitorDisplay();
        m_nMonitorPrevX = m_pMonitor->m_nLastX;
        viewport()->update();
        break;
    case MONITOR_EV_POINT:
        SyncMonitorState();
        UpdateNewSegment();
        break;
    case MONITOR_EV_AXIS_MOVED:
        SyncMonitorDisplay();
        viewport()->update();
        break;
    case MONITOR_EV_ENDED:
        SyncMonitorState();
        NotifyCommandState();
        viewport()->update();
        if (m_bCloseAfterMonitor) {
            m_bCloseAfterMonitor = 0;
            QTimer::singleShot(0, window(), [this] { window()->close(); });
        }
        break;
    default:
        break;
    }
}

void CKVPCView::SyncMonitorState()
{
    if (!m_pMonitor)
        return;
    const CLiveMonitor& mon = *m_pMonitor;
    m_state.m_nMonitorState = mon.m_nMonitorState;
    m_state.m_nMonitorRedraw = mon.m_nMonitorRedraw;
    m_state.m_nMonitorPoints = int(mon.m_nMonitorPoints);
    const int nSlot = mon.m_nMonitorPoints > 0 ? int((mon.m_nMonitorPoints - 1) & 0xFF) : -1;
    for (int ch = 1; ch <= 8; ++ch)
        m_state.m_nMonitorSample[ch] = nSlot >= 0 ? m_pDoc->m_sampleWindow[ch][nSlot] : 0;
}

// The graph the run starts with, and the new screen after the time axis
// moved: mode, time unit, axes and range as the run set them up.
void CKVPCView::SyncMonitorDisplay()
{
    const CLiveMonitor& mon = *m_pMonitor;
    SyncMonitorState();
    m_state.m_nViewMode = VIEW_GRAPH;
    m_state.m_nTraceState = TRACE_MONITOR;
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
        m_state.m_bChannelShown[ch] = 1;
    m_state.m_nRangeSelect = 0;
    m_state.m_bCellSelected = 0;
    m_state.ClearAxisEdits();
    m_state.ClearAnchors();
    UpdateScrollExtent();
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
}

// The value strip above the plot and the stretch between the previous
// point and the new one, in pixels of the window.
void CKVPCView::UpdateNewSegment()
{
    const int x = m_pMonitor->m_nLastX;
    const int xPrev = std::min(m_nMonitorPrevX, x);
    m_nMonitorPrevX = x;
    const CGraphLayout& g = m_graphLayout;
    if (!g.bValid) {
        viewport()->update();
        return;
    }
    // Logical units to pixels at the resolution drawn with (a pixel is not
    // a whole number of logical units: 1000 / 96 is 10.4).
    const auto pxX = [&g](int n) { return int(int64_t(n) * std::max(1, g.nDpiX) / 1000); };
    const auto pxY = [&g](int n) { return int(int64_t(n) * std::max(1, g.nDpiY) / 1000); };
    const int dx = horizontalScrollBar()->value();
    const int dy = verticalScrollBar()->value();
    const int nPlotBottom = pxY(g.nBottom) + 4 - dy;
    viewport()->update(QRect(0, 0, viewport()->width(), pxY(g.nTop) + 2 - dy));
    const int x1 = pxX(xPrev) - 4 - dx;
    const int x2 = pxX(x) + 4 - dx;
    viewport()->update(QRect(x1, 0, x2 - x1 + 1, nPlotBottom));
}
