// kvpc-cli: the logger operations of kvpc without a window.
#include "cli/cli_common.h"
#include "sim/sim_driver.h"

#include <QCoreApplication>
#include <cerrno>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

const char kHelp[] =
    "Usage: kvpc-cli COMMAND [OPTIONS]\n"
    "\n"
    "Commands:\n"
    "  status [--device DEV]          read the logger's condition block and print it\n"
    "  devices                        list the converters auto can see: backend, device\n"
    "                                 string, serial number, ok or no-access (for you)\n"
    "  readout [--device DEV] -o SET [--export]\n"
    "                                 read the logger's recording into the data set SET\n"
    "                                 (its time file, e.g. RUN.cvt; an existing set is\n"
    "                                 overwritten); --export then exports it as text\n"
    "  export SET [-o OUT] [--first N] [--last M] [--columns LIST] [--csv]\n"
    "                                 write SET as tab-separated text (default OUT: SET\n"
    "                                 with .txt; LIST: point,time,1..8; default all);\n"
    "                                 --csv: RFC 4180 CSV in UTF-8 with a header row, ISO\n"
    "                                 8601 times, plain numbers (default OUT: SET with .csv)\n"
    "  conditions [--device DEV]      print what the logger's condition dialog shows\n"
    "                                 when it opens, as label<TAB>value lines\n"
    "  info SET                       print the set's measurement conditions\n"
    "  write [--device DEV] [--stored 1|2] [--channels all|4|2|1] [--use 1,2,...]\n"
    "        [--sensor CH=INDEX]... [--interval INDEX|none] [--start Y,M,D,h,m,s|none]\n"
    "        [--number N] [--sync off|level-low|level-high|trigger-low|trigger-high]\n"
    "        [--hz 50|60] [--trigger off|TEMP:rise|TEMP:fall] [--store 1|2] [--reset] [--yes]\n"
    "                                 set the logger's operating conditions (and its clock)\n"
    "                                 as the model's condition dialog would: the logger's\n"
    "                                 conditions (or stored set 1 or 2) with the options\n"
    "                                 applied; INDEX counts the dialog's list entries from 0;\n"
    "                                 --store keeps the result as stored set 1 or 2;\n"
    "                                 --reset erases the logger first (needs --yes);\n"
    "                                 prints the conditions written\n"
    "  erase [--device DEV] [--yes]   erase the logger's memory (--yes when it holds data)\n"
    "  monitor [--device DEV] -o SET [--stored 1|2] [--interval INDEX] [--time-axis INDEX]\n"
    "          [--points N] [--export]\n"
    "                                 run the logger as a live recorder into the set SET:\n"
    "                                 the monitor conditions of the last start with this\n"
    "                                 model (or stored set 1 or 2), INDEX an entry 0..14 of\n"
    "                                 the dialog's lists; the first sample after 15 s, every\n"
    "                                 point on disk as it is taken; ends after N points\n"
    "                                 (at most 32768) or on SIGINT/SIGTERM; --export then\n"
    "                                 exports the set as the automatic text export does\n"
    "  copy SET NEWSET                copy a data set (Save As)\n"
    "  print SET -o OUT.pdf [--mode table|graph] [--cursor N] [--size PERCENT]\n"
    "                                 print SET into a PDF as kvpc prints it: the table\n"
    "                                 (conditions page, 50 records a page) or the graph;\n"
    "                                 --cursor N: the value cursor on record N; the page\n"
    "                                 layout of Print Setup, else A4 portrait\n"
    "  plot SET -o OUT.png|OUT.pdf [--size PERCENT] [--first N] [--last M]\n"
    "                                 draw the graph as the window shows it (96 dpi);\n"
    "                                 records N..M (M may pass the last record)\n"
    "  stats SET [--first N] [--last M] [--limits CH:LO:HI,...] [--mkt-dh KJ] [--json]\n"
    "                                 statistics per channel: min, max, mean, SD, MKT,\n"
    "                                 excursions outside the limits ('stats --help')\n"
    "  sim [--model M] [KEY=VALUE...] --pty\n"
    "                                 serve the logger emulator on a pseudo-terminal;\n"
    "                                 prints the terminal's path, serves until stopped\n"
    "                                 ('kvpc-cli sim --help' lists the KEYs)\n"
    "  --help                         this text\n"
    "  --version                      the program's version\n"
    "\n"
    "Devices (--device, else $KVPC_DEVICE, else the profile, else auto):\n"
    "  auto                     the converter by serial number on tty, then on ftdi\n"
    "  ftdi[:SERIAL]            libftdi1 (loaded at run time)\n"
    "  tty[:PATH]               a serial device such as /dev/ttyUSB0, or a pseudo-terminal\n"
    "  sim[:MODEL][,KEY=VALUE]  the built-in logger emulator, e.g. sim:KV7A\n"
    "\n"
    "Exit status: 0 success, 1 the operation failed (its message was printed), 2 usage.\n";

}  // namespace

// The commands that draw (print, plot) run in the drawing helper, which
// links Qt's widgets and print support; kvpc-cli itself links only QtCore,
// so every other command starts without loading them.
static const char* const kDrawingCommands[] = {"print", "plot"};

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

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        fputs("kvpc-cli " KVPC_VERSION "\n", stdout);
        return EXIT_OK;
    }
    if (argc > 1 && IsDrawingCommand(argv[1]))
        return RunDrawingHelper(argv);
    InstallEndingSignals();
    QCoreApplication app(argc, argv);
    RegisterSimBackend();
    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty())
        return Usage(QStringLiteral("no command given"));
    QString strCommand = args.takeFirst();
    if (strCommand == QLatin1String("--help") || strCommand == QLatin1String("-h") ||
        strCommand == QLatin1String("help")) {
        fputs(kHelp, stdout);
        return EXIT_OK;
    }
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
    return Usage(QStringLiteral("unknown command \"%1\"").arg(strCommand));
}
