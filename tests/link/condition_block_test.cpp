// Decoding of the condition block and time records.
#include "link/condition_block.h"

#include <gtest/gtest.h>

namespace {

// Feeds hand-made bytes to the decoders of the condition block and compares the results with fixed
// expectations. The time tests go through a table of six-byte groups with the error number each
// must give, then send dates through EncodeTimeGroup and back. The later tests cover the codes for
// model, interval, channel and trigger, and last the memory address and the start record.
struct TimeCase { uint8_t g[6]; int nError; const char* pszTime; };

TEST(ConditionBlock, TimeGroups)
{
    // Bytes run from seconds to year, two decimal digits each, except that the month is the high
    // nibble of byte 4: 0xC0 is December, 0xD0 would be 13. Years from 80 are 19xx, lower ones
    // 20xx. The error number names the bad field: 2 month, 3 day, 4 hour, 5 minute, 6 second.
    const TimeCase cases[] = {
        {{0x59, 0x59, 0x23, 0x31, 0xC0, 0x09}, 0, "2009-12-31T23:59:59"},
        {{0x00, 0x00, 0x00, 0x01, 0x10, 0x96}, 0, "1996-01-01T00:00:00"},
        {{0x00, 0x00, 0x00, 0x01, 0x10, 0x79}, 0, "2079-01-01T00:00:00"},
        {{0x00, 0x00, 0x00, 0x01, 0x10, 0x80}, 0, "1980-01-01T00:00:00"},
        {{0x00, 0x00, 0x00, 0x01, 0x1F, 0x24}, 0, "2024-01-01T00:00:00"},  // low nibble ignored
        {{0x00, 0x00, 0x00, 0x01, 0x10, 0x49}, 0, "2049-01-01T00:00:00"},
        {{0x00, 0x00, 0x00, 0x01, 0x10, 0x45}, 0, "2045-01-01T00:00:00"},
        {{0x00, 0x00, 0x00, 0x01, 0x10, 0xA5}, 0, "2005-01-01T00:00:00"},  // nibbles above 9 still count ×10
        {{0x00, 0x00, 0x00, 0x01, 0x10, 0x99}, 0, "1999-01-01T00:00:00"},
        {{0x00, 0x00, 0x00, 0x01, 0x00, 0x09}, 2, ""},
        {{0x00, 0x00, 0x00, 0x01, 0xD0, 0x09}, 2, ""},
        {{0x00, 0x00, 0x00, 0x01, 0x03, 0x09}, 2, ""},  // month in the low nibble
        {{0x00, 0x00, 0x00, 0x00, 0x10, 0x09}, 3, ""},
        {{0x00, 0x00, 0x00, 0x32, 0x10, 0x09}, 3, ""},
        {{0x00, 0x00, 0x00, 0x31, 0x40, 0x09}, 3, ""},  // 31 April
        {{0x00, 0x00, 0x24, 0x01, 0x10, 0x09}, 4, ""},
        {{0x00, 0x60, 0x00, 0x01, 0x10, 0x09}, 5, ""},
        {{0x60, 0x00, 0x00, 0x01, 0x10, 0x09}, 6, ""},
    };
    for (const TimeCase& c : cases) {
        QDateTime t;
        int n = DecodeTimeGroup(c.g, &t);
        EXPECT_EQ(n, c.nError) << c.pszTime << " year byte " << int(c.g[5]);
        if (c.nError == 0) {
            EXPECT_EQ(t.toString(Qt::ISODate).toStdString(), c.pszTime);
        }
    }
}

TEST(ConditionBlock, TimeGroupRoundTrip)
{
    for (const char* psz : {"1996-03-04T05:06:07", "2009-12-31T23:59:59", "2024-02-29T12:00:00"}) {
        QDateTime t = QDateTime::fromString(QString::fromLatin1(psz), Qt::ISODate);
        uint8_t g[6];
        EncodeTimeGroup(t, g);
        EXPECT_EQ(g[4] & 0x0F, 0);
        QDateTime back;
        ASSERT_EQ(DecodeTimeGroup(g, &back), 0);
        EXPECT_EQ(back, t);
    }
}

TEST(ConditionBlock, ModelsIntervalsChannelsTrigger)
{
    // Only the low five bits choose the model: 0x2A counts as 0x0A and 0xFD as 0x1D.
    struct { int by; EModel m; } models[] = {
        {0x0A, MODEL_KV7A}, {0x0B, MODEL_KV7B}, {0x1B, MODEL_KV7B}, {0x0C, MODEL_KV7C},
        {0x1C, MODEL_KV7C}, {0x0D, MODEL_KV5A}, {0x0E, MODEL_KV5B}, {0x1E, MODEL_KV5B},
        {0x0F, MODEL_KV5C}, {0x1F, MODEL_KV5C}, {0x1D, MODEL_KV2}, {0x1A, MODEL_NONE},
        {0x2A, MODEL_KV7A}, {0xFD, MODEL_KV2}, {0x00, MODEL_NONE},
    };
    for (auto& c : models) EXPECT_EQ(ModelOf(c.by), c.m) << c.by;
    EXPECT_FALSE(Is6ChannelFamily(0x1D));
    EXPECT_TRUE(Is6ChannelFamily(0x0D));
    EXPECT_EQ(ChannelCountMode(0x1D, 0x00), 1);
    EXPECT_EQ(ChannelCountMode(0x0D, 0x00), 0);
    EXPECT_EQ(ChannelCountMode(0x0A, 0xC0), 3);

    // The low nibble is the index, so 0x05 and 0x17 give 5 and 7; 0x3D to 0x3F are the exceptions,
    // with 16 to 18 for periods below a second.
    struct { int code; int index; int ms; } intervals[] = {
        {0x3D, 16, 125}, {0x3E, 17, 250}, {0x3F, 18, 500}, {0x10, 0, 1000},
        {0x1F, 15, 7200000}, {0x05, 5, 20000}, {0x17, 7, 60000},
    };
    for (auto& c : intervals) {
        EXPECT_EQ(PeriodIndex(c.code), c.index) << c.code;
        EXPECT_EQ(PeriodMilliseconds(PeriodIndex(c.code)), c.ms) << c.code;
    }

    uint8_t block[256] = {};
    block[CB_MODEL] = 0x0A;
    // Bit 7 marks a channel as unused; 0x88 and 0x08 differ in nothing else.
    block[CB_CHANNEL + 0] = 0x88;
    block[CB_CHANNEL + 1] = 0x08;
    CConditionInfo info = DecodeConditionBlock(block);
    EXPECT_EQ(info.bChannelUsed[0], 0);
    EXPECT_EQ(info.bChannelUsed[1], 1);
    EXPECT_EQ(info.nSensorCode[1], 8);

    // The low nibble of the second byte goes above the first byte: 0x3E8 is 1000. Negative values
    // are two's complement, so 0xEE0 below is 3808 - 4096 = -288.
    CTriggerSetting t = DecodeTrigger(0xE8, 0x83);
    EXPECT_EQ(t.bEnabled, 1);
    EXPECT_EQ(t.bFalling, 0);
    EXPECT_EQ(t.nTenths, 1000);
    t = DecodeTrigger(0xE0, 0xBE);
    EXPECT_EQ(t.bEnabled, 1);
    EXPECT_EQ(t.nTenths, -288);
    uint8_t lo, hi;
    EncodeTrigger(t, &lo, &hi);
    EXPECT_EQ(lo, 0xE0);
    EXPECT_EQ(hi, 0xBE);
}

TEST(ConditionBlock, MemoryAddressAndStartRecord)
{
    uint8_t block[256] = {};
    block[CB_ADDR_HIGH] = 0x03;
    block[CB_ADDR_MID] = 0x12;
    block[CB_ADDR_LOW] = 0x34;
    block[CB_MODEL] = 0x0A;
    EXPECT_EQ(MemoryWriteAddress(block), 0x1234u);  // small memory ignores byte 1
    // 0x2A is the same model as 0x0A but with bit 5 set, and that brings in the high address byte.
    block[CB_MODEL] = 0x2A;
    EXPECT_EQ(MemoryWriteAddress(block), 0x031234u);

    uint8_t rec[16] = {0x99, 0x99};
    for (int status : {0x01, 0x02, 0x08, 0x0B}) {
        rec[TR_STATUS] = uint8_t(status);
        EXPECT_TRUE(StartRecordInUse(rec)) << status;
    }
    // Bits 0, 1 and 3 mark a record in use; bit 2 and the high nibble do not count.
    for (int status : {0x00, 0x04, 0xF4}) {
        rec[TR_STATUS] = uint8_t(status);
        EXPECT_FALSE(StartRecordInUse(rec)) << status;
    }
}

}  // namespace
