/*
 * Lets the user pick columns, records and output file, then runs the export with them.
 * RunTextExportCommand fills the dialog from the document before DoModal, OnInitDialog sets the
 * starting choices, and OnOK closes the dialog only when all checks pass. FinishTextExport then
 * reads the choices back from the dialog object. The members hold the state, and UpdateData copies
 * it to the controls (0) or back (1), so code that uses the members after user input must call
 * UpdateData(1) first.
 */
#include "export/text_export_dlg.h"

#include "platform/ui_services.h"
#include "store/data_files.h"
#include "store/document.h"

#include <QDir>

#include <algorithm>

namespace {

// The channel controls have consecutive ids, so channel 3 is 1276 + 2 = 1278. OnCommand relies on
// the same order to get back from id to channel.
int ChannelControl(int ch) { return IDC_EXPORT_CH1 + ch - 1; }

// Position of the last folder separator of a path, -1 when it has none.
int LastSeparator(const QString& strPath)
{
    // Both kinds of separator count, and the later one wins. For a bare file name the result is
    // -1, so callers that add 1 take the whole text.
    return int(std::max(strPath.lastIndexOf(QLatin1Char('/')), strPath.lastIndexOf(QLatin1Char('\\'))));
}

}  // namespace

CTextExportDlg::CTextExportDlg(QWidget* pParent, CUiServices* pUi)
    : CDialog(IDD_TEXT_EXPORT, QStringLiteral("ＫＶ データのテキスト変換"), pParent, pUi)
{
}

// Must run before the dialog opens: OnInitDialog takes the record range, the present channels and
// the automatic mode from here.
void CTextExportDlg::FillFromDocument(const CKVPCDoc& doc, int bAutomatic)
{
    m_strSetPath = doc.PathName();
    m_strOutPath = doc.PathName();
    m_strFileName = m_strOutPath.mid(LastSeparator(m_strOutPath) + 1);
    m_nRecordCount = doc.RecordCount();
    for (int ch = 1; ch <= 8; ++ch)
        m_bPresent[ch] = doc.ChannelUsed(ch) == 1;
    m_bAutomatic = bAutomatic ? 1 : 0;
}

// Works from the members, not from the controls. A tick on a channel missing from the set counts
// as not chosen.
CExportColumns CTextExportDlg::Columns() const
{
    CExportColumns cols;
    cols.bPoint = m_bPoint ? 1 : 0;
    cols.bTime = m_bTime ? 1 : 0;
    for (int ch = 1; ch <= 8; ++ch)
        cols.bChannel[ch] = m_bChannel[ch] && m_bPresent[ch] ? 1 : 0;
    return cols;
}

void CTextExportDlg::ReadStoredSelection()
{
    CExportColumns cols = ReadStoredColumns(m_bPresent);
    m_bPoint = cols.bPoint;
    m_bTime = cols.bTime;
    for (int ch = 1; ch <= 8; ++ch)
        m_bChannel[ch] = cols.bChannel[ch] && m_bPresent[ch];
}

int CTextExportDlg::OnInitDialog()
{
    m_strFileName = m_strOutPath.mid(LastSeparator(m_strOutPath) + 1);
    // The starting choice is everything the set holds. The stored selection replaces it further
    // down when the read flag is set or the dialog runs automatically.
    m_bPoint = 1;
    m_bTime = 1;
    for (int ch = 1; ch <= 8; ++ch)
        m_bChannel[ch] = m_bPresent[ch];
    m_strFirst = QStringLiteral("0");
    m_strCount = QString::number(m_nRecordCount);
    // The count is unsigned, so an empty set needs its own case to avoid wrapping. With 100
    // records the last point shown is 99.
    m_strLast = QString::number(m_nRecordCount > 0 ? m_nRecordCount - 1 : 0);
    CExportFlags flags = ReadExportFlags();
    m_bAuto = flags.bAuto;
    m_bMonitorAuto = flags.bMonitorAuto;
    m_bRead = flags.bRead;
    if (m_bRead || m_bAutomatic)
        ReadStoredSelection();
    UpdateData(0);
    // Only the automatic mode starts the timer, which confirms the dialog through OnTimer. If it
    // cannot start, the dialog stays open for the user to confirm by hand.
    if (m_bAutomatic && !SetTimer(EXPORT_TIMER_ID, EXPORT_TIMER_MS))
        MessageBox(QStringLiteral("タイマーが動作せず自動設定できません。"));
    return 1;
}

// One list serves both directions of UpdateData. The record numbers travel as plain text, so
// ParseRecordText alone decides what an odd entry means.
void CTextExportDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Check(pDX, IDC_EXPORT_POINT, m_bPoint);
    DDX_Check(pDX, IDC_EXPORT_TIME, m_bTime);
    for (int ch = 1; ch <= 8; ++ch)
        DDX_Check(pDX, ChannelControl(ch), m_bChannel[ch]);
    DDX_Text(pDX, IDC_EXPORT_FIRST, m_strFirst);
    DDX_Text(pDX, IDC_EXPORT_LAST, m_strLast);
    DDX_Text(pDX, IDC_EXPORT_COUNT, m_strCount);
    DDX_Check(pDX, IDC_EXPORT_READ, m_bRead);
    DDX_Check(pDX, IDC_EXPORT_AUTO, m_bAuto);
    DDX_Check(pDX, IDC_EXPORT_RMAUTO, m_bMonitorAuto);
}

void CTextExportDlg::RecallSelection()
{
    ReadStoredSelection();
    CExportFlags flags = ReadExportFlags();
    m_bAuto = flags.bAuto;
    m_bMonitorAuto = flags.bMonitorAuto;
    m_bRead = flags.bRead;
}

// Columns() leaves out channels missing from the current set, so storing here also records those
// channels as not chosen for later sets.
void CTextExportDlg::StoreSelection()
{
    WriteStoredColumns(Columns());
    CExportFlags flags;
    flags.bAuto = m_bAuto;
    flags.bMonitorAuto = m_bMonitorAuto;
    flags.bRead = m_bRead;
    WriteExportFlags(flags);
}

int CTextExportDlg::ChooseOutput()
{
    // m_strFileName is a bare name, so a dot in a folder name cannot be taken for the extension:
    // "run.dat" is offered as "run.txt". Cancelling the chooser keeps this suggested name but
    // leaves m_strOutPath as it was.
    int nDot = int(m_strFileName.lastIndexOf(QLatin1Char('.')));
    m_strFileName = (nDot >= 0 ? m_strFileName.left(nDot) : m_strFileName) + QStringLiteral(".txt");
    CFileChooserSpec spec;
    spec.strDefaultExt = QStringLiteral("txt");
    // The folder of the current output path goes with the name.
    int nCut = LastSeparator(m_strOutPath);
    spec.strDefaultName = (nCut >= 0 ? m_strOutPath.left(nCut + 1) : QString()) + m_strFileName;
    spec.strFilter = QStringLiteral("Data Files (*.txt)|*.txt||");
    spec.bOverwritePrompt = 1;
    QString strPath;
    if (!Ui().ChooseSaveFile(spec, strPath) || strPath.isEmpty())
        return 0;
    m_strOutPath = strPath;
    m_strFileName = strPath.mid(LastSeparator(strPath) + 1);
    return 1;
}

int CTextExportDlg::IsSetMember(const QString& strPath) const
{
    // Without a set path there are no member paths to compare with.
    if (m_strSetPath.isEmpty())
        return 0;
    for (int i = 0; i < SET_FILES; ++i)
        if (IsSameFile(strPath, MemberPath(m_strSetPath, i)))
            return 1;
    return 0;
}

// Each early return leaves the dialog open with the user's entries. The profile is written and the
// dialog ended only after the columns, the range and the output path have all been accepted.
void CTextExportDlg::OnOK()
{
    UpdateData(1);
    const CExportColumns cols = Columns();
    m_nFirst = ParseRecordText(m_strFirst);
    m_nLast = ParseRecordText(m_strLast);
    if (!CheckExportChoice(cols, m_nFirst, m_nLast, m_nRecordCount, Ui()))
        return;
    // Repeating this on a second OK does no harm, since a path ending in ".txt" comes out
    // unchanged.
    if (m_bAutomatic)
        m_strOutPath = AutomaticExportPath(m_strOutPath);
    if (!HasTextExtension(m_strOutPath)) {
        // Without a text file to write into the export cannot start: the
        // dialog stays open when the chooser is cancelled.
        if (!ChooseOutput())
            return;
        if (!HasTextExtension(m_strOutPath)) {
            MessageBox(QStringLiteral("テキストファイル (*.txt) を指定してください。"));
            return;
        }
    }
    if (IsSetMember(m_strOutPath)) {
        MessageBox(QStringLiteral("開いているファイルと同名では保存できません。"));
        // The user chooses another name: the automatic name is the refused one.
        m_bAutomatic = 0;
        return;
    }
    // Only the three automatic flags are saved on OK. The column selection goes to the profile
    // through StoreSelection alone.
    CExportFlags flags;
    flags.bAuto = m_bAuto;
    flags.bMonitorAuto = m_bMonitorAuto;
    flags.bRead = m_bRead;
    WriteExportFlags(flags);
    EndDialog(IDOK);
}

void CTextExportDlg::OnCommand(int nId, int nCode)
{
    if (nCode != CTL_CLICKED)
        return;
    if (nId >= IDC_EXPORT_CH1 && nId < IDC_EXPORT_CH1 + 8) {
        const int ch = nId - IDC_EXPORT_CH1 + 1;
        // A channel the set does not hold cannot stay ticked: the click is undone at once.
        if (!m_bPresent[ch] && IsDlgButtonChecked(nId))
            CheckDlgButton(nId, 0);
        return;
    }
    switch (nId) {
    case IDC_EXPORT_OUTPUT:
        UpdateData(1);
        ChooseOutput();
        break;
    case IDC_EXPORT_RECALL:
        // Fetches the typed record range first, because the UpdateData(0) below rewrites every
        // control and would otherwise put back the old range.
        UpdateData(1);
        RecallSelection();
        UpdateData(0);
        break;
    case IDC_EXPORT_STORE:
        UpdateData(1);
        StoreSelection();
        break;
    default:
        break;
    }
}

void CTextExportDlg::OnTimer(int nId)
{
    if (nId != EXPORT_TIMER_ID)
        return;
    // The timer is stopped before OnOK, which may show a message or the chooser and leave the
    // dialog open. A running timer would confirm again every second.
    KillTimer(EXPORT_TIMER_ID);
    OnOK();
}

void CTextExportDlg::BuildControls()
{
    SetClientSize(300, 160);
    AddGroupBox(QStringLiteral(" 変 換 デ ー タ "), 7, 4, 220, 62);
    AddCheck(IDC_EXPORT_POINT, QStringLiteral("ポイント数"), 16, 17, 64, 10);
    AddCheck(IDC_EXPORT_TIME, QStringLiteral("日時データ"), 86, 17, 64, 10);
    static const char* const s_pszChannel[8] = {"１ch", "２ch", "３ch", "４ch",
                                                 "５ch", "６ch", "７ch", "８ch"};
    for (int ch = 1; ch <= 8; ++ch) {
        // Two rows of four boxes: channel 6 gives k = 1, so x = 16 + 52 = 68 in the lower row at y
        // = 48.
        int k = (ch - 1) % 4;
        int y = ch <= 4 ? 33 : 48;
        AddCheck(ChannelControl(ch), QString::fromUtf8(s_pszChannel[ch - 1]), 16 + 52 * k, y, 44, 10);
    }
    AddGroupBox(QStringLiteral(" 変 換 範 囲 "), 7, 70, 220, 42);
    AddStatic(QStringLiteral("開始ポイント"), 16, 82, 60, 10);
    AddStatic(QStringLiteral("終了ポイント"), 86, 82, 60, 10);
    AddStatic(QStringLiteral("計測数"), 156, 82, 60, 10);
    AddEdit(IDC_EXPORT_FIRST, 16, 94, 60, 12, EDIT_RIGHT);
    AddEdit(IDC_EXPORT_LAST, 86, 94, 60, 12, EDIT_RIGHT);
    AddEdit(IDC_EXPORT_COUNT, 156, 94, 60, 12, EDIT_RIGHT | EDIT_READONLY);
    AddCheck(IDC_EXPORT_READ, QStringLiteral("変換条件の自動呼出"), 10, 118, 200, 10);
    AddCheck(IDC_EXPORT_AUTO, QStringLiteral("温度計入力と同時変換"), 10, 132, 200, 10);
    AddCheck(IDC_EXPORT_RMAUTO, QStringLiteral("リアルタイムモニターと同時変換"), 10, 146, 200, 10);
    AddButton(IDOK, QStringLiteral("OK"), 236, 8, 56, 14, 1);
    AddButton(IDCANCEL, QStringLiteral("ｷｬﾝｾﾙ"), 236, 26, 56, 14);
    AddButton(IDC_EXPORT_OUTPUT, QStringLiteral("格納名称"), 236, 56, 56, 14);
    AddButton(IDC_EXPORT_RECALL, QStringLiteral("条件呼出"), 236, 74, 56, 14);
    AddButton(IDC_EXPORT_STORE, QStringLiteral("条件記憶"), 236, 92, 56, 14);
}

int FinishTextExport(CKVPCDoc& doc, const CTextExportDlg& dlg, CUiServices& ui)
{
    if (dlg.m_nResult != IDOK) {
        ui.ShowStatus(QStringLiteral("変換終了"));
        return 0;
    }
    CTextExport job(doc);
    int n = job.Run(dlg.Columns(), dlg.m_nFirst, dlg.m_nLast, dlg.m_strOutPath, ui);
    // Only 0 needs a message here, because CTextExport::Run returns it without telling the user
    // why nothing was written.
    if (n == 0)
        ui.MessageBox(QStringLiteral("テキストファイルを作成できません。\n") +
                      QDir::toNativeSeparators(dlg.m_strOutPath));
    return n;
}

int RunTextExportCommand(CKVPCDoc& doc, CUiServices& ui, QWidget* pParent, int bAutomatic)
{
    if (!doc.HasSet() || doc.RecordCount() == 0)
        return 0;
    CTextExportDlg dlg(pParent, &ui);
    dlg.FillFromDocument(doc, bAutomatic);
    // The return value is not needed, as FinishTextExport looks at the dialog's m_nResult.
    dlg.DoModal();
    return FinishTextExport(doc, dlg, ui);
}
