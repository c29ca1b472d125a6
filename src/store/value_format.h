// Fixed-point text forms of samples and values, the raw sample codes and the
// local-time texts. Samples are 16-bit fixed-point integers with 0, 1 or 2
// decimals; they are never converted to floating point for display, editing
// or export: a value is shown by placing a decimal point into its digits.
#pragma once

#include <QString>
#include <cstdint>

enum { RAW_OPEN = 0x8000, RAW_SHORT = 0x7F00, FIXED_INVALID = 0x8000 };

// A sample handed over as the 16-bit pattern (0..65535) or sign-extended,
// decoded as 16-bit two's complement.
inline int RawValue(int nRaw) { return int16_t(uint16_t(nRaw)); }
// High byte 0x80: sensor open; high byte 0x7F: sensor short-circuited.
inline int IsOpenCode(int nRaw) { return (uint16_t(nRaw) >> 8) == 0x80; }
inline int IsShortCode(int nRaw) { return (uint16_t(nRaw) >> 8) == 0x7F; }
inline int IsMarkCode(int nRaw) { return IsOpenCode(nRaw) || IsShortCode(nRaw); }

// The decimals a formatting operation works with: 0..9 (anything else is
// brought into that range, so no text can overrun its buffer).
inline int FixedDecimals(int d) { return d < 0 ? 0 : (d > 9 ? 9 : d); }

// The unpadded fixed-point text of nValue with d decimals ("12.34", "0.05",
// "-0.5", "-12"). Writes at most nSize - 1 characters and a NUL; returns the
// length of the text.
int FormatFixedInto(char* pszOut, int nSize, int64_t nValue, int d);
QString FixedText(int64_t nValue, int d);

// The sample text of tables, exports and condition lines: the value
// right-aligned in 6 characters and one space ("  23.5 "), "  open " or
// "  short". A value that needs 7 characters (five digits, a decimal point and
// a sign, e.g. -1234.5) takes the place of the trailing space, so the text
// stays 7 characters long and always shows the right number (decimals above 2,
// which no logger writes, can make it longer). Writes at most nSize - 1
// characters and a NUL. Returns the width of the value field: 6, or 7 for such
// a value; callers that show the value without its trailing space show that
// many characters.
int FormatSampleInto(char* pszOut, int nSize, int nRaw, int d);

// The sample in a field of the width FormatSampleInto returns (6 characters,
// 7 for a value that needs them), for every display with 6-character value
// fields (conditions, current values): the text without its trailing space,
// the open mark "  open", and the short mark as " short" (cutting "  short"
// to six characters would leave "  shor").
QString SampleField(int nRaw, int d);

// The 7-character sample text of FormatSampleInto as a string.
QString SampleText(int nRaw, int d);

// Texts of the numeric table's cells: the record number right-aligned in 6
// characters ("   299"), and a record's time as "09/12/23/14:05:00".
QString RecordNumberText(uint32_t nRecord);
QString TableTimeText(int64_t nTime);

// A progress count: "258／599".
QString ProgressText(int64_t n, int64_t nOf);

// The text of a typed value as a fixed-point integer with d decimals:
// optional "-", digits, optional "." and digits; a trailing carriage return is
// ignored; "" is 0. Anything else, or a value outside 32 bits, gives
// FIXED_INVALID (0x8000).
int ParseFixedText(const QString& strText, int d);

// The sample a text typed into a table cell stands for: one starting with
// "o" or "O" the open mark, with "s" or "S" the short mark, else a number
// with d decimals inside the range of a sample outside the two marks. 1 and
// *pnRaw, or 0 for an empty text or one that is none of these.
int EditedSampleValue(const QString& strText, int d, int16_t* pnRaw);

// A measuring period as the conditions show it: "125ｍ秒", "20秒", "10分",
// "2時間" (whole units, rounded down).
QString PeriodText(uint32_t nPeriodMs);

// Local-time text of a time value through a strftime format given in UTF-8
// ("%Y/%m/%d %H:%M:%S", "%Y年%m月%d日  %H時%M分%S秒").
QString LocalTimeText(int64_t nTime, const char* pszFormat);
// Broken-down local time of a time value; 1 on success.
int LocalTimeParts(int64_t nTime, int* pnYear, int* pnMonth, int* pnDay, int* pnHour,
                   int* pnMinute, int* pnSecond);
