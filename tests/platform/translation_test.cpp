// The language of the user interface: chosen from the locale or forced, and
// English looked up where texts reach the user.
#include "platform/gui_draw_context.h"
#include "platform/gui_ui_services.h"
#include "platform/translation.h"

#include <QByteArray>
#include <gtest/gtest.h>

namespace {

const char* const kLanguageVars[] = {"KVPC_LANG", "LC_ALL", "LC_MESSAGES", "LANG"};

// Sets the language variables for one test and puts them back afterwards.
class CLanguageEnv {
public:
    CLanguageEnv()
    {
        for (const char* pszVar : kLanguageVars)
            m_saved.push_back({qEnvironmentVariableIsSet(pszVar), qgetenv(pszVar)});
    }
    // The other tests of the program see the source texts again.
    ~CLanguageEnv()
    {
        qputenv("KVPC_LANG", "ja");
        InstallTranslation();
        for (size_t i = 0; i < m_saved.size(); ++i) {
            if (m_saved[i].first)
                qputenv(kLanguageVars[i], m_saved[i].second);
            else
                qunsetenv(kLanguageVars[i]);
        }
    }
    // Values for KVPC_LANG, LC_ALL, LC_MESSAGES, LANG; nullptr = unset.
    void Set(const char* const (&values)[4])
    {
        for (int i = 0; i < 4; ++i) {
            if (values[i])
                qputenv(kLanguageVars[i], values[i]);
            else
                qunsetenv(kLanguageVars[i]);
        }
    }

private:
    std::vector<std::pair<bool, QByteArray>> m_saved;
};

// English from the translation built beside the tests.
class CEnglish {
public:
    CEnglish()
    {
        m_env.Set({"en", nullptr, nullptr, nullptr});
        qputenv("KVPC_TRANSLATIONS_DIR", qgetenv("KVPC_BUILD_DIR") + "/translations");
        m_language = InstallTranslation();
    }
    UiLanguage m_language;

private:
    CLanguageEnv m_env;
};

TEST(UiLanguage, ChosenFromTheLocaleUnlessForced)
{
    struct {
        const char* values[4];  // KVPC_LANG, LC_ALL, LC_MESSAGES, LANG
        UiLanguage expected;
    } cases[] = {
        {{nullptr, nullptr, nullptr, nullptr}, UI_JAPANESE},
        {{nullptr, nullptr, nullptr, "C"}, UI_JAPANESE},
        {{nullptr, nullptr, nullptr, "C.UTF-8"}, UI_JAPANESE},
        {{nullptr, nullptr, nullptr, "POSIX"}, UI_JAPANESE},
        {{nullptr, nullptr, nullptr, "ja_JP.UTF-8"}, UI_JAPANESE},
        {{nullptr, nullptr, nullptr, "en_US.UTF-8"}, UI_ENGLISH},
        {{nullptr, nullptr, nullptr, "de_DE.UTF-8"}, UI_ENGLISH},
        // The first variable set decides, as for the C library.
        {{nullptr, "en_GB.UTF-8", nullptr, "ja_JP.UTF-8"}, UI_ENGLISH},
        {{nullptr, "C.UTF-8", "en_US.UTF-8", nullptr}, UI_JAPANESE},
        {{nullptr, nullptr, "fr_FR.UTF-8", "ja_JP.UTF-8"}, UI_ENGLISH},
        {{nullptr, nullptr, "ja_JP.UTF-8", "en_US.UTF-8"}, UI_JAPANESE},
        // KVPC_LANG forces; any other value of it is left aside.
        {{"en", nullptr, nullptr, "ja_JP.UTF-8"}, UI_ENGLISH},
        {{"ja", "en_US.UTF-8", nullptr, "en_US.UTF-8"}, UI_JAPANESE},
        {{"xx", nullptr, nullptr, "en_US.UTF-8"}, UI_ENGLISH},
    };
    CLanguageEnv env;
    for (const auto& c : cases) {
        env.Set(c.values);
        EXPECT_EQ(ChooseUiLanguage(), c.expected)
            << (c.values[0] ? c.values[0] : "-") << " " << (c.values[1] ? c.values[1] : "-") << " "
            << (c.values[2] ? c.values[2] : "-") << " " << (c.values[3] ? c.values[3] : "-");
    }
}

TEST(Translation, EnglishWholeTextsLinesAndTemplates)
{
    CEnglish english;
    ASSERT_EQ(english.m_language, UI_ENGLISH);
    struct {
        QString strText;
        QString strExpected;
    } cases[] = {
        {QStringLiteral("記録したデータがありません。"), QStringLiteral("The logger has recorded no data.")},
        // A text of several lines: each line that has an entry.
        {QStringLiteral("ファイルを開けません。\n/tmp/RUN.cvt\nＫＶ シリーズのデータファイルではありません。"),
         QStringLiteral("Cannot open the file.\n/tmp/RUN.cvt\nIt is not a data file of the KV series.")},
        // Neither an entry nor Japanese: as it is.
        {QStringLiteral("未知の文です。"), QStringLiteral("未知の文です。")},
        {QStringLiteral("RUN.cvt 1234"), QStringLiteral("RUN.cvt 1234")},
        {QString(), QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Tr(c.strText), c.strExpected) << c.strText.toStdString();
    // A template is translated before it is composed.
    EXPECT_EQ(Tr("%1 から %2 までの整数を入力してください。").arg(1).arg(9),
              QStringLiteral("Enter an integer from 1 to 9."));
}

TEST(Translation, DrawnTextAndItsExtentAreEnglish)
{
    CEnglish english;
    ASSERT_EQ(english.m_language, UI_ENGLISH);
    CRecordingDC dc;
    dc.SelectFont(DcFont(DC_DEFAULT_FACE, 140));
    const QString strHeader = QStringLiteral("計 測 日 時");
    dc.TextOut(0, 0, strHeader);
    ASSERT_EQ(dc.Texts(), std::vector<QString>{QStringLiteral("Date & time")});
    // Layouts measure what is drawn: eleven half-width characters.
    EXPECT_EQ(dc.GetTextExtent(strHeader).width(), 11 * 70);

    CQtUiServices ui;
    QString strShown;
    ui.SetStatusHook([&](const QString& str) { strShown = str; });
    ui.ShowStatus(QStringLiteral("変換終了"));
    EXPECT_EQ(strShown, QStringLiteral("Export finished"));
}

TEST(Translation, JapaneseShowsTheSourceTexts)
{
    CLanguageEnv env;
    env.Set({"ja", nullptr, nullptr, "en_US.UTF-8"});
    ASSERT_EQ(InstallTranslation(), UI_JAPANESE);
    EXPECT_EQ(Tr("記録したデータがありません。"), QStringLiteral("記録したデータがありません。"));
    CRecordingDC dc;
    dc.TextOut(0, 0, QStringLiteral("計 測 日 時"));
    EXPECT_EQ(dc.Texts(), std::vector<QString>{QStringLiteral("計 測 日 時")});
}

}  // namespace
