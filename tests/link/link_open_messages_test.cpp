// The message of an open that failed on the tty backend: the fixed first
// line, then the device with the system's reason, then what to do.
#include "link/logger_link.h"
#include "operations/link_messages.h"
#include "platform/tick_clock.h"
#include "platform/tty_driver.h"
#include "platform/ui_services.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <grp.h>
#include <unistd.h>

namespace {

// Provokes opens that must fail on the tty backend and checks the single message shown for each,
// line by line. MessageFor builds a fresh driver, link and recording UI, runs the open and splits
// the message, so the tests only compare lines. The fixture keeps both device roots inside its own
// temporary directory, which makes the advice line independent of the machine. The permission case
// swaps in an open function that fails with EACCES, so it gives the same result when run as root.
int OpenDenied(const char*, int)
{
    errno = EACCES;
    return -1;
}

struct OpenMessage : ::testing::Test {
    QTemporaryDir dir;
    void SetUp() override
    {
        // No converters in the tree the found-list looks at.
        qputenv("KVPC_SYSFS_ROOT", dir.filePath(QStringLiteral("sys")).toLocal8Bit());
        qputenv("KVPC_DEV_ROOT", dir.filePath(QStringLiteral("dev")).toLocal8Bit());
    }
    void TearDown() override
    {
        // The variables belong to the whole process; left set, they would point later tests at a
        // directory that is deleted with the fixture.
        qunsetenv("KVPC_SYSFS_ROOT");
        qunsetenv("KVPC_DEV_ROOT");
    }
    // The lines of the one message an open of strPath shows.
    QStringList MessageFor(const QString& strPath, CTtyDriver::OpenFunc pfnOpen = nullptr)
    {
        CVirtualClock clock{1000};
        CTtyDriver drv(strPath, &clock);
        drv.SetFileFunctions(pfnOpen, nullptr);
        CRecordingUi ui;
        CLoggerLink link(&drv, &clock);
        LoadLinkDriver(link, ui);
        EXPECT_EQ(OpenLinkPort(link, ui), 0);
        EXPECT_EQ(ui.m_messages.size(), 1u);
        // EXPECT does not leave the function, so an empty list is returned instead of indexing a
        // missing message; the caller's ASSERT on three lines then ends the test.
        return ui.m_messages.empty() ? QStringList() : ui.m_messages[0].split(QLatin1Char('\n'));
    }
};

TEST_F(OpenMessage, MissingDeviceSaysSoAndListsTheConvertersFound)
{
    const QStringList lines = MessageFor(QStringLiteral("/dev/nonexistent"));
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], QStringLiteral("ＵＳＢポートがオープンできません"));
    EXPECT_EQ(lines[1], QStringLiteral("tty:/dev/nonexistent: ありません"));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("変換器が見つかりません"))) << lines[2].toStdString();
}

TEST_F(OpenMessage, RegularFileIsNoSerialDevice)
{
    const QString strPath = dir.filePath(QStringLiteral("RUN.cvt"));
    QFile f(strPath);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const QStringList lines = MessageFor(strPath);
    ASSERT_EQ(lines.size(), 3);
    // The layout is first description, colon, second description, colon, count. The file is the
    // one device listed, so the second description is empty and two colons meet before the 1.
    EXPECT_EQ(lines[0], QStringLiteral("ＵＳＢポートがオープンできません%1::1").arg(strPath));
    EXPECT_EQ(lines[1], QStringLiteral("tty:%1: 通常のファイルで、シリアルデバイスではありません").arg(strPath));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("変換器が見つかりません")));
}

TEST_F(OpenMessage, PermissionErrorNamesTheRuleAndTheGroup)
{
    // A node of the dialout group, which the user may not open.
    const QString strPath = dir.filePath(QStringLiteral("ttyUSB0"));
    QFile f(strPath);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const group* pGroup = ::getgrnam("dialout");
    // uid_t(-1) leaves the owner alone. Changing the group fails where dialout does not exist or
    // the user may not assign it; the usermod advice is then not checked.
    const int bGroup = pGroup && ::chown(QFile::encodeName(strPath).constData(), uid_t(-1), pGroup->gr_gid) == 0;
    const QStringList lines = MessageFor(strPath, OpenDenied);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("ＵＳＢポートがオープンできません")));
    EXPECT_TRUE(lines[0].contains(QStringLiteral("(アクセスが拒否されました)")));
    EXPECT_EQ(lines[1], QStringLiteral("tty:%1: アクセスが拒否されました").arg(strPath));
    EXPECT_TRUE(lines[2].contains(QStringLiteral("udev 規則 60-kvpc.rules"))) << lines[2].toStdString();
    if (bGroup) {
        EXPECT_TRUE(lines[2].contains(QLatin1String("sudo usermod -aG dialout $USER"))) << lines[2].toStdString();
    }
}

}  // namespace
