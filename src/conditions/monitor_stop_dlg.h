// CMonitorStopDlg (template 151): the small modeless window with the one
// button "終 了" that stops a live monitor run. It stands at the top-left
// corner of the view; pressing the button posts the stop to its owner
// (onStop runs from the event loop, after the click has been handled).
// Escape does nothing, so a stray key does not end a run.
#pragma once

#include "platform/gui_dialog.h"

#include <functional>

enum { IDD_MONITOR_STOP = 151 };

class CMonitorStopDlg : public CDialog {
public:
    explicit CMonitorStopDlg(QWidget* pOwner, CUiServices* pUi = nullptr);

    std::function<void()> m_onStop;

    // Shows the window at the owner's top-left corner.
    int ShowAtOwner();
    void OnOK() override;
    void OnCancel() override {}

protected:
    void BuildControls() override;

private:
    QWidget* m_pOwner;
};

// The event loop for a moment, as the waits of a monitor run let it run:
// everything is handled (paint, timers, posted messages), but of the user's
// input only what goes to the stop window; the rest is dropped.
void ProcessEventsForStopWindow(CMonitorStopDlg* pStopDlg);
