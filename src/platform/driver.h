// The driver layer: what the USB port needs of a converter driver, shaped
// after the converter vendor's calls. One CDriver object drives at most one
// open converter at a time. Every call returns a driver status, DRV_OK (0) on
// success.
//
// Backends (chosen by a device string, see CreateDriver):
//   ftdi[:SERIAL]            libftdi1 loaded at run time
//   tty[:PATH]               the kernel's serial driver or any tty (termios)
//   sim[:MODEL][,key=value]  the logger emulator in this process
//   auto                     tty by serial number, then ftdi
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

class CTickClock;

enum {
    DRV_OK = 0,
    DRV_INVALID_HANDLE = 1,
    DRV_DEVICE_NOT_FOUND = 2,
    DRV_DEVICE_NOT_OPENED = 3,
    DRV_IO_ERROR = 4,
    DRV_INSUFFICIENT_RESOURCES = 5,
    DRV_INVALID_PARAMETER = 6,
    DRV_OTHER_ERROR = 18,
};

// Converter descriptions as listed for the open-failure message: at most two
// are collected, each at most 63 bytes of text.
struct CDriverList {
    QString strDescription[2];
    uint32_t dwCount = 0;
};

// Why the last open of a driver failed: one "device: reason" line per device
// tried, the node that was refused for lack of permission, if any, and the
// one another program holds open exclusively, if any.
struct COpenFault {
    QStringList listReasons;
    QString strDeniedNode;
    QString strBusyNode;
};

class CDriver {
public:
    virtual ~CDriver() = default;

    // Presence check: loads what the backend needs (a shared library, …).
    // 1 = loaded, 0 = not available.
    virtual int Load() = 0;
    virtual void Unload() {}

    virtual int OpenBySerial(const char* pszSerial) = 0;  // FT_OpenEx by serial number
    virtual int OpenByIndex(int nIndex) = 0;               // FT_Open
    virtual int ListDevices(CDriverList& list) = 0;        // FT_ListDevices by description
    virtual int ResetDevice() = 0;
    virtual int PurgeReceive() = 0;
    virtual int SetTimeouts(uint32_t dwReadMs, uint32_t dwWriteMs) = 0;
    virtual int GetQueueStatus(uint32_t& dwRx) = 0;
    virtual int GetStatus(uint32_t& dwRx, uint32_t& dwTx, uint32_t& dwEvent) = 0;
    virtual int Read(uint8_t& by, uint32_t& dwTransferred) = 0;   // one byte
    virtual int Write(uint8_t by, uint32_t& dwTransferred) = 0;   // one byte
    virtual int Close() = 0;

    // Waits up to ms milliseconds for a received byte (returns sooner when one
    // is there). Lets a poll loop sleep on the device instead of spinning.
    virtual void WaitReceive(uint32_t ms) = 0;

    // Name of the backend and what is open, for messages ("tty:/dev/ttyUSB0").
    virtual QString Describe() const = 0;

    // What the opens since the last successful one ran into (nothing known:
    // no reasons).
    virtual COpenFault LastOpenFault() const { return COpenFault(); }
};

// Builds the driver of a device string on the given clock. An empty string
// means "auto". Returns null and an error text for a malformed string.
std::unique_ptr<CDriver> CreateDriver(const QString& strDevice, CTickClock* pClock,
                                      QString* pstrError);

// The device string to use: the command-line value when given, else the
// environment variable KVPC_DEVICE, else the profile's "Settings"/"Device",
// else "auto".
QString ChooseDeviceString(const QString& strCommandLine);

// The emulator backend lives above the platform layer; it registers its
// factory here (RegisterSimBackend() in sim/sim_driver.h).
using SimDriverFactory = std::unique_ptr<CDriver> (*)(const QString& strArgs, CTickClock* pClock,
                                                      QString* pstrError);
void SetSimDriverFactory(SimDriverFactory factory);
// With it, whether the emulator's arguments ask to run on a virtual clock.
using SimClockQuery = bool (*)(const QString& strArgs);
void SetSimClockQuery(SimClockQuery query);
// Whether strDevice names an emulator run on a virtual clock (sim:…,virtual=1):
// its waits then cost no time, and the program's clock must be virtual too.
bool DeviceWantsVirtualClock(const QString& strDevice);
