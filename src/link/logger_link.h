// The logger link: the USB port (finding, opening and closing the converter,
// single-byte transfer, queue counts) and the byte-clocked transactions with
// the logger (status read, data request, erase, condition write, monitor
// sample).
//
// The PC sends one byte, waits for exactly one reply byte, and only then sends
// the next. Step functions never block for a reply: each call sends the step's
// byte or looks whether the reply has come, and returns.
#pragma once

#include "link/memory_stream.h"

#include <cstdint>

class CDriver;
class CTickClock;
class CUiServices;

enum { LinkNoDriver = 0, LinkClosed = 1, LinkOpen = 2 };
enum { RequestStatus = 0, RequestData = 1, RequestErase = 2 };

// Results of the transactions: 1 success (a step function: keep calling),
// every value below 1 a failure. Callers that only need to know whether it
// worked test for < 1.
enum LinkResult : int {
    LinkOk = 1,
    // StepConditionWrite, the stream reads: transmit queue not idle at step 0,
    // a write failed or no reply came. The wrapped operations: the
    // transaction failed (port opened).
    LinkFailed = -1,
    LinkNotIdleAtStart = -2,  // StepRequest: transmit queue not idle before the first byte
    LinkNotIdle = -3,         // transmit queue not idle before a byte
    LinkWriteFailed = -4,     // StepRequest: write of a frame byte 0..31 failed
    LinkPadWriteFailed = -5,  // StepRequest: write of a pad byte failed
    LinkNoReply = -6,         // StepRequest: no reply within 4000 ms
    // The wrapped operations: the converter did not open (the port has shown
    // its own message, if any); nothing was sent.
    LinkNotOpened = -7,
};

// Results of ReadMonitorSample.
enum MonitorResult : int {
    MonitorOk = 1,
    MonitorNotOpened = -1,    // open failed, or transmit queue not idle at step 0
    MonitorNotIdle = -2,      // transmit queue not idle before a byte
    MonitorWriteFailed = -3,  // write of a frame byte failed
    MonitorNoReply = -4,      // no reply within 2000 ms
};

class CLoggerLink {
public:
    CLoggerLink(CDriver* pDriver, CTickClock* pClock, CUiServices* pUi);
    ~CLoggerLink();
    CLoggerLink(const CLoggerLink&) = delete;
    CLoggerLink& operator=(const CLoggerLink&) = delete;

    // USB port.
    void CheckDriverLibrary();
    // bSilent: a failed open shows no message (the live monitor's samples,
    // whose failures are counted and end the run with a message of their own).
    int OpenLoggerPort(int bSilent = 0);
    void CloseLoggerPort(int nWaitSeconds, int bWaitCursor);
    int WaitTransmitIdle();
    void QueryReceiveQueue();
    uint32_t QueryTransmitQueue();
    void ReadLinkByte(uint8_t& by);
    int WriteLinkByte(uint8_t by);
    // Closes an open converter and releases the driver library (view destroyed).
    void ReleaseDriver();

    // Transactions.
    LinkResult StepRequest(int nKind, uint8_t byValue);
    LinkResult StepConditionWrite();
    LinkResult ReadDataWord();
    LinkResult ReadDataRecord(int nLengthKind);
    MonitorResult ReadMonitorSample(int nModelByte);
    // Status read into m_byBlock. A failed transaction shows
    // "ＫＶシリーズを接続して下さい。" (the text of every caller) and gives LinkFailed.
    LinkResult CheckLogger();
    // Condition write of m_byFrame bytes 4..31 and erase request. They show
    // nothing: the operation that calls them chooses the message for
    // LinkFailed; LinkNotOpened needs none of its own.
    [[nodiscard]] LinkResult WriteConditions();
    [[nodiscard]] LinkResult EraseLogger(int nModelByte);

    // Resets the done flag, step counter and awaiting-reply flag (and the
    // stream flag when bResetStream is 1) before a transaction.
    void ResetTransaction(int bResetStream);

    CDriver* Driver() const { return m_pDriver; }
    CTickClock* Clock() const { return m_pClock; }
    CUiServices* Ui() const { return m_pUi; }

    // Port state.
    int m_nLinkState = LinkNoDriver;
    int m_hDriverLib = 0;  // 1 once the presence check loaded the driver library
    int m_hDevice = 0;     // 1 while a converter is open
    uint32_t m_dwRxQueue = 0;
    uint32_t m_dwEventStatus = 0;
    uint32_t m_dwTransferred = 0;

    // Transaction state.
    uint8_t m_byFrame[32] = {};
    uint8_t m_byBlock[256] = {};
    uint8_t m_byReply[16] = {};
    int m_bDone = 0;
    int m_bAwaiting = 0;
    int m_nStep = 0;
    int m_bStream = 0;
    int m_nWord = 0;
    int m_nMonitorValue[8] = {};
    uint32_t m_dwStepStart = 0;
    // Condition bytes 4..19 of the monitor run (byte 3 = monitor interval
    // code); bytes 0..11 go out as monitor frame bytes 4..15.
    uint8_t m_byMonitorCond[16] = {};

private:
    void DiscardReceived();
    LinkResult ClockStreamBytes(int nBytes);
    int PollReply(uint32_t dwLimitMs);
    LinkResult RunWrapped(int nKind, uint8_t byValue, int bCondition, const char* pszFailure);

    CDriver* m_pDriver;
    CTickClock* m_pClock;
    CUiServices* m_pUi;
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
