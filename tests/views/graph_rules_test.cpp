// The graph's rules as tables of cases: value axes from the measured values
// only, time labels that never run into the end label.
#include "store/set_fixture.h"
#include "store/document.h"
#include "views/graph_axes.h"

#include <QTemporaryDir>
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
