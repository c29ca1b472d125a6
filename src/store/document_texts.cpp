// Texts of the numeric table's cells, progress texts, the measurement
// conditions, and the time conversion from a logger's time group.
#include "store/document.h"

#include "link/condition_block.h"
#include "platform/codepage.h"
#include "store/value_format.h"

#include <QDateTime>
#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Writes n blanks and a terminator, so psz needs n + 1 bytes; for m_szText that limits n to 19.
void FillSpaces(char* psz, int n)
{
    memset(psz, ' ', size_t(n));
    psz[n] = '\0';
}

}  // namespace

// Maps a table row, counted from 1, to its record and, when pnSlot is given, to its window slot.
// With m_nTopRecord 300 and m_nWindowStart 256, row 5 is record 304 in slot 48. Use the outputs
// only after a result of 1: *pnRecord is already set when the window test fails.
int CKVPCDoc::RecordOfRow(int nRow, uint32_t* pnRecord, int* pnSlot) const
{
    if (nRow < 1)
        return 0;
    // The sum is made in 64 bits so that a top record near the 32-bit limit cannot wrap round to a
    // low record and pass the count test.
    const uint64_t nRecord = uint64_t(m_nTopRecord) + uint64_t(nRow - 1);
    if (nRecord >= m_nRecordCount)
        return 0;
    *pnRecord = uint32_t(nRecord);
    if (pnSlot) {
        // The window must hold the record; nothing outside it is read.
        if (nRecord < m_nWindowStart || nRecord - m_nWindowStart >= SET_WINDOW)
            return 0;
        *pnSlot = int(nRecord - m_nWindowStart);
    }
    return 1;
}

// The result is n + 1 for a channel inside nLow..nHigh and n otherwise, so a caller can carry it
// along as a count of labels. Outside the range only the digit turns blank; "ch" and the unit
// stay.
int CKVPCDoc::ChannelLabel(int ch, int n, int nLow, int nHigh)
{
    const int bInRange = ch >= nLow && ch <= nHigh && ch >= 1 && ch <= 8;
    m_szText[0] = bInRange ? char('0' + ch) : ' ';
    m_szText[1] = 'c';
    m_szText[2] = 'h';
    m_szText[3] = ' ';
    if (ch >= 0 && ch < 10) {
        m_szText[4] = m_szUnit[ch][0];
        m_szText[5] = m_szUnit[ch][1];
    } else {
        m_szText[4] = m_szText[5] = ' ';
    }
    m_szText[6] = '\0';
    return bInRange ? n + 1 : n;
}

void CKVPCDoc::PointText(int nRow)
{
    uint32_t nRecord;
    if (RecordOfRow(nRow, &nRecord, nullptr))
        snprintf(m_szText, sizeof m_szText, "%6u", unsigned(nRecord));
    else
        FillSpaces(m_szText, 7);
}

void CKVPCDoc::ValueText(int ch, int nRow)
{
    uint32_t nRecord;
    int nSlot;
    // The order of these tests matters: the range of ch guards the array indexes, and nSlot has a
    // value only once RecordOfRow has succeeded.
    if (ch >= 1 && ch <= 8 && m_nChannelUsed[ch] == 1 && RecordOfRow(nRow, &nRecord, &nSlot) &&
        SlotRead(ch, nSlot))
        FormatSample(m_sampleWindow[ch][nSlot], m_nDecimals[ch]);
    else
        FillSpaces(m_szText, 9);
}

void CKVPCDoc::TimeText(int nRow)
{
    uint32_t nRecord;
    int nSlot;
    // The slot is checked against file 0, the time file. mid(2) drops the century:
    // 2024/05/01/12:30:00 becomes 24/05/01/12:30:00.
    if (RecordOfRow(nRow, &nRecord, &nSlot) && SlotRead(0, nSlot))
        m_strText = LocalTimeText(m_timeWindow[nSlot], "%Y/%m/%d/%H:%M:%S").mid(2);
    else
        m_strText = QString(21, QLatin1Char(' '));
}

// The group is passed on with the seconds first, the reverse of the parameters. Any nonzero result
// means failure and leaves m_timeScratch as it was.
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

// The total after the slash is whatever m_szCountText holds, so that text must be formatted
// beforehand.
void CKVPCDoc::ProgressText(int64_t n)
{
    m_strText = QString::number(n) + QStringLiteral("／") + CountText();
}

int CKVPCDoc::FirstRecordTime(int64_t* pnTime) const
{
    if (m_nRecordCount == 0)
        return 0;
    // Slot 0 stands for record m_nWindowStart, so it is the set's first record only while the
    // window begins at 0.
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
        // 0x1D must be tested first, because its low four bits are 13 and would also satisfy the
        // last branch. Low bits below 10 leave the text empty.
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
        // With no separator both searches give -1 and the whole string is the name. The last
        // character is then dropped: TEMPDATA.cvt gives TEMPDATA.cv.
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
            m_strText = LocalTimeText(nTime, nItem == 3 ? "%Y年%m月%d日  %H時%M分%S秒"
                                                        : "%Y年%m月%d日\r\n  %H時%M分%S秒");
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
    // LookUpSensor leaves the sensor name in m_szText for the next line to read, so nothing that
    // writes m_szText may come between them.
    const int d = LookUpSensor(m_nSensorCode[ch], ch);
    QString strLine = m_strText + FromCp932(m_szText, 8) + QLatin1Char(' ');
    strLine += SampleField(m_nHeaderMax[ch], d) + QLatin1Char(' ');
    strLine += SampleField(m_nHeaderMin[ch], d);
    strLine += UnitOf(ch);
    m_strText = strLine;
}
