// The dialog base: controls by id, data exchange with its checks and the
// framework's messages, notifications, ending, timers.
#include "platform/gui_dialog.h"
#include "platform/ui_services.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

// The buttons of a radio group have consecutive ids. The exchange names a group by its first id,
// and its value is the offset from there: m_nRadioA = 2 means id 112.
enum {
    ID_CHECK = 100,
    ID_RADIO_A = 110,  // group 110..112
    ID_RADIO_B = 120,  // group 120..121
    ID_COMBO = 130,
    ID_NUMBER = 140,
    ID_TEXT = 141,
    ID_BUTTON = 150,
};

class CSampleDlg : public CDialog {
public:
    explicit CSampleDlg(CUiServices* pUi) : CDialog(999, QStringLiteral("sample"), nullptr, pUi) {}

    int m_bCheck = 1;
    int m_nRadioA = 2;
    int m_nRadioB = -1;
    int m_nCombo = 1;
    int m_nNumber = 12;
    QString m_strText = QStringLiteral("abc");
    int m_nCommands = 0;
    int m_nLastCommand = 0;
    int m_nTimerFired = 0;
    int m_bEndOnTimer = 0;

    // Runs in both directions: UpdateData(0) copies members to controls, UpdateData(1) copies
    // back. Each DDV check follows the DDX line of its value, because it checks the member that
    // line has just filled.
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Check(pDX, ID_CHECK, m_bCheck);
        DDX_Radio(pDX, ID_RADIO_A, m_nRadioA);
        DDX_Radio(pDX, ID_RADIO_B, m_nRadioB);
        DDX_CBIndex(pDX, ID_COMBO, m_nCombo);
        DDX_Text(pDX, ID_NUMBER, m_nNumber);
        DDV_MinMaxInt(pDX, m_nNumber, 0, 255);
        DDX_Text(pDX, ID_TEXT, m_strText);
        DDV_MaxChars(pDX, m_strText, 20);
    }
    // Counts notifications and does nothing more. OK and Cancel end the dialog all the same, so
    // their handling does not depend on this override.
    void OnCommand(int nId, int nCode) override
    {
        ++m_nCommands;
        m_nLastCommand = nId;
    }
    void OnTimer(int nId) override
    {
        ++m_nTimerFired;
        if (m_bEndOnTimer) {
            // The modal test expects a single call, so the timer is stopped before the dialog
            // ends.
            KillTimer(nId);
            EndDialog(IDOK);
        }
    }

protected:
    void BuildControls() override
    {
        SetClientSize(200, 120);
        AddCheck(ID_CHECK, QStringLiteral("check"), 5, 5, 60, 10);
        // The last argument of 1 opens a new radio group. Without it on b0 all five buttons would
        // exclude one another, and the two group values could not be set apart.
        AddRadio(ID_RADIO_A, QStringLiteral("a0"), 5, 20, 30, 10, 1);
        AddRadio(ID_RADIO_A + 1, QStringLiteral("a1"), 40, 20, 30, 10);
        AddRadio(ID_RADIO_A + 2, QStringLiteral("a2"), 75, 20, 30, 10);
        AddRadio(ID_RADIO_B, QStringLiteral("b0"), 5, 35, 30, 10, 1);
        AddRadio(ID_RADIO_B + 1, QStringLiteral("b1"), 40, 35, 30, 10);
        QComboBox* pCombo = AddCombo(ID_COMBO, 5, 50, 60, 40);
        // Create() selects the entry for m_nCombo, so the entries have to be there by then; index
        // 1 shows "y".
        pCombo->addItems({QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")});
        AddEdit(ID_NUMBER, 5, 70, 40, 12);
        AddEdit(ID_TEXT, 50, 70, 100, 12);
        AddButton(ID_BUTTON, QStringLiteral("do"), 5, 90, 40, 14);
        AddButton(IDOK, QStringLiteral("OK"), 100, 90, 40, 14, 1);
        AddButton(IDCANCEL, QStringLiteral("Cancel"), 150, 90, 40, 14);
    }
};

TEST(Dialog, ShowsAndTakesBackEveryKindOfControl)
{
    CRecordingUi ui;
    CSampleDlg dlg(&ui);
    // Create() builds the controls and loads the members into them; no UpdateData(0) is needed
    // before the checks below.
    ASSERT_EQ(dlg.Create(), 1);
    EXPECT_EQ(dlg.IsDlgButtonChecked(ID_CHECK), 1);
    EXPECT_EQ(dlg.IsDlgButtonChecked(ID_RADIO_A + 2), 1);
    // A value of -1 leaves the whole group unchecked.
    EXPECT_EQ(dlg.IsDlgButtonChecked(ID_RADIO_B) + dlg.IsDlgButtonChecked(ID_RADIO_B + 1), 0);
    EXPECT_EQ(dlg.GetDlgItemText(ID_NUMBER), QStringLiteral("12"));
    EXPECT_EQ(dlg.GetDlgItemText(ID_COMBO), QStringLiteral("y"));
    EXPECT_EQ(dlg.GetDlgItem(12345), nullptr);

    // The user's clicks: the check toggles, radios choose within their group only.
    EXPECT_EQ(dlg.ClickDlgItem(ID_CHECK), 1);
    EXPECT_EQ(dlg.ClickDlgItem(ID_RADIO_B + 1), 1);
    EXPECT_EQ(dlg.ClickDlgItem(ID_RADIO_A), 1);
    EXPECT_EQ(dlg.SelectDlgItemIndex(ID_COMBO, 2), 1);
    dlg.SetDlgItemText(ID_TEXT, QStringLiteral("typed"));
    // The clicks so far have changed the controls; the members follow with this call.
    ASSERT_EQ(dlg.UpdateData(1), 1);
    EXPECT_EQ(dlg.m_bCheck, 0);
    EXPECT_EQ(dlg.m_nRadioA, 0);
    EXPECT_EQ(dlg.m_nRadioB, 1);
    EXPECT_EQ(dlg.m_nCombo, 2);
    EXPECT_EQ(dlg.m_strText, QStringLiteral("typed"));

    // -1 clears a group, and reads back as -1.
    dlg.m_nRadioA = -1;
    dlg.UpdateData(0);
    // A value that cannot come from the group of three, so the -1 below must have been read from
    // the controls.
    dlg.m_nRadioA = 5;
    dlg.UpdateData(1);
    EXPECT_EQ(dlg.m_nRadioA, -1);
    EXPECT_TRUE(ui.m_messages.empty());
}

// A dialog as large as the biggest condition template and more: every
// control and every radio group stays reachable by id.
class CLargeDlg : public CDialog {
public:
    CLargeDlg() : CDialog(998, QStringLiteral("large")) {}
    // Groups lie ten ids apart and use three each: the last one has 3000 + 10 * 39 = 3390 to 3392.
    // The checks end at 2149, well below the first radio.
    enum { CHECKS = 150, GROUPS = 40, FIRST_CHECK = 2000, FIRST_RADIO = 3000 };
    int m_bCheck[CHECKS] = {};
    int m_nRadio[GROUPS] = {};
    void DoDataExchange(CDataExchange* pDX) override
    {
        for (int i = 0; i < CHECKS; ++i)
            DDX_Check(pDX, FIRST_CHECK + i, m_bCheck[i]);
        for (int g = 0; g < GROUPS; ++g)
            DDX_Radio(pDX, FIRST_RADIO + 10 * g, m_nRadio[g]);
    }

protected:
    void BuildControls() override
    {
        for (int i = 0; i < CHECKS; ++i)
            AddCheck(FIRST_CHECK + i, QString::number(i), 0, i, 10, 1);
        for (int g = 0; g < GROUPS; ++g)
            for (int k = 0; k < 3; ++k)
                AddRadio(FIRST_RADIO + 10 * g + k, QString::number(k), 20 + k, g, 1, 1, k == 0);
    }
};

TEST(Dialog, ManyControlsAndRadioGroupsAreAllKept)
{
    CLargeDlg dlg;
    // Neighbouring groups get different buttons. The last group, 39, gets 39 % 3 = 0, so the later
    // click on its third button is a real change.
    for (int g = 0; g < CLargeDlg::GROUPS; ++g)
        dlg.m_nRadio[g] = g % 3;
    dlg.m_bCheck[CLargeDlg::CHECKS - 1] = 1;
    ASSERT_EQ(dlg.Create(), 1);
    EXPECT_EQ(dlg.IsDlgButtonChecked(CLargeDlg::FIRST_CHECK + CLargeDlg::CHECKS - 1), 1);
    const int nLastGroup = CLargeDlg::FIRST_RADIO + 10 * (CLargeDlg::GROUPS - 1);
    EXPECT_EQ(dlg.IsDlgButtonChecked(nLastGroup + (CLargeDlg::GROUPS - 1) % 3), 1);
    // Groups stay apart: a click in the last group leaves the first alone.
    ASSERT_EQ(dlg.ClickDlgItem(nLastGroup + 2), 1);
    ASSERT_EQ(dlg.ClickDlgItem(CLargeDlg::FIRST_CHECK + CLargeDlg::CHECKS - 1), 1);
    ASSERT_EQ(dlg.UpdateData(1), 1);
    EXPECT_EQ(dlg.m_nRadio[CLargeDlg::GROUPS - 1], 2);
    EXPECT_EQ(dlg.m_nRadio[0], 0);
    EXPECT_EQ(dlg.m_bCheck[CLargeDlg::CHECKS - 1], 0);
}

TEST(Dialog, NotificationsAndEnding)
{
    CRecordingUi ui;
    CSampleDlg dlg(&ui);
    dlg.Create();
    dlg.ClickDlgItem(ID_BUTTON);
    EXPECT_EQ(dlg.m_nLastCommand, ID_BUTTON);
    dlg.EnableDlgItem(ID_BUTTON, 0);
    const int nBefore = dlg.m_nCommands;
    EXPECT_EQ(dlg.ClickDlgItem(ID_BUTTON), 0);  // a disabled control takes no clicks
    EXPECT_EQ(dlg.m_nCommands, nBefore);
    EXPECT_EQ(dlg.m_nResult, 0);
    dlg.ClickDlgItem(IDOK);
    EXPECT_EQ(dlg.m_nResult, IDOK);

    CSampleDlg dlgEscape(&ui);
    dlgEscape.Create();
    dlgEscape.reject();  // Escape and the close box
    EXPECT_EQ(dlgEscape.m_nResult, IDCANCEL);

    CSampleDlg dlgCancel(&ui);
    dlgCancel.Create();
    dlgCancel.ClickDlgItem(IDCANCEL);
    EXPECT_EQ(dlgCancel.m_nResult, IDCANCEL);
}

TEST(Dialog, IntegerExchangeReportsWithTheFrameworkTexts)
{
    // Spaces around the number and a plus sign are accepted. "99999999999" does not fit an int and
    // so counts as no integer, while "256" and "-1" are read and then fail the range check, which
    // has its own message.
    struct {
        const char* pszText;
        int bOk;
        int nValue;
        const char* pszMessage;
    } cases[] = {
        {"200", 1, 200, nullptr},
        {" 7 ", 1, 7, nullptr},
        {"+0", 1, 0, nullptr},
        {"abc", 0, 0, "整数を入力してください。"},
        {"", 0, 0, "整数を入力してください。"},
        {"1.5", 0, 0, "整数を入力してください。"},
        {"99999999999", 0, 0, "整数を入力してください。"},
        {"256", 0, 0, "0 から 255 までの整数を入力してください。"},
        {"-1", 0, 0, "0 から 255 までの整数を入力してください。"},
    };
    for (const auto& c : cases) {
        CRecordingUi ui;
        CSampleDlg dlg(&ui);
        dlg.Create();
        dlg.SetDlgItemText(ID_NUMBER, QString::fromUtf8(c.pszText));
        // OK takes the data back before it ends the dialog: m_nNumber is filled without a call of
        // UpdateData() here, and a failed check cancels the ending.
        dlg.ClickDlgItem(IDOK);
        if (c.bOk) {
            EXPECT_EQ(dlg.m_nResult, IDOK) << c.pszText;
            EXPECT_EQ(dlg.m_nNumber, c.nValue) << c.pszText;
            EXPECT_TRUE(ui.m_messages.empty()) << c.pszText;
        } else {
            EXPECT_EQ(dlg.m_nResult, 0) << c.pszText;  // the dialog stays open
            ASSERT_EQ(ui.m_messages.size(), 1u) << c.pszText;
            EXPECT_EQ(ui.m_messages[0], QString::fromUtf8(c.pszMessage)) << c.pszText;
        }
    }
}

TEST(Dialog, TextLengthIsLimitedInTheBytesOfTheDataFiles)
{
    CRecordingUi ui;
    CSampleDlg dlg(&ui);
    dlg.Create();
    auto* pEdit = qobject_cast<QLineEdit*>(dlg.GetDlgItem(ID_TEXT));
    ASSERT_NE(pEdit, nullptr);
    // maxLength() counts characters, not bytes, so it alone would let 20 full-width characters
    // through. The byte limit is left to UpdateData().
    EXPECT_EQ(pEdit->maxLength(), 20);  // loading limits the edit

    dlg.SetDlgItemText(ID_TEXT, QString(20, QLatin1Char('x')));
    EXPECT_EQ(dlg.UpdateData(1), 1);
    // Ten full-width characters are 20 bytes, eleven are too many.
    dlg.SetDlgItemText(ID_TEXT, QString(10, QChar(0x8A08)));
    EXPECT_EQ(dlg.UpdateData(1), 1);
    // 11 characters take 22 bytes: over the limit of 20, though the edit itself accepts them.
    dlg.SetDlgItemText(ID_TEXT, QString(11, QChar(0x8A08)));
    EXPECT_EQ(dlg.UpdateData(1), 0);
    ASSERT_EQ(ui.m_messages.size(), 1u);
    EXPECT_EQ(ui.m_messages[0], QStringLiteral("20 文字以内で入力してください。"));
}

TEST(Dialog, TimersStartStopAndEndWithTheDialog)
{
    CRecordingUi ui;
    CSampleDlg dlg(&ui);
    dlg.Create();
    // Returns the timer's id, so 0 is free to mean failure.
    EXPECT_EQ(dlg.SetTimer(8, 1000), 8);
    EXPECT_EQ(dlg.HasTimer(8), 1);
    EXPECT_EQ(dlg.SetTimer(0, 1000), 0);  // id 0 is refused
    EXPECT_EQ(dlg.KillTimer(8), 1);
    EXPECT_EQ(dlg.HasTimer(8), 0);
    EXPECT_EQ(dlg.KillTimer(8), 0);

    // A due timer reaches OnTimer through the event loop.
    dlg.SetTimer(3, 0);
    // Bounded, so that a timer which never fires fails the test instead of hanging it.
    for (int i = 0; i < 100 && dlg.m_nTimerFired == 0; ++i)
        QCoreApplication::processEvents();
    EXPECT_GT(dlg.m_nTimerFired, 0);
    dlg.SetTimer(4, 1000);
    dlg.EndDialog(IDCANCEL);
    // Timer 3 is still running, as OnTimer() leaves it alone while m_bEndOnTimer is 0, and timer 4
    // is not due yet. EndDialog() has to stop both.
    EXPECT_EQ(dlg.HasTimer(3), 0);
    EXPECT_EQ(dlg.HasTimer(4), 0);
}

TEST(Dialog, DoModalReturnsHowTheDialogEnded)
{
    CRecordingUi ui;
    CSampleDlg dlg(&ui);
    dlg.m_bEndOnTimer = 1;
    dlg.Create();
    dlg.SetTimer(8, 0);  // ends the dialog from inside its modal loop
    // DoModal() has to carry on with the dialog made above and its timer; without the timer
    // nothing would end the loop.
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nTimerFired, 1);
}

}  // namespace
