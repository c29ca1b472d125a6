// What the user is told when the link fails: the texts of a driver that did
// not load, a port that did not open and a logger that did not answer, and
// the status read every logger command starts with.
#pragma once

#include "link/logger_link.h"

#include <QString>

class CUiServices;

// "Error: Can't Load USB.dll"
QString DriverLoadFailedText();
// "ＵＳＢポートがオープンできません" with the converters found, then the
// driver's reasons and what the user can do about them.
QString PortOpenFailedText(const CPortOpenFailure& failure);
// "ＫＶシリーズを接続して下さい。"
QString ConnectLoggerText();

// The link's busy waits shown as the wait cursor of ui (nothing when null).
void ShowLinkBusyAsWaitCursor(CLoggerLink& link, CUiServices* pUi);
// The presence check; a driver that does not load is told. True when loaded.
bool LoadLinkDriver(CLoggerLink& link, CUiServices& ui);
// Opens the port; a port that does not open is told. 1 when open.
int OpenLinkPort(CLoggerLink& link, CUiServices& ui);
// The status read: a port that does not open and a logger that does not
// answer are told. The link's result.
LinkResult CheckLoggerTold(CLoggerLink& link, CUiServices& ui, StatusBlock& block);
// After a wrapped operation: LinkNotOpened is told with the port's text,
// LinkFailed with pszFailed (UTF-8; nothing when null).
void TellLinkResult(CLoggerLink& link, CUiServices& ui, LinkResult r, const char* pszFailed);
