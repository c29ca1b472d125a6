// kvpc-cli through the ftdi backend in real time: the real libftdi1 on the USB
// stand-in's FT232R (its serial side the emulator on a pseudo-terminal),
// beside the tty backend on the same emulator. A program of its own, so that
// its real-time runs go alongside the other test programs.
#include "cli/cli_fixture.h"
#include "platform/ftdi_driver.h"
#include "store/document.h"
#include "usb_standin/standin_loader.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <vector>

namespace {

using clitest::CliResult;
using clitest::CSimPty;
using clitest::FinishCli;
using clitest::StartCli;

#define REQUIRE_FTDI()                                                                  \
    do {                                                                                \
        if (qEnvironmentVariableIsEmpty("KVPC_USB_STANDIN_LIB"))                        \
            FAIL() << "KVPC_USB_STANDIN_LIB names no USB stand-in";                     \
        CFtdiDriver probe(QString(), nullptr);                                          \
        if (!probe.CanLoadLibrary())                                                    \
            GTEST_SKIP() << "libftdi1.so.2 is not installed (Debian package libftdi1-2)"; \
    } while (0)

QString PtyPath(const CSimPty& sim)
{
    return sim.Device().mid(4);  // after "tty:"
}

struct CRun {
    QStringList args;
    QString strDir;
    QProcessEnvironment env;
};

// The runs side by side; their results in order.
std::vector<CliResult> RunAll(const std::vector<CRun>& runs)
{
    std::vector<std::unique_ptr<QProcess>> procs;
    for (const CRun& run : runs) {
        procs.push_back(std::make_unique<QProcess>());
        StartCli(*procs.back(), run.args, run.strDir, run.env);
    }
    std::vector<CliResult> results;
    for (auto& p : procs)
        results.push_back(FinishCli(*p));
    return results;
}

QByteArray SetBytes(const QString& strDir)
{
    QByteArray by;
    const QStringList names = QDir(strDir).entryList(QDir::Files, QDir::Name);
    for (const QString& strName : names) {
        // The edit history holds the time of its read-out.
        if (strName.endsWith(QLatin1Char('h')))
            continue;
        QFile f(QDir(strDir).filePath(strName));
        if (f.open(QIODevice::ReadOnly))
            by += strName.toUtf8() + '\n' + f.readAll();
    }
    return by;
}

QString WithoutClockLine(const QString& strStatus)
{
    QStringList lines = strStatus.split(QLatin1Char('\n'));
    lines.removeIf([](const QString& s) { return s.startsWith(QLatin1String("clock ")); });
    return lines.join(QLatin1Char('\n'));
}

// The time of the first record of the set read out into strDir (INT64_MIN
// when there is none).
int64_t StartTime(const QString& strDir)
{
    CKVPCDoc doc;
    if (doc.OnOpenDocument(QDir(strDir).filePath(QStringLiteral("RUN.cvt"))) != 1 || doc.LoadWindow(0) != 1)
        return INT64_MIN;
    return doc.TimeSlot(0);
}

// Read-outs and status reads of several models and two fault configurations:
// through ftdi and through auto (which finds no tty here and falls back to
// ftdi) the same bytes as through tty.
TEST(CliFtdi, ReadOutsAndStatusAsThroughTty)
{
    REQUIRE_FTDI();
    const char* const configs[] = {
        "KV2 points=25",
        "KV5A points=20 open=3",
        "KV7B points=15 markat=6 large=1",
        "KV7A points=20 garbage=7",  // stray bytes after every open
        "KV5B points=20 late=3000",  // a reply 3 s late in every transaction
    };
    const size_t nConfigs = std::size(configs);
    QTemporaryDir dir;
    const QString strNoSys = dir.filePath(QStringLiteral("nosys"));
    QDir().mkpath(strNoSys);
    // Two emulators of each configuration, one read out and one asked for its
    // status, so that both go on at once.
    std::vector<std::unique_ptr<CSimPty>> readSims, statusSims;
    for (const char* psz : configs) {
        for (auto* pSims : {&readSims, &statusSims}) {
            pSims->push_back(std::make_unique<CSimPty>(QString::fromLatin1(psz).split(' ') << QStringLiteral("latency=1")));
            ASSERT_FALSE(pSims->back()->Device().isEmpty()) << psz;
        }
    }
    const QStringList backends = {QStringLiteral("tty"), QStringLiteral("ftdi"), QStringLiteral("auto")};
    auto RunOn = [&](const CSimPty& sim, const QString& strBackend, const QString& strCommand) {
        CRun run;
        run.env = CUsbStandin::ChildEnvironment(QStringLiteral("KVUSB100,tty=") + PtyPath(sim));
        run.env.insert(QStringLiteral("KVPC_SYSFS_ROOT"), strNoSys);
        run.args = QStringList{strCommand, QStringLiteral("--device"),
                               strBackend == QLatin1String("tty") ? sim.Device() : strBackend};
        return run;
    };
    // The read-out of emulator i through backend b, into a directory of its own.
    int nReadOuts = 0;
    auto ReadOutRun = [&](size_t i, qsizetype b) {
        CRun run = RunOn(*readSims[i], backends[b], QStringLiteral("readout"));
        run.strDir = dir.filePath(QStringLiteral("%1-%2-%3").arg(i).arg(backends[b]).arg(++nReadOuts));
        QDir().mkpath(run.strDir);
        run.args << QStringLiteral("-o") << QStringLiteral("RUN.cvt");
        return run;
    };
    // Runs of (emulator, backend) side by side: their sets' directories are
    // added to setDirs, their results to readouts.
    std::vector<std::vector<std::vector<QString>>> setDirs(backends.size(), std::vector<std::vector<QString>>(nConfigs));
    std::vector<std::vector<std::vector<CliResult>>> readouts(backends.size(), std::vector<std::vector<CliResult>>(nConfigs));
    auto ReadOuts = [&](const std::vector<std::pair<size_t, qsizetype>>& which) {
        std::vector<CRun> runs;
        for (const auto& [i, b] : which)
            runs.push_back(ReadOutRun(i, b));
        const std::vector<CliResult> results = RunAll(runs);
        for (size_t k = 0; k < which.size(); ++k) {
            setDirs[which[k].second][which[k].first].push_back(runs[k].strDir);
            readouts[which[k].second][which[k].first].push_back(results[k]);
        }
    };

    // One backend after the other on each emulator, the emulators side by
    // side, the status reads beside the read-outs.
    std::vector<std::vector<CliResult>> statuses(backends.size());
    for (qsizetype b = 0; b < backends.size(); ++b) {
        std::vector<CRun> runs;
        for (size_t i = 0; i < nConfigs; ++i)
            runs.push_back(RunOn(*statusSims[i], backends[b], QStringLiteral("status")));
        std::vector<QProcess> procs(runs.size());
        for (size_t i = 0; i < nConfigs; ++i)
            StartCli(procs[i], runs[i].args, runs[i].strDir, runs[i].env);
        std::vector<std::pair<size_t, qsizetype>> which;
        for (size_t i = 0; i < nConfigs; ++i)
            which.emplace_back(i, b);
        ReadOuts(which);
        for (QProcess& p : procs)
            statuses[b].push_back(FinishCli(p));
    }
    // A set's start is the logger's start plus the PC clock minus the
    // logger's, both read in whole seconds and moments apart, so any two
    // read-outs of one logger may start a second apart and differ in every
    // time they hold. A set that has no tty set of its start beside it, but
    // one a second off, is read again, both through tty and its backend.
    auto TtySetOfItsStart = [&](size_t i, qsizetype b) {
        const int64_t nStart = StartTime(setDirs[b][i].back());
        for (const QString& strTty : setDirs[0][i])
            if (StartTime(strTty) == nStart)
                return strTty;
        return QString();
    };
    auto SecondOff = [&](size_t i, qsizetype b) {
        const int64_t nStart = StartTime(setDirs[b][i].back());
        if (nStart == INT64_MIN || !TtySetOfItsStart(i, b).isEmpty())
            return false;
        for (const QString& strTty : setDirs[0][i])
            if (std::abs(StartTime(strTty) - nStart) == 1)
                return true;
        return false;
    };
    for (int nTry = 0; nTry < 3; ++nTry) {
        std::vector<std::pair<size_t, qsizetype>> tty;
        for (size_t i = 0; i < nConfigs; ++i)
            if (SecondOff(i, 1) || SecondOff(i, 2))
                tty.emplace_back(i, 0);
        if (tty.empty())
            break;
        ReadOuts(tty);
        for (qsizetype b = 1; b < backends.size(); ++b) {
            std::vector<std::pair<size_t, qsizetype>> again;
            for (size_t i = 0; i < nConfigs; ++i)
                if (SecondOff(i, b))
                    again.emplace_back(i, b);
            ReadOuts(again);
        }
    }

    for (size_t i = 0; i < nConfigs; ++i) {
        SCOPED_TRACE(configs[i]);
        for (const CliResult& r : readouts[0][i])
            ASSERT_EQ(r.nExit, 0) << r.strErr.toStdString();
        ASSERT_TRUE(SetBytes(setDirs[0][i].front()).contains("RUN.cvt\n"));
        ASSERT_EQ(statuses[0][i].nExit, 0) << statuses[0][i].strErr.toStdString();
        for (qsizetype b = 1; b < backends.size(); ++b) {
            SCOPED_TRACE(backends[b].toStdString());
            const CliResult& r = readouts[b][i].back();
            EXPECT_EQ(r.nExit, 0) << r.strErr.toStdString();
            EXPECT_EQ(r.strOut, readouts[0][i].front().strOut);
            const QString strTty = TtySetOfItsStart(i, b);
            EXPECT_EQ(SetBytes(setDirs[b][i].back()),
                      SetBytes(strTty.isEmpty() ? setDirs[0][i].front() : strTty));
            EXPECT_EQ(statuses[b][i].nExit, 0) << statuses[b][i].strErr.toStdString();
            EXPECT_EQ(WithoutClockLine(statuses[b][i].strOut), WithoutClockLine(statuses[0][i].strOut));
        }
    }
}


// A condition write, an erase and a live monitor run through ftdi, side by
// side on three converters.
TEST(CliFtdi, WriteEraseAndMonitor)
{
    REQUIRE_FTDI();
    CSimPty written({QStringLiteral("--model"), QStringLiteral("KV5A"), QStringLiteral("empty=1")});
    CSimPty erased({QStringLiteral("--model"), QStringLiteral("KV2")});
    CSimPty monitored({QStringLiteral("--model"), QStringLiteral("KV7B")});
    ASSERT_FALSE(written.Device().isEmpty());
    ASSERT_FALSE(erased.Device().isEmpty());
    ASSERT_FALSE(monitored.Device().isEmpty());
    const QProcessEnvironment env = CUsbStandin::ChildEnvironment(
        QStringLiteral("KVUSB100,tty=%1;KVUSB101,tty=%2;KVUSB102,tty=%3")
            .arg(PtyPath(written), PtyPath(erased), PtyPath(monitored)));
    QTemporaryDir dir;

    QProcess write, erase, monitor;
    StartCli(write, {QStringLiteral("write"), QStringLiteral("--device"), QStringLiteral("ftdi:KVUSB100"),
                     QStringLiteral("--number"), QStringLiteral("42"), QStringLiteral("--interval"), QStringLiteral("4")},
             QString(), env);
    StartCli(erase, {QStringLiteral("erase"), QStringLiteral("--device"), QStringLiteral("ftdi:KVUSB101"),
                     QStringLiteral("--yes")},
             QString(), env);
    StartCli(monitor, {QStringLiteral("monitor"), QStringLiteral("--device"), QStringLiteral("ftdi:KVUSB102"),
                       QStringLiteral("-o"), QStringLiteral("LIVE.cvt")},
             dir.path(), env);

    CliResult w = FinishCli(write);
    ASSERT_EQ(w.nExit, 0) << w.strErr.toStdString();
    EXPECT_TRUE(w.strOut.contains(QStringLiteral("number\t42\n"))) << w.strOut.toStdString();
    CliResult e = FinishCli(erase);
    ASSERT_EQ(e.nExit, 0) << e.strErr.toStdString();
    // What the loggers hold now, asked while the monitor goes on.
    QProcess status0, status1;
    StartCli(status0, {QStringLiteral("status"), QStringLiteral("--device"), QStringLiteral("ftdi:KVUSB100")}, QString(), env);
    StartCli(status1, {QStringLiteral("status"), QStringLiteral("--device"), QStringLiteral("ftdi:KVUSB101")}, QString(), env);

    // Three points, then the stop.
    QElapsedTimer t;
    t.start();
    QByteArray byErr;
    monitor.setReadChannel(QProcess::StandardError);
    while (!byErr.contains("計測データ数： 3") && t.elapsed() < 60000 && monitor.state() != QProcess::NotRunning) {
        monitor.waitForReadyRead(1000);
        byErr += monitor.readAllStandardError();
    }
    ASSERT_TRUE(byErr.contains("計測データ数： 3")) << byErr.constData();
    ::kill(pid_t(monitor.processId()), SIGTERM);
    CliResult m = FinishCli(monitor);
    ASSERT_EQ(m.nExit, 0) << (QString::fromUtf8(byErr) + m.strErr).toStdString();
    CKVPCDoc doc;
    ASSERT_EQ(doc.OnOpenDocument(dir.filePath(QStringLiteral("LIVE.cvt"))), 1);
    EXPECT_GE(doc.RecordCount(), 3u);
    EXPECT_EQ(doc.ModelCode(), 0x0B);

    const CliResult st0 = FinishCli(status0);
    ASSERT_EQ(st0.nExit, 0) << st0.strErr.toStdString();
    EXPECT_TRUE(st0.strOut.contains(QStringLiteral("device        42"))) << st0.strOut.toStdString();
    EXPECT_TRUE(st0.strOut.contains(QStringLiteral("recording present"))) << st0.strOut.toStdString();
    const CliResult st1 = FinishCli(status1);
    ASSERT_EQ(st1.nExit, 0) << st1.strErr.toStdString();
    EXPECT_FALSE(st1.strOut.contains(QStringLiteral("recording present"))) << st1.strOut.toStdString();
}

}  // namespace
