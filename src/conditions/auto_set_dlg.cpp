/*
 * Shows three radio buttons for each auto-set row and exchanges them with m_keys. Opening loads
 * the modes before the controls are filled, a click takes the values and shows them again, and the
 * profile is written on OK.
 */
#include "conditions/auto_set_dlg.h"

CAutoSetDlg::CAutoSetDlg(QWidget* pParent, CUiServices* pUi)
    : CDialog(IDD_AUTOSET, QStringLiteral("自動設定の指定"), pParent, pUi)
{
}

void CAutoSetDlg::BuildControls()
{
    static const char* const kChoices[3] = {"マニュアル", "条件の呼出", "自動設定"};
    SetClientSize(300, 119);
    for (int i = 0; i < CAutoSetKeys::ROWS; ++i) {
        const CAutoSetRow& row = CAutoSetKeys::Row(i);
        const int y = 8 + i * 13;
        AddStatic(QString::fromUtf8(row.pszCaption), 8, y + 1, 56, 10);
        // Each row owns three consecutive ids: KV2 takes 1363 to 1365 and KV5A starts at 1366.
        for (int j = 0; j < 3; ++j)
            AddRadio(row.nRadioFirst + j, QString::fromUtf8(kChoices[j]), 62 + j * 60, y, 58, 10, j == 0);
    }
    AddButton(IDOK, QStringLiteral("OK"), 246, 7, 48, 14, 1);
}

int CAutoSetDlg::OnInitDialog()
{
    m_keys.Load();
    UpdateData(0);
    return 1;
}

void CAutoSetDlg::DoDataExchange(CDataExchange* pDX)
{
    for (int i = 0; i < CAutoSetKeys::ROWS; ++i)
        DDX_Radio(pDX, CAutoSetKeys::Row(i).nRadioFirst, m_keys.m_nMode[i]);
}

void CAutoSetDlg::OnCommand(int nId, int nCode)
{
    if (nCode == CTL_CLICKED && UpdateData(1))
        UpdateData(0);
}

void CAutoSetDlg::OnOK()
{
    // A failed exchange leaves the dialog open and the profile unchanged.
    if (!UpdateData(1))
        return;
    m_keys.Store();
    CDialog::OnOK();
}

int RunAutoSetDialog(QWidget* pParent, CUiServices* pUi)
{
    CAutoSetDlg dlg(pParent, pUi);
    return dlg.DoModal();
}
