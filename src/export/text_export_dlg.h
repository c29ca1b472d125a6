// CTextExportDlg: the text export dialog (template 148, "ＫＶ データのテキスト
// 変換"): which columns, which records, the automatic-export settings, the
// output file; and the command that runs it and then the export.
#pragma once

#include "export/text_export.h"
#include "platform/gui_dialog.h"

#include <QString>
#include <cstdint>

class CKVPCDoc;
class CUiServices;

enum {
    IDD_TEXT_EXPORT = 148,
    IDC_EXPORT_POINT = 1274,
    IDC_EXPORT_TIME = 1275,
    IDC_EXPORT_CH1 = 1276,     // 1276..1283 channels 1..8
    IDC_EXPORT_READ = 1284,    // "変換条件の自動呼出"
    IDC_EXPORT_AUTO = 1285,    // "温度計入力と同時変換"
    IDC_EXPORT_RMAUTO = 1286,  // "リアルタイムモニターと同時変換"
    IDC_EXPORT_FIRST = 1287,
    IDC_EXPORT_LAST = 1288,
    IDC_EXPORT_COUNT = 1289,
    IDC_EXPORT_OUTPUT = 1290,  // "格納名称"
    IDC_EXPORT_RECALL = 1291,  // "条件呼出"
    IDC_EXPORT_STORE = 1292,   // "条件記憶"
    EXPORT_TIMER_ID = 8,
    EXPORT_TIMER_MS = 1000,
};

class CTextExportDlg : public CDialog {
public:
    explicit CTextExportDlg(QWidget* pParent = nullptr, CUiServices* pUi = nullptr);

    // What the command hands over: the set's path as the output path, the
    // record count, the channels present, the automatic mode.
    void FillFromDocument(const CKVPCDoc& doc, int bAutomatic);

    // ---- handed over ----
    QString m_strSetPath;    // path of the open set (its files are never the output)
    QString m_strOutPath;    // output path (starts as the path of the open set)
    QString m_strFileName;   // file name part of the output path
    uint32_t m_nRecordCount = 0;
    int m_bPresent[9] = {};  // [1..8] channel stored in the set
    int m_bAutomatic = 0;

    // ---- controls ----
    int m_bPoint = 1;
    int m_bTime = 1;
    int m_bChannel[9] = {};  // [1..8]
    QString m_strFirst;
    QString m_strLast;
    QString m_strCount;
    int m_bRead = 0;
    int m_bAuto = 0;
    int m_bMonitorAuto = 0;

    // ---- returned after OK ----
    uint32_t m_nFirst = 0;
    uint32_t m_nLast = 0;
    CExportColumns Columns() const;

    int OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCommand(int nId, int nCode) override;
    void OnTimer(int nId) override;

    // The stored selection into the boxes, the flags re-read ("条件呼出").
    void RecallSelection();
    // The boxes and flags into the profile ("条件記憶").
    void StoreSelection();
    // "格納名称": 1 a path was chosen (it became the output path), 0 cancelled.
    int ChooseOutput();

protected:
    void BuildControls() override;

private:
    void ReadStoredSelection();
    // 1 when strPath names one of the set's own files.
    int IsSetMember(const QString& strPath) const;
};

// After the dialog: on OK the export of the chosen records into the chosen
// file, then "変換終了" on the status bar; on cancel only the status text.
// 1 exported; 0 cancelled or the output could not be created (said so);
// negative: the export failed or was refused (said so).
int FinishTextExport(CKVPCDoc& doc, const CTextExportDlg& dlg, CUiServices& ui);

// Command 32786, and the automatic export after a read-out or a monitor run
// (bAutomatic 1: the dialog confirms itself after one second). Same results
// as FinishTextExport; 0 also when no set is open.
int RunTextExportCommand(CKVPCDoc& doc, CUiServices& ui, QWidget* pParent, int bAutomatic);
