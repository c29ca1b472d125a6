/*
 * Checks how a device string is chosen and turned into a driver. A table of strings goes through
 * CreateDriver(): accepted ones are checked by what Describe() returns, refused ones by the null
 * result and the error text. The "sim" kind goes through a registered factory, for which a fake
 * notes its arguments in g_strSimArgs and returns a tty driver. The last test adds the sources of
 * the string one by one, from setting to command line. Factory, environment variable and setting
 * outlive a single test, so the tests clear them when done.
 */
#include "platform/driver.h"
#include "platform/settings.h"
#include "platform/tick_clock.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {
QString g_strSimArgs;

std::unique_ptr<CDriver> FakeSimFactory(const QString& strArgs, CTickClock* pClock,
                                        QString* pstrError)
{
    g_strSimArgs = strArgs;
    // The name must not be "sim" here, or CreateDriver() would call this factory again without
    // end.
    return CreateDriver(QStringLiteral("tty:/sim"), pClock, pstrError);
}
}  // namespace

TEST(CreateDriver, DeviceStrings)
{
    struct Case {
        const char* pszDevice;
        bool bMade;
        const char* pszDescribeOrError;  // Describe() when made, a part of the error otherwise
    };
    // Case and outer spaces do not matter in the name, but the argument keeps its case. An empty
    // name counts as "auto", so ":tty" fails for its argument and not as an unknown device.
    const Case cases[] = {
        {"", true, "auto"},
        {"auto", true, "auto"},
        {"AUTO", true, "auto"},
        {" auto ", true, "auto"},
        {"auto:", true, "auto"},
        {"auto:x", false, "\"auto\" takes no argument"},
        {"tty", true, "tty"},
        {"tty:", true, "tty"},
        {"tty:/dev/ttyS9", true, "tty:/dev/ttyS9"},
        {"Tty:/dev/pts/7", true, "tty:/dev/pts/7"},
        {"ftdi", true, "ftdi"},
        {"ftdi:KVUSB100", true, "ftdi:KVUSB100"},
        {"bogus", false, "unknown device \"bogus\""},
        {"serial:/dev/ttyS0", false, "unknown device"},
        {":tty", false, "takes no argument"},
    };
    CVirtualClock clock;
    for (const Case& c : cases) {
        QString strError;
        auto pDriver = CreateDriver(QString::fromUtf8(c.pszDevice), &clock, &strError);
        const QString strWant = QString::fromUtf8(c.pszDescribeOrError);
        if (c.bMade) {
            ASSERT_NE(pDriver, nullptr) << c.pszDevice << ": " << strError.toStdString();
            EXPECT_EQ(pDriver->Describe(), strWant) << c.pszDevice;
        } else {
            EXPECT_EQ(pDriver, nullptr) << c.pszDevice;
            EXPECT_TRUE(strError.contains(strWant)) << c.pszDevice << ": " << strError.toStdString();
        }
    }
}

TEST(CreateDriver, SimNeedsItsRegisteredFactory)
{
    CVirtualClock clock;
    QString strError;
    SetSimDriverFactory(nullptr);
    EXPECT_EQ(CreateDriver(QStringLiteral("sim:KV5A"), &clock, &strError), nullptr);
    EXPECT_FALSE(strError.isEmpty());

    SetSimDriverFactory(FakeSimFactory);
    strError.clear();
    auto pDriver = CreateDriver(QStringLiteral("sim:KV5A,fault=silence"), &clock, &strError);
    EXPECT_NE(pDriver, nullptr);
    // All that follows the first colon is passed on unsplit.
    EXPECT_EQ(g_strSimArgs, QStringLiteral("KV5A,fault=silence"));
    SetSimDriverFactory(nullptr);
}

TEST(ChooseDeviceString, CommandLineThenEnvironmentThenSettingThenAuto)
{
    const QString strSection = QStringLiteral("Settings");
    const QString strKey = QStringLiteral("Device");
    ::unsetenv("KVPC_DEVICE");
    CSettings::WriteProfileString(strSection, strKey, QString());
    EXPECT_EQ(ChooseDeviceString(QString()), QStringLiteral("auto"));

    CSettings::WriteProfileString(strSection, strKey, QStringLiteral("tty:/dev/ttyUSB3"));
    EXPECT_EQ(ChooseDeviceString(QString()), QStringLiteral("tty:/dev/ttyUSB3"));

    ::setenv("KVPC_DEVICE", "ftdi:KVUSB104", 1);
    EXPECT_EQ(ChooseDeviceString(QString()), QStringLiteral("ftdi:KVUSB104"));
    // The variable and the setting are both still set here, so this shows that the command line
    // beats them.
    EXPECT_EQ(ChooseDeviceString(QStringLiteral("sim:KV2")), QStringLiteral("sim:KV2"));

    ::setenv("KVPC_DEVICE", "", 1);
    // An empty variable counts as unset; the setting stored above shows through again.
    EXPECT_EQ(ChooseDeviceString(QString()), QStringLiteral("tty:/dev/ttyUSB3"));
    ::unsetenv("KVPC_DEVICE");
    CSettings::WriteProfileString(strSection, strKey, QString());
}
