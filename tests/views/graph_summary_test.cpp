// The graph of a long set through the block summary: the same points and the
// same pixels as reading every record, on time and point axes, with open and
// short marks, clamped samples, jumping and falling time stamps, sub-second
// periods and a member cut short; and far fewer records read. The summary
// itself: its size and how it follows appends and writes.
#include "view_fixture.h"
#include "store/record_cursor.h"
#include "store/set_summary.h"
#include "store/value_format.h"
#include "views/graph_axes.h"
#include "views/graph_painter.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <functional>

namespace {

const int N = 400000;

fixture::SetSpec LongSpec(uint32_t nPeriodMs = 1000)
{
    fixture::SetSpec spec;
    spec.nRecords = N;
    spec.nPeriodMs = nPeriodMs;
    for (int ch = 0; ch < 4; ++ch) {
        spec.nChannelFlag[ch] = 1;
        spec.nMax[ch] = 3000;
        spec.nMin[ch] = -3000;
    }
    return spec;
}

void Rewrite(const QString& strPath, int nRecordSize, const std::function<int64_t(int)>& f)
{
    QByteArray by = fixture::ReadBytes(strPath);
    for (int r = 0; r < N; ++r) {
        if (nRecordSize == 4)
            fixture::Put32(by, 256 + 4 * r, f(r));
        else
            fixture::Put16(by, 256 + 2 * r, int(f(r)));
    }
    fixture::WriteBytes(strPath, by);
}

// Samples that try the summary: noise with rare spikes, a slow sawtooth,
// open and short marks in runs, and long plateaus (ties everywhere) with
// steps on block edges.
void WritePatterns(const QString& strSet)
{
    uint32_t nSeed = 12345;
    Rewrite(fixture::Member(strSet, 1), 2, [&](int r) {
        nSeed = nSeed * 1103515245u + 12345u;
        const int nNoise = int((nSeed >> 16) % 1001) - 500;
        return r % 7919 == 0 ? 2900 : r % 6007 == 0 ? -2900 : nNoise;
    });
    Rewrite(fixture::Member(strSet, 2), 2, [](int r) { return (r % 40000) / 14 - 1400; });
    Rewrite(fixture::Member(strSet, 3), 2, [](int r) {
        if (r % 50000 >= 1000 && r % 50000 < 1300)
            return int(int16_t(RAW_OPEN));
        if (r % 70001 >= 500 && r % 70001 < 520)
            return int(RAW_SHORT);
        return (r / 100) % 600 - 300;
    });
    // Plateaus, and steps that fall on block edges.
    Rewrite(fixture::Member(strSet, 4), 2, [](int r) { return (r / 2560) % 3 == 0 ? 900 : (r / 3000) % 5 * 100; });
}

// A recorded drawing as comparable rows: kind, pen colour, points, text.
struct CDrawn {
    int nKind;
    QRgb rgb;
    std::vector<QPoint> points;
    QString strText;
    bool operator==(const CDrawn&) const = default;
};
std::vector<CDrawn> Drawn(const CRecordingDC& dc)
{
    std::vector<CDrawn> v;
    for (const CRecordingDC::CItem& item : dc.m_items) {
        std::vector<QPoint> pts = item.points;
        pts.push_back(item.pts[0]);
        pts.push_back(item.pts[1]);
        v.push_back({item.nKind, item.pen.rgb, pts, item.strText});
    }
    return v;
}
int Polylines(const std::vector<CDrawn>& v)
{
    return int(std::count_if(v.begin(), v.end(), [](const CDrawn& d) { return d.nKind == CRecordingDC::ITEM_POLYLINE; }));
}

QImage Image(const CKVPCDoc& doc, const CViewState& st, CPaintOptions opt, int nDpi)
{
    QImage image(nDpi * 8, nDpi * 5, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    CPainterDC dc(painter, nDpi, nDpi, opt.nTarget == TARGET_PRINT);
    dc.SetWindowOrg(-300, 200);
    DrawGraph(doc, st, dc, opt);
    return image;
}

struct Case {
    const char* pszName;
    uint32_t nPeriodMs;
    int nUnit;
    int nTimes;       // 0 steady, 1 a jump and a falling stretch, 2 two records a stamp
    int bNarrowAxis;  // most samples clamped onto the plot's edges
    int nCutAt;       // records channel 2 is cut to after the set was opened (0 not cut)
    int bLimits;      // warning limits on channels 1 to 4 (stretches outside marked)
};

}  // namespace

TEST(GraphSummaryTest, SamePointsAndPixelsAsReadingEveryRecord)
{
    const Case cases[] = {
        {"points", 1000, UNIT_POINTS, 0, 0, 0, 0},
        {"clock", 1000, UNIT_CLOCK, 0, 0, 0, 0},
        {"seconds, jumping and falling stamps", 1000, UNIT_SECONDS, 1, 0, 0, 0},
        {"minutes, narrow axis", 2000, UNIT_MINUTES, 0, 1, 0, 0},
        {"half-second period", 500, UNIT_SECONDS, 2, 0, 0, 0},
        {"member cut short", 1000, UNIT_POINTS, 0, 0, 250000, 0},
        {"member cut at a block's end", 1000, UNIT_POINTS, 0, 0, 900 * CSetSummary::BLOCK, 0},
        {"limits", 1000, UNIT_POINTS, 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        ViewOnSet t(LongSpec(c.nPeriodMs));
        WritePatterns(t.strPath);
        const int64_t nFirst = t.spec.nFirstTime;
        if (c.nTimes == 1)
            Rewrite(fixture::Member(t.strPath, 0), 4, [=](int r) {
                if (r >= 300000 && r < 300300)
                    return nFirst + 300000 - (r - 300000);  // a damaged stretch
                return nFirst + r + (r >= 150000 ? 5000 : 0);  // a pause in the recording
            });
        else if (c.nTimes == 2)
            Rewrite(fixture::Member(t.strPath, 0), 4, [=](int r) { return nFirst + r / 2; });
        ASSERT_EQ(t.doc.OpenDocumentFile(t.strPath), 1);
        t.View().OnCommand(ID_GRAPH_ALL);
        CViewState& st = t.View().State();
        t.Draw();
        st.m_nTimeUnit = c.nUnit;
        t.Draw();
        ASSERT_EQ(st.m_nPeriodMs, c.nPeriodMs);
        ASSERT_EQ(st.m_nTimeUnit, c.nUnit);
        if (c.bNarrowAxis) {
            st.m_nAxisMax[0] = 50;
            st.m_nAxisMin[0] = -50;
            AlignValueAxes(st);
        }
        if (c.bLimits) {
            for (int ch : {1, 2, 3, 4}) {
                st.m_limits[ch].bSet = st.m_limits[ch].bLow = st.m_limits[ch].bHigh = 1;
                st.m_limits[ch].dLow = -5.0;
                st.m_limits[ch].dHigh = 5.0;
            }
        }
        if (c.nCutAt) {
            QFile f(fixture::Member(t.strPath, 2));
            ASSERT_TRUE(f.resize(256 + 2 * int64_t(c.nCutAt)));
        }

        CPaintOptions every = CPaintOptions::Screen();
        every.traceDrawing = ETraceDrawing::ColumnsEveryRecord;
        t.dc.Clear();
        const CGraphLayout gEvery = DrawGraph(t.doc, st, t.dc, every);
        const std::vector<CDrawn> expected = Drawn(t.dc);
        t.dc.Clear();
        const CGraphLayout gSummary = DrawGraph(t.doc, st, t.dc, CPaintOptions::Screen());
        EXPECT_TRUE(Drawn(t.dc) == expected);
        ASSERT_GE(Polylines(expected), 4);
        EXPECT_EQ(gSummary.nOutsideMarks, gEvery.nOutsideMarks);
        if (c.bLimits) {
            EXPECT_GT(gEvery.nOutsideMarks, 0);
        }
        EXPECT_EQ(gEvery.nRecordsRead, int64_t(N) * 4);
        if (c.nTimes == 2)
            EXPECT_EQ(gSummary.nRecordsRead, gEvery.nRecordsRead);  // x needs every record there
        else
            EXPECT_LT(gSummary.nRecordsRead, gEvery.nRecordsRead * 3 / 4);

        // Pixels on the screen and on paper (wide pens at 300 dpi).
        EXPECT_EQ(Image(t.doc, st, CPaintOptions::Screen(), 96), Image(t.doc, st, every, 96));
        CPaintOptions printEvery = CPaintOptions::Print();
        printEvery.traceDrawing = ETraceDrawing::ColumnsEveryRecord;
        CViewState stPrint = st;
        stPrint.m_bPrinting = true;
        EXPECT_EQ(Image(t.doc, stPrint, CPaintOptions::Print(), 300), Image(t.doc, stPrint, printEvery, 300));
    }
}

TEST(GraphSummaryTest, SummaryIsSmallAndFollowsAppendsAndWrites)
{
    ViewOnSet t(LongSpec());
    CSetSummary& sum = t.doc.Summary();
    t.doc.UpdateSummary();
    const int64_t nSetBytes = int64_t(N) * (4 + 4 * 2);
    EXPECT_EQ(sum.Blocks(), N / CSetSummary::BLOCK);
    EXPECT_LE(sum.Bytes() * 100, nSetBytes);
    const int64_t nFirstRead = sum.RecordsRead();
    EXPECT_EQ(nFirstRead, int64_t(N / CSetSummary::BLOCK) * CSetSummary::BLOCK * 5);

    // Nothing changed: nothing read.
    t.doc.UpdateSummary();
    EXPECT_EQ(sum.RecordsRead(), nFirstRead);

    // A sample the document writes: its block and those after it are read
    // again, and the summary holds the new value.
    CRecordCursor cursor;
    ASSERT_EQ(cursor.Open(t.doc, CursorChannel(1)), FILE_OK);
    const int64_t b = 1000;
    ASSERT_EQ(t.doc.WriteSampleAt(1, uint32_t(b * CSetSummary::BLOCK + 7), 2999), FILE_OK);
    t.doc.UpdateSummary();
    EXPECT_EQ(sum.Max(1, b), 2999);
    EXPECT_EQ(sum.RecordsRead() - nFirstRead, (N / CSetSummary::BLOCK - b) * CSetSummary::BLOCK);

    // A member changed behind the document's back is read again whole.
    const int64_t nBefore = sum.RecordsRead();
    QByteArray by = fixture::ReadBytes(fixture::Member(t.strPath, 3));
    fixture::Put16(by, 256 + 2 * 5, -2999);
    fixture::WriteBytes(fixture::Member(t.strPath, 3), by);
    t.doc.UpdateSummary();
    EXPECT_EQ(sum.Min(3, 0), -2999);
    EXPECT_EQ(sum.RecordsRead() - nBefore, int64_t(N / CSetSummary::BLOCK) * CSetSummary::BLOCK);

    // More records (an acquisition appending): only the new blocks are read.
    const int64_t nAppendBefore = sum.RecordsRead();
    t.doc.SetRecordCount(N - 1000);  // as if the set had been shorter ...
    sum.Reset();
    t.doc.UpdateSummary();
    const int64_t nShort = sum.Blocks();
    t.doc.SetRecordCount(N);  // ... and had grown since
    const int64_t nMark = sum.RecordsRead();
    t.doc.UpdateSummary();
    EXPECT_EQ(sum.Blocks(), N / CSetSummary::BLOCK);
    EXPECT_EQ(sum.RecordsRead() - nMark, (sum.Blocks() - nShort) * CSetSummary::BLOCK * 5);
    EXPECT_GT(nMark, nAppendBefore);
}
