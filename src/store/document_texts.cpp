// Texts of the numeric table's cells, progress texts, the measurement
// conditions, and the time conversion from a logger's time group.
#include "store/document.h"

#include "link/condition_block.h"
#include "platform/codepage.h"
#include "platform/translation.h"
#include "store/value_format.h"

#include <QDateTime>
#include <algorithm>
#include <cstdio>
#include <cstring>

// Builds six characters, digit, "ch", a space and the two unit bytes. Outside nLow..nHigh only the
// digit is blanked; the unit still appears, as it has its own index test: channel 3 with limits 5
// and 8 gives " ch " and its unit.
QString CKVPCDoc::ChannelLabelText(int ch, int nLow, int nHigh) const
{
    const int bInRange = ch >= nLow && ch <= nHigh && ch >= 1 && ch <= 8;
    char sz[7] = {bInRange ? char('0' + ch) : ' ', 'c', 'h', ' ', ' ', ' ', '\0'};
    if (ch >= 0 && ch < 10) {
        sz[4] = m_szUnit[ch][0];
        sz[5] = m_szUnit[ch][1];
    }
    // A unit field cut short by a NUL ends the text there.
    return FromCp932(sz, int(strnlen(sz, sizeof sz)));
}

int CKVPCDoc::TimeFromBcd(int y, int mo, int d, int h, int mi, int s, int64_t* pnTime)
{
    // The time group runs from seconds to year, the reverse of the parameter order.
    const uint8_t byGroup[6] = {uint8_t(s), uint8_t(mi), uint8_t(h),
                                uint8_t(d), uint8_t(mo), uint8_t(y)};
    QDateTime time;
    int nResult = DecodeTimeGroup(byGroup, &time);
    // Any failure leaves *pnTime untouched, and the decoder's own code goes back to the caller.
    if (nResult != 0)
        return nResult;
    const int64_t nSecs = time.toSecsSinceEpoch();
    // Time records are signed 32-bit: a time they cannot hold (from 2038-01-19
    // on) is invalid time data rather than a wrapped value.
    if (!time.isValid() || nSecs > INT32_MAX || nSecs < INT32_MIN)
        return 1;
    if (pnTime)
        *pnTime = nSecs;
    return 0;
}

// Returns 1 with *pnTime set, or 0 with it untouched when there are no records or the read fails;
// callers must test the result before using the time.
int CKVPCDoc::FirstRecordTime(int64_t* pnTime) const
{
    if (m_nRecordCount == 0)
        return 0;
    // A window starting at record 0 already holds the wanted time, which saves the file access.
    if (m_nWindowStart == 0) {
        *pnTime = m_timeWindow[0];
        return 1;
    }
    // Read straight from the file, so the window and whatever it holds stay.
    uint8_t by[4];
    if (ReadFileAt(MemberPath(0), SET_HEADER_SIZE, by, 4, nullptr, nullptr) != FILE_OK)
        return 0;
    *pnTime = int32_t(GetLe32(by));
    return 1;
}

QString CKVPCDoc::ConditionText(int nItem) const
{
    QString strText;
    switch (nItem) {
    case 0:
        // Must come first: the low four bits of 0x1D are 13, so the last branch would take it.
        if ((m_nModelCode & 0x1F) == 0x1D)
            strText = QStringLiteral("ＫＶー２");
        else if ((m_nModelCode & 0x0F) >= 10 && (m_nModelCode & 0x0F) <= 12)
            strText = QStringLiteral("ＫＶー７");
        else if ((m_nModelCode & 0x0F) >= 13)
            strText = QStringLiteral("ＫＶー５");
        break;
    case 1: {
        // The later of the two separators counts. With neither, both searches give -1 and mid(0)
        // keeps the whole name.
        int nCut = int(std::max(m_strFileName.lastIndexOf(QLatin1Char('\\')),
                                m_strFileName.lastIndexOf(QLatin1Char('/'))));
        QString strName = m_strFileName.mid(nCut + 1);
        // The last character of the file name is not part of the data name: "dir/TEST1" gives
        // "TEST".
        strName.chop(1);
        strText = strName;
        break;
    }
    case 2:
        strText = PeriodText(m_nPeriodMs);
        break;
    case 3:
    case 31: {
        int64_t nTime;
        // Without a first record time the text stays empty. The temporary UTF-8 bytes live until
        // the whole statement ends, so the format pointer holds during the call.
        if (FirstRecordTime(&nTime))
            strText = LocalTimeText(nTime, Tr(nItem == 3 ? "%Y年%m月%d日  %H時%M分%S秒"
                                                         : "%Y年%m月%d日\r\n  %H時%M分%S秒")
                                               .toUtf8()
                                               .constData());
        break;
    }
    case 4:
        strText = QString::number(m_nRecordCount);
        break;
    case 5:
        strText = FromCp932(m_szCondition, 7);
        break;
    case 6:
        strText = FromCp932(m_szCondition + 21, 19);
        break;
    default:
        break;
    }
    return strText;
}

QString CKVPCDoc::ChannelConditionLine(int ch) const
{
    if (ch < 1 || ch > 8)
        return QString();
    // 0xFF10 is the full-width zero, so channel 3 gets the full-width 3; the range test above
    // keeps this to one digit.
    QString strLine = QChar(0xFF10 + ch) + QStringLiteral("ｃｈ") + QString(16, QLatin1Char(' '));
    if (m_nChannelUsed[ch] != 1)
        return strLine + QStringLiteral("------------------");
    const CSensorText sensor = SensorText(m_nSensorCode[ch], ch);
    strLine += FromCp932(sensor.szName, 8) + QLatin1Char(' ');
    // Decimals come from SensorText, not from m_nDecimals, which the conditions display uses for
    // its channel lines.
    strLine += SampleField(m_nHeaderMax[ch], sensor.nDecimals) + QLatin1Char(' ');
    strLine += SampleField(m_nHeaderMin[ch], sensor.nDecimals);
    strLine += UnitOf(ch);
    return strLine;
}
