/*
 * Reads records of a stored set through one cached page per member, independent of the document.
 * Opening fixes the members and the record count; after that Seek alone fills the page buffers,
 * and the random-access readers go through Has, which seeks when the record lies outside the page.
 * A member that fails costs only its own slots: its count of read records and its fault text are
 * kept per member, while the first failure gives the result.
 */
#include "store/record_cursor.h"

#include "store/document.h"

#include <algorithm>

CRecordCursor::CRecordCursor(int nPageSize)
{
    // Doubling, then halving, ends at the smallest power of two not below the request: for 1000 it
    // stops at 1024, since 512 would be too small.
    while (m_nPageSize < nPageSize && m_nPageSize < 65536)
        m_nPageSize *= 2;
    while (m_nPageSize > 1 && m_nPageSize / 2 >= nPageSize)
        m_nPageSize /= 2;
    m_timePage.assign(size_t(m_nPageSize), 0);
    m_samplePage.assign(size_t(SET_FILES) * size_t(m_nPageSize), 0);
    m_pSamples = m_samplePage.data();
    m_byRead.assign(size_t(m_nPageSize) * TIME_RECORD_SIZE, 0);
}

int CRecordCursor::Open(const QString& strSet, uint32_t nRecords, unsigned nMembers)
{
    Close();
    m_strSet = strSet;
    m_nRecords = nRecords;
    m_nMembers = nMembers & CURSOR_ALL;
    int nResult = FILE_OK;
    for (int i = 0; i < SET_FILES; ++i) {
        if (!Wants(i))
            continue;
        const QString strPath = MemberPath(strSet, i);
        if (m_file[i].Open(strPath) != FILE_OK) {
            m_strFault[i] = FileErrorText(strPath);
            // Later failures keep only their own text; the loop goes on so that the remaining
            // members stay readable.
            if (nResult == FILE_OK) {
                m_strError = m_strFault[i];
                nResult = FILE_CANNOT_OPEN;
            }
        }
    }
    return nResult;
}

int CRecordCursor::Open(const CKVPCDoc& doc, unsigned nMembers)
{
    unsigned nStored = CURSOR_TIME;
    for (int ch = 1; ch <= 8; ++ch)
        if (doc.m_nChannelUsed[ch] == 1)
            nStored |= CursorChannel(ch);
    return Open(doc.PathName(), doc.RecordCount(), nMembers & nStored);
}

void CRecordCursor::Close()
{
    for (int i = 0; i < SET_FILES; ++i) {
        m_file[i].Close();
        m_strFault[i].clear();
    }
    m_strSet.clear();
    m_nRecords = 0;
    m_nMembers = 0;
    m_nPageFirst = 0;
    m_nPageCount = 0;
    std::fill(std::begin(m_nRead), std::end(m_nRead), 0);
    m_strError.clear();
}

int CRecordCursor::Seek(uint32_t nRecord)
{
    if (nRecord >= m_nRecords)
        return 0;
    // The mask works because the page size is a power of two: with 256 records a page, record 700
    // gives first record 512.
    const uint32_t nFirst = nRecord & ~uint32_t(m_nPageSize - 1);
    if (m_nPageCount > 0 && nFirst == m_nPageFirst) {
        // The page is current; a member short on its first read stays short.
        for (int i = 0; i < SET_FILES; ++i)
            if (Wants(i) && m_nRead[i] < m_nPageCount)
                return m_file[i].IsOpen() ? FILE_SHORT : FILE_CANNOT_OPEN;
        return FILE_OK;
    }
    const int n = int(std::min<uint32_t>(uint32_t(m_nPageSize), m_nRecords - nFirst));
    m_nPageFirst = nFirst;
    m_nPageCount = n;
    int nResult = FILE_OK;
    uint8_t* const byBuf = m_byRead.data();
    for (int i = 0; i < SET_FILES; ++i) {
        m_nRead[i] = 0;
        if (!Wants(i))
            continue;
        if (!m_file[i].IsOpen()) {
            if (nResult == FILE_OK) {
                m_strError = m_strFault[i];
                nResult = FILE_CANNOT_OPEN;
            }
            continue;
        }
        const int s = RecordSize(i);
        int nRead = 0;
        // A count that ends inside a record is rounded down, so 10 bytes of 4-byte times give 2
        // readable slots.
        const int r = m_file[i].ReadAt(SET_HEADER_SIZE + int64_t(nFirst) * s, byBuf, n * s, &nRead);
        // Whole records only.
        m_nRead[i] = nRead / s;
        UnpackRecords(i, byBuf, m_nRead[i], m_timePage.data(), m_pSamples + size_t(i) * size_t(m_nPageSize));
        if (r == FILE_OK) {
            m_strFault[i].clear();
        } else {
            m_strFault[i] = FileErrorText(MemberPath(m_strSet, i));
            if (nResult == FILE_OK) {
                m_strError = m_strFault[i];
                nResult = FILE_SHORT;
            }
        }
    }
    return nResult;
}

int CRecordCursor::Has(int i, uint32_t nRecord)
{
    if (!Wants(i) || nRecord >= m_nRecords)
        return 0;
    // (a record below the page wraps to a large offset)
    if (m_nPageCount == 0 || nRecord - m_nPageFirst >= uint32_t(m_nPageCount))
        Seek(nRecord);
    // Seek's result is not needed: it sets the page even when a read fails, and the member's own
    // count tells whether this slot was filled.
    return int(nRecord - m_nPageFirst) < m_nRead[i];
}

int64_t CRecordCursor::Time(uint32_t nRecord)
{
    return Has(0, nRecord) ? TimeAt(int(nRecord - m_nPageFirst)) : 0;
}

int CRecordCursor::Sample(int ch, uint32_t nRecord)
{
    if (ch < 1 || ch > 8)
        return 0;
    return Has(ch, nRecord) ? SampleAt(ch, int(nRecord - m_nPageFirst)) : 0;
}
