// The desktop program in English: every menu, prompt and tooltip, the status
// bar's idle text and the help.
#include "app/help_window.h"
#include "app_fixture.h"
#include "platform/translation.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QToolBar>

namespace {

// Kana, CJK ideographs and full-width forms: what no English text holds.
const QRegularExpression kJapanese(QStringLiteral("[\\x{3000}-\\x{30FF}\\x{4E00}-\\x{9FFF}\\x{FF00}-\\x{FFEF}]"));

// English for the life of the object; the source texts afterwards.
class CEnglishRun {
public:
    CEnglishRun()
    {
        qputenv("KVPC_LANG", "en");
        qputenv("KVPC_TRANSLATIONS_DIR", qgetenv("KVPC_BUILD_DIR") + "/translations");
        m_language = InstallTranslation();
    }
    ~CEnglishRun()
    {
        qputenv("KVPC_LANG", "ja");
        InstallTranslation();
        qunsetenv("KVPC_LANG");
    }
    UiLanguage m_language;
};

// Every text of the action and of its submenu's actions that holds Japanese.
void CollectJapanese(QAction* pAction, QStringList& found)
{
    for (const QString& str : {pAction->text(), pAction->statusTip(), pAction->toolTip(), pAction->whatsThis()})
        if (str.contains(kJapanese))
            found << str;
    if (QMenu* pMenu = pAction->menu())
        for (QAction* p : pMenu->actions())
            CollectJapanese(p, found);
}

}  // namespace

TEST(EnglishWindow, MenusPromptsToolbarAndHelpAreEnglish)
{
    CEnglishRun english;
    ASSERT_EQ(english.m_language, UI_ENGLISH);
    AppRun run;
    CMainFrame& frame = run.Frame();
    QStringList titles;
    QStringList found;
    for (QAction* p : frame.menuBar()->actions()) {
        titles << p->text();
        CollectJapanese(p, found);
    }
    for (QToolBar* pBar : frame.findChildren<QToolBar*>())
        for (QAction* p : pBar->actions())
            CollectJapanese(p, found);
    EXPECT_EQ(titles, (QStringList{QStringLiteral("&File"), QStringLiteral("&View"), QStringLiteral("KV &Data"),
                                   QStringLiteral("KV &Control"), QStringLiteral("KV Process&ing"),
                                   QStringLiteral("&Help")}));
    EXPECT_TRUE(found.isEmpty()) << found.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(frame.StatusText(), QStringLiteral("For Help, press F1"));

    frame.OnCommand(ID_HELP);
    auto* pHelp = dynamic_cast<CHelpWindow*>(run.App().HelpWindow());
    ASSERT_NE(pHelp, nullptr);
    EXPECT_EQ(pHelp->windowTitle(), QStringLiteral("KV series Help"));
    EXPECT_TRUE(pHelp->PlainText().contains(QStringLiteral("Read Logger")));
    EXPECT_FALSE(pHelp->PlainText().contains(kJapanese));
}
