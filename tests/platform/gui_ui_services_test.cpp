// The desktop program's user-interface services: chooser filters, the status
// hook and the counted wait cursor.
#include "platform/gui_ui_services.h"

#include <QCursor>
#include <QGuiApplication>
#include <gtest/gtest.h>

namespace {

// A description that already shows its pattern is kept as it is. One without, such as "Text" with
// "*.txt;*.TXT", gets the patterns added in brackets with a space for each semicolon. Pairs are
// joined by ";;", and an empty filter stays empty.
TEST(QtUiServices, TranslatesChooserFiltersIntoQtForm)
{
    struct {
        const char* pszIn;
        const char* pszOut;
    } cases[] = {
        {"Data Files (*.cvt)|*.cvt||", "Data Files (*.cvt)"},
        {"Data Files (*.txt)|*.txt||", "Data Files (*.txt)"},
        {"Text|*.txt;*.TXT|All (*.*)|*.*||", "Text (*.txt *.TXT);;All (*.*)"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CQtUiServices::TranslateFilter(QString::fromUtf8(c.pszIn)), QString::fromUtf8(c.pszOut))
            << c.pszIn;
}

TEST(QtUiServices, StatusGoesToTheHookAtOnce)
{
    CQtUiServices ui;
    // The hook keeps a reference to this list, so the list must be alive at every later ShowStatus
    // call.
    QStringList shown;
    ui.ShowStatus(QStringLiteral("before the hook"));  // no hook: kept only
    ui.SetStatusHook([&shown](const QString& s) { shown << s; });
    ui.ShowStatus(QStringLiteral("データ変換中  2／599"));
    ui.ShowStatus(QStringLiteral("変換終了"));
    // The text shown before the hook was set is missing here: setting a hook does not replay the
    // kept status.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("データ変換中  2／599"), QStringLiteral("変換終了")}));
    EXPECT_EQ(ui.LastStatus(), QStringLiteral("変換終了"));
}

TEST(QtUiServices, WaitCursorsNestAndTheArrowEndsThemAll)
{
    CQtUiServices ui;
    // The override cursor belongs to the whole application, so one left over from elsewhere would
    // spoil the null checks below.
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    ui.BeginWaitCursor();
    ui.BeginWaitCursor();
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    ui.EndWaitCursor();
    // Two begins less one end leave depth 1, so the wait cursor must still be up.
    EXPECT_EQ(ui.WaitDepth(), 1);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    ui.RestoreArrowCursor();
    EXPECT_EQ(ui.WaitDepth(), 0);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    ui.EndWaitCursor();  // one end too many changes nothing
    EXPECT_EQ(ui.WaitDepth(), 0);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

}  // namespace
