// The condition command and the erase against the emulator on the virtual
// clock: the exchanges in order with their pauses, the bytes that go out, the
// reset path, cancelling, the failures with their messages.
#include "link/condition_block.h"
#include "link/logger_link.h"
#include "operations/link_messages.h"
#include "operations/logger_setup.h"
#include "platform/tick_clock.h"
#include "platform/ui_services.h"
#include "sim/sim_driver.h"

#include <gtest/gtest.h>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace {

const int kRecordStatus = int(CB_START_RECORD) + int(TR_STATUS);  // block byte 42

// One transaction as it went out: the tick of its first byte and its bytes.
struct CSent {
    uint32_t dwFirst = 0;
    std::vector<uint8_t> bytes;
    int Command() const { return bytes.size() > 2 ? bytes[2] : -1; }
};

// The emulator's driver, noting every byte written and every close.
class CLoggingSim : public CSimDriver {
public:
    CLoggingSim(const CSimOptions& opt, CTickClock* pClock) : CSimDriver(opt, pClock), m_pClock(pClock) {}
    int OpenBySerial(const char* pszSerial) override { return Opened(CSimDriver::OpenBySerial(pszSerial)); }
    int OpenByIndex(int nIndex) override { return Opened(CSimDriver::OpenByIndex(nIndex)); }
    int Opened(int n)
    {
        if (n == DRV_OK)
            m_sent.push_back(CSent{m_pClock->GetTickCount(), {}});
        return n;
    }
    int Write(uint8_t by, uint32_t& dwTransferred) override
    {
        if (!m_sent.empty() && m_sent.back().bytes.empty())
            m_sent.back().dwFirst = m_pClock->GetTickCount();
        if (!m_sent.empty())
            m_sent.back().bytes.push_back(by);
        return CSimDriver::Write(by, dwTransferred);
    }
    int Close() override
    {
        m_closes.push_back(m_pClock->GetTickCount());
        return CSimDriver::Close();
    }
    CTickClock* m_pClock;
    std::vector<CSent> m_sent;     // one per open of the converter
    std::vector<uint32_t> m_closes;
};

struct SetupRig {
    CVirtualClock clock{0xFFFF0000u};  // the tick counter wraps during the commands
    std::unique_ptr<CLoggingSim> pDrv;
    CRecordingUi ui;
    std::unique_ptr<CLoggerLink> pLink;
    CLoggerSetupContext ctx;
    uint32_t dwStart = 0;
    // Cancel once the clock has passed this many ms since the start (0: never).
    uint32_t dwCancelAfter = 0;

    explicit SetupRig(const char* pszOptions)
    {
        CSimOptions opt;
        QString strError;
        EXPECT_TRUE(ParseSimOptions(QString::fromLatin1(pszOptions), opt, &strError)) << strError.toStdString();
        pDrv = std::make_unique<CLoggingSim>(opt, &clock);
        pLink = std::make_unique<CLoggerLink>(pDrv.get(), &clock);
        ShowLinkBusyAsWaitCursor(*pLink, &ui);
        EXPECT_TRUE(pLink->LoadDriver());
        ctx.pLink = pLink.get();
        ctx.pUi = &ui;
        ctx.isCancelled = [this] { return dwCancelAfter && Since(clock.GetTickCount()) >= dwCancelAfter; };
        dwStart = clock.GetTickCount();
    }
    uint32_t Since(uint32_t dwTick) const { return uint32_t(dwTick - dwStart); }
    std::vector<int> Commands() const
    {
        std::vector<int> v;
        for (const CSent& s : pDrv->m_sent) v.push_back(s.Command());
        return v;
    }
    CSimLogger& Logger() { return pDrv->Logger(); }
};

// A scripted dialog: what it returns for each pass, how long the "user"
// keeps it open, and the blocks it was shown.
struct ScriptedDialog {
    struct Step {
        int bOk;
        int nAction;
        uint32_t dwOpenMs = 0;
    };
    ScriptedDialog(std::vector<Step> s, CVirtualClock* p) : steps(std::move(s)), pClock(p) {}
    std::vector<Step> steps;
    CVirtualClock* pClock = nullptr;
    std::vector<std::vector<uint8_t>> shown;
    std::vector<uint32_t> openedAt;
    // What the dialog writes into its copy on OK with action 0.
    std::function<void(uint8_t*)> edit = [](uint8_t* pby) {
        pby[CB_DEVICE] = 77;
        pby[CB_MODE] = 0x60;  // interval set, four channels
        pby[CB_INTERVAL] = 0x11;
        for (int i = 0; i < 8; ++i) pby[CB_CHANNEL + i] = i < 4 ? 0x08 : 0x88;
        std::memset(pby + CB_START_TIME, 0, 6);
        EncodeTimeGroup(QDateTime(QDate(2024, 5, 1), QTime(10, 0, 30)), pby + CB_CLOCK);
    };

    ConditionDialogFn Fn()
    {
        return [this](int nPass, const uint8_t* pby) {
            shown.emplace_back(pby, pby + CONDITION_COPY_SIZE);
            openedAt.push_back(pClock->GetTickCount());
            EXPECT_EQ(nPass, int(shown.size()));
            CConditionDialogResult r;
            std::memcpy(r.byBlock, pby, CONDITION_COPY_SIZE);
            const Step s = steps.at(shown.size() - 1);
            pClock->Advance(s.dwOpenMs);
            r.bOk = s.bOk;
            r.nAction = s.nAction;
            if (s.bOk && s.nAction == 0)
                edit(r.byBlock);
            return r;
        };
    }
};

TEST(ConditionWrite, WritesTheDialogsBytesFifteenSecondsAfterTheStart)
{
    struct Case {
        const char* pszName;
        uint32_t dwOpenMs;      // how long the dialog stays open
        uint32_t dwFirstByte;   // first byte of the write, ms after the start
    } cases[] = {
        {"manual, quick OK", 1000, 15203},
        {"automatic mode, closes itself after 200 ms", 200, 15203},
        {"KV5A automatic, 1000 ms", 1000, 15203},
        // The user kept it open for 20 s: the write follows at once.
        {"kept open 20 s", 20000, 0},
    };
    for (const Case& c : cases) {
        SetupRig rig(c.pszName[0] == 'K' ? "KV5A,empty=1" : "KV7A,empty=1");
        ScriptedDialog dlg{{{1, 0, c.dwOpenMs}}, &rig.clock};
        CConditionWriteResult r = WriteLoggerConditions(rig.ctx, dlg.Fn());
        ASSERT_EQ(r.outcome, CondWritten) << c.pszName;
        EXPECT_EQ(r.bErased, 0);
        ASSERT_EQ(rig.Commands(), (std::vector<int>{0x33, 0x00})) << c.pszName;
        const CSent& w = rig.pDrv->m_sent[1];
        const uint32_t dwWant = c.dwFirstByte ? c.dwFirstByte : rig.Since(dlg.openedAt[0]) + c.dwOpenMs + 203;
        EXPECT_EQ(rig.Since(w.dwFirst), dwWant) << c.pszName;
        // The dialog saw the block of the status read.
        ASSERT_EQ(dlg.shown.size(), 1u);
        uint8_t byNow[256];
        rig.pDrv->Logger().GetBlock(byNow);
        EXPECT_EQ(dlg.shown[0][CB_MODEL], byNow[CB_MODEL]);
        // Frame: protocol bytes, then the dialog's bytes 4..15 and 18..31.
        ASSERT_EQ(w.bytes.size(), 32u);
        EXPECT_EQ(w.bytes[0], 0x99);
        EXPECT_EQ(w.bytes[1], 0x99);
        EXPECT_EQ(w.bytes[3], 0x00);
        EXPECT_EQ(w.bytes[16], 0x99);
        EXPECT_EQ(w.bytes[17], 0x99);
        for (int i = 4; i < 32; ++i) {
            if (i != 16 && i != 17) {
                EXPECT_EQ(w.bytes[i], r.byWritten[i]) << c.pszName << " byte " << i;
            }
        }
        EXPECT_EQ(r.byWritten[CB_DEVICE], 77);
        // The logger took them: new device number, channels, a recording that
        // has started.
        uint8_t block[256];
        rig.Logger().GetBlock(block);
        EXPECT_EQ(block[CB_DEVICE], 77);
        EXPECT_EQ(block[CB_INTERVAL], 0x11);
        EXPECT_EQ(block[CB_CHANNEL + 4], 0x88);
        EXPECT_TRUE(StartRecordInUse(block + CB_START_RECORD)) << c.pszName;
        EXPECT_TRUE(rig.ui.m_messages.empty());
        EXPECT_EQ(rig.ui.m_nWaitDepth, 0);
        EXPECT_GE(rig.ui.m_nArrowRestored, 1);
    }
}

TEST(ConditionWrite, NothingDecidedNothingSent)
{
    struct Case {
        const char* pszName;
        const char* pszSim;
        int bOk, nAction;
        int nDialogs;
        ConditionWriteOutcome outcome;
    } cases[] = {
        {"OK with action -1 (automatic mode, data kept)", "KV7A", 1, -1, 1, CondNotWritten},
        {"Cancel", "KV7A,empty=1", 0, 0, 1, CondNotWritten},
        {"Cancel with action -1", "KV7A", 0, -1, 1, CondNotWritten},
        // 0x1A has low nibble 10 with bit 4: no KV7A, no dialog, no message.
        {"model code 0x1A", "modelbyte=0x1A", 1, 0, 0, CondNoDialog},
        {"model code 0x00", "modelbyte=0x00", 1, 0, 0, CondNoDialog},
    };
    for (const Case& c : cases) {
        SetupRig rig(c.pszSim);
        ScriptedDialog dlg{{{c.bOk, c.nAction}}, &rig.clock};
        CConditionWriteResult r = WriteLoggerConditions(rig.ctx, dlg.Fn());
        EXPECT_EQ(r.outcome, c.outcome) << c.pszName;
        EXPECT_EQ(int(dlg.shown.size()), c.nDialogs) << c.pszName;
        EXPECT_EQ(rig.Commands(), (std::vector<int>{0x33})) << c.pszName;
        EXPECT_TRUE(rig.ui.m_messages.empty()) << c.pszName;
        // No pause: the command ends with the status read's closing pause.
        EXPECT_LT(rig.Since(rig.clock.GetTickCount()), 6000u) << c.pszName;
        EXPECT_GE(rig.ui.m_nArrowRestored, 1);
    }
}

TEST(ConditionWrite, ResetErasesReadsAgainAndWritesTheSecondDialog)
{
    SetupRig rig("KV7A,large=1");
    ScriptedDialog dlg{{{1, 2, 500}, {1, 0, 3000}}, &rig.clock};
    CConditionWriteResult r = WriteLoggerConditions(rig.ctx, dlg.Fn());
    ASSERT_EQ(r.outcome, CondWritten);
    EXPECT_EQ(r.bErased, 1);
    ASSERT_EQ(rig.Commands(), (std::vector<int>{0x33, 0xCC, 0x33, 0x00}));
    const std::vector<CSent>& s = rig.pDrv->m_sent;
    // Erase 15 s after the start, with the full model byte (large memory).
    EXPECT_EQ(rig.Since(s[1].dwFirst), 15203u);
    std::vector<uint8_t> erase(16, 0);
    erase[0] = erase[1] = 0x99;
    erase[2] = erase[3] = 0xCC;
    erase[4] = 0x2A;
    EXPECT_EQ(s[1].bytes, erase);
    // The erase tick is when the erase ended (after its closing pause).
    const uint32_t dwErase = rig.pDrv->m_closes[1] + 4000;
    EXPECT_EQ(uint32_t(s[2].dwFirst - dwErase), 10203u);
    // The second dialog sees the empty memory; its write waits to 25 s.
    ASSERT_EQ(dlg.shown.size(), 2u);
    EXPECT_NE(dlg.shown[0][kRecordStatus] & 0x0B, 0);
    EXPECT_EQ(dlg.shown[1][kRecordStatus] & 0x0B, 0);
    EXPECT_EQ(uint32_t(s[3].dwFirst - dwErase), 25203u);
    EXPECT_EQ(s[3].bytes[5], 77);
    EXPECT_TRUE(rig.ui.m_messages.empty());
    EXPECT_EQ(rig.ui.m_nWaitDepth, 0);
}

TEST(ConditionWrite, SecondDialogPathsAfterAnEraseRequest)
{
    // First dialog closed with Cancel while its action is already 2
    // (automatic mode): no erase, but the 10 s pause from the start, the
    // second status read and the second dialog.
    {
        SetupRig rig("KV7A");
        ScriptedDialog dlg{{{0, 2}, {1, 0}}, &rig.clock};
        CConditionWriteResult r = WriteLoggerConditions(rig.ctx, dlg.Fn());
        EXPECT_EQ(r.outcome, CondWritten);
        EXPECT_EQ(r.bErased, 0);
        ASSERT_EQ(rig.Commands(), (std::vector<int>{0x33, 0x33, 0x00}));
        EXPECT_EQ(rig.Since(rig.pDrv->m_sent[1].dwFirst), 10203u);
        EXPECT_EQ(rig.Since(rig.pDrv->m_sent[2].dwFirst), 25203u);
    }
    // Cancel in the second dialog: the logger stays erased, nothing written;
    // the second dialog never erases.
    for (int nAction : {0, 2}) {
        SetupRig rig("KV7A");
        ScriptedDialog dlg{{{1, 2}, {nAction == 0 ? 0 : 1, nAction}}, &rig.clock};
        CConditionWriteResult r = WriteLoggerConditions(rig.ctx, dlg.Fn());
        EXPECT_EQ(r.outcome, CondNotWritten) << nAction;
        EXPECT_EQ(r.bErased, 1);
        EXPECT_EQ(rig.Commands(), (std::vector<int>{0x33, 0xCC, 0x33})) << nAction;
        EXPECT_TRUE(rig.ui.m_messages.empty());
    }
}

TEST(ConditionWrite, CancelDuringAPauseSendsNothingMore)
{
    struct Case {
        const char* pszName;
        int nFirstAction;
        uint32_t dwCancelAfter;
        std::vector<int> sent;
        int bErased;
    } cases[] = {
        {"before the write", 0, 8000, {0x33}, 0},
        {"before the erase", 2, 14000, {0x33}, 0},
        {"after the erase, before the status read", 2, 21000, {0x33, 0xCC}, 1},
        {"before the write after the erase", 2, 40000, {0x33, 0xCC, 0x33}, 1},
    };
    for (const Case& c : cases) {
        SetupRig rig("KV7A");
        rig.dwCancelAfter = c.dwCancelAfter;
        ScriptedDialog dlg{{{1, c.nFirstAction}, {1, 0}}, &rig.clock};
        CConditionWriteResult r = WriteLoggerConditions(rig.ctx, dlg.Fn());
        EXPECT_EQ(r.outcome, CondCancelled) << c.pszName;
        EXPECT_EQ(r.bErased, c.bErased) << c.pszName;
        EXPECT_EQ(rig.Commands(), c.sent) << c.pszName;
        // Seen within one slice of the request.
        EXPECT_LE(rig.Since(rig.clock.GetTickCount()), c.dwCancelAfter + 50) << c.pszName;
        EXPECT_TRUE(rig.ui.m_messages.empty()) << c.pszName;
        EXPECT_EQ(rig.ui.m_nWaitDepth, 0);
    }
}

TEST(ConditionWrite, FailuresShowTheirMessageAndEnd)
{
    const char* const kConnect = "ＫＶシリーズを接続して下さい。";
    struct Case {
        const char* pszName;
        const char* pszSim;
        int nFirstAction;
        std::vector<int> sent;
        const char* pszMessage;
        int nDialogs;
        int bErased;
    } cases[] = {
        {"no answer to the status read", "KV7A,silent=20", 0, {0x33}, kConnect, 0, 0},
        {"write whose reply never comes", "KV7A,empty=1,silent=6,faultfrom=2", 0, {0x33, 0x00},
         MSG_WRITE_FAILED, 1, 0},
        {"erase whose reply never comes", "KV7A,silent=6,faultfrom=2", 2, {0x33, 0xCC}, MSG_ERASE_FAILED, 1, 0},
        // The logger is erased but gets no new conditions.
        {"status read after the erase", "KV7A,silent=6,faultfrom=3", 2, {0x33, 0xCC, 0x33}, kConnect, 1, 1},
        {"write after the erase", "KV7A,silent=6,faultfrom=4", 2, {0x33, 0xCC, 0x33, 0x00}, MSG_WRITE_FAILED, 2, 1},
    };
    for (const Case& c : cases) {
        SetupRig rig(c.pszSim);
        ScriptedDialog dlg{{{1, c.nFirstAction}, {1, 0}}, &rig.clock};
        CConditionWriteResult r = WriteLoggerConditions(rig.ctx, dlg.Fn());
        EXPECT_EQ(r.outcome, CondFailed) << c.pszName;
        EXPECT_EQ(r.bErased, c.bErased) << c.pszName;
        EXPECT_EQ(rig.Commands(), c.sent) << c.pszName;
        EXPECT_EQ(int(dlg.shown.size()), c.nDialogs) << c.pszName;
        ASSERT_EQ(rig.ui.m_messages.size(), 1u) << c.pszName;
        EXPECT_EQ(rig.ui.m_messages[0], QString::fromUtf8(c.pszMessage)) << c.pszName;
        // A failed transaction closes at once: the command ends there.
        EXPECT_EQ(rig.clock.GetTickCount(), rig.pDrv->m_closes.back()) << c.pszName;
        EXPECT_GE(rig.ui.m_nArrowRestored, 1);
        EXPECT_EQ(rig.ui.m_nWaitDepth, 0);
    }
    // A converter that does not open: only the port's message.
    SetupRig rig("KV7A,unplug=0");
    ScriptedDialog dlg{{{1, 0}}, &rig.clock};
    EXPECT_EQ(WriteLoggerConditions(rig.ctx, dlg.Fn()).outcome, CondFailed);
    ASSERT_EQ(rig.ui.m_messages.size(), 1u);
    EXPECT_TRUE(rig.ui.m_messages[0].startsWith(QStringLiteral("ＵＳＢポートがオープンできません")));
}

TEST(Erase, AsksOnlyWhenTheLoggerHoldsDataAndErasesFifteenSecondsAfterTheStart)
{
    struct Case {
        const char* pszName;
        const char* pszSim;
        int nAnswer;  // -1: no question expected
        EraseOutcome outcome;
        int nModelByte;
    } cases[] = {
        {"empty memory: no question", "KV7A,empty=1", -1, EraseDone, 0x0A},
        {"data, OK", "KV5B", 1, EraseDone, 0x0E},
        {"data, Cancel", "KV7A", 0, EraseDeclined, 0},
        {"large memory: full model byte", "KV2,large=1", 1, EraseDone, 0x3D},
    };
    for (const Case& c : cases) {
        SetupRig rig(c.pszSim);
        if (c.nAnswer >= 0)
            rig.ui.m_answers.push_back(c.nAnswer);
        EXPECT_EQ(EraseLoggerMemory(rig.ctx), c.outcome) << c.pszName;
        if (c.nAnswer < 0) {
            EXPECT_TRUE(rig.ui.m_questions.empty()) << c.pszName;
        } else {
            ASSERT_EQ(rig.ui.m_questions.size(), 1u) << c.pszName;
            EXPECT_EQ(rig.ui.m_questions[0], QStringLiteral("計測データがあります。消去しますか。"));
        }
        EXPECT_TRUE(rig.ui.m_messages.empty()) << c.pszName;
        EXPECT_GE(rig.ui.m_nArrowRestored, 1);
        EXPECT_EQ(rig.ui.m_nWaitDepth, 0);
        if (c.outcome != EraseDone) {
            EXPECT_EQ(rig.Commands(), (std::vector<int>{0x33})) << c.pszName;
            continue;
        }
        ASSERT_EQ(rig.Commands(), (std::vector<int>{0x33, 0xCC})) << c.pszName;
        const CSent& e = rig.pDrv->m_sent[1];
        EXPECT_EQ(rig.Since(e.dwFirst), 15203u) << c.pszName;
        ASSERT_EQ(e.bytes.size(), 16u);
        EXPECT_EQ(e.bytes[4], c.nModelByte) << c.pszName;
        uint8_t block[256];
        rig.Logger().GetBlock(block);
        EXPECT_FALSE(LoggerHoldsData(block)) << c.pszName;
    }
}

TEST(Erase, FailuresAndCancel)
{
    {
        SetupRig rig("KV7A,empty=1,silent=6,faultfrom=2");
        EXPECT_EQ(EraseLoggerMemory(rig.ctx), EraseFailed);
        ASSERT_EQ(rig.ui.m_messages.size(), 1u);
        EXPECT_EQ(rig.ui.m_messages[0], QStringLiteral("消去できませんでした。"));
    }
    {
        SetupRig rig("KV7A,silent=3");
        EXPECT_EQ(EraseLoggerMemory(rig.ctx), EraseFailed);
        EXPECT_TRUE(rig.ui.m_questions.empty());
        ASSERT_EQ(rig.ui.m_messages.size(), 1u);
        EXPECT_EQ(rig.ui.m_messages[0], QStringLiteral("ＫＶシリーズを接続して下さい。"));
    }
    {
        SetupRig rig("KV7A,empty=1");
        rig.dwCancelAfter = 9000;
        EXPECT_EQ(EraseLoggerMemory(rig.ctx), EraseCancelled);
        EXPECT_EQ(rig.Commands(), (std::vector<int>{0x33}));
        EXPECT_EQ(rig.ui.m_nWaitDepth, 0);
    }
}

TEST(Erase, RecordedDataByStartRecordStatus)
{
    for (auto [nStatus, bData] : {std::pair{0x00, 0}, {0x01, 1}, {0x02, 1}, {0x08, 1}, {0x04, 0}, {0xF4, 0}}) {
        uint8_t block[256] = {};
        block[kRecordStatus] = uint8_t(nStatus);
        EXPECT_EQ(LoggerHoldsData(block), bData) << nStatus;
    }
}

}  // namespace

// The erase's pause tells the seconds left, each once, counting down to the
// erase, and then 0.
TEST(Erase, PauseCountsTheSecondsDown)
{
    SetupRig rig("KV7A,empty=1");
    std::vector<int> told;
    rig.ctx.onCountdown = [&](int n) { told.push_back(n); };
    ASSERT_EQ(EraseLoggerMemory(rig.ctx), EraseDone);
    ASSERT_GE(told.size(), 3u);
    EXPECT_EQ(told.back(), 0);
    // The status read and its pause before took some of the 15 s.
    EXPECT_LE(told.front(), 15);
    EXPECT_GE(told.front(), 5);
    for (size_t i = 1; i < told.size(); ++i)
        EXPECT_EQ(told[i], told[i - 1] - 1) << i;
}
