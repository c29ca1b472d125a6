// kvpc: the desktop program.
//
//   kvpc [--device DEV] [FILE]
//
// DEV chooses the logger's converter (auto, tty[:PATH], ftdi[:SERIAL],
// sim[:MODEL][,KEY=VALUE…]); FILE is a data set to open.
#include "app/kvpc_app.h"
#include "app/main_frame.h"
#include "link/logger_connection.h"
#include "platform/driver.h"
#include "platform/gui_draw_context.h"
#include "platform/settings.h"
#include "platform/tick_clock.h"
#include "platform/translation.h"
#include "sim/sim_driver.h"
#include "views/print_job.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFont>
#include <QLibraryInfo>
#include <QTranslator>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <cerrno>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A TCP connection to host:port within a second (a forwarded X display).
int CanConnect(const std::string& strHost, int nPort)
{
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* pList = nullptr;
    if (getaddrinfo(strHost.c_str(), std::to_string(nPort).c_str(), &hints, &pList) != 0)
        return 0;
    int bOk = 0;
    for (addrinfo* p = pList; p && !bOk; p = p->ai_next) {
        const int fd = socket(p->ai_family, p->ai_socktype | SOCK_NONBLOCK, p->ai_protocol);
        if (fd < 0)
            continue;
        if (connect(fd, p->ai_addr, p->ai_addrlen) == 0) {
            bOk = 1;
        } else if (errno == EINPROGRESS) {
            pollfd pfd{fd, POLLOUT, 0};
            int nError = 0;
            socklen_t nLen = sizeof nError;
            if (poll(&pfd, 1, 1000) == 1 && getsockopt(fd, SOL_SOCKET, SO_ERROR, &nError, &nLen) == 0 &&
                nError == 0)
                bOk = 1;
        }
        ::close(fd);
    }
    freeaddrinfo(pList);
    return bOk;
}

// Whether Qt can show a window at all: a Wayland session, a platform chosen
// explicitly (offscreen, vnc …), or an X display that is there. A local X
// display whose socket is missing would make Qt abort, so it counts as none.
int HasDisplay()
{
    for (const char* psz : {"WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* pszValue = std::getenv(psz);
        if (pszValue && *pszValue)
            return 1;
    }
    const char* pszDisplay = std::getenv("DISPLAY");
    if (!pszDisplay || !*pszDisplay)
        return 0;
    std::string str(pszDisplay);
    if (str.rfind("unix:", 0) == 0)
        str.erase(0, 4);
    const size_t nColon = str.rfind(':');
    if (nColon == std::string::npos)
        return 1;  // not a form we know: Qt finds out
    const std::string strHost = str.substr(0, nColon);
    const int nDisplay = std::atoi(str.c_str() + nColon + 1);
    if (strHost.empty()) {
        const std::string strSocket = "/tmp/.X11-unix/X" + std::to_string(nDisplay);
        return ::access(strSocket.c_str(), F_OK) == 0;
    }
    return CanConnect(strHost, 6000 + nDisplay);
}

int ArgumentsAskFor(int argc, char** argv, const char* pszOption)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], pszOption) == 0)
            return 1;
    return 0;
}

}  // namespace

const char* const kUsage =
    "Usage: kvpc [--device DEV] [FILE]\n"
    "       kvpc [--device DEV] --print FILE | --print-to PRINTER FILE\n"
    "The desktop program for the KV series of temperature data loggers.\n"
    "\n"
    "  --device DEV  the logger's converter: auto, tty[:PATH], ftdi[:SERIAL] or\n"
    "                sim[:MODEL][,KEY=VALUE...] (the built-in emulator, e.g. sim:KV7A);\n"
    "                without it KVPC_DEVICE, then the setting Settings/Device, then auto\n"
    "  FILE          a data set (.cvt, or any of its member files) to open\n"
    "  --print       print FILE on the default printer as File -> Print does\n"
    "                (the table, or the page with the value cursor) and end\n"
    "  --print-to PRINTER  the same on the printer named PRINTER\n"
    "  -h, --help    this text\n"
    "  --version     the program's version\n";

int main(int argc, char** argv)
{
    if (ArgumentsAskFor(argc, argv, "--help") || ArgumentsAskFor(argc, argv, "-h")) {
        fputs(kUsage, stdout);
        return 0;
    }
    if (ArgumentsAskFor(argc, argv, "--version")) {
        fputs("kvpc " KVPC_VERSION "\n", stdout);
        return 0;
    }
    if (!HasDisplay()) {
        fprintf(stderr,
                "kvpc needs a graphical display: start it from a desktop session, over ssh -X, or "
                "under xvfb-run; QT_QPA_PLATFORM=offscreen runs it without one\n");
        return 1;
    }

    QApplication app(argc, argv);
    ConfigureApplication();
    RegisterFontSubstitutes();
    QFont::insertSubstitution(QStringLiteral("ＭＳ ゴシック"), QStringLiteral("IPAGothic"));
    RegisterSimBackend();
    // Qt's own texts (file choosers, standard buttons) in the program's
    // language: Japanese from Qt's translations where they are installed,
    // English as Qt has them.
    QTranslator qtTranslator;
    if (InstallTranslation() == UI_JAPANESE &&
        qtTranslator.load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtTranslator);

    QCommandLineParser parser;
    QCommandLineOption deviceOption(
        QStringList() << QStringLiteral("device"),
        QStringLiteral("Logger converter: auto, tty[:PATH], ftdi[:SERIAL] or sim[:MODEL][,KEY=VALUE...]."),
        QStringLiteral("DEV"));
    parser.addOption(deviceOption);
    QCommandLineOption printOption(QStringList() << QStringLiteral("print"),
                                   QStringLiteral("Print the data set on the default printer and end."));
    QCommandLineOption printToOption(QStringList() << QStringLiteral("print-to"),
                                     QStringLiteral("Print the data set on PRINTER and end."),
                                     QStringLiteral("PRINTER"));
    parser.addOption(printOption);
    parser.addOption(printToOption);
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("Data set (.cvt) to open."),
                                 QStringLiteral("[file]"));
    if (!parser.parse(QCoreApplication::arguments())) {
        fprintf(stderr, "kvpc: %s\n%s", parser.errorText().toUtf8().constData(), kUsage);
        return 2;
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        fprintf(stderr, "kvpc: give at most one data set to open\n");
        return 2;
    }

    CAppOptions opt;
    opt.strDevice = ChooseDeviceString(parser.value(deviceOption));
    // A device string that names no backend is a usage error, said here
    // rather than as a box about a missing driver. The connection built for
    // it is the one the program runs with (on a virtual clock for
    // sim:…,virtual=1, as kvpc-cli).
    std::unique_ptr<CLoggerConnection> pConnection = CLoggerConnection::Create(opt.strDevice);
    if (!pConnection->Driver()) {
        fprintf(stderr, "kvpc: %s\n", pConnection->DriverError().toUtf8().constData());
        return 2;
    }
    if (!files.isEmpty())
        opt.strFile = files.first();
    opt.bPrint = parser.isSet(printOption) || parser.isSet(printToOption);
    opt.strPrinter = parser.value(printToOption);
    if (opt.bPrint && (files.isEmpty() || (parser.isSet(printToOption) && opt.strPrinter.isEmpty()))) {
        fprintf(stderr, "kvpc: --print and --print-to PRINTER need the data set to print\n%s", kUsage);
        return 2;
    }

    CKVPCApp kvpc;
    if (!kvpc.InitInstance(opt, std::move(pConnection)))
        return 1;
    if (opt.bPrint)
        return kvpc.PrintResult() == PRINT_DONE ? 0 : 1;
    return app.exec();
}
