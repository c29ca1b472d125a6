#include "platform/tick_clock.h"

#include <gtest/gtest.h>
#include <algorithm>

#include <chrono>

namespace {
using SteadyClock = std::chrono::steady_clock;

double MsSince(SteadyClock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(SteadyClock::now() - t0).count();
}
}  // namespace

TEST(VirtualClock, TimeMovesOnlyWhenTheCodeWaits)
{
    const QDateTime start(QDate(2024, 5, 1), QTime(10, 0, 0));
    CVirtualClock clock(100, start);
    EXPECT_EQ(clock.IsVirtual(), 1);
    EXPECT_EQ(clock.GetTickCount(), 100u);
    EXPECT_EQ(clock.GetTickCount(), 100u);
    clock.Pause(250);
    clock.Idle();
    EXPECT_EQ(clock.GetTickCount(), 351u);
    EXPECT_EQ(clock.TotalElapsed(), 251u);
    EXPECT_EQ(clock.Now(), start.addMSecs(251));

    const QDateTime later(QDate(2030, 1, 2), QTime(3, 4, 5));
    clock.SetNow(later);
    EXPECT_EQ(clock.Now(), later);
    clock.Advance(1500);
    EXPECT_EQ(clock.Now(), later.addMSecs(1500));
    EXPECT_EQ(clock.GetTickCount(), 1851u);
}

TEST(VirtualClock, WaitUntilIsWrapSafe)
{
    struct Case {
        uint32_t dwStart;
        uint32_t dwAlready;  // passed before the wait
        uint32_t dwWait;
        uint64_t qwExpectTotal;
    };
    const Case cases[] = {
        {0xFFFFFF00u, 0, 0x200, 0x200},          // the wait crosses the wrap
        {0xFFFFFFFFu, 0, 1, 1},                  // ends exactly at 0
        {0xFFFFFFF0u, 0x20, 0x10, 0x20},         // already past, across the wrap: no wait
        {0xFFFFFFF0u, 0x08, 0x20, 0x20},         // partly past: waits the rest
        {5, 0, 0, 0},                            // nothing to wait
        {0x7FFFFFF0u, 0, 0x40, 0x40},            // across the sign bit
    };
    for (const Case& c : cases) {
        CVirtualClock clock(c.dwStart);
        clock.Advance(c.dwAlready);
        clock.WaitUntil(c.dwStart, c.dwWait);
        EXPECT_EQ(clock.TotalElapsed(), c.qwExpectTotal) << std::hex << c.dwStart;
        EXPECT_EQ(clock.GetTickCount(), uint32_t(c.dwStart + c.qwExpectTotal));
        EXPECT_EQ(clock.Elapsed(c.dwStart), uint32_t(c.qwExpectTotal));
    }
}

TEST(RealClock, PauseIsNeverShorterThanAsked)
{
    CRealClock clock;
    for (uint32_t ms : {0u, 1u, 7u, 20u}) {
        auto t0 = SteadyClock::now();
        clock.Pause(ms);
        EXPECT_GE(MsSince(t0), double(ms)) << ms;
    }
    EXPECT_EQ(clock.IsVirtual(), 0);
}

TEST(RealClock, LongPauseRunsTheIdleHookAndKeepsItsLength)
{
    CRealClock clock;
    int nCalls = 0;
    clock.SetIdleHook([&] { ++nCalls; });
    auto t0 = SteadyClock::now();
    clock.Pause(120);
    EXPECT_GE(MsSince(t0), 120.0);
    EXPECT_GE(nCalls, 1);
}

TEST(RealClock, ShortPausesStillRunTheIdleHook)
{
    // A read-out is made of 3 ms pauses: the window must still repaint.
    CRealClock clock;
    int nCalls = 0, nDepth = 0, nMaxDepth = 0;
    clock.SetIdleHook([&] {
        ++nCalls;
        nMaxDepth = std::max(nMaxDepth, ++nDepth);
        clock.Pause(1);  // a hook that waits does not run itself again
        --nDepth;
    });
    for (int i = 0; i < 50; ++i) clock.Pause(3);
    EXPECT_GE(nCalls, 2);
    EXPECT_EQ(nMaxDepth, 1);
}

TEST(RealClock, WaitUntilAcrossTheTickWrap)
{
    // Start the tick counter 10 ms before it wraps.
    uint32_t dwNow = CRealClock().GetTickCount();
    CRealClock clock(uint32_t(0xFFFFFFF6u - dwNow));
    uint32_t dwStart = clock.GetTickCount();
    auto t0 = SteadyClock::now();
    clock.WaitUntil(dwStart, 30);
    EXPECT_GE(clock.Elapsed(dwStart), 30u);
    // The tick counter is whole milliseconds: allow for the fraction lost
    // when the start was read.
    EXPECT_GE(MsSince(t0), 29.0);
}
