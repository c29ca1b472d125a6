// The logger's side played by the fuzz input: every byte the program sends
// releases the next input byte as its reply (the first input byte sets how
// many: 1 to 4, so that runs of stray bytes and a streaming logger are met
// too); when the input is used up the logger falls silent. On the virtual
// clock a time-out costs nothing. The bytes go through a status read and the
// decoding of the condition block, a monitor sample and a whole read-out.
#include "link/condition_block.h"
#include "link/logger_link.h"
#include "operations/readout.h"
#include "platform/driver.h"
#include "platform/settings.h"
#include "platform/tick_clock.h"
#include "platform/ui_services.h"
#include "store/document.h"

#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

namespace {

class CFuzzLogger : public CDriver {
public:
    CFuzzLogger(const uint8_t* pData, size_t nSize, int nPerByte, CTickClock* pClock)
        : m_pData(pData), m_nSize(nSize), m_nPerByte(nPerByte), m_pClock(pClock)
    {
    }
    int Load() override { return 1; }
    int OpenBySerial(const char*) override { m_bOpen = 1; return DRV_OK; }
    int OpenByIndex(int) override { m_bOpen = 1; return DRV_OK; }
    int ListDevices(CDriverList&) override { return DRV_OK; }
    int ResetDevice() override { return DRV_OK; }
    int PurgeReceive() override { m_nReady = 0; return DRV_OK; }
    int SetTimeouts(uint32_t, uint32_t) override { return DRV_OK; }
    int GetQueueStatus(uint32_t& dwRx) override
    {
        dwRx = m_nReady;
        return DRV_OK;
    }
    int GetStatus(uint32_t& dwRx, uint32_t& dwTx, uint32_t& dwEvent) override
    {
        dwRx = m_nReady;
        dwTx = dwEvent = 0;
        return DRV_OK;
    }
    int Read(uint8_t& by, uint32_t& dw) override
    {
        dw = 0;
        if (m_nReady == 0 || m_nPos >= m_nSize)
            return DRV_OK;
        by = m_pData[m_nPos++];
        --m_nReady;
        dw = 1;
        return DRV_OK;
    }
    int Write(uint8_t, uint32_t& dw) override
    {
        dw = m_bOpen ? 1 : 0;
        const size_t nLeft = m_nSize - m_nPos;
        m_nReady = uint32_t(std::min<size_t>(nLeft, m_nReady + size_t(m_nPerByte)));
        return m_bOpen ? DRV_OK : DRV_INVALID_HANDLE;
    }
    int Close() override { m_bOpen = 0; return DRV_OK; }
    // Nothing more will come before the next byte sent: the wait passes.
    void WaitReceive(uint32_t ms) override
    {
        if (m_nReady == 0)
            m_pClock->Pause(ms);
    }
    QString Describe() const override { return QStringLiteral("fuzz"); }

private:
    const uint8_t* m_pData;
    size_t m_nSize;
    int m_nPerByte;
    CTickClock* m_pClock;
    size_t m_nPos = 0;
    uint32_t m_nReady = 0;
    int m_bOpen = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    static QTemporaryDir* pDir = new QTemporaryDir;
    static int bInit = [] {
        qputenv("XDG_CONFIG_HOME", pDir->path().toLocal8Bit());
        CSettings::WriteProfileInt(QStringLiteral("TextEx"), QStringLiteral("Auto"), 0);
        return 1;
    }();
    (void)bInit;
    if (nSize < 1)
        return 0;
    const int nPerByte = 1 + pData[0] % 4;
    ++pData;
    --nSize;

    {
        CVirtualClock clock;
        CFuzzLogger drv(pData, nSize, nPerByte, &clock);
        CLoggerLink link(&drv, &clock);
        (void)link.LoadDriver();
        StatusBlock block;
        if (link.CheckLogger(block) == LinkOk) {
            CConditionInfo info = DecodeConditionBlock(block.data());
            MonitorValues values;
            if (link.OpenLoggerPort()) {
                link.ReadMonitorSample(std::span<const uint8_t, 12>(block.data() + 4, 12), info.nModelByte, values);
                link.CloseLoggerPort(0);
            }
        }
    }
    {
        CVirtualClock clock;
        CFuzzLogger drv(pData, nSize, nPerByte, &clock);
        CRecordingUi ui;
        ui.m_savePaths.push_back(pDir->filePath(QStringLiteral("R.cvt")));
        CLoggerLink link(&drv, &clock);
        (void)link.LoadDriver();
        CKVPCDoc doc;
        CReadOutContext ctx;
        ctx.pLink = &link;
        ctx.pDoc = &doc;
        ctx.pUi = &ui;
        const int n = ReadOutLogger(ctx);
        // Whatever came of it, the set on disk (if any) is whole.
        if (n == 1 && doc.HasSet()) {
            for (int i = 0; i < SET_FILES; ++i)
                if ((i == 0 || doc.ChannelUsed(i) == 1) && doc.LoadWindow(i) != 1)
                    abort();
        }
    }
    return 0;
}
