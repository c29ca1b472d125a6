#include "platform/ftdi_driver.h"
#include "platform/tty_driver.h"

#include <chrono>
#include <thread>

namespace {
// "auto": every open tries the kernel's tty first (converter by its USB
// serial number through sysfs) and libftdi1 only when the tty found nothing
// to open. The calls between open and close go to the backend that opened.
class CAutoDriver : public CDriver {
public:
    explicit CAutoDriver(CTickClock* pClock)
        : m_tty(QString(), pClock), m_ftdi(QString(), pClock)
    {
    }

    int Load() override
    {
        m_bFtdiLoaded = m_ftdi.Load();
        return m_tty.Load();
    }

    void Unload() override
    {
        Close();
        m_ftdi.Unload();
        m_bFtdiLoaded = 0;
    }

    int OpenBySerial(const char* pszSerial) override
    {
        return OpenWith([&](CDriver& d) { return d.OpenBySerial(pszSerial); });
    }

    int OpenByIndex(int nIndex) override
    {
        return OpenWith([&](CDriver& d) { return d.OpenByIndex(nIndex); });
    }

    int ListDevices(CDriverList& list) override
    {
        // Both backends see the same converters when the FTDI chip sits on
        // the kernel's driver; list the tty's unless it has none.
        int nStatus = m_tty.ListDevices(list);
        if (list.dwCount == 0 && m_bFtdiLoaded)
            nStatus = m_ftdi.ListDevices(list);
        return nStatus;
    }

    int ResetDevice() override { return m_pActive ? m_pActive->ResetDevice() : DRV_INVALID_HANDLE; }
    int PurgeReceive() override { return m_pActive ? m_pActive->PurgeReceive() : DRV_INVALID_HANDLE; }

    int SetTimeouts(uint32_t dwReadMs, uint32_t dwWriteMs) override
    {
        return m_pActive ? m_pActive->SetTimeouts(dwReadMs, dwWriteMs) : DRV_INVALID_HANDLE;
    }

    int GetQueueStatus(uint32_t& dwRx) override
    {
        dwRx = 0;
        return m_pActive ? m_pActive->GetQueueStatus(dwRx) : DRV_INVALID_HANDLE;
    }

    int GetStatus(uint32_t& dwRx, uint32_t& dwTx, uint32_t& dwEvent) override
    {
        dwRx = dwTx = dwEvent = 0;
        return m_pActive ? m_pActive->GetStatus(dwRx, dwTx, dwEvent) : DRV_INVALID_HANDLE;
    }

    int Read(uint8_t& by, uint32_t& dwTransferred) override
    {
        dwTransferred = 0;
        return m_pActive ? m_pActive->Read(by, dwTransferred) : DRV_INVALID_HANDLE;
    }

    int Write(uint8_t by, uint32_t& dwTransferred) override
    {
        dwTransferred = 0;
        return m_pActive ? m_pActive->Write(by, dwTransferred) : DRV_INVALID_HANDLE;
    }

    int Close() override
    {
        if (!m_pActive)
            return DRV_INVALID_HANDLE;
        int nStatus = m_pActive->Close();
        m_pActive = nullptr;
        return nStatus;
    }

    void WaitReceive(uint32_t ms) override
    {
        if (m_pActive)
            m_pActive->WaitReceive(ms);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }

    QString Describe() const override
    {
        return m_pActive ? m_pActive->Describe() : QStringLiteral("auto");
    }

    // Both backends' reasons: auto tried each of them.
    COpenFault LastOpenFault() const override
    {
        COpenFault fault = m_tty.LastOpenFault();
        const COpenFault ftdi = m_ftdi.LastOpenFault();
        fault.listReasons += ftdi.listReasons;
        if (fault.strDeniedNode.isEmpty())
            fault.strDeniedNode = ftdi.strDeniedNode;
        if (fault.strBusyNode.isEmpty())
            fault.strBusyNode = ftdi.strBusyNode;
        return fault;
    }

private:
    template <typename F>
    int OpenWith(F open)
    {
        Close();
        int nStatus = open(m_tty);
        if (nStatus == DRV_OK) {
            m_pActive = &m_tty;
            return DRV_OK;
        }
        if (!m_bFtdiLoaded)
            return nStatus;
        int nFtdi = open(m_ftdi);
        if (nFtdi == DRV_OK) {
            m_pActive = &m_ftdi;
            return DRV_OK;
        }
        // "Found but not opened" tells more than "not found".
        return nStatus == DRV_DEVICE_NOT_FOUND ? nFtdi : nStatus;
    }

    CTtyDriver m_tty;
    CFtdiDriver m_ftdi;
    CDriver* m_pActive = nullptr;
    int m_bFtdiLoaded = 0;
};
}  // namespace

std::unique_ptr<CDriver> CreateAutoDriver(CTickClock* pClock)
{
    return std::make_unique<CAutoDriver>(pClock);
}
