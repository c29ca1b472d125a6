#include "store/set_summary.h"

#include "store/document.h"
#include "store/record_cursor.h"

#include <algorithm>
#include <climits>
#include <sys/stat.h>

namespace {

// Size and modification time of a file; -1 when it is not there.
void FileStamp(const QString& strPath, int64_t* pnSize, int64_t* pnTimeNs)
{
    struct stat st {};
    if (strPath.isEmpty() || ::stat(QFile::encodeName(strPath).constData(), &st) != 0) {
        *pnSize = *pnTimeNs = -1;
        return;
    }
    *pnSize = int64_t(st.st_size);
    *pnTimeNs = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

}  // namespace

void CSetSummary::Reset()
{
    m_strSet.clear();
    m_nRecords = 0;
    m_nBlocks = 0;
    for (CMember& m : m_member)
        m = CMember();
}

void CSetSummary::Written(int i, uint32_t nFirst, uint32_t nCount)
{
    if (i < 0 || i >= SET_FILES)
        return;
    CMember& m = m_member[i];
    m.bWritten = 1;
    // Everything from the first block written on is read again.
    if (nCount > 0)
        m.nBlocks = std::min<int64_t>(m.nBlocks, nFirst / BLOCK);
}

void CSetSummary::Update(const CKVPCDoc& doc)
{
    if (doc.m_strFileName != m_strSet || doc.m_nRecordCount < m_nRecords) {
        Reset();
        m_strSet = doc.m_strFileName;
    }
    m_nRecords = doc.m_nRecordCount;
    m_nBlocks = m_strSet.isEmpty() ? 0 : int64_t(m_nRecords) / BLOCK;
    for (int i = 0; i < SET_FILES; ++i) {
        CMember& m = m_member[i];
        if (i > 0 && doc.m_nChannelUsed[i] != 1) {
            m = CMember();
            continue;
        }
        int64_t nSize, nTimeNs;
        FileStamp(doc.MemberPath(i), &nSize, &nTimeNs);
        // Changed by someone else: nothing of it is known any more.
        if (!m.bKnown || (!m.bWritten && (nSize != m.nSize || nTimeNs != m.nTimeNs)))
            m.nBlocks = 0;
        m.bKnown = 1;
        m.bWritten = 0;
        m.nSize = nSize;
        m.nTimeNs = nTimeNs;
        m.nBlocks = std::min(m.nBlocks, m_nBlocks);
        if (m.nBlocks < m_nBlocks)
            ReadBlocks(doc, i, m.nBlocks, m_nBlocks);
    }
}

void CSetSummary::ReadBlocks(const CKVPCDoc& doc, int i, int64_t nFrom, int64_t nTo)
{
    CMember& m = m_member[i];
    const size_t n = size_t(nTo);
    if (i == 0) {
        m.nLow.resize(n);
        m.nHigh.resize(n);
    } else {
        m.nLow16.resize(n);
        m.nHigh16.resize(n);
    }
    CRecordCursor cursor(65536);
    // A member that cannot be opened reads as unreadable blocks.
    (void)cursor.Open(doc, i == 0 ? CURSOR_TIME : CursorChannel(i));
    for (int64_t b = nFrom; b < nTo; ++b) {
        const uint32_t nFirst = uint32_t(b * BLOCK);
        if (nFirst < cursor.PageFirst() || nFirst >= cursor.PageFirst() + uint32_t(cursor.PageCount()))
            cursor.Seek(nFirst);
        const int k0 = int(nFirst - cursor.PageFirst());
        const int bWhole = cursor.PageCount() > 0 && cursor.PageRead(i) >= k0 + BLOCK;
        m_nRecordsRead += BLOCK;
        if (i == 0) {
            int32_t nLow = INT32_MAX, nHigh = INT32_MIN;
            if (bWhole) {
                const int32_t* p = cursor.Times() + k0;
                int bRising = 1;
                for (int k = 1; k < BLOCK; ++k)
                    bRising &= p[k] >= p[k - 1];
                if (bRising) {
                    nLow = p[0];
                    nHigh = p[BLOCK - 1];
                }
            }
            m.nLow[size_t(b)] = nLow;
            m.nHigh[size_t(b)] = nHigh;
        } else {
            int16_t nLow = INT16_MAX, nHigh = INT16_MIN;
            if (bWhole) {
                const int16_t* p = cursor.Samples(i) + k0;
                for (int k = 0; k < BLOCK; ++k) {
                    nLow = std::min(nLow, p[k]);
                    nHigh = std::max(nHigh, p[k]);
                }
            }
            m.nLow16[size_t(b)] = nLow;
            m.nHigh16[size_t(b)] = nHigh;
        }
    }
    m.nBlocks = nTo;
}

int64_t CSetSummary::Bytes() const
{
    int64_t n = 0;
    for (const CMember& m : m_member)
        n += int64_t(m.nLow.capacity() + m.nHigh.capacity()) * 4 + int64_t(m.nLow16.capacity() + m.nHigh16.capacity()) * 2;
    return n;
}
