/*
 * Lays the pages out in rows on one tall sheet of content pixels and paints the rows that the
 * scroll bars bring into view. A change of paper, view mode, zoom or window size goes through
 * Relayout, which fits the zoom, sets the bars and returns to the current page. paintEvent then
 * gets its pictures from Page, which asks the source only for what the cache lacks. Position and
 * page number drive each other: SetCurrentPage moves the bar, while a scroll from elsewhere makes
 * UpdateCurrent derive the page, and m_bScrolling keeps the first from setting off the second.
 */
#include "views/gui_preview_pages.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

namespace {

const int kGap = 12;                         // pixels between and around the pages
const int kMaxColumns = 8;                   // the overview's widest row
const int64_t kCacheBytes = 16 << 20;        // drawn pages kept beyond those shown
const int64_t kWholePageBytes = 16 << 20;    // larger pages are drawn in the part shown
const double kZoomMin = 0.05, kZoomMax = 8.0;
const double kZoomStep = 1.25;

}  // namespace

// At least one page is assumed from here on: the page number is clamped to 1 .. m_nPages, which
// needs an upper end of 1 or more.
CPreviewPages::CPreviewPages(int nPages, const QPageLayout& layout, CPageSource source, QWidget* pParent)
    : QAbstractScrollArea(pParent), m_nPages(std::max(nPages, 1)), m_layout(layout), m_source(std::move(source))
{
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    Relayout();
}

int CPreviewPages::Columns() const
{
    if (m_viewMode == EPreviewView::Facing)
        return std::min(2, m_nPages);
    // The grid is about as many columns as rows: 10 pages give ceil(3.16) = 4 columns. From 50
    // pages on it stays at 8 and grows downwards only.
    if (m_viewMode == EPreviewView::All)
        return std::clamp(int(std::ceil(std::sqrt(double(m_nPages)))), 1, kMaxColumns);
    return 1;
}

int CPreviewPages::PageDpi() const
{
    // Page sizes and cache keys both come from this whole number, so a picture always matches the
    // size laid out for it.
    return std::max(1, int(std::lround(logicalDpiX() * m_dZoom)));
}

QSize CPreviewPages::PageSize() const
{
    return m_layout.fullRectPixels(PageDpi()).size().expandedTo(QSize(1, 1));
}

int64_t CPreviewPages::RowHeight() const
{
    return PageSize().height() + kGap;
}

int64_t CPreviewPages::ContentHeight() const
{
    // Rounded up so that a part-filled last row counts: 10 pages in 4 columns are 13 / 4 = 3 rows.
    const int nRows = (m_nPages + Columns() - 1) / Columns();
    return int64_t(nRows) * RowHeight() + kGap;
}

int64_t CPreviewPages::ContentWidth() const
{
    return int64_t(Columns()) * (PageSize().width() + kGap) + kGap;
}

int64_t CPreviewPages::ViewTop() const
{
    return int64_t(verticalScrollBar()->value()) * m_nScrollUnit;
}

void CPreviewPages::FitZoom()
{
    if (m_zoomMode == EPreviewZoom::Custom)
        return;
    const QSizeF paper = m_layout.fullRect(QPageLayout::Inch).size();
    const double dScreen = logicalDpiX();
    const int n = Columns();
    const QSize view = viewport()->size();
    if (paper.width() <= 0 || paper.height() <= 0 || view.width() <= 0)
        return;
    // The gaps do not scale, so they come off before dividing: two 8 inch pages in a view of 1000
    // pixels at 96 dpi give (1000 - 36) / 1536, about 0.63. A view smaller than its gaps gives a
    // negative zoom, which the clamp below raises to kZoomMin.
    double dZoom = (view.width() - (n + 1) * kGap) / (n * paper.width() * dScreen);
    if (m_zoomMode == EPreviewZoom::FitPage)
        dZoom = std::min(dZoom, (view.height() - 2 * kGap) / (paper.height() * dScreen));
    m_dZoom = std::clamp(dZoom, kZoomMin, kZoomMax);
}

void CPreviewPages::Relayout()
{
    // Where the view stood, as a page, so it stays on that page.
    const int nKeep = m_nCurrent;
    FitZoom();
    const int64_t nHeight = ContentHeight();
    const int64_t nView = viewport()->height();
    // Scroll bars count in ints: a very long job scrolls in steps of more
    // than a pixel.
    m_nScrollUnit = std::max<int64_t>(1, nHeight / (int64_t(1) << 30) + 1);
    QScrollBar* pV = verticalScrollBar();
    // A shorter range can move the bar's value, and that scroll reaches UpdateCurrent and changes
    // m_nCurrent; hence the page was noted before.
    pV->setRange(0, int(std::max<int64_t>(0, (nHeight - nView) / m_nScrollUnit)));
    pV->setPageStep(int(std::max<int64_t>(1, nView / m_nScrollUnit)));
    pV->setSingleStep(int(std::max<int64_t>(1, 40 / m_nScrollUnit)));
    QScrollBar* pH = horizontalScrollBar();
    pH->setRange(0, int(std::max<int64_t>(0, ContentWidth() - viewport()->width())));
    pH->setPageStep(viewport()->width());
    pH->setSingleStep(40);
    SetCurrentPage(nKeep);
    viewport()->update();
    emit Changed();
}

void CPreviewPages::SetCurrentPage(int nIndex)
{
    nIndex = std::clamp(nIndex, 1, m_nPages);
    const int64_t nRow = (nIndex - 1) / Columns();
    // The page asked for stays current even where the bar cannot show it at the top, or where it
    // is not the first of its row; UpdateCurrent would replace it.
    m_bScrolling = true;
    verticalScrollBar()->setValue(int(nRow * RowHeight() / m_nScrollUnit));
    m_bScrolling = false;
    const int nOld = m_nCurrent;
    m_nCurrent = nIndex;
    viewport()->update();
    if (nOld != nIndex)
        emit Changed();
}

void CPreviewPages::UpdateCurrent()
{
    const int n = Columns();
    const QScrollBar* pV = verticalScrollBar();
    int nIndex;
    // Otherwise the first page of the top row counts. The added gap lets the next row take over
    // when only kGap pixels of the one above are left: with rows of 1000 pixels, page 2 starts at
    // a ViewTop of 988.
    if (pV->maximum() > 0 && pV->value() >= pV->maximum())
        nIndex = m_nPages;  // scrolled to the end: the last page is in view
    else
        nIndex = int(std::min<int64_t>((ViewTop() + kGap) / RowHeight() * n + 1, m_nPages));
    if (nIndex != m_nCurrent) {
        m_nCurrent = nIndex;
        emit Changed();
    }
}

void CPreviewPages::SetPageLayout(const QPageLayout& layout)
{
    m_layout = layout;
    // The paper is not part of the cache key, so old pictures would still be found at the same
    // zoom.
    m_cache.clear();
    Relayout();
}

void CPreviewPages::SetViewMode(EPreviewView mode)
{
    m_viewMode = mode;
    // A factor chosen for single pages gives way to showing a whole row; SetZoomFactor can still
    // set one afterwards.
    if (m_viewMode != EPreviewView::Single && m_zoomMode == EPreviewZoom::Custom)
        m_zoomMode = EPreviewZoom::FitPage;
    Relayout();
}

void CPreviewPages::SetZoomMode(EPreviewZoom mode)
{
    m_zoomMode = mode;
    Relayout();
}

void CPreviewPages::SetZoomFactor(double dZoom)
{
    // Set before Relayout, since FitZoom would otherwise replace the factor.
    m_zoomMode = EPreviewZoom::Custom;
    m_dZoom = std::clamp(dZoom, kZoomMin, kZoomMax);
    Relayout();
}

void CPreviewPages::ZoomIn()
{
    // Starts from the zoom in force, so the first step after a fitted zoom continues from the
    // fitted size.
    SetZoomFactor(m_dZoom * kZoomStep);
}

void CPreviewPages::ZoomOut()
{
    SetZoomFactor(m_dZoom / kZoomStep);
}

// The reference points into the front entry of the list and holds until that entry is erased;
// paintEvent therefore trims the cache only after its drawing loop.
const QImage& CPreviewPages::Page(int nIndex, int nDpi, const QRect& rcPart)
{
    for (auto it = m_cache.begin(); it != m_cache.end(); ++it) {
        if (it->nIndex == nIndex && it->nDpi == nDpi && it->rcPart == rcPart) {
            m_cache.splice(m_cache.begin(), m_cache, it);
            return m_cache.front().image;
        }
    }
    m_cache.push_front({nIndex, nDpi, rcPart, m_source(nIndex, nDpi, rcPart)});
    ++m_nDrawn;
    return m_cache.front().image;
}

void CPreviewPages::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    const QSize page = PageSize();
    const int nDpi = PageDpi();
    const int n = Columns();
    const int64_t nRowHeight = RowHeight();
    const int64_t nTop = ViewTop();
    const int nViewWidth = viewport()->width();
    // Rows narrower than the view stand in its middle.
    const int64_t nContentWidth = ContentWidth();
    const int x0 = nContentWidth < nViewWidth ? int((nViewWidth - nContentWidth) / 2) : -horizontalScrollBar()->value();
    const int64_t nFirstRow = std::max<int64_t>(0, nTop / nRowHeight);
    const int64_t nLastRow = (nTop + viewport()->height()) / nRowHeight;
    int64_t nShownBytes = 0;
    int nShown = 0;
    for (int64_t nRow = nFirstRow; nRow <= nLastRow; ++nRow) {
        for (int c = 0; c < n; ++c) {
            const int64_t nIndex = nRow * n + c + 1;
            if (nIndex > m_nPages)
                break;
            // The row's offset is subtracted in 64 bits; only the small distance from the top of
            // the view is narrowed to int.
            const QRect rc(x0 + kGap + c * (page.width() + kGap), int(nRow * nRowHeight + kGap - nTop), page.width(),
                           page.height());
            painter.fillRect(rc.translated(3, 3), palette().color(QPalette::Shadow));
            // A page too large to keep whole: the part in view.
            QRect rcPart;
            // Counted at 4 bytes a pixel: 2000 x 2000 is 16,000,000 bytes and stays whole, 2100 x
            // 2100 is over the limit of 16,777,216.
            if (int64_t(page.width()) * page.height() * 4 > kWholePageBytes)
                rcPart = (rc & viewport()->rect()).translated(-rc.topLeft());
            const QImage& image = Page(int(nIndex), nDpi, rcPart);
            painter.drawImage(rc.topLeft() + rcPart.topLeft(), image);
            painter.setPen(palette().color(QPalette::Mid));
            painter.drawRect(rc.adjusted(0, 0, -1, -1));
            nShownBytes += image.sizeInBytes();
            ++nShown;
        }
    }
    // Pages shown stay; the others only within the budget, the least
    // recently shown go first.
    int64_t nBytes = 0;
    int k = 0;
    for (auto it = m_cache.begin(); it != m_cache.end();) {
        nBytes += it->image.sizeInBytes();
        // Page moved the pictures just drawn to the front, so the first nShown entries are those
        // on screen. With 10 MB shown, the others stay up to a running total of 26 MB, and those
        // of another resolution go at once.
        if (k++ >= nShown && (nBytes > nShownBytes + kCacheBytes || it->nDpi != nDpi))
            it = m_cache.erase(it);
        else
            ++it;
    }
}

void CPreviewPages::resizeEvent(QResizeEvent* pEvent)
{
    QAbstractScrollArea::resizeEvent(pEvent);
    Relayout();
}

void CPreviewPages::scrollContentsBy(int, int)
{
    // Also reached when Relayout changes the bar's range, not just on the user's scrolling.
    if (!m_bScrolling)
        UpdateCurrent();
    viewport()->update();
}

void CPreviewPages::keyPressEvent(QKeyEvent* pEvent)
{
    const int n = Columns();
    switch (pEvent->key()) {
    // One row on or back; SetCurrentPage clamps the number, so the ends need no check here.
    case Qt::Key_PageDown: SetCurrentPage(m_nCurrent + n); break;
    case Qt::Key_PageUp: SetCurrentPage(m_nCurrent - n); break;
    case Qt::Key_Home: SetCurrentPage(1); break;
    case Qt::Key_End: SetCurrentPage(m_nPages); break;
    default: QAbstractScrollArea::keyPressEvent(pEvent); return;
    }
    pEvent->accept();
}
