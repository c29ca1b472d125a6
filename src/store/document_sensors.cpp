// The document's sensor names, measuring ranges and channel kinds, its
// sample and fixed-point texts, and the store of an edited table cell.
#include "store/document.h"

#include "platform/codepage.h"
#include "store/value_format.h"

#include <cstdio>
#include <cstring>

namespace {

// Indexed by sensor code. Names are padded to exactly 8 characters because TableName copies 8
// bytes without looking for an end; the slots with no name hold their own index as two digits.
const char* const g_pszThermocouple[16] = {
    "00      ", "01      ", "02      ", "JIS-B   ", "JIS-R   ", "W/Re-1  ",
    "JIS-S   ", "W/Re-2  ", "JIS-K   ", "W/Re-3  ", "JIS-N   ", "JIS-E   ",
    "12      ", "13      ", "JIS-J   ", "JIS-T   ",
};

const char* const g_pszProbe[16] = {
    "00      ", "01      ", "02      ", "KV-SN03 ", "KV-SN04 ", "05      ",
    "KV-SN06 ", "07      ", "KV-SN08 ", "09      ", "10      ", "KV-SN11 ",
    "12      ", "13      ", "KV-SN14 ", "KV-SN15 ",
};

// Code page 932 bytes, 8 each.
const char g_szColdJunction[] = "\x97\xE2\x90\xDA\x93\x5F\x89\xB7";  // 冷接点温
const char g_szVoltage[] = "\x93\x64    \x88\xB3";                    // 電    圧
const char g_szAveraged[] = "\x95\xBD\x8B\xCF\x93\x64\x88\xB3";       // 平均電圧
const char g_szDegree[] = "\xDF\x43";                                  // ﾟC

// Measuring ranges in raw units by sensor code.
const int g_nThermoUpper[16] = {1000, 1000, 1000, 18200, 17600, 23200, 17600, 23200,
                                13700, 23200, 13000, 10000, 1000, 1000, 12000, 4000};
// Thermocouple limits count tenths of a degree, as SensorText gives these channels one decimal:
// code 8 runs from -2700 to 13700, that is -270.0 to 1370.0.
const int g_nThermoLower[16] = {-100, -100, -100, -400, -2700, -400, -2700, -400,
                                -2700, -400, -2700, -2700, -100, -100, -2700, -2700};
const int g_nProbeUpper[16] = {1000, 1000, 1000, -1500, 600, 1000, 4100, 1000,
                               7000, 1000, 1000, 10300, 1000, 1000, 13100, 15200};
// Probe limits count hundredths, as SensorText gives probes two decimals: code 6 runs from -5400
// to 4100, that is -54.00 to 41.00.
const int g_nProbeLower[16] = {-100, -100, -100, -8400, -6900, -100, -5400, -100,
                               -3400, -100, -100, -1200, -100, -100, 1100, 3500};

// A table name, or for a code outside the table its number, 8 characters.
void TableName(const char* const* ppszTable, int nCode, char* pszName)
{
    if (nCode >= 0 && nCode < 16) {
        memcpy(pszName, ppszTable[nCode], 8);
    } else {
        char sz[16];
        // The mask keeps the number to at most three digits, so the padded text is exactly 8
        // characters: 272 prints as 16 and six spaces, -1 as 255 and five.
        snprintf(sz, sizeof sz, "%-8d", nCode & 0xFF);
        memcpy(pszName, sz, 8);
    }
}

}  // namespace

int CKVPCDoc::IsTemperatureChannel(int ch) const
{
    if (ch < 1 || ch > 8)
        return 0;
    // Tested before the switch because the low four bits of this model are 13 too, and that case
    // would also accept channels 4 to 6.
    if ((m_nModelCode & 0x1F) == 0x1D)
        return ch <= 3 || ch == 8;
    switch (m_nModelCode & 0x0F) {
    case 10: return 1;
    case 11: return ch <= 4;
    case 13: return ch <= 6 || ch == 8;
    case 14: return ch <= 4 || ch == 8;
    case 15: return ch == 8;
    default: return 0;
    }
}

// Never accepts a channel that IsTemperatureChannel accepts, but a channel may belong to neither,
// such as channel 7 when the low four bits are 14.
int CKVPCDoc::IsVoltageChannel(int ch) const
{
    if (ch < 1 || ch > 8)
        return 0;
    if ((m_nModelCode & 0x1F) == 0x1D)
        return 0;
    switch (m_nModelCode & 0x0F) {
    case 11: return ch >= 5;
    case 12: return 1;
    case 14: return ch == 5 || ch == 6;
    case 15: return ch <= 6;
    default: return 0;
    }
}

// Axis 0 takes temperature channels and axis 1 voltage channels; the stored flag comes through
// only when kind and axis agree, and any other pairing gives 0.
int CKVPCDoc::ChannelOnAxis(int nAxis, int ch) const
{
    if (ch < 1 || ch > 8)
        return 0;
    if (nAxis == 0 && IsTemperatureChannel(ch))
        return m_nChannelUsed[ch];
    if (nAxis == 1 && IsVoltageChannel(ch))
        return m_nChannelUsed[ch];
    return 0;
}

// Starts from a blank name, blank unit and one decimal, which a channel matching no block keeps.
// The blocks cover separate channels, so at most one of them replaces these defaults.
CSensorText CKVPCDoc::SensorText(int nCode, int ch) const
{
    const int L = m_nModelCode & 0x0F;
    char szName[8];
    memset(szName, ' ', sizeof szName);
    const char* pszUnit = "  ";
    int nDecimals = 1;

    if ((L == 13 && ch >= 1 && ch <= 6) || (L == 14 && ch >= 1 && ch <= 4)) {
        TableName(g_pszThermocouple, nCode, szName);
        pszUnit = g_szDegree;
    }
    if (L >= 13 && L <= 15 && ch == 8) {
        memcpy(szName, g_szColdJunction, 8);
        pszUnit = g_szDegree;
    }
    if ((L == 10 && ch >= 1 && ch <= 8) || (L == 11 && ch >= 1 && ch <= 4)) {
        TableName(g_pszProbe, nCode, szName);
        pszUnit = g_szDegree;
        nDecimals = 2;
    }
    if (IsVoltageChannel(ch)) {
        pszUnit = "mV";
        memcpy(szName, (nCode & 0x10) ? g_szAveraged : g_szVoltage, 8);
        // With bit 0x10 of the model code a raw voltage counts whole mV: raw 1234 reads 1234, and
        // 123.4 without the bit.
        if ((m_nModelCode & 0x10) && (L == 11 || L == 12 || L == 14 || L == 15))
            nDecimals = 0;
    }
    CSensorText sensor;
    // Fixed lengths are copied and no terminator is added, so a reader must bound the length as
    // Name and Unit do.
    memcpy(sensor.szName, szName, 8);
    memcpy(sensor.szUnit, pszUnit, 2);
    sensor.nDecimals = nDecimals;
    return sensor;
}

int CKVPCDoc::CheckRange(int nRaw, int nModel) const
{
    if (IsMarkCode(nRaw))
        return 0;
    const int v = RawValue(nRaw);
    // Channel 1's code chooses the limits, whatever channel the value came from. The mask leaves
    // 0..127, so only the upper end of the index needs a test below.
    const int nCode = m_nSensorCode[1] & 0x7F;
    const int L = nModel & 0x0F;
    const int* pnUpper = nullptr;
    const int* pnLower = nullptr;
    if (L == 13 || L == 14) {
        pnUpper = g_nThermoUpper;
        pnLower = g_nThermoLower;
    } else if (L == 10 || L == 11) {
        pnUpper = g_nProbeUpper;
        pnLower = g_nProbeLower;
    } else if (L == 12 || L == 15) {
        // The lower top needs all of the low six bits set: raw 7000 gives -1 for model 0x3F but 0
        // for 0x0F.
        const int nTop = (nModel & 0x3F) == 0x3F ? 6500 : 13000;
        return (v < 0 || v > nTop) ? -1 : 0;
    } else {
        return 0;
    }
    if (nCode > 15)
        return 0;  // no table entry: nothing to compare with
    if (v >= 0 && v > pnUpper[nCode])
        return -1;
    if (v < 0 && v < pnLower[nCode])
        return -1;
    return 0;
}

// ---- samples and values as text ----

QString CSensorText::Name() const
{
    return FromCp932(szName, int(strnlen(szName, sizeof szName)));
}

QString CSensorText::Unit() const
{
    return FromCp932(szUnit, int(strnlen(szUnit, sizeof szUnit)));
}

QString CKVPCDoc::UnitOf(int i) const
{
    if (i < 0 || i >= 10)
        return QString();
    return FromCp932(m_szUnit[i], 2);
}
