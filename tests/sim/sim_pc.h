// The PC's half of the line for the emulator tests: one byte out, one reply
// back, on a virtual clock, as the logger link does it (3 ms before every
// byte, up to 4000 ms for its reply).
#pragma once

#include "link/condition_block.h"
#include "platform/tick_clock.h"
#include "sim/sim_driver.h"

#include <QString>
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

class CSimPc {
public:
    explicit CSimPc(const QString& strOptions, uint32_t dwStartTick = 1000)
        : m_clock(dwStartTick)
    {
        QString strError;
        CSimOptions opt;
        m_bParsed = ParseSimOptions(strOptions, opt, &strError);
        m_strError = strError;
        m_pDriver = std::make_unique<CSimDriver>(opt, &m_clock);
        m_opt = opt;
    }

    CSimDriver& Driver() { return *m_pDriver; }
    CSimLogger& Logger() { return m_pDriver->Logger(); }
    CVirtualClock& Clock() { return m_clock; }

    // Opens as the USB port does: by index, reset, purge, time-outs, 200 ms.
    int Open()
    {
        if (m_pDriver->OpenByIndex(0) != DRV_OK)
            return 0;
        m_pDriver->ResetDevice();
        m_pDriver->PurgeReceive();
        m_pDriver->SetTimeouts(2000, 2000);
        m_clock.Pause(200);
        return 1;
    }
    void Close() { m_pDriver->Close(); }

    // Reads and drops whatever waits.
    int Discard()
    {
        int n = 0;
        uint32_t dwRx = 0, dwGot = 0;
        uint8_t by = 0;
        while (m_pDriver->GetQueueStatus(dwRx) == DRV_OK && dwRx > 0) {
            m_pDriver->Read(by, dwGot);
            ++n;
        }
        return n;
    }

    // Waits up to dwLimit ms for a reply byte: 1 and the byte, or 0.
    int Receive(uint8_t& by, uint32_t dwLimit = 4000)
    {
        const uint32_t dwStart = m_clock.GetTickCount();
        for (;;) {
            uint32_t dwRx = 0, dwGot = 0;
            if (m_pDriver->GetQueueStatus(dwRx) == DRV_OK && dwRx > 0) {
                m_pDriver->Read(by, dwGot);
                m_dwReplyTick = m_clock.GetTickCount();
                return dwGot == 1;
            }
            const uint32_t dwPassed = m_clock.Elapsed(dwStart);
            if (dwPassed > dwLimit)
                return 0;
            m_pDriver->WaitReceive(std::min<uint32_t>(10, dwLimit - dwPassed + 1));
        }
    }

    // One step: pause 3 ms, send, wait for the reply.
    int Exchange(uint8_t by, uint8_t& byReply, uint32_t dwLimit = 4000)
    {
        m_clock.Pause(3);
        uint32_t dwWritten = 0;
        if (m_pDriver->Write(by, dwWritten) != DRV_OK || dwWritten != 1)
            return 0;
        m_dwSentTick = m_clock.GetTickCount();
        return Receive(byReply, dwLimit);
    }

    // Sends the bytes one by one, each waiting for its reply; the replies so
    // far (shorter than the frame when one did not come).
    std::vector<uint8_t> Send(const uint8_t* pby, int n)
    {
        std::vector<uint8_t> reply;
        for (int i = 0; i < n; ++i) {
            uint8_t by = 0;
            if (!Exchange(pby[i], by))
                break;
            reply.push_back(by);
        }
        return reply;
    }

    // n more memory bytes: clocked with 0x00, or (bStream) only awaited.
    std::vector<uint8_t> Clock(size_t n, int bStream = 0)
    {
        std::vector<uint8_t> reply;
        reply.reserve(n);
        for (size_t i = 0; i < n; ++i) {
            uint8_t by = 0;
            if (!(bStream ? Receive(by) : Exchange(0x00, by)))
                break;
            reply.push_back(by);
        }
        return reply;
    }

    // A status read as the link runs it: 256 steps, the pad byte as clock
    // byte, none from step 33 on when reply byte 7 asks for streaming.
    std::vector<uint8_t> StatusRead()
    {
        uint8_t frame[32] = {0x99, 0x99, 0x33, 0x33};
        frame[15] = 0x01;
        std::vector<uint8_t> reply;
        int bStream = 0;
        for (int nStep = 0; nStep < 256; ++nStep) {
            uint8_t by = 0;
            const int nOk = (nStep > 32 && bStream) ? Receive(by) : Exchange(frame[nStep < 32 ? nStep : 31], by);
            if (!nOk)
                break;
            reply.push_back(by);
            if (nStep == 30 && (reply[7] & 0x80))
                bStream = 1;
        }
        return reply;
    }

    // The 32 header bytes of a data request, with the page count filled in
    // after reply byte 5 as the link does; pnPages gets the count sent.
    std::vector<uint8_t> DataRequest(int* pnPages = nullptr)
    {
        uint8_t frame[32] = {0x99, 0x99, 0x33, 0x33};
        std::vector<uint8_t> reply;
        for (int nStep = 0; nStep < 32; ++nStep) {
            uint8_t by = 0;
            if (!Exchange(frame[nStep], by))
                break;
            reply.push_back(by);
            if (nStep == 5) {
                uint8_t b1 = (reply[4] & 0x20) ? reply[1] : 0;
                int nPages = 0;
                if ((b1 & 0x07) || reply[2] || reply[3])
                    nPages = b1 * 256 + reply[3] + (reply[2] ? 1 : 0);
                frame[14] = uint8_t(nPages >> 8);
                frame[15] = uint8_t(nPages);
                if (pnPages)
                    *pnPages = nPages;
            }
        }
        return reply;
    }

    static std::vector<uint8_t> WriteFrame(const uint8_t* pbyCond)  // block bytes 0..31
    {
        std::vector<uint8_t> f(pbyCond, pbyCond + 32);
        f[0] = f[1] = 0x99;
        f[2] = f[3] = 0x00;
        f[16] = f[17] = 0x99;
        return f;
    }
    static std::vector<uint8_t> EraseFrame(uint8_t byModel)
    {
        std::vector<uint8_t> f(16, 0);
        f[0] = f[1] = 0x99;
        f[2] = f[3] = 0xCC;
        f[4] = byModel;
        return f;
    }
    static std::vector<uint8_t> MonitorFrame(const uint8_t* pbyCond)
    {
        std::vector<uint8_t> f(32, 0);
        f[0] = f[1] = 0x99;
        f[2] = f[3] = 0x11;
        std::memcpy(f.data() + 4, pbyCond + 4, 12);
        f[7] = 0x01;
        return f;
    }

    int m_bParsed = 0;
    QString m_strError;
    CSimOptions m_opt;
    uint32_t m_dwSentTick = 0;
    uint32_t m_dwReplyTick = 0;

private:
    CVirtualClock m_clock;
    std::unique_ptr<CSimDriver> m_pDriver;
};

// Memory address of a block header, as the read-out takes it.
inline uint32_t HeaderAddress(const std::vector<uint8_t>& h)
{
    return MemoryWriteAddress(h.data());
}
