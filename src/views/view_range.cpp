// The displayed time range and the value cursor, kept in several time units
// at once: element 0 a record index, element 2 an absolute time, elements 3..6
// the time since record 0 in tenths of days, hours, minutes and seconds.
// Element 1 of the range arrays holds the flags of the typed start and end.
//
// Record positions (unit 0) are handled here; the elapsed-time units get
// their own conversions with the graph's navigation.
#include "views/view_range.h"

#include "views/kvpc_view.h"

#include "store/data_files.h"

int CKVPCView::RecordTime(uint32_t nRecord, int64_t* pnTime) const
{
    // Straight from the time file, so that no paging window moves.
    uint8_t by[TIME_RECORD_SIZE];
    const int64_t nOffset = SET_HEADER_SIZE + int64_t(nRecord) * TIME_RECORD_SIZE;
    if (ReadFileAt(m_pDoc->MemberPath(0), nOffset, by, TIME_RECORD_SIZE, nullptr, nullptr) != FILE_OK)
        return 0;
    *pnTime = int32_t(GetLe32(by));
    return 1;
}

void CKVPCView::SetElapsedFromTime(int64_t* pnArray, int64_t nTime, int bEnd)
{
    const int64_t d = nTime - m_state.m_timeFirst;
    const int64_t nDivisor[3] = {8640, 360, 6};
    for (int i = 0; i < 3; ++i) {
        int64_t q = d / nDivisor[i];
        if (bEnd && (q == 0 || d % nDivisor[i] != 0))
            ++q;
        pnArray[3 + i] = q;
    }
    pnArray[6] = 10 * d;
}

int CKVPCView::SetRangeStart(int nUnit, int64_t v)
{
    const uint32_t N = m_pDoc->m_nRecordCount;
    if (nUnit != 0)
        return 0;
    if (v < 0 || v >= int64_t(N) || !(v < m_state.m_nRangeEnd[0] || m_state.m_nRangeSelect != 0))
        return -1;
    int64_t t = 0;
    if (!RecordTime(uint32_t(v), &t))
        t = m_state.m_timeFirst;
    m_state.m_nRangeStart[0] = v;
    m_state.m_nRangeStart[2] = t;
    SetElapsedFromTime(m_state.m_nRangeStart, t, 0);
    return 0;
}

int CKVPCView::SetRangeEnd(int nUnit, int64_t v)
{
    const uint32_t N = m_pDoc->m_nRecordCount;
    if (nUnit != 0)
        return 0;
    if (v <= m_state.m_nRangeStart[0])
        return -1;
    int64_t t = 0;
    if (v < int64_t(N)) {
        if (!RecordTime(uint32_t(v), &t))
            t = m_state.m_timeFirst;
    } else {
        int64_t nLast = m_state.m_timeFirst;
        if (N > 0)
            RecordTime(N - 1, &nLast);
        const int64_t nBeyond = v - int64_t(N);
        if (m_state.m_nPeriodMs >= 900)
            t = nLast + nBeyond * (m_state.m_nPeriodMs / 1000);
        else
            t = nLast + nBeyond * m_state.m_nPeriodMs / 1000;
    }
    m_state.m_nRangeEnd[0] = v;
    m_state.m_nRangeEnd[2] = t;
    SetElapsedFromTime(m_state.m_nRangeEnd, t, 1);
    return 0;
}

int CKVPCView::SetCursorPos(int nUnit, int64_t v)
{
    const uint32_t N = m_pDoc->m_nRecordCount;
    if (nUnit != 0)
        return 0;
    if (v < 0)
        v = 0;
    // Without records the cursor stays on record 0.
    const int64_t nRecord = N == 0 ? 0 : (v < int64_t(N) ? v : int64_t(N) - 1);
    int64_t t = m_state.m_timeFirst;
    if (N > 0)
        RecordTime(uint32_t(nRecord), &t);
    m_state.m_nCursorPos[0] = nRecord;
    m_state.m_nCursorPos[2] = t;
    SetElapsedFromTime(m_state.m_nCursorPos, t, 0);
    m_pDoc->m_nTopRecord = uint32_t(nRecord);
    return 0;
}

QString CursorReadoutText(const CViewState& st)
{
    const int U = st.m_nTimeUnit;
    QString str = QStringLiteral("カーソル位置：　");
    if (U <= UNIT_CLOCK)
        return str + QString::number(st.m_nCursorPos[0]);
    const int64_t v = st.m_nCursorPos[U];
    const int64_t a = v < 0 ? -v : v;
    return str + (v < 0 ? QStringLiteral("-") : QString()) + QString::number(a / 10) + QLatin1Char('.') +
           QString::number(a % 10);
}
