// The USB port half of CLoggerLink: presence check, opening by serial number,
// closing with its settling pause, queue counts and single-byte transfer.
#include "link/logger_link.h"
#include "platform/converter_inventory.h"
#include "platform/driver.h"
#include "platform/tick_clock.h"
#include "platform/ui_services.h"

#include <QString>

namespace {
const char* const kSerials[10] = {"KVUSB100", "KVUSB101", "KVUSB102", "KVUSB103", "KVUSB104",
                                  "KVUSB105", "KVUSB106", "KVUSB107", "KVUSB108", "KVUSB109"};
}

CLoggerLink::CLoggerLink(CDriver* pDriver, CTickClock* pClock, CUiServices* pUi)
    : m_pDriver(pDriver), m_pClock(pClock), m_pUi(pUi)
{
}

CLoggerLink::~CLoggerLink()
{
    ReleaseDriver();
}

void CLoggerLink::CheckDriverLibrary()
{
    if (m_pDriver && m_pDriver->Load()) {
        m_hDriverLib = 1;
        m_nLinkState = LinkClosed;
        return;
    }
    m_pUi->MessageBox(QStringLiteral("Error: Can't Load USB.dll"));
}

void CLoggerLink::ReleaseDriver()
{
    if (m_nLinkState == LinkOpen) {
        m_pDriver->Close();
        m_hDevice = 0;
        m_nLinkState = LinkClosed;
    }
    if (m_nLinkState != LinkNoDriver && m_hDriverLib) {
        m_pDriver->Unload();
        m_hDriverLib = 0;
        m_nLinkState = LinkNoDriver;
    }
}

int CLoggerLink::OpenLoggerPort(int bSilent)
{
    if (m_nLinkState == LinkOpen)
        return 1;
    if (m_nLinkState != LinkClosed)
        return 0;

    const uint32_t dwT0 = m_pClock->GetTickCount();
    int bOpened = 0;
    for (int nPass = 0; nPass < 10 && !bOpened; ++nPass) {
        for (const char* pszSerial : kSerials) {
            if (m_pDriver->OpenBySerial(pszSerial) == DRV_OK) {
                bOpened = 1;
                break;
            }
        }
        if (!bOpened) {
            // Measured from T0: only the first failed pass really pauses.
            m_pUi->BeginWaitCursor();
            m_pClock->WaitUntil(dwT0, 1000);
            m_pUi->EndWaitCursor();
        }
    }
    if (!bOpened && m_pDriver->OpenByIndex(0) == DRV_OK)
        bOpened = 1;
    if (!bOpened && bSilent)
        return 0;
    if (!bOpened) {
        CDriverList list;
        m_pDriver->ListDevices(list);
        // The fixed first line (with the converters' descriptions and count
        // when there are any), then the system's reason and what the user
        // can do about it.
        QString strMessage = QStringLiteral("ＵＳＢポートがオープンできません");
        if (list.dwCount > 0)
            strMessage += list.strDescription[0] + QLatin1Char(':') + list.strDescription[1] + QLatin1Char(':') +
                          QString::number(list.dwCount);
        const QString strDetail = OpenFaultText(m_pDriver->LastOpenFault());
        if (!strDetail.isEmpty())
            strMessage += QLatin1Char('\n') + strDetail;
        m_pUi->MessageBox(strMessage);
        return 0;
    }

    m_nLinkState = LinkOpen;
    m_hDevice = 1;
    m_pDriver->ResetDevice();
    m_pDriver->PurgeReceive();
    m_pDriver->SetTimeouts(2000, 2000);
    return 1;
}

void CLoggerLink::CloseLoggerPort(int nWaitSeconds, int bWaitCursor)
{
    if (m_nLinkState != LinkOpen)
        return;
    if (bWaitCursor)
        m_pUi->BeginWaitCursor();
    m_pDriver->Close();
    m_hDevice = 0;
    m_nLinkState = LinkClosed;
    const uint32_t dwClosed = m_pClock->GetTickCount();
    if (nWaitSeconds > 0)
        m_pClock->WaitUntil(dwClosed, uint32_t(nWaitSeconds) * 1000u);
    if (bWaitCursor)
        m_pUi->EndWaitCursor();
}

int CLoggerLink::WaitTransmitIdle()
{
    const uint32_t dwStart = m_pClock->GetTickCount();
    while (QueryTransmitQueue() > 0) {
        if (m_pClock->Elapsed(dwStart) > 2000)
            return -1;
        m_pClock->Idle();
    }
    return 0;
}

void CLoggerLink::QueryReceiveQueue()
{
    m_dwRxQueue = 0;
    if (m_nLinkState != LinkOpen)
        return;
    uint32_t dwRx = 0;
    if (m_pDriver->GetQueueStatus(dwRx) == DRV_OK)
        m_dwRxQueue = dwRx;
}

uint32_t CLoggerLink::QueryTransmitQueue()
{
    if (m_nLinkState != LinkOpen)
        return 0;
    uint32_t dwRx = 0, dwTx = 0, dwEvent = 0;
    if (m_pDriver->GetStatus(dwRx, dwTx, dwEvent) != DRV_OK) {
        // A failed query says nothing is queued; the next write reports the fault.
        m_dwRxQueue = 0;
        return 0;
    }
    m_dwRxQueue = dwRx;
    m_dwEventStatus = dwEvent;
    return dwTx;
}

void CLoggerLink::ReadLinkByte(uint8_t& by)
{
    if (m_nLinkState != LinkOpen)
        return;
    uint32_t dw = 0;
    m_pDriver->Read(by, dw);
    m_dwTransferred = dw;
}

int CLoggerLink::WriteLinkByte(uint8_t by)
{
    if (m_nLinkState != LinkOpen)
        return 0;
    uint32_t dw = 0;
    int nStatus = m_pDriver->Write(by, dw);
    m_dwTransferred = dw;
    // A write that timed out reports success with nothing transferred: the
    // byte did not go out.
    return (nStatus == DRV_OK && dw == 1) ? 1 : 0;
}
