/*
 * Finds ttyUSB ports by walking a sysfs tree with plain file access. FindTtyConverters lists the
 * class directory, sorts by number, follows each port's device link and climbs from there to the
 * USB device to read its texts. PortDirOfDevice goes the other way, from a device file to its port
 * directory. Both resolve the root first, because the resolved link targets are compared with it
 * as text.
 */
#include "platform/usb_sysfs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cstdlib>

namespace {
QString EnvOr(const char* pszName, const char* pszDefault)
{
    const char* psz = std::getenv(pszName);
    // A variable that is set but empty counts as unset.
    return QString::fromLocal8Bit(psz && *psz ? psz : pszDefault);
}

// Walks up from the port's device directory to the USB device directory,
// the first one that has an idVendor attribute; "" when none is found below
// the root.
QString FindUsbDeviceDir(const QString& strStart, const QString& strRoot)
{
    const QString strPrefix = strRoot + QLatin1Char('/');
    QString strDir = strStart;
    // The prefix ends in a slash, so the climb stops before the root itself is tested. From
    // <root>/a/b/c, with idVendor in a, the loop tests c, then b, and returns <root>/a.
    while (strDir.startsWith(strPrefix)) {
        if (QFileInfo::exists(strDir + QStringLiteral("/idVendor")))
            return strDir;
        int nSlash = strDir.lastIndexOf(QLatin1Char('/'));
        if (nSlash <= 0)
            break;
        strDir.truncate(nSlash);
    }
    return QString();
}
}  // namespace

QString DefaultSysfsRoot()
{
    return EnvOr("KVPC_SYSFS_ROOT", "/sys");
}

QString DefaultDevRoot()
{
    return EnvOr("KVPC_DEV_ROOT", "/dev");
}

QString ReadSysfsAttribute(const QString& strPath)
{
    QFile file(strPath);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QByteArray by = file.read(4096);
    // Only trailing line ends and zero bytes go; spaces inside or at the end of the value stay.
    while (!by.isEmpty() && (by.back() == '\n' || by.back() == '\r' || by.back() == '\0'))
        by.chop(1);
    return QString::fromUtf8(by);
}

QString PortDirOfDevice(const QString& strSysfsRoot, const QString& strDevPath)
{
    // canonicalFilePath returns an empty string for a path that does not exist, which is how a
    // wrong root or a missing device file is noticed below.
    const QString strRoot = QFileInfo(strSysfsRoot).canonicalFilePath();
    const QString strName = QFileInfo(QFileInfo(strDevPath).canonicalFilePath()).fileName();
    if (strRoot.isEmpty() || strName.isEmpty())
        return QString();
    QString strPort = QFileInfo(strRoot + QStringLiteral("/class/tty/") + strName +
                                QStringLiteral("/device"))
                          .canonicalFilePath();
    // Accepts only a target below the root. The added slash keeps a sibling such as /sysother from
    // passing as part of /sys.
    return strPort.startsWith(strRoot + QLatin1Char('/')) ? strPort : QString();
}

QList<CTtyConverter> FindTtyConverters(const QString& strSysfsRoot, const QString& strDevRoot)
{
    QList<CTtyConverter> list;
    const QString strRoot = QFileInfo(strSysfsRoot).canonicalFilePath();
    if (strRoot.isEmpty())
        return list;
    QDir dirClass(strRoot + QStringLiteral("/class/tty"));
    const QStringList names = dirClass.entryList(QStringList{QStringLiteral("ttyUSB*")},
                                                 QDir::Dirs | QDir::Files | QDir::System |
                                                     QDir::NoDotAndDotDot);
    // At most nine digits, so toInt cannot overflow: 999999999 still fits a 32-bit int.
    static const QRegularExpression re(QStringLiteral("^ttyUSB([0-9]{1,9})$"));
    QList<QPair<int, QString>> numbered;
    for (const QString& strName : names) {
        QRegularExpressionMatch m = re.match(strName);
        if (m.hasMatch())
            numbered.append({m.captured(1).toInt(), strName});
    }
    // Pairs compare by number first and by name only for equal numbers; sorting the names as text
    // would put ttyUSB10 before ttyUSB2.
    std::sort(numbered.begin(), numbered.end());

    for (const auto& entry : numbered) {
        CTtyConverter conv;
        conv.strName = entry.second;
        conv.strDevPath = strDevRoot + QLatin1Char('/') + conv.strName;
        QString strPort = QFileInfo(dirClass.filePath(conv.strName) + QStringLiteral("/device"))
                              .canonicalFilePath();
        // A converter whose device link is missing or leads outside the root is still listed, with
        // its port directory and USB texts left empty.
        if (strPort.startsWith(strRoot + QLatin1Char('/'))) {
            conv.strPortDir = strPort;
            QString strUsb = FindUsbDeviceDir(strPort, strRoot);
            if (!strUsb.isEmpty()) {
                conv.strSerial = ReadSysfsAttribute(strUsb + QStringLiteral("/serial"));
                conv.strProduct = ReadSysfsAttribute(strUsb + QStringLiteral("/product"));
            }
        }
        list.append(conv);
    }
    return list;
}
