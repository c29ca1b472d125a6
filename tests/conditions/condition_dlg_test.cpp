// The condition dialogs and the auto-set dialog, driven offscreen by control
// id: what they show, the reactions through the controls, the framework's
// checks of the device number, OK, reset, the automatic mode's timer.
#include "conditions/auto_set_dlg.h"
#include "conditions/condition_dlg.h"
#include "form_fixture.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

// Gives the current entry of the combo box nId. An id without a combo box, or with no control at
// all, gives -99, so a wrong id cannot pass for Qt's -1, which means a list with nothing picked.
int ComboIndex(const CDialog& dlg, int nId)
{
    auto* p = qobject_cast<QComboBox*>(dlg.GetDlgItem(nId));
    return p ? p->currentIndex() : -99;
}

// Raises by hand the signal a line edit sends when the user leaves it, since setting the text from
// code does not emit editingFinished. A failing ASSERT_NE leaves only this helper; the calling
// test goes on.
void LeaveEdit(CDialog& dlg, int nId)
{
    auto* p = qobject_cast<QLineEdit*>(dlg.GetDlgItem(nId));
    ASSERT_NE(p, nullptr);
    emit p->editingFinished();
}

// A dialog whose window timer is refused.
class CNoTimerDlg : public CConditionDlg {
public:
    using CConditionDlg::CConditionDlg;
    // Zero stands for a refused timer. The dialog asks for its timer through this virtual call
    // while Create runs, so the refusal is already reported when Create returns.
    int SetTimer(int, int) override { return 0; }
};

class ConditionDlgTest : public ConditionFormTest {
protected:
    // Builds a dialog on the fixture's clock and its recording user interface. The block goes in
    // before Create, so the controls show it as soon as Create returns. Create is checked with
    // EXPECT because ASSERT does not compile in a function that returns a value.
    std::unique_ptr<CConditionDlg> Make(EModel model, const CTestBlock& block)
    {
        auto p = std::make_unique<CConditionDlg>(Row(model), m_clock, nullptr, &m_ui);
        p->SetBlock(block.by);
        EXPECT_EQ(p->Create(), 1);
        return p;
    }
};

}  // namespace

TEST_F(ConditionDlgTest, Kv7aShowsTheBlockAndReactsByControlId)
{
    CTestBlock b(0x0A);
    // The three bytes from CB_DEVICE on are device, mode and interval. 0x40 in the mode byte picks
    // 4ch, which is why 1009 is the checked button below.
    b.Set(CB_DEVICE, {42, 0x40 | MODE_INTERVAL, 0x11});
    // Channels 1 to 4 carry sensor codes, 5 to 8 are off with 0x88. Code and list position differ:
    // 0x08 shows as entry 3 and 0x0F as entry 6.
    b.Set(CB_CHANNEL, {0x08, 0x03, 0x0F, 0x0E, 0x88, 0x88, 0x88, 0x88});
    auto p = Make(MODEL_KV7A, b);
    CConditionDlg& d = *p;
    EXPECT_EQ(d.windowTitle(), QStringLiteral("ＫＶ－７Ａ　動作条件設定"));
    EXPECT_EQ(d.m_nTemplateId, 131);
    EXPECT_EQ(d.GetDlgItemText(1035), QStringLiteral(" 未使用"));
    EXPECT_EQ(d.GetDlgItemText(1036), QStringLiteral("42"));
    EXPECT_EQ(d.GetDlgItemText(1008), QStringLiteral("8ch"));
    EXPECT_TRUE(d.IsDlgButtonChecked(1009));   // "4ch"
    EXPECT_EQ(d.GetDlgItemText(1012), QStringLiteral("1ﾁｬﾝﾈﾙ"));
    EXPECT_TRUE(d.IsDlgButtonChecked(1015));
    EXPECT_FALSE(d.IsDlgButtonChecked(1016));
    EXPECT_EQ(ComboIndex(d, 1037), 3);
    EXPECT_EQ(ComboIndex(d, 1039), 6);
    EXPECT_EQ(ComboIndex(d, 1041), -1);
    EXPECT_EQ(qobject_cast<QComboBox*>(d.GetDlgItem(1037))->count(), 7);
    EXPECT_EQ(d.GetDlgItemText(1038), QStringLiteral("KV-SN03(-70～-25℃)"));
    EXPECT_TRUE(d.IsDlgButtonChecked(1020));
    EXPECT_EQ(d.GetDlgItemText(1045), QStringLiteral("　　２ 秒"));  // code 0x11
    EXPECT_EQ(qobject_cast<QComboBox*>(d.GetDlgItem(1045))->count(), 19);
    EXPECT_TRUE(d.IsDlgButtonChecked(1029));   // 50 Hz
    EXPECT_FALSE(d.IsDlgButtonChecked(1451));
    EXPECT_FALSE(d.IsDlgButtonChecked(1452));

    // Unticking and ticking a channel gives it the default entry again.
    d.ClickDlgItem(1013);
    EXPECT_EQ(ComboIndex(d, 1038), -1);
    d.ClickDlgItem(1013);
    // The former sensor is not kept: the block gave channel 2 KV-SN03, and after the two clicks it
    // has the default entry 3 instead.
    EXPECT_EQ(ComboIndex(d, 1038), 3);
    // "トリガー" with sync off: sync on with "信号Ｈ(↑)".
    d.ClickDlgItem(1448);
    EXPECT_TRUE(d.IsDlgButtonChecked(1022));
    EXPECT_TRUE(d.IsDlgButtonChecked(1449));
    EXPECT_FALSE(d.IsDlgButtonChecked(1450));
    // Switching sync off clears its kind and signal as well, so the mode byte written at the end
    // has no sync bits.
    d.ClickDlgItem(1022);
    EXPECT_FALSE(d.IsDlgButtonChecked(1448));
    EXPECT_FALSE(d.IsDlgButtonChecked(1449));
    // Interval tick and list.
    d.ClickDlgItem(1020);
    EXPECT_EQ(ComboIndex(d, 1045), -1);
    // Picking an entry ticks the interval box by itself. Entry 2 ends up as code 0x3F in the
    // written block.
    d.SelectDlgItemIndex(1045, 2);
    EXPECT_TRUE(d.IsDlgButtonChecked(1020));
    // Start tick and start text.
    d.ClickDlgItem(1021);
    EXPECT_EQ(d.GetDlgItemText(1034), QStringLiteral("2024,05,01,10,00,00"));
    d.ClickDlgItem(1021);
    EXPECT_EQ(d.GetDlgItemText(1034), QString());
    d.SetDlgItemText(1034, QStringLiteral("2030,01,02,03,04,05"));
    // Leaving the field ticks the start box, so the typed time is written on OK. Its year 2030
    // comes back as the byte 0x30.
    LeaveEdit(d, 1034);
    EXPECT_TRUE(d.IsDlgButtonChecked(1021));

    // The device number goes through the framework's checks.
    const struct {
        const char* pszText;
        const char* pszMessage;
    } numbers[] = {
        {"abc", "整数を入力してください。"},
        {"256", "0 から 255 までの整数を入力してください。"},
        {"-1", "0 から 255 までの整数を入力してください。"},
    };
    // One dialog serves all three texts because a refused OK leaves it open. "-1" is a proper
    // integer, so it fails on the range and not on the form of the text.
    for (const auto& n : numbers) {
        m_ui.m_messages.clear();
        d.SetDlgItemText(1036, QString::fromUtf8(n.pszText));
        d.ClickDlgItem(IDOK);
        EXPECT_FALSE(d.IsEnded()) << n.pszText;
        EXPECT_EQ(LastMessage(), QString::fromUtf8(n.pszMessage)) << n.pszText;
    }
    // A check of OK: four channels ticked in 4ch are needed.
    d.SetDlgItemText(1036, QStringLiteral("255"));
    // Channels 1 to 4 were ticked, so channel 5 makes five and 4ch refuses them. Unticking channel
    // 1 further down brings the count back to four, and OK then also accepts 255, the top of the
    // device range.
    d.ClickDlgItem(1016);
    m_ui.m_messages.clear();
    d.ClickDlgItem(IDOK);
    EXPECT_EQ(LastMessage(), QStringLiteral("使用チャンネル数が矛盾しています。"));
    EXPECT_FALSE(d.IsEnded());
    d.ClickDlgItem(1012);
    m_ui.m_messages.clear();
    d.ClickDlgItem(IDOK);
    ASSERT_TRUE(d.IsEnded()) << LastMessage().toStdString();
    EXPECT_EQ(d.m_nResult, IDOK);
    EXPECT_EQ(d.m_form.m_nAction, ACTION_WRITE);
    EXPECT_EQ(d.m_form.m_block[CB_DEVICE], 255);
    EXPECT_EQ(d.m_form.m_block[CB_MODE], 0x40 | MODE_INTERVAL | MODE_START_TIME);
    EXPECT_EQ(d.m_form.m_block[CB_INTERVAL], 0x3F);
    // Channel 1, unticked last, is written as off with 0x88. Channel 5, ticked by hand, carries
    // 0x08, the code of the default entry.
    EXPECT_EQ(d.m_form.m_block[CB_CHANNEL], 0x88);
    EXPECT_EQ(d.m_form.m_block[CB_CHANNEL + 4], 0x08);
    EXPECT_EQ(d.m_form.m_block[CB_START_TIME + 5], 0x30);
}

TEST_F(ConditionDlgTest, StoreAndRecallThroughTheButtons)
{
    {
        // The inner scope destroys this dialog before the next one is made, so the second can only
        // show what the block and the profile hold.
        auto p = Make(MODEL_KV7A, CTestBlock(0x0A));
        p->ClickDlgItem(1452);          // "設定条件２"
        p->SetDlgItemText(1036, QStringLiteral("77"));
        p->ClickDlgItem(1030);          // 60 Hz
        p->ClickDlgItem(1032);          // "設定記憶"
        EXPECT_TRUE(m_ui.m_messages.empty());
        ASSERT_FALSE(m_ui.m_statuses.empty());
        EXPECT_EQ(m_ui.m_statuses.back(), QStringLiteral("設定条件２に記憶しました。"));
        p->ClickDlgItem(1451);          // "設定条件１"
        p->ClickDlgItem(1032);
        EXPECT_EQ(m_ui.m_statuses.back(), QStringLiteral("設定条件１に記憶しました。"));
        p->ClickDlgItem(1452);          // back to "設定条件２" as stored
        // Storing also remembers the set used last. Set 2 is stored once more so that the next
        // dialog preselects it and not set 1.
        p->ClickDlgItem(1032);
        p->ClickDlgItem(2);
        EXPECT_EQ(p->m_nResult, IDCANCEL);
    }
    auto p = Make(MODEL_KV7A, CTestBlock(0x0A));
    EXPECT_TRUE(p->IsDlgButtonChecked(1452));
    // A preselected set is not loaded in manual mode: the device number stays the block's 0 until
    // the recall button is clicked.
    EXPECT_EQ(p->GetDlgItemText(1036), QStringLiteral("0"));
    p->ClickDlgItem(1031);              // "設定呼出"
    EXPECT_EQ(p->GetDlgItemText(1036), QStringLiteral("77"));
    EXPECT_TRUE(p->IsDlgButtonChecked(1030));
}

TEST_F(ConditionDlgTest, Kv2ControlsTriggerAndReset)
{
    auto p = Make(MODEL_KV2, CTestBlock(0x1D).Status(0x01).Address(0x0100));
    CConditionDlg& d = *p;
    EXPECT_EQ(d.windowTitle(), QStringLiteral("ＫＶ－２　動作条件設定"));
    EXPECT_EQ(d.m_nTemplateId, 1133);
    EXPECT_EQ(d.GetDlgItemText(1255), QStringLiteral(" 31 / 4095"));
    EXPECT_EQ(d.GetDlgItemText(1235), QStringLiteral("４ch"));
    EXPECT_EQ(d.GetDlgItemText(1240), QStringLiteral("１ch限定"));
    EXPECT_TRUE(d.IsDlgButtonChecked(1235));
    EXPECT_EQ(d.GetDlgItemText(1253), QStringLiteral("　　１ 秒"));
    auto* pInterval = qobject_cast<QComboBox*>(d.GetDlgItem(1253));
    ASSERT_NE(pInterval, nullptr);
    EXPECT_EQ(pInterval->itemText(0), QStringLiteral(" "));
    EXPECT_EQ(d.GetDlgItem(1029), nullptr);  // no 50/60 Hz
    for (int nId : {1257, 1241, 1242, 1243})
        EXPECT_TRUE(d.IsDlgButtonChecked(nId)) << nId;

    // The trigger box fills in direction and value and clears both again. It also works the other
    // way round: clicking a direction ticks the box.
    d.ClickDlgItem(1236);
    EXPECT_TRUE(d.IsDlgButtonChecked(1421));
    EXPECT_EQ(d.GetDlgItemText(1239), QStringLiteral("100"));
    d.ClickDlgItem(1236);
    EXPECT_FALSE(d.IsDlgButtonChecked(1421));
    EXPECT_EQ(d.GetDlgItemText(1239), QString());
    d.ClickDlgItem(1422);
    EXPECT_TRUE(d.IsDlgButtonChecked(1236));

    // The logger holds data: OK refuses, reset asks and closes.
    d.ClickDlgItem(IDOK);
    EXPECT_EQ(LastMessage(), QStringLiteral("計測途中で動作条件は変更できません。"));
    // The first question is answered with no, which leaves the dialog open. The second click is
    // then confirmed and closes it.
    m_ui.m_answers = {0};
    d.ClickDlgItem(1260);
    EXPECT_FALSE(d.IsEnded());
    d.ClickDlgItem(1260);
    ASSERT_TRUE(d.IsEnded());
    EXPECT_EQ(d.m_nResult, IDOK);
    // Reset ends with IDOK just as a write does, so a caller must look at m_nAction to tell the
    // two apart.
    EXPECT_EQ(d.m_form.m_nAction, ACTION_ERASE);
    EXPECT_EQ(m_ui.m_questions.back(), QStringLiteral("計測データがあります。消去しますか？"));
}

TEST_F(ConditionDlgTest, AutomaticModeConfirmsItselfOnTheTimer)
{
    // The mode has to be in the profile before Make, because opening the form reads it and decides
    // whether a timer starts.
    CAutoSetKeys::WriteMode(QStringLiteral("KV5A"), EAutoSetMode::Automatic);
    auto p = Make(MODEL_KV5A, CTestBlock(0x0D));
    EXPECT_TRUE(p->HasTimer(AUTOSET_TIMER_ID));
    EXPECT_FALSE(p->IsEnded());
    // The handler is called directly, so the test does not wait for the delay. It drops the timer
    // and goes through OK with its checks.
    p->OnTimer(AUTOSET_TIMER_ID);
    EXPECT_FALSE(p->HasTimer(AUTOSET_TIMER_ID));
    ASSERT_TRUE(p->IsEnded()) << LastMessage().toStdString();
    EXPECT_EQ(p->m_form.m_nAction, ACTION_WRITE);

    // A failed check shows its message and waits for the user.
    auto q = Make(MODEL_KV5A, CTestBlock(0x0D).Set(CB_MODE, {0x30}).Set(CB_START_TIME, {0, 0, 0, 1, 0x10, 0x20}));
    q->OnTimer(AUTOSET_TIMER_ID);
    EXPECT_FALSE(q->IsEnded());
    EXPECT_EQ(LastMessage(), QStringLiteral("開始時間が現在時よりまえです。"));

    // No timer: the message, and OK closes without effect.
    CNoTimerDlg r(Row(MODEL_KV5A), m_clock, nullptr, &m_ui);
    r.SetBlock(CTestBlock(0x0D).by);
    ASSERT_EQ(r.Create(), 1);
    EXPECT_EQ(LastMessage(), QStringLiteral("タイマーが動作せず自動設定できません。"));
    r.ClickDlgItem(IDOK);
    EXPECT_TRUE(r.IsEnded());
    EXPECT_EQ(r.m_form.m_nAction, ACTION_NONE);
}

TEST_F(ConditionDlgTest, AutoSetDialog)
{
    // 5 is outside the modes 0 to 2. It is planted to show when the profile is corrected: not on
    // opening or cancelling, only on OK.
    CSettings::WriteProfileInt(QStringLiteral("AutoSet"), QStringLiteral("KV7A"), 5);
    CSettings::WriteProfileInt(QStringLiteral("AutoSet"), QStringLiteral("RMON"), 1);
    {
        CAutoSetDlg d(nullptr, &m_ui);
        ASSERT_EQ(d.Create(), 1);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("自動設定の指定"));
        EXPECT_TRUE(d.IsDlgButtonChecked(1375));  // KV7A: 5 shows as manual
        EXPECT_TRUE(d.IsDlgButtonChecked(1385));  // RMON: recall
        EXPECT_TRUE(d.IsDlgButtonChecked(1363));
        EXPECT_EQ(d.GetDlgItemText(1365), QStringLiteral("自動設定"));
        d.ClickDlgItem(1368);                     // KV5A: automatic
        d.reject();                               // Escape: nothing written
        EXPECT_EQ(d.m_nResult, IDCANCEL);
    }
    EXPECT_EQ(CAutoSetKeys::ReadMode(QStringLiteral("KV5A")), EAutoSetMode::Manual);
    // The default -9 differs from any value expected here, so a missing key could not pass for a
    // stored one.
    EXPECT_EQ(CSettings::GetProfileInt(QStringLiteral("AutoSet"), QStringLiteral("KV7A"), -9), 5);

    CAutoSetDlg d(nullptr, &m_ui);
    ASSERT_EQ(d.Create(), 1);
    d.ClickDlgItem(1368);
    d.ClickDlgItem(IDOK);
    EXPECT_EQ(d.m_nResult, IDOK);
    EXPECT_EQ(CAutoSetKeys::ReadMode(QStringLiteral("KV5A")), EAutoSetMode::Automatic);
    // OK writes back rows the user never touched too, which turns the planted 5 into the 0 that
    // the dialog showed.
    EXPECT_EQ(CSettings::GetProfileInt(QStringLiteral("AutoSet"), QStringLiteral("KV7A"), -9), 0);
    EXPECT_EQ(CAutoSetKeys::ReadMode(QStringLiteral("RMON")), EAutoSetMode::Recall);
}
