// The converters the "auto" device can reach, found in sysfs without opening
// anything (opening through libftdi would detach the kernel's driver), and
// the texts that tell the user why an open failed and what to do about it.
#pragma once

#include "platform/driver.h"

#include <QList>
#include <QString>
#include <QStringList>

struct CConverterEntry {
    QString strBackend;  // "tty" or "ftdi"
    QString strDevice;   // device string that opens it: "tty:/dev/ttyUSB0", "ftdi:KVUSB100"
    QString strSerial;   // the USB serial number, "" when it has none
    QString strNode;     // the device node the user must be able to read and write
    int bAccess = 0;     // 1 when the user has read and write access to the node
};

using AccessCheck = int (*)(const char* pszPath, int nMode);

// tty entries for every ttyUSB, then ftdi entries for every FTDI USB device of
// the searched product ids when bWithFtdi is set. pfnAccess defaults to access(2).
QList<CConverterEntry> ListConverters(const QString& strSysfsRoot, const QString& strDevRoot,
                                      int bWithFtdi, AccessCheck pfnAccess = nullptr);
// The same on the system's roots (KVPC_SYSFS_ROOT, KVPC_DEV_ROOT), with ftdi
// entries when libftdi1 can be loaded.
QList<CConverterEntry> ListConverters();

// What the user can do about a device node they may not open.
QString AccessAdvice(const QString& strNode);
// Which converters there are, or that there are none.
QString FoundConvertersText(const QList<CConverterEntry>& list);

// The reasons and, below them, the fix: the access advice for a refused
// node, else the converters found. "" when the fault names no reason.
QString OpenFaultText(const COpenFault& fault);
