/*
 * Builds the content of a measurement report as plain text pieces: heading pairs, a table with one
 * row per channel, a history line and signature labels. BuildReportContent takes finished
 * statistics and an already read history, and formats them without computing statistics itself.
 * ReadReportHistory is the step that goes to the disk, so it has to run first to supply the
 * history.
 */
#include "analysis/report.h"

#include "analysis/history_verify.h"
#include "analysis/stats_text.h"
#include "platform/translation.h"
#include "store/document.h"
#include "store/value_format.h"

#include <QFileInfo>
#include <cmath>

namespace {

// A value that does not exist is shown as a dash, so that it cannot be mistaken for a measured
// 0.00.
QString Two(int bHas, double d) { return bHas ? QString::number(d, 'f', 2) : QStringLiteral("-"); }

QString Bound(int bHas, double d) { return bHas ? QString::number(d, 'g', 15) : QStringLiteral("-"); }

}  // namespace

// Runs the full verification, which reads and hashes the member files, so the cost grows with the
// set. With no history the count stays 0 and bVerified is off.
CReportHistory ReadReportHistory(const CKVPCDoc& doc)
{
    const CVerifyResult res = VerifySetHistory(doc.PathName());
    CReportHistory h;
    h.bHasHistory = res.nResult != VERIFY_NO_HISTORY;
    h.nEdits = res.nChanges;
    h.bVerified = res.nResult == VERIFY_OK;
    return h;
}

QString ReportHistoryText(const CReportHistory& h)
{
    if (!h.bHasHistory)
        return Tr(QStringLiteral("編集履歴: %1 件 (履歴なし)")).arg(h.nEdits);
    return Tr(QStringLiteral("編集履歴: %1 件 (%2)"))
        .arg(h.nEdits)
        .arg(h.bVerified ? Tr(QStringLiteral("検証済み")) : Tr(QStringLiteral("検証できません")));
}

QString ReportDurationText(double dSeconds)
{
    // Below a minute the seconds are written as a plain number, such as 59.5. From 60 on the form
    // is hours, minutes and seconds: 3725.5 gives 1:02:05.500, with the leading zero of "0.500"
    // cut off and the hours not padded.
    if (dSeconds < 60)
        return QString::number(dSeconds, 'g', 15) + Tr(QStringLiteral(" 秒"));
    const int64_t n = int64_t(std::floor(dSeconds));
    const double dFraction = dSeconds - double(n);
    QString str = QStringLiteral("%1:%2:%3")
                      .arg(n / 3600)
                      .arg((n / 60) % 60, 2, 10, QLatin1Char('0'))
                      .arg(n % 60, 2, 10, QLatin1Char('0'));
    if (dFraction > 0)
        str += QString::number(dFraction, 'f', 3).mid(1);
    return str;
}

CReportContent BuildReportContent(const CKVPCDoc& doc, const CSetStats& st, const CReportHistory& history)
{
    const char* pszTime = "%Y/%m/%d %H:%M:%S";
    CReportContent c;
    c.strTitle = QStringLiteral("測定レポート");
    // Both ends belong to the range, so records 10 to 19 are 10. The 64-bit type leaves room for
    // the extra one.
    const int64_t nRange = int64_t(st.nLast) - st.nFirst + 1;
    QString strRecords = QString::number(nRange);
    // The range is spelled out only when the statistics cover part of the set.
    if (nRange != int64_t(st.nRecords))
        strRecords += Tr(QStringLiteral(" (データ %1-%2 / 全 %3)")).arg(st.nFirst).arg(st.nLast).arg(st.nRecords);
    c.head = {
        {QStringLiteral("データ"), QFileInfo(doc.PathName()).fileName()},
        {QStringLiteral("機種"), st.strModel},
        {QStringLiteral("機器番号"), st.nDevice < 0 ? QStringLiteral("-") : QString::number(st.nDevice)},
        {QStringLiteral("記録間隔"), PeriodText(st.nPeriodMs)},
        {QStringLiteral("開始時刻"), LocalTimeText(st.nStartTime, pszTime)},
        {QStringLiteral("終了時刻"), LocalTimeText(st.nEndTime, pszTime)},
        {QStringLiteral("データ数"), strRecords},
        {QStringLiteral("MKT の ΔH"), QString::number(st.dMktDeltaHkJ, 'g', 15) + QStringLiteral(" kJ/mol")},
    };
    c.table.append({QStringLiteral("ch"), QStringLiteral("単位"), QStringLiteral("最小"), QStringLiteral("最大"),
                    QStringLiteral("平均"), QStringLiteral("標準偏差"), QStringLiteral("MKT"), QStringLiteral("下限"),
                    QStringLiteral("上限"), QStringLiteral("逸脱回数"), QStringLiteral("逸脱時間"),
                    QStringLiteral("判定")});
    // Each row must come to the twelve cells of the heading: seven here, then five from either
    // branch below.
    for (int k = 0; k < st.nChannels; ++k) {
        const CChannelStats& cs = st.channel[k];
        // Without samples, minimum, maximum and mean have no meaning and become dashes; deviation
        // and MKT carry flags of their own.
        const int bAny = cs.nSamples > 0;
        QStringList r{QString::number(cs.nChannel), cs.strUnit, Two(bAny, cs.Min()), Two(bAny, cs.Max()),
                      Two(bAny, cs.dMean), Two(cs.bHasSd, cs.dSd), Two(cs.bHasMkt, cs.dMkt)};
        if (cs.limits.bSet) {
            // The time outside the limits is the number of samples outside times the period: 3
            // below and 2 above at 60 seconds make 300 seconds, shown as 0:05:00.
            const CExcursionStats& e = cs.exc;
            r << Bound(cs.limits.bLow, cs.limits.dLow) << Bound(cs.limits.bHigh, cs.limits.dHigh)
              << QString::number(e.nExcursions)
              << ReportDurationText(double(e.nSamplesBelow + e.nSamplesAbove) * st.dPeriodSeconds)
              << PassText(e.Pass());
        } else {
            // Without a tick nothing was judged, so even bounds that are still kept are not
            // printed.
            r << QStringLiteral("-") << QStringLiteral("-") << QStringLiteral("-") << QStringLiteral("-")
              << QStringLiteral("-");
        }
        c.table.append(r);
    }
    c.strHistory = ReportHistoryText(history);
    c.signatures = {QStringLiteral("作成者"), QStringLiteral("確認者"), QStringLiteral("日付")};
    return c;
}
