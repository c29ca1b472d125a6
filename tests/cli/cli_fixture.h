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

inline void StartCli(QProcess& p, const QStringList& args, const QString& strDir = QString(),
                     const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
{
    p.setProcessEnvironment(env);
    p.setProgram(CliPath());
    p.setArguments(args);
    if (!strDir.isEmpty())
        p.setWorkingDirectory(strDir);
    p.start();
}

inline CliResult FinishCli(QProcess& p, int nTimeoutMs = 120000)
{
    EXPECT_TRUE(p.waitForFinished(nTimeoutMs)) << p.arguments().join(' ').toStdString();
    CliResult r;
    r.nExit = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.strOut = QString::fromUtf8(p.readAllStandardOutput());
    r.strErr = QString::fromUtf8(p.readAllStandardError());
    return r;
}

inline CliResult RunCli(const QStringList& args, const QString& strDir = QString(),
                        const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    StartCli(p, args, strDir, env);
    return FinishCli(p);
}

// Several runs at once (each logger exchange takes its seconds in real
// time); results in the order of the argument lists.
inline std::vector<CliResult> RunCliAll(const std::vector<QStringList>& runs, int nTimeoutMs = 120000)
{
    std::vector<std::unique_ptr<QProcess>> procs;
    for (const QStringList& args : runs) {
        procs.push_back(std::make_unique<QProcess>());
        StartCli(*procs.back(), args);
    }
    std::vector<CliResult> results;
    for (auto& p : procs)
        results.push_back(FinishCli(*p, nTimeoutMs));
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
    qint64 Pid() const { return m_proc.processId(); }

private:
    QProcess m_proc;
    QString m_strPath;
};

}  // namespace clitest
