// The read-out command of the view and its cancel: while the logger's
// memory is read, the window repaints but takes no input, except Escape and
// the cancel button beside the progress bar; either stops the read-out,
// and the set keeps every complete record read so far.
#include "views/kvpc_view.h"

#include "operations/readout.h"
#include "platform/translation.h"
#include "platform/ui_services.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWindow>

namespace {

// Drops the user's input to every widget but the cancel button; Escape
// anywhere cancels.
class CCancelOnlyInput : public QObject {
public:
    CCancelOnlyInput(QWidget* pCancel, std::function<void()> onCancel)
        : m_pCancel(pCancel), m_onCancel(std::move(onCancel))
    {
    }
    bool eventFilter(QObject* pObj, QEvent* pEvent) override
    {
        switch (pEvent->type()) {
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(pEvent)->key() == Qt::Key_Escape)
                m_onCancel();
            return true;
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
        case QEvent::TouchEnd: {
            QWidget* pWidget = qobject_cast<QWidget*>(pObj);
            if (!pWidget && pObj->isWindowType())
                return !m_pCancel || pObj != static_cast<QObject*>(m_pCancel->window()->windowHandle());
            return !m_pCancel || !pWidget || pWidget != m_pCancel;
        }
        default:
            return false;
        }
    }

private:
    QPointer<QWidget> m_pCancel;
    std::function<void()> m_onCancel;
};

}  // namespace

void CKVPCView::ProcessEventsDuringReadOut()
{
    CCancelOnlyInput filter(m_pCancelWidget, [this] { CancelReadOut(); });
    QCoreApplication::instance()->installEventFilter(&filter);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::instance()->removeEventFilter(&filter);
}

void CKVPCView::CancelReadOut()
{
    if (m_state.m_bReading)
        m_stopReadOut = 1;
}

void CKVPCView::OnLoggerRead()
{
    CReadOutContext ctx;
    ctx.pLink = m_pLink;
    ctx.pDoc = m_pDoc;
    ctx.pUi = m_pUi;
    ctx.pbReading = &m_state.m_bReading;
    ctx.runAutoExport = [this] { RunTextExport(1); };
    m_stopReadOut = 0;
    ctx.pbStop = &m_stopReadOut;
    const int nResult = ReadOutLogger(ctx);
    m_state.m_bReading = 0;
    m_stopReadOut = 0;
    if (nResult == READOUT_STOPPED)
        m_pUi->ShowStatus(m_pDoc->HasSet()
                              ? Tr(QStringLiteral("読み込みを中止しました。%1 件の記録を残しました。"))
                                    .arg(m_pDoc->m_nRecordCount)
                              : QStringLiteral("読み込みを中止しました。記録はありません。"));
}
