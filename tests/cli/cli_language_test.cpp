// kvpc-cli in each language: Japanese (the program's own) by default and for
// C and ja locales, English for others, KVPC_LANG over the locale; the files
// it writes are the same in every language.
#include "cli/cli_fixture.h"

#include <QFile>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace clitest;

namespace {

// The environment with KVPC_LANG, LC_ALL, LC_MESSAGES and LANG as given
// (nullptr = unset).
QProcessEnvironment LanguageEnv(const char* pszForced, const char* pszLang)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The four are cleared first, so nothing from the machine running the test gets through.
    // LC_ALL and LC_MESSAGES take precedence over LANG for messages, so one left behind could
    // decide the language in place of the value under test.
    for (const char* pszVar : {"KVPC_LANG", "LC_ALL", "LC_MESSAGES", "LANG"})
        env.remove(QLatin1String(pszVar));
    // A null pointer leaves the variable unset, which is a different case from setting it to an
    // empty string.
    if (pszForced)
        env.insert(QStringLiteral("KVPC_LANG"), QLatin1String(pszForced));
    if (pszLang)
        env.insert(QStringLiteral("LANG"), QLatin1String(pszLang));
    return env;
}

}  // namespace

TEST(CliLanguage, MessagesFollowTheLocaleAndKvpcLang)
{
    const QString strJapanese = QStringLiteral("記録したデータがありません。");
    const QString strEnglish = QStringLiteral("The logger has recorded no data.");
    // The first four cases leave KVPC_LANG unset and let the locale decide, the third with no
    // locale either. The last two set it against the locale, once in each direction, and expect it
    // to win.
    struct {
        const char* pszForced;
        const char* pszLang;
        bool bEnglish;
    } cases[] = {
        {nullptr, "C.UTF-8", false},
        {nullptr, "ja_JP.UTF-8", false},
        {nullptr, nullptr, false},
        {nullptr, "en_US.UTF-8", true},
        {"en", "ja_JP.UTF-8", true},
        {"ja", "en_US.UTF-8", false},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        // Reading out an empty logger is a sure way to a known message: the command fails with
        // exit code 1 and says why on the error stream.
        const CliResult r = RunCli({QStringLiteral("readout"), QStringLiteral("--device"),
                                    QStringLiteral("sim:KV7A,empty=1,virtual=1"), QStringLiteral("-o"),
                                    QStringLiteral("RUN.cvt")},
                                   dir.path(), LanguageEnv(c.pszForced, c.pszLang));
        // A dash stands for an unset variable, since a std::string can't be made from a null
        // pointer.
        const std::string strCase = std::string(c.pszForced ? c.pszForced : "-") + " " + (c.pszLang ? c.pszLang : "-");
        EXPECT_EQ(r.nExit, 1) << strCase;
        EXPECT_TRUE(r.strErr.contains(c.bEnglish ? strEnglish : strJapanese)) << strCase << ": " << r.strErr.toStdString();
        // The other language's text must be absent too, or a program printing both would pass.
        EXPECT_FALSE(r.strErr.contains(c.bEnglish ? strJapanese : strEnglish)) << strCase;
    }
}

TEST(CliLanguage, ExportsAreTheSameInEveryLanguageAndInfoSpeaksIt)
{
    QTemporaryDir dir;
    // One set is made once and then exported under both languages, so a difference between the
    // outputs can come only from the export.
    const CliResult read = RunCli({QStringLiteral("readout"), QStringLiteral("--device"),
                                   QStringLiteral("sim:KV7B,points=30,virtual=1"), QStringLiteral("-o"),
                                   QStringLiteral("RUN.cvt")},
                                  dir.path(), LanguageEnv("en", nullptr));
    ASSERT_EQ(read.nExit, 0) << read.strErr.toStdString();
    for (const bool bCsv : {false, true}) {
        QStringList args{QStringLiteral("export"), QStringLiteral("RUN.cvt"), QStringLiteral("-o"), QStringLiteral("-")};
        if (bCsv)
            args << QStringLiteral("--csv");
        const CliResult ja = RunCli(args, dir.path(), LanguageEnv("ja", nullptr));
        const CliResult en = RunCli(args, dir.path(), LanguageEnv("en", nullptr));
        ASSERT_EQ(ja.nExit, 0) << ja.strErr.toStdString();
        ASSERT_EQ(en.nExit, 0) << en.strErr.toStdString();
        // Guards the comparison below, which two empty outputs would also satisfy.
        EXPECT_FALSE(ja.strOut.isEmpty());
        EXPECT_EQ(ja.strOut, en.strOut) << (bCsv ? "csv" : "text");
    }

    const CliResult info = RunCli({QStringLiteral("info"), QStringLiteral("RUN.cvt")}, dir.path(), LanguageEnv("en", nullptr));
    ASSERT_EQ(info.nExit, 0) << info.strErr.toStdString();
    // Here the language does show: the labels are expected in English, each followed by a tab.
    EXPECT_TRUE(info.strOut.startsWith(QStringLiteral("Data name\t"))) << info.strOut.toStdString();
    EXPECT_TRUE(info.strOut.contains(QStringLiteral("Period\t"))) << info.strOut.toStdString();

    const CliResult stats = RunCli({QStringLiteral("stats"), QStringLiteral("RUN.cvt")}, dir.path(), LanguageEnv("en", nullptr));
    ASSERT_EQ(stats.nExit, 0) << stats.strErr.toStdString();
    // MultilineOption lets the heading row match on whichever line it stands, and " +" accepts any
    // column padding between the names.
    EXPECT_TRUE(stats.strOut.contains(QRegularExpression(QStringLiteral("^ch +Unit +Records .* Mean "),
                                                         QRegularExpression::MultilineOption)))
        << stats.strOut.toStdString();
}
