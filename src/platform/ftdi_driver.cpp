/*
 * Drives an FTDI converter through libftdi1, bound at run time so that the program can start
 * without the library. Load resolves the functions and makes two contexts; an open walks the
 * attached devices, picks one by serial number or position and sets up the line. Received bytes
 * then pass through one buffer, filled by Fill and shared by Read, GetQueueStatus and WaitReceive.
 * A failed transfer marks the device as failed until it is closed or opened anew. Refused nodes
 * and the last failure text outlive the open for LastOpenFault. Nothing here takes a lock, so
 * calls on one object must not overlap.
 */
#include "platform/ftdi_driver.h"

#include "platform/device_description.h"

#include <QFile>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cerrno>
#include <cstring>
#include <thread>

#include <dlfcn.h>

// libftdi1 is called through function pointers resolved at Load(); its
// context and the libusb device are opaque here. Only two plain structs of
// its public interface are spelled out: the device list node and the version
// record, plus the leading fields of the context that hold the USB time-outs.
struct CFtdiListNode {
    // The list is walked by reading the library's own memory, so the order of these two fields has
    // to match its node.
    CFtdiListNode* pNext;
    void* pDev;  // libusb_device*
};

namespace {
using Clock = std::chrono::steady_clock;

// The library returns this record by value, so the whole layout has to match, not just the field
// that is read.
struct CFtdiVersion {
    int nMajor;
    int nMinor;
    int nMicro;
    const char* pszVersion;
    const char* pszSnapshot;
};

// The first fields of struct ftdi_context, the same in every libftdi1 release.
struct CFtdiContextHead {
    // This is laid over the start of a context the library allocated; no object of this type is
    // created here.
    void* pUsbCtx;
    void* pUsbDev;
    int nUsbReadTimeout;
    int nUsbWriteTimeout;
};

const int kVendor = kFtdiVendorId;
// These codes are written out because no libusb header is included.
const int kLibusbErrorAccess = -3;
const int kLibusbErrorTimeout = -7;
const int kFtdiPermissionError = -8;  // ftdi_usb_open_dev: inappropriate permissions
// A single USB read waits at most this long for the chip's next packet; the
// chip sends one every latency-timer period, so this only bounds a stall.
const int kUsbReadTimeoutMs = 50;

void SleepMs(uint32_t ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Rounds up, so that 0 means the end has been reached: with 0.3 ms left it returns 1, and a wait
// does not stop early.
int MsLeft(Clock::time_point end)
{
    auto left = end - Clock::now();
    if (left <= Clock::duration::zero())
        return 0;
    return int(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}
}  // namespace

// Everything that belongs to one loaded library. m_pApi holds such a record only after Load has
// succeeded, so the other methods take a non-null m_pApi as proof that the required functions and
// both contexts exist.
struct CFtdiApi {
    void* hLib = nullptr;
    void* hUsb = nullptr;
    void* pCtx = nullptr;      // the context that drives the open device
    void* pListCtx = nullptr;  // a second one for listing while a device is open
    // While this is 0, ApplyUsbTimeouts leaves the context's memory alone and the library's own
    // time-outs stay in force.
    int bCanSetTimeouts = 0;

    // dlsym checks no types, so each signature has to agree with the library's function by hand.
    void* (*pfnNew)() = nullptr;
    void (*pfnFree)(void*) = nullptr;
    int (*pfnFindAll)(void*, CFtdiListNode**, int, int) = nullptr;
    void (*pfnListFree2)(CFtdiListNode*) = nullptr;
    // Either of these two is enough; they take the same arguments, and ReadStrings prefers the
    // first.
    int (*pfnGetStrings2)(void*, void*, char*, int, char*, int, char*, int) = nullptr;
    int (*pfnGetStrings)(void*, void*, char*, int, char*, int, char*, int) = nullptr;
    int (*pfnOpenDev)(void*, void*) = nullptr;
    int (*pfnClose)(void*) = nullptr;
    int (*pfnReset)(void*) = nullptr;
    int (*pfnSetBaudrate)(void*, int) = nullptr;
    int (*pfnSetLineProperty)(void*, int, int, int) = nullptr;
    int (*pfnSetFlowCtrl)(void*, int) = nullptr;
    int (*pfnSetLatencyTimer)(void*, unsigned char) = nullptr;
    int (*pfnTciflush)(void*) = nullptr;
    int (*pfnPurgeRx)(void*) = nullptr;
    int (*pfnReadData)(void*, unsigned char*, int) = nullptr;
    int (*pfnWriteData)(void*, const unsigned char*, int) = nullptr;
    CFtdiVersion (*pfnVersion)() = nullptr;

    // From libusb-1.0, which libftdi1 brings along; optional.
    int (*pfnUsbOpen)(void*, void**) = nullptr;
    void (*pfnUsbClose)(void*) = nullptr;
    uint8_t (*pfnUsbBus)(void*) = nullptr;
    uint8_t (*pfnUsbAddress)(void*) = nullptr;
};

namespace {
// A missing symbol or a null library gives a null pointer, not an error; Load judges afterwards
// which functions it can do without.
template <typename T>
void Resolve(void* hLib, const char* pszName, T& pfn)
{
    pfn = reinterpret_cast<T>(hLib ? dlsym(hLib, pszName) : nullptr);
}

// The contexts go first, because pfnFree is code inside the library that dlclose may unmap. A
// partly filled record is fine: Load makes contexts only once pfnFree is known to be there.
void Release(CFtdiApi& api)
{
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
    api.hUsb = api.hLib = nullptr;
}
}  // namespace

std::unique_ptr<CDriver> CreateFtdiDriver(const QString& strSerial, CTickClock* pClock)
{
    return std::make_unique<CFtdiDriver>(strSerial, pClock);
}

CFtdiDriver::CFtdiDriver(const QString& strSerial, CTickClock* pClock)
    : m_strFixedSerial(strSerial), m_pClock(pClock)
{
    // Only the name is settled here, an empty variable counting as unset; the library itself waits
    // for Load.
    const char* psz = std::getenv("KVPC_FTDI_LIBRARY");
    m_strLibrary = QString::fromLocal8Bit(psz && *psz ? psz : "libftdi1.so.2");
}

// Each id is padded to four hexadecimal digits: vendor 0x403 with products 0x6001 and 0x6015 would
// read "0403:6001/6015".
QString FtdiProductsText()
{
    QStringList ids;
    for (int n : kFtdiProductIds)
        ids << QStringLiteral("%1").arg(n, 4, 16, QLatin1Char('0'));
    return QStringLiteral("%1:%2").arg(kFtdiVendorId, 4, 16, QLatin1Char('0')).arg(ids.join(QLatin1Char('/')));
}

// Opens the library and lets go of it at once, leaving the driver unloaded. A 1 says that the
// library can be loaded, not that Load would find every function or get its contexts.
int CFtdiDriver::CanLoadLibrary() const
{
    if (m_pApi)
        return 1;
    void* h = dlopen(QFile::encodeName(m_strLibrary).constData(), RTLD_LAZY | RTLD_LOCAL);
    if (!h)
        return 0;
    dlclose(h);
    return 1;
}

CFtdiDriver::~CFtdiDriver()
{
    Unload();
}

int CFtdiDriver::CanSetUsbTimeouts() const
{
    return m_pApi ? m_pApi->bCanSetTimeouts : 0;
}

// The record is built in a local and handed to m_pApi at the very end, so a failed Load leaves the
// driver unloaded. CFtdiApi has no destructor that closes its handles, so a way out after dlopen
// has to go through Release.
int CFtdiDriver::Load()
{
    if (m_pApi)
        return 1;
    const QByteArray byName = QFile::encodeName(m_strLibrary);
    void* hLib = dlopen(byName.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!hLib)
        return 0;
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
    Resolve(hLib, "ftdi_tciflush", api.pfnTciflush);
    Resolve(hLib, "ftdi_usb_purge_rx_buffer", api.pfnPurgeRx);
    Resolve(hLib, "ftdi_read_data", api.pfnReadData);
    Resolve(hLib, "ftdi_write_data", api.pfnWriteData);
    Resolve(hLib, "ftdi_get_library_version", api.pfnVersion);
    // Reading the strings and purging can each be done by either of two functions, so one of each
    // pair will do. The version function is not required; without it the USB time-outs are just
    // left alone.
    const bool bComplete = api.pfnNew && api.pfnFree && api.pfnFindAll && api.pfnListFree2 &&
                           (api.pfnGetStrings2 || api.pfnGetStrings) && api.pfnOpenDev &&
                           api.pfnClose && api.pfnReset && api.pfnSetBaudrate &&
                           api.pfnSetLineProperty && api.pfnSetFlowCtrl &&
                           api.pfnSetLatencyTimer && (api.pfnTciflush || api.pfnPurgeRx) &&
                           api.pfnReadData && api.pfnWriteData;
    if (!bComplete) {
        Release(api);
        return 0;
    }
    // Fails when libusb finds no USB file system to work on.
    api.pCtx = api.pfnNew();
    api.pListCtx = api.pfnNew();
    if (!api.pCtx || !api.pListCtx) {
        Release(api);
        return 0;
    }
    // Set the USB time-outs in the context only where its leading fields are
    // where libftdi1 puts them: a fresh context holds no device and the
    // library's 5000 ms defaults there.
    const auto* pHead = static_cast<const CFtdiContextHead*>(api.pCtx);
    if (api.pfnVersion && api.pfnVersion().nMajor == 1 && pHead->pUsbDev == nullptr &&
        pHead->nUsbReadTimeout == 5000 && pHead->nUsbWriteTimeout == 5000)
        api.bCanSetTimeouts = 1;
    // libusb is loaded already as libftdi1's dependency; only borrow it.
    api.hUsb = dlopen("libusb-1.0.so.0", RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    // hUsb is null when libusb is not loaded under this name; all four pointers then become null
    // and the driver works without them.
    Resolve(api.hUsb, "libusb_open", api.pfnUsbOpen);
    Resolve(api.hUsb, "libusb_close", api.pfnUsbClose);
    Resolve(api.hUsb, "libusb_get_bus_number", api.pfnUsbBus);
    Resolve(api.hUsb, "libusb_get_device_address", api.pfnUsbAddress);
    // A handle that could not be closed again must not be opened, so a non-null pfnUsbOpen stands
    // for the pair.
    if (!api.pfnUsbOpen || !api.pfnUsbClose)
        api.pfnUsbOpen = nullptr;
    m_pApi = std::move(pApi);
    return 1;
}

// The device is closed while its context still exists; Release then frees the context. A second
// call finds m_pApi null and does nothing, so the destructor can call this at any time.
void CFtdiDriver::Unload()
{
    if (!m_pApi)
        return;
    if (m_bOpen)
        Close();
    Release(*m_pApi);
    m_pApi.reset();
}

// Calls f for each device, going through the product ids in the order of kFtdiProductIds, until f
// returns true. The list is freed after the walk, so f must not keep pDev. A search that fails for
// one product id does not keep the others from being tried.
template <typename F>
void CFtdiDriver::ForEachDevice(void* pCtx, F f)
{
    for (int nProduct : kFtdiProductIds) {
        CFtdiListNode* pList = nullptr;
        if (m_pApi->pfnFindAll(pCtx, &pList, kVendor, nProduct) < 0) {
            if (pList)
                m_pApi->pfnListFree2(pList);
            continue;
        }
        bool bStop = false;
        for (CFtdiListNode* p = pList; p && !bStop; p = p->pNext)
            bStop = f(p->pDev, nProduct);
        if (pList)
            m_pApi->pfnListFree2(pList);
        if (bStop)
            return;
    }
}

// With libusb's functions this is the device node, such as /dev/bus/usb/001/007 for bus 1 and
// address 7. Without them it is only the pair of ids, which devices of one product share.
QString CFtdiDriver::PlaceOf(void* pDev, int nProduct) const
{
    if (m_pApi->pfnUsbBus && m_pApi->pfnUsbAddress)
        return QStringLiteral("/dev/bus/usb/%1/%2")
            .arg(int(m_pApi->pfnUsbBus(pDev)), 3, 10, QLatin1Char('0'))
            .arg(int(m_pApi->pfnUsbAddress(pDev)), 3, 10, QLatin1Char('0'));
    return QStringLiteral("FTDI %1:%2")
        .arg(kVendor, 4, 16, QLatin1Char('0'))
        .arg(nProduct, 4, 16, QLatin1Char('0'));
}

// Returns 1 with the strings filled in, or 0 with both cleared. bDenied becomes 1 only when a
// trial open was refused for lack of rights; a 0 there can also mean that the cause is unknown.
int CFtdiDriver::ReadStrings(void* pCtx, void* pDev, QString& strSerial, QString& strProduct,
                             int& bDenied)
{
    char szProduct[128] = {};
    char szSerial[128] = {};
    bDenied = 0;
    auto pfn = m_pApi->pfnGetStrings2 ? m_pApi->pfnGetStrings2 : m_pApi->pfnGetStrings;
    // The null buffer of length 0 leaves out the manufacturer's name, which is not needed.
    if (pfn(pCtx, pDev, nullptr, 0, szProduct, int(sizeof szProduct), szSerial,
            int(sizeof szSerial)) == 0) {
        // Ends the texts inside their buffers even if one was filled to the last byte, so at most
        // 127 characters are read.
        szProduct[sizeof szProduct - 1] = 0;
        szSerial[sizeof szSerial - 1] = 0;
        strProduct = QString::fromLatin1(szProduct);
        strSerial = QString::fromLatin1(szSerial);
        return 1;
    }
    strProduct.clear();
    strSerial.clear();
    // The strings need the device opened; find out whether that failed for
    // lack of permission.
    if (m_pApi->pfnUsbOpen) {
        void* hDev = nullptr;
        int r = m_pApi->pfnUsbOpen(pDev, &hDev);
        // The handle served only as a probe and is given back at once.
        if (r == 0)
            m_pApi->pfnUsbClose(hDev);
        else if (r == kLibusbErrorAccess)
            bDenied = 1;
    }
    return 0;
}

void CFtdiDriver::ApplyUsbTimeouts()
{
    if (!m_pApi->bCanSetTimeouts)
        return;
    auto* pHead = static_cast<CFtdiContextHead*>(m_pApi->pCtx);
    pHead->nUsbReadTimeout = kUsbReadTimeoutMs;
    // libusb takes 0 as "wait without limit", so 0 is raised to 1 ms; values above INT_MAX are cut
    // so that the int cannot turn negative. The caller's read time-out is not used here, because
    // Read keeps it itself across several short USB reads.
    pHead->nUsbWriteTimeout = int(std::clamp<uint32_t>(m_dwWriteTimeout, 1, INT_MAX));
}

// Sets 9600 baud, 8 data bits, one stop bit, no parity and no flow control. The latency timer is
// how long the chip holds back a part-filled packet, so 2 ms lets single bytes through quickly.
// The first setting that fails ends the sequence.
int CFtdiDriver::ApplyLineSettings()
{
    void* pCtx = m_pApi->pCtx;
    if (m_pApi->pfnSetBaudrate(pCtx, 9600) < 0 ||
        m_pApi->pfnSetLineProperty(pCtx, 8 /* BITS_8 */, 0 /* STOP_BIT_1 */, 0 /* NONE */) < 0 ||
        m_pApi->pfnSetFlowCtrl(pCtx, 0x0 /* SIO_DISABLE_FLOW_CTRL */) < 0 ||
        m_pApi->pfnSetLatencyTimer(pCtx, 2) < 0)
        return DRV_IO_ERROR;
    return DRV_OK;
}

// Opens pDev on the driving context and keeps the outcome for later messages. Whatever was open
// before must be closed already; both callers see to that.
int CFtdiDriver::OpenDevice(void* pDev, int nProduct, const QString& strSerial)
{
    // Without the device's bus address the place is the same for every
    // device of a product id; then remember nothing.
    const QString strPlace = (m_pApi->pfnUsbBus && m_pApi->pfnUsbAddress) ? PlaceOf(pDev, nProduct)
                                                                          : QString();
    int r = m_pApi->pfnOpenDev(m_pApi->pCtx, pDev);
    if (r < 0) {
        // A refusal is filed under the device's node, where ListDevices and LastOpenFault find it.
        // Any other error, or a refusal without a known node, replaces the last failure text.
        if (r == kFtdiPermissionError && !strPlace.isEmpty())
            m_setDenied.insert(strPlace);
        else
            m_strLastFailure = QStringLiteral("ftdi:%1: cannot be opened (libftdi1 error %2)")
                                   .arg(PlaceOf(pDev, nProduct))
                                   .arg(r);
        return DRV_DEVICE_NOT_OPENED;
    }
    m_bOpen = 1;
    m_bFailed = 0;
    // Bytes of an earlier connection must not be read as this device's.
    m_nRxStart = m_nRxCount = 0;
    ApplyUsbTimeouts();
    // The device counts as open by now, so a failure here has to close it and take m_bOpen back.
    if (ApplyLineSettings() != DRV_OK) {
        m_pApi->pfnClose(m_pApi->pCtx);
        m_bOpen = 0;
        return DRV_DEVICE_NOT_OPENED;
    }
    // Success lifts an earlier refusal of this node; refusals of other nodes stay on record.
    m_setDenied.remove(strPlace);
    m_strLastFailure.clear();
    m_strOpenSerial = strSerial;
    return DRV_OK;
}

int CFtdiDriver::OpenBySerial(const char* pszSerial)
{
    if (!m_pApi)
        return DRV_DEVICE_NOT_OPENED;
    // Every open starts by closing what is open, so a failed one leaves
    // nothing open.
    if (m_bOpen)
        Close();
    // A serial number fixed by the device string wins over the argument: a driver made for
    // "ftdi:KVUSB100" looks for that converter whatever the caller asks for.
    const QByteArray byTarget =
        m_strFixedSerial.isEmpty() ? QByteArray(pszSerial ? pszSerial : "") : m_strFixedSerial.toLatin1();
    // An empty target would match a device whose serial number reads as empty.
    if (byTarget.isEmpty())
        return DRV_INVALID_PARAMETER;
    int nResult = DRV_DEVICE_NOT_FOUND;
    ForEachDevice(m_pApi->pCtx, [&](void* pDev, int nProduct) {
        QString strSerial, strProduct;
        int bDenied = 0;
        // A device that cannot be read cannot be compared. If access was refused it may be the one
        // wanted, so the result changes from "not found" to "not opened"; the search goes on, and
        // a later match replaces that result.
        if (!ReadStrings(m_pApi->pCtx, pDev, strSerial, strProduct, bDenied)) {
            if (bDenied)
                nResult = DRV_DEVICE_NOT_OPENED;
            return false;
        }
        if (strSerial.toLatin1() != byTarget)
            return false;
        nResult = OpenDevice(pDev, nProduct, strSerial);
        // Only a successful open ends the walk; after a failed one, another device with the same
        // serial number still gets its chance.
        return nResult == DRV_OK;
    });
    if (nResult == DRV_DEVICE_NOT_FOUND && !m_strFixedSerial.isEmpty())
        m_strLastFailure = QStringLiteral("ftdi:%1: no converter with this serial number is attached")
                               .arg(m_strFixedSerial);
    return nResult;
}

int CFtdiDriver::OpenByIndex(int nIndex)
{
    if (!m_pApi)
        return DRV_DEVICE_NOT_OPENED;
    if (m_bOpen)
        Close();
    // With a fixed serial number the driver acts as if that converter were the only one, at index
    // 0. The null argument is not used, since OpenBySerial takes the fixed number.
    if (!m_strFixedSerial.isEmpty())
        return nIndex == 0 ? OpenBySerial(nullptr) : DRV_DEVICE_NOT_FOUND;
    int nResult = DRV_DEVICE_NOT_FOUND;
    int i = 0;
    ForEachDevice(m_pApi->pCtx, [&](void* pDev, int nProduct) {
        // The count runs on across product ids: with two devices of the first id and one of the
        // second, index 2 is the last of them. A negative index matches nothing and gives
        // DRV_DEVICE_NOT_FOUND.
        if (i++ != nIndex)
            return false;
        QString strSerial, strProduct;
        int bDenied = 0;
        // A failed read does not stop the open; the serial number stays empty and Describe then
        // says just "ftdi".
        ReadStrings(m_pApi->pCtx, pDev, strSerial, strProduct, bDenied);
        nResult = OpenDevice(pDev, nProduct, strSerial);
        return true;
    });
    return nResult;
}

int CFtdiDriver::ListDevices(CDriverList& list)
{
    list = CDriverList();
    if (!m_pApi)
        return DRV_OTHER_ERROR;
    // The driving context reads strings through its open device when it has
    // one, so list with the spare context then.
    void* pCtx = m_bOpen ? m_pApi->pListCtx : m_pApi->pCtx;
    uint32_t dwCount = 0;
    ForEachDevice(pCtx, [&](void* pDev, int nProduct) {
        // Counting goes on after both places are filled: three devices give a dwCount of 3 with
        // two descriptions, so a reader of the list has to stop at two.
        if (dwCount < 2) {
            QString strSerial, strProduct;
            int bDenied = 0;
            int bStrings = ReadStrings(pCtx, pDev, strSerial, strProduct, bDenied);
            // An open that was refused earlier counts as well, even when this reading gave no sign
            // of a refusal.
            if (bDenied || m_setDenied.contains(PlaceOf(pDev, nProduct)))
                list.strDescription[dwCount] = DeniedDescription(PlaceOf(pDev, nProduct));
            else if (bStrings && !strProduct.isEmpty())
                list.strDescription[dwCount] = LimitUtf8(strProduct);
            else
                list.strDescription[dwCount] = LimitUtf8(PlaceOf(pDev, nProduct));
        }
        ++dwCount;
        return false;
    });
    list.dwCount = dwCount;
    return DRV_OK;
}

// Marks the device as failed, so that CheckUsable turns later calls away without touching it.
// OpenDevice and Close clear the mark.
int CFtdiDriver::Fail()
{
    m_bFailed = 1;
    return DRV_IO_ERROR;
}

// Tells "nothing open" from "open but failed": the first gives DRV_INVALID_HANDLE, the second
// DRV_IO_ERROR.
int CFtdiDriver::CheckUsable() const
{
    if (!m_pApi || !m_bOpen)
        return DRV_INVALID_HANDLE;
    if (m_bFailed)
        return DRV_IO_ERROR;
    return DRV_OK;
}

// Adds what the device has to the unread bytes, which are the m_nRxCount bytes from m_nRxStart on.
// DRV_OK does not promise new data, so callers look at m_nRxCount. The call can block for as long
// as one USB read may take.
int CFtdiDriver::Fill()
{
    const int nSize = int(sizeof m_byRx);
    // Asks for no more than the free room, so unread bytes are never overwritten; with a full
    // buffer nothing is read.
    int nWant = std::min(512, nSize - m_nRxCount);
    if (nWant <= 0)
        return DRV_OK;
    // Moves the unread bytes to the front when the tail is too short. In a buffer of 4096 bytes,
    // start 3800, count 100 and 512 wanted would end at 4412; after the move they end at 612. The
    // areas can overlap, hence memmove.
    if (m_nRxStart + m_nRxCount + nWant > nSize) {
        std::memmove(m_byRx, m_byRx + m_nRxStart, size_t(m_nRxCount));
        m_nRxStart = 0;
    }
    int r = m_pApi->pfnReadData(m_pApi->pCtx, m_byRx + m_nRxStart + m_nRxCount, nWant);
    // Silence on the line is no fault, so a time-out must not mark the device as failed.
    if (r == kLibusbErrorTimeout)
        return DRV_OK;
    if (r < 0)
        return Fail();  // unplugged or broken
    // Keeps the count within the room asked for, whatever number comes back.
    m_nRxCount += std::min(r, nWant);
    return DRV_OK;
}

int CFtdiDriver::ResetDevice()
{
    int nStatus = CheckUsable();
    if (nStatus != DRV_OK)
        return nStatus;
    if (m_pApi->pfnReset(m_pApi->pCtx) < 0)
        return Fail();
    // Bytes from before the reset are dropped, and the line settings are made again so that the
    // port is as it was after the open.
    m_nRxStart = m_nRxCount = 0;
    if (ApplyLineSettings() != DRV_OK)
        return Fail();
    return DRV_OK;
}

int CFtdiDriver::PurgeReceive()
{
    int nStatus = CheckUsable();
    if (nStatus != DRV_OK)
        return nStatus;
    // Old bytes can sit in this buffer as well as in the chip, so both are emptied; otherwise Read
    // would still hand out data from before the purge.
    m_nRxStart = m_nRxCount = 0;
    // ftdi_tciflush is the receive purge of libftdi1 1.5; older releases only
    // have ftdi_usb_purge_rx_buffer.
    int r = m_pApi->pfnTciflush ? m_pApi->pfnTciflush(m_pApi->pCtx)
                                : m_pApi->pfnPurgeRx(m_pApi->pCtx);
    return r < 0 ? Fail() : DRV_OK;
}

int CFtdiDriver::SetTimeouts(uint32_t dwReadMs, uint32_t dwWriteMs)
{
    // The values are kept even when nothing is open: the call then returns DRV_INVALID_HANDLE, but
    // the next open works with them.
    m_dwReadTimeout = dwReadMs;
    m_dwWriteTimeout = dwWriteMs;
    if (!m_pApi || !m_bOpen)
        return DRV_INVALID_HANDLE;
    ApplyUsbTimeouts();
    return DRV_OK;
}

// Fetches from the device before counting, so bytes that have just arrived are included and a
// broken connection shows up here.
int CFtdiDriver::GetQueueStatus(uint32_t& dwRx)
{
    dwRx = 0;
    int nStatus = CheckUsable();
    if (nStatus == DRV_OK)
        nStatus = Fill();
    if (nStatus != DRV_OK)
        return nStatus;
    dwRx = uint32_t(m_nRxCount);
    return DRV_OK;
}

int CFtdiDriver::GetStatus(uint32_t& dwRx, uint32_t& dwTx, uint32_t& dwEvent)
{
    // Writes complete before Write returns, so nothing is ever left to send.
    dwTx = 0;
    dwEvent = 0;
    return GetQueueStatus(dwRx);
}

int CFtdiDriver::Read(uint8_t& by, uint32_t& dwTransferred)
{
    dwTransferred = 0;
    int nStatus = CheckUsable();
    if (nStatus != DRV_OK)
        return nStatus;
    const auto end = Clock::now() + std::chrono::milliseconds(m_dwReadTimeout);
    // A buffered byte is handed out without touching the device. Otherwise Fill runs at least once
    // before the time is checked, so a read time-out of 0 still picks up what is waiting.
    while (m_nRxCount == 0) {
        if (Fill() != DRV_OK)
            return DRV_IO_ERROR;
        if (m_nRxCount > 0)
            break;
        if (MsLeft(end) <= 0)
            return DRV_OK;  // time-out: nothing transferred
        SleepMs(1);
    }
    by = m_byRx[m_nRxStart];
    ++m_nRxStart;
    // Starting again at the front once the buffer is empty gives the next Fill the full room
    // without moving anything.
    if (--m_nRxCount == 0)
        m_nRxStart = 0;
    dwTransferred = 1;
    return DRV_OK;
}

int CFtdiDriver::Write(uint8_t by, uint32_t& dwTransferred)
{
    dwTransferred = 0;
    int nStatus = CheckUsable();
    if (nStatus != DRV_OK)
        return nStatus;
    const auto end = Clock::now() + std::chrono::milliseconds(m_dwWriteTimeout);
    for (;;) {
        // There are three outcomes: 1 means sent, a negative result marks the device as failed,
        // and 0 is tried again. Running out of time returns DRV_IO_ERROR without that mark, so a
        // later write may still go through.
        int r = m_pApi->pfnWriteData(m_pApi->pCtx, &by, 1);
        if (r == 1) {
            dwTransferred = 1;
            return DRV_OK;
        }
        if (r < 0)
            return Fail();
        // Nothing taken: try again until the write time-out has passed.
        if (MsLeft(end) <= 0)
            return DRV_IO_ERROR;
        SleepMs(1);
    }
}

// Tests m_bOpen and not CheckUsable, because a failed device has to be closable too; closing also
// clears the failure.
int CFtdiDriver::Close()
{
    if (!m_pApi || !m_bOpen)
        return DRV_INVALID_HANDLE;
    m_pApi->pfnClose(m_pApi->pCtx);
    m_bOpen = 0;
    m_bFailed = 0;
    m_nRxStart = m_nRxCount = 0;
    m_strOpenSerial.clear();
    return DRV_OK;
}

// A received byte stays in the buffer for the next Read. A buffered byte ends the wait at once,
// and with ms at 0 the device is still asked once.
void CFtdiDriver::WaitReceive(uint32_t ms)
{
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (CheckUsable() == DRV_OK && m_nRxCount == 0) {
        if (Fill() != DRV_OK || m_nRxCount > 0)
            break;
        if (MsLeft(end) <= 0)
            return;
        SleepMs(1);
    }
    if (CheckUsable() != DRV_OK)
        SleepMs(uint32_t(MsLeft(end)));  // nothing will arrive; do not let the caller spin
}

// Works from stored state alone and touches no device. A library that is not loaded is the sole
// reason given; otherwise refusals come first, then the last failure, and "none attached" only
// when there is neither.
COpenFault CFtdiDriver::LastOpenFault() const
{
    COpenFault fault;
    if (!m_pApi) {
        fault.listReasons << QStringLiteral("ftdi: %1 cannot be loaded (Debian package libftdi1-2)").arg(m_strLibrary);
        return fault;
    }
    QStringList denied(m_setDenied.begin(), m_setDenied.end());
    // Sorting makes the lines, and the node picked below, independent of the set's own order.
    denied.sort();
    for (const QString& strPlace : denied)
        fault.listReasons << QStringLiteral("ftdi:%1: %2").arg(strPlace, QString::fromLocal8Bit(std::strerror(EACCES)));
    // OpenDevice files only places built from bus and address, so this is a real node path that
    // AccessAdvice can look up.
    if (!denied.isEmpty())
        fault.strDeniedNode = denied.first();
    if (!m_strLastFailure.isEmpty())
        fault.listReasons << m_strLastFailure;
    if (fault.listReasons.isEmpty())
        fault.listReasons << QStringLiteral("ftdi: no FTDI converter (%1) is attached").arg(FtdiProductsText());
    return fault;
}

// An open device is named by the serial number it reported, a closed one by the number fixed in
// the device string, if there is one.
QString CFtdiDriver::Describe() const
{
    if (m_bOpen)
        return m_strOpenSerial.isEmpty() ? QStringLiteral("ftdi")
                                         : QStringLiteral("ftdi:") + m_strOpenSerial;
    if (!m_strFixedSerial.isEmpty())
        return QStringLiteral("ftdi:") + m_strFixedSerial;
    return QStringLiteral("ftdi");
}
