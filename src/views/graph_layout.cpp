/*
 * Maps records, raw samples and the value cursor to logical plot coordinates. CRecordScale fixes
 * start, span and factor once from the view state, and XByTime then applies them per record.
 * CSampleScale does the same for values, with GraphSampleY as its one-off form. XByTime carries a
 * running time between calls for periods below one second, so a scale serves one pass over the
 * records in order.
 */
#include "views/graph_layout.h"

#include "views/numeric_table.h"

#include <algorithm>
#include <climits>

int CRecordScale::XByTime(int64_t k, int64_t t)
{
    const double s = m_s;
    double dx;
    if (m_nUnit == UNIT_POINTS) {
        dx = double(k - m_nStart) * m_dFactor;
    } else if (m_nPeriodMs >= 1000) {
        if (m_nUnit <= UNIT_CLOCK)
            dx = double(t - m_nStart) * m_dFactor;
        else
            dx = double(t - m_timeFirst - m_nStart) * m_dFactor;
    } else {
        // Time stamps of one second: records between them are spaced by the period.
        int64_t nMs, nSpanMs;
        if (m_nUnit <= UNIT_CLOCK) {
            nMs = (t - m_nStart) * 1000;
            nSpanMs = m_nSpan * 1000;
        } else {
            nMs = (t - m_timeFirst - m_nStart) * 1000;
            nSpanMs = m_nSpan * 100;
        }
        // The stamp takes over only when it is a full second ahead. With a 250 ms period, records
        // stamped 10 s run 10000, 10250, 10500, 10750, and the next, stamped 11 s, continues at
        // 11000.
        if (nMs >= m_nRunningMs + 1000)
            m_nRunningMs = nMs;
        dx = double(m_nRunningMs) * s * 50 / double(nSpanMs);
        m_nRunningMs += m_nPeriodMs;
    }
    // Times that run backwards in a damaged set stay inside the plot too.
    const double x = std::clamp(m_nLeft + dx, double(INT_MIN / 4), double(INT_MAX / 4));
    return std::clamp(Rnd(x), m_nLeft, m_nRight);
}


CRecordScale::CRecordScale(const CViewState& st, const CGraphLayout& g)
    : m_nUnit(st.m_nTimeUnit), m_nLeft(g.nLeft), m_nRight(g.nRight), m_s(st.m_nDisplaySize),
      m_nPeriodMs(st.m_nPeriodMs), m_timeFirst(st.m_timeFirst)
{
    const int U = m_nUnit;
    if (U == UNIT_POINTS) {
        m_nStart = st.m_nRangeStart[0];
        m_nSpan = std::max<int64_t>(st.m_nRangeEnd[0] - st.m_nRangeStart[0], 1);
    } else if (U == UNIT_DATE || U == UNIT_CLOCK) {
        m_nStart = st.m_nRangeStart[2];
        // Start and end on one time stamp: one second wide.
        m_nSpan = std::max<int64_t>(st.m_nRangeEnd[2] - st.m_nRangeStart[2], 1);
    } else {
        static const int64_t kUnitSeconds[TIME_UNITS] = {0, 0, 0, 86400, 3600, 60, 1};
        const int64_t nUnit = kUnitSeconds[U];
        m_nStart = st.m_nRangeStart[U] * nUnit / 10;  // seconds
        // Limits are in tenths of the unit. Hours 0 to 25 (2.5 h) give a span of 90000 tenths of a
        // second, hence the 500 in the factor: at s = 100, 9000 s land on 5000, the full width.
        m_nSpan = std::max<int64_t>((st.m_nRangeEnd[U] - st.m_nRangeStart[U]) * nUnit, 1);  // tenths
    }
    m_dFactor = double(m_s) * (IsElapsed() ? 500 : 50) / double(m_nSpan);
}

CSampleScale::CSampleScale(const CGraphLayout& g, int nTop, int nBottom)
    : m_nTop(g.nTop), m_nBottom(g.nBottom), m_nAxisBottom(nBottom),
      m_dFactor(double(g.nDisplaySize) * 30 / double(std::max<int64_t>(int64_t(nTop) - nBottom, 1)))
{
}

int GraphSampleY(const CGraphLayout& g, int nTop, int nBottom, int nRaw)
{
    return CSampleScale(g, nTop, nBottom).Y(nRaw);
}

int GraphCursorX(const CViewState& st, const CGraphLayout& g)
{
    const int U = st.m_nTimeUnit == UNIT_DATE ? UNIT_CLOCK : st.m_nTimeUnit;
    int64_t a, nSpan;
    if (U < UNIT_DAYS) {
        a = st.m_nCursorPos[U] - st.m_nRangeStart[U];
        nSpan = st.m_nRangeEnd[U] - st.m_nRangeStart[U];
    } else {
        static const int64_t kUnitSeconds[TIME_UNITS] = {0, 0, 0, 86400, 3600, 60, 1};
        const int64_t nStart = st.m_nRangeStart[U] * kUnitSeconds[U];
        const int64_t nEnd = st.m_nRangeEnd[U] * kUnitSeconds[U];
        nSpan = nEnd - nStart;
        // Elapsed units are compared in tenths of a second, so the cursor's seconds are multiplied
        // by ten.
        a = 10 * (st.m_nCursorPos[2] - st.m_timeFirst) - nStart;
    }
    if (a < 0)
        return g.nLeft;
    // An empty span is caught here, before the division.
    if (nSpan <= 0 || a > nSpan)
        return g.nRight;
    return g.nLeft + int(a * (g.nRight - g.nLeft) / nSpan);
}
