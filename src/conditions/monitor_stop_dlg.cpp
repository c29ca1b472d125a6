#include "conditions/monitor_stop_dlg.h"

#include "platform/gui_input_filter.h"

#include <QTimer>

void ProcessEventsForStopWindow(CMonitorStopDlg* pStopDlg)
{
    // Only the stop window and its button take input; tablets elsewhere are
    // dropped as well.
    CTargetInputOptions options;
    options.bAdmitChildren = true;
    options.bBlockTablet = true;
    ProcessEventsForTargetOnly(pStopDlg && pStopDlg->isVisible() ? pStopDlg : nullptr, std::move(options));
}

CMonitorStopDlg::CMonitorStopDlg(QWidget* pOwner, CUiServices* pUi)
    : CDialog(IDD_MONITOR_STOP, QString(), pOwner, pUi), m_pOwner(pOwner)
{
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
}

void CMonitorStopDlg::BuildControls()
{
    SetDialogFont(QStringLiteral("ＭＳ ゴシック"), 12);
    SetClientSize(40, 15);
    AddButton(IDOK, QStringLiteral("終 了"), 0, 0, 40, 15, 1);
}

int CMonitorStopDlg::ShowAtOwner()
{
    if (!Create())
        return 0;
    if (m_pOwner)
        move(m_pOwner->mapToGlobal(QPoint(0, 0)));
    show();
    return 1;
}

void CMonitorStopDlg::OnOK()
{
    // Posted: the owner acts once the button's click is over.
    QTimer::singleShot(0, this, [this] {
        if (m_onStop)
            m_onStop();
    });
}
