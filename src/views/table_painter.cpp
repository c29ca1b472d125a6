// The numeric table painter: header row, record numbers, dates and times,
// one column per shown channel, the grid and the selected cell.
#include "views/table_painter.h"

#include "platform/codepage.h"
#include "platform/gui_draw_context.h"
#include "store/document.h"
#include "store/record_cursor.h"
#include "store/set_history.h"
#include "store/value_format.h"

namespace {

const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kSilver = qRgb(192, 192, 192);
// The text of a sample the history marks as edited.
const QRgb kEditedText = qRgb(204, 0, 102);

// First n characters of a text field of the document (code page 932 bytes).
QString Field(const char* psz, int nMax)
{
    int n = 0;
    while (n < nMax && psz[n])
        ++n;
    return FromCp932(psz, n);
}

}  // namespace

CTableLayout DrawTable(const CKVPCDoc& doc, const CViewState& st, CDrawContext& dc, const CPaintOptions& opt)
{
    return DrawTableFrom(doc, doc.TopRecord(), st, dc, opt);
}

CTableLayout DrawTableFrom(const CKVPCDoc& doc, uint32_t nTopRecord, const CViewState& st, CDrawContext& dc,
                           const CPaintOptions& opt)
{
    const int s = st.m_nDisplaySize;
    CTableLayout layout;
    const int nSaved = dc.SaveDC();
    layout.Begin(dc, s, TableFontHeight(s));

    const int nFirst = st.m_nFirstColumn;
    const int nLast = st.m_nLastColumn;
    layout.nColumns = nLast - nFirst + 1;
    layout.nRows = st.m_bPrinting ? TABLE_PRINT_ROWS : TABLE_SCREEN_ROWS;
    const int K = layout.nColumns;
    const int nRows = layout.nRows;
    const CTableGeometry g = layout.Geometry();
    const int x0 = g.Left();
    const int top = g.Top();
    const int xR = g.Right();
    const int bottom = g.Bottom();
    const CDcPen penBlack = opt.BlackPen();

    // Silver header row and record-number column.
    dc.SelectBrush(DcBrush(kSilver));
    dc.SelectPen(opt.Pen(PEN_SOLID, 1, kSilver));
    dc.SetBkColor(kSilver);
    dc.Rectangle(x0, -top, xR, -g.Line(1));
    dc.Rectangle(x0, -top, g.NumberColumnRight(), -bottom);
    dc.SelectPen(penBlack);

    // On paper every text cell lies on white paper or on the silver just
    // drawn in its own background colour: the texts need no fill there.
    if (st.m_bPrinting)
        dc.SetBkMode(BK_TRANSPARENT);

    // Header texts.
    const int yHeader = -g.HeaderTextTop();
    dc.TextOut(Rnd(2 * g.u + g.m), yHeader, Field(doc.TitleField(), 4));
    dc.TextOut(Rnd(10 * g.u + g.m), yHeader, QStringLiteral("計 測 日 時"));
    for (int ch = nFirst, k = 1; ch <= nLast; ++ch, ++k)
        dc.TextOut(g.HeaderLabelX(k), yHeader, doc.ChannelLabelText(ch, nFirst, nLast));

    // The rows' records, read from the set; row j shows record nTop + j - 1.
    const uint32_t N = doc.RecordCount();
    const auto record = [&](int j, uint32_t* pnRecord) {
        const uint64_t n = uint64_t(nTopRecord) + uint64_t(j - 1);
        *pnRecord = uint32_t(n);
        return n < N;
    };
    unsigned nMembers = CURSOR_TIME;
    for (int ch = nFirst; ch <= nLast; ++ch)
        nMembers |= CursorChannel(ch);
    CRecordCursor cursor;
    (void)cursor.Open(doc, nMembers);  // what cannot be read shows as blank cells

    // Record numbers (silver background); on paper the cursor's row is marked.
    for (int j = 1; j < nRows; ++j) {
        uint32_t r;
        QString str = record(j, &r) ? RecordNumberText(r).left(6) : QString(6, QLatin1Char(' '));
        if (st.m_bPrinting && st.m_bValueCursor && record(j, &r) && r == uint64_t(st.m_nCursorPos[0]))
            str = QStringLiteral("******");
        dc.TextOut(g.NumberTextX(), -g.RowTextTop(j), str);
    }

    dc.SetBkColor(kWhite);

    // Dates and times.
    for (int j = 1; j < nRows; ++j) {
        uint32_t r;
        const int bTime = record(j, &r) && cursor.Has(0, r);
        dc.TextOut(g.TimeTextX(), -g.RowTextTop(j),
                   bTime ? TableTimeText(cursor.Time(r)).left(17) : QString(17, QLatin1Char(' ')));
    }

    // Channel cells.
    for (int ch = nFirst, k = 1; ch <= nLast; ++ch, ++k) {
        const int x = g.CellTextX(k);
        const int bStored = ch >= 1 && ch <= 8 && doc.ChannelUsed(ch) == 1;
        for (int j = 1; j < nRows; ++j) {
            uint32_t r;
            if (!bStored || !record(j, &r) || !cursor.Has(ch, r)) {
                dc.TextOut(x, -g.RowTextTop(j), QString(6, QLatin1Char(' ')));
                continue;
            }
            const QString str = SampleText(cursor.Sample(ch, r), doc.Decimals(ch));
            const int bEdited = opt.pEdited && opt.pEdited->IsEdited(ch, r);
            const QRgb rgbText = bEdited ? dc.SetTextColor(kEditedText) : 0;
            // A text that needs all seven places ("  short", "-1234.5") is
            // shown whole, moved left by half a digit to stay in its cell.
            if (str.size() > 6 && str[6] != QLatin1Char(' '))
                dc.TextOut(int(x - g.u / 2), -g.RowTextTop(j), str.left(7));
            else
                dc.TextOut(x, -g.RowTextTop(j), str.left(6));
            if (bEdited)
                dc.SetTextColor(rgbText);
        }
    }

    // Grid with the black pen.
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
    if (st.m_bCellSelected && !st.m_bPrinting) {
        const int x = g.ColumnLeft(st.m_nSelColumn);
        const int y = g.Line(st.m_nSelRow);
        dc.Rectangle(x, -y, x + g.CellWidth(), -(y + g.RowHeight()));
        dc.SetBkColor(kSilver);
        dc.TextOut(g.EditTextX(st.m_nSelColumn), -g.EditTextTop(st.m_nSelRow), st.m_strEdit);
        dc.SetBkColor(kWhite);
    }

    dc.RestoreDC(nSaved);
    return layout;
}

int TableCellAt(const CTableLayout& layout, QPoint ptPixel, int* pnColumn, int* pnRow)
{
    // The table ignores the scroll offset: client pixels to logical units.
    const int x = int(double(ptPixel.x()) * 1000.0 / layout.nDpiX);
    const int y = -int(double(ptPixel.y()) * 1000.0 / layout.nDpiY);
    const int K = layout.nColumns;
    const CTableGeometry g(layout.nDisplaySize, layout.nSampleWidth, layout.nSampleHeight, K,
                           TABLE_SCREEN_ROWS);
    const int cw = g.CellWidth();
    const int rh = g.RowHeight();
    const int x1 = Rnd(19 * g.u + 0.75 * g.s);
    const int gap = Rnd(1.8 * g.s) + layout.nSampleHeight;
    if (!(x > x1 && x < x1 + Rnd((K + 1) * 7 * g.u) && y > -(Rnd(16 * g.R) + gap) && y < -gap))
        return TABLE_OUTSIDE;
    int nHitColumn = 0, nHitRow = 0;
    for (int i = 1; i <= K; ++i)
        if (x > x1 + i * cw && x < x1 + (i + 1) * cw)
            nHitColumn = i;
    for (int j = 1; j <= 16; ++j)
        if (y > -(gap + j * rh) && y < -(gap + (j - 1) * rh))
            nHitRow = j;
    if (!nHitColumn || !nHitRow)
        return TABLE_NO_CELL;
    *pnColumn = nHitColumn;
    *pnRow = nHitRow;
    return TABLE_CELL;
}
