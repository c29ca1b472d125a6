// Text forms of the statistics: the limits given on a command line, the JSON
// object of "kvpc-cli stats --json", and the table the command line, the
// statistics dialog and its clipboard copy show.
#pragma once

#include "analysis/statistics.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class CKVPCDoc;

// "CH:LO:HI[,CH:LO:HI…]" (LO or HI may be empty, not both) into
// pLimits[1..8]. 1, or 0 and *pstrError naming the part that makes no
// sense: no such channel in the set, a bound that is no number, LO ≥ HI.
int ParseLimitsSpec(const QString& strSpec, const CKVPCDoc& doc, CChannelLimits* pLimits, QString* pstrError);

// A bound as typed: optional "-", digits, optional "." and digits. 1 and
// the value, or 0.
int ParseLimitValue(const QString& str, double* pd);

// The JSON object of the statistics, numbers unrounded, times as the CSV
// export writes them (null where there is none).
QByteArray StatsJson(const CSetStats& st);

// The table: a header row, then one row per channel; the limit columns only
// when some channel has limits. Values with two decimals, extremes with the
// channel's own, times as the text export writes them, "-" for none.
QList<QStringList> StatsTable(const CSetStats& st);
// The same as tab-separated lines (the clipboard copy).
QString StatsTableTsv(const CSetStats& st);

// Seconds of nSamples records of the set's period, as a short text ("12.5").
QString SecondsText(const CSetStats& st, int64_t nSamples);
// "合格" or "不合格".
QString PassText(int bPass);
