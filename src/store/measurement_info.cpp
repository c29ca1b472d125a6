/*
 * Turns a set's header values into the texts of the conditions display. BuildMeasurementInfo takes
 * the general texts from ConditionText and sends each channel's values through
 * MeasurementChannelLine, which asks MeasurementSensorName for the name. That function settles
 * voltage, cold junction and blank names itself and falls back on SensorText for the rest.
 */
#include "store/measurement_info.h"
#include "platform/codepage.h"
#include "store/document.h"
#include "store/value_format.h"


QString MeasurementSensorName(int nModelCode, int nSensorCode, int ch)
{
    const int L = nModelCode & 0x0F;
    const int bVoltage = (L == 11 && ch >= 5) || L == 12 || (L == 14 && (ch == 5 || ch == 6)) ||
                         (L == 15 && ch <= 6);
    // The whole code is compared, so 0x11 gives the plain voltage name here, while SensorText
    // tests only bit 0x10 and gives the averaged one.
    if (bVoltage)
        return nSensorCode == 0x10 ? QStringLiteral("平均電圧") : QStringLiteral("電    圧");
    if (L >= 13 && L <= 15 && ch == 8)
        return QStringLiteral("冷接点温");
    const int bThermo = (L == 13 && ch <= 6) || (L == 14 && ch <= 4);
    const int bProbe = L == 10 || (L == 11 && ch <= 4);
    if (!bThermo && !bProbe)
        return QString(8, QLatin1Char(' '));
    // These two would otherwise come from the table as W/Re-2 and W/Re-3. Two digits and six
    // spaces keep the 8-character width.
    if (bThermo && (nSensorCode == 7 || nSensorCode == 9))
        return QStringLiteral("0%1      ").arg(nSensorCode);
    // Otherwise the names of the sensor tables.
    CKVPCDoc model;
    // The model code is all that SensorText reads from its document, so an otherwise empty one is
    // enough.
    model.m_nModelCode = nModelCode;
    return FromCp932(model.SensorText(nSensorCode, ch).szName, 8);
}

void BuildMeasurementInfo(const CKVPCDoc& doc, CMeasurementInfo& info)
{
    info.strName = doc.ConditionText(1);
    info.strPeriod = doc.ConditionText(2);
    info.strStart = doc.ConditionText(31);
    info.strStartOneLine = doc.ConditionText(3);
    info.strCount = QString::number(doc.RecordCount());
    info.strDevice = doc.ConditionText(5);
    info.strSync = doc.ConditionText(6);
    for (int ch = 1; ch <= 8; ++ch)
        info.strChannel[ch] = MeasurementChannelLine(doc.m_nModelCode, doc.m_nChannelUsed[ch], doc.m_nSensorCode[ch],
                                                     ch, doc.m_nHeaderMax[ch], doc.m_nHeaderMin[ch],
                                                     doc.m_nDecimals[ch], doc.UnitOf(ch));
}

QString MeasurementChannelLine(int nModelCode, int nFlag, int nSensorCode, int ch, int nMax, int nMin,
                               int d, const QString& strUnit)
{
    if (nFlag != 1)
        return QStringLiteral("------------------");
    return MeasurementSensorName(nModelCode, nSensorCode, ch) + QLatin1Char(' ') + SampleField(nMax, d) +
           QLatin1Char(' ') + SampleField(nMin, d) + strUnit.left(2);
}
