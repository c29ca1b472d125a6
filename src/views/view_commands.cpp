// The view's commands that open a dialog or run a logger operation.
#include "views/kvpc_view.h"

#include "export/text_export_dlg.h"
#include "operations/readout.h"
#include "store/measurement_info_dlg.h"
#include "views/display_size_dlg.h"
#include "views/graph_line_dlg.h"

void CKVPCView::OnLoggerRead()
{
    CReadOutContext ctx;
    ctx.pLink = m_pLink;
    ctx.pDoc = m_pDoc;
    ctx.pUi = m_pUi;
    ctx.pbReading = &m_state.m_bReading;
    ctx.runAutoExport = [this] { RunTextExport(1); };
    ReadOutLogger(ctx);
    m_state.m_bReading = 0;
}

void CKVPCView::OnTextExport()
{
    RunTextExport(0);
}

void CKVPCView::RunTextExport(int bAutomatic)
{
    RunTextExportCommand(*m_pDoc, *m_pUi, window(), bAutomatic);
    Redraw();
}

void CKVPCView::OnDisplaySize()
{
    CDisplaySizeDlg dlg(m_state.m_nDisplaySize, window(), m_pUi);
    if (dlg.DoModal() != IDOK)
        return;
    m_state.m_nDisplaySize = dlg.m_nSize;
    m_pDoc->UpdateAllViews();
}

void CKVPCView::OnGraphLine()
{
    CGraphLineDlg dlg(window(), m_pUi);
    dlg.DoModal();
}

void CKVPCView::OnConditionsShow()
{
    RunMeasurementInfoCommand(*m_pDoc, *m_pUi, window());
}
