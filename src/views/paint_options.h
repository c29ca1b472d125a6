// What a painter is drawing for, beside the drawing context itself: the
// colour target (screen or print settings of the traces) and whether the
// device may get zero-width pens. Screens take one-device-pixel pens; paper,
// PDF files and images get every line in logical units instead, so a
// 1200 dpi page has lines one can see.
#pragma once

#include "platform/gui_draw_context.h"
#include "views/view_state.h"

// The 20-colour palette of the views (an index outside it gives black).
QRgb PaletteColor(int nIndex);
// Pen width in logical units of line kind 0..3.
int LineKindWidth(int nKind);

// How traces are drawn (the benchmarks compare them).
enum class ETraceDrawing {
    Auto,                // per device pixel column when a column holds > 2 records
    EverySegment,        // every segment, whatever the density
    ColumnsEveryRecord,  // per column as Auto, every record read (no summary)
};

// Width in logical units that stands for the one-pixel pen off screen.
enum { HAIRLINE_WIDTH = 4 };

class CEditedCells;

struct CPaintOptions {
    int nTarget = TARGET_SCREEN;
    bool bNoZeroWidthPens = false;
    ETraceDrawing traceDrawing = ETraceDrawing::Auto;
    // Samples the set's history marks as edited (the table shows them in
    // their own colour); none when null.
    const CEditedCells* pEdited = nullptr;

    static CPaintOptions Screen() { return CPaintOptions{TARGET_SCREEN, false, ETraceDrawing::Auto, nullptr}; }
    // Paper and PDF: print colours and line kinds.
    static CPaintOptions Print() { return CPaintOptions{TARGET_PRINT, true, ETraceDrawing::Auto, nullptr}; }
    // An image file of what the window shows: screen colours.
    static CPaintOptions Image() { return CPaintOptions{TARGET_SCREEN, true, ETraceDrawing::Auto, nullptr}; }

    // A pen as asked for, thin pens widened to the hairline where zero-width
    // pens are not wanted.
    CDcPen Pen(int nStyle, int nWidth, QRgb rgb) const
    {
        if (bNoZeroWidthPens && nWidth < HAIRLINE_WIDTH)
            nWidth = HAIRLINE_WIDTH;
        return DcPen(nStyle, nWidth, rgb);
    }
    // The default black pen (one device pixel on screen).
    CDcPen BlackPen() const { return Pen(PEN_SOLID, 0, qRgb(0, 0, 0)); }
};

// What every painter's layout starts with: the device it was drawn on and
// the text sample of its font.
struct CPaintedLayout {
    int bValid = 0;  // 1 once drawn
    int nDpiX = 96;
    int nDpiY = 96;
    QPoint ptViewportOrg;
    int nDisplaySize = 100;
    int nSampleWidth = 0;  // "123456" in the painter's font, logical units
    int nSampleHeight = 0;

    // Takes the device of dc; selects the font of height nFontHeight and
    // measures the sample in it.
    void Begin(CDrawContext& dc, int s, int nFontHeight)
    {
        bValid = 1;
        nDpiX = dc.DpiX();
        nDpiY = dc.DpiY();
        ptViewportOrg = dc.GetViewportOrg();
        nDisplaySize = s;
        dc.SelectFont(DcFont(QString::fromUtf8(DC_DEFAULT_FACE), nFontHeight));
        const QSize size = dc.GetTextExtent(QStringLiteral("123456"));
        nSampleWidth = size.width();
        nSampleHeight = size.height();
    }
};
