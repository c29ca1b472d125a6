/*
 * Keeps a low and a high value for each complete block of a set's files and rereads as little as
 * it can. Each member remembers how many leading blocks are still good: Written lowers that count,
 * a changed file stamp sets it to 0, and Update has ReadBlocks fill in from there. Blocks lowered
 * by Written stay unavailable until the next Update.
 */
#include "store/set_summary.h"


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
    // Set for a header-only write too, or Update would take the new file time for a foreign
    // change. A write from record 600 on keeps blocks 0 and 1 (600 / 256 = 2).
    m.bWritten = 1;
    // Everything from the first block written on is read again.
    if (nCount > 0)
        m.nBlocks = std::min<int64_t>(m.nBlocks, nFirst / BLOCK);
}

void CSetSummary::Update(const QString& strSet, uint32_t nRecords, const int* pnChannelUsed)
{
    // Growth of the same set keeps its blocks; a smaller record count starts over.
    if (strSet != m_strSet || nRecords < m_nRecords) {
        Reset();
        m_strSet = strSet;
    }
    m_nRecords = nRecords;
    // Rounded down: 1000 records give 3 blocks, and the last 232 wait until their block fills.
    m_nBlocks = m_strSet.isEmpty() ? 0 : int64_t(m_nRecords) / BLOCK;
    for (int i = 0; i < SET_FILES; ++i) {
        CMember& m = m_member[i];
        if (i > 0 && pnChannelUsed[i] != 1) {
            m = CMember();
            continue;
        }
        const QString strPath = MemberPath(m_strSet, i);
        int64_t nSize, nTimeNs;
        // Stamped before the read, so that a foreign change made during it shows as a difference
        // next time.
        FileStamp(strPath, &nSize, &nTimeNs);
        // Changed by someone else: nothing of it is known any more.
        if (!m.bKnown || (!m.bWritten && (nSize != m.nSize || nTimeNs != m.nTimeNs)))
            m.nBlocks = 0;
        m.bKnown = 1;
        m.bWritten = 0;
        m.nSize = nSize;
        m.nTimeNs = nTimeNs;
        m.nBlocks = std::min(m.nBlocks, m_nBlocks);
        if (m.nBlocks < m_nBlocks)
            ReadBlocks(strPath, i, m.nBlocks, m_nBlocks);
    }
}

void CSetSummary::ReadBlocks(const QString& strPath, int i, int64_t nFrom, int64_t nTo)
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
    // A member that cannot be opened or read reads as blocks not summarised.
    CFileReader file;
    (void)file.Open(strPath);
    const int s = RecordSize(i);
    const int nChunk = 256;  // blocks a read
    std::vector<uint8_t> byRead(size_t(nChunk) * BLOCK * s);
    std::vector<int32_t> times(i == 0 ? size_t(nChunk) * BLOCK : 0);
    std::vector<int16_t> samples(i == 0 ? 0 : size_t(nChunk) * BLOCK);
    for (int64_t b0 = nFrom; b0 < nTo; b0 += nChunk) {
        const int nBlocks = int(std::min<int64_t>(nChunk, nTo - b0));
        int nRead = 0;
        (void)file.ReadAt(SET_HEADER_SIZE + b0 * BLOCK * s, byRead.data(), nBlocks * BLOCK * s, &nRead);
        nRead = std::max(nRead, 0);
        // Only blocks read to their end count: with s = 2, 1300 bytes hold 2 whole blocks of 512.
        const int nWhole = std::min(nBlocks, nRead / (BLOCK * s));
        UnpackRecords(i, byRead.data(), nWhole * BLOCK, times.data(), samples.data());
        m_nRecordsRead += int64_t(nBlocks) * BLOCK;
        for (int j = 0; j < nBlocks; ++j) {
            const size_t b = size_t(b0 + j);
            if (i == 0) {
                // Low above high is the mark Ok() rejects; it stays if the block was cut short or
                // a stamp falls.
                int32_t nLow = INT32_MAX, nHigh = INT32_MIN;
                if (j < nWhole) {
                    const int32_t* p = times.data() + size_t(j) * BLOCK;
                    int bRising = 1;
                    for (int k = 1; k < BLOCK; ++k)
                        bRising &= p[k] >= p[k - 1];
                    // Only in rising order (equal stamps allowed) do the first and last stamps
                    // bound the block.
                    if (bRising) {
                        nLow = p[0];
                        nHigh = p[BLOCK - 1];
                    }
                }
                m.nLow[b] = nLow;
                m.nHigh[b] = nHigh;
            } else {
                int16_t nLow = INT16_MAX, nHigh = INT16_MIN;
                if (j < nWhole) {
                    const int16_t* p = samples.data() + size_t(j) * BLOCK;
                    for (int k = 0; k < BLOCK; ++k) {
                        nLow = std::min(nLow, p[k]);
                        nHigh = std::max(nHigh, p[k]);
                    }
                }
                m.nLow16[b] = nLow;
                m.nHigh16[b] = nHigh;
            }
        }
    }
    // Marked blocks count as read too, so they are not tried again until the file's stamp changes
    // or Written reaches them.
    m.nBlocks = nTo;
}

int64_t CSetSummary::Bytes() const
{
    int64_t n = 0;
    // Capacity, not size, since a vector may hold more than it uses.
    for (const CMember& m : m_member)
        n += int64_t(m.nLow.capacity() + m.nHigh.capacity()) * 4 + int64_t(m.nLow16.capacity() + m.nHigh16.capacity()) * 2;
    return n;
}
