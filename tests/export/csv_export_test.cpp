// The CSV export, read back by Python's csv module (a parser of its own, not
// ours) and checked field by field against the tab-separated export of the
// same set.
#include "export/csv_export.h"
#include "export/text_export.h"
#include "link/logger_link.h"
#include "operations/readout.h"
#include "platform/settings.h"
#include "platform/tick_clock.h"
#include "platform/ui_services.h"
#include "sim/sim_driver.h"
#include "store/document.h"

#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Prints the header row, then per record: point, the time as the text export
// writes it, and the values, separated by 0x1F; fails on anything that is
// not RFC 4180 CSV, a time without its offset or a value that is no number.
const char kReader[] = R"(
import csv, datetime, sys
with open(sys.argv[1], newline='', encoding='utf-8') as f:
    rows = list(csv.reader(f, strict=True))
print('\x1f'.join(rows[0]))
for row in rows[1:]:
    assert len(row) == len(rows[0]), row
    t = datetime.datetime.fromisoformat(row[1])
    assert t.tzinfo is not None, row[1]
    for v in row[2:]:
        if v != '':
            float(v)
    print('\x1f'.join([row[0], t.strftime('%Y/%m/%d %H:%M:%S')] + row[2:]))
)";

struct CsvFixture : ::testing::Test {
    QTemporaryDir dir;
    CKVPCDoc doc;
    CRecordingUi ui;

    void SetUp() override
    {
        // KV7B: probes on 1..4 (°C, two decimals), voltage on 5..8 (mV);
        // channel 2 open and channel 6 short from the start.
        CSettings::WriteProfileInt(QStringLiteral("TextEx"), QStringLiteral("Auto"), 0);
        CVirtualClock clock(0, QDateTime(QDate(2009, 12, 23), QTime(14, 5, 0)));
        CSimOptions opt;
        QString strError;
        ASSERT_TRUE(ParseSimOptions(QStringLiteral("KV7B,points=300,open=2,short=6"), opt, &strError)) << strError.toStdString();
        CSimDriver drv(opt, &clock);
        CRecordingUi readUi;
        CLoggerLink link(&drv, &clock);
        EXPECT_TRUE(link.LoadDriver());
        readUi.m_savePaths.push_back(dir.filePath(QStringLiteral("RUN.cvt")));
        CReadOutContext ctx;
        ctx.pLink = &link;
        ctx.pDoc = &doc;
        ctx.pUi = &readUi;
        ASSERT_EQ(ReadOutLogger(ctx), 1);
        ASSERT_EQ(doc.RecordCount(), 300u);
    }
    static QList<QByteArray> Split(const QByteArray& by, const char* pszEnd)
    {
        QList<QByteArray> lines = by.split(pszEnd[0]);
        if (!lines.isEmpty() && lines.back().isEmpty())
            lines.pop_back();
        return lines;
    }
};

TEST_F(CsvFixture, ReadsBackAsTheSameValuesAsTheTextExport)
{
    const QString strPython = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (strPython.isEmpty())
        GTEST_SKIP() << "python3 is not installed";
    CExportColumns cols;
    const QString strCsv = dir.filePath(QStringLiteral("RUN.csv"));
    const QString strTxt = dir.filePath(QStringLiteral("RUN.txt"));
    ASSERT_EQ(RunCsvExport(doc, cols, 10, 299, strCsv, ui), 1);
    CTextExport text(doc);
    ASSERT_EQ(text.Run(cols, 10, 299, strTxt, ui), 1);

    QFile fCsv(strCsv), fTxt(strTxt);
    ASSERT_TRUE(fCsv.open(QIODevice::ReadOnly) && fTxt.open(QIODevice::ReadOnly));
    const QByteArray byCsv = fCsv.readAll();
    // Every line ends in CR LF.
    EXPECT_EQ(byCsv.count("\r\n"), 291);
    EXPECT_EQ(byCsv.count('\n'), 291);
    const QList<QByteArray> tsv = Split(fTxt.readAll().replace("\r", ""), "\n");
    ASSERT_EQ(tsv.size(), 290);

    QProcess py;
    py.start(strPython, {QStringLiteral("-c"), QString::fromLatin1(kReader), strCsv});
    ASSERT_TRUE(py.waitForFinished(60000));
    ASSERT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
    const QList<QByteArray> rows = Split(py.readAllStandardOutput(), "\n");
    ASSERT_EQ(rows.size(), 291);
    EXPECT_EQ(QString::fromUtf8(rows[0]),
              QStringLiteral("point\x1ftime\x1f" "1ch [°C]\x1f" "2ch [°C]\x1f" "3ch [°C]\x1f" "4ch [°C]\x1f"
                             "5ch [mV]\x1f" "6ch [mV]\x1f" "7ch [mV]\x1f" "8ch [mV]\x1f" "edited"));
    int nMarks = 0;
    for (int r = 0; r < tsv.size(); ++r) {
        const QList<QByteArray> want = tsv[r].split('\t');
        const QList<QByteArray> got = rows[r + 1].split('\x1f');
        // The channels, then the edited column (empty: a set without edits).
        ASSERT_EQ(got.size(), want.size() + 1) << r;
        EXPECT_EQ(got.back(), QByteArray()) << r;
        EXPECT_EQ(got[0], want[0]) << r;
        EXPECT_EQ(got[1], want[1]) << r;
        for (int k = 2; k < want.size(); ++k) {
            const QByteArray v = want[k].trimmed();
            if (v == "open" || v == "short") {
                EXPECT_EQ(got[k], QByteArray()) << r << " " << k;
                ++nMarks;
            } else {
                EXPECT_EQ(got[k], v) << r << " " << k;
            }
        }
    }
    EXPECT_EQ(nMarks, 2 * 290);
    // The offset of the zone the tests run in.
    static const QRegularExpression reRecord10(QStringLiteral("\r\n10,2009-12-23T\\d\\d:\\d\\d:\\d\\d\\+09:00,"));
    EXPECT_TRUE(QString::fromUtf8(byCsv).contains(reRecord10)) << byCsv.left(300).toStdString();
}

TEST_F(CsvFixture, ColumnsRangeAndRefusals)
{
    CExportColumns cols;
    cols.bPoint = 0;
    for (int ch = 1; ch <= 8; ++ch)
        cols.bChannel[ch] = ch == 5;
    const QString strCsv = dir.filePath(QStringLiteral("PART.csv"));
    ASSERT_EQ(RunCsvExport(doc, cols, 0, 1, strCsv, ui), 1);
    QFile f(strCsv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = Split(f.readAll(), "\n");
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], QByteArray("time,5ch [mV],edited\r"));
    static const QRegularExpression reTime(QStringLiteral("^2009-12-23T\\d\\d:\\d\\d:\\d\\d\\+09:00,[0-9.-]+,\r$"));
    EXPECT_TRUE(QString::fromUtf8(lines[1]).contains(reTime)) << lines[1].toStdString();

    // The set's own files are never the output; a range outside the set
    // writes nothing.
    const QByteArray byMember = [&] {
        QFile m(doc.MemberPath(5));
        return m.open(QIODevice::ReadOnly) ? m.readAll() : QByteArray();
    }();
    EXPECT_EQ(RunCsvExport(doc, cols, 0, 1, doc.MemberPath(5), ui), -2);
    QFile m(doc.MemberPath(5));
    ASSERT_TRUE(m.open(QIODevice::ReadOnly));
    EXPECT_EQ(m.readAll(), byMember);
    EXPECT_EQ(RunCsvExport(doc, cols, 0, 300, dir.filePath(QStringLiteral("X.csv")), ui), -2);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("X.csv"))));
}

}  // namespace
