// Zoom and pan as rules over numbers and as the mouse does them on the
// graph, the history "戻る" walks back, the hover's values and the value
// cursor moved by the arrow keys.
#include "view_fixture.h"
#include "store/value_format.h"
#include "views/graph_zoom.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace {

TEST(GraphZoomRules, SpansScaleAroundThePointAndStayInside)
{
    const struct {
        CSpan span;
        double dAt, dFactor;
        int64_t nMin, nLow, nHigh;
        CSpan want;
    } cases[] = {
        {{0, 100}, 0.5, 0.5, 2, 0, 100, {25, 75}},     // in around the middle
        {{0, 100}, 0.0, 0.5, 2, 0, 100, {0, 50}},      // the start stays
        {{0, 100}, 1.0, 0.5, 2, 0, 100, {50, 100}},    // the end stays
        {{40, 60}, 0.5, 2.0, 2, 0, 100, {30, 70}},     // out
        {{0, 100}, 0.5, 2.0, 2, 0, 100, {0, 100}},     // out past the set: the whole
        {{80, 100}, 0.9, 4.0, 2, 0, 100, {20, 100}},   // out at the end: moved inside
        {{10, 14}, 0.5, 0.1, 2, 0, 100, {11, 13}},     // never narrower than the least width
        {{-500, 500}, 0.25, 0.5, 2, -1000, 1000, {-375, 125}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.span.nStart << ".." << c.span.nEnd << " at " << c.dAt << " x" << c.dFactor);
        EXPECT_EQ(ZoomSpan(c.span, c.dAt, c.dFactor, c.nMin, 1, c.nLow, c.nHigh), c.want);
    }
    const struct {
        CSpan span;
        double dShift;
        CSpan want;
    } pans[] = {
        {{20, 40}, 0.5, {30, 50}}, {{20, 40}, -0.5, {10, 30}}, {{20, 40}, -5, {0, 20}}, {{80, 95}, 3, {85, 100}},
    };
    for (const auto& c : pans)
        EXPECT_EQ(PanSpan(c.span, c.dShift, 0, 100), c.want) << c.dShift;
}

TEST(GraphZoomRules, HistoryGivesBackTheNewestFirstAndKeepsItsLimit)
{
    CZoomHistory h;
    CGraphView a, b;
    a.nRangeEnd = 100;
    b.nRangeEnd = 50;
    h.Push(a);
    h.Push(a);  // the same view again is no step
    h.Push(b);
    EXPECT_EQ(h.Count(), 2);
    CGraphView v;
    ASSERT_TRUE(h.Pop(&v));
    EXPECT_EQ(v, b);
    ASSERT_TRUE(h.Pop(&v));
    EXPECT_EQ(v, a);
    EXPECT_FALSE(h.Pop(&v));
    for (int i = 0; i < CZoomHistory::MAX_STEPS + 5; ++i) {
        v.nRangeEnd = i + 1;
        h.Push(v);
    }
    EXPECT_EQ(h.Count(), CZoomHistory::MAX_STEPS);
    ASSERT_TRUE(h.Pop(&v));
    EXPECT_EQ(v.nRangeEnd, CZoomHistory::MAX_STEPS + 5);
}

// The graph of a set at display size 100, 100 dpi: plot 1360..6360 by
// 640..3640 logical units (pixels are tenths).
struct Explore : ViewOnSet {
    enum { L = 1360, R = 6360, T = 640, B = 3640 };
    explicit Explore(const fixture::SetSpec& s) : ViewOnSet(s)
    {
        View().OnCommand(ID_GRAPH_ALL);
        Draw();
    }
    CViewState& St() { return View().State(); }
    QPoint At(int x, int nDistance) const { return QPoint(x / 10, nDistance / 10); }
};

fixture::SetSpec Records(int n)
{
    fixture::SetSpec spec;
    spec.nRecords = n;
    return spec;
}

TEST(GraphExplore, WheelZoomsAroundThePointerAndBackspaceWalksBack)
{
    Explore t(Records(1001));
    CViewState& st = t.St();
    CGraphController& g = t.View().Graph();
    ASSERT_EQ(st.m_nRangeEnd[0], 1000);
    const int nTop = st.m_nAxisMax[0], nBottom = st.m_nAxisMin[0];
    // A quarter across: record 250 stays a quarter across.
    g.OnWheel(t.At(Explore::L + 1250, 2000), 1, false);
    t.Draw();
    EXPECT_EQ(st.m_nRangeStart[0], 50);
    EXPECT_EQ(st.m_nRangeEnd[0], 850);
    g.OnWheel(t.At(Explore::L + 1250, 2000), 2, false);
    t.Draw();
    EXPECT_LT(st.m_nRangeEnd[0] - st.m_nRangeStart[0], 550);
    // Ctrl+wheel: the value axes, not the time axis.
    const int64_t nStart = st.m_nRangeStart[0];
    g.OnWheel(t.At(Explore::L + 1250, 2140), 1, true);
    t.Draw();
    EXPECT_EQ(st.m_nRangeStart[0], nStart);
    EXPECT_LT(st.m_nAxisMax[0] - st.m_nAxisMin[0], nTop - nBottom);
    // Zooming out past the set shows no more than the set.
    for (int i = 0; i < 3; ++i)
        g.OnWheel(t.At(Explore::L + 4000, 2000), -4, false);
    t.Draw();
    EXPECT_GE(st.m_nRangeStart[0], 0);
    EXPECT_LE(st.m_nRangeEnd[0], 1000);

    // Backspace (and "戻る") in the reverse order, down to the whole set.
    int nSteps = 0;
    while (g.CanGoBack() && nSteps < 20) {
        t.View().OnKeyDown(VK_BACK);
        t.Draw();
        ++nSteps;
    }
    // Two zooms, the value zoom, one zoom out to the whole (the next turns
    // change nothing and are no steps).
    EXPECT_EQ(nSteps, 4);
    EXPECT_EQ(st.m_nRangeStart[0], 0);
    EXPECT_EQ(st.m_nRangeEnd[0], 1000);
    EXPECT_EQ(st.m_nAxisMax[0], nTop);
    EXPECT_EQ(st.m_nAxisMin[0], nBottom);
    CCommandUi ui;
    t.View().QueryCommand(ID_GRAPH_BACK, ui);
    EXPECT_FALSE(ui.bEnabled);

    // A pan is one step, however long the drag.
    g.OnWheel(t.At(Explore::L + 2500, 2000), 3, false);
    t.Draw();
    const int64_t nZoomedStart = st.m_nRangeStart[0];
    g.OnPanStart(t.At(Explore::L + 2500, 2000));
    g.OnPanMove(t.At(Explore::L + 2000, 2000));
    g.OnPanMove(t.At(Explore::L + 1500, 2000));
    g.OnPanEnd();
    t.Draw();
    EXPECT_GT(st.m_nRangeStart[0], nZoomedStart);
    t.View().OnCommand(ID_GRAPH_BACK);
    t.Draw();
    EXPECT_EQ(st.m_nRangeStart[0], nZoomedStart);
}

// On the shown window a wheel turn over the hover line ends the hover (a
// repaint of the overlay only) and zooms (a repaint of the graph), both
// asked before the window paints: the paint draws the zoomed graph.
TEST(GraphExplore, WheelOverTheHoverRepaintsTheShownGraph)
{
    Explore t(Records(1001));
    CKVPCView& v = t.View();
    CGraphController& g = v.Graph();
    v.SetMeasureDC(nullptr);
    v.show();
    const auto settle = [] {
        for (int k = 0; k < 3; ++k)
            QCoreApplication::processEvents();
    };
    settle();
    const CGraphLayout& lay = v.GraphLayout();
    ASSERT_TRUE(lay.bValid);
    const QPoint pt = lay.ptViewportOrg + QPoint(int(int64_t(Explore::L + 1250) * lay.nDpiX / 1000),
                                                 int(int64_t(2000) * lay.nDpiY / 1000));
    g.OnHover(pt);
    settle();
    ASSERT_GE(g.HoverRecord(), 0);
    g.OnWheel(pt, 1, false);
    settle();
    EXPECT_GT(t.St().m_nRangeStart[0], 0);
    EXPECT_EQ(v.GraphLayout().nFirstRecord, t.St().m_nRangeStart[0]);
}

// The hover's text holds what the export writes for the record: its number,
// its time and each shown channel's value, open and short as their marks.
TEST(GraphExplore, HoverShowsTheNearestRecordsValues)
{
    fixture::SetSpec spec = Records(101);
    Explore t(spec);
    // Channel 2 of record 40 open, record 41 short.
    QByteArray by = fixture::ReadBytes(fixture::Member(t.strPath, 2));
    fixture::Put16(by, 256 + 2 * 40, 0x8000);
    fixture::Put16(by, 256 + 2 * 41, 0x7F00);
    fixture::WriteBytes(fixture::Member(t.strPath, 2), by);
    CGraphController& g = t.View().Graph();
    const struct {
        int x;       // logical x in the plot
        int64_t nRecord;
        const char* pszTwo;
    } cases[] = {
        {Explore::L + 2000, 40, "open"},
        {Explore::L + 2050 + 10, 41, "short"},   // nearer to 41 than to 40
        {Explore::L + 2020, 40, "open"},
        {Explore::L, 0, nullptr},
        {Explore::R, 100, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        g.OnHover(t.At(c.x, 2000));
        ASSERT_EQ(g.HoverRecord(), c.nRecord);
        const QStringList lines = g.HoverText(c.nRecord).split(QLatin1Char('\n'));
        ASSERT_EQ(lines.size(), 4);
        EXPECT_EQ(lines[0], QStringLiteral("No. %1").arg(c.nRecord));
        EXPECT_EQ(lines[1], TableTimeText(fixture::TimeOf(spec, int(c.nRecord))));
        EXPECT_EQ(lines[2], QStringLiteral("1ch  ") +
                                SampleText(fixture::SampleOf(1, int(c.nRecord)), spec.nDecimals[0]).trimmed());
        const QString strTwo = c.pszTwo ? QString::fromLatin1(c.pszTwo)
                                        : SampleText(fixture::SampleOf(2, int(c.nRecord)), spec.nDecimals[1]).trimmed();
        EXPECT_EQ(lines[3], QStringLiteral("2ch  ") + strTwo);
    }
    // Off the plot: no record.
    g.OnHover(t.At(Explore::L - 300, 2000));
    EXPECT_EQ(g.HoverRecord(), -1);
    // A hidden channel is left out.
    t.St().m_bChannelShown[2] = false;
    EXPECT_EQ(g.HoverText(5).split(QLatin1Char('\n')).size(), 3);
}

TEST(GraphExplore, ArrowKeysMoveTheValueCursorByOneOrTen)
{
    Explore t(Records(100));
    t.View().OnCommand(ID_VALUE_CURSOR);
    t.Draw();
    ASSERT_EQ(t.St().m_nCursorPos[0], 0);
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        int64_t nWant;
    } cases[] = {
        {Qt::Key_Right, Qt::NoModifier, 1}, {Qt::Key_Right, Qt::ShiftModifier, 11}, {Qt::Key_Left, Qt::NoModifier, 10},
        {Qt::Key_Left, Qt::ShiftModifier, 0}, {Qt::Key_Left, Qt::NoModifier, 0},  // stays at the first record
    };
    for (const auto& c : cases) {
        QKeyEvent press(QEvent::KeyPress, c.key, c.mods);
        QCoreApplication::sendEvent(&t.View(), &press);
        t.Draw();
        EXPECT_EQ(t.St().m_nCursorPos[0], c.nWant);
    }
    for (int i = 0; i < 12; ++i) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Right, Qt::ShiftModifier);
        QCoreApplication::sendEvent(&t.View(), &press);
    }
    EXPECT_EQ(t.St().m_nCursorPos[0], 99);
    EXPECT_EQ(t.ui.m_statuses.empty() ? QString() : t.ui.m_statuses.back(), QStringLiteral("カーソル位置：　99"));
}

}  // namespace
