// The numeric table: one row per record with its number, date and time and
// one column per shown channel. It is always drawn from the window's top-left
// corner; the scroll bars are its own controls (the vertical one on a 0..450
// scale over the records, the horizontal one hiding and showing columns).
// Typed values go into the selected cell and straight to the channel file.
#include "views/numeric_table.h"

#include "platform/ui_services.h"
#include "views/kvpc_view.h"
#include "views/table_painter.h"

#include <QDir>
#include <algorithm>
#include <QScrollBar>


uint32_t TableScrollTarget(int nCode, uint32_t nTop, uint32_t nCount, int nPos)
{
    const uint32_t T = nTop;
    const uint32_t N = nCount;
    switch (nCode) {
    case SB_LINEUP:
        return T > 0 ? T - 1 : 0;
    case SB_LINEDOWN:
        if (N <= 10)
            return T;
        return T + 1 <= N - 10 ? T + 1 : N - 10;
    case SB_PAGEUP:
        return T >= 15 ? T - 15 : 0;
    case SB_PAGEDOWN:
        if (N <= 10)
            return T;
        return T + 15 <= N - 10 ? T + 15 : N - 10;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
        // Everything of a set of ten records or fewer fits the table: the
        // thumb then leaves the top alone, like the line and page codes.
        if (N <= 10)
            return T;
        if (nPos < 0)
            nPos = 0;
        if (nPos > TABLE_SCROLL_SCALE)
            nPos = TABLE_SCROLL_SCALE;
        uint32_t n = uint32_t(uint64_t(N) * uint32_t(nPos) / TABLE_SCROLL_SCALE);
        return n <= N - 10 ? n : N - 10;
    }
    default:
        return T;
    }
}

uint32_t TableWindowFor(uint32_t nTop, uint32_t nWindowStart)
{
    if (nTop < nWindowStart || nTop - nWindowStart > 180)
        return nTop & ~uint32_t(127);
    return nWindowStart;
}

void CKVPCView::ShowTableScrollPositions()
{
    const uint32_t N = m_pDoc->m_nRecordCount;
    if (m_bInPaint) {
        ConfigureScrollBars();  // right after the paint
        return;
    }
    const int nPos = N ? int(uint64_t(m_pDoc->m_nTopRecord) * TABLE_SCROLL_SCALE / N) : 0;
    m_bSettingScrollBars = 1;
    verticalScrollBar()->setSliderPosition(nPos);
    horizontalScrollBar()->setSliderPosition(50);
    m_bSettingScrollBars = 0;
}

// ---- paging ----

void CKVPCView::MoveWindowFor(uint32_t nTop)
{
    CKVPCDoc& doc = *m_pDoc;
    const uint32_t nStart = TableWindowFor(nTop, doc.m_nWindowStart);
    if (nStart == doc.m_nWindowStart)
        return;
    doc.m_nWindowStart = nStart;
    doc.LoadWindow(0);
    for (int ch = 1; ch <= 8; ++ch)
        if (doc.m_nChannelUsed[ch] == 1)
            doc.LoadWindow(ch);
}

void CKVPCView::MoveTopRecord(uint32_t nNewTop)
{
    MoveWindowFor(nNewTop);
    m_pDoc->m_nTopRecord = nNewTop;
}

int CKVPCView::WriteBackEditedChannels()
{
    CKVPCDoc& doc = *m_pDoc;
    int nResult = 1;
    for (int ch = 1; ch <= 8; ++ch) {
        if (!doc.m_bChannelEdited[ch])
            continue;
        doc.m_bChannelEdited[ch] = 0;
        if (doc.WriteWindow(ch) == FILE_OK)
            continue;
        // What the file holds is what the table shows: the window is read
        // back from it.
        nResult = 0;
        doc.LoadWindow(ch);
        ReportWriteFailure(ch);
    }
    return nResult;
}

int CKVPCView::OnTableUndo()
{
    if (m_state.m_nViewMode != VIEW_TABLE || !IsIdle())
        return 0;
    CKVPCDoc& doc = *m_pDoc;
    CTableEdit edit;
    if (!m_undo.Pop(&edit))
        return 0;
    if (edit.strSet != doc.m_strFileName || edit.nRecord >= doc.m_nRecordCount ||
        doc.m_nChannelUsed[edit.nChannel] != 1) {
        m_undo.Clear();
        return 0;
    }
    if (doc.WriteSampleAt(edit.nChannel, edit.nRecord, edit.nBefore) != FILE_OK) {
        // The file keeps the edited sample; the edit can be taken back later.
        m_undo.Restore(edit);
        ReportWriteFailure(edit.nChannel);
        return 0;
    }
    // Show the sample taken back: its record among the rows, its column
    // among the shown ones.
    const uint32_t N = doc.m_nRecordCount;
    if (edit.nRecord < doc.m_nTopRecord || edit.nRecord >= doc.m_nTopRecord + 16) {
        DropSelection();
        doc.m_strEdit.clear();
        MoveTopRecord(N > 10 ? std::min(edit.nRecord, N - 10) : 0);
    }
    if (edit.nChannel < m_state.m_nFirstColumn || edit.nChannel > m_state.m_nLastColumn) {
        DropSelection();
        m_state.m_nFirstColumn = std::min(m_state.m_nFirstColumn, edit.nChannel);
        m_state.m_nLastColumn = std::max(m_state.m_nLastColumn, edit.nChannel);
    }
    doc.UpdateAllViews();
    return 1;
}

void CKVPCView::ReportWriteFailure(int ch)
{
    m_pUi->MessageBox(QStringLiteral("修正した値をファイルに書き込めません。\n") +
                      QDir::toNativeSeparators(m_pDoc->MemberPath(ch)));
}

void CKVPCView::DropSelection()
{
    m_state.m_bCellSelected = 0;
}

// ---- scroll bars ----

void CKVPCView::OnVScroll(int nCode, int nPos)
{
    if (m_state.m_nViewMode != VIEW_TABLE)
        return;
    CKVPCDoc& doc = *m_pDoc;
    const uint32_t T = doc.m_nTopRecord;
    const uint32_t T2 = TableScrollTarget(nCode, T, doc.m_nRecordCount, nPos);
    if (T2 != T || m_state.m_bCellSelected) {
        const int64_t nRow = int64_t(m_state.m_nSelRow) + int64_t(T) - int64_t(T2);
        if (nRow >= 2 && nRow <= 16)
            m_state.m_nSelRow = int(nRow);
        else
            DropSelection();
    }
    MoveTopRecord(T2);
    if (T2 != T)
        doc.UpdateAllViews();
    else
        ShowTableScrollPositions();
}

void CKVPCView::OnHScroll(int nCode)
{
    if (m_state.m_nViewMode != VIEW_TABLE)
        return;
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
        ShowTableScrollPositions();
        return;
    }
    DropSelection();
    m_pDoc->UpdateAllViews();
}

// ---- mouse and keys ----

void CKVPCView::OnLButtonDown(QPoint ptPixel)
{
    if (m_state.m_nMonitorState != 0)
        return;
    if (m_state.m_nViewMode == VIEW_GRAPH) {
        OnGraphLButtonDown(ptPixel);
        return;
    }
    if (m_state.m_nViewMode != VIEW_TABLE)
        return;
    CKVPCDoc& doc = *m_pDoc;
    if (!m_tableLayout.bValid)
        return;
    int nHitColumn = 0, nHitRow = 0;
    const int nHit = TableCellAt(m_tableLayout, ptPixel, &nHitColumn, &nHitRow);
    if (nHit == TABLE_OUTSIDE)
        return;
    if (nHit == TABLE_CELL) {
        if (m_state.m_bCellSelected && m_state.m_nSelColumn == nHitColumn && m_state.m_nSelRow == nHitRow) {
            DropSelection();
        } else {
            m_state.m_bCellSelected = 1;
            m_state.m_nSelColumn = nHitColumn;
            m_state.m_nSelRow = nHitRow;
        }
        doc.m_strEdit.clear();
        m_state.ClearAxisEdits();
    }
    if (m_state.m_bCellSelected) {
        const int ch = m_state.m_nFirstColumn + m_state.m_nSelColumn - 1;
        // A cell without a sample (channel not stored, row past the last
        // record) cannot take a value.
        if (ch > 8 || doc.m_nChannelUsed[ch] != 1 ||
            uint64_t(doc.m_nTopRecord) + uint64_t(m_state.m_nSelRow - 1) >= doc.m_nRecordCount)
            DropSelection();
    }
    doc.UpdateAllViews();
}

int CKVPCView::OnChar(QChar c)
{
    if (m_state.m_nMonitorState != 0 || m_state.m_bReading)
        return 0;
    const ushort n = c.unicode();
    int bAccepted = (n >= '0' && n <= '?') || n == '+' || n == '-' || n == '.';
    if (m_state.m_nViewMode == VIEW_TABLE && (n == 'O' || n == 'o' || n == 'S' || n == 's'))
        bAccepted = 1;
    if (!bAccepted)
        return 0;
    m_pDoc->m_strEdit += c;
    if (m_state.m_bCellSelected || m_state.IsTypingAxis())
        Redraw();
    return 1;
}

void CKVPCView::SelectionDown()
{
    CKVPCDoc& doc = *m_pDoc;
    if (uint64_t(m_state.m_nSelRow) + doc.m_nTopRecord >= doc.m_nRecordCount)
        return;
    if (m_state.m_nSelRow < 16)
        ++m_state.m_nSelRow;
    else
        MoveTopRecord(TableScrollTarget(SB_LINEDOWN, doc.m_nTopRecord, doc.m_nRecordCount, 0));
}

void CKVPCView::SelectionUp()
{
    CKVPCDoc& doc = *m_pDoc;
    if (m_state.m_nSelRow > 1)
        --m_state.m_nSelRow;
    else
        MoveTopRecord(TableScrollTarget(SB_LINEUP, doc.m_nTopRecord, doc.m_nRecordCount, 0));
}

int CKVPCView::OnKeyDown(int nKey)
{
    if (m_state.m_nViewMode == VIEW_GRAPH)
        return OnGraphKeyDown(nKey);
    if (m_state.m_nViewMode != VIEW_TABLE || !IsIdle())
        return 0;
    if (!m_state.m_bCellSelected)
        return 0;
    CKVPCDoc& doc = *m_pDoc;
    const int K = m_state.m_nLastColumn - m_state.m_nFirstColumn + 1;
    const auto used = [&](int nColumn) {
        const int ch = m_state.m_nFirstColumn + nColumn - 1;
        return ch >= 1 && ch <= 8 && doc.m_nChannelUsed[ch] == 1;
    };
    const int nOldColumn = m_state.m_nSelColumn;
    const int nOldRow = m_state.m_nSelRow;
    const uint32_t nOldTop = doc.m_nTopRecord;
    switch (nKey) {
    case VK_BACK:
    case VK_DELETE:
        if (doc.m_strEdit.isEmpty())
            DropSelection();
        else
            doc.m_strEdit.chop(1);
        Redraw();
        return 1;
    case VK_ESCAPE:
        DropSelection();
        doc.m_strEdit.clear();
        Redraw();
        return 1;
    case VK_RETURN: {
        const int ch = m_state.m_nFirstColumn + m_state.m_nSelColumn - 1;
        const int64_t nSlot = int64_t(m_state.m_nSelRow) + doc.m_nTopRecord - doc.m_nWindowStart - 1;
        if (ch >= 1 && ch <= 8 && nSlot >= 0 && nSlot < SET_WINDOW) {
            const int16_t nBefore = doc.m_sampleWindow[ch][nSlot];
            if (doc.StoreEditedSample(ch, int(nSlot)) == 1) {
                doc.m_bChannelEdited[ch] = 0;
                if (doc.WriteWindow(ch) != FILE_OK) {
                    // Not stored: the cell goes back to what the file holds.
                    doc.m_sampleWindow[ch][nSlot] = nBefore;
                    ReportWriteFailure(ch);
                } else {
                    m_undo.Push(CTableEdit{doc.m_strFileName, ch, doc.m_nWindowStart + uint32_t(nSlot), nBefore,
                                           doc.m_sampleWindow[ch][nSlot]});
                }
            }
        }
        WriteBackEditedChannels();
        SelectionDown();
        break;
    }
    case VK_LEFT:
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
    if (nKey == VK_RETURN || !m_state.m_bCellSelected || m_state.m_nSelColumn != nOldColumn || m_state.m_nSelRow != nOldRow ||
        doc.m_nTopRecord != nOldTop)
        doc.m_strEdit.clear();
    doc.UpdateAllViews();
    return 1;
}
