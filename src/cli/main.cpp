// kvpc-cli: the logger operations of kvpc without a window.
#include "cli/cli_common.h"
#include "sim/sim_driver.h"

#include <QCoreApplication>

namespace {

const char kHelp[] =
    "Usage: kvpc-cli COMMAND [OPTIONS]\n"
    "\n"
    "Commands:\n"
    "  status [--device DEV]          read the logger's condition block and print it\n"
    "  readout [--device DEV] -o SET [--export]\n"
    "                                 read the logger's recording into the data set SET\n"
    "                                 (its time file, e.g. RUN.cvt; an existing set is\n"
    "                                 overwritten); --export then exports it as text\n"
    "  export SET [-o OUT] [--first N] [--last M] [--columns LIST]\n"
    "                                 write SET as tab-separated text (default OUT: SET\n"
    "                                 with .txt; LIST: point,time,1..8; default all)\n"
    "  info SET                       print the set's measurement conditions\n"
    "  copy SET NEWSET                copy a data set (Save As)\n"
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

int main(int argc, char** argv)
{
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
    if (strCommand == QLatin1String("sim"))
        return RunSim(args);
    if (strCommand == QLatin1String("readout"))
        return RunReadOut(args);
    if (strCommand == QLatin1String("export"))
        return RunExport(args);
    if (strCommand == QLatin1String("info"))
        return RunInfo(args);
    if (strCommand == QLatin1String("copy"))
        return RunCopy(args);
    return Usage(QStringLiteral("unknown command \"%1\"").arg(strCommand));
}
