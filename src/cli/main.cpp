// kvpc-cli: the logger operations of kvpc without a window.
#include "cli/cli_common.h"
#include "cli/cli_help.h"
#include "platform/settings.h"
#include "platform/translation.h"
#include "sim/sim_driver.h"

#include <QCoreApplication>
#include <cerrno>
#include <cstring>
#include <string>
#include <unistd.h>


// The commands that draw (print, plot, report) run in the drawing helper, which
// links Qt's widgets and print support; kvpc-cli itself links only QtCore,
// so every other command starts without loading them.
static const char* const kDrawingCommands[] = {"print", "plot", "report"};

static int IsDrawingCommand(const char* pszCommand)
{
    for (const char* psz : kDrawingCommands)
        if (std::strcmp(pszCommand, psz) == 0)
            return 1;
    return 0;
}

// The drawing helper: installed under the library-executable folder, or in
// the build tree beside kvpc-cli.
static std::string FindDrawingHelper()
{
    char szSelf[4096];
    const ssize_t n = readlink("/proc/self/exe", szSelf, sizeof szSelf - 1);
    if (n <= 0)
        return std::string();
    szSelf[n] = '\0';
    std::string strDir(szSelf);
    strDir.erase(strDir.rfind('/') + 1);
    for (const std::string& str : {strDir + KVPC_DRAW_HELPER_FROM_BIN, strDir + "kvpc-cli-draw"})
        if (::access(str.c_str(), X_OK) == 0)
            return str;
    return std::string();
}

// Replaces this process by the drawing helper with the same arguments;
// returns only when that fails (message said).
static int RunDrawingHelper(char** argv)
{
    const std::string strHelper = FindDrawingHelper();
    if (!strHelper.empty()) {
        execv(strHelper.c_str(), argv);
        fprintf(stderr, "kvpc-cli: %s: the drawing helper %s cannot be started: %s\n", argv[1], strHelper.c_str(),
                std::strerror(errno));
    } else {
        fprintf(stderr, "kvpc-cli: %s: the drawing helper kvpc-cli-draw is not installed beside kvpc-cli\n",
                argv[1]);
    }
    return EXIT_FAILED;
}

static int RunCommand(int argc, char** argv);

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        fputs("kvpc-cli " KVPC_VERSION "\n", stdout);
        return EXIT_OK;
    }
    // A command's help needs neither the drawing helper nor the settings.
    if (argc > 2) {
        const CCommandHelp* pHelp = FindCommandHelp(QString::fromLocal8Bit(argv[1]));
        QStringList rest;
        for (int i = 2; i < argc; ++i)
            rest << QString::fromLocal8Bit(argv[i]);
        if (pHelp && !pHelp->bOwnHelp && AsksForHelp(rest)) {
            fputs(CommandHelpText(*pHelp).toUtf8().constData(), stdout);
            return EXIT_OK;
        }
        // Commands with a help of their own are asked in their own words.
        if (pHelp && pHelp->bOwnHelp && AsksForHelp(rest)) {
            static char szHelp[] = "--help";
            char* helpArgv[] = {argv[0], argv[1], szHelp, nullptr};
            argv = helpArgv;
            argc = 3;
            return RunCommand(argc, argv);
        }
    }
    return RunCommand(argc, argv);
}

static int RunCommand(int argc, char** argv)
{
    if (argc > 1 && IsDrawingCommand(argv[1]))
        return RunDrawingHelper(argv);
    InstallEndingSignals();
    QCoreApplication app(argc, argv);
    InstallTranslation();
    RegisterSimBackend();
    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty())
        return Usage(QStringLiteral("no command given"));
    QString strCommand = args.takeFirst();
    if (strCommand == QLatin1String("--help") || strCommand == QLatin1String("-h") ||
        strCommand == QLatin1String("help")) {
        fputs(OverviewHelp().toUtf8().constData(), stdout);
        return EXIT_OK;
    }
    if (const CCommandHelp* pHelp = FindCommandHelp(strCommand))
        CSettings::SetReadOnly(pHelp->bReadOnly);
    if (strCommand == QLatin1String("status"))
        return RunStatus(args);
    if (strCommand == QLatin1String("devices"))
        return RunDevices(args);
    if (strCommand == QLatin1String("sim"))
        return RunSim(args);
    if (strCommand == QLatin1String("readout"))
        return RunReadOut(args);
    if (strCommand == QLatin1String("export"))
        return RunExport(args);
    if (strCommand == QLatin1String("conditions"))
        return RunConditions(args);
    if (strCommand == QLatin1String("info"))
        return RunInfo(args);
    if (strCommand == QLatin1String("copy"))
        return RunCopy(args);
    if (strCommand == QLatin1String("write"))
        return RunWrite(args);
    if (strCommand == QLatin1String("erase"))
        return RunErase(args);
    if (strCommand == QLatin1String("monitor"))
        return RunMonitor(args);
    if (strCommand == QLatin1String("stats"))
        return RunStats(args);
    if (strCommand == QLatin1String("edit"))
        return RunEdit(args);
    if (strCommand == QLatin1String("history"))
        return RunHistory(args);
    if (strCommand == QLatin1String("verify"))
        return RunVerify(args);
    return Usage(QStringLiteral("unknown command \"%1\"").arg(strCommand));
}
