// CDisplaySizeDlg: the display size in percent that scales all table and
// graph dimensions (template 152, "表示サイズの設定"). OK stores a size of
// 50..200 in "GraphSize"/"On_Off"; anything else makes the size 100 and
// leaves the profile alone. The close box and Escape cancel.
#pragma once

#include "platform/gui_dialog.h"

#include <QString>

class CUiServices;

enum { IDD_DISPLAY_SIZE = 152, IDC_DISPLAY_SIZE = 1467, DISPLAY_SIZE_CHARS = 4 };

class CDisplaySizeDlg : public CDialog {
public:
    // nSize: the view's current display size.
    explicit CDisplaySizeDlg(int nSize, QWidget* pParent = nullptr, CUiServices* pUi = nullptr);

    int m_nSize;         // in: the view's size; out (after OK): the size to use
    QString m_strSize;   // the edit text

    int OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

protected:
    void BuildControls() override;
};

// The leading decimal number of a text as the standard conversion reads it
// (blanks, a sign, digits; 0 when there are none).
int LeadingDecimal(const QString& strText);
