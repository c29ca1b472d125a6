// The far end of a pseudo-terminal: the test writes and reads on the master
// side what a logger would send and receive, while the driver under test
// opens the slave side like a serial port.
#pragma once

#include <QByteArray>
#include <QString>

#include <cerrno>
#include <chrono>
#include <cstdlib>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

// Owns the master descriptor: m_nMaster is either open or -1, and a failed constructor leaves -1
// for IsOk to report. Copying is deleted because two objects would close the same descriptor.
class CPtyPeer {
public:
    CPtyPeer()
    {
        // O_NOCTTY keeps the pty from becoming the test program's controlling terminal.
        m_nMaster = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (m_nMaster < 0)
            return;
        // The slave side cannot be opened until both calls have succeeded.
        if (::grantpt(m_nMaster) != 0 || ::unlockpt(m_nMaster) != 0) {
            CloseMaster();
            return;
        }
        const char* psz = ::ptsname(m_nMaster);
        if (!psz) {
            CloseMaster();
            return;
        }
        // The name is copied at once because a later ptsname call may overwrite its buffer. The
        // master is then made non-blocking, which lets Send and Receive limit their waits with
        // poll and lets Drain stop when nothing is left.
        m_strSlave = QString::fromLocal8Bit(psz);
        ::fcntl(m_nMaster, F_SETFL, ::fcntl(m_nMaster, F_GETFL) | O_NONBLOCK);
    }
    ~CPtyPeer() { CloseMaster(); }
    CPtyPeer(const CPtyPeer&) = delete;
    CPtyPeer& operator=(const CPtyPeer&) = delete;

    bool IsOk() const { return m_nMaster >= 0; }
    const QString& SlavePath() const { return m_strSlave; }

    bool Send(const QByteArray& by)
    {
        // A write may take only part of the data, so nDone marks where the next one starts.
        int nDone = 0;
        while (nDone < by.size()) {
            ssize_t n = ::write(m_nMaster, by.constData() + nDone, size_t(by.size() - nDone));
            if (n > 0) {
                nDone += int(n);
            } else if (n < 0 && errno == EAGAIN) {
                // The buffer is full. The one-second limit applies to each stall, not to the whole
                // call.
                pollfd pfd{m_nMaster, POLLOUT, 0};
                if (::poll(&pfd, 1, 1000) <= 0)
                    return false;
            } else if (!(n < 0 && errno == EINTR)) {
                // Part of the data may already have gone out when false is returned.
                return false;
            }
        }
        return true;
    }

    // Reads until nWant bytes have come or nWaitMs have passed.
    QByteArray Receive(int nWant, int nWaitMs = 1000)
    {
        QByteArray by;
        // The deadline is fixed once, so bytes trickling in do not extend it.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(nWaitMs);
        char buf[4096];
        while (by.size() < nWant) {
            // Never asks for more than is still missing, so surplus bytes stay queued for the next
            // call. With nWant 5000 the first read asks for 4096 bytes at most.
            ssize_t n = ::read(m_nMaster, buf, sizeof buf < size_t(nWant - by.size())
                                                   ? sizeof buf
                                                   : size_t(nWant - by.size()));
            if (n > 0) {
                by.append(buf, int(n));
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            // errno means something only after a negative result, so end of file is tested first.
            // Bytes received so far are still returned.
            if (n == 0 || errno != EAGAIN)
                break;
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                            end - std::chrono::steady_clock::now())
                            .count();
            if (left <= 0)
                break;
            pollfd pfd{m_nMaster, POLLIN, 0};
            if (::poll(&pfd, 1, int(left)) <= 0)
                break;
        }
        return by;
    }

    // Reads whatever is waiting without waiting for more.
    QByteArray Drain()
    {
        QByteArray by;
        char buf[4096];
        // An empty result can mean an error as well as an empty queue, since both end the loop.
        for (;;) {
            ssize_t n = ::read(m_nMaster, buf, sizeof buf);
            if (n <= 0)
                break;
            by.append(buf, int(n));
        }
        return by;
    }

    void CloseMaster()
    {
        if (m_nMaster >= 0)
            ::close(m_nMaster);
        // Lets a test close the master early and the destructor call this again without a second
        // close.
        m_nMaster = -1;
    }

private:
    int m_nMaster = -1;
    QString m_strSlave;
};
