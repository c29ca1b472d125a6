// OK of the condition form: the checks in their order with their messages,
// the start-time parser, the KV2 trigger, the bytes written, reset.
#include "form_fixture.h"

#include <functional>

namespace {

// Texts that several cases share. They are UTF-8 bytes and must go through QString::fromUtf8
// before they are compared.
const char kCount[] = "使用チャンネル数が矛盾しています。";
const char kFast[] = "計測周期の指定が速すぎます。";
const char kSync8[] = "外部同期は８チャンネル動作のみです。";
const char kBadStart[] = "開始時間の指定が不正です。";
const char kPast[] = "開始時間が現在時よりまえです。";
const char kRange[] = "指定温度はー８０～７００℃の範囲です。";
const char kBusy[] = "計測途中で動作条件は変更できません。";

// One deviation from a freshly opened form that OK would accept. The setup makes the change and
// the message tells which check must stop it.
struct CheckCase {
    const char* pszWhat;
    std::function<void(CConditionForm&)> setup;
    const char* pszMessage;  // "" accepted
};

// Leaves exactly n of the KV7A's channels ticked (1..n).
void TickFirst(CConditionForm& f, int n)
{
    // Goes through SetChannelTick instead of the fields, so a newly ticked channel also gets its
    // default sensor and does not fail the sensor check.
    for (int ch = 1; ch <= 8; ++ch)
        f.SetChannelTick(ch, ch <= n);
}

}  // namespace

TEST_F(ConditionFormTest, Kv7aChecksInTheirOrder)
{
    // The fastest interval depends on the channel mode: 1 s in 8ch, 1/2 s in 4ch, 1/4 s in 2ch,
    // 1/8 s in 1ch. The lowest list index allowed is 3 minus the mode number, so mode 1 needs at
    // least index 2. Indexes outside the list, -1 and 19, are refused as too fast as well. Cases
    // with two mistakes fix the order: the count is reported before the speed, and the sync before
    // the start time.
    const CheckCase cases[] = {
        {"8ch with seven channels", [](CConditionForm& f) { f.SetChannelTick(8, 0); }, kCount},
        {"4ch with four channels", [](CConditionForm& f) { f.SetChannelMode(1); TickFirst(f, 4); }, ""},
        {"4ch with eight channels", [](CConditionForm& f) { f.SetChannelMode(1); }, kCount},
        {"8ch 1/2 s", [](CConditionForm& f) { f.SetInterval(2); }, kFast},
        {"8ch 1 s", [](CConditionForm& f) { f.SetInterval(3); }, ""},
        {"4ch 1/2 s", [](CConditionForm& f) { f.SetChannelMode(1); TickFirst(f, 4); f.SetInterval(2); }, ""},
        {"4ch 1/4 s", [](CConditionForm& f) { f.SetChannelMode(1); TickFirst(f, 4); f.SetInterval(1); }, kFast},
        {"2ch 1/4 s", [](CConditionForm& f) { f.SetChannelMode(2); TickFirst(f, 2); f.SetInterval(1); }, ""},
        {"2ch 1/8 s", [](CConditionForm& f) { f.SetChannelMode(2); TickFirst(f, 2); f.SetInterval(0); }, kFast},
        {"1ch 1/8 s", [](CConditionForm& f) { f.SetChannelMode(3); TickFirst(f, 1); f.SetInterval(0); }, ""},
        {"no interval tick, any choice", [](CConditionForm& f) { f.SetInterval(0); f.m_bIntervalTick = 0; }, ""},
        {"interval tick without an entry", [](CConditionForm& f) { f.SetChannelMode(3); TickFirst(f, 1); f.m_nInterval = -1; }, kFast},
        {"interval beyond the list", [](CConditionForm& f) { f.SetChannelMode(3); TickFirst(f, 1); f.SetInterval(19); }, kFast},
        {"count before speed", [](CConditionForm& f) { f.SetInterval(0); f.SetChannelTick(1, 0); }, kCount},
        {"sync in 4ch", [](CConditionForm& f) { f.SetChannelMode(1); TickFirst(f, 4); f.SetSync(1); }, kSync8},
        {"sync in 8ch", [](CConditionForm& f) { f.SetSync(1); }, ""},
        {"start later than now", [](CConditionForm& f) { f.SetStartText(QStringLiteral("2032,02,29,10,00,00")); }, ""},
        {"start equal to now", [](CConditionForm& f) { f.SetStartText(QStringLiteral("2024,05,01,10,00,00")); }, kPast},
        {"start before now", [](CConditionForm& f) { f.SetStartText(QStringLiteral("2024,05,01,09,59,59")); }, kPast},
        {"start 29 Feb 2033", [](CConditionForm& f) { f.SetStartText(QStringLiteral("2033,02,29,10,00,00")); }, kBadStart},
        {"start text without tick", [](CConditionForm& f) { f.m_strStart = QStringLiteral("junk"); }, ""},
        {"sync before start", [](CConditionForm& f) { f.SetChannelMode(1); TickFirst(f, 4); f.SetSync(1); f.SetStartText(QStringLiteral("x")); }, kSync8},
        {"ticked channel without entry", [](CConditionForm& f) { f.SetSensor(6, -1); }, "6ﾁｬﾝﾈﾙのセンサーを選択して下さい。"},
    };
    for (const CheckCase& c : cases) {
        // Opened anew for each case, because the setups change the form and an accepted OK changes
        // the block and the action.
        CConditionForm& f = Open(MODEL_KV7A);
        c.setup(f);
        const uint8_t byBefore = f.m_block[CB_CLOCK];
        m_ui.m_messages.clear();
        const int r = f.OnOK();
        // An empty expected text means that OK must accept the form.
        if (*c.pszMessage) {
            EXPECT_EQ(r, FORM_STAY) << c.pszWhat;
            EXPECT_EQ(LastMessage(), QString::fromUtf8(c.pszMessage)) << c.pszWhat;
            // Exactly one message: the first check that fails ends OK, and later ones are not
            // reported.
            EXPECT_EQ(m_ui.m_messages.size(), 1u) << c.pszWhat;
            EXPECT_EQ(f.m_block[CB_CLOCK], byBefore) << c.pszWhat;  // block left alone
        } else {
            EXPECT_EQ(r, FORM_CLOSE) << c.pszWhat;
            EXPECT_TRUE(m_ui.m_messages.empty()) << c.pszWhat << ": " << LastMessage().toStdString();
            EXPECT_EQ(f.m_nAction, ACTION_WRITE);
        }
    }
}

TEST_F(ConditionFormTest, Kv2IntervalAndTriggerChecks)
{
    // The KV2 has channels 1, 2, 3 and 8, and its modes 0, 1 and 2 are 4ch, 2ch and 1ch. Each
    // setup unticks channels until the count fits the mode, otherwise the count message would come
    // before the one under test. The limits are again index 3, 2 and 1, so the blank entry 0 is
    // too fast even in 1ch. The trigger accepts -80.0 and 700.0 themselves and refuses a tenth
    // beyond. In the last case both the start time and the trigger are wrong, and the start time
    // is reported.
    const CheckCase cases[] = {
        {"blank entry in 1ch", [](CConditionForm& f) { f.SetChannelMode(2); f.SetChannelTick(2, 0); f.SetChannelTick(3, 0); f.SetChannelTick(8, 0); f.SetInterval(0); }, kFast},
        {"1ch 1/4 s", [](CConditionForm& f) { f.SetChannelMode(2); f.SetChannelTick(2, 0); f.SetChannelTick(3, 0); f.SetChannelTick(8, 0); f.SetInterval(1); }, ""},
        {"4ch 1/2 s", [](CConditionForm& f) { f.SetInterval(2); }, kFast},
        {"4ch 1 s", [](CConditionForm& f) { f.SetInterval(3); }, ""},
        {"2ch 1/4 s", [](CConditionForm& f) { f.SetChannelMode(1); f.SetChannelTick(3, 0); f.SetChannelTick(8, 0); f.SetInterval(1); }, kFast},
        {"2ch 1/2 s", [](CConditionForm& f) { f.SetChannelMode(1); f.SetChannelTick(3, 0); f.SetChannelTick(8, 0); f.SetInterval(2); }, ""},
        {"sync in 2ch", [](CConditionForm& f) { f.SetChannelMode(1); f.SetChannelTick(3, 0); f.SetChannelTick(8, 0); f.SetSync(1); }, "外部同期は４チャンネル動作のみです。"},
        {"trigger 700", [](CConditionForm& f) { f.SetTriggerTick(1); f.SetTriggerText(QStringLiteral("700")); }, ""},
        {"trigger 700.1", [](CConditionForm& f) { f.SetTriggerTick(1); f.SetTriggerText(QStringLiteral("700.1")); }, kRange},
        {"trigger -80", [](CConditionForm& f) { f.SetTriggerTick(1); f.SetTriggerText(QStringLiteral("-80")); }, ""},
        {"trigger -80.1", [](CConditionForm& f) { f.SetTriggerTick(1); f.SetTriggerText(QStringLiteral("-80.1")); }, kRange},
        {"trigger abc", [](CConditionForm& f) { f.SetTriggerTick(1); f.SetTriggerText(QStringLiteral("abc")); }, ""},
        {"trigger after start", [](CConditionForm& f) { f.SetStartText(QStringLiteral("2000,01,01,00,00,00")); f.SetTriggerTick(1); f.SetTriggerText(QStringLiteral("900")); }, kPast},
    };
    for (const CheckCase& c : cases) {
        CConditionForm& f = Open(MODEL_KV2);
        c.setup(f);
        m_ui.m_messages.clear();
        const int r = f.OnOK();
        EXPECT_EQ(r, *c.pszMessage ? FORM_STAY : FORM_CLOSE) << c.pszWhat;
        // One comparison serves both outcomes, since LastMessage() is empty when no message was
        // shown.
        EXPECT_EQ(LastMessage(), QString::fromUtf8(c.pszMessage)) << c.pszWhat;
    }
}

TEST_F(ConditionFormTest, Kv2TriggerBytes)
{
    struct Case {
        const char* pszText;
        int nDirection;
        int nLow, nHigh;
    };
    // The value is stored in tenths of a degree as 14 bits, low byte first. The top two bits of
    // the high byte are flags: 0x80 for trigger on, 0x40 for falling. 700 gives 7000 = 0x1B58, so
    // the bytes are 0x58 and 0x80 | 0x1B = 0x9B. -80 gives 16384 - 800 = 0x3CE0, so falling yields
    // 0xE0 and 0xC0 | 0x3C = 0xFC. -0.5 gives -5 = 0x3FFB, hence 0xFB and 0xBF.
    const Case cases[] = {
        {"700", 0, 0x58, 0x9B},     // 7000
        {"-80", 1, 0xE0, 0xFC},     // -800 as 14-bit two's complement, falling
        {"25.37", 0, 0xFD, 0x80},   // 253: decimals beyond the first are dropped
        {"abc", 0, 0x00, 0x80},     // not a number: 0.0 without a message
        {"-0.5", 0, 0xFB, 0xBF},
    };
    for (const Case& c : cases) {
        CConditionForm& f = Open(MODEL_KV2);
        f.SetTriggerTick(1);
        // Rows with direction 0 leave it alone, which also shows that the tick by itself selects
        // rising.
        if (c.nDirection)
            f.SetTriggerDirection(c.nDirection);
        f.SetTriggerText(QString::fromUtf8(c.pszText));
        ASSERT_EQ(f.OnOK(), FORM_CLOSE) << c.pszText;
        EXPECT_EQ(f.m_block[CB_TRIGGER_LOW], c.nLow) << c.pszText;
        EXPECT_EQ(f.m_block[CB_TRIGGER_HIGH], c.nHigh) << c.pszText;
    }
    // Without the tick both bytes are cleared.
    CConditionForm& f = Open(MODEL_KV2, CTestBlock(0x1D).Set(CB_TRIGGER_LOW, {0xE8, 0x03}));
    ASSERT_EQ(f.OnOK(), FORM_CLOSE);
    EXPECT_EQ(f.m_block[CB_TRIGGER_LOW], 0);
    EXPECT_EQ(f.m_block[CB_TRIGGER_HIGH], 0);
}

TEST_F(ConditionFormTest, ParseStartTime)
{
    struct Case {
        const char* pszText;
        int bOk;
    };
    // A text needs at least 14 characters and five commas. The years run from 1980 to 2036, and
    // the day must exist in its month, leap years included. Each field is read as a number up to
    // the first character that is not a digit, and fields after the sixth are ignored. A number
    // too large for an integer is refused. The parser does not compare with the current time: 1980
    // passes here, and OK makes that check separately.
    const Case cases[] = {
        {"2032,02,29,10,00,00", 1},
        {"2033,02,29,10,00,00", 0},   // no 29 February
        {"2037,01,01,00,00,00", 0},   // year beyond 2036
        {"1979,12,31,23,59,59", 0},
        {"1980,01,01,00,00,00", 1},
        {"2032,1,1,1,1,", 0},         // 13 characters
        {"2032,1,1,1,1,0", 1},        // 14 characters, second read as 0
        {"2032,01,01,00,00", 0},      // four commas
        {"2030,04,31,00,00,00", 0},
        {"2030,04,30,23,59,59", 1},
        {"2030,04,30,24,00,00", 0},
        {"2030,04,30,00,60,00", 0},
        {"2030,04,30,00,00,60", 0},
        {"2030,00,10,00,00,00", 0},
        {"2030,13,10,00,00,00", 0},
        {" 2030, +4,1x,00,00,00,99", 1},  // blanks, sign, digits up to a non-digit
        {"2030,04,-1,00,00,00", 0},
        {"99999999999999999999,1,1,1,1,1", 0},
        {"abcdefghijklmnop", 0},
        {"2028,02,29,00,00,00", 1},
    };
    CConditionForm& f = Open(MODEL_KV7A);
    for (const Case& c : cases)
        EXPECT_EQ(f.ParseStartTime(QString::fromUtf8(c.pszText)), c.bOk) << c.pszText;
    // Parsed once more because the loop has since put other dates into the members. The second
    // must be 0: the extra 99 at the end is not taken for it.
    ASSERT_TRUE(f.ParseStartTime(QStringLiteral(" 2030, +4,1x,00,00,00,99")));
    EXPECT_EQ(f.m_nStartYear, 2030);
    EXPECT_EQ(f.m_nStartMonth, 4);
    EXPECT_EQ(f.m_nStartDay, 1);
    EXPECT_EQ(f.m_nStartSecond, 0);
}

TEST_F(ConditionFormTest, BytesWritten)
{
    struct Case {
        EModel model;
        std::function<void(CConditionForm&)> setup;
        // In order: model code, device, mode, interval, eight channel bytes, two zero bytes, two
        // trigger bytes, six bytes of start time and six of the clock at the moment of OK.
        uint8_t byExpect[28];  // bytes 4..31
    };
    // Now: 2024-05-01 10:00:00 -> 00 00 10 01 50 24.
    const Case cases[] = {
        {MODEL_KV7A,
         [](CConditionForm& f) {
             // The mode byte 0x71 is built from 0x40 for 4ch, 0x20 for the interval, 0x10 for the
             // start time and 0x01 for 60 Hz.
             f.SetChannelMode(1);
             TickFirst(f, 4);
             // List index 0 is written as code 0x03. The other ticked channels keep the default
             // 0x08, and the unticked ones become 0x88.
             f.SetSensor(2, 0);
             f.SetInterval(2);
             f.SetDevice(300);  // low 8 bits
             f.SetFrequency(1);
             // Written from seconds to year, two decimal digits to a byte: 00 00 10 29 20 32. The
             // month differs, with its digit in the high half: February is 0x20, and May in the
             // clock is 0x50.
             f.SetStartText(QStringLiteral("2032,02,29,10,00,00"));
         },
         {0x0A, 0x2C, 0x71, 0x3F, 0x08, 0x03, 0x08, 0x08, 0x88, 0x88, 0x88, 0x88, 0, 0, 0, 0,
          0x00, 0x00, 0x10, 0x29, 0x20, 0x32, 0x00, 0x00, 0x10, 0x01, 0x50, 0x24}},
        {MODEL_KV7C,
         [](CConditionForm& f) {
             f.SetChannelMode(3);
             TickFirst(f, 1);
             f.SetSensor(1, 1);
             // With the interval off the mode byte lacks 0x20 and the interval byte is 0.
             f.SetIntervalTick(0);
             f.SetSync(1);
             // Back to 8ch, since sync is refused in the other modes. The detour through 1ch must
             // leave no trace: the top two bits of the mode byte 0x06 are clear.
             f.SetChannelMode(0);
             TickFirst(f, 8);
             f.SetSensor(1, 1);
             f.SetSignal(0);
             f.SetSyncKind(1);
         },
         {0x0C, 0x00, 0x06, 0x00, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0, 0, 0, 0,
          0, 0, 0, 0, 0, 0, 0x00, 0x00, 0x10, 0x01, 0x50, 0x24}},
        {MODEL_KV5B,
         [](CConditionForm& f) {
             f.SetChannelMode(1);
             // Any four channels satisfy 4ch; they need not be the first four. Unticked channels
             // have the high bit set in their byte, here 0x88 for 2 to 4 and 0x80 for 7.
             for (int ch = 1; ch <= 8; ++ch)
                 f.SetChannelTick(ch, ch == 1 || ch == 5 || ch == 6 || ch == 8);
             // The byte holds the sensor's code and not its list index: index 8 becomes 0x05 on
             // channel 1, and index 1 becomes 0x10 on channel 6.
             f.SetSensor(1, 8);  // W/Re-1, code 5
             f.SetSensor(6, 1);
             f.SetInterval(18);
         },
         {0x0E, 0x00, 0x60, 0x1F, 0x05, 0x88, 0x88, 0x88, 0x00, 0x10, 0x80, 0x08, 0, 0, 0, 0,
          0, 0, 0, 0, 0, 0, 0x00, 0x00, 0x10, 0x01, 0x50, 0x24}},
        {MODEL_KV5C,
         [](CConditionForm& f) {
             f.SetChannelMode(2);
             for (int ch = 1; ch <= 8; ++ch)
                 f.SetChannelTick(ch, ch == 2 || ch == 8);
             // No entry is chosen here, so the tick supplies a default, written as 0x10. The mode
             // byte 0xA0 is 0x80 for 2ch plus 0x20 for the interval.
             f.SetIntervalTick(1);
         },
         {0x0F, 0x00, 0xA0, 0x10, 0x80, 0x00, 0x80, 0x80, 0x80, 0x80, 0x80, 0x08, 0, 0, 0, 0,
          0, 0, 0, 0, 0, 0, 0x00, 0x00, 0x10, 0x01, 0x50, 0x24}},
        {MODEL_KV2,
         [](CConditionForm& f) {
             // Mode 1 is 2ch on this model, so it gives 0x80 in the mode byte where mode 1 of the
             // KV7A gives 0x40.
             f.SetChannelMode(1);
             f.SetChannelTick(2, 0);
             f.SetChannelTick(3, 0);
             f.SetInterval(2);
             f.SetDevice(5);
             // Choosing the direction ticks the trigger, so SetTriggerTick is not called. The text
             // follows afterwards, because ticking fills in 100 on its own. -28.8 becomes 16384 -
             // 288 = 0x3EE0, and with both flags the bytes are 0xE0 and 0xFE.
             f.SetTriggerDirection(1);
             f.SetTriggerText(QStringLiteral("-28.8"));
         },
         {0x1D, 0x05, 0xA0, 0x3F, 0x08, 0x88, 0x88, 0x88, 0x88, 0x88, 0x80, 0x08, 0, 0, 0xE0, 0xFE,
          0, 0, 0, 0, 0, 0, 0x00, 0x00, 0x10, 0x01, 0x50, 0x24}},
    };
    for (const Case& c : cases) {
        CConditionForm& f = Open(c.model);
        c.setup(f);
        ASSERT_EQ(f.OnOK(), FORM_CLOSE) << ModelName(c.model) << ": " << LastMessage().toStdString();
        // The comparison starts at byte 4; the four bytes before it are not part of what this test
        // covers.
        for (int i = 0; i < 28; ++i)
            EXPECT_EQ(f.m_block[4 + i], c.byExpect[i]) << ModelName(c.model) << " byte " << 4 + i;
    }
}

TEST_F(ConditionFormTest, OkWithDataRefusesAndActionsSkipTheChecks)
{
    // The form is otherwise acceptable, so the refusal comes from the recorded data alone.
    CConditionForm& f = Open(MODEL_KV7A, CTestBlock(0x0A).Status(0x01).Address(0x100));
    EXPECT_EQ(f.OnOK(), FORM_STAY);
    EXPECT_EQ(LastMessage(), QString::fromUtf8(kBusy));
    // An earlier count message wins over the memory.
    f.SetChannelTick(1, 0);
    f.OnOK();
    EXPECT_EQ(LastMessage(), QString::fromUtf8(kCount));
    // With an action decided OK closes at once and leaves the block alone.
    f.m_nAction = ACTION_NONE;
    m_ui.m_messages.clear();
    EXPECT_EQ(f.OnOK(), FORM_CLOSE);
    EXPECT_TRUE(m_ui.m_messages.empty());
    EXPECT_EQ(f.m_block[CB_CLOCK], 0);
}

TEST_F(ConditionFormTest, ResetAsksAndRemembersTheSet)
{
    struct Case {
        int nStatus;
        int nAnswer;
        const char* pszQuestion;
        int nResult;
    };
    // The status picks the question, not the address: all rows use address 0x200, yet only status
    // 0x01 asks about erasing data.
    const Case cases[] = {
        {0x00, 1, "動作条件を初期化します。", FORM_CLOSE},
        {0x00, 0, "動作条件を初期化します。", FORM_STAY},
        {0x01, 1, "計測データがあります。消去しますか？", FORM_CLOSE},
    };
    for (const Case& c : cases) {
        // Without this, the 2 saved by an accepted reset would still be there in the refused case,
        // which expects no entry.
        ClearConditionProfile();
        CConditionForm& f = Open(MODEL_KV5A, CTestBlock(0x0D).Status(c.nStatus).Address(0x200));
        // The set is counted from 0 in the form and from 1 in the settings, so set 1 is saved as
        // 2.
        f.SetStoredSet(1);
        m_ui.m_questions.clear();
        m_ui.m_answers = {c.nAnswer};
        EXPECT_EQ(f.OnReset(), c.nResult);
        ASSERT_EQ(m_ui.m_questions.size(), 1u);
        EXPECT_EQ(m_ui.m_questions[0], QString::fromUtf8(c.pszQuestion));
        // A refused reset leaves the action at ACTION_WRITE, so a later OK still runs its checks
        // and writes the block.
        EXPECT_EQ(f.m_nAction, c.nResult == FORM_CLOSE ? ACTION_ERASE : ACTION_WRITE);
        // -9 is the default for a missing key, so it proves that a refused reset did not save the
        // set.
        EXPECT_EQ(CSettings::GetProfileInt(QStringLiteral("KV5A-Set"), QStringLiteral("AutoCondition"), -9),
                  c.nResult == FORM_CLOSE ? 2 : -9);
    }
}
