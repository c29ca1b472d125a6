// Millisecond tick clock, pauses and "wait until", and local wall-clock time.
//
// Every wait and time-out of the logger protocol goes through one CTickClock.
// Tick arithmetic is wrap-safe: always compare uint32_t(now - start).
#pragma once

#include <QDateTime>
#include <cstdint>
#include <functional>

class CTickClock {
public:
    virtual ~CTickClock() = default;

    // Milliseconds since an arbitrary origin; unsigned 32-bit, wraps.
    virtual uint32_t GetTickCount() = 0;
    // Lets at least ms milliseconds pass (sleeps; never spins).
    virtual void Pause(uint32_t ms) = 0;
    // A short wait for something outside to happen (a reply byte): the real
    // clock sleeps about a millisecond, the virtual clock advances 1 ms.
    virtual void Idle() = 0;
    // Local wall-clock time.
    virtual QDateTime Now() = 0;
    // 1 for the virtual clock (time moves only when code waits).
    virtual int IsVirtual() const { return 0; }
    // Called from wait loops that do not go through Pause or Idle (a driver
    // waiting on its device): lets the real clock run its idle hook when due.
    virtual void Breathe() {}

    // Milliseconds since start, wrap-safe.
    uint32_t Elapsed(uint32_t dwStart) { return uint32_t(GetTickCount() - dwStart); }
    // Waits until ms milliseconds have passed since start (returns at once when
    // they already have).
    void WaitUntil(uint32_t dwStart, uint32_t ms);
};

// Real time: steady clock, real sleeps. During waits it calls the idle hook
// about every 50 ms, however the wait is made of short pauses, so that a
// desktop window keeps repainting through a long read-out.
class CRealClock : public CTickClock {
public:
    explicit CRealClock(uint32_t dwTickOffset = 0);
    uint32_t GetTickCount() override;
    void Pause(uint32_t ms) override;
    void Idle() override;
    QDateTime Now() override;
    void Breathe() override;

    void SetIdleHook(std::function<void()> hook) { m_idleHook = std::move(hook); }
    void RunIdleHook() { if (m_idleHook) m_idleHook(); }

private:
    uint32_t m_dwTickOffset;
    std::function<void()> m_idleHook;
    int64_t m_nLastHookUs = 0;  // steady clock of the last hook run
    int m_bInHook = 0;
};

// Virtual time for tests and the emulator: time moves only when code waits.
class CVirtualClock : public CTickClock {
public:
    explicit CVirtualClock(uint32_t dwStartTick = 0,
                           QDateTime timeStart = QDateTime(QDate(2024, 5, 1), QTime(10, 0, 0)));
    uint32_t GetTickCount() override { return m_dwTick; }
    void Pause(uint32_t ms) override { Advance(ms); }
    void Idle() override { Advance(1); }
    QDateTime Now() override;
    int IsVirtual() const override { return 1; }

    void Advance(uint32_t ms);
    // Total milliseconds that have passed since construction (does not wrap).
    uint64_t TotalElapsed() const { return m_qwTotal; }
    void SetNow(const QDateTime& t) { m_timeBase = t; m_qwBaseTotal = m_qwTotal; }

private:
    uint32_t m_dwTick;
    uint64_t m_qwTotal = 0;
    uint64_t m_qwBaseTotal = 0;
    QDateTime m_timeBase;
};
