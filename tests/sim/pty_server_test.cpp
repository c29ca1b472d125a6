// The emulator on a pseudo-terminal, in real time, spoken to with plain
// read and write on its terminal side.
#include "link/condition_block.h"
#include "platform/tick_clock.h"
#include "sim/pty_server.h"
#include "sim/sim_logger.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <future>
#include <poll.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Writes one byte and waits up to two seconds for one reply byte.
int Exchange(int fd, uint8_t by, uint8_t& byReply)
{
    if (::write(fd, &by, 1) != 1)
        return 0;
    pollfd pfd {fd, POLLIN, 0};
    if (::poll(&pfd, 1, 2000) != 1)
        return 0;
    return ::read(fd, &byReply, 1) == 1;
}

}  // namespace

TEST(SimPtyServer, AnswersAStatusReadAndAMonitorSampleOnTheTerminal)
{
    CSimOptions opt;
    QString strError;
    ASSERT_TRUE(ParseSimOptions(QStringLiteral("KV2,points=40,latency=1"), opt, &strError));
    std::atomic<int> nStop {0};
    std::promise<QString> ready;
    std::future<QString> path = ready.get_future();
    std::atomic<int> nResult {-1};
    std::thread server([&] {
        int bReady = 0;
        nResult = RunSimPtyServer(
            opt, [&](const QString& s) { bReady = 1; ready.set_value(s); }, &nStop, &strError);
        if (!bReady)
            ready.set_value(QString());
    });
    // Stops the server on every way out of the test.
    struct CJoin {
        std::atomic<int>& nStop;
        std::thread& t;
        ~CJoin() { nStop = 1; if (t.joinable()) t.join(); }
    } join {nStop, server};
    const QString strPath = path.get();
    ASSERT_FALSE(strPath.isEmpty()) << strError.toStdString();

    int fd = ::open(strPath.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    uint8_t frame[32] = {0x99, 0x99, 0x33, 0x33};
    frame[15] = 0x01;
    std::vector<uint8_t> block;
    for (int nStep = 0; nStep < 256; ++nStep) {
        uint8_t by = 0;
        if (!Exchange(fd, frame[nStep < 32 ? nStep : 31], by))
            break;
        block.push_back(by);
    }
    ::close(fd);
    ASSERT_EQ(block.size(), 256u);
    EXPECT_EQ(block[CB_MODEL], 0x1D);
    EXPECT_EQ(MemoryWriteAddress(block.data()), 16u + 40u * 8u);
    EXPECT_EQ(block[CB_START_RECORD], 0x99);
    EXPECT_EQ(DecodeTimeGroup(block.data() + CB_CLOCK, nullptr), 0);

    // A second client after the first has gone: the terminal still serves,
    // and the new frame ends the unclocked rest of the status read's page.
    fd = ::open(strPath.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    uint8_t monitor[32] = {0x99, 0x99, 0x11, 0x11};
    std::vector<uint8_t> reply;
    for (uint8_t by : monitor) {
        uint8_t byReply = 0;
        if (!Exchange(fd, by, byReply))
            break;
        reply.push_back(byReply);
    }
    ::close(fd);
    ASSERT_EQ(reply.size(), 32u);
    // The KV2 sends channels 1..3 at the places of channels 4..6.
    CVirtualClock clock;
    CSimLogger twin(opt, &clock);
    for (int ch = 1; ch <= 3; ++ch) {
        EXPECT_EQ(reply[16 + 2 * (ch - 1)] | (reply[17 + 2 * (ch - 1)] << 8), 0);
        EXPECT_EQ(reply[22 + 2 * (ch - 1)] | (reply[23 + 2 * (ch - 1)] << 8), twin.SampleValue(ch, 0));
    }

    nStop = 1;
    server.join();
    EXPECT_EQ(nResult.load(), 1);
}
