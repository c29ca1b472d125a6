// Opening a condition form from a block: memory text and used count, the
// read-back of sensors, mode, interval, sync, start time and trigger.
#include "form_fixture.h"

TEST_F(ConditionFormTest, MemoryTextAndUsedCount)
{
    struct Case {
        EModel model;
        int bLarge;
        int nStatus;
        uint32_t dwAddress;
        const char* pszText;
        int nCount;
    };
    const Case cases[] = {
        {MODEL_KV7A, 0, 0x00, 0x1230, " 未使用", 0},
        {MODEL_KV7A, 0, 0x02, 0x1230, "", 0},
        {MODEL_KV7A, 0, 0x01, 0x0010, " 0 / 4095", 0},
        {MODEL_KV7A, 0, 0x01, 0x0000, " 終了", 4095},
        {MODEL_KV7A, 0, 0x01, 0x4D30, " 1234 / 4095", 1234},
        // Byte 1 counts only with large memory.
        {MODEL_KV7A, 0, 0x01, 0x070020, " 1 / 4095", 1},
        {MODEL_KV7A, 1, 0x01, 0x80000, " 終了", 32767},
        {MODEL_KV7C, 1, 0x01, 0x7FFF0, " 終了", 32767},
        {MODEL_KV5A, 1, 0x01, 0x80000, " 終了", 32767},
        {MODEL_KV5B, 1, 0x01, 0x7FFF0, " 32766 / 32767", 32766},
        {MODEL_KV5C, 1, 0x01, 0x00020, " 1 / 32767", 1},
        {MODEL_KV2, 0, 0x01, 0x0100, " 31 / 4095", 31},
        // The KV2 uses bytes 3 and 2 alone, whatever byte 4 says.
        {MODEL_KV2, 1, 0x01, 0x050100, " 31 / 4095", 31},
    };
    for (const Case& c : cases) {
        const int nModelByte = ModelByteOf(c.model) | (c.bLarge ? MODEL_LARGE_MEMORY : 0);
        CConditionForm& f = Open(c.model, CTestBlock(nModelByte).Status(c.nStatus).Address(c.dwAddress));
        EXPECT_EQ(f.m_strMemory, QString::fromUtf8(c.pszText)) << ModelName(c.model) << " " << c.dwAddress;
        EXPECT_EQ(f.m_nUsedCount, c.nCount) << ModelName(c.model) << " " << c.dwAddress;
    }
}

TEST_F(ConditionFormTest, ReadsBackTheLoggersConditions)
{
    // KV7A: channel 2 off, 3 with a code beyond the probe list, 4 with a
    // probe code, four-channel mode, 1/4 s, level sync on the high signal,
    // 60 Hz, device 7.
    CTestBlock b(0x0A);
    b.Set(CB_DEVICE, {7, 0x40 | MODE_INTERVAL | MODE_SYNC | MODE_SYNC_HIGH | MODE_60HZ, 0x3E});
    b.Set(CB_CHANNEL, {0x03, 0x88, 0x07, 0x0E, 0x80, 0x80, 0x80, 0x80});
    CConditionForm& f = Open(MODEL_KV7A, b);
    const int ticks[8] = {1, 0, 1, 1, 0, 0, 0, 0};
    const int sensors[8] = {0, -1, -1, 5, -1, -1, -1, -1};
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(f.m_bChannel[k], ticks[k]) << k + 1;
        EXPECT_EQ(f.m_nSensor[k], sensors[k]) << k + 1;
    }
    EXPECT_EQ(f.m_nChannelMode, 1);
    EXPECT_EQ(f.ModeText(), QStringLiteral("4ch"));
    EXPECT_EQ(f.m_bIntervalTick, 1);
    EXPECT_EQ(f.m_nInterval, 1);
    EXPECT_EQ(f.m_nDevice, 7);
    EXPECT_EQ(f.m_nFrequency, 1);
    EXPECT_EQ(f.m_bSync, 1);
    EXPECT_EQ(f.m_nSyncKind, 0);
    EXPECT_EQ(f.m_nSignal, 1);
    EXPECT_EQ(f.m_bStartTick, 0);
    EXPECT_EQ(f.m_nAction, ACTION_WRITE);
    EXPECT_EQ(f.m_nStoredSet, -1);  // fresh profile: no set remembered

    // Without the interval bit the interval stays unset (not on the KV2).
    CConditionForm& g = Open(MODEL_KV5B, CTestBlock(0x0E).Set(CB_MODE, {0x00, 0x14}).Set(CB_CHANNEL + 4, {0x10, 0x05}));
    EXPECT_EQ(g.m_bIntervalTick, 0);
    EXPECT_EQ(g.m_nInterval, -1);
    EXPECT_EQ(g.m_nSensor[4], 1);   // "　平均電圧"
    EXPECT_EQ(g.m_nSensor[5], -1);  // no voltage entry for code 5
    EXPECT_EQ(g.m_nSensor[0], 3);   // JIS-K
    EXPECT_EQ(g.m_bChannel[7], 1);  // channel 8 ticked, no list
    EXPECT_EQ(g.m_nFrequency, 0);
    EXPECT_EQ(g.ModeText(), QStringLiteral("7ch"));
}

TEST_F(ConditionFormTest, Kv2ReadsModeIntervalAndTrigger)
{
    struct Case {
        int nModeBits;
        int nButton;
    };
    const Case modes[] = {{0x00, 0}, {0x40, 0}, {0x80, 1}, {0xC0, 2}};
    for (const Case& c : modes) {
        // No interval bit: the KV2 still takes its interval from the code.
        CConditionForm& f = Open(MODEL_KV2, CTestBlock(0x1D).Set(CB_MODE, {c.nModeBits, 0x14}));
        EXPECT_EQ(f.m_nChannelMode, c.nButton) << c.nModeBits;
        EXPECT_EQ(f.m_nInterval, 7);
        EXPECT_EQ(f.m_bIntervalTick, 0);
        EXPECT_EQ(f.m_nFrequency, -1);
    }
    struct Trig {
        int nLow, nHigh;
        int bTick, nDirection;
        const char* pszText;
    };
    const Trig trigs[] = {
        {0xE8, 0x83, 1, 0, "100.0"},
        {0xE0, 0xBC, 1, 0, "-80.0"},
        {0xE0, 0xFE, 1, 1, "-28.8"},
        {0x05, 0xC0, 1, 1, "0.5"},
        {0xE8, 0x03, 0, -1, ""},
    };
    for (const Trig& t : trigs) {
        CConditionForm& f = Open(MODEL_KV2, CTestBlock(0x1D).Set(CB_TRIGGER_LOW, {t.nLow, t.nHigh}));
        EXPECT_EQ(f.m_bTrigger, t.bTick) << t.pszText;
        EXPECT_EQ(f.m_nTriggerDirection, t.nDirection) << t.pszText;
        EXPECT_EQ(f.m_strTrigger, QString::fromUtf8(t.pszText));
    }
    // Channels 1, 2, 3 and 8 have boxes; 4..7 none.
    CConditionForm& f = Open(MODEL_KV2, CTestBlock(0x1D).Set(CB_CHANNEL, {0x08, 0x88, 0x08, 0x08, 0x08, 0x08, 0x08, 0x88}));
    const int ticks[8] = {1, 0, 1, 0, 0, 0, 0, 0};
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(f.m_bChannel[k], ticks[k]) << k + 1;
}

TEST_F(ConditionFormTest, StartTimeShownOnlyWhenItIsADate)
{
    struct Case {
        std::initializer_list<int> group;  // seconds .. year
        const char* pszText;
    };
    const Case cases[] = {
        {{0x00, 0x30, 0x10, 0x29, 0x20, 0x32}, "2032,02,29,10,30,00"},
        {{0x59, 0x59, 0x23, 0x31, 0xC0, 0x99}, "1999,12,31,23,59,59"},
        // Not a date: no text and no tick instead of a wrapped date.
        {{0x00, 0x00, 0x10, 0x30, 0x20, 0x33}, ""},   // 30 February
        {{0x00, 0x00, 0x25, 0x01, 0x10, 0x30}, ""},   // hour 25
        {{0x00, 0x00, 0x10, 0x01, 0xD0, 0x30}, ""},   // month 13
        {{0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, ""},
    };
    for (const Case& c : cases) {
        CTestBlock b(0x0A);
        b.Set(CB_MODE, {MODE_INTERVAL | MODE_START_TIME});
        b.Set(CB_START_TIME, c.group);
        CConditionForm& f = Open(MODEL_KV7A, b);
        EXPECT_EQ(f.m_strStart, QString::fromUtf8(c.pszText));
        EXPECT_EQ(f.m_bStartTick, *c.pszText ? 1 : 0) << c.pszText;
    }
}

TEST_F(ConditionFormTest, OpeningAgainForgetsTheFirstBlock)
{
    CConditionForm f(Row(MODEL_KV2), m_ui, m_clock);
    CTestBlock b(0x1D);
    b.Set(CB_MODE, {MODE_SYNC | MODE_START_TIME | 0x80});
    b.Set(CB_TRIGGER_LOW, {0xE8, 0x83, 0x00, 0x00, 0x10, 0x01, 0x10, 0x30});
    f.Open(b.by);
    ASSERT_EQ(f.m_bSync, 1);
    ASSERT_EQ(f.m_bStartTick, 1);
    ASSERT_EQ(f.m_bTrigger, 1);
    f.Open(CTestBlock(0x1D).Set(CB_CHANNEL, {0x88}).by);
    EXPECT_EQ(f.m_bSync, 0);
    EXPECT_EQ(f.m_nSyncKind, -1);
    EXPECT_EQ(f.m_bStartTick, 0);
    EXPECT_EQ(f.m_strStart, QString());
    EXPECT_EQ(f.m_bTrigger, 0);
    EXPECT_EQ(f.m_strTrigger, QString());
    EXPECT_EQ(f.m_nChannelMode, 0);
    EXPECT_EQ(f.m_bChannel[0], 0);
}
