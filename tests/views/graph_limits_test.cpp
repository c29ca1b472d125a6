// Warning limits on the graph: each limit a dashed line in the channel's
// colour where the value axis holds it, the stretches outside marked along
// the plot's foot (open and short samples end a stretch).
#include "view_fixture.h"
#include "analysis/limits.h"
#include "views/graph_painter.h"

#include <algorithm>

namespace {

// Channel 1 (two decimals, 40 records): 10.00, above 20.00 at 10..14, an
// open sample at 20, below 0.00 at 21..24 and 26, 10.00 elsewhere.
int Sample(int r)
{
    if (r >= 10 && r <= 14)
        return 2200;
    if (r == 20)
        return 0x8000;
    if ((r >= 21 && r <= 24) || r == 26)
        return -100;
    return 1000;
}

struct LimitsOnGraph : ViewOnSet {
    LimitsOnGraph() : ViewOnSet(Spec())
    {
        QByteArray by = fixture::ReadBytes(fixture::Member(strPath, 1));
        for (int r = 0; r < 40; ++r)
            fixture::Put16(by, 256 + 2 * r, Sample(r));
        fixture::WriteBytes(fixture::Member(strPath, 1), by);
        EXPECT_EQ(doc.OpenDocumentFile(strPath), 1);
        View().OnCommand(ID_GRAPH_ALL);
        Draw();
    }
    static fixture::SetSpec Spec()
    {
        fixture::SetSpec spec;
        spec.nRecords = 40;
        spec.nMax[0] = 2400;
        spec.nMin[0] = -200;
        return spec;
    }
    QRgb Colour(int ch) const { return PaletteColor(pView->State().m_nLineColor[TARGET_SCREEN][ch]); }
};

CChannelLimits Limits(int bSet, int bLow, double dLow, int bHigh, double dHigh)
{
    CChannelLimits l;
    l.bSet = bSet;
    l.bLow = bLow;
    l.dLow = dLow;
    l.bHigh = bHigh;
    l.dHigh = dHigh;
    return l;
}

}  // namespace

TEST(GraphLimitsTest, DashedLinesInTheChannelColourAndMarkedStretches)
{
    LimitsOnGraph t;
    const struct {
        CChannelLimits lim;
        std::vector<int> lineRaw;  // raw values of the lines drawn
        int nMarks;                // stretches outside marked
    } kCases[] = {
        {Limits(1, 1, 0, 1, 20), {0, 2000}, 3},  // above 10..14; below 21..24 and 26
        {Limits(1, 0, 0, 1, 20), {2000}, 1},
        {Limits(1, 1, 0, 1, 200), {0}, 2},            // HI above the axis: no line, nothing above it
        {Limits(0, 1, 0, 1, 20), {}, 0},              // not ticked: nothing
    };
    for (const auto& c : kCases) {
        t.View().State().m_limits[1] = c.lim;
        t.Draw();
        const CGraphLayout& g = t.View().GraphLayout();
        std::vector<int> ys;
        for (const CRecordingDC::CItem* pItem : t.dc.Items(CRecordingDC::ITEM_LINE))
            if (pItem->pen.nStyle == PEN_DASH) {
                EXPECT_EQ(pItem->pen.rgb, t.Colour(1));
                EXPECT_EQ(pItem->pts[0].x(), g.nLeft);
                EXPECT_EQ(pItem->pts[1].x(), g.nRight);
                ys.push_back(pItem->pts[0].y());
            }
        std::vector<int> want;
        for (int nRaw : c.lineRaw)
            want.push_back(GraphSampleY(g, g.axis[0].nTop, g.axis[0].nBottom, nRaw));
        EXPECT_EQ(ys, want) << c.lim.dHigh;
        EXPECT_EQ(g.nLimitLines, int(want.size()));

        int nMarks = 0;
        for (const CRecordingDC::CItem* pItem : t.dc.Items(CRecordingDC::ITEM_FILL))
            if (pItem->rgbFill == t.Colour(1) && std::max(pItem->pts[0].y(), pItem->pts[1].y()) <= -g.nBottom + 100 &&
                std::min(pItem->pts[0].y(), pItem->pts[1].y()) >= -g.nBottom - 100)
                ++nMarks;
        EXPECT_EQ(nMarks, c.nMarks) << c.lim.dHigh;
        EXPECT_EQ(g.nOutsideMarks, c.nMarks);
    }
}

TEST(GraphLimitsTest, StretchesSpanTheirRecordsAndCloseOnesMerge)
{
    LimitsOnGraph t;
    t.View().State().m_limits[1] = Limits(1, 1, 0, 1, 20);
    t.Draw();
    const CGraphLayout& g = t.View().GraphLayout();
    std::vector<std::pair<int, int>> spans;
    for (const CRecordingDC::CItem* pItem : t.dc.Items(CRecordingDC::ITEM_FILL))
        if (pItem->rgbFill == t.Colour(1) && pItem->pts[1].y() == -g.nBottom)
            spans.emplace_back(pItem->pts[0].x(), pItem->pts[1].x());
    // Records 10..14, 21..24 and 26.
    const auto x = [&](int r) { return g.nLeft + (g.nRight - g.nLeft) * r / 39; };
    ASSERT_EQ(spans.size(), 3u);
    EXPECT_NEAR(spans[0].first, x(10), 2);
    EXPECT_NEAR(spans[0].second, x(14), 2);
    EXPECT_NEAR(spans[1].first, x(21), 2);
    EXPECT_NEAR(spans[1].second, x(24), 2);
    EXPECT_NEAR(spans[2].first, x(26), 2);
    EXPECT_EQ(spans[2].second, spans[2].first + g.nPixelX);

    // Drawn so small that records 21..26 share pixel columns: one mark.
    t.View().State().m_nDisplaySize = 2;
    t.Draw();
    EXPECT_LE(t.View().GraphLayout().nOutsideMarks, 2);
}

// A set opened brings the limits kept for it (else the default of new sets),
// and the graph draws them.
TEST(GraphLimitsTest, AnOpenedSetBringsItsKeptLimits)
{
    LimitsOnGraph t;
    CChannelLimits kept[9];
    kept[1] = Limits(1, 1, 0, 1, 20);
    SaveSetLimits(t.strPath, kept);
    ASSERT_EQ(t.doc.OpenDocumentFile(t.strPath), 1);
    t.Draw();
    t.View().OnCommand(ID_GRAPH_ALL);
    t.Draw();
    EXPECT_EQ(t.View().State().m_limits[1].bSet, 1);
    EXPECT_EQ(t.View().State().m_limits[1].dHigh, 20);
    EXPECT_EQ(t.View().GraphLayout().nLimitLines, 2);
    const CChannelLimits none[9];
    SaveSetLimits(t.strPath, none);
}
