// The USB port half of CLoggerLink: presence check, opening by serial number,
// closing with its settling pause, queue counts and single-byte transfer.
// A failed open is described in LastOpenFailure(); the caller tells the user.
#include "link/logger_link.h"
#include "platform/driver.h"
#include "platform/tick_clock.h"

namespace {
// Tried in this order on each pass; the first serial that opens ends the search, so an earlier
// entry wins when several converters are attached.
const char* const kSerials[10] = {"KVUSB100", "KVUSB101", "KVUSB102", "KVUSB103", "KVUSB104",
                                  "KVUSB105", "KVUSB106", "KVUSB107", "KVUSB108", "KVUSB109"};
}

CLoggerLink::CLoggerLink(CDriver* pDriver, CTickClock* pClock) : m_pDriver(pDriver), m_pClock(pClock) {}

CLoggerLink::~CLoggerLink()
{
    ReleaseDriver();
}

bool CLoggerLink::LoadDriver()
{
    // A null driver counts as a failed load. On failure neither the flag nor the state changes;
    // OpenLoggerPort can open only from the Closed state set here.
    if (m_pDriver && m_pDriver->Load()) {
        m_bDriverLoaded = true;
        m_linkState = ELinkState::Closed;
        return true;
    }
    return false;
}

void CLoggerLink::ReleaseDriver()
{
    // The port is closed before the driver is unloaded. Setting Closed here lets the next test
    // unload in the same call, and the NoDriver it leaves makes a repeated call do nothing.
    if (m_linkState == ELinkState::Open) {
        m_pDriver->Close();
        m_linkState = ELinkState::Closed;
    }
    if (m_linkState != ELinkState::NoDriver && m_bDriverLoaded) {
        m_pDriver->Unload();
        m_bDriverLoaded = false;
        m_linkState = ELinkState::NoDriver;
    }
}

int CLoggerLink::OpenLoggerPort(bool bExplain)
{
    if (m_linkState == ELinkState::Open)
        return 1;
    if (m_linkState != ELinkState::Closed)
        return 0;

    const uint32_t dwT0 = m_pClock->GetTickCount();
    int bOpened = 0;
    // Up to ten passes over ten serials, so at most 100 attempts before the fallback by index.
    for (int nPass = 0; nPass < 10 && !bOpened; ++nPass) {
        for (const char* pszSerial : kSerials) {
            if (m_pDriver->OpenBySerial(pszSerial) == DRV_OK) {
                bOpened = 1;
                break;
            }
        }
        if (!bOpened) {
            // Measured from T0: only the first failed pass really pauses.
            SetBusy(true);
            m_pClock->WaitUntil(dwT0, 1000);
            SetBusy(false);
        }
    }
    // Last resort when no listed serial opened: the device at index 0, whatever its serial.
    if (!bOpened && m_pDriver->OpenByIndex(0) == DRV_OK)
        bOpened = 1;
    if (!bOpened) {
        // A fresh record, so that nothing of an earlier failure is reported; without bExplain it
        // stays that way and the devices are not listed.
        m_openFailure = CPortOpenFailure();
        if (bExplain) {
            CDriverList list;
            m_pDriver->ListDevices(list);
            m_openFailure.strDescription[0] = list.strDescription[0];
            m_openFailure.strDescription[1] = list.strDescription[1];
            m_openFailure.dwCount = list.dwCount;
            m_openFailure.fault = m_pDriver->LastOpenFault();
        }
        return 0;
    }

    m_linkState = ELinkState::Open;
    m_pDriver->ResetDevice();
    m_pDriver->PurgeReceive();
    m_pDriver->SetTimeouts(2000, 2000);
    return 1;
}

void CLoggerLink::CloseLoggerPort(int nQuietSeconds)
{
    if (m_linkState != ELinkState::Open)
        return;
    const bool bQuiet = nQuietSeconds > 0;
    if (bQuiet)
        SetBusy(true);
    m_pDriver->Close();
    m_linkState = ELinkState::Closed;
    // The quiet time counts from after the close, so a slow close does not shorten it: 3 waits
    // until 3000 ms past this tick. Zero or a negative count skips the wait and never reaches the
    // unsigned cast.
    const uint32_t dwClosed = m_pClock->GetTickCount();
    if (bQuiet) {
        m_pClock->WaitUntil(dwClosed, uint32_t(nQuietSeconds) * 1000u);
        SetBusy(false);
    }
}

void CLoggerLink::SetBusy(bool bBusy)
{
    if (m_onBusy)
        m_onBusy(bBusy);
}

int CLoggerLink::WaitTransmitIdle()
{
    // Gives 0 also when the port is not open or the status query fails, because QueryTransmitQueue
    // then returns 0. -1 means bytes were still queued after more than 2000 ms.
    const uint32_t dwStart = m_pClock->GetTickCount();
    while (QueryTransmitQueue() > 0) {
        if (m_pClock->Elapsed(dwStart) > 2000)
            return -1;
        m_pClock->Idle();
    }
    return 0;
}

uint32_t CLoggerLink::QueryReceiveQueue()
{
    if (m_linkState != ELinkState::Open)
        return 0;
    uint32_t dwRx = 0;
    return m_pDriver->GetQueueStatus(dwRx) == DRV_OK ? dwRx : 0;
}

uint32_t CLoggerLink::QueryTransmitQueue()
{
    if (m_linkState != ELinkState::Open)
        return 0;
    uint32_t dwRx = 0, dwTx = 0, dwEvent = 0;
    // A failed query says nothing is queued; the next write reports the fault.
    if (m_pDriver->GetStatus(dwRx, dwTx, dwEvent) != DRV_OK)
        return 0;
    return dwTx;
}

void CLoggerLink::ReadLinkByte(uint8_t& by)
{
    if (m_linkState != ELinkState::Open)
        return;
    uint32_t dw = 0;
    m_pDriver->Read(by, dw);
}

int CLoggerLink::WriteLinkByte(uint8_t by)
{
    if (m_linkState != ELinkState::Open)
        return 0;
    uint32_t dw = 0;
    int nStatus = m_pDriver->Write(by, dw);
    // A write that timed out reports success with nothing transferred: the
    // byte did not go out.
    return (nStatus == DRV_OK && dw == 1) ? 1 : 0;
}
