/*
 * Runs CSettings against a real profile on disk, below the folder that XDG_CONFIG_HOME names. The
 * first tests write keys into one shared section and read them back, with range checks and
 * defaults. The later ones work on the files themselves: they delete the current profile, plant an
 * old one by hand, and see from reads and file checks which of the two CSettings used. Since the
 * profile outlives a single test, those tests must clear it before they start.
 */
#include "platform/settings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>

namespace {
const QString kSection = QStringLiteral("PlatformTest");
}

TEST(Settings, ProfileLivesUnderXdgConfigHome)
{
    const char* pszHome = std::getenv("XDG_CONFIG_HOME");
    ASSERT_NE(pszHome, nullptr);
    // An absolute path plus the slash makes the prefix exact: with home /tmp/a, a profile under
    // /tmp/ab would not pass.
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
    int i = 0;
    for (const Case& c : cases) {
        // A key for each row keeps one row's text from reaching the next. Key0 is never written,
        // so it stands for the missing key; Key1 holds "12".
        const QString strKey = QStringLiteral("Key%1").arg(i++);
        if (c.pszStored)
            CSettings::WriteProfileString(kSection, strKey, QString::fromUtf8(c.pszStored));
        EXPECT_EQ(CSettings::GetProfileInt(kSection, strKey, 7, -10, 50), c.nExpect)
            << (c.pszStored ? c.pszStored : "(missing)");
    }
}

TEST(Settings, WrittenIntegerReadsBack)
{
    CSettings::WriteProfileInt(kSection, QStringLiteral("Round"), -123456);
    EXPECT_EQ(CSettings::GetProfileInt(kSection, QStringLiteral("Round"), 0), -123456);
    // The stored -123456 lies outside 0 to 10, so the default 5 comes back.
    EXPECT_EQ(CSettings::GetProfileInt(kSection, QStringLiteral("Round"), 5, 0, 10), 5);
    EXPECT_EQ(CSettings::GetProfileInt(kSection, QStringLiteral("Nothing"), 42), 42);
    CSettings::WriteProfileString(kSection, QStringLiteral("Text"), QStringLiteral("ＫＶ テスト"));
    EXPECT_EQ(CSettings::GetProfileString(kSection, QStringLiteral("Text")), QStringLiteral("ＫＶ テスト"));
    EXPECT_EQ(CSettings::GetProfileString(kSection, QStringLiteral("None"), QStringLiteral("d")),
              QStringLiteral("d"));
}

namespace {
// Where the profile of this version and the one of earlier versions live.
QString ConfigHome()
{
    return QDir(QString::fromLocal8Bit(std::getenv("XDG_CONFIG_HOME"))).absolutePath();
}
QString OldProfile()
{
    return ConfigHome() + QStringLiteral("/Local AppWizard-Generated Applications/ＫＶ シリーズ用.conf");
}
QString NewProfile()
{
    return ConfigHome() + QStringLiteral("/kvpc/kvpc.conf");
}
void WriteOldProfile()
{
    // Written as raw bytes, without CSettings, which would create the new profile instead. The
    // file is closed when f goes out of scope, so it is complete before the caller's first read.
    QDir().mkpath(QFileInfo(OldProfile()).absolutePath());
    QFile f(OldProfile());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[GraphSize]\nSize=150\n");
}
}  // namespace

TEST(Settings, ProfileIsKvpcConfUnderItsOwnFolder)
{
    // With the file gone, its existence below proves that the write created it.
    QFile::remove(NewProfile());
    CSettings::WriteProfileInt(kSection, QStringLiteral("Probe"), 3);
    EXPECT_EQ(CSettings::FileName(), NewProfile());
    EXPECT_TRUE(QFileInfo::exists(NewProfile()));
}

// An older profile moves to the new place at the first use, keeping every
// key; one that cannot be written to is read where it is by a read-only run.
TEST(Settings, OlderProfileIsMovedOnceAndReadInPlaceByReadOnlyRuns)
{
    QFile::remove(NewProfile());
    WriteOldProfile();
    CSettings::SetReadOnly(true);
    EXPECT_EQ(CSettings::GetProfileInt(QStringLiteral("GraphSize"), QStringLiteral("Size"), 100), 150);
    // This write must vanish: the read after read-only mode ends still expects 150, not 80.
    CSettings::WriteProfileInt(QStringLiteral("GraphSize"), QStringLiteral("Size"), 80);
    CSettings::SetReadOnly(false);
    EXPECT_TRUE(QFileInfo::exists(OldProfile())) << "a read-only run moved the profile";
    EXPECT_FALSE(QFileInfo::exists(NewProfile())) << "a read-only run wrote the profile";

    // The first access with writing allowed makes the move, so the file checks must follow it.
    EXPECT_EQ(CSettings::GetProfileInt(QStringLiteral("GraphSize"), QStringLiteral("Size"), 100), 150);
    EXPECT_FALSE(QFileInfo::exists(OldProfile()));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(OldProfile()).absolutePath()));
    EXPECT_TRUE(QFileInfo::exists(NewProfile()));
    // A later old profile (another program's copy) does not override the new one.
    WriteOldProfile();
    // The planted file says 150 again; reading 90 shows that the new profile wins.
    CSettings::WriteProfileInt(QStringLiteral("GraphSize"), QStringLiteral("Size"), 90);
    EXPECT_EQ(CSettings::GetProfileInt(QStringLiteral("GraphSize"), QStringLiteral("Size"), 100), 90);
    QFile::remove(OldProfile());
}
