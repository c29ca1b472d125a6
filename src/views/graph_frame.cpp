// The graph's frame: the plot area of fixed physical size (50·s by 30·s
// logical units) below the label rows, and the value axes taken from the
// extremes in the channel headers when a set is loaded. Traces, labels and
// the cursor are drawn over this frame by the graph proper.
#include "platform/gui_draw_context.h"
#include "views/kvpc_view.h"
#include "views/numeric_table.h"

#include <algorithm>

namespace {

// Top of an axis from the largest maximum a.
int AxisTop(int a)
{
    if (a <= -29500)
        return -29000;
    if (a <= 0)
        return a * 9 / 10;
    if (a < 29500)
        return a * 11 / 10;
    return 29500;
}

// Bottom of an axis from the smallest minimum a.
int AxisBottom(int a)
{
    if (a <= -29500)
        return -29500;
    if (a <= 0)
        return a * 11 / 10;
    if (a < 29500)
        return a * 9 / 10;
    return 29000;
}

}  // namespace

void CKVPCView::SetAxesFromData()
{
    const CKVPCDoc& doc = *m_pDoc;
    for (int nAxis = 0; nAxis < 2; ++nAxis) {
        int bFound = 0;
        int nMax = 0, nMin = 0;
        for (int ch = 1; ch <= 8; ++ch) {
            if (doc.m_nChannelUsed[ch] != 1 || !doc.ChannelOnAxis(nAxis, ch))
                continue;
            const int a = doc.m_nHeaderMax[ch];
            // Temperature channels whose maximum is a sensor mark say nothing
            // about the range.
            if (nAxis == 0 && (a == 0x7F00 || a == 0x8000))
                continue;
            if (!bFound) {
                nMax = a;
                nMin = doc.m_nHeaderMin[ch];
                m_nAxisDecimals[nAxis] = doc.m_nDecimals[ch];
                bFound = 1;
            } else {
                nMax = std::max(nMax, a);
                nMin = std::min(nMin, int(doc.m_nHeaderMin[ch]));
            }
        }
        int nTop = AxisTop(nMax);
        int nBottom = AxisBottom(nMin);
        if (!bFound || nTop <= nBottom) {
            nTop = nAxis == 0 ? 6000 : 10000;
            nBottom = 0;
        }
        m_nAxisMax[nAxis] = nTop;
        m_nAxisMin[nAxis] = nBottom;
    }
}

void CKVPCView::DrawGraph(CDrawContext& dc)
{
    const int s = m_nDisplaySize;
    m_nDrawDpiX = dc.DpiX();
    m_nDrawDpiY = dc.DpiY();
    const int nSaved = dc.SaveDC();
    dc.SelectFont(DcFont(QString::fromUtf8(DC_DEFAULT_FACE), 160 * s / 100));
    const QSize sizeSample = dc.GetTextExtent(QStringLiteral("123456"));
    m_nSampleWidth = sizeSample.width();
    m_nSampleHeight = sizeSample.height();
    const double u = m_nSampleWidth / 6.0;
    const double h = m_nSampleHeight;

    const int L = Rnd(17 * u);
    const int T = Rnd(4 * h);
    const int nRight = L + 50 * s;
    const int B = T + 30 * s;
    m_nPlotLeft = L;
    m_nPlotRight = nRight;

    // Black plot on screen, white on paper, framed with the default pen.
    dc.SelectBrush(DcBrush(m_bPrinting ? qRgb(255, 255, 255) : qRgb(0, 0, 0)));
    dc.SelectPen(CDrawContext::DefaultPen());
    dc.Rectangle(L, -T, nRight + m_nLogPerPixelX, -(B + m_nLogPerPixelY));
    dc.RestoreDC(nSaved);
}
