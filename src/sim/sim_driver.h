// The emulator as a converter driver: CDriver over a CSimLogger on a tick
// clock. The logger lives as long as the driver (or longer, when shared), so
// every open of the driver talks to the same logger with the same memory.
#pragma once

#include "platform/driver.h"
#include "sim/sim_logger.h"
#include "sim/sim_options.h"

#include <memory>

class CSimDriver : public CDriver {
public:
    CSimDriver(const CSimOptions& opt, CTickClock* pClock);
    // A driver onto a logger that others may share (several drivers in turn).
    CSimDriver(std::shared_ptr<CSimLogger> pLogger, const CSimOptions& opt, CTickClock* pClock);

    int Load() override { return 1; }
    int OpenBySerial(const char* pszSerial) override;
    int OpenByIndex(int nIndex) override;
    int ListDevices(CDriverList& list) override;
    int ResetDevice() override;
    int PurgeReceive() override;
    int SetTimeouts(uint32_t dwReadMs, uint32_t dwWriteMs) override;
    int GetQueueStatus(uint32_t& dwRx) override;
    int GetStatus(uint32_t& dwRx, uint32_t& dwTx, uint32_t& dwEvent) override;
    int Read(uint8_t& by, uint32_t& dwTransferred) override;
    int Write(uint8_t by, uint32_t& dwTransferred) override;
    int Close() override;
    void WaitReceive(uint32_t ms) override;
    QString Describe() const override;

    CSimLogger& Logger() { return *m_pLogger; }
    std::shared_ptr<CSimLogger> SharedLogger() const { return m_pLogger; }
    int IsOpen() const { return m_bOpen; }
    uint64_t BytesWritten() const { return m_qwWritten; }

private:
    int Unplugged() const;
    int Open();

    CSimOptions m_opt;
    CTickClock* m_pClock;
    std::shared_ptr<CSimLogger> m_pLogger;
    int m_bOpen = 0;
    uint32_t m_dwReadTimeout = 0;
    uint64_t m_qwWritten = 0;
};

// Builds an emulator driver from an option string (see sim_options.h); null
// and a message for a malformed string.
std::unique_ptr<CDriver> CreateSimDriver(const QString& strArgs, CTickClock* pClock, QString* pstrError);

// Makes CreateDriver("sim:…") build emulator drivers.
void RegisterSimBackend();
