// The numeric table: one row per record with its number, date and time and
// one column per shown channel. It is always drawn from the window's top-left
// corner; the scroll bars are its own controls (the vertical one on a 0..450
// scale over the records, the horizontal one hiding and showing columns).
// Typed values go into the selected cell and straight to the channel file.
#include "views/numeric_table.h"

#include "platform/codepage.h"
#include "platform/gui_draw_context.h"
#include "platform/ui_services.h"
#include "views/kvpc_view.h"

#include <QDir>
#include <QScrollBar>

namespace {

const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kSilver = qRgb(192, 192, 192);

// First n characters of a text field of the document (code page 932 bytes).
QString Field(const char* psz, int nMax)
{
    int n = 0;
    while (n < nMax && psz[n])
        ++n;
    return FromCp932(psz, n);
}

}  // namespace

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

// ---- drawing ----

void CKVPCView::DrawTable(CDrawContext& dc)
{
    CKVPCDoc& doc = *m_pDoc;
    const int s = m_nDisplaySize;
    dc.SetViewportOrg(0, 0);
    m_nDrawDpiX = dc.DpiX();
    m_nDrawDpiY = dc.DpiY();
    const int nSaved = dc.SaveDC();

    dc.SelectFont(DcFont(QString::fromUtf8(DC_DEFAULT_FACE), TableFontHeight(s)));
    const QSize sizeSample = dc.GetTextExtent(QStringLiteral("123456"));
    m_nSampleWidth = sizeSample.width();
    m_nSampleHeight = sizeSample.height();

    const int K = m_nLastColumn - m_nFirstColumn + 1;
    const int nRows = m_bPrinting ? TABLE_PRINT_ROWS : TABLE_SCREEN_ROWS;
    const CTableGeometry g(s, m_nSampleWidth, m_nSampleHeight, K, nRows);
    const int x0 = g.Left();
    const int top = g.Top();
    const int xR = g.Right();
    const int bottom = g.Bottom();

    // Silver header row and record-number column.
    dc.SelectBrush(DcBrush(kSilver));
    const CDcPen penOld = dc.SelectPen(DcPen(PEN_SOLID, 1, kSilver));
    dc.SetBkColor(kSilver);
    dc.Rectangle(x0, -top, xR, -g.Line(1));
    dc.Rectangle(x0, -top, g.NumberColumnRight(), -bottom);
    dc.SelectPen(penOld);

    // Header texts.
    const int yHeader = -g.HeaderTextTop();
    dc.TextOut(Rnd(2 * g.u + g.m), yHeader, Field(doc.m_szTitle, 4));
    dc.TextOut(Rnd(10 * g.u + g.m), yHeader, QStringLiteral("計 測 日 時"));
    for (int ch = m_nFirstColumn, k = 1; ch <= m_nLastColumn; ++ch, ++k) {
        doc.ChannelLabel(ch, 0, m_nFirstColumn, m_nLastColumn);
        dc.TextOut(g.HeaderLabelX(k), yHeader, Field(doc.m_szText, 6));
    }

    // Record numbers (silver background).
    for (int j = 1; j < nRows; ++j) {
        doc.PointText(j);
        QString str = Field(doc.m_szText, 6);
        if (m_bPrinting && m_bValueCursor && uint64_t(doc.m_nTopRecord) + uint64_t(j - 1) ==
                                                 uint64_t(m_nCursorPos[0]) &&
            uint64_t(m_nCursorPos[0]) < doc.m_nRecordCount)
            str = QStringLiteral("******");
        dc.TextOut(g.NumberTextX(), -g.RowTextTop(j), str);
    }

    dc.SetBkColor(kWhite);

    // Dates and times.
    for (int j = 1; j < nRows; ++j) {
        doc.TimeText(j);
        dc.TextOut(g.TimeTextX(), -g.RowTextTop(j), doc.m_strText.left(17));
    }

    // Channel cells.
    for (int ch = m_nFirstColumn, k = 1; ch <= m_nLastColumn; ++ch, ++k) {
        const int x = g.CellTextX(k);
        for (int j = 1; j < nRows; ++j) {
            doc.ValueText(ch, j);
            // A text that needs all seven places ("  short", "-1234.5") is
            // shown whole, moved left by half a digit to stay in its cell.
            const char c = doc.m_szText[6];
            if (c != ' ' && c != '\0')
                dc.TextOut(int(x - g.u / 2), -g.RowTextTop(j), Field(doc.m_szText, 7));
            else
                dc.TextOut(x, -g.RowTextTop(j), Field(doc.m_szText, 6));
        }
    }

    // Grid with the default pen.
    dc.MoveTo(x0, -top);
    dc.LineTo(xR, -top);
    for (int k = 1; k <= nRows; ++k) {
        dc.MoveTo(x0, -g.Line(k));
        dc.LineTo(xR, -g.Line(k));
    }
    const auto vertical = [&](int x) {
        dc.MoveTo(x, -top);
        dc.LineTo(x, -bottom);
    };
    vertical(x0);
    vertical(g.NumberColumnRight());
    for (int q = 1; q <= K + 1; ++q)
        vertical(g.ColumnLeft(q));

    // The selected cell with the text typed so far.
    if (m_bCellSelected && !m_bPrinting) {
        const int x = g.ColumnLeft(m_nSelColumn);
        const int y = g.Line(m_nSelRow);
        dc.Rectangle(x, -y, x + g.CellWidth(), -(y + g.RowHeight()));
        dc.SetBkColor(kSilver);
        dc.TextOut(g.EditTextX(m_nSelColumn), -g.EditTextTop(m_nSelRow), doc.m_strEdit);
        dc.SetBkColor(kWhite);
    }

    dc.RestoreDC(nSaved);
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

void CKVPCView::ReportWriteFailure(int ch)
{
    m_pUi->MessageBox(QStringLiteral("修正した値をファイルに書き込めません。\n") +
                      QDir::toNativeSeparators(m_pDoc->MemberPath(ch)));
}

void CKVPCView::DropSelection()
{
    m_bCellSelected = 0;
}

// ---- scroll bars ----

void CKVPCView::OnVScroll(int nCode, int nPos)
{
    if (m_nViewMode != VIEW_TABLE)
        return;
    CKVPCDoc& doc = *m_pDoc;
    const uint32_t T = doc.m_nTopRecord;
    const uint32_t T2 = TableScrollTarget(nCode, T, doc.m_nRecordCount, nPos);
    if (T2 != T || m_bCellSelected) {
        const int64_t nRow = int64_t(m_nSelRow) + int64_t(T) - int64_t(T2);
        if (nRow >= 2 && nRow <= 16)
            m_nSelRow = int(nRow);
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
    if (m_nViewMode != VIEW_TABLE)
        return;
    switch (nCode) {
    case SB_LINEUP:  // line left: the first column is hidden
        if (m_nFirstColumn + 1 <= m_nLastColumn)
            ++m_nFirstColumn;
        break;
    case SB_LINEDOWN:  // line right: it comes back
        if (m_nFirstColumn > 1)
            --m_nFirstColumn;
        break;
    case SB_PAGEUP:  // page left: the last column is hidden
        if (m_nLastColumn - 1 >= m_nFirstColumn)
            --m_nLastColumn;
        break;
    case SB_PAGEDOWN:  // page right: it comes back
        if (m_nLastColumn < 8)
            ++m_nLastColumn;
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
    if (m_nMonitorState != 0)
        return;
    if (m_nViewMode != VIEW_TABLE)
        return;
    CKVPCDoc& doc = *m_pDoc;
    // The table ignores the scroll offset: client pixels to logical units.
    const int x = int(double(ptPixel.x()) * 1000.0 / m_nDrawDpiX);
    const int y = -int(double(ptPixel.y()) * 1000.0 / m_nDrawDpiY);
    const int K = m_nLastColumn - m_nFirstColumn + 1;
    const CTableGeometry g(m_nDisplaySize, m_nSampleWidth, m_nSampleHeight, K, TABLE_SCREEN_ROWS);
    const int cw = g.CellWidth();
    const int rh = g.RowHeight();
    const int x1 = Rnd(19 * g.u + 0.75 * g.s);
    const int gap = Rnd(1.8 * g.s) + m_nSampleHeight;
    if (!(x > x1 && x < x1 + Rnd((K + 1) * 7 * g.u) && y > -(Rnd(16 * g.R) + gap) && y < -gap))
        return;

    int nHitColumn = 0, nHitRow = 0;
    for (int i = 1; i <= K; ++i)
        if (x > x1 + i * cw && x < x1 + (i + 1) * cw)
            nHitColumn = i;
    for (int j = 1; j <= 16; ++j)
        if (y > -(gap + j * rh) && y < -(gap + (j - 1) * rh))
            nHitRow = j;
    if (nHitColumn && nHitRow) {
        if (m_bCellSelected && m_nSelColumn == nHitColumn && m_nSelRow == nHitRow) {
            DropSelection();
        } else {
            m_bCellSelected = 1;
            m_nSelColumn = nHitColumn;
            m_nSelRow = nHitRow;
        }
        doc.m_strEdit.clear();
        m_bEditMax[0] = m_bEditMax[1] = m_bEditMin[0] = m_bEditMin[1] = 0;
        m_nRangeStart[1] = m_nRangeEnd[1] = 0;
    }
    if (m_bCellSelected) {
        const int ch = m_nFirstColumn + m_nSelColumn - 1;
        // A cell without a sample (channel not stored, row past the last
        // record) cannot take a value.
        if (ch > 8 || doc.m_nChannelUsed[ch] != 1 ||
            uint64_t(doc.m_nTopRecord) + uint64_t(m_nSelRow - 1) >= doc.m_nRecordCount)
            DropSelection();
    }
    doc.UpdateAllViews();
}

int CKVPCView::OnChar(QChar c)
{
    if (m_nMonitorState != 0 || m_bReading)
        return 0;
    const ushort n = c.unicode();
    int bAccepted = (n >= '0' && n <= '?') || n == '+' || n == '-' || n == '.';
    if (m_nViewMode == VIEW_TABLE && (n == 'O' || n == 'o' || n == 'S' || n == 's'))
        bAccepted = 1;
    if (!bAccepted)
        return 0;
    m_pDoc->m_strEdit += c;
    if (m_bCellSelected)
        Redraw();
    return 1;
}

void CKVPCView::SelectionDown()
{
    CKVPCDoc& doc = *m_pDoc;
    if (uint64_t(m_nSelRow) + doc.m_nTopRecord >= doc.m_nRecordCount)
        return;
    if (m_nSelRow < 16)
        ++m_nSelRow;
    else
        MoveTopRecord(TableScrollTarget(SB_LINEDOWN, doc.m_nTopRecord, doc.m_nRecordCount, 0));
}

void CKVPCView::SelectionUp()
{
    CKVPCDoc& doc = *m_pDoc;
    if (m_nSelRow > 1)
        --m_nSelRow;
    else
        MoveTopRecord(TableScrollTarget(SB_LINEUP, doc.m_nTopRecord, doc.m_nRecordCount, 0));
}

int CKVPCView::OnKeyDown(int nKey)
{
    if (m_nViewMode != VIEW_TABLE || !IsIdle())
        return 0;
    if (!m_bCellSelected)
        return 0;
    CKVPCDoc& doc = *m_pDoc;
    const int K = m_nLastColumn - m_nFirstColumn + 1;
    const auto used = [&](int nColumn) {
        const int ch = m_nFirstColumn + nColumn - 1;
        return ch >= 1 && ch <= 8 && doc.m_nChannelUsed[ch] == 1;
    };
    const int nOldColumn = m_nSelColumn;
    const int nOldRow = m_nSelRow;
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
        const int ch = m_nFirstColumn + m_nSelColumn - 1;
        const int64_t nSlot = int64_t(m_nSelRow) + doc.m_nTopRecord - doc.m_nWindowStart - 1;
        if (ch >= 1 && ch <= 8 && nSlot >= 0 && nSlot < SET_WINDOW) {
            const int16_t nBefore = doc.m_sampleWindow[ch][nSlot];
            if (doc.StoreEditedSample(ch, int(nSlot)) == 1) {
                doc.m_bChannelEdited[ch] = 0;
                if (doc.WriteWindow(ch) != FILE_OK) {
                    // Not stored: the cell goes back to what the file holds.
                    doc.m_sampleWindow[ch][nSlot] = nBefore;
                    ReportWriteFailure(ch);
                }
            }
        }
        WriteBackEditedChannels();
        SelectionDown();
        break;
    }
    case VK_LEFT:
        if (m_nSelColumn > 1 && used(m_nSelColumn - 1))
            --m_nSelColumn;
        else
            DropSelection();
        break;
    case VK_RIGHT:
        // Only to a shown column: beyond the last one there is no cell.
        if (m_nSelColumn < K && used(m_nSelColumn + 1))
            ++m_nSelColumn;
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
    if (nKey == VK_RETURN || !m_bCellSelected || m_nSelColumn != nOldColumn || m_nSelRow != nOldRow ||
        doc.m_nTopRecord != nOldTop)
        doc.m_strEdit.clear();
    doc.UpdateAllViews();
    return 1;
}
