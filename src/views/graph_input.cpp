// The graph controller's mouse and keys: channel labels, typed axis limits,
// the time unit, the value cursor and its drag, range selection with the
// rubber band.
#include "platform/gui_draw_context.h"
#include "platform/ui_services.h"
#include "store/document.h"
#include "store/value_format.h"
#include "views/graph_controller.h"
#include "views/numeric_table.h"
#include "views/view_host.h"
#include "views/view_keys.h"
#include "views/view_range.h"
#include "views/view_state.h"

#include <QRegularExpression>

namespace {

// The typed time value in unit U: the whole part in points, tenths in units
// 3..6. 0 when the text is no number of that form.
int ParseTimeText(QString str, int U, int64_t* pnValue)
{
    if (str.endsWith(QLatin1Char('\r')))
        str.chop(1);
    // One to twelve digits are needed before the point, so ".5" is refused and "12." accepted; the
    // limit of twelve also keeps the multiplication by ten far inside 64 bits.
    static const QRegularExpression re(QStringLiteral("^(-?)(\\d{1,12})(?:\\.(\\d*))?$"));
    const QRegularExpressionMatch m = re.match(str);
    if (!m.hasMatch())
        return 0;
    int64_t v = m.captured(2).toLongLong();
    if (U != UNIT_POINTS) {
        const QString strFraction = m.captured(3);
        // Further decimals are cut off, not rounded: "12.57" becomes 125 tenths. In points the
        // fraction is dropped altogether, so "12.5" gives 12.
        v = v * 10 + (strFraction.isEmpty() ? 0 : strFraction[0].digitValue());
    }
    *pnValue = m.captured(1).isEmpty() ? v : -v;
    return 1;
}

}  // namespace

// Converts device pixels to logical units of 1/1000 inch with y pointing up, so whatever lies
// below the origin has a negative y and the handlers negate it to get a distance. At 96 dpi a
// pixel 48 right of and 96 below the origin gives (500, -1000).
QPoint CGraphController::GraphPoint(QPoint ptPixel) const
{
    const CGraphLayout& g = m_layout;
    const QPoint d = ptPixel - g.ptViewportOrg;
    return QPoint(int(double(d.x()) * 1000.0 / g.nDpiX), -int(double(d.y()) * 1000.0 / g.nDpiY));
}

// The zones are tried in a fixed order and the first hit wins: a pending range selection, the
// cursor mark, channel labels, axis limits, time labels, the unit caption and last the plot
// itself.
void CGraphController::OnLButtonDown(QPoint ptPixel)
{
    if (!m_layout.bValid)
        return;
    CViewState& st = m_state;
    const CGraphLayout& g = m_layout;
    const QPoint pt = GraphPoint(ptPixel);
    const int x = pt.x();
    const int nDist = -pt.y();  // distance below the top edge
    // m_nRangeSelect is 1 while a selection waits for its first corner and 2 while the rectangle
    // is drawn. OnMouseMove then moves the second corner, and ApplyRangeRectangle sets the state
    // back to 0.
    if (st.m_nRangeSelect == 1) {
        st.m_ptDragStart = st.m_ptDragLast = pt;
        st.m_nRangeSelect = 2;
        return;
    }
    if (st.m_nRangeSelect == 2)
        return;  // a rectangle is being drawn: the release ends it

    const double u = g.U();
    const double h = g.H();
    const int s = g.nDisplaySize;
    const int L = g.nLeft, T = g.nTop, R = g.nRight, B = g.nBottom;

    // The cursor mark.
    if (st.m_bValueCursor) {
        // The mark lies just above the plot and is small, so the hit zone is wider than the mark.
        // At s = 100 it runs from 190 units above the plot's top edge to 10 below it.
        const int nBase = T - Rnd(1.6 * s);
        const int nApex = T - Rnd(0.2 * s);
        if (x > st.m_nCursorX - 40 && x < st.m_nCursorX + 80 && nDist > nBase - 30 && nDist < nApex + 30) {
            if (!st.m_bCursorDrag) {
                st.m_bCursorDrag = true;
                m_host.SetDragCursor(true);
            }
            st.m_nCursorX = std::clamp(x, L, R + 40);
            return;
        }
    }

    int bHit = 0;
    const auto inBand = [&](int nTop) { return nDist > nTop && nDist < nTop + int(h); };
    // Starts or stops typing one axis label; *pFlag is its edit flag.
    const auto toggleEdit = [&](auto* pFlag) {
        // A click on the label being typed ends its edit. Otherwise the other edits are cleared
        // before the flag is set, so that one label at a time receives the text.
        if (*pFlag) {
            *pFlag = 0;
        } else {
            st.ClearAxisEdits();
            st.m_bCellSelected = false;
            st.m_strEdit.clear();
            *pFlag = 1;
        }
        bHit = 1;
    };
    // Channel labels.
    if (x > L && x < L + Rnd(56 * u) && inBand(Rnd(1.8 * h))) {
        // Each label is three digit widths wide in a pitch of seven: channel 1 covers 3u to 6u
        // right of L, channel 8 covers 52u to 55u. A click in a gap changes nothing.
        for (int ch = 1; ch <= 8; ++ch)
            if (x > L + (3 + 7 * (ch - 1)) * u && x < L + (6 + 7 * (ch - 1)) * u) {
                st.m_bChannelShown[ch] = !st.m_bChannelShown[ch];
                bHit = 1;
            }
        // The others stay drawn: the traces are held back only while a
        // value is being typed.
        if (bHit && !st.IsTypingAxis()) {
            if (st.m_nTraceState == ETraceState::Suspended)
                st.m_nTraceState = ETraceState::Draw;
            m_host.Redraw();
            m_host.NotifyCommandState();
            return;
        }
    }
    // Top and bottom labels of the value axes.
    for (int nAxis = 0; nAxis < 2 && !bHit; ++nAxis) {
        if (!g.axis[nAxis].bExists)
            continue;
        // Axis 1 has its labels at the far left, axis 0 further right, both five digits wide. With
        // u = 60 the zones are 30 to 330 and 570 to 870.
        const int x1 = nAxis == 1 ? int((u + 1) * 0.5) : Rnd(9.5 * u);
        if (!(x > x1 && x < x1 + 5 * u))
            continue;
        if (inBand(Rnd(3.5 * h)))
            toggleEdit(&st.m_bEditMax[nAxis]);
        else if (inBand(Rnd(3.5 * h) + 30 * s))
            toggleEdit(&st.m_bEditMin[nAxis]);
    }
    // First and last time labels.
    const int U = st.m_nTimeUnit;
    // Date and clock are left out because ParseTimeText reads plain numbers only. Element 1 of the
    // range arrays is the edit flag here, not a limit: date and clock share the limits in element
    // 2.
    if (!bHit && (U == UNIT_POINTS || U >= UNIT_DAYS) && inBand(B + Rnd(0.75 * h))) {
        if (x > Rnd(15 * u) && x < Rnd(15 * u) + 4 * u)
            toggleEdit(&st.m_nRangeStart[1]);
        else if (x > R - u && x < R - u + 6 * u)
            toggleEdit(&st.m_nRangeEnd[1]);
    }
    // The time-unit caption.
    if (!bHit && x > Rnd(3 * u) && x < Rnd(3 * u) + 10 * u && nDist > B + 2 * h && nDist < B + 3 * h) {
        // Typed text belongs to the old unit, so it is dropped together with the edit flags when
        // the unit changes.
        st.m_nTimeUnit = (st.m_nTimeUnit + 1) % TIME_UNITS;
        st.ClearAxisEdits();
        st.m_bCellSelected = false;
        st.m_strEdit.clear();
        bHit = 1;
    }
    if (bHit) {
        // Every label hit ends here and holds the traces back until a click in the plot or Escape
        // sets them to Draw again.
        st.m_nTraceState = ETraceState::Suspended;
        m_host.Redraw();
        m_host.NotifyCommandState();
        return;
    }
    // Inside the plot: the traces come back.
    if (!st.m_bCursorDrag && x > L && x < R && nDist > T && nDist < B) {
        st.m_nTraceState = ETraceState::Draw;
        m_host.Redraw();
    }
}

void CGraphController::OnRButtonDown(QPoint ptPixel)
{
    CViewState& st = m_state;
    if (st.m_nMonitorState != EMonitorState::Idle || st.m_nViewMode != EViewMode::Graph || !m_layout.bValid)
        return;
    const CGraphLayout& g = m_layout;
    const QPoint pt = GraphPoint(ptPixel);
    const int nDigit = g.nSampleWidth / 6;
    const int nDist = -pt.y();
    if (pt.x() > 3 * nDigit && pt.x() < 13 * nDigit && nDist > g.nBottom + 2 * g.H() &&
        nDist < g.nBottom + 3 * g.H()) {
        // Steps the opposite way to the left button. TIME_UNITS is added first so that unit 0
        // wraps to the last one instead of going negative.
        st.m_nTimeUnit = (st.m_nTimeUnit + TIME_UNITS - 1) % TIME_UNITS;
        st.ClearAxisEdits();
        st.m_bCellSelected = false;
        st.m_strEdit.clear();
        st.m_nTraceState = ETraceState::Suspended;
        m_doc.UpdateAllViews();
        m_host.NotifyCommandState();
    }
}

void CGraphController::OnMouseMove(QPoint ptPixel, bool bLeftOnly)
{
    CViewState& st = m_state;
    if (st.m_nMonitorState != EMonitorState::Idle || st.m_nViewMode != EViewMode::Graph || !m_layout.bValid)
        return;
    const QPoint pt = GraphPoint(ptPixel);
    if (st.m_nRangeSelect == 2) {
        st.m_ptDragLast = pt;
        // DrawOverlay alone paints the rubber band, so the graph below need not be drawn again for
        // each move.
        m_host.RedrawOverlay();
        return;
    }
    const int U = st.m_nTimeUnit;
    if (!st.m_bCursorDrag || !bLeftOnly || st.m_nRangeSelect != 0 || U == UNIT_DATE || U == UNIT_CLOCK)
        return;
    const CGraphLayout& g = m_layout;
    const int s = g.nDisplaySize;
    const int nBase = g.nTop - Rnd(1.6 * s);
    const int nApex = g.nTop - Rnd(0.2 * s);
    const int nDist = -pt.y();
    // Leaving this band ends the drag and keeps the cursor's last position. At s = 100 the pointer
    // may stray 980 units below the plot's top edge, but no more than 160 above it.
    if (!(pt.x() > g.nLeft - 80 && pt.x() < g.nRight + 80 && nDist > nBase && nDist < nApex + 10 * s)) {
        EndCursorDrag();
        m_host.Redraw();
        return;
    }
    const int x = std::clamp(pt.x(), g.nLeft, g.nRight + 40);
    if (x == st.m_nCursorX)
        return;
    st.m_nCursorX = x;
    // The position is derived from x before the readout is made, because CursorReadoutText takes
    // its values from the state.
    CursorSetFromX(m_doc, st, x);
    m_ui.ShowStatus(CursorReadoutText(st));
    // The whole graph: the current values follow the cursor.
    m_host.Redraw();
}

void CGraphController::OnLButtonUp(QPoint ptPixel)
{
    CViewState& st = m_state;
    if (st.m_nMonitorState != EMonitorState::Idle || st.m_nViewMode != EViewMode::Graph || !m_layout.bValid)
        return;
    const QPoint pt = GraphPoint(ptPixel);
    if (st.m_nRangeSelect == 2) {
        // At the start's x or y the rectangle stays in progress.
        if (pt.x() != st.m_ptDragStart.x() && pt.y() != st.m_ptDragStart.y())
            ApplyRangeRectangle(pt);
        return;
    }
    if (st.m_bCursorDrag) {
        // The release point counts even if no move came before it, clamped to the same range as in
        // OnMouseMove. With the value cursor switched off meanwhile, only the drag is ended.
        if (st.m_bValueCursor) {
            CursorSetFromX(m_doc, st, std::clamp(pt.x(), m_layout.nLeft, m_layout.nRight + 40));
            m_ui.ShowStatus(CursorReadoutText(st));
        }
        EndCursorDrag();
        m_host.Redraw();
    }
}

void CGraphController::EndCursorDrag()
{
    m_state.m_bCursorDrag = false;
    m_host.SetDragCursor(false);
    m_ui.RestoreArrowCursor();
}

void CGraphController::ApplyRangeRectangle(QPoint ptEnd)
{
    // Must come before any limit is changed, since Backspace goes back to the view remembered
    // here.
    RememberView();
    CViewState& st = m_state;
    const CGraphLayout& g = m_layout;
    const QPoint a = st.m_ptDragStart;
    const int s = g.nDisplaySize;
    const int64_t H = 30 * s;
    const int64_t W = 50 * s;
    // Distances of the rectangle's edges from the plot's top and bottom.
    const int64_t d1 = std::min(-a.y(), -ptEnd.y()) - int64_t(g.nTop);
    // d1 is how far the upper edge lies below the plot's top, d2 how far the lower edge lies above
    // its bottom. Either is negative when the rectangle reaches beyond the plot, which widens the
    // range on that side.
    const int64_t d2 = int64_t(g.nBottom) - std::max(-a.y(), -ptEnd.y());
    for (int nAxis = 0; nAxis < 2; ++nAxis) {
        const int64_t P = st.m_nAxisMax[nAxis];
        const int64_t Q = st.m_nAxisMin[nAxis];
        const int64_t r = P - Q;
        // With s = 100 (H = 3000) and an axis of 0 to 6000, d1 = 750 and d2 = 1500 give a new top
        // of 4500 and a new bottom of 3000. The clamp keeps repeated widening within an int.
        const int64_t nTop = std::clamp<int64_t>(P - d1 * r / H, -0x7FFFFFF, 0x7FFFFFF);
        int64_t nBottom = std::clamp<int64_t>(Q + d2 * r / H, -0x7FFFFFF, 0x7FFFFFF);
        // The maximum stays at least one above the minimum, even for a rectangle too flat to span
        // one step.
        st.m_nAxisMax[nAxis] = int(nTop > nBottom ? nTop : nBottom + 1);
        st.m_nAxisMin[nAxis] = int(nBottom);
    }
    const int U = st.m_nTimeUnit;
    if (U == UNIT_POINTS || U >= UNIT_DAYS) {
        const int64_t S = st.m_nRangeStart[U];
        const int64_t E = st.m_nRangeEnd[U];
        const int64_t xl = std::min(a.x(), ptEnd.x()) - int64_t(g.nLeft);
        const int64_t xr = std::max(a.x(), ptEnd.x()) - int64_t(g.nLeft);
        // For a range of 0 to 100 and W = 5000, edges at 1000 and 2500 give 20 and 51. The added
        // one makes up for the truncating division, so the right edge stays inside and the range
        // is never empty.
        const int64_t nStart = std::max<int64_t>(S + xl * (E - S) / W, 0);
        const int64_t nEnd = std::max<int64_t>(S + xr * (E - S) / W + 1, nStart + 1);
        RangeSetStart(m_doc, st, U, nStart);
        RangeSetEnd(m_doc, st, U, nEnd);
    }
    st.m_nRangeSelect = 0;
    m_doc.UpdateAllViews();
    m_host.NotifyCommandState();
}

// Returns 1 when the key was used up here and 0 when it was not, which includes every key while
// the state is not idle.
int CGraphController::OnKeyDown(int nKey)
{
    CViewState& st = m_state;
    if (!m_state.IsIdle())
        return 0;
    switch (nKey) {
    case VK_BACK:
        // Not typing: a step back through the views shown.
        if (!st.IsTypingAxis() && st.m_strEdit.isEmpty()) {
            GoBack();
            return 1;
        }
        [[fallthrough]];
    // There is no caret: Delete and Backspace both take the last character.
    case VK_DELETE:
        if (!st.m_strEdit.isEmpty())
            st.m_strEdit.chop(1);
        if (st.IsTypingAxis())
            m_host.Redraw();
        return 1;
    case VK_RETURN:
        CommitTypedAxes();
        m_host.Redraw();
        return 1;
    case VK_ESCAPE:
        // The limits need no restoring, as typed text reaches them only through CommitTypedAxes.
        st.m_strEdit.clear();
        st.m_nTraceState = ETraceState::Draw;
        st.ClearAxisEdits();
        m_host.Redraw();
        return 1;
    default:
        return 0;
    }
}

void CGraphController::CommitTypedAxes()
{
    CViewState& st = m_state;
    CKVPCDoc& doc = m_doc;
    // Enter on an empty text changes no limit, so it must not add a step to go back through
    // either.
    if (st.IsTypingAxis() && !st.m_strEdit.isEmpty())
        RememberView();
    if (st.m_bEditMax[0] || st.m_bEditMax[1] || st.m_bEditMin[0] || st.m_bEditMin[1]) {
        if (st.m_strEdit.isEmpty()) {
            st.m_bEditMax[0] = st.m_bEditMax[1] = st.m_bEditMin[0] = st.m_bEditMin[1] = false;
        } else {
            // Voltage first, then temperature.
            for (int nAxis = 1; nAxis >= 0; --nAxis) {
                if (!st.m_bEditMax[nAxis] && !st.m_bEditMin[nAxis])
                    continue;
                const int v = ParseFixedText(st.m_strEdit, st.m_nAxisDecimals[nAxis]);
                if (v != FIXED_INVALID) {
                    // A maximum must lie above the current minimum and a minimum below the current
                    // maximum. Otherwise the value is ignored, though the edit still ends: on an
                    // axis of 0 to 6000 a typed maximum of 0 changes nothing.
                    if (st.m_bEditMax[nAxis] && v > st.m_nAxisMin[nAxis]) {
                        st.m_nAxisMax[nAxis] = v;
                        // The anchor notes which end was typed last: 1 for the top or the start, 2
                        // for the bottom or the end. Element 2 belongs to the time axis.
                        st.m_nAxisAnchor[nAxis] = 1;
                    } else if (st.m_bEditMin[nAxis] && v < st.m_nAxisMax[nAxis]) {
                        st.m_nAxisMin[nAxis] = v;
                        st.m_nAxisAnchor[nAxis] = 2;
                    }
                }
                st.m_bEditMax[nAxis] = st.m_bEditMin[nAxis] = false;
            }
        }
    }
    if (st.IsTypingStart() || st.IsTypingEnd()) {
        const int U = st.m_nTimeUnit;
        int64_t v = 0;
        if (!st.m_strEdit.isEmpty() && (U == UNIT_POINTS || U >= UNIT_DAYS) &&
            ParseTimeText(st.m_strEdit, U, &v)) {
            if (st.IsTypingStart()) {
                // A result of 0 counts as accepted; only then does the anchor move.
                if (RangeSetStart(doc, st, U, v) == 0)
                    st.m_nAxisAnchor[2] = 1;
            } else if (RangeSetEnd(doc, st, U, v) == 0) {
                st.m_nAxisAnchor[2] = 2;
            }
        }
        st.m_nRangeStart[1] = st.m_nRangeEnd[1] = 0;
    }
    st.m_strEdit.clear();
}

// ---- the overlay ----

void CGraphController::DrawOverlay(CDrawContext& dc) const
{
    const CViewState& st = m_state;
    if (st.m_nViewMode != EViewMode::Graph || !m_layout.bValid)
        return;
    const CGraphLayout& g = m_layout;
    const int nSaved = dc.SaveDC();
    // With the layout's origin set, the logical units here are the same as those GraphPoint
    // returned for the mouse.
    dc.SetViewportOrg(g.ptViewportOrg.x(), g.ptViewportOrg.y());
    // The graph below may still show the mark where it was last painted, so the strip is wiped
    // first. Only x is new; the heights come from the layout.
    if (st.m_bCursorDrag && st.m_bValueCursor) {
        // The strip cleared and the mark at the dragged x.
        dc.FillSolidRect(g.nCursorStrip[0], -g.nCursorStrip[1], g.nCursorStrip[2], -g.nCursorStrip[3],
                         qRgb(255, 255, 255));
        const int X = st.m_nCursorX;
        const int d = int((g.nDisplaySize + 1) * 0.5);
        const QPoint pts[3] = {QPoint(X - d, g.ptCursorMark[0].y()), QPoint(X + d, g.ptCursorMark[1].y()),
                               QPoint(X, g.ptCursorMark[2].y())};
        dc.SelectBrush(DcBrush(qRgb(255, 0, 0)));
        dc.SelectPen(CDrawContext::DefaultPen());
        dc.Polygon(pts, 3);
    }
    // Thin lines through the plot: the value cursor's (at the dragged x
    // while it is dragged) and the hover's.
    const auto line = [&](int x, QRgb rgb) {
        // The mark can be dragged up to 40 units past the right edge, where no line is drawn.
        if (x < g.nLeft || x > g.nRight)
            return;
        dc.SelectPen(DcPen(PEN_SOLID, 0, rgb));
        dc.MoveTo(x, -g.nTop);
        dc.LineTo(x, -g.nBottom);
    };
    if (st.m_bValueCursor && g.bCursor)
        line(st.m_bCursorDrag ? st.m_nCursorX : g.nCursorX, qRgb(255, 0, 0));
    if (m_nHoverRecord >= 0)
        line(m_nHoverX, qRgb(192, 192, 192));
    if (st.m_nRangeSelect == 2) {
        // Inverting keeps the outline visible on dark and light ground alike, and the null brush
        // leaves the inside untouched. RestoreDC below also ends this mode.
        dc.SetROP2(ROP_INVERT);
        dc.SelectBrush(DcNullBrush());
        dc.SelectPen(CDrawContext::DefaultPen());
        dc.Rectangle(st.m_ptDragStart.x(), st.m_ptDragStart.y(), st.m_ptDragLast.x(), st.m_ptDragLast.y());
    }
    dc.RestoreDC(nSaved);
}
