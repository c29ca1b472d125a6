// The logger set-up commands of the menu on the emulated logger: erase with
// its question, the condition command with the model's dialog (run by the
// automatic mode, and cancelled by the user), the auto-set dialog.
#include "app_fixture.h"
#include "conditions/auto_set.h"
#include "link/condition_block.h"
#include "link/logger_link.h"
#include "operations/logger_setup.h"
#include "platform/gui_dialog.h"
#include "views/command_ids.h"

#include <QApplication>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

CSimLogger& Logger(AppRun& run) { return dynamic_cast<CSimDriver*>(run.View().Link().Driver())->Logger(); }

int HoldsData(AppRun& run)
{
    uint8_t block[256];
    Logger(run).GetBlock(block);
    return LoggerHoldsData(block);
}

// Runs f on the modal dialog once it is up.
void OnModal(std::function<void(CDialog&)> f)
{
    QTimer::singleShot(0, [f] {
        auto* pDlg = dynamic_cast<CDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(pDlg, nullptr);
        f(*pDlg);
    });
}

TEST(LoggerCommands, EraseAsksWhenTheLoggerHoldsData)
{
    for (int nAnswer : {0, 1}) {
        AppRun run;
        ASSERT_TRUE(HoldsData(run));
        run.ui.m_answers = {nAnswer};
        const int nBefore = Logger(run).TransactionCount();
        run.Frame().OnCommand(ID_LOGGER_ERASE);
        ASSERT_EQ(run.ui.m_questions.size(), 1u);
        EXPECT_EQ(run.ui.m_questions[0], QStringLiteral("計測データがあります。消去しますか。"));
        EXPECT_EQ(HoldsData(run), !nAnswer);
        EXPECT_EQ(Logger(run).TransactionCount() - nBefore, nAnswer ? 2 : 1);
        EXPECT_TRUE(run.ui.m_messages.empty());
        EXPECT_EQ(run.ui.m_nWaitDepth, 0);
        // The link's quiet after each wrapped transaction (the status read,
        // the erase) shows the wait cursor.
        EXPECT_GE(run.ui.m_nWaitCursorShown, nAnswer ? 2 : 1);
        // An erase counts its pause down in the status bar and says it is done.
        int nCountdown = 0;
        for (const QString& str : run.ui.m_statuses)
            nCountdown += str.startsWith(QStringLiteral("消去を待っています。あと "));
        EXPECT_EQ(nCountdown >= 10, nAnswer == 1) << nCountdown;
        EXPECT_EQ(!run.ui.m_statuses.empty() && run.ui.m_statuses.back() == QStringLiteral("計測データを消去しました。"),
                  nAnswer == 1);
    }
}

TEST(LoggerCommands, AutomaticModeErasesAndWritesWithoutTheUser)
{
    AppRun run;
    CAutoSetKeys::WriteMode(QStringLiteral("KV7A"), EAutoSetMode::Automatic);
    // The logger holds data: the first dialog asks, confirms itself with the
    // erase, the second one opens on the empty logger and writes.
    run.ui.m_answers = {1};
    run.Frame().OnCommand(ID_LOGGER_SETUP);
    CAutoSetKeys::WriteMode(QStringLiteral("KV7A"), EAutoSetMode::Manual);
    ASSERT_EQ(run.ui.m_questions.size(), 1u);
    EXPECT_EQ(run.ui.m_questions[0], QStringLiteral("計測データがあります。消去しますか？"));
    EXPECT_TRUE(run.ui.m_messages.empty()) << run.ui.m_messages[0].toStdString();
    // status read, erase, status read, write; a new recording has begun.
    EXPECT_EQ(Logger(run).TransactionCount(), 4);
    uint8_t block[256];
    Logger(run).GetBlock(block);
    EXPECT_TRUE(StartRecordInUse(block + CB_START_RECORD));
    EXPECT_LT(Logger(run).PointCount(), 300);
    EXPECT_EQ(run.ui.m_nWaitDepth, 0);
    ASSERT_FALSE(run.ui.m_statuses.empty());
    EXPECT_EQ(run.ui.m_statuses.back(), QStringLiteral("動作条件を書き込みました。"));
    int nCountdown = 0;
    for (const QString& str : run.ui.m_statuses)
        nCountdown += str.startsWith(QStringLiteral("ロガーの準備を待っています。あと "));
    EXPECT_GE(nCountdown, 20);
}

TEST(LoggerCommands, ConditionDialogCancelledWritesNothing)
{
    AppRun run;
    OnModal([](CDialog& dlg) {
        EXPECT_EQ(dlg.m_nTemplateId, 131);  // the KV7A's
        dlg.ClickDlgItem(IDCANCEL);
    });
    run.Frame().OnCommand(ID_LOGGER_SETUP);
    EXPECT_EQ(Logger(run).TransactionCount(), 1);
    EXPECT_TRUE(HoldsData(run));
    EXPECT_TRUE(run.ui.m_messages.empty());
}

TEST(LoggerCommands, AutoSetDialogStoresTheModes)
{
    AppRun run;
    OnModal([](CDialog& dlg) {
        EXPECT_EQ(dlg.m_nTemplateId, 149);
        dlg.ClickDlgItem(CAutoSetKeys::Row(4).nRadioFirst + 1);  // KV7A: "条件の呼出"
        dlg.ClickDlgItem(IDOK);
    });
    run.Frame().OnCommand(ID_AUTO_SET);
    EXPECT_EQ(CAutoSetKeys::ReadMode(QStringLiteral("KV7A")), EAutoSetMode::Recall);
    CAutoSetKeys::WriteMode(QStringLiteral("KV7A"), EAutoSetMode::Manual);
    EXPECT_EQ(Logger(run).TransactionCount(), 0);
}

}  // namespace

namespace {

// The desktop chooses its clock from the device string as kvpc-cli does:
// with sim:…,virtual=1 the erase's waits (the pause before it, the quiet
// after each exchange) pass on the virtual clock.
TEST(LoggerCommands, VirtualClockOfTheDeviceStringRunsTheDesktop)
{
    RegisterSimBackend();
    CProbeUi ui;
    ui.m_answers = {1};
    CKVPCApp app;
    CAppOptions opt;
    opt.strDevice = QStringLiteral("sim:KV7A,virtual=1");
    opt.pUi = &ui;
    opt.bShow = 0;
    ASSERT_EQ(app.InitInstance(opt), 1);
    auto* pClock = dynamic_cast<CVirtualClock*>(app.View()->Link().Clock());
    ASSERT_NE(pClock, nullptr);
    const uint64_t qwBefore = pClock->TotalElapsed();
    app.MainFrame()->OnCommand(ID_LOGGER_ERASE);
    EXPECT_TRUE(ui.m_messages.empty());
    uint8_t block[256];
    dynamic_cast<CSimDriver*>(app.View()->Link().Driver())->Logger().GetBlock(block);
    EXPECT_FALSE(LoggerHoldsData(block));
    EXPECT_GE(pClock->TotalElapsed() - qwBefore, 15000u);
}

}  // namespace

// A read-out cancelled halfway (as Escape or the cancel button do): the set
// opens with the complete records read so far, and the status bar says how
// many.
TEST(LoggerCommands, CancelledReadOutKeepsItsRecordsAndSaysHowMany)
{
    AppRun run;
    const QString strPath = run.dir.filePath(QStringLiteral("CUT.cvt"));
    run.ui.m_savePaths.push_back(strPath);
    int nProbes = 0;
    run.ui.m_onStatus = [&](const QString& strText) {
        if (strText.startsWith(QStringLiteral("データ読み込み中")) && ++nProbes == 3)
            run.View().CancelReadOut();
    };
    run.Frame().OnCommand(ID_LOGGER_READ);
    run.ui.m_onStatus = nullptr;
    EXPECT_EQ(run.View().State().m_bReading, 0);
    ASSERT_TRUE(run.Doc().HasSet());
    const uint32_t nKept = run.Doc().RecordCount();
    EXPECT_GT(nKept, 0u);
    EXPECT_LT(nKept, uint32_t(Logger(run).PointCount()));
    ASSERT_FALSE(run.ui.m_statuses.empty());
    EXPECT_EQ(run.ui.m_statuses.back(), QStringLiteral("読み込みを中止しました。%1 件の記録を残しました。").arg(nKept));
    EXPECT_TRUE(run.ui.m_messages.empty());
    // Cancelling with nothing being read does nothing.
    run.View().CancelReadOut();
    run.Frame().OnCommand(ID_FILE_CLOSE);
    EXPECT_EQ(run.Doc().DataState(), EDataState::None);
}
