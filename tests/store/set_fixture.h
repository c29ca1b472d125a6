// Small data sets on disk for the store tests, written byte by byte here
// (independently of the document's own header writer).
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>

namespace fixture {

// Low byte first, with higher bits cut off. Negative values go in as two's complement: -120 is
// 0xFF88 and is stored as 88 FF.
inline void Put16(QByteArray& by, int nOffset, int n)
{
    by[nOffset] = char(n & 0xFF);
    by[nOffset + 1] = char((n >> 8) & 0xFF);
}

// Takes 64 bits so that signed and unsigned 32-bit values both fit; the low 32 bits are stored.
inline void Put32(QByteArray& by, int nOffset, int64_t n)
{
    for (int k = 0; k < 4; ++k)
        by[nOffset + k] = char((n >> (8 * k)) & 0xFF);
}

// The uint8_t casts keep bytes above 0x7F from being sign-extended into the high byte; the final
// cast gives the sign back.
inline int Get16(const QByteArray& by, int nOffset)
{
    return int16_t(uint8_t(by[nOffset]) | uint8_t(by[nOffset + 1]) << 8);
}

// Each byte is widened to uint32_t before shifting, as a shift by 24 could overflow a signed int.
inline int64_t Get32(const QByteArray& by, int nOffset)
{
    return int32_t(uint32_t(uint8_t(by[nOffset])) | uint32_t(uint8_t(by[nOffset + 1])) << 8 |
                   uint32_t(uint8_t(by[nOffset + 2])) << 16 |
                   uint32_t(uint8_t(by[nOffset + 3])) << 24);
}

// What a set on disk holds.
struct SetSpec {
    int nModel = 0x0A;
    int nRecords = 10;
    // Index 0 is channel 1. Only flag 1 gets a channel file; other values are just written into
    // the headers.
    int nChannelFlag[8] = {1, 1, 0, 0, 0, 0, 0, 0};
    int nSensor[8] = {8, 8, 8, 8, 8, 8, 8, 8};
    int nDecimals[8] = {2, 2, 2, 2, 2, 2, 2, 2};
    int nMax[8] = {2350, 100, 0, 0, 0, 0, 0, 0};
    int nMin[8] = {-120, -5, 0, 0, 0, 0, 0, 0};
    // The C is written as \x43 because a plain C after \xDF would be read as another hex digit.
    // Two bytes are copied from here, so the text must not be shorter.
    const char* pszUnit = "\xDF\x43";
    const char* pszCondition = "No.=12  ";
    uint32_t nPeriodMs = 1000;
    int64_t nFirstTime = 1261544700;  // 2009-12-23 14:05:00 in Tokyo
};

// Time of record r and sample of channel ch at record r.
inline int64_t TimeOf(const SetSpec& spec, int r) { return spec.nFirstTime + r; }
// Channel 1 starts at 700 for record 0. The cycle of 997 does not fit the window size of 256, so a
// value read from the wrong window shows up.
inline int SampleOf(int ch, int r) { return int16_t(ch * 1000 + (r % 997) - 300); }

// Builds the 256-byte header of member i: 0 is the time file, 1 to 8 are channels, which read
// their values at index i - 1. Bytes not set here stay spaces.
inline QByteArray HeaderBytes(const SetSpec& spec, int i)
{
    QByteArray by(256, ' ');
    memcpy(by.data(), "KV-7 Channel_", 13);
    by[13] = char('0' + i);
    Put16(by, 32, i == 0 ? 3 : 1);
    Put32(by, 34, 20091223);
    Put32(by, 38, 140500);
    Put16(by, 42, spec.nRecords);
    Put16(by, 44, spec.nRecords);
    memcpy(by.data() + 46, i == 0 ? "  " : spec.pszUnit, 2);
    memcpy(by.data() + 54, "Point", 5);
    Put32(by, 62, i == 0 ? 0 : spec.nMax[i - 1]);
    Put32(by, 66, i == 0 ? 0 : spec.nMin[i - 1]);
    // The next text starts at 91, so more than 21 characters here would have their end
    // overwritten.
    memcpy(by.data() + 70, spec.pszCondition, strlen(spec.pszCondition));
    memcpy(by.data() + 91, "SYNC=1 P/L=0 H/L=1 ", 19);
    by[149] = 0;
    Put16(by, 230, i == 0 ? 1 : spec.nDecimals[i - 1]);
    Put32(by, 232, int64_t(spec.nPeriodMs) * 1000);
    Put32(by, 236, spec.nPeriodMs);
    by[240] = char(spec.nModel);
    by[241] = char(i == 0 ? 0 : spec.nSensor[i - 1]);
    by[242] = by[243] = 0;
    for (int ch = 0; ch < 8; ++ch)
        by[244 + ch] = char(spec.nChannelFlag[ch]);
    Put32(by, 252, spec.nRecords);
    return by;
}

// Swaps only the last character: RUN.cvt becomes RUN.cv3 for channel 3. The path must not be
// empty.
inline QString Member(const QString& strSet, int i)
{
    QString str = strSet;
    str[str.size() - 1] = QChar(i == 0 ? 't' : char('0' + i));
    return str;
}

inline void WriteBytes(const QString& strPath, const QByteArray& by)
{
    QFile f(strPath);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << strPath.toStdString();
    ASSERT_EQ(f.write(by), by.size());
}

// A file that cannot be opened gives an empty array, the same as an empty file.
inline QByteArray ReadBytes(const QString& strPath)
{
    QFile f(strPath);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

// Writes the time file and the files of the channels whose flag is 1.
inline void WriteSet(const QString& strSet, const SetSpec& spec)
{
    QByteArray byTime = HeaderBytes(spec, 0);
    byTime.resize(256 + 4 * spec.nRecords);
    for (int r = 0; r < spec.nRecords; ++r)
        Put32(byTime, 256 + 4 * r, TimeOf(spec, r));
    WriteBytes(Member(strSet, 0), byTime);
    for (int ch = 1; ch <= 8; ++ch) {
        // No file is written for this channel, but one already there is not removed either.
        if (spec.nChannelFlag[ch - 1] != 1)
            continue;
        QByteArray by = HeaderBytes(spec, ch);
        by.resize(256 + 2 * spec.nRecords);
        for (int r = 0; r < spec.nRecords; ++r)
            Put16(by, 256 + 2 * r, SampleOf(ch, r));
        WriteBytes(Member(strSet, ch), by);
    }
}

}  // namespace fixture
