// The form of the "統計" dialog: the statistics of the whole set or of the
// range shown, against the set's limits, as the table the dialog shows and
// the tab-separated text its copy button puts on the clipboard.
#pragma once

#include "analysis/statistics.h"
#include "analysis/stats_text.h"

#include <QList>
#include <QString>
#include <QStringList>

class CKVPCDoc;

class CStatsForm {
public:
    // Records nFirst..nLast of the set (clipped to it), pLimits[1..8] the
    // limits (null: none). 1, or 0 and *pstrMessage saying why not.
    [[nodiscard]] int Compute(const CKVPCDoc& doc, uint32_t nFirst, uint32_t nLast, const CChannelLimits* pLimits,
                              QString* pstrMessage);

    // The line above the table: the set, its records and the range.
    QString Caption() const { return m_strCaption; }
    QList<QStringList> Rows() const { return StatsTable(m_stats); }
    QString ClipboardText() const;
    const CSetStats& Stats() const { return m_stats; }

private:
    CSetStats m_stats;
    QString m_strCaption;
};
