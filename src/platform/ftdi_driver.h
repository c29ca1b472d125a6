// The ftdi backend: libftdi1 loaded at run time with dlopen (no link-time
// dependency). strSerial empty: the usual serial-number search of the port
// layer; otherwise only that serial number is opened.
#pragma once

#include "platform/driver.h"

#include <QSet>

// The converters the backend searches: FTDI's vendor id and the product ids
// of its USB serial chips. The udev rule of the package matches the same.
inline constexpr int kFtdiVendorId = 0x0403;
inline constexpr int kFtdiProductIds[] = {0x6001, 0x6010, 0x6011, 0x6014, 0x6015};

// "0403:6001/6010/6011/6014/6015" for messages.
QString FtdiProductsText();

std::unique_ptr<CDriver> CreateFtdiDriver(const QString& strSerial, CTickClock* pClock);

struct CFtdiApi;

class CFtdiDriver : public CDriver {
public:
    CFtdiDriver(const QString& strSerial, CTickClock* pClock);
    ~CFtdiDriver() override;

    int Load() override;
    void Unload() override;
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

    // The library Load() opens: KVPC_FTDI_LIBRARY when set, else "libftdi1.so.2".
    void SetLibraryName(const QString& strName) { m_strLibrary = strName; }
    int IsLoaded() const { return m_pApi != nullptr; }
    // 1 when the library can be loaded (tries it without keeping it).
    int CanLoadLibrary() const;
    // 1 when the loaded library lets the USB read/write time-outs be set, so
    // that no single USB transfer outlasts the write time-out.
    int CanSetUsbTimeouts() const;

private:
    template <typename F> void ForEachDevice(void* pCtx, F f);
    int ReadStrings(void* pCtx, void* pDev, QString& strSerial, QString& strProduct,
                    int& bDenied);
    int OpenDevice(void* pDev, int nProduct, const QString& strSerial);
    int ApplyLineSettings();
    void ApplyUsbTimeouts();
    int Fill();
    int Fail();
    int CheckUsable() const;
    QString PlaceOf(void* pDev, int nProduct) const;

    QString m_strFixedSerial;
    QString m_strLibrary;
    CTickClock* m_pClock;
    std::unique_ptr<CFtdiApi> m_pApi;
    int m_bOpen = 0;
    int m_bFailed = 0;
    QString m_strOpenSerial;
    uint32_t m_dwReadTimeout = 2000;
    uint32_t m_dwWriteTimeout = 2000;
    // Received bytes not yet read: m_byRx[m_nRxStart … m_nRxStart + m_nRxCount).
    uint8_t m_byRx[4096];
    int m_nRxStart = 0;
    int m_nRxCount = 0;
    // Devices ("bus/address") whose open failed for lack of permission.
    QSet<QString> m_setDenied;
    // Why the last open failed, other than for permission ("" none known).
    QString m_strLastFailure;
};
