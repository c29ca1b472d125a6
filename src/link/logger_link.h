// The logger link: the USB port (finding, opening and closing the converter,
// single-byte transfer, queue counts) and the byte-clocked transactions with
// the logger (status read, data request, erase, condition write, monitor
// sample).
//
// The PC sends one byte, waits for exactly one reply byte, and only then sends
// the next. Step functions never block for a reply: each call sends the step's
// byte or looks whether the reply has come, and returns.
#pragma once

#include <cstdint>

class CDriver;
class CTickClock;
class CUiServices;

enum { LinkNoDriver = 0, LinkClosed = 1, LinkOpen = 2 };
enum { RequestStatus = 0, RequestData = 1, RequestErase = 2 };

class CLoggerLink {
public:
    CLoggerLink(CDriver* pDriver, CTickClock* pClock, CUiServices* pUi);
    ~CLoggerLink();
    CLoggerLink(const CLoggerLink&) = delete;
    CLoggerLink& operator=(const CLoggerLink&) = delete;

    // USB port.
    void CheckDriverLibrary();
    int OpenLoggerPort();
    void CloseLoggerPort(int nWaitSeconds, int bWaitCursor);
    int WaitTransmitIdle();
    void QueryReceiveQueue();
    uint32_t QueryTransmitQueue();
    void ReadLinkByte(uint8_t& by);
    int WriteLinkByte(uint8_t by);
    // Closes an open converter and releases the driver library (view destroyed).
    void ReleaseDriver();

    // Transactions.
    int StepRequest(int nKind, uint8_t byValue);
    int StepConditionWrite();
    int ReadDataWord();
    int ReadDataRecord(int nLengthKind);
    int ReadMonitorSample(int nModelByte);
    int CheckLogger();
    int WriteConditions();
    int EraseLogger(int nModelByte);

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
    int ClockStreamBytes(int nBytes);
    int PollReply(uint32_t dwLimitMs);
    int RunWrapped(int nKind, uint8_t byValue, int bCondition, const char* pszFailure);

    CDriver* m_pDriver;
    CTickClock* m_pClock;
    CUiServices* m_pUi;
};
