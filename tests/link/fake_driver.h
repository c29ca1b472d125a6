// A scripted converter driver for byte-exact tests of the link: records every
// call with its tick, serves reply bytes that become readable at given ticks.
#pragma once

#include "platform/driver.h"
#include "platform/tick_clock.h"

#include <deque>
#include <functional>
#include <set>
#include <string>
#include <vector>

// Plays the converter for the link without hardware. Calls are logged in public fields, while
// replies wait in m_rx, each with the tick at which it becomes readable. Ready counts those due,
// and Read, PurgeReceive and the status calls go by it. Time comes from m_pClock, which
// WaitReceive pauses, so the clock must outlive the driver. A test sets the fault fields before
// the call they are to affect, and can answer a written byte from m_onWrite.
class CFakeDriver : public CDriver {
public:
    explicit CFakeDriver(CTickClock* pClock) : m_pClock(pClock) {}

    struct CWritten { uint32_t dwTick; uint8_t by; };
    struct CPending { uint32_t dwAt; uint8_t by; };

    // Queues a reply byte readable dwDelay ms from now.
    void Reply(uint8_t by, uint32_t dwDelay = 1) { m_rx.push_back({m_pClock->GetTickCount() + dwDelay, by}); }
    // Bytes written since the last open.
    std::vector<uint8_t> Bytes() const
    {
        std::vector<uint8_t> v;
        for (auto& w : m_written) v.push_back(w.by);
        return v;
    }

    int Load() override { ++m_nLoads; return m_bLoadable; }
    void Unload() override { ++m_nUnloads; }
    int OpenBySerial(const char* pszSerial) override
    {
        // Noted before the check, so refused attempts are in m_opens too.
        m_opens.push_back(pszSerial);
        if (m_nOpen || !m_serials.count(pszSerial)) return DRV_DEVICE_NOT_FOUND;
        return DoOpen();
    }
    int OpenByIndex(int nIndex) override
    {
        m_opens.push_back("#" + std::to_string(nIndex));
        m_dwIndexOpenTick = m_pClock->GetTickCount();
        if (m_nOpen || !m_bIndexOpens) return DRV_DEVICE_NOT_FOUND;
        return DoOpen();
    }
    int ListDevices(CDriverList& list) override
    {
        list = m_list;
        return DRV_OK;
    }
    int ResetDevice() override { ++m_nResets; return DRV_OK; }
    int PurgeReceive() override
    {
        ++m_nPurges;
        uint32_t n = Ready();
        // Only bytes already due are dropped; with ticks 5 and 50 queued, a purge at 10 leaves the
        // second.
        m_rx.erase(m_rx.begin(), m_rx.begin() + n);
        return DRV_OK;
    }
    int SetTimeouts(uint32_t r, uint32_t w) override { m_dwReadTimeout = r; m_dwWriteTimeout = w; return DRV_OK; }
    int GetQueueStatus(uint32_t& dwRx) override
    {
        dwRx = Ready();
        return DRV_OK;
    }
    int GetStatus(uint32_t& dwRx, uint32_t& dwTx, uint32_t& dwEvent) override
    {
        dwRx = Ready();
        dwTx = m_bTxStuck ? 5 : 0;
        // -1 switches this off and 0 makes the queue stick from the start. The count begins again
        // with each successful open, which clears m_written.
        if (m_nTxStuckAfter >= 0 && int(m_written.size()) >= m_nTxStuckAfter) dwTx = 5;
        dwEvent = 0;
        return DRV_OK;
    }
    int Read(uint8_t& by, uint32_t& dwTransferred) override
    {
        dwTransferred = 0;
        if (!Ready()) return DRV_OK;
        by = m_rx.front().by;
        m_rx.pop_front();
        dwTransferred = 1;
        return DRV_OK;
    }
    int Write(uint8_t by, uint32_t& dwTransferred) override
    {
        dwTransferred = 0;
        if (!m_nOpen) return DRV_INVALID_HANDLE;
        int nIndex = int(m_written.size());
        // A failed byte is not noted, so the index stays the same and a repeated write fails too.
        if (nIndex == m_nFailWriteAt) return DRV_IO_ERROR;
        m_written.push_back({m_pClock->GetTickCount(), by});
        dwTransferred = 1;
        // Called after the byte is noted, so a hook that reads Bytes() sees it.
        if (m_onWrite) m_onWrite(by, nIndex);
        return DRV_OK;
    }
    int Close() override
    {
        m_nOpen = 0;
        m_closeTicks.push_back(m_pClock->GetTickCount());
        return DRV_OK;
    }
    void WaitReceive(uint32_t ms) override
    {
        uint32_t now = m_pClock->GetTickCount();
        if (!m_rx.empty()) {
            // The signed difference holds across the wrap of the tick: from 0xFFFFFFF0 to 0x10 is
            // 32 ms, not a huge step back.
            int32_t nUntil = int32_t(m_rx.front().dwAt - now);
            if (nUntil <= 0) return;
            if (uint32_t(nUntil) < ms) ms = uint32_t(nUntil);
        }
        // At least 1 ms is asked for even with a wait of 0, so a polling loop on a virtual clock
        // moves on.
        m_pClock->Pause(ms ? ms : 1);
    }
    QString Describe() const override { return QStringLiteral("fake"); }

    CTickClock* m_pClock;
    int m_bLoadable = 1;
    std::set<std::string> m_serials{"KVUSB100"};
    int m_bIndexOpens = 0;
    CDriverList m_list;
    int m_bTxStuck = 0;
    int m_nTxStuckAfter = -1;  // transmit queue sticks once this many bytes went out
    int m_nFailWriteAt = -1;   // index of the write that fails
    std::function<void(uint8_t, int)> m_onWrite;

    int m_nOpen = 0, m_nOpens = 0, m_nLoads = 0, m_nUnloads = 0, m_nResets = 0, m_nPurges = 0;
    uint32_t m_dwReadTimeout = 0, m_dwWriteTimeout = 0, m_dwIndexOpenTick = 0;
    std::vector<std::string> m_opens;
    std::vector<CWritten> m_written;
    std::deque<CPending> m_rx;
    std::vector<uint32_t> m_closeTicks;

private:
    int DoOpen()
    {
        m_nOpen = 1;
        ++m_nOpens;
        m_written.clear();
        return DRV_OK;
    }
    uint32_t Ready() const
    {
        uint32_t n = 0, now = m_pClock->GetTickCount();
        for (auto& p : m_rx) {
            // Bytes leave in the order queued: one not yet due holds back those behind it, even if
            // their tick has come.
            if (int32_t(now - p.dwAt) < 0) break;
            ++n;
        }
        return n;
    }
};
