// Text forms for the commands that stream whole sets (export): the same texts
// as FormatSampleInto and strftime give, written straight into an output
// buffer with integer arithmetic, and local time looked up once per minute.
#pragma once

#include <cstdint>

// The 7-character sample text of FormatSampleInto (no terminator); returns the
// number of characters written (7).
int AppendSampleText(char* p, int nRaw, int d);
// The unpadded fixed-point text of FormatFixedInto for a sample value v with
// d decimals ("12.34", "0.05", "-0.5", "-12"; at most 13 characters, no
// terminator); returns its length.
int AppendFixed(char* p, int v, int d);
// Unsigned decimal without fill; returns its length.
int AppendDecimal(char* p, uint64_t n);

// Local time by the minute: localtime_r once per local minute, reused for the
// records of that minute after checking that the offset from UTC is the same
// at the minute's last second (so a change of offset inside a minute, as in
// some zones' history, is never papered over).
class CLocalTimeCache {
public:
    // Broken-down local time of t into the fields; 0 when the C library
    // cannot convert it.
    int At(int64_t t);
    // "%Y/%m/%d %H:%M:%S" of the last At (19 characters, no terminator).
    int AppendExportText(char* p) const;

    int m_nYear = 0, m_nMonth = 0, m_nDay = 0, m_nHour = 0, m_nMinute = 0, m_nSecond = 0;

private:
    int64_t m_nMinuteStart = 1;  // UTC seconds of the cached minute's second 0
    int64_t m_nMinuteEnd = 0;    // first second past it (empty until filled)
};
