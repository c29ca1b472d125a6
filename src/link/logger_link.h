// The logger link: the USB port (finding, opening and closing the converter,
// single-byte transfer, queue counts) and the byte-clocked transactions with
// the logger (status read, data request, erase, condition write, monitor
// sample, the memory stream).
//
// The PC sends one byte, waits for exactly one reply byte, and only then sends
// the next: ExchangeByte does that once, every transaction is a run of it.
// The link reports what happened in named results and shows no messages; the
// operations above choose the texts (operations/link_messages.h).
#pragma once

#include "link/memory_stream.h"
#include "platform/driver.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

class CDriver;
class CTickClock;

enum class ELinkState { NoDriver, Closed, Open };

// A frame the PC sends, and the first 32 bytes of a reply.
using LinkFrame = std::array<uint8_t, 32>;
// The logger's reply to a status request: the condition block first.
using StatusBlock = std::array<uint8_t, 256>;
// The eight channel words of one monitor sample.
using MonitorValues = std::array<int, 8>;

// Results of the transactions: 1 success, every value below 1 a failure.
// Callers that only need to know whether it worked test for < 1.
enum LinkResult : int {
    LinkOk = 1,
    // The wrapped operations: the transaction failed (port opened).
    LinkFailed = -1,
    LinkNotIdleAtStart = -2,  // transmit queue not idle before the first byte
    LinkNotIdle = -3,         // transmit queue not idle before a byte
    LinkWriteFailed = -4,     // write of a frame byte 0..31 failed
    LinkPadWriteFailed = -5,  // write of a pad byte (past the frame) failed
    LinkNoReply = -6,         // no reply within the time-out
    // The wrapped operations: the converter did not open; nothing was sent.
    // LastOpenFailure() says why.
    LinkNotOpened = -7,
};

// Results of ReadMonitorSample.
enum MonitorResult : int {
    MonitorOk = 1,
    MonitorNotOpened = -1,    // open failed, or transmit queue not idle at the start
    MonitorNotIdle = -2,      // transmit queue not idle before a byte
    MonitorWriteFailed = -3,  // write of a frame byte failed
    MonitorNoReply = -4,      // no reply within 2000 ms
};

// Told true when the link starts a wait the user should see as the program
// being busy (the pause between open attempts, the quiet after a close), and
// false when it ends. The operations above choose how to show it.
using LinkBusyHook = std::function<void(bool bBusy)>;

// Why the last open found no converter: the converters the driver lists
// (their first two descriptions and count) and the driver's reasons.
struct CPortOpenFailure {
    QString strDescription[2];
    uint32_t dwCount = 0;
    COpenFault fault;
};

class CLoggerLink {
public:
    CLoggerLink(CDriver* pDriver, CTickClock* pClock);
    ~CLoggerLink();
    CLoggerLink(const CLoggerLink&) = delete;
    CLoggerLink& operator=(const CLoggerLink&) = delete;

    // USB port. LoadDriver: the presence check; false when the driver library
    // cannot be loaded (the port then stays ELinkState::NoDriver).
    bool LoadDriver();
    // 1 once open; 0 with LastOpenFailure() filled in (bExplain: with the
    // converters listed; the monitor's samples, which only count failures,
    // skip that).
    int OpenLoggerPort(bool bExplain = true);
    // Closes an open converter, then keeps it quiet nQuietSeconds (busy
    // meanwhile) so the logger settles before the next open.
    void CloseLoggerPort(int nQuietSeconds);
    int WaitTransmitIdle();
    uint32_t QueryReceiveQueue();
    uint32_t QueryTransmitQueue();
    void ReadLinkByte(uint8_t& by);
    int WriteLinkByte(uint8_t by);
    // Closes an open converter and releases the driver library (view destroyed).
    void ReleaseDriver();
    ELinkState State() const { return m_linkState; }
    const CPortOpenFailure& LastOpenFailure() const { return m_openFailure; }

    // The one byte exchange on an open port: waits for an idle transmit
    // queue, pauses 3 ms, writes out (nothing when the logger streams
    // unprompted: out empty), then waits up to dwTimeoutMs from the start for
    // the reply byte and reads it into *pIn. LinkOk, LinkNotIdle,
    // LinkWriteFailed or LinkNoReply.
    LinkResult ExchangeByte(std::optional<uint8_t> out, uint8_t* pIn, uint32_t dwTimeoutMs);

    // Transactions on an open port.
    LinkResult RequestStatus(StatusBlock& block);
    // The data request: the reply's first 32 bytes (the header of the
    // read-out); the memory stream follows through ReadStream.
    LinkResult RequestData(LinkFrame& reply);
    LinkResult RequestErase(uint8_t byModel);
    // Sends bytes 4..31 of frame after the condition-write marks.
    LinkResult SendConditionFrame(const LinkFrame& frame);
    // nBytes of the memory stream after a data request: a clock byte per
    // reply, none while the logger streams.
    LinkResult ReadStream(uint8_t* pby, int nBytes);
    // True when the last request's reply said the logger sends the rest
    // unprompted.
    bool Streaming() const { return m_bStream; }

    // One monitor sample, with its own open and close: cond are condition
    // bytes 4..15 of the run (byte 3 the monitor interval code), sent as
    // frame bytes 4..15.
    MonitorResult ReadMonitorSample(std::span<const uint8_t, 12> cond, int nModelByte, MonitorValues& values);

    // Wrapped operations: open, settle, transact, close (with the four-second
    // quiet after a success). LinkOk, LinkFailed or LinkNotOpened.
    [[nodiscard]] LinkResult CheckLogger(StatusBlock& block);
    [[nodiscard]] LinkResult WriteConditions(const LinkFrame& frame);
    [[nodiscard]] LinkResult EraseLogger(int nModelByte);

    CDriver* Driver() const { return m_pDriver; }
    CTickClock* Clock() const { return m_pClock; }
    // Replaces the busy hook (none: the waits are not shown).
    void SetBusyHook(LinkBusyHook hook) { m_onBusy = std::move(hook); }

private:
    enum class Request { Status, Data, Erase, Conditions };
    bool BeginFrame();
    void DiscardReceived();
    int PollReply(uint32_t dwStart, uint32_t dwLimitMs);
    LinkResult RunRequest(Request kind, const LinkFrame& frame, uint8_t* pbyReply, int nReplySize);
    template <typename Fn>
    LinkResult RunWrapped(Fn transact);
    void SetBusy(bool bBusy);

    CDriver* m_pDriver;
    CTickClock* m_pClock;
    LinkBusyHook m_onBusy;
    ELinkState m_linkState = ELinkState::NoDriver;
    bool m_bDriverLoaded = false;
    CPortOpenFailure m_openFailure;
    // The clock byte of the memory stream: byte 31 of the last frame sent.
    uint8_t m_byClock = 0;
    bool m_bStream = false;
};

// The memory stream of a read-out, clocked through the link after its data
// request.
class CLinkStreamSource final : public CStreamSource {
public:
    explicit CLinkStreamSource(CLoggerLink& link) : m_link(link) {}
    [[nodiscard]] bool ReadWord(uint16_t& nWord) override;
    [[nodiscard]] bool ReadMarkRest(uint8_t* pby14) override;

private:
    CLoggerLink& m_link;
};
