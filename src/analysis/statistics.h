// Statistics of a stretch of a data set: per stored channel the samples and
// the open/short ones left out, minimum and maximum with the time of the
// first record that reaches them, mean, sample standard deviation, mean
// kinetic temperature (°C channels), and against optional limits the
// excursions: maximal runs of consecutive records outside on one side.
//
// Results: ComputeSetStatistics returns a STATS_* code; on a failure the
// text says what and why (a member that cannot be read names the file).
#pragma once

#include "analysis/limits.h"
#include "store/data_files.h"

#include <QString>
#include <cstdint>

class CKVPCDoc;
class CStatsSource;

// Activation energy of the mean kinetic temperature (kJ/mol) when none is
// given, and the gas constant (J/(mol·K)).
inline constexpr double kDefaultMktDeltaHkJ = 83.144;
inline constexpr double kGasConstant = 8.314462618;

struct CStatsRequest {
    uint32_t nFirst = 0;
    uint32_t nLast = UINT32_MAX;  // clipped to the last record
    double dMktDeltaHkJ = kDefaultMktDeltaHkJ;
    CChannelLimits limits[SET_FILES];  // [1..8]
};

struct CExcursionStats {
    int64_t nExcursions = 0;
    int64_t nSamplesBelow = 0;
    int64_t nSamplesAbove = 0;
    int64_t nLongestRun = 0;        // records
    int64_t nFirstRecord = -1;      // first record of the first run, -1 none
    int Pass() const { return nExcursions == 0; }
};

struct CChannelStats {
    int nChannel = 0;
    int nDecimals = 0;
    int bCelsius = 0;     // the unit is °C (MKT applies)
    QString strUnit;      // "°C", "mV", or the unit's text
    int64_t nSamples = 0;
    int64_t nOpen = 0;
    int64_t nShort = 0;
    int nMinRaw = 0, nMaxRaw = 0;          // valid when nSamples > 0
    uint32_t nMinRecord = 0, nMaxRecord = 0;
    double dMean = 0;
    double dSd = 0;       // valid when nSamples >= 2
    double dMkt = 0;      // valid when bCelsius and nSamples > 0
    int bHasSd = 0;
    int bHasMkt = 0;
    CChannelLimits limits;
    CExcursionStats exc;  // valid when limits.bSet

    double Value(int nRaw) const;
    double Min() const { return Value(nMinRaw); }
    double Max() const { return Value(nMaxRaw); }
};

struct CSetStats {
    uint32_t nRecords = 0;         // of the set
    uint32_t nFirst = 0, nLast = 0;
    double dPeriodSeconds = 0;
    uint32_t nPeriodMs = 0;
    double dMktDeltaHkJ = kDefaultMktDeltaHkJ;  // the activation energy the MKT used
    int64_t nStartTime = 0, nEndTime = 0;   // times of nFirst and nLast
    int64_t nMinTime[SET_FILES] = {}, nMaxTime[SET_FILES] = {}, nFirstExcursionTime[SET_FILES] = {};
    QString strModel;              // "KV7A" …
    int nDevice = -1;              // device number, -1 when the header names none
    int nChannels = 0;
    CChannelStats channel[8];      // the stored channels in order
};

enum { STATS_OK = 1, STATS_NO_RECORDS = 0, STATS_BAD_RANGE = -1, STATS_READ_FAILED = -2 };

// The statistics of records req.nFirst..req.nLast of the open set, read from
// its files (the document's windows are left as they are).
[[nodiscard]] int ComputeSetStatistics(const CKVPCDoc& doc, const CStatsRequest& req, CSetStats& out,
                                       QString* pstrError);
// The same over any source of records (tests, other readers).
[[nodiscard]] int ComputeSetStatistics(const CKVPCDoc& doc, CStatsSource& src, const CStatsRequest& req,
                                       CSetStats& out, QString* pstrError);

// The device number of a header's condition line ("No.=12"), -1 when none.
int DeviceNumberOf(const CKVPCDoc& doc);
// The unit of channel ch as the statistics show it: "°C", "mV", or the
// trimmed unit text.
QString StatsUnitOf(const CKVPCDoc& doc, int ch);
