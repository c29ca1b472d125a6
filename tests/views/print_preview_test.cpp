// The print preview: only the pages in view are drawn, at any job length;
// navigation, view modes and zoom; the page image of a job as on paper.
#include "view_fixture.h"
#include "views/gui_preview_pages.h"
#include "views/page_setup.h"
#include "views/print_job.h"

#include <QApplication>
#include <QScrollBar>
#include <set>

namespace {

// A preview over a counting page source: blank sheets, each page drawn noted.
struct CountingPreview {
    std::multiset<int> drawn;
    std::vector<QRect> parts;
    CPreviewPages pages;

    explicit CountingPreview(int nPages)
        : pages(nPages, DefaultPageLayout(), [this](int nIndex, int nDpi, const QRect& rcPart) {
              drawn.insert(nIndex);
              parts.push_back(rcPart);
              QImage image(rcPart.isNull() ? DefaultPageLayout().fullRectPixels(nDpi).size() : rcPart.size(),
                           QImage::Format_RGB32);
              image.fill(Qt::white);
              return image;
          })
    {
        pages.resize(800, 600);
        pages.show();
        Paint();
    }
    void Paint()
    {
        pages.viewport()->repaint();
        QApplication::processEvents();
    }
    // Pages drawn since the last call.
    std::set<int> Take()
    {
        std::set<int> s(drawn.begin(), drawn.end());
        drawn.clear();
        return s;
    }
};

}  // namespace

TEST(PrintPreviewTest, DrawsOnlyThePagesInViewAtAnyLength)
{
    CountingPreview t(20001);
    EXPECT_EQ(t.pages.CurrentPage(), 1);
    EXPECT_EQ(t.Take(), (std::set<int>{1}));

    // A jump far into the job draws the pages there and nothing between.
    t.pages.SetCurrentPage(20000);
    t.Paint();
    EXPECT_EQ(t.pages.CurrentPage(), 20000);
    const std::set<int> far = t.Take();
    EXPECT_TRUE(far.count(20000));
    EXPECT_LE(far.size(), 2u);
    EXPECT_GE(*far.begin(), 20000);

    // Back to a page shown before: drawn again only when it is no longer kept.
    t.pages.SetCurrentPage(1);
    t.Paint();
    EXPECT_LE(t.Take().size(), 1u);

    // The overview shows a grid of small pages, still only those in view.
    t.pages.SetViewMode(EPreviewView::All);
    t.Paint();
    EXPECT_EQ(t.pages.Columns(), 8);
    const std::set<int> grid = t.Take();
    EXPECT_GE(grid.size(), 8u);
    EXPECT_LE(grid.size(), 80u);
    EXPECT_EQ(*grid.begin(), 1);

    // Scrolled to the end by the scroll bar: the last page is current.
    t.pages.verticalScrollBar()->setValue(t.pages.verticalScrollBar()->maximum());
    t.Paint();
    EXPECT_EQ(t.pages.CurrentPage(), 20001);
    EXPECT_TRUE(t.Take().count(20001));
    EXPECT_LE(t.pages.DrawnPages(), 200);
}

TEST(PrintPreviewTest, ViewModesNavigateByRowsAndZoomFits)
{
    CountingPreview t(7);
    const QSizeF paper = DefaultPageLayout().fullRect(QPageLayout::Inch).size();
    const int nDpiScreen = t.pages.logicalDpiX();
    const int nView = t.pages.viewport()->width();
    // Fit to width: the sheet and a gap on each side span the view.
    EXPECT_EQ(t.pages.ZoomMode(), EPreviewZoom::FitWidth);
    EXPECT_NEAR(paper.width() * nDpiScreen * t.pages.ZoomFactor() + 24, nView, 2);

    struct {
        EPreviewView mode;
        int nColumns;
        int nFrom, nNextRow;
    } cases[] = {{EPreviewView::Single, 1, 3, 4}, {EPreviewView::Facing, 2, 3, 5}, {EPreviewView::All, 3, 5, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.mode));
        t.pages.SetViewMode(c.mode);
        EXPECT_EQ(t.pages.Columns(), c.nColumns);
        t.pages.SetCurrentPage(c.nFrom);
        t.pages.SetCurrentPage(t.pages.CurrentPage() + t.pages.Columns());
        EXPECT_EQ(t.pages.CurrentPage(), std::min(c.nNextRow, 7));
        // Fit page: a whole row of sheets inside the view.
        t.pages.SetZoomMode(EPreviewZoom::FitPage);
        const double dInch = nDpiScreen * t.pages.ZoomFactor();
        EXPECT_LE(paper.height() * dInch, t.pages.viewport()->height());
        EXPECT_LE(c.nColumns * paper.width() * dInch, nView);
    }
    t.pages.SetZoomFactor(1.0);
    t.pages.ZoomIn();
    EXPECT_DOUBLE_EQ(t.pages.ZoomFactor(), 1.25);
    t.pages.ZoomOut();
    t.pages.ZoomOut();
    EXPECT_DOUBLE_EQ(t.pages.ZoomFactor(), 0.8);
    EXPECT_EQ(t.pages.ZoomMode(), EPreviewZoom::Custom);
    // Zoomed far in, a sheet is drawn only in the part in view.
    t.parts.clear();
    t.pages.SetZoomFactor(8.0);
    t.Paint();
    ASSERT_FALSE(t.parts.empty());
    for (const QRect& rc : t.parts) {
        EXPECT_FALSE(rc.isNull());
        EXPECT_LE(rc.width(), t.pages.width());
        EXPECT_LE(rc.height(), t.pages.height());
    }
    // Out-of-range pages stay on the job's ends.
    t.pages.SetCurrentPage(99);
    EXPECT_EQ(t.pages.CurrentPage(), 7);
    t.pages.SetCurrentPage(-3);
    EXPECT_EQ(t.pages.CurrentPage(), 1);
}

// The preview's page is the printed page: the sheet's size at the
// resolution, white margins, the table's own page drawn without the others.
TEST(PrintPreviewTest, PageImageIsTheSheetWithItsPrintablePartDrawn)
{
    fixture::SetSpec spec;
    spec.nRecords = 120;
    ViewOnSet t(spec);
    CPrintJob job(t.doc, t.View().State());
    const QPageLayout layout = DefaultPageLayout();
    const QRect rcArea = layout.paintRectPixels(100);
    const auto inkIn = [](const QImage& image, const QRect& rc) {
        int n = 0;
        for (int y = rc.top(); y <= rc.bottom(); ++y)
            for (int x = rc.left(); x <= rc.right(); ++x)
                n += image.pixel(x, y) != qRgb(255, 255, 255);
        return n;
    };
    QImage pages[5];
    for (int nPage = 1; nPage <= 4; ++nPage) {
        SCOPED_TRACE(nPage);
        pages[nPage] = PreviewPageImage(job, nPage, layout, 100);
        ASSERT_EQ(pages[nPage].size(), layout.fullRectPixels(100).size());
        EXPECT_GT(inkIn(pages[nPage], rcArea), 1000);
        EXPECT_EQ(inkIn(pages[nPage], QRect(0, 0, pages[nPage].width(), rcArea.top())), 0);
        EXPECT_EQ(inkIn(pages[nPage], QRect(0, 0, rcArea.left(), pages[nPage].height())), 0);
    }
    EXPECT_NE(pages[2], pages[3]);
    // A part of a sheet is that part of the whole one: across the margin,
    // inside the printable area, in the margin alone, past the sheet's edge.
    for (const QRect& rc : {QRect(rcArea.left() - 20, rcArea.top() - 30, 300, 200), QRect(rcArea.center(), QSize(150, 90)),
                            QRect(2, 2, 40, 30), QRect(pages[3].width() - 50, pages[3].height() - 40, 100, 100)}) {
        SCOPED_TRACE(rc.x());
        EXPECT_EQ(PreviewPageImage(job, 3, layout, 100, rc), pages[3].copy(rc & pages[3].rect()));
    }
    // The last page has 20 records: less ink than a full one.
    EXPECT_LT(inkIn(pages[4], rcArea), inkIn(pages[3], rcArea));
    // Nothing of the view's state moved.
    EXPECT_EQ(t.View().State().m_bPrinting, 0);
}

TEST(PrintPreviewTest, PagesTakeTheChosenDisplaySizeNotTheOneFittedToTheWindow)
{
    fixture::SetSpec spec;
    spec.nRecords = 120;
    ViewOnSet t(spec);
    CViewState& st = t.View().State();
    const QPageLayout layout = DefaultPageLayout();
    st.m_bSizeFitted = false;
    st.m_nDisplaySize = st.m_nChosenSize = 100;
    QImage chosen[3];
    {
        CPrintJob job(t.doc, st);
        for (int nPage = 1; nPage <= 2; ++nPage)
            chosen[nPage] = PreviewPageImage(job, nPage, layout, 100);
    }
    // The window's size fitted to a large window: the pages stay as chosen.
    st.m_bSizeFitted = true;
    st.m_nDisplaySize = 180;
    CPrintJob job(t.doc, st);
    for (int nPage = 1; nPage <= 2; ++nPage) {
        SCOPED_TRACE(nPage);
        EXPECT_EQ(PreviewPageImage(job, nPage, layout, 100), chosen[nPage]);
    }
    EXPECT_EQ(st.m_nDisplaySize, 180);
}
