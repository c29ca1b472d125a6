// kvpc-cli-draw: the commands of kvpc-cli that draw (print, plot, report), in a
// program of their own so that kvpc-cli links only QtCore. kvpc-cli runs it
// in its own place with the same arguments: "kvpc-cli-draw print SET -o …".
// They draw with Qt's widgets on the offscreen platform and need no display.
#include "cli/cli_common.h"
#include "cli/cli_help.h"
#include "platform/settings.h"
#include "platform/translation.h"
#include "sim/sim_driver.h"

#include <QApplication>
#include <cstdio>

namespace {

// Qt's notes that say nothing to a user of the command line (a missing
// runtime folder, a painter that could not begin: the command says why
// itself) are dropped; everything else goes to standard error as usual.
void FilterQtMessages(QtMsgType type, const QMessageLogContext& context, const QString& strMessage)
{
    if (strMessage.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR")) ||
        strMessage.startsWith(QLatin1String("QPainter::begin")))
        return;
    fprintf(stderr, "%s\n", qFormatLogMessage(type, context, strMessage).toLocal8Bit().constData());
}

struct CDrawingCommand {
    const char* pszName;
    int (*pRun)(const QStringList& args);
};
const CDrawingCommand kCommands[] = {
    {"print", RunPrint},
    {"plot", RunPlot},
    {"report", RunReport},
};

}  // namespace

int main(int argc, char** argv)
{
    InstallEndingSignals();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(FilterQtMessages);
    QApplication app(argc, argv);
    InstallTranslation();
    RegisterSimBackend();
    QStringList args = QCoreApplication::arguments().mid(1);
    const QString strCommand = args.isEmpty() ? QString() : args.takeFirst();
    for (const CDrawingCommand& c : kCommands)
        if (strCommand == QLatin1String(c.pszName)) {
            // Drawing reads sets only: the settings stay as they are.
            const CCommandHelp* pHelp = FindCommandHelp(strCommand);
            CSettings::SetReadOnly(!pHelp || pHelp->bReadOnly);
            return c.pRun(args);
        }
    return Usage(QStringLiteral("kvpc-cli-draw runs the drawing commands of kvpc-cli (print, plot, report); "
                                "use kvpc-cli"));
}
