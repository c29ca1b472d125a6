#include "views/graph_axes.h"

#include "store/data_files.h"
#include "store/document.h"
#include "store/value_format.h"

#include <algorithm>
#include <QString>
#include <climits>

namespace {

// Top of an axis from the largest maximum a.
int AxisTop(int a)
{
    if (a <= -29500)
        return -29000;
    if (a <= 0)
        return a * 9 / 10;
    if (a < 29500)
        return a * 11 / 10;
    return 29500;
}

// Bottom of an axis from the smallest minimum a.
int AxisBottom(int a)
{
    if (a <= -29500)
        return -29500;
    if (a <= 0)
        return a * 11 / 10;
    if (a < 29500)
        return a * 9 / 10;
    return 29000;
}

// A header extreme that is no measured value: an open or short mark, or
// nothing a 16-bit sample could hold.
int IsMarkExtreme(int64_t n)
{
    return n < -32768 || n > 0xFFFF || IsMarkCode(int(n));
}

// A channel counts for its axis when it is used, belongs to the axis and
// holds a measured value: one of its header extremes is no mark (the first
// sample of an acquisition sets both extremes, later marks leave them).
int QualifiesForAxis(const CKVPCDoc& doc, int nAxis, int ch)
{
    if (doc.ChannelUsed(ch) != 1 || !doc.ChannelOnAxis(nAxis, ch))
        return 0;
    return !IsMarkExtreme(doc.HeaderMax(ch)) || !IsMarkExtreme(doc.HeaderMin(ch));
}

// Largest and smallest measured sample of channel ch read from its file,
// open and short samples left out. 0 when the file holds none.
int ScanValidExtremes(const CKVPCDoc& doc, int ch, int* pnMax, int* pnMin)
{
    CFileReader reader;
    if (reader.Open(doc.MemberPath(ch)) != FILE_OK)
        return 0;
    int bFound = 0;
    uint8_t by[SAMPLE_SIZE * 4096];
    for (int64_t r = 0; r < int64_t(doc.RecordCount()); r += 4096) {
        const int nWant = int(std::min<int64_t>(4096, doc.RecordCount() - r)) * SAMPLE_SIZE;
        int nRead = 0;
        reader.ReadAt(SET_HEADER_SIZE + r * SAMPLE_SIZE, by, nWant, &nRead);
        for (int k = 0; k + 1 < nRead; k += SAMPLE_SIZE) {
            const int v = RawValue(GetLe16(by + k));
            if (IsMarkCode(v))
                continue;
            *pnMax = bFound ? std::max(*pnMax, v) : v;
            *pnMin = bFound ? std::min(*pnMin, v) : v;
            bFound = 1;
        }
        if (nRead < nWant)
            break;
    }
    return bFound;
}

// The extremes of channel ch the axis is taken from: the header's when both
// are measured values, else those of its measured samples. 0 when it has none.
int ValidExtremes(const CKVPCDoc& doc, int ch, int* pnMax, int* pnMin)
{
    const int64_t nMax = doc.HeaderMax(ch), nMin = doc.HeaderMin(ch);
    if (!IsMarkExtreme(nMax) && !IsMarkExtreme(nMin)) {
        *pnMax = int(nMax);
        *pnMin = int(nMin);
        return 1;
    }
    return ScanValidExtremes(doc, ch, pnMax, pnMin);
}

// Divisors for ranges below 20 raw units.
const int kNarrow[20] = {20, 20, 10, 5, 5, 4, 2, 2, 2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1};
const int kSteps[] = {1,   2,   3,   4,   5,   6,   7,   8,   10,  12,  13,  15,  18,  20,  24,
                      25,  30,  35,  40,  45,  50,  60,  70,  80,  100, 120, 130, 150, 180, 200,
                      230, 250, 300, 350, 400, 450, 500, 600, 700, 800, 1000, 1200, 1300, 1500};

int Clamp(int64_t n)
{
    return int(std::clamp<int64_t>(n, INT_MIN / 2, INT_MAX / 2));
}

// a / b rounded towards minus infinity (b > 0).
int64_t FloorDiv(int64_t a, int64_t b)
{
    int64_t q = a / b;
    if (a % b != 0 && a < 0)
        --q;
    return q;
}

}  // namespace

int AxisExists(const CKVPCDoc& doc, int nAxis)
{
    for (int ch = 1; ch <= 8; ++ch)
        if (nAxis == 1 ? doc.ChannelUsed(ch) == 1 && doc.ChannelOnAxis(1, ch)
                       : QualifiesForAxis(doc, nAxis, ch))
            return 1;
    return 0;
}

void SetAxesFromData(const CKVPCDoc& doc, CViewState& st)
{
    for (int nAxis = 0; nAxis < 2; ++nAxis) {
        int bFound = 0;
        int nMax = 0, nMin = 0;
        for (int ch = 1; ch <= 8; ++ch) {
            int a = 0, b = 0;
            if (!QualifiesForAxis(doc, nAxis, ch) || !ValidExtremes(doc, ch, &a, &b))
                continue;
            if (!bFound) {
                nMax = a;
                nMin = b;
                st.m_nAxisDecimals[nAxis] = doc.Decimals(ch);
                bFound = 1;
            } else {
                nMax = std::max(nMax, a);
                nMin = std::min(nMin, b);
            }
        }
        int nTop = AxisTop(nMax);
        int nBottom = AxisBottom(nMin);
        if (!bFound || nTop <= nBottom) {
            nTop = nAxis == 0 ? 6000 : 10000;
            nBottom = 0;
        }
        st.m_nAxisMax[nAxis] = nTop;
        st.m_nAxisMin[nAxis] = nBottom;
    }
}

CValueAxisStep ValueAxisStep(const CViewState& st, int nAxis)
{
    CValueAxisStep r;
    int64_t nTop = st.m_nAxisMax[nAxis];
    int64_t nBottom = st.m_nAxisMin[nAxis];
    r.nTop = int(nTop);
    r.nBottom = int(nBottom);
    if (st.m_bEditMax[nAxis] || st.m_bEditMin[nAxis]) {
        r.nStep = 1;
        return r;
    }
    // Limits the wrong way round (from outside, never typed so) are read the
    // right way round rather than drawn upside down.
    if (nTop < nBottom)
        std::swap(nTop, nBottom);
    const int64_t nRange = nTop - nBottom;
    const int nAnchor = st.m_nAxisAnchor[nAxis];
    int64_t nStep = 0;
    if (nRange < 20) {
        const int v = kNarrow[nRange];
        if (nAnchor == 1)
            nBottom = nTop - 20 / v;
        else
            nTop = nBottom + 20 / v;
        nStep = -v;
    } else if (nAnchor == 0) {
        const int64_t c = (nRange + 19) / 20;
        nStep = 0;
        for (int n : kSteps)
            if (n >= c) {
                nStep = n;
                break;
            }
        // Beyond the table (ranges above 30000 raw units): whole 500s.
        if (nStep == 0)
            nStep = (c + 499) / 500 * 500;
        // The temperature axis starts at a whole step at or below its bottom.
        if (nAxis == 0)
            nBottom = FloorDiv(nBottom, nStep) * nStep;
        nTop = nBottom + 20 * nStep;
    } else {
        nStep = (nRange + 19) / 20;
        if (nAnchor == 1)
            nBottom = nTop - 20 * nStep;
        else
            nTop = nBottom + 20 * nStep;
    }
    r.nTop = Clamp(nTop);
    r.nBottom = Clamp(nBottom);
    r.nStep = int(nStep);
    return r;
}

void AlignValueAxes(CViewState& st)
{
    for (int nAxis = 0; nAxis < 2; ++nAxis) {
        const CValueAxisStep r = ValueAxisStep(st, nAxis);
        st.m_nAxisMax[nAxis] = r.nTop;
        st.m_nAxisMin[nAxis] = r.nBottom;
    }
}

CTimeAxisStep TimeAxisStep(const CViewState& st, double u)
{
    CTimeAxisStep r;
    const int U = st.m_nTimeUnit;
    const int s = st.m_nDisplaySize;
    int64_t S;
    if (U == UNIT_DATE || U == UNIT_CLOCK) {
        S = st.m_nRangeEnd[2] - st.m_nRangeStart[2];
        if (U == UNIT_DATE)
            S /= 3600;
    } else {
        S = st.m_nRangeEnd[U] - st.m_nRangeStart[U];
    }
    // A span of none (or a damaged set whose times run backwards) is one
    // unit wide, so the ticks always move right.
    if (S < 1)
        S = 1;
    r.nSpan = S;
    int64_t m = 1;
    if (S > 50) {
        const int64_t nWanted = S / 25;
        static const int64_t kMinor[] = {1,      2,      5,      10,      20,      25,      50,
                                         100,    200,    250,    500,     1000,    2000,    2500,
                                         5000,   10000,  20000,  25000,   50000,   100000,  200000,
                                         250000, 500000, 1000000, 2000000};
        m = 0;
        for (int64_t n : kMinor)
            if (n >= nWanted) {
                m = n;
                break;
            }
        // Past the list (spans of years in tenths of seconds): 5, 10, 20, 25, 50 ... million.
        for (int64_t nScale = 1000000; m == 0; nScale *= 10)
            for (int64_t n : {5 * nScale, 10 * nScale, 20 * nScale, 25 * nScale})
                if (m == 0 && n >= nWanted)
                    m = n;
    }
    r.nMinor = m;
    r.dPitch = double(int64_t(double(m) * s * 50 / double(S)));
    int nLabelWidth;
    if (U == UNIT_DATE || U == UNIT_CLOCK)
        nLabelWidth = 8 + 2;
    else if (U == UNIT_POINTS)
        nLabelWidth = int(QString::number(st.m_nRangeEnd[0]).size()) + 2;
    else
        nLabelWidth = int(QString::number(S / 10).size()) + 2 + 2;  // whole part, point, tenth
    const int kEvery[] = {1, 2, 5, 10, 20, 25, 50};
    r.nLabelEvery = 50;
    for (int e : kEvery)
        if (int64_t(e * r.dPitch) >= int64_t(nLabelWidth * u)) {
            r.nLabelEvery = e;
            break;
        }
    return r;
}
