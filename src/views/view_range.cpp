// The displayed time range and the value cursor, kept in several time units
// at once: element 0 a record index, element 2 an absolute time, elements 3..6
// the time since record 0 in tenths of days, hours, minutes and seconds.
// Element 1 of the range arrays holds the flags of the typed start and end.
//
// Record times are read straight from the time file, so no paging window
// moves while a range or cursor is set.
#include "views/view_range.h"

#include "platform/translation.h"
#include "store/data_files.h"
#include "store/document.h"
#include "views/view_state.h"

#include <algorithm>
#include <vector>

namespace {

// Seconds of one unit 3..6.
const int64_t kUnitSeconds[TIME_UNITS] = {0, 0, 0, 86400, 3600, 60, 1};

int IsElapsedUnit(int U)
{
    // Relies on the elapsed units being consecutive values, the same 3..6 that index the range and
    // cursor arrays.
    return U >= UNIT_DAYS && U <= UNIT_SECONDS;
}

// A period of 0 (a damaged header) counts as one second.
uint32_t PeriodOf(const CViewState& st)
{
    return st.m_nPeriodMs ? st.m_nPeriodMs : 1000;
}

int LastRecordTime(const CKVPCDoc& doc, const CViewState& st, int64_t* pnTime)
{
    *pnTime = st.m_timeFirst;
    // The count is tested first because it is unsigned: with no records, count - 1 would wrap
    // around. On failure *pnTime still holds the time of record 0, set above.
    return doc.RecordCount() > 0 && ReadRecordTime(doc, doc.RecordCount() - 1, pnTime);
}

// Records beyond the last one that a time e seconds past the last record reaches.
int64_t RecordsBeyond(const CViewState& st, int64_t e)
{
    const uint32_t nPeriod = PeriodOf(st);
    // Periods of a second or more divide by whole seconds, so 7 s at 2000 ms reach 3 records.
    // Shorter ones scale to milliseconds first, which also avoids dividing by zero: 3 s at 500 ms
    // reach 6.
    if (nPeriod >= 1000)
        return e / (nPeriod / 1000);
    return e * 1000 / nPeriod;
}

// v in tenths of unit U into the four elapsed units (bEnd: rounded up).
void ConvertElapsed(int U, int64_t v, int bEnd, int64_t* pnArray)
{
    const auto down = [&](int64_t nDivisor) {
        int64_t q = v / nDivisor;
        if (bEnd && v % nDivisor != 0)
            ++q;
        return q;
    };
    // Finer units are exact products, coarser ones go through down(). For example, 25 tenths of an
    // hour become 1500 tenths of a minute and 90000 of a second, but 1 tenth of a day for a start
    // and 2 for an end, so a rounded range still covers what was typed.
    switch (U) {
    case UNIT_DAYS:
        pnArray[3] = v;
        pnArray[4] = 24 * v;
        pnArray[5] = 1440 * v;
        pnArray[6] = 86400 * v;
        break;
    case UNIT_HOURS:
        pnArray[3] = down(24);
        pnArray[4] = v;
        pnArray[5] = 60 * v;
        pnArray[6] = 3600 * v;
        break;
    case UNIT_MINUTES:
        pnArray[3] = down(1440);
        pnArray[4] = down(60);
        pnArray[5] = v;
        pnArray[6] = 60 * v;
        break;
    default:
        pnArray[3] = down(86400);
        pnArray[4] = down(3600);
        pnArray[5] = down(60);
        pnArray[6] = v;
        break;
    }
}

// Seconds from record 0 of v tenths of unit U.
int64_t OffsetSeconds(int U, int64_t v)
{
    // The factors are the seconds in a tenth of the unit: 15 tenths of a minute are 90 s. For
    // seconds the division drops the fraction, as record times are whole seconds.
    switch (U) {
    case UNIT_DAYS: return v * 8640;
    case UNIT_HOURS: return v * 360;
    case UNIT_MINUTES: return v * 6;
    default: return v / 10;
    }
}

}  // namespace

int ReadRecordTime(const CKVPCDoc& doc, uint32_t nRecord, int64_t* pnTime)
{
    uint8_t by[TIME_RECORD_SIZE];
    const int64_t nOffset = SET_HEADER_SIZE + int64_t(nRecord) * TIME_RECORD_SIZE;
    // A failed read leaves *pnTime untouched. Callers rely on this: they preset it with a fallback
    // time and often ignore the result.
    if (ReadFileAt(doc.MemberPath(0), nOffset, by, TIME_RECORD_SIZE, nullptr, nullptr) != FILE_OK)
        return 0;
    *pnTime = int32_t(GetLe32(by));
    return 1;
}

// Scans forward in blocks of SET_WINDOW records through one buffer of its own. It stops at the
// first match and does not need the times to be sorted, but the cost grows with the position of
// the match.
uint32_t FindRecordAtOrAfter(const CKVPCDoc& doc, int64_t nTarget)
{
    const uint32_t N = doc.RecordCount();
    std::vector<uint8_t> by(size_t(SET_WINDOW) * TIME_RECORD_SIZE);
    const QString strPath = doc.MemberPath(0);
    for (uint32_t nBlock = 0; nBlock < N; nBlock += SET_WINDOW) {
        const int n = int(std::min<uint32_t>(SET_WINDOW, N - nBlock));
        int nRead = 0;
        ReadFileAt(strPath, SET_HEADER_SIZE + int64_t(nBlock) * TIME_RECORD_SIZE, by.data(),
                   n * TIME_RECORD_SIZE, &nRead, nullptr);
        // Only complete records count, so a partly read one at the end is ignored. A read that
        // delivers nothing leaves nRead at 0 and ends the search with N.
        const int nRecords = std::min(n, nRead / TIME_RECORD_SIZE);
        for (int i = 0; i < nRecords; ++i)
            if (int32_t(GetLe32(&by[size_t(i) * TIME_RECORD_SIZE])) >= nTarget)
                return nBlock + uint32_t(i);
        if (nRecords < n)
            break;  // a short time file: the rest is not there
    }
    return N;
}

void SetElapsedFromTime(const CViewState& st, int64_t* pnArray, int64_t nTime, int bEnd)
{
    const int64_t d = nTime - st.m_timeFirst;
    const int64_t nDivisor[3] = {8640, 360, 6};
    for (int i = 0; i < 3; ++i) {
        int64_t q = d / nDivisor[i];
        // An end that falls in the first tenth still becomes 1, so it stays above a start of 0.
        // With d = 400 s an end gets 1, 2 and 67 tenths of days, hours and minutes, a start 0, 1
        // and 66; the seconds are exact at 4000.
        if (bEnd && (q == 0 || d % nDivisor[i] != 0))
            ++q;
        pnArray[3 + i] = q;
    }
    pnArray[6] = 10 * d;
}

int RangeSetStart(const CKVPCDoc& doc, CViewState& st, int U, int64_t v)
{
    const uint32_t N = doc.RecordCount();
    if (U == UNIT_POINTS) {
        // The checks come before the first write, so a refused value leaves the range as it was.
        if (v < 0 || v >= int64_t(N) || !(v < st.m_nRangeEnd[0] || st.m_nRangeSelect != 0))
            return -1;
        int64_t t = st.m_timeFirst;
        ReadRecordTime(doc, uint32_t(v), &t);
        st.m_nRangeStart[0] = v;
        st.m_nRangeStart[2] = t;
        SetElapsedFromTime(st, st.m_nRangeStart, t, 0);
        return 0;
    }
    if (!IsElapsedUnit(U))
        return 0;
    if (v < 0 || (st.m_nRangeSelect == 0 && v >= st.m_nRangeEnd[U]))
        return -1;
    // The elapsed elements keep the typed value, while elements 0 and 2 below come from the record
    // found. The two can therefore differ by the gap up to that record.
    ConvertElapsed(U, v, 0, st.m_nRangeStart);
    const int64_t nTarget = st.m_timeFirst + OffsetSeconds(U, v);
    const uint32_t nRecord = FindRecordAtOrAfter(doc, nTarget);
    int64_t t = nTarget;
    // When no record is that late, nRecord is N and t stays at the requested time.
    if (nRecord < N)
        ReadRecordTime(doc, nRecord, &t);
    st.m_nRangeStart[0] = nRecord;
    st.m_nRangeStart[2] = t;
    return 0;
}

int RangeSetEnd(const CKVPCDoc& doc, CViewState& st, int U, int64_t v)
{
    const uint32_t N = doc.RecordCount();
    if (U == UNIT_POINTS) {
        if (v <= st.m_nRangeStart[0])
            return -1;
        int64_t t = st.m_timeFirst;
        if (v < int64_t(N)) {
            ReadRecordTime(doc, uint32_t(v), &t);
        } else {
            // Past the data the time is extrapolated from the last record: with 100 records and a
            // 2000 ms period, v = 105 gives the last time plus 10 s, and v = 100 gives the last
            // time itself.
            LastRecordTime(doc, st, &t);
            const int64_t nBeyond = v - int64_t(N);
            const uint32_t nPeriod = PeriodOf(st);
            if (nPeriod >= 900)
                t += nBeyond * (nPeriod / 1000);
            else
                t += nBeyond * nPeriod / 1000;
        }
        st.m_nRangeEnd[0] = v;
        st.m_nRangeEnd[2] = t;
        SetElapsedFromTime(st, st.m_nRangeEnd, t, 1);
        return 0;
    }
    if (!IsElapsedUnit(U))
        return 0;
    if (v <= st.m_nRangeStart[U])
        return -1;
    ConvertElapsed(U, v, 1, st.m_nRangeEnd);
    const int64_t nTarget = st.m_timeFirst + OffsetSeconds(U, v);
    int64_t nLast = st.m_timeFirst;
    const int bHaveLast = LastRecordTime(doc, st, &nLast);
    int64_t nRecord;
    int64_t t = nTarget;
    // The counterpart of the extrapolation in points: with 100 records at 2000 ms, a target 10 s
    // after the last gives record 105. If the last time cannot be read, nLast is the time of
    // record 0 and the count starts from there.
    if (!bHaveLast || nTarget > nLast) {
        nRecord = int64_t(N) + RecordsBeyond(st, nTarget - nLast);
    } else {
        nRecord = FindRecordAtOrAfter(doc, nTarget);
        if (nRecord < int64_t(N))
            ReadRecordTime(doc, uint32_t(nRecord), &t);
    }
    st.m_nRangeEnd[0] = nRecord;
    st.m_nRangeEnd[2] = t;
    return 0;
}

int CursorSetPos(CKVPCDoc& doc, CViewState& st, int U, int64_t v)
{
    const uint32_t N = doc.RecordCount();
    if (IsElapsedUnit(U)) {
        const int64_t nTarget = st.m_timeFirst + OffsetSeconds(U, std::max<int64_t>(v, 0));
        int64_t nLast = st.m_timeFirst;
        // A time past the data puts the cursor on the last record; unlike the range end, the
        // cursor never lies beyond the records.
        if (N == 0 || !LastRecordTime(doc, st, &nLast) || nTarget > nLast)
            v = N > 0 ? int64_t(N) - 1 : 0;
        else
            v = FindRecordAtOrAfter(doc, nTarget);
    } else if (U != UNIT_POINTS) {
        return 0;
    }
    if (v < 0)
        v = 0;
    // Without records the cursor stays on record 0.
    const int64_t nRecord = N == 0 ? 0 : (v < int64_t(N) ? v : int64_t(N) - 1);
    int64_t t = st.m_timeFirst;
    if (N > 0)
        ReadRecordTime(doc, uint32_t(nRecord), &t);
    // The elapsed elements are recomputed from the record's own time, so the cursor shows where it
    // landed and not the value asked for.
    st.m_nCursorPos[0] = nRecord;
    st.m_nCursorPos[2] = t;
    SetElapsedFromTime(st, st.m_nCursorPos, t, 0);
    doc.SetTopRecord(uint32_t(nRecord));
    return 0;
}

void CursorSetFromX(CKVPCDoc& doc, CViewState& st, int x)
{
    // Date is folded into clock, and clock returns below without moving the cursor.
    const int U = st.m_nTimeUnit == UNIT_DATE ? UNIT_CLOCK : st.m_nTimeUnit;
    const int64_t a = std::max(x - st.m_nPlotLeft, 0);
    // At least 1, so that a plot without width does not divide by zero.
    const int64_t W = std::max(st.m_nPlotRight - st.m_nPlotLeft, 1);
    if (U == UNIT_POINTS) {
        const int64_t nSpan = st.m_nRangeEnd[0] - st.m_nRangeStart[0];
        // Adding 0.5 rounds to the nearest record: in a range of 100 to 200 over 400 units, a =
        // 101 gives 25.25 and so record 125. An x right of the plot is not limited here;
        // CursorSetPos limits the record.
        CursorSetPos(doc, st, UNIT_POINTS, st.m_nRangeStart[0] + int64_t(double(a) * nSpan / W + 0.5));
        return;
    }
    if (U == UNIT_CLOCK)
        return;
    const int64_t nStart = st.m_nRangeStart[U] * kUnitSeconds[U];
    const int64_t nEnd = st.m_nRangeEnd[U] * kUnitSeconds[U];
    // Start and end are in tenths of seconds, hence the division by 10 and the factor 0.1. For a
    // range of 0 to 1.0 days over 400 units, a = 100 gives 21600 s, or 6 hours.
    const int64_t nTarget = st.m_timeFirst + nStart / 10 + int64_t(double(a * (nEnd - nStart) / W) * 0.1);
    CursorSetPos(doc, st, UNIT_POINTS, FindRecordAtOrAfter(doc, nTarget));
}

int64_t RecordAtX(const CKVPCDoc& doc, const CViewState& st, int x)
{
    const int64_t N = doc.RecordCount();
    if (N == 0)
        return -1;
    const int U = st.m_nTimeUnit;
    const int64_t a = std::max(x - st.m_nPlotLeft, 0);
    const int64_t W = std::max(st.m_nPlotRight - st.m_nPlotLeft, 1);
    int64_t nRecord;
    // Date and clock are handled by points here, whereas CursorSetFromX ignores them.
    if (!IsElapsedUnit(U)) {
        const int64_t nSpan = st.m_nRangeEnd[0] - st.m_nRangeStart[0];
        nRecord = st.m_nRangeStart[0] + int64_t(double(a) * double(nSpan) / double(W) + 0.5);
    } else {
        const int64_t nStart = st.m_nRangeStart[U] * kUnitSeconds[U];
        const int64_t nEnd = st.m_nRangeEnd[U] * kUnitSeconds[U];
        const int64_t nTarget = st.m_timeFirst + nStart / 10 + int64_t(double(a) * double(nEnd - nStart) / double(W) * 0.1);
        nRecord = FindRecordAtOrAfter(doc, nTarget);
        // The record before is nearer when its time is.
        int64_t tAt = 0, tBefore = 0;
        // With records at 100 and 110 s, a target of 103 takes the earlier one; at 105 the tie
        // stays with the later. If either time cannot be read, the record found is kept.
        if (nRecord > 0 && nRecord < N && ReadRecordTime(doc, uint32_t(nRecord), &tAt) &&
            ReadRecordTime(doc, uint32_t(nRecord - 1), &tBefore) && nTarget - tBefore < tAt - nTarget)
            --nRecord;
    }
    // The range may end past the last record, so an x there is brought back to the last one.
    return std::clamp<int64_t>(nRecord, 0, N - 1);
}

QString CursorReadoutText(const CViewState& st)
{
    const int U = st.m_nTimeUnit;
    QString str = Tr(QStringLiteral("カーソル位置：　"));
    if (U <= UNIT_CLOCK)
        return str + QString::number(st.m_nCursorPos[0]);
    // Sign and magnitude are written separately, because -5 / 10 is 0 and would lose the minus: -5
    // shows as -0.5, and 57 as 5.7.
    const int64_t v = st.m_nCursorPos[U];
    const int64_t a = v < 0 ? -v : v;
    return str + (v < 0 ? QStringLiteral("-") : QString()) + QString::number(a / 10) + QLatin1Char('.') +
           QString::number(a % 10);
}
