// The view's commands that open a dialog or run a logger operation.
#include "views/kvpc_view.h"

#include "operations/readout.h"

void CKVPCView::OnLoggerRead()
{
    CReadOutContext ctx;
    ctx.pLink = m_pLink.get();
    ctx.pDoc = m_pDoc;
    ctx.pUi = m_pUi;
    ctx.pbReading = &m_bReading;
    ctx.runAutoExport = [this] { RunTextExport(1); };
    ReadOutLogger(ctx);
    m_bReading = 0;
}

void CKVPCView::OnTextExport()
{
    RunTextExport(0);
}

void CKVPCView::RunTextExport(int bAutomatic)
{
    if (m_onNotYetAvailable)
        m_onNotYetAvailable(ID_TEXT_EXPORT);
}

void CKVPCView::OnDisplaySize()
{
    if (m_onNotYetAvailable)
        m_onNotYetAvailable(ID_DISPLAY_SIZE);
}

void CKVPCView::OnGraphLine()
{
    if (m_onNotYetAvailable)
        m_onNotYetAvailable(ID_GRAPH_LINE);
}

void CKVPCView::OnConditionsShow()
{
    if (m_onNotYetAvailable)
        m_onNotYetAvailable(ID_CONDITIONS_SHOW);
}
