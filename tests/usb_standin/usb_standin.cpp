// A libusb-1.0 stand-in for the tests: the calls libftdi1 makes, answered as
// FT232R converters answer them, so that the real libftdi1 and the ftdi
// backend above it run without USB. See usb_standin.h for the setup.
//
// The chip as emulated here:
// - vendor requests: reset and purges, modem control (DTR/RTS), flow
//   control, baud rate divisor, data characteristics, latency timer;
// - bulk OUT (endpoint 0x02): every byte goes to the serial side at once;
// - bulk IN (endpoint 0x81): packets of at most 64 bytes, each two modem
//   status bytes and up to 62 received bytes. A packet goes out when 62 bytes
//   are waiting, or when the latency timer (time since the last packet) has
//   run out, then with whatever is there, possibly nothing but the status.
//   A transfer ends with its first short packet, as on a real bus.
//
// Called from one thread at a time.
#include "usb_standin.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

// Exports functions under libusb's names and answers them from a table of emulated converters
// keyed by serial number. A setup string, from the environment or from a test's call, fills the
// table. Opening a converter opens its tty. Control requests then change its recorded line
// settings and counts, while bulk transfers move bytes between the caller's buffer and that tty,
// incoming ones by way of strFifo. Unplugging marks the table entry and keeps it, so pointers
// handed out earlier stay valid and later transfers report a missing device. The table is shared
// without a lock.
#define KV_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// These equal libusb's public error codes, because libftdi1 receives them as plain integers.
enum {
    kSuccess = 0,
    kErrorIo = -1,
    kErrorInvalidParam = -2,
    kErrorAccess = -3,
    kErrorNoDevice = -4,
    kErrorNotFound = -5,
    kErrorBusy = -6,
    kErrorTimeout = -7,
    kErrorPipe = -9,
    kErrorNotSupported = -12,
};

// libusb's descriptor structs, as its public header lays them out.
struct EndpointDescriptor {
    // libftdi1 is compiled against the real header and reads these fields by offset, so their
    // order and types must not change, even for fields nothing here uses.
    uint8_t bLength, bDescriptorType, bEndpointAddress, bmAttributes;
    uint16_t wMaxPacketSize;
    uint8_t bInterval, bRefresh, bSynchAddress;
    const unsigned char* extra;
    int extra_length;
};
struct InterfaceDescriptor {
    uint8_t bLength, bDescriptorType, bInterfaceNumber, bAlternateSetting, bNumEndpoints,
        bInterfaceClass, bInterfaceSubClass, bInterfaceProtocol, iInterface;
    const EndpointDescriptor* endpoint;
    const unsigned char* extra;
    int extra_length;
};
struct Interface {
    const InterfaceDescriptor* altsetting;
    int num_altsetting;
};
struct ConfigDescriptor {
    uint8_t bLength, bDescriptorType;
    uint16_t wTotalLength;
    uint8_t bNumInterfaces, bConfigurationValue, iConfiguration, bmAttributes, MaxPower;
    const Interface* interface;
    const unsigned char* extra;
    int extra_length;
};
struct DeviceDescriptor {
    uint8_t bLength, bDescriptorType;
    uint16_t bcdUSB;
    uint8_t bDeviceClass, bDeviceSubClass, bDeviceProtocol, bMaxPacketSize0;
    uint16_t idVendor, idProduct, bcdDevice;
    uint8_t iManufacturer, iProduct, iSerialNumber, bNumConfigurations;
};

// One bulk IN and one bulk OUT endpoint; bit 0x80 of the address marks IN. The packet size of 64
// must agree with kPacketSize, since the host finds the status bytes by counting in packets of
// that size.
const EndpointDescriptor kEndpoints[2] = {
    {7, 5, 0x81, 2, 64, 0, 0, 0, nullptr, 0},
    {7, 5, 0x02, 2, 64, 0, 0, 0, nullptr, 0},
};
const InterfaceDescriptor kInterfaceDesc = {9, 4, 0, 0, 2, 0xFF, 0xFF, 0xFF, 2, kEndpoints, nullptr, 0};
const Interface kInterface = {&kInterfaceDesc, 1};
// The total length of 32 is the sum of the descriptors it covers: 9 for the configuration, 9 for
// the interface and 7 for each of the two endpoints.
const ConfigDescriptor kConfig = {9, 2, 32, 1, 1, 0, 0xA0, 45, &kInterface, nullptr, 0};

const int kPacketSize = 64;
const int kChipBuffer = 256;  // the chip's receive buffer
const uint8_t kModemStatus = 0x31;  // CTS and DSR on
const uint8_t kLineStatus = 0x60;   // transmitter empty

// Monotonic time, so that setting the system clock can't stretch or cut short a timeout or the
// latency timer.
int64_t NowUs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

// The stats are part of the emulated state as well as a record: BulkIn takes its latency timer
// from stats.nLatencyMs, and the unplug limit is compared with stats.nOutBytes.
struct Device {
    std::string strSerial;
    std::string strTty;
    int nProduct = 0x6001;
    int nAddress = 0;
    int bListed = 0;
    int bDenied = 0;
    int bBusy = 0;
    int bGoneAtOpen = 0;
    int bUnplugged = 0;
    // A negative value means no limit.
    long nUnplugAfter = -1;
    int nFd = -1;
    std::string strFifo;  // received, not yet sent to the host
    int64_t nLastPacketUs = 0;
    KvUsbStandinStats stats{};
};

// Borrows the Device, which belongs to the Registry; handles on the same converter share its tty,
// buffer and counts.
struct Handle {
    Device* pDev;
};

// Entries are added and reset in place but not erased, which is what keeps Device pointers in
// lists and handles valid after a new setup.
struct Registry {
    std::map<std::string, std::unique_ptr<Device>> devices;
    int nNextAddress = 2;
    int bSetByCall = 0;
    std::string strLastEnv;
    int bEnvRead = 0;
};

Registry& Reg()
{
    static Registry r;
    return r;
}

void CloseSerialSide(Device& d)
{
    if (d.nFd >= 0)
        ::close(d.nFd);
    d.nFd = -1;
    d.strFifo.clear();
}

// Repeating this does no harm. The stats are left alone, so a test can still read them after the
// converter is gone.
void Unplug(Device& d)
{
    d.bUnplugged = 1;
    d.bListed = 0;
    CloseSerialSide(d);
}

// Splits the string at semicolons into converters and each of these at commas into the serial
// number and its options. "A,busy;B" gives A with bBusy set and B with the defaults.
void ApplySetup(const std::string& strSetup)
{
    Registry& reg = Reg();
    // Unplugging all of them first leaves those absent from the new string unplugged. It also
    // closes the descriptors, which the reset of each Device below would otherwise lose.
    for (auto& [name, pDev] : reg.devices)
        Unplug(*pDev);
    size_t nPos = 0;
    // The last entry has no semicolon, so nEnd becomes the size and nPos ends one past it, which
    // stops the loop. An empty string takes one pass, yields an empty entry and sets up nothing.
    while (nPos <= strSetup.size()) {
        size_t nEnd = strSetup.find(';', nPos);
        if (nEnd == std::string::npos)
            nEnd = strSetup.size();
        const std::string strEntry = strSetup.substr(nPos, nEnd - nPos);
        nPos = nEnd + 1;
        if (strEntry.empty())
            continue;
        std::vector<std::string> parts;
        size_t n = 0;
        while (n <= strEntry.size()) {
            size_t e = strEntry.find(',', n);
            if (e == std::string::npos)
                e = strEntry.size();
            parts.push_back(strEntry.substr(n, e - n));
            n = e + 1;
        }
        // Indexing the map creates a null pointer for a new serial number; only then is a new
        // address handed out.
        std::unique_ptr<Device>& pDev = reg.devices[parts[0]];
        if (!pDev) {
            pDev = std::make_unique<Device>();
            pDev->nAddress = reg.nNextAddress++;
        }
        Device& d = *pDev;
        // The address is carried over the reset, so a serial number named again keeps its place on
        // the bus while its options and counts start afresh.
        const int nAddress = d.nAddress;
        d = Device();
        d.nAddress = nAddress;
        d.strSerial = parts[0];
        d.bListed = 1;
        for (size_t i = 1; i < parts.size(); ++i) {
            const std::string& p = parts[i];
            const size_t eq = p.find('=');
            const std::string key = p.substr(0, eq);
            // Without an equals sign the whole part is the key. The test is needed because npos +
            // 1 wraps to 0 and would make the key its own value. Unknown keys are ignored.
            const std::string value = eq == std::string::npos ? std::string() : p.substr(eq + 1);
            if (key == "tty")
                d.strTty = value;
            else if (key == "denied")
                d.bDenied = 1;
            else if (key == "busy")
                d.bBusy = 1;
            else if (key == "gone")
                d.bGoneAtOpen = 1;
            else if (key == "unplug")
                d.nUnplugAfter = std::strtol(value.c_str(), nullptr, 10);
            else if (key == "product")
                d.nProduct = int(std::strtol(value.c_str(), nullptr, 16));
        }
        d.stats.nLatencyMs = 16;  // the chip's power-on value
    }
}

// The environment's setup, unless a test set one up by call.
void ReadEnvironment()
{
    Registry& reg = Reg();
    if (reg.bSetByCall)
        return;
    const char* psz = std::getenv("KVPC_USB_STANDIN");
    const std::string str = psz ? psz : "";
    // An unchanged string must not be applied again: that would unplug open converters and zero
    // their counts at each device listing. bEnvRead tells a first read of an empty string from no
    // read at all.
    if (reg.bEnvRead && str == reg.strLastEnv)
        return;
    reg.bEnvRead = 1;
    reg.strLastEnv = str;
    ApplySetup(str);
}

// Unplugged converters are found too; a null serial number is looked up as an empty one.
Device* Find(const char* pszSerial)
{
    auto it = Reg().devices.find(pszSerial ? pszSerial : "");
    return it == Reg().devices.end() ? nullptr : it->second.get();
}

int OpenSerialSide(Device& d)
{
    // Already open counts as success, as the descriptor outlives a handle. So does having no tty:
    // such a converter counts and discards what is written and receives nothing.
    if (d.nFd >= 0 || d.strTty.empty())
        return 1;
    // Non-blocking, because Pump reads until nothing is left and BulkOut keeps its own deadline; a
    // blocking descriptor would hang both.
    const int fd = ::open(d.strTty.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return 0;
    termios tio{};
    // Raw mode keeps the terminal layer from echoing or translating bytes. A path that is not a
    // terminal fails tcgetattr and is used as it is.
    if (::tcgetattr(fd, &tio) == 0) {
        ::cfmakeraw(&tio);
        tio.c_cflag |= CLOCAL | CREAD;
        ::tcsetattr(fd, TCSANOW, &tio);
    }
    d.nFd = fd;
    return 1;
}

// Moves what the serial side received into the chip's buffer.
void Pump(Device& d)
{
    if (d.nFd < 0)
        return;
    // Reads no more than the buffer has room for: with 200 bytes held, at most 56 are asked for,
    // and the rest waits in the tty.
    while (int(d.strFifo.size()) < kChipBuffer) {
        char buf[kChipBuffer];
        const ssize_t n = ::read(d.nFd, buf, size_t(kChipBuffer - int(d.strFifo.size())));
        // Nothing waiting, end of file and a read error all end the pumping alike, without an
        // error to the caller.
        if (n <= 0)
            return;
        d.strFifo.append(buf, size_t(n));
    }
}

void DropReceived(Device& d)
{
    // Bytes still waiting in the tty are pulled in first; clearing the buffer alone would let them
    // turn up after the purge.
    Pump(d);
    d.strFifo.clear();
}

void CountUnplugAfterWrite(Device& d)
{
    if (d.nUnplugAfter >= 0 && d.stats.nOutBytes >= d.nUnplugAfter)
        Unplug(d);
}

// Writes one byte at a time so that an unplug limit takes effect at the exact byte. With unplug=3,
// a write of 5 sends three, then returns kErrorNoDevice with *pnActual at 3; a write of exactly 3
// succeeds and the next one fails.
int BulkOut(Device& d, const unsigned char* data, int nLength, int* pnActual, unsigned nTimeout)
{
    *pnActual = 0;
    // A timeout of 0 means no limit, as in libusb.
    const int64_t nDeadline = nTimeout ? NowUs() + int64_t(nTimeout) * 1000 : INT64_MAX;
    for (int i = 0; i < nLength; ++i) {
        if (d.bUnplugged)
            return kErrorNoDevice;
        while (d.nFd >= 0) {
            const ssize_t n = ::write(d.nFd, data + i, 1);
            if (n == 1)
                break;
            if (n < 0 && errno != EAGAIN && errno != EINTR)
                return kErrorIo;
            const int64_t nLeft = nDeadline - NowUs();
            if (nLeft <= 0)
                return kErrorTimeout;
            // Rounded up to a whole millisecond, so that 400 µs left waits 1 ms and doesn't spin
            // on a zero timeout. One wait lasts at most a second, after which the write is tried
            // again.
            pollfd pfd{d.nFd, POLLOUT, 0};
            ::poll(&pfd, 1, int(std::min<int64_t>(nLeft / 1000 + 1, 1000)));
        }
        ++*pnActual;
        ++d.stats.nOutBytes;
        CountUnplugAfterWrite(d);
    }
    return kSuccess;
}

// Builds packets back to back in the caller's buffer. With 100 bytes waiting and room for 128, the
// first packet carries 62 and is full, so the transfer goes on; the other 38 wait for the latency
// timer, go out as a short packet of 40 and end it with *pnActual at 104.
int BulkIn(Device& d, unsigned char* data, int nLength, int* pnActual, unsigned nTimeout)
{
    *pnActual = 0;
    ++d.stats.nInTransfers;
    const int64_t nDeadline = nTimeout ? NowUs() + int64_t(nTimeout) * 1000 : INT64_MAX;
    int n = 0;
    for (;;) {
        if (d.bUnplugged)
            return kErrorNoDevice;
        // A packet needs room for its two status bytes; a buffer filled by full packets ends the
        // transfer here with success.
        if (nLength - n < 2)
            break;
        Pump(d);
        const int64_t nNow = NowUs();
        const int64_t nDue = d.nLastPacketUs + int64_t(d.stats.nLatencyMs) * 1000;
        if (int(d.strFifo.size()) >= kPacketSize - 2 || nNow >= nDue) {
            // The data is also limited by the room left after the status bytes; what doesn't fit
            // stays in strFifo for the next packet.
            const int nData = std::min({int(d.strFifo.size()), kPacketSize - 2, nLength - n - 2});
            data[n] = kModemStatus;
            data[n + 1] = kLineStatus;
            std::memcpy(data + n + 2, d.strFifo.data(), size_t(nData));
            d.strFifo.erase(0, size_t(nData));
            n += 2 + nData;
            // Each packet restarts the latency timer, including one with status alone.
            d.nLastPacketUs = nNow;
            if (nData == 0)
                ++d.stats.nStatusOnly;
            d.stats.nMaxPacketData = std::max(d.stats.nMaxPacketData, nData);
            if (2 + nData < kPacketSize)
                break;  // a short packet ends the transfer
            continue;
        }
        // Full packets already stored are still reported along with the timeout, since their bytes
        // have left strFifo.
        if (nNow >= nDeadline) {
            *pnActual = n;
            return kErrorTimeout;
        }
        // Sleeps until the timer or the deadline, whichever is first, and wakes early for new
        // bytes. Both lie ahead of nNow here, so the wait is positive. Without a tty no descriptor
        // is polled and this is a plain sleep.
        const int64_t nWait = std::min(nDue, nDeadline) - nNow;
        timespec ts{time_t(nWait / 1000000), long(nWait % 1000000) * 1000};
        pollfd pfd{d.nFd, POLLIN, 0};
        ::ppoll(&pfd, d.nFd >= 0 ? 1 : 0, &ts, nullptr);
    }
    *pnActual = n;
    return kSuccess;
}

// The baud rate an FT232R divisor gives (3 MHz over integer and eighths).
int BaudOf(int nValue, int nIndex)
{
    static const int kEighths[8] = {0, 4, 2, 1, 3, 5, 6, 7};
    const int nInteger = nValue & 0x3FFF;
    // The fraction code is bits 14 and 15 of the value plus bit 0 of the index, and the table
    // turns it into eighths. Value 0x4138 with index 0 has integer 312 and code 1, thus 4 eighths:
    // 24000000 / (2496 + 4) = 9600.
    const int nFraction = kEighths[((nValue >> 14) & 3) | ((nIndex & 1) << 2)];
    // Divisors 0 and 1 are special codes: the formula would divide by zero for the first and give
    // 3000000 for the second.
    if (nInteger == 0 && nFraction == 0)
        return 3000000;
    if (nInteger == 1 && nFraction == 0)
        return 2000000;
    return int(3000000LL * 8 / (nInteger * 8 + nFraction));
}

int VendorOut(Device& d, int nRequest, int nValue, int nIndex)
{
    KvUsbStandinStats& s = d.stats;
    switch (nRequest) {
    case 0:  // reset, purge
        if (nValue == 0) {
            ++s.nResets;
            DropReceived(d);
        } else if (nValue == 1) {
            // Only counted: written bytes go straight to the tty, so there is no transmit buffer
            // to empty.
            ++s.nPurgeTx;
        } else if (nValue == 2) {
            ++s.nPurgeRx;
            DropReceived(d);
        }
        return kSuccess;
    case 1:  // modem control: mask in the high byte, levels in the low byte
        ++s.nModemRequests;
        // Only lines whose mask bit is set change: 0x0101 switches DTR on and leaves RTS as it
        // was, 0x0200 switches RTS off.
        if (nValue & 0x100)
            s.bDtr = nValue & 1;
        if (nValue & 0x200)
            s.bRts = (nValue >> 1) & 1;
        return kSuccess;
    case 2:
        ++s.nFlowRequests;
        s.nFlowValue = nIndex & 0xFF00;
        return kSuccess;
    case 3:
        ++s.nBaudRequests;
        s.nBaudRate = BaudOf(nValue, nIndex);
        return kSuccess;
    case 4:
        ++s.nDataRequests;
        s.nDataValue = nValue;
        return kSuccess;
    case 9:
        // Zero is refused as a stalled request, so the timer stays within 1 to 255 ms. BulkIn uses
        // a new value from its next packet on.
        if ((nValue & 0xFF) == 0)
            return kErrorPipe;
        ++s.nLatencyRequests;
        s.nLatencyMs = nValue & 0xFF;
        return kSuccess;
    default:
        return kErrorPipe;
    }
}

// Returns the number of bytes stored, as a control read does in libusb, or a negative error;
// VendorOut returns 0 on success.
int VendorIn(Device& d, int nRequest, unsigned char* data, int nLength)
{
    switch (nRequest) {
    case 5:  // modem status
        if (nLength < 2)
            return kErrorPipe;
        data[0] = kModemStatus;
        data[1] = kLineStatus;
        return 2;
    case 10:  // latency timer
        if (nLength < 1)
            return kErrorPipe;
        data[0] = uint8_t(d.stats.nLatencyMs);
        return 1;
    default:
        return kErrorPipe;
    }
}

const char* ErrorName(int nCode)
{
    switch (nCode) {
    case kSuccess: return "LIBUSB_SUCCESS";
    case kErrorIo: return "LIBUSB_ERROR_IO";
    case kErrorInvalidParam: return "LIBUSB_ERROR_INVALID_PARAM";
    case kErrorAccess: return "LIBUSB_ERROR_ACCESS";
    case kErrorNoDevice: return "LIBUSB_ERROR_NO_DEVICE";
    case kErrorNotFound: return "LIBUSB_ERROR_NOT_FOUND";
    case kErrorBusy: return "LIBUSB_ERROR_BUSY";
    case kErrorTimeout: return "LIBUSB_ERROR_TIMEOUT";
    case kErrorPipe: return "LIBUSB_ERROR_PIPE";
    case kErrorNotSupported: return "LIBUSB_ERROR_NOT_SUPPORTED";
    default: return "LIBUSB_ERROR_OTHER";
    }
}

}  // namespace

// The tests' own calls.

KV_EXPORT void kvusb_standin_setup(const char* pszSetup)
{
    // From here on the environment is ignored for the rest of the process, so a later libusb_init
    // can't replace the test's setup.
    Reg().bSetByCall = 1;
    ApplySetup(pszSetup ? pszSetup : "");
}

KV_EXPORT int kvusb_standin_stats(const char* pszSerial, KvUsbStandinStats* pStats)
{
    ReadEnvironment();
    Device* p = Find(pszSerial);
    if (!p || !pStats)
        return 0;
    *pStats = p->stats;
    return 1;
}

KV_EXPORT void kvusb_standin_unplug(const char* pszSerial)
{
    if (Device* p = Find(pszSerial))
        Unplug(*p);
}

// libusb-1.0.

KV_EXPORT int libusb_init(void** ppCtx)
{
    ReadEnvironment();
    // The context is a mere token to be non-null and freed by libusb_exit; the converters don't
    // depend on it and outlive it.
    if (ppCtx)
        *ppCtx = std::malloc(1);
    return kSuccess;
}

KV_EXPORT void libusb_exit(void* pCtx)
{
    std::free(pCtx);
}

KV_EXPORT long libusb_get_device_list(void*, Device*** pppList)
{
    ReadEnvironment();
    std::vector<Device*> listed;
    for (auto& [name, pDev] : Reg().devices)
        if (pDev->bListed)
            listed.push_back(pDev.get());
    // The map is ordered by serial number; sorting by address lists converters in the order they
    // were first set up.
    std::sort(listed.begin(), listed.end(), [](Device* a, Device* b) { return a->nAddress < b->nAddress; });
    // The extra zeroed element is the null pointer that ends a libusb device list; the returned
    // count leaves it out.
    auto** ppList = static_cast<Device**>(std::calloc(listed.size() + 1, sizeof(Device*)));
    if (!ppList)
        return kErrorIo;
    std::copy(listed.begin(), listed.end(), ppList);
    *pppList = ppList;
    return long(listed.size());
}

KV_EXPORT void libusb_free_device_list(Device** ppList, int)
{
    std::free(ppList);
}

// No counting is needed, as the Registry owns the devices and the caller's references don't affect
// their lifetime.
KV_EXPORT Device* libusb_ref_device(Device* p)
{
    return p;
}

KV_EXPORT void libusb_unref_device(Device*) {}

KV_EXPORT uint8_t libusb_get_bus_number(Device*)
{
    return 1;
}

KV_EXPORT uint8_t libusb_get_device_address(Device* p)
{
    return uint8_t(p->nAddress);
}

// Device release 0x0600 is what libftdi1 recognises an FT232R by. The string indexes 1, 2 and 3
// must match those answered by libusb_get_string_descriptor_ascii.
KV_EXPORT int libusb_get_device_descriptor(Device* p, DeviceDescriptor* pDesc)
{
    *pDesc = DeviceDescriptor{18, 1, 0x0200, 0, 0, 0, 8, 0x0403, uint16_t(p->nProduct), 0x0600, 1, 2, 3, 1};
    return kSuccess;
}

KV_EXPORT int libusb_get_config_descriptor(Device*, uint8_t nIndex, const ConfigDescriptor** ppConfig)
{
    if (nIndex != 0)
        return kErrorNotFound;
    *ppConfig = &kConfig;
    return kSuccess;
}

KV_EXPORT void libusb_free_config_descriptor(const ConfigDescriptor*) {}

KV_EXPORT int libusb_open(Device* p, Handle** ppHandle)
{
    if (p->bUnplugged || p->bGoneAtOpen) {
        // Also takes a converter marked as gone off the list, so the next listing no longer shows
        // it.
        Unplug(*p);
        return kErrorNoDevice;
    }
    if (p->bDenied)
        return kErrorAccess;
    if (!OpenSerialSide(*p))
        return kErrorIo;
    ++p->stats.nOpens;
    *ppHandle = new Handle{p};
    return kSuccess;
}

KV_EXPORT void libusb_close(Handle* h)
{
    // The tty stays open until the converter is unplugged or set up again, so bytes arriving
    // between two opens are kept.
    delete h;
}

KV_EXPORT int libusb_get_configuration(Handle* h, int* pnConfig)
{
    if (h->pDev->bUnplugged)
        return kErrorNoDevice;
    *pnConfig = 1;
    return kSuccess;
}

KV_EXPORT int libusb_set_configuration(Handle* h, int)
{
    return h->pDev->bUnplugged ? kErrorNoDevice : kSuccess;
}

KV_EXPORT int libusb_claim_interface(Handle* h, int)
{
    if (h->pDev->bUnplugged)
        return kErrorNoDevice;
    return h->pDev->bBusy ? kErrorBusy : kSuccess;
}

KV_EXPORT int libusb_release_interface(Handle* h, int)
{
    return h->pDev->bUnplugged ? kErrorNoDevice : kSuccess;
}

// No kernel driver is bound to an emulated converter.
KV_EXPORT int libusb_detach_kernel_driver(Handle*, int)
{
    // libftdi1 checks errno after a failed detach and takes ENODATA to mean that no driver was
    // attached, so opening goes on.
    errno = ENODATA;
    return kErrorNotFound;
}

KV_EXPORT int libusb_set_auto_detach_kernel_driver(Handle*, int)
{
    return kSuccess;
}

KV_EXPORT int libusb_get_string_descriptor_ascii(Handle* h, uint8_t nIndex, unsigned char* data, int nLength)
{
    if (h->pDev->bUnplugged)
        return kErrorNoDevice;
    const std::string str = nIndex == 1 ? "FTDI" : nIndex == 2 ? "FT232R USB UART"
                          : nIndex == 3 ? h->pDev->strSerial : std::string();
    if (nIndex < 1 || nIndex > 3 || nLength <= 0)
        return kErrorInvalidParam;
    // Leaves room for the terminating zero, which the returned length doesn't count: a buffer of 8
    // gets 7 characters.
    const int n = std::min(int(str.size()), nLength - 1);
    std::memcpy(data, str.data(), size_t(n));
    data[n] = 0;
    return n;
}

KV_EXPORT int libusb_control_transfer(Handle* h, uint8_t nType, uint8_t nRequest, uint16_t nValue,
                                      uint16_t nIndex, unsigned char* data, uint16_t nLength, unsigned)
{
    Device& d = *h->pDev;
    if (d.bUnplugged)
        return kErrorNoDevice;
    if (nType == 0x40)
        return VendorOut(d, nRequest, nValue, nIndex);
    if (nType == 0xC0)
        return VendorIn(d, nRequest, data, nLength);
    return kErrorPipe;
}

KV_EXPORT int libusb_bulk_transfer(Handle* h, unsigned char nEndpoint, unsigned char* data, int nLength,
                                   int* pnActual, unsigned nTimeout)
{
    int nActual = 0;
    // The top bit of the endpoint address gives the direction. The count goes through a local, so
    // the caller may pass null, and it is handed over on failure too.
    const int r = (nEndpoint & 0x80) ? BulkIn(*h->pDev, data, nLength, &nActual, nTimeout)
                                     : BulkOut(*h->pDev, data, nLength, &nActual, nTimeout);
    if (pnActual)
        *pnActual = nActual;
    return r;
}

KV_EXPORT const char* libusb_error_name(int nCode)
{
    return ErrorName(nCode);
}

// The asynchronous interface: libftdi1 links it, the ftdi backend never uses it.
KV_EXPORT void* libusb_alloc_transfer(int)
{
    // Null is libusb's answer for a failed allocation, so an asynchronous transfer ends before
    // anything is submitted.
    return nullptr;
}

KV_EXPORT void libusb_free_transfer(void*) {}

KV_EXPORT int libusb_submit_transfer(void*)
{
    return kErrorNotSupported;
}

KV_EXPORT int libusb_cancel_transfer(void*)
{
    return kErrorNotFound;
}

KV_EXPORT int libusb_handle_events_timeout(void*, void*)
{
    return kSuccess;
}

KV_EXPORT int libusb_handle_events_timeout_completed(void*, void*, int*)
{
    return kSuccess;
}
