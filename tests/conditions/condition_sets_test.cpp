// Control reactions, stored condition sets and the auto-set modes of the
// condition form.
#include "conditions/auto_set.h"
#include "form_fixture.h"

namespace {

// The default -999 marks a key that was never written. None of these tests stores that number, so
// it cannot be mistaken for a stored -1 or 0.
int Read(const char* pszSection, const char* pszKey, int nDefault = -999)
{
    return CSettings::GetProfileInt(QString::fromLatin1(pszSection), QString::fromLatin1(pszKey), nDefault);
}
// Puts a value into the profile without going through the form, so tests can also plant numbers
// out of range.
void Write(const char* pszSection, const char* pszKey, int n)
{
    CSettings::WriteProfileInt(QString::fromLatin1(pszSection), QString::fromLatin1(pszKey), n);
}

}  // namespace

TEST_F(ConditionFormTest, ReactionsByControlId)
{
    // Two ways lead to the reactions. OnControl expects the member to hold the new state already,
    // as after a real click, so the test sets it first; the Set functions change the state and
    // react in one call.
    CConditionForm& f = Open(MODEL_KV7B);
    const CConditionIds& ids = f.Model().ids;
    // Unticking and ticking a channel again gives it the default entry.
    f.SetSensor(2, 6);
    // The member arrays count from 0 and the Set functions count channels from 1, so SetSensor(2,
    // 6) above filled m_nSensor[1], the entry that is cleared here.
    f.m_bChannel[1] = 0;
    f.OnControl(ids.nChannel[1], CONTROL_CLICKED);
    EXPECT_EQ(f.m_nSensor[1], -1);
    f.m_bChannel[1] = 1;
    f.OnControl(ids.nChannel[1], CONTROL_CLICKED);
    EXPECT_EQ(f.m_nSensor[1], 3);
    f.SetChannelTick(6, 0);
    f.SetChannelTick(6, 1);
    EXPECT_EQ(f.m_nSensor[5], 0);  // voltage channel: "　電　　　圧"

    f.SetIntervalTick(0);
    EXPECT_EQ(f.m_nInterval, -1);
    f.SetIntervalTick(1);
    EXPECT_EQ(f.m_nInterval, INTERVAL_ONE_SECOND);
    // Clears the tick alone and leaves the list entry, so that only the list's notification can
    // bring the tick back.
    f.m_bIntervalTick = 0;
    f.OnControl(ids.nInterval, CONTROL_SELCHANGE);
    EXPECT_EQ(f.m_bIntervalTick, 1);

    f.SetStartTick(1);
    EXPECT_EQ(f.m_strStart, QStringLiteral("2024,05,01,10,00,00"));
    f.SetStartTick(0);
    EXPECT_EQ(f.m_strStart, QString());
    // Leaving the field ticks the start box even though the text is empty at this point.
    f.OnControl(ids.nStartText, CONTROL_KILLFOCUS);
    EXPECT_EQ(f.m_bStartTick, 1);

    // "トリガー" with sync off: sync on with the high signal.
    f.m_nSyncKind = 1;
    f.OnControl(ids.nSyncKind[1], CONTROL_CLICKED);
    EXPECT_EQ(f.m_bSync, 1);
    EXPECT_EQ(f.m_nSignal, 1);
    EXPECT_EQ(f.m_nSyncKind, 1);
    // Sync off leaves neither kind nor signal picked; both go to -1, not to their first button.
    f.SetSync(0);
    EXPECT_EQ(f.m_nSyncKind, -1);
    EXPECT_EQ(f.m_nSignal, -1);
    // Picking a signal with sync off switches sync on as well and takes kind 0, since no kind was
    // picked.
    f.m_nSignal = 0;
    f.OnControl(ids.nSignal[0], CONTROL_CLICKED);
    EXPECT_EQ(f.m_bSync, 1);
    EXPECT_EQ(f.m_nSyncKind, 0);
    // Calling this with sync already on sets the defaults afresh: the low signal chosen just
    // before is replaced by the high one.
    f.SetSync(1);
    EXPECT_EQ(f.m_nSyncKind, 0);
    EXPECT_EQ(f.m_nSignal, 1);

    CConditionForm& g = Open(MODEL_KV2);
    g.SetTriggerTick(1);
    EXPECT_EQ(g.m_nTriggerDirection, 0);
    EXPECT_EQ(g.m_strTrigger, QStringLiteral("100"));
    g.SetTriggerTick(0);
    EXPECT_EQ(g.m_nTriggerDirection, -1);
    EXPECT_EQ(g.m_strTrigger, QString());
    // A direction alone is enough to tick the trigger.
    g.m_nTriggerDirection = 1;
    g.OnControl(g.Model().ids.nTriggerDir[1], CONTROL_CLICKED);
    EXPECT_EQ(g.m_bTrigger, 1);
    // The KV2's channel boxes have no list; its interval has no tick.
    g.SetChannelTick(8, 0);
    EXPECT_EQ(g.m_bChannel[7], 0);
    g.SetInterval(5);
    EXPECT_EQ(g.m_bIntervalTick, 0);
}

TEST_F(ConditionFormTest, FreshProfileSetLoadsTheDefaults)
{
    // The block differs from the defaults in channel mode, sync and frequency, so the checks after
    // the recall fail if it leaves any of these as they were.
    CConditionForm& f = Open(MODEL_KV7A, CTestBlock(0x0A).Set(CB_MODE, {0xC0 | MODE_SYNC | MODE_60HZ}));
    EXPECT_EQ(f.m_nStoredSet, -1);
    f.OnRecall();
    EXPECT_EQ(LastMessage(), QStringLiteral("設定条件１または設定条件２を指定して下さい。"));
    // The set index counts from 0: index 0 is the first set, whose profile keys end in "-1".
    f.SetStoredSet(0);
    f.OnRecall();
    EXPECT_EQ(f.m_nInterval, 3);
    EXPECT_EQ(f.m_bIntervalTick, 0);
    EXPECT_EQ(f.m_nDevice, 0);
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(f.m_bChannel[k], 1);
        EXPECT_EQ(f.SensorText(k + 1), QStringLiteral("KV-SN08( 0～ 60℃)"));
    }
    EXPECT_EQ(f.m_nChannelMode, 0);
    EXPECT_EQ(f.m_nFrequency, 0);
    EXPECT_EQ(f.m_bSync, 0);
    EXPECT_EQ(f.m_bStartTick, 0);

    // The defaults of the other rows: KV5A/KV5B CH8 ticked, KV2 10 s and
    // nothing ticked, KV5C and KV7C voltage.
    struct Case {
        EModel model;
        int nInterval;
        int bTicks[8];
        int nSensor1;
    };
    // The sensor column tells the kind of channel 1: 3 is the default entry of a temperature list,
    // 0 that of a voltage list, and -1 stands for the KV2, which has no lists.
    const Case cases[] = {
        {MODEL_KV2, 7, {0, 0, 0, 0, 0, 0, 0, 0}, -1},
        {MODEL_KV5A, 3, {1, 1, 1, 1, 1, 1, 0, 1}, 3},
        {MODEL_KV5B, 3, {1, 1, 1, 1, 1, 1, 0, 1}, 3},
        {MODEL_KV5C, 3, {1, 1, 1, 1, 1, 1, 0, 0}, 0},
        {MODEL_KV7C, 3, {1, 1, 1, 1, 1, 1, 1, 1}, 0},
    };
    for (const Case& c : cases) {
        CConditionForm& g = Open(c.model);
        // Takes the second set this time, which is just as empty in a fresh profile and must give
        // defaults too.
        g.SetStoredSet(1);
        g.OnRecall();
        EXPECT_EQ(g.m_nInterval, c.nInterval) << ModelName(c.model);
        for (int k = 0; k < 8; ++k)
            EXPECT_EQ(g.m_bChannel[k], c.bTicks[k]) << ModelName(c.model) << " ch " << k + 1;
        EXPECT_EQ(g.m_nSensor[0], c.nSensor1) << ModelName(c.model);
    }
}

TEST_F(ConditionFormTest, StoreWritesTheKeysAndRecallReadsThemBack)
{
    CConditionForm& f = Open(MODEL_KV7B);
    f.SetChannelMode(1);
    // Ticks four channels to suit the 4ch mode. The sensors are picked after this loop because a
    // tick puts the default entry in the list and would overwrite an earlier choice.
    for (int ch = 1; ch <= 8; ++ch)
        f.SetChannelTick(ch, ch == 2 || ch == 3 || ch == 5 || ch == 7);
    f.SetSensor(3, 6);
    f.SetSensor(7, 1);
    f.SetInterval(1);
    f.SetDevice(201);
    f.SetFrequency(1);
    f.SetSyncKind(1);
    f.SetStartTick(1);
    f.SetStoredSet(1);
    f.OnStore();
    // Holds the set index plus one, which leaves 0 for no set picked.
    EXPECT_EQ(Read("KV7B-Set", "AutoCondition"), 2);
    // A channel that is off is stored as -1. Channels 3 and 7 have the picked entries 6 and 1,
    // channels 2 and 5 their defaults, 3 for temperature and 0 for voltage.
    const int ch[8] = {-1, 3, 6, -1, 0, -1, 1, -1};
    // The temporary byte array lives until the end of the full expression, so the pointer is still
    // valid while Read uses it.
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(Read("KV7B-Set", QStringLiteral("CH%1-2").arg(k + 1).toLatin1().constData()), ch[k]) << k + 1;
    EXPECT_EQ(Read("KV7B-Set", "Inter-2"), 1);
    EXPECT_EQ(Read("KV7B-Set", "No-2"), 201);
    // Adds up to 0x7F. Seven choices put in a bit each: 4ch, interval, start time, sync, its kind,
    // its signal and 60 Hz.
    EXPECT_EQ(Read("KV7B-Set", "SetCond-2"), 0x40 | 0x20 | 0x10 | 0x08 | 0x04 | 0x02 | 0x01);
    EXPECT_EQ(Read("KV7B-Set", "Inter-1"), -999);  // set 1 untouched

    // A new form preselects set 2; recall in manual mode brings it back
    // without the start time.
    CConditionForm& g = Open(MODEL_KV7B);
    EXPECT_EQ(g.m_nStoredSet, 1);
    g.OnRecall();
    EXPECT_EQ(g.m_nChannelMode, 1);
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(g.m_nSensor[k], ch[k]) << k + 1;
        // No tick is stored for a channel on this model; the recall derives it from the sensor
        // entry, where -1 means off.
        EXPECT_EQ(g.m_bChannel[k], ch[k] >= 0) << k + 1;
    }
    EXPECT_EQ(g.m_nInterval, 1);
    EXPECT_EQ(g.m_bIntervalTick, 1);
    EXPECT_EQ(g.m_nDevice, 201);
    EXPECT_EQ(g.m_nFrequency, 1);
    EXPECT_EQ(g.m_bSync, 1);
    EXPECT_EQ(g.m_nSyncKind, 1);
    EXPECT_EQ(g.m_nSignal, 1);
    EXPECT_EQ(g.m_bStartTick, 0);
    EXPECT_EQ(g.m_strStart, QString());

    // Store with no set picked: set 1 and "AutoCondition" 0.
    g.SetStoredSet(-1);
    // Set 1 is written although no set is remembered, so "Inter-1", missing further up, now holds
    // the interval.
    g.OnStore();
    EXPECT_EQ(Read("KV7B-Set", "AutoCondition"), 0);
    EXPECT_EQ(Read("KV7B-Set", "Inter-1"), 1);

    // Recall with data in the logger is refused.
    CConditionForm& h = Open(MODEL_KV7B, CTestBlock(0x0B).Status(0x01).Address(0x40));
    h.SetStoredSet(1);
    // 9 is neither the block's device number nor the 201 of the stored set, so it survives only if
    // the refused recall changes nothing.
    h.m_nDevice = 9;
    h.OnRecall();
    EXPECT_EQ(LastMessage(), QStringLiteral("計測途中で動作条件は変更できません。"));
    EXPECT_EQ(h.m_nDevice, 9);
}

TEST_F(ConditionFormTest, Kv2SetWithTriggerAndStartTime)
{
    CConditionForm& f = Open(MODEL_KV2);
    f.SetChannelMode(2);
    // Channels 1, 2 and 8 go off, which leaves channel 3 as the one ticked box. The KV2 keeps
    // ticks as 1 and 0 in its channel keys, where other models keep list entries.
    f.SetChannelTick(1, 0);
    f.SetChannelTick(2, 0);
    f.SetChannelTick(8, 0);
    f.SetTriggerTick(1);
    f.SetTriggerDirection(1);
    f.SetTriggerText(QStringLiteral("-5.5"));
    f.SetStartTick(1);
    f.SetStoredSet(0);
    f.OnStore();
    EXPECT_EQ(Read("KV2-Set", "StartF-1"), 2);
    // The trigger value is stored in tenths: "-5.5" becomes -55. The direction above it is stored
    // as its index plus one, so 1 becomes 2.
    EXPECT_EQ(Read("KV2-Set", "StartTe-1"), -55);
    EXPECT_EQ(Read("KV2-Set", "SetCond-1"), 0xC0 | 0x20 | 0x10);
    EXPECT_EQ(Read("KV2-Set", "CH3-1"), 1);
    EXPECT_EQ(Read("KV2-Set", "CH1-1"), 0);

    // 65000 ms are one minute and five seconds. The start time below therefore reads 10,01,05,
    // which shows that the recall takes the time of day anew and not the one at storing.
    m_clock.Advance(65000);
    CConditionForm& g = Open(MODEL_KV2);
    // No set is picked here: the store above remembered set 1, and opening the form preselects it.
    g.OnRecall();
    EXPECT_EQ(g.m_bTrigger, 1);
    EXPECT_EQ(g.m_nTriggerDirection, 1);
    EXPECT_EQ(g.m_strTrigger, QStringLiteral("-5.5"));
    EXPECT_EQ(g.m_nChannelMode, 2);
    EXPECT_EQ(g.m_bChannel[2], 1);
    EXPECT_EQ(g.m_bChannel[0], 0);
    // The KV2 gets the current time in manual mode too.
    EXPECT_EQ(g.m_bStartTick, 1);
    EXPECT_EQ(g.m_strStart, QStringLiteral("2024,05,01,10,01,05"));

    // A trigger text that does not parse is stored as the invalid mark and
    // reads back as the default 100.0.
    g.SetTriggerText(QStringLiteral("abc"));
    g.OnStore();
    // 32768 lies outside the range the reader accepts, so the recall falls back to the default
    // 1000, which is 100.0 in tenths.
    EXPECT_EQ(Read("KV2-Set", "StartTe-1"), 32768);
    g.OnRecall();
    EXPECT_EQ(g.m_strTrigger, QStringLiteral("100.0"));
}

TEST_F(ConditionFormTest, StoredValuesOutOfRangeReadAsDefaults)
{
    struct Case {
        EModel model;
        const char* pszKey;
        int nStored;
        // The item number picks the key: 0 is "AutoCondition", 1 the interval, 2 the device, 3 the
        // mode bits, 4 and 5 the trigger's direction and value, and 11 to 18 the channels 1 to 8.
        int nItem;
        int nExpect;
    };
    // Limits depend on model and channel. A stored 2 is refused for the voltage channel 5 of the
    // KV7B, while 6 is kept for its temperature channel 4. An interval of -1 is valid and means
    // none.
    const Case cases[] = {
        {MODEL_KV7A, "Inter-1", 25, 1, 3},
        {MODEL_KV2, "Inter-1", 25, 1, 7},
        {MODEL_KV7A, "Inter-1", -1, 1, -1},
        {MODEL_KV7A, "No-1", 300, 2, 0},
        {MODEL_KV7A, "No-1", 255, 2, 255},
        {MODEL_KV7A, "SetCond-1", 256, 3, 0},
        {MODEL_KV2, "StartF-1", 3, 4, 0},
        {MODEL_KV2, "StartTe-1", 7001, 5, 1000},
        {MODEL_KV2, "StartTe-1", -800, 5, -800},
        {MODEL_KV7A, "CH1-1", 7, 11, 3},
        {MODEL_KV7B, "CH5-1", 2, 15, 0},
        {MODEL_KV7B, "CH4-1", 6, 14, 6},
        {MODEL_KV5A, "CH8-1", 9, 18, 3},
        {MODEL_KV5B, "CH6-1", 1, 16, 1},
        {MODEL_KV5B, "CH6-1", 2, 16, 0},
        {MODEL_KV5B, "CH8-1", 8, 18, 8},
        {MODEL_KV5C, "CH8-1", 2, 18, 0},
        {MODEL_KV2, "CH2-1", 20001, 12, 0},
        {MODEL_KV2, "CH2-1", -20000, 12, -20000},
        {MODEL_KV7A, "AutoCondition", 3, 0, 0},
    };
    for (const Case& c : cases) {
        // Clearing for each case keeps a key planted by an earlier one from deciding the result.
        ClearConditionProfile();
        const CConditionModel& row = Row(c.model);
        Write(row.pszSection, c.pszKey, c.nStored);
        // The form is not opened: reading a setting needs the model row and the profile, but no
        // block.
        CConditionForm f(row, m_ui, m_clock);
        EXPECT_EQ(f.ReadConditionSetting(1, c.nItem, 1), c.nExpect) << row.pszSection << " " << c.pszKey;
    }
    // Set 2 keys end in "-2"; "AutoCondition" has no set number.
    Write("KV7A-Set", "No-2", 17);
    Write("KV7A-Set", "AutoCondition", 2);
    CConditionForm f(Row(MODEL_KV7A), m_ui, m_clock);
    EXPECT_EQ(f.ReadConditionSetting(1, 2, 2), 17);
    EXPECT_EQ(f.ReadConditionSetting(1, 0, 2), 2);
}

TEST_F(ConditionFormTest, AutoSetModesAtOpening)
{
    // A stored KV7A set 1 with a start time and 2 s.
    Write("KV7A-Set", "AutoCondition", 1);
    // The channel keys are left out on purpose of this test only as far as it goes: it checks
    // device, interval and start time, and 33 differs from the block's 0.
    Write("KV7A-Set", "Inter-1", 4);
    Write("KV7A-Set", "SetCond-1", 0x30);
    Write("KV7A-Set", "No-1", 33);

    // Manual: the logger's conditions.
    CConditionForm& f = Open(MODEL_KV7A);
    EXPECT_EQ(f.m_autoSetMode, EAutoSetMode::Manual);
    EXPECT_EQ(f.m_nDevice, 0);
    EXPECT_FALSE(f.WantsAutoSetTimer());

    // Recall: the set, with the current time as start time.
    CAutoSetKeys::WriteMode(QStringLiteral("KV7A"), EAutoSetMode::Recall);
    // The form reads the mode while opening, so each mode is written to the profile before the
    // next Open.
    CConditionForm& g = Open(MODEL_KV7A);
    EXPECT_EQ(g.m_nDevice, 33);
    EXPECT_EQ(g.m_nInterval, 4);
    EXPECT_EQ(g.m_bStartTick, 1);
    EXPECT_EQ(g.m_strStart, QStringLiteral("2024,05,01,10,00,00"));
    EXPECT_FALSE(g.WantsAutoSetTimer());
    // Recall with data in the logger: as manual.
    CConditionForm& g2 = Open(MODEL_KV7A, CTestBlock(0x0A).Status(0x01).Address(0x40));
    EXPECT_EQ(g2.m_nDevice, 0);

    // Automatic: the set without start time; OK by itself after 200 ms
    // (the KV5A 1000 ms).
    CAutoSetKeys::WriteMode(QStringLiteral("KV7A"), EAutoSetMode::Automatic);
    CConditionForm& h = Open(MODEL_KV7A);
    EXPECT_EQ(h.m_nDevice, 33);
    EXPECT_EQ(h.m_bStartTick, 0);
    EXPECT_TRUE(h.WantsAutoSetTimer());
    EXPECT_EQ(h.AutoSetDelay(), 200);
    EXPECT_TRUE(m_ui.m_questions.empty());
    EXPECT_EQ(ConditionModelFor(MODEL_KV5A)->nAutoSetDelay, 1000);

    // Automatic with data: the question decides the action; OK then closes
    // without checks.
    for (int nAnswer : {1, 0}) {
        m_ui.m_questions.clear();
        m_ui.m_answers = {nAnswer};
        // With data in the logger the stored set is not loaded whatever the answer: the device
        // number stays 0 and not 33.
        CConditionForm& k = Open(MODEL_KV7A, CTestBlock(0x0A).Status(0x01).Address(0x40));
        // Has to be an ASSERT, as the next line reads the first question and would go past the end
        // of an empty list.
        ASSERT_EQ(m_ui.m_questions.size(), 1u);
        EXPECT_EQ(m_ui.m_questions[0], QStringLiteral("計測データがあります。消去しますか？"));
        EXPECT_EQ(k.m_nAction, nAnswer ? ACTION_ERASE : ACTION_NONE);
        EXPECT_EQ(k.m_nDevice, 0);
        m_ui.m_messages.clear();
        EXPECT_EQ(k.OnOK(), FORM_CLOSE);
        EXPECT_TRUE(m_ui.m_messages.empty());
    }

    // Opened in manual mode by the caller (the command line): the logger's
    // own conditions, no question, no timer, whatever the profile says.
    m_ui.m_questions.clear();
    CConditionForm manual(Row(MODEL_KV7A), m_ui, m_clock);
    // The profile still says automatic here. The mode passed as second argument wins over it, and
    // the action stays a write even with data in the logger.
    manual.Open(CTestBlock(0x0A).Status(0x01).Address(0x40).by, EAutoSetMode::Manual);
    EXPECT_EQ(manual.m_autoSetMode, EAutoSetMode::Manual);
    EXPECT_EQ(manual.m_nDevice, 0);
    EXPECT_EQ(manual.m_nAction, ACTION_WRITE);
    EXPECT_FALSE(manual.WantsAutoSetTimer());
    EXPECT_TRUE(m_ui.m_questions.empty());

    // No timer: a message, and OK does nothing.
    CConditionForm& t = Open(MODEL_KV7A);
    // Called directly in place of a failing timer. It reports the failure and takes back the write
    // that OK would otherwise carry out.
    t.AutoSetTimerRefused();
    EXPECT_EQ(LastMessage(), QStringLiteral("タイマーが動作せず自動設定できません。"));
    EXPECT_EQ(t.m_nAction, ACTION_NONE);
}

TEST_F(ConditionFormTest, AutoSetKeys)
{
    CAutoSetKeys keys;
    keys.Load();
    for (int i = 0; i < CAutoSetKeys::ROWS; ++i)
        EXPECT_EQ(keys.m_nMode[i], 0) << i;
    // 5 and -1 lie outside the modes 0 to 2 on either side, and both load as 0, manual.
    Write("AutoSet", "KV7A", 5);
    Write("AutoSet", "RMON", 2);
    Write("AutoSet", "KV2", -1);
    keys.Load();
    EXPECT_EQ(keys.m_nMode[4], 0);
    EXPECT_EQ(keys.m_nMode[7], 2);
    EXPECT_EQ(keys.m_nMode[0], 0);
    EXPECT_EQ(CAutoSetKeys::ReadMode(QStringLiteral("RMON")), EAutoSetMode::Automatic);
    // Writes the loaded values back, so the out-of-range numbers are replaced by 0 in the profile
    // while the valid 2 stays.
    keys.Store();
    EXPECT_EQ(Read("AutoSet", "KV7A"), 0);
    EXPECT_EQ(Read("AutoSet", "KV2"), 0);
    EXPECT_EQ(Read("AutoSet", "RMON"), 2);
    // Rows 7 and 4 are the ones checked by index above, so this ties the position in m_nMode to
    // its key and to the first of its radio buttons.
    EXPECT_STREQ(CAutoSetKeys::Row(7).pszKey, "RMON");
    EXPECT_EQ(CAutoSetKeys::Row(4).nRadioFirst, 1375);
}
