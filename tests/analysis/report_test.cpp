// The one-page report: kvpc-cli report writes one A4 page with embedded
// fonts whose text holds the statistics as kvpc-cli stats --json computes
// them; the page keeps eight channels, their limit lines and the signature
// lines inside the printable area.
#include "analysis/report.h"
#include "analysis/stats_text.h"
#include "cli/cli_fixture.h"
#include "platform/gui_draw_context.h"
#include "store/document.h"
#include "store/set_fixture.h"
#include "views/graph_painter.h"
#include "views/report_page.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

using clitest::RunCli;

namespace {

// Starts the tool directly, without a shell, so a path with blanks stays one argument. It waits at
// most 30 seconds. A timeout or a nonzero exit code is recorded as a failure without ending the
// test, and whatever was printed is still returned.
QString RunTool(const char* pszTool, const QStringList& args)
{
    QProcess p;
    p.start(QString::fromLatin1(pszTool), args);
    EXPECT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << pszTool;
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A JSON null becomes "-", any other number gets exactly two decimals: 25 gives "25.00".
QString Two(const QJsonValue& v) { return v.isNull() ? QStringLiteral("-") : QString::number(v.toDouble(), 'f', 2); }

// Up to 15 significant digits without trailing zeros, so a limit reads as it was typed: 24 gives
// "24", 26.5 gives "26.5". The missing side of a one-sided limit is null and gives "-".
QString Bound(const QJsonValue& v) { return v.isNull() ? QStringLiteral("-") : QString::number(v.toDouble(), 'g', 15); }

}  // namespace

// Reads out a simulated set, edits one sample and writes the report. The PDF's form is checked
// first, then its text, row by row, against the numbers of the stats command. Finally the set is
// damaged on disk and the report written again, which must change only what is said about the
// history.
TEST(ReportCliTest, OnePageWithEmbeddedFontsWhoseTextHoldsTheStatistics)
{
    // pdfinfo and pdffonts come in the same package, so looking for one tool covers all three.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "poppler-utils is not installed";
    QTemporaryDir dir;
    const QString strSet = dir.filePath(QStringLiteral("RUN.cvt"));
    auto r = RunCli({QStringLiteral("readout"), QStringLiteral("--device"),
                     QStringLiteral("sim:KV7B,virtual=1,points=400,open=2,short=6,interval=1/8s,marks=70"),
                     QStringLiteral("-o"), strSet});
    ASSERT_EQ(r.nExit, 0) << r.strErr.toStdString();
    // This single edit is the one history entry that the report has to count further down.
    r = RunCli({QStringLiteral("edit"), strSet, QStringLiteral("--record"), QStringLiteral("12"), QStringLiteral("--channel"),
                QStringLiteral("1"), QStringLiteral("--value"), QStringLiteral("25.0")});
    ASSERT_EQ(r.nExit, 0) << r.strErr.toStdString();
    // The same list goes to both report and stats. Were the two to differ, the rows compared below
    // would cover different records or limits. Channels 1 and 7 have both bounds, 3 only an upper
    // and 5 only a lower one; the others have none, so each form of the limit columns occurs.
    const QStringList options{QStringLiteral("--first"), QStringLiteral("10"), QStringLiteral("--last"),
                              QStringLiteral("350"), QStringLiteral("--limits"),
                              QStringLiteral("1:24:27,3::26.5,5:300:,7:0:1000"), QStringLiteral("--mkt-dh"),
                              QStringLiteral("100")};
    const QString strPdf = dir.filePath(QStringLiteral("report.pdf"));
    r = RunCli(QStringList{QStringLiteral("report"), strSet, QStringLiteral("-o"), strPdf} + options);
    ASSERT_EQ(r.nExit, 0) << r.strErr.toStdString();
    EXPECT_TRUE(r.strErr.isEmpty()) << r.strErr.toStdString();

    const QString strInfo = RunTool("pdfinfo", {strPdf});
    // The line end belongs to the pattern, otherwise a count such as 12 would match as well.
    EXPECT_TRUE(strInfo.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << strInfo.toStdString();
    EXPECT_TRUE(strInfo.contains(QStringLiteral("(A4)"))) << strInfo.toStdString();
    // pdffonts prints a heading and a rule before the fonts; mid(2) drops these two lines.
    const QStringList fonts = RunTool("pdffonts", {strPdf}).split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
    // With no fonts listed the loop below would check nothing and pass.
    ASSERT_FALSE(fonts.isEmpty());
    // The columns matched are embedded, subset and Unicode map. The first and the last must be
    // "yes", the middle one may be either. Without the Unicode map the text could not be relied on
    // to come back out of the PDF for the comparisons below.
    for (const QString& strFont : fonts)
        EXPECT_TRUE(strFont.contains(QRegularExpression(QStringLiteral("\\s+yes\\s+\\S+\\s+yes\\s+"))))
            << "not embedded with a Unicode map: " << strFont.toStdString();

    r = RunCli(QStringList{QStringLiteral("stats"), strSet, QStringLiteral("--json")} + options);
    ASSERT_EQ(r.nExit, 0);
    const QJsonObject st = QJsonDocument::fromJson(r.strOut.toUtf8()).object();
    // -layout keeps the cells of a table row on one line. simplified() then shrinks the column
    // gaps to single blanks, so a row can be compared with its values joined by blanks.
    const QString strText = RunTool("pdftotext", {QStringLiteral("-layout"), strPdf, QStringLiteral("-")});
    QStringList lines = strText.split(QLatin1Char('\n'));
    for (QString& str : lines)
        str = str.simplified();
    // Compares whole lines, so a row with a missing or additional cell fails. containsText also
    // accepts a piece of a line.
    const auto hasLine = [&](const QString& str) { return lines.contains(str); };
    const auto containsText = [&](const QString& str) { return strText.contains(str); };
    EXPECT_TRUE(containsText(QStringLiteral("RUN.cvt")));
    EXPECT_TRUE(containsText(QStringLiteral("KV7B")));
    // 1/8 s is 125 ms; the report writes the m as a full-width character.
    EXPECT_TRUE(containsText(QStringLiteral("125ｍ秒")));
    // The first 19 characters end with the seconds. Cutting there drops the zone offset before the
    // hyphens are replaced.
    const auto timeText = [](const QJsonValue& v) {
        // "2027-01-03T18:03:30+09:00" as "2027/01/03 18:03:30".
        return v.toString().left(19).replace(QLatin1Char('-'), QLatin1Char('/')).replace(QLatin1Char('T'), QLatin1Char(' '));
    };
    EXPECT_TRUE(containsText(timeText(st[QStringLiteral("start")]))) << strText.toStdString();
    EXPECT_TRUE(containsText(timeText(st[QStringLiteral("end")])));
    // Both ends of the range count: 350 - 10 + 1 = 341.
    EXPECT_TRUE(containsText(QStringLiteral("341 (データ 10-350 / 全 400)")));
    EXPECT_TRUE(strText.simplified().contains(QStringLiteral("MKT の ΔH 100 kJ/mol")));
    for (const QJsonValue& v : st[QStringLiteral("channels")].toArray()) {
        const QJsonObject c = v.toObject();
        const QJsonObject l = c[QStringLiteral("limits")].toObject();
        // The order of these cells is the column order of the report's table. A statistic that is
        // null in the JSON is expected as "-".
        QStringList want{QString::number(c[QStringLiteral("channel")].toInt()), c[QStringLiteral("unit")].toString(),
                         Two(c[QStringLiteral("min")]), Two(c[QStringLiteral("max")]), Two(c[QStringLiteral("mean")]),
                         Two(c[QStringLiteral("sd")]), Two(c[QStringLiteral("mkt")])};
        // Five dashes stand for the five limit columns: low, high, excursions, time outside and
        // verdict.
        if (l.isEmpty()) {
            want << QStringLiteral("- - - - -");
        } else {
            // The time outside is a single column, so the seconds below and above are added before
            // they are formatted. Channel 3, given as 3::26.5, starts here with "-" and "26.5".
            want << Bound(l[QStringLiteral("low")]) << Bound(l[QStringLiteral("high")])
                 << QString::number(l[QStringLiteral("excursions")].toInt())
                 << ReportDurationText(l[QStringLiteral("seconds_below")].toDouble() +
                                       l[QStringLiteral("seconds_above")].toDouble())
                 << (l[QStringLiteral("pass")].toBool() ? QStringLiteral("合格") : QStringLiteral("不合格"));
        }
        EXPECT_TRUE(hasLine(want.join(QLatin1Char(' ')))) << want.join(QLatin1Char(' ')).toStdString() << "\n"
                                                          << strText.toStdString();
    }
    EXPECT_TRUE(containsText(QStringLiteral("合格")));
    EXPECT_TRUE(containsText(QStringLiteral("編集履歴: 1 件 (検証済み)"))) << strText.toStdString();
    for (const char* psz : {"作成者", "確認者", "日付", "ポイント数"})
        EXPECT_TRUE(containsText(QString::fromUtf8(psz))) << psz;

    // A byte changed outside kvpc: the report says the set no longer verifies.
    QFile member(MemberPath(strSet, 2));
    ASSERT_TRUE(member.open(QIODevice::ReadWrite));
    // Samples take two bytes each after the header, so this is the low byte of record 30 in
    // channel 2's file.
    ASSERT_TRUE(member.seek(SET_HEADER_SIZE + 2 * 30));
    member.write("\x11", 1);
    // Closing writes the buffered byte out before the next command reads the file.
    member.close();
    // A history that does not verify is a finding on the page, not an error: the exit code stays 0
    // and the earlier PDF is replaced.
    r = RunCli(QStringList{QStringLiteral("report"), strSet, QStringLiteral("-o"), strPdf} + options);
    ASSERT_EQ(r.nExit, 0) << r.strErr.toStdString();
    EXPECT_TRUE(RunTool("pdftotext", {strPdf, QStringLiteral("-")}).contains(QStringLiteral("編集履歴: 1 件 (検証できません)")));
}

// Each bad command line must end with exit code 2 and a message naming the problem, while a set
// that cannot be read ends with 1. In neither case may a PDF appear.
TEST(ReportCliTest, NonsenseIsAUsageErrorAndWritesNothing)
{
    QTemporaryDir dir;
    const QString strSet = dir.filePath(QStringLiteral("RUN.cvt"));
    // Twenty points are records 0 to 19, so --first 20 is the smallest value out of range. With
    // only channels 1 and 2 read out, a limit for channel 5 has no channel to apply to.
    auto r = RunCli({QStringLiteral("readout"), QStringLiteral("--device"),
                     QStringLiteral("sim:KV7B,virtual=1,points=20,channels=1+2"), QStringLiteral("-o"), strSet});
    ASSERT_EQ(r.nExit, 0) << r.strErr.toStdString();
    const QString strPdf = dir.filePath(QStringLiteral("r.pdf"));
    const struct {
        QStringList args;
        const char* pszSays;
    } kCases[] = {
        {{strSet}, "give the PDF file to write with -o OUT.pdf"},
        {{strSet, QStringLiteral("-o"), dir.filePath(QStringLiteral("r.png"))}, "give the PDF file"},
        {{strSet, QStringLiteral("-o"), strPdf, QStringLiteral("--limits"), QStringLiteral("5:1:2")}, "the set has no channel 5"},
        {{strSet, QStringLiteral("-o"), strPdf, QStringLiteral("--limits"), QStringLiteral("1:3:2")}, "LO must lie below HI"},
        {{strSet, QStringLiteral("-o"), strPdf, QStringLiteral("--first"), QStringLiteral("20")}, "--first 20 is beyond the set's last record 19"},
        {{strSet, QStringLiteral("-o"), strPdf, QStringLiteral("--mkt-dh"), QStringLiteral("0")}, "--mkt-dh takes a positive number"},
        {{strSet, QStringLiteral("-o"), strPdf, QStringLiteral("--colour")}, "--colour"},
        {{QStringLiteral("-o"), strPdf}, "give one data set"},
    };
    for (const auto& c : kCases) {
        r = RunCli(QStringList{QStringLiteral("report")} + c.args);
        EXPECT_EQ(r.nExit, 2) << c.pszSays << r.strErr.toStdString();
        EXPECT_TRUE(r.strErr.contains(QString::fromUtf8(c.pszSays))) << r.strErr.toStdString();
        // The cases share one output path and nothing removes it in between, so a file written by
        // one case would fail the later ones too.
        EXPECT_FALSE(QFile::exists(strPdf));
    }
    // A set that cannot be read: the operation fails, nothing is written.
    r = RunCli({QStringLiteral("report"), dir.filePath(QStringLiteral("NONE.cvt")), QStringLiteral("-o"), strPdf});
    EXPECT_EQ(r.nExit, 1);
    EXPECT_FALSE(QFile::exists(strPdf));
}

// Draws the page into a recording device context instead of a PDF, so that the position and size
// of each text and the pen of each line can be checked directly.
TEST(ReportPageTest, EightChannelsTheirLimitLinesAndSignaturesStayOnThePage)
{
    QTemporaryDir dir;
    const QString strSet = dir.filePath(QStringLiteral("RUN.cvt"));
    fixture::SetSpec spec;
    spec.nRecords = 500;
    for (int k = 0; k < 8; ++k) {
        spec.nChannelFlag[k] = 1;
        spec.nMax[k] = 9000;
        spec.nMin[k] = 0;
    }
    fixture::WriteSet(strSet, spec);
    CKVPCDoc doc;
    ASSERT_EQ(doc.OpenDocumentFile(strSet), 1);
    CStatsRequest req;
    // Limits are indexed by channel number from 1, the fixture's arrays above from 0. For channel
    // 8 the limits are -40 and 260 around samples from 77 to 87.
    for (int ch = 1; ch <= 8; ++ch)
        // Limits far outside the samples (ch·10 - 3 .. ch·10 + 7): the axis takes them in.
        req.limits[ch] = CChannelLimits{1, 1, 1, -5.0 * ch, 100.0 + 20 * ch};
    CSetStats st;
    ASSERT_EQ(ComputeSetStatistics(doc, req, st, nullptr), STATS_OK);
    const CReportContent content = BuildReportContent(doc, st, ReadReportHistory(doc));
    const CViewState graph = ReportGraphState(doc, st, req.limits);
    const QSize area(7800, 11000);  // A4 inside 10 mm margins
    CRecordingDC dc(600, 600, 1);
    const CReportLayout layout = DrawReportPage(doc, content, graph, dc, area);
    ASSERT_EQ(content.table.size(), 9);
    EXPECT_EQ(content.strHistory, QStringLiteral("編集履歴: 0 件 (履歴なし)"));  // a set kept without one
    // Each cell must have been drawn as a text of its own.
    for (const QStringList& row : content.table)
        for (const QString& str : row)
            EXPECT_NE(dc.FindText(str), nullptr) << str.toStdString();
    for (const CRecordingDC::CItem& item : dc.m_items) {
        if (item.nKind != CRecordingDC::ITEM_TEXT)
            continue;
        // The graph draws with its own window origin.
        const QPoint pt = item.pts[0] - item.ptWindowOrg;
        // y runs upward from 0 at the top of the area, so the page lies at negative y. A text is
        // anchored at its upper left corner: its width is added to x and its height subtracted
        // from y to reach the far edges.
        EXPECT_GE(pt.x(), 0) << item.strText.toStdString();
        EXPECT_LE(pt.x() + item.sizeText.width(), area.width()) << item.strText.toStdString();
        EXPECT_LE(pt.y(), 0) << item.strText.toStdString();
        EXPECT_GE(pt.y() - item.sizeText.height(), -area.height()) << item.strText.toStdString();
    }
    int nDashed = 0;
    for (const CRecordingDC::CItem* pItem : dc.Items(CRecordingDC::ITEM_LINE))
        nDashed += pItem->pen.nStyle == PEN_DASH;
    // Eight channels with a low and a high line each. Anything else drawn with a dashed pen would
    // upset this count.
    EXPECT_EQ(nDashed, 16);
    // The layout's positions grow downward, unlike the drawing coordinates above: table, graph and
    // signatures follow each other without touching.
    EXPECT_LT(layout.nTableBottom, layout.nGraphTop);
    EXPECT_LT(layout.nGraphBottom, layout.nSignatureTop);
    EXPECT_GE(layout.nGraphSize, 80);
}

TEST(ReportTextTest, DurationsAndHistory)
{
    // Below a minute the text stays in seconds; from 60 on it is hours, minutes and seconds. 3723
    // is 3600 + 2 * 60 + 3, hence 1:02:03. Hours are not carried into days: 90061 is 25 * 3600 +
    // 61, hence 25:01:01. A fraction is shown only if there is one.
    const struct {
        double d;
        const char* psz;
    } kDurations[] = {{0, "0 秒"}, {12.5, "12.5 秒"}, {59.875, "59.875 秒"}, {60, "0:01:00"},
                      {3723, "1:02:03"}, {3723.125, "1:02:03.125"}, {90061, "25:01:01"}};
    for (const auto& c : kDurations)
        EXPECT_EQ(ReportDurationText(c.d), QString::fromUtf8(c.psz)) << c.d;
    EXPECT_EQ(ReportHistoryText(CReportHistory()), QStringLiteral("編集履歴: 0 件 (履歴なし)"));
    // The second value is the number of entries; the third decides between verified and not
    // verifiable. A default-constructed history reads as none kept.
    EXPECT_EQ(ReportHistoryText(CReportHistory{1, 3, 1}), QStringLiteral("編集履歴: 3 件 (検証済み)"));
    EXPECT_EQ(ReportHistoryText(CReportHistory{1, 3, 0}), QStringLiteral("編集履歴: 3 件 (検証できません)"));
}
