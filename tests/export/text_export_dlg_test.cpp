// The text export dialog, driven offscreen by control id: its start, the
// stored selection, the output chooser, the checks of OK, the automatic mode,
// and the export that follows it.
#include "export/text_export_dlg.h"

#include "platform/settings.h"
#include "platform/ui_services.h"
#include "store/document.h"
#include "store/set_fixture.h"

#include <QSettings>
#include <gtest/gtest.h>
#include <memory>

namespace {

using fixture::SetSpec;

// The settings section the dialog keeps its choices in. SetUp empties it, and Store and Stored go
// through it, so the tests see the same keys as the dialog.
const QString kSection = QStringLiteral("TextEx");

// A missing key reads as 1000, a value the dialog's 0 and 1 cannot be mistaken for, so a test can
// also assert that a key was not written.
int Stored(const char* pszKey)
{
    return CSettings::GetProfileInt(kSection, QString::fromLatin1(pszKey), 1000);
}

// Seeds a key as if an earlier session had left it. To affect how a dialog starts, it has to run
// before Make; a later change is seen only when the selection is recalled.
void Store(const char* pszKey, int n)
{
    CSettings::WriteProfileInt(kSection, QString::fromLatin1(pszKey), n);
}

// The dialog with a refused timer.
class CNoTimerDlg : public CTextExportDlg {
public:
    using CTextExportDlg::CTextExportDlg;
    // Returning 0 means no timer was started, which sends the automatic mode down its fallback.
    int SetTimer(int nId, int nElapse) override { return 0; }
};

// Each test gets its own folder, document and recording UI. Dialogs hold a pointer to ui, so they
// must not outlive the fixture; as locals of the test body they are gone before it.
struct ExportDlgTest : ::testing::Test {
    QTemporaryDir dir;
    CKVPCDoc doc;
    CRecordingUi ui;
    QString strSet;

    void SetUp() override
    {
        // Stored settings outlast a test and even a run. Without this removal, a selection stored
        // by one test would decide which boxes are ticked in the next.
        QSettings(QSettings::NativeFormat, QSettings::UserScope,
                  QString::fromUtf8(CSettings::OrganizationName()),
                  QString::fromUtf8(CSettings::ApplicationName()))
            .remove(kSection);
    }

    // A KV7A set with channels 1 and 2 stored.
    void Open(int nRecords = 10, const char* pszName = "RUN.cvt")
    {
        SetSpec spec;
        spec.nRecords = nRecords;
        strSet = dir.filePath(QString::fromLatin1(pszName));
        fixture::WriteSet(strSet, spec);
        // A failed ASSERT in a helper returns from the helper only, so the test body still runs on
        // after it.
        ASSERT_EQ(doc.OnOpenDocument(strSet), 1);
    }

    // The dialog is filled before Create, so its controls come up with the document's state. With
    // bAutomatic set, the timer has already been requested on return; tests fire it by calling
    // OnTimer themselves instead of waiting. T lets a test put in a subclass such as CNoTimerDlg.
    template <class T = CTextExportDlg>
    std::unique_ptr<T> Make(int bAutomatic = 0)
    {
        auto p = std::make_unique<T>(nullptr, &ui);
        p->FillFromDocument(doc, bAutomatic);
        p->Create();
        return p;
    }

    int Checked(CTextExportDlg& dlg, int nId) { return dlg.IsDlgButtonChecked(nId); }
    // Channels count from 1 and their boxes have consecutive ids, so channel 3 is IDC_EXPORT_CH1 +
    // 2.
    int Channel(CTextExportDlg& dlg, int ch) { return dlg.IsDlgButtonChecked(IDC_EXPORT_CH1 + ch - 1); }
};

// With nothing stored, the document alone decides the start: points count from 0, so 600 records
// give the range 0 to 599 and a count of 600.
TEST_F(ExportDlgTest, StartsWithEveryPresentColumnAndTheWholeSet)
{
    Open(600);
    auto dlg = Make();
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("ＫＶ データのテキスト変換"));
    EXPECT_EQ(dlg->m_nResult, 0);
    EXPECT_EQ(Checked(*dlg, IDC_EXPORT_POINT), 1);
    EXPECT_EQ(Checked(*dlg, IDC_EXPORT_TIME), 1);
    EXPECT_EQ(Channel(*dlg, 1), 1);
    EXPECT_EQ(Channel(*dlg, 2), 1);
    for (int ch = 3; ch <= 8; ++ch)
        EXPECT_EQ(Channel(*dlg, ch), 0) << ch;
    EXPECT_EQ(dlg->GetDlgItemText(IDC_EXPORT_FIRST), QStringLiteral("0"));
    EXPECT_EQ(dlg->GetDlgItemText(IDC_EXPORT_LAST), QStringLiteral("599"));
    EXPECT_EQ(dlg->GetDlgItemText(IDC_EXPORT_COUNT), QStringLiteral("600"));
    // The sum is 0 only if all three flags are off.
    EXPECT_EQ(Checked(*dlg, IDC_EXPORT_READ) + Checked(*dlg, IDC_EXPORT_AUTO) + Checked(*dlg, IDC_EXPORT_RMAUTO), 0);
    EXPECT_EQ(dlg->m_strFileName, QStringLiteral("RUN.cvt"));
    EXPECT_EQ(dlg->HasTimer(EXPORT_TIMER_ID), 0);
    EXPECT_TRUE(ui.m_messages.empty());
}

TEST_F(ExportDlgTest, StoredSelectionIsRecalledWithReadOrInAutomaticMode)
{
    Open();
    // The stored selection counts if either flag is set. In the first row neither is, so the
    // stored Point=1 is ignored and the box starts ticked; in the other two it is applied and the
    // box is clear.
    struct {
        int bRead, bAutomatic, bRecalled;
    } cases[] = {{0, 0, 0}, {1, 0, 1}, {0, 1, 1}};
    for (const auto& c : cases) {
        Store("Read", c.bRead);
        Store("Auto", 1);
        Store("Point", 1);  // stored inverted: 1 = not chosen
        Store("Time", 0);
        Store("Ch1", 1);
        Store("Ch2", 0);
        Store("Ch3", 0);    // chosen, but the set has no channel 3
        auto dlg = Make(c.bAutomatic);
        EXPECT_EQ(Checked(*dlg, IDC_EXPORT_POINT), c.bRecalled ? 0 : 1) << c.bRead << c.bAutomatic;
        EXPECT_EQ(Checked(*dlg, IDC_EXPORT_TIME), 1);
        EXPECT_EQ(Channel(*dlg, 1), c.bRecalled ? 0 : 1);
        EXPECT_EQ(Channel(*dlg, 2), 1);
        EXPECT_EQ(Channel(*dlg, 3), 0);
        EXPECT_EQ(Checked(*dlg, IDC_EXPORT_READ), c.bRead);
        // The Read and Auto boxes show their stored values in the first case too, where the column
        // selection itself is not recalled.
        EXPECT_EQ(Checked(*dlg, IDC_EXPORT_AUTO), 1);
    }
}

TEST_F(ExportDlgTest, BoxOfAnAbsentChannelIsUndoneAtOnce)
{
    Open();
    auto dlg = Make();
    // The click toggles the box like a user would, and the handler has to clear it again because
    // the set has no data for that channel.
    dlg->ClickDlgItem(IDC_EXPORT_CH1 + 2);  // 3ch: not in the set
    EXPECT_EQ(Channel(*dlg, 3), 0);
    dlg->ClickDlgItem(IDC_EXPORT_CH1);      // 1ch: present, toggles off
    EXPECT_EQ(Channel(*dlg, 1), 0);
    dlg->ClickDlgItem(IDC_EXPORT_CH1);
    EXPECT_EQ(Channel(*dlg, 1), 1);
}

TEST_F(ExportDlgTest, StoreAndRecallTheSelection)
{
    Open();
    auto dlg = Make();
    // All present columns start ticked, so one click each turns these two off; the flags start
    // clear, so one click turns them on.
    dlg->ClickDlgItem(IDC_EXPORT_POINT);  // off
    dlg->ClickDlgItem(IDC_EXPORT_CH1 + 1);  // 2ch off
    dlg->ClickDlgItem(IDC_EXPORT_AUTO);
    dlg->ClickDlgItem(IDC_EXPORT_READ);
    dlg->ClickDlgItem(IDC_EXPORT_STORE);
    EXPECT_EQ(Stored("Point"), 1);
    EXPECT_EQ(Stored("Time"), 0);
    EXPECT_EQ(Stored("Ch1"), 0);
    EXPECT_EQ(Stored("Ch2"), 1);
    // Channels the set lacks are stored as not chosen, the same 1 as a box the user cleared.
    for (const char* psz : {"Ch3", "Ch4", "Ch5", "Ch6", "Ch7", "Ch8"})
        EXPECT_EQ(Stored(psz), 1) << psz;
    // Unlike the columns, the flags are stored straight: 1 means ticked.
    EXPECT_EQ(Stored("Auto"), 1);
    EXPECT_EQ(Stored("RmAuto"), 0);
    EXPECT_EQ(Stored("Read"), 1);

    // Changed again, typed a range, then recalled: the boxes come back, the range stays.
    dlg->ClickDlgItem(IDC_EXPORT_POINT);
    dlg->ClickDlgItem(IDC_EXPORT_CH1 + 1);
    dlg->ClickDlgItem(IDC_EXPORT_AUTO);
    dlg->SetDlgItemText(IDC_EXPORT_FIRST, QStringLiteral("3"));
    // Written behind the dialog's back: RmAuto can come up ticked only if the recall reads the
    // settings again, not a copy kept in the dialog.
    Store("RmAuto", 1);
    dlg->ClickDlgItem(IDC_EXPORT_RECALL);
    EXPECT_EQ(Checked(*dlg, IDC_EXPORT_POINT), 0);
    EXPECT_EQ(Channel(*dlg, 2), 0);
    EXPECT_EQ(Checked(*dlg, IDC_EXPORT_AUTO), 1);
    EXPECT_EQ(Checked(*dlg, IDC_EXPORT_RMAUTO), 1);
    EXPECT_EQ(dlg->GetDlgItemText(IDC_EXPORT_FIRST), QStringLiteral("3"));
}

TEST_F(ExportDlgTest, OkChecksTheChoiceAndKeepsTheDialogOpen)
{
    Open(100);
    // The set has points 0 to 99, so 100 is the first end that is too large, while equal ends such
    // as 10 and 10 select one record. Text is read up to the first character that does not fit:
    // "5.9" gives 5 and "abc" gives 0. nFirst and nLast are compared for accepted rows only.
    struct {
        const char* pszFirst;
        const char* pszLast;
        int bNoColumns;
        const char* pszMessage;  // nullptr: accepted
        uint32_t nFirst, nLast;
    } cases[] = {
        {"0", "99", 1, "変換するデータの指定がありません。", 0, 0},
        {"5", "3", 0, "ポイント数の大小関係が正しくありません。", 0, 0},
        {"0", "100", 0, "終了ポイントが大きすぎます。", 0, 0},
        {"10", "10", 0, nullptr, 10, 10},
        {"5.9", "7", 0, nullptr, 5, 7},
        {"-1", "99", 0, nullptr, 0, 99},  // the minus sign makes it 0
        {"0", "abc", 0, nullptr, 0, 0},
    };
    for (const auto& c : cases) {
        // A fresh recorder per row, so the message count starts at zero each time.
        CRecordingUi caseUi;
        CTextExportDlg dlg(nullptr, &caseUi);
        dlg.FillFromDocument(doc, 0);
        // With a .txt path already set, OK has no need to ask for one; the check at the end of the
        // loop relies on it.
        dlg.m_strOutPath = dir.filePath(QStringLiteral("OUT.txt"));
        dlg.Create();
        if (c.bNoColumns) {
            // These four boxes are the ones ticked at the start, so one click each leaves no
            // column. The casts give the braced list a single element type, as IDC_EXPORT_CH1 + 1
            // is an int.
            for (int nId : {int(IDC_EXPORT_POINT), int(IDC_EXPORT_TIME), int(IDC_EXPORT_CH1), IDC_EXPORT_CH1 + 1})
                dlg.ClickDlgItem(nId);
        }
        dlg.SetDlgItemText(IDC_EXPORT_FIRST, QString::fromLatin1(c.pszFirst));
        dlg.SetDlgItemText(IDC_EXPORT_LAST, QString::fromLatin1(c.pszLast));
        dlg.ClickDlgItem(IDOK);
        if (c.pszMessage) {
            EXPECT_EQ(dlg.m_nResult, 0) << c.pszFirst << "-" << c.pszLast;
            ASSERT_EQ(caseUi.m_messages.size(), 1u) << c.pszFirst << "-" << c.pszLast;
            EXPECT_EQ(caseUi.m_messages[0], QString::fromUtf8(c.pszMessage));
            // A refusal leaves the typed text as it was, so the user can correct it.
            EXPECT_EQ(dlg.GetDlgItemText(IDC_EXPORT_FIRST), QString::fromLatin1(c.pszFirst));
        } else {
            EXPECT_EQ(dlg.m_nResult, IDOK) << c.pszFirst << "-" << c.pszLast;
            EXPECT_TRUE(caseUi.m_messages.empty());
            EXPECT_EQ(dlg.m_nFirst, c.nFirst);
            EXPECT_EQ(dlg.m_nLast, c.nLast);
        }
        EXPECT_TRUE(caseUi.m_choosers.empty());
    }
}

TEST_F(ExportDlgTest, OkWritesTheFlagsButNotTheSelection)
{
    Open();
    auto dlg = Make();
    dlg->m_strOutPath = dir.filePath(QStringLiteral("OUT.txt"));
    dlg->ClickDlgItem(IDC_EXPORT_RMAUTO);
    dlg->ClickDlgItem(IDC_EXPORT_POINT);
    dlg->ClickDlgItem(IDOK);
    ASSERT_EQ(dlg->m_nResult, IDOK);
    // Flags left clear are written as 0, not skipped; only the column keys stay untouched.
    EXPECT_EQ(Stored("Auto"), 0);
    EXPECT_EQ(Stored("RmAuto"), 1);
    EXPECT_EQ(Stored("Read"), 0);
    EXPECT_EQ(Stored("Point"), 1000);  // still missing
}

TEST_F(ExportDlgTest, OutputChooserStartsAtTheSetWithATextName)
{
    Open();
    auto dlg = Make();
    ui.m_savePaths.push_back(QString());  // cancelled
    dlg->ClickDlgItem(IDC_EXPORT_OUTPUT);
    ASSERT_EQ(ui.m_choosers.size(), 1u);
    // This refers to an entry of the recorder's list, and the second chooser below adds another,
    // so read it only before that point.
    const CFileChooserSpec& spec = ui.m_choosers[0];
    EXPECT_EQ(spec.strDefaultExt, QStringLiteral("txt"));
    EXPECT_EQ(spec.strDefaultName, dir.filePath(QStringLiteral("RUN.txt")));
    EXPECT_EQ(spec.strFilter, QStringLiteral("Data Files (*.txt)|*.txt||"));
    EXPECT_EQ(spec.bOverwritePrompt, 1);
    // A cancelled chooser leaves the output as it was, here still the path of the set.
    EXPECT_EQ(dlg->m_strOutPath, strSet);

    const QString strChosen = dir.filePath(QStringLiteral("sub/CHOSEN.txt"));
    ui.m_savePaths.push_back(strChosen);
    dlg->ClickDlgItem(IDC_EXPORT_OUTPUT);
    EXPECT_EQ(dlg->m_strOutPath, strChosen);
    EXPECT_EQ(dlg->m_nResult, 0);
}

TEST_F(ExportDlgTest, OkAsksForATextFileAndNeverExportsWithoutOne)
{
    Open();
    auto dlg = Make();  // the output is still the set's own path
    ui.m_savePaths.push_back(QString());
    dlg->ClickDlgItem(IDOK);
    EXPECT_EQ(ui.m_choosers.size(), 1u);
    EXPECT_EQ(dlg->m_nResult, 0);  // cancelled chooser: the dialog stays

    ui.m_savePaths.push_back(dir.filePath(QStringLiteral("OUT.dat")));
    dlg->ClickDlgItem(IDOK);
    EXPECT_EQ(dlg->m_nResult, 0);
    ASSERT_EQ(ui.m_messages.size(), 1u);
    EXPECT_EQ(ui.m_messages[0], QStringLiteral("テキストファイル (*.txt) を指定してください。"));

    // The extension is compared without regard to case, and the name is kept as typed. The chooser
    // opens again because the refused OUT.dat was not taken as the output.
    ui.m_savePaths.push_back(dir.filePath(QStringLiteral("OUT.TXT")));
    dlg->ClickDlgItem(IDOK);
    EXPECT_EQ(dlg->m_nResult, IDOK);
    EXPECT_EQ(dlg->m_strOutPath, dir.filePath(QStringLiteral("OUT.TXT")));
}

TEST_F(ExportDlgTest, AutomaticModeConfirmsItselfWhenTheTimerFires)
{
    Open(600);
    // 0 means chosen. These have to be stored, since the automatic mode takes its columns from the
    // settings and a missing key counts as not chosen.
    Store("Point", 0);
    Store("Time", 0);
    Store("Ch1", 0);
    Store("Ch2", 0);
    auto dlg = Make(1);
    EXPECT_EQ(dlg->HasTimer(EXPORT_TIMER_ID), 1);
    EXPECT_EQ(dlg->m_nResult, 0);
    dlg->OnTimer(EXPORT_TIMER_ID);
    // The timer fires once: it is stopped before or while the dialog confirms itself.
    EXPECT_EQ(dlg->HasTimer(EXPORT_TIMER_ID), 0);
    ASSERT_EQ(dlg->m_nResult, IDOK);
    // The automatic mode derives the output from the set's path, with the extension changed to
    // txt, so no chooser is needed.
    EXPECT_EQ(dlg->m_strOutPath, dir.filePath(QStringLiteral("RUN.txt")));
    EXPECT_TRUE(ui.m_choosers.empty());
    EXPECT_TRUE(ui.m_messages.empty());

    ASSERT_EQ(FinishTextExport(doc, *dlg, ui), 1);
    const QByteArray by = fixture::ReadBytes(dir.filePath(QStringLiteral("RUN.txt")));
    const QList<QByteArray> lines = by.split('\n');
    ASSERT_EQ(lines.size(), 601);  // 600 lines, each ending in CR LF
    EXPECT_TRUE(lines.last().isEmpty());
    EXPECT_EQ(lines[0], QByteArray("0\t2009/12/23 14:05:00\t  7.00 \t 17.00 \r"));
    // Records are one second apart, so record 599 lies 9 min 59 s after 14:05:00. The values rise
    // by 0.01 a record: 7.00 + 5.99 = 12.99.
    EXPECT_EQ(lines[599], QByteArray("599\t2009/12/23 14:14:59\t 12.99 \t 22.99 \r"));
    // Progress is shown every 256 records, at 2, 258 and 514, against the last point 599 and not
    // the count 600.
    EXPECT_EQ(ui.m_statuses, (std::vector<QString>{QStringLiteral("データ変換中  2／599"),
                                                   QStringLiteral("データ変換中  258／599"),
                                                   QStringLiteral("データ変換中  514／599"),
                                                   QStringLiteral("変換終了")}));
    // Each wait cursor that was begun has also been ended.
    EXPECT_EQ(ui.m_nWaitDepth, 0);
}

TEST_F(ExportDlgTest, RefusedTimerIsReportedAndTheUserConfirms)
{
    Open();
    Store("Time", 0);
    auto dlg = Make<CNoTimerDlg>(1);
    ASSERT_EQ(ui.m_messages.size(), 1u);
    EXPECT_EQ(ui.m_messages[0], QStringLiteral("タイマーが動作せず自動設定できません。"));
    EXPECT_EQ(dlg->m_nResult, 0);
    // The output name was already derived for the automatic mode, so a plain OK is enough to
    // finish.
    dlg->ClickDlgItem(IDOK);
    EXPECT_EQ(dlg->m_nResult, IDOK);
    EXPECT_EQ(dlg->m_strOutPath, dir.filePath(QStringLiteral("RUN.txt")));
}

TEST_F(ExportDlgTest, TheSetsOwnFilesAreNeverTheOutput)
{
    // A set named *.txt: its time file is what the automatic name points at.
    Open(10, "DATA.txt");
    const QByteArray byTime = fixture::ReadBytes(strSet);
    Store("Point", 0);
    auto dlg = Make(1);
    // The automatic name for DATA.txt is DATA.txt itself, so the confirmation has to be refused
    // before anything is opened for writing.
    dlg->OnTimer(EXPORT_TIMER_ID);
    EXPECT_EQ(dlg->m_nResult, 0);
    ASSERT_EQ(ui.m_messages.size(), 1u);
    EXPECT_EQ(ui.m_messages[0], QStringLiteral("開いているファイルと同名では保存できません。"));
    EXPECT_EQ(fixture::ReadBytes(strSet), byTime);

    // The user picks another name now.
    ui.m_savePaths.push_back(dir.filePath(QStringLiteral("OTHER.txt")));
    dlg->ClickDlgItem(IDC_EXPORT_OUTPUT);
    dlg->ClickDlgItem(IDOK);
    EXPECT_EQ(dlg->m_nResult, IDOK);
    EXPECT_EQ(FinishTextExport(doc, *dlg, ui), 1);
    EXPECT_EQ(fixture::ReadBytes(strSet), byTime);
    EXPECT_EQ(fixture::ReadBytes(dir.filePath(QStringLiteral("OTHER.txt"))).count('\n'), 10);
}

TEST_F(ExportDlgTest, AutomaticModeWithoutAStoredSelectionWaitsForTheUser)
{
    Open();
    auto dlg = Make(1);  // nothing stored: every column reads as not chosen
    for (int nId : {int(IDC_EXPORT_POINT), int(IDC_EXPORT_TIME), int(IDC_EXPORT_CH1), IDC_EXPORT_CH1 + 1})
        EXPECT_EQ(Checked(*dlg, nId), 0) << nId;
    dlg->OnTimer(EXPORT_TIMER_ID);
    EXPECT_EQ(dlg->m_nResult, 0);
    ASSERT_EQ(ui.m_messages.size(), 1u);
    EXPECT_EQ(ui.m_messages[0], QStringLiteral("変換するデータの指定がありません。"));
    // The timer is stopped although the confirmation failed; otherwise the same message would come
    // up again at each tick.
    EXPECT_EQ(dlg->HasTimer(EXPORT_TIMER_ID), 0);
    dlg->ClickDlgItem(IDC_EXPORT_POINT);
    dlg->ClickDlgItem(IDOK);
    EXPECT_EQ(dlg->m_nResult, IDOK);
}

TEST_F(ExportDlgTest, OneRecordOfTheTimeColumnOnly)
{
    Open(20);
    auto dlg = Make();
    dlg->m_strOutPath = dir.filePath(QStringLiteral("OUT.txt"));
    // Clears all ticked columns but the time.
    for (int nId : {int(IDC_EXPORT_POINT), int(IDC_EXPORT_CH1), IDC_EXPORT_CH1 + 1})
        dlg->ClickDlgItem(nId);
    dlg->SetDlgItemText(IDC_EXPORT_FIRST, QStringLiteral("10"));
    dlg->SetDlgItemText(IDC_EXPORT_LAST, QStringLiteral("10"));
    dlg->ClickDlgItem(IDOK);
    ASSERT_EQ(FinishTextExport(doc, *dlg, ui), 1);
    // Record 10 is 10 s after 14:05:00. A single column is written without any tab, and equal ends
    // give exactly one line.
    EXPECT_EQ(fixture::ReadBytes(dir.filePath(QStringLiteral("OUT.txt"))), QByteArray("2009/12/23 14:05:10\r\n"));
}

TEST_F(ExportDlgTest, CancelOnlySaysTheExportEnded)
{
    Open();
    auto dlg = Make();
    dlg->ClickDlgItem(IDCANCEL);
    EXPECT_EQ(dlg->m_nResult, IDCANCEL);
    // 0 means no export took place; the status line still gets its closing text.
    EXPECT_EQ(FinishTextExport(doc, *dlg, ui), 0);
    EXPECT_EQ(ui.m_statuses, std::vector<QString>{QStringLiteral("変換終了")});
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("RUN.txt"))));
}

TEST_F(ExportDlgTest, OutputThatCannotBeCreatedIsReported)
{
    Open();
    auto dlg = Make();
    const QString strOut = dir.filePath(QStringLiteral("missing/OUT.txt"));
    dlg->m_strOutPath = strOut;
    // OK does not check that the folder exists, so the dialog closes normally and the failure
    // shows only when FinishTextExport tries to create the file.
    dlg->ClickDlgItem(IDOK);
    ASSERT_EQ(dlg->m_nResult, IDOK);
    EXPECT_EQ(FinishTextExport(doc, *dlg, ui), 0);
    ASSERT_EQ(ui.m_messages.size(), 1u);
    // The message, then the path on a line of its own.
    EXPECT_EQ(ui.m_messages[0], QStringLiteral("テキストファイルを作成できません。\n") + QDir::toNativeSeparators(strOut));
    EXPECT_TRUE(ui.m_statuses.empty());  // no "変換終了": nothing was converted
}

TEST_F(ExportDlgTest, CommandNeedsAnOpenSet)
{
    // Open was not called, so doc holds no set; the command returns 0 without a message.
    EXPECT_EQ(RunTextExportCommand(doc, ui, nullptr, 0), 0);
    EXPECT_TRUE(ui.m_messages.empty());
}

}  // namespace
