/*
 * Writes values through the static CSettings calls and reads them back, checking where the profile
 * lies and when a read falls back to its default. XDG_CONFIG_HOME must be set before these tests
 * run. They share one section of one profile, so each uses key names of its own.
 */
#include "platform/settings.h"

#include <gtest/gtest.h>

#include <QDir>

#include <cstdlib>

namespace {
const QString kSection = QStringLiteral("PlatformTest");
}

TEST(Settings, ProfileLivesUnderXdgConfigHome)
{
    const char* pszHome = std::getenv("XDG_CONFIG_HOME");
    // Stops here, since a null pointer gives no path to compare with.
    ASSERT_NE(pszHome, nullptr);
    // The slash added below makes the match end at a directory name: "/tmp/a" must not accept
    // "/tmp/ab".
    const QString strHome = QDir(QString::fromLocal8Bit(pszHome)).absolutePath();
    EXPECT_TRUE(CSettings::FileName().startsWith(strHome + QLatin1Char('/')))
        << CSettings::FileName().toStdString();
}

TEST(Settings, IntegerReadWithRangeFallsBackToTheDefault)
{
    struct Case {
        const char* pszStored;  // nullptr: key missing
        int nExpect;
    };
    // Range [-10, 50], default 7.
    const Case cases[] = {
        {nullptr, 7},
        {"12", 12},
        {"-10", -10},            // lower bound
        {"50", 50},              // upper bound
        {"51", 7},
        {"-11", 7},
        {"abc", 7},
        {"12abc", 7},
        {"", 7},
        {"12.5", 7},
        {"1,2", 7},              // the INI format reads this as a list
        {"99999999999", 7},      // beyond int
        {"-99999999999", 7},
    };
    // A new key for each case keeps an earlier value from showing through. Key0 is never written,
    // which makes it the missing one.
    int i = 0;
    for (const Case& c : cases) {
        const QString strKey = QStringLiteral("Key%1").arg(i++);
        if (c.pszStored)
            CSettings::WriteProfileString(kSection, strKey, QString::fromUtf8(c.pszStored));
        // A value out of range gives the default and is not clamped: 51 reads as 7, not 50.
        EXPECT_EQ(CSettings::GetProfileInt(kSection, strKey, 7, -10, 50), c.nExpect)
            << (c.pszStored ? c.pszStored : "(missing)");
    }
}

TEST(Settings, WrittenIntegerReadsBack)
{
    CSettings::WriteProfileInt(kSection, QStringLiteral("Round"), -123456);
    EXPECT_EQ(CSettings::GetProfileInt(kSection, QStringLiteral("Round"), 0), -123456);
    // The stored -123456 lies outside 0 to 10, so the same key now gives the default 5.
    EXPECT_EQ(CSettings::GetProfileInt(kSection, QStringLiteral("Round"), 5, 0, 10), 5);
    EXPECT_EQ(CSettings::GetProfileInt(kSection, QStringLiteral("Nothing"), 42), 42);
    CSettings::WriteProfileString(kSection, QStringLiteral("Text"), QStringLiteral("ＫＶ テスト"));
    EXPECT_EQ(CSettings::GetProfileString(kSection, QStringLiteral("Text")), QStringLiteral("ＫＶ テスト"));
    EXPECT_EQ(CSettings::GetProfileString(kSection, QStringLiteral("None"), QStringLiteral("d")),
              QStringLiteral("d"));
}
