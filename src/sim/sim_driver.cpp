/*
 * Puts an emulated logger behind the converter driver interface, with the error codes of a device
 * that may be closed or unplugged. Written bytes go straight into CSimLogger::Receive; reads take
 * what the logger has made readable and otherwise wait on the tick clock. The driver keeps the
 * open flag, the read time-out and the count of written bytes, which triggers the unplug and stuck
 * faults. Line state, memory and recording belong to the logger, so they outlast a Close.
 */
#include "sim/sim_driver.h"

#include "platform/tick_clock.h"

#include <algorithm>

CSimDriver::CSimDriver(const CSimOptions& opt, CTickClock* pClock)
    : CSimDriver(std::make_shared<CSimLogger>(opt, pClock), opt, pClock)
{
}

CSimDriver::CSimDriver(std::shared_ptr<CSimLogger> pLogger, const CSimOptions& opt, CTickClock* pClock)
    : m_opt(opt), m_pClock(pClock), m_pLogger(std::move(pLogger))
{
}

// Negative switches the fault off, 0 means absent from the start. The count is not reset by Close
// or Open, so an unplugged device stays away for the life of this driver.
int CSimDriver::Unplugged() const
{
    return m_opt.nUnplugAfter >= 0 && m_qwWritten >= uint64_t(m_opt.nUnplugAfter);
}

int CSimDriver::Open()
{
    m_bOpen = 1;
    // Opening drives the line idle: the logger starts looking for a new frame.
    m_pLogger->ResetLine();
    return DRV_OK;
}

int CSimDriver::OpenBySerial(const char* pszSerial)
{
    if (m_bOpen)
        return DRV_DEVICE_NOT_OPENED;  // in use
    if (Unplugged() || m_opt.strSerial.isEmpty() || !pszSerial ||
        m_opt.strSerial != QLatin1String(pszSerial))
        return DRV_DEVICE_NOT_FOUND;
    return Open();
}

int CSimDriver::OpenByIndex(int nIndex)
{
    if (m_bOpen)
        return DRV_DEVICE_NOT_OPENED;
    if (Unplugged() || nIndex != 0)
        return DRV_DEVICE_NOT_FOUND;
    return Open();
}

int CSimDriver::ListDevices(CDriverList& list)
{
    list = CDriverList();
    if (Unplugged())
        return DRV_OK;
    list.strDescription[0] = QStringLiteral("KV Logger (emulated)");
    list.dwCount = 1;
    return DRV_OK;
}

int CSimDriver::ResetDevice()
{
    if (!m_bOpen)
        return DRV_INVALID_HANDLE;
    return Unplugged() ? DRV_IO_ERROR : DRV_OK;
}

int CSimDriver::PurgeReceive()
{
    if (!m_bOpen)
        return DRV_INVALID_HANDLE;
    if (Unplugged())
        return DRV_IO_ERROR;
    m_pLogger->PurgeReadable();
    return DRV_OK;
}

int CSimDriver::SetTimeouts(uint32_t dwReadMs, uint32_t dwWriteMs)
{
    if (!m_bOpen)
        return DRV_INVALID_HANDLE;
    // The write time-out is not kept because Write hands its byte over without waiting.
    m_dwReadTimeout = dwReadMs;
    return DRV_OK;
}

int CSimDriver::GetQueueStatus(uint32_t& dwRx)
{
    dwRx = 0;
    if (!m_bOpen)
        return DRV_INVALID_HANDLE;
    if (Unplugged())
        return DRV_IO_ERROR;
    dwRx = m_pLogger->Available();
    return DRV_OK;
}

int CSimDriver::GetStatus(uint32_t& dwRx, uint32_t& dwTx, uint32_t& dwEvent)
{
    dwRx = dwTx = dwEvent = 0;
    if (!m_bOpen)
        return DRV_INVALID_HANDLE;
    if (Unplugged())
        return DRV_IO_ERROR;
    dwRx = m_pLogger->Available();
    // The stuck fault shows only here: one byte seems to wait for sending for good, while Write
    // still succeeds and the logger still gets its bytes.
    if (m_opt.nStuckAfter >= 0 && m_qwWritten >= uint64_t(m_opt.nStuckAfter))
        dwTx = 1;
    return DRV_OK;
}

int CSimDriver::Read(uint8_t& by, uint32_t& dwTransferred)
{
    dwTransferred = 0;
    if (!m_bOpen)
        return DRV_INVALID_HANDLE;
    if (Unplugged())
        return DRV_IO_ERROR;
    if (!m_pLogger->Take(by)) {
        // A blocking read waits for its time-out, like the converter's.
        const uint32_t dwStart = m_pClock->GetTickCount();
        while (!m_pLogger->Available() && m_pClock->Elapsed(dwStart) < m_dwReadTimeout)
            WaitReceive(m_dwReadTimeout - m_pClock->Elapsed(dwStart));
        // A time-out is no error: the result is DRV_OK with dwTransferred 0, so callers must look
        // at the count.
        if (!m_pLogger->Take(by))
            return DRV_OK;
    }
    dwTransferred = 1;
    return DRV_OK;
}

int CSimDriver::Write(uint8_t by, uint32_t& dwTransferred)
{
    dwTransferred = 0;
    if (!m_bOpen)
        return DRV_INVALID_HANDLE;
    if (Unplugged())
        return DRV_IO_ERROR;
    // Counted after the unplug check: with nUnplugAfter = 5 the fifth byte still reaches the
    // logger, and the calls after it fail.
    ++m_qwWritten;
    m_pLogger->Receive(by);
    dwTransferred = 1;
    return DRV_OK;
}

int CSimDriver::Close()
{
    if (!m_bOpen)
        return DRV_INVALID_HANDLE;
    m_bOpen = 0;
    return DRV_OK;
}

void CSimDriver::WaitReceive(uint32_t ms)
{
    if (ms == 0)
        return;
    uint32_t dwNext = 0;
    if (m_bOpen && !Unplugged() && m_pLogger->NextReplyIn(dwNext)) {
        if (dwNext == 0)
            return;
        // Sleeping past the next reply would make it look late: with ms = 50 and a reply due in 2,
        // the pause is 2.
        ms = std::min(ms, dwNext);
    }
    m_pClock->Pause(ms);
}

QString CSimDriver::Describe() const
{
    return QStringLiteral("sim:") + m_opt.strModelName;
}

std::unique_ptr<CDriver> CreateSimDriver(const QString& strArgs, CTickClock* pClock, QString* pstrError)
{
    CSimOptions opt;
    if (!ParseSimOptions(strArgs, opt, pstrError))
        return nullptr;
    return std::make_unique<CSimDriver>(opt, pClock);
}

void RegisterSimBackend()
{
    SetSimDriverFactory(&CreateSimDriver);
    // The plus turns the lambda into a plain function pointer. A malformed option string counts as
    // no virtual clock.
    SetSimClockQuery(+[](const QString& strArgs) {
        CSimOptions opt;
        return ParseSimOptions(strArgs, opt, nullptr) && opt.bVirtualClock != 0;
    });
}
