/*
 * Lets the event loop turn over during a monitor run while the user can reach nothing but the stop
 * window. ProcessEventsForStopWindow puts an application-wide filter around the call to
 * processEvents and takes it off again before the filter object goes out of scope. A press on the
 * button comes through OnOK, which queues m_onStop instead of calling it, so the callback never
 * runs inside the click handler.
 */
#include "conditions/monitor_stop_dlg.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

// Drops the user's input to every window but the stop window.
class CStopOnlyInput : public QObject {
public:
    explicit CStopOnlyInput(QWidget* pStop) : m_pStop(pStop) {}
    bool eventFilter(QObject* pObj, QEvent* pEvent) override
    {
        switch (pEvent->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::TabletMove: {
            QWidget* pWidget = qobject_cast<QWidget*>(pObj);
            // Qt delivers mouse and key input to the native QWindow first and then to the widget,
            // so the stop window's own handle must get through here or its button would never see
            // the click.
            if (!pWidget && pObj->isWindowType())
                return !m_pStop || pObj != static_cast<QObject*>(m_pStop->windowHandle());
            return !m_pStop || !pWidget || (pWidget != m_pStop && !m_pStop->isAncestorOf(pWidget));
        }
        default:
            return false;
        }
    }

private:
    // Goes null if the window is destroyed while events are handled; eventFilter then drops all
    // the input it lists.
    QPointer<QWidget> m_pStop;
};

}  // namespace

void ProcessEventsForStopWindow(CMonitorStopDlg* pStopDlg)
{
    CStopOnlyInput filter(pStopDlg && pStopDlg->isVisible() ? pStopDlg : nullptr);
    QCoreApplication::instance()->installEventFilter(&filter);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::instance()->removeEventFilter(&filter);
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
