/*
 * Turns integer samples, counts, periods and times into display text, and typed text back into
 * integers, without floating point on the way. FormatFixedInto places the decimal point for both
 * FixedText and FormatSampleInto; SampleText and SampleField wrap the latter. In the other
 * direction, EditedSampleValue adds the open and short marks and the sample range to what
 * ParseFixedText accepts. No state is kept between calls.
 */
#include "store/value_format.h"

#include "platform/codepage.h"
#include "platform/translation.h"

#include <cstdio>
#include <cstring>
#include <ctime>

// ---- fixed-point texts ----

int FormatFixedInto(char* pszOut, int nSize, int64_t nValue, int d)
{
    if (!pszOut || nSize <= 0)
        return 0;
    d = FixedDecimals(d);
    const int bNegative = nValue < 0;
    // Negating after the cast to unsigned keeps the smallest 64-bit value defined, where -nValue
    // would overflow.
    uint64_t nMagnitude = bNegative ? 0 - uint64_t(nValue) : uint64_t(nValue);
    char szDigits[24];
    int nDigits = snprintf(szDigits, sizeof szDigits, "%llu", (unsigned long long)nMagnitude);

    char szText[40];
    int n = 0;
    if (bNegative)
        szText[n++] = '-';
    if (d == 0) {
        memcpy(szText + n, szDigits, size_t(nDigits));
        n += nDigits;
    } else if (nDigits <= d) {
        szText[n++] = '0';
        szText[n++] = '.';
        // Zeros fill the places between the point and the first digit: 5 with d = 2 has one digit,
        // so one zero goes in and the text is "0.05".
        for (int k = nDigits; k < d; ++k)
            szText[n++] = '0';
        memcpy(szText + n, szDigits, size_t(nDigits));
        n += nDigits;
    } else {
        memcpy(szText + n, szDigits, size_t(nDigits - d));
        n += nDigits - d;
        szText[n++] = '.';
        memcpy(szText + n, szDigits + nDigits - d, size_t(d));
        n += d;
    }
    // A small buffer cuts the text at its end, and the length returned is that of the cut text.
    if (n > nSize - 1)
        n = nSize - 1;
    memcpy(pszOut, szText, size_t(n));
    pszOut[n] = '\0';
    return n;
}

QString FixedText(int64_t nValue, int d)
{
    char sz[40];
    int n = FormatFixedInto(sz, sizeof sz, nValue, d);
    return QString::fromLatin1(sz, n);
}

int FormatSampleInto(char* pszOut, int nSize, int nRaw, int d)
{
    if (!pszOut || nSize <= 0)
        return 0;
    char szText[48];
    int nField = 6;
    if (IsOpenCode(nRaw)) {
        strcpy(szText, "  open ");
    } else if (IsShortCode(nRaw)) {
        strcpy(szText, "  short");
    } else {
        char szValue[40];
        int nLen = FormatFixedInto(szValue, sizeof szValue, RawValue(nRaw), d);
        // Up to six characters are padded on the left and followed by the space: 235 with d = 1
        // becomes "  23.5 ".
        if (nLen <= 6) {
            snprintf(szText, sizeof szText, "%6s ", szValue);
        } else {
            // Five digits, the point and a sign: the value takes the place of
            // the trailing space rather than losing a digit.
            memcpy(szText, szValue, size_t(nLen) + 1);
            nField = nLen;
        }
    }
    int n = int(strlen(szText));
    if (n > nSize - 1)
        n = nSize - 1;
    memcpy(pszOut, szText, size_t(n));
    pszOut[n] = '\0';
    // The field width is returned even when a small buffer cut the text, so it is not a count of
    // characters written.
    return nField;
}

QString SampleText(int nRaw, int d)
{
    char sz[24];
    FormatSampleInto(sz, sizeof sz, nRaw, d);
    return QString::fromLatin1(sz);
}

QString RecordNumberText(uint32_t nRecord)
{
    char sz[16];
    snprintf(sz, sizeof sz, "%6u", unsigned(nRecord));
    return QString::fromLatin1(sz);
}

QString TableTimeText(int64_t nTime)
{
    // Dropping two characters removes the century, 2009 to 09; a time that cannot be converted
    // stays an empty string.
    return LocalTimeText(nTime, "%Y/%m/%d/%H:%M:%S").mid(2);
}

QString ProgressText(int64_t n, int64_t nOf)
{
    return QString::number(n) + QStringLiteral("／") + QString::number(nOf);
}

QString SampleField(int nRaw, int d)
{
    if (IsShortCode(nRaw))
        return QStringLiteral(" short");
    char sz[48];
    const int nWidth = FormatSampleInto(sz, sizeof sz, nRaw, d);
    return QString::fromLatin1(sz, nWidth);
}

int ParseFixedText(const QString& strText, int d)
{
    d = FixedDecimals(d);
    QString str = strText;
    if (str.endsWith(QLatin1Char('\r')))
        str.chop(1);
    if (str.isEmpty())
        return 0;

    int nPos = 0;
    const int nLen = int(str.size());
    const int bNegative = str[0] == QLatin1Char('-');
    if (bNegative)
        ++nPos;
    int64_t nInteger = 0;
    int nDigits = 0;
    while (nPos < nLen && str[nPos].unicode() >= '0' && str[nPos].unicode() <= '9') {
        if (nInteger > 100000000000LL)
            return FIXED_INVALID;
        nInteger = nInteger * 10 + (str[nPos].unicode() - '0');
        ++nPos;
        ++nDigits;
    }
    int64_t nFraction = 0;
    int nFractionDigits = 0;
    if (nPos < nLen && str[nPos] == QLatin1Char('.')) {
        ++nPos;
        while (nPos < nLen && str[nPos].unicode() >= '0' && str[nPos].unicode() <= '9') {
            // Places beyond d are read but dropped, not rounded: "1.239" with d = 2 gives 123.
            if (nFractionDigits < d)
                nFraction = nFraction * 10 + (str[nPos].unicode() - '0');
            ++nFractionDigits;
            ++nPos;
        }
    }
    // Leftover characters make the text invalid, as does a lone "-" or "."; ".5" and "5." pass,
    // since one digit on either side is enough.
    if (nPos != nLen || nDigits + nFractionDigits == 0)
        return FIXED_INVALID;
    // With d = 2 the fraction of "12.5" is raised from 5 to 50, so the sum below is 1200 + 50 =
    // 1250.
    for (int k = nFractionDigits; k < d; ++k)
        nFraction *= 10;
    int64_t nScale = 1;
    for (int k = 0; k < d; ++k)
        nScale *= 10;
    int64_t nValue = nInteger * nScale + nFraction;
    // The sign is applied to the sum because the integer part of "-0.5" is 0 and cannot carry it.
    if (bNegative)
        nValue = -nValue;
    if (nValue > INT32_MAX || nValue < INT32_MIN)
        return FIXED_INVALID;
    return int(nValue);
}

int EditedSampleValue(const QString& strText, int d, int16_t* pnRaw)
{
    // Nothing typed is no value: the cell keeps its sample.
    if (strText.isEmpty())
        return 0;
    int nValue;
    if (strText[0] == QLatin1Char('o') || strText[0] == QLatin1Char('O')) {
        // Only the first letter decides. The cast at the end stores 32768 as -32768, the pattern
        // 0x8000.
        nValue = RAW_OPEN;
    } else if (strText[0] == QLatin1Char('s') || strText[0] == QLatin1Char('S')) {
        nValue = RAW_SHORT;
    } else {
        nValue = ParseFixedText(strText, d);
        if (nValue == FIXED_INVALID)
            return 0;
        // A value a sample cannot hold would wrap, and one in the open or
        // short ranges would turn into a sensor mark: neither is taken.
        if (nValue < -32512 || nValue > 32511)
            return 0;
    }
    *pnRaw = int16_t(uint16_t(nValue));
    return 1;
}

// ---- local time ----

int LocalTimeParts(int64_t nTime, int* pnYear, int* pnMonth, int* pnDay, int* pnHour,
                   int* pnMinute, int* pnSecond)
{
    time_t t = time_t(nTime);
    struct tm tmLocal;
    // On failure the outputs stay untouched, so a caller must check the result before using them.
    if (!localtime_r(&t, &tmLocal))
        return 0;
    *pnYear = tmLocal.tm_year + 1900;
    *pnMonth = tmLocal.tm_mon + 1;
    *pnDay = tmLocal.tm_mday;
    *pnHour = tmLocal.tm_hour;
    *pnMinute = tmLocal.tm_min;
    *pnSecond = tmLocal.tm_sec;
    return 1;
}

QString PeriodText(uint32_t p)
{
    if (p < 1000)
        return QString::number(p) + Tr(QStringLiteral("ｍ秒"));
    if (p < 60000)
        return QString::number(p / 1000) + Tr(QStringLiteral("秒"));
    if (p < 3600000)
        return QString::number(p / 60000) + Tr(QStringLiteral("分"));
    return QString::number(p / 3600000) + Tr(QStringLiteral("時間"));
}

QString LocalTimeText(int64_t nTime, const char* pszFormat)
{
    time_t t = time_t(nTime);
    struct tm tmLocal;
    if (!localtime_r(&t, &tmLocal))
        return QString();
    char sz[128];
    // strftime returns 0 when the text does not fit and leaves the buffer undefined; passing n as
    // the length turns that into an empty string.
    size_t n = strftime(sz, sizeof sz, pszFormat, &tmLocal);
    return QString::fromUtf8(sz, qsizetype(n));
}
