// The graph controller's exploring: wheel zoom around the pointer, panning
// by drag, the history of views that "戻る" walks back, the hover line and
// its values, and the value cursor moved by keys.
#include "platform/gui_draw_context.h"
#include "platform/ui_services.h"
#include "store/document.h"
#include "store/record_cursor.h"
#include "store/value_format.h"
#include "views/graph_controller.h"
#include "views/view_host.h"
#include "views/view_range.h"
#include "views/view_state.h"

#include <algorithm>
#include <cmath>

namespace {

// One notch of the wheel shows this much of the span.
const double kZoomStep = 0.8;

// The common gate for wheel, pan start, hover, step back and cursor keys. The layout must be valid
// because pointer positions are measured against it.
int Usable(const CViewState& st, const CGraphLayout& g)
{
    return st.m_nViewMode == EViewMode::Graph && st.IsIdle() && g.bValid && !st.IsTypingAxis() && st.m_nRangeSelect == 0;
}

}  // namespace

// Pushes nothing outside the graph mode, so a command given from another view leaves no step back.
void CGraphController::RememberView()
{
    if (m_state.m_nViewMode == EViewMode::Graph)
        m_history.Push(GraphViewOf(m_state));
}

// Shared by wheel, pan and step back. It pushes no history itself; a caller that wants a step back
// has to store the old view.
void CGraphController::ShowView(const CGraphView& v)
{
    CViewState& st = m_state;
    const int64_t nLast = int64_t(m_doc.RecordCount()) - 1;
    // The start stays at least one record before the last: with 100 records nLast is 99, and a
    // stored start of 150 becomes 98. The inner max keeps the clamp's bounds in order for a set of
    // no or one record. The end is only raised above the start, not cut to the last record.
    const int64_t nStart = std::clamp<int64_t>(v.nRangeStart, 0, std::max<int64_t>(nLast - 1, 0));
    const int64_t nEnd = std::max(v.nRangeEnd, nStart + 1);
    // The start to the first record first, so that any end is above it.
    if (RangeSetStart(m_doc, st, 0, 0) == 0 && RangeSetEnd(m_doc, st, 0, nEnd) == 0)
        RangeSetStart(m_doc, st, 0, nStart);
    for (int nAxis = 0; nAxis < 2; ++nAxis) {
        st.m_nAxisMax[nAxis] = v.nAxisMax[nAxis];
        st.m_nAxisMin[nAxis] = v.nAxisMin[nAxis];
    }
    for (int i = 0; i < 3; ++i)
        st.m_nAxisAnchor[i] = v.nAnchor[i];
    st.m_nTraceState = ETraceState::Draw;
    if (st.m_bValueCursor)
        CursorSetPos(m_doc, st, 0, st.m_nCursorPos[0]);
    m_host.Redraw();
    m_host.NotifyCommandState();
}

int CGraphController::GoBack()
{
    CGraphView v;
    // The order of the tests matters: a refused call must not take a view off the history.
    if (!Usable(m_state, m_layout) || !m_history.Pop(&v))
        return 0;
    EndHover();
    ShowView(v);
    return 1;
}

void CGraphController::OnWheel(QPoint ptPixel, int nSteps, bool bValueAxis)
{
    CViewState& st = m_state;
    const CGraphLayout& g = m_layout;
    if (nSteps == 0 || !Usable(st, g) || m_doc.RecordCount() < 2)
        return;
    const QPoint pt = GraphPoint(ptPixel);
    // Two notches in give 0.8 * 0.8 = 0.64 of the span, two out 1.25 * 1.25 = 1.5625, so equal
    // steps in and out cancel apart from rounding.
    const double dFactor = nSteps > 0 ? std::pow(kZoomStep, nSteps) : std::pow(1 / kZoomStep, -nSteps);
    CGraphView v = GraphViewOf(st);
    // In both branches dAt is the pointer's place as a fraction of the plot, from the bottom or
    // from the left. Logical y is negative down the plot: with nTop 100, nBottom 500 and y -200 it
    // is (500 - 200) / 400 = 0.75. The max of 1 avoids a division by zero.
    if (bValueAxis) {
        // The value under the pointer stays; both axes alike.
        const double dAt = double(g.nBottom - (-pt.y())) / std::max(1, g.nBottom - g.nTop);
        for (int nAxis = 0; nAxis < 2; ++nAxis) {
            const CSpan r = ZoomSpan(CSpan{st.m_nAxisMin[nAxis], st.m_nAxisMax[nAxis]}, dAt, dFactor, 2, 1,
                                     -0x7FFFFFF, 0x7FFFFFF);
            v.nAxisMin[nAxis] = int(r.nStart);
            v.nAxisMax[nAxis] = int(r.nEnd);
        }
        v.nAnchor[0] = v.nAnchor[1] = 1;
    } else {
        // The record under the pointer stays; inside the set's records.
        const double dAt = double(pt.x() - g.nLeft) / std::max(1, g.nRight - g.nLeft);
        const int64_t nLast = int64_t(m_doc.RecordCount()) - 1;
        // The upper bound is the present end where that lies past the last record: with nLast 99
        // and an end of 120 it is 120.
        const CSpan r = ZoomSpan(CSpan{st.m_nRangeStart[0], st.m_nRangeEnd[0]}, dAt, dFactor, 2, 1, 0,
                                 std::max<int64_t>(nLast, st.m_nRangeEnd[0]));
        v.nRangeStart = r.nStart;
        v.nRangeEnd = r.nEnd;
    }
    // A zoom that changes nothing, as at a limit, must not leave a step back to an identical view.
    if (v == GraphViewOf(st))
        return;
    EndHover();
    // Stored before ShowView overwrites the state it is read from.
    RememberView();
    ShowView(v);
}

void CGraphController::OnPanStart(QPoint ptPixel)
{
    if (!Usable(m_state, m_layout))
        return;
    m_bPanning = true;
    m_ptPanStart = ptPixel;
    // Each move is worked out from this view and the start pixel, not from the move before, so
    // rounding does not add up during a drag.
    m_panFrom = GraphViewOf(m_state);
    EndHover();
}

void CGraphController::OnPanMove(QPoint ptPixel)
{
    if (!m_bPanning)
        return;
    const CGraphLayout& g = m_layout;
    CViewState& st = m_state;
    // A drag of 200 to the right over a plot 800 wide gives PanSpan a shift of -200 / 800 = -0.25.
    const QPoint d = GraphPoint(ptPixel) - GraphPoint(m_ptPanStart);
    CGraphView v = m_panFrom;
    const int64_t nLast = int64_t(m_doc.RecordCount()) - 1;
    // The plot follows the pointer: right shows earlier records, up larger values.
    const CSpan r = PanSpan(CSpan{m_panFrom.nRangeStart, m_panFrom.nRangeEnd},
                            -double(d.x()) / std::max(1, g.nRight - g.nLeft), 0,
                            std::max<int64_t>(nLast, m_panFrom.nRangeEnd));
    v.nRangeStart = r.nStart;
    v.nRangeEnd = r.nEnd;
    for (int nAxis = 0; nAxis < 2; ++nAxis) {
        const CSpan a = PanSpan(CSpan{m_panFrom.nAxisMin[nAxis], m_panFrom.nAxisMax[nAxis]},
                                -double(d.y()) / std::max(1, g.nBottom - g.nTop), -0x7FFFFFF, 0x7FFFFFF);
        v.nAxisMin[nAxis] = int(a.nStart);
        v.nAxisMax[nAxis] = int(a.nEnd);
    }
    // A purely sideways drag leaves the anchors as they were at its start.
    if (d.y() != 0)
        v.nAnchor[0] = v.nAnchor[1] = 1;
    // Compared with the view now shown, not with m_panFrom, so dragging back to the start is still
    // drawn.
    if (v == GraphViewOf(st))
        return;
    ShowView(v);
}

void CGraphController::OnPanEnd()
{
    if (!m_bPanning)
        return;
    m_bPanning = false;
    // One step back for the whole drag.
    if (!(GraphViewOf(m_state) == m_panFrom)) {
        // The state already holds the moved view, so the one kept at the start is pushed. A drag
        // that ends where it began adds no step.
        m_history.Push(m_panFrom);
        m_host.NotifyCommandState();
    }
}

int CGraphController::RecordX(int64_t k) const
{
    // The result of the read is not checked, so t starts from the first time of the state instead
    // of being left unset.
    int64_t t = m_state.m_timeFirst;
    ReadRecordTime(m_doc, uint32_t(k), &t);
    CRecordScale scale(m_state, m_layout);
    return scale.X(k, t);
}

void CGraphController::OnHover(QPoint ptPixel)
{
    const CViewState& st = m_state;
    const CGraphLayout& g = m_layout;
    const QPoint pt = GraphPoint(ptPixel);
    const int nDist = -pt.y();
    if (!Usable(st, g) || st.m_bCursorDrag || m_bPanning || pt.x() < g.nLeft || pt.x() > g.nRight ||
        nDist < g.nTop || nDist > g.nBottom) {
        EndHover();
        return;
    }
    const int64_t k = RecordAtX(m_doc, st, pt.x());
    if (k < 0) {
        EndHover();
        return;
    }
    const int x = RecordX(k);
    // The x is compared too, because the same record can lie elsewhere after a change of range.
    // Moves within one record only renew the tool tip.
    if (k != m_nHoverRecord || x != m_nHoverX) {
        m_nHoverRecord = k;
        m_nHoverX = x;
        m_host.RedrawOverlay();
    }
    m_host.ShowToolTip(ptPixel, HoverText(k));
}

void CGraphController::EndHover()
{
    // OnHover comes here on every move off the plot; without a hover there is nothing to redraw.
    if (m_nHoverRecord < 0)
        return;
    m_nHoverRecord = -1;
    m_host.ShowToolTip(QPoint(), QString());
    m_host.RedrawOverlay();
}

QString CGraphController::HoverText(int64_t nRecord) const
{
    const CKVPCDoc& doc = m_doc;
    if (nRecord < 0 || nRecord >= int64_t(doc.RecordCount()))
        return QString();
    CRecordCursor cursor;
    if (!cursor.Open(doc, CURSOR_ALL))
        return QString();
    const uint32_t r = uint32_t(nRecord);
    QStringList lines;
    // Numbers count from 0, so the first record reads No. 0.
    lines << QStringLiteral("No. %1").arg(nRecord);
    if (cursor.Has(0, r))
        lines << TableTimeText(cursor.Time(r));
    for (int ch = 1; ch <= 8; ++ch) {
        // A sample that cannot be read drops its line; a record with nothing readable still gives
        // its number.
        if (doc.ChannelUsed(ch) != 1 || !m_state.m_bChannelShown[ch] || !cursor.Has(ch, r))
            continue;
        lines << QStringLiteral("%1ch  %2").arg(ch).arg(SampleText(cursor.Sample(ch, r), doc.Decimals(ch)).trimmed());
    }
    return lines.join(QLatin1Char('\n'));
}

int CGraphController::MoveCursor(int nRecords)
{
    CViewState& st = m_state;
    if (!st.m_bValueCursor || !Usable(st, m_layout) || m_doc.RecordCount() == 0)
        return 0;
    const int64_t nFrom = st.m_nCursorPos[0];
    // With 100 records, +10 from record 95 stops at 99. A further step there changes nothing and
    // returns 0.
    const int64_t nTo = std::clamp<int64_t>(nFrom + nRecords, 0, int64_t(m_doc.RecordCount()) - 1);
    if (nTo == nFrom)
        return 0;
    // Set before the status line, whose text is made from the state.
    CursorSetPos(m_doc, st, UNIT_POINTS, nTo);
    m_ui.ShowStatus(CursorReadoutText(st));
    m_host.Redraw();
    return 1;
}
