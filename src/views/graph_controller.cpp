// The graph controller's drawing, commands, range and cursor (its mouse and
// keys are in graph_input.cpp).
#include "views/graph_controller.h"

#include "platform/gui_draw_context.h"
#include "platform/ui_services.h"
#include "store/document.h"
#include "views/graph_axes.h"
#include "views/paint_options.h"
#include "views/view_host.h"
#include "views/view_range.h"
#include "views/view_settings.h"
#include "views/view_state.h"

// Draws the graph from the document and the view state, keeps the resulting layout, and turns the
// commands into changes of that state. Paint renews m_layout with what DrawGraph returns and
// copies text sample size, plot edges, axis limits and cursor x back into the state. The monitor
// host is built on a reference to the same layout. ShowAll and ShowAgain do not draw: they set
// mode and trace state first and call UpdateAllViews last. The range and cursor setters add only
// the document and state to the calls they pass on.
CGraphController::CGraphController(CKVPCDoc& doc, CViewState& st, CUiServices& ui, CLoggerLink& link,
                                   CViewHost& host, std::function<void()> runAutoExport)
    : m_doc(doc), m_state(st), m_ui(ui), m_host(host),
      m_monitor(doc, st, ui, link, host, m_layout, std::move(runAutoExport))
{
}

void CGraphController::Settle(bool bGraphShown)
{
    ReadLineSettings(m_state);
    if (bGraphShown)
        AlignValueAxes(m_state);
}

void CGraphController::Paint(CDrawContext& dc)
{
    const CKVPCDoc& doc = m_doc;
    // A live run: every paint draws the whole acquired trace, paged from the
    // set on disk (the monitor writes every point as it arrives).
    const bool bMonitorAll = m_monitor.Monitor() && m_state.m_nMonitorState == EMonitorState::Running;
    m_ui.BeginWaitCursor();
    if (bMonitorAll) {
        // The trace state is changed in a copy, so MonitorAll holds for this paint alone and
        // m_state keeps its own value.
        CViewState st = m_state;
        st.m_nTraceState = ETraceState::MonitorAll;
        m_layout = DrawGraph(doc, st, dc, CPaintOptions::Screen());
    } else {
        m_layout = DrawGraph(doc, m_state, dc, CPaintOptions::Screen());
    }
    m_ui.EndWaitCursor();
    m_state.m_nSampleWidth = m_layout.nSampleWidth;
    m_state.m_nSampleHeight = m_layout.nSampleHeight;
    m_state.m_nPlotLeft = m_layout.nLeft;
    m_state.m_nPlotRight = m_layout.nRight;
    for (int nAxis = 0; nAxis < 2; ++nAxis) {
        // An axis that does not exist in the layout keeps its stored limits.
        m_state.m_nAxisMax[nAxis] = m_layout.axis[nAxis].bExists ? m_layout.axis[nAxis].nTop : m_state.m_nAxisMax[nAxis];
        m_state.m_nAxisMin[nAxis] =
            m_layout.axis[nAxis].bExists ? m_layout.axis[nAxis].nBottom : m_state.m_nAxisMin[nAxis];
    }
    if (CLiveMonitor* pMonitor = m_monitor.Monitor(); pMonitor && pMonitor->IsActive()) {
        // Where the points go decides when the time axis moves on.
        CMonitorPlot plot;
        plot.nLeft = m_layout.nLeft;
        plot.nWidth = m_layout.nRight - m_layout.nLeft;
        plot.nPixel = m_layout.nPixelX;
        pMonitor->SetPlot(plot);
    }
    if (m_layout.bCursor) {
        m_state.m_nCursorX = m_layout.nCursorX;
        m_ui.ShowStatus(CursorReadoutText(m_state));
    }
}

// ---- commands ----

void CGraphController::ShowAll()
{
    if (!m_state.IsIdle())
        return;
    CKVPCDoc& doc = m_doc;
    // Must come before the changes below, since it takes the view from m_state as it stands.
    RememberView();
    // Coming from another view mode, the time unit returns to points; from the graph itself the
    // chosen unit stays.
    if (m_state.m_nViewMode != EViewMode::Graph)
        m_state.m_nTimeUnit = UNIT_POINTS;
    if (m_state.m_bValueCursor)
        SetCursorPos(0, doc.TopRecord());
    m_state.m_nViewMode = EViewMode::Graph;
    doc.SetDataState(EDataState::Loaded);
    m_state.ClearAnchors();
    m_state.m_nTraceState = ETraceState::Draw;
    m_host.UpdateScrollExtent();
    doc.UpdateAllViews();
}

// Unlike ShowAll, this keeps the time unit and the axis anchors and adds no step to the history.
void CGraphController::ShowAgain()
{
    if (!m_state.IsIdle())
        return;
    CKVPCDoc& doc = m_doc;
    if (m_state.m_bValueCursor)
        SetCursorPos(0, doc.TopRecord());
    m_state.m_nViewMode = EViewMode::Graph;
    doc.SetDataState(EDataState::Redisplay);
    m_state.m_nTraceState = ETraceState::Draw;
    m_host.UpdateScrollExtent();
    doc.UpdateAllViews();
}

void CGraphController::ToggleRangeSelect()
{
    // With a unit between these two, or outside the graph, the call does not toggle: it switches a
    // selection off.
    if (m_state.m_nViewMode == EViewMode::Graph && (m_state.m_nTimeUnit == UNIT_POINTS || m_state.m_nTimeUnit >= UNIT_DAYS))
        m_state.m_nRangeSelect = m_state.m_nRangeSelect == 0 ? 1 : 0;
    else
        m_state.m_nRangeSelect = 0;
}

void CGraphController::PlaceCursorAtRangeStart()
{
    const int U = m_state.m_nTimeUnit;
    // Unit 1 reads its start from slot 2, other units from the slot of their own number; the
    // cursor still gets the unit U itself.
    SetCursorPos(U, U == 1 ? m_state.m_nRangeStart[2] : m_state.m_nRangeStart[U]);
}

// ---- range and cursor ----

int CGraphController::SetRangeStart(int nUnit, int64_t v)
{
    return RangeSetStart(m_doc, m_state, nUnit, v);
}

int CGraphController::SetRangeEnd(int nUnit, int64_t v)
{
    return RangeSetEnd(m_doc, m_state, nUnit, v);
}

int CGraphController::SetCursorPos(int nUnit, int64_t v)
{
    return CursorSetPos(m_doc, m_state, nUnit, v);
}
