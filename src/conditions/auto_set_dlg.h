// CAutoSetDlg (template 149, "自動設定の指定"): for each logger model and the
// live monitor, how its condition dialog behaves when it opens. A shell over
// CAutoSetKeys; OK writes the eight "AutoSet" keys, Escape and the close box
// leave them as they were.
#pragma once

#include "conditions/auto_set.h"
#include "platform/gui_dialog.h"

class CUiServices;

enum { IDD_AUTOSET = 149 };

class CAutoSetDlg : public CDialog {
public:
    explicit CAutoSetDlg(QWidget* pParent = nullptr, CUiServices* pUi = nullptr);

    CAutoSetKeys m_keys;

    int OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCommand(int nId, int nCode) override;

protected:
    void BuildControls() override;
};

// The menu command: runs the dialog modally. IDOK or IDCANCEL.
int RunAutoSetDialog(QWidget* pParent, CUiServices* pUi = nullptr);
