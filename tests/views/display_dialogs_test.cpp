// The graph line dialog and the display size dialog, driven offscreen by
// control id: what they show, what they write into the profile and when.
#include "views/display_size_dlg.h"
#include "views/graph_line_dlg.h"

#include "platform/settings.h"
#include "platform/ui_services.h"
#include "views/kvpc_view.h"

#include <QImage>
#include <QLineEdit>
#include <QSettings>
#include <gtest/gtest.h>

namespace {

// QSettings cannot be copied, so this returns an unnamed temporary that C++17 constructs directly
// in the caller; a named local would not compile. The organization and application names come from
// CSettings, so the tests address the profile under the names the program itself uses.
QSettings Profile()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope,
                     QString::fromUtf8(CSettings::OrganizationName()),
                     QString::fromUtf8(CSettings::ApplicationName()));
}

// QSettings::remove on a group name also drops the keys below it, so "Color", "Line" and "On_Off"
// go without being named. The D sections hold the screen pairs and the P sections the printer
// pairs.
void ClearLineSettings()
{
    QSettings s = Profile();
    for (int ch = 1; ch <= 8; ++ch) {
        s.remove(QStringLiteral("GraphD%1").arg(ch));
        s.remove(QStringLiteral("GraphP%1").arg(ch));
    }
    s.remove(QStringLiteral("GraphSize"));
}

// A stored value, 1000 when missing.
int Stored(const QString& strSection, const char* pszKey)
{
    // 1000 lies outside the colours, line kinds and sizes used in these tests, so it cannot be
    // mistaken for a stored value.
    return CSettings::GetProfileInt(strSection, QString::fromLatin1(pszKey), 1000);
}

// The colour radio that is checked, -1 for none.
int CheckedColor(CGraphLineDlg& dlg)
{
    int nFound = -1;
    // Buttons are found through LineColorControl rather than by adding k to a first id, because
    // their ids do not all follow the colour index.
    for (int k = 0; k < LINE_DIALOG_COLORS; ++k)
        if (dlg.IsDlgButtonChecked(LineColorControl(k)))
            nFound = nFound < 0 ? k : -2;
    return nFound;
}

// Relies on the four line kind radios having consecutive ids from IDC_LINE_KIND_THIN, so the
// offset is the kind number as it is stored. Returns the first one checked, -1 for none.
int CheckedKind(CGraphLineDlg& dlg)
{
    for (int k = 0; k < 4; ++k)
        if (dlg.IsDlgButtonChecked(IDC_LINE_KIND_THIN + k))
            return k;
    return -1;
}

// The profile is cleared before each test and not after, so what a test stores is still there when
// it ends. Tests outside this fixture have to clear for themselves.
struct GraphLineTest : ::testing::Test {
    // A fixture member outlives the dialogs, which are locals of the test bodies and keep a
    // pointer to it.
    CRecordingUi ui;
    void SetUp() override { ClearLineSettings(); }
};

TEST_F(GraphLineTest, EmptyProfileShowsWhiteOnScreenAndBlackOnPaper)
{
    CGraphLineDlg dlg(nullptr, &ui);
    ASSERT_EQ(dlg.Create(), 1);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("グラフの線種選択"));
    EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_LINE_SCREEN), 1);
    EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_LINE_CH1), 1);
    EXPECT_EQ(CheckedColor(dlg), 0);  // "Ａ"
    EXPECT_EQ(dlg.GetDlgItemText(LineColorControl(0)), QStringLiteral("Ａ"));
    EXPECT_EQ(CheckedKind(dlg), 0);
    // Switching the target keeps the channel, so this now shows the printer pair of 1ch.
    dlg.ClickDlgItem(IDC_LINE_PRINTER);
    EXPECT_EQ(CheckedColor(dlg), 17);  // "Ｒ"
    EXPECT_EQ(dlg.GetDlgItemText(LineColorControl(17)), QStringLiteral("Ｒ"));
    // Printer defaults of the other channels.
    const int nPrint[8] = {17, 1, 2, 9, 4, 5, 6, 10};
    for (int ch = 1; ch <= 8; ++ch) {
        dlg.ClickDlgItem(IDC_LINE_CH1 + ch - 1);
        EXPECT_EQ(CheckedColor(dlg), nPrint[ch - 1]) << ch;
    }
    // The loop left 8ch selected, and the switch back to the screen keeps it.
    dlg.ClickDlgItem(IDC_LINE_SCREEN);
    EXPECT_EQ(CheckedColor(dlg), 7);  // 8ch on the screen: silver
}

// "設定" writes the pairs of both targets and all eight channels, including those never touched,
// which are stored with their defaults.
TEST_F(GraphLineTest, SetWritesAllPairsWithTheChoices)
{
    CGraphLineDlg dlg(nullptr, &ui);
    dlg.Create();
    dlg.ClickDlgItem(IDC_LINE_PRINTER);
    dlg.ClickDlgItem(IDC_LINE_CH1 + 2);       // 3ch
    dlg.ClickDlgItem(LineColorControl(4));    // "Ｅ"
    dlg.ClickDlgItem(IDC_LINE_KIND_THIN + 2); // "太線"
    dlg.ClickDlgItem(IDC_LINE_SCREEN);
    dlg.ClickDlgItem(IDC_LINE_CH1 + 1);       // 2ch on the screen
    dlg.ClickDlgItem(LineColorControl(9));    // "Ｊ", the button out of id order
    EXPECT_EQ(Stored(QStringLiteral("GraphP3"), "Color"), 1000);  // nothing before "設定"
    dlg.ClickDlgItem(IDOK);
    EXPECT_EQ(dlg.m_nResult, IDOK);

    EXPECT_EQ(Stored(QStringLiteral("GraphP3"), "Color"), 4);
    EXPECT_EQ(Stored(QStringLiteral("GraphP3"), "Line"), 2);
    EXPECT_EQ(Stored(QStringLiteral("GraphD2"), "Color"), 9);
    // The colour chosen for 3ch went to the printer, so its screen colour is still the default 2.
    EXPECT_EQ(Stored(QStringLiteral("GraphD3"), "Color"), 2);
    EXPECT_EQ(Stored(QStringLiteral("GraphP1"), "Color"), 17);
    EXPECT_EQ(Stored(QStringLiteral("GraphD8"), "Color"), 7);
    for (int ch = 1; ch <= 8; ++ch) {
        EXPECT_EQ(Stored(QStringLiteral("GraphD%1").arg(ch), "Line"), 0) << ch;
        if (ch != 3) {
            EXPECT_EQ(Stored(QStringLiteral("GraphP%1").arg(ch), "Line"), 0) << ch;
        }
    }
    // The graph reads the same back.
    EXPECT_EQ(GetViewSetting(VS_PRINT_LINE, 0, 3), 4);
    EXPECT_EQ(GetViewSetting(VS_PRINT_LINE, 1, 3), 2);
}

TEST_F(GraphLineTest, ChoicesStayWithTheirTargetAndChannel)
{
    CGraphLineDlg dlg(nullptr, &ui);
    dlg.Create();
    dlg.ClickDlgItem(IDC_LINE_CH1 + 1);
    dlg.ClickDlgItem(LineColorControl(10));  // "Ｋ"
    dlg.ClickDlgItem(IDC_LINE_KIND_THIN + 3);
    dlg.ClickDlgItem(IDC_LINE_CH1 + 4);
    // 5ch shows its own default colour 4 and kind 0, not the 10 and 3 just chosen for 2ch.
    EXPECT_EQ(CheckedColor(dlg), 4);
    EXPECT_EQ(CheckedKind(dlg), 0);
    dlg.ClickDlgItem(IDC_LINE_PRINTER);
    dlg.ClickDlgItem(IDC_LINE_CH1 + 1);
    EXPECT_EQ(CheckedColor(dlg), 1);  // the printer pair of 2ch is untouched
    dlg.ClickDlgItem(IDC_LINE_SCREEN);
    EXPECT_EQ(CheckedColor(dlg), 10);
    EXPECT_EQ(CheckedKind(dlg), 3);
    dlg.ClickDlgItem(IDCANCEL);
    EXPECT_EQ(dlg.m_nResult, IDCANCEL);
    EXPECT_EQ(Stored(QStringLiteral("GraphD2"), "Color"), 1000);  // cancel writes nothing
}

TEST_F(GraphLineTest, DefaultButtonResetsTheWorkingCopiesOnly)
{
    // Stored before the dialog exists, since it has loaded its working copies by the time Create
    // returns.
    CSettings::WriteProfileInt(QStringLiteral("GraphD1"), QStringLiteral("Color"), 5);
    CSettings::WriteProfileInt(QStringLiteral("GraphD1"), QStringLiteral("Line"), 3);
    CGraphLineDlg dlg(nullptr, &ui);
    dlg.Create();
    EXPECT_EQ(CheckedColor(dlg), 5);
    EXPECT_EQ(CheckedKind(dlg), 3);
    dlg.ClickDlgItem(IDC_LINE_DEFAULT);
    EXPECT_EQ(CheckedColor(dlg), 0);
    EXPECT_EQ(CheckedKind(dlg), 0);
    // The reset shows at once in the radios, but the profile keeps 5 until IDOK.
    EXPECT_EQ(Stored(QStringLiteral("GraphD1"), "Color"), 5);
    dlg.ClickDlgItem(IDOK);
    EXPECT_EQ(Stored(QStringLiteral("GraphD1"), "Color"), 0);
    EXPECT_EQ(Stored(QStringLiteral("GraphD1"), "Line"), 0);
}

// A bad value is replaced by the default of its own target and channel, not clamped: colour 25 of
// 4ch becomes 3 on the screen, and -1 becomes 9 on the printer.
TEST_F(GraphLineTest, ProfileValuesOutsideTheirRangesGiveTheDefaults)
{
    CSettings::WriteProfileInt(QStringLiteral("GraphD4"), QStringLiteral("Color"), 25);
    CSettings::WriteProfileInt(QStringLiteral("GraphD4"), QStringLiteral("Line"), 7);
    CSettings::WriteProfileInt(QStringLiteral("GraphP4"), QStringLiteral("Color"), -1);
    CGraphLineDlg dlg(nullptr, &ui);
    dlg.Create();
    // The first index is the target, 0 for screen and 1 for printer; the second is the channel
    // from 0, so [0][3] belongs to GraphD4.
    EXPECT_EQ(dlg.m_nLineColor[0][3], 3);
    EXPECT_EQ(dlg.m_nLineKindOf[0][3], 0);
    EXPECT_EQ(dlg.m_nLineColor[1][3], 9);
}

TEST_F(GraphLineTest, ColourWithoutAButtonSurvivesAChangeOfLine)
{
    // Cream (18) is a valid colour of the graph that the dialog does not offer.
    CSettings::WriteProfileInt(QStringLiteral("GraphD1"), QStringLiteral("Color"), 18);
    CGraphLineDlg dlg(nullptr, &ui);
    dlg.Create();
    EXPECT_EQ(CheckedColor(dlg), -1);
    // Changing the kind must not read the colour back from the radios: none is checked, and the
    // stored 18 would be lost.
    dlg.ClickDlgItem(IDC_LINE_KIND_THIN + 1);
    EXPECT_EQ(CheckedColor(dlg), -1);
    dlg.ClickDlgItem(IDOK);
    EXPECT_EQ(Stored(QStringLiteral("GraphD1"), "Color"), 18);
    EXPECT_EQ(Stored(QStringLiteral("GraphD1"), "Line"), 1);
}

TEST_F(GraphLineTest, SwatchesShowTheirPaletteColours)
{
    CGraphLineDlg dlg(nullptr, &ui);
    dlg.Create();
    for (int k : {0, 1, 9, 12, 17}) {
        QWidget* pSwatch = dlg.GetDlgItem(LineSwatchControl(k));
        ASSERT_NE(pSwatch, nullptr) << k;
        // grab() renders the widget into a pixmap, so the dialog need not be shown.
        QImage img = pSwatch->grab().toImage();
        ASSERT_FALSE(img.isNull());
        // The alpha bits are forced on, so the comparison does not depend on the alpha of the
        // grabbed image.
        EXPECT_EQ(img.pixel(img.width() / 2, img.height() / 2) | 0xFF000000u, PaletteColor(k)) << k;
    }
    EXPECT_EQ(dlg.ClickDlgItem(LineSwatchControl(3)), 1);  // repaints only
    // A click on the swatch of colour 3 does not select it; 1ch keeps colour 0.
    EXPECT_EQ(CheckedColor(dlg), 0);
}

// ---- display size ----

TEST(DisplaySizeDlg, StartShowsTheViewsSizeOrTheDefault)
{
    // Both limits, 50 and 200, are accepted. A size outside them shows the default 100, not the
    // nearest limit: 30 gives 100, not 50.
    struct {
        int nIn;
        const char* pszShown;
    } cases[] = {{150, "150"}, {50, "50"}, {200, "200"}, {30, "100"}, {250, "100"}};
    for (const auto& c : cases) {
        CRecordingUi ui;
        CDisplaySizeDlg dlg(c.nIn, nullptr, &ui);
        dlg.Create();
        EXPECT_EQ(dlg.GetDlgItemText(IDC_DISPLAY_SIZE), QString::fromLatin1(c.pszShown)) << c.nIn;
    }
}

// Refused text still closes the dialog with IDOK and without a message; m_nSize becomes 100 and
// the profile is left alone. Leading digits count, so "80x" gives 80, while "-80" is out of range.
TEST(DisplaySizeDlg, OkTakesASizeInRangeAndStoresOnlyThat)
{
    struct {
        const char* pszTyped;
        int nSize;
        int nStored;  // 1000: left as it was (missing)
    } cases[] = {
        {"75", 75, 75},   {"50", 50, 50},    {"200", 200, 200}, {"49", 100, 1000},
        {"250", 100, 1000}, {"abc", 100, 1000}, {"", 100, 1000},   {"80x", 80, 80},
        {"-80", 100, 1000},
    };
    for (const auto& c : cases) {
        // Without this, the 200 stored by one case would still be there when "49" expects nothing
        // stored.
        ClearLineSettings();
        CRecordingUi ui;
        // The start size 120 differs from the default, which shows that refused text falls back to
        // 100 and not to the size the dialog opened with.
        CDisplaySizeDlg dlg(120, nullptr, &ui);
        dlg.Create();
        dlg.SetDlgItemText(IDC_DISPLAY_SIZE, QString::fromLatin1(c.pszTyped));
        dlg.ClickDlgItem(IDOK);
        EXPECT_EQ(dlg.m_nResult, IDOK) << c.pszTyped;
        EXPECT_EQ(dlg.m_nSize, c.nSize) << c.pszTyped;
        EXPECT_EQ(Stored(QStringLiteral("GraphSize"), "On_Off"), c.nStored) << c.pszTyped;
        EXPECT_TRUE(ui.m_messages.empty());
    }
}

TEST(DisplaySizeDlg, FourCharactersAtMostAndNoCancelButton)
{
    ClearLineSettings();
    CSettings::WriteProfileInt(QStringLiteral("GraphSize"), QStringLiteral("On_Off"), 90);
    CRecordingUi ui;
    CDisplaySizeDlg dlg(90, nullptr, &ui);
    dlg.Create();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("表示サイズの設定"));
    auto* pEdit = qobject_cast<QLineEdit*>(dlg.GetDlgItem(IDC_DISPLAY_SIZE));
    ASSERT_NE(pEdit, nullptr);
    EXPECT_EQ(pEdit->maxLength(), 4);
    EXPECT_EQ(dlg.GetDlgItem(IDCANCEL), nullptr);
    // 150 is a valid size, so it would show up in m_nSize or the profile if closing took it over.
    dlg.SetDlgItemText(IDC_DISPLAY_SIZE, QStringLiteral("150"));
    // Called directly because there is no cancel button to click.
    dlg.reject();  // Escape or the close box
    EXPECT_EQ(dlg.m_nResult, IDCANCEL);
    EXPECT_EQ(dlg.m_nSize, 90);
    EXPECT_EQ(Stored(QStringLiteral("GraphSize"), "On_Off"), 90);
}

}  // namespace
