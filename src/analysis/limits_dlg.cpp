/*
 * Shows the rows of a CLimitsForm as controls and hands back checked limits. BuildControls lays
 * out one line per row, DoDataExchange ties each line to its row's tick and texts, and OnOK has
 * the form check them before closing. The form is held by reference, so it must outlive the dialog
 * and be loaded before the controls are built.
 */
#include "analysis/limits_dlg.h"

#include <QLineEdit>

CLimitsDlg::CLimitsDlg(CLimitsForm& form, QWidget* pParent, CUiServices* pUi)
    : CDialog(IDD_LIMITS, QStringLiteral("警告範囲の設定"), pParent, pUi), m_form(form)
{
}

void CLimitsDlg::DoDataExchange(CDataExchange* pDX)
{
    // Control ids are a base plus the channel, not the row index: channel 3 uses 3103, 3113 and
    // 3123. The bases lie ten apart, which keeps channels 1 to 8 from colliding.
    for (CLimitsRow& r : m_form.m_rows) {
        DDX_Check(pDX, IDC_LIMIT_TICK + r.nChannel, r.bTick);
        DDX_Text(pDX, IDC_LIMIT_LOW + r.nChannel, r.strLow);
        DDX_Text(pDX, IDC_LIMIT_HIGH + r.nChannel, r.strHigh);
    }
}

void CLimitsDlg::OnOK()
{
    if (!UpdateData(1))
        return;
    QString strMessage;
    if (!m_form.Check(m_limits, &strMessage)) {
        MessageBox(strMessage);
        return;
    }
    EndDialog(IDOK);
}

void CLimitsDlg::BuildControls()
{
    const int nRows = int(m_form.m_rows.size());
    const int nTop = 22, nPitch = 16;
    // The height follows the number of rows: three rows give 22 + 48 + 30 = 100.
    SetClientSize(230, nTop + nRows * nPitch + 30);
    AddStatic(QStringLiteral("警告する"), 10, 8, 50, 10);
    AddStatic(QStringLiteral("下限"), 90, 8, 50, 10);
    AddStatic(QStringLiteral("上限"), 160, 8, 50, 10);
    for (int i = 0; i < nRows; ++i) {
        const CLimitsRow& r = m_form.m_rows[size_t(i)];
        const int y = nTop + i * nPitch;
        AddCheck(IDC_LIMIT_TICK + r.nChannel, QStringLiteral("%1ch").arg(r.nChannel), 10, y, 40, 12);
        AddStatic(r.strUnit, 52, y + 2, 32, 10);
        AddEdit(IDC_LIMIT_LOW + r.nChannel, 88, y, 56, 12, EDIT_RIGHT);
        AddStatic(QStringLiteral("～"), 148, y + 2, 10, 10);
        AddEdit(IDC_LIMIT_HIGH + r.nChannel, 160, y, 56, 12, EDIT_RIGHT);
    }
    const int yButtons = nTop + nRows * nPitch + 8;
    AddButton(IDOK, QStringLiteral("OK"), 116, yButtons, 50, 14, 1);
    AddButton(IDCANCEL, QStringLiteral("キャンセル"), 170, yButtons, 50, 14);
}
