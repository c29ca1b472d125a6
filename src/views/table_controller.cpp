// The numeric table's input and paging: one row per record with its number,
// date and time and one column per shown channel, typed values going into
// the selected cell and straight to the channel file.
#include "views/table_controller.h"

#include "platform/gui_draw_context.h"
#include "analysis/history.h"
#include "platform/ui_services.h"
#include "store/document.h"
#include "store/value_format.h"
#include "views/numeric_table.h"
#include "views/paint_options.h"
#include "views/view_host.h"
#include "views/view_keys.h"
#include "views/view_state.h"

#include <algorithm>

// The four references are kept for the controller's lifetime, so their objects must outlive it.
CTableController::CTableController(CKVPCDoc& doc, CViewState& st, CUiServices& ui, CViewHost& host)
    : m_doc(doc), m_state(st), m_ui(ui), m_host(host)
{
}

void CTableController::Paint(CDrawContext& dc)
{
    // The table always stands at the window's top-left corner.
    dc.SetViewportOrg(0, 0);
    CPaintOptions opt = CPaintOptions::Screen();
    opt.pEdited = &m_edited;
    // The layout is kept because OnLButtonDown() finds the clicked cell in it; clicks are thus
    // judged by the table as last painted.
    m_layout = DrawTable(m_doc, m_state, dc, opt);
    m_state.m_nSampleWidth = m_layout.nSampleWidth;
    m_state.m_nSampleHeight = m_layout.nSampleHeight;
}

void CTableController::ShowTable()
{
    CKVPCDoc& doc = m_doc;
    // With a value cursor set, the table opens at the document's present top record, otherwise at
    // the first record.
    if (!m_state.m_bValueCursor)
        doc.SetTopRecord(0);
    // Rounds down to a multiple of 128, so the loaded window contains the top record: 300 gives
    // 256.
    doc.LoadWindowsAt(doc.TopRecord() & ~uint32_t(127));
    doc.SetDataState(EDataState::Redisplay);
    m_state.m_nViewMode = EViewMode::Table;
    m_host.UpdateScrollExtent();
    doc.UpdateAllViews();
}

// ---- paging ----

void CTableController::MoveTopRecord(uint32_t nNewTop)
{
    // The window is reloaded only if the new top record calls for another one, and before the top
    // record is moved. Nothing is redrawn here; that is left to the callers.
    const uint32_t nStart = TableWindowFor(nNewTop, m_doc.WindowStart());
    if (nStart != m_doc.WindowStart())
        m_doc.LoadWindowsAt(nStart);
    m_doc.SetTopRecord(nNewTop);
}

void CTableController::OnSetLoaded()
{
    // Undo entries belong to the set that was open before and must not be applied to the new one.
    m_undo.Clear();
    m_edited.Load(m_doc.PathName());
}

// Typed values and undone ones both go to the file through here, told apart by pszSource. Returns
// 1 if the sample now has the value, including when it already had it, and 0 otherwise. pnBefore
// is for the former sample; OnUndo() passes null as it has no use for it.
int CTableController::Change(int ch, uint32_t nRecord, int16_t nRaw, const char* pszSource, int16_t* pnBefore)
{
    CSampleEdit edit;
    edit.nChannel = ch;
    edit.nRecord = nRecord;
    edit.nRaw = nRaw;
    edit.strSource = QString::fromLatin1(pszSource);
    QString strError;
    const int nResult = ChangeSample(m_doc, edit, pnBefore, &strError);
    // The edit marks are read anew after a real change, so that the next Paint() shows it.
    if (nResult == EDIT_DONE)
        m_edited.Load(m_doc.PathName());
    if (nResult == EDIT_FAILED)
        ReportWriteFailure(strError);
    return nResult == EDIT_DONE || nResult == EDIT_UNCHANGED;
}

// Returns 1 when a sample was put back, 0 when nothing was done. The entry is taken off the stack
// first and restored if writing fails.
int CTableController::OnUndo()
{
    if (m_state.m_nViewMode != EViewMode::Table || !m_state.IsIdle())
        return 0;
    CKVPCDoc& doc = m_doc;
    CTableEdit edit;
    if (!m_undo.Pop(&edit))
        return 0;
    // An entry for another set, a record past the end or a channel not in use no longer fits the
    // document. The whole stack is then dropped, not just this entry.
    if (edit.strSet != doc.PathName() || edit.nRecord >= doc.RecordCount() ||
        doc.ChannelUsed(edit.nChannel) != 1) {
        m_undo.Clear();
        return 0;
    }
    if (!Change(edit.nChannel, edit.nRecord, edit.nBefore, "undo", nullptr)) {
        // The file keeps the edited sample; the edit can be taken back later.
        m_undo.Restore(edit);
        return 0;
    }
    // Show the sample taken back: its record among the rows, its column
    // among the shown ones.
    const uint32_t N = doc.RecordCount();
    // Sixteen rows count as visible: with top record 100, records 100 to 115 stay put and 116
    // causes a move.
    if (edit.nRecord < doc.TopRecord() || edit.nRecord >= doc.TopRecord() + 16) {
        DropSelection();
        m_state.m_strEdit.clear();
        // Near the end the top stops at N - 10 so that ten rows remain filled: of 1000 records,
        // 995 is shown with 990 on top. The test for N > 10 keeps the unsigned subtraction from
        // wrapping round.
        MoveTopRecord(N > 10 ? std::min(edit.nRecord, N - 10) : 0);
    }
    // The range of columns is widened, not moved: 3 to 5 becomes 3 to 7 for channel 7. The
    // selection goes because it counts from the first shown column and could end up on another
    // channel.
    if (edit.nChannel < m_state.m_nFirstColumn || edit.nChannel > m_state.m_nLastColumn) {
        DropSelection();
        m_state.m_nFirstColumn = std::min(m_state.m_nFirstColumn, edit.nChannel);
        m_state.m_nLastColumn = std::max(m_state.m_nLastColumn, edit.nChannel);
    }
    doc.UpdateAllViews();
    return 1;
}

void CTableController::ReportWriteFailure(const QString& strWhy)
{
    m_ui.MessageBox(QStringLiteral("修正した値をファイルに書き込めません。\n") + strWhy);
}

// Leaves the typed text alone; callers that must discard it clear m_strEdit themselves.
void CTableController::DropSelection()
{
    m_state.m_bCellSelected = false;
}

// ---- scroll bars ----

void CTableController::OnVScroll(int nCode, int nPos)
{
    if (m_state.m_nViewMode != EViewMode::Table)
        return;
    CKVPCDoc& doc = m_doc;
    const uint32_t T = doc.TopRecord();
    const uint32_t T2 = TableScrollTarget(nCode, T, doc.RecordCount(), nPos);
    if (T2 != T || m_state.m_bCellSelected) {
        // The selection stays with its record, not its place in the window: row 5 with the top
        // moving from 100 to 103 becomes row 2. Signed 64-bit values allow a result below zero.
        const int64_t nRow = int64_t(m_state.m_nSelRow) + int64_t(T) - int64_t(T2);
        if (nRow >= 2 && nRow <= 16)
            m_state.m_nSelRow = int(nRow);
        else
            DropSelection();
    }
    MoveTopRecord(T2);
    // When the top did not change, it is enough to set the scroll bars back to the table's actual
    // position.
    if (T2 != T)
        doc.UpdateAllViews();
    else
        m_host.ShowTableScrollPositions();
}

void CTableController::OnHScroll(int nCode)
{
    if (m_state.m_nViewMode != EViewMode::Table)
        return;
    // The shown channels are always a run from first to last within 1 to 8. The line codes move
    // its left end, the page codes its right end, and the checks keep at least one column.
    switch (nCode) {
    case SB_LINEUP:  // line left: the first column is hidden
        if (m_state.m_nFirstColumn + 1 <= m_state.m_nLastColumn)
            ++m_state.m_nFirstColumn;
        break;
    case SB_LINEDOWN:  // line right: it comes back
        if (m_state.m_nFirstColumn > 1)
            --m_state.m_nFirstColumn;
        break;
    case SB_PAGEUP:  // page left: the last column is hidden
        if (m_state.m_nLastColumn - 1 >= m_state.m_nFirstColumn)
            --m_state.m_nLastColumn;
        break;
    case SB_PAGEDOWN:  // page right: it comes back
        if (m_state.m_nLastColumn < 8)
            ++m_state.m_nLastColumn;
        break;
    default:
        m_host.ShowTableScrollPositions();
        return;
    }
    // Selected columns count from the first shown one, so a shift could silently move the
    // selection to another channel.
    DropSelection();
    m_doc.UpdateAllViews();
}

// ---- mouse and keys ----

void CTableController::OnLButtonDown(QPoint ptPixel)
{
    if (m_state.m_nMonitorState != EMonitorState::Idle || m_state.m_nViewMode != EViewMode::Table)
        return;
    CKVPCDoc& doc = m_doc;
    // Until a paint has given a valid layout there are no cells to hit.
    if (!m_layout.bValid)
        return;
    int nHitColumn = 0, nHitRow = 0;
    const int nHit = TableCellAt(m_layout, ptPixel, &nHitColumn, &nHitRow);
    if (nHit == TABLE_OUTSIDE)
        return;
    if (nHit == TABLE_CELL) {
        // A second click on the selected cell takes the selection away.
        if (m_state.m_bCellSelected && m_state.m_nSelColumn == nHitColumn && m_state.m_nSelRow == nHitRow) {
            DropSelection();
        } else {
            m_state.m_bCellSelected = true;
            m_state.m_nSelColumn = nHitColumn;
            m_state.m_nSelRow = nHitRow;
        }
        // Typed text belongs to the cell it was typed for and must not reach the one clicked now.
        m_state.m_strEdit.clear();
        m_state.ClearAxisEdits();
    }
    if (m_state.m_bCellSelected) {
        // Selected columns and rows count from 1: with channel 3 shown first, column 2 is channel
        // 4.
        const int ch = m_state.m_nFirstColumn + m_state.m_nSelColumn - 1;
        // A cell without a sample (channel not stored, row past the last
        // record) cannot take a value.
        if (ch > 8 || doc.ChannelUsed(ch) != 1 ||
            uint64_t(doc.TopRecord()) + uint64_t(m_state.m_nSelRow - 1) >= doc.RecordCount())
            DropSelection();
    }
    doc.UpdateAllViews();
}

void CTableController::SelectionDown()
{
    CKVPCDoc& doc = m_doc;
    // Row numbers start at 1 and records at 0, so this sum is the record below the selected one.
    // With 100 records, top 90 and row 10, it is 100 and the selection stays.
    if (uint64_t(m_state.m_nSelRow) + doc.TopRecord() >= doc.RecordCount())
        return;
    // On the sixteenth row the table scrolls under the selection, whose row number stays the same.
    if (m_state.m_nSelRow < 16)
        ++m_state.m_nSelRow;
    else
        MoveTopRecord(TableScrollTarget(SB_LINEDOWN, doc.TopRecord(), doc.RecordCount(), 0));
}

void CTableController::SelectionUp()
{
    CKVPCDoc& doc = m_doc;
    if (m_state.m_nSelRow > 1)
        --m_state.m_nSelRow;
    else
        MoveTopRecord(TableScrollTarget(SB_LINEUP, doc.TopRecord(), doc.RecordCount(), 0));
}

// Returns 1 when the key was used and 0 when it was not. Without a selected cell no key is taken.
int CTableController::OnKeyDown(int nKey)
{
    if (m_state.m_nViewMode != EViewMode::Table || !m_state.IsIdle())
        return 0;
    if (!m_state.m_bCellSelected)
        return 0;
    CKVPCDoc& doc = m_doc;
    const int K = m_state.m_nLastColumn - m_state.m_nFirstColumn + 1;
    const auto used = [&](int nColumn) {
        const int ch = m_state.m_nFirstColumn + nColumn - 1;
        return ch >= 1 && ch <= 8 && doc.ChannelUsed(ch) == 1;
    };
    // The position is noted so that the end of the method can tell whether the key moved the
    // selection.
    const int nOldColumn = m_state.m_nSelColumn;
    const int nOldRow = m_state.m_nSelRow;
    const uint32_t nOldTop = doc.TopRecord();
    switch (nKey) {
    case VK_BACK:
    case VK_DELETE:
        // Removes one typed character, or the selection once nothing is left. It returns early
        // because the clean-up below is for moves between cells.
        if (m_state.m_strEdit.isEmpty())
            DropSelection();
        else
            m_state.m_strEdit.chop(1);
        m_host.Redraw();
        return 1;
    case VK_ESCAPE:
        DropSelection();
        m_state.m_strEdit.clear();
        m_host.Redraw();
        return 1;
    case VK_RETURN: {
        // Only a text the table takes is stored; nothing typed, or a text it
        // rejects, leaves the sample as it is and moves on.
        const int ch = m_state.m_nFirstColumn + m_state.m_nSelColumn - 1;
        const uint64_t nRecord = uint64_t(m_state.m_nSelRow) + doc.TopRecord() - 1;
        int16_t nRaw = 0;
        // The channel is checked before Decimals() is asked for it. EditedSampleValue() comes last
        // and decides whether the typed text is a value.
        if (ch >= 1 && ch <= 8 && nRecord < doc.RecordCount() &&
            EditedSampleValue(m_state.m_strEdit, doc.Decimals(ch), &nRaw)) {
            int16_t nBefore = 0;
            // An undo entry is made only when Change() reports success; it holds the sample from
            // before, which OnUndo() writes back.
            if (Change(ch, uint32_t(nRecord), nRaw, "table", &nBefore))
                m_undo.Push(CTableEdit{doc.PathName(), ch, uint32_t(nRecord), nBefore, nRaw});
        }
        SelectionDown();
        break;
    }
    case VK_LEFT:
        // Moving left of the first column or onto a channel not in use ends the selection.
        if (m_state.m_nSelColumn > 1 && used(m_state.m_nSelColumn - 1))
            --m_state.m_nSelColumn;
        else
            DropSelection();
        break;
    case VK_RIGHT:
        // Only to a shown column: beyond the last one there is no cell.
        if (m_state.m_nSelColumn < K && used(m_state.m_nSelColumn + 1))
            ++m_state.m_nSelColumn;
        else
            DropSelection();
        break;
    case VK_UP:
        SelectionUp();
        break;
    case VK_DOWN:
        SelectionDown();
        break;
    default:
        return 0;
    }
    // Typed text must not follow the selection into another cell. Return is named separately
    // because on the last record the selection stays where it is, yet the text has been dealt
    // with.
    if (nKey == VK_RETURN || !m_state.m_bCellSelected || m_state.m_nSelColumn != nOldColumn || m_state.m_nSelRow != nOldRow ||
        doc.TopRecord() != nOldTop)
        m_state.m_strEdit.clear();
    doc.UpdateAllViews();
    return 1;
}
