// The transaction half of CLoggerLink: the frames, the step machines that send
// them byte by byte, their time-outs and error codes, and the wrapped
// operations (open, transact, close).
#include "link/logger_link.h"
#include "platform/driver.h"
#include "platform/tick_clock.h"
#include "platform/ui_services.h"

#include <QString>
#include <cstring>

namespace {
constexpr uint32_t kReplyTimeoutMs = 4000;
constexpr uint32_t kMonitorTimeoutMs = 2000;
constexpr uint32_t kBytePauseMs = 3;
constexpr uint32_t kOpenSettleMs = 200;
// Bound on the stray bytes thrown away before a frame, so that a line that
// never stops sending cannot hold a transaction forever.
constexpr int kMaxDiscard = 65536;
}  // namespace

void CLoggerLink::ResetTransaction(int bResetStream)
{
    m_bDone = 0;
    m_nStep = 0;
    m_bAwaiting = 0;
    if (bResetStream)
        m_bStream = 0;
}

void CLoggerLink::DiscardReceived()
{
    int nDiscarded = 0;
    for (;;) {
        QueryReceiveQueue();
        if (m_dwRxQueue == 0 || nDiscarded >= kMaxDiscard)
            return;
        for (uint32_t i = 0; i < m_dwRxQueue && nDiscarded < kMaxDiscard; ++i, ++nDiscarded) {
            uint8_t by = 0;
            ReadLinkByte(by);
        }
    }
}

// After a step's byte went out: -1 when more than dwLimitMs have passed since
// the step start, 1 when a reply byte waits, else 0 after letting the driver
// wait briefly for one (instead of spinning).
int CLoggerLink::PollReply(uint32_t dwLimitMs)
{
    if (m_pClock->Elapsed(m_dwStepStart) > dwLimitMs)
        return -1;
    QueryReceiveQueue();
    if (m_dwRxQueue > 0)
        return 1;
    uint32_t dwPassed = m_pClock->Elapsed(m_dwStepStart);
    uint32_t dwLeft = dwPassed > dwLimitMs ? 1 : dwLimitMs - dwPassed + 1;
    m_pDriver->WaitReceive(dwLeft < 10 ? dwLeft : 10);
    m_pClock->Breathe();
    return 0;
}

LinkResult CLoggerLink::StepRequest(int nKind, uint8_t byValue)
{
    const int nSteps = nKind == RequestStatus ? 256 : nKind == RequestData ? 32 : 16;
    if (!m_bAwaiting) {
        if (m_nStep == 0) {
            DiscardReceived();
            if (WaitTransmitIdle() < 0)
                return LinkNotIdleAtStart;
            std::memset(m_byFrame, 0, sizeof m_byFrame);
            m_byFrame[0] = m_byFrame[1] = 0x99;
            if (nKind == RequestErase) {
                m_byFrame[2] = m_byFrame[3] = 0xCC;
                m_byFrame[4] = byValue;
            } else {
                m_byFrame[2] = m_byFrame[3] = 0x33;
                if (nKind == RequestStatus)
                    m_byFrame[15] = 0x01;
            }
        }
        m_dwStepStart = m_pClock->GetTickCount();
        if (!(m_nStep > 32 && m_bStream)) {
            if (WaitTransmitIdle() < 0)
                return LinkNotIdle;
            m_pClock->Pause(kBytePauseMs);
            if (m_nStep < 32) {
                if (!WriteLinkByte(m_byFrame[m_nStep]))
                    return LinkWriteFailed;
            } else if (!WriteLinkByte(m_byFrame[31])) {
                return LinkPadWriteFailed;
            }
        }
        m_bAwaiting = 1;
    }
    const int nReply = PollReply(kReplyTimeoutMs);
    if (nReply < 0)
        return LinkNoReply;
    if (nReply == 0)
        return LinkOk;
    ReadLinkByte(m_byBlock[m_nStep]);

    if (nKind == RequestData && m_nStep == 5) {
        // Page count of the data request, from the memory address in reply
        // bytes 1..3; byte 1 counts only for a large-memory logger.
        if (!(m_byBlock[4] & 0x20))
            m_byBlock[1] = 0;
        if ((m_byBlock[1] & 0x07) != 0 || m_byBlock[2] != 0 || m_byBlock[3] != 0) {
            unsigned nPages = unsigned(m_byBlock[1]) * 256u + m_byBlock[3] + (m_byBlock[2] ? 1u : 0u);
            m_byFrame[14] = uint8_t((nPages >> 8) & 0xFF);
            m_byFrame[15] = uint8_t(nPages & 0xFF);
        } else {
            m_byFrame[14] = m_byFrame[15] = 0x00;
        }
    }
    if (m_nStep == 30 && (m_byBlock[7] & 0x80))
        m_bStream = 1;

    m_bAwaiting = 0;
    ++m_nStep;
    if (m_nStep >= nSteps)
        m_bDone = 1;
    return LinkOk;
}

LinkResult CLoggerLink::StepConditionWrite()
{
    if (!m_bAwaiting) {
        if (m_nStep == 0) {
            DiscardReceived();
            if (WaitTransmitIdle() < 0)
                return LinkFailed;
            m_byFrame[0] = m_byFrame[1] = 0x99;
            m_byFrame[2] = m_byFrame[3] = 0x00;
            m_byFrame[16] = m_byFrame[17] = 0x99;
        }
        m_dwStepStart = m_pClock->GetTickCount();
        if (WaitTransmitIdle() < 0)
            return LinkNotIdle;
        m_pClock->Pause(kBytePauseMs);
        if (!WriteLinkByte(m_byFrame[m_nStep]))
            return LinkFailed;
        m_bAwaiting = 1;
    }
    const int nReply = PollReply(kReplyTimeoutMs);
    if (nReply < 0)
        return LinkFailed;
    if (nReply == 0)
        return LinkOk;
    ReadLinkByte(m_byReply[0]);
    m_bAwaiting = 0;
    ++m_nStep;
    if (m_nStep >= 32)
        m_bDone = 1;
    return LinkOk;
}

// Clocks nBytes bytes of the read-out stream into the short reply buffer: a
// clock byte (frame byte 31) per reply, none while the logger streams.
LinkResult CLoggerLink::ClockStreamBytes(int nBytes)
{
    ResetTransaction(0);
    while (!m_bDone) {
        if (!m_bAwaiting) {
            m_dwStepStart = m_pClock->GetTickCount();
            if (!m_bStream) {
                if (WaitTransmitIdle() < 0)
                    return LinkFailed;
                m_pClock->Pause(kBytePauseMs);
                if (!WriteLinkByte(m_byFrame[31]))
                    return LinkFailed;
            }
            m_bAwaiting = 1;
        }
        const int nReply = PollReply(kReplyTimeoutMs);
        if (nReply < 0)
            return LinkFailed;
        if (nReply == 0)
            continue;
        ReadLinkByte(m_byReply[m_nStep]);
        m_bAwaiting = 0;
        if (++m_nStep >= nBytes)
            m_bDone = 1;
    }
    return LinkOk;
}

LinkResult CLoggerLink::ReadDataRecord(int nLengthKind)
{
    std::memset(m_byReply, 0, sizeof m_byReply);
    return ClockStreamBytes(nLengthKind == 0 ? 16 : 14);
}

LinkResult CLoggerLink::ReadDataWord()
{
    if (ClockStreamBytes(2) < 1)
        return LinkFailed;
    m_nWord = m_byReply[1] * 256 + m_byReply[0];
    return LinkOk;
}

bool CLinkStreamSource::ReadWord(uint16_t& nWord)
{
    if (m_link.ReadDataWord() < 1)
        return false;
    nWord = uint16_t(m_link.m_nWord);
    return true;
}

bool CLinkStreamSource::ReadMarkRest(uint8_t* pby14)
{
    if (m_link.ReadDataRecord(1) < 1)
        return false;
    std::memcpy(pby14, m_link.m_byReply, 14);
    return true;
}

MonitorResult CLoggerLink::ReadMonitorSample(int nModelByte)
{
    const uint32_t dwEntry = m_pClock->GetTickCount();
    // A converter pulled during a run would otherwise stack one modal box per
    // failed sample; the monitor counts the failures and ends with its message.
    if (!OpenLoggerPort(1))
        return MonitorNotOpened;
    std::memset(m_nMonitorValue, 0, sizeof m_nMonitorValue);
    m_pClock->WaitUntil(dwEntry, kOpenSettleMs);
    ResetTransaction(0);
    while (!m_bDone) {
        if (!m_bAwaiting) {
            if (m_nStep == 0) {
                DiscardReceived();
                if (WaitTransmitIdle() < 0) {
                    CloseLoggerPort(0, 0);
                    return MonitorNotOpened;
                }
                m_byFrame[0] = m_byFrame[1] = 0x99;
                m_byFrame[2] = m_byFrame[3] = 0x11;
                std::memcpy(m_byFrame + 4, m_byMonitorCond, 12);
            }
            if (WaitTransmitIdle() < 0) {
                CloseLoggerPort(0, 0);
                return MonitorNotIdle;
            }
            m_pClock->Pause(kBytePauseMs);
            m_dwStepStart = m_pClock->GetTickCount();
            if (!WriteLinkByte(m_byFrame[m_nStep])) {
                CloseLoggerPort(0, 0);
                return MonitorWriteFailed;
            }
            m_bAwaiting = 1;
        }
        const int nReply = PollReply(kMonitorTimeoutMs);
        if (nReply < 0) {
            CloseLoggerPort(0, 0);
            return MonitorNoReply;
        }
        if (nReply == 0)
            continue;
        ReadLinkByte(m_byReply[m_nStep % 2]);
        m_bAwaiting = 0;
        ++m_nStep;
        if (m_nStep % 2 == 0 && m_nStep > 16)
            m_nMonitorValue[m_nStep / 2 - 9] = m_byReply[1] * 256 + m_byReply[0];
        if (m_nStep >= 32)
            m_bDone = 1;
    }
    CloseLoggerPort(0, 0);
    if ((nModelByte & 0x1F) == 0x1D) {
        // The KV2 carries its channels 1..3 in the places of channels 4..6.
        m_nMonitorValue[0] = m_nMonitorValue[3];
        m_nMonitorValue[1] = m_nMonitorValue[4];
        m_nMonitorValue[2] = m_nMonitorValue[5];
    }
    return MonitorOk;
}

LinkResult CLoggerLink::RunWrapped(int nKind, uint8_t byValue, int bCondition, const char* pszFailure)
{
    if (!OpenLoggerPort())
        return LinkNotOpened;
    m_pClock->Pause(kOpenSettleMs);
    ResetTransaction(nKind == RequestStatus && !bCondition);
    LinkResult nResult = LinkOk;
    while (!m_bDone) {
        nResult = bCondition ? StepConditionWrite() : StepRequest(nKind, byValue);
        if (nResult < 1)
            break;
    }
    if (nResult < 1) {
        if (pszFailure)
            m_pUi->MessageBox(QString::fromUtf8(pszFailure));
        CloseLoggerPort(0, 0);
        return LinkFailed;
    }
    CloseLoggerPort(4, 1);
    return LinkOk;
}

LinkResult CLoggerLink::CheckLogger()
{
    return RunWrapped(RequestStatus, 0, 0, "ＫＶシリーズを接続して下さい。");
}

LinkResult CLoggerLink::WriteConditions()
{
    return RunWrapped(RequestStatus, 0, 1, nullptr);
}

LinkResult CLoggerLink::EraseLogger(int nModelByte)
{
    return RunWrapped(RequestErase, uint8_t(nModelByte), 0, nullptr);
}
