// CConditionDlg: the operating-condition dialog of one logger model (the
// templates 131 … 141 and 1133), a thin shell over CConditionForm: it builds
// the model's controls from its CConditionModel row, exchanges their values
// with the form's fields by control id and hands every event to the form.
#pragma once

#include "conditions/condition_form.h"
#include "platform/gui_dialog.h"

class CTickClock;
class CUiServices;

class CConditionDlg : public CDialog {
public:
    CConditionDlg(const CConditionModel& model, CTickClock& clock, QWidget* pParent = nullptr,
                  CUiServices* pUi = nullptr);

    // Bytes 0..49 of the logger's condition block, set before Create/DoModal.
    void SetBlock(const uint8_t* pbyBlock);

    CConditionForm m_form;

    int OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCommand(int nId, int nCode) override;
    void OnTimer(int nId) override;

protected:
    void BuildControls() override;

private:
    void BuildChannelGroup();
    void BuildRightSide();
    // Ends through the framework's OK: the values once more, then IDOK.
    void CloseWithOk();

    uint8_t m_byBlock[CONDITION_BLOCK_COPY] = {};
};
