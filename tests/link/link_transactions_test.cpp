// The byte-clocked transactions against a scripted driver: frames, replies,
// page count, stream flag, pauses, time-outs, error codes, wrap-around.
#include "fake_driver.h"
#include "link/logger_link.h"
#include "operations/link_messages.h"
#include "platform/ui_services.h"

#include <gtest/gtest.h>

namespace {

struct TxFixture : ::testing::Test {
    CVirtualClock clock{5000};
    CFakeDriver drv{&clock};
    CRecordingUi ui;
    CLoggerLink link{&drv, &clock};
    uint8_t block[256] = {};
    StatusBlock got{};

    void SetUp() override
    {
        ASSERT_TRUE(link.LoadDriver());
        for (int i = 0; i < 256; ++i) block[i] = uint8_t(i ^ 0x5A);
        block[7] = 0x10;
    }
    // A logger that answers byte k of a transaction with block[k], after
    // nLatency ms.
    void AnswerWithBlock(uint32_t nLatency = 2)
    {
        drv.m_onWrite = [this, nLatency](uint8_t, int n) { drv.Reply(block[n & 0xFF], nLatency); };
    }
    int RunStatus() { return link.RequestStatus(got); }
};

TEST_F(TxFixture, StatusReadFrameAndBlock)
{
    AnswerWithBlock();
    ASSERT_EQ(link.CheckLogger(got), 1);
    std::vector<uint8_t> sent = drv.Bytes();
    ASSERT_EQ(sent.size(), 256u);
    std::vector<uint8_t> frame(256, 0);
    frame[0] = frame[1] = 0x99;
    frame[2] = frame[3] = 0x33;
    frame[15] = 0x01;
    EXPECT_EQ(sent, frame);
    EXPECT_EQ(0, memcmp(got.data(), block, 256));
    // At least 3 ms before every byte.
    for (size_t i = 1; i < drv.m_written.size(); ++i)
        EXPECT_GE(drv.m_written[i].dwTick - drv.m_written[i - 1].dwTick, 3u) << i;
    // Success: closed after the open-settle pause, four seconds of quiet after.
    EXPECT_EQ(link.State(), ELinkState::Closed);
    EXPECT_EQ(clock.GetTickCount() - drv.m_closeTicks.back(), 4000u);
    EXPECT_TRUE(ui.m_messages.empty());
}

TEST_F(TxFixture, StatusReadIn256StepsCostsAboutThreeMillisecondsPlusLatencyEach)
{
    AnswerWithBlock(2);
    ASSERT_EQ(link.OpenLoggerPort(), 1);
    uint32_t t = clock.GetTickCount();
    ASSERT_EQ(RunStatus(), 1);
    uint32_t cost = clock.GetTickCount() - t;
    EXPECT_GE(cost, 256u * 5u);
    EXPECT_LE(cost, 256u * 6u);
}

TEST_F(TxFixture, StreamingLoggerIsNotClockedAfterStep32)
{
    block[7] = 0x90;  // bit 7: the logger sends the rest unprompted
    drv.m_onWrite = [this](uint8_t, int n) {
        drv.Reply(block[n], 2);
        if (n == 32)
            for (int k = 33; k < 256; ++k) drv.Reply(block[k], 2 + uint32_t(k - 32));
    };
    ASSERT_EQ(link.OpenLoggerPort(), 1);
    ASSERT_EQ(RunStatus(), 1);
    EXPECT_TRUE(link.Streaming());
    EXPECT_EQ(drv.m_written.size(), 33u);
    EXPECT_EQ(0, memcmp(got.data(), block, 256));
}

// b1 to b4 are the logger's reply bytes 1 to 4, hi and lo the page count expected in frame bytes
// 14 and 15. Request and reply overlap: the four replies are in before byte 14 goes out, so the
// count can be worked out within the same frame.
struct PageCase { uint8_t b1, b2, b3, b4; uint8_t hi, lo; };

TEST_F(TxFixture, DataRequestPageCount)
{
    const PageCase cases[] = {
        {0x00, 0x34, 0x12, 0x2A, 0x00, 0x13},  // low byte non-zero: one page more
        {0x05, 0x34, 0x12, 0x0A, 0x00, 0x13},  // small memory: byte 1 taken as 0
        {0x05, 0x00, 0x12, 0x2A, 0x05, 0x12},  // large memory uses byte 1
        {0x00, 0x00, 0x00, 0x0A, 0x00, 0x00},  // all zero
        {0x08, 0x00, 0x00, 0x2A, 0x00, 0x00},  // byte 1 without its low bits counts as zero
        {0x00, 0x10, 0x00, 0x0A, 0x00, 0x01},  // 16 bytes: one page
    };
    for (const PageCase& c : cases) {
        block[1] = c.b1; block[2] = c.b2; block[3] = c.b3; block[4] = c.b4;
        AnswerWithBlock();
        drv.m_nOpen = 0;
        ASSERT_EQ(link.OpenLoggerPort(), 1);
        LinkFrame header;
        ASSERT_EQ(link.RequestData(header), 1);
        // A small memory's byte 1 reads 0 in the header.
        EXPECT_EQ(header[1], (c.b4 & 0x20) ? c.b1 : 0) << int(c.b1);
        EXPECT_EQ(header[3], c.b3);
        std::vector<uint8_t> sent = drv.Bytes();
        ASSERT_EQ(sent.size(), 32u);
        EXPECT_EQ(sent[14], c.hi) << int(c.b1) << "," << int(c.b2) << "," << int(c.b3);
        EXPECT_EQ(sent[15], c.lo) << int(c.b1) << "," << int(c.b2) << "," << int(c.b3);
        EXPECT_EQ(sent[2], 0x33);
        for (int i = 4; i < 32; ++i) {
            if (i != 14 && i != 15) {
                EXPECT_EQ(sent[i], 0) << i;
            }
        }
        link.CloseLoggerPort(0);
    }
}

TEST_F(TxFixture, EraseFrameCarriesModelByte)
{
    AnswerWithBlock();
    ASSERT_EQ(link.EraseLogger(0x2A), 1);
    std::vector<uint8_t> expect(16, 0);
    expect[0] = expect[1] = 0x99;
    expect[2] = expect[3] = 0xCC;
    expect[4] = 0x2A;
    EXPECT_EQ(drv.Bytes(), expect);
}

TEST_F(TxFixture, ConditionWriteFrame)
{
    AnswerWithBlock();
    LinkFrame frame;
    for (int i = 0; i < 32; ++i) frame[i] = uint8_t(0xA0 + i);
    ASSERT_EQ(link.WriteConditions(frame), 1);
    std::vector<uint8_t> sent = drv.Bytes();
    ASSERT_EQ(sent.size(), 32u);
    for (int i = 0; i < 32; ++i) {
        uint8_t want = uint8_t(0xA0 + i);
        if (i < 2 || i == 16 || i == 17) want = 0x99;
        if (i == 2 || i == 3) want = 0x00;
        EXPECT_EQ(sent[i], want) << i;
    }
}

TEST_F(TxFixture, MonitorSampleValuesAndKv2Copy)
{
    for (int i = 0; i < 32; ++i) block[i] = 0;
    for (int ch = 0; ch < 8; ++ch) {
        block[16 + 2 * ch] = uint8_t(0x10 + ch);
        block[17 + 2 * ch] = uint8_t(ch);
    }
    AnswerWithBlock();
    uint8_t cond[12];
    for (int i = 0; i < 12; ++i) cond[i] = uint8_t(0x40 + i);
    MonitorValues values;
    ASSERT_EQ(link.ReadMonitorSample(cond, 0x0A, values), 1);
    std::vector<uint8_t> sent = drv.Bytes();
    ASSERT_EQ(sent.size(), 32u);
    EXPECT_EQ(sent[2], 0x11);
    EXPECT_EQ(sent[3], 0x11);
    for (int i = 4; i < 16; ++i) EXPECT_EQ(sent[i], 0x40 + i - 4);
    for (int ch = 0; ch < 8; ++ch) EXPECT_EQ(values[ch], ch * 256 + 0x10 + ch);
    // The sample closes without the four-second pause.
    EXPECT_EQ(clock.GetTickCount(), drv.m_closeTicks.back());

    ASSERT_EQ(link.ReadMonitorSample(cond, 0x3D, values), 1);  // low five bits 0x1D: the KV2
    for (int ch = 0; ch < 3; ++ch) EXPECT_EQ(values[ch], values[ch + 3]);
    EXPECT_EQ(values[3], 3 * 256 + 0x13);
    EXPECT_EQ(values[6], 6 * 256 + 0x16);
}

TEST_F(TxFixture, MonitorFailures)
{
    // No reply within 2000 ms: converter closed.
    drv.m_onWrite = nullptr;
    uint8_t cond[12] = {};
    MonitorValues values;
    uint32_t t = clock.GetTickCount();
    EXPECT_EQ(link.ReadMonitorSample(cond, 0x0A, values), MonitorNoReply);
    EXPECT_EQ(link.State(), ELinkState::Closed);
    EXPECT_LE(clock.GetTickCount() - t, 200u + 3u + 2002u);

    drv.m_bTxStuck = 1;
    EXPECT_EQ(link.ReadMonitorSample(cond, 0x0A, values), MonitorNotOpened);
    drv.m_bTxStuck = 0;
    drv.m_nTxStuckAfter = 1;
    AnswerWithBlock();
    EXPECT_EQ(link.ReadMonitorSample(cond, 0x0A, values), MonitorNotIdle);
    drv.m_nTxStuckAfter = -1;
    drv.m_nFailWriteAt = 3;
    EXPECT_EQ(link.ReadMonitorSample(cond, 0x0A, values), MonitorWriteFailed);
    drv.m_serials = {};
    EXPECT_EQ(link.ReadMonitorSample(cond, 0x0A, values), MonitorNotOpened);
}

TEST_F(TxFixture, RequestErrorCodes)
{
    AnswerWithBlock();
    ASSERT_EQ(link.OpenLoggerPort(), 1);
    drv.m_bTxStuck = 1;
    EXPECT_EQ(RunStatus(), LinkNotIdleAtStart);
    drv.m_bTxStuck = 0;
    drv.m_nTxStuckAfter = 4;
    EXPECT_EQ(RunStatus(), LinkNotIdle);
    drv.m_nTxStuckAfter = -1;
    link.CloseLoggerPort(0);
    drv.m_nFailWriteAt = 7;
    ASSERT_EQ(link.OpenLoggerPort(), 1);
    EXPECT_EQ(RunStatus(), LinkWriteFailed);
    link.CloseLoggerPort(0);
    drv.m_nFailWriteAt = 40;
    ASSERT_EQ(link.OpenLoggerPort(), 1);
    EXPECT_EQ(RunStatus(), LinkPadWriteFailed);
    link.CloseLoggerPort(0);
    drv.m_nFailWriteAt = -1;
    drv.m_onWrite = [this](uint8_t, int n) { if (n < 100) drv.Reply(block[n], 2); };
    ASSERT_EQ(link.OpenLoggerPort(), 1);
    EXPECT_EQ(RunStatus(), LinkNoReply);
    EXPECT_EQ(drv.m_written.size(), 101u);  // no reply to byte 100
}

TEST_F(TxFixture, SilentLoggerMidStatusReadFailsWithMessageAndNoPause)
{
    drv.m_onWrite = [this](uint8_t, int n) { if (n < 50) drv.Reply(block[n], 2); };
    EXPECT_EQ(CheckLoggerTold(link, ui, got), -1);
    ASSERT_EQ(ui.m_messages.size(), 1u);
    EXPECT_EQ(ui.m_messages[0], QStringLiteral("ＫＶシリーズを接続して下さい。"));
    EXPECT_EQ(link.State(), ELinkState::Closed);
    EXPECT_EQ(clock.GetTickCount(), drv.m_closeTicks.back());
    // The time-out runs from the start of the silent step (3 ms before its
    // byte went out): more than 4000 ms from there.
    EXPECT_GT(drv.m_closeTicks.back() - drv.m_written.back().dwTick + 3, 4000u);
    EXPECT_LE(drv.m_closeTicks.back() - drv.m_written.back().dwTick + 3, 4012u);

    // The condition write and the erase leave their messages to the
    // operations; they fail the same way and close at once.
    drv.m_onWrite = nullptr;
    const size_t nBefore = ui.m_messages.size();
    EXPECT_EQ(link.WriteConditions(LinkFrame{}), LinkFailed);
    EXPECT_EQ(clock.GetTickCount(), drv.m_closeTicks.back());
    EXPECT_EQ(link.EraseLogger(0x0A), LinkFailed);
    EXPECT_EQ(link.State(), ELinkState::Closed);
    EXPECT_EQ(ui.m_messages.size(), nBefore);
    // Open failure: told apart from a failed transaction, and only the port's
    // own message.
    drv.m_serials = {};
    for (auto fn : {+[](CLoggerLink& l) { StatusBlock b; return l.CheckLogger(b); },
                    +[](CLoggerLink& l) { return l.WriteConditions(LinkFrame{}); },
                    +[](CLoggerLink& l) { return l.EraseLogger(0x0A); }}) {
        size_t n = ui.m_messages.size();
        const LinkResult r = fn(link);
        EXPECT_EQ(r, LinkNotOpened);
        EXPECT_EQ(ui.m_messages.size(), n);
        TellLinkResult(link, ui, r, "unused");
        ASSERT_EQ(ui.m_messages.size(), n + 1);
        EXPECT_TRUE(ui.m_messages.back().startsWith(QStringLiteral("ＵＳＢポートがオープンできません")));
    }
}

TEST_F(TxFixture, LateReplyWithinTimeoutIsAccepted)
{
    // Delays after the byte went out; the step started 3 ms earlier.
    drv.m_onWrite = [this](uint8_t, int n) { drv.Reply(block[n], n == 10 ? 3996 : 2); };
    ASSERT_EQ(link.CheckLogger(got), 1);
    drv.m_onWrite = [this](uint8_t, int n) { drv.Reply(block[n], n == 10 ? 4000 : 2); };
    EXPECT_EQ(link.CheckLogger(got), -1);
}

TEST_F(TxFixture, StrayBytesBeforeAFrameAreDiscarded)
{
    AnswerWithBlock();
    // Arrive after the open's purge, before the first frame byte.
    for (int i = 0; i < 5; ++i) drv.Reply(0xEE, 100);
    ASSERT_EQ(link.CheckLogger(got), 1);
    EXPECT_EQ(0, memcmp(got.data(), block, 256));
}

TEST_F(TxFixture, TickWrapInsideTransactionsAndTimeouts)
{
    CVirtualClock wrapClock{0xFFFFFFFFu - 600};
    CFakeDriver d{&wrapClock};
    CLoggerLink l{&d, &wrapClock};
    ASSERT_TRUE(l.LoadDriver());
    d.m_onWrite = [&](uint8_t, int n) { d.Reply(block[n], 2); };
    ASSERT_EQ(l.CheckLogger(got), 1);  // wraps during the read
    EXPECT_EQ(0, memcmp(got.data(), block, 256));
    EXPECT_EQ(uint32_t(wrapClock.GetTickCount() - d.m_closeTicks.back()), 4000u);

    CVirtualClock wrap2{0xFFFFFFFFu - 1000};
    CFakeDriver d2{&wrap2};
    CLoggerLink l2{&d2, &wrap2};
    ASSERT_TRUE(l2.LoadDriver());
    d2.m_onWrite = nullptr;
    uint64_t before = wrap2.TotalElapsed();
    EXPECT_EQ(l2.CheckLogger(got), -1);  // the 4000 ms time-out spans the wrap
    EXPECT_GT(wrap2.TotalElapsed() - before, 4000u);
    EXPECT_LT(wrap2.TotalElapsed() - before, 4300u);
}

TEST_F(TxFixture, MemoryStreamIsClockedWithFrameByte31UnlessTheLoggerStreams)
{
    std::vector<uint8_t> stream;
    for (int i = 0; i < 16; ++i) stream.push_back(uint8_t(0xB0 + i));
    stream.push_back(0x34); stream.push_back(0x12);
    for (int i = 0; i < 14; ++i) stream.push_back(uint8_t(0xC0 + i));
    size_t pos = 0;
    drv.m_onWrite = [&](uint8_t, int) { if (pos < stream.size()) drv.Reply(stream[pos++], 2); };
    ASSERT_EQ(link.OpenLoggerPort(), 1);
    uint8_t by[16] = {};
    ASSERT_EQ(link.ReadStream(by, 16), 1);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(by[i], 0xB0 + i);
    CLinkStreamSource source(link);
    uint16_t nWord = 0;
    ASSERT_TRUE(source.ReadWord(nWord));
    EXPECT_EQ(nWord, 0x1234);
    uint8_t byMark[14] = {};
    ASSERT_TRUE(source.ReadMarkRest(byMark));
    for (int i = 0; i < 14; ++i) EXPECT_EQ(byMark[i], 0xC0 + i);
    for (uint8_t b : drv.Bytes()) EXPECT_EQ(b, 0x00);  // clock bytes are frame byte 31
    EXPECT_EQ(drv.m_written.size(), 32u);
    // The stream ended: the next word times out.
    EXPECT_FALSE(source.ReadWord(nWord));
    link.CloseLoggerPort(0);

    // A data request whose reply says the logger streams: nothing is sent
    // after it, bytes are collected as they come.
    block[7] = 0x80;
    AnswerWithBlock();
    ASSERT_EQ(link.OpenLoggerPort(), 1);
    LinkFrame header;
    ASSERT_EQ(link.RequestData(header), 1);
    ASSERT_TRUE(link.Streaming());
    drv.m_onWrite = nullptr;
    const size_t nSent = drv.m_written.size();
    drv.Reply(0x78, 1);
    drv.Reply(0x56, 2);
    ASSERT_TRUE(source.ReadWord(nWord));
    EXPECT_EQ(nWord, 0x5678);
    EXPECT_EQ(drv.m_written.size(), nSent);
}

// The one byte exchange: what it sends, how long it waits, what it returns.
TEST_F(TxFixture, ExchangeByteSendsWaitsAndNamesItsFailure)
{
    struct Case {
        bool bSend;
        uint32_t nLatency;  // of the reply, from the write (or from now)
        int nFailWrite;     // fake driver's failing write, -1 none
        bool bTxStuck;
        LinkResult want;
    } cases[] = {
        {true, 2, -1, false, LinkOk},
        {true, 96, -1, false, LinkOk},     // the step began 3 ms before the write
        {true, 100, -1, false, LinkNoReply},
        {false, 5, -1, false, LinkOk},     // nothing sent: the reply is awaited
        {true, 2, 0, false, LinkWriteFailed},
        {true, 2, -1, true, LinkNotIdle},
    };
    for (const Case& c : cases) {
        CFakeDriver d{&clock};
        CLoggerLink l{&d, &clock};
        ASSERT_TRUE(l.LoadDriver());
        ASSERT_EQ(l.OpenLoggerPort(), 1);
        d.m_nFailWriteAt = c.nFailWrite;
        d.m_bTxStuck = c.bTxStuck;
        if (c.bSend)
            d.m_onWrite = [&](uint8_t by, int) { d.Reply(uint8_t(by + 1), c.nLatency); };
        else
            d.Reply(0x42, c.nLatency);
        uint8_t byIn = 0;
        const LinkResult r = l.ExchangeByte(c.bSend ? std::optional<uint8_t>(0x20) : std::nullopt, &byIn, 100);
        EXPECT_EQ(r, c.want) << c.bSend << " " << c.nLatency;
        if (r == LinkOk) {
            EXPECT_EQ(byIn, c.bSend ? 0x21 : 0x42);
        }
        EXPECT_EQ(d.Bytes().size(), c.bSend && c.want != LinkWriteFailed && c.want != LinkNotIdle ? 1u : 0u);
    }
}

}  // namespace
