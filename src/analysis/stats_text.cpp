/*
 * Converts between text and the statistics types in both directions. ParseLimitsSpec turns typed
 * limits into CChannelLimits, using ParseLimitValue for the bounds. StatsJson and StatsTable each
 * walk the packed channels of a finished CSetStats and replace values that do not exist by null or
 * "-". StatsTableTsv only joins the cells of StatsTable, so the clipboard follows the table's
 * layout.
 */
#include "analysis/stats_text.h"

#include "export/csv_export.h"
#include "store/document.h"
#include "store/value_format.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace {

// Null covers two cases: the caller has no such record, or CsvTimeText gives no text for the time.
QJsonValue TimeValue(int bHas, int64_t t)
{
    if (!bHas)
        return QJsonValue(QJsonValue::Null);
    const QString str = CsvTimeText(t);
    return str.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(str);
}

QString TableTime(int bHas, int64_t t)
{
    return bHas ? LocalTimeText(t, "%Y/%m/%d %H:%M:%S") : QStringLiteral("-");
}

QString Two(int bHas, double d) { return bHas ? QString::number(d, 'f', 2) : QStringLiteral("-"); }

// One channel with limits is enough to widen the table for all of them.
int AnyLimits(const CSetStats& st)
{
    for (int c = 0; c < st.nChannels; ++c)
        if (st.channel[c].limits.bSet)
            return 1;
    return 0;
}

}  // namespace

int ParseLimitValue(const QString& str, double* pd)
{
    static const QRegularExpression re(QStringLiteral("^-?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)$"));
    if (!re.match(str).hasMatch())
        return 0;
    bool bOk = false;
    *pd = str.toDouble(&bOk);
    // Still needed after the pattern has matched, because a very long row of digits can overflow a
    // double.
    return bOk;
}

// Channels that the text does not name keep what pLimits held. If a channel is named twice the
// last part wins, and parts before a faulty one have already been stored when 0 is returned.
int ParseLimitsSpec(const QString& strSpec, const CKVPCDoc& doc, CChannelLimits* pLimits, QString* pstrError)
{
    const QStringList parts = strSpec.split(QLatin1Char(','));
    for (const QString& part : parts) {
        // "2::8" splits into "2", "" and "8", an upper bound alone. An empty specification still
        // yields one empty part, which the test for three fields refuses.
        const QStringList f = part.trimmed().split(QLatin1Char(':'));
        bool bOk = false;
        const int ch = f.isEmpty() ? 0 : f[0].toInt(&bOk);
        if (f.size() != 3 || !bOk) {
            *pstrError = QStringLiteral("--limits takes CH:LO:HI, not \"%1\"").arg(part);
            return 0;
        }
        // The range is checked before the channel number is used to ask the document or to index
        // pLimits.
        if (ch < 1 || ch > 8 || doc.ChannelUsed(ch) != 1) {
            *pstrError = QStringLiteral("--limits: the set has no channel %1 (\"%2\")").arg(f[0], part);
            return 0;
        }
        CChannelLimits lim;
        lim.bSet = 1;
        lim.bLow = !f[1].trimmed().isEmpty();
        lim.bHigh = !f[2].trimmed().isEmpty();
        if (!lim.bLow && !lim.bHigh) {
            *pstrError = QStringLiteral("--limits: give LO, HI or both for channel %1 (\"%2\")").arg(ch).arg(part);
            return 0;
        }
        // An absent bound is not parsed; its flag stays 0 and tells readers to ignore the value.
        if ((lim.bLow && !ParseLimitValue(f[1].trimmed(), &lim.dLow)) ||
            (lim.bHigh && !ParseLimitValue(f[2].trimmed(), &lim.dHigh))) {
            *pstrError = QStringLiteral("--limits: a bound of channel %1 is no number (\"%2\")").arg(ch).arg(part);
            return 0;
        }
        // Equal bounds are refused too, so "1:5:5" fails.
        if (lim.bLow && lim.bHigh && lim.dLow >= lim.dHigh) {
            *pstrError = QStringLiteral("--limits: LO must lie below HI for channel %1 (\"%2\")").arg(ch).arg(part);
            return 0;
        }
        pLimits[ch] = lim;
    }
    return 1;
}

QByteArray StatsJson(const CSetStats& st)
{
    QJsonObject root;
    // Counts go in as doubles, which hold each 32-bit number exactly.
    root[QStringLiteral("records")] = double(st.nRecords);
    root[QStringLiteral("first")] = double(st.nFirst);
    root[QStringLiteral("last")] = double(st.nLast);
    root[QStringLiteral("period_seconds")] = st.dPeriodSeconds;
    root[QStringLiteral("start")] = TimeValue(1, st.nStartTime);
    root[QStringLiteral("end")] = TimeValue(1, st.nEndTime);
    root[QStringLiteral("model")] = st.strModel;
    root[QStringLiteral("device")] = st.nDevice < 0 ? QJsonValue(QJsonValue::Null) : QJsonValue(st.nDevice);
    QJsonArray channels;
    for (int c = 0; c < st.nChannels; ++c) {
        const CChannelStats& cs = st.channel[c];
        // Times are looked up by channel number, the other results by position c.
        const int ch = cs.nChannel;
        const int bAny = cs.nSamples > 0;
        const QJsonValue null(QJsonValue::Null);
        QJsonObject o;
        o[QStringLiteral("channel")] = ch;
        o[QStringLiteral("unit")] = cs.strUnit;
        o[QStringLiteral("samples")] = double(cs.nSamples);
        o[QStringLiteral("excluded")] = QJsonObject{{QStringLiteral("open"), double(cs.nOpen)},
                                                    {QStringLiteral("short"), double(cs.nShort)}};
        o[QStringLiteral("min")] = bAny ? QJsonValue(cs.Min()) : null;
        o[QStringLiteral("min_time")] = TimeValue(bAny, st.nMinTime[ch]);
        o[QStringLiteral("max")] = bAny ? QJsonValue(cs.Max()) : null;
        o[QStringLiteral("max_time")] = TimeValue(bAny, st.nMaxTime[ch]);
        o[QStringLiteral("mean")] = bAny ? QJsonValue(cs.dMean) : null;
        o[QStringLiteral("sd")] = cs.bHasSd ? QJsonValue(cs.dSd) : null;
        o[QStringLiteral("mkt")] = cs.bHasMkt ? QJsonValue(cs.dMkt) : null;
        // Without limits the "limits" key is left out altogether, whereas a single missing bound
        // appears as null.
        if (cs.limits.bSet) {
            const CExcursionStats& e = cs.exc;
            QJsonObject l;
            l[QStringLiteral("low")] = cs.limits.bLow ? QJsonValue(cs.limits.dLow) : null;
            l[QStringLiteral("high")] = cs.limits.bHigh ? QJsonValue(cs.limits.dHigh) : null;
            l[QStringLiteral("excursions")] = double(e.nExcursions);
            // Durations are record counts times the period: 3 records at 0.5 s give 1.5, and a
            // lone record outside counts as one full period.
            l[QStringLiteral("seconds_below")] = double(e.nSamplesBelow) * st.dPeriodSeconds;
            l[QStringLiteral("seconds_above")] = double(e.nSamplesAbove) * st.dPeriodSeconds;
            l[QStringLiteral("longest_seconds")] = double(e.nLongestRun) * st.dPeriodSeconds;
            l[QStringLiteral("first_excursion")] = TimeValue(e.nFirstRecord >= 0, st.nFirstExcursionTime[ch]);
            l[QStringLiteral("pass")] = bool(e.Pass());
            o[QStringLiteral("limits")] = l;
        }
        channels.append(o);
    }
    root[QStringLiteral("channels")] = channels;
    // QJsonObject keeps its keys sorted, so the output order is alphabetical and not the order of
    // the assignments above.
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

QString SecondsText(const CSetStats& st, int64_t nSamples)
{
    // Fifteen significant digits hide binary rounding: 3 records at 0.1 s read "0.3", not
    // 0.30000000000000004.
    return QString::number(double(nSamples) * st.dPeriodSeconds, 'g', 15);
}

QString PassText(int bPass) { return bPass ? QStringLiteral("合格") : QStringLiteral("不合格"); }

QList<QStringList> StatsTable(const CSetStats& st)
{
    const int bLimits = AnyLimits(st);
    QList<QStringList> rows;
    // The order here must match the cells appended per channel below: 12 fixed columns, then 8 for
    // limits. The headings stay untranslated, and the dialog translates them for display.
    QStringList head{QStringLiteral("ch"), QStringLiteral("単位"), QStringLiteral("データ数"), QStringLiteral("open"),
                     QStringLiteral("short"), QStringLiteral("最小"), QStringLiteral("最小の時刻"), QStringLiteral("最大"),
                     QStringLiteral("最大の時刻"), QStringLiteral("平均"), QStringLiteral("標準偏差"), QStringLiteral("MKT")};
    if (bLimits)
        head << QStringLiteral("下限") << QStringLiteral("上限") << QStringLiteral("逸脱回数")
             << QStringLiteral("下限外(秒)") << QStringLiteral("上限外(秒)") << QStringLiteral("最長逸脱(秒)")
             << QStringLiteral("最初の逸脱") << QStringLiteral("判定");
    rows.append(head);
    for (int c = 0; c < st.nChannels; ++c) {
        const CChannelStats& cs = st.channel[c];
        const int ch = cs.nChannel;
        const int bAny = cs.nSamples > 0;
        // Extremes are formatted from the raw integer with the channel's own decimals, while mean,
        // deviation and MKT are computed values and get two.
        QStringList r{QString::number(ch), cs.strUnit, QString::number(cs.nSamples), QString::number(cs.nOpen),
                      QString::number(cs.nShort), bAny ? FixedText(cs.nMinRaw, cs.nDecimals) : QStringLiteral("-"),
                      TableTime(bAny, st.nMinTime[ch]), bAny ? FixedText(cs.nMaxRaw, cs.nDecimals) : QStringLiteral("-"),
                      TableTime(bAny, st.nMaxTime[ch]), Two(bAny, cs.dMean), Two(cs.bHasSd, cs.dSd),
                      Two(cs.bHasMkt, cs.dMkt)};
        if (bLimits) {
            if (cs.limits.bSet) {
                const CExcursionStats& e = cs.exc;
                r << (cs.limits.bLow ? QString::number(cs.limits.dLow, 'g', 15) : QStringLiteral("-"))
                  << (cs.limits.bHigh ? QString::number(cs.limits.dHigh, 'g', 15) : QStringLiteral("-"))
                  << QString::number(e.nExcursions) << SecondsText(st, e.nSamplesBelow)
                  << SecondsText(st, e.nSamplesAbove) << SecondsText(st, e.nLongestRun)
                  << TableTime(e.nFirstRecord >= 0, st.nFirstExcursionTime[ch]) << PassText(e.Pass());
            } else {
                // Fills the eight limit columns of a channel without limits, so that its row is as
                // long as the header. A new limit column needs this count raised as well.
                for (int k = 0; k < 8; ++k)
                    r << QStringLiteral("-");
            }
        }
        rows.append(r);
    }
    return rows;
}

QString StatsTableTsv(const CSetStats& st)
{
    QString str;
    // The last row also ends with a line break.
    for (const QStringList& row : StatsTable(st))
        str += row.join(QLatin1Char('\t')) + QLatin1Char('\n');
    return str;
}
