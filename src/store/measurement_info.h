// The measurement conditions of the open set as the conditions display shows
// them: name, period, start, record count, device number, synchronisation,
// and one line per channel (sensor, maximum, minimum, unit).
#pragma once

#include <QString>

class CKVPCDoc;

struct CMeasurementInfo {
    QString strName;          // data name
    QString strPeriod;        // measuring period ("500ｍ秒", "10分" …)
    QString strStart;         // start date, CR LF, two spaces, start time
    QString strStartOneLine;  // start date and time on one line
    QString strCount;         // number of records
    QString strDevice;        // "No.=3  "
    QString strSync;          // "SYNC=0 P/L=0 H/L=0 "
    QString strChannel[9];    // [1..8]
};

// Fills info from the document's condition texts.
void BuildMeasurementInfo(const CKVPCDoc& doc, CMeasurementInfo& info);

// The conditions display's own sensor name (8 characters), which differs from
// SensorText: thermocouple codes 7 and 9 show their numbers, and only the
// code 0x10 is the averaged voltage.
QString MeasurementSensorName(int nModelCode, int nSensorCode, int ch);

// One channel line of the conditions display: "------------------" when the
// channel is not stored (nFlag other than 1), else sensor name, maximum,
// minimum (d decimals) and the 2-character unit.
QString MeasurementChannelLine(int nModelCode, int nFlag, int nSensorCode, int ch, int nMax, int nMin,
                               int d, const QString& strUnit);
