// kvpc-cli edit, history and verify: changing a sample through the one
// sample-change function, listing a set's edit history, checking a set
// against it.
#include "analysis/history.h"
#include "analysis/history_verify.h"
#include "cli/cli_common.h"
#include "store/document.h"
#include "store/set_history.h"
#include "store/value_format.h"

#include <QFileInfo>
#include <algorithm>
#include <cstdio>

namespace {

// The one set a command takes, else the usage error.
int TakeSetArgument(const CArgs& args, const QString& strCommand, QString* pstrSet)
{
    // Callers take their own options first; what remains should be the set's path alone.
    const QStringList rest = args.Rest();
    // A single leftover that starts with two dashes is an option the command did not take, so it
    // is refused and not opened as a file.
    if (rest.size() != 1 || rest[0].startsWith(QLatin1String("--")))
        return UsageForRest(strCommand, rest, QStringLiteral("give one data set (e.g. RUN.cvt)"));
    *pstrSet = rest[0];
    return EXIT_OK;
}

}  // namespace

// Checks run from cheap to costly: the options, then the set, then record, channel and value
// against that set. Nothing is changed before ChangeSample, so every earlier return leaves the
// sample alone.
int RunEdit(const QStringList& argList)
{
    CArgs args(argList);
    QString strRecord, strChannel, strValue, strReason, strUser;
    if (args.TakeValue(QStringLiteral("--record"), strRecord) < 0 ||
        args.TakeValue(QStringLiteral("--channel"), strChannel) < 0 ||
        args.TakeValue(QStringLiteral("--value"), strValue) < 0 ||
        args.TakeValue(QStringLiteral("--reason"), strReason) < 0 || args.TakeValue(QStringLiteral("--user"), strUser) < 0)
        return Usage(QStringLiteral("edit: ") + args.m_strError);
    QString strSet;
    if (const int n = TakeSetArgument(args, QStringLiteral("edit"), &strSet); n != EXIT_OK)
        return n;
    // A string still null was never given; --reason and --user may stay so.
    if (strRecord.isNull() || strChannel.isNull() || strValue.isNull())
        return Usage(QStringLiteral("edit: give --record N, --channel C and --value TEXT"));
    CKVPCDoc doc;
    if (!OpenSet(doc, strSet, 1))
        return EXIT_FAILED;
    int64_t nRecord = 0, nChannel = 0;
    // The upper limit keeps the number within the uint32_t it is cast to below.
    if (!ParseCount(strRecord, INT64_C(0xFFFFFFFF), &nRecord))
        return Usage(QStringLiteral("edit: --record takes a record number, not \"%1\"").arg(strRecord));
    // Records count from 0: with 100 records, 99 is the last one accepted.
    if (nRecord >= int64_t(doc.RecordCount()))
        return Usage(QStringLiteral("edit: --record %1 is beyond the set's last record %2")
                         .arg(nRecord)
                         .arg(int64_t(doc.RecordCount()) - 1));
    // The limit passed covers only the upper end, so 0 is refused separately.
    if (!ParseCount(strChannel, 8, &nChannel) || nChannel < 1)
        return Usage(QStringLiteral("edit: --channel takes a channel 1..8, not \"%1\"").arg(strChannel));
    if (doc.ChannelUsed(nChannel) != 1)
        return Usage(QStringLiteral("edit: the set has no channel %1").arg(nChannel));
    // The channel's decimals are needed both to turn the text into a raw value and to print the
    // old and new samples.
    const int d = doc.Decimals(nChannel);
    int16_t nRaw = 0;
    if (!EditedSampleValue(strValue, d, &nRaw))
        return Usage(QStringLiteral("edit: --value takes a number with %1 decimals, \"open\" or \"short\", not \"%2\"")
                         .arg(FixedDecimals(d))
                         .arg(strValue));
    CSampleEdit edit;
    edit.nChannel = int(nChannel);
    edit.nRecord = uint32_t(nRecord);
    edit.nRaw = nRaw;
    edit.strReason = strReason;
    edit.strUser = strUser;
    edit.strSource = QStringLiteral("cli");
    int16_t nBefore = 0;
    QString strError;
    // Three outcomes: failed, unchanged and changed. Unchanged is still a success, and nBefore is
    // printed only after a real change.
    const int nResult = ChangeSample(doc, edit, &nBefore, &strError);
    if (nResult == EDIT_FAILED) {
        PrintErr(QStringLiteral("kvpc-cli: edit: the sample was not changed: ") + strError);
        return EXIT_FAILED;
    }
    const QString strCell = QStringLiteral("record %1 channel %2: ").arg(nRecord).arg(nChannel);
    if (nResult == EDIT_UNCHANGED)
        PrintOut(strCell + HistorySampleText(nRaw, d) + QStringLiteral(" (unchanged)"));
    else
        PrintOut(strCell + HistorySampleText(nBefore, d) + QStringLiteral(" -> ") + HistorySampleText(nRaw, d));
    return EXIT_OK;
}

int RunHistory(const QStringList& argList)
{
    CArgs args(argList);
    const int bJson = args.TakeFlag(QStringLiteral("--json"));
    QString strSet;
    if (const int n = TakeSetArgument(args, QStringLiteral("history"), &strSet); n != EXIT_OK)
        return n;
    CKVPCDoc doc;
    if (!OpenSet(doc, strSet))
        return EXIT_FAILED;
    std::vector<CHistoryLine> lines;
    QString strError;
    const int nRead = ReadSetHistory(doc.PathName(), &lines, &strError);
    if (nRead == HISTORY_FAILED) {
        PrintErr(QStringLiteral("kvpc-cli: history: ") + strError);
        return EXIT_FAILED;
    }
    // Comes before the test for a missing history, so with --json such a set gets JSON output and
    // no message.
    if (bJson) {
        const QByteArray by = HistoryChangesJson(lines);
        fwrite(by.constData(), 1, size_t(by.size()), stdout);
        fflush(stdout);
        return EXIT_OK;
    }
    // Having no history is no error here: the note goes through PrintErr, and the status is
    // success.
    if (nRead == HISTORY_NONE) {
        PrintErr(QStringLiteral("kvpc-cli: history: %1 has no history").arg(strSet));
        return EXIT_OK;
    }
    // Two passes: the first finds the widest cell of each column, the second pads to it. Rows "1",
    // "abc" and "12", "d" give widths 2 and 3 and print as "1   abc" and "12  d".
    const QList<QStringList> rows = HistoryChangesTable(lines);
    QList<int> widths;
    for (const QStringList& row : rows)
        for (int k = 0; k < row.size(); ++k) {
            // Rows may differ in length; k grows by one, so one append is enough.
            if (widths.size() <= k)
                widths.append(0);
            widths[k] = std::max(widths[k], int(row[k].size()));
        }
    for (const QStringList& row : rows) {
        QString str;
        // The last cell gets width 0, which pads nothing and cuts nothing off.
        for (int k = 0; k < row.size(); ++k)
            str += (k ? QStringLiteral("  ") : QString()) + row[k].leftJustified(k + 1 < row.size() ? widths[k] : 0);
        PrintOut(str.trimmed());
    }
    return EXIT_OK;
}

// The exit status carries the answer: success for verified, failed for a difference or a set that
// does not open, and EXIT_USAGE for no history, the 2 that the help text promises.
int RunVerify(const QStringList& argList)
{
    CArgs args(argList);
    QString strSet;
    if (const int n = TakeSetArgument(args, QStringLiteral("verify"), &strSet); n != EXIT_OK)
        return n;
    CKVPCDoc doc;
    if (!OpenSet(doc, strSet))
        return EXIT_FAILED;
    const CVerifyResult res = VerifySetHistory(strSet);
    if (res.nResult == VERIFY_NO_HISTORY) {
        PrintOut(QStringLiteral("no history"));
        return EXIT_USAGE;
    }
    // Findings are printed before the result is judged, so they appear whether or not "verified"
    // follows.
    for (const QString& str : res.findings)
        PrintOut(str);
    if (res.nResult != VERIFY_OK)
        return EXIT_FAILED;
    PrintOut(QStringLiteral("verified"));
    return EXIT_OK;
}
