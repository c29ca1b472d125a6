// Data sets of hostile members for the fuzz targets: each member missing, a
// folder, shorter than a header, a header of random bytes or a damaged one,
// with any number of bytes after it (odd ones too), its records taken from a
// pool of fuzz bytes repeated as needed. CModel holds what the files hold.
#pragma once

#include "store/data_files.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace fuzzset {

// MEMBER_RISING: a valid header, and in the time file stamps that never
// fall (steps of 0..3 seconds), as a logger writes them.
enum EKind {
    MEMBER_MISSING,
    MEMBER_VALID,
    MEMBER_DAMAGED,
    MEMBER_RAW,
    MEMBER_FOLDER,
    MEMBER_CUT_HEADER,
    MEMBER_RISING,
};

inline void Check(bool bOk)
{
    if (!bOk)
        abort();
}

// The pool, repeated: byte n of it.
struct CPool {
    const uint8_t* p = nullptr;
    size_t n = 0;
    uint8_t At(size_t k) const { return n ? p[k % n] : uint8_t(k * 37); }
    // nBytes of it from byte k on.
    void Fill(uint8_t* pOut, size_t nBytes, size_t k) const
    {
        if (!n) {
            for (size_t j = 0; j < nBytes; ++j)
                pOut[j] = At(k + j);
            return;
        }
        for (size_t j = 0; j < nBytes;) {
            const size_t nPart = std::min(nBytes - j, n - (k + j) % n);
            memcpy(pOut + j, p + (k + j) % n, nPart);
            j += nPart;
        }
    }
};

// The set as the files hold it now.
struct CModel {
    bool bFile[SET_FILES] = {};  // a regular file (else missing or a folder)
    std::vector<uint8_t> by[SET_FILES];

    int64_t Records(int i) const
    {
        if (!bFile[i] || by[i].size() < SET_HEADER_SIZE)
            return 0;
        return int64_t(by[i].size() - SET_HEADER_SIZE) / RecordSize(i);
    }
    bool Holds(int i, uint32_t r) const { return bFile[i] && int64_t(r) < Records(i); }
    int64_t TimeOf(uint32_t r) const { return int32_t(GetLe32(by[0].data() + SET_HEADER_SIZE + 4 * size_t(r))); }
    int SampleOf(int ch, uint32_t r) const
    {
        return int16_t(GetLe16(by[ch].data() + SET_HEADER_SIZE + 2 * size_t(r)));
    }
};

inline void WriteBytes(const QString& strPath, const std::vector<uint8_t>& by)
{
    QFile f(strPath);
    Check(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    Check(f.write(reinterpret_cast<const char*>(by.data()), qint64(by.size())) == qint64(by.size()));
}

inline void RemoveMember(const QString& strPath)
{
    QFile::remove(strPath);
    QDir().rmdir(strPath);
}

// Member i of kind nKind with nBody bytes after its header.
inline void MakeMember(CModel& m, const QString& strPath, int i, int nKind, size_t nBody, uint8_t byHeader,
                const CPool& pool, size_t& nPoolPos)
{
    RemoveMember(strPath);
    m.bFile[i] = false;
    m.by[i].clear();
    if (nKind == MEMBER_MISSING)
        return;
    if (nKind == MEMBER_FOLDER) {
        Check(QDir().mkdir(strPath));
        return;
    }
    std::vector<uint8_t>& by = m.by[i];
    by.assign(SET_HEADER_SIZE, ' ');
    uint8_t* p = by.data();
    memcpy(p, "KV-7 Channel_", 13);
    p[HD_FILE_DIGIT] = uint8_t('0' + i);
    PutLe16(p + HD_KIND, i == 0 ? 3 : 1);
    PutLe16(p + HD_DECIMALS, uint16_t(int16_t(int8_t(byHeader))));  // any, negative and large too
    PutLe32(p + HD_PERIOD_US, 1000000);
    PutLe32(p + HD_PERIOD_MS, 1000);
    p[HD_MODEL] = 0x0A;
    p[HD_SENSOR] = i == 0 ? 0 : uint8_t(byHeader & 0x0F);
    p[HD_ZERO] = p[HD_ZERO + 1] = 0;
    // The time file's header byte says which channels are stored.
    for (int ch = 0; ch < 8; ++ch)
        p[HD_FLAGS + ch] = i == 0 ? uint8_t((byHeader >> ch) & 1) : 1;
    PutLe32(p + HD_RECORD_COUNT, uint32_t(nBody / size_t(RecordSize(i))));
    if (nKind == MEMBER_DAMAGED) {
        const int nDamage = 1 + pool.At(nPoolPos++) % 8;
        for (int k = 0; k < nDamage; ++k) {
            const size_t nAt = pool.At(nPoolPos++);
            p[nAt] = pool.At(nPoolPos++);
        }
    } else if (nKind == MEMBER_RAW) {
        for (size_t k = 0; k < SET_HEADER_SIZE; ++k)
            p[k] = pool.At(nPoolPos++);
    }
    if (nKind == MEMBER_CUT_HEADER) {
        by.resize(nBody % SET_HEADER_SIZE);
    } else {
        by.resize(SET_HEADER_SIZE + nBody);
        pool.Fill(by.data() + SET_HEADER_SIZE, nBody, nPoolPos);
        if (nKind == MEMBER_RISING && i == 0) {
            uint32_t t = 1261544700;
            for (size_t k = 0; k + TIME_RECORD_SIZE <= nBody; k += TIME_RECORD_SIZE) {
                t += by[SET_HEADER_SIZE + k] % 4;
                PutLe32(by.data() + SET_HEADER_SIZE + k, t);
            }
        }
        nPoolPos += nBody;
    }
    WriteBytes(strPath, by);
    m.bFile[i] = true;
}

// The set's nine members from 36 bytes of the input, 4 a member: its kind
// (bits 0..2, 7 valid; bit 3 the length times 8,
// up to 131072 time records), its length after the header (16 bits) and its
// header byte (the decimals; in the time file the stored channels).
inline void MakeMembers(CModel& m, const QString& strSet, const uint8_t* pbyMembers, const CPool& pool,
                        size_t& nPoolPos)
{
    for (int i = 0; i < SET_FILES; ++i) {
        const uint8_t* q = pbyMembers + 4 * i;
        const int nKind = q[0] % 8 > MEMBER_RISING ? MEMBER_VALID : q[0] % 8;
        const size_t nBody = size_t(q[1] | q[2] << 8) * ((q[0] & 8) ? 8 : 1);
        MakeMember(m, MemberPath(strSet, i), i, nKind, nBody, q[3], pool, nPoolPos);
    }
}

// Member byHow % 9 of the set changes: by bits 4..5 cut to nArg bytes,
// grown by nArg % 4096 bytes of the pool, removed, or made a folder.
inline void ChangeMember(CModel& m, const QString& strSet, uint8_t byHow, uint32_t nArg, const CPool& pool,
                         size_t& nPoolPos)
{
    const int i = byHow % SET_FILES;
    const QString strPath = MemberPath(strSet, i);
    const int nKind = (byHow >> 4) % 4;
    if (nKind == 0 && m.bFile[i]) {
        m.by[i].resize(std::min<size_t>(m.by[i].size(), nArg));
        Check(TruncateFileTo(strPath, int64_t(m.by[i].size())) == FILE_OK);
    } else if (nKind == 1 && m.bFile[i]) {
        const size_t nOld = m.by[i].size(), nMore = nArg % 4096;
        m.by[i].resize(nOld + nMore);
        pool.Fill(m.by[i].data() + nOld, nMore, nPoolPos);
        nPoolPos += nMore;
        WriteBytes(strPath, m.by[i]);
    } else {
        MakeMember(m, strPath, i, nKind == 2 ? MEMBER_MISSING : MEMBER_FOLDER, 0, 0, pool, nPoolPos);
    }
}

}  // namespace fuzzset
