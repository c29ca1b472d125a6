// kvpc: the desktop program.
//
//   kvpc [--device DEV] [FILE]
//
// DEV chooses the logger's converter (auto, tty[:PATH], ftdi[:SERIAL],
// sim[:MODEL][,KEY=VALUE…]); FILE is a data set to open.
#include "app/kvpc_app.h"
#include "app/main_frame.h"
#include "platform/driver.h"
#include "platform/gui_draw_context.h"
#include "platform/settings.h"
#include "platform/tick_clock.h"
#include "sim/sim_driver.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFont>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Whether Qt can show a window at all: a display, a Wayland session, or a
// platform chosen explicitly (offscreen, vnc …).
int HasDisplay()
{
    const char* const vars[] = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
    for (const char* psz : vars) {
        const char* pszValue = std::getenv(psz);
        if (pszValue && *pszValue)
            return 1;
    }
    return 0;
}

int ArgumentsAskFor(int argc, char** argv, const char* pszOption)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], pszOption) == 0)
            return 1;
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (!HasDisplay() && !ArgumentsAskFor(argc, argv, "--help") && !ArgumentsAskFor(argc, argv, "-h")) {
        fprintf(stderr,
                "kvpc needs a graphical display: start it from a desktop session, over ssh -X, or "
                "under xvfb-run; QT_QPA_PLATFORM=offscreen runs it without one\n");
        return 1;
    }

    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QString::fromUtf8(CSettings::OrganizationName()));
    QCoreApplication::setApplicationName(QString::fromUtf8(CSettings::ApplicationName()));
    QApplication::setApplicationDisplayName(QStringLiteral("ＫＶ シリーズ用"));
    RegisterFontSubstitutes();
    QFont::insertSubstitution(QStringLiteral("ＭＳ ゴシック"), QStringLiteral("IPAGothic"));
    RegisterSimBackend();

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("KV series temperature logger host program"));
    parser.addHelpOption();
    QCommandLineOption deviceOption(
        QStringList() << QStringLiteral("device"),
        QStringLiteral("Logger converter: auto, tty[:PATH], ftdi[:SERIAL] or sim[:MODEL][,KEY=VALUE...]."),
        QStringLiteral("DEV"));
    parser.addOption(deviceOption);
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("Data set (.cvt) to open."),
                                 QStringLiteral("[file]"));
    if (!parser.parse(QCoreApplication::arguments())) {
        fprintf(stderr, "kvpc: %s\n", parser.errorText().toUtf8().constData());
        return 2;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        fputs(parser.helpText().toUtf8().constData(), stdout);
        return 0;
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        fprintf(stderr, "kvpc: give at most one data set to open\n");
        return 2;
    }

    CAppOptions opt;
    opt.strDevice = ChooseDeviceString(parser.value(deviceOption));
    {
        // A device string that names no backend is a usage error, said here
        // rather than as a box about a missing driver.
        CRealClock clock;
        QString strError;
        if (!CreateDriver(opt.strDevice, &clock, &strError)) {
            fprintf(stderr, "kvpc: %s\n", strError.toUtf8().constData());
            return 2;
        }
    }
    if (!files.isEmpty())
        opt.strFile = files.first();

    CKVPCApp kvpc;
    if (!kvpc.InitInstance(opt))
        return 1;
    return app.exec();
}
