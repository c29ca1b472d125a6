// The read-out command of the view and its cancel: while the logger's
// memory is read, the window repaints but takes no input, except Escape and
// the cancel button beside the progress bar; either stops the read-out,
// and the set keeps every complete record read so far.
#include "views/kvpc_view.h"

#include "operations/readout.h"
#include "platform/gui_input_filter.h"
#include "platform/translation.h"
#include "platform/ui_services.h"

void CKVPCView::ProcessEventsDuringReadOut()
{
    CTargetInputOptions options;
    options.onEscape = [this] { CancelReadOut(); };
    ProcessEventsForTargetOnly(m_pCancelWidget, std::move(options));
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
    m_state.m_bReading = false;
    m_stopReadOut = 0;
    if (nResult == READOUT_STOPPED)
        m_pUi->ShowStatus(m_pDoc->HasSet()
                              ? Tr(QStringLiteral("読み込みを中止しました。%1 件の記録を残しました。"))
                                    .arg(m_pDoc->RecordCount())
                              : QStringLiteral("読み込みを中止しました。記録はありません。"));
}
