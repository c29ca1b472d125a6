// USB serial converters as the kernel shows them in sysfs: every ttyUSB<n> of
// <sysfs>/class/tty with the serial number and product text of the USB device
// it belongs to. Both roots can be moved (KVPC_SYSFS_ROOT, KVPC_DEV_ROOT), so
// that tests can work on a tree of their own.
#pragma once

#include <QList>
#include <QString>

struct CTtyConverter {
    QString strName;        // "ttyUSB0"
    QString strDevPath;     // "<dev root>/ttyUSB0"
    QString strPortDir;     // the port's device directory (holds latency_timer), "" if none
    QString strSerial;      // the USB device's "serial" attribute, "" when it has none
    QString strProduct;     // the USB device's "product" attribute, "" when it has none
};

// KVPC_SYSFS_ROOT when set, else "/sys".
QString DefaultSysfsRoot();
// KVPC_DEV_ROOT when set, else "/dev".
QString DefaultDevRoot();

// All ttyUSB converters, ordered by their number (ttyUSB2 before ttyUSB10).
QList<CTtyConverter> FindTtyConverters(const QString& strSysfsRoot, const QString& strDevRoot);

// The port's device directory of the tty a device file leads to (symbolic
// links such as /dev/serial/by-id/… followed), "" when sysfs has none.
QString PortDirOfDevice(const QString& strSysfsRoot, const QString& strDevPath);

// Reads a sysfs attribute without its trailing line end ("" when missing).
QString ReadSysfsAttribute(const QString& strPath);
