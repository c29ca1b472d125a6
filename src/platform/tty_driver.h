// The tty backend: the kernel's serial driver (/dev/ttyUSB*) or any tty, a
// pseudo-terminal included, in raw 9600 8N1 mode. strPath empty: converters
// are found by their USB serial number through sysfs. The kernel raises DTR
// and RTS when the port is opened and drops them when it is closed (the ftdi
// backend does the same).
#pragma once

#include "platform/driver.h"

#include <QHash>

std::unique_ptr<CDriver> CreateTtyDriver(const QString& strPath, CTickClock* pClock);

// "auto": the converter by serial number on tty, then on ftdi.
std::unique_ptr<CDriver> CreateAutoDriver(CTickClock* pClock);

class CTtyDriver : public CDriver {
public:
    // strPath empty: search sysfs; otherwise every open opens that path.
    CTtyDriver(const QString& strPath, CTickClock* pClock);
    ~CTtyDriver() override;

    int Load() override;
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
    COpenFault LastOpenFault() const override;

    // Opens the tty at strPath (closing what is open). DRV_OK or a failure.
    int OpenPath(const QString& strPath, const QString& strPortDir = QString());
    int IsOpen() const { return m_nFd >= 0; }

    // Where the sysfs search looks (defaults: DefaultSysfsRoot(), DefaultDevRoot()).
    void SetRoots(const QString& strSysfsRoot, const QString& strDevRoot);

    // The calls that open a device and check access to it (defaults: open(2),
    // access(2)); tests put their own in to play a device the user may not open.
    using OpenFunc = int (*)(const char* pszPath, int nFlags);
    using AccessFunc = int (*)(const char* pszPath, int nMode);
    void SetFileFunctions(OpenFunc pfnOpen, AccessFunc pfnAccess);

private:
    int ApplyLineSettings();
    void SetLowLatency(const QString& strPortDir);
    int Fail();
    int CheckUsable() const;
    QString DescriptionOf(const QString& strDevPath, const QString& strText);

    QString m_strFixedPath;
    QString m_strSysfsRoot;
    QString m_strDevRoot;
    CTickClock* m_pClock;
    OpenFunc m_pfnOpen;
    AccessFunc m_pfnAccess;
    int m_nFd = -1;
    int m_bFailed = 0;
    QString m_strOpenPath;
    uint32_t m_dwReadTimeout = 2000;
    uint32_t m_dwWriteTimeout = 2000;
    // errno of the last open attempt of each path (0: it opened).
    QHash<QString, int> m_mapOpenErrno;
};
