/*
 * Works out which records an analysis covers and runs the statistics and limits dialogs.
 * AnalysisRange feeds both the statistics and the report request, so the two cover the same
 * records for the same view state. The limits start from the view state and return to it only once
 * the limits dialog is confirmed.
 */
#include "views/analysis_commands.h"

#include "analysis/limits_dlg.h"
#include "analysis/stats_dlg.h"
#include "platform/ui_services.h"
#include "store/document.h"
#include "views/view_state.h"

#include <algorithm>

void AnalysisRange(const CKVPCDoc& doc, const CViewState& st, uint32_t* pnFirst, uint32_t* pnLast)
{
    // Signed 64 bits let an empty set give -1 instead of wrapping; its range is then 0..0.
    const int64_t nLastRecord = int64_t(doc.RecordCount()) - 1;
    *pnFirst = 0;
    *pnLast = uint32_t(std::max<int64_t>(nLastRecord, 0));
    if (st.m_nViewMode != EViewMode::Graph || nLastRecord < 0)
        return;
    // The graph's range may end past the last record.
    const int64_t nStart = std::clamp<int64_t>(st.m_nRangeStart[0], 0, nLastRecord);
    // Using nStart as the lower bound keeps the end from preceding it: with 300 records, 100..599
    // becomes 100..299.
    const int64_t nEnd = std::clamp<int64_t>(st.m_nRangeEnd[0], nStart, nLastRecord);
    *pnFirst = uint32_t(nStart);
    *pnLast = uint32_t(nEnd);
}

CStatsRequest ReportRequestOf(const CKVPCDoc& doc, const CViewState& st)
{
    CStatsRequest req;
    AnalysisRange(doc, st, &req.nFirst, &req.nLast);
    for (int ch = 1; ch <= 8; ++ch)
        req.limits[ch] = st.m_limits[ch];
    return req;
}

void RunStatisticsCommand(const CKVPCDoc& doc, const CViewState& st, CUiServices& ui, QWidget* pParent)
{
    uint32_t nFirst = 0, nLast = 0;
    AnalysisRange(doc, st, &nFirst, &nLast);
    CStatsForm form;
    QString strMessage;
    ui.BeginWaitCursor();
    const int bDone = form.Compute(doc, nFirst, nLast, st.m_limits, &strMessage);
    // The wait cursor ends before either the message or the dialog waits for the user.
    ui.EndWaitCursor();
    if (!bDone) {
        ui.MessageBox(strMessage);
        return;
    }
    CStatsDlg dlg(form, pParent, &ui);
    dlg.DoModal();
}

int RunLimitsCommand(const CKVPCDoc& doc, CViewState& st, CUiServices& ui, QWidget* pParent)
{
    CLimitsForm form;
    form.Load(doc, st.m_limits);
    CLimitsDlg dlg(form, pParent, &ui);
    if (dlg.DoModal() != IDOK)
        return 0;
    SaveSetLimits(doc.PathName(), dlg.m_limits);
    std::copy(std::begin(dlg.m_limits), std::end(dlg.m_limits), std::begin(st.m_limits));
    return 1;
}
