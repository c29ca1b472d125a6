// The transaction half of CLoggerLink: the byte exchange, the frames of the
// requests, their time-outs and error codes, and the wrapped operations
// (open, transact, close).
#include "link/logger_link.h"
#include "platform/driver.h"
#include "platform/tick_clock.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr uint32_t kReplyTimeoutMs = 4000;
constexpr uint32_t kMonitorTimeoutMs = 2000;
constexpr uint32_t kBytePauseMs = 3;
constexpr uint32_t kOpenSettleMs = 200;
// Bound on the stray bytes thrown away before a frame, so that a line that
// never stops sending cannot hold a transaction forever.
constexpr int kMaxDiscard = 65536;

// The marks a frame starts with: 0x99 0x99 and the kind twice.
LinkFrame FrameOf(uint8_t byKind)
{
    LinkFrame frame{};
    frame[0] = frame[1] = 0x99;
    frame[2] = frame[3] = byKind;
    return frame;
}
}  // namespace

void CLoggerLink::DiscardReceived()
{
    int nDiscarded = 0;
    for (;;) {
        const uint32_t dwQueued = QueryReceiveQueue();
        if (dwQueued == 0 || nDiscarded >= kMaxDiscard)
            return;
        for (uint32_t i = 0; i < dwQueued && nDiscarded < kMaxDiscard; ++i, ++nDiscarded) {
            uint8_t by = 0;
            ReadLinkByte(by);
        }
    }
}

// Before the first byte of a frame: stray bytes gone, transmit queue idle.
bool CLoggerLink::BeginFrame()
{
    DiscardReceived();
    return WaitTransmitIdle() >= 0;
}

// -1 when more than dwLimitMs have passed since dwStart, 1 when a reply byte
// waits, else 0 after letting the driver wait briefly for one (instead of
// spinning).
int CLoggerLink::PollReply(uint32_t dwStart, uint32_t dwLimitMs)
{
    if (m_pClock->Elapsed(dwStart) > dwLimitMs)
        return -1;
    if (QueryReceiveQueue() > 0)
        return 1;
    uint32_t dwPassed = m_pClock->Elapsed(dwStart);
    uint32_t dwLeft = dwPassed > dwLimitMs ? 1 : dwLimitMs - dwPassed + 1;
    m_pDriver->WaitReceive(dwLeft < 10 ? dwLeft : 10);
    m_pClock->Breathe();
    return 0;
}

LinkResult CLoggerLink::ExchangeByte(std::optional<uint8_t> out, uint8_t* pIn, uint32_t dwTimeoutMs)
{
    const uint32_t dwStart = m_pClock->GetTickCount();
    if (out) {
        if (WaitTransmitIdle() < 0)
            return LinkNotIdle;
        m_pClock->Pause(kBytePauseMs);
        if (!WriteLinkByte(*out))
            return LinkWriteFailed;
    }
    for (;;) {
        const int nReply = PollReply(dwStart, dwTimeoutMs);
        if (nReply < 0)
            return LinkNoReply;
        if (nReply > 0)
            break;
    }
    uint8_t by = 0;
    ReadLinkByte(by);
    if (pIn)
        *pIn = by;
    return LinkOk;
}

// Sends the frame byte by byte (past byte 31 the pad byte, frame byte 31)
// and collects nReplySize reply bytes. Past byte 32 a logger whose reply
// byte 7 has bit 7 set sends the rest unprompted.
LinkResult CLoggerLink::RunRequest(Request kind, const LinkFrame& frameIn, uint8_t* pbyReply, int nReplySize)
{
    m_bStream = false;
    if (!BeginFrame())
        return LinkNotIdleAtStart;
    LinkFrame frame = frameIn;
    for (int nStep = 0; nStep < nReplySize; ++nStep) {
        std::optional<uint8_t> out;
        if (!(nStep > 32 && m_bStream))
            out = frame[std::min(nStep, 31)];
        const LinkResult r = ExchangeByte(out, &pbyReply[nStep], kReplyTimeoutMs);
        if (r == LinkWriteFailed && nStep >= 32)
            return LinkPadWriteFailed;
        if (r < 1)
            return r;
        if (kind == Request::Data && nStep == 5) {
            // Page count of the data request, from the memory address in
            // reply bytes 1..3; byte 1 counts only for a large-memory logger
            // (and reads 0 in the header of a small one).
            if (!(pbyReply[4] & 0x20))
                pbyReply[1] = 0;
            if ((pbyReply[1] & 0x07) != 0 || pbyReply[2] != 0 || pbyReply[3] != 0) {
                const unsigned nPages = unsigned(pbyReply[1]) * 256u + pbyReply[3] + (pbyReply[2] ? 1u : 0u);
                frame[14] = uint8_t((nPages >> 8) & 0xFF);
                frame[15] = uint8_t(nPages & 0xFF);
            } else {
                frame[14] = frame[15] = 0x00;
            }
        }
        if (nStep == 30 && (pbyReply[7] & 0x80))
            m_bStream = true;
    }
    m_byClock = frame[31];
    return LinkOk;
}

LinkResult CLoggerLink::RequestStatus(StatusBlock& block)
{
    LinkFrame frame = FrameOf(0x33);
    frame[15] = 0x01;
    block.fill(0);
    return RunRequest(Request::Status, frame, block.data(), int(block.size()));
}

LinkResult CLoggerLink::RequestData(LinkFrame& reply)
{
    reply.fill(0);
    return RunRequest(Request::Data, FrameOf(0x33), reply.data(), int(reply.size()));
}

LinkResult CLoggerLink::RequestErase(uint8_t byModel)
{
    LinkFrame frame = FrameOf(0xCC);
    frame[4] = byModel;
    uint8_t byReply[16] = {};
    return RunRequest(Request::Erase, frame, byReply, 16);
}

LinkResult CLoggerLink::SendConditionFrame(const LinkFrame& conditions)
{
    LinkFrame frame = conditions;
    frame[0] = frame[1] = 0x99;
    frame[2] = frame[3] = 0x00;
    frame[16] = frame[17] = 0x99;
    uint8_t byReply[32] = {};
    return RunRequest(Request::Conditions, frame, byReply, 32);
}

LinkResult CLoggerLink::ReadStream(uint8_t* pby, int nBytes)
{
    for (int i = 0; i < nBytes; ++i) {
        std::optional<uint8_t> out;
        if (!m_bStream)
            out = m_byClock;
        const LinkResult r = ExchangeByte(out, &pby[i], kReplyTimeoutMs);
        if (r < 1)
            return r;
    }
    return LinkOk;
}

bool CLinkStreamSource::ReadWord(uint16_t& nWord)
{
    uint8_t by[2] = {};
    if (m_link.ReadStream(by, 2) < 1)
        return false;
    nWord = uint16_t(by[1] * 256 + by[0]);
    return true;
}

bool CLinkStreamSource::ReadMarkRest(uint8_t* pby14)
{
    std::memset(pby14, 0, 14);
    return m_link.ReadStream(pby14, 14) >= 1;
}

MonitorResult CLoggerLink::ReadMonitorSample(std::span<const uint8_t, 12> cond, int nModelByte,
                                             MonitorValues& values)
{
    const uint32_t dwEntry = m_pClock->GetTickCount();
    values.fill(0);
    // A converter pulled during a run is counted by the monitor, which ends
    // the run with its own message: no list of converters for each sample.
    if (!OpenLoggerPort(false))
        return MonitorNotOpened;
    m_pClock->WaitUntil(dwEntry, kOpenSettleMs);
    MonitorResult result = MonitorOk;
    LinkFrame frame = FrameOf(0x11);
    std::copy(cond.begin(), cond.end(), frame.begin() + 4);
    uint8_t byPair[2] = {};
    if (!BeginFrame())
        result = MonitorNotOpened;
    for (int nStep = 0; nStep < 32 && result == MonitorOk; ++nStep) {
        const LinkResult r = ExchangeByte(frame[nStep], &byPair[nStep % 2], kMonitorTimeoutMs);
        if (r == LinkNotIdle)
            result = MonitorNotIdle;
        else if (r == LinkWriteFailed)
            result = MonitorWriteFailed;
        else if (r < 1)
            result = MonitorNoReply;
        else if (nStep % 2 == 1 && nStep > 16)
            values[size_t((nStep + 1) / 2 - 9)] = byPair[1] * 256 + byPair[0];
    }
    CloseLoggerPort(0);
    if (result != MonitorOk)
        return result;
    if ((nModelByte & 0x1F) == 0x1D) {
        // The KV2 carries its channels 1..3 in the places of channels 4..6.
        values[0] = values[3];
        values[1] = values[4];
        values[2] = values[5];
    }
    return MonitorOk;
}

template <typename Fn>
LinkResult CLoggerLink::RunWrapped(Fn transact)
{
    if (!OpenLoggerPort())
        return LinkNotOpened;
    m_pClock->Pause(kOpenSettleMs);
    if (transact() < 1) {
        CloseLoggerPort(0);
        return LinkFailed;
    }
    CloseLoggerPort(4);
    return LinkOk;
}

LinkResult CLoggerLink::CheckLogger(StatusBlock& block)
{
    return RunWrapped([&] { return RequestStatus(block); });
}

LinkResult CLoggerLink::WriteConditions(const LinkFrame& frame)
{
    return RunWrapped([&] { return SendConditionFrame(frame); });
}

LinkResult CLoggerLink::EraseLogger(int nModelByte)
{
    return RunWrapped([&] { return RequestErase(uint8_t(nModelByte)); });
}
