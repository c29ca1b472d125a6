// libftdi1 and the libusb-1.0 it brings along, loaded at run time: the calls
// the ftdi backend makes, resolved with dlsym. Nothing here links either
// library; their contexts and devices are opaque.
#pragma once

#include <QString>

#include <cstdint>
#include <memory>

// libftdi1's device list node, as its public header lays it out.
struct CFtdiListNode {
    CFtdiListNode* pNext;
    void* pDev;  // libusb_device*
};

// libusb's error codes the backend tells apart.
enum {
    USB_ERROR_IO = -1,
    USB_ERROR_ACCESS = -3,
    USB_ERROR_NO_DEVICE = -4,
    USB_ERROR_NOT_FOUND = -5,
    USB_ERROR_BUSY = -6,
    USB_ERROR_TIMEOUT = -7,
};

struct CFtdiApi {
    void* hLib = nullptr;
    void* hUsb = nullptr;
    void* pCtx = nullptr;      // the context that drives the open device
    void* pListCtx = nullptr;  // a second one for listing while a device is open
    // 1 when the USB time-outs in the context may be written (see
    // SetUsbTimeouts).
    int bCanSetTimeouts = 0;

    void* (*pfnNew)() = nullptr;
    void (*pfnFree)(void*) = nullptr;
    int (*pfnFindAll)(void*, CFtdiListNode**, int, int) = nullptr;
    void (*pfnListFree2)(CFtdiListNode*) = nullptr;
    int (*pfnGetStrings2)(void*, void*, char*, int, char*, int, char*, int) = nullptr;
    int (*pfnGetStrings)(void*, void*, char*, int, char*, int, char*, int) = nullptr;
    int (*pfnOpenDev)(void*, void*) = nullptr;
    int (*pfnClose)(void*) = nullptr;
    int (*pfnReset)(void*) = nullptr;
    int (*pfnSetBaudrate)(void*, int) = nullptr;
    int (*pfnSetLineProperty)(void*, int, int, int) = nullptr;
    int (*pfnSetFlowCtrl)(void*, int) = nullptr;
    int (*pfnSetLatencyTimer)(void*, unsigned char) = nullptr;
    int (*pfnSetDtrRts)(void*, int, int) = nullptr;
    int (*pfnTciflush)(void*) = nullptr;
    int (*pfnPurgeRx)(void*) = nullptr;
    int (*pfnReadData)(void*, unsigned char*, int) = nullptr;
    int (*pfnWriteData)(void*, const unsigned char*, int) = nullptr;
    const char* (*pfnErrorString)(void*) = nullptr;  // optional

    // From libusb-1.0; optional.
    int (*pfnUsbOpen)(void*, void**) = nullptr;
    void (*pfnUsbClose)(void*) = nullptr;
    uint8_t (*pfnUsbBus)(void*) = nullptr;
    uint8_t (*pfnUsbAddress)(void*) = nullptr;
    const char* (*pfnUsbErrorName)(int) = nullptr;

    // Sets the USB time-outs of the driving context where that is possible.
    void SetUsbTimeouts(int nReadMs, int nWriteMs);
    // libftdi1's text for the last failure of the driving context ("" none).
    QString ErrorText() const;
    // "LIBUSB_ERROR_ACCESS" for a libusb error code.
    QString UsbErrorName(int nCode) const;
};

// Loads the library (a file name or path) and resolves what the backend
// needs; null when it cannot be loaded or lacks a call.
std::unique_ptr<CFtdiApi> LoadFtdiApi(const QString& strLibrary);
// Frees the contexts and unloads; the object may then be destroyed.
void ReleaseFtdiApi(CFtdiApi& api);
