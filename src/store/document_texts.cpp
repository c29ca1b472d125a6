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

int CKVPCDoc::TimeFromBcd(int y, int mo, int d, int h, int mi, int s)
{
    const uint8_t byGroup[6] = {uint8_t(s), uint8_t(mi), uint8_t(h),
                                uint8_t(d), uint8_t(mo), uint8_t(y)};
    QDateTime time;
    int nResult = DecodeTimeGroup(byGroup, &time);
    if (nResult != 0)
        return nResult;
    const int64_t nSecs = time.toSecsSinceEpoch();
    // Time records are signed 32-bit: a time they cannot hold (from 2038-01-19
    // on) is invalid time data rather than a wrapped value.
    if (!time.isValid() || nSecs > INT32_MAX || nSecs < INT32_MIN)
        return 1;
    m_timeScratch = nSecs;
    return 0;
}

void CKVPCDoc::ProgressText(int64_t n)
{
    m_strText = QString::number(n) + QStringLiteral("／") + CountText();
}

int CKVPCDoc::FirstRecordTime(int64_t* pnTime) const
{
    if (m_nRecordCount == 0)
        return 0;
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

void CKVPCDoc::ConditionText(int nItem)
{
    m_strText.clear();
    switch (nItem) {
    case 0:
        if ((m_nModelCode & 0x1F) == 0x1D)
            m_strText = QStringLiteral("ＫＶー２");
        else if ((m_nModelCode & 0x0F) >= 10 && (m_nModelCode & 0x0F) <= 12)
            m_strText = QStringLiteral("ＫＶー７");
        else if ((m_nModelCode & 0x0F) >= 13)
            m_strText = QStringLiteral("ＫＶー５");
        break;
    case 1: {
        int nCut = int(std::max(m_strFileName.lastIndexOf(QLatin1Char('\\')),
                                m_strFileName.lastIndexOf(QLatin1Char('/'))));
        QString strName = m_strFileName.mid(nCut + 1);
        strName.chop(1);
        m_strText = strName;
        break;
    }
    case 2:
        m_strText = PeriodText(m_nPeriodMs);
        break;
    case 3:
    case 31: {
        int64_t nTime;
        if (FirstRecordTime(&nTime))
            m_strText = LocalTimeText(nTime, Tr(nItem == 3 ? "%Y年%m月%d日  %H時%M分%S秒"
                                                           : "%Y年%m月%d日\r\n  %H時%M分%S秒")
                                                 .toUtf8()
                                                 .constData());
        break;
    }
    case 4:
        m_strText = QString::number(m_nRecordCount);
        break;
    case 5:
        m_strText = FromCp932(m_szCondition, 7);
        break;
    case 6:
        m_strText = FromCp932(m_szCondition + 21, 19);
        break;
    default:
        break;
    }
}

void CKVPCDoc::ChannelConditionLine(int ch)
{
    m_strText.clear();
    if (ch < 1 || ch > 8)
        return;
    m_strText = QChar(0xFF10 + ch) + QStringLiteral("ｃｈ") + QString(16, QLatin1Char(' '));
    if (m_nChannelUsed[ch] != 1) {
        m_strText += QStringLiteral("------------------");
        return;
    }
    const int d = LookUpSensor(m_nSensorCode[ch], ch);
    QString strLine = m_strText + FromCp932(m_szText, 8) + QLatin1Char(' ');
    strLine += SampleField(m_nHeaderMax[ch], d) + QLatin1Char(' ');
    strLine += SampleField(m_nHeaderMin[ch], d);
    strLine += UnitOf(ch);
    m_strText = strLine;
}
