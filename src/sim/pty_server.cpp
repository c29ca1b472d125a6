/*
 * Runs an emulated logger behind a pseudo-terminal in one loop on the calling thread. Each pass
 * waits for input or the next due reply, hands received bytes to the logger, collects the replies
 * that are due and writes as many as the terminal takes. The logger decides when a reply is due;
 * the loop only has to wake up in time for it. The terminal is fully set up before onReady
 * announces its path.
 */
#include "sim/pty_server.h"

#include "platform/tick_clock.h"
#include "sim/sim_logger.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

int Fail(QString* pstrError, const char* pszWhat)
{
    // Reads errno, so it has to be called straight after the failing call. Its 0 is the server's
    // own failure result, which lets callers return it directly.
    if (pstrError)
        *pstrError = QStringLiteral("emulator: %1 failed: %2")
                         .arg(QLatin1String(pszWhat), QString::fromLocal8Bit(std::strerror(errno)));
    return 0;
}

// Closes its descriptor on every way out.
struct CFd {
    int fd = -1;
    ~CFd() { if (fd >= 0) ::close(fd); }
};

}  // namespace

int RunSimPtyServer(const CSimOptions& opt, const std::function<void(const QString&)>& onReady,
                    const std::atomic<int>* pStop, QString* pstrError)
{
    // Declared before the terminal side, so it is closed after it.
    CFd master;
    master.fd = posix_openpt(O_RDWR | O_NOCTTY);
    if (master.fd < 0)
        return Fail(pstrError, "posix_openpt");
    if (grantpt(master.fd) != 0)
        return Fail(pstrError, "grantpt");
    if (unlockpt(master.fd) != 0)
        return Fail(pstrError, "unlockpt");
    char szPath[128] = {};
    if (ptsname_r(master.fd, szPath, sizeof szPath) != 0)
        return Fail(pstrError, "ptsname");

    // The server keeps the terminal side open itself: its settings then stay,
    // and the master does not report a hang-up between the clients' opens.
    CFd slave;
    slave.fd = ::open(szPath, O_RDWR | O_NOCTTY);
    if (slave.fd < 0)
        return Fail(pstrError, "open of the terminal side");
    termios tio {};
    if (tcgetattr(slave.fd, &tio) != 0)
        return Fail(pstrError, "tcgetattr");
    cfmakeraw(&tio);
    cfsetispeed(&tio, B9600);
    cfsetospeed(&tio, B9600);
    tio.c_cflag |= CLOCAL | CREAD;
    // A blocking read on the terminal side returns as soon as one byte is there, with no timer
    // involved.
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;
    if (tcsetattr(slave.fd, TCSANOW, &tio) != 0)
        return Fail(pstrError, "tcsetattr");
    // Without O_NONBLOCK a write to a full terminal buffer would stop the loop, and with it the
    // check of pStop.
    const int nFlags = fcntl(master.fd, F_GETFL);
    if (nFlags < 0 || fcntl(master.fd, F_SETFL, nFlags | O_NONBLOCK) != 0)
        return Fail(pstrError, "fcntl");

    CRealClock clock;
    CSimLogger logger(opt, &clock);
    if (opt.nGarbage > 0)
        logger.QueueGarbage(10);
    int nCompleted = logger.CompletedCount();

    // Called on this thread, so nothing is answered until it returns. A client may open the path
    // from inside it, and what it writes waits in the terminal.
    if (onReady)
        onReady(QString::fromLocal8Bit(szPath));

    std::string strOut;  // reply bytes due but not yet taken by the terminal
    while (!pStop || !pStop->load()) {
        // 20 ms is the longest wait, which also bounds how late a stop is noticed. Unsent bytes
        // shorten it to 2 ms for another write attempt; a reply due in 5 ms gives 5, one due in
        // 300 ms gives 20.
        int nTimeout = 20;
        uint32_t dwNext = 0;
        if (!strOut.empty())
            nTimeout = 2;
        else if (logger.NextReplyIn(dwNext))
            nTimeout = int(dwNext < 20 ? dwNext : 20);

        pollfd pfd {master.fd, POLLIN, 0};
        const int nReady = ::poll(&pfd, 1, nTimeout);
        if (nReady < 0 && errno != EINTR)
            return Fail(pstrError, "poll");
        if (nReady > 0 && (pfd.revents & POLLIN)) {
            uint8_t buf[256];
            const ssize_t n = ::read(master.fd, buf, sizeof buf);
            // A failed read returns -1 and the loop body does not run.
            for (ssize_t i = 0; i < n; ++i)
                logger.Receive(buf[i]);
        }

        uint8_t by = 0;
        while (logger.Take(by))
            strOut.push_back(char(by));
        if (!strOut.empty()) {
            // The terminal may take only part of the bytes; the rest stays in front for the next
            // pass.
            const ssize_t n = ::write(master.fd, strOut.data(), strOut.size());
            if (n > 0)
                strOut.erase(0, size_t(n));
            // Nobody reading: do not hoard more than a full memory's worth.
            if (strOut.size() > (1u << 20))
                strOut.clear();
        }

        if (opt.nGarbage > 0 && logger.CompletedCount() != nCompleted)
            logger.QueueGarbage(50);
        // Updated after the comparison, so that a completed transaction triggers stray bytes in
        // one pass only.
        nCompleted = logger.CompletedCount();
    }
    return 1;
}
