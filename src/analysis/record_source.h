// Where the analysis reads a set's records from: the set's member files,
// read in large runs by record index. Kept behind this small interface so
// that the statistics, the history check and the report read through one
// place whatever reader the store offers.
#pragma once

#include "store/set_files.h"

#include <QString>
#include <cstdint>

class CStatsSource {
public:
    virtual ~CStatsSource() = default;
    // Opens member i for every i with pbWanted[i] (0 time file, 1..8).
    [[nodiscard]] virtual int Open(const QString& strSet, const int* pbWanted) = 0;
    // nRecords records of member i from nFirst as little-endian bytes.
    [[nodiscard]] virtual int Read(int i, uint32_t nFirst, int nRecords, void* pBuf) = 0;
    virtual QString ErrorText() const = 0;
};

// The members on disk, held open for the reading.
class CFileStatsSource : public CStatsSource {
public:
    int Open(const QString& strSet, const int* pbWanted) override { return m_reader.Open(strSet, pbWanted); }
    int Read(int i, uint32_t nFirst, int nRecords, void* pBuf) override
    {
        return m_reader.Read(i, nFirst, nRecords, pBuf);
    }
    QString ErrorText() const override { return m_reader.ErrorText(); }

private:
    CSetReader m_reader;
};
