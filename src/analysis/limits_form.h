// The form of the "警告範囲の設定" dialog: per stored channel of the set a
// tick, the low and the high bound as typed; loaded from the profile, checked
// and kept there (for the set, and as the default of new sets).
#pragma once

#include "analysis/limits.h"

#include <QString>
#include <vector>

class CKVPCDoc;

struct CLimitsRow {
    int nChannel = 0;
    QString strUnit;   // "°C", "mV", ...
    int bTick = 0;
    QString strLow;    // as typed; empty: no bound
    QString strHigh;
};

class CLimitsForm {
public:
    // Rows for the stored channels of the set, filled from the limits given
    // (pLimits[1..8]).
    void Load(const CKVPCDoc& doc, const CChannelLimits* pLimits);
    // The rows back as limits into pLimits[1..8] (channels without a row are
    // off). 1, or 0 and *pstrMessage saying which channel and what is wrong:
    // a bound that is no number, a ticked channel without a bound, LO ≥ HI.
    [[nodiscard]] int Check(CChannelLimits* pLimits, QString* pstrMessage) const;

    std::vector<CLimitsRow> m_rows;
};

// A bound as the dialog shows it ("" when none).
QString LimitBoundText(int bHas, double d);
