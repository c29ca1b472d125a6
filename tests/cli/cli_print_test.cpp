// kvpc-cli print and plot end to end: the pages of real PDF files (counted by
// pdfinfo), the stored page layout, images that decode, and the usage and
// failure exits. The commands pick Qt's offscreen platform themselves.
#include "analysis/limits.h"
#include "cli_fixture.h"
#include "platform/settings.h"
#include "store/set_fixture.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <functional>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

namespace {

using clitest::CliResult;

// kvpc-cli in strDir, on a desktop session it must not try to reach.
CliResult RunCli(const QStringList& args, const QString& strDir)
{
    // Starts from the full system environment so that the program still finds its usual variables;
    // the two inserts replace whatever display settings the machine has, and the tests run alike
    // with or without a desktop.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":97"));
    return clitest::RunCli(args, strDir, env);
}

// What pdfinfo says about a PDF: its page count and its page size line.
struct PdfInfo {
    // Stays -1 when pdfinfo fails or prints no page count, so a comparison with an expected count
    // fails instead of passing by chance.
    int nPages = -1;
    QString strPageSize;
};

// Runs pdfinfo and picks two lines out of its output. A failure is not reported here; it shows as
// the default values, which the callers' checks then reject.
PdfInfo Pdf(const QString& strPath)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {strPath});
    PdfInfo info;
    // waitForFinished also returns false when the program could not be started, for example
    // because it is not installed.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return info;
    const QString str = QString::fromLocal8Bit(p.readAllStandardOutput());
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(str);
    if (m.hasMatch())
        info.nPages = m.captured(1).toInt();
    // Takes the rest of the line, so the numbers, the unit and a paper name such as (A4) stay
    // together for the callers to compare.
    const QRegularExpressionMatch size = QRegularExpression(QStringLiteral("Page size:\\s+([^\\n]*)")).match(str);
    if (size.hasMatch())
        info.strPageSize = size.captured(1).trimmed();
    return info;
}

class CliPrint : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so each has its own folder, which is
    // removed together with the object.
    QTemporaryDir m_dir;
    QString Dir() const { return m_dir.path(); }
    // A set of n records named NAME.cvt in the folder.
    QString Set(const char* pszName, int n)
    {
        // A second call with the same name writes to the same path; the table test uses this to
        // give RUN a new record count per case.
        fixture::SetSpec spec;
        spec.nRecords = n;
        const QString strPath = m_dir.filePath(QString::fromLatin1(pszName) + QStringLiteral(".cvt"));
        fixture::WriteSet(strPath, spec);
        return strPath;
    }
    void TearDown() override
    {
        // Runs after a failed ASSERT as well. A page size left by the layout test would otherwise
        // carry over to tests that expect A4.
        CSettings::WriteProfileInt(QStringLiteral("PageSetup"), QStringLiteral("PageSize"), -1);
    }
};

}  // namespace

// The expected count is one page plus one for each 50 records begun: 50 records give 1 + 1 = 2, 51
// give 1 + 2 = 3, and 301 give 1 + 7 = 8. With --cursor or in graph mode a single page is left.
TEST_F(CliPrint, TablePagesOfRealPdfs)
{
    const struct {
        int nRecords;
        QStringList extra;
        int nPages;
    } cases[] = {
        {1, {}, 2},
        {50, {}, 2},
        {51, {}, 3},
        {301, {}, 8},
        {301, {QStringLiteral("--cursor"), QStringLiteral("120")}, 1},
        {301, {QStringLiteral("--mode"), QStringLiteral("graph")}, 1},
        {301, {QStringLiteral("--mode"), QStringLiteral("table"), QStringLiteral("--size"), QStringLiteral("50")}, 8},
    };
    for (const auto& c : cases) {
        const QString strSet = Set("RUN", c.nRecords);
        // Every case writes the same OUT.pdf, so the print has to replace the file of the case
        // before; a stale 8-page file would fail the 1-page case that follows it.
        const QStringList args = QStringList{QStringLiteral("print"), strSet, QStringLiteral("-o"), QStringLiteral("OUT.pdf")} + c.extra;
        SCOPED_TRACE(args.join(QLatin1Char(' ')).toStdString());
        const CliResult r = RunCli(args, Dir());
        ASSERT_EQ(r.nExit, 0) << r.strErr.toStdString();
        // Standard error is no terminal here, so not even the progress display may appear on it.
        EXPECT_EQ(r.strErr, QString());
        const PdfInfo info = Pdf(m_dir.filePath(QStringLiteral("OUT.pdf")));
        EXPECT_EQ(info.nPages, c.nPages);
        EXPECT_TRUE(info.strPageSize.contains(QStringLiteral("(A4)"))) << info.strPageSize.toStdString();
    }
}

TEST_F(CliPrint, TheDesktopsValueCursorSettingStaysAsItWas)
{
    const QString strSet = Set("RUN", 60);
    // Both states are tried, since a command that forced the setting to one value would go
    // unnoticed if the test started from that same value.
    for (int bCursor : {0, 1}) {
        CSettings::WriteProfileInt(QStringLiteral("ValueCursor"), QStringLiteral("On_Off"), bCursor);
        // A print with --cursor needs the value cursor for its own page, and it has to manage that
        // without storing the change.
        EXPECT_EQ(RunCli({QStringLiteral("print"), strSet, QStringLiteral("-o"), QStringLiteral("A.pdf"),
                          QStringLiteral("--cursor"), QStringLiteral("7")}, Dir()).nExit, 0);
        EXPECT_EQ(RunCli({QStringLiteral("plot"), strSet, QStringLiteral("-o"), QStringLiteral("A.png")}, Dir()).nExit, 0);
        EXPECT_EQ(CSettings::GetProfileInt(QStringLiteral("ValueCursor"), QStringLiteral("On_Off"), -1), bCursor);
    }
}

TEST_F(CliPrint, PageLayoutOfPrintSetupIsUsed)
{
    CSettings::WriteProfileInt(QStringLiteral("PageSetup"), QStringLiteral("PageSize"), 0);  // Qt's id of Letter
    // Landscape in Qt's numbering. Letter is 612 x 792 points upright, so the page size read back
    // below has its sides swapped.
    CSettings::WriteProfileInt(QStringLiteral("PageSetup"), QStringLiteral("Orientation"), 1);
    const QString strSet = Set("RUN", 60);
    const CliResult r = RunCli({QStringLiteral("print"), strSet, QStringLiteral("-o"), QStringLiteral("L.pdf")}, Dir());
    ASSERT_EQ(r.nExit, 0) << r.strErr.toStdString();
    const PdfInfo info = Pdf(m_dir.filePath(QStringLiteral("L.pdf")));
    // 60 records make one page plus two table pages, the same split at 50 as on A4.
    EXPECT_EQ(info.nPages, 3);
    EXPECT_TRUE(info.strPageSize.startsWith(QStringLiteral("792 x 612 pts"))) << info.strPageSize.toStdString();
}

// Exit 2 marks a command line that is refused, exit 1 a well-formed one that fails on the set or
// on the output file.
TEST_F(CliPrint, UsageAndFailuresLeaveTheSetAsItWas)
{
    // 50 records are numbered 0 to 49, so 50 is the smallest number that lies beyond the end; the
    // cases with --cursor 50 and --first 50 sit exactly on that edge.
    const QString strSet = Set("RUN", 50);
    const QString strEmpty = Set("EMPTY", 0);
    // A copy of channel 1's file, taken before the first run and compared byte for byte after the
    // last.
    const QByteArray byBefore = fixture::ReadBytes(fixture::Member(strSet, 1));
    // The folder carries the .pdf ending on purpose: the name passes the check of the ending and
    // the case reaches the refusal of a folder.
    ASSERT_TRUE(QDir(Dir()).mkdir(QStringLiteral("DIR.pdf")));
    const struct {
        QStringList args;
        int nExit;
        // A part of the expected message, enough to tell which check refused the command; an exit
        // code alone could come from a different one.
        const char* pszMessage;
    } cases[] = {
        {{QStringLiteral("print"), strSet}, 2, "-o OUT.pdf"},
        {{QStringLiteral("print"), strSet, QStringLiteral("-o"), QStringLiteral("OUT.txt")}, 2, "-o OUT.pdf"},
        {{QStringLiteral("print"), strSet, QStringLiteral("-o"), QStringLiteral("O.pdf"), QStringLiteral("--mode"), QStringLiteral("pie")}, 2, "table or graph"},
        {{QStringLiteral("print"), strSet, QStringLiteral("-o"), QStringLiteral("O.pdf"), QStringLiteral("--cursor"), QStringLiteral("1x")}, 2, "record number"},
        {{QStringLiteral("print"), strSet, QStringLiteral("-o"), QStringLiteral("O.pdf"), QStringLiteral("--size"), QStringLiteral("30")}, 2, "50 to 200"},
        {{QStringLiteral("print"), strSet, QStringLiteral("-o"), QStringLiteral("DIR.pdf")}, 2, "folder"},
        {{QStringLiteral("print"), strSet, QStringLiteral("-o"), QStringLiteral("O.pdf"), QStringLiteral("--cursor"), QStringLiteral("50")}, 1, "beyond the last record"},
        {{QStringLiteral("print"), strEmpty, QStringLiteral("-o"), QStringLiteral("O.pdf")}, 1, "holds no records"},
        {{QStringLiteral("print"), m_dir.filePath(QStringLiteral("NONE.cvt")), QStringLiteral("-o"), QStringLiteral("O.pdf")}, 1, "no such file"},
        {{QStringLiteral("print"), strSet, QStringLiteral("-o"), QStringLiteral("no/such/folder/O.pdf")}, 1, "PDF ファイルを作成できません。"},
        {{QStringLiteral("plot"), strSet, QStringLiteral("-o"), QStringLiteral("O.jpg")}, 2, "OUT.png"},
        {{QStringLiteral("plot"), strSet, QStringLiteral("-o"), QStringLiteral("O.png"), QStringLiteral("--first"), QStringLiteral("-1")}, 2, "record number"},
        {{QStringLiteral("plot"), strSet, QStringLiteral("-o"), QStringLiteral("O.png"), QStringLiteral("--first"), QStringLiteral("10"), QStringLiteral("--last"), QStringLiteral("5")}, 1, "横軸の設定に矛盾があります。"},
        {{QStringLiteral("plot"), strSet, QStringLiteral("-o"), QStringLiteral("O.png"), QStringLiteral("--first"), QStringLiteral("10"), QStringLiteral("--last"), QStringLiteral("10")}, 1, "the last record 10 must lie after the first record 10"},
        {{QStringLiteral("plot"), strSet, QStringLiteral("-o"), QStringLiteral("O.png"), QStringLiteral("--first"), QStringLiteral("50")}, 1, "横軸の設定に矛盾があります。"},
        {{QStringLiteral("plot"), strSet, QStringLiteral("-o"), QStringLiteral("O.png"), QStringLiteral("--first"), QStringLiteral("50"), QStringLiteral("--last"), QStringLiteral("60")}, 1, "the first record 50 is beyond the last record"},
        {{QStringLiteral("plot"), strEmpty, QStringLiteral("-o"), QStringLiteral("O.png")}, 1, "holds no records"},
        {{QStringLiteral("plot"), strSet, QStringLiteral("-o"), QStringLiteral("no/such/folder/O.png")}, 1, "cannot be written"},
        {{QStringLiteral("plot"), strSet, QStringLiteral("-o"), QStringLiteral("O.png"), QStringLiteral("--dpi"), QStringLiteral("2")}, 2, "24 to 1200"},
        {{QStringLiteral("plot"), strSet, QStringLiteral("-o"), QStringLiteral("O.png"), QStringLiteral("--width"), QStringLiteral("20x")}, 2, "pixels from 100"},
        {{QStringLiteral("plot"), strSet, QStringLiteral("-o"), QStringLiteral("O.png"), QStringLiteral("--size"), QStringLiteral("100"), QStringLiteral("--height"), QStringLiteral("300")}, 2, "not both"},
        {{QStringLiteral("plot"), strSet, QStringLiteral("-o"), QStringLiteral("O.png"), QStringLiteral("--ymax"), QStringLiteral("1e3")}, 2, "--ymax takes a value with up to 2 decimals"},
        {{QStringLiteral("plot"), strSet, QStringLiteral("-o"), QStringLiteral("O.png"), QStringLiteral("--ymin"), QStringLiteral("20"), QStringLiteral("--ymax"), QStringLiteral("10")}, 2, "--ymax must be above --ymin"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        const CliResult r = RunCli(c.args, Dir());
        EXPECT_EQ(r.nExit, c.nExit) << r.strErr.toStdString();
        EXPECT_TRUE(r.strErr.contains(QString::fromUtf8(c.pszMessage))) << r.strErr.toStdString();
    }
    // Checked once after the loop: the refused runs share these two names, so a file left by one
    // of them shows up here.
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(QStringLiteral("O.pdf"))));
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(QStringLiteral("O.png"))));
    EXPECT_EQ(fixture::ReadBytes(fixture::Member(strSet, 1)), byBefore);
}

TEST_F(CliPrint, PlotWritesADecodableImageOrAOnePagePdf)
{
    const QString strSet = Set("RUN", 300);
    CliResult r = RunCli({QStringLiteral("plot"), strSet, QStringLiteral("-o"), QStringLiteral("G.png")}, Dir());
    ASSERT_EQ(r.nExit, 0) << r.strErr.toStdString();
    EXPECT_EQ(r.strErr, QString());
    QImage img(m_dir.filePath(QStringLiteral("G.png")));
    // A null image means the file is absent or cannot be decoded; the size and pixel checks below
    // need a real one.
    ASSERT_FALSE(img.isNull());
    // At 96 dpi the 5-inch plot alone is 480 pixels wide.
    EXPECT_GT(img.width(), 480);
    EXPECT_LT(img.width(), 800);
    EXPECT_GT(img.height(), 288);
    // Setting the alpha bits on the pixel that was read makes the comparison one of colour alone.
    EXPECT_EQ(img.pixel(0, 0) | 0xFF000000u, qRgb(255, 255, 255));
    EXPECT_EQ(img.pixel(img.width() / 2, img.height() / 2) | 0xFF000000u, qRgb(0, 0, 0));  // the black plot

    // Three things in one run: the ending may be in capitals, 200 doubles the picture, and a
    // --last of 5000 is accepted although the last record is 299. A --first beyond the end is
    // refused, as the failure table shows.
    r = RunCli({QStringLiteral("plot"), strSet, QStringLiteral("-o"), QStringLiteral("BIG.PNG"), QStringLiteral("--size"),
                QStringLiteral("200"), QStringLiteral("--first"), QStringLiteral("100"), QStringLiteral("--last"),
                QStringLiteral("5000")},
               Dir());
    ASSERT_EQ(r.nExit, 0) << r.strErr.toStdString();
    QImage big(m_dir.filePath(QStringLiteral("BIG.PNG")));
    ASSERT_FALSE(big.isNull());
    // The ratio may lie between 1.85 and 2.15, as the picture need not scale to the exact pixel.
    EXPECT_NEAR(double(big.width()) / img.width(), 2.0, 0.15);

    r = RunCli({QStringLiteral("plot"), strSet, QStringLiteral("-o"), QStringLiteral("G.pdf")}, Dir());
    ASSERT_EQ(r.nExit, 0) << r.strErr.toStdString();
    const PdfInfo info = Pdf(m_dir.filePath(QStringLiteral("G.pdf")));
    EXPECT_EQ(info.nPages, 1);
    // The page is the image's size: pixels at 96 dpi as points at 72.
    const QStringList size = info.strPageSize.split(QLatin1Char(' '));
    // The text has the form "792 x 612 pts", so splitting at blanks puts the width at index 0 and
    // the height at 2. The length is checked first because an empty page size would yield one
    // part.
    ASSERT_GE(size.size(), 3);
    EXPECT_NEAR(size[0].toDouble(), img.width() * 0.75, 1.0) << info.strPageSize.toStdString();
    EXPECT_NEAR(size[2].toDouble(), img.height() * 0.75, 1.0) << info.strPageSize.toStdString();
}

// A picture of the pixels asked for, filled by the graph; a resolution that
// scales it; a value axis from the bounds given (read back by pdftotext).
TEST_F(CliPrint, PlotTakesPixelsResolutionAndValueAxis)
{
    const QString strSet = Set("RUN", 300);
    // Runs the plot in the test folder and returns the full path of its output. It uses EXPECT
    // because an ASSERT returns without a value, which a lambda that returns a path cannot do.
    const auto plot = [&](const QString& strOut, QStringList extra) {
        const CliResult r = RunCli(QStringList{QStringLiteral("plot"), strSet, QStringLiteral("-o"), strOut} + extra, Dir());
        EXPECT_EQ(r.nExit, 0) << r.strErr.toStdString();
        return m_dir.filePath(strOut);
    };
    const QImage plain(plot(QStringLiteral("A.png"), {}));
    const QImage fine(plot(QStringLiteral("B.png"), {QStringLiteral("--dpi"), QStringLiteral("192")}));
    ASSERT_FALSE(plain.isNull());
    ASSERT_FALSE(fine.isNull());
    // The default is 96 dpi, so 192 gives twice the pixels for the same picture.
    EXPECT_NEAR(double(fine.width()) / plain.width(), 2.0, 0.05);
    // PNG keeps its resolution in dots per metre as a whole number: 192 / 0.0254 is about 7559.06,
    // hence the tolerance of 1.
    EXPECT_NEAR(fine.dotsPerMeterX(), 192 / 0.0254, 1.0);

    // Three different proportions, one of them very flat, so that sometimes the width and
    // sometimes the height can be the side that limits the graph.
    for (const QSize size : {QSize(1600, 1000), QSize(1000, 300), QSize(640, 480)}) {
        SCOPED_TRACE(size.width());
        const QImage img(plot(QStringLiteral("C.png"), {QStringLiteral("--width"), QString::number(size.width()),
                                                        QStringLiteral("--height"), QString::number(size.height())}));
        ASSERT_EQ(img.size(), size);
        // The graph's drawn box reaches across one side of the picture at
        // least to nine tenths (the other side takes what the proportions
        // leave), and the picture's far corner is white.
        QRect drawn;
        // Grows a bounding box around the pixels that are not white. Uniting with the empty
        // rectangle at the start gives just the first such pixel.
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if ((img.pixel(x, y) | 0xFF000000u) != qRgb(255, 255, 255))
                    drawn |= QRect(x, y, 1, 1);
        // The larger of the two shares counts. A graph 950 pixels wide in a picture of 1000 passes
        // with 0.95, however little of the height it takes.
        EXPECT_GT(std::max(double(drawn.width()) / size.width(), double(drawn.height()) / size.height()), 0.9);
        EXPECT_EQ(img.pixel(img.width() - 1, img.height() - 1) | 0xFF000000u, qRgb(255, 255, 255));
    }

    QProcess text;
    // The plot call sits in the argument list, so the PDF is complete before pdftotext starts. The
    // final "-" sends the text to standard output.
    text.start(QStringLiteral("pdftotext"),
               {QStringLiteral("-layout"),
                plot(QStringLiteral("D.pdf"), {QStringLiteral("--ymin"), QStringLiteral("-10"), QStringLiteral("--ymax"),
                                               QStringLiteral("50")}),
                QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString strText = QString::fromUtf8(text.readAllStandardOutput());
    QStringList labels;
    // Keeps lines that hold one number with two decimals and nothing else, which singles out the
    // value axis; a row of record numbers does not match.
    for (const QString& strLine : strText.split(QLatin1Char('\n')))
        if (QRegularExpression(QStringLiteral("^ *-?\\d+\\.\\d\\d$")).match(strLine).hasMatch())
            labels << strLine.trimmed();
    // first() and last() must not be called on an empty list, so the count is an ASSERT.
    ASSERT_GE(labels.size(), 2) << strText.toStdString();
    // The text is read from the top of the page down, so the upper bound comes first and the lower
    // one last.
    EXPECT_EQ(labels.first(), QStringLiteral("50.00"));
    EXPECT_EQ(labels.last(), QStringLiteral("-10.00"));
}

// A printed graph page of a set with an open and a shorted channel, rendered
// by pdftoppm and read back by pdftotext: the axis of the measured channel,
// whole record numbers up to the end label, and a graph across the page.
TEST_F(CliPrint, GraphPageFillsThePageWidthWithItsMeasuredAxis)
{
    fixture::SetSpec spec;
    // With 300 records the last number is 299, the end label searched for below.
    spec.nRecords = 300;
    // These arrays count from 0, so index 2 is channel 3. The default set lacks that channel, as
    // the last test of this file relies on.
    spec.nChannelFlag[2] = 1;
    // Channel 1 measures 7.00..9.99; channel 2 is open and channel 3 short
    // from the first sample on, as a read-out writes them.
    spec.nMax[0] = 999, spec.nMin[0] = 700;
    spec.nMax[1] = spec.nMin[1] = 0x8000;
    spec.nMax[2] = spec.nMin[2] = 0x7F00;
    const QString strSet = m_dir.filePath(QStringLiteral("RUN.cvt"));
    fixture::WriteSet(strSet, spec);
    // WriteSet fills in ordinary samples, so the files of channels 2 and 3 are overwritten here
    // sample by sample. Samples are two bytes each from byte 256 on, which puts record 299 at 256
    // + 598 = 854.
    for (int ch = 2; ch <= 3; ++ch) {
        QByteArray by = fixture::ReadBytes(fixture::Member(strSet, ch));
        for (int r = 0; r < spec.nRecords; ++r)
            fixture::Put16(by, 256 + 2 * r, ch == 2 ? 0x8000 : 0x7F00);
        fixture::WriteBytes(fixture::Member(strSet, ch), by);
    }
    // The size may change the drawing's scale but not its labels or the width it fills, so the
    // same checks hold for 50, 100 and 180.
    for (int nSize : {50, 100, 180}) {
        SCOPED_TRACE(nSize);
        const CliResult r = RunCli({QStringLiteral("print"), strSet, QStringLiteral("-o"), QStringLiteral("G.pdf"),
                                    QStringLiteral("--mode"), QStringLiteral("graph"), QStringLiteral("--size"),
                                    QString::number(nSize)},
                                   Dir());
        ASSERT_EQ(r.nExit, 0) << r.strErr.toStdString();
        const QString strPdf = m_dir.filePath(QStringLiteral("G.pdf"));
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), strPdf, QStringLiteral("-")});
        ASSERT_TRUE(text.waitForFinished(30000));
        const QString str = QString::fromUtf8(text.readAllStandardOutput());
        // Axis 11.04 .. 6.24 in steps of 0.24 from the measured 7.00..9.99.
        EXPECT_TRUE(str.contains(QStringLiteral("11.04"))) << str.toStdString();
        EXPECT_TRUE(str.contains(QStringLiteral("6.24")));
        EXPECT_FALSE(str.contains(QStringLiteral("295.00")));
        // Records that the time row was found; without it the label checks in the loop would pass
        // unseen when no line matches.
        int bTimeRow = 0;
        for (const QString& strLine : str.split(QLatin1Char('\n'))) {
            const QStringList tokens = strLine.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            // The time row is recognised by its ends, 0 and 299, with at least one label between
            // them.
            if (tokens.size() < 3 || tokens.back() != QStringLiteral("299") || tokens.front() != QStringLiteral("0"))
                continue;
            bTimeRow = 1;
            for (const QString& t : tokens) {
                bool bOk = false;
                // toInt sets bOk, so this check must come before the next one. A label with
                // decimals such as 60.00 does not parse as an integer and fails there.
                EXPECT_LE(t.toInt(&bOk), 299) << strLine.toStdString();
                EXPECT_TRUE(bOk) << strLine.toStdString();
            }
        }
        EXPECT_TRUE(bTimeRow) << str.toStdString();
        // The ink of the page at 30 dpi, grey levels of a PGM.
        QProcess render;
        // With -singlefile the page is written as G.pgm with no page number added, the name that
        // is loaded below.
        render.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("30"), QStringLiteral("-gray"),
                                                  QStringLiteral("-singlefile"), strPdf, m_dir.filePath(QStringLiteral("G"))});
        ASSERT_TRUE(render.waitForFinished(30000));
        QImage page(m_dir.filePath(QStringLiteral("G.pgm")));
        ASSERT_FALSE(page.isNull());
        // Starts inside out: on a blank page x1 stays at the width and x2 at -1, and the span
        // below comes out negative and fails.
        int x1 = page.width(), x2 = -1;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                if (qGray(page.pixel(x, y)) < 200)
                    x1 = std::min(x1, x), x2 = std::max(x2, x);
        // Ink in the first or last column would mean that the graph runs off the page.
        EXPECT_GT(x1, 0);
        EXPECT_LT(x2, page.width() - 1);
        // An A4 page at 30 dpi is about 248 pixels wide, so the ink has to span about 199 of them,
        // also at size 50.
        EXPECT_GE(x2 - x1 + 1, 0.8 * page.width()) << x1 << ".." << x2 << " of " << page.width();
    }
}

namespace {

// Standard error of a kvpc-cli run on a pseudo-terminal: what the terminal
// shows, read until the text is seen (then onSeen) and the run has ended.
struct TerminalRun {
    // Raw bytes as they were sent, with carriage returns and escape sequences, which the tests
    // compare directly.
    QByteArray byTerminal;
    // RunOnTerminal fills in the exit code alone; messages of the run have to be looked up in
    // byTerminal.
    CliResult result;
};

// Gives the child the far side of a new pseudo-terminal as its standard error and reads the near
// side in a loop. onSeen is called once, when byWatch has appeared, with the running process, so
// that a test can act on it in the middle of a job.
TerminalRun RunOnTerminal(const QStringList& args, const QString& strDir, const QByteArray& byWatch,
                          const std::function<void(QProcess&)>& onSeen = {})
{
    TerminalRun run;
    // O_NOCTTY keeps the new terminal from becoming the controlling terminal of the test program.
    const int fdMaster = posix_openpt(O_RDWR | O_NOCTTY);
    EXPECT_GE(fdMaster, 0);
    // The far side can be opened only after grantpt and unlockpt have succeeded, so the child must
    // not be started before.
    if (fdMaster < 0 || grantpt(fdMaster) != 0 || unlockpt(fdMaster) != 0)
        return run;
    QProcess p;
    // Opened by its path, the device is a real terminal to the child, while standard output stays
    // an ordinary pipe. ptsname returns a static buffer, which is copied at once.
    p.setStandardErrorFile(QString::fromLocal8Bit(ptsname(fdMaster)));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    clitest::StartCli(p, args, strDir, env);
    EXPECT_TRUE(p.waitForStarted(30000)) << p.errorString().toStdString();
    int bSeen = 0;
    QElapsedTimer t;
    t.start();
    for (;;) {
        pollfd fd{fdMaster, POLLIN, 0};
        // The wait of 50 ms comes before the read because a read on a silent terminal would block,
        // and the end of the child would go unnoticed.
        if (poll(&fd, 1, 50) > 0 && (fd.revents & POLLIN)) {
            char buf[4096];
            const ssize_t n = read(fdMaster, buf, sizeof buf);
            if (n > 0)
                run.byTerminal.append(buf, int(n));
        }
        // Searches the whole text so far and not just the new piece, since a read can split the
        // watched text, even inside a multi-byte character.
        if (!bSeen && run.byTerminal.contains(byWatch)) {
            // Set before the call, so the action happens once although the text stays in the
            // buffer for the later rounds.
            bSeen = 1;
            if (onSeen)
                onSeen(p);
        }
        // No event loop runs here, so waitForFinished(0) is what lets QProcess notice that the
        // child has ended.
        if (p.state() == QProcess::NotRunning || p.waitForFinished(0)) {
            // What the run wrote last is still to be read.
            pollfd rest{fdMaster, POLLIN, 0};
            // Leaves only when nothing is waiting; otherwise another round reads on, as the
            // closing message may be longer than one buffer.
            if (!(poll(&rest, 1, 0) > 0 && (rest.revents & POLLIN)))
                break;
        }
        // A run that hangs ends the loop after two minutes instead of blocking the whole test
        // program.
        if (t.elapsed() > 120000)
            break;
    }
    // A child killed by a signal gives -1, which keeps it apart from one that handled SIGTERM and
    // left with exit 1.
    run.result.nExit = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    // Closed after the child is done; closing this side earlier would hang up the terminal it
    // still writes to.
    close(fdMaster);
    return run;
}

}  // namespace

// On a terminal the page at hand is shown ("印刷中 N／M", M the pages of the
// job) and cleared at the end; a stop signal ends the job without a file.
TEST_F(CliPrint, ProgressOnATerminalAndStopBySignal)
{
    const QString strSet = Set("RUN", 301);
    const TerminalRun done = RunOnTerminal({QStringLiteral("print"), strSet, QStringLiteral("-o"), QStringLiteral("T.pdf")},
                                           Dir(), "印刷中 1／8");
    EXPECT_EQ(done.result.nExit, 0);
    // Each display starts with a carriage return, so the next page number is written over the one
    // before.
    EXPECT_TRUE(done.byTerminal.contains("\r印刷中 1／8")) << done.byTerminal.constData();
    // A carriage return and the sequence that erases to the end of the line have to be the very
    // last bytes, so the shell prompt starts on an empty line.
    EXPECT_TRUE(done.byTerminal.endsWith("\r\x1b[K")) << done.byTerminal.constData();
    EXPECT_EQ(Pdf(m_dir.filePath(QStringLiteral("T.pdf"))).nPages, 8);

    // 2,001 pages: stopped on its way.
    const QString strLong = Set("LONG", 100000);
    // Watches for the total without a page number, so whichever page shows first triggers the
    // signal while many of the 2,001 are still to come.
    const TerminalRun stopped = RunOnTerminal(
        {QStringLiteral("print"), strLong, QStringLiteral("-o"), QStringLiteral("S.pdf")}, Dir(), "／2001",
        [](QProcess& p) { ::kill(pid_t(p.processId()), SIGTERM); });
    // Exit 1 shows that the program caught the signal and ended in order; death by SIGTERM would
    // appear as -1.
    EXPECT_EQ(stopped.result.nExit, 1);
    EXPECT_TRUE(stopped.byTerminal.contains("stopped; no PDF file was written")) << stopped.byTerminal.constData();
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(QStringLiteral("S.pdf"))));
}

// --limits: each limit a dashed line across the plot and nothing else
// changed while every sample lies inside; a channel the set lacks is a
// usage error.
TEST_F(CliPrint, PlotDrawsTheLimitsGiven)
{
    const QString strSet = Set("RUN", 300);  // channel 1 from 7.00 to 9.99
    // The value axis is fixed at 0 to 20 for these plots, so limits cannot shift the scale and the
    // images can be compared pixel by pixel.
    const auto plot = [&](const QString& strOut, QStringList extra) {
        const CliResult r = RunCli(QStringList{QStringLiteral("plot"), strSet, QStringLiteral("-o"), strOut,
                                               QStringLiteral("--ymin"), QStringLiteral("0"), QStringLiteral("--ymax"),
                                               QStringLiteral("20")} + extra,
                                   Dir());
        EXPECT_EQ(r.nExit, 0) << r.strErr.toStdString();
        return QImage(m_dir.filePath(strOut));
    };
    const QImage plain = plot(QStringLiteral("A.png"), {});
    // Channel 1 with lower limit 2 and upper limit 18. The samples from 7.00 to 9.99 lie between
    // them, so no sample is out of limits.
    const QImage lined = plot(QStringLiteral("B.png"), {QStringLiteral("--limits"), QStringLiteral("1:2:18")});
    ASSERT_EQ(plain.size(), lined.size());
    QList<int> rows;  // rows where much of the plot's width changed
    int nChanged = 0, nInLines = 0;
    for (int y = 0; y < plain.height(); ++y) {
        int n = 0;
        // Each differing pixel adds 1, so n is the number of changes in this row.
        for (int x = 0; x < plain.width(); ++x)
            n += plain.pixel(x, y) != lined.pixel(x, y);
        nChanged += n;
        // A dashed line changes just part of its row, so 150 pixels are enough to call it a line;
        // smaller changes count in nChanged alone.
        if (n > 150) {
            rows << y;
            nInLines += n;
        }
    }
    ASSERT_FALSE(rows.isEmpty());
    // Two lines (a pen may take two rows), a tenth of the axis from its ends.
    EXPECT_GE(rows.size(), 2);
    EXPECT_LE(rows.size(), 4);
    // The lines stand 16 of the axis's 20 units apart, so they must be far from each other; one
    // thick line would fail here.
    EXPECT_GT(rows.last() - rows.first(), 150);
    // More than nine tenths of the changed pixels must lie in those rows, which leaves little room
    // for changes elsewhere in the picture.
    EXPECT_GT(nInLines, nChanged * 9 / 10);

    // Without --limits the plot shows those kept for the set, as the window
    // would; --limits replaces them.
    CChannelLimits kept[9];
    // The array is indexed by channel number, which is why it has nine elements for channels 1 to
    // 8. The values match 1:2:18 above, so the next plot has to equal that image.
    kept[1] = CChannelLimits{1, 1, 1, 2, 18};
    SaveSetLimits(strSet, kept);
    EXPECT_EQ(plot(QStringLiteral("D.png"), {}), lined);
    // Gives channel 2 a lower limit alone, at -100, far below the axis from 0 to 20. No line is
    // drawn for it, and the kept lines of channel 1 must be gone, so the image equals the one
    // without limits.
    EXPECT_EQ(plot(QStringLiteral("E.png"), {QStringLiteral("--limits"), QStringLiteral("2:-100:")}), plain);
    const CChannelLimits none[9];
    // Takes the kept limits away again, so the last run below depends on its --limits option
    // alone.
    SaveSetLimits(strSet, none);

    // Calls RunCli directly, since the lambda above expects exit 0 and this run has to be refused.
    const CliResult r = RunCli({QStringLiteral("plot"), strSet, QStringLiteral("-o"), QStringLiteral("C.png"),
                                QStringLiteral("--limits"), QStringLiteral("3:1:2")},
                               Dir());
    EXPECT_EQ(r.nExit, 2);
    EXPECT_TRUE(r.strErr.contains(QStringLiteral("the set has no channel 3"))) << r.strErr.toStdString();
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(QStringLiteral("C.png"))));
}
