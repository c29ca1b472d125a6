// kvpc-cli as a child process for the end-to-end tests, and an emulator
// served on a pseudo-terminal ("kvpc-cli sim --pty") for the tty: device.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace clitest {

struct CliResult {
    int nExit = -1;
    QString strOut;
    QString strErr;
};

inline QString CliPath() { return QString::fromLocal8Bit(qgetenv("KVPC_CLI")); }

inline CliResult RunCli(const QStringList& args, int nTimeoutMs = 120000)
{
    QProcess p;
    p.setProgram(CliPath());
    p.setArguments(args);
    p.start();
    EXPECT_TRUE(p.waitForFinished(nTimeoutMs)) << args.join(' ').toStdString();
    CliResult r;
    r.nExit = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.strOut = QString::fromUtf8(p.readAllStandardOutput());
    r.strErr = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// Several runs at once (each logger exchange takes its seconds in real
// time); results in the order of the argument lists.
inline std::vector<CliResult> RunCliAll(const std::vector<QStringList>& runs, int nTimeoutMs = 120000)
{
    std::vector<std::unique_ptr<QProcess>> procs;
    for (const QStringList& args : runs) {
        procs.push_back(std::make_unique<QProcess>());
        procs.back()->setProgram(CliPath());
        procs.back()->setArguments(args);
        procs.back()->start();
    }
    std::vector<CliResult> results;
    for (size_t i = 0; i < procs.size(); ++i) {
        QProcess& p = *procs[i];
        EXPECT_TRUE(p.waitForFinished(nTimeoutMs)) << runs[i].join(' ').toStdString();
        CliResult r;
        r.nExit = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.strOut = QString::fromUtf8(p.readAllStandardOutput());
        r.strErr = QString::fromUtf8(p.readAllStandardError());
        results.push_back(r);
    }
    return results;
}

// "kvpc-cli sim ARGS --pty" for the life of the object; Device() is the
// tty: device string of its terminal ("" when it did not start).
class CSimPty {
public:
    explicit CSimPty(const QStringList& simArgs)
    {
        m_proc.setProgram(CliPath());
        m_proc.setArguments(QStringList{QStringLiteral("sim")} + simArgs + QStringList{QStringLiteral("--pty")});
        m_proc.start();
        if (m_proc.waitForStarted(10000) && m_proc.waitForReadyRead(10000))
            m_strPath = QString::fromUtf8(m_proc.readLine()).trimmed();
    }
    ~CSimPty()
    {
        m_proc.terminate();
        if (!m_proc.waitForFinished(5000)) {
            m_proc.kill();
            m_proc.waitForFinished(5000);
        }
    }
    QString Device() const { return m_strPath.isEmpty() ? QString() : QStringLiteral("tty:") + m_strPath; }

private:
    QProcess m_proc;
    QString m_strPath;
};

}  // namespace clitest
