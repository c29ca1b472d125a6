// Cursor, range and navigation on the graph by mouse and keys: the range
// rectangle, typed range ends and axis limits, channel labels, the time
// unit, the value cursor and its drag; range and cursor in the time units.
#include "view_fixture.h"
#include "store/value_format.h"
#include "views/view_range.h"

#include "views/graph_axes.h"
#include "views/paint_options.h"

#include <QCoreApplication>
#include <map>

namespace {

fixture::SetSpec Records(int n)
{
    fixture::SetSpec spec;
    spec.nRecords = n;
    return spec;
}

// At 100 dpi one pixel is ten logical units; y given as distance below the top.
QPoint Px(int x, int nDistance)
{
    return QPoint(x / 10, nDistance / 10);
}

struct GraphView : ViewOnSet {
    // Plot 1360..6360 by 640..3640 at display size 100 (u = 80, h = 160).
    enum { L = 1360, R = 6360, T = 640, B = 3640 };
    explicit GraphView(const fixture::SetSpec& s) : ViewOnSet(s)
    {
        View().OnCommand(ID_GRAPH_ALL);
        Draw();
    }
    CViewState& St() { return View().State(); }
    void Click(int x, int nDistance)
    {
        View().OnLButtonDown(Px(x, nDistance));
        View().OnLButtonUp(Px(x, nDistance));
        Draw();
    }
    void Key(int nKey)
    {
        View().OnKeyDown(nKey);
        Draw();
    }
};

}  // namespace

TEST(GraphRangeTest, RectangleSetsRangeAndAxesAndNeedsTwoCorners)
{
    GraphView t(Records(1000));
    CViewState& st = t.St();
    const int P = st.m_nAxisMax[0], Q = st.m_nAxisMin[0];
    t.View().OnCommand(ID_GRAPH_RANGE);
    ASSERT_EQ(st.m_nRangeSelect, 1);
    // 40 % to 60 % of the width, a quarter of the height off top and bottom.
    t.View().OnLButtonDown(Px(GraphView::L + 2000, GraphView::T + 750));
    ASSERT_EQ(st.m_nRangeSelect, 2);
    t.View().OnMouseMove(Px(GraphView::L + 3000, GraphView::B - 750), 1);
    EXPECT_EQ(st.m_ptDragLast, QPoint(GraphView::L + 3000, -(GraphView::B - 750)));
    // The rubber band is drawn inverted over the graph.
    CRecordingDC overlay;
    t.View().DrawOverlay(overlay);
    ASSERT_EQ(overlay.Count(CRecordingDC::ITEM_RECTANGLE), 1);
    EXPECT_EQ(overlay.m_items[0].nRop, ROP_INVERT);
    // Released at the start's x: still in progress.
    t.View().OnLButtonUp(Px(GraphView::L + 2000, GraphView::B - 750));
    EXPECT_EQ(st.m_nRangeSelect, 2);
    t.View().OnLButtonUp(Px(GraphView::L + 3000, GraphView::B - 750));
    EXPECT_EQ(st.m_nRangeSelect, 0);
    EXPECT_EQ(st.m_nRangeStart[0], 399);
    EXPECT_EQ(st.m_nRangeEnd[0], 600);
    // The rectangle's limits, aligned to the axis steps by the update.
    CViewState want = st;
    want.m_nAxisMax[0] = P - (P - Q) / 4;
    want.m_nAxisMin[0] = Q + (P - Q) / 4;
    AlignValueAxes(want);
    EXPECT_EQ(st.m_nAxisMax[0], want.m_nAxisMax[0]);
    EXPECT_EQ(st.m_nAxisMin[0], want.m_nAxisMin[0]);
    EXPECT_EQ(st.m_nRangeStart[2], t.spec.nFirstTime + 399);
    t.Draw();
    EXPECT_EQ(t.View().GraphLayout().nFirstRecord, 399);
    EXPECT_EQ(t.View().GraphLayout().nLastRecord, 600);

    // A rectangle narrower than one record still gives an end after the start.
    t.View().OnCommand(ID_GRAPH_RANGE);
    t.View().OnLButtonDown(Px(GraphView::L + 2500, GraphView::T + 100));
    t.View().OnLButtonUp(Px(GraphView::L + 2510, GraphView::T + 200));
    EXPECT_EQ(st.m_nRangeEnd[0], st.m_nRangeStart[0] + 1);
}

TEST(GraphRangeTest, RectangleAndCursorDragInSeconds)
{
    GraphView t(Records(1000));
    CViewState& st = t.St();
    st.m_nTimeUnit = UNIT_SECONDS;
    t.Draw();
    ASSERT_EQ(st.m_nRangeEnd[6], 9990);
    t.View().OnCommand(ID_GRAPH_RANGE);
    t.View().OnLButtonDown(Px(GraphView::L + 2000, GraphView::T + 100));
    t.View().OnLButtonUp(Px(GraphView::L + 3000, GraphView::B - 100));
    // 399.6 s to 599.5 s: the records from the whole seconds 399 and 599.
    EXPECT_EQ(st.m_nRangeStart[6], 3996);
    EXPECT_EQ(st.m_nRangeEnd[6], 5995);
    EXPECT_EQ(st.m_nRangeStart[0], 399);
    EXPECT_EQ(st.m_nRangeEnd[0], 599);
    t.Draw();
    EXPECT_EQ(t.View().GraphLayout().nFirstRecord, 399);

    // The cursor dragged to the middle: 399 s + 99.9 s, truncated to 498 s.
    t.View().OnCommand(ID_VALUE_CURSOR);
    EXPECT_EQ(st.m_nCursorPos[0], 399);
    t.Draw();
    t.View().OnLButtonDown(Px(GraphView::L, 550));
    ASSERT_EQ(st.m_bCursorDrag, 1);
    t.View().OnMouseMove(Px(GraphView::L + 2500, 550), 1);
    EXPECT_EQ(st.m_nCursorPos[0], 498);
    EXPECT_EQ(t.ui.m_statuses.back(), QStringLiteral("カーソル位置：　498.0"));
    // Not while another button is held too.
    t.View().OnMouseMove(Px(GraphView::L + 4000, 550), 0);
    EXPECT_EQ(st.m_nCursorPos[0], 498);
    t.View().OnLButtonUp(Px(GraphView::L + 2500, 550));
    EXPECT_EQ(st.m_bCursorDrag, 0);
}

TEST(GraphRangeTest, TypedRangeEndsAndAxisLimits)
{
    GraphView t(Records(3000));
    CViewState& st = t.St();
    const int nEndLabel = GraphView::R + 80, nStartLabel = GraphView::L, nTimeBand = GraphView::B + 200;
    // An end past the data is taken; the end label then reads it.
    t.Click(nEndLabel, nTimeBand);
    ASSERT_TRUE(st.IsTypingEnd());
    EXPECT_EQ(st.m_nTraceState, ETraceState::Suspended);
    t.Type("5000");
    t.Key(VK_RETURN);
    EXPECT_FALSE(st.IsTypingEnd());
    EXPECT_EQ(st.m_nRangeEnd[0], 5000);
    EXPECT_EQ(st.m_nAxisAnchor[2], 2);
    EXPECT_NE(t.dc.FindText(QStringLiteral("5000")), nullptr);
    // A start not below the end, and text that is no number, change nothing.
    for (const char* psz : {"6000", "1.2.3", "-", "12-3"}) {
        SCOPED_TRACE(psz);
        t.Click(nStartLabel, nTimeBand);
        ASSERT_TRUE(st.IsTypingStart());
        t.Type(psz);
        t.Key(VK_RETURN);
        EXPECT_EQ(st.m_nRangeStart[0], 0);
        EXPECT_FALSE(st.IsTypingStart());
    }
    // Backspace edits the text; the start then moves.
    t.Click(nStartLabel, nTimeBand);
    t.Type("1009");
    t.Key(VK_BACK);
    t.Key(VK_RETURN);
    EXPECT_EQ(st.m_nRangeStart[0], 100);

    // The temperature axis top (decimals 2), typed; the bottom above the top is refused.
    t.Click(960, 640);
    ASSERT_TRUE(st.m_bEditMax[0]);
    t.Type("30");
    t.Key(VK_RETURN);
    EXPECT_EQ(st.m_nAxisMax[0], 3000);
    EXPECT_EQ(st.m_nAxisAnchor[0], 1);
    const int nBottom = st.m_nAxisMin[0];
    t.Click(960, 640 + 3000);
    ASSERT_TRUE(st.m_bEditMin[0]);
    t.Type("45");
    t.Key(VK_RETURN);
    EXPECT_EQ(st.m_nAxisMin[0], nBottom);
    // Escape ends typing and the suspension.
    t.Click(960, 640);
    t.Type("1");
    t.Key(VK_ESCAPE);
    EXPECT_FALSE(st.IsTypingAxis());
    EXPECT_TRUE(t.St().m_strEdit.isEmpty());
    EXPECT_EQ(st.m_nTraceState, ETraceState::Draw);
}

TEST(GraphNavigationTest, ChannelLabelsAndTheTimeUnitCaption)
{
    GraphView t(Records(100));
    CViewState& st = t.St();
    // Polylines drawn per pen colour (the traces, whatever else is drawn so).
    const auto traceColours = [&] {
        std::map<QRgb, int> colours;
        for (const CRecordingDC::CItem& item : t.dc.m_items)
            if (item.nKind == CRecordingDC::ITEM_POLYLINE)
                ++colours[item.pen.rgb];
        return colours;
    };
    const std::map<QRgb, int> all = traceColours();
    const QRgb rgbTwo = PaletteColor(st.m_nLineColor[TARGET_SCREEN][2]);
    ASSERT_TRUE(all.count(rgbTwo));
    ASSERT_GE(all.size(), 2u);
    // Channel 2's label: that trace goes at once, the other stays drawn;
    // a second click brings it back.
    t.Click(2280, 370);
    EXPECT_EQ(st.m_bChannelShown[2], 0);
    EXPECT_EQ(st.m_nTraceState, ETraceState::Draw);
    EXPECT_EQ(t.View().GraphLayout().bTraces, 1);
    std::map<QRgb, int> left = all;
    left.erase(rgbTwo);
    EXPECT_EQ(traceColours(), left);
    t.Click(2280, 370);
    EXPECT_EQ(st.m_bChannelShown[2], 1);
    EXPECT_EQ(traceColours(), all);
    // While a value is typed the traces stay held back.
    t.Click(960, 640);
    ASSERT_TRUE(st.m_bEditMax[0]);
    t.Click(2280, 370);
    EXPECT_EQ(st.m_nTraceState, ETraceState::Suspended);
    EXPECT_EQ(t.View().GraphLayout().bTraces, 0);
    t.Click(2280, 370);
    t.Click(3000, 2000);
    EXPECT_EQ(st.m_nTraceState, ETraceState::Draw);
    EXPECT_EQ(t.View().GraphLayout().bTraces, 1);

    // Seven left clicks on the caption come round; right clicks go back.
    const int nUnits[7] = {1, 2, 3, 4, 5, 6, 0};
    for (int i = 0; i < 7; ++i) {
        t.Click(640, 4040);
        EXPECT_EQ(st.m_nTimeUnit, nUnits[i]);
    }
    t.View().OnRButtonDown(Px(640, 4040));
    EXPECT_EQ(st.m_nTimeUnit, 6);
    t.View().OnRButtonDown(Px(640, 4040));
    EXPECT_EQ(st.m_nTimeUnit, 5);
    // Range selection is offered in units 0 and 3..6 only.
    CCommandUi cmd;
    t.View().QueryCommand(ID_GRAPH_RANGE, cmd);
    EXPECT_TRUE(cmd.bEnabled);
    st.m_nTimeUnit = UNIT_CLOCK;
    t.View().QueryCommand(ID_GRAPH_RANGE, cmd);
    EXPECT_FALSE(cmd.bEnabled);
}

TEST(GraphCursorTest, CursorFollowsTheRangeStartAndTheDraggedMark)
{
    GraphView t(Records(10000));
    CViewState& st = t.St();
    // In hours, a range from 2.5 h puts the cursor on the record at 9000 s.
    ASSERT_EQ(t.View().SetRangeStart(UNIT_HOURS, 25), 0);
    EXPECT_EQ(st.m_nRangeStart[0], 9000);
    st.m_nTimeUnit = UNIT_HOURS;
    t.View().OnCommand(ID_VALUE_CURSOR);
    EXPECT_EQ(st.m_nCursorPos[0], 9000);
    EXPECT_EQ(t.doc.TopRecord(), 9000u);
    t.Draw();
    EXPECT_EQ(t.ui.m_statuses.back(), QStringLiteral("カーソル位置：　2.5"));
    EXPECT_EQ(t.View().GraphLayout().nCursorX, GraphView::L);
    // The current values are the cursor record's samples.
    char sz[20];
    FormatSampleInto(sz, sizeof sz, fixture::SampleOf(1, 9000), 2);
    EXPECT_NE(t.dc.FindText(QString::fromLatin1(sz, 6)), nullptr);

    // In points: dragged to the middle of the plot, then let go.
    st.m_nTimeUnit = UNIT_POINTS;
    t.View().SetRangeStart(0, 0);
    t.View().SetCursorPos(0, 0);
    t.Draw();
    ASSERT_EQ(st.m_nCursorX, GraphView::L);
    t.View().OnLButtonDown(Px(GraphView::L, 550));
    ASSERT_EQ(st.m_bCursorDrag, 1);
    t.View().OnMouseMove(Px(GraphView::L + 2500, 550), 1);
    EXPECT_EQ(st.m_nCursorPos[0], 5000);
    EXPECT_EQ(t.ui.m_statuses.back(), QStringLiteral("カーソル位置：　5000"));
    CRecordingDC overlay;
    t.View().DrawOverlay(overlay);
    ASSERT_EQ(overlay.Count(CRecordingDC::ITEM_POLYGON), 1);
    EXPECT_EQ(overlay.Items(CRecordingDC::ITEM_POLYGON)[0]->points[2].x(), GraphView::L + 2500);
    t.View().OnLButtonUp(Px(GraphView::L + 3750, 550));
    EXPECT_EQ(st.m_bCursorDrag, 0);
    EXPECT_EQ(st.m_nCursorPos[0], 7499);
    t.Draw();
    EXPECT_EQ(t.View().GraphLayout().nCursorX, GraphView::L + int(int64_t(7499) * 5000 / 9999));
    // Leaving the strip while dragging ends the drag.
    t.View().OnLButtonDown(Px(t.View().GraphLayout().nCursorX, 550));
    ASSERT_EQ(st.m_bCursorDrag, 1);
    t.View().OnMouseMove(Px(GraphView::L + 1000, 2000), 1);
    EXPECT_EQ(st.m_bCursorDrag, 0);
}

TEST(GraphRangeTest, ElapsedUnitsConvertAndRefuseAndOutsideTheSetIsReported)
{
    GraphView t(Records(7200));  // two hours, one record a second
    CKVPCView& v = t.View();
    CViewState& st = t.St();
    // Whole range in tenths: 0.9 days (rounded up), 20 hours, 120 minutes.
    EXPECT_EQ(st.m_nRangeEnd[3], 1);
    EXPECT_EQ(st.m_nRangeEnd[4], 20);
    EXPECT_EQ(st.m_nRangeEnd[5], 1200);
    EXPECT_EQ(st.m_nRangeEnd[6], 71990);
    // Minutes: from 30.0 to 60.0, the other units follow.
    EXPECT_EQ(v.SetRangeStart(UNIT_MINUTES, 300), 0);
    EXPECT_EQ(v.SetRangeEnd(UNIT_MINUTES, 600), 0);
    EXPECT_EQ(st.m_nRangeStart[0], 1800);
    EXPECT_EQ(st.m_nRangeEnd[0], 3600);
    EXPECT_EQ(st.m_nRangeStart[4], 5);
    EXPECT_EQ(st.m_nRangeEnd[4], 10);
    EXPECT_EQ(st.m_nRangeEnd[6], 36000);
    // An end of 45 minutes in hours is 1 tenth, not 0: the end rounds up.
    EXPECT_EQ(v.SetRangeEnd(UNIT_MINUTES, 450), 0);
    EXPECT_EQ(st.m_nRangeEnd[4], 8);
    // A start not below the end and an end not above the start are refused.
    EXPECT_EQ(v.SetRangeStart(UNIT_MINUTES, 450), -1);
    EXPECT_EQ(v.SetRangeEnd(UNIT_MINUTES, 300), -1);
    EXPECT_EQ(v.SetRangeStart(UNIT_CLOCK, 10), 0);  // units 1 and 2 change nothing
    EXPECT_EQ(st.m_nRangeStart[0], 1800);
    // An end past the data: records counted on from the last by the period.
    EXPECT_EQ(v.SetRangeEnd(UNIT_HOURS, 30), 0);
    EXPECT_EQ(st.m_nRangeEnd[0], 7200 + 10800 - 7199);
    // Cursor in seconds past the data: the last record.
    EXPECT_EQ(v.SetCursorPos(UNIT_SECONDS, 999999), 0);
    EXPECT_EQ(st.m_nCursorPos[0], 7199);

    // A start after the last record: the redraw says the range is wrong.
    EXPECT_EQ(v.SetRangeEnd(UNIT_DAYS, 9), 0);
    EXPECT_EQ(v.SetRangeStart(UNIT_DAYS, 5), 0);
    EXPECT_EQ(st.m_nRangeStart[0], 7200);
    v.OnCommand(ID_GRAPH_REDRAW);
    t.Draw();
    QCoreApplication::processEvents();
    ASSERT_FALSE(t.ui.m_messages.empty());
    EXPECT_EQ(t.ui.m_messages.back(), QStringLiteral("横軸の設定に矛盾があります。"));
}

TEST(GraphFaultTest, PeriodZeroAndSetsOfMarksDrawInEveryUnit)
{
    fixture::SetSpec spec = Records(300);
    spec.nPeriodMs = 0;
    GraphView t(spec);
    QByteArray by = fixture::ReadBytes(fixture::Member(t.strPath, 1));
    for (int r = 0; r < 300; ++r)
        fixture::Put16(by, 256 + 2 * r, r % 2 ? 0x8000 : 0x7F00);
    fixture::WriteBytes(fixture::Member(t.strPath, 1), by);
    CViewState& st = t.St();
    for (int U = 0; U < TIME_UNITS; ++U) {
        SCOPED_TRACE(U);
        st.m_nTimeUnit = U;
        EXPECT_EQ(t.View().SetRangeEnd(U, U >= UNIT_DAYS ? 100000 : 400), 0);
        t.Draw();
        EXPECT_EQ(t.View().GraphLayout().bTraces, 1);
        EXPECT_EQ(t.View().SetCursorPos(U, 50), 0);
    }
}

// The current values row shows the sensor marks in its 6-character fields:
// the short mark as " short", not cut to "  shor".
TEST(GraphCursorTest, CurrentValuesShowTheMarksWhole)
{
    GraphView t(Records(100));
    for (const auto& [ch, nRaw] : {std::pair{1, 0x7F00}, {2, 0x8000}}) {
        QByteArray by = fixture::ReadBytes(fixture::Member(t.strPath, ch));
        fixture::Put16(by, 256, nRaw);
        fixture::WriteBytes(fixture::Member(t.strPath, ch), by);
    }
    ASSERT_EQ(t.doc.OpenDocumentFile(t.strPath), 1);
    t.View().OnCommand(ID_GRAPH_ALL);
    t.View().OnCommand(ID_VALUE_CURSOR);
    t.Draw();
    ASSERT_EQ(t.St().m_nCursorPos[0], 0);
    EXPECT_NE(t.dc.FindText(QStringLiteral(" short")), nullptr);
    EXPECT_NE(t.dc.FindText(QStringLiteral("  open")), nullptr);
    EXPECT_EQ(t.dc.FindText(QStringLiteral("  shor")), nullptr);
}
