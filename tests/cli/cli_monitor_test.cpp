// kvpc-cli monitor: options and start checks on the virtual clock, and a
// run through a pseudo-terminal in real time stopped by SIGTERM, beside one
// stopped during the settling pause.
#include "cli_fixture.h"
#include "export/text_export.h"
#include "platform/settings.h"
#include "store/document.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>

namespace {

using clitest::CliResult;
using clitest::FinishCli;
using clitest::RunCli;
using clitest::StartCli;

// Splits at blanks with no quoting, so an argument that itself holds a blank would come out as
// two; such a list has to be spelled out item by item.
QStringList Args(const QString& strLine) { return strLine.split(QLatin1Char(' '), Qt::SkipEmptyParts); }

TEST(CliMonitor, OptionsAndStartChecks)
{
    // One folder serves the whole table, so an R.cvt left behind by one case would also fail the
    // cases after it.
    QTemporaryDir dir;
    // Exit 2 stands for a refused option, exit 1 for a start that was refused although the options
    // could be read. Interval 15 is out of range and gives 2; interval 14 is in range, and its
    // pairing with time axis 4 gives 1.
    struct Case {
        const char* pszArgs;
        int nExit;
        const char* pszMessage;
    } cases[] = {
        {"monitor --device sim:KV7A,virtual=1", 2, "-o SET"},
        {"monitor --device sim:KV7A,virtual=1 -o R.cvt --interval 15", 2, "--interval takes"},
        {"monitor --device sim:KV7A,virtual=1 -o R.cvt --time-axis two", 2, "--time-axis takes"},
        {"monitor --device sim:KV7A,virtual=1 -o R.cvt --points 0", 2, "--points takes"},
        {"monitor --device sim:KV7A,virtual=1 -o R.cvt --stored 3", 2, "--stored takes"},
        {"monitor --device sim:KV7A,virtual=1 -o R.cvt --interval 14 --time-axis 4", 1, "１画面に表示するデータが少なすぎます。"},
        {"monitor --device sim:KV7A,virtual=1 -o R.cvt --stored 2", 1, "横軸(時間)を選択して下さい。"},
        {"monitor --device sim:KV7A,virtual=1,silent=0 -o R.cvt", 1, "ＫＶシリーズを接続して下さい。"},
    };
    // Stored before the first run, since the case with --stored 2 expects to be asked for a time
    // axis; a choice left by an earlier test could change that outcome.
    CSettings::WriteProfileInt(QStringLiteral("VIZU-Set"), QStringLiteral("XDISP-2"), -1);
    for (const Case& c : cases) {
        CliResult r = RunCli(Args(QString::fromUtf8(c.pszArgs)), dir.path());
        EXPECT_EQ(r.nExit, c.nExit) << c.pszArgs;
        EXPECT_TRUE(r.strErr.contains(QString::fromUtf8(c.pszMessage))) << c.pszArgs << "\n" << r.strErr.toStdString();
        EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("R.cvt")))) << c.pszArgs;
    }
}

// Two runs that depend on their order: the first leaves its start settings behind and the second,
// with the same model, picks them up. --points lets both end by themselves.
TEST(CliMonitor, PointsEndTheRunAndTheNextRunStartsFromTheLast)
{
    QTemporaryDir dir;
    // --export reads the stored columns, so a known choice has to be in place before the run.
    WriteStoredColumns(CExportColumns());
    CliResult r = RunCli(Args(QStringLiteral("monitor --device sim:KV5A,virtual=1 -o RUN.cvt --interval 3 --points 7 --export")),
                         dir.path());
    ASSERT_EQ(r.nExit, 0) << r.strErr.toStdString();
    EXPECT_TRUE(r.strOut.contains(QStringLiteral("RUN.cvt: 7 records"))) << r.strOut.toStdString();
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("RUN.txt"))));

    // Without --interval: the last start with this model, 10 s.
    r = RunCli(Args(QStringLiteral("monitor --device sim:KV5A,virtual=1 -o NEXT.cvt --points 2")), dir.path());
    ASSERT_EQ(r.nExit, 0) << r.strErr.toStdString();
    // The interval carries over to the next run, the export does not: without --export no text
    // file appears.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("NEXT.txt"))));
    CKVPCDoc doc;
    ASSERT_EQ(doc.OnOpenDocument(dir.filePath(QStringLiteral("NEXT.cvt"))), 1);
    EXPECT_EQ(doc.RecordCount(), 2u);
    // Interval 3 of the first run, read back as 10,000 ms from a set that was started without
    // --interval.
    EXPECT_EQ(doc.PeriodMs(), 10000u);
}

// The automatic export takes its columns from the export dialog's stored
// choice; with none stored it fails, and says where the columns come from.
TEST(CliMonitor, ExportWithoutStoredColumnsSaysWhereTheyComeFrom)
{
    QTemporaryDir dir;
    // Starts from the default columns and clears point, time and channels 1 to 8, which leaves
    // nothing to export.
    CExportColumns none;
    none.bPoint = none.bTime = 0;
    for (int ch = 1; ch <= 8; ++ch)
        none.bChannel[ch] = 0;
    WriteStoredColumns(none);
    CliResult r = RunCli(Args(QStringLiteral("monitor --device sim:KV7A,virtual=1 -o RUN.cvt --points 2 --export")), dir.path());
    // Put back before the checks, because a failing ASSERT leaves the test at once and the empty
    // choice would then reach later tests.
    WriteStoredColumns(CExportColumns());
    EXPECT_EQ(r.nExit, 1);
    EXPECT_TRUE(r.strErr.contains(QStringLiteral("変換するデータの指定がありません。"))) << r.strErr.toStdString();
    EXPECT_TRUE(r.strErr.contains(QStringLiteral("stored choice of the text export dialog"))) << r.strErr.toStdString();
    EXPECT_TRUE(r.strErr.contains(QStringLiteral("kvpc-cli export RUN.cvt"))) << r.strErr.toStdString();
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("RUN.txt"))));
    CKVPCDoc doc;
    // The failed export costs the exit code but not the measurement: the set opens and holds both
    // points.
    ASSERT_EQ(doc.OnOpenDocument(dir.filePath(QStringLiteral("RUN.cvt"))), 1);
    EXPECT_EQ(doc.RecordCount(), 2u);
}

// Real time: a run through the pseudo-terminal stopped by SIGTERM after a few
// points, and one stopped during its settling pause.
TEST(CliMonitor, SigtermStopsARunThroughAPseudoTerminal)
{
    QTemporaryDir dir;
    QProcess server;
    StartCli(server, Args(QStringLiteral("sim --model KV7B --pty")));
    ASSERT_TRUE(server.waitForReadyRead(10000));
    // The simulator's first output line is the path of its pseudo-terminal, which the run below
    // needs as its device.
    const QString strPty = QString::fromUtf8(server.readLine()).trimmed();
    ASSERT_TRUE(strPty.startsWith(QStringLiteral("/dev/"))) << strPty.toStdString();

    QProcess run, early;
    StartCli(run, {QStringLiteral("monitor"), QStringLiteral("--device"), QStringLiteral("tty:") + strPty,
                   QStringLiteral("-o"), QStringLiteral("RUN.cvt")},
             dir.path());
    // Without virtual=1 this run keeps real time, so it is still in its settling pause when the
    // signal comes after 8 s.
    StartCli(early, Args(QStringLiteral("monitor --device sim:KV7A -o EARLY.cvt")), dir.path());
    QElapsedTimer t;
    t.start();
    QThread::msleep(8000);
    ::kill(pid_t(early.processId()), SIGTERM);
    CliResult e = FinishCli(early);
    EXPECT_EQ(e.nExit, 1);
    EXPECT_TRUE(e.strErr.contains(QStringLiteral("no set was created"))) << e.strErr.toStdString();
    // The clock started before the 8 s sleep, so the stopped run has less than 2 s to end.
    EXPECT_LT(t.elapsed(), 10000);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("EARLY.cvt"))));

    // Three points, then the stop.
    QByteArray byErr;
    // waitForReadyRead watches the current read channel, and the point counter arrives on standard
    // error.
    run.setReadChannel(QProcess::StandardError);
    // The 60 s count from the start of both runs, the 8 s sleep included. A run that ends early
    // leaves the loop too, and the ASSERT below then shows what it wrote.
    while (!byErr.contains("計測データ数： 3") && t.elapsed() < 60000 && run.state() != QProcess::NotRunning) {
        run.waitForReadyRead(1000);
        byErr += run.readAllStandardError();
    }
    ASSERT_TRUE(byErr.contains("計測データ数： 3")) << byErr.constData();
    ::kill(pid_t(run.processId()), SIGTERM);
    CliResult r = FinishCli(run);
    // The loop has already taken this text out of the process, so it is joined to the rest for a
    // complete failure message.
    r.strErr = QString::fromUtf8(byErr) + r.strErr;
    ASSERT_EQ(r.nExit, 0) << r.strErr.toStdString();
    // A fourth point may be taken between the display of the third and the arrival of the signal.
    EXPECT_TRUE(r.strOut.contains(QStringLiteral("RUN.cvt: 3 records")) || r.strOut.contains(QStringLiteral("RUN.cvt: 4 records")))
        << r.strOut.toStdString();
    CKVPCDoc doc;
    ASSERT_EQ(doc.OnOpenDocument(dir.filePath(QStringLiteral("RUN.cvt"))), 1);
    EXPECT_GE(doc.RecordCount(), 3u);
    EXPECT_EQ(doc.ModelCode(), 0x0B);
    server.terminate();
    server.waitForFinished(5000);
}

}  // namespace
