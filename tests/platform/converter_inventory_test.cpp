// The converters "auto" can see, read from a fake sysfs tree, and the texts
// built from them.
#include "platform/converter_inventory.h"
#include "platform/tty_driver.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <unistd.h>

namespace {

// Makes the folders above the file as well, so a tree can be built from its leaves. A failed
// assertion ends this helper but not the calling test.
void Write(const QString& strPath, const QByteArray& by)
{
    QDir().mkpath(QFileInfo(strPath).path());
    QFile f(strPath);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(by);
}

// A USB device directory with the attributes the kernel gives it.
void UsbDevice(const QString& strDir, const char* pszVendor, const char* pszProduct, int nBus, int nDev,
               const char* pszSerial)
{
    // Values end in a newline as in sysfs, while the expected results have none. The ids are hex
    // text, the bus and device numbers decimal.
    Write(strDir + QStringLiteral("/idVendor"), QByteArray(pszVendor) + "\n");
    Write(strDir + QStringLiteral("/idProduct"), QByteArray(pszProduct) + "\n");
    Write(strDir + QStringLiteral("/busnum"), QByteArray::number(nBus) + "\n");
    Write(strDir + QStringLiteral("/devnum"), QByteArray::number(nDev) + "\n");
    // A null serial leaves the file out, as the kernel does for a device that reports none.
    if (pszSerial)
        Write(strDir + QStringLiteral("/serial"), QByteArray(pszSerial) + "\n");
}

// The class entry of a tty whose "device" is the port directory strPort.
void TtyOf(const QString& strSys, const QString& strPort)
{
    // Named after the last part of strPort: ".../ttyUSB0" gives class/tty/ttyUSB0, whose device
    // link leads back to the port and so to the USB device above it.
    const QString strClass = strSys + QStringLiteral("/class/tty/") + QFileInfo(strPort).fileName();
    QDir().mkpath(strClass);
    ASSERT_EQ(::symlink(QFile::encodeName(strPort).constData(),
                        QFile::encodeName(strClass + QStringLiteral("/device")).constData()),
              0);
}

// Takes the place of access(): nodes on bus 2 are refused with EACCES and others granted. The
// nodes need not exist, and the test creates none.
int AccessDenyingBus2(const char* pszPath, int)
{
    if (QString::fromLocal8Bit(pszPath).contains(QLatin1String("/bus/usb/002/"))) {
        errno = EACCES;
        return -1;
    }
    return 0;
}

TEST(ConverterInventory, TtysThenFtdiDevicesWithTheirAccess)
{
    QTemporaryDir dir;
    const QString strSys = dir.filePath(QStringLiteral("sys"));
    const QString strDev = dir.filePath(QStringLiteral("dev"));
    const QString strBus = strSys + QStringLiteral("/bus/usb/devices/");
    // 1-1: an FT232R on the kernel's driver (ttyUSB0); 2-1: an FT230X with
    // no tty; 1-2: another vendor's converter (ttyUSB1); 1-3: an FTDI
    // product the backend does not search; 1-1:1.0 an interface, usb1 a hub.
    UsbDevice(strBus + QStringLiteral("1-1"), "0403", "6001", 1, 4, "KVUSB100");
    QDir().mkpath(strBus + QStringLiteral("1-1/1-1:1.0/ttyUSB0"));
    TtyOf(strSys, strBus + QStringLiteral("1-1/1-1:1.0/ttyUSB0"));
    UsbDevice(strBus + QStringLiteral("2-1"), "0403", "6015", 2, 7, nullptr);
    UsbDevice(strBus + QStringLiteral("1-2"), "067b", "2303", 1, 5, "X1");
    QDir().mkpath(strBus + QStringLiteral("1-2/1-2:1.0/ttyUSB1"));
    TtyOf(strSys, strBus + QStringLiteral("1-2/1-2:1.0/ttyUSB1"));
    UsbDevice(strBus + QStringLiteral("1-3"), "0403", "6666", 1, 6, "Y");
    UsbDevice(strBus + QStringLiteral("1-1:1.0"), "0403", "6001", 1, 4, nullptr);
    UsbDevice(strBus + QStringLiteral("usb1"), "1d6b", "0002", 1, 1, nullptr);

    const QList<CConverterEntry> list = ListConverters(strSys, strDev, 1, AccessDenyingBus2);
    struct Want {
        const char* pszBackend;
        QString strDevice;
        const char* pszSerial;
        QString strNode;
        int bAccess;
    };
    // Device 1-1 appears twice, as a tty and through libftdi. 2-1 has no serial, so its name is
    // the bare "ftdi"; bus 2, device 7 becomes 002/007, the refused node. 1-2 is listed as a tty
    // only. The interface 1-1:1.0 gives no entry of its own although it carries a searched id.
    const Want want[] = {
        {"tty", QStringLiteral("tty:") + strDev + QStringLiteral("/ttyUSB0"), "KVUSB100", strDev + QStringLiteral("/ttyUSB0"), 1},
        {"tty", QStringLiteral("tty:") + strDev + QStringLiteral("/ttyUSB1"), "X1", strDev + QStringLiteral("/ttyUSB1"), 1},
        {"ftdi", QStringLiteral("ftdi:KVUSB100"), "KVUSB100", strDev + QStringLiteral("/bus/usb/001/004"), 1},
        {"ftdi", QStringLiteral("ftdi"), "", strDev + QStringLiteral("/bus/usb/002/007"), 0},
    };
    // Fatal, because the loop uses one index for both lists.
    ASSERT_EQ(list.size(), int(std::size(want)));
    for (int i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i].strBackend, QLatin1String(want[i].pszBackend)) << i;
        EXPECT_EQ(list[i].strDevice, want[i].strDevice) << i;
        EXPECT_EQ(list[i].strSerial, QLatin1String(want[i].pszSerial)) << i;
        EXPECT_EQ(list[i].strNode, want[i].strNode) << i;
        EXPECT_EQ(list[i].bAccess, want[i].bAccess) << i;
    }
    // Without libftdi only the ttys are reachable.
    EXPECT_EQ(ListConverters(strSys, strDev, 0, AccessDenyingBus2).size(), 2);

    const QString strFound = FoundConvertersText(list);
    EXPECT_TRUE(strFound.startsWith(QStringLiteral("見つかった変換器：tty:"))) << strFound.toStdString();
    EXPECT_TRUE(strFound.contains(QLatin1String("/ttyUSB0 (KVUSB100)")));
    // The refused entry has no serial to show and carries the words for "no access right" after
    // its name.
    EXPECT_TRUE(strFound.contains(QStringLiteral("ftdi（アクセス権なし）")));
    EXPECT_TRUE(FoundConvertersText({}).startsWith(QStringLiteral("変換器が見つかりません")));
}

TEST(ConverterInventory, FaultTextNeedsAReasonAndPrefersTheAccessAdvice)
{
    // Without a reason there is no text at all, not even the advice.
    EXPECT_EQ(OpenFaultText(COpenFault()), QString());
    COpenFault fault;
    fault.listReasons << QStringLiteral("tty:/dev/ttyUSB0: Permission denied")
                      << QStringLiteral("ftdi: no FTDI converter is attached");
    // A refused node adds an advice line after the reasons: two reasons and one advice make three
    // lines, and the last names the rule file.
    fault.strDeniedNode = QStringLiteral("/dev/ttyUSB0");
    const QStringList lines = OpenFaultText(fault).split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], fault.listReasons[0]);
    EXPECT_EQ(lines[1], fault.listReasons[1]);
    EXPECT_TRUE(lines[2].contains(QLatin1String("60-kvpc.rules")));
}

// Stands in for open() on a tty that another process holds exclusively, which the kernel refuses
// with EBUSY.
int OpenBusy(const char*, int)
{
    errno = EBUSY;
    return -1;
}

// The counterpart for a node that exists but that the user may not open.
int OpenDenied(const char*, int)
{
    errno = EACCES;
    return -1;
}

// A port another program holds (it opened it exclusively) is said to be in
// use, not missing: the advice names the port, not the cable.
TEST(ConverterInventory, FaultTextOfAPortInUseSaysSo)
{
    struct Case {
        CTtyDriver::OpenFunc pfnOpen;
        const char* pszReason;
        const char* pszAdvice;
    } cases[] = {
        {OpenBusy, "tty:/dev/ttyUSB0: 他のプログラムが使用中です", "/dev/ttyUSB0 は他のプログラム"},
        {OpenDenied, "tty:/dev/ttyUSB0: アクセスが拒否されました", "60-kvpc.rules"},
    };
    for (const Case& c : cases) {
        // SetFileFunctions() puts the case's function in the place of open(), so errno alone
        // decides the outcome and no real port is needed.
        CTtyDriver driver(QStringLiteral("/dev/ttyUSB0"), nullptr);
        driver.SetFileFunctions(c.pfnOpen, nullptr);
        EXPECT_EQ(driver.OpenByIndex(0), DRV_DEVICE_NOT_OPENED) << c.pszReason;
        // The driver keeps the reason of the failed attempt, so LastOpenFault() is read after
        // OpenByIndex().
        const QStringList lines = OpenFaultText(driver.LastOpenFault()).split(QLatin1Char('\n'));
        // One attempt gives one reason, followed by one line of advice.
        ASSERT_EQ(lines.size(), 2) << c.pszReason;
        EXPECT_EQ(lines[0], QString::fromUtf8(c.pszReason));
        EXPECT_TRUE(lines[1].contains(QString::fromUtf8(c.pszAdvice))) << lines[1].toStdString();
        // The general "no converter found" advice would send the user to the cable, though the
        // port is there.
        EXPECT_FALSE(lines[1].contains(QStringLiteral("変換器が見つかりません"))) << lines[1].toStdString();
    }
}

}  // namespace
