// The graph painter through the recording context: geometry at three display
// sizes, the axes in every time unit, traces and their per-column drawing,
// labels, current values and the cursor mark.
#include "view_fixture.h"
#include "views/graph_axes.h"
#include "views/graph_painter.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <unistd.h>

namespace {

fixture::SetSpec Records(int n)
{
    fixture::SetSpec spec;
    spec.nRecords = n;
    return spec;
}

// Overwrites the samples of channel ch of the set with f(record).
void WriteSamples(const QString& strSet, const fixture::SetSpec& spec, int ch, const std::function<int(int)>& f)
{
    QByteArray by = fixture::ReadBytes(fixture::Member(strSet, ch));
    for (int r = 0; r < spec.nRecords; ++r)
        fixture::Put16(by, 256 + 2 * r, f(r));
    fixture::WriteBytes(fixture::Member(strSet, ch), by);
}

// The view on a set, switched to the whole-range graph and drawn.
struct GraphOnSet : ViewOnSet {
    explicit GraphOnSet(const fixture::SetSpec& s = Records(100), int nSize = 100) : ViewOnSet(s, nSize)
    {
        View().OnCommand(ID_GRAPH_ALL);
        Draw();
    }
};

// Points of every trace drawn with colour rgb, in drawing order.
std::vector<QPoint> TracePoints(const CRecordingDC& dc, QRgb rgb)
{
    std::vector<QPoint> pts;
    for (const CRecordingDC::CItem& item : dc.m_items) {
        if (item.pen.rgb != rgb || item.pen.nStyle != PEN_SOLID)
            continue;
        if (item.nKind == CRecordingDC::ITEM_POLYLINE)
            pts.insert(pts.end(), item.points.begin(), item.points.end());
        else if (item.nKind == CRecordingDC::ITEM_LINE && item.pen.nWidth >= 1) {
            if (pts.empty() || pts.back() != item.pts[0])
                pts.push_back(item.pts[0]);
            pts.push_back(item.pts[1]);
        }
    }
    return pts;
}

const CRecordingDC::CItem* TextItem(const CRecordingDC& dc, const QString& str)
{
    return dc.FindText(str);
}

}  // namespace

TEST(GraphGeometryTest, FrameTicksAndLabelsScaleWithTheDisplaySize)
{
    // Recording metrics: "123456" is 6 half-heights wide, so u = h / 2.
    struct Case {
        int s;
        int L, T, B;
    } const cases[] = {{50, 680, 320, 320 + 1500}, {100, 1360, 640, 640 + 3000}, {200, 2720, 1280, 1280 + 6000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.s);
        fixture::SetSpec spec = Records(100);
        spec.nMax[0] = 261;
        spec.nMin[0] = 253;
        spec.nMax[1] = 261;
        spec.nMin[1] = 253;
        spec.nDecimals[0] = spec.nDecimals[1] = 1;
        GraphOnSet t(spec, c.s);
        const CGraphLayout& g = t.View().GraphLayout();
        const double u = 160.0 * c.s / 100 / 2;
        const double h = 160.0 * c.s / 100;
        EXPECT_EQ(g.nLeft, c.L);
        EXPECT_EQ(g.nTop, c.T);
        EXPECT_EQ(g.nRight, c.L + 50 * c.s);
        EXPECT_EQ(g.nBottom, c.B);
        const std::vector<const CRecordingDC::CItem*> rects = t.dc.Items(CRecordingDC::ITEM_RECTANGLE);
        ASSERT_FALSE(rects.empty());
        EXPECT_EQ(rects[0]->pts[0], QPoint(c.L, -c.T));
        EXPECT_EQ(rects[0]->pts[1], QPoint(c.L + 50 * c.s + 10, -(c.B + 10)));
        EXPECT_EQ(rects[0]->rgbFill, qRgb(0, 0, 0));
        // 21 ticks left of the plot, every fifth twice as long.
        int nTicks = 0, nLong = 0;
        for (const CRecordingDC::CItem* p : t.dc.Items(CRecordingDC::ITEM_LINE))
            if (p->pts[1].x() == c.L && p->pts[0].y() == p->pts[1].y() && p->pts[0].x() < c.L) {
                ++nTicks;
                nLong += c.L - p->pts[0].x() == 2 * int(u / 2);
            }
        EXPECT_EQ(nTicks, 21);
        EXPECT_EQ(nLong, 5);
        // Axis 287/227 aligned to 285/225, step 3: five labels from the top.
        EXPECT_EQ(t.View().State().m_nAxisMax[0], 285);
        EXPECT_EQ(t.View().State().m_nAxisMin[0], 225);
        const char* const labels[] = {"28.5", "27.0", "25.5", "24.0", "22.5"};
        for (int i = 0; i < 5; ++i) {
            const CRecordingDC::CItem* p = TextItem(t.dc, QString::fromLatin1(labels[i]));
            ASSERT_NE(p, nullptr) << labels[i];
            EXPECT_EQ(p->pts[0], QPoint(Rnd(9 * u) + Rnd(2 * u), -(Rnd(i * 7.5 * c.s) + Rnd(3.5 * h))));
        }
        // Unit, channel labels, time caption and start time.
        EXPECT_NE(TextItem(t.dc, QStringLiteral("1ch")), nullptr);
        const CRecordingDC::CItem* pCaption = TextItem(t.dc, QStringLiteral("ポイント数"));
        ASSERT_NE(pCaption, nullptr);
        EXPECT_EQ(pCaption->pts[0], QPoint(c.L - Rnd(14 * u), -(c.B + Rnd(2 * h))));
        EXPECT_NE(TextItem(t.dc, QStringLiteral("開始日時 2009年12月23日 14時05分00秒")), nullptr);
        // Two traces, from the left edge to the right edge.
        const std::vector<QPoint> pts = TracePoints(t.dc, qRgb(255, 255, 255));
        ASSERT_FALSE(pts.empty());
        EXPECT_EQ(pts.front().x(), c.L);
        EXPECT_EQ(pts.back().x(), c.L + 50 * c.s);
        EXPECT_FALSE(TracePoints(t.dc, qRgb(255, 0, 0)).empty());
    }
}

TEST(GraphGeometryTest, NarrowAndWideValueRangesAndReversedLimits)
{
    CViewState st;
    struct Case {
        int nTop, nBottom, nAnchor, nAxis;
        int nWantTop, nWantBottom, nWantStep;
    } const cases[] = {
        {5, 0, 0, 0, 5, 0, -4},           // below 20 units: top and bottom only
        {0, 0, 0, 0, 1, 0, -20},          // no range at all
        {287, 227, 0, 0, 285, 225, 3},    // the temperature axis aligned down
        {-30, -90, 0, 0, -30, -90, 3},    // a whole step stays where it is
        {-31, -91, 0, 0, -33, -93, 3},
        {287, 227, 0, 1, 287, 227, 3},    // the voltage axis is not aligned
        {300, 227, 1, 0, 300, 220, 4},    // typed top
        {300, 227, 2, 0, 307, 227, 4},    // typed bottom
        {29500, -29500, 0, 0, 30000, -30000, 3000},  // wider than the step table
        {0, 100, 0, 0, 100, 0, 5},        // reversed limits read the right way round
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nTop << "/" << c.nBottom << " anchor " << c.nAnchor);
        st.m_nAxisMax[c.nAxis] = c.nTop;
        st.m_nAxisMin[c.nAxis] = c.nBottom;
        st.m_nAxisAnchor[c.nAxis] = c.nAnchor;
        const CValueAxisStep r = ValueAxisStep(st, c.nAxis);
        EXPECT_EQ(r.nTop, c.nWantTop);
        EXPECT_EQ(r.nBottom, c.nWantBottom);
        EXPECT_EQ(r.nStep, c.nWantStep);
        // Drawing again changes nothing.
        st.m_nAxisMax[c.nAxis] = r.nTop;
        st.m_nAxisMin[c.nAxis] = r.nBottom;
        const CValueAxisStep again = ValueAxisStep(st, c.nAxis);
        EXPECT_EQ(again.nTop, r.nTop);
        EXPECT_EQ(again.nBottom, r.nBottom);
    }
}

TEST(GraphTimeAxisTest, EveryUnitHasItsCaptionLabelsAndScaling)
{
    // 100 records one second apart, range 0..99; the last record is drawn at
    // the plot's right edge except in minutes, whose end is rounded up to
    // 1.7 minutes (102 s).
    struct Case {
        int nUnit;
        const char* pszCaption;
        const char* pszFirst;
        const char* pszSecond;
        const char* pszEnd;
        int nLastX;
    } const cases[] = {
        {UNIT_POINTS, "ポイント数", "0", "10", "99", 1360 + 5000},
        {UNIT_DATE, "計測年月日", "12/23.14", nullptr, "12/23.14", 1360 + 5000},
        {UNIT_CLOCK, "  計測時刻", "14:05:00", "14:05:25", "14:06:39", 1360 + 5000},
        {UNIT_DAYS, "      日数", "0.0", nullptr, "0.1", 1360 + Rnd(99 * 100 * 500 / 86400.0)},
        {UNIT_HOURS, "    時間数", "0.0", nullptr, "0.1", 1360 + Rnd(99 * 100 * 500 / 3600.0)},
        {UNIT_MINUTES, "      分数", "0.0", "0.2", "1.7", 1360 + Rnd(99 * 100 * 500 / 1020.0)},
        {UNIT_SECONDS, "      秒数", "0.0", "10.0", "99.0", 1360 + 5000},
    };
    GraphOnSet t(Records(100));
    CKVPCView& v = t.View();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nUnit);
        v.State().m_nTimeUnit = c.nUnit;
        t.Draw();
        EXPECT_NE(TextItem(t.dc, QString::fromUtf8(c.pszCaption)), nullptr);
        const CRecordingDC::CItem* pFirst = TextItem(t.dc, QString::fromUtf8(c.pszFirst));
        ASSERT_NE(pFirst, nullptr) << c.pszFirst;
        EXPECT_EQ(pFirst->pts[0].y(), -(3640 + 120));
        if (c.pszSecond) {
            EXPECT_NE(TextItem(t.dc, QString::fromUtf8(c.pszSecond)), nullptr) << c.pszSecond;
        }
        std::vector<QString> texts = t.dc.Texts();
        EXPECT_GE(std::count(texts.begin(), texts.end(), QString::fromUtf8(c.pszEnd)), 1) << c.pszEnd;
        const std::vector<QPoint> pts = TracePoints(t.dc, qRgb(255, 255, 255));
        ASSERT_FALSE(pts.empty());
        EXPECT_EQ(pts.front().x(), 1360);
        EXPECT_EQ(pts.back().x(), c.nLastX);
        // Labels every e minor steps, ticks every minor step.
        const CGraphLayout& g = v.GraphLayout();
        EXPECT_GE(g.nLabelEvery * int(g.nMinorStep * 5000 / g.nTimeSpan), (c.nUnit == 1 || c.nUnit == 2 ? 10 : 3) * 80);
    }
}

TEST(GraphTraceTest, SubSecondPeriodsSpaceRecordsBetweenTimeStamps)
{
    // Ten records share each second at 100 ms: in seconds they still run
    // evenly across the plot.
    fixture::SetSpec spec = Records(50);
    spec.nPeriodMs = 100;
    ViewOnSet t(spec);
    QByteArray by = fixture::ReadBytes(fixture::Member(t.strPath, 0));
    for (int r = 0; r < 50; ++r)
        fixture::Put32(by, 256 + 4 * r, spec.nFirstTime + r / 10);
    fixture::WriteBytes(fixture::Member(t.strPath, 0), by);
    ASSERT_EQ(t.doc.OpenDocumentFile(t.strPath), 1);
    t.View().OnCommand(ID_GRAPH_ALL);
    t.Draw();
    t.View().State().m_nTimeUnit = UNIT_SECONDS;
    t.Draw();
    // Range 0..4 s (the last record's stamp): record k at k·100 ms, those past
    // 4 s on the right edge.
    ASSERT_EQ(t.View().State().m_nRangeEnd[6], 40);
    const std::vector<QPoint> pts = TracePoints(t.dc, qRgb(255, 255, 255));
    ASSERT_GE(pts.size(), 41u);
    EXPECT_TRUE(std::all_of(pts.begin() + 40, pts.end(), [](QPoint pt) { return pt.x() == 6360; }));
    for (int k = 0; k <= 40; ++k)
        EXPECT_EQ(pts[k].x(), 1360 + Rnd(k * 100.0 * 5000 / 4000)) << k;
}

TEST(GraphTraceTest, MarksAndOutOfRangeSamplesLieOnTheEdges)
{
    fixture::SetSpec spec = Records(40);
    GraphOnSet t(spec);
    WriteSamples(t.strPath, spec, 1, [](int r) { return r < 10 ? 0x8000 : r < 20 ? 0x7F00 : r < 30 ? -30000 : 30000; });
    ASSERT_EQ(t.doc.OpenDocumentFile(t.strPath), 1);
    t.View().OnCommand(ID_GRAPH_ALL);
    t.Draw();
    const CGraphLayout& g = t.View().GraphLayout();
    const std::vector<QPoint> pts = TracePoints(t.dc, qRgb(255, 255, 255));
    ASSERT_EQ(pts.size(), 40u);
    for (int r = 0; r < 40; ++r)
        EXPECT_EQ(pts[r].y(), (r < 10 || (r >= 20 && r < 30)) ? -g.nBottom : -g.nTop) << r;
}

// A channel file cut while the set is open: the trace stops where its
// records end instead of drawing the window's stale samples.
TEST(GraphTraceTest, TraceBreaksAtRecordsThatCannotBeRead)
{
    fixture::SetSpec spec = Records(40);
    GraphOnSet t(spec);
    ASSERT_EQ(truncate(QFile::encodeName(fixture::Member(t.strPath, 1)).constData(), 256 + 2 * 25), 0);
    t.Draw();
    const std::vector<QPoint> pts = TracePoints(t.dc, qRgb(255, 255, 255));
    ASSERT_EQ(pts.size(), 25u);
    const std::vector<QPoint> other = TracePoints(t.dc, PaletteColor(t.View().State().m_nLineColor[TARGET_SCREEN][2]));
    EXPECT_EQ(other.size(), 40u);
}

TEST(GraphTraceTest, RecordsThatCannotBeReadBreakTheTrace)
{
    fixture::SetSpec spec = Records(600);
    GraphOnSet t(spec);
    // Channel 1 cut after record 299 while the set is open.
    QByteArray by = fixture::ReadBytes(fixture::Member(t.strPath, 1));
    by.truncate(256 + 2 * 300);
    fixture::WriteBytes(fixture::Member(t.strPath, 1), by);
    t.Draw();
    const CGraphLayout& g = t.View().GraphLayout();
    const int x299 = g.nLeft + Rnd(299.0 * 5000 / 599);
    for (ETraceDrawing drawing : {ETraceDrawing::Auto, ETraceDrawing::EverySegment}) {
        SCOPED_TRACE(int(drawing));
        CRecordingDC dc;
        CPaintOptions opt;
        opt.traceDrawing = drawing;
        DrawGraph(t.doc, t.View().State(), dc, opt);
        const std::vector<QPoint> pts = TracePoints(dc, qRgb(255, 255, 255));
        ASSERT_FALSE(pts.empty());
        EXPECT_EQ(pts.back().x(), x299);
        // Channel 2 runs on to the end.
        EXPECT_EQ(TracePoints(dc, qRgb(255, 0, 0)).back().x(), g.nRight);
    }
}

// ---- per-column drawing ----

TEST(GraphDecimationTest, DenseTracesKeepEveryExtremeWithFourPointsPerColumn)
{
    const int N = 65535;
    const int nSpike = 30000;
    fixture::SetSpec spec = Records(N);
    for (int ch = 0; ch < 5; ++ch) {
        spec.nChannelFlag[ch] = 1;
        spec.nMax[ch] = 2000;
        spec.nMin[ch] = 0;
    }
    ViewOnSet t(spec);
    // One fixture per channel: a spike, a ramp, a flat line, alternating
    // values, an open mark in the middle of a flat line.
    WriteSamples(t.strPath, spec, 1, [&](int r) { return r == nSpike ? 2000 : 100; });
    WriteSamples(t.strPath, spec, 2, [&](int r) { return r * 2000 / N; });
    WriteSamples(t.strPath, spec, 3, [&](int) { return 1000; });
    WriteSamples(t.strPath, spec, 4, [&](int r) { return r % 2 ? 1500 : 500; });
    WriteSamples(t.strPath, spec, 5, [&](int r) { return r == nSpike ? 0x8000 : 1000; });
    ASSERT_EQ(t.doc.OpenDocumentFile(t.strPath), 1);
    t.View().OnCommand(ID_GRAPH_ALL);
    t.Draw();
    CViewState st = t.View().State();
    const QRgb rgb[6] = {0, PaletteColor(0), PaletteColor(1), PaletteColor(2), PaletteColor(3), PaletteColor(4)};

    for (int nDpi : {96, 1200}) {
        SCOPED_TRACE(nDpi);
        CRecordingDC dc(nDpi, nDpi, 0);
        const CGraphLayout g = DrawGraph(t.doc, st, dc);
        const int nTop = g.axis[0].nTop, nBottom = g.axis[0].nBottom;
        const auto y = [&](int v) { return GraphSampleY(g, nTop, nBottom, v); };
        const auto column = [&](QPoint pt) { return dc.LPtoDP(pt).x(); };
        const int nSpikeColumn = column(QPoint(g.nLeft + Rnd(double(nSpike) * 5000 / (N - 1)), 0));
        const int nColumns = column(QPoint(g.nRight, 0)) - column(QPoint(g.nLeft, 0)) + 1;
        for (int ch = 1; ch <= 5; ++ch) {
            SCOPED_TRACE(ch);
            const std::vector<QPoint> pts = TracePoints(dc, rgb[ch]);
            ASSERT_GE(pts.size(), 2u);
            // Bounded by the columns: at most four distinct points in each.
            std::map<int, std::set<std::pair<int, int>>> perColumn;
            for (QPoint pt : pts)
                perColumn[column(pt)].insert({pt.x(), pt.y()});
            size_t nMost = 0;
            for (const auto& [c, set] : perColumn)
                nMost = std::max(nMost, set.size());
            EXPECT_LE(nMost, 4u);
            EXPECT_LE(int(perColumn.size()), nColumns);
            EXPECT_EQ(pts.front().x(), g.nLeft);
            EXPECT_EQ(pts.back().x(), g.nRight);
            const auto has = [&](int nColumn, int nY) {
                for (QPoint pt : pts)
                    if (column(pt) == nColumn && pt.y() == nY)
                        return true;
                return false;
            };
            const auto hasY = [&](int nY) {
                return std::any_of(pts.begin(), pts.end(), [&](QPoint pt) { return pt.y() == nY; });
            };
            switch (ch) {
            case 1:  // the one-record spike is drawn in its column
                EXPECT_TRUE(has(nSpikeColumn, y(2000)));
                break;
            case 2:  // the ramp reaches both ends
                EXPECT_TRUE(hasY(y(0)));
                EXPECT_TRUE(hasY(y(2000 * (N - 1) / N)));
                break;
            case 3:  // a flat line is a few points, not one per record
                EXPECT_LE(pts.size(), size_t(4 * nColumns));
                EXPECT_TRUE(std::all_of(pts.begin(), pts.end(), [&](QPoint pt) { return pt.y() == y(1000); }));
                break;
            case 4:  // alternating values fill the band in every column
                for (const auto& [c, set] : perColumn) {
                    int bLow = 0, bHigh = 0;
                    for (const auto& p : set) {
                        bLow |= p.second == y(500);
                        bHigh |= p.second == y(1500);
                    }
                    EXPECT_TRUE(bLow && bHigh) << c;
                }
                break;
            case 5:  // the open mark's column reaches the bottom edge
                EXPECT_TRUE(has(nSpikeColumn, -g.nBottom));
                break;
            }
        }
        // Every segment drawn instead: the same picture from 65534 lines a trace.
        CRecordingDC dcAll(nDpi, nDpi, 0);
        CPaintOptions opt = CPaintOptions::Screen();
        opt.traceDrawing = ETraceDrawing::EverySegment;
        const CGraphLayout all = DrawGraph(t.doc, st, dcAll, opt);
        EXPECT_EQ(all.nLineCalls, 5 * int64_t(N - 1));
        EXPECT_LT(g.nLineCalls, 5 * 4 * int64_t(nColumns));
    }
    // The windows are back where they were.
    EXPECT_EQ(t.doc.WindowStart(), 0u);
    EXPECT_EQ(t.doc.SampleAt(1, 0), 100);
}

TEST(GraphSmokeTest, RendersIntoAnImage)
{
    GraphOnSet t(Records(600));
    QImage image(900, 600, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        CPainterDC dc(painter, 96, 96, 0);
        CViewState st = t.View().State();
        st.m_bValueCursor = true;
        st.m_nCursorPos[0] = 150;
        st.m_nCursorPos[2] = st.m_timeFirst + 150;
        DrawGraph(t.doc, st, dc);
    }
    if (qEnvironmentVariableIsSet("KVPC_GRAPH_PNG"))
        image.save(qEnvironmentVariable("KVPC_GRAPH_PNG"));
    EXPECT_FALSE(image.isNull());
}
