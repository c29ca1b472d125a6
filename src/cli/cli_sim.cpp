// kvpc-cli sim: serves the logger emulator on a pseudo-terminal.
#include "cli/cli_common.h"
#include "sim/pty_server.h"
#include "sim/sim_options.h"

#include <atomic>
#include <csignal>

namespace {
// Gathers the command line into one comma-separated option text, has it parsed, and passes the
// result to a pseudo-terminal server, which hands its path to a callback that prints it. The
// signal handler and the server share this stop flag, so the handlers are installed before the
// server starts.
std::atomic<int> g_stop{0};
// Only stores to the atomic: a signal handler may interrupt code at any point, so printing or
// allocating here would be unsafe.
void OnSignal(int) { g_stop = 1; }
}  // namespace

int RunSim(const QStringList& argList)
{
    CArgs args(argList);
    if (args.TakeFlag(QStringLiteral("--help"))) {
        PrintOut(QStringLiteral("Usage: kvpc-cli sim [--model M] [KEY=VALUE...] --pty\n\n") + SimOptionsHelp());
        return EXIT_OK;
    }
    QString strModel;
    if (args.TakeValue(QStringLiteral("--model"), strModel) < 0)
        return Usage(args.m_strError);
    int bPty = args.TakeFlag(QStringLiteral("--pty"));
    QStringList parts;
    if (!strModel.isEmpty())
        parts << QStringLiteral("model=") + strModel;
    // Known options are already taken, so a leftover dash means an unknown one. "--model M A=1"
    // ends as "model=M,A=1".
    for (const QString& a : args.Rest()) {
        if (a.startsWith(QLatin1Char('-')))
            return Usage(QStringLiteral("sim: unknown option \"%1\"").arg(a));
        parts << a;
    }
    if (!bPty)
        return Usage(QStringLiteral("sim: give --pty (the emulator is served on a pseudo-terminal)"));

    CSimOptions opt;
    QString strError;
    if (!ParseSimOptions(parts.join(QLatin1Char(',')), opt, &strError))
        return Usage(QStringLiteral("sim: ") + strError);

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::signal(SIGHUP, OnSignal);
    int n = RunSimPtyServer(opt, [](const QString& strPath) { PrintOut(strPath); }, &g_stop, &strError);
    if (!n) {
        PrintErr(QStringLiteral("kvpc-cli: ") + strError);
        return EXIT_FAILED;
    }
    return EXIT_OK;
}
