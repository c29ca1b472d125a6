// The ftdi backend: libftdi1 loaded at run time with dlopen (no link-time
// dependency). strSerial empty: the usual serial-number search of the port
// layer; otherwise only that serial number is opened.
//
// An open leaves the line as the kernel's tty leaves a port it opens: 9600
// baud 8N1, no flow control, DTR and RTS raised; closing drops DTR and RTS
// again, as the kernel's hang-up on close does. The chip's latency timer is
// set to its lowest, 1 ms, so that a reply byte is not held back.
//
// Received bytes come in through a buffer of the backend's own: the queue
// counts answer from it, and only an empty buffer costs a USB read (a short
// one). Writes complete before Write returns, so the transmit count is 0.
//
// The chip sends a packet when its latency timer runs out, counted from its
// last packet; a look at it sets that rhythm. A look right after a byte was
// written would find no reply yet and put the reply a whole period later,
// so after a write the backend first waits about as long as the replies
// took so far (learnt as it goes, at most 3 ms).
#pragma once

#include "platform/driver.h"

#include <QMap>

#include <chrono>

// The converters the backend searches: FTDI's vendor id and the product ids
// of its USB serial chips. The udev rule of the package matches the same.
inline constexpr int kFtdiVendorId = 0x0403;
inline constexpr int kFtdiProductIds[] = {0x6001, 0x6010, 0x6011, 0x6014, 0x6015};

// "0403:6001/6010/6011/6014/6015" for messages.
QString FtdiProductsText();

std::unique_ptr<CDriver> CreateFtdiDriver(const QString& strSerial, CTickClock* pClock);

struct CFtdiApi;

// Why an open of one device failed.
enum class FtdiOpenFault {
    Denied,  // the user may not open the USB device
    Busy,    // another program (or a kernel driver) holds it
    Gone,    // it went away before it could be opened
    Other,
};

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
    // 1 and the strings when they can be read; 0 and, when libusb said why,
    // its error code in nUsbError.
    int ReadStrings(void* pCtx, void* pDev, QString& strSerial, QString& strProduct,
                    int& nUsbError);
    int OpenDevice(void* pDev, int nProduct, const QString& strSerial);
    // Records why an open of pDev failed and returns the driver status for it.
    int NoteOpenFailure(void* pDev, int nProduct, int nFtdiResult, int nUsbError,
                        const QString& strFtdiText);
    int ProbeUsbOpen(void* pDev) const;
    // 0, or the libftdi1 code of the first setting that failed.
    int ApplyLineSettings(int bWithBaudRate);
    // One USB read of at most nTimeoutMs into the buffer (nothing may come).
    int Fill(int nTimeoutMs);
    // 1 while a reply to the last byte written is not to be looked for yet.
    int ReplyNotYetDue() const;
    void WaitUntilReplyDue(std::chrono::steady_clock::time_point end);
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
    // 1 from a successful open until the first transfer: the chip is as
    // the open's reset left it.
    int m_bFresh = 0;
    // The last byte written and the reply to it.
    std::chrono::steady_clock::time_point m_tWrite;
    int m_bAwaitingReply = 0;
    int m_nLooksSinceWrite = 0;  // USB reads since then that brought nothing
    std::chrono::microseconds m_usReplyWait{0};
    // Received bytes not yet read: m_byRx[m_nRxStart … m_nRxStart + m_nRxCount).
    uint8_t m_byRx[4096];
    int m_nRxStart = 0;
    int m_nRxCount = 0;
    struct COpenFailure {
        FtdiOpenFault nFault;
        QString strReason;
    };
    // The devices ("/dev/bus/usb/001/004") whose last open failed, and why.
    QMap<QString, COpenFailure> m_mapOpenFailures;
    // Why the last open failed when no device is to blame ("" none).
    QString m_strLastFailure;
};
