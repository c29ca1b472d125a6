// Whole transactions of the link against the emulator on the virtual clock:
// every model's status read, a condition write that starts a recording, an
// erase, converter faults.
#include "link/condition_block.h"
#include "link/logger_link.h"
#include "operations/link_messages.h"
#include "platform/tick_clock.h"
#include "platform/ui_services.h"
#include "sim/sim_driver.h"

#include <gtest/gtest.h>
#include <cstring>

namespace {

struct EmuFixture {
    CVirtualClock clock{0xFFFF0000u};  // wraps within the first minute
    std::unique_ptr<CSimDriver> pDrv;
    CRecordingUi ui;
    std::unique_ptr<CLoggerLink> pLink;
    StatusBlock block{};
    explicit EmuFixture(const char* pszOptions)
    {
        CSimOptions opt;
        QString strError;
        EXPECT_TRUE(ParseSimOptions(QString::fromLatin1(pszOptions), opt, &strError)) << strError.toStdString();
        pDrv = std::make_unique<CSimDriver>(opt, &clock);
        pLink = std::make_unique<CLoggerLink>(pDrv.get(), &clock);
        LoadLinkDriver(*pLink, ui);
    }
};

TEST(LinkEmulator, StatusReadOfEveryModel)
{
    struct { const char* opt; EModel model; } cases[] = {
        {"KV7A", MODEL_KV7A}, {"KV7B", MODEL_KV7B}, {"KV7C", MODEL_KV7C}, {"KV5A", MODEL_KV5A},
        {"KV5B", MODEL_KV5B}, {"KV5C", MODEL_KV5C}, {"KV2", MODEL_KV2},
    };
    for (auto& c : cases) {
        EmuFixture f(c.opt);
        ASSERT_EQ(CheckLoggerTold(*f.pLink, f.ui, f.block), 1) << c.opt;
        CConditionInfo info = DecodeConditionBlock(f.block.data());
        EXPECT_EQ(info.model, c.model) << c.opt;
        EXPECT_EQ(info.nClockError, 0) << c.opt;
        EXPECT_TRUE(info.bStartRecord) << c.opt;
        EXPECT_EQ(info.dwAddress, f.pDrv->Logger().UsedBytes()) << c.opt;
    }
}

TEST(LinkEmulator, ConditionWriteStartsARecordingAndEraseClearsIt)
{
    EmuFixture f("KV7A,points=10");
    ASSERT_EQ(CheckLoggerTold(*f.pLink, f.ui, f.block), 1);
    // New conditions: channels 1 and 2 only, 1 s, clock set to the PC's time.
    LinkFrame frame{};
    std::memcpy(frame.data() + 4, f.block.data() + 4, 28);
    frame[6] = MODE_INTERVAL | 0x80;  // two channels
    frame[7] = 0x10;
    for (int ch = 0; ch < 8; ++ch) frame[8 + ch] = ch < 2 ? 0x08 : 0x88;
    std::memset(frame.data() + 20, 0, 6);
    EncodeTimeGroup(f.clock.Now(), frame.data() + 26);
    ASSERT_EQ(f.pLink->WriteConditions(frame), 1);
    f.clock.Pause(30000);
    ASSERT_EQ(CheckLoggerTold(*f.pLink, f.ui, f.block), 1);
    CConditionInfo info = DecodeConditionBlock(f.block.data());
    EXPECT_EQ(info.bChannelUsed[0] + info.bChannelUsed[1], 2);
    EXPECT_EQ(info.bChannelUsed[2], 0);
    EXPECT_EQ(ChannelCountMode(info.nModelByte, info.nMode), 2);
    // A start record and two words a point for the seconds that passed.
    EXPECT_GE(info.dwAddress, 16u + 30u * 4u);
    EXPECT_LE(info.dwAddress, 16u + 40u * 4u);
    // The clock was read during the request, before the four-second close.
    int nBehind = int(info.timeClock.secsTo(f.clock.Now()));
    EXPECT_GE(nBehind, 4);
    EXPECT_LE(nBehind, 7);

    ASSERT_EQ(f.pLink->EraseLogger(info.nModelByte), 1);
    ASSERT_EQ(CheckLoggerTold(*f.pLink, f.ui, f.block), 1);
    info = DecodeConditionBlock(f.block.data());
    EXPECT_FALSE(StartRecordInUse(f.block.data() + CB_START_RECORD));
    EXPECT_TRUE(f.ui.m_messages.empty());
}

TEST(LinkEmulator, ConverterFaultsEndInTheirFailure)
{
    struct { const char* opt; int nResult; } cases[] = {
        {"KV7A,garbage=7", 1},       // stray bytes before the frame are thrown away
        {"KV7A,late=3500", 1},       // late but in time
        {"KV7A,late=4500", -1},
        {"KV7A,stuck=3", -1},        // transmit queue never drains
        {"KV7A,unplug=100", -1},     // converter gone in the middle
        {"KV7A,serial=none", 1},     // found through the index fallback
    };
    for (auto& c : cases) {
        EmuFixture f(c.opt);
        uint64_t t0 = f.clock.TotalElapsed();
        EXPECT_EQ(CheckLoggerTold(*f.pLink, f.ui, f.block), c.nResult) << c.opt;
        EXPECT_EQ(f.pLink->State(), ELinkState::Closed) << c.opt;
        // Every failure ends within its time-outs: never a hang.
        EXPECT_LT(f.clock.TotalElapsed() - t0, 20000u) << c.opt;
        if (c.nResult < 1) {
            ASSERT_FALSE(f.ui.m_messages.empty()) << c.opt;
            EXPECT_EQ(f.ui.m_messages.back(), QStringLiteral("ＫＶシリーズを接続して下さい。")) << c.opt;
        }
    }
}

}  // namespace
