// The tty backend on a real pseudo-terminal, the test playing the logger on
// the master side.
#include "platform/tty_driver.h"

#include "platform/pty_peer.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <thread>

namespace {
// Waits (at most about a second) until the driver reports nWant bytes.
uint32_t WaitForQueue(CDriver& driver, uint32_t nWant)
{
    // Bytes can arrive in pieces, so the queue is polled up to 100 times with waits of 10 ms. On
    // an error or a timeout the last count is returned, and the caller must compare it with what
    // it wanted.
    uint32_t dwRx = 0;
    for (int i = 0; i < 100; ++i) {
        if (driver.GetQueueStatus(dwRx) != DRV_OK || dwRx >= nWant)
            break;
        driver.WaitReceive(10);
    }
    return dwRx;
}

// Includes the control codes a terminal normally acts on, such as 0x03, 0x0D and 0x11, which show
// up a port that is not in raw mode.
QByteArray AllByteValues()
{
    QByteArray by;
    for (int i = 0; i < 256; ++i)
        by.append(char(i));
    return by;
}

// Starts each test with the driver open on the peer's slave side, its receive queue purged and
// both timeouts at 2000 ms. A failed ASSERT in SetUp keeps the test body from running.
class TtyOnPty : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_peer.IsOk());
        m_pDriver = std::make_unique<CTtyDriver>(m_peer.SlavePath(), nullptr);
        ASSERT_EQ(m_pDriver->Load(), 1);
        // The port layer's first serial number opens the given path.
        ASSERT_EQ(m_pDriver->OpenBySerial("KVUSB100"), DRV_OK);
        ASSERT_EQ(m_pDriver->ResetDevice(), DRV_OK);
        ASSERT_EQ(m_pDriver->PurgeReceive(), DRV_OK);
        ASSERT_EQ(m_pDriver->SetTimeouts(2000, 2000), DRV_OK);
    }

    // Declared before the driver, so it is destroyed after it and the master outlives the driver's
    // use of the slave.
    CPtyPeer m_peer;
    std::unique_ptr<CTtyDriver> m_pDriver;
};
}  // namespace

TEST_F(TtyOnPty, OpensThePathWhateverTheSerialOrIndexZero)
{
    EXPECT_EQ(m_pDriver->Describe(), QStringLiteral("tty:") + m_peer.SlavePath());
    EXPECT_EQ(m_pDriver->Close(), DRV_OK);
    // The first Close gave up the handle, so a second one is an error and not a silent success.
    EXPECT_EQ(m_pDriver->Close(), DRV_INVALID_HANDLE);
    // A single path means a single device: index 0 is the only one that opens.
    EXPECT_EQ(m_pDriver->OpenByIndex(1), DRV_DEVICE_NOT_FOUND);
    EXPECT_EQ(m_pDriver->OpenByIndex(0), DRV_OK);
    EXPECT_EQ(m_pDriver->OpenBySerial("KVUSB109"), DRV_OK);  // reopens, no leak

    CDriverList list;
    EXPECT_EQ(m_pDriver->ListDevices(list), DRV_OK);
    EXPECT_EQ(list.dwCount, 1u);
    EXPECT_EQ(list.strDescription[0], m_peer.SlavePath());
    EXPECT_TRUE(list.strDescription[1].isEmpty());
}

TEST_F(TtyOnPty, EveryByteValuePassesUnchangedBothWays)
{
    const QByteArray by = AllByteValues();
    // Nobody reads the master during this loop; the 256 bytes wait in the pty until Receive
    // collects them.
    for (char c : by) {
        uint32_t dw = 0;
        ASSERT_EQ(m_pDriver->Write(uint8_t(c), dw), DRV_OK);
        EXPECT_EQ(dw, 1u);
    }
    EXPECT_EQ(m_peer.Receive(256), by);

    ASSERT_TRUE(m_peer.Send(by));
    // With the whole block queued first, each Read below must find its byte without depending on
    // timing.
    EXPECT_EQ(WaitForQueue(*m_pDriver, 256), 256u);
    QByteArray byGot;
    for (int i = 0; i < 256; ++i) {
        uint8_t b = 0;
        uint32_t dw = 0;
        ASSERT_EQ(m_pDriver->Read(b, dw), DRV_OK);
        ASSERT_EQ(dw, 1u);
        byGot.append(char(b));
    }
    EXPECT_EQ(byGot, by);
    // The 99s show that the driver really stores its results and does not leave the caller's
    // values alone.
    uint32_t dwRx = 99, dwTx = 99, dwEvent = 99;
    EXPECT_EQ(m_pDriver->GetStatus(dwRx, dwTx, dwEvent), DRV_OK);
    EXPECT_EQ(dwRx, 0u);
    EXPECT_EQ(dwEvent, 0u);
    // Nothing was echoed back to the sender.
    EXPECT_TRUE(m_peer.Receive(1, 50).isEmpty());
}

TEST_F(TtyOnPty, ReadWithNothingWaitingEndsAfterTheReadTimeout)
{
    // The first argument is the read timeout and the second the write timeout.
    ASSERT_EQ(m_pDriver->SetTimeouts(30, 2000), DRV_OK);
    // Both start values are markers. A timeout returns DRV_OK with a count of 0 and leaves b
    // untouched, so a caller must look at the count before using the byte.
    uint8_t b = 0x5A;
    uint32_t dw = 7;
    EXPECT_EQ(m_pDriver->Read(b, dw), DRV_OK);
    EXPECT_EQ(dw, 0u);
    EXPECT_EQ(b, 0x5A);
    // The port still works afterwards.
    ASSERT_TRUE(m_peer.Send(QByteArray("\x33", 1)));
    ASSERT_EQ(WaitForQueue(*m_pDriver, 1), 1u);
    EXPECT_EQ(m_pDriver->Read(b, dw), DRV_OK);
    EXPECT_EQ(dw, 1u);
    EXPECT_EQ(b, 0x33);
}

TEST_F(TtyOnPty, PurgeReceiveDropsWaitingBytes)
{
    ASSERT_TRUE(m_peer.Send(QByteArray("\x99\x99\x33", 3)));
    // Makes sure that all three bytes have arrived; a late one could otherwise turn up after the
    // purge.
    ASSERT_EQ(WaitForQueue(*m_pDriver, 3), 3u);
    EXPECT_EQ(m_pDriver->PurgeReceive(), DRV_OK);
    uint32_t dwRx = 99;
    EXPECT_EQ(m_pDriver->GetQueueStatus(dwRx), DRV_OK);
    EXPECT_EQ(dwRx, 0u);
    // Bytes after the purge come through.
    ASSERT_TRUE(m_peer.Send(QByteArray("\x11", 1)));
    EXPECT_EQ(WaitForQueue(*m_pDriver, 1), 1u);
}

TEST_F(TtyOnPty, WaitReceiveReturnsWhenAByteComes)
{
    // The 30 ms delay gives WaitReceive time to start waiting before the byte is sent.
    std::thread sender([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        m_peer.Send(QByteArray("\xCC", 1));
    });
    auto t0 = std::chrono::steady_clock::now();
    m_pDriver->WaitReceive(5000);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0);
    // Joined before the checks, so the thread is done with m_peer whatever they find.
    sender.join();
    // Half of the 5000 ms limit: a wait that ran to its end fails, while a slow machine still has
    // plenty of room.
    EXPECT_LT(ms.count(), 2500);
    uint32_t dwRx = 0;
    EXPECT_EQ(m_pDriver->GetQueueStatus(dwRx), DRV_OK);
    EXPECT_EQ(dwRx, 1u);
}

TEST_F(TtyOnPty, WriteGivesUpAfterTheWriteTimeoutWhenNothingDrains)
{
    ASSERT_EQ(m_pDriver->SetTimeouts(2000, 30), DRV_OK);
    // The peer reads nothing: the pty's buffers fill up and a write stalls.
    int nStatus = DRV_OK;
    uint32_t dw = 0;
    int nWritten = 0;
    // The limit of 4194304 bytes ends the loop even if no write ever stalls; the ASSERT below then
    // fails.
    for (; nWritten < (1 << 22) && nStatus == DRV_OK; ++nWritten)
        nStatus = m_pDriver->Write(0x55, dw);
    ASSERT_EQ(nStatus, DRV_IO_ERROR);
    EXPECT_EQ(dw, 0u);
    // Once the peer reads again, writing works again.
    while (!m_peer.Drain().isEmpty()) {
    }
    nStatus = DRV_IO_ERROR;
    // Drains again before each try, because bytes may still be moving through the pty after the
    // first drain found it empty.
    for (int i = 0; i < 50 && nStatus != DRV_OK; ++i) {
        m_peer.Drain();
        nStatus = m_pDriver->Write(0x66, dw);
    }
    EXPECT_EQ(nStatus, DRV_OK);
    EXPECT_EQ(dw, 1u);
}

TEST_F(TtyOnPty, ClosedPeerGivesErrorsNotHangs)
{
    // Closing the master hangs up the slave, while the driver still holds its descriptor open.
    m_peer.CloseMaster();
    uint32_t dw = 0, dwRx = 0, dwTx = 0, dwEvent = 0;
    uint8_t b = 0;
    EXPECT_EQ(m_pDriver->Write(0x99, dw), DRV_IO_ERROR);
    EXPECT_EQ(dw, 0u);
    EXPECT_EQ(m_pDriver->Read(b, dw), DRV_IO_ERROR);
    EXPECT_EQ(dw, 0u);
    // And it keeps failing, quickly.
    EXPECT_EQ(m_pDriver->GetQueueStatus(dwRx), DRV_IO_ERROR);
    EXPECT_EQ(m_pDriver->GetStatus(dwRx, dwTx, dwEvent), DRV_IO_ERROR);
    EXPECT_EQ(m_pDriver->PurgeReceive(), DRV_IO_ERROR);
    EXPECT_EQ(m_pDriver->ResetDevice(), DRV_IO_ERROR);
    EXPECT_EQ(m_pDriver->Write(0x99, dw), DRV_IO_ERROR);
    // Gives no status, so the test only requires that it returns.
    m_pDriver->WaitReceive(5);
    // A hang-up does not close the handle. Until Close the calls report DRV_IO_ERROR, and after it
    // DRV_INVALID_HANDLE.
    EXPECT_EQ(m_pDriver->Close(), DRV_OK);
    EXPECT_EQ(m_pDriver->Read(b, dw), DRV_INVALID_HANDLE);
    EXPECT_EQ(m_pDriver->Write(0x99, dw), DRV_INVALID_HANDLE);
}

TEST_F(TtyOnPty, PeerClosedWhileIdleShowsInTheQueueQuery)
{
    m_peer.CloseMaster();
    // Starts at 5 to show that a failed query sets the count to 0.
    uint32_t dwRx = 5;
    EXPECT_EQ(m_pDriver->GetQueueStatus(dwRx), DRV_IO_ERROR);
    EXPECT_EQ(dwRx, 0u);
}

// A second program on a port in use (root included) is refused as busy
// rather than mixing its bytes into the first one's transactions; the port
// is free again once the first has closed it.
TEST_F(TtyOnPty, ASecondOpenOfAPortInUseIsRefusedAsBusy)
{
    // A second driver object in the same process stands in for the other program.
    CTtyDriver second(m_peer.SlavePath(), nullptr);
    EXPECT_EQ(second.OpenBySerial("KVUSB100"), DRV_DEVICE_NOT_OPENED);
    EXPECT_EQ(second.IsOpen(), 0);
    // The fault record names the busy node, which the status code alone does not tell.
    EXPECT_EQ(second.LastOpenFault().strBusyNode, m_peer.SlavePath());
    EXPECT_EQ(m_pDriver->Close(), DRV_OK);
    EXPECT_EQ(second.OpenBySerial("KVUSB100"), DRV_OK);
    // The roles are now swapped: whichever driver has the port open keeps the other out.
    EXPECT_EQ(m_pDriver->OpenBySerial("KVUSB100"), DRV_DEVICE_NOT_OPENED);
}

// Uses no fixture, since no pseudo-terminal is needed.
TEST(TtyDriver, RefusesWhatIsNotATerminal)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString strFile = dir.filePath(QStringLiteral("plain"));
    QFile file(strFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    // The file exists but is no terminal, which gives DRV_DEVICE_NOT_OPENED. The missing path
    // below gives DRV_DEVICE_NOT_FOUND, so callers can tell the two apart.
    CTtyDriver plain(strFile, nullptr);
    EXPECT_EQ(plain.OpenBySerial("KVUSB100"), DRV_DEVICE_NOT_OPENED);
    EXPECT_EQ(plain.IsOpen(), 0);

    CTtyDriver missing(dir.filePath(QStringLiteral("none")), nullptr);
    EXPECT_EQ(missing.OpenByIndex(0), DRV_DEVICE_NOT_FOUND);
    CDriverList list;
    // Finding no device is not a failure: the call succeeds with a count of 0.
    EXPECT_EQ(missing.ListDevices(list), DRV_OK);
    EXPECT_EQ(list.dwCount, 0u);

    // Nothing open: every call fails at once.
    uint32_t dw = 0;
    uint8_t b = 0;
    EXPECT_EQ(missing.Read(b, dw), DRV_INVALID_HANDLE);
    EXPECT_EQ(missing.Write(1, dw), DRV_INVALID_HANDLE);
    EXPECT_EQ(missing.GetQueueStatus(dw), DRV_INVALID_HANDLE);
    EXPECT_EQ(missing.PurgeReceive(), DRV_INVALID_HANDLE);
    // Must return even though no port is open to wait on.
    missing.WaitReceive(1);
}
