#include "platform/tick_clock.h"

#include <chrono>
#include <sys/prctl.h>
#include <thread>

namespace {

// The protocol waits a few milliseconds before every byte and then for its
// reply: the kernel's default timer slack (50 µs) on each of those sleeps
// adds up to several percent of a read-out. The waiting thread asks for a
// slack of 1 µs once.
constexpr int kSpinUs = 200;

void LowerTimerSlack()
{
    static thread_local int t_bDone = 0;
    if (t_bDone)
        return;
    t_bDone = 1;
    prctl(PR_SET_TIMERSLACK, 1000UL, 0UL, 0UL, 0UL);
}

}  // namespace

void CTickClock::WaitUntil(uint32_t dwStart, uint32_t ms)
{
    for (;;) {
        uint32_t dwPassed = Elapsed(dwStart);
        if (dwPassed >= ms)
            return;
        Pause(ms - dwPassed);
    }
}

CRealClock::CRealClock(uint32_t dwTickOffset) : m_dwTickOffset(dwTickOffset)
{
    LowerTimerSlack();
}

uint32_t CRealClock::GetTickCount()
{
    using namespace std::chrono;
    auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    return uint32_t(uint64_t(ms)) + m_dwTickOffset;
}

void CRealClock::Breathe()
{
    using namespace std::chrono;
    LowerTimerSlack();
    if (!m_idleHook || m_bInHook)
        return;
    const int64_t nNowUs = duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
    if (nNowUs - m_nLastHookUs < 50000)
        return;
    m_nLastHookUs = nNowUs;
    m_bInHook = 1;  // a hook that waits itself must not run the hook again
    m_idleHook();
    m_bInHook = 0;
}

void CRealClock::Pause(uint32_t ms)
{
    using namespace std::chrono;
    // Sleep against the steady clock so that a pause is never shorter than
    // asked, whatever the tick counter's rounding; wake every 50 ms for the
    // idle hook during long pauses.
    // A sleep wakes up to a hundred microseconds late, which on the pause
    // before every byte of a read-out adds a few percent: the last kSpinUs
    // of a pause are waited out on the clock instead.
    LowerTimerSlack();
    const auto end = steady_clock::now() + milliseconds(ms);
    for (;;) {
        Breathe();
        const auto now = steady_clock::now();
        if (now >= end)
            return;
        const auto left = end - now;
        if (left <= microseconds(kSpinUs)) {
            while (steady_clock::now() < end)
                std::this_thread::yield();
            return;
        }
        const auto sleep = left - microseconds(kSpinUs);
        std::this_thread::sleep_for(m_idleHook && sleep > milliseconds(50) ? milliseconds(50) : sleep);
    }
}

void CRealClock::Idle()
{
    LowerTimerSlack();
    Breathe();
    std::this_thread::sleep_for(std::chrono::microseconds(500));
}

QDateTime CRealClock::Now()
{
    return QDateTime::currentDateTime();
}

CVirtualClock::CVirtualClock(uint32_t dwStartTick, QDateTime timeStart)
    : m_dwTick(dwStartTick), m_timeBase(std::move(timeStart))
{
}

void CVirtualClock::Advance(uint32_t ms)
{
    m_dwTick += ms;
    m_qwTotal += ms;
}

QDateTime CVirtualClock::Now()
{
    return m_timeBase.addMSecs(qint64(m_qwTotal - m_qwBaseTotal));
}
