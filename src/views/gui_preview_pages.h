// The pages of a print preview in a scrolling view: one page a row, facing
// pages or an overview grid, zoomed to the width, to the whole page or by a
// factor. A page is drawn (by the page source) only when it comes into
// view, and only the drawn pages near the view are kept, so a job of tens of
// thousands of pages opens at once and holds the memory of a few; a page
// zoomed beyond a screenful is drawn only in the part shown.
#pragma once

#include <QAbstractScrollArea>
#include <QImage>
#include <QPageLayout>
#include <cstdint>
#include <functional>
#include <list>

// How the pages are laid out: one a row, two side by side, a grid of all.
enum class EPreviewView { Single, Facing, All };
// How the zoom is chosen: to the view's width, to a whole row, or by factor.
enum class EPreviewZoom { FitWidth, FitPage, Custom };

class CPreviewPages : public QAbstractScrollArea {
    Q_OBJECT
public:
    // Page nIndex (1 .. nPages) drawn as a sheet at nDpi: the part rcPart
    // of it (sheet pixels), or all of it when rcPart is null.
    using CPageSource = std::function<QImage(int nIndex, int nDpi, const QRect& rcPart)>;

    CPreviewPages(int nPages, const QPageLayout& layout, CPageSource source, QWidget* pParent = nullptr);

    int PageCount() const { return m_nPages; }
    // The page at the top of the view (1-based); setting it scrolls there.
    int CurrentPage() const { return m_nCurrent; }
    void SetCurrentPage(int nIndex);
    // The paper changed (size, margins, orientation): every page anew.
    void SetPageLayout(const QPageLayout& layout);
    const QPageLayout& PageLayout() const { return m_layout; }

    EPreviewView ViewMode() const { return m_viewMode; }
    void SetViewMode(EPreviewView mode);
    EPreviewZoom ZoomMode() const { return m_zoomMode; }
    void SetZoomMode(EPreviewZoom mode);
    // 1: the paper at its own size on the screen.
    double ZoomFactor() const { return m_dZoom; }
    void SetZoomFactor(double dZoom);
    void ZoomIn();
    void ZoomOut();

    // Pages drawn since the view was made (tests: only pages shown are drawn).
    int64_t DrawnPages() const { return m_nDrawn; }
    // Pages per row of the current view mode.
    int Columns() const;

signals:
    // The current page, the zoom or the view mode changed.
    void Changed();

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* pEvent) override;

private:
    struct CCached {
        int nIndex;
        int nDpi;
        QRect rcPart;
        QImage image;
    };

    // Dots per inch of the pages at the zoom in force.
    int PageDpi() const;
    QSize PageSize() const;
    int64_t RowHeight() const;
    int64_t ContentHeight() const;
    int64_t ContentWidth() const;
    // Top of the view in content pixels.
    int64_t ViewTop() const;
    void Relayout();
    void FitZoom();
    const QImage& Page(int nIndex, int nDpi, const QRect& rcPart);
    void UpdateCurrent();

    int m_nPages;
    QPageLayout m_layout;
    CPageSource m_source;
    EPreviewView m_viewMode = EPreviewView::Single;
    EPreviewZoom m_zoomMode = EPreviewZoom::FitWidth;
    double m_dZoom = 1.0;
    int m_nCurrent = 1;
    bool m_bScrolling = false;  // a scroll of SetCurrentPage's own
    int64_t m_nScrollUnit = 1;  // content pixels per scroll bar step (huge jobs)
    std::list<CCached> m_cache;  // most recently used first
    int64_t m_nDrawn = 0;
};
