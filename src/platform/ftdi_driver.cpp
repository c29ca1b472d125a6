#include "platform/ftdi_driver.h"

#include "platform/device_description.h"
#include "platform/ftdi_library.h"
#include "platform/translation.h"

#include <QFile>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <dlfcn.h>

namespace {
using Clock = std::chrono::steady_clock;

const int kVendor = kFtdiVendorId;
// ftdi_usb_open_dev's own codes for what it ran into.
const int kFtdiSetConfigFailed = -3;
const int kFtdiUsbOpenFailed = -4;
const int kFtdiClaimFailed = -5;
const int kFtdiPermissionError = -8;
// A queue count with nothing buffered asks the chip once: it answers within
// its latency timer (1 ms), so a longer wait only means it is stalled.
const int kUsbPollTimeoutMs = 2;
// A read or a wait for a byte asks in USB reads of at most this long.
const int kUsbReadTimeoutMs = 50;
// How the wait before the first look for a reply follows the replies.
const std::chrono::microseconds kReplyWaitStepUp(200);
const std::chrono::microseconds kReplyWaitStepDown(50);
const std::chrono::microseconds kReplyWaitMax(3000);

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

int CFtdiDriver::Load()
{
    if (m_pApi)
        return 1;
    m_pApi = LoadFtdiApi(m_strLibrary);
    return m_pApi ? 1 : 0;
}

void CFtdiDriver::Unload()
{
    if (!m_pApi)
        return;
    if (m_bOpen)
        Close();
    ReleaseFtdiApi(*m_pApi);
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

int CFtdiDriver::ProbeUsbOpen(void* pDev) const
{
    if (!m_pApi->pfnUsbOpen)
        return 0;
    void* hDev = nullptr;
    const int r = m_pApi->pfnUsbOpen(pDev, &hDev);
    if (r == 0)
        m_pApi->pfnUsbClose(hDev);
    return r;
}

int CFtdiDriver::ReadStrings(void* pCtx, void* pDev, QString& strSerial, QString& strProduct,
                             int& nUsbError)
{
    char szProduct[128] = {};
    char szSerial[128] = {};
    nUsbError = 0;
    auto pfn = m_pApi->pfnGetStrings2 ? m_pApi->pfnGetStrings2 : m_pApi->pfnGetStrings;
    if (pfn(pCtx, pDev, nullptr, 0, szProduct, int(sizeof szProduct), szSerial,
            int(sizeof szSerial)) == 0) {
        szProduct[sizeof szProduct - 1] = 0;
        szSerial[sizeof szSerial - 1] = 0;
        strProduct = QString::fromLatin1(szProduct);
        strSerial = QString::fromLatin1(szSerial);
        return 1;
    }
    strProduct.clear();
    strSerial.clear();
    // The strings need the device opened; find out why that failed.
    nUsbError = ProbeUsbOpen(pDev);
    return 0;
}

int CFtdiDriver::ApplyLineSettings(int bWithBaudRate)
{
    // libftdi1's open has just set 9600 baud; after a reset of an open device
    // it is set again with the rest.
    void* pCtx = m_pApi->pCtx;
    int r = bWithBaudRate ? m_pApi->pfnSetBaudrate(pCtx, 9600) : 0;
    if (r >= 0)
        r = m_pApi->pfnSetLineProperty(pCtx, 8 /* BITS_8 */, 0 /* STOP_BIT_1 */, 0 /* NONE */);
    if (r >= 0)
        r = m_pApi->pfnSetFlowCtrl(pCtx, 0x0 /* SIO_DISABLE_FLOW_CTRL */);
    if (r >= 0)
        r = m_pApi->pfnSetLatencyTimer(pCtx, 1);
    if (r >= 0)
        r = m_pApi->pfnSetDtrRts(pCtx, 1, 1);
    return r < 0 ? r : 0;
}

int CFtdiDriver::NoteOpenFailure(void* pDev, int nProduct, int nFtdiResult, int nUsbError,
                                 const QString& strFtdiText)
{
    const QString strPlace = PlaceOf(pDev, nProduct);
    // libftdi1 reports every failed libusb_open as the same code, and a
    // device pulled out during the open as whatever step it failed at;
    // libusb itself says whether access was denied or the device is gone.
    if (nUsbError == 0)
        nUsbError = ProbeUsbOpen(pDev);
    COpenFailure failure;
    if (nFtdiResult == kFtdiPermissionError || nUsbError == USB_ERROR_ACCESS) {
        failure.nFault = FtdiOpenFault::Denied;
        failure.strReason = Tr(QStringLiteral("アクセスが拒否されました"));
    } else if (nUsbError == USB_ERROR_NO_DEVICE || nUsbError == USB_ERROR_NOT_FOUND) {
        failure.nFault = FtdiOpenFault::Gone;
        failure.strReason = Tr(QStringLiteral("装置が見つかりません（取り外されました）"));
    } else if (nUsbError == USB_ERROR_BUSY || nFtdiResult == kFtdiClaimFailed ||
               nFtdiResult == kFtdiSetConfigFailed) {
        failure.nFault = FtdiOpenFault::Busy;
        failure.strReason = Tr(QStringLiteral("他のプログラムが使用中です"));
    } else {
        failure.nFault = FtdiOpenFault::Other;
        QString strWhy = strFtdiText;
        if (nUsbError < 0)
            strWhy += (strWhy.isEmpty() ? QString() : QStringLiteral(", ")) + m_pApi->UsbErrorName(nUsbError);
        failure.strReason = Tr(QStringLiteral("オープンできません（libftdi1 エラー %1%2）"))
                                .arg(nFtdiResult)
                                .arg(strWhy.isEmpty() ? QString() : QStringLiteral(": ") + strWhy);
    }
    // Without the device's bus address the place is the same for every
    // device of a product id; the reason still counts.
    m_mapOpenFailures.insert(strPlace, failure);
    if (failure.nFault == FtdiOpenFault::Gone)
        return DRV_DEVICE_NOT_FOUND;
    return DRV_DEVICE_NOT_OPENED;
}

int CFtdiDriver::OpenDevice(void* pDev, int nProduct, const QString& strSerial)
{
    // The open resets the chip and sets 9600 baud.
    int r = m_pApi->pfnOpenDev(m_pApi->pCtx, pDev);
    if (r >= 0) {
        m_pApi->SetUsbTimeouts(kUsbReadTimeoutMs, int(std::clamp<uint32_t>(m_dwWriteTimeout, 1, INT_MAX)));
        r = ApplyLineSettings(0);
    }
    if (r < 0) {
        const QString strText = m_pApi->ErrorText();
        // A failed open may leave its libusb handle in the context.
        m_pApi->pfnClose(m_pApi->pCtx);
        return NoteOpenFailure(pDev, nProduct, r, 0, strText);
    }
    m_bOpen = 1;
    m_bFailed = 0;
    m_nRxStart = m_nRxCount = 0;
    m_bFresh = 1;
    m_mapOpenFailures.remove(PlaceOf(pDev, nProduct));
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
    const QByteArray byTarget =
        m_strFixedSerial.isEmpty() ? QByteArray(pszSerial ? pszSerial : "") : m_strFixedSerial.toLatin1();
    if (byTarget.isEmpty())
        return DRV_INVALID_PARAMETER;
    int nResult = DRV_DEVICE_NOT_FOUND;
    ForEachDevice(m_pApi->pCtx, [&](void* pDev, int nProduct) {
        QString strSerial, strProduct;
        int nUsbError = 0;
        if (!ReadStrings(m_pApi->pCtx, pDev, strSerial, strProduct, nUsbError)) {
            // A device whose serial number cannot be read may be the one; it
            // is named when nothing else opens.
            if (nUsbError != 0 &&
                NoteOpenFailure(pDev, nProduct, kFtdiUsbOpenFailed, nUsbError, QString()) == DRV_DEVICE_NOT_OPENED)
                nResult = DRV_DEVICE_NOT_OPENED;
            return false;
        }
        if (strSerial.toLatin1() != byTarget)
            return false;
        nResult = OpenDevice(pDev, nProduct, strSerial);
        return nResult == DRV_OK;
    });
    if (nResult == DRV_DEVICE_NOT_FOUND && !m_strFixedSerial.isEmpty())
        m_strLastFailure = Tr(QStringLiteral("ftdi:%1: このシリアル番号の変換器は接続されていません"))
                               .arg(m_strFixedSerial);
    return nResult;
}

int CFtdiDriver::OpenByIndex(int nIndex)
{
    if (!m_pApi)
        return DRV_DEVICE_NOT_OPENED;
    if (m_bOpen)
        Close();
    if (!m_strFixedSerial.isEmpty())
        return nIndex == 0 ? OpenBySerial(nullptr) : DRV_DEVICE_NOT_FOUND;
    int nResult = DRV_DEVICE_NOT_FOUND;
    int i = 0;
    ForEachDevice(m_pApi->pCtx, [&](void* pDev, int nProduct) {
        if (i++ != nIndex)
            return false;
        QString strSerial, strProduct;
        int nUsbError = 0;
        if (!ReadStrings(m_pApi->pCtx, pDev, strSerial, strProduct, nUsbError) && nUsbError != 0)
            nResult = NoteOpenFailure(pDev, nProduct, kFtdiUsbOpenFailed, nUsbError, QString());
        else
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
        if (dwCount < 2) {
            QString strSerial, strProduct;
            int nUsbError = 0;
            const int bStrings = ReadStrings(pCtx, pDev, strSerial, strProduct, nUsbError);
            const QString strPlace = PlaceOf(pDev, nProduct);
            auto it = m_mapOpenFailures.constFind(strPlace);
            if (nUsbError == USB_ERROR_ACCESS ||
                (it != m_mapOpenFailures.constEnd() && it->nFault == FtdiOpenFault::Denied))
                list.strDescription[dwCount] = DeniedDescription(strPlace);
            else if (bStrings && !strProduct.isEmpty())
                list.strDescription[dwCount] = LimitUtf8(strProduct);
            else
                list.strDescription[dwCount] = LimitUtf8(strPlace);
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

int CFtdiDriver::Fill(int nTimeoutMs)
{
    const int nSize = int(sizeof m_byRx);
    if (m_nRxCount >= nSize)
        return DRV_OK;
    if (m_nRxStart + m_nRxCount >= nSize) {
        std::memmove(m_byRx, m_byRx + m_nRxStart, size_t(m_nRxCount));
        m_nRxStart = 0;
    }
    m_bFresh = 0;
    m_pApi->SetUsbTimeouts(std::max(1, nTimeoutMs), int(std::clamp<uint32_t>(m_dwWriteTimeout, 1, INT_MAX)));
    // One byte at a time: libftdi1 keeps the rest of the chip's packet and
    // hands it out without another USB read. Asking for more would make it
    // wait for the chip's next packet whenever this one held fewer bytes.
    int r = m_pApi->pfnReadData(m_pApi->pCtx, m_byRx + m_nRxStart + m_nRxCount, 1);
    if (r == USB_ERROR_TIMEOUT)
        r = 0;
    if (r < 0)
        return Fail();  // unplugged or broken
    m_nRxCount += std::min(r, 1);
    if (m_bAwaitingReply) {
        if (r > 0) {
            // Answered at the first look: look sooner next time; answered
            // later: a little later.
            m_usReplyWait += m_nLooksSinceWrite == 0 ? -kReplyWaitStepDown : kReplyWaitStepUp;
            m_usReplyWait = std::clamp(m_usReplyWait, std::chrono::microseconds(0), kReplyWaitMax);
            m_bAwaitingReply = 0;
        } else {
            ++m_nLooksSinceWrite;
        }
    }
    return DRV_OK;
}

int CFtdiDriver::ReplyNotYetDue() const
{
    return m_bAwaitingReply && m_nLooksSinceWrite == 0 && Clock::now() < m_tWrite + m_usReplyWait;
}

void CFtdiDriver::WaitUntilReplyDue(Clock::time_point end)
{
    if (ReplyNotYetDue())
        std::this_thread::sleep_until(std::min(end, m_tWrite + m_usReplyWait));
}

int CFtdiDriver::ResetDevice()
{
    int nStatus = CheckUsable();
    if (nStatus != DRV_OK)
        return nStatus;
    m_nRxStart = m_nRxCount = 0;
    // Right after the open the chip is fresh from the open's own reset;
    // another one would only repeat it and the line settings.
    if (m_bFresh)
        return DRV_OK;
    if (m_pApi->pfnReset(m_pApi->pCtx) < 0 || ApplyLineSettings(1) < 0)
        return Fail();
    m_bFresh = 1;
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
    m_dwReadTimeout = dwReadMs;
    m_dwWriteTimeout = dwWriteMs;
    if (!m_pApi || !m_bOpen)
        return DRV_INVALID_HANDLE;
    m_pApi->SetUsbTimeouts(kUsbReadTimeoutMs, int(std::clamp<uint32_t>(m_dwWriteTimeout, 1, INT_MAX)));
    return DRV_OK;
}

int CFtdiDriver::GetQueueStatus(uint32_t& dwRx)
{
    dwRx = 0;
    int nStatus = CheckUsable();
    if (nStatus == DRV_OK && m_nRxCount == 0 && !ReplyNotYetDue())
        nStatus = Fill(kUsbPollTimeoutMs);
    if (nStatus != DRV_OK)
        return nStatus;
    dwRx = uint32_t(m_nRxCount);
    return DRV_OK;
}

int CFtdiDriver::GetStatus(uint32_t& dwRx, uint32_t& dwTx, uint32_t& dwEvent)
{
    // Writes complete before Write returns, so nothing is ever left to send;
    // the receive count is what the buffer holds, without asking the chip.
    dwRx = dwTx = dwEvent = 0;
    int nStatus = CheckUsable();
    if (nStatus != DRV_OK)
        return nStatus;
    dwRx = uint32_t(m_nRxCount);
    return DRV_OK;
}

int CFtdiDriver::Read(uint8_t& by, uint32_t& dwTransferred)
{
    dwTransferred = 0;
    int nStatus = CheckUsable();
    if (nStatus != DRV_OK)
        return nStatus;
    const auto end = Clock::now() + std::chrono::milliseconds(m_dwReadTimeout);
    if (m_nRxCount == 0)
        WaitUntilReplyDue(end);
    while (m_nRxCount == 0) {
        const int nLeft = MsLeft(end);
        if (nLeft <= 0)
            return DRV_OK;  // time-out: nothing transferred
        if (Fill(std::min(nLeft, kUsbReadTimeoutMs)) != DRV_OK)
            return DRV_IO_ERROR;
    }
    by = m_byRx[m_nRxStart];
    ++m_nRxStart;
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
    m_bFresh = 0;
    const auto end = Clock::now() + std::chrono::milliseconds(m_dwWriteTimeout);
    for (;;) {
        int r = m_pApi->pfnWriteData(m_pApi->pCtx, &by, 1);
        if (r == 1) {
            dwTransferred = 1;
            m_tWrite = Clock::now();
            m_bAwaitingReply = 1;
            m_nLooksSinceWrite = 0;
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

int CFtdiDriver::Close()
{
    if (!m_pApi || !m_bOpen)
        return DRV_INVALID_HANDLE;
    // Drop DTR and RTS as the kernel does when a tty is closed (a gone
    // device just refuses).
    if (!m_bFailed)
        m_pApi->pfnSetDtrRts(m_pApi->pCtx, 0, 0);
    m_pApi->pfnClose(m_pApi->pCtx);
    m_bOpen = 0;
    m_bFailed = 0;
    m_bFresh = 0;
    m_bAwaitingReply = 0;
    m_nRxStart = m_nRxCount = 0;
    m_strOpenSerial.clear();
    return DRV_OK;
}

void CFtdiDriver::WaitReceive(uint32_t ms)
{
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    if (CheckUsable() == DRV_OK && m_nRxCount == 0)
        WaitUntilReplyDue(end);
    while (CheckUsable() == DRV_OK && m_nRxCount == 0) {
        const int nLeft = MsLeft(end);
        if (nLeft <= 0)
            return;
        if (Fill(std::min(nLeft, kUsbReadTimeoutMs)) != DRV_OK)
            break;
    }
    if (CheckUsable() != DRV_OK)
        SleepMs(uint32_t(MsLeft(end)));  // nothing will arrive; do not let the caller spin
}

COpenFault CFtdiDriver::LastOpenFault() const
{
    COpenFault fault;
    if (!m_pApi) {
        fault.listReasons << Tr(QStringLiteral("ftdi: %1 を読み込めません（Debian パッケージ libftdi1-2）")).arg(m_strLibrary);
        return fault;
    }
    for (auto it = m_mapOpenFailures.constBegin(); it != m_mapOpenFailures.constEnd(); ++it) {
        fault.listReasons << QStringLiteral("ftdi:%1: %2").arg(it.key(), it->strReason);
        if (it->nFault == FtdiOpenFault::Denied && fault.strDeniedNode.isEmpty())
            fault.strDeniedNode = it.key();
        if (it->nFault == FtdiOpenFault::Busy && fault.strBusyNode.isEmpty())
            fault.strBusyNode = it.key();
    }
    if (!m_strLastFailure.isEmpty())
        fault.listReasons << m_strLastFailure;
    if (fault.listReasons.isEmpty())
        fault.listReasons << Tr(QStringLiteral("ftdi: FTDI 変換器（%1）が接続されていません")).arg(FtdiProductsText());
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
