/*
 * Collects the stretches where a trace lies outside its channel's limits, and draws the limits and
 * those stretches into the plot. A run opens at the first outside sample and reaches the list only
 * through Break, so a trace needs one more Break after its last record before its runs are read.
 * The draw functions take axis ranges and plot edges from the layout, so the axes must have filled
 * it first, and they add to its counters.
 */
#include "views/graph_limits.h"

#include "platform/gui_draw_context.h"
#include "store/document.h"
#include "store/value_format.h"
#include "views/numeric_table.h"

#include <algorithm>
#include <cmath>

COutsideRuns::COutsideRuns(const CChannelLimits& lim, int nDecimals, int nPixel)
    : m_bActive(lim.bSet && (lim.bLow || lim.bHigh)), m_raw(RawLimitsOf(lim, nDecimals)), m_nPixel(nPixel)
{
}

// Open and short marks are sorted out before the comparison, because their codes would otherwise
// count as extreme samples and show as a limit exceeded.
int COutsideRuns::IsOutside(int nRaw) const
{
    return !IsMarkCode(nRaw) && m_raw.Side(nRaw) != 0;
}

void COutsideRuns::Break()
{
    if (!m_bIn)
        return;
    m_bIn = 0;
    // With a pixel of 10 and a stored run 100..140, a run 150..170 joins it to 100..170, while one
    // starting at 151 becomes a run of its own.
    if (!m_runs.empty() && m_x0 <= m_runs.back().second + m_nPixel)
        m_runs.back().second = std::max(m_runs.back().second, m_x1);
    else
        m_runs.emplace_back(m_x0, m_x1);
}

void DrawLimitLines(const CKVPCDoc& doc, const CViewState& st, CDrawContext& dc, const CPaintOptions& opt,
                    CGraphLayout& g)
{
    const int nTarget = opt.nTarget;
    const int nSaved = dc.SaveDC();
    for (int ch = 1; ch <= 8; ++ch) {
        const CChannelLimits& lim = st.m_limits[ch];
        if (doc.ChannelUsed(ch) != 1 || !st.m_bChannelShown[ch] || !lim.bSet)
            continue;
        const int nAxis = doc.IsVoltageChannel(ch) ? 1 : 0;
        const int nTop = g.axis[nAxis].nTop, nBottom = g.axis[nAxis].nBottom;
        double f = 1;
        // Limits are kept as displayed values, the axis in raw units: with one decimal a limit of
        // 25.5 becomes raw 255.
        for (int d = FixedDecimals(doc.Decimals(ch)); d > 0; --d)
            f *= 10;
        dc.SelectPen(opt.Pen(PEN_DASH, LineKindWidth(st.m_nLineKind[nTarget][ch]),
                             PaletteColor(st.m_nLineColor[nTarget][ch])));
        const CSampleScale yScale(g, nTop, nBottom);
        for (int bHigh = 0; bHigh <= 1; ++bHigh) {
            if (!(bHigh ? lim.bHigh : lim.bLow))
                continue;
            // A limit beyond the axis would sit on its edge and mislead.
            const double dRaw = (bHigh ? lim.dHigh : lim.dLow) * f;
            if (dRaw > nTop || dRaw < nBottom)
                continue;
            const int y = yScale.Y(int(std::lround(dRaw)));
            dc.MoveTo(g.nLeft, y);
            dc.LineTo(g.nRight, y);
            ++g.nLimitLines;
        }
    }
    dc.RestoreDC(nSaved);
}

void DrawOutsideMarks(const CViewState& st, CDrawContext& dc, const CPaintOptions& opt, CGraphLayout& g,
                      const std::vector<COutsideMarks>& marks)
{
    const int w = std::max(Rnd(0.6 * st.m_nDisplaySize), g.nPixelY);
    int nBand = 0;
    for (const COutsideMarks& m : marks) {
        const QRgb rgb = PaletteColor(st.m_nLineColor[opt.nTarget][m.nChannel]);
        const int nFoot = g.nBottom - nBand * w;
        for (const auto& [x0, x1] : m.runs)
            dc.FillSolidRect(x0, -(nFoot - w), std::max(x1, x0 + g.nPixelX), -nFoot, rgb);
        g.nOutsideMarks += int(m.runs.size());
        ++nBand;
    }
}
