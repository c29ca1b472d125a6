// CKVPCView: the scroll extent from measured sizes, and the scroll bars as
// the graph's (pixels) or the table's own controls (records on a fixed scale).
#include "views/kvpc_view.h"

#include "platform/gui_draw_context.h"
#include "store/document.h"
#include "views/numeric_table.h"

#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

// ---- measuring ----

void CKVPCView::WithMeasureDC(const std::function<void(CDrawContext&)>& f)
{
    if (m_pMeasureDc) {
        f(*m_pMeasureDc);
        return;
    }
    QImage image(1, 1, QImage::Format_RGB32);
    QPainter painter(&image);
    CPainterDC dc(painter, viewport()->logicalDpiX(), viewport()->logicalDpiY(), 0);
    f(dc);
}

QSize CKVPCView::TableSizeAt(CDrawContext& dc, int s)
{
    CPaintedLayout layout;
    layout.Begin(dc, s, TableFontHeight(s));
    const CTableGeometry g(s, layout.nSampleWidth, layout.nSampleHeight, 8, TABLE_SCREEN_ROWS);
    // One pixel more for the closing grid lines.
    return QSize(int(int64_t(g.Right()) * std::max(1, dc.DpiX()) / 1000) + 2,
                 int(int64_t(g.Bottom()) * std::max(1, dc.DpiY()) / 1000) + 2);
}

QSize CKVPCView::TablePixelSize()
{
    QSize size;
    WithMeasureDC([&](CDrawContext& dc) { size = TableSizeAt(dc, m_state.m_nDisplaySize); });
    return size;
}

void CKVPCView::UpdateScrollExtent()
{
    WithMeasureDC([this](CDrawContext& dc) {
        dc.SelectFont(DcFont(QString::fromUtf8(DC_DEFAULT_FACE), 0));
        const QSize sizePixels = dc.GetTextExtentPixels(QStringLiteral("123456"));
        const QSize sizeLogical = dc.GetTextExtent(QStringLiteral("123456"));
        m_nPixelSampleWidth = std::max(1, sizePixels.width());
        m_nPixelSampleHeight = std::max(1, sizePixels.height());
        m_nLogicalSampleWidth = sizeLogical.width();
        m_nLogicalSampleHeight = sizeLogical.height();
    });
    m_state.m_nLogPerPixelX = std::max(1, m_nLogicalSampleWidth / m_nPixelSampleWidth);
    m_state.m_nLogPerPixelY = std::max(1, m_nLogicalSampleHeight / m_nPixelSampleHeight);
    const int W = viewport()->width();
    const int H = viewport()->height();
    m_nScrollWidth = W * m_state.m_nLogPerPixelX + 2000;
    m_nScrollHeight = H * m_state.m_nLogPerPixelY + 500 * m_nLogicalSampleHeight / m_nPixelSampleHeight;
    ConfigureScrollBars();
}

// ---- scroll bars ----

void CKVPCView::ConfigureScrollBars()
{
    m_bSettingScrollBars = true;
    QScrollBar* pV = verticalScrollBar();
    QScrollBar* pH = horizontalScrollBar();
    // A live run draws the graph while no set is open (the mode reads none).
    if (m_state.m_nViewMode == EViewMode::Graph || m_state.m_nMonitorState == EMonitorState::Running) {
        // The platform's scrolling over the scroll extent.
        const int nDpiX = std::max(1, viewport()->logicalDpiX());
        const int nDpiY = std::max(1, viewport()->logicalDpiY());
        const int nWidthPx = int(int64_t(m_nScrollWidth) * nDpiX / 1000);
        const int nHeightPx = int(int64_t(m_nScrollHeight) * nDpiY / 1000);
        pH->setRange(0, std::max(0, nWidthPx - viewport()->width()));
        pH->setPageStep(std::max(1, viewport()->width()));
        pH->setSingleStep(std::max(1, nWidthPx / 100));
        pV->setRange(0, std::max(0, nHeightPx - viewport()->height()));
        pV->setPageStep(std::max(1, viewport()->height()));
        pV->setSingleStep(std::max(1, nHeightPx / 100));
    } else {
        // The table's own controls: records on a 0..450 scale, the
        // horizontal thumb in the middle. The thumb's length shows how much
        // of the set the table holds.
        const uint32_t N = m_pDoc->RecordCount();
        int nPage = TABLE_SCROLL_SCALE;
        if (N > 16)
            nPage = std::max<int>(1, int(int64_t(TABLE_SCROLL_SCALE) * 16 / (N - 16)));
        pV->setRange(0, TABLE_SCROLL_SCALE);
        pV->setPageStep(std::min<int>(nPage, TABLE_SCROLL_SCALE));
        pV->setSingleStep(1);
        pH->setRange(0, 100);
        pH->setPageStep(20);
        pH->setSingleStep(1);
        const int nPos = N ? int(uint64_t(m_pDoc->TopRecord()) * TABLE_SCROLL_SCALE / N) : 0;
        pV->setValue(nPos);
        pH->setValue(50);
    }
    m_bSettingScrollBars = false;
}

void CKVPCView::OnScrollAction(Qt::Orientation orientation, int nAction)
{
    if (m_bSettingScrollBars || m_state.m_nViewMode != EViewMode::Table)
        return;
    QScrollBar* pBar = orientation == Qt::Vertical ? verticalScrollBar() : horizontalScrollBar();
    int nCode = SB_ENDSCROLL;
    switch (nAction) {
    case QAbstractSlider::SliderSingleStepSub: nCode = SB_LINEUP; break;
    case QAbstractSlider::SliderSingleStepAdd: nCode = SB_LINEDOWN; break;
    case QAbstractSlider::SliderPageStepSub: nCode = SB_PAGEUP; break;
    case QAbstractSlider::SliderPageStepAdd: nCode = SB_PAGEDOWN; break;
    case QAbstractSlider::SliderMove: nCode = SB_THUMBTRACK; break;
    case QAbstractSlider::SliderToMinimum: nCode = SB_TOP; break;
    case QAbstractSlider::SliderToMaximum: nCode = SB_BOTTOM; break;
    default: break;
    }
    const int nPos = pBar->sliderPosition();
    if (orientation == Qt::Vertical)
        OnVScroll(nCode, nPos);
    else
        OnHScroll(nCode);
    // The bar shows what the table shows, not where the action left it.
    const uint32_t N = m_pDoc->RecordCount();
    m_bSettingScrollBars = true;
    if (orientation == Qt::Vertical)
        pBar->setSliderPosition(N ? int(uint64_t(m_pDoc->TopRecord()) * TABLE_SCROLL_SCALE / N) : 0);
    else
        pBar->setSliderPosition(50);
    m_bSettingScrollBars = false;
}

void CKVPCView::scrollContentsBy(int dx, int dy)
{
    // The table never scrolls with the bars; the graph is redrawn at the new
    // offset.
    if (m_state.m_nViewMode == EViewMode::Graph || m_state.m_nMonitorState == EMonitorState::Running) {
        m_nRepaintAsked = ERepaintAsked::Drawing;
        viewport()->update();
    }
}
