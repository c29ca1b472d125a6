// The view's commands that open a dialog or run a logger operation.
#include "views/kvpc_view.h"

#include "conditions/auto_set_dlg.h"
#include "conditions/condition_dlg.h"
#include "export/text_export_dlg.h"
#include "link/logger_link.h"
#include "operations/logger_setup.h"
#include "operations/readout.h"
#include "store/measurement_info_dlg.h"
#include "views/display_size_dlg.h"
#include "views/graph_line_dlg.h"
#include "platform/settings.h"
#include "platform/translation.h"
#include "platform/ui_services.h"

#include <cstring>

void CKVPCView::OnLoggerSetup()
{
    CLoggerSetupContext ctx;
    ctx.pLink = m_pLink;
    ctx.pUi = m_pUi;
    ctx.onCountdown = [this](int nLeft) {
        if (nLeft > 0)
            m_pUi->ShowStatus(Tr(QStringLiteral("ロガーの準備を待っています。あと %1 秒")).arg(nLeft));
    };
    CTickClock& clock = *m_pLink->Clock();
    const CConditionWriteResult result = WriteLoggerConditions(ctx, [this, &clock](int, const uint8_t* pbyBlock) {
        CConditionDialogResult r;
        const CConditionModel* pModel = ConditionModelOf(pbyBlock[CB_MODEL]);
        if (!pModel)
            return r;
        CConditionDlg dlg(*pModel, clock, window(), m_pUi);
        dlg.SetBlock(pbyBlock);
        r.bOk = dlg.DoModal() == IDOK;
        // Also after Cancel: in automatic mode the dialog may have decided on
        // the erase when it opened, and the command then opens it again.
        r.nAction = dlg.m_form.m_nAction;
        std::memcpy(r.byBlock, dlg.m_form.m_block, sizeof r.byBlock);
        return r;
    });
    if (result.outcome == CondWritten)
        m_pUi->ShowStatus(QStringLiteral("動作条件を書き込みました。"));
    else if (result.bErased)
        m_pUi->ShowStatus(QStringLiteral("計測データを消去しました。"));
}

void CKVPCView::OnLoggerErase()
{
    CLoggerSetupContext ctx;
    ctx.pLink = m_pLink;
    ctx.pUi = m_pUi;
    ctx.onCountdown = [this](int nLeft) {
        if (nLeft > 0)
            m_pUi->ShowStatus(Tr(QStringLiteral("消去を待っています。あと %1 秒")).arg(nLeft));
    };
    if (EraseLoggerMemory(ctx) == EraseDone)
        m_pUi->ShowStatus(QStringLiteral("計測データを消去しました。"));
}

void CKVPCView::OnAutoSet()
{
    RunAutoSetDialog(window(), m_pUi);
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
    // A size chosen here ends the fit to the window.
    m_state.m_nChosenSize = dlg.m_nSize;
    m_state.m_nDisplaySize = dlg.m_nSize;
    m_state.m_bSizeFitted = false;
    if (m_state.m_bFitWindow) {
        m_state.m_bFitWindow = false;
        CSettings::WriteProfileInt(QStringLiteral("GraphSize"), QStringLiteral("FitWindow"), 0);
    }
    m_pDoc->UpdateAllViews();
}

void CKVPCView::OnGraphLine()
{
    CGraphLineDlg dlg(window(), m_pUi);
    // The graph shown takes the lines chosen at once.
    if (dlg.DoModal() == IDOK && m_state.m_nViewMode == EViewMode::Graph)
        Redraw();
}

void CKVPCView::OnConditionsShow()
{
    RunMeasurementInfoCommand(*m_pDoc, *m_pUi, window());
}
