/*
 * Shows the monitor condition form as a dialog and passes user actions on to it. Opening the form
 * comes first, since its flags and mode decide which edits are enabled and whether a timer is set.
 * After that each handled event copies controls into the form, lets the form act, and copies the
 * form back. Button and timer share one start path, and the caller receives conditions only if
 * that start succeeded.
 */
#include "conditions/monitor_conditions_dlg.h"

#include "platform/translation.h"

#include <QComboBox>

namespace {
// In the order of TEMP_TOP to VOLT_BOTTOM, because one index addresses both a control here and a
// text or flag of the form.
const int kAxisIds[4] = {IDC_MONITOR_TEMP_TOP, IDC_MONITOR_TEMP_BOTTOM, IDC_MONITOR_VOLT_TOP,
                         IDC_MONITOR_VOLT_BOTTOM};
}  // namespace

CMonitorConditionDlg::CMonitorConditionDlg(int nModelByte, QWidget* pParent, CUiServices* pUi)
    : CDialog(IDD_MONITOR_CONDITIONS, QStringLiteral("リアルタイムモニター　動作条件設定"), pParent, pUi),
      m_form(nModelByte)
{
}

void CMonitorConditionDlg::BuildControls()
{
    SetClientSize(236, 135);
    AddGroupBox(QStringLiteral(" 計測周期設定 "), 7, 4, 108, 40);
    AddStatic(QStringLiteral("２秒 ～ ２時間"), 14, 15, 90, 9);
    QComboBox* pInterval = AddCombo(IDC_MONITOR_INTERVAL, 14, 26, 94, 12);
    // Entries go in by list index, unsorted: the combo's position is itself the choice that the
    // form computes with and saves.
    for (int i = 0; i < MONITOR_LIST_SIZE; ++i)
        pInterval->addItem(Tr(MonitorIntervalText(i)));
    AddGroupBox(QStringLiteral("横軸(時間)の選択"), 121, 4, 108, 40);
    QComboBox* pTimeAxis = AddCombo(IDC_MONITOR_TIME_AXIS, 128, 26, 94, 12);
    for (int i = 0; i < MONITOR_LIST_SIZE; ++i)
        pTimeAxis->addItem(Tr(MonitorTimeAxisText(i)));

    AddGroupBox(QStringLiteral(" 温度軸の設定 "), 7, 47, 108, 42);
    AddStatic(QStringLiteral("最大値℃"), 14, 59, 44, 9);
    AddEdit(IDC_MONITOR_TEMP_TOP, 62, 57, 46, 12, EDIT_RIGHT);
    AddStatic(QStringLiteral("最小値℃"), 14, 74, 44, 9);
    AddEdit(IDC_MONITOR_TEMP_BOTTOM, 62, 72, 46, 12, EDIT_RIGHT);
    AddGroupBox(QStringLiteral(" 電圧軸の設定 "), 121, 47, 108, 42);
    AddStatic(QStringLiteral("最大値ｍＶ"), 128, 59, 46, 9);
    AddEdit(IDC_MONITOR_VOLT_TOP, 176, 57, 46, 12, EDIT_RIGHT);
    AddStatic(QStringLiteral("最小値ｍＶ"), 128, 74, 46, 9);
    AddEdit(IDC_MONITOR_VOLT_BOTTOM, 176, 72, 46, 12, EDIT_RIGHT);

    AddGroupBox(QStringLiteral("自動設定の選択"), 7, 92, 150, 38);
    AddRadio(IDC_MONITOR_SET1, QStringLiteral("設定条件１"), 14, 103, 60, 10, 1);
    AddRadio(IDC_MONITOR_SET2, QStringLiteral("設定条件２"), 14, 116, 60, 10);
    AddButton(IDC_MONITOR_RECALL, QStringLiteral("設定呼出"), 80, 102, 34, 14);
    AddButton(IDC_MONITOR_STORE, QStringLiteral("設定記憶"), 117, 102, 34, 14);

    AddButton(IDOK, QStringLiteral("開始"), 170, 98, 58, 14, 1);
    AddButton(IDCANCEL, QStringLiteral("ｷｬﾝｾﾙ"), 170, 115, 58, 14);
}

int CMonitorConditionDlg::OnInitDialog()
{
    m_form.Open();
    for (int i = 0; i < 4; ++i)
        EnableDlgItem(kAxisIds[i], !m_form.IsAxisOff(i));
    if (m_form.IsAutomatic()) {
        m_form.m_nTimerId = SetTimer(MONITOR_AUTOSET_TIMER_ID, MONITOR_AUTOSET_DELAY_MS);
        // SetTimer answers with the id when it worked; any other value means no automatic start
        // will come, and the user is told.
        if (m_form.m_nTimerId != MONITOR_AUTOSET_TIMER_ID)
            m_form.TimerRefused(Ui());
    }
    UpdateData(0);
    return 1;
}

// Serves both directions: UpdateData(0) fills the controls, UpdateData(1) reads them.
void CMonitorConditionDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_CBIndex(pDX, IDC_MONITOR_INTERVAL, m_form.m_nIntervalChoice);
    DDX_CBIndex(pDX, IDC_MONITOR_TIME_AXIS, m_form.m_nTimeAxisChoice);
    for (int i = 0; i < 4; ++i) {
        // The form hands out its texts by value, so the exchange works on a copy that is put back
        // only when saving.
        QString str = m_form.AxisText(i);
        DDX_Text(pDX, kAxisIds[i], str);
        if (!m_form.IsAxisOff(i))
            DDV_MaxChars(pDX, str, 7);
        if (pDX->m_bSaveAndValidate)
            m_form.SetAxisText(i, str);
    }
    DDX_Radio(pDX, IDC_MONITOR_SET1, m_form.m_nStoredSet);
}

void CMonitorConditionDlg::OnCommand(int nId, int nCode)
{
    if (IsEnded())
        return;
    if (nCode != CTL_CLICKED && nCode != CTL_SELCHANGE && nCode != CTL_KILLFOCUS)
        return;
    // Reads the controls first so that Recall and Store see the set and texts as they stand now.
    // If that fails, the controls are not refilled and the typed text remains.
    if (!UpdateData(1))
        return;
    if (nId == IDC_MONITOR_RECALL && nCode == CTL_CLICKED)
        m_form.Recall(Ui());
    else if (nId == IDC_MONITOR_STORE && nCode == CTL_CLICKED)
        m_form.Store();
    // Needed after Recall, whose new values are so far only in the form.
    UpdateData(0);
}

void CMonitorConditionDlg::OnOK()
{
    if (IsEnded() || !UpdateData(1))
        return;
    // A refusal has already shown its message; the dialog stays open for a correction.
    if (!m_form.Start(Ui()))
        return;
    UpdateData(0);
    CDialog::OnOK();
}

void CMonitorConditionDlg::OnTimer(int nId)
{
    if (nId != MONITOR_AUTOSET_TIMER_ID)
        return;
    // Stopped before the start is tried, so a refused start is not repeated every second while the
    // dialog stays open.
    KillTimer(MONITOR_AUTOSET_TIMER_ID);
    OnOK();
}

int RunMonitorConditionDialog(int nModelByte, CMonitorConditions& cond, QWidget* pParent, CUiServices* pUi)
{
    CMonitorConditionDlg dlg(nModelByte, pParent, pUi);
    // Both are asked for: the dialog must have closed by OK and the form must have started.
    // Otherwise cond is left untouched.
    if (dlg.DoModal() != IDOK || dlg.m_form.m_nAction != 0)
        return 0;
    cond = dlg.m_form.Result();
    return 1;
}
