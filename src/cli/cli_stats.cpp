// kvpc-cli stats: the statistics of a set, with limits and excursions.
#include "analysis/stats_text.h"
#include "cli/cli_common.h"
#include "export/csv_export.h"
#include "platform/translation.h"
#include "store/document.h"
#include "store/value_format.h"

#include <QFileInfo>
#include <algorithm>
#include <cstdio>

namespace {

// Prints the statistics of one data set as a table or as JSON. The option texts are taken from the
// command line first, but are checked only once the set is open, because record numbers and
// channel limits depend on it. The checked values go into a request, the statistics are computed
// from that, and one result feeds either output. Taking and checking are separate functions
// outside the unnamed namespace, with the command name passed in for the messages.
const char kStatsHelp[] =
    "Usage: kvpc-cli stats SET [--first N] [--last N] [--limits CH:LO:HI[,CH:LO:HI...]]\n"
    "                      [--mkt-dh KJ] [--json] [--force]\n"
    "\n"
    "Statistics of records N..M of the set (default all; numbered from 0 as in the\n"
    "exports), per stored channel: samples (open and short ones left out and counted),\n"
    "minimum and maximum with the time first reached, mean, sample standard deviation\n"
    "and, for degC channels, the mean kinetic temperature (activation energy KJ kJ/mol,\n"
    "default 83.144). --limits: a sample below LO or above HI (in the channel's unit;\n"
    "either may be empty) is outside; runs of such records are excursions.\n"
    "--json: one JSON object instead of the table.\n"
    "--force: a set whose files differ in length is taken as far as all of them reach\n"
    "(without it, such a set is refused).\n";

// Display width of a text in a terminal: wide characters count two.
int DisplayWidth(const QString& str)
{
    int n = 0;
    // Works per UTF-16 unit: "degC" gives 4, three ideographs give 6. Padding by plain length
    // would push later columns out of line.
    for (QChar c : str)
        n += c.unicode() >= 0x1100 && c.unicode() != 0x00B0 ? 2 : 1;
    return n;
}

}  // namespace

// Stops at the first option whose value cannot be taken, leaving the reason in args.m_strError for
// the caller. A text that is still null afterwards means the option was not given.
int TakeStatsOptions(CArgs& args, CStatsOptionTexts& opt)
{
    return args.TakeValue(QStringLiteral("--first"), opt.strFirst) >= 0 &&
           args.TakeValue(QStringLiteral("--last"), opt.strLast) >= 0 &&
           args.TakeValue(QStringLiteral("--limits"), opt.strLimits) >= 0 &&
           args.TakeValue(QStringLiteral("--mkt-dh"), opt.strDh) >= 0;
}

// Needs an open document. Fields of req whose option was not given keep the value the caller put
// there; on a refusal req may already be partly filled, so it must not be used.
int ApplyStatsOptions(const CStatsOptionTexts& opt, const CKVPCDoc& doc, const QString& strCommand, CStatsRequest& req)
{
    const QString strWho = strCommand + QStringLiteral(": ");
    // Signed 64-bit arithmetic makes an empty set give -1 instead of wrapping, so even the default
    // first record 0 is then refused as beyond the end.
    const int64_t nLastRecord = int64_t(doc.RecordCount()) - 1;
    int64_t n = 0;
    if (!opt.strFirst.isNull()) {
        if (!ParseCount(opt.strFirst, INT64_C(0xFFFFFFFF), &n))
            return Usage(strWho + QStringLiteral("--first takes a record number, not \"%1\"").arg(opt.strFirst));
        req.nFirst = uint32_t(n);
    }
    if (!opt.strLast.isNull()) {
        // The bound is one lower than for --first, because UINT32_MAX in nLast stands for "up to
        // the last record".
        if (!ParseCount(opt.strLast, INT64_C(0xFFFFFFFE), &n))
            return Usage(strWho + QStringLiteral("--last takes a record number, not \"%1\"").arg(opt.strLast));
        req.nLast = uint32_t(n);
    }
    // For 100 records and no --last this is 99: --first 99 passes with one record, --first 100 is
    // refused.
    const int64_t nLast = req.nLast == UINT32_MAX ? nLastRecord : int64_t(req.nLast);
    if (int64_t(req.nFirst) > nLastRecord)
        return Usage(strWho + QStringLiteral("--first %1 is beyond the set's last record %2").arg(req.nFirst).arg(nLastRecord));
    if (nLast > nLastRecord)
        return Usage(strWho + QStringLiteral("--last %1 is beyond the set's last record %2").arg(nLast).arg(nLastRecord));
    if (int64_t(req.nFirst) > nLast)
        return Usage(strWho + QStringLiteral("--first %1 lies after --last %2").arg(req.nFirst).arg(nLast));
    if (!opt.strDh.isNull()) {
        double d = 0;
        // Written as !(d > 0) so that a NaN is refused too; d <= 0 would let it through.
        if (!ParseLimitValue(opt.strDh, &d) || !(d > 0))
            return Usage(strWho + QStringLiteral("--mkt-dh takes a positive number of kJ/mol, not \"%1\"").arg(opt.strDh));
        req.dMktDeltaHkJ = d;
    }
    if (!opt.strLimits.isNull()) {
        QString strError;
        if (!ParseLimitsSpec(opt.strLimits, doc, req.limits, &strError))
            return Usage(strWho + strError);
    }
    return EXIT_OK;
}

namespace {

// Takes the rows by value because the cells are translated in place. That must come before
// measuring, since a translation can differ in width from its source text.
void PrintTable(QList<QStringList> rows)
{
    for (QStringList& row : rows)
        for (QString& str : row)
            str = Tr(str);
    QList<int> widths;
    for (const QStringList& row : rows)
        for (int k = 0; k < row.size(); ++k) {
            // Rows may differ in length; the list grows to the longest one.
            if (widths.size() <= k)
                widths.append(0);
            widths[k] = std::max(widths[k], DisplayWidth(row[k]));
        }
    for (const QStringList& row : rows) {
        QString str;
        for (int k = 0; k < row.size(); ++k) {
            // Never negative, as the column width is the maximum over these same cells. A cell of
            // width 3 in a column of 8 gets 5 blanks.
            const QString pad(widths[k] - DisplayWidth(row[k]), QLatin1Char(' '));
            // Numbers right-aligned, words left-aligned.
            const bool bNumber = !row[k].isEmpty() && (row[k][0].isDigit() || row[k][0] == QLatin1Char('-'));
            str += (k ? QStringLiteral("  ") : QString()) + (bNumber ? pad + row[k] : row[k] + pad);
        }
        // Left-aligned cells at the end of a row leave padding behind.
        while (str.endsWith(QLatin1Char(' ')))
            str.chop(1);
        PrintOut(str);
    }
}

}  // namespace

int RunStats(const QStringList& argList)
{
    CArgs args(argList);
    if (args.TakeFlag(QStringLiteral("--help"))) {
        fputs(kStatsHelp, stdout);
        return EXIT_OK;
    }
    const int bJson = args.TakeFlag(QStringLiteral("--json"));
    const int bForce = args.TakeFlag(QStringLiteral("--force"));
    CStatsOptionTexts opt;
    if (!TakeStatsOptions(args, opt))
        return Usage(QStringLiteral("stats: ") + args.m_strError);
    // Read after the flags and options are taken, so one remaining word must be the set.
    const QStringList rest = args.Rest();
    if (rest.size() != 1 || rest[0].startsWith(QLatin1String("--")))
        return UsageForRest(QStringLiteral("stats"), rest, QStringLiteral("give one data set (e.g. RUN.cvt)"));
    CKVPCDoc doc;
    // Opening comes first, and the || keeps the length check from running on a set that failed to
    // open.
    if (!OpenSet(doc, rest[0], 1) || !RefuseUnevenSet(doc, QStringLiteral("stats"), bForce))
        return EXIT_FAILED;
    CStatsRequest req;
    const int nApplied = ApplyStatsOptions(opt, doc, QStringLiteral("stats"), req);
    if (nApplied != EXIT_OK)
        return nApplied;
    CSetStats st;
    QString strError;
    if (ComputeSetStatistics(doc, req, st, &strError) != STATS_OK) {
        PrintErr(QStringLiteral("kvpc-cli: stats: ") + strError);
        return EXIT_FAILED;
    }
    if (bJson) {
        const QByteArray by = StatsJson(st);
        fwrite(by.constData(), 1, size_t(by.size()), stdout);
        fflush(stdout);
        return EXIT_OK;
    }
    const char* pszTime = "%Y/%m/%d %H:%M:%S";
    // Each arg() call fills the lowest numbers still open: the first takes %1 to %4, the next
    // three %5 to %7, the last %8 and %9. Reordering the calls would swap the values. Records 10
    // to 19 count as 19 - 10 + 1 = 10.
    PrintOut(QStringLiteral("%1  %2  No.=%3  %4 (%5..%6)  %7 s  %8 .. %9")
                 .arg(doc.PathName(), st.strModel, st.nDevice < 0 ? QStringLiteral("-") : QString::number(st.nDevice),
                      RecordsText(int64_t(st.nLast) - st.nFirst + 1))
                 .arg(st.nFirst)
                 .arg(st.nLast)
                 .arg(st.dPeriodSeconds)
                 .arg(LocalTimeText(st.nStartTime, pszTime), LocalTimeText(st.nEndTime, pszTime)));
    PrintTable(StatsTable(st));
    return EXIT_OK;
}
