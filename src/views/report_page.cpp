/*
 * A statistics request becomes one printed page here. PrintReport computes the statistics, builds
 * the texts and the graph's view state from them, opens the printer and has DrawReportPage draw in
 * thousandths of an inch. The page is stacked from the top with a running distance y, and the
 * graph gets the room left between the history line and the signatures. Distances count downwards
 * while the context's y axis points up, so drawing calls negate them.
 */
#include "views/report_page.h"

#include "platform/gui_draw_context.h"
#include "store/document.h"
#include "store/value_format.h"
#include "views/graph_axes.h"
#include "views/graph_painter.h"
#include "views/print_job.h"
#include "views/view_settings.h"

#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <algorithm>
#include <cmath>

namespace {

const QRgb kBlack = qRgb(0, 0, 0);
const QRgb kHeadFill = qRgb(225, 225, 225);

// Factor from a displayed value to its raw integer: two decimals give 100, so 1.25 is raw 125.
// Zero or negative d gives 1.
double Pow10(int d)
{
    double f = 1;
    for (; d > 0; --d)
        f *= 10;
    return f;
}

// Text of one cell: numbers right-aligned, words left-aligned.
int IsNumberText(const QString& str)
{
    // Judged by the first character alone, so a text starting with a digit, such as a date, counts
    // as a number. A lone "-" does not, while "-5" does.
    return !str.isEmpty() && (str[0].isDigit() || (str[0] == QLatin1Char('-') && str.size() > 1));
}

struct CPagePainter {
    CDrawContext& dc;
    int W;
    void Font(int nHeight, int nWeight = 400)
    {
        CDcFont f = DcFont(QString::fromUtf8(DC_DEFAULT_FACE), nHeight);
        f.nWeight = nWeight;
        dc.SelectFont(f);
    }
    // The helpers take distances below the top and do the change of sign, so that callers need
    // not.
    void Text(int x, int nDistance, const QString& str) { dc.TextOut(x, -nDistance, str); }
    void HLine(int x1, int x2, int nDistance)
    {
        dc.MoveTo(x1, -nDistance);
        dc.LineTo(x2, -nDistance);
    }
    void VLine(int x, int nTop, int nBottom)
    {
        dc.MoveTo(x, -nTop);
        dc.LineTo(x, -nBottom);
    }
};

}  // namespace

// pLimits, when given, must have at least nine elements, as channels 1 to 8 are read by their
// number.
CViewState ReportGraphState(const CKVPCDoc& doc, const CSetStats& stats, const CChannelLimits* pLimits)
{
    CViewState st;
    st.m_nViewMode = EViewMode::Graph;
    st.m_bPrinting = true;
    st.m_nTimeUnit = UNIT_POINTS;
    st.m_nRangeStart[0] = stats.nFirst;
    // At least one record wide: a single record 5 gives 5 to 6, as DrawReportPage leaves out a
    // graph with an empty range. The 64-bit sum cannot overflow at the highest record number.
    st.m_nRangeEnd[0] = std::max<int64_t>(stats.nLast, int64_t(stats.nFirst) + 1);
    st.m_timeFirst = stats.nStartTime;
    st.m_nPeriodMs = doc.PeriodMs();
    ReadLineSettings(st);
    if (pLimits)
        for (int ch = 1; ch <= 8; ++ch)
            st.m_limits[ch] = pLimits[ch];
    // Each value axis from the samples of the range and the limits of its
    // channels, a tenth of the span added on either side.
    for (int nAxis = 0; nAxis < 2; ++nAxis) {
        int bFound = 0;
        double dMax = 0, dMin = 0;
        // The first value sets both ends, so the axis is not stretched to zero for data far from
        // it.
        const auto take = [&](double d) {
            dMax = bFound ? std::max(dMax, d) : d;
            dMin = bFound ? std::min(dMin, d) : d;
            bFound = 1;
        };
        for (int k = 0; k < stats.nChannels; ++k) {
            const CChannelStats& cs = stats.channel[k];
            // Axis 1 is for voltage channels, axis 0 for the others. A channel without samples
            // adds neither values nor limits.
            if ((doc.IsVoltageChannel(cs.nChannel) ? 1 : 0) != nAxis || cs.nSamples == 0)
                continue;
            if (!bFound)
                st.m_nAxisDecimals[nAxis] = cs.nDecimals;
            take(cs.nMaxRaw);
            take(cs.nMinRaw);
            const CChannelLimits& lim = st.m_limits[cs.nChannel];
            // Limits are in displayed units, samples are raw: a limit of 12.5 at one decimal is
            // taken as 125. The clamp to 29000 stops a far-off limit from pushing the axis beyond
            // that.
            const double f = Pow10(cs.nDecimals);
            if (lim.bSet && lim.bLow)
                take(std::clamp(lim.dLow * f, -29000.0, 29000.0));
            if (lim.bSet && lim.bHigh)
                take(std::clamp(lim.dHigh * f, -29000.0, 29000.0));
        }
        if (!bFound) {
            // An axis without data still gets a valid span.
            st.m_nAxisMax[nAxis] = nAxis == 0 ? 6000 : 10000;
            st.m_nAxisMin[nAxis] = 0;
            continue;
        }
        // Samples from 200 to 1200 give a padding of 100 and an axis of 100 to 1300. The minimum
        // of 10 keeps a flat line drawable: 500 throughout gives 490 to 510.
        const double dPad = std::max((dMax - dMin) / 10, 10.0);
        st.m_nAxisMax[nAxis] = int(std::ceil(std::min(dMax + dPad, 29500.0)));
        st.m_nAxisMin[nAxis] = int(std::floor(std::max(dMin - dPad, -29500.0)));
    }
    AlignValueAxes(st);
    return st;
}

CReportLayout DrawReportPage(const CKVPCDoc& doc, const CReportContent& c, const CViewState& graph, CDrawContext& dc,
                             QSize sizeArea)
{
    CReportLayout out;
    // Paired with the RestoreDC at the end, so the caller gets back its own font, pen, brush and
    // modes.
    const int nSaved = dc.SaveDC();
    CPagePainter p{dc, sizeArea.width()};
    const int W = sizeArea.width(), H = sizeArea.height();
    dc.SetBkMode(BK_TRANSPARENT);
    dc.SetTextColor(kBlack);
    dc.SelectPen(DcPen(PEN_SOLID, 6, kBlack));
    dc.SelectBrush(DcBrush(kHeadFill));

    // Title.
    int y = 0;
    p.Font(260, 700);
    p.Text(0, y, c.strTitle);
    y += 420;

    // Head: label and value in two columns.
    const int nHeadFont = 130, nHeadLine = 200;
    p.Font(nHeadFont);
    // The left column takes the odd entry: five entries make three rows left and two right. With
    // an empty head this is 0, but the loop with the modulo then does not run.
    const int nRowsPerColumn = int((c.head.size() + 1) / 2);
    for (int i = 0; i < c.head.size(); ++i) {
        const int x = i < nRowsPerColumn ? 0 : W / 2;
        const int d = y + (i % nRowsPerColumn) * nHeadLine;
        p.Text(x, d, c.head[i].first);
        p.Text(x + 1000, d, c.head[i].second);
    }
    y += nRowsPerColumn * nHeadLine + 150;

    // Table: columns as wide as their widest text, the font made smaller
    // until the table spans no more than the width.
    const int nColumns = c.table.isEmpty() ? 0 : int(c.table[0].size());
    int nFont = 130;
    std::vector<int> widths(size_t(nColumns), 0);
    // Each pass measures at the current font and shrinks it in proportion: 9100 units at font 130
    // on a width of 7000 give font 100. Text widths need not scale exactly, hence the new
    // measurement. The font falls with every pass, so the loop ends, at the latest at 50, even if
    // the table is still too wide.
    for (;;) {
        p.Font(nFont);
        const int nPad = nFont / 2;
        int nTotal = 0;
        for (int k = 0; k < nColumns; ++k) {
            int w = 0;
            for (const QStringList& row : c.table)
                if (k < row.size())
                    w = std::max(w, dc.GetTextExtent(row[k]).width());
            widths[size_t(k)] = w + 2 * nPad;
            nTotal += widths[size_t(k)];
        }
        if (nTotal <= W || nFont <= 50)
            break;
        nFont = std::max(50, nFont * W / nTotal);
    }
    out.nTableFontHeight = nFont;
    int nTotal = 0;
    for (int w : widths)
        nTotal += w;
    // Spare width goes to the columns evenly.
    if (nColumns > 0 && nTotal < W)
        for (int k = 0; k < nColumns; ++k)
            widths[size_t(k)] += (W - nTotal) / nColumns;
    const int nRowHeight = nFont * 16 / 10;
    out.nTableTop = y;
    const int nTableBottom = y + int(c.table.size()) * nRowHeight;
    // Summed again after the spare width is spread; the integer division can leave the table a few
    // units short of W.
    int xRight = 0;
    for (int w : widths)
        xRight += w;
    if (!c.table.isEmpty()) {
        // The filled header comes before the texts, which would otherwise be covered.
        dc.Rectangle(0, -y, xRight, -(y + nRowHeight));
        for (int r = 0; r < c.table.size(); ++r) {
            const int d = y + r * nRowHeight;
            int x = 0;
            for (int k = 0; k < nColumns && k < c.table[r].size(); ++k) {
                const QString& str = c.table[r][k];
                const int w = dc.GetTextExtent(str).width();
                const int nPad = nFont / 2;
                // Header cells stay left-aligned even when they start with a digit.
                const int xText = r > 0 && IsNumberText(str) ? x + widths[size_t(k)] - nPad - w : x + nPad;
                p.Text(xText, d + (nRowHeight - nFont) / 2, str);
                x += widths[size_t(k)];
            }
            p.HLine(0, xRight, d + nRowHeight);
        }
        p.HLine(0, xRight, y);
        int x = 0;
        p.VLine(0, y, nTableBottom);
        for (int w : widths) {
            x += w;
            p.VLine(x, y, nTableBottom);
        }
    }
    out.nTableBottom = nTableBottom;
    y = nTableBottom + 150;

    // The edit history.
    p.Font(nHeadFont);
    p.Text(0, y, c.strHistory);
    y += nHeadLine + 100;

    // Signatures at the foot.
    const int nSignatureHeight = 500;
    // A long table pushes the signatures below their usual place instead of being overprinted. The
    // room for the graph is then negative and the graph is left out.
    out.nSignatureTop = std::max(y, H - nSignatureHeight);

    // The graph in what is left, as large as its proportions allow.
    const int nGraphRoom = out.nSignatureTop - y - 100;
    out.nGraphTop = y;
    if (nGraphRoom > 0 && graph.m_nRangeEnd[0] > graph.m_nRangeStart[0]) {
        dc.SelectFont(DcFont(QString::fromUtf8(DC_DEFAULT_FACE), GraphFontHeight(100)));
        const QSize sample = dc.GetTextExtent(QStringLiteral("123456"));
        const double u = sample.width() / 6.0, h = sample.height();
        // The graph's extent at display size 100: value labels left of the
        // plot, the end label right of it; channel labels above, time labels
        // and caption below.
        const double dWidth100 = 17 * u + 5000 + 200 + 4 * u;
        const double dHeight100 = 4 * h + 3000 + 3 * h;
        const int s = std::clamp(int(std::min(100 * W / dWidth100, 100 * nGraphRoom / dHeight100)), 20, 400);
        CViewState st = graph;
        st.m_nDisplaySize = s;
        // Aligned again because the display size has changed since ReportGraphState did it.
        AlignValueAxes(st);
        const int nGraphSaved = dc.SaveDC();
        // As the y axis points up, an origin of +y puts the graph's zero at distance y below the
        // top.
        dc.SetWindowOrg(0, y);
        dc.SetBkMode(BK_OPAQUE);
        DrawGraph(doc, st, dc, CPaintOptions::Print());
        dc.RestoreDC(nGraphSaved);
        out.nGraphSize = s;
        out.nGraphBottom = y + int(dHeight100 * s / 100);
    }

    // The font must be chosen again: the graph's measuring font was selected before the inner
    // SaveDC, so RestoreDC brings that one back.
    p.Font(nHeadFont);
    dc.SelectPen(DcPen(PEN_SOLID, 6, kBlack));
    // The lower bound of 1 avoids a division by zero when there are no signatures.
    const int nCell = W / std::max<int>(1, int(c.signatures.size()));
    const int dSign = out.nSignatureTop + 250;
    for (int i = 0; i < c.signatures.size(); ++i) {
        const int x = i * nCell;
        p.Text(x, dSign - nHeadFont, c.signatures[i]);
        p.HLine(x + 700, x + nCell - 200, dSign + 20);
    }
    dc.RestoreDC(nSaved);
    return out;
}

// Statistics come first, so a request that fails there leaves the printer untouched.
int PrintReport(const CKVPCDoc& doc, const CStatsRequest& req, QPrinter& printer, QString* pstrError)
{
    CSetStats stats;
    if (ComputeSetStatistics(doc, req, stats, pstrError) != STATS_OK)
        return REPORT_NO_STATISTICS;
    const CReportContent content = BuildReportContent(doc, stats, ReadReportHistory(doc));
    const CViewState graph = ReportGraphState(doc, stats, req.limits);
    const QString strPdf = printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : QString();
    // Must precede painter.begin(), which opens the output file for writing and would overwrite a
    // data file of the set.
    if (!strPdf.isEmpty() && IsMemberOfSet(strPdf, doc))
        return PRINT_FILE_IS_SET;
    QPainter painter;
    if (!painter.begin(&printer))
        return PRINT_CANNOT_START;
    {
        // The context lives in its own block so that it is gone before the painter is ended.
        CPainterDC dc(painter, 1);
        const QRect rcArea = printer.pageLayout().paintRectPixels(printer.resolution());
        // Pixels to thousandths of an inch: 4800 pixels at 600 dpi are 8000 units. The 64-bit
        // product avoids overflow.
        const QSize sizeArea(int(int64_t(rcArea.width()) * 1000 / dc.DpiX()),
                             int(int64_t(rcArea.height()) * 1000 / dc.DpiY()));
        DrawReportPage(doc, content, graph, dc, sizeArea);
    }
    // Errors may show up as late as end(). A PDF cut short is removed; for other output strPdf is
    // empty and there is nothing to delete.
    if (!painter.end() || printer.printerState() == QPrinter::Error) {
        if (!strPdf.isEmpty())
            QFile::remove(strPdf);
        return PRINT_PAGE_FAILED;
    }
    return PRINT_DONE;
}
