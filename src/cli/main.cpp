// kvpc-cli: the logger operations of kvpc without a window.
#include "cli/cli_common.h"
#include "sim/sim_driver.h"

#include "store/set_files.h"

#include <QApplication>
#include <QCoreApplication>
#include <csignal>
#include <cstring>
#include <memory>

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
    "  sim [--model M] [KEY=VALUE...] --pty\n"
    "                                 serve the logger emulator on a pseudo-terminal;\n"
    "                                 prints the terminal's path, serves until stopped\n"
    "                                 ('kvpc-cli sim --help' lists the KEYs)\n"
    "  --help                         this text\n"
    "\n"
    "Devices (--device, else $KVPC_DEVICE, else the profile, else auto):\n"
    "  auto                     the converter by serial number on tty, then on ftdi\n"
    "  ftdi[:SERIAL]            libftdi1 (loaded at run time)\n"
    "  tty[:PATH]               a serial device such as /dev/ttyUSB0, or a pseudo-terminal\n"
    "  sim[:MODEL][,KEY=VALUE]  the built-in logger emulator, e.g. sim:KV7A\n"
    "\n"
    "Exit status: 0 success, 1 the operation failed (its message was printed), 2 usage.\n";

}  // namespace

// print and plot draw with Qt's widgets on the offscreen platform; every
// other command runs on QtCore alone and needs no display.
static int NeedsWidgets(int argc, char** argv)
{
    return argc > 1 && (std::strcmp(argv[1], "print") == 0 || std::strcmp(argv[1], "plot") == 0);
}

// Qt's notes that say nothing to a user of the command line (a missing
// runtime folder, a painter that could not begin: the command says why
// itself) are dropped; everything else goes to standard error as usual.
static void FilterQtMessages(QtMsgType type, const QMessageLogContext& context, const QString& strMessage)
{
    if (strMessage.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR")) ||
        strMessage.startsWith(QLatin1String("QPainter::begin")))
        return;
    fprintf(stderr, "%s\n", qFormatLogMessage(type, context, strMessage).toLocal8Bit().constData());
}

// A signal that ends the program takes the temporary file of an unfinished
// export or copy with it; the program then ends by the signal as before.
// (A read-out and a monitor run take SIGINT and SIGTERM as their stop
// button meanwhile.)
static void OnEndingSignal(int nSignal)
{
    RemovePendingReplaceFiles();
    std::signal(nSignal, SIG_DFL);
    std::raise(nSignal);
}

int main(int argc, char** argv)
{
    struct sigaction sa = {};
    sa.sa_handler = OnEndingSignal;
    sigemptyset(&sa.sa_mask);
    for (int nSignal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(nSignal, &sa, nullptr);
    std::unique_ptr<QCoreApplication> pApp;
    if (NeedsWidgets(argc, argv)) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qInstallMessageHandler(FilterQtMessages);
        pApp = std::make_unique<QApplication>(argc, argv);
    } else {
        pApp = std::make_unique<QCoreApplication>(argc, argv);
    }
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
    if (strCommand == QLatin1String("print"))
        return RunPrint(args);
    if (strCommand == QLatin1String("plot"))
        return RunPlot(args);
    if (strCommand == QLatin1String("write"))
        return RunWrite(args);
    if (strCommand == QLatin1String("erase"))
        return RunErase(args);
    if (strCommand == QLatin1String("monitor"))
        return RunMonitor(args);
    return Usage(QStringLiteral("unknown command \"%1\"").arg(strCommand));
}
