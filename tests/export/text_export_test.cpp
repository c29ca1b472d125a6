// The text export engine: line format, ranges, progress, output rules, the
// "TextEx" settings, the automatic output path.
#include "export/text_export.h"
#include "link/logger_link.h"
#include "operations/readout.h"
#include "platform/settings.h"
#include "platform/tick_clock.h"
#include "platform/ui_services.h"
#include "sim/sim_driver.h"
#include "store/document.h"
#include "store/value_format.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <csignal>
#include <sys/resource.h>

namespace {

// A set read out of the emulator into a temporary folder, open in doc.
struct ExportFixture : ::testing::Test {
    // Declared before doc, so the folder is removed only after the document has been destroyed.
    QTemporaryDir dir;
    CKVPCDoc doc;
    CRecordingUi ui;

    // Runs a complete read-out against the emulator, so the tests export a set stored by the real
    // code. The clock, driver, link and context are gone on return; only doc and the files in dir
    // remain. A failed ASSERT leaves just this helper, and the calling test runs on.
    void ReadSet(const char* pszOptions, const char* pszName = "RUN.cvt")
    {
        CSettings::WriteProfileInt(QStringLiteral("TextEx"), QStringLiteral("Auto"), 0);
        // Driver and link must share this one clock. Its fixed date keeps the run independent of
        // the wall clock.
        CVirtualClock clock(0, QDateTime(QDate(2009, 12, 23), QTime(14, 5, 0)));
        CSimOptions opt;
        QString strError;
        ASSERT_TRUE(ParseSimOptions(QString::fromLatin1(pszOptions), opt, &strError));
        CSimDriver drv(opt, &clock);
        // A UI of its own keeps the read-out's messages and statuses out of ui, whose contents the
        // tests compare exactly.
        CRecordingUi readUi;
        CLoggerLink link(&drv, &clock);
        EXPECT_TRUE(link.LoadDriver());
        readUi.m_savePaths.push_back(dir.filePath(QString::fromLatin1(pszName)));
        CReadOutContext ctx;
        ctx.pLink = &link;
        ctx.pDoc = &doc;
        ctx.pUi = &readUi;
        ASSERT_EQ(ReadOutLogger(ctx), 1);
    }
    QString Out(const char* psz = "OUT.txt") const { return dir.filePath(QString::fromLatin1(psz)); }
    // Returns the file's lines without their CR LF, checking on the way that each line ends in
    // both.
    QList<QByteArray> Lines(const QString& strPath)
    {
        QFile f(strPath);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        QByteArray all = f.readAll();
        EXPECT_TRUE(all.isEmpty() || all.endsWith("\r\n"));
        QList<QByteArray> lines = all.split('\n');
        // The text after the last LF is an empty piece: "a\r\nb\r\n" splits into three, and an
        // empty file into one, which leaves no lines.
        lines.removeLast();
        for (QByteArray& l : lines) {
            EXPECT_TRUE(l.endsWith('\r'));
            l.chop(1);
        }
        return lines;
    }
};

TEST_F(ExportFixture, WholeSetWithEveryColumn)
{
    ReadSet("KV5A,points=600,open=2");
    CExportColumns cols;
    for (int ch = 1; ch <= 8; ++ch) cols.bChannel[ch] = doc.ChannelUsed(ch) == 1;
    // A start other than 0, so that the check at the end can tell a restored window from one left
    // at the beginning.
    doc.SetWindowStart(256);
    doc.LoadWindow(0);
    CTextExport job(doc);
    ASSERT_EQ(job.Run(cols, 0, 599, Out(), ui), 1);
    QList<QByteArray> lines = Lines(Out());
    ASSERT_EQ(lines.size(), 600);
    // Record number, time, channels 1-6 and 8 (7 is not stored).
    QList<QByteArray> f = lines[0].split('\t');
    ASSERT_EQ(f.size(), 2 + 7);
    EXPECT_EQ(f[0], "0");
    EXPECT_EQ(f[1].size(), 19);
    EXPECT_TRUE(f[1].startsWith("20"));
    // Fields 0 and 1 are number and time, so channel 2, the one opened by the option, is field 3.
    EXPECT_EQ(f[3], "  open ");
    for (int i = 2; i < f.size(); ++i) EXPECT_EQ(f[i].size(), 7) << i;
    EXPECT_EQ(lines[599].split('\t')[0], "599");
    // Progress at records 2, 258 and 514, then the end.
    std::vector<QString> want = {QStringLiteral("データ変換中  2／599"), QStringLiteral("データ変換中  258／599"),
                                 QStringLiteral("データ変換中  514／599"), QStringLiteral("変換終了")};
    // The reports are 256 records apart, and the next, 770, would lie past the end. The figure
    // after the slash is the last record number, 599, not the count of 600.
    EXPECT_EQ(ui.m_statuses, want);
    // The window in use before the export is back.
    EXPECT_EQ(doc.WindowStart(), 256u);
}

TEST_F(ExportFixture, RangesAndSingleColumns)
{
    ReadSet("KV7A,points=300");
    CExportColumns timeOnly;
    timeOnly.bPoint = 0;
    for (int ch = 1; ch <= 8; ++ch) timeOnly.bChannel[ch] = 0;
    CTextExport job(doc);
    // Both ends of a range are included, so 10 to 10 gives one line.
    ASSERT_EQ(job.Run(timeOnly, 10, 10, Out(), ui), 1);
    QList<QByteArray> lines = Lines(Out());
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].size(), 19);
    // Tabs stand between fields only; a single column has none before or after it.
    EXPECT_FALSE(lines[0].contains('\t'));

    CExportColumns one = timeOnly;
    one.bTime = 0;
    one.bPoint = 1;
    one.bChannel[3] = 1;
    // The range runs across record 256, where the window loaded below begins.
    ASSERT_EQ(job.Run(one, 250, 260, Out(), ui), 1);
    lines = Lines(Out());
    ASSERT_EQ(lines.size(), 11);
    EXPECT_TRUE(lines[0].startsWith("250\t"));
    EXPECT_TRUE(lines[10].startsWith("260\t"));
    // The same values as the document holds.
    doc.SetWindowStart(256);
    doc.LoadWindow(3);
    char sz[16];
    FormatSampleInto(sz, sizeof sz, doc.SampleAt(3, 1), doc.Decimals(3));
    EXPECT_EQ(lines[7], QByteArray("257\t") + sz);
}

TEST_F(ExportFixture, ChecksOfTheChoice)
{
    ReadSet("KV7A,points=50");
    CExportColumns none;
    none.bPoint = none.bTime = 0;
    for (int ch = 1; ch <= 8; ++ch) none.bChannel[ch] = 0;
    CExportColumns all;
    // With 50 records the last valid number is 49: an end of 50 is refused, while 49 to 49 passes.
    struct { const CExportColumns* c; uint32_t first, last; const char* msg; } cases[] = {
        {&none, 0, 49, "変換するデータの指定がありません。"},
        {&all, 10, 9, "ポイント数の大小関係が正しくありません。"},
        {&all, 0, 50, "終了ポイントが大きすぎます。"},
        {&all, 49, 49, nullptr},
    };
    for (auto& c : cases) {
        ui.m_messages.clear();
        EXPECT_EQ(CheckExportChoice(*c.c, c.first, c.last, 50, ui), c.msg ? 0 : 1);
        if (c.msg) {
            ASSERT_EQ(ui.m_messages.size(), 1u);
            EXPECT_EQ(ui.m_messages[0], QString::fromUtf8(c.msg));
        }
    }
}

TEST_F(ExportFixture, OutputRules)
{
    // A set stored as *.txt (an older set, or renamed by hand): its own
    // time file is never the output.
    ReadSet("KV7A,points=20");
    for (QChar c : QStringLiteral("t12345678"))
        ASSERT_TRUE(QFile::rename(dir.filePath(QStringLiteral("RUN.cv") + c), dir.filePath(QStringLiteral("RUN.tx") + c)));
    // The document was opened under the old names, so it has to be opened again after the
    // renaming.
    ASSERT_EQ(doc.OnOpenDocument(dir.filePath(QStringLiteral("RUN.txt"))), 1);
    CExportColumns cols;
    CTextExport job(doc);
    // The "./" makes the path differ as text from the set's own, so a plain string comparison
    // would miss that both are one file.
    EXPECT_EQ(job.Run(cols, 0, 19, dir.filePath(QStringLiteral("./RUN.txt")), ui), -2);
    // Still a 256-byte header and 20 times of 4 bytes, 336 in all: the refused export left it
    // untouched.
    EXPECT_EQ(QFileInfo(dir.filePath(QStringLiteral("RUN.txt"))).size(), 256 + 20 * 4);
    // Not a text file name.
    EXPECT_EQ(job.Run(cols, 0, 19, Out("OUT.csv"), ui), -2);
    EXPECT_FALSE(QFile::exists(Out("OUT.csv")));
    // An output that cannot be created ends silently.
    QDir(dir.path()).mkdir(QStringLiteral("folder.txt"));
    size_t nMessages = ui.m_messages.size();
    EXPECT_EQ(job.Run(cols, 0, 19, Out("folder.txt"), ui), 0);
    EXPECT_EQ(ui.m_messages.size(), nMessages);
    // An existing file is replaced, never appended to.
    ASSERT_EQ(job.Run(cols, 0, 19, Out("A.TXT"), ui), 1);
    // 5 records after 20: leftovers of the longer export would show in the line count.
    ASSERT_EQ(job.Run(cols, 0, 4, Out("A.TXT"), ui), 1);
    EXPECT_EQ(Lines(Out("A.TXT")).size(), 5);
}

TEST_F(ExportFixture, FullDiskIsReportedNotSwallowed)
{
    ReadSet("KV7A,points=2000");
    CExportColumns cols;
    CTextExport job(doc);
    // By default this signal ends the process; ignored, it lets the write past the limit fail with
    // an error instead.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit lim = old;
    lim.rlim_cur = 100000;
    setrlimit(RLIMIT_FSIZE, &lim);
    int n = job.Run(cols, 0, 1999, Out(), ui);
    // Put back before the checks, since a failed ASSERT returns at once and would leave the limit
    // on for later tests.
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_EQ(n, -1);
    ASSERT_FALSE(ui.m_messages.empty());
    EXPECT_TRUE(ui.m_statuses.empty() || ui.m_statuses.back() != QStringLiteral("変換終了"));
}

TEST(TextExport, RecordTextsAndPaths)
{
    struct { const char* text; uint32_t n; } nums[] = {
        {"0", 0}, {"10", 10}, {"5.9", 5}, {"-1", 0}, {"1a", 0}, {"", 0}, {"7.", 7}, {".5", 0},
        {"12.3.4", 12},
    };
    // The fraction is cut off, not rounded (5.9 gives 5), and a second point ends nothing but the
    // fraction (12.3.4 gives 12). A sign or letter makes the whole text 0, even after a digit, as
    // in 1a.
    for (auto& c : nums) EXPECT_EQ(ParseRecordText(QString::fromLatin1(c.text)), c.n) << c.text;

    struct { const char* in; const char* out; } paths[] = {
        {"/data/RUN.cvt", "/data/RUN.txt"},
        {"/data.2024/RUN", "/data.2024/RUN.txt"},
        {"/data.2024/RUN.abt", "/data.2024/RUN.txt"},
        {"RUN.cvt", "RUN.txt"},
    };
    // Only a dot in the last part of the path starts an extension; the one in data.2024 stays.
    for (auto& c : paths) EXPECT_EQ(AutomaticExportPath(QString::fromLatin1(c.in)), QString::fromLatin1(c.out));
    EXPECT_TRUE(HasTextExtension(QStringLiteral("a.txt")));
    EXPECT_TRUE(HasTextExtension(QStringLiteral("a.TXT")));
    // The extension counts in all small or all capital letters, not mixed.
    EXPECT_FALSE(HasTextExtension(QStringLiteral("a.Txt")));
}

TEST(TextExport, SettingsAreStoredInvertedAndReadWithDefaults)
{
    const QString s = QStringLiteral("TextEx");
    // Text that is no number in each key, so the reads below must fall back to their defaults.
    for (const char* k : {"Point", "Time", "Ch1", "Ch2", "Ch3", "Ch4", "Ch5", "Ch6", "Ch7", "Ch8", "Auto", "RmAuto", "Read"})
        CSettings::WriteProfileString(s, QString::fromLatin1(k), QStringLiteral("junk"));
    int present[9] = {0, 1, 1, 1, 1, 1, 1, 1, 1};
    CExportColumns c = ReadStoredColumns(present);
    EXPECT_FALSE(c.bPoint);  // defaults: 1 = not chosen
    EXPECT_FALSE(c.bChannel[1]);
    CExportFlags f = ReadExportFlags();
    EXPECT_EQ(f.bAuto + f.bMonitorAuto + f.bRead, 0);

    CExportColumns w;
    w.bTime = 0;
    w.bChannel[2] = 0;
    WriteStoredColumns(w);
    // Stored values are inverted: the time column switched off is written as 1, the record number
    // left on as 0.
    EXPECT_EQ(CSettings::GetProfileInt(s, QStringLiteral("Time"), -1), 1);
    EXPECT_EQ(CSettings::GetProfileInt(s, QStringLiteral("Point"), -1), 0);
    EXPECT_EQ(CSettings::GetProfileInt(s, QStringLiteral("Ch2"), -1), 1);
    present[3] = 0;  // a stored channel counts only when the set has it
    c = ReadStoredColumns(present);
    EXPECT_TRUE(c.bPoint);
    EXPECT_FALSE(c.bTime);
    EXPECT_FALSE(c.bChannel[2]);
    EXPECT_FALSE(c.bChannel[3]);
    EXPECT_TRUE(c.bChannel[4]);

    // The middle flag differs from its neighbours, so mixing up its key with one of theirs would
    // show.
    WriteExportFlags(CExportFlags{1, 0, 1});
    f = ReadExportFlags();
    EXPECT_EQ(f.bAuto, 1);
    EXPECT_EQ(f.bMonitorAuto, 0);
    EXPECT_EQ(f.bRead, 1);
}

}  // namespace
