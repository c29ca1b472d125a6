// The read-out against its protocol floor, in real time: the emulator served
// on a pseudo-terminal replying 1 ms after each byte, the read-out through
// the tty backend and through the ftdi backend side by side. The floor is every byte's 3 ms pause and its reply plus
// the fixed pauses (200 ms after opening, 4 s after closing); the bench
// prints the wall time, the floor, their ratio, the mean pause and reply
// per byte, and the share of a core the reading thread used.
#include "link/logger_link.h"
#include "operations/readout.h"
#include "platform/driver.h"
#include "platform/settings.h"
#include "platform/tick_clock.h"
#include "platform/ui_services.h"
#include "sim/pty_server.h"
#include "store/document.h"
#include "usb_standin/standin_loader.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <future>
#include <thread>

namespace {

// Counts the bytes written to the logger: one handshake each.
class CCountingDriver : public CDriver {
public:
    explicit CCountingDriver(std::unique_ptr<CDriver> p) : m_p(std::move(p)) {}
    int Load() override { return m_p->Load(); }
    void Unload() override { m_p->Unload(); }
    int OpenBySerial(const char* psz) override { return m_p->OpenBySerial(psz); }
    int OpenByIndex(int n) override { return m_p->OpenByIndex(n); }
    int ListDevices(CDriverList& list) override { return m_p->ListDevices(list); }
    int ResetDevice() override { return m_p->ResetDevice(); }
    int PurgeReceive() override { return m_p->PurgeReceive(); }
    int SetTimeouts(uint32_t r, uint32_t w) override { return m_p->SetTimeouts(r, w); }
    int GetQueueStatus(uint32_t& dwRx) override { return m_p->GetQueueStatus(dwRx); }
    int GetStatus(uint32_t& a, uint32_t& b, uint32_t& c) override { return m_p->GetStatus(a, b, c); }
    int Read(uint8_t& by, uint32_t& dw) override
    {
        const int n = m_p->Read(by, dw);
        if (dw == 1 && m_bAwaiting) {
            m_tLastReply = Now();
            m_dReply += m_tLastReply - m_tLastWrite;
            m_bAwaiting = 0;
        }
        return n;
    }
    int Write(uint8_t by, uint32_t& dw) override
    {
        ++m_nWritten;
        m_tLastWrite = Now();
        if (m_tLastReply > 0) {
            m_dPause += m_tLastWrite - m_tLastReply;
            ++m_nPauses;
        }
        m_bAwaiting = 1;
        return m_p->Write(by, dw);
    }
    int Close() override { return m_p->Close(); }
    void WaitReceive(uint32_t ms) override { m_p->WaitReceive(ms); }
    QString Describe() const override { return m_p->Describe(); }
    COpenFault LastOpenFault() const override { return m_p->LastOpenFault(); }

    long m_nWritten = 0;
    long m_nPauses = 0;
    double m_dReply = 0, m_dPause = 0;  // seconds: write to reply, reply to next write

private:
    static double Now()
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
    double m_tLastWrite = 0, m_tLastReply = 0;
    int m_bAwaiting = 0;
    std::unique_ptr<CDriver> m_p;
};

double ThreadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

struct CReadOutRun {
    int bOk = 0;
    unsigned nRecords = 0;
    long nWritten = 0;
    double dWall = 0, dFloor = 0, dNominal = 0, dCpu = 0, dPause = 0, dReply = 0;
};

// One read-out through pDriver, timed, with its floor: every byte's 3 ms
// pause and the reply the logger really took (its own timing has
// millisecond ticks), plus the fixed pauses; and with the nominal reply.
CReadOutRun ReadOutThrough(std::unique_ptr<CDriver> pDriver, CTickClock& clock, int nLatency)
{
    CReadOutRun run;
    CCountingDriver drv(std::move(pDriver));
    QTemporaryDir dir;
    CCliUi ui(dir.filePath(QStringLiteral("RUN.cvt")), 0, 1);
    CLoggerLink link(&drv, &clock);
    (void)link.LoadDriver();
    CKVPCDoc doc;
    CReadOutContext ctx;
    ctx.pLink = &link;
    ctx.pDoc = &doc;
    ctx.pUi = &ui;

    const auto t0 = std::chrono::steady_clock::now();
    const double dCpu0 = ThreadCpuSeconds();
    run.bOk = ReadOutLogger(ctx) == 1;
    run.dCpu = ThreadCpuSeconds() - dCpu0;
    run.dWall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    run.nRecords = doc.RecordCount();
    run.nWritten = drv.m_nWritten;
    run.dFloor = double(drv.m_nWritten) * 0.003 + drv.m_dReply + 0.2 + 4.0;
    run.dNominal = double(drv.m_nWritten) * (3 + nLatency) / 1000.0 + 0.2 + 4.0;
    run.dPause = 1000.0 * drv.m_dPause / double(std::max(1L, drv.m_nPauses));
    run.dReply = 1000.0 * drv.m_dReply / double(std::max(1L, drv.m_nWritten));
    return run;
}

void Print(const char* pszBackend, const CReadOutRun& run, int nLatency)
{
    printf("%s: read-out of %u records, %ld bytes clocked: %.3f s; floor %.3f s, ratio %.4f; "
           "with a nominal %d ms reply: floor %.3f s, ratio %.4f; CPU %.1f %% of a core\n",
           pszBackend, run.nRecords, run.nWritten, run.dWall, run.dFloor, run.dWall / run.dFloor, nLatency,
           run.dNominal, run.dWall / run.dNominal, 100.0 * run.dCpu / run.dWall);
    printf("%s: per byte: pause before it %.3f ms (3 ms asked), reply after it %.3f ms (%d ms asked)\n",
           pszBackend, run.dPause, run.dReply, nLatency);
}

}  // namespace

// The same emulator read out through the tty backend on its pseudo-terminal
// and through the ftdi backend: the real libftdi1 on the USB stand-in's
// FT232R, whose serial side is that pseudo-terminal.
int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("KVPC_USB_STANDIN_LIB"))
        qputenv("KVPC_USB_STANDIN_LIB", KVPC_USB_STANDIN_PATH);
    CUsbStandin* pUsb = CUsbStandin::Get();
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    CSettings::WriteProfileInt(QStringLiteral("TextEx"), QStringLiteral("Auto"), 0);

    CSimOptions opt;
    QString strError;
    if (!ParseSimOptions(QStringLiteral("KV7A,points=250,latency=1"), opt, &strError)) {
        fprintf(stderr, "%s\n", qPrintable(strError));
        return 1;
    }
    std::atomic<int> bStop{0};
    std::promise<QString> ready;
    std::thread server([&] {
        QString strServerError;
        if (!RunSimPtyServer(opt, [&](const QString& strPath) { ready.set_value(strPath); }, &bStop, &strServerError))
            ready.set_value(QString());
    });
    const QString strPty = ready.get_future().get();
    if (strPty.isEmpty()) {
        bStop = 1;
        server.join();
        fprintf(stderr, "no pseudo-terminal\n");
        return 1;
    }

    CRealClock clock;
    auto pTty = CreateDriver(QStringLiteral("tty:") + strPty, &clock, &strError);
    const CReadOutRun tty = ReadOutThrough(std::move(pTty), clock, opt.nLatency);
    CReadOutRun ftdi;
    if (pUsb) {
        pUsb->Setup(QStringLiteral("KVUSB100,tty=") + strPty);
        ftdi = ReadOutThrough(CreateDriver(QStringLiteral("ftdi"), &clock, &strError), clock, opt.nLatency);
    }
    bStop = 1;
    server.join();
    if (!tty.bOk) {
        fprintf(stderr, "the read-out through tty failed\n");
        return 1;
    }
    Print("tty", tty, opt.nLatency);
    if (!ftdi.bOk) {
        fprintf(stderr, "the read-out through ftdi failed (libftdi1-2 and the USB stand-in are needed)\n");
        return 1;
    }
    Print("ftdi", ftdi, opt.nLatency);
    printf("ftdi against tty: %.4f (wall), %.4f (floor)\n", ftdi.dWall / tty.dWall, ftdi.dFloor / tty.dFloor);
    return 0;
}
