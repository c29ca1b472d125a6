/*
 * Checks a set's files against its edit history and turns the history into JSON or table rows.
 * VerifySetHistory walks the lines once, testing the hash chain and collecting the first and last
 * sample of each changed record, then goes through the member files with that collection. Findings
 * about a member are gathered apart and joined into one entry, while broken lines are reported
 * directly. The two export functions work on lines already read and do no checking of their own
 * beyond leaving out invalid ones.
 */
#include "analysis/history_verify.h"

#include "store/data_files.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <map>

namespace {

// nMeasured is set by the first change and then stays; nPresent moves on with every later one.
// Changes 100 to 120 and 120 to 90 leave nMeasured 100 and nPresent 90.
struct CCellHistory {
    int nMeasured = 0;  // the sample before the first change
    int nPresent = 0;   // the sample the last change wrote
};

QString LineName(const QString& strHistory, size_t k)
{
    // k is an index from 0, while the text counts lines from 1.
    return QStringLiteral("%1: line %2").arg(strHistory).arg(k + 1);
}

}  // namespace

CVerifyResult VerifySetHistory(const QString& strSet)
{
    CVerifyResult res;
    std::vector<CHistoryLine> lines;
    QString strError;
    const QString strHistory = HistoryPathOf(strSet);
    const int nRead = ReadSetHistory(strSet, &lines, &strError);
    if (nRead == HISTORY_NONE) {
        res.nResult = VERIFY_NO_HISTORY;
        return res;
    }
    if (nRead != HISTORY_OK) {
        res.nResult = VERIFY_FAILED;
        res.findings << strError;
        return res;
    }
    // The first line holds the member hashes that the files are compared with, so without it
    // nothing below can be checked.
    if (lines.empty() || !lines[0].bValid) {
        res.nResult = VERIFY_FAILED;
        res.findings << LineName(strHistory, 0) + QStringLiteral(": not the start of a history");
        return res;
    }
    // The chain, and the changes per sample in their order.
    std::map<std::pair<int, uint32_t>, CCellHistory> cells;
    // Indexed by member number, the same number a change line carries as its channel.
    QStringList memberFindings[SET_FILES];
    for (size_t k = 1; k < lines.size(); ++k) {
        const CHistoryLine& l = lines[k];
        // An invalid line is not counted and touches no sample, but its text still serves as the
        // predecessor when the next line's hash is tested.
        if (!l.bValid) {
            res.findings << LineName(strHistory, k) + QStringLiteral(": not a change of a sample; the chain breaks here");
            continue;
        }
        ++res.nChanges;
        if (l.byPrev != Sha256Hex(lines[k - 1].byText))
            res.findings << LineName(strHistory, k) +
                                QStringLiteral(": the chain breaks here (line %1 is not the one it followed)").arg(k);
        const auto key = std::make_pair(l.nChannel, l.nRecord);
        auto it = cells.find(key);
        // The first change of a sample has no earlier one to agree with, so its before value is
        // taken as the measured one.
        if (it == cells.end()) {
            cells[key] = CCellHistory{l.nBeforeRaw, l.nAfterRaw};
            continue;
        }
        // After a change from 100 to 120, the next change of that record must start from 120; one
        // starting from 115 means the file was altered in between.
        if (it->second.nPresent != l.nBeforeRaw)
            memberFindings[l.nChannel] << QStringLiteral("record %1 was changed outside kvpc before line %2")
                                               .arg(l.nRecord)
                                               .arg(k + 1);
        // Taken over even after a mismatch, so that one gap gives one finding and the next change
        // is compared with its direct predecessor.
        it->second.nPresent = l.nAfterRaw;
    }
    // The files, with every change taken back.
    for (int i = 0; i < SET_FILES; ++i) {
        const QString strMember = MemberPath(strSet, i);
        std::vector<std::pair<int64_t, uint16_t>> patches;
        // The map is sorted by channel, then record, so each member's patches come out in rising
        // offset order.
        for (const auto& [key, cell] : cells) {
            if (key.first != i)
                continue;
            const int64_t nOffset = SET_HEADER_SIZE + int64_t(key.second) * SAMPLE_SIZE;
            patches.push_back({nOffset, uint16_t(cell.nMeasured)});
            uint8_t by[SAMPLE_SIZE];
            int n = 0;
            // Both sides are compared as 16-bit patterns, because the cell keeps its samples in a
            // wider int.
            if (ReadFileAt(strMember, nOffset, by, SAMPLE_SIZE, &n, nullptr) == FILE_OK && n == SAMPLE_SIZE &&
                GetLe16(by) != uint16_t(cell.nPresent))
                memberFindings[i] << QStringLiteral("record %1 differs from its last change").arg(key.second);
        }
        // An empty hash means the first line recorded no such member. There is nothing to compare
        // then, and only changes made to it are worth a finding.
        if (lines[0].byMemberHash[i].isEmpty()) {
            if (!patches.empty())
                res.findings << strMember + QStringLiteral(": changed, but not a member when the history began");
            continue;
        }
        QByteArray byHash;
        if (HashMemberFile(strMember, patches, &byHash, &strError) != HISTORY_OK) {
            res.findings << strError;
            continue;
        }
        // The general finding is added only if no single record has been named already; otherwise
        // the hash difference would tell the same thing twice.
        if (byHash != lines[0].byMemberHash[i] && memberFindings[i].isEmpty())
            memberFindings[i] << QStringLiteral("its bytes are not those its history accounts for");
        if (!memberFindings[i].isEmpty())
            res.findings << strMember + QStringLiteral(": differs (") + memberFindings[i].join(QStringLiteral("; ")) +
                                QLatin1Char(')');
    }
    // The findings alone decide the result, so whatever is to make a set fail must add one.
    res.nResult = res.findings.isEmpty() ? VERIFY_OK : VERIFY_FAILED;
    return res;
}

QByteArray HistoryChangesJson(const std::vector<CHistoryLine>& lines)
{
    QJsonArray array;
    for (size_t k = 1; k < lines.size(); ++k) {
        const CHistoryLine& l = lines[k];
        if (!l.bValid)
            continue;
        QJsonObject o;
        o[QStringLiteral("time")] = l.strTime;
        o[QStringLiteral("user")] = l.strUser;
        // QJsonValue has no unsigned integer form; the 64-bit type holds every 32-bit record
        // number without turning it negative.
        o[QStringLiteral("record")] = qint64(l.nRecord);
        o[QStringLiteral("channel")] = l.nChannel;
        o[QStringLiteral("before")] = l.strBefore;
        o[QStringLiteral("after")] = l.strAfter;
        o[QStringLiteral("reason")] = l.strReason;
        o[QStringLiteral("source")] = l.strSource;
        array.append(o);
    }
    return QJsonDocument(array).toJson(QJsonDocument::Indented);
}

QList<QStringList> HistoryChangesTable(const std::vector<CHistoryLine>& lines)
{
    QList<QStringList> rows;
    rows << QStringList{QStringLiteral("time"), QStringLiteral("user"), QStringLiteral("record"),
                        QStringLiteral("channel"), QStringLiteral("before"), QStringLiteral("after"),
                        QStringLiteral("source"), QStringLiteral("reason")};
    for (size_t k = 1; k < lines.size(); ++k) {
        const CHistoryLine& l = lines[k];
        if (!l.bValid)
            continue;
        rows << QStringList{l.strTime, l.strUser, QString::number(l.nRecord), QString::number(l.nChannel),
                            l.strBefore, l.strAfter, l.strSource, l.strReason};
    }
    return rows;
}
