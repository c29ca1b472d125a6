// CMonitorConditionDlg (template 145, "リアルタイムモニター　動作条件設定"): the
// monitor conditions before a live monitor run, a thin shell over
// CMonitorConditionForm. In the automatic mode of "RMON" it presses "開始" by
// itself after one second.
#pragma once

#include "conditions/monitor_conditions.h"
#include "platform/gui_dialog.h"

class CUiServices;

enum {
    IDD_MONITOR_CONDITIONS = 145,
    IDC_MONITOR_INTERVAL = 1254,
    IDC_MONITOR_TIME_AXIS = 1271,
    IDC_MONITOR_TEMP_TOP = 1265,
    IDC_MONITOR_TEMP_BOTTOM = 1266,
    IDC_MONITOR_VOLT_TOP = 1267,
    IDC_MONITOR_VOLT_BOTTOM = 1268,
    IDC_MONITOR_SET1 = 1465,
    IDC_MONITOR_SET2 = 1466,
    IDC_MONITOR_RECALL = 1269,
    IDC_MONITOR_STORE = 1270,
    MONITOR_AUTOSET_TIMER_ID = 8,
    MONITOR_AUTOSET_DELAY_MS = 1000,
};

class CMonitorConditionDlg : public CDialog {
public:
    CMonitorConditionDlg(int nModelByte, QWidget* pParent = nullptr, CUiServices* pUi = nullptr);

    CMonitorConditionForm m_form;

    int OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCommand(int nId, int nCode) override;
    void OnTimer(int nId) override;

protected:
    void BuildControls() override;
};

// The monitor command's dialog: 1 and the conditions when it was started, 0
// when cancelled.
int RunMonitorConditionDialog(int nModelByte, CMonitorConditions& cond, QWidget* pParent,
                              CUiServices* pUi = nullptr);
