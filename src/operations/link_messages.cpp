/*
 * Turns the outcomes of link calls into message boxes and hands the results back, so that callers
 * need only branch on them. Text builders are kept apart from the functions that show them. A port
 * failure is read from the link's last open failure, so it has to be told before another open
 * replaces it. A link that is not in the Closed state gets no port message.
 */
#include "operations/link_messages.h"

#include "platform/converter_inventory.h"
#include "platform/ui_services.h"

QString DriverLoadFailedText()
{
    return QStringLiteral("Error: Can't Load USB.dll");
}

QString PortOpenFailedText(const CPortOpenFailure& failure)
{
    // The fixed first line (with the converters' descriptions and count when
    // there are any), then the system's reason and what the user can do.
    QString strMessage = QStringLiteral("ＵＳＢポートがオープンできません");
    // The list follows the first line without a break: descriptions A and B with a count of 2 add
    // "A:B:2".
    if (failure.dwCount > 0)
        strMessage += failure.strDescription[0] + QLatin1Char(':') + failure.strDescription[1] + QLatin1Char(':') +
                      QString::number(failure.dwCount);
    const QString strDetail = OpenFaultText(failure.fault);
    if (!strDetail.isEmpty())
        strMessage += QLatin1Char('\n') + strDetail;
    return strMessage;
}

QString ConnectLoggerText()
{
    return QStringLiteral("ＫＶシリーズを接続して下さい。");
}

void ShowLinkBusyAsWaitCursor(CLoggerLink& link, CUiServices* pUi)
{
    // The hook keeps the bare pointer, so ui must outlive it or be detached first by a call with
    // null.
    if (!pUi) {
        link.SetBusyHook(nullptr);
        return;
    }
    link.SetBusyHook([pUi](bool bBusy) {
        if (bBusy)
            pUi->BeginWaitCursor();
        else
            pUi->EndWaitCursor();
    });
}

bool LoadLinkDriver(CLoggerLink& link, CUiServices& ui)
{
    if (link.LoadDriver())
        return true;
    ui.MessageBox(DriverLoadFailedText());
    return false;
}

int OpenLinkPort(CLoggerLink& link, CUiServices& ui)
{
    if (link.OpenLoggerPort())
        return 1;
    // A link without a driver has nothing to open and nothing to list.
    if (link.State() == ELinkState::Closed)
        ui.MessageBox(PortOpenFailedText(link.LastOpenFailure()));
    return 0;
}

void TellLinkResult(CLoggerLink& link, CUiServices& ui, LinkResult r, const char* pszFailed)
{
    if (r == LinkNotOpened && link.State() == ELinkState::Closed)
        ui.MessageBox(PortOpenFailedText(link.LastOpenFailure()));
    else if (r == LinkFailed && pszFailed)
        ui.MessageBox(QString::fromUtf8(pszFailed));
}

LinkResult CheckLoggerTold(CLoggerLink& link, CUiServices& ui, StatusBlock& block)
{
    const LinkResult r = link.CheckLogger(block);
    if (r == LinkNotOpened)
        TellLinkResult(link, ui, r, nullptr);
    else if (r < 1)
        ui.MessageBox(ConnectLoggerText());
    return r;
}
