// Data sets for the benchmarks: all eight channels, written in chunks.
#pragma once

#include "store/data_files.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstring>
#include <fstream>
#include <sys/resource.h>
#include <unistd.h>

// Returns the path built from the record count, or an empty string as soon as one member file
// cannot be opened, which callers test before opening the set.
inline // Writes a set of nRecords records with all eight channels, in chunks.
QString MakeSet(const QTemporaryDir& dir, int64_t nRecords)
{
    const QString strSet = dir.filePath(QStringLiteral("BENCH%1.cvt").arg(nRecords));
    for (int i = 0; i < SET_FILES; ++i) {
        QFile f(MemberPath(strSet, i));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return QString();
        // Header bytes that no line below sets stay spaces.
        QByteArray byHeader(SET_HEADER_SIZE, ' ');
        uint8_t* p = reinterpret_cast<uint8_t*>(byHeader.data());
        memcpy(p, "KV-7 Channel_", 13);
        p[HD_FILE_DIGIT] = uint8_t('0' + i);
        PutLe16(p + HD_KIND, i == 0 ? 3 : 1);
        PutLe16(p + HD_DECIMALS, i == 0 ? 1 : 2);
        PutLe32(p + HD_PERIOD_US, 1000000);
        PutLe32(p + HD_PERIOD_MS, 1000);
        p[HD_MODEL] = 0x0A;
        p[HD_SENSOR] = i == 0 ? 0 : 8;
        p[HD_ZERO] = p[HD_ZERO + 1] = 0;
        for (int ch = 0; ch < 8; ++ch)
            p[HD_FLAGS + ch] = 1;
        PutLe32(p + HD_RECORD_COUNT, uint32_t(nRecords));
        f.write(byHeader);
        const int s = RecordSize(i);
        // One buffer serves the whole file, so memory use does not grow with nRecords.
        QByteArray byChunk(65536 * s, '\0');
        for (int64_t r = 0; r < nRecords; r += 65536) {
            // The last chunk may be short: 1,000,000 records make 15 full chunks and one of
            // 16,960.
            const int n = int(std::min<int64_t>(65536, nRecords - r));
            uint8_t* q = reinterpret_cast<uint8_t*>(byChunk.data());
            for (int k = 0; k < n; ++k) {
                // Adding r keeps values continuous across chunks: file 0 rises by one per record,
                // the others run 0 to 2999 and start again.
                if (i == 0)
                    PutLe32(q + 4 * k, uint32_t(1261544700 + r + k));
                else
                    PutLe16(q + 2 * k, uint16_t((r + k) % 3000));
            }
            // Writes only the n records just filled, leaving out what an earlier chunk left behind
            // them.
            f.write(byChunk.constData(), qint64(n) * s);
        }
    }
    return strSet;
}

// This high-water mark never falls, so a difference of two calls shows only growth beyond the
// earlier peak.
inline long PeakRssKb()
{
    struct rusage ru;
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_maxrss;
}


// The resident memory now (not the peak), in KiB.
inline long CurrentRssKb()
{
    std::ifstream statm("/proc/self/statm");
    long nPages = 0, nResident = 0;
    statm >> nPages >> nResident;
    // Pages to KiB: with 4096-byte pages, 1000 resident pages give 4000.
    return nResident * (sysconf(_SC_PAGESIZE) / 1024);
}
