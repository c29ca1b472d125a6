// The graph painter: geometry, plot, axes, traces, labels and cursor.
#include "views/graph_painter.h"

#include "platform/gui_draw_context.h"
#include "store/document.h"
#include "views/graph_axes.h"
#include "views/numeric_table.h"

#include <algorithm>

CGraphLayout DrawGraph(CKVPCDoc& doc, const CViewState& st, CDrawContext& dc, const CPaintOptions& opt)
{
    const int s = st.m_nDisplaySize;
    CGraphLayout g;
    const int nSaved = dc.SaveDC();
    g.Begin(dc, s, GraphFontHeight(s));
    g.nPixelX = std::max(1, 1000 / g.nDpiX);
    g.nPixelY = std::max(1, 1000 / g.nDpiY);
    const double u = g.U();
    const double h = g.H();

    g.nLeft = Rnd(17 * u);
    g.nTop = Rnd(4 * h);
    g.nRight = g.nLeft + 50 * s;
    g.nBottom = g.nTop + 30 * s;

    // Black plot on screen, white on paper, framed with the black pen.
    dc.SelectBrush(DcBrush(opt.nTarget == TARGET_PRINT ? qRgb(255, 255, 255) : qRgb(0, 0, 0)));
    dc.SelectPen(opt.BlackPen());
    dc.Rectangle(g.nLeft, -g.nTop, g.nRight + g.nPixelX, -(g.nBottom + g.nPixelY));
    dc.RestoreDC(nSaved);
    return g;
}
