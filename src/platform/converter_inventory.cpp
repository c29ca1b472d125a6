/*
 * Finds the USB converters that could be opened, records for each whether this user may read and
 * write its device node, and words the advice shown when an open fails. The tty devices come
 * first, then, if asked for, the USB devices whose vendor and product numbers are searched for.
 * The sysfs root, device root and access check are passed in; the overload without arguments
 * supplies the system's own. OpenFaultText picks one piece of advice from a fault and falls back
 * on a fresh listing.
 */
#include "platform/converter_inventory.h"

#include "platform/ftdi_driver.h"
#include "platform/translation.h"
#include "platform/usb_sysfs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
int AccessDefault(const char* pszPath, int nMode)
{
    return ::access(pszPath, nMode);
}

int HasAccess(AccessCheck pfnAccess, const QString& strNode)
{
    const QByteArray by = QFile::encodeName(strNode);
    // Both rights must be granted together; a node that doesn't exist counts as no access too.
    // access() judges by the real user id, not the effective one.
    return pfnAccess(by.constData(), R_OK | W_OK) == 0 ? 1 : 0;
}

int IsSearchedProduct(const QString& strVendor, const QString& strProduct)
{
    bool bOk = false;
    // sysfs writes the ids in hexadecimal without a prefix: "0403" is 0x403, or 1027. Text that
    // doesn't parse gives 0 and clears bOk.
    if (strVendor.toInt(&bOk, 16) != kFtdiVendorId || !bOk)
        return 0;
    const int nProduct = strProduct.toInt(&bOk, 16);
    if (!bOk)
        return 0;
    for (int n : kFtdiProductIds)
        if (n == nProduct)
            return 1;
    return 0;
}

}  // namespace

// The two passes are not matched against each other: a converter found by both is listed twice, as
// a tty and as a USB device, each entry with its own node and access result.
QList<CConverterEntry> ListConverters(const QString& strSysfsRoot, const QString& strDevRoot,
                                      int bWithFtdi, AccessCheck pfnAccess)
{
    if (!pfnAccess)
        pfnAccess = AccessDefault;
    QList<CConverterEntry> list;
    for (const CTtyConverter& conv : FindTtyConverters(strSysfsRoot, strDevRoot)) {
        CConverterEntry e;
        e.strBackend = QStringLiteral("tty");
        e.strDevice = QStringLiteral("tty:") + conv.strDevPath;
        e.strSerial = conv.strSerial;
        e.strNode = conv.strDevPath;
        e.bAccess = HasAccess(pfnAccess, e.strNode);
        list.append(e);
    }
    if (!bWithFtdi)
        return list;
    // USB devices as /sys/bus/usb/devices lists them ("1-1", "2-1.4"; the
    // interfaces "1-1:1.0" and the root hubs "usb1" are skipped).
    QDir dir(strSysfsRoot + QStringLiteral("/bus/usb/devices"));
    QStringList names = dir.entryList(QDir::Dirs | QDir::Files | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& strName : names) {
        if (strName.contains(QLatin1Char(':')) || strName.startsWith(QLatin1String("usb")))
            continue;
        const QString strDir = dir.filePath(strName);
        if (!IsSearchedProduct(ReadSysfsAttribute(strDir + QStringLiteral("/idVendor")),
                               ReadSysfsAttribute(strDir + QStringLiteral("/idProduct"))))
            continue;
        bool bBus = false, bDev = false;
        const int nBus = ReadSysfsAttribute(strDir + QStringLiteral("/busnum")).toInt(&bBus);
        const int nDev = ReadSysfsAttribute(strDir + QStringLiteral("/devnum")).toInt(&bDev);
        // Without both numbers the node's path can't be formed, so the device is left out.
        if (!bBus || !bDev)
            continue;
        CConverterEntry e;
        e.strBackend = QStringLiteral("ftdi");
        e.strSerial = ReadSysfsAttribute(strDir + QStringLiteral("/serial"));
        // Without a serial number the name is plain "ftdi", so two such devices get the same one.
        e.strDevice = e.strSerial.isEmpty() ? QStringLiteral("ftdi") : QStringLiteral("ftdi:") + e.strSerial;
        // Bus and device are padded to three digits: bus 1, device 12 ends in "/bus/usb/001/012".
        e.strNode = QStringLiteral("%1/bus/usb/%2/%3")
                        .arg(strDevRoot)
                        .arg(nBus, 3, 10, QLatin1Char('0'))
                        .arg(nDev, 3, 10, QLatin1Char('0'));
        e.bAccess = HasAccess(pfnAccess, e.strNode);
        list.append(e);
    }
    return list;
}

QList<CConverterEntry> ListConverters()
{
    CFtdiDriver ftdi(QString(), nullptr);
    // USB entries are listed only if the library that would open them can be loaded.
    return ListConverters(DefaultSysfsRoot(), DefaultDevRoot(), ftdi.CanLoadLibrary());
}

QString AccessAdvice(const QString& strNode)
{
    QString str = Tr(QStringLiteral(
        "変換器をこのユーザーが使えるようにするには、udev 規則 60-kvpc.rules を入れて"
        "（kvpc パッケージと root での \"make install\" が入れます）、"
        "変換器を抜いてから差し直してください。"));
    struct stat st {};
    const QByteArray by = QFile::encodeName(strNode);
    // Joining a group is suggested only if the node exists and its group isn't root's (gid 0);
    // otherwise the udev advice stands alone.
    if (::stat(by.constData(), &st) == 0 && st.st_gid != 0) {
        if (const group* pGroup = ::getgrgid(st.st_gid)) {
            const QString strGroup = QString::fromLocal8Bit(pGroup->gr_name);
            str += Tr(QStringLiteral("または %1 のグループに入ってから（sudo usermod -aG %2 $USER）、"
                                  "ログインし直してください。"))
                       .arg(strNode, strGroup);
        }
    }
    return str;
}

QString FoundConvertersText(const QList<CConverterEntry>& list)
{
    if (list.isEmpty())
        return Tr(QStringLiteral("変換器が見つかりません。USB シリアル変換器（/dev/ttyUSB*）も FTDI の USB 装置"
                              "（%1）も接続されていません。ケーブルと変換器を確かめてください。"))
            .arg(FtdiProductsText());
    QStringList items;
    for (const CConverterEntry& e : list) {
        QString str = e.strDevice;
        // An ftdi entry's device name already carries the serial number.
        if (e.strBackend == QLatin1String("tty") && !e.strSerial.isEmpty())
            str += QStringLiteral(" (") + e.strSerial + QLatin1Char(')');
        if (!e.bAccess)
            str += Tr(QStringLiteral("（アクセス権なし）"));
        items << str;
    }
    return Tr(QStringLiteral("見つかった変換器：%1。--device で選んでください。")).arg(items.join(QStringLiteral("、")));
}

QString OpenFaultText(const COpenFault& fault)
{
    if (fault.listReasons.isEmpty())
        return QString();
    QString str = fault.listReasons.join(QLatin1Char('\n'));
    str += QLatin1Char('\n');
    // A denied node outranks a busy one when the fault holds both. With neither, the converters
    // are searched for again, so the text shows what is connected now.
    if (!fault.strDeniedNode.isEmpty())
        str += AccessAdvice(fault.strDeniedNode);
    else if (!fault.strBusyNode.isEmpty())
        str += Tr(QStringLiteral("%1 は他のプログラム（同じ変換器を使う kvpc、kvpc-cli や端末プログラム）が"
                              "使用中です。終わってからやり直してください。"))
                   .arg(fault.strBusyNode);
    else
        str += FoundConvertersText(ListConverters());
    return str;
}
