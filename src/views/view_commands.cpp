// The view's commands: their enabling and dispatch, and those that open a
// dialog or run a logger operation.
#include "views/kvpc_view.h"

#include "store/set_lengths.h"
#include "views/analysis_commands.h"
#include "views/view_range.h"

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

// Returns 1 for a command the view knows, with its enabling in ui, and 0 for any other, where
// bEnabled is left unset. OnCommand relies on this answer before it runs anything, so a new
// command needs a case in both switches.
int CKVPCView::QueryCommand(int nId, CCommandUi& ui) const
{
    const int bData = IsDataLoaded();
    const int bIdle = IsIdle();
    ui.bChecked = 0;
    switch (nId) {
    case ID_FILE_NEW:
        ui.bEnabled = 0;
        return 1;
    case ID_FILE_OPEN:
        ui.bEnabled = bIdle;
        return 1;
    case ID_FILE_CLOSE:
        // A document that has a path but no loaded data can still be closed.
        ui.bEnabled = bIdle && (bData || !m_pDoc->PathName().isEmpty());
        return 1;
    case ID_LOGGER_READ:
    case ID_MONITOR:
        // Both need an empty view: a set that is loaded must be closed before reading the logger
        // or monitoring.
        ui.bEnabled = bIdle && !bData;
        return 1;
    case ID_FILE_SAVE:
    case ID_FILE_PRINT:
    case ID_FILE_PRINT_PREVIEW:
    case ID_NUMERIC_TABLE:
    case ID_GRAPH_ALL:
    case ID_GRAPH_REDRAW:
    case ID_CONDITIONS_SHOW:
    case ID_TEXT_EXPORT:
    case ID_STATISTICS:
    case ID_LIMITS:
    case ID_REPORT_PRINT:
        ui.bEnabled = bData && bIdle;
        return 1;
    case ID_FILE_SAVE_AS:
        ui.bEnabled = bData;
        return 1;
    case ID_GRAPH_BACK:
        ui.bEnabled = bData && bIdle && m_state.m_nViewMode == EViewMode::Graph && m_graph.CanGoBack();
        return 1;
    case ID_GRAPH_RANGE:
        // Selecting a range is offered only on the graph, and not while its time unit is the date
        // or the clock.
        ui.bEnabled = bData && bIdle && m_state.m_nViewMode == EViewMode::Graph && m_state.m_nTimeUnit != UNIT_DATE &&
                      m_state.m_nTimeUnit != UNIT_CLOCK;
        return 1;
    case ID_VALUE_CURSOR:
        ui.bEnabled = bIdle;
        ui.bChecked = m_state.m_bValueCursor;
        return 1;
    case ID_FIT_WINDOW:
        ui.bEnabled = bIdle;
        ui.bChecked = m_state.m_bFitWindow;
        return 1;
    case ID_FILE_PRINT_SETUP:
    case ID_DISPLAY_SIZE:
    case ID_LOGGER_SETUP:
    case ID_LOGGER_ERASE:
    case ID_AUTO_SET:
    case ID_GRAPH_LINE:
        ui.bEnabled = bIdle;
        return 1;
    default:
        return 0;
    }
}

// Asks QueryCommand again, so a command that arrives while disabled does nothing. The result 1
// means the command is settled here, which includes the disabled case; 0 passes it on to the
// caller.
int CKVPCView::OnCommand(int nId)
{
    CCommandUi ui;
    if (!QueryCommand(nId, ui))
        return 0;
    if (!ui.bEnabled)
        return 1;
    switch (nId) {
    case ID_NUMERIC_TABLE: m_table.ShowTable(); break;
    case ID_GRAPH_ALL: m_graph.ShowAll(); break;
    case ID_GRAPH_REDRAW: m_graph.ShowAgain(); break;
    case ID_GRAPH_RANGE: m_graph.ToggleRangeSelect(); break;
    case ID_GRAPH_BACK: m_graph.GoBack(); break;
    case ID_VALUE_CURSOR: OnValueCursor(); break;
    case ID_DISPLAY_SIZE: OnDisplaySize(); break;
    case ID_FIT_WINDOW: OnFitWindow(); break;
    case ID_GRAPH_LINE: OnGraphLine(); break;
    case ID_CONDITIONS_SHOW: OnConditionsShow(); break;
    case ID_LOGGER_READ: OnLoggerRead(); break;
    case ID_LOGGER_SETUP: OnLoggerSetup(); break;
    case ID_LOGGER_ERASE: OnLoggerErase(); break;
    case ID_AUTO_SET: OnAutoSet(); break;
    case ID_MONITOR: m_graph.MonitorHost().Start(); break;
    // A set whose files differ in length is used only when the user agrees.
    case ID_TEXT_EXPORT: if (ConfirmUnevenSet(*m_pDoc, m_pUi)) OnTextExport(); break;
    case ID_STATISTICS:
        if (ConfirmUnevenSet(*m_pDoc, m_pUi))
            RunStatisticsCommand(*m_pDoc, m_state, *m_pUi, window());
        break;
    case ID_LIMITS:
        // The limits command tells by its result whether the view has to be drawn again.
        if (RunLimitsCommand(*m_pDoc, m_state, *m_pUi, window()))
            Redraw();
        break;
    case ID_REPORT_PRINT:
        if (ConfirmUnevenSet(*m_pDoc, m_pUi))
            m_print.OnReportPrint(ReportRequestOf(*m_pDoc, m_state));
        break;
    case ID_FILE_PRINT: if (ConfirmUnevenSet(*m_pDoc, m_pUi)) OnFilePrint(); break;
    case ID_FILE_PRINT_PREVIEW: if (ConfirmUnevenSet(*m_pDoc, m_pUi)) OnFilePrintPreview(); break;
    case ID_FILE_PRINT_SETUP: OnFilePrintSetup(); break;
    case ID_FILE_SAVE:
        // The set's files always hold what is shown (edited cells are
        // written at once): there is nothing to save.
        break;
    // These leave before the notifications below, since the view itself has done nothing yet.
    case ID_FILE_NEW:
    case ID_FILE_OPEN:
    case ID_FILE_CLOSE:
    case ID_FILE_SAVE_AS:
        return 0;  // the frame's
    // Taken only by a command that QueryCommand enables but that has no case above.
    default:
        if (m_onNotYetAvailable)
            m_onNotYetAvailable(nId);
        break;
    }
    // Runs after every command handled above, also when its dialog was cancelled or the user
    // declined an uneven set.
    StateMayHaveChanged();
    if (m_onCommandStateChanged)
        m_onCommandStateChanged();
    return 1;
}

// Switches the value cursor on or off. Switching off redraws the graph only; a table on screen
// stays as it is. In a mode that is neither table nor graph just the flag changes.
void CKVPCView::OnValueCursor()
{
    if (m_state.m_bValueCursor) {
        m_state.m_bValueCursor = false;
        if (m_state.m_nViewMode == EViewMode::Graph)
            Redraw();
        return;
    }
    m_state.m_bValueCursor = true;
    // With record 100 at the top, the cursor is set to 105. The sum is taken in 64 bits so that a
    // top record near the 32-bit limit cannot wrap round to a small one.
    if (m_state.m_nViewMode == EViewMode::Table) {
        // The table starts at the cursor's record from now on.
        SetCursorPos(0, int64_t(m_pDoc->TopRecord()) + 5);
        Redraw();
    } else if (m_state.m_nViewMode == EViewMode::Graph) {
        // The cursor is placed before the redraw, so the graph is drawn with it already at the
        // start of the range.
        m_graph.PlaceCursorAtRangeStart();
        Redraw();
    }
}

// Hands the dialog to WriteLoggerConditions as a callback, which gets a condition block and
// returns the edited one with the user's decision. The callback may run more than once in one
// command, so it builds a new dialog from the given block each time and keeps nothing between
// calls.
void CKVPCView::OnLoggerSetup()
{
    CLoggerSetupContext ctx;
    ctx.pLink = m_pLink;
    ctx.pUi = m_pUi;
    ctx.onCountdown = [this](int nLeft) {
        if (nLeft > 0)
            m_pUi->ShowStatus(Tr(QStringLiteral("ロガーの準備を待っています。あと %1 秒")).arg(nLeft));
    };
    // The link is dereferenced here, so it must be set before this command runs.
    CTickClock& clock = *m_pLink->Clock();
    const CConditionWriteResult result = WriteLoggerConditions(ctx, [this, &clock](int, const uint8_t* pbyBlock) {
        CConditionDialogResult r;
        // The model byte of the block selects the dialog's model. For an unknown model no dialog
        // opens and the result goes back as it was constructed.
        const CConditionModel* pModel = ConditionModelOf(pbyBlock[CB_MODEL]);
        if (!pModel)
            return r;
        CConditionDlg dlg(*pModel, clock, window(), m_pUi);
        dlg.SetBlock(pbyBlock);
        r.bOk = dlg.DoModal() == IDOK;
        // Also after Cancel: in automatic mode the dialog may have decided on
        // the erase when it opened, and the command then opens it again.
        r.nAction = dlg.m_form.m_nAction;
        // The block is copied out because the dialog ends with this call. The size is that of the
        // result's array, so the form's block must hold at least as many bytes.
        std::memcpy(r.byBlock, dlg.m_form.m_block, sizeof r.byBlock);
        return r;
    });
    // Written conditions take precedence in the message. The erase is reported only when it took
    // place and no conditions were written after it; any other outcome shows no message from here.
    if (result.outcome == CondWritten)
        m_pUi->ShowStatus(QStringLiteral("動作条件を書き込みました。"));
    else if (result.bErased)
        m_pUi->ShowStatus(QStringLiteral("計測データを消去しました。"));
}

// Only a completed erase is reported here. The countdown shows nothing at zero, so its last text
// stays until another message replaces it.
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

// Shared by the menu command, which passes 0, and automatic export. The question about files of
// uneven length is asked in OnCommand, not here. The view is redrawn whatever the export's
// outcome.
void CKVPCView::RunTextExport(int bAutomatic)
{
    RunTextExportCommand(*m_pDoc, *m_pUi, window(), bAutomatic);
    Redraw();
}

// The dialog starts from the size now in use, which may be a fitted one. If the fit gave 40 and
// the user picks 30, both the chosen and the display size become 30, and OnFitWindow later returns
// to that 30 when the fit is switched off.
void CKVPCView::OnDisplaySize()
{
    CDisplaySizeDlg dlg(m_state.m_nDisplaySize, window(), m_pUi);
    if (dlg.DoModal() != IDOK)
        return;
    // A size chosen here ends the fit to the window.
    m_state.m_nChosenSize = dlg.m_nSize;
    m_state.m_nDisplaySize = dlg.m_nSize;
    m_state.m_bSizeFitted = false;
    // The flag must be cleared before the views are updated, or FitDisplaySize would put the
    // fitted size back over the chosen one. The setting is written only when the fit was on.
    if (m_state.m_bFitWindow) {
        m_state.m_bFitWindow = false;
        CSettings::WriteProfileInt(QStringLiteral("GraphSize"), QStringLiteral("FitWindow"), 0);
    }
    m_pDoc->UpdateAllViews();
}

// Nothing is read back from the dialog here; the redraw alone brings the new lines to the graph.
// After Cancel, or in table mode, there is none.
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
