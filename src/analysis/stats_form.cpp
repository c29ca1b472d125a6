/*
 * Prepares the statistics dialog's data: Compute clips the range, runs ComputeSetStatistics into
 * m_stats and builds the caption from the result. The table and the clipboard text are both
 * derived from m_stats when asked for, so Compute has to succeed first.
 */
#include "analysis/stats_form.h"

#include "analysis/stats_text.h"
#include "platform/translation.h"
#include "store/document.h"
#include "store/value_format.h"

#include <QFileInfo>
#include <algorithm>

int CStatsForm::Compute(const CKVPCDoc& doc, uint32_t nFirst, uint32_t nLast, const CChannelLimits* pLimits,
                        QString* pstrMessage)
{
    // Must come first, since RecordCount() - 1 would wrap for an empty set.
    if (doc.RecordCount() == 0) {
        *pstrMessage = QStringLiteral("データがありません。");
        return 0;
    }
    CStatsRequest req;
    // The end is clipped before the start, which is clipped against it: 150..200 in a set of 100
    // records becomes 99..99.
    req.nLast = std::min(nLast, doc.RecordCount() - 1);
    req.nFirst = std::min(nFirst, req.nLast);
    if (pLimits)
        for (int ch = 1; ch <= 8; ++ch)
            req.limits[ch] = pLimits[ch];
    QString strError;
    if (ComputeSetStatistics(doc, req, m_stats, &strError) != STATS_OK) {
        *pstrMessage = Tr(QStringLiteral("統計を計算できません。\n%1")).arg(strError);
        return 0;
    }
    const char* pszTime = "%Y/%m/%d %H:%M:%S";
    m_strCaption = Tr(QStringLiteral("%1  %2  データ %3～%4 (%5 件)  %6 ～ %7"))
                       .arg(QFileInfo(doc.PathName()).fileName(), m_stats.strModel)
                       .arg(m_stats.nFirst)
                       .arg(m_stats.nLast)
                       .arg(int64_t(m_stats.nLast) - m_stats.nFirst + 1)
                       .arg(LocalTimeText(m_stats.nStartTime, pszTime), LocalTimeText(m_stats.nEndTime, pszTime));
    return 1;
}

QString CStatsForm::ClipboardText() const
{
    return StatsTableTsv(m_stats);
}
