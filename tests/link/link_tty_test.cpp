// The link over the tty backend in real time, against the emulator served on
// a pseudo-terminal: what kvpc does with a converter on /dev/ttyUSB*.
#include "link/condition_block.h"
#include "link/logger_link.h"
#include "platform/driver.h"
#include "platform/tick_clock.h"
#include "link/pty_logger.h"

#include <gtest/gtest.h>

namespace {

// Drives CLoggerLink through the tty driver and a real clock against an emulator thread on a
// pseudo-terminal. One test reads a status block and reuses its bytes to ask for a monitor sample;
// the other measures how long a status request takes to fail when the emulator goes silent.
TEST(LinkOverTty, StatusReadAndMonitorSample)
{
    // Declared first, so destroyed last: link and driver are gone before the destructor stops and
    // joins the server thread.
    PtyLogger logger("KV2,latency=1");
    ASSERT_FALSE(logger.strPath.isEmpty());
    CRealClock clock;
    QString strError;
    std::unique_ptr<CDriver> drv = CreateDriver(QStringLiteral("tty:") + logger.strPath, &clock, &strError);
    ASSERT_TRUE(drv) << strError.toStdString();
    CLoggerLink link(drv.get(), &clock);
    ASSERT_TRUE(link.LoadDriver());
    ASSERT_EQ(link.OpenLoggerPort(), 1);
    StatusBlock block;
    const int r = link.RequestStatus(block);
    // Closed before r is asserted, because a failing ASSERT leaves the test at once and would skip
    // the close.
    link.CloseLoggerPort(0);
    ASSERT_EQ(r, 1);
    EXPECT_EQ(ModelOf(block[CB_MODEL]), MODEL_KV2);
    EXPECT_EQ(block[CB_START_RECORD], 0x99);

    uint8_t byCond[12];
    std::memcpy(byCond, block.data() + 4, 12);
    // Index 3 of the copy is block byte 7, as the copy starts at byte 4.
    byCond[3] = 1;
    MonitorValues values;
    ASSERT_EQ(link.ReadMonitorSample(byCond, block[CB_MODEL], values), 1);
    EXPECT_EQ(values[0], values[3]);
    EXPECT_NE(values[7], 0);
}

TEST(LinkOverTty, LoggerThatGoesAwayEndsInTheTimeout)
{
    auto logger = std::make_unique<PtyLogger>("KV7A,latency=1,silent=40");
    ASSERT_FALSE(logger->strPath.isEmpty());
    CRealClock clock;
    std::unique_ptr<CDriver> drv = CreateDriver(QStringLiteral("tty:") + logger->strPath, &clock, nullptr);
    ASSERT_TRUE(drv);
    CLoggerLink link(drv.get(), &clock);
    ASSERT_TRUE(link.LoadDriver());
    ASSERT_EQ(link.OpenLoggerPort(), 1);
    StatusBlock block;
    auto t0 = std::chrono::steady_clock::now();
    const int r = link.RequestStatus(block);
    double dSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_EQ(r, -6);
    EXPECT_GE(dSeconds, 4.0);
    link.CloseLoggerPort(0);
}

}  // namespace
