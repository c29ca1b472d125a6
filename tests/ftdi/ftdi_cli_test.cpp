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
#include <csignal>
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

// Read-outs and status reads of several models and a fault configuration:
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
    };
    QTemporaryDir dir;
    const QString strNoSys = dir.filePath(QStringLiteral("nosys"));
    QDir().mkpath(strNoSys);
    std::vector<std::unique_ptr<CSimPty>> sims;
    for (const char* psz : configs) {
        sims.push_back(std::make_unique<CSimPty>(QString::fromLatin1(psz).split(' ') << QStringLiteral("latency=1")));
        ASSERT_FALSE(sims.back()->Device().isEmpty()) << psz;
    }
    // One backend after the other on each emulator, the emulators side by side.
    const QStringList backends = {QStringLiteral("tty"), QStringLiteral("ftdi"), QStringLiteral("auto")};
    std::vector<std::vector<CliResult>> readouts, statuses;
    for (const QString& strBackend : backends) {
        for (const char* pszCommand : {"readout", "status"}) {
            std::vector<CRun> runs;
            for (size_t i = 0; i < sims.size(); ++i) {
                CRun run;
                run.env = CUsbStandin::ChildEnvironment(QStringLiteral("KVUSB100,tty=") + PtyPath(*sims[i]));
                run.env.insert(QStringLiteral("KVPC_SYSFS_ROOT"), strNoSys);
                const QString strDevice = strBackend == QLatin1String("tty") ? sims[i]->Device() : strBackend;
                run.args = QStringList{QString::fromLatin1(pszCommand), QStringLiteral("--device"), strDevice};
                if (QLatin1String(pszCommand) == QLatin1String("readout")) {
                    run.strDir = dir.filePath(QStringLiteral("%1-%2").arg(i).arg(strBackend));
                    QDir().mkpath(run.strDir);
                    run.args << QStringLiteral("-o") << QStringLiteral("RUN.cvt");
                }
                runs.push_back(run);
            }
            (QLatin1String(pszCommand) == QLatin1String("readout") ? readouts : statuses).push_back(RunAll(runs));
        }
    }
    for (size_t i = 0; i < sims.size(); ++i) {
        SCOPED_TRACE(configs[i]);
        const QByteArray byTty = SetBytes(dir.filePath(QStringLiteral("%1-tty").arg(i)));
        ASSERT_EQ(readouts[0][i].nExit, 0) << readouts[0][i].strErr.toStdString();
        ASSERT_TRUE(byTty.contains("RUN.cvt\n"));
        for (qsizetype b = 1; b < backends.size(); ++b) {
            SCOPED_TRACE(backends[b].toStdString());
            EXPECT_EQ(readouts[b][i].nExit, 0) << readouts[b][i].strErr.toStdString();
            EXPECT_EQ(readouts[b][i].strOut, readouts[0][i].strOut);
            EXPECT_EQ(SetBytes(dir.filePath(QStringLiteral("%1-%2").arg(i).arg(backends[b]))), byTty);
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
    EXPECT_GE(doc.m_nRecordCount, 3u);
    EXPECT_EQ(doc.m_nModelCode, 0x0B);

    CliResult w = FinishCli(write);
    ASSERT_EQ(w.nExit, 0) << w.strErr.toStdString();
    EXPECT_TRUE(w.strOut.contains(QStringLiteral("number\t42\n"))) << w.strOut.toStdString();
    CliResult e = FinishCli(erase);
    ASSERT_EQ(e.nExit, 0) << e.strErr.toStdString();

    // What the loggers hold now.
    const std::vector<CliResult> st = RunAll({
        {{QStringLiteral("status"), QStringLiteral("--device"), QStringLiteral("ftdi:KVUSB100")}, QString(), env},
        {{QStringLiteral("status"), QStringLiteral("--device"), QStringLiteral("ftdi:KVUSB101")}, QString(), env},
    });
    ASSERT_EQ(st[0].nExit, 0) << st[0].strErr.toStdString();
    EXPECT_TRUE(st[0].strOut.contains(QStringLiteral("device        42"))) << st[0].strOut.toStdString();
    EXPECT_TRUE(st[0].strOut.contains(QStringLiteral("recording present"))) << st[0].strOut.toStdString();
    ASSERT_EQ(st[1].nExit, 0) << st[1].strErr.toStdString();
    EXPECT_FALSE(st[1].strOut.contains(QStringLiteral("recording present"))) << st[1].strOut.toStdString();
}

}  // namespace
