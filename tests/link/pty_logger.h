// The emulator served on a pseudo-terminal by a thread of the test, for the
// backends that talk to a serial port (tty, and ftdi through the USB
// stand-in's converter).
#pragma once

#include "sim/pty_server.h"

#include <gtest/gtest.h>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

struct PtyLogger {
    std::atomic<int> stop{0};
    std::thread thread;
    std::mutex mutex;
    std::condition_variable ready;
    QString strPath;

    explicit PtyLogger(const char* pszOptions)
    {
        CSimOptions opt;
        QString strError;
        EXPECT_TRUE(ParseSimOptions(QString::fromLatin1(pszOptions), opt, &strError));
        thread = std::thread([this, opt]() {
            RunSimPtyServer(opt, [this](const QString& s) {
                std::lock_guard<std::mutex> lock(mutex);
                strPath = s;
                ready.notify_all();
            }, &stop);
        });
        std::unique_lock<std::mutex> lock(mutex);
        ready.wait_for(lock, std::chrono::seconds(5), [this] { return !strPath.isEmpty(); });
    }
    ~PtyLogger()
    {
        stop = 1;
        thread.join();
    }
};
