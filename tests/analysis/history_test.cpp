// The edit history: a change writes its sample and appends its line, the
// chain of lines holds, a copy carries the history, and verification names
// the member or the line that no longer fits.
#include "analysis/history.h"
#include "analysis/history_verify.h"
#include "store/document.h"
#include "store/set_fixture.h"
#include "store/set_history.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

using namespace fixture;

namespace {

QByteArray Sha(const QByteArray& by)
{
    return QCryptographicHash::hash(by, QCryptographicHash::Sha256).toHex();
}

QList<QByteArray> Lines(const QString& strSet)
{
    QList<QByteArray> lines = ReadBytes(HistoryPathOf(strSet)).split('\n');
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

QJsonObject Json(const QByteArray& by)
{
    return QJsonDocument::fromJson(by).object();
}

struct HistorySet {
    QTemporaryDir dir;
    QString strSet;
    CKVPCDoc doc;

    explicit HistorySet(int nRecords = 40)
    {
        strSet = dir.filePath(QStringLiteral("RUN.cvt"));
        SetSpec spec;
        spec.nRecords = nRecords;
        WriteSet(strSet, spec);
        EXPECT_EQ(doc.OpenDocumentFile(strSet), 1);
    }
    int Change(int ch, uint32_t nRecord, int nRaw, const char* pszSource = "cli", const char* pszReason = "")
    {
        CSampleEdit e;
        e.nChannel = ch;
        e.nRecord = nRecord;
        e.nRaw = int16_t(nRaw);
        e.strSource = QString::fromLatin1(pszSource);
        e.strReason = QString::fromUtf8(pszReason);
        e.strUser = QStringLiteral("tester");
        QString strError;
        return ChangeSample(doc, e, nullptr, &strError);
    }
};

}  // namespace

TEST(History, AChangeWritesItsSampleAndALineChainedToTheOneBefore)
{
    HistorySet t;
    const QByteArray byTime = ReadBytes(Member(t.strSet, 0));
    const QByteArray byCh1 = ReadBytes(Member(t.strSet, 1));
    const QByteArray byCh2 = ReadBytes(Member(t.strSet, 2));
    ASSERT_FALSE(QFile::exists(HistoryPathOf(t.strSet)));

    // The first change starts the history with the files as they were.
    ASSERT_EQ(t.Change(2, 7, 1234, "table", "温度計の接触不良"), EDIT_DONE);
    EXPECT_EQ(Get16(ReadBytes(Member(t.strSet, 2)), 256 + 2 * 7), 1234);
    EXPECT_EQ(t.doc.SampleAt(2, 7), 1234);  // the window follows
    QList<QByteArray> lines = Lines(t.strSet);
    ASSERT_EQ(lines.size(), 2);
    const QJsonObject start = Json(lines[0]);
    EXPECT_EQ(start["model"].toString(), QStringLiteral("KV7A"));
    EXPECT_EQ(start["device"].toInt(), 12);  // from the header's "No.=12"
    EXPECT_EQ(start["members"].toObject()["t"].toString().toLatin1(), Sha(byTime));
    EXPECT_EQ(start["members"].toObject()["1"].toString().toLatin1(), Sha(byCh1));
    EXPECT_EQ(start["members"].toObject()["2"].toString().toLatin1(), Sha(byCh2));
    EXPECT_FALSE(start["members"].toObject().contains(QStringLiteral("3")));  // not stored
    const QJsonObject change = Json(lines[1]);
    EXPECT_EQ(change["user"].toString(), QStringLiteral("tester"));
    EXPECT_EQ(change["record"].toInt(), 7);
    EXPECT_EQ(change["channel"].toInt(), 2);
    EXPECT_EQ(change["before"].toString(), QString::number(SampleOf(2, 7) / 100.0, 'f', 2));
    EXPECT_EQ(change["after"].toString(), QStringLiteral("12.34"));
    EXPECT_EQ(change["reason"].toString(), QStringLiteral("温度計の接触不良"));
    EXPECT_EQ(change["source"].toString(), QStringLiteral("table"));
    EXPECT_EQ(change["prev"].toString().toLatin1(), Sha(lines[0]));

    // Later changes chain on; marks are written as the table shows them.
    ASSERT_EQ(t.Change(1, 0, 0x8012, "undo"), EDIT_DONE);
    lines = Lines(t.strSet);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(Json(lines[2])["after"].toString(), QStringLiteral("open"));
    EXPECT_EQ(Json(lines[2])["prev"].toString().toLatin1(), Sha(lines[1]));

    // The same sample again, a channel not stored, a record past the set:
    // nothing written.
    EXPECT_EQ(t.Change(2, 7, 1234), EDIT_UNCHANGED);
    EXPECT_EQ(t.Change(3, 0, 1), EDIT_REFUSED);
    EXPECT_EQ(t.Change(1, 40, 1), EDIT_REFUSED);
    EXPECT_EQ(Lines(t.strSet).size(), 3);

    const CVerifyResult res = VerifySetHistory(t.strSet);
    EXPECT_EQ(res.nResult, VERIFY_OK) << res.findings.join('\n').toStdString();
    EXPECT_EQ(res.nChanges, 2);
}

TEST(History, AChangeThatCannotBeWrittenLeavesFileAndHistoryAsTheyWere)
{
    {
        // The history cannot take the line: the sample stays.
        HistorySet t;
        ASSERT_TRUE(QDir().mkdir(HistoryPathOf(t.strSet)));
        const QByteArray byCh1 = ReadBytes(Member(t.strSet, 1));
        EXPECT_EQ(t.Change(1, 3, 555), EDIT_FAILED);
        EXPECT_EQ(ReadBytes(Member(t.strSet, 1)), byCh1);
        EXPECT_EQ(t.doc.SampleAt(1, 3), SampleOf(1, 3));
    }
    {
        // The channel file is gone: no history is started for the change.
        HistorySet t;
        ASSERT_TRUE(QFile::remove(Member(t.strSet, 2)));
        EXPECT_EQ(t.Change(2, 3, 555), EDIT_FAILED);
        EXPECT_FALSE(QFile::exists(HistoryPathOf(t.strSet)));
        EXPECT_FALSE(QFile::exists(Member(t.strSet, 2)));
    }
}

// Each way a set or its history can be changed outside kvpc, and what
// verification names for it.
TEST(History, VerifyNamesTheMemberThatDiffersOrTheLineWhereTheChainBreaks)
{
    struct Case {
        const char* pszWhat;
        std::function<void(const QString& strSet)> tamper;
        const char* pszNamed;  // in the findings
    };
    const auto patch = [](const QString& strPath, int nOffset, char c) {
        QByteArray by = ReadBytes(strPath);
        by[nOffset] = c;
        QFile f(strPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(by);
    };
    const auto rewriteLines = [](const QString& strSet, const std::function<void(QList<QByteArray>&)>& change) {
        QList<QByteArray> lines = Lines(strSet);
        change(lines);
        QFile f(HistoryPathOf(strSet));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(lines.join('\n') + '\n');
    };
    const Case cases[] = {
        {"a sample never edited", [&](const QString& s) { patch(Member(s, 1), 256 + 2 * 30, 9); }, "RUN.cv1: differs"},
        {"an edited sample", [&](const QString& s) { patch(Member(s, 2), 256 + 2 * 5, 9); }, "RUN.cv2: differs"},
        {"the time file", [&](const QString& s) { patch(Member(s, 0), 256 + 4 * 2, 9); }, "RUN.cvt: differs"},
        {"a header", [&](const QString& s) { patch(Member(s, 2), 40, 'x'); }, "RUN.cv2: differs"},
        {"a member removed", [&](const QString& s) { QFile::remove(Member(s, 1)); }, "RUN.cv1"},
        {"a line's text", [&](const QString& s) { rewriteLines(s, [](auto& l) { l[1].replace("tester", "someone"); }); },
         "RUN.cvh: line 3: the chain breaks"},
        {"a line removed", [&](const QString& s) { rewriteLines(s, [](auto& l) { l.removeAt(2); }); },
         "RUN.cvh: line 3: the chain breaks"},
        {"a line that is no JSON", [&](const QString& s) { rewriteLines(s, [](auto& l) { l[2] = "garbage"; }); },
         "RUN.cvh: line 3: not a change"},
        {"the first line", [&](const QString& s) { rewriteLines(s, [](auto& l) { l[0] = "{}"; }); },
         "RUN.cvh: line 1: not the start"},
        // The edit taken back outside kvpc together with its line: the
        // line before it now speaks for a sample the file no longer holds.
        {"the last line and its sample", [&](const QString& s) {
             rewriteLines(s, [](auto& l) { l.removeLast(); });
             uint8_t by[2];
             PutLe16(by, 1111);
             ASSERT_EQ(WriteFileAt(Member(s, 1), 256 + 2 * 9, by, 2), FILE_OK);
         }, "RUN.cv1: differs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        HistorySet t;
        ASSERT_EQ(t.Change(2, 5, 100), EDIT_DONE);
        ASSERT_EQ(t.Change(2, 6, 200), EDIT_DONE);
        ASSERT_EQ(t.Change(1, 9, 300), EDIT_DONE);
        ASSERT_EQ(VerifySetHistory(t.strSet).nResult, VERIFY_OK);
        c.tamper(t.strSet);
        const CVerifyResult res = VerifySetHistory(t.strSet);
        EXPECT_EQ(res.nResult, VERIFY_FAILED);
        const QString strAll = res.findings.join('\n');
        EXPECT_TRUE(strAll.contains(QString::fromUtf8(c.pszNamed))) << strAll.toStdString();
    }
    // A sample changed outside kvpc and then edited in kvpc: the change
    // before the edit is named.
    HistorySet t;
    ASSERT_EQ(t.Change(2, 5, 100), EDIT_DONE);
    uint8_t by[2];
    PutLe16(by, 150);
    ASSERT_EQ(WriteFileAt(Member(t.strSet, 2), 256 + 2 * 5, by, 2), FILE_OK);
    ASSERT_EQ(t.Change(2, 5, 200), EDIT_DONE);
    const CVerifyResult res = VerifySetHistory(t.strSet);
    EXPECT_EQ(res.nResult, VERIFY_FAILED);
    EXPECT_TRUE(res.findings.join('\n').contains(QStringLiteral("record 5 was changed outside kvpc before line 3")))
        << res.findings.join('\n').toStdString();

    HistorySet none;
    EXPECT_EQ(VerifySetHistory(none.strSet).nResult, VERIFY_NO_HISTORY);
}

TEST(History, ACopyCarriesTheHistoryAndVerifiesOnItsOwn)
{
    HistorySet t(600);
    ASSERT_EQ(t.Change(1, 0, 10), EDIT_DONE);
    ASSERT_EQ(t.Change(2, 599, 0x7F00), EDIT_DONE);
    const QString strCopy = t.dir.filePath(QStringLiteral("COPY.cvt"));
    ASSERT_EQ(t.doc.CopySetTo(strCopy, nullptr), 1);
    EXPECT_EQ(ReadBytes(HistoryPathOf(strCopy)), ReadBytes(HistoryPathOf(t.strSet)));
    EXPECT_EQ(VerifySetHistory(strCopy).nResult, VERIFY_OK);
    // Edits of the copy are the copy's.
    CKVPCDoc copy;
    ASSERT_EQ(copy.OpenDocumentFile(strCopy), 1);
    CSampleEdit e;
    e.nChannel = 1;
    e.nRecord = 300;
    e.nRaw = 42;
    ASSERT_EQ(ChangeSample(copy, e, nullptr, nullptr), EDIT_DONE);
    EXPECT_EQ(Lines(strCopy).size(), 4);
    EXPECT_EQ(Lines(t.strSet).size(), 3);
    EXPECT_EQ(VerifySetHistory(strCopy).nResult, VERIFY_OK);
    EXPECT_EQ(VerifySetHistory(t.strSet).nResult, VERIFY_OK);
}

// A sample counts as edited while it differs from what was measured: an
// edit taken back is no longer marked.
TEST(History, EditedCellsAreTheSamplesThatDifferFromTheMeasuredOnes)
{
    HistorySet t;
    const int nMeasured = SampleOf(2, 4);
    ASSERT_EQ(t.Change(2, 4, 1), EDIT_DONE);
    ASSERT_EQ(t.Change(1, 4, 2), EDIT_DONE);
    ASSERT_EQ(t.Change(1, 8, 3), EDIT_DONE);
    ASSERT_EQ(t.Change(1, 8, 4), EDIT_DONE);
    ASSERT_EQ(t.Change(2, 9, 5), EDIT_DONE);
    ASSERT_EQ(t.Change(2, 9, SampleOf(2, 9), "undo"), EDIT_DONE);
    CEditedCells cells;
    cells.Load(t.strSet);
    EXPECT_EQ(cells.MaskAt(4), (1u << 1) | (1u << 2));
    EXPECT_EQ(cells.MaskAt(8), 1u << 1);
    EXPECT_EQ(cells.MaskAt(9), 0u);
    EXPECT_EQ(cells.MaskAt(5), 0u);
    ASSERT_EQ(t.Change(2, 4, nMeasured, "undo"), EDIT_DONE);
    cells.Load(t.strSet);
    EXPECT_EQ(cells.MaskAt(4), 1u << 1);
}
