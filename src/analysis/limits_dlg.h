// CLimitsDlg: "警告範囲の設定", a thin shell over CLimitsForm: per stored
// channel a tick and the low and high bound. OK checks the form; a fault is
// told and the dialog stays open; otherwise m_limits holds the result.
#pragma once

#include "analysis/limits_form.h"
#include "platform/gui_dialog.h"

class CUiServices;

enum { IDD_LIMITS = 310, IDC_LIMIT_TICK = 3100, IDC_LIMIT_LOW = 3110, IDC_LIMIT_HIGH = 3120 };

class CLimitsDlg : public CDialog {
public:
    CLimitsDlg(CLimitsForm& form, QWidget* pParent = nullptr, CUiServices* pUi = nullptr);

    CChannelLimits m_limits[9];  // after OK: [1..8]

    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

protected:
    void BuildControls() override;

private:
    CLimitsForm& m_form;
};
