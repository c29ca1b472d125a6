#include "platform/gui_input_filter.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QWindow>

CTargetOnlyInput::CTargetOnlyInput(QWidget* pTarget, CTargetInputOptions options)
    : m_pTarget(pTarget), m_options(std::move(options))
{
}

bool CTargetOnlyInput::Admits(QObject* pObj) const
{
    if (!m_pTarget)
        return false;
    QWidget* pWidget = qobject_cast<QWidget*>(pObj);
    // The window system's event first reaches the target's own window.
    if (!pWidget && pObj->isWindowType())
        return pObj == static_cast<QObject*>(m_pTarget->window()->windowHandle());
    if (!pWidget)
        return false;
    return pWidget == m_pTarget || (m_options.bAdmitChildren && m_pTarget->isAncestorOf(pWidget));
}

bool CTargetOnlyInput::eventFilter(QObject* pObj, QEvent* pEvent)
{
    switch (pEvent->type()) {
    case QEvent::KeyPress:
        if (m_options.onEscape) {
            if (static_cast<QKeyEvent*>(pEvent)->key() == Qt::Key_Escape)
                m_options.onEscape();
            return true;
        }
        return !Admits(pObj);
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
        return m_options.bBlockTablet && !Admits(pObj);
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        return !Admits(pObj);
    default:
        return false;
    }
}

void ProcessEventsForTargetOnly(QWidget* pTarget, CTargetInputOptions options)
{
    CTargetOnlyInput filter(pTarget, std::move(options));
    QCoreApplication::instance()->installEventFilter(&filter);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::instance()->removeEventFilter(&filter);
}
