// The graph painter: geometry, plot, value and time axes, traces through
// record cursors, channel labels, current values and the cursor mark.
#include "views/graph_painter.h"

#include "platform/codepage.h"
#include "platform/gui_draw_context.h"
#include "platform/translation.h"
#include "store/document.h"
#include "store/record_cursor.h"
#include "store/value_format.h"
#include "views/graph_axes.h"
#include "views/graph_columns.h"
#include "views/graph_limits.h"
#include "views/numeric_table.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace {

const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kSilver = qRgb(192, 192, 192);
const QRgb kBlack = qRgb(0, 0, 0);
const QRgb kRed = qRgb(255, 0, 0);

// Indexed by the state's time unit, so the order has to follow the UNIT_ constants.
const char* const kCaptions[TIME_UNITS] = {"ポイント数", "計測年月日", "  計測時刻", "      日数",
                                           "    時間数", "      分数", "      秒数"};

}  // namespace

// Weighs the channels by perceived brightness in integers; the weights add up to 1000. Pure red
// gives 76 and so white text, pure green gives 149 and so black text.
QRgb ContrastTextColor(QRgb rgbBack)
{
    const int nLuma = (299 * qRed(rgbBack) + 587 * qGreen(rgbBack) + 114 * qBlue(rgbBack)) / 1000;
    return nLuma < 128 ? kWhite : kBlack;
}

namespace {

QString FixedText(int64_t nValue, int d)
{
    char sz[32];
    FormatFixedInto(sz, sizeof sz, nValue, d);
    return QString::fromLatin1(sz);
}

// The channel's axis: 1 voltage, 0 temperature.
int AxisOf(const CKVPCDoc& doc, int ch)
{
    return doc.IsVoltageChannel(ch) ? 1 : 0;
}

}  // namespace

// ---- the painter ----

namespace {

// Holds the inputs by reference and draws one graph in steps that build on each other. Geometry
// sets the plot edges used by the other steps, ValueAxes puts the axis ranges into the layout that
// Traces scales with, and Traces leaves the stretches outside the limits in outsideRuns for the
// marks drawn afterwards. Since g is a reference, the caller's layout is filled in as the steps
// run.
struct CGraphPainter {
    const CKVPCDoc& doc;
    const CViewState& st;
    CDrawContext& dc;
    const CPaintOptions& opt;
    CGraphLayout& g;
    int s = 100;
    // Text measures from the layout: u is a sixth of the sample width and serves as one
    // character's width, h is the sample height. Both must be set before Geometry.
    double u = 0;
    double h = 0;
    // Plot edges and width in logical units. T and B are distances below the top edge, so drawing
    // calls negate them.
    int L = 0, T = 0, R = 0, B = 0, W = 0;
    // The stretches outside the limits of the traces drawn.
    std::vector<COutsideMarks> outsideRuns = {};

    void Text(int x, int nDistance, const QString& str) { dc.TextOut(x, -nDistance, str); }

    // A silver box framed in black with the typed text.
    void EditBox(int x1, int nTop, int x2, int nBottom, int xText, int nTextTop)
    {
        const int nSaved = dc.SaveDC();
        dc.SelectBrush(DcBrush(kSilver));
        dc.SelectPen(opt.BlackPen());
        dc.Rectangle(x1, -nTop, x2, -nBottom);
        dc.SetBkColor(kSilver);
        Text(xText, nTextTop, st.m_strEdit);
        dc.RestoreDC(nSaved);
    }

    // The plot depends on the display size alone, its offset on the font: at s = 100 it is 5000
    // wide and 3000 high. The cursor strip lies directly above it, from 160 above the plot down to
    // its top edge.
    void Geometry()
    {
        L = Rnd(17 * u);
        T = Rnd(4 * h);
        W = 50 * s;
        R = L + W;
        B = T + 30 * s;
        g.nLeft = L;
        g.nTop = T;
        g.nRight = R;
        g.nBottom = B;
        g.nCursorStrip[0] = L - s;
        g.nCursorStrip[1] = T - Rnd(1.6 * s);
        g.nCursorStrip[2] = R + 2 * s;
        g.nCursorStrip[3] = T;
    }

    void Plot()
    {
        dc.SelectBrush(DcBrush(opt.nTarget == TARGET_PRINT ? kWhite : kBlack));
        dc.SelectPen(opt.BlackPen());
        dc.Rectangle(L, -T, R + g.nPixelX, -(B + g.nPixelY));
        dc.SelectBrush(DcBrush(kWhite));
    }

    void ValueAxes()
    {
        const CDcPen penBlack = opt.BlackPen();
        const CDcPen penDot = opt.Pen(PEN_DOT, 1, kBlack);
        dc.SelectPen(penBlack);
        const int t = int(u / 2);
        // Twenty steps of 1.5 * s make up the plot height of 30 * s. Every fifth tick is twice as
        // long, and the dotted lines at multiples of 7.5 * s belong to ticks 5, 10 and 15.
        for (int i = 0; i <= 20; ++i) {
            const int y = T + int(i * 1.5 * s);
            dc.MoveTo(L - (i % 5 == 0 ? 2 * t : t), -y);
            dc.LineTo(L, -y);
        }
        dc.SelectPen(penDot);
        for (int i = 1; i <= 3; ++i) {
            const int y = T + Rnd(i * 7.5 * s);
            dc.MoveTo(L, -y);
            dc.LineTo(R + g.nPixelX, -y);
        }
        dc.SelectPen(penBlack);
        // Voltage first, then temperature.
        for (int nAxis = 1; nAxis >= 0; --nAxis)
            AxisLabels(nAxis);
    }

    // Draws one axis's labels and also fills the axis record that the traces and limit lines scale
    // with, so it has to run before them. The range is stored even for an axis without a channel;
    // only the drawing is skipped.
    void AxisLabels(int nAxis)
    {
        CGraphAxisLayout& a = g.axis[nAxis];
        a.bExists = AxisExists(doc, nAxis);
        a.nDecimals = st.m_nAxisDecimals[nAxis];
        const CValueAxisStep step = ValueAxisStep(st, nAxis);
        a.nTop = step.nTop;
        a.nBottom = step.nBottom;
        a.nStep = step.nStep;
        if (!a.bExists)
            return;
        const int nColumn = nAxis == 1 ? int((u + 1) * 0.5) : Rnd(9 * u);
        const int bTyping = st.m_bEditMax[nAxis] || st.m_bEditMin[nAxis];
        const auto label = [&](int64_t nValue, int nDistance) {
            const QString str = FixedText(nValue, a.nDecimals);
            // Right-aligns the label in a field of six characters: "25.0" moves two characters to
            // the right, a text of seven moves one to the left.
            Text(nColumn + Rnd((6 - int(str.size())) * u), nDistance, str);
        };
        if (a.nStep > 0 && !bTyping) {
            // Five labels lie five minor steps apart, and the bottom is recomputed as twenty steps
            // below the top so that ticks, labels and traces agree. With top 500 and step 10 the
            // labels are 500, 450, 400, 350 and 300, and the bottom becomes 300. While a limit of
            // the axis is being typed, only the two ends are labelled and the bottom stays as
            // ValueAxisStep gave it.
            for (int i = 0; i <= 4; ++i)
                label(int64_t(a.nTop) - int64_t(i) * 5 * a.nStep, Rnd(i * 7.5 * s) + Rnd(3.5 * h));
            a.nBottom = int(int64_t(a.nTop) - 20 * int64_t(a.nStep));
        } else if (a.nStep < 0 || bTyping) {
            label(a.nTop, Rnd(3.5 * h));
            label(a.nBottom, B);
        }
        // Unit text of the first used channel of the axis.
        for (int ch = 1; ch <= 8; ++ch) {
            if (doc.ChannelUsed(ch) != 1 || AxisOf(doc, ch) != nAxis)
                continue;
            Text(nColumn + Rnd(3 * u), Rnd(3.5 * h) - Rnd(1.3 * h), doc.UnitOf(ch));
            break;
        }
        const int xBox = nAxis == 1 ? 0 : Rnd(9 * u);
        for (int bBottom = 0; bBottom <= 1; ++bBottom) {
            if (!(bBottom ? st.m_bEditMin[nAxis] : st.m_bEditMax[nAxis]))
                continue;
            // The box for the bottom value lies 30 * s, one plot height, below the box for the top
            // value, so each covers the label it replaces.
            const int nTop = Rnd(3.25 * h) + (bBottom ? 30 * s : 0);
            EditBox(xBox, nTop, xBox + Rnd(7 * u), nTop + Rnd(1.5 * h), xBox + int((u + 1) * 0.5),
                    nTop + Rnd(0.25 * h));
        }
    }

    // Label text of the time axis at offset nSteps (minor steps times m) from the start.
    QString TimeLabel(int64_t nValue) const
    {
        // Takes the value to show, not an offset: a record number for points, seconds for date and
        // clock, and tenths for the elapsed units, where 125 reads 12.5.
        switch (st.m_nTimeUnit) {
        case UNIT_POINTS: return QString::number(nValue);
        case UNIT_DATE: return LocalTimeText(nValue, "%m/%d.%H");
        case UNIT_CLOCK: return LocalTimeText(nValue, "%H:%M:%S");
        default: return FixedText(nValue, 1);
        }
    }

    void TimeAxis()
    {
        const int U = st.m_nTimeUnit;
        const CTimeAxisStep step = TimeAxisStep(st, u);
        g.nTimeSpan = step.nSpan;
        g.nMinorStep = step.nMinor;
        g.nLabelEvery = step.nLabelEvery;
        const double S = double(step.nSpan);
        const double m = double(step.nMinor);
        const int e = step.nLabelEvery;
        const CDcPen penBlack = opt.BlackPen();
        dc.SelectPen(penBlack);
        for (int64_t k = 0;; ++k) {
            // Each tick is computed from k itself, so rounding errors do not add up along the
            // axis. With a span of 100, a minor step of 5 and s = 100 the ticks are 250 apart, and
            // the one at 5000 on the right edge is still drawn. The step must be above zero for
            // the loop to end.
            const int x = L + Rnd(double(k) * m * s * 50 / S);
            if (x - L >= W + g.nPixelX)
                break;
            dc.MoveTo(x, -B);
            dc.LineTo(x, -(B + (k % e == 0 ? int((h + 1) * 0.5) : Rnd(0.25 * h))));
        }
        const int bTimeUnit = U == UNIT_DATE || U == UNIT_CLOCK;
        // Date and clock are two ways to show the same range of seconds, so both use entry 2; the
        // other units have an entry each.
        const int64_t nStart = bTimeUnit ? st.m_nRangeStart[2] : st.m_nRangeStart[U];
        const int bTyping = st.IsTypingStart() || st.IsTypingEnd();
        struct CLabel {
            int x;
            QString str;
        };
        std::vector<CLabel> labels;
        int64_t nLastValue = nStart;
        for (int64_t j = 0;; ++j) {
            // Labels stop short of the right edge, which is kept for the end of the range.
            const int o = Rnd(double(j) * e * m * s * 50 / S);
            if (o >= W)
                break;
            // While either end is being typed only the start label remains, without dotted lines
            // or step labels.
            if (bTyping && j > 0)
                break;
            if (j > 0) {
                dc.SelectPen(opt.Pen(PEN_DOT, 1, kBlack));
                dc.MoveTo(L + o, -T);
                dc.LineTo(L + o, -B);
                dc.SelectPen(penBlack);
            }
            const int64_t nSteps = j * e * step.nMinor;
            // Steps on the date axis are hours, the value is in seconds: with a minor step of 6
            // and a label every 4 steps, the label after the start lies 24 * 3600 = 86400 seconds
            // later.
            const int64_t nValue = U == UNIT_DATE ? nStart + nSteps * 3600 : nStart + nSteps;
            QString str = TimeLabel(nValue);
            const int x = bTimeUnit ? L + o - Rnd(6 * u) : L + o - Rnd((int(str.size()) - 1) * u);
            labels.push_back({x, std::move(str)});
            nLastValue = nValue;
        }
        // The end of the range, unless it is being typed, keeps its place at
        // the right edge; step labels that would come within one character of
        // it are left out, so no two labels ever run together.
        QString strEnd;
        int xEnd = 0;
        if (!st.IsTypingEnd()) {
            // In the point and elapsed units an end of 0 gets no label. On date and clock axes the
            // end is left out when the last step label already shows that value.
            if (!bTimeUnit && st.m_nRangeEnd[U] != 0) {
                strEnd = TimeLabel(st.m_nRangeEnd[U]);
                xEnd = L + Rnd(W - (int(strEnd.size()) - 1) * u);
            } else if (bTimeUnit && st.m_nRangeEnd[2] != nLastValue) {
                strEnd = TimeLabel(st.m_nRangeEnd[2]);
                xEnd = L + Rnd(W - (int(strEnd.size()) - 2) * u);
            }
        }
        // A label is clear of the end when its own length plus one blank character fits before
        // xEnd.
        const auto clearOfEnd = [&](const CLabel& l) {
            return l.x + Rnd((int(l.str.size()) + 1) * u) <= xEnd;
        };
        if (!strEnd.isEmpty()) {
            while (labels.size() > 1 && !clearOfEnd(labels.back()))
                labels.pop_back();
            // Only the start label is left and it still is too close: the
            // end label moves right of it instead.
            if (!labels.empty() && !clearOfEnd(labels.back()))
                xEnd = labels.back().x + Rnd((int(labels.back().str.size()) + 1) * u);
        }
        for (const CLabel& l : labels)
            Text(l.x, B + Rnd(0.75 * h), l.str);
        if (!strEnd.isEmpty())
            Text(xEnd, B + Rnd(0.75 * h), strEnd);
        if (st.IsTypingStart()) {
            const int x = L - Rnd(2.5 * u);
            EditBox(x, B + int((h + 1) * 0.5), x + Rnd(7 * u), B + Rnd(2 * h), x + int(u * 0.5),
                    B + Rnd(0.75 * h));
        }
        if (st.IsTypingEnd()) {
            const int x = R - Rnd(1.5 * u);
            EditBox(x, B + int((h + 1) * 0.5), x + Rnd(7 * u), B + Rnd(2 * h), x + int(u * 0.5),
                    B + Rnd(0.75 * h));
        }
        Text(L - Rnd(14 * u), B + Rnd(2 * h), QString::fromUtf8(kCaptions[std::clamp(U, 0, TIME_UNITS - 1)]));
        // The format's bytes belong to a temporary that lives until the call has returned, so the
        // pointer must not be kept beyond this statement.
        Text(L + 10 * s, B + Rnd(2 * h), LocalTimeText(st.m_timeFirst, Tr("開始日時 %Y年%m月%d日 %H時%M分%S秒").toUtf8().constData()));
    }

    // Draws the trace of each used and shown channel over the visible records and collects its
    // stretches outside the limits. The layout gets the record range even if nothing is drawn; in
    // an empty set the last record is below the first.
    void Traces()
    {
        const int U = st.m_nTimeUnit;
        const uint32_t N = doc.RecordCount();
        int64_t nEnd = std::min<int64_t>(st.m_nRangeEnd[0], int64_t(N) - 1);
        // While monitoring, the end follows the number of monitor points instead of the range, but
        // a printout keeps to the range. Both are capped at the last record, N - 1.
        if (st.m_nTraceState == ETraceState::MonitorAll && !st.m_bPrinting)
            nEnd = std::min<int64_t>(int64_t(st.m_nMonitorPoints) - 1, int64_t(N) - 1);
        const int64_t nStart = std::max<int64_t>(st.m_nRangeStart[0], 0);
        g.bTraces = 1;
        g.nFirstRecord = nStart;
        g.nLastRecord = nEnd;
        if (N == 0 || nEnd < nStart)
            return;
        const int bTime = U != UNIT_POINTS;
        // The device column of every plot x, for the per-column drawing.
        std::vector<int> columns(size_t(R - L + 1));
        // The device column is looked up once for each logical x, edges included, so the table has
        // R - L + 1 entries, 5001 at s = 100, and is indexed by x - L.
        for (int x = L; x <= R; ++x)
            columns[size_t(x - L)] = dc.LPtoDP(QPoint(x, 0)).x();
        const int nTarget = opt.nTarget;
        // The set's block summary spares the records inside the columns,
        // where a record's x depends on nothing but the record.
        const CSetSummary* pSummary = nullptr;
        // The temporary scale only answers whether records may be scaled out of order. If not, the
        // summary stays null, because skipping records would upset the running time between equal
        // time stamps.
        if (opt.traceDrawing == ETraceDrawing::Auto && CRecordScale(st, g).IsStateless()) {
            pSummary = &doc.UpdateSummary();
        }
        for (int ch = 1; ch <= 8; ++ch) {
            if (doc.ChannelUsed(ch) != 1 || !st.m_bChannelShown[ch])
                continue;
            const int nAxis = AxisOf(doc, ch);
            const int nTop = g.axis[nAxis].nTop;
            const int nBottom = g.axis[nAxis].nBottom;
            // One open of each file for the whole trace; a file that cannot
            // be read leaves its records out.
            CRecordCursor cursor(CRecordCursor::LONG_PAGE);
            (void)cursor.Open(doc, (bTime ? CURSOR_TIME : 0u) | CursorChannel(ch));
            const int nSaved = dc.SaveDC();
            dc.SelectPen(opt.Pen(PEN_SOLID, LineKindWidth(st.m_nLineKind[nTarget][ch]),
                                 PaletteColor(st.m_nLineColor[nTarget][ch])));
            // Each channel needs a fresh scale, since it carries running time from record to
            // record and the next trace starts again at the first one.
            CRecordScale scale(st, g);
            const CSampleScale yScale(g, nTop, nBottom);
            COutsideRuns outside(st.m_limits[ch], FixedDecimals(doc.Decimals(ch)), g.nPixelX);
            // This way draws a line to every record, while the other branch reduces the trace to
            // the device columns.
            if (opt.traceDrawing == ETraceDrawing::EverySegment) {
                int bPen = 0;  // a point to draw from
                RunRecords(
                    cursor, ch, bTime, nStart, nEnd,
                    [&](int64_t k, int64_t t, int nRaw) {
                        const QPoint pt(scale.X(k, t), yScale.Y(nRaw));
                        outside.Visit(pt.x(), nRaw);
                        if (!bPen) {
                            dc.MoveTo(pt.x(), pt.y());
                            bPen = 1;
                        } else {
                            dc.LineTo(pt.x(), pt.y());
                            ++g.nLineCalls;
                        }
                    },
                    [&] {
                        // After a gap the next record only moves the pen, so no line bridges
                        // missing records, and the outside run ends there too.
                        bPen = 0;
                        outside.Break();
                    });
            } else {
                CColumnReducer reducer(dc, columns, L, g.nLineCalls);
                g.nRecordsRead +=
                    DrawColumns(cursor, ch, bTime, nStart, nEnd, scale, yScale, reducer, outside, pSummary);
            }
            // Stores a run still open at the last record; without it a trace that ends outside its
            // limits would lose its last band. Channels without runs are not added, so they leave
            // no empty row among the stacked bands.
            outside.Break();
            if (!outside.Runs().empty())
                outsideRuns.push_back({ch, outside.Runs()});
            dc.RestoreDC(nSaved);
        }
    }

    void ChannelLabels()
    {
        const int nTarget = opt.nTarget;
        const int nSaved = dc.SaveDC();
        for (int ch = 1; ch <= 8; ++ch) {
            if (doc.ChannelUsed(ch) != 1)
                continue;
            // The chip in its trace's colour of this target (white, which the
            // page would swallow, as silver); a hidden trace's chip is white.
            QRgb rgb = kWhite;
            if (st.m_bChannelShown[ch]) {
                rgb = PaletteColor(st.m_nLineColor[nTarget][ch]);
                if (rgb == kWhite)
                    rgb = kSilver;
            }
            dc.SetBkColor(rgb);
            dc.SetTextColor(ContrastTextColor(rgb));
            // Chips are seven characters apart and start three characters into the plot: channel 3
            // begins at L + 17 * u.
            Text(L + Rnd((3 + 7 * (ch - 1)) * u), Rnd(1.8 * h), QString::number(ch) + QStringLiteral("ch"));
        }
        dc.RestoreDC(nSaved);
    }

    void CurrentValues()
    {
        // While monitoring, the values come from the latest samples in the state, otherwise from
        // the record under the value cursor. With neither active nothing is printed.
        const int bMonitor = st.m_nMonitorState == EMonitorState::Running;
        if (!bMonitor && !st.m_bValueCursor)
            return;
        const uint32_t N = doc.RecordCount();
        // The cursor record's samples, read straight from the set (at any zoom).
        CRecordCursor cursor;
        // The cursor's record (the document's top record whenever the view set it).
        uint32_t nRecord = uint32_t(std::clamp<int64_t>(st.m_nCursorPos[0], 0, UINT32_MAX));
        if (!bMonitor && N > 0) {
            nRecord = std::min(nRecord, N - 1);
            (void)cursor.Open(doc, CURSOR_CHANNELS);
        }
        for (int ch = 1; ch <= 8; ++ch) {
            if (doc.ChannelUsed(ch) != 1 || !st.m_bChannelShown[ch])
                continue;
            int nRaw = 0;
            if (bMonitor)
                nRaw = st.m_nMonitorSample[ch];
            else if (cursor.Has(ch, nRecord))
                nRaw = cursor.Sample(ch, nRecord);
            else
                continue;
            // The 6-character field (" short" for the short mark); a value
            // that needs seven places ("-1234.5") is shown whole, half a
            // digit to the left.
            const QString strField = SampleField(nRaw, st.m_nAxisDecimals[AxisOf(doc, ch)]);
            // Uses the same pitch of seven characters as the channel chips, but starts two
            // characters further left, so each value sits above its chip.
            const int x = L + Rnd((1 + 7 * (ch - 1)) * u);
            if (strField.size() > 6)
                Text(int(x - u / 2), Rnd(0.6 * h), strField);
            else
                Text(x, Rnd(0.6 * h), strField);
        }
    }

    // Clears the strip above the plot and draws the mark there, a triangle pointing down at the
    // cursor's x. At s = 100 it is 100 wide and reaches from 160 to 20 above the plot; the strip
    // extends beyond both plot edges, so a mark at either end still fits.
    void Cursor()
    {
        if (!st.m_bValueCursor)
            return;
        dc.FillSolidRect(g.nCursorStrip[0], -g.nCursorStrip[1], g.nCursorStrip[2], -g.nCursorStrip[3], kWhite);
        const int X = GraphCursorX(st, g);
        const int d = int((s + 1) * 0.5);
        g.nCursorX = X;
        g.ptCursorMark[0] = QPoint(X - d, -(T - Rnd(1.6 * s)));
        g.ptCursorMark[1] = QPoint(X + d, -(T - Rnd(1.6 * s)));
        g.ptCursorMark[2] = QPoint(X, -(T - Rnd(0.2 * s)));
        const int nSaved = dc.SaveDC();
        dc.SelectBrush(DcBrush(kRed));
        dc.SelectPen(opt.BlackPen());
        dc.Polygon(g.ptCursorMark, 3);
        dc.RestoreDC(nSaved);
        g.bCursor = 1;
    }
};

}  // namespace

// Draws the whole graph and returns the layout describing it. The order matters: Begin comes
// before the text measures and resolution are read, the axes before the traces, and the traces
// before the outside marks, which use the runs they collected. The outer SaveDC and RestoreDC pair
// gives the caller's drawing state back.
CGraphLayout DrawGraph(const CKVPCDoc& doc, const CViewState& st, CDrawContext& dc, const CPaintOptions& opt)
{
    const int s = st.m_nDisplaySize;
    CGraphLayout g;
    const int nSaved = dc.SaveDC();
    g.Begin(dc, s, GraphFontHeight(s));
    // A device pixel in logical units of a thousandth of an inch: 10 at 96 dpi. At 1200 dpi the
    // division gives 0, so the minimum of 1 keeps widths from vanishing.
    g.nPixelX = std::max(1, 1000 / g.nDpiX);
    g.nPixelY = std::max(1, 1000 / g.nDpiY);

    CGraphPainter p{doc, st, dc, opt, g};
    p.s = s;
    p.u = g.U();
    p.h = g.H();
    p.Geometry();
    p.Plot();
    p.ValueAxes();
    p.TimeAxis();
    // A printout has its traces in any trace state; on the screen they appear only in the two
    // drawing states. Without them outsideRuns stays empty and no bands are drawn, while the limit
    // lines still are.
    if (st.m_nTraceState == ETraceState::Draw || st.m_nTraceState == ETraceState::MonitorAll || st.m_bPrinting)
        p.Traces();
    DrawLimitLines(doc, st, dc, opt, g);
    DrawOutsideMarks(st, dc, opt, g, p.outsideRuns);
    p.ChannelLabels();
    p.CurrentValues();
    p.Cursor();
    dc.RestoreDC(nSaved);
    return g;
}
