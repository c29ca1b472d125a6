#include "platform/tty_driver.h"

#include "platform/device_description.h"
#include "platform/translation.h"
#include "platform/usb_sysfs.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {
using Clock = std::chrono::steady_clock;

const int kOpenFlags = O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;

int OpenDefault(const char* pszPath, int nFlags)
{
    return ::open(pszPath, nFlags);
}

int AccessDefault(const char* pszPath, int nMode)
{
    return ::access(pszPath, nMode);
}

// Milliseconds until end, rounded up, 0 when it has passed.
int MsLeft(Clock::time_point end)
{
    auto left = end - Clock::now();
    if (left <= Clock::duration::zero())
        return 0;
    return int(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}

void SleepMs(uint32_t ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Errors after which the device is gone (unplugged, other side closed).
int IsDeviceGone(int nErrno)
{
    return nErrno == EIO || nErrno == ENXIO || nErrno == ENODEV || nErrno == EBADF ||
           nErrno == EPIPE;
}
}  // namespace

std::unique_ptr<CDriver> CreateTtyDriver(const QString& strPath, CTickClock* pClock)
{
    return std::make_unique<CTtyDriver>(strPath, pClock);
}

CTtyDriver::CTtyDriver(const QString& strPath, CTickClock* pClock)
    : m_strFixedPath(strPath),
      m_strSysfsRoot(DefaultSysfsRoot()),
      m_strDevRoot(DefaultDevRoot()),
      m_pClock(pClock),
      m_pfnOpen(OpenDefault),
      m_pfnAccess(AccessDefault)
{
}

CTtyDriver::~CTtyDriver()
{
    if (m_nFd >= 0)
        ::close(m_nFd);
}

void CTtyDriver::SetRoots(const QString& strSysfsRoot, const QString& strDevRoot)
{
    m_strSysfsRoot = strSysfsRoot;
    m_strDevRoot = strDevRoot;
}

void CTtyDriver::SetFileFunctions(OpenFunc pfnOpen, AccessFunc pfnAccess)
{
    m_pfnOpen = pfnOpen ? pfnOpen : OpenDefault;
    m_pfnAccess = pfnAccess ? pfnAccess : AccessDefault;
}

int CTtyDriver::Load()
{
    // The kernel's driver needs nothing loaded.
    return 1;
}

int CTtyDriver::OpenPath(const QString& strPath, const QString& strPortDir)
{
    if (m_nFd >= 0)
        Close();
    const QByteArray byPath = QFile::encodeName(strPath);
    int nFd = m_pfnOpen(byPath.constData(), kOpenFlags);
    if (nFd < 0) {
        int nErr = errno;
        m_mapOpenErrno.insert(strPath, nErr);
        return (nErr == ENOENT || nErr == ENODEV || nErr == ENXIO) ? DRV_DEVICE_NOT_FOUND
                                                                    : DRV_DEVICE_NOT_OPENED;
    }
    termios tio{};
    if (::tcgetattr(nFd, &tio) != 0) {
        // Not a terminal: nothing this backend can drive.
        ::close(nFd);
        m_mapOpenErrno.insert(strPath, ENOTTY);
        return DRV_DEVICE_NOT_OPENED;
    }
    // While it is open the port is this program's alone: another kvpc or
    // kvpc-cli (root's included, whom the exclusive mode below lets through)
    // is refused as busy instead of mixing its bytes into a transaction.
    if (::flock(nFd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        ::close(nFd);
        m_mapOpenErrno.insert(strPath, EBUSY);
        return DRV_DEVICE_NOT_OPENED;
    }
    m_mapOpenErrno.insert(strPath, 0);
    // Keep other programs off the port while a transaction runs (root may
    // still open it; failure is harmless).
    ::ioctl(nFd, TIOCEXCL);
    m_nFd = nFd;
    m_bFailed = 0;
    m_strOpenPath = strPath;
    if (ApplyLineSettings() != DRV_OK) {
        ::close(m_nFd);
        m_nFd = -1;
        m_strOpenPath.clear();
        return DRV_DEVICE_NOT_OPENED;
    }
    SetLowLatency(strPortDir);
    return DRV_OK;
}

int CTtyDriver::ApplyLineSettings()
{
    termios tio{};
    if (::tcgetattr(m_nFd, &tio) != 0)
        return DRV_IO_ERROR;
    ::cfmakeraw(&tio);
    tio.c_iflag &= ~(IXON | IXOFF | IXANY | INPCK | ISTRIP | IGNBRK | BRKINT | PARMRK);
    tio.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
    // The kernel raised DTR and RTS when it opened the port; HUPCL drops
    // them again when it is closed.
    tio.c_cflag |= CS8 | CLOCAL | CREAD | HUPCL;
    // With O_NONBLOCK and VMIN 1 a read with nothing waiting fails with
    // EAGAIN, and a read of 0 bytes means the line hung up.
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;
    ::cfsetispeed(&tio, B9600);
    ::cfsetospeed(&tio, B9600);
    if (::tcsetattr(m_nFd, TCSANOW, &tio) != 0)
        return DRV_IO_ERROR;
    return DRV_OK;
}

void CTtyDriver::SetLowLatency(const QString& strPortDir)
{
    // Hand each received byte on at once instead of after the driver's usual
    // delay: the serial low-latency flag where the driver has it, and the
    // FTDI latency timer of the port where the user may write it. Failures
    // only cost speed.
    serial_struct ss{};
    if (::ioctl(m_nFd, TIOCGSERIAL, &ss) == 0) {
        ss.flags |= ASYNC_LOW_LATENCY;
        ::ioctl(m_nFd, TIOCSSERIAL, &ss);
    }
    if (!strPortDir.isEmpty()) {
        const QByteArray byAttr = QFile::encodeName(strPortDir + QStringLiteral("/latency_timer"));
        int nFd = ::open(byAttr.constData(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
        if (nFd >= 0) {
            ssize_t n = ::write(nFd, "2\n", 2);
            (void)n;
            ::close(nFd);
        }
    }
}

int CTtyDriver::Fail()
{
    m_bFailed = 1;
    return DRV_IO_ERROR;
}

int CTtyDriver::CheckUsable() const
{
    if (m_nFd < 0)
        return DRV_INVALID_HANDLE;
    if (m_bFailed)
        return DRV_IO_ERROR;
    return DRV_OK;
}

int CTtyDriver::OpenBySerial(const char* pszSerial)
{
    // Every open starts by closing what is open, so a failed one leaves
    // nothing open.
    if (m_nFd >= 0)
        Close();
    if (!m_strFixedPath.isEmpty())
        return OpenPath(m_strFixedPath, PortDirOfDevice(m_strSysfsRoot, m_strFixedPath));
    if (!pszSerial || !*pszSerial)
        return DRV_INVALID_PARAMETER;
    const QByteArray bySerial(pszSerial);
    int nResult = DRV_DEVICE_NOT_FOUND;
    for (const CTtyConverter& conv : FindTtyConverters(m_strSysfsRoot, m_strDevRoot)) {
        if (conv.strSerial.toUtf8() != bySerial)
            continue;
        nResult = OpenPath(conv.strDevPath, conv.strPortDir);
        if (nResult == DRV_OK)
            return DRV_OK;
    }
    return nResult;
}

int CTtyDriver::OpenByIndex(int nIndex)
{
    if (m_nFd >= 0)
        Close();
    if (!m_strFixedPath.isEmpty())
        return nIndex == 0 ? OpenPath(m_strFixedPath, PortDirOfDevice(m_strSysfsRoot, m_strFixedPath))
                           : DRV_DEVICE_NOT_FOUND;
    const QList<CTtyConverter> list = FindTtyConverters(m_strSysfsRoot, m_strDevRoot);
    if (nIndex < 0 || nIndex >= list.size())
        return DRV_DEVICE_NOT_FOUND;
    return OpenPath(list[nIndex].strDevPath, list[nIndex].strPortDir);
}

QString CTtyDriver::DescriptionOf(const QString& strDevPath, const QString& strText)
{
    int nErr = 0;
    auto it = m_mapOpenErrno.constFind(strDevPath);
    if (it != m_mapOpenErrno.constEnd()) {
        nErr = it.value();
    } else {
        const QByteArray byPath = QFile::encodeName(strDevPath);
        if (m_pfnAccess(byPath.constData(), R_OK | W_OK) != 0)
            nErr = errno;
    }
    if (IsAccessDenied(nErr))
        return DeniedDescription(strDevPath);
    return LimitUtf8(strText);
}

int CTtyDriver::ListDevices(CDriverList& list)
{
    list = CDriverList();
    if (!m_strFixedPath.isEmpty()) {
        // A missing path (or a dangling link) counts as nothing attached.
        if (QFileInfo::exists(m_strFixedPath)) {
            list.dwCount = 1;
            list.strDescription[0] = DescriptionOf(m_strFixedPath, m_strFixedPath);
        }
        return DRV_OK;
    }
    const QList<CTtyConverter> convs = FindTtyConverters(m_strSysfsRoot, m_strDevRoot);
    list.dwCount = uint32_t(convs.size());
    for (int i = 0; i < 2 && i < convs.size(); ++i) {
        const CTtyConverter& conv = convs[i];
        list.strDescription[i] =
            DescriptionOf(conv.strDevPath, conv.strProduct.isEmpty() ? conv.strName : conv.strProduct);
    }
    return DRV_OK;
}

int CTtyDriver::ResetDevice()
{
    int nStatus = CheckUsable();
    if (nStatus != DRV_OK)
        return nStatus;
    if (ApplyLineSettings() != DRV_OK)
        return IsDeviceGone(errno) ? Fail() : DRV_IO_ERROR;
    return DRV_OK;
}

int CTtyDriver::PurgeReceive()
{
    int nStatus = CheckUsable();
    if (nStatus != DRV_OK)
        return nStatus;
    if (::tcflush(m_nFd, TCIFLUSH) != 0)
        return IsDeviceGone(errno) ? Fail() : DRV_IO_ERROR;
    return DRV_OK;
}

int CTtyDriver::SetTimeouts(uint32_t dwReadMs, uint32_t dwWriteMs)
{
    m_dwReadTimeout = dwReadMs;
    m_dwWriteTimeout = dwWriteMs;
    return m_nFd >= 0 ? DRV_OK : DRV_INVALID_HANDLE;
}

int CTtyDriver::GetQueueStatus(uint32_t& dwRx)
{
    dwRx = 0;
    int nStatus = CheckUsable();
    if (nStatus != DRV_OK)
        return nStatus;
    // An unplugged converter or a closed pty master hangs the tty up: from
    // then on its ioctls fail with EIO.
    int n = 0;
    if (::ioctl(m_nFd, FIONREAD, &n) != 0)
        return Fail();
    dwRx = n > 0 ? uint32_t(n) : 0;
    return DRV_OK;
}

int CTtyDriver::GetStatus(uint32_t& dwRx, uint32_t& dwTx, uint32_t& dwEvent)
{
    dwTx = 0;
    dwEvent = 0;
    int nStatus = GetQueueStatus(dwRx);
    if (nStatus != DRV_OK)
        return nStatus;
    // Some drivers (a pty among them) do not report the output queue; count
    // it as empty then.
    int n = 0;
    if (::ioctl(m_nFd, TIOCOUTQ, &n) == 0 && n > 0)
        dwTx = uint32_t(n);
    return DRV_OK;
}

int CTtyDriver::Read(uint8_t& by, uint32_t& dwTransferred)
{
    dwTransferred = 0;
    int nStatus = CheckUsable();
    if (nStatus != DRV_OK)
        return nStatus;
    const auto end = Clock::now() + std::chrono::milliseconds(m_dwReadTimeout);
    for (;;) {
        uint8_t byIn = 0;
        ssize_t n = ::read(m_nFd, &byIn, 1);
        if (n == 1) {
            by = byIn;
            dwTransferred = 1;
            return DRV_OK;
        }
        if (n == 0)
            return Fail();  // hung up
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            return Fail();
        int nLeft = MsLeft(end);
        if (nLeft <= 0)
            return DRV_OK;  // time-out: nothing transferred
        pollfd pfd{m_nFd, POLLIN, 0};
        int r = ::poll(&pfd, 1, nLeft);
        if (r < 0 && errno != EINTR)
            return Fail();
        if (r > 0 && (pfd.revents & (POLLHUP | POLLERR | POLLNVAL)) && !(pfd.revents & POLLIN))
            return Fail();
    }
}

int CTtyDriver::Write(uint8_t by, uint32_t& dwTransferred)
{
    dwTransferred = 0;
    int nStatus = CheckUsable();
    if (nStatus != DRV_OK)
        return nStatus;
    const auto end = Clock::now() + std::chrono::milliseconds(m_dwWriteTimeout);
    for (;;) {
        // A tty reports a vanished peer with EIO, never with SIGPIPE.
        ssize_t n = ::write(m_nFd, &by, 1);
        if (n == 1) {
            dwTransferred = 1;
            return DRV_OK;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            return Fail();
        int nLeft = MsLeft(end);
        // The byte did not go out within the write time-out. That is a
        // failed write, but the port itself may still recover.
        if (nLeft <= 0)
            return DRV_IO_ERROR;
        pollfd pfd{m_nFd, POLLOUT, 0};
        int r = ::poll(&pfd, 1, nLeft);
        if (r < 0 && errno != EINTR)
            return Fail();
        if (r > 0 && (pfd.revents & (POLLHUP | POLLERR | POLLNVAL)))
            return Fail();
    }
}

int CTtyDriver::Close()
{
    if (m_nFd < 0)
        return DRV_INVALID_HANDLE;
    ::close(m_nFd);
    m_nFd = -1;
    m_bFailed = 0;
    m_strOpenPath.clear();
    return DRV_OK;
}

void CTtyDriver::WaitReceive(uint32_t ms)
{
    if (CheckUsable() != DRV_OK) {
        // Nothing will arrive; still let the time pass so that a caller's
        // poll loop does not spin.
        SleepMs(ms);
        return;
    }
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        int nLeft = MsLeft(end);
        pollfd pfd{m_nFd, POLLIN, 0};
        int r = ::poll(&pfd, 1, nLeft);
        if (r < 0 && errno == EINTR)
            continue;
        if (r > 0 && (pfd.revents & (POLLHUP | POLLERR | POLLNVAL)) && !(pfd.revents & POLLIN)) {
            Fail();
            SleepMs(uint32_t(MsLeft(end)));
        }
        return;
    }
}

namespace {
QString ReasonText(const QString& strPath, int nErrno)
{
    switch (nErrno) {
    case ENOTTY:
        return QFileInfo(strPath).isFile() ? Tr(QStringLiteral("通常のファイルで、シリアルデバイスではありません"))
                                           : Tr(QStringLiteral("シリアルデバイスではありません（端末ではありません）"));
    case ENOENT:
        return Tr(QStringLiteral("ありません"));
    case EACCES:
    case EPERM:
        return Tr(QStringLiteral("アクセスが拒否されました"));
    case EBUSY:
        return Tr(QStringLiteral("他のプログラムが使用中です"));
    case ENODEV:
    case ENXIO:
        return Tr(QStringLiteral("装置が見つかりません（取り外されました）"));
    case EIO:
        return Tr(QStringLiteral("入出力エラー"));
    default:
        return Tr(QStringLiteral("オープンできません（%1）")).arg(QString::fromLocal8Bit(std::strerror(nErrno)));
    }
}
}  // namespace

COpenFault CTtyDriver::LastOpenFault() const
{
    COpenFault fault;
    QStringList paths;
    if (!m_strFixedPath.isEmpty()) {
        paths << m_strFixedPath;
    } else {
        for (const CTtyConverter& conv : FindTtyConverters(m_strSysfsRoot, m_strDevRoot))
            paths << conv.strDevPath;
        if (paths.isEmpty())
            fault.listReasons << Tr(QStringLiteral("tty: USB シリアル変換器（/dev/ttyUSB*）が接続されていません"));
    }
    for (const QString& strPath : paths) {
        auto it = m_mapOpenErrno.constFind(strPath);
        if (it == m_mapOpenErrno.constEnd() || it.value() == 0)
            continue;
        fault.listReasons << QStringLiteral("tty:%1: %2").arg(strPath, ReasonText(strPath, it.value()));
        if (IsAccessDenied(it.value()) && fault.strDeniedNode.isEmpty())
            fault.strDeniedNode = strPath;
        if (it.value() == EBUSY && fault.strBusyNode.isEmpty())
            fault.strBusyNode = strPath;
    }
    return fault;
}

QString CTtyDriver::Describe() const
{
    if (m_nFd >= 0)
        return QStringLiteral("tty:") + m_strOpenPath;
    if (!m_strFixedPath.isEmpty())
        return QStringLiteral("tty:") + m_strFixedPath;
    return QStringLiteral("tty");
}
