// The graph's rules as tables of cases: value axes from the measured values
// only, time labels that never run into the end label, the printed graph
// filling its page.
#include "view_fixture.h"
#include "views/graph_axes.h"
#include "views/graph_painter.h"
#include "views/print_job.h"
#include "views/view_range.h"

#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace {

// What one channel's samples hold: measured values (channel 1 25.3..26.1,
// channel 2 24.0..27.0), marks only, or both.
enum { MEASURED, ALL_OPEN, ALL_SHORT, OPEN_FIRST, SHORT_MIXED, OPEN_LAST };

int SampleOfKind(int nKind, int k, int r)
{
    const int nMeasured = k == 0 ? 253 + r % 9 : 240 + r % 31;
    switch (nKind) {
    case ALL_OPEN: return 0x8000;
    case ALL_SHORT: return 0x7F00;
    case OPEN_FIRST: return r < 5 ? 0x8000 : nMeasured;
    case SHORT_MIXED: return r == 0 ? 0x7F00 : r % 2 ? 0x7F03 : nMeasured;
    case OPEN_LAST: return r >= 290 ? 0x8001 : nMeasured;
    }
    return nMeasured;
}

struct ChannelCase {
    int nKind;
    int nHeaderMax, nHeaderMin;
};

}  // namespace

TEST(GraphAxisRuleTest, ValueAxesComeFromMeasuredValuesOnly)
{
    const int O = 0x8000, S = 0x7F00;
    struct Case {
        const char* pszWhat;
        int nModel;
        ChannelCase ch1, ch2;
        int nAxis, nTop, nBottom, bExists;
    } const cases[] = {
        // Channel 1 measures 25.3..26.1 °C: 28.7 / 22.7 whatever channel 2 does.
        {"open channel", 0x0A, {MEASURED, 261, 253}, {ALL_OPEN, O, O}, 0, 287, 227, 1},
        {"shorted channel", 0x0A, {MEASURED, 261, 253}, {ALL_SHORT, S, S}, 0, 287, 227, 1},
        {"open min sign-extended", 0x0A, {MEASURED, 261, 253}, {ALL_OPEN, O, -32768}, 0, 287, 227, 1},
        // Channel 2 opens at first, then measures 24.0..27.0: the header keeps
        // the mark as maximum, the samples give the range.
        {"open first samples", 0x0A, {MEASURED, 261, 253}, {OPEN_FIRST, O, 240}, 0, 297, 216, 1},
        {"short first sample", 0x0A, {MEASURED, 261, 253}, {SHORT_MIXED, S, 240}, 0, 297, 216, 1},
        {"only channel measures late", 0x0A, {ALL_OPEN, O, O}, {OPEN_FIRST, O, 240}, 0, 297, 216, 1},
        // Open at the end only: the header extremes are measured values.
        {"open last samples", 0x0A, {MEASURED, 261, 253}, {OPEN_LAST, 270, 240}, 0, 297, 216, 1},
        {"nothing measured", 0x0A, {ALL_OPEN, O, O}, {ALL_SHORT, S, S}, 0, 6000, 0, 0},
        // The voltage axis leaves marks out the same way.
        {"open voltage channel", 0x0C, {ALL_OPEN, O, O}, {MEASURED, 100, -50}, 1, 110, -55, 1},
        {"no measured voltage", 0x0C, {ALL_OPEN, O, O}, {ALL_SHORT, O, S}, 1, 10000, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        QTemporaryDir dir;
        const QString strPath = dir.filePath(QStringLiteral("RUN.cvt"));
        fixture::SetSpec spec;
        spec.nModel = c.nModel;
        spec.nRecords = 300;
        const ChannelCase chans[2] = {c.ch1, c.ch2};
        for (int k = 0; k < 2; ++k) {
            spec.nMax[k] = chans[k].nHeaderMax;
            spec.nMin[k] = chans[k].nHeaderMin;
            spec.nDecimals[k] = 1;
        }
        fixture::WriteSet(strPath, spec);
        for (int k = 0; k < 2; ++k) {
            QByteArray by = fixture::ReadBytes(fixture::Member(strPath, k + 1));
            for (int r = 0; r < spec.nRecords; ++r)
                fixture::Put16(by, 256 + 2 * r, SampleOfKind(chans[k].nKind, k, r));
            fixture::WriteBytes(fixture::Member(strPath, k + 1), by);
        }
        CKVPCDoc doc;
        ASSERT_EQ(doc.OpenDocumentFile(strPath), 1);
        CViewState st;
        SetAxesFromData(doc, st);
        EXPECT_EQ(st.m_nAxisMax[c.nAxis], c.nTop);
        EXPECT_EQ(st.m_nAxisMin[c.nAxis], c.nBottom);
        EXPECT_EQ(AxisExists(doc, c.nAxis), c.bExists);
    }
}

TEST(GraphTimeLabelRuleTest, LabelsNeverComeWithinOneCharacterOfTheEndLabel)
{
    // Ends that used to run into their last step label ("240249",
    // "3200032766", "280.0299.0") and a spread of others, in every unit and
    // at three display sizes.
    std::vector<int64_t> ends = {249, 299, 2999, 32766, 1001, 60, 51};
    for (int64_t n = 100; n < 1300; n += 37)
        ends.push_back(n);
    fixture::SetSpec spec;
    spec.nRecords = 1200;
    ViewOnSet t(spec);
    t.View().OnCommand(ID_GRAPH_ALL);
    t.Draw();
    for (int s : {50, 100, 180}) {
        for (int U = 0; U < TIME_UNITS; ++U) {
            for (int64_t nEnd : ends) {
                SCOPED_TRACE(testing::Message() << "size " << s << " unit " << U << " end " << nEnd);
                CViewState st = t.View().State();
                st.m_nDisplaySize = s;
                ASSERT_EQ(RangeSetEnd(t.doc, st, UNIT_POINTS, nEnd), 0);
                st.m_nTimeUnit = U;
                CRecordingDC dc;
                const CGraphLayout g = DrawGraph(t.doc, st, dc);
                const double u = g.U();
                const int y = -(g.nBottom + Rnd(0.75 * g.H()));
                std::vector<std::pair<int, QString>> labels;
                for (const CRecordingDC::CItem& item : dc.m_items)
                    if (item.nKind == CRecordingDC::ITEM_TEXT && item.pts[0].y() == y)
                        labels.push_back({item.pts[0].x(), item.strText});
                std::sort(labels.begin(), labels.end());
                ASSERT_GE(labels.size(), 1u);
                for (size_t i = 1; i < labels.size(); ++i)
                    EXPECT_GE(labels[i].first, labels[i - 1].first + (labels[i - 1].second.size() + 1) * u - 1)
                        << labels[i - 1].second.toStdString() << " | " << labels[i].second.toStdString();
                // The end label stands out of the plot by one character (two
                // for the times of day and dates), never more.
                const int nOut = U == UNIT_DATE || U == UNIT_CLOCK ? 2 : 1;
                EXPECT_LE(labels.back().first + labels.back().second.size() * u, g.nRight + nOut * u + 1);
                if (U == UNIT_POINTS) {
                    // The end label is there, last; every label a record number up to it.
                    EXPECT_EQ(labels.back().second, QString::number(nEnd));
                    for (const auto& l : labels) {
                        bool bOk = false;
                        EXPECT_LE(l.second.toLongLong(&bOk), nEnd);
                        EXPECT_TRUE(bOk) << l.second.toStdString();
                    }
                }
            }
        }
    }
}

TEST(GraphPageFitRuleTest, PrintedGraphFillsThePageWidthAndStaysOnIt)
{
    // A4 with a quarter-inch margin, upright and on its side, and a narrow
    // letter page; logical units (0.001 inch).
    const QSize areas[] = {{7770, 11190}, {11190, 7770}, {8000, 10500}};
    fixture::SetSpec spec;
    spec.nRecords = 300;
    ViewOnSet t(spec);
    t.View().OnCommand(ID_GRAPH_ALL);
    t.Draw();
    for (int s : {50, 100, 180, 200}) {
        for (QSize area : areas) {
            SCOPED_TRACE(testing::Message() << "size " << s << " area " << area.width() << "x" << area.height());
            t.View().State().m_nDisplaySize = s;
            t.View().State().m_bValueCursor = s == 200;  // the cursor strip stands out most
            CPrintJob job(t.doc, t.View().State());
            CRecordingDC dcMeasure(1200, 1200, 1);
            const CPageFit fit = job.PageFit(dcMeasure, 1, area);
            const double f = fit.dScale;
            job.Begin();
            CRecordingDC dc(1200, 1200, 1);
            job.PrintPage(dc, 1, fit);
            job.End();
            // The bounding box of everything drawn, in page units below and
            // right of the printable area's corner.
            double x1 = 1e9, y1 = 1e9, x2 = -1e9, y2 = -1e9;
            const auto add = [&](const CRecordingDC::CItem& item, QPoint pt) {
                const double x = pt.x() - item.ptWindowOrg.x(), y = item.ptWindowOrg.y() - pt.y();
                x1 = std::min(x1, x), x2 = std::max(x2, x), y1 = std::min(y1, y), y2 = std::max(y2, y);
            };
            for (const CRecordingDC::CItem& item : dc.m_items) {
                for (QPoint pt : item.points)
                    add(item, pt);
                if (item.nKind == CRecordingDC::ITEM_POLYLINE || item.nKind == CRecordingDC::ITEM_POLYGON)
                    continue;
                add(item, item.pts[0]);
                if (item.nKind == CRecordingDC::ITEM_TEXT)
                    add(item, item.pts[0] + QPoint(item.sizeText.width(), -item.sizeText.height()));
                else
                    add(item, item.pts[1]);
            }
            EXPECT_GE(x1 * f, 0);
            EXPECT_GE(y1 * f, 0);
            EXPECT_LE(x2 * f, area.width());
            EXPECT_LE(y2 * f, area.height());
            EXPECT_GE((x2 - x1) * f, 0.93 * area.width());
        }
    }
    // A table page keeps its own size.
    t.View().OnCommand(ID_NUMERIC_TABLE);
    t.Draw();
    CPrintJob job(t.doc, t.View().State());
    CRecordingDC dcMeasure(1200, 1200, 1);
    const CPageFit fit = job.PageFit(dcMeasure, 2, areas[0]);
    EXPECT_EQ(fit.dScale, 1.0);
    EXPECT_EQ(fit.nGraphOrgX, -300);
}

// Channel chips: each in its trace's colour of the target drawn (white as
// silver, a hidden trace's chip white), its text black or white for contrast.
TEST(GraphRules, ChannelChipsTakeTheirTracesColourAndReadableText)
{
    fixture::SetSpec spec;
    spec.nRecords = 50;
    for (int& n : spec.nChannelFlag)
        n = 1;
    ViewOnSet t(spec);
    t.View().OnCommand(ID_GRAPH_ALL);
    t.Draw();
    const struct {
        int nTarget, ch, nIndex, bShown;
        QRgb rgbChip, rgbText;
    } cases[] = {
        {TARGET_SCREEN, 1, 0, 1, qRgb(192, 192, 192), qRgb(0, 0, 0)},  // white trace
        {TARGET_SCREEN, 2, 5, 1, qRgb(0, 0, 255), qRgb(255, 255, 255)},
        {TARGET_SCREEN, 3, 3, 1, qRgb(255, 255, 0), qRgb(0, 0, 0)},
        {TARGET_SCREEN, 4, 5, 0, qRgb(255, 255, 255), qRgb(0, 0, 0)},  // hidden
        {TARGET_PRINT, 5, 9, 1, qRgb(128, 0, 0), qRgb(255, 255, 255)},
        {TARGET_PRINT, 6, 6, 1, qRgb(0, 255, 255), qRgb(0, 0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ch);
        CViewState st = t.View().State();
        ReadLineSettings(st);
        // The other target white, so only the one drawn can give the colour.
        st.m_nLineColor[c.nTarget][c.ch] = c.nIndex;
        st.m_nLineColor[1 - c.nTarget][c.ch] = 0;
        st.m_bChannelShown[c.ch] = c.bShown;
        st.m_bPrinting = c.nTarget == TARGET_PRINT;
        CRecordingDC dc(100, 100, st.m_bPrinting);
        DrawGraph(t.doc, st, dc, c.nTarget == TARGET_PRINT ? CPaintOptions::Print() : CPaintOptions::Screen());
        const CRecordingDC::CItem* pChip = nullptr;
        for (const CRecordingDC::CItem& item : dc.m_items)
            if (item.nKind == CRecordingDC::ITEM_TEXT && item.strText == QString::number(c.ch) + QStringLiteral("ch"))
                pChip = &item;
        ASSERT_NE(pChip, nullptr);
        EXPECT_EQ(pChip->rgbBk | 0xFF000000u, c.rgbChip);
        EXPECT_EQ(pChip->rgbText | 0xFF000000u, c.rgbText);
    }
}
