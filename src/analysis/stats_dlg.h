// CStatsDlg: "統計", a thin shell over CStatsForm: the caption, the table of
// the statistics and a button that puts the table on the clipboard as
// tab-separated lines.
#pragma once

#include "analysis/stats_form.h"
#include "platform/gui_dialog.h"

class CUiServices;

enum { IDD_STATS = 311, IDC_STATS_TABLE = 3130, IDC_STATS_COPY = 3131, IDC_STATS_CAPTION = 3132 };

class CStatsDlg : public CDialog {
public:
    CStatsDlg(const CStatsForm& form, QWidget* pParent = nullptr, CUiServices* pUi = nullptr);

    int OnInitDialog() override;
    void OnCommand(int nId, int nCode) override;

protected:
    void BuildControls() override;

private:
    const CStatsForm& m_form;
};
