// Runs kvpc-cli (the program CTest names in KVPC_CLI) and collects its exit
// status and output.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

struct CliResult {
    int nExit = -1;
    QString strOut;
    QString strErr;
};

// The caller owns p and gets it back running, so several commands can overlap before FinishCli is
// called for each.
inline void StartCli(QProcess& p, const QStringList& args, const QString& strDir = QString(),
                     const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
{
    p.setProcessEnvironment(env);
    p.setProgram(QString::fromLocal8Bit(qgetenv("KVPC_CLI")));
    p.setArguments(args);
    if (!strDir.isEmpty())
        p.setWorkingDirectory(strDir);
    p.start();
}

inline CliResult FinishCli(QProcess& p)
{
    // EXPECT instead of ASSERT, because ASSERT returns without a value and this function has to
    // return one.
    EXPECT_TRUE(p.waitForFinished(120000));
    CliResult r;
    // A process ended by a signal has no exit code of its own; -1 keeps it apart from the codes
    // the commands return.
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
