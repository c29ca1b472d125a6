// Warning limits of a set's channels: the limits themselves, the test of a
// raw sample against them, and where they are kept in the profile (section
// "Limits": one entry per set, keyed by the set's absolute path, and the
// entry "Default" that a set without one of its own starts from).
//
// Stored form: "CH:TICK:LO:HI" per channel joined by ","; LO or HI empty
// when not given; "none" when no channel has any. Entries that cannot be
// read are left out.
#pragma once

#include <QString>

class CKVPCDoc;

// The limits of one channel in its unit; a side not given is not checked.
// bSet: the limits apply (the tick); the bounds are kept while it is off.
struct CChannelLimits {
    int bSet = 0;
    int bLow = 0;
    int bHigh = 0;
    double dLow = 0;
    double dHigh = 0;
};

// Raw thresholds of one channel's limits with nDecimals decimals: a value is
// below LO exactly when its raw sample is below nLowRaw, above HI when above
// nHighRaw (limits off or a side not given: INT_MIN / INT_MAX).
struct CRawLimits {
    int nLowRaw;
    int nHighRaw;
    // -1 below, 1 above, 0 inside (open and short marks are no values:
    // callers leave them out first).
    int Side(int nRaw) const { return nRaw < nLowRaw ? -1 : nRaw > nHighRaw ? 1 : 0; }
};
CRawLimits RawLimitsOf(const CChannelLimits& lim, int nDecimals);

// pLimits[1..8] as stored, and parsed back ("" gives all off).
QString LimitsSettingText(const CChannelLimits* pLimits);
void ParseLimitsSetting(const QString& str, CChannelLimits* pLimits);

// The profile key of a set: its absolute path, percent-encoded so that it
// holds no group separator.
QString LimitsKeyOf(const QString& strSetPath);
// The limits of the set at strSetPath into pLimits[1..8]: its own entry,
// else the default one, else all off.
void LoadSetLimits(const QString& strSetPath, CChannelLimits* pLimits);
// Keeps pLimits[1..8] as the set's entry and as the default for new sets.
void SaveSetLimits(const QString& strSetPath, const CChannelLimits* pLimits);
