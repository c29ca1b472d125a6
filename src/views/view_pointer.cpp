// The view's mouse and wheel events, and the tip beside the pointer: the
// table and the graph take them as their controllers say; in the graph the
// middle button (or Shift with the left one) pans, the wheel zooms.
#include "views/kvpc_view.h"

#include <QMouseEvent>
#include <QToolTip>
#include <QWheelEvent>

// The pan test comes before the plain button tests, because Shift with the left button would
// otherwise go to OnLButtonDown. Once a pan has started, the move and release handlers below ask
// IsPanning first and give it their events.
void CKVPCView::mousePressEvent(QMouseEvent* pEvent)
{
    const QPoint pt = pEvent->position().toPoint();
    // Outside the idle monitor state no pan starts: Shift with the left button is then an ordinary
    // left press, and the middle button goes to the base class.
    const bool bGraph = m_state.m_nViewMode == EViewMode::Graph && m_state.m_nMonitorState == EMonitorState::Idle;
    if (bGraph && (pEvent->button() == Qt::MiddleButton ||
                   (pEvent->button() == Qt::LeftButton && (pEvent->modifiers() & Qt::ShiftModifier)))) {
        m_graph.OnPanStart(pt);
        pEvent->accept();
        return;
    }
    if (pEvent->button() == Qt::LeftButton) {
        OnLButtonDown(pt);
        pEvent->accept();
        return;
    }
    if (pEvent->button() == Qt::RightButton) {
        OnRButtonDown(pt);
        pEvent->accept();
        return;
    }
    QAbstractScrollArea::mousePressEvent(pEvent);
}

void CKVPCView::mouseMoveEvent(QMouseEvent* pEvent)
{
    const QPoint pt = pEvent->position().toPoint();
    if (m_graph.IsPanning()) {
        m_graph.OnPanMove(pt);
    } else {
        // The comparison is exact, so the left button held together with another one is passed on
        // as not dragging.
        OnMouseMove(pt, pEvent->buttons() == Qt::LeftButton);
        if (pEvent->buttons() == Qt::NoButton && m_state.m_nViewMode == EViewMode::Graph)
            m_graph.OnHover(pt);
    }
    pEvent->accept();
}

void CKVPCView::mouseReleaseEvent(QMouseEvent* pEvent)
{
    // The release of whichever button ends the pan. It returns before OnLButtonUp, since a pan
    // begun with Shift and the left button never passed its press to OnLButtonDown.
    if (m_graph.IsPanning()) {
        m_graph.OnPanEnd();
        if (m_onCommandStateChanged)
            m_onCommandStateChanged();
        pEvent->accept();
        return;
    }
    if (pEvent->button() == Qt::LeftButton) {
        OnLButtonUp(pEvent->position().toPoint());
        pEvent->accept();
        return;
    }
    QAbstractScrollArea::mouseReleaseEvent(pEvent);
}

void CKVPCView::leaveEvent(QEvent* pEvent)
{
    m_graph.EndHover();
    QAbstractScrollArea::leaveEvent(pEvent);
}

void CKVPCView::wheelEvent(QWheelEvent* pEvent)
{
    if (m_state.m_nViewMode == EViewMode::Graph) {
        // Notches of 120; finer wheels add up to them.
        m_nWheelRest += pEvent->angleDelta().y();
        const int nSteps = m_nWheelRest / 120;
        // Division and remainder both truncate toward zero, so the rest keeps its sign: three
        // deltas of 50 give one step and leave 30, while -150 gives step -1 and leaves -30.
        m_nWheelRest %= 120;
        if (nSteps != 0) {
            m_graph.OnWheel(pEvent->position().toPoint(), nSteps, pEvent->modifiers() & Qt::ControlModifier);
            if (m_onCommandStateChanged)
                m_onCommandStateChanged();
        }
        pEvent->accept();
        return;
    }
    if (m_state.m_nViewMode != EViewMode::Table) {
        QAbstractScrollArea::wheelEvent(pEvent);
        return;
    }
    // Three records per notch, as the line codes move them.
    const int nNotches = pEvent->angleDelta().y() / 120;
    // The event is accepted even when nothing moves, so that Qt does not hand it on to the parent
    // widget.
    if (!IsIdle() || nNotches == 0) {
        pEvent->accept();
        return;
    }
    const int nCode = nNotches > 0 ? SB_LINEUP : SB_LINEDOWN;
    // A delta of 240 is two notches and makes six single-line calls.
    for (int i = 0; i < 3 * std::abs(nNotches); ++i)
        OnVScroll(nCode, 0);
    pEvent->accept();
}

void CKVPCView::ShowToolTip(QPoint ptPixel, const QString& strText)
{
    // QToolTip takes screen coordinates, hence the mapping; the 16 pixel shift keeps the tip clear
    // of the pointer.
    if (strText.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(viewport()->mapToGlobal(ptPixel + QPoint(16, 16)), strText, viewport());
}
