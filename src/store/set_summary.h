// CSetSummary: per block of 256 records, the lowest and highest sample of
// every channel and the first and last time stamp, so that a graph of a long
// set reads only the records at the edges of its pixel columns.
//
// The document holds one for its set (CKVPCDoc::UpdateSummary). Update brings it to the set as it
// stands: the first update reads the whole set once, later ones only the
// blocks completed since (a read-out or a monitor appending) and those the
// document wrote (Written). A member file changed by anyone else (its size
// or time differs from what the summary last saw, with no write of the
// document's own) is read again whole. Only complete blocks are kept, about
// 1/128 of the set's size; a block with a record that cannot be read is
// marked as not summarised, and the graph reads it record by record.
#pragma once

#include "store/data_files.h"

#include <QFile>
#include <QString>
#include <cstdint>
#include <vector>

class CSetSummary {
public:
    enum { BLOCK = 256 };

    // Up to the set strSet of nRecords records and the channels whose
    // pnChannelUsed entry (1..8) is 1 (reads what is new or was written).
    void Update(const QString& strSet, uint32_t nRecords, const int* pnChannelUsed);
    // Forgets everything (a set was opened or closed).
    void Reset();
    // The document wrote nCount records of member i from nFirst on: their
    // blocks are read again by the next Update. nCount 0: only the header.
    void Written(int i, uint32_t nFirst, uint32_t nCount);

    // Complete blocks summarised.
    int64_t Blocks() const { return m_nBlocks; }
    // Block b of channel ch (1..8) read whole, and its lowest and highest raw sample.
    int HasSamples(int ch, int64_t b) const { return Ok(ch, b); }
    int Min(int ch, int64_t b) const { return m_member[ch].nLow16[size_t(b)]; }
    int Max(int ch, int64_t b) const { return m_member[ch].nHigh16[size_t(b)]; }
    // Block b of the time file read whole with its stamps never falling, and
    // its first and last stamp.
    int HasTimes(int64_t b) const { return Ok(0, b); }
    int64_t FirstTime(int64_t b) const { return m_member[0].nLow[size_t(b)]; }
    int64_t LastTime(int64_t b) const { return m_member[0].nHigh[size_t(b)]; }

    // Memory held by the summary, bytes.
    int64_t Bytes() const;
    // Records read by updates so far (tests: what an update costs).
    int64_t RecordsRead() const { return m_nRecordsRead; }

private:
    struct CMember {
        int bKnown = 0;           // read at least once for this set
        int bWritten = 0;         // written by the document since the last update
        int64_t nSize = -1;       // the file's size and time at the last update
        int64_t nTimeNs = -1;
        int64_t nBlocks = 0;      // blocks read and still good
        // Per block: the time file's first and last stamp; a channel's
        // lowest and highest sample. A block not summarised holds low above
        // high, which no block read whole (and rising) does.
        std::vector<int32_t> nLow;
        std::vector<int32_t> nHigh;
        std::vector<int16_t> nLow16;
        std::vector<int16_t> nHigh16;
    };

    int Ok(int i, int64_t b) const
    {
        if (b < 0 || b >= m_nBlocks || b >= m_member[i].nBlocks)
            return 0;
        const CMember& m = m_member[i];
        return i == 0 ? m.nLow[size_t(b)] <= m.nHigh[size_t(b)] : m.nLow16[size_t(b)] <= m.nHigh16[size_t(b)];
    }
    void ReadBlocks(const QString& strPath, int i, int64_t nFrom, int64_t nTo);

    QString m_strSet;
    uint32_t m_nRecords = 0;
    int64_t m_nBlocks = 0;
    CMember m_member[SET_FILES];
    int64_t m_nRecordsRead = 0;
};
