/*
 * Turns a library name into a table of function pointers plus two ftdi contexts, and takes the
 * same table apart again. LoadFtdiApi opens the library, resolves the calls by name, gives up when
 * a required one is absent, creates the contexts and then looks up libusb's own calls, which may
 * stay null. ReleaseFtdiApi undoes this and also serves the failure paths of the load. CFtdiApi
 * has no destructor that does so, so the holder must call ReleaseFtdiApi before dropping the
 * object.
 */
#include "platform/ftdi_library.h"

#include <QFile>

#include <dlfcn.h>

namespace {
struct CFtdiVersion {
    int nMajor;
    int nMinor;
    int nMicro;
    const char* pszVersion;
    const char* pszSnapshot;
};

// The first fields of struct ftdi_context, the same in every libftdi1 release.
struct CFtdiContextHead {
    void* pUsbCtx;
    void* pUsbDev;
    int nUsbReadTimeout;
    int nUsbWriteTimeout;
};

template <typename T>
void Resolve(void* hLib, const char* pszName, T& pfn)
{
    // A name the library lacks becomes a null pointer for the caller to test. A null hLib must not
    // reach dlsym: glibc takes it as RTLD_DEFAULT and would search the whole process.
    pfn = reinterpret_cast<T>(hLib ? dlsym(hLib, pszName) : nullptr);
}
}  // namespace

void CFtdiApi::SetUsbTimeouts(int nReadMs, int nWriteMs)
{
    if (!bCanSetTimeouts || !pCtx)
        return;
    // Writes straight into the library's own struct, hence the layout check in LoadFtdiApi behind
    // bCanSetTimeouts. The listing context keeps its defaults.
    auto* pHead = static_cast<CFtdiContextHead*>(pCtx);
    pHead->nUsbReadTimeout = nReadMs;
    pHead->nUsbWriteTimeout = nWriteMs;
}

QString CFtdiApi::ErrorText() const
{
    const char* psz = pfnErrorString && pCtx ? pfnErrorString(pCtx) : nullptr;
    return psz ? QString::fromLocal8Bit(psz) : QString();
}

QString CFtdiApi::UsbErrorName(int nCode) const
{
    const char* psz = pfnUsbErrorName ? pfnUsbErrorName(nCode) : nullptr;
    // Without a name from libusb, code -3 reads "libusb error -3".
    return psz ? QString::fromLatin1(psz) : QStringLiteral("libusb error %1").arg(nCode);
}

void ReleaseFtdiApi(CFtdiApi& api)
{
    // Contexts go first, while the code that frees them is still mapped. pfnFree can be null when
    // the load stopped at a missing call; no context exists then.
    if (api.pfnFree) {
        if (api.pCtx)
            api.pfnFree(api.pCtx);
        if (api.pListCtx)
            api.pfnFree(api.pListCtx);
    }
    api.pCtx = api.pListCtx = nullptr;
    if (api.hUsb)
        dlclose(api.hUsb);
    if (api.hLib)
        dlclose(api.hLib);
    // With handles and contexts null, a second call finds nothing to do. The function pointers
    // keep their old values and must not be called any more.
    api.hUsb = api.hLib = nullptr;
}

std::unique_ptr<CFtdiApi> LoadFtdiApi(const QString& strLibrary)
{
    const QByteArray byName = QFile::encodeName(strLibrary);
    void* hLib = dlopen(byName.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!hLib)
        return nullptr;
    auto pApi = std::make_unique<CFtdiApi>();
    CFtdiApi& api = *pApi;
    api.hLib = hLib;
    Resolve(hLib, "ftdi_new", api.pfnNew);
    Resolve(hLib, "ftdi_free", api.pfnFree);
    Resolve(hLib, "ftdi_usb_find_all", api.pfnFindAll);
    Resolve(hLib, "ftdi_list_free2", api.pfnListFree2);
    Resolve(hLib, "ftdi_usb_get_strings2", api.pfnGetStrings2);
    Resolve(hLib, "ftdi_usb_get_strings", api.pfnGetStrings);
    Resolve(hLib, "ftdi_usb_open_dev", api.pfnOpenDev);
    Resolve(hLib, "ftdi_usb_close", api.pfnClose);
    Resolve(hLib, "ftdi_usb_reset", api.pfnReset);
    Resolve(hLib, "ftdi_set_baudrate", api.pfnSetBaudrate);
    Resolve(hLib, "ftdi_set_line_property", api.pfnSetLineProperty);
    Resolve(hLib, "ftdi_setflowctrl", api.pfnSetFlowCtrl);
    Resolve(hLib, "ftdi_set_latency_timer", api.pfnSetLatencyTimer);
    Resolve(hLib, "ftdi_setdtr_rts", api.pfnSetDtrRts);
    Resolve(hLib, "ftdi_tciflush", api.pfnTciflush);
    Resolve(hLib, "ftdi_usb_purge_rx_buffer", api.pfnPurgeRx);
    Resolve(hLib, "ftdi_read_data", api.pfnReadData);
    Resolve(hLib, "ftdi_write_data", api.pfnWriteData);
    Resolve(hLib, "ftdi_get_error_string", api.pfnErrorString);
    CFtdiVersion (*pfnVersion)() = nullptr;
    Resolve(hLib, "ftdi_get_library_version", pfnVersion);
    // Either strings call and either flush call is enough, so users of the table must test which
    // one is set.
    const bool bComplete = api.pfnNew && api.pfnFree && api.pfnFindAll && api.pfnListFree2 &&
                           (api.pfnGetStrings2 || api.pfnGetStrings) && api.pfnOpenDev &&
                           api.pfnClose && api.pfnReset && api.pfnSetBaudrate &&
                           api.pfnSetLineProperty && api.pfnSetFlowCtrl &&
                           api.pfnSetLatencyTimer && api.pfnSetDtrRts &&
                           (api.pfnTciflush || api.pfnPurgeRx) && api.pfnReadData &&
                           api.pfnWriteData;
    if (!bComplete) {
        ReleaseFtdiApi(api);
        return nullptr;
    }
    // Fails when libusb finds no USB file system to work on.
    api.pCtx = api.pfnNew();
    api.pListCtx = api.pfnNew();
    if (!api.pCtx || !api.pListCtx) {
        ReleaseFtdiApi(api);
        return nullptr;
    }
    // Write the USB time-outs in the context only where its leading fields
    // are where libftdi1 puts them: a fresh context holds no device and the
    // library's 5000 ms defaults there.
    const auto* pHead = static_cast<const CFtdiContextHead*>(api.pCtx);
    // When one of these tests fails the load still succeeds; SetUsbTimeouts then does nothing.
    if (pfnVersion && pfnVersion().nMajor == 1 && pHead->pUsbDev == nullptr &&
        pHead->nUsbReadTimeout == 5000 && pHead->nUsbWriteTimeout == 5000)
        api.bCanSetTimeouts = 1;
    // libusb is loaded already as libftdi1's dependency; only borrow it.
    api.hUsb = dlopen("libusb-1.0.so.0", RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    Resolve(api.hUsb, "libusb_open", api.pfnUsbOpen);
    Resolve(api.hUsb, "libusb_close", api.pfnUsbClose);
    Resolve(api.hUsb, "libusb_get_bus_number", api.pfnUsbBus);
    Resolve(api.hUsb, "libusb_get_device_address", api.pfnUsbAddress);
    Resolve(api.hUsb, "libusb_error_name", api.pfnUsbErrorName);
    // Open and close count only as a pair, so a non-null pfnUsbOpen means that both are there.
    if (!api.pfnUsbOpen || !api.pfnUsbClose)
        api.pfnUsbOpen = nullptr;
    return pApi;
}
