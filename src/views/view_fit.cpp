// The view's fit to the window: the display size that makes the graph or
// the table fill the window's client area.
#include "views/kvpc_view.h"

#include "platform/gui_draw_context.h"
#include "platform/settings.h"
#include "views/graph_fit.h"

#include <QImage>
#include <QPainter>

void CKVPCView::OnFitWindow()
{
    m_state.m_bFitWindow = !m_state.m_bFitWindow;
    CSettings::WriteProfileInt(QStringLiteral("GraphSize"), QStringLiteral("FitWindow"), m_state.m_bFitWindow);
    if (!m_state.m_bFitWindow) {
        m_state.m_nDisplaySize = m_state.m_nChosenSize;
        m_state.m_bSizeFitted = false;
    }
    m_nFittedMode = EViewMode::None;
    Redraw();
}

void CKVPCView::FitDisplaySize()
{
    // Only a window on the screen fits itself; kvpc-cli's view and the tests'
    // measured views keep the chosen size.
    if (!m_state.m_bFitWindow || m_state.m_bPrinting || m_pMeasureDc || !isVisible())
        return;
    const EViewMode mode = m_state.m_nMonitorState == EMonitorState::Running ? EViewMode::Graph : m_state.m_nViewMode;
    if (mode != EViewMode::Table && mode != EViewMode::Graph)
        return;
    if (mode != m_nFittedMode || viewport()->size() != m_sizeFitted) {
        m_nFittedSize = FittedSize(mode);
        m_nFittedMode = mode;
        m_sizeFitted = viewport()->size();
    }
    m_state.m_nDisplaySize = m_nFittedSize;
    m_state.m_bSizeFitted = true;
}

int CKVPCView::FittedSize(EViewMode mode)
{
    const QSize area = viewport()->size();
    const int nDpi = std::max(1, viewport()->logicalDpiX());
    if (mode == EViewMode::Graph)
        return DisplaySizeToFit(area, nDpi);
    // The table's rows and columns, the largest that fit.
    QImage image(1, 1, QImage::Format_RGB32);
    QPainter painter(&image);
    CPainterDC dc(painter, nDpi, std::max(1, viewport()->logicalDpiY()), 0);
    const auto fits = [&](int s) {
        const QSize size = TableSizeAt(dc, s);
        return size.width() <= area.width() && size.height() <= area.height();
    };
    int nLow = FIT_SIZE_MIN, nHigh = FIT_SIZE_MAX + 1;
    if (!fits(nLow))
        return nLow;
    while (nHigh - nLow > 1) {
        const int nMid = (nLow + nHigh) / 2;
        (fits(nMid) ? nLow : nHigh) = nMid;
    }
    return nLow;
}
