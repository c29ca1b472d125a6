#include "store/fast_text.h"

#include <cstring>
#include <ctime>

namespace {

inline void Put2(char* p, int n)
{
    p[0] = char('0' + n / 10);
    p[1] = char('0' + n % 10);
}

// The fixed-point text of v with d decimals (0..9), built backwards so that
// it ends just before pEnd; returns its first character.
inline char* FixedBackwards(char* pEnd, int v, int d)
{
    unsigned m = v < 0 ? 0u - unsigned(v) : unsigned(v);
    char* q = pEnd;
    int nDigits = 0;
    do {
        if (d > 0 && nDigits == d)
            *--q = '.';
        *--q = char('0' + m % 10);
        m /= 10;
        ++nDigits;
    } while (m || nDigits <= d);
    if (v < 0)
        *--q = '-';
    return q;
}

}  // namespace

int AppendDecimal(char* p, uint64_t n)
{
    char sz[24];
    int k = 0;
    // Digits come out lowest first and are reversed below; testing at the end of the loop makes 0
    // give "0".
    do {
        sz[k++] = char('0' + n % 10);
        n /= 10;
    } while (n);
    for (int i = 0; i < k; ++i)
        p[i] = sz[k - 1 - i];
    return k;
}

int AppendFixed(char* p, int v, int d)
{
    d = d < 0 ? 0 : (d > 9 ? 9 : d);
    char sz[24];
    const char* q = FixedBackwards(sz + sizeof sz, v, d);
    const int nLen = int(sz + sizeof sz - q);
    memcpy(p, q, size_t(nLen));
    return nLen;
}

int AppendSampleText(char* p, int nRaw, int d)
{
    const unsigned nCode = uint16_t(nRaw);
    if ((nCode >> 8) == 0x80) {
        memcpy(p, "  open ", 7);
        return 7;
    }
    if ((nCode >> 8) == 0x7F) {
        memcpy(p, "  short", 7);
        return 7;
    }
    d = d < 0 ? 0 : (d > 9 ? 9 : d);
    char sz[24];
    const char* q = FixedBackwards(sz + sizeof sz, int16_t(uint16_t(nCode)), d);
    const int nLen = int(sz + sizeof sz - q);
    if (nLen <= 6) {
        memset(p, ' ', size_t(6 - nLen));
        memcpy(p + 6 - nLen, q, size_t(nLen));
        p[6] = ' ';
        return 7;
    }
    memcpy(p, q, size_t(nLen));
    return nLen;
}

int CLocalTimeCache::At(int64_t t)
{
    if (t >= m_nMinuteStart && t < m_nMinuteEnd) {
        m_nSecond = int(t - m_nMinuteStart);
        return 1;
    }
    time_t tt = time_t(t);
    struct tm tmLocal;
    // The range is emptied before the conversion, so a failure or an uncached second cannot leave
    // the old minute matching fields that no longer belong to it.
    m_nMinuteStart = 1;
    m_nMinuteEnd = 0;
    if (!localtime_r(&tt, &tmLocal))
        return 0;
    m_nYear = tmLocal.tm_year + 1900;
    m_nMonth = tmLocal.tm_mon + 1;
    m_nDay = tmLocal.tm_mday;
    m_nHour = tmLocal.tm_hour;
    m_nMinute = tmLocal.tm_min;
    m_nSecond = tmLocal.tm_sec;
    if (tmLocal.tm_sec >= 60)
        return 1;  // a leap second: not cached
    // Reuse for the rest of this minute only when the minute's last second
    // has the same offset from UTC (and is still this minute).
    const int64_t nStart = t - tmLocal.tm_sec;
    time_t tLast = time_t(nStart + 59);
    struct tm tmLast;
    if (localtime_r(&tLast, &tmLast) && tmLast.tm_gmtoff == tmLocal.tm_gmtoff &&
        tmLast.tm_min == tmLocal.tm_min && tmLast.tm_sec == 59) {
        m_nMinuteStart = nStart;
        m_nMinuteEnd = nStart + 60;
    }
    return 1;
}

// Prints the fields as they stand, so the last At must have returned 1.
int CLocalTimeCache::AppendExportText(char* p) const
{
    int y = m_nYear;
    if (y < 0 || y > 9999) {
        // Not reachable with 32-bit time records; keeps the text well formed.
        y = y < 0 ? 0 : 9999;
    }
    p[0] = char('0' + y / 1000);
    p[1] = char('0' + y / 100 % 10);
    p[2] = char('0' + y / 10 % 10);
    p[3] = char('0' + y % 10);
    p[4] = '/';
    Put2(p + 5, m_nMonth);
    p[7] = '/';
    Put2(p + 8, m_nDay);
    p[10] = ' ';
    Put2(p + 11, m_nHour);
    p[13] = ':';
    Put2(p + 14, m_nMinute);
    p[16] = ':';
    Put2(p + 17, m_nSecond);
    return 19;
}
