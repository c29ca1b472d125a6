// kvpc-cli end to end: the commands against the emulator, their messages on
// standard error and their exit codes (0 success, 1 failed, 2 usage).
#include "cli_fixture.h"

#include <QDir>
#include <QFile>
#include <QDateTime>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <sys/stat.h>
#include <unistd.h>
#include <csignal>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using clitest::CliResult;
using clitest::FinishCli;
using clitest::RunCli;
using clitest::StartCli;

// Each row is a command line that is wrong in itself: no command, an unknown one, an option
// without its value, an unknown device kind or model, or a required argument left out. Such a line
// has to end with 2, not with the 1 of a command that ran and failed.
TEST(Cli, UsageErrorsExitTwo)
{
    const QStringList cases[] = {
        {},
        {QStringLiteral("frobnicate")},
        {QStringLiteral("status"), QStringLiteral("--device")},
        {QStringLiteral("status"), QStringLiteral("--device"), QStringLiteral("bogus:1")},
        {QStringLiteral("status"), QStringLiteral("--device"), QStringLiteral("sim:KV9Z")},
        {QStringLiteral("readout"), QStringLiteral("--device"), QStringLiteral("sim:KV7A")},
        {QStringLiteral("export")},
        {QStringLiteral("devices"), QStringLiteral("--all")},
        {QStringLiteral("sim"), QStringLiteral("--model"), QStringLiteral("KV7A")},
        {QStringLiteral("sim"), QStringLiteral("nokey=1"), QStringLiteral("--pty")},
    };
    for (const QStringList& a : cases) {
        CliResult r = RunCli(a);
        EXPECT_EQ(r.nExit, 2) << a.join(' ').toStdString() << "\n" << r.strErr.toStdString();
        // The exit code alone would not tell the user what to correct, so silence fails too; the
        // wording is left open here.
        EXPECT_FALSE(r.strErr.isEmpty());
    }
    // Help that was asked for is a success and goes to standard output. Only the command names are
    // looked for, so the text around them can change freely.
    CliResult h = RunCli({QStringLiteral("--help")});
    EXPECT_EQ(h.nExit, 0);
    for (const char* psz : {"status", "readout", "export", "info", "copy", "sim"})
        EXPECT_TRUE(h.strOut.contains(QString::fromLatin1(psz))) << psz;
}

// Both programs say their version without a display and without a logger.
TEST(Cli, VersionWithoutADisplay)
{
    // The rest of the environment is kept and just the display settings go. QT_QPA_PLATFORM goes
    // with them because a test run may set it to a platform that needs no display, which would
    // hide a program that starts the GUI before it answers.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* psz : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(psz));
    // The build folder comes from the environment of the test run; without KVPC_BUILD_DIR the
    // second path would be /kvpc and the start would fail.
    const QString strBuild = QString::fromLocal8Bit(qgetenv("KVPC_BUILD_DIR"));
    const struct {
        // KVPC_VERSION is joined to its neighbours by the preprocessor, so it must be a plain
        // string literal. The whole output is compared, final newline included.
        QString strProgram, strExpected;
    } cases[] = {
        {clitest::CliPath(), QStringLiteral("kvpc-cli " KVPC_VERSION "\n")},
        {strBuild + QStringLiteral("/kvpc"), QStringLiteral("kvpc " KVPC_VERSION "\n")},
    };
    for (const auto& c : cases) {
        // The process is started here by its path, since the table also runs a program other than
        // the command-line one; FinishCli then gives the same kind of result as RunCli.
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(c.strProgram, {QStringLiteral("--version")});
        CliResult r = FinishCli(p);
        EXPECT_EQ(r.nExit, 0) << c.strProgram.toStdString() << r.strErr.toStdString();
        EXPECT_EQ(r.strOut, c.strExpected);
    }
}

// A command that draws nothing runs on QtCore alone: the emulator on a
// terminal has no widget, GUI or print library mapped.
TEST(Cli, CommandsThatDrawNothingLoadOnlyQtCore)
{
    // The emulator has to stay alive while its memory map is read, so it is held in this object
    // for the length of the test.
    clitest::CSimPty sim({QStringLiteral("--model"), QStringLiteral("KV2")});
    ASSERT_FALSE(sim.Device().isEmpty());
    // Linux lists every file mapped into the process here, so libraries pulled in indirectly by
    // another library are seen as well.
    QFile maps(QStringLiteral("/proc/%1/maps").arg(sim.Pid()));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    const QByteArray by = maps.readAll();
    // This check gives the following ones their worth: an empty or wrong map would contain none of
    // the unwanted libraries and pass them all.
    EXPECT_TRUE(by.contains("libQt6Core.so")) << by.constData();
    // The names stop before ".so", so a library is found whatever version suffix its file carries.
    for (const char* psz : {"libQt6Gui", "libQt6Widgets", "libQt6PrintSupport", "libfontconfig", "libQt6DBus"})
        EXPECT_FALSE(by.contains(psz)) << psz;
}

// An option a data-set command does not know is named, not taken for a
// missing set.
TEST(Cli, UnknownOptionOfADataSetCommandIsNamed)
{
    // The unknown option stands after the set, before it, and behind an otherwise complete command
    // line. This test makes no RUN.cvt, so the option has to be reported before a missing set is.
    const QStringList cases[] = {
        {QStringLiteral("export"), QStringLiteral("RUN.cvt"), QStringLiteral("--bogus")},
        {QStringLiteral("info"), QStringLiteral("--bogus"), QStringLiteral("RUN.cvt")},
        {QStringLiteral("copy"), QStringLiteral("RUN.cvt"), QStringLiteral("COPY.cvt"), QStringLiteral("--bogus")},
        {QStringLiteral("plot"), QStringLiteral("RUN.cvt"), QStringLiteral("-o"), QStringLiteral("G.png"),
         QStringLiteral("--bogus")},
        {QStringLiteral("print"), QStringLiteral("RUN.cvt"), QStringLiteral("-o"), QStringLiteral("P.pdf"),
         QStringLiteral("--bogus")},
    };
    for (const QStringList& a : cases) {
        CliResult r = RunCli(a);
        EXPECT_EQ(r.nExit, 2) << a.join(' ').toStdString();
        // The message must be the first thing on standard error, with the command's own name from
        // a[0]; a complaint about the set in front of it would fail the test.
        EXPECT_TRUE(r.strErr.startsWith(QStringLiteral("kvpc-cli: ") + a[0] + QStringLiteral(": unknown option \"--bogus\"")))
            << r.strErr.toStdString();
    }
    // With no argument left over, the complaint is about the number of sets and not about an
    // option.
    CliResult none = RunCli({QStringLiteral("info")});
    EXPECT_TRUE(none.strErr.startsWith(QStringLiteral("kvpc-cli: info: give one data set"))) << none.strErr.toStdString();
}

// The device string sets values that can be found again in the printout: channels 1, 2 and 8 are
// on, so channel 3 must read "off", and an interval of 10min must appear together with its code
// 0x1B.
TEST(Cli, StatusPrintsTheDecodedBlock)
{
    CliResult r = RunCli({QStringLiteral("status"), QStringLiteral("--device"),
                          QStringLiteral("sim:KV5A,channels=1+2+8,interval=10min,latency=0")});
    ASSERT_EQ(r.nExit, 0) << r.strErr.toStdString();
    EXPECT_TRUE(r.strOut.contains(QStringLiteral("KV5A")));
    EXPECT_TRUE(r.strOut.contains(QStringLiteral("channel 3     off")));
    EXPECT_TRUE(r.strOut.contains(QStringLiteral("10min (code 0x1B)")));
    EXPECT_TRUE(r.strOut.contains(QStringLiteral("start time    none")));

    // The command line is right here and the device does not answer, so the code is 1, and the
    // user is asked in Japanese to connect a KV logger.
    CliResult silent = RunCli({QStringLiteral("status"), QStringLiteral("--device"),
                               QStringLiteral("sim:KV7A,silent=20")});
    EXPECT_EQ(silent.nExit, 1);
    EXPECT_TRUE(silent.strErr.contains(QStringLiteral("ＫＶシリーズを接続して下さい。")));
}

// One set is read out and then passed through export, info and copy. The later steps all read the
// RUN.cvt of the first, which is why failures there end the test instead of piling up.
TEST(Cli, ReadOutExportInfoCopy)
{
    QTemporaryDir dir;
    const QString d = dir.path();
    CliResult r = RunCli({QStringLiteral("readout"), QStringLiteral("--device"), QStringLiteral("sim:KV7B,points=30,latency=0"),
                          QStringLiteral("-o"), QStringLiteral("RUN.cvt"), QStringLiteral("--export")}, d);
    ASSERT_EQ(r.nExit, 0) << r.strErr.toStdString();
    EXPECT_TRUE(r.strErr.contains(QStringLiteral("終了")));
    EXPECT_TRUE(r.strErr.contains(QStringLiteral("変換終了")));
    QFile txt(d + QStringLiteral("/RUN.txt"));
    ASSERT_TRUE(txt.open(QIODevice::ReadOnly));
    // The text export has no header line: 30 records give exactly 30 CR LF pairs.
    EXPECT_EQ(txt.readAll().count("\r\n"), 30);

    // A fraction is accepted and cut off, so 5.9 means record 5, and the last record is included:
    // 5 to 7 gives the three records 5, 6 and 7.
    CliResult e = RunCli({QStringLiteral("export"), QStringLiteral("RUN.cvt"), QStringLiteral("-o"), QStringLiteral("P.txt"),
                          QStringLiteral("--first"), QStringLiteral("5.9"), QStringLiteral("--last"), QStringLiteral("7"),
                          QStringLiteral("--columns"), QStringLiteral("point,2")}, d);
    ASSERT_EQ(e.nExit, 0) << e.strErr.toStdString();
    QFile p(d + QStringLiteral("/P.txt"));
    ASSERT_TRUE(p.open(QIODevice::ReadOnly));
    QList<QByteArray> lines = p.readAll().split('\n');
    // Three lines each end in a newline, so splitting there yields three pieces and an empty
    // fourth one.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[0].startsWith("5\t"));
    // The ten characters are "5" and the tab (2), the value of channel 2 in a field of 7, and the
    // CR that stays because the text was split at the LF only.
    EXPECT_EQ(lines[0].size(), 2 + 7 + 1);

    // Exit 1 is for requests that are well formed but do not fit the set: its 30 records are
    // numbered 0 to 29, so --last 30 is one too many, and 9 to 8 runs backwards. Exit 2 is for
    // values that cannot be understood, including 99999999999, which is beyond a 32-bit integer.
    struct { QStringList args; int nExit; const char* msg; } bad[] = {
        {{QStringLiteral("--last"), QStringLiteral("30")}, 1, "終了ポイントが大きすぎます。"},
        {{QStringLiteral("--first"), QStringLiteral("9"), QStringLiteral("--last"), QStringLiteral("8")}, 1, "ポイント数の大小関係が正しくありません。"},
        {{QStringLiteral("--columns"), QStringLiteral("")}, 1, "変換するデータの指定がありません。"},
        {{QStringLiteral("-o"), QStringLiteral("RUN.csv")}, 2, "txt"},
        {{QStringLiteral("--columns"), QStringLiteral("9")}, 2, "columns"},
        // Numbers that are not numbers are usage errors, not record 0.
        {{QStringLiteral("--first"), QStringLiteral("abc")}, 2, "--first takes a record number, not \"abc\""},
        {{QStringLiteral("--first"), QStringLiteral("-1")}, 2, "--first"},
        {{QStringLiteral("--last"), QStringLiteral("5x")}, 2, "--last"},
        {{QStringLiteral("--last"), QStringLiteral("")}, 2, "--last"},
        {{QStringLiteral("--first"), QStringLiteral("99999999999")}, 2, "--first"},
    };
    for (auto& c : bad) {
        CliResult b = RunCli(QStringList{QStringLiteral("export"), QStringLiteral("RUN.cvt")} + c.args, d);
        EXPECT_EQ(b.nExit, c.nExit) << c.args.join(' ').toStdString();
        // The expected texts are UTF-8 bytes, partly Japanese, and must be converted as such; a
        // Latin-1 conversion would never match.
        EXPECT_TRUE(b.strErr.contains(QString::fromUtf8(c.msg))) << b.strErr.toStdString();
    }

    // CSV for scripts, next to the set by default.
    CliResult csv = RunCli({QStringLiteral("export"), QStringLiteral("RUN.cvt"), QStringLiteral("--csv"),
                            QStringLiteral("--columns"), QStringLiteral("point,time,5")}, d);
    ASSERT_EQ(csv.nExit, 0) << csv.strErr.toStdString();
    QFile c(d + QStringLiteral("/RUN.csv"));
    ASSERT_TRUE(c.open(QIODevice::ReadOnly));
    const QList<QByteArray> csvLines = c.readAll().split('\n');
    EXPECT_EQ(csvLines.size(), 32);  // header, 30 records, nothing after the last CR LF
    // The CR belongs to the line end and remains after the split at LF. The column "5" is given
    // its channel name and unit, and "edited" is added though it was not asked for.
    EXPECT_EQ(csvLines[0], QByteArray("point,time,5ch [mV],edited\r"));

    CliResult i = RunCli({QStringLiteral("info"), QStringLiteral("RUN.cvt")}, d);
    ASSERT_EQ(i.nExit, 0);
    QStringList info = i.strOut.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Six lines describe the set and eight its channels, so channel n stands at index n + 5:
    // channel 1 at 6, channel 8 at 13.
    ASSERT_EQ(info.size(), 14);
    // The name is shown without its last character, the one that differs between the members of a
    // set.
    EXPECT_EQ(info[0], QStringLiteral("データ名称\tRUN.cv"));
    EXPECT_EQ(info[1], QStringLiteral("計測周期\t1秒"));
    EXPECT_TRUE(info[2].startsWith(QStringLiteral("開始年月日\t")));
    EXPECT_EQ(info[3], QStringLiteral("データ数\t30"));
    EXPECT_EQ(info[4], QStringLiteral("機器番号\tNo.=1  "));
    EXPECT_EQ(info[5], QStringLiteral("外部同期\tSYNC=0 P/L=0 H/L=0 "));
    EXPECT_TRUE(info[6].startsWith(QStringLiteral("1ch\tKV-SN")));
    EXPECT_TRUE(info[6].endsWith(QStringLiteral("ﾟC")));
    EXPECT_TRUE(info[13].startsWith(QStringLiteral("8ch\t電    圧")));
    EXPECT_TRUE(info[13].endsWith(QStringLiteral("mV")));

    // The target is the same file spelled differently, so comparing the two strings is not enough;
    // the command has to notice that both lead to one file and refuse.
    CliResult same = RunCli({QStringLiteral("copy"), QStringLiteral("RUN.cvt"), QStringLiteral("./RUN.cvt")}, d);
    EXPECT_EQ(same.nExit, 1);
    EXPECT_TRUE(same.strErr.contains(QStringLiteral("開いているファイルと同名では保存できません。")));
    CliResult copy = RunCli({QStringLiteral("copy"), QStringLiteral("RUN.cvt"), QStringLiteral("B.cvt")}, d);
    ASSERT_EQ(copy.nExit, 0);
    // Channel 5's member stands for the whole set here: a copy must carry the data over byte for
    // byte.
    QFile a(d + QStringLiteral("/RUN.cv5")), b(d + QStringLiteral("/B.cv5"));
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), b.readAll());

    // A set that does not exist is a failed command, not a usage error.
    CliResult missing = RunCli({QStringLiteral("info"), QStringLiteral("NONE.cvt")}, d);
    EXPECT_EQ(missing.nExit, 1);
}

// The name ends in .cvt, so the extension gives no ground for refusal and the contents have to be
// looked at. The second half checks the singular in the read-out's closing line.
TEST(Cli, RefusesAFileThatIsNoDataSetAndCountsOneRecord)
{
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("NOISE.cvt")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    QByteArray by(1000, 0);
    // A fixed formula gives the same bytes on every run, so a failure can be repeated: byte 0 is
    // 13 >> 3 = 1, and byte 1 is 7932 >> 3 = 991, of which the low eight bits, 223, are kept.
    for (int i = 0; i < by.size(); ++i)
        by[i] = char((i * 7919 + 13) >> 3);
    f.write(by);
    // QFile buffers what is written; closing it puts all 1000 bytes on disk before another process
    // reads them.
    f.close();
    for (const char* pszCommand : {"info", "export"}) {
        CliResult r = RunCli({QLatin1String(pszCommand), QStringLiteral("NOISE.cvt")}, dir.path());
        EXPECT_EQ(r.nExit, 1) << pszCommand;
        EXPECT_TRUE(r.strErr.contains(QLatin1String("not a KV data set"))) << r.strErr.toStdString();
    }
    CliResult one = RunCli({QStringLiteral("readout"), QStringLiteral("--device"), QStringLiteral("sim:KV7A,points=1"),
                            QStringLiteral("-o"), QStringLiteral("ONE.cvt")}, dir.path());
    EXPECT_EQ(one.nExit, 0) << one.strErr.toStdString();
    // The newline directly after "record" is what rules out "1 records".
    EXPECT_TRUE(one.strOut.contains(QLatin1String(": 1 record\n"))) << one.strOut.toStdString();
}

// A set stored under another name (older sets, sets renamed by hand) opens
// by any spelling whose last character it replaces, through its time file.
TEST(Cli, ASetOpensByTheNameItIsStoredUnder)
{
    QTemporaryDir dir;
    struct Case {
        const char* pszName;
        const char* pszStem;  // the members' names without their last character
    } cases[] = {{"RUN.abc", "RUN.ab"}, {"DATA", "DAT"}, {"RUN.cvt", "RUN.cv"}};
    // The cases share one folder. Renaming takes all members of MADE.cvt away, so every pass reads
    // out a fresh set, while COPY.cvt stays and is replaced by the next pass.
    for (const Case& c : cases) {
        const QString strName = QLatin1String(c.pszName);
        CliResult run = RunCli({QStringLiteral("readout"), QStringLiteral("--device"), QStringLiteral("sim:KV7A,points=30,virtual=1"),
                                QStringLiteral("-o"), QStringLiteral("MADE.cvt")}, dir.path());
        ASSERT_EQ(run.nExit, 0) << run.strErr.toStdString();
        // All nine members, the time file "t" and the channels 1 to 8, are renamed to the stem
        // plus their last character. For "RUN.abc" the time file becomes RUN.abt, for "DATA" it
        // becomes DATt; neither RUN.abc nor DATA exists as a file.
        for (QChar m : QStringLiteral("t12345678"))
            ASSERT_TRUE(QFile::rename(dir.filePath(QStringLiteral("MADE.cv") + m), dir.filePath(QLatin1String(c.pszStem) + m)));
        for (const QStringList& args : {QStringList{QStringLiteral("info"), strName},
                                        QStringList{QStringLiteral("export"), strName, QStringLiteral("-o"), QStringLiteral("OUT.txt")},
                                        QStringList{QStringLiteral("copy"), strName, QStringLiteral("COPY.cvt")}}) {
            CliResult r = RunCli(args, dir.path());
            EXPECT_EQ(r.nExit, 0) << args.join(' ').toStdString() << "\n" << r.strErr.toStdString();
        }
        QFile out(dir.filePath(QStringLiteral("OUT.txt")));
        ASSERT_TRUE(out.open(QIODevice::ReadOnly)) << c.pszName;
        EXPECT_EQ(out.readAll().count("\r\n"), 30) << c.pszName;
        // Without this, the export of the next case could fail unnoticed and the check would read
        // the text of the case before.
        out.remove();
        EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("COPY.cv8")))) << c.pszName;
    }
}

// A set to be written must be named ".cvt" (any case): its members replace
// the last character, so any other name would turn unrelated files into
// members. Refused before the logger is asked, the folder unchanged.
TEST(Cli, SetNamesWithoutCvtAreRefusedLeavingTheFolderAsItWas)
{
    QTemporaryDir dir;
    CliResult made = RunCli({QStringLiteral("readout"), QStringLiteral("--device"), QStringLiteral("sim:KV7A,points=30,virtual=1"),
                             QStringLiteral("-o"), QStringLiteral("RUN.cvt")}, dir.path());
    ASSERT_EQ(made.nExit, 0) << made.strErr.toStdString();
    // These names are the ones at risk. A set written as photo2 would have photo1 as its channel 1
    // and photo2 as its channel 2, and the time file of a set named report.txt would be report.txt
    // itself.
    for (const char* psz : {"report.txt", "photo1", "photo2", "data.csv"}) {
        QFile f(dir.filePath(QLatin1String(psz)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(psz);
    }
    // Name, size and modification time in milliseconds are taken for each file, sorted by name so
    // that two listings can be compared. Hidden files are included, so a temporary file left
    // behind shows up as a change.
    auto listing = [&] {
        QStringList list;
        for (const QFileInfo& fi : QDir(dir.path()).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name))
            list << fi.fileName() + QLatin1Char(':') + QString::number(fi.size()) + QLatin1Char(':') +
                        QString::number(fi.lastModified().toMSecsSinceEpoch());
        return list;
    };
    // Taken once, before the first command: whatever one of them changes is noticed right after it
    // ran.
    const QStringList before = listing();
    const QString strDevice = QStringLiteral("sim:KV7A,points=30,virtual=1");
    // The refused name must be the last argument of each row, since the check below takes it from
    // there for the expected message. RUN.cvt.bak contains .cvt but does not end in it.
    const QStringList commands[] = {
        {QStringLiteral("readout"), QStringLiteral("--device"), strDevice, QStringLiteral("-o"), QStringLiteral("photo2")},
        {QStringLiteral("readout"), QStringLiteral("--device"), strDevice, QStringLiteral("-o"), QStringLiteral("report.txt")},
        {QStringLiteral("monitor"), QStringLiteral("--device"), strDevice, QStringLiteral("-o"), QStringLiteral("data.csv")},
        {QStringLiteral("copy"), QStringLiteral("RUN.cvt"), QStringLiteral("report.txt")},
        {QStringLiteral("copy"), QStringLiteral("RUN.cvt"), QStringLiteral("RUN.cvt.bak")},
    };
    for (const QStringList& args : commands) {
        CliResult r = RunCli(args, dir.path());
        EXPECT_EQ(r.nExit, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(r.strErr.contains(QStringLiteral("a data set's name must end in .cvt: \"%1\"").arg(args.last())))
            << r.strErr.toStdString();
        EXPECT_EQ(listing(), before) << args.join(' ').toStdString();
    }
    // Any letter case of the extension is a set's name.
    CliResult upper = RunCli({QStringLiteral("copy"), QStringLiteral("RUN.cvt"), QStringLiteral("UP.CVT")}, dir.path());
    EXPECT_EQ(upper.nExit, 0) << upper.strErr.toStdString();
    // Only the last character is replaced, so the members keep the capitals of the given name:
    // UP.CVT has UP.CV8 as its channel 8.
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("UP.CV8"))));
}

// A file whose set has no time file (a text file, a channel file left on its
// own) is named as no data set, not as a set without records.
TEST(Cli, APathWithoutItsTimeFileIsNoDataSet)
{
    QTemporaryDir dir;
    CliResult run = RunCli({QStringLiteral("readout"), QStringLiteral("--device"), QStringLiteral("sim:KV7A,points=30,virtual=1"),
                            QStringLiteral("-o"), QStringLiteral("RUN.cvt")}, dir.path());
    ASSERT_EQ(run.nExit, 0) << run.strErr.toStdString();
    // A genuine channel file under a new name: its contents are in order, and just the time file
    // that would make it a set is absent.
    ASSERT_TRUE(QFile::copy(dir.filePath(QStringLiteral("RUN.cv3")), dir.filePath(QStringLiteral("ORPHAN.cv3"))));
    QFile notes(dir.filePath(QStringLiteral("NOTES.csv")));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("a,b\r\n1,2\r\n");
    notes.close();
    struct Case {
        const char* pszPath;
        // The time file's name is the given path with its last character replaced by "t", so
        // NOTES.csv leads to NOTES.cst, which is the name the user has to be told.
        const char* pszTimeFile;
    } cases[] = {{"NOTES.csv", "NOTES.cst"}, {"ORPHAN.cv3", "ORPHAN.cvt"}};
    for (const Case& c : cases) {
        const QString strPath = QLatin1String(c.pszPath);
        for (const QStringList& args : {QStringList{QStringLiteral("info"), strPath},
                                        QStringList{QStringLiteral("export"), strPath, QStringLiteral("-o"), QStringLiteral("OUT.txt")},
                                        QStringList{QStringLiteral("copy"), strPath, QStringLiteral("NEW.cvt")}}) {
            CliResult r = RunCli(args, dir.path());
            EXPECT_EQ(r.nExit, 1) << args.join(' ').toStdString();
            EXPECT_TRUE(r.strErr.contains(QStringLiteral("no data set: its time file %1 does not exist").arg(QLatin1String(c.pszTimeFile))))
                << args.join(' ').toStdString() << "\n" << r.strErr.toStdString();
        }
    }
    // Checked after all refusals, so neither an export nor a copy may have created its output
    // before it looked for the time file.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("OUT.txt"))));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("NEW.cvt"))));

    // A time file that exists but is no regular file is not called missing.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("PIPE.cvt"))).constData(), 0600), 0);
    // A plain open of a FIFO for reading waits until somebody writes to it, and nobody does here,
    // so the command has to give its answer without such a wait.
    CliResult pipe = RunCli({QStringLiteral("info"), QStringLiteral("PIPE.cvt")}, dir.path());
    EXPECT_EQ(pipe.nExit, 1);
    EXPECT_TRUE(pipe.strErr.contains(QLatin1String("PIPE.cvt: cannot be opened as a data set"))) << pipe.strErr.toStdString();
}

// A damaged set opens as far as it can be read, and says on standard error
// what is left out: a channel whose file is gone or empty, the records
// beyond its shortest file.
TEST(Cli, DamagedMembersAreNamedOnStandardError)
{
    QTemporaryDir dir;
    // The sizes follow from the file layout: a header of 256 bytes, then 2 bytes per record in a
    // channel file and 4 in the time file. 256 + 2 * 20 = 296 bytes thus hold 20 records; 256 + 4
    // * 12 + 3 = 307 hold 12 and three bytes of a thirteenth, which does not count.
    struct Case {
        const char* pszName;
        const char* pszFile;  // the member damaged
        qint64 nSize;         // its new size, -1 removed
        const char* pszWarning;
    } cases[] = {
        {"intact", nullptr, 0, nullptr},
        {"channel removed", "RUN.cv3", -1, "RUN.cv3 is missing or holds no records; channel 3 is left out"},
        {"channel empty", "RUN.cv3", 0, "RUN.cv3 is missing or holds no records; channel 3 is left out"},
        {"channel header only", "RUN.cv8", 256, "RUN.cv8 is missing or holds no records; channel 8 is left out"},
        {"channel cut", "RUN.cv5", 256 + 2 * 20, "RUN.cv5 holds only 20 records of the 30 of RUN.cv"},
        {"time file cut", "RUN.cvt", 256 + 4 * 12 + 3, "RUN.cvt holds only 12 records of the 30 of RUN.cv"},
    };
    int nCase = 0;
    for (const Case& c : cases) {
        // Each case gets a numbered folder of its own, so the damage done in one cannot reach the
        // next.
        const QString d = dir.filePath(QString::number(nCase++));
        ASSERT_TRUE(QDir().mkpath(d));
        CliResult run = RunCli({QStringLiteral("readout"), QStringLiteral("--device"), QStringLiteral("sim:KV7A,points=30,virtual=1"),
                                QStringLiteral("-o"), QStringLiteral("RUN.cvt")}, d);
        ASSERT_EQ(run.nExit, 0) << run.strErr.toStdString();
        if (c.pszFile) {
            QFile f(d + QLatin1Char('/') + QLatin1String(c.pszFile));
            // A negative size removes the member; zero is a valid size and leaves an empty file,
            // which must be reported in the same words.
            ASSERT_TRUE(c.nSize < 0 ? f.remove() : f.resize(c.nSize)) << c.pszName;
        }
        // Files of differing length: export goes on only with --force.
        const bool bUneven = c.pszWarning && QByteArray(c.pszWarning).contains("holds only");
        // A channel that is gone or has no records is simply left out, so export accepts such a
        // set without the option. The distinction is read from the warning text, so a row for
        // uneven lengths has to contain "holds only".
        const QStringList force = bUneven ? QStringList{QStringLiteral("--force")} : QStringList();
        for (const QStringList& args : {QStringList{QStringLiteral("info"), QStringLiteral("RUN.cvt")},
                                        QStringList{QStringLiteral("export"), QStringLiteral("RUN.cvt"), QStringLiteral("--csv")} + force}) {
            CliResult r = RunCli(args, d);
            EXPECT_EQ(r.nExit, 0) << c.pszName << " " << args.join(' ').toStdString() << "\n" << r.strErr.toStdString();
            // An intact set must give no warning of any kind, or the warnings of the other rows
            // would prove little.
            if (c.pszWarning)
                EXPECT_TRUE(r.strErr.contains(QStringLiteral("kvpc-cli: warning: ") + QString::fromUtf8(c.pszWarning)))
                    << c.pszName << " " << args.join(' ').toStdString() << "\n" << r.strErr.toStdString();
            else
                EXPECT_FALSE(r.strErr.contains(QLatin1String("warning"))) << c.pszName << "\n" << r.strErr.toStdString();
        }
    }
}

// A set whose files differ in length (a member cut short, or two sets mixed)
// still opens, but export, copy, print and stats refuse it with exit 1 and
// say why, unless --force: then they take the records all files hold.
TEST(Cli, SetOfFilesOfDifferentLengthsIsRefusedUnlessForced)
{
    QTemporaryDir dir;
    CliResult run = RunCli({QStringLiteral("readout"), QStringLiteral("--device"), QStringLiteral("sim:KV7A,points=30,virtual=1"),
                            QStringLiteral("-o"), QStringLiteral("RUN.cvt")}, dir.path());
    ASSERT_EQ(run.nExit, 0) << run.strErr.toStdString();
    // 296 bytes are the header and 20 records, so channel 5 is ten records shorter than the other
    // members.
    ASSERT_TRUE(QFile(dir.filePath(QStringLiteral("RUN.cv5"))).resize(256 + 2 * 20));
    const QStringList commands[] = {
        {QStringLiteral("export"), QStringLiteral("RUN.cvt"), QStringLiteral("-o"), QStringLiteral("OUT.txt")},
        {QStringLiteral("copy"), QStringLiteral("RUN.cvt"), QStringLiteral("COPY.cvt")},
        {QStringLiteral("print"), QStringLiteral("RUN.cvt"), QStringLiteral("-o"), QStringLiteral("OUT.pdf")},
        {QStringLiteral("stats"), QStringLiteral("RUN.cvt")},
        {QStringLiteral("report"), QStringLiteral("RUN.cvt"), QStringLiteral("-o"), QStringLiteral("R.pdf")},
    };
    // Every command is run twice, first refused and then forced. The outputs have different names,
    // because the forced run leaves its file behind and the next command's refusal is checked by
    // the absence of its own.
    for (const QStringList& args : commands) {
        CliResult refused = RunCli(args, dir.path());
        EXPECT_EQ(refused.nExit, 1) << args.first().toStdString();
        EXPECT_TRUE(refused.strErr.contains(QStringLiteral("kvpc-cli: %1: the files of RUN.cvt differ in length (RUN.cv5 "
                                                           "holds 20 records, RUN.cvt 30 records); give --force")
                                                .arg(args.first())))
            << refused.strErr.toStdString();
        // The output is the fourth argument where -o is given and the third for copy. Stats writes
        // no file, so "-" is put in as a name that does not exist in the folder.
        EXPECT_FALSE(QFile::exists(dir.filePath(args.size() > 3 ? args[3] : args.size() > 2 ? args[2] : QStringLiteral("-"))));
        CliResult forced = RunCli(args + QStringList{QStringLiteral("--force")}, dir.path());
        EXPECT_EQ(forced.nExit, 0) << args.first().toStdString() << "\n" << forced.strErr.toStdString();
    }
    QFile out(dir.filePath(QStringLiteral("OUT.txt")));
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    // The forced output ends with the shortest member: 20 lines here, and in the copy a time file
    // of 256 + 4 * 20 = 336 bytes.
    EXPECT_EQ(out.readAll().count("\r\n"), 20);
    EXPECT_EQ(QFileInfo(dir.filePath(QStringLiteral("COPY.cvt"))).size(), 256 + 4 * 20);
}

// An export or a copy stopped by a signal leaves no temporary file beside
// its target (the set is sparse and long, so the command is still writing).
TEST(Cli, ExportAndCopyStoppedBySignalLeaveNoTemporaryFile)
{
    QTemporaryDir dir;
    CliResult run = RunCli({QStringLiteral("readout"), QStringLiteral("--device"), QStringLiteral("sim:KV7A,points=30,virtual=1"),
                            QStringLiteral("-o"), QStringLiteral("RUN.cvt")}, dir.path());
    ASSERT_EQ(run.nExit, 0) << run.strErr.toStdString();
    // About a thousand million records: the time file grows to 4 GiB and each channel file to 2
    // GiB, plus the headers. The 64-bit type is needed, as four times this count no longer fits in
    // 32 bits.
    const qint64 nRecords = qint64(1) << 30;
    for (int i = 0; i <= 8; ++i) {
        QFile f(dir.filePath(i == 0 ? QStringLiteral("RUN.cvt") : QStringLiteral("RUN.cv%1").arg(i)));
        // Growing a file this way fills it with zeros that take no space on a file system with
        // holes, so the set is long to read but quick to make.
        ASSERT_TRUE(f.resize(256 + nRecords * (i == 0 ? 4 : 2)));
    }
    // The targets get a folder of their own, apart from the source set, so that at the end the
    // whole folder must be empty.
    QDir().mkpath(dir.filePath(QStringLiteral("out")));
    struct Case {
        QStringList args;
        int nSignal;
        const char* pszTempPrefix;
    } cases[] = {
        {{QStringLiteral("export"), QStringLiteral("RUN.cvt"), QStringLiteral("-o"), QStringLiteral("out/E.txt")}, SIGINT, ".kvpc-"},
        {{QStringLiteral("export"), QStringLiteral("RUN.cvt"), QStringLiteral("--csv"), QStringLiteral("-o"), QStringLiteral("out/C.csv")},
         SIGTERM, ".kvpc-"},
        {{QStringLiteral("copy"), QStringLiteral("RUN.cvt"), QStringLiteral("out/N.cvt")}, SIGTERM, ".kvpc-"},
    };
    const QDir out(dir.filePath(QStringLiteral("out")));
    for (const Case& c : cases) {
        QProcess p;
        // StartCli returns while the command is running, which the test needs in order to send the
        // signal in the middle of the work.
        StartCli(p, c.args, dir.path());
        ASSERT_TRUE(p.waitForStarted());
        const QStringList filter{QLatin1String(c.pszTempPrefix) + QLatin1Char('*')};
        // Waits up to 1000 * 5 ms = 5 seconds for the temporary file to appear. Its name begins
        // with a dot, so it is listed only with the Hidden filter.
        for (int i = 0; i < 1000 && out.entryList(filter, QDir::Files | QDir::Hidden).isEmpty(); ++i)
            QThread::msleep(5);
        // The signal must not be sent before this file exists; the command would then have nothing
        // to remove and the test would pass without testing anything.
        ASSERT_FALSE(out.entryList(filter, QDir::Files | QDir::Hidden).isEmpty()) << c.args.join(' ').toStdString();
        ::kill(pid_t(p.processId()), c.nSignal);
        ASSERT_TRUE(p.waitForFinished(30000));
        // QProcess reports a death by signal as CrashExit. The command therefore has to remove its
        // file and still end by the signal, so that its caller can see it was interrupted.
        EXPECT_EQ(p.exitStatus(), QProcess::CrashExit) << c.args.join(' ').toStdString();
        // Neither the temporary file nor a partly written target may be there.
        EXPECT_EQ(out.entryList(QDir::Files | QDir::Hidden).join(' ').toStdString(), "") << c.args.join(' ').toStdString();
    }
}

// An output that cannot be created is named with the system's reason.
TEST(Cli, ExportThatCannotCreateItsOutputSaysWhy)
{
    QTemporaryDir dir;
    CliResult run = RunCli({QStringLiteral("readout"), QStringLiteral("--device"), QStringLiteral("sim:KV7A,points=30,virtual=1"),
                            QStringLiteral("-o"), QStringLiteral("RUN.cvt")}, dir.path());
    ASSERT_EQ(run.nExit, 0) << run.strErr.toStdString();
    // A folder with the name of the output: the extension is accepted, and the failure comes from
    // creating the file.
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("DIR.txt"))));
    struct Case {
        const char* pszOut;
        const char* pszReason;
    } cases[] = {{"NODIR/OUT.txt", "No such file or directory"}, {"DIR.txt", "Is a directory"}};
    for (const Case& c : cases) {
        // Text and CSV output are both tried, and both must give the same message for the same
        // cause.
        for (const QStringList& extra : {QStringList(), QStringList{QStringLiteral("--csv")}}) {
            const QStringList args = QStringList{QStringLiteral("export"), QStringLiteral("RUN.cvt"), QStringLiteral("-o"),
                                                 QLatin1String(c.pszOut)} + extra;
            CliResult r = RunCli(args, dir.path());
            EXPECT_EQ(r.nExit, 1) << args.join(' ').toStdString();
            EXPECT_TRUE(r.strErr.contains(QStringLiteral("kvpc-cli: %1: cannot be created: %2").arg(QLatin1String(c.pszOut),
                                                                                                  QLatin1String(c.pszReason))))
                << args.join(' ').toStdString() << "\n" << r.strErr.toStdString();
        }
    }
}

TEST(Cli, ReadOutFailureExitsOne)
{
    QTemporaryDir dir;
    CliResult r = RunCli({QStringLiteral("readout"), QStringLiteral("--device"), QStringLiteral("sim:KV7A,empty=1"),
                          QStringLiteral("-o"), QStringLiteral("RUN.cvt")}, dir.path());
    EXPECT_EQ(r.nExit, 1);
    EXPECT_TRUE(r.strErr.contains(QStringLiteral("記録したデータがありません。")));
    // A logger without records must leave no set behind, not even one with an empty time file.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("RUN.cvt"))));
}

// The converters are read from a tree in place of /sys and /dev; libftdi1
// is kept out so that only the tty backend counts.
TEST(Cli, DevicesListsWhatAutoSeesOrSaysThereIsNone)
{
    QTemporaryDir dir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KVPC_SYSFS_ROOT"), dir.filePath(QStringLiteral("sys")));
    env.insert(QStringLiteral("KVPC_DEV_ROOT"), dir.filePath(QStringLiteral("dev")));
    env.insert(QStringLiteral("KVPC_FTDI_LIBRARY"), dir.filePath(QStringLiteral("none.so")));
    CliResult none = RunCli({QStringLiteral("devices")}, QString(), env);
    EXPECT_EQ(none.nExit, 1);
    EXPECT_TRUE(none.strErr.contains(QStringLiteral("変換器が見つかりません"))) << none.strErr.toStdString();
    // Standard output carries the list alone, so a script reading it gets no line when there is no
    // converter.
    EXPECT_TRUE(none.strOut.isEmpty());

    // The tree has the shape of sysfs: the "device" link of the tty entry leads to the ttyUSB0
    // folder of the USB interface, and the files with the vendor, product and serial number lie
    // two levels above that, in the folder of the USB device.
    const QString strUsb = dir.filePath(QStringLiteral("sys/devices/usb1/1-1"));
    QDir().mkpath(strUsb + QStringLiteral("/1-1:1.0/ttyUSB0"));
    QDir().mkpath(dir.filePath(QStringLiteral("sys/class/tty/ttyUSB0")));
    for (const auto& [pszName, pszValue] : {std::pair{"idVendor", "0403"}, {"idProduct", "6001"}, {"serial", "KVUSB100"}}) {
        QFile f(strUsb + QLatin1Char('/') + QLatin1String(pszName));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(pszValue);
    }
    ASSERT_TRUE(QFile::link(strUsb + QStringLiteral("/1-1:1.0/ttyUSB0"), dir.filePath(QStringLiteral("sys/class/tty/ttyUSB0/device"))));
    QDir().mkpath(dir.filePath(QStringLiteral("dev")));
    // An ordinary empty file takes the place of the device node, and the list is expected to call
    // it "ok".
    QFile node(dir.filePath(QStringLiteral("dev/ttyUSB0")));
    ASSERT_TRUE(node.open(QIODevice::WriteOnly));
    node.close();
    CliResult one = RunCli({QStringLiteral("devices")}, QString(), env);
    EXPECT_EQ(one.nExit, 0) << one.strErr.toStdString();
    // One converter gives one line of four fields separated by tabs: backend, the name to pass to
    // --device, serial number and state. The whole output is compared, so a second line would
    // fail.
    EXPECT_EQ(one.strOut.toStdString(),
              QStringLiteral("tty\ttty:%1\tKVUSB100\tok\n").arg(dir.filePath(QStringLiteral("dev/ttyUSB0"))).toStdString());
}

TEST(Cli, TerminatedReadOutKeepsTheRecordsReadAndExitsOne)
{
    QTemporaryDir dir;
    QProcess p;
    p.setProgram(QString::fromLocal8Bit(qgetenv("KVPC_CLI")));
    p.setArguments({QStringLiteral("readout"), QStringLiteral("--device"), QStringLiteral("sim:KV7A,points=3000"),
                    QStringLiteral("-o"), QStringLiteral("RUN.cvt")});
    p.setWorkingDirectory(dir.path());
    p.start();
    ASSERT_TRUE(p.waitForStarted());
    // The signal has to arrive in the middle of the read-out: late enough for records to be on
    // disk, which the count below confirms, and before all 3000 are read.
    QThread::msleep(2500);
    p.terminate();
    ASSERT_TRUE(p.waitForFinished(30000));
    // Unlike an interrupted export or copy, a read-out handles SIGTERM as a request to stop: it
    // finishes its files, reports, and leaves by itself with exit code 1.
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 1);
    const QString strErr = QString::fromUtf8(p.readAllStandardError());
    EXPECT_TRUE(strErr.contains(QStringLiteral("stopped"))) << strErr.toStdString();

    CliResult info = RunCli({QStringLiteral("info"), QStringLiteral("RUN.cvt")}, dir.path());
    ASSERT_EQ(info.nExit, 0) << info.strErr.toStdString();
    EXPECT_TRUE(info.strOut.contains(QStringLiteral("1ch\tKV-SN"))) << info.strOut.toStdString();
    // The first and the last channel must both be listed, so the kept set has its channels and not
    // just a time file.
    EXPECT_TRUE(info.strOut.contains(QStringLiteral("8ch\tKV-SN")));
    // Takes what stands between the label of the record count and the end of its line. If the
    // label is not there the result is empty, toInt gives 0, and the next check fails.
    const QString strCount = info.strOut.section(QStringLiteral("データ数\t"), 1).section(QLatin1Char('\n'), 0, 0);
    EXPECT_GT(strCount.toInt(), 0);
    // The count in the stop message has to agree with what info finds in the files, so the message
    // tells the user what was really kept.
    EXPECT_TRUE(strErr.contains(QStringLiteral(", %1 records").arg(strCount))) << strErr.toStdString();
}

}  // namespace
