// The monitor conditions form: axes by model byte, screen arithmetic and the
// checks of start, the last start and the two stored sets in the profile, the
// auto-set modes, and a stored set without a choice; its dialog shell and the
// stop window.
#include "conditions/monitor_conditions.h"

#include "conditions/monitor_conditions_dlg.h"
#include "conditions/monitor_stop_dlg.h"
#include "platform/settings.h"
#include "platform/ui_services.h"

#include <QCoreApplication>
#include <QSettings>
#include <gtest/gtest.h>

namespace {

// Keys here end in "-0" for the last start and in "-1" or "-2" for the two stored sets.
// "AutoCondition" remembers the picked set as m_nStoredSet + 1, so 0 stands for none and index 1
// is written as 2.
const QString kSection = QStringLiteral("VIZU-Set");

// Removes just the two groups these tests write and leaves the rest of the profile alone. The
// store is addressed by the same organization and application names as CSettings, so both must
// keep naming the same place.
void ClearProfile()
{
    QSettings s(QSettings::NativeFormat, QSettings::UserScope,
                QString::fromUtf8(CSettings::OrganizationName()),
                QString::fromUtf8(CSettings::ApplicationName()));
    s.remove(kSection);
    s.remove(QStringLiteral("AutoSet"));
    s.sync();
}

void Put(const char* pszKey, int n) { CSettings::WriteProfileInt(kSection, QString::fromLatin1(pszKey), n); }
// 30000 is returned for a key that does not exist, and the tests compare against it to prove that
// a key was not written. No value stored by these tests may equal it.
int Get(const char* pszKey) { return CSettings::GetProfileInt(kSection, QString::fromLatin1(pszKey), 30000); }
// Mode 0 is manual, 1 recalls the remembered set on opening, and 2 also starts by timer. Open()
// reads it, so it has to be set before the form is opened.
void SetMode(int n) { CSettings::WriteProfileInt(QStringLiteral("AutoSet"), QStringLiteral("RMON"), n); }

// Each test gets a new fixture and a cleared profile, so its forms begin with the set-up defaults.
// Within one test the recorded messages add up, which is why the table loops clear them per row.
struct MonitorFormTest : ::testing::Test {
    CRecordingUi ui;
    void SetUp() override { ClearProfile(); }
    // Open() loads from the profile, so a test must finish its Put and SetMode calls before
    // calling this.
    CMonitorConditionForm Opened(int nModelByte)
    {
        CMonitorConditionForm f(nModelByte);
        f.Open();
        return f;
    }
    // Joins the fields in index order: temperature top and bottom, then voltage top and bottom. An
    // axis that is off shows as dashes, so one string checks both values and on/off state.
    QString Texts(const CMonitorConditionForm& f)
    {
        return f.AxisText(0) + QLatin1Char('/') + f.AxisText(1) + QLatin1Char('/') + f.AxisText(2) +
               QLatin1Char('/') + f.AxisText(3);
    }
};

TEST_F(MonitorFormTest, AxesBySetUpOfTheModelByte)
{
    // Where there is a voltage axis, bit 4 of the model byte changes its top from 1000.0 with one
    // decimal to 5000 with none. The temperature texts do not depend on that bit: 0x0D and 0x1D
    // read alike.
    struct Case {
        int nModel;
        const char* pszTexts;
    } cases[] = {
        {0x0A, "60.00/0.00/------/------"},     // KV7A
        {0x0B, "60.00/0.00/1000.0/0.0"},        // KV7B
        {0x1B, "60.00/0.00/5000/0"},            // KV7B, bit 4: 1 mV steps
        {0x0C, "------/------/1000.0/0.0"},     // KV7C
        {0x1C, "------/------/5000/0"},
        {0x0D, "1200.0/0.0/------/------"},     // KV5A
        {0x1D, "1200.0/0.0/------/------"},     // KV2
        {0x0E, "1200.0/0.0/1000.0/0.0"},        // KV5B
        {0x1E, "1200.0/0.0/5000/0"},
        {0x0F, "70.0/0.0/1000.0/0.0"},          // KV5C
        {0x1F, "70.0/0.0/5000/0"},
        {0x03, "1200.0/0.0/1000.0/0.0"},        // no model
        {0x2A, "60.00/0.00/------/------"},     // KV7A with large memory
    };
    for (const Case& c : cases) {
        CMonitorConditionForm f = Opened(c.nModel);
        EXPECT_EQ(Texts(f), QString::fromUtf8(c.pszTexts)) << std::hex << c.nModel;
        EXPECT_EQ(f.m_nIntervalChoice, 0);
        EXPECT_EQ(f.m_nTimeAxisChoice, 0);
        // -1 means that neither stored set is picked, as expected from a profile without
        // "AutoCondition".
        EXPECT_EQ(f.m_nStoredSet, -1);
    }
    // An axis that is off keeps its dashes.
    CMonitorConditionForm f = Opened(0x0A);
    f.SetAxisText(CMonitorConditionForm::VOLT_TOP, QStringLiteral("12"));
    EXPECT_EQ(f.AxisText(CMonitorConditionForm::VOLT_TOP), QStringLiteral("------"));
}

TEST_F(MonitorFormTest, StartComputesTheScreenOrRefusesTooFewPoints)
{
    // Time axes 0 and 1 are point counts, so the span is points times interval: 500 points at 7200
    // s give 3600000 s. The other axes fix the span and divide it: 300 s at 20 s give 15 points. A
    // start is refused when five intervals exceed the span.
    struct Case {
        int nInterval, nTimeAxis;
        int bStarts, nPoints, nSpan, nUnit;
    } cases[] = {
        {14, 4, 0, 0, 0, 0},        // 2 h on 5 min: 36000 > 300
        {0, 2, 1, 30, 60, 5},       // 2 s on 1 min
        {2, 0, 1, 250, 1250, 0},    // 250 points at 5 s
        {14, 1, 1, 500, 3600000, 0},
        {4, 4, 1, 15, 300, 5},      // 20 s on 5 min
        {12, 11, 1, 48, 86400, 3},  // 30 min on 1 day
        {11, 5, 0, 0, 0, 0},        // 20 min on 10 min: 6000 > 600
        {1, 7, 1, 1200, 3600, 4},   // 3 s on 1 hour
        {3, 2, 1, 6, 60, 5},        // 10 s on 1 min: 50 <= 60, P = 6
        {5, 3, 0, 0, 0, 0},         // 30 s on 2 min: 150 > 120
    };
    for (const Case& c : cases) {
        // This model has only the temperature axis on, and its default range 1200.0 to 0.0 is
        // valid, so the interval and time axis alone decide the outcome.
        CMonitorConditionForm f = Opened(0x0D);
        f.m_nIntervalChoice = c.nInterval;
        f.m_nTimeAxisChoice = c.nTimeAxis;
        ui.m_messages.clear();
        EXPECT_EQ(f.Start(ui), c.bStarts) << c.nInterval << " " << c.nTimeAxis;
        if (c.bStarts) {
            EXPECT_EQ(f.m_nAction, 0);
            EXPECT_EQ(f.m_nScreenPoints, c.nPoints);
            EXPECT_EQ(f.m_nScreenSpan, c.nSpan);
            EXPECT_EQ(f.m_nTimeUnit, c.nUnit);
            EXPECT_TRUE(ui.m_messages.empty());
        } else {
            // Action 2 marks a form that is still waiting for the user; an accepted start sets it
            // to 0.
            EXPECT_EQ(f.m_nAction, 2);
            ASSERT_EQ(ui.m_messages.size(), 1u);
            EXPECT_EQ(ui.m_messages[0], QStringLiteral("１画面に表示するデータが少なすぎます。"));
        }
    }
}

TEST_F(MonitorFormTest, StartChecksTheRangesOfTheAxesThatAreOn)
{
    // The top must be strictly above the bottom, so 25 against 25.0 is refused although the texts
    // differ. The untouched choices 0 and 0 give 250 points, so the screen check cannot be what
    // refuses a row.
    struct Case {
        int nModel;
        const char *pszTop, *pszBottom;  // of the axis that is on (voltage for KV7C)
        const char* pszMessage;          // null: starts
    } cases[] = {
        {0x0D, "25", "25.0", "温度の範囲指定が正しくありません。"},
        {0x0D, "25", "30", "温度の範囲指定が正しくありません。"},
        {0x0D, "abc", "0", "温度の範囲指定が正しくありません。"},  // not a number
        {0x0D, "100", "-5.5", nullptr},
        {0x0C, "100", "100.0", "電圧の範囲指定が正しくありません。"},
        {0x0C, "100", "-5.0", nullptr},
        {0x0A, "30", "", nullptr},  // "" reads as 0
    };
    for (const Case& c : cases) {
        CMonitorConditionForm f = Opened(c.nModel);
        // Picks the axis that is on, because text set on the other one would be ignored. The
        // bottom field is reached as nTop + 1, which relies on each bottom index directly
        // following its top.
        const int nTop = f.m_bTempAxisOff ? CMonitorConditionForm::VOLT_TOP : CMonitorConditionForm::TEMP_TOP;
        f.SetAxisText(nTop, QString::fromUtf8(c.pszTop));
        f.SetAxisText(nTop + 1, QString::fromUtf8(c.pszBottom));
        ui.m_messages.clear();
        EXPECT_EQ(f.Start(ui), c.pszMessage ? 0 : 1) << c.pszTop << " " << c.pszBottom;
        if (c.pszMessage) {
            ASSERT_EQ(ui.m_messages.size(), 1u);
            EXPECT_EQ(ui.m_messages[0], QString::fromUtf8(c.pszMessage));
        }
    }
}

TEST_F(MonitorFormTest, StartStoresTheLastStartForTheSameModelOnly)
{
    CMonitorConditionForm f = Opened(0x0C);  // KV7C: only the voltage axis
    f.m_nIntervalChoice = 3;
    f.m_nTimeAxisChoice = 7;
    f.SetAxisText(CMonitorConditionForm::VOLT_TOP, QStringLiteral("200"));
    f.SetAxisText(CMonitorConditionForm::VOLT_BOTTOM, QStringLiteral("-5.0"));
    ASSERT_EQ(f.Start(ui), 1);
    // An accepted start rewrites the typed text with the decimals of the axis.
    EXPECT_EQ(f.AxisText(CMonitorConditionForm::VOLT_TOP), QStringLiteral("200.0"));
    // Limits are stored as integers without the decimal point: with one decimal, 200.0 becomes
    // 2000 and -5.0 becomes -50.
    EXPECT_EQ(Get("Y2UP-0"), 2000);
    EXPECT_EQ(Get("Y2DW-0"), -50);
    EXPECT_EQ(Get("Y1UP-0"), 30000);  // the temperature axis is off: not written
    // The model byte is stored with the last start; on opening, a different byte makes the form
    // ignore the "-0" keys.
    EXPECT_EQ(Get("KIOKU-0"), 0x0C);
    EXPECT_EQ(Get("INTERVAL-0"), 3);
    EXPECT_EQ(Get("XDISP-0"), 7);
    EXPECT_EQ(Get("AutoCondition"), 0);
    const CMonitorConditions r = f.Result();
    EXPECT_EQ(r.nIntervalSeconds, 10);
    // Time axis 7 is one hour: 3600 s at 10 s per point give 360 points.
    EXPECT_EQ(r.nScreenPoints, 360);
    EXPECT_EQ(r.nVoltTop, 2000);
    // The result keeps the bottom as entered; it is only reading it back from the profile that
    // turns -50 into 0.
    EXPECT_EQ(r.nVoltBottom, -50);
    EXPECT_EQ(r.nVoltDecimals, 1);

    // The same model again: the last start, with -50 out of range read as 0.
    CMonitorConditionForm g = Opened(0x0C);
    EXPECT_EQ(g.m_nIntervalChoice, 3);
    EXPECT_EQ(g.m_nTimeAxisChoice, 7);
    EXPECT_EQ(Texts(g), QStringLiteral("------/------/200.0/0.0"));

    // Another model: the set-up defaults.
    CMonitorConditionForm h = Opened(0x1B);
    EXPECT_EQ(h.m_nIntervalChoice, 0);
    EXPECT_EQ(h.m_nTimeAxisChoice, 0);
    EXPECT_EQ(Texts(h), QStringLiteral("60.00/0.00/5000/0"));
}

// Stored sets carry no model check and no decimals. The integer 1200 written as 120.0 by a
// one-decimal model is read as 12.00 by a two-decimal one, and -100 turns from -10.0 into -1.00.
TEST_F(MonitorFormTest, StoredSetsAreSharedAndReadWithTheDecimalsAtHand)
{
    CMonitorConditionForm f = Opened(0x0D);  // KV5A, 1 decimal
    f.m_nStoredSet = 1;
    f.m_nIntervalChoice = 6;
    f.m_nTimeAxisChoice = 9;
    f.SetAxisText(CMonitorConditionForm::TEMP_TOP, QStringLiteral("120.0"));
    f.SetAxisText(CMonitorConditionForm::TEMP_BOTTOM, QStringLiteral("-10"));
    f.Store();
    EXPECT_EQ(Get("AutoCondition"), 2);
    EXPECT_EQ(Get("Y1UP-2"), 1200);
    EXPECT_EQ(Get("Y1DW-2"), -100);
    EXPECT_EQ(Get("Y2UP-2"), 30000);  // the voltage axis is off
    EXPECT_EQ(Get("XDISP-2"), 9);
    EXPECT_EQ(Get("INTERVAL-2"), 6);

    // Recalled with a KV7A (2 decimals).
    CMonitorConditionForm g = Opened(0x0A);
    EXPECT_EQ(g.m_nStoredSet, 1);  // "AutoCondition" 2
    EXPECT_EQ(g.m_nIntervalChoice, 0);  // manual mode: not loaded on opening
    ASSERT_EQ(g.Recall(ui), 1);
    EXPECT_EQ(Texts(g), QStringLiteral("12.00/-1.00/------/------"));
    EXPECT_EQ(g.m_nIntervalChoice, 6);
    EXPECT_EQ(g.m_nTimeAxisChoice, 9);

    // Recall without a picked set.
    g.m_nStoredSet = -1;
    // Without a picked set Recall returns 0 and asks for one. The single message counted below
    // also shows that the successful recall before it reported nothing.
    EXPECT_EQ(g.Recall(ui), 0);
    ASSERT_EQ(ui.m_messages.size(), 1u);
    EXPECT_EQ(ui.m_messages[0], QStringLiteral("設定条件１または設定条件２を指定して下さい。"));
}

TEST_F(MonitorFormTest, AutoSetModesLoadTheRememberedSet)
{
    // Recall mode with set 1 remembered but no "-1" keys: the key defaults.
    SetMode(1);  // recall
    Put("AutoCondition", 1);
    CMonitorConditionForm f = Opened(0x0E);  // KV5B
    EXPECT_FALSE(f.IsAutomatic());
    EXPECT_EQ(Texts(f), QStringLiteral("1200.0/0.0/1000.0/0.0"));
    // The time axis tells the two kinds of default apart: a missing key of a stored set gives 4,
    // while the set-up default is 0.
    EXPECT_EQ(f.m_nTimeAxisChoice, 4);
    EXPECT_EQ(f.m_nIntervalChoice, 0);

    // Recall mode without a remembered set: the set-up defaults.
    Put("AutoCondition", 0);
    // A value other than both defaults, placed in set 1 while no set is remembered. Reading 0
    // below proves that the set was not consulted.
    Put("XDISP-1", 9);
    CMonitorConditionForm g = Opened(0x0E);
    EXPECT_EQ(g.m_nTimeAxisChoice, 0);

    // Automatic; a mode outside 0..2 reads as manual.
    SetMode(2);  // automatic
    EXPECT_TRUE(Opened(0x0E).IsAutomatic());
    SetMode(5);
    EXPECT_EQ(Opened(0x0E).m_autoSetMode, EAutoSetMode::Manual);

    // A refused timer leaves the start to the user.
    CMonitorConditionForm h = Opened(0x0E);
    h.TimerRefused(ui);
    EXPECT_EQ(h.m_nAction, 2);
    ASSERT_EQ(ui.m_messages.size(), 1u);
    EXPECT_EQ(ui.m_messages[0], QStringLiteral("タイマーが動作せず自動設定できません。"));
    EXPECT_EQ(h.Start(ui), 1);
    EXPECT_EQ(h.m_nAction, 0);
}

TEST_F(MonitorFormTest, AStoredSetWithoutAChoiceIsRefused)
{
    SetMode(2);  // automatic
    Put("AutoCondition", 2);
    for (const char* pszKey : {"INTERVAL-2", "XDISP-2"}) {
        // Both keys are first made valid, then one is overwritten with -1, so each pass lacks
        // exactly one choice and must name that one in its message.
        Put("INTERVAL-2", 0);
        Put("XDISP-2", 4);
        Put(pszKey, -1);
        CMonitorConditionForm f = Opened(0x0D);
        ui.m_messages.clear();
        EXPECT_EQ(f.Start(ui), 0) << pszKey;
        EXPECT_EQ(f.m_nAction, 2);
        ASSERT_EQ(ui.m_messages.size(), 1u);
        EXPECT_EQ(ui.m_messages[0], QString::fromUtf8(pszKey[0] == 'I' ? "計測周期を選択して下さい。"
                                                                         : "横軸(時間)を選択して下さい。"));
        // The choices are checked before anything is written, so a refused start leaves no model
        // byte behind.
        EXPECT_EQ(Get("KIOKU-0"), 30000);  // nothing stored
    }
}

// Both lists run from index 0 to 14. An index outside them gives an empty text or 0 seconds
// instead of reading past the table.
TEST(MonitorLists, EntriesAndValues)
{
    EXPECT_EQ(MonitorIntervalText(0), QStringLiteral("　　２ 秒"));
    EXPECT_EQ(MonitorIntervalText(14), QStringLiteral("　 ２時間"));
    EXPECT_EQ(MonitorIntervalSeconds(14), 7200);
    EXPECT_EQ(MonitorTimeAxisText(1), QStringLiteral("５００ポイント"));
    EXPECT_EQ(MonitorTimeAxisText(14), QStringLiteral("　１０ 日"));
    EXPECT_EQ(MonitorTimeAxisSeconds(14), 864000);
    EXPECT_TRUE(MonitorIntervalText(-1).isEmpty());
    EXPECT_EQ(MonitorIntervalSeconds(15), 0);
}

}  // namespace

// The dialog shell and the stop window, offscreen by control id.
namespace {

TEST_F(MonitorFormTest, DialogShowsTheFormAndStartsOrStaysOpen)
{
    // The recording UI is handed to the dialog so that its messages are collected here and no
    // message box waits for a user.
    CMonitorConditionDlg dlg(0x0A, nullptr, &ui);  // KV7A: no voltage axis
    ASSERT_EQ(dlg.Create(), 1);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("リアルタイムモニター　動作条件設定"));
    EXPECT_EQ(dlg.GetDlgItemText(IDC_MONITOR_TEMP_TOP), QStringLiteral("60.00"));
    EXPECT_EQ(dlg.GetDlgItemText(IDC_MONITOR_VOLT_TOP), QStringLiteral("------"));
    EXPECT_FALSE(dlg.GetDlgItem(IDC_MONITOR_VOLT_TOP)->isEnabled());
    EXPECT_TRUE(dlg.GetDlgItem(IDC_MONITOR_TEMP_TOP)->isEnabled());

    dlg.ClickDlgItem(IDC_MONITOR_RECALL);  // no set picked
    ASSERT_EQ(ui.m_messages.size(), 1u);
    EXPECT_EQ(ui.m_messages[0], QStringLiteral("設定条件１または設定条件２を指定して下さい。"));

    // Two hours on a five-minute axis: 5 x 7200 = 36000 is more than 300, so OK is refused and the
    // dialog must stay open.
    dlg.SelectDlgItemIndex(IDC_MONITOR_INTERVAL, 14);
    dlg.SelectDlgItemIndex(IDC_MONITOR_TIME_AXIS, 4);
    dlg.ClickDlgItem(IDOK);
    EXPECT_FALSE(dlg.IsEnded());
    EXPECT_EQ(ui.m_messages.back(), QStringLiteral("１画面に表示するデータが少なすぎます。"));

    // Ten seconds on the same axis passes, as 5 x 10 = 50 is within 300. The typed 35.5 becomes
    // 3550 in the result and 35.50 in the field, with two decimals.
    dlg.SelectDlgItemIndex(IDC_MONITOR_INTERVAL, 3);
    dlg.SetDlgItemText(IDC_MONITOR_TEMP_TOP, QStringLiteral("35.5"));
    dlg.ClickDlgItem(IDOK);
    EXPECT_EQ(dlg.m_nResult, IDOK);
    EXPECT_EQ(dlg.m_form.m_nAction, 0);
    EXPECT_EQ(dlg.m_form.Result().nTempTop, 3550);
    EXPECT_EQ(dlg.GetDlgItemText(IDC_MONITOR_TEMP_TOP), QStringLiteral("35.50"));
    EXPECT_EQ(Get("INTERVAL-0"), 3);
}

TEST_F(MonitorFormTest, DialogInAutomaticModeStartsByItsTimer)
{
    SetMode(2);  // automatic
    Put("AutoCondition", 1);
    // Interval 6 is 60 s, and the missing time axis key falls back to 4, five minutes. Five
    // intervals are exactly 300 s, which is not more than the span, so the start is just allowed.
    Put("INTERVAL-1", 6);
    CMonitorConditionDlg dlg(0x0D, nullptr, &ui);
    ASSERT_EQ(dlg.Create(), 1);
    EXPECT_TRUE(dlg.HasTimer(MONITOR_AUTOSET_TIMER_ID));
    EXPECT_TRUE(dlg.IsDlgButtonChecked(IDC_MONITOR_SET1));
    // The timer handler is called directly, so the test does not wait for the real timer; it
    // starts with the remembered set and closes the dialog with OK.
    dlg.OnTimer(MONITOR_AUTOSET_TIMER_ID);
    EXPECT_EQ(dlg.m_nResult, IDOK);
    EXPECT_EQ(dlg.m_form.Result().nIntervalSeconds, 60);
    EXPECT_TRUE(ui.m_messages.empty());
}

TEST(MonitorStopWindow, ButtonPostsTheStopAndEscapeDoesNothing)
{
    QWidget owner;
    owner.resize(300, 200);
    CMonitorStopDlg dlg(&owner);
    int nStops = 0;
    dlg.m_onStop = [&] { ++nStops; };
    ASSERT_EQ(dlg.ShowAtOwner(), 1);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.pos(), owner.mapToGlobal(QPoint(0, 0)));
    EXPECT_EQ(dlg.GetDlgItemText(IDOK), QStringLiteral("終 了"));
    // QDialog calls reject() for the Escape key; the window overrides the usual closing and stays
    // visible.
    dlg.reject();
    EXPECT_TRUE(dlg.isVisible());
    dlg.ClickDlgItem(IDOK);
    EXPECT_EQ(nStops, 0);  // posted
    // The click only queues the stop, so the callback runs once the event loop delivers it. The
    // counter is therefore 0 before this call and 1 after it.
    QCoreApplication::processEvents();
    EXPECT_EQ(nStops, 1);
}

}  // namespace
