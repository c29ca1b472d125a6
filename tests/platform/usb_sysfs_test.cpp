// The sysfs search of the tty backend on a fake tree in a temporary
// directory, the "auto" driver on the same tree, and the description texts.
#include "platform/device_description.h"
#include "platform/tty_driver.h"
#include "platform/usb_sysfs.h"

#include "platform/pty_peer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace {
// Builds a small sysfs and device tree in a temporary directory, points the tty driver and the
// "auto" driver at it, and checks which converters they find, open and describe. Two fake device
// files link to pseudo-terminals, so a byte written through an opened driver shows up at one peer
// and proves which port was opened. Refused access is simulated by swapping the driver's open and
// access calls for functions that set errno and fail. The last tests on texts check that a
// description, with or without the denial note, fits 63 bytes of UTF-8.
const char* const kDenied = " (アクセスが拒否されました)";

// Creates missing parent directories first, so callers can write deep paths directly. A failed
// open is recorded by ASSERT, which leaves only this helper; the caller goes on.
void WriteText(const QString& strPath, const QByteArray& by)
{
    QDir().mkpath(QFileInfo(strPath).path());
    QFile file(strPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << strPath.toStdString();
    file.write(by);
}

// The target is stored as given and need not exist; a relative one is resolved from the directory
// that holds the link. symlink() fails on an existing name, so a link path can be made only once
// in a tree.
void Link(const QString& strTarget, const QString& strLink)
{
    QDir().mkpath(QFileInfo(strLink).path());
    ASSERT_EQ(::symlink(QFile::encodeName(strTarget).constData(),
                        QFile::encodeName(strLink).constData()),
              0)
        << strLink.toStdString();
}

// A tree like the kernel's: ttyUSB0 on a converter without serial number,
// ttyUSB2 and ttyUSB10 on FTDI converters with serial numbers, ttyUSB3
// without a device link, plus entries that are no USB converters. ttyUSB2
// and ttyUSB10 lead to pseudo-terminals, ttyUSB0 to a plain file.
class FakeSysfs : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so the tests can rely on the
    // complete tree and on both peers.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(m_peerA.IsOk());
        ASSERT_TRUE(m_peerB.IsOk());
        m_strSys = m_dir.filePath(QStringLiteral("sys"));
        m_strDev = m_dir.filePath(QStringLiteral("dev"));
        const QString strUsb = m_strSys + QStringLiteral("/devices/pci0000:00/0000:00:14.0/usb1");

        // ttyUSB10 laid out exactly like the kernel: the class entry links to
        // the tty's own directory, whose "device" links to the port.
        const QString strDev1 = strUsb + QStringLiteral("/1-1");
        // Attributes end with a newline, as the kernel writes them. The tests compare against the
        // bare text, so the reader has to strip it.
        WriteText(strDev1 + QStringLiteral("/idVendor"), "0403\n");
        WriteText(strDev1 + QStringLiteral("/serial"), "KVUSB105\n");
        WriteText(strDev1 + QStringLiteral("/product"), "FT232R USB UART\n");
        const QString strPort1 = strDev1 + QStringLiteral("/1-1:1.0/ttyUSB10");
        // Starts at 16; OpenBySerialMatchesTheSerialNumberExactly reads it again after opening
        // this port and expects 2.
        WriteText(strPort1 + QStringLiteral("/latency_timer"), "16\n");
        QDir().mkpath(strPort1 + QStringLiteral("/tty/ttyUSB10"));
        // Counted from the directory .../ttyUSB10/tty/ttyUSB10, three steps up reach 1-1:1.0, and
        // its entry ttyUSB10 is the port directory that holds latency_timer.
        Link(QStringLiteral("../../../ttyUSB10"), strPort1 + QStringLiteral("/tty/ttyUSB10/device"));
        Link(QStringLiteral("../../devices/pci0000:00/0000:00:14.0/usb1/1-1/1-1:1.0/ttyUSB10/tty/ttyUSB10"),
             m_strSys + QStringLiteral("/class/tty/ttyUSB10"));

        // ttyUSB0: no serial number.
        const QString strDev2 = strUsb + QStringLiteral("/1-2");
        WriteText(strDev2 + QStringLiteral("/idVendor"), "067b\n");
        WriteText(strDev2 + QStringLiteral("/product"), "USB-Serial Controller\n");
        QDir().mkpath(strDev2 + QStringLiteral("/1-2:1.0/ttyUSB0"));
        // A shorter form than for ttyUSB10: the class entry is a real directory and only "device"
        // is a link. The search must reach the USB attributes from both forms.
        Link(strDev2 + QStringLiteral("/1-2:1.0/ttyUSB0"), m_strSys + QStringLiteral("/class/tty/ttyUSB0/device"));

        // ttyUSB2: serial number, no product text.
        const QString strDev3 = strUsb + QStringLiteral("/1-3");
        WriteText(strDev3 + QStringLiteral("/idVendor"), "0403\n");
        WriteText(strDev3 + QStringLiteral("/serial"), "KVUSB101\n");
        QDir().mkpath(strDev3 + QStringLiteral("/1-3:1.0/ttyUSB2"));
        Link(strDev3 + QStringLiteral("/1-3:1.0/ttyUSB2"), m_strSys + QStringLiteral("/class/tty/ttyUSB2/device"));

        // Has a class entry but no "device" link and no device file. It is still listed, with no
        // port directory, serial number or product, and opening it finds nothing.
        QDir().mkpath(m_strSys + QStringLiteral("/class/tty/ttyUSB3"));
        // This entry and the next two must stay out of the result; ttyUSBx has the right prefix
        // but no number after it.
        QDir().mkpath(m_strSys + QStringLiteral("/class/tty/ttyS0"));
        QDir().mkpath(m_strSys + QStringLiteral("/class/tty/ttyUSBx"));
        QDir().mkpath(m_strSys + QStringLiteral("/class/tty/ttyACM0"));

        WriteText(m_strDev + QStringLiteral("/ttyUSB0"), "");
        Link(m_peerA.SlavePath(), m_strDev + QStringLiteral("/ttyUSB2"));
        Link(m_peerB.SlavePath(), m_strDev + QStringLiteral("/ttyUSB10"));
    }

    // The driver gets no device path and therefore searches for converters. The roots must be set
    // before the first open or listing, or it would look at the machine's real devices.
    std::unique_ptr<CTtyDriver> MakeDriver()
    {
        auto p = std::make_unique<CTtyDriver>(QString(), nullptr);
        p->SetRoots(m_strSys, m_strDev);
        return p;
    }

    // 1 when a byte the driver writes arrives at the peer.
    static bool Reaches(CDriver& driver, CPtyPeer& peer)
    {
        uint32_t dw = 0;
        // If the write fails, the peer is not waited for. 0xA5 has its top bit set, so a line that
        // passes only seven bits would fail too.
        return driver.Write(0xA5, dw) == DRV_OK && peer.Receive(1) == QByteArray("\xA5", 1);
    }

    // Declared before the peers and so destroyed after them: the pseudo-terminals are closed
    // before the tree that links to them is removed.
    QTemporaryDir m_dir;
    CPtyPeer m_peerA;  // ttyUSB2, "KVUSB101"
    CPtyPeer m_peerB;  // ttyUSB10, "KVUSB105"
    QString m_strSys;
    QString m_strDev;
};

// Global because the driver takes plain function pointers, which carry no state. It keeps its
// value after a test, so a test must set it before the calls it wants refused.
QString g_strDeniedSuffix;  // path ending that the fake calls refuse
// Fails just as open() does, with -1 and errno, so the driver takes its normal error path.
// Matching the ending avoids knowing the temporary directory's name, and other paths reach the
// real call.
int OpenRefusing(const char* pszPath, int nFlags)
{
    if (QString::fromLocal8Bit(pszPath).endsWith(g_strDeniedSuffix)) {
        errno = EACCES;
        return -1;
    }
    return ::open(pszPath, nFlags);
}
// The counterpart for access(), which the listing uses for a device that nobody has tried to open.
int AccessRefusing(const char* pszPath, int nMode)
{
    if (QString::fromLocal8Bit(pszPath).endsWith(g_strDeniedSuffix)) {
        errno = EACCES;
        return -1;
    }
    return ::access(pszPath, nMode);
}
// Uses EPERM where OpenRefusing uses EACCES; the driver has to treat both as a denial.
int OpenRefusingAll(const char*, int)
{
    errno = EPERM;
    return -1;
}

// Counts bytes, which is what the limit of 63 is about. QString::size() counts UTF-16 units: three
// kana are 3 units but 9 bytes.
int Utf8Size(const QString& str)
{
    return int(str.toUtf8().size());
}
}  // namespace

// The order is by number: sorted as text, ttyUSB10 would come before ttyUSB2.
TEST_F(FakeSysfs, FindsConvertersInNumberOrderWithTheirUsbAttributes)
{
    const QList<CTtyConverter> list = FindTtyConverters(m_strSys, m_strDev);
    // Must be fatal, because the loop and the checks below index up to list[3].
    ASSERT_EQ(list.size(), 4);
    const char* const names[] = {"ttyUSB0", "ttyUSB2", "ttyUSB3", "ttyUSB10"};
    const char* const serials[] = {"", "KVUSB101", "", "KVUSB105"};
    const char* const products[] = {"USB-Serial Controller", "", "", "FT232R USB UART"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(list[i].strName, QString::fromUtf8(names[i]));
        EXPECT_EQ(list[i].strDevPath, m_strDev + QLatin1Char('/') + QString::fromUtf8(names[i]));
        EXPECT_EQ(list[i].strSerial, QString::fromUtf8(serials[i])) << names[i];
        EXPECT_EQ(list[i].strProduct, QString::fromUtf8(products[i])) << names[i];
    }
    EXPECT_TRUE(list[2].strPortDir.isEmpty());

    // A missing sysfs root gives an empty list, not an error.
    EXPECT_TRUE(FindTtyConverters(m_dir.filePath(QStringLiteral("nosys")), m_strDev).isEmpty());

    // A device file given by a link (as under /dev/serial/by-id) finds its port.
    WriteText(m_dir.filePath(QStringLiteral("dev2/ttyUSB10")), "");
    // The link leads to a file outside m_strDev, so the port can only be found by resolving the
    // link and looking up the name ttyUSB10 in the class directory.
    Link(QStringLiteral("../dev2/ttyUSB10"), m_dir.filePath(QStringLiteral("by-id/usb-FTDI-if00")));
    EXPECT_EQ(PortDirOfDevice(m_strSys, m_dir.filePath(QStringLiteral("by-id/usb-FTDI-if00"))),
              list[3].strPortDir);
    // Without this check the comparison above would also pass if both directories were empty.
    EXPECT_FALSE(list[3].strPortDir.isEmpty());
    EXPECT_TRUE(PortDirOfDevice(m_strSys, m_peerA.SlavePath()).isEmpty());
}

TEST_F(FakeSysfs, OpenBySerialMatchesTheSerialNumberExactly)
{
    auto pDriver = MakeDriver();
    // A prefix, another letter case and a longer number must all miss KVUSB101; a partial match
    // could open the wrong logger's converter.
    EXPECT_EQ(pDriver->OpenBySerial("KVUSB10"), DRV_DEVICE_NOT_FOUND);
    EXPECT_EQ(pDriver->OpenBySerial("kvusb101"), DRV_DEVICE_NOT_FOUND);
    EXPECT_EQ(pDriver->OpenBySerial("KVUSB1011"), DRV_DEVICE_NOT_FOUND);
    EXPECT_EQ(pDriver->OpenBySerial(""), DRV_INVALID_PARAMETER);
    EXPECT_EQ(pDriver->OpenBySerial(nullptr), DRV_INVALID_PARAMETER);

    ASSERT_EQ(pDriver->OpenBySerial("KVUSB101"), DRV_OK);
    // Names the entry under the device root, not the pseudo-terminal it links to.
    EXPECT_EQ(pDriver->Describe(), QStringLiteral("tty:") + m_strDev + QStringLiteral("/ttyUSB2"));
    EXPECT_TRUE(Reaches(*pDriver, m_peerA));

    // Opened without a Close in between: the driver lets go of ttyUSB2 and moves to ttyUSB10.
    ASSERT_EQ(pDriver->OpenBySerial("KVUSB105"), DRV_OK);
    EXPECT_TRUE(Reaches(*pDriver, m_peerB));
    // The FTDI port's latency timer was shortened.
    EXPECT_EQ(ReadSysfsAttribute(m_strSys + QStringLiteral("/class/tty/ttyUSB10/device/latency_timer")),
              QStringLiteral("2"));
}

TEST_F(FakeSysfs, OpenByIndexFollowsTheNumberOrder)
{
    auto pDriver = MakeDriver();
    // The index exists, so the result is "not opened" and differs from the "not found" of an index
    // outside 0 to 3.
    EXPECT_EQ(pDriver->OpenByIndex(0), DRV_DEVICE_NOT_OPENED);  // a plain file, no tty
    ASSERT_EQ(pDriver->OpenByIndex(1), DRV_OK);
    EXPECT_TRUE(Reaches(*pDriver, m_peerA));
    EXPECT_EQ(pDriver->OpenByIndex(2), DRV_DEVICE_NOT_FOUND);  // ttyUSB3 has no device file
    ASSERT_EQ(pDriver->OpenByIndex(3), DRV_OK);
    EXPECT_TRUE(Reaches(*pDriver, m_peerB));
    EXPECT_EQ(pDriver->OpenByIndex(4), DRV_DEVICE_NOT_FOUND);
    EXPECT_EQ(pDriver->OpenByIndex(-1), DRV_DEVICE_NOT_FOUND);
    // The port opened at index 3 is gone as well: a failed open leaves the driver closed and does
    // not keep the earlier device.
    EXPECT_EQ(pDriver->IsOpen(), 0);
}

TEST_F(FakeSysfs, ListDevicesGivesTwoDescriptionsAndTheCount)
{
    auto pDriver = MakeDriver();
    CDriverList list;
    EXPECT_EQ(pDriver->ListDevices(list), DRV_OK);
    // The count covers all converters, though the list has room for only two descriptions.
    EXPECT_EQ(list.dwCount, 4u);
    EXPECT_EQ(list.strDescription[0], QStringLiteral("USB-Serial Controller"));
    EXPECT_EQ(list.strDescription[1], QStringLiteral("ttyUSB2"));  // no product text

    auto pEmpty = std::make_unique<CTtyDriver>(QString(), nullptr);
    pEmpty->SetRoots(m_dir.filePath(QStringLiteral("nosys")), m_strDev);
    // Reuses the filled list on purpose: the empty descriptions below show that old entries are
    // cleared.
    EXPECT_EQ(pEmpty->ListDevices(list), DRV_OK);
    EXPECT_EQ(list.dwCount, 0u);
    EXPECT_TRUE(list.strDescription[0].isEmpty());
    EXPECT_TRUE(list.strDescription[1].isEmpty());
    EXPECT_EQ(pEmpty->OpenBySerial("KVUSB100"), DRV_DEVICE_NOT_FOUND);
    EXPECT_EQ(pEmpty->OpenByIndex(0), DRV_DEVICE_NOT_FOUND);
}

TEST_F(FakeSysfs, AccessDeniedShowsInTheDescription)
{
    auto pDriver = MakeDriver();
    pDriver->SetFileFunctions(OpenRefusing, AccessRefusing);

    // Tried and refused: KVUSB101 on ttyUSB2.
    g_strDeniedSuffix = QStringLiteral("/ttyUSB2");
    // Refused is reported as "not opened", so a caller can tell it from a serial number that is
    // not there.
    EXPECT_EQ(pDriver->OpenBySerial("KVUSB101"), DRV_DEVICE_NOT_OPENED);
    CDriverList list;
    ASSERT_EQ(pDriver->ListDevices(list), DRV_OK);
    EXPECT_EQ(list.dwCount, 4u);
    EXPECT_EQ(list.strDescription[0], QStringLiteral("USB-Serial Controller"));
    EXPECT_TRUE(list.strDescription[1].endsWith(QString::fromUtf8(kDenied)))
        << list.strDescription[1].toStdString();
    EXPECT_TRUE(list.strDescription[1].contains(QStringLiteral("ttyUSB2")));
    EXPECT_LE(Utf8Size(list.strDescription[1]), 63);

    // Never tried: the listing checks access itself.
    auto pFresh = MakeDriver();
    pFresh->SetFileFunctions(OpenRefusing, AccessRefusing);
    // The denial moves to the other device, so ttyUSB2 must show its plain name again in this new
    // driver.
    g_strDeniedSuffix = QStringLiteral("/ttyUSB0");
    ASSERT_EQ(pFresh->ListDevices(list), DRV_OK);
    EXPECT_TRUE(list.strDescription[0].endsWith(QString::fromUtf8(kDenied)));
    EXPECT_TRUE(list.strDescription[0].contains(QStringLiteral("ttyUSB0")));
    EXPECT_EQ(list.strDescription[1], QStringLiteral("ttyUSB2"));
}

// With a path given, nothing is searched: serial number and index do not matter, and the list
// holds just that path.
TEST(TtyDriver, AccessDeniedOnAGivenPathNamesThePath)
{
    CTtyDriver driver(QStringLiteral("/dev/null"), nullptr);
    driver.SetFileFunctions(OpenRefusingAll, nullptr);
    EXPECT_EQ(driver.OpenBySerial("KVUSB100"), DRV_DEVICE_NOT_OPENED);
    EXPECT_EQ(driver.OpenByIndex(0), DRV_DEVICE_NOT_OPENED);
    CDriverList list;
    ASSERT_EQ(driver.ListDevices(list), DRV_OK);
    EXPECT_EQ(list.dwCount, 1u);
    EXPECT_EQ(list.strDescription[0], QStringLiteral("/dev/null (アクセスが拒否されました)"));
    EXPECT_TRUE(list.strDescription[1].isEmpty());
}

// The denial note takes 39 bytes: a blank, two brackets and 12 characters of 3 bytes. That leaves
// 63 - 39 = 24 for the path. The by-id path has 38 bytes and is cut to its file name of 20.
TEST(DeviceDescription, FitsSixtyThreeBytesAndKeepsTheDenial)
{
    EXPECT_EQ(DeniedDescription(QStringLiteral("/dev/ttyUSB0")),
              QStringLiteral("/dev/ttyUSB0 (アクセスが拒否されました)"));
    // 24 bytes are left for the path: longer ones lose their directory.
    EXPECT_EQ(DeniedDescription(QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R-if00")),
              QStringLiteral("usb-FTDI_FT232R-if00 (アクセスが拒否されました)"));
    // No directory to drop here, so the name itself is cut: 24 + 39 = 63.
    const QString strLong = DeniedDescription(QString(40, QLatin1Char('x')));
    EXPECT_EQ(strLong, QString(24, QLatin1Char('x')) + QString::fromUtf8(kDenied));
    EXPECT_EQ(Utf8Size(strLong), 63);

    struct Case {
        QString strIn;
        QString strOut;
    };
    const QString strKana = QStringLiteral("ロガー");  // 3 bytes a character
    const QString strEmoji = QString::fromUtf8("\xF0\x9F\x94\x8C");  // 4 bytes, a surrogate pair
    // A character is kept whole or dropped: 61 + 4 = 65 bytes is too long, so the result stops at
    // 61 and not at 63, while 59 + 4 = 63 just fits and only the "b" goes.
    const Case cases[] = {
        {QStringLiteral("FT232R USB UART"), QStringLiteral("FT232R USB UART")},
        {QString(63, QLatin1Char('a')), QString(63, QLatin1Char('a'))},
        {QString(64, QLatin1Char('a')), QString(63, QLatin1Char('a'))},
        {strKana.repeated(8), strKana.repeated(7)},  // 72 bytes -> 63
        {QString(61, QLatin1Char('a')) + strEmoji, QString(61, QLatin1Char('a'))},
        {QString(59, QLatin1Char('a')) + strEmoji + QStringLiteral("b"),
         QString(59, QLatin1Char('a')) + strEmoji},
        {QString(), QString()},
    };
    for (const Case& c : cases) {
        const QString strGot = LimitUtf8(c.strIn);
        EXPECT_EQ(strGot, c.strOut) << c.strIn.toStdString();
        EXPECT_LE(Utf8Size(strGot), 63);
        // EF BF BD is U+FFFD, which the conversion to UTF-8 puts in place of half a surrogate
        // pair.
        EXPECT_FALSE(strGot.toUtf8().contains("\xEF\xBF\xBD"));  // no broken character
    }
}

TEST_F(FakeSysfs, AutoOpensOnTtyAndListsTtyConverters)
{
    ::setenv("KVPC_SYSFS_ROOT", QFile::encodeName(m_strSys).constData(), 1);
    ::setenv("KVPC_DEV_ROOT", QFile::encodeName(m_strDev).constData(), 1);
    ::setenv("KVPC_FTDI_LIBRARY", "libkvpc-test-no-such-library.so.9", 1);
    // The variables are set only around this call, so later tests do not see them. The driver must
    // take the two roots while it is being created, since it still uses the fake tree below.
    auto pDriver = CreateAutoDriver(nullptr);
    ::unsetenv("KVPC_SYSFS_ROOT");
    ::unsetenv("KVPC_DEV_ROOT");
    ::unsetenv("KVPC_FTDI_LIBRARY");
    ASSERT_NE(pDriver, nullptr);

    EXPECT_EQ(pDriver->Load(), 1);  // tty alone is enough
    EXPECT_EQ(pDriver->Describe(), QStringLiteral("auto"));
    // A failed search leaves no device behind, hence the invalid handle from the write that
    // follows.
    EXPECT_EQ(pDriver->OpenBySerial("KVUSB100"), DRV_DEVICE_NOT_FOUND);
    uint32_t dw = 0;
    EXPECT_EQ(pDriver->Write(1, dw), DRV_INVALID_HANDLE);

    ASSERT_EQ(pDriver->OpenBySerial("KVUSB105"), DRV_OK);
    // Once a device is open the description comes from the driver that opened it, no longer
    // "auto".
    EXPECT_EQ(pDriver->Describe(), QStringLiteral("tty:") + m_strDev + QStringLiteral("/ttyUSB10"));
    EXPECT_TRUE(Reaches(*pDriver, m_peerB));
    ASSERT_TRUE(m_peerB.Send(QByteArray("\x42", 1)));
    // The byte needs time to pass through the pseudo-terminal; without the wait the queue count
    // could still be 0.
    pDriver->WaitReceive(1000);
    uint32_t dwRx = 0, dwTx = 0, dwEvent = 0;
    EXPECT_EQ(pDriver->GetStatus(dwRx, dwTx, dwEvent), DRV_OK);
    EXPECT_EQ(dwRx, 1u);
    EXPECT_EQ(pDriver->Close(), DRV_OK);
    EXPECT_EQ(pDriver->Close(), DRV_INVALID_HANDLE);

    EXPECT_EQ(pDriver->OpenByIndex(0), DRV_DEVICE_NOT_OPENED);
    CDriverList list;
    EXPECT_EQ(pDriver->ListDevices(list), DRV_OK);
    EXPECT_EQ(list.dwCount, 4u);
    EXPECT_EQ(list.strDescription[0], QStringLiteral("USB-Serial Controller"));
    pDriver->Unload();
}
