// The print switches: the set given is printed without a dialog and the
// window never shows; a printer that is not there or a set without records
// is told and gives a failed print.
#include "app_fixture.h"
#include "views/print_commands.h"
#include "views/print_job.h"

namespace {

// One start of the application in print mode, run by the constructor through InitInstance; the
// test reads the outcome from the members afterwards. Members are destroyed in reverse order, so
// app goes before the ui and clock whose addresses it was given, and before the directory that
// holds its set.
struct PrintRun {
    QTemporaryDir dir;
    CVirtualClock clock{5000};
    CRecordingUi ui;
    CKVPCApp app;
    int nInit = -1;

    PrintRun(int nRecords, const QString& strPrinter)
    {
        RegisterSimBackend();
        fixture::SetSpec spec;
        spec.nRecords = nRecords;
        const QString strSet = dir.filePath(QStringLiteral("RUN.cvt"));
        fixture::WriteSet(strSet, spec);
        CAppOptions opt;
        opt.strDevice = QStringLiteral("sim:KV7A");
        opt.strFile = strSet;
        opt.pUi = &ui;
        opt.pClock = &clock;
        opt.bPrint = 1;
        opt.strPrinter = strPrinter;
        nInit = app.InitInstance(opt);
    }
};

}  // namespace

TEST(PrintSwitch, MissingPrinterAndEmptySetAreToldAndTheWindowStaysHidden)
{
    {
        PrintRun run(20, QStringLiteral("no-such-printer-7p"));
        EXPECT_EQ(run.nInit, 1);
        EXPECT_EQ(run.app.PrintResult(), PRINT_CANNOT_START);
        ASSERT_EQ(run.ui.m_messages.size(), 1u);
        EXPECT_EQ(run.ui.m_messages[0], QStringLiteral("印刷できません。次のプリンタが見つかりません。\nno-such-printer-7p"));
        EXPECT_FALSE(run.app.MainFrame()->isVisible());
        EXPECT_EQ(run.app.Document().RecordCount(), 20u);
    }
    {
        // Both faults are present here, no records and no such printer. The single message is
        // about the records, so that check comes before the printer is looked for.
        PrintRun run(0, QStringLiteral("no-such-printer-7p"));
        EXPECT_EQ(run.app.PrintResult(), PRINT_CANNOT_START);
        ASSERT_EQ(run.ui.m_messages.size(), 1u);
        EXPECT_EQ(run.ui.m_messages[0], QStringLiteral("このデータには記録がありません。"));
    }
}

namespace {

// Print dialogs that only count what was asked and cancel.
class CCancellingPrintUi : public CPrintUi {
public:
    // The comma operator counts the call and then returns 0, the answer for a cancelled dialog.
    int PrintDialog(QPrinter&, int, int) override { return ++nPrint, 0; }
    int PageSetupDialog(QPrinter&) override { return ++nSetup, 0; }
    void PreviewDialog(QPrinter&, CPrintJob&, const std::function<void(QPrinter&)>&) override { ++nPreview; }
    void BeginProgress(int, int) override {}
    int Progress(int) override { return 1; }
    void EndProgress() override {}
    int nPrint = 0, nSetup = 0, nPreview = 0;
};

}  // namespace

TEST(PrintSwitch, FileMenuPrintCommandsReachTheirDialogs)
{
    AppRun run;
    auto pUi = std::make_unique<CCancellingPrintUi>();
    // Ownership moves to the view in the next line, so the counters are read through this plain
    // pointer while the view keeps the object.
    CCancellingPrintUi* p = pUi.get();
    run.View().SetPrintUi(std::move(pUi));
    run.Frame().OnCommand(ID_FILE_PRINT_SETUP);
    run.Frame().OnCommand(ID_FILE_PRINT);  // greyed without a set
    EXPECT_EQ(p->nSetup, 1);
    EXPECT_EQ(p->nPrint, 0);
    ASSERT_EQ(run.App().OpenDocumentFile(run.MakeSet("A.cvt")), 1);
    run.Frame().OnCommand(ID_FILE_PRINT);
    run.Frame().OnCommand(ID_FILE_PRINT_PREVIEW);
    // One, although the command was sent twice: the first came before a set was open and never
    // reached the dialog.
    EXPECT_EQ(p->nPrint, 1);
    EXPECT_EQ(p->nPreview, 1);
    EXPECT_TRUE(run.ui.m_messages.empty());
}
