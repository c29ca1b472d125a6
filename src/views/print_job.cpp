#include "views/print_job.h"

#include "platform/gui_draw_context.h"
#include "platform/translation.h"
#include "store/document.h"
#include "views/conditions_page.h"
#include "views/graph_axes.h"
#include "views/graph_painter.h"
#include "views/numeric_table.h"
#include "views/view_settings.h"
#include "views/view_state.h"
#include "views/table_painter.h"
#include "views/title_line.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <algorithm>

CPrintPages PrintPageRange(EViewMode viewMode, uint32_t nRecordCount, int bValueCursor, uint32_t nCursorRecord)
{
    CPrintPages pages;
    if (viewMode != EViewMode::Table)
        return pages;
    const uint64_t n = bValueCursor ? uint64_t(nCursorRecord) + 1 : nRecordCount;
    const int nLast = int(1 + (n + PRINT_TABLE_RECORDS - 1) / PRINT_TABLE_RECORDS);
    pages.nMaxPage = nLast;
    pages.nMinPage = bValueCursor ? nLast : 1;
    return pages;
}

// ---- the job ----

CPrintJob::CPrintJob(CKVPCDoc& doc, CViewState& st)
    : m_doc(doc), m_state(st), m_nViewMode(st.m_nViewMode), m_nSavedTop(doc.TopRecord())
{
    m_pages = PrintPageRange(m_nViewMode, m_doc.RecordCount(), m_state.m_bValueCursor, m_nSavedTop);
    if (m_nViewMode == EViewMode::Table)
        m_edited.Load(m_doc.PathName());
}

CPrintJob::~CPrintJob()
{
    // Does nothing when the job was never begun or has already ended.
    End();
}

void CPrintJob::Begin()
{
    m_bBegun = 1;
    m_state.m_bPrinting = true;
    // Paper takes the chosen display size, not the one fitted to the window.
    m_nScreenSize = m_state.m_nDisplaySize;
    if (m_state.m_bSizeFitted)
        m_state.m_nDisplaySize = m_state.m_nChosenSize;
}

int CPrintJob::PaperDisplaySize() const
{
    // The preview draws its pages without Begin, so the chosen size is taken
    // here too while the window's size is the fitted one.
    return m_state.m_bSizeFitted ? m_state.m_nChosenSize : m_state.m_nDisplaySize;
}

void CPrintJob::End()
{
    if (!m_bBegun)
        return;
    m_bBegun = 0;
    m_state.m_bPrinting = false;
    m_state.m_nDisplaySize = m_nScreenSize;
    m_doc.UpdateAllViews();
}

void CPrintJob::PrintPage(CDrawContext& dc, int nPage, const CPageFit& fit)
{
    if (m_nViewMode != EViewMode::Table && m_nViewMode != EViewMode::Graph)
        return;  // nothing shown: an empty page
    // The page is drawn from the window's state as it stands, for paper.
    CViewState st = m_state;
    st.m_bPrinting = true;
    st.m_nDisplaySize = PaperDisplaySize();
    // The cursor record of a table printout is the top record of when the
    // job began (the table's top and the cursor are one record).
    if (m_nViewMode == EViewMode::Table)
        st.m_nCursorPos[0] = m_nSavedTop;
    const int s = st.m_nDisplaySize;
    const int nSaved = dc.SaveDC();
    dc.SetWindowOrg(0, 0);
    if (m_nViewMode == EViewMode::Table && nPage == 1) {
        DrawConditionsPage(m_doc, s, dc);
        dc.RestoreDC(nSaved);
        return;
    }
    DrawTitleLine(m_doc, st, dc, nPage, m_pages.nMaxPage);
    if (m_nViewMode == EViewMode::Table) {
        const uint32_t nFirst = uint32_t(PRINT_TABLE_RECORDS) * uint32_t(nPage - 2);
        dc.SetWindowOrg(-800, 350 * s / 100);
        CPaintOptions opt = CPaintOptions::Print();
        opt.pEdited = &m_edited;  // edited samples marked on paper too
        DrawTableFrom(m_doc, nFirst, st, dc, opt);
    } else {
        dc.SetWindowOrg(fit.nGraphOrgX, 200);
        ReadLineSettings(st);
        AlignValueAxes(st);
        DrawGraph(m_doc, st, dc, CPaintOptions::Print());
    }
    dc.RestoreDC(nSaved);
}

CPageFit CPrintJob::PageFit(CDrawContext& dcMeasure, int nPage, QSize sizeArea)
{
    CPageFit fit;
    (void)nPage;
    if (m_nViewMode != EViewMode::Graph || sizeArea.width() <= 0 || sizeArea.height() <= 0)
        return fit;
    const int s = PaperDisplaySize();
    const int nSaved = dcMeasure.SaveDC();
    dcMeasure.SelectFont(DcFont(QString::fromUtf8(DC_DEFAULT_FACE), GraphFontHeight(s)));
    const QSize sample = dcMeasure.GetTextExtent(QStringLiteral("123456"));
    dcMeasure.SelectFont(DcFont(QString::fromUtf8(DC_DEFAULT_FACE), PageFontHeight(s)));
    QString strTitle = Tr(m_doc.ConditionText(0)) + Tr("、  ");
    strTitle += m_doc.ConditionText(1);
    const int nTitleRight = 1000 + dcMeasure.GetTextExtent(strTitle).width();
    dcMeasure.RestoreDC(nSaved);
    const double u = sample.width() / 6.0, h = sample.height();
    // The graph from its leftmost text (the voltage labels' column, else the
    // time caption) to the end label or the cursor strip standing out of the
    // plot, with a twentieth of an inch to spare on the left; down to the
    // caption row.
    const int nLeft = (AxisExists(m_doc, 1) ? int((u + 1) * 0.5) : Rnd(3 * u)) - 50;
    const double dOut = m_state.m_bValueCursor ? std::max(2.0 * s, 1.5 * u) : 1.5 * u;
    const double dRight = Rnd(17 * u) + 50.0 * s + dOut;
    const double dBottom = 200 + Rnd(4 * h) + 30.0 * s + Rnd(2 * h) + 1.5 * h;
    fit.nGraphOrgX = nLeft;
    const double dWidth = std::max(dRight - nLeft, double(nTitleRight));
    fit.dScale = std::min(sizeArea.width() / dWidth, sizeArea.height() / dBottom);
    return fit;
}

// ---- onto a printer ----

namespace {

// An empty result means there is no PDF file to check, remove or name.
QString PdfFileOf(const QPrinter& printer)
{
    if (printer.outputFormat() != QPrinter::PdfFormat)
        return QString();
    return printer.outputFileName();
}

}  // namespace

int IsMemberOfSet(const QString& strPath, const CKVPCDoc& doc)
{
    if (doc.PathName().isEmpty())
        return 0;
    const QFileInfo out(strPath);
    for (int i = 0; i < SET_FILES; ++i) {
        const QFileInfo member(doc.MemberPath(i));
        if (out.absoluteFilePath() == member.absoluteFilePath())
            return 1;
        if (out.exists() && member.exists() && out.canonicalFilePath() == member.canonicalFilePath())
            return 1;
    }
    return 0;
}

namespace {

// Page nPage of the job through painter, the top left of a printable area of
// sizeArea pixels at nDpiX x nDpiY lying at ptOrigin of the painter's device:
// the page's scale is that of its resolution (logical units grow with it)
// times its fit.
void DrawJobPage(CPrintJob& job, QPainter& painter, int nPage, int nDpiX, int nDpiY, QSize sizeArea,
                 QPoint ptOrigin = QPoint())
{
    CPainterDC dcMeasure(painter, nDpiX, nDpiY, 1);
    const CPageFit fit = job.PageFit(dcMeasure, nPage,
                                     QSize(int(int64_t(sizeArea.width()) * 1000 / nDpiX),
                                           int(int64_t(sizeArea.height()) * 1000 / nDpiY)));
    const double f = fit.dScale;
    CPainterDC dc(painter, std::max(1, int(nDpiX * f + 0.5)), std::max(1, int(nDpiY * f + 0.5)), 1);
    dc.SetViewportOrg(ptOrigin.x(), ptOrigin.y());
    job.PrintPage(dc, nPage, fit);
}

}  // namespace

QImage PreviewPageImage(CPrintJob& job, int nPage, const QPageLayout& layout, int nDpi, const QRect& rcPart)
{
    nDpi = std::max(nDpi, 1);
    const QRect rcFull = layout.fullRectPixels(nDpi);
    const QRect rcArea = layout.paintRectPixels(nDpi);
    const QRect rcWanted = rcPart.isNull() ? rcFull : rcPart & rcFull;
    QImage image(rcWanted.size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    image.fill(Qt::white);
    // The printable area's part drawn on its own, so nothing reaches the
    // margins, as on paper.
    const QRect rcDraw = rcArea & rcWanted;
    if (rcDraw.isEmpty())
        return image;
    QImage area(rcDraw.size(), QImage::Format_RGB32);
    area.fill(Qt::white);
    {
        QPainter painter(&area);
        DrawJobPage(job, painter, nPage, nDpi, nDpi, rcArea.size(), rcArea.topLeft() - rcDraw.topLeft());
    }
    QPainter painter(&image);
    painter.drawImage(rcDraw.topLeft() - rcWanted.topLeft(), area);
    return image;
}

int RunPrintJob(CPrintJob& job, QPrinter& printer, int nFrom, int nTo, const CPrintProgress& onPage)
{
    const CPrintPages& pages = job.Pages();
    nFrom = std::clamp(nFrom, pages.nMinPage, pages.nMaxPage);
    nTo = std::clamp(nTo, nFrom, pages.nMaxPage);
    const QString strPdf = PdfFileOf(printer);
    if (!strPdf.isEmpty() && IsMemberOfSet(strPdf, job.Document()))
        return PRINT_FILE_IS_SET;
    QPainter painter;
    if (!painter.begin(&printer))
        return PRINT_CANNOT_START;
    // Copies the printer does not make itself are printed one after the other.
    const int nCopies = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
    job.Begin();
    int nResult = PRINT_DONE;
    int bFirst = 1;
    for (int nCopy = 0; nCopy < nCopies && nResult == PRINT_DONE; ++nCopy) {
        for (int nPage = nFrom; nPage <= nTo; ++nPage) {
            if (onPage && !onPage(nPage)) {
                nResult = PRINT_CANCELLED;
                break;
            }
            if (!bFirst && !printer.newPage()) {
                nResult = PRINT_PAGE_FAILED;
                break;
            }
            bFirst = 0;
            const QRect rcArea = printer.pageLayout().paintRectPixels(printer.resolution());
            DrawJobPage(job, painter, nPage, painter.device()->logicalDpiX(), painter.device()->logicalDpiY(),
                        rcArea.size());
        }
    }
    if (nResult == PRINT_DONE) {
        if (!painter.end() || printer.printerState() == QPrinter::Error)
            nResult = PRINT_PAGE_FAILED;
    } else {
        printer.abort();
        if (painter.isActive())
            painter.end();
    }
    job.End();
    // No half-written file pretends to be the printout.
    if (nResult != PRINT_DONE && !strPdf.isEmpty())
        QFile::remove(strPdf);
    return nResult;
}

QString PrintProgressText(int nDone, int nCount)
{
    return Tr(QStringLiteral("印刷中 %1／%2")).arg(nDone).arg(nCount);
}

QString PrintFailureText(int nResult, const QPrinter& printer)
{
    const QString strPdf = PdfFileOf(printer);
    const QString strWhere = strPdf.isEmpty() ? printer.printerName() : QDir::toNativeSeparators(strPdf);
    QString str;
    if (nResult == PRINT_FILE_IS_SET)
        str = QStringLiteral("データファイルには印刷できません。");
    else if (nResult == PRINT_CANNOT_START)
        str = strPdf.isEmpty() ? QStringLiteral("印刷を開始できません。") : QStringLiteral("PDF ファイルを作成できません。");
    else
        str = QStringLiteral("印刷できませんでした。");
    // A printer without a name adds no empty second line.
    if (!strWhere.isEmpty())
        str += QLatin1Char('\n') + strWhere;
    return str;
}
