/*
 * Computes the spans that zooming and panning lead to, and stores views to step back to. ZoomSpan
 * and PanSpan work on their arguments alone and return a new span. GraphViewOf copies the view out
 * of the state, and CZoomHistory stacks such copies, comparing them by value.
 */
#include "views/graph_zoom.h"

#include "views/view_state.h"

#include <algorithm>
#include <cmath>

CSpan ZoomSpan(CSpan span, double dAt, double dFactor, int64_t nMinWidth, int bLimit, int64_t nLow, int64_t nHigh)
{
    dAt = std::clamp(dAt, 0.0, 1.0);
    const int64_t nWidth = std::max<int64_t>(span.nEnd - span.nStart, 1);
    // Span 0..100 at dAt 0.2 with factor 0.5: the point is 20, the new width 50, the result
    // 10..60.
    const double dPoint = double(span.nStart) + dAt * double(nWidth);
    int64_t nNew = std::max<int64_t>(int64_t(std::llround(double(nWidth) * dFactor)), std::max<int64_t>(nMinWidth, 1));
    if (bLimit)
        nNew = std::min<int64_t>(nNew, std::max<int64_t>(nHigh - nLow, 1));
    CSpan r;
    r.nStart = int64_t(std::llround(dPoint - dAt * double(nNew)));
    r.nEnd = r.nStart + nNew;
    if (bLimit) {
        if (r.nStart < nLow) {
            r.nEnd += nLow - r.nStart;
            r.nStart = nLow;
        }
        if (r.nEnd > nHigh) {
            r.nStart = std::max(nLow, r.nStart - (r.nEnd - nHigh));
            r.nEnd = nHigh;
        }
    }
    return r;
}

CSpan PanSpan(CSpan span, double dShift, int64_t nLow, int64_t nHigh)
{
    const int64_t nWidth = span.nEnd - span.nStart;
    int64_t nMove = int64_t(std::llround(dShift * double(nWidth)));
    // For a span wider than the limits the upper bound would fall below the lower one, which
    // std::clamp does not allow; the inner max makes them equal, and the span then starts at nLow.
    nMove = std::clamp<int64_t>(nMove, nLow - span.nStart, std::max<int64_t>(nHigh - span.nEnd, nLow - span.nStart));
    return CSpan{span.nStart + nMove, span.nEnd + nMove};
}

CGraphView GraphViewOf(const CViewState& st)
{
    CGraphView v;
    v.nRangeStart = st.m_nRangeStart[0];
    v.nRangeEnd = st.m_nRangeEnd[0];
    for (int nAxis = 0; nAxis < 2; ++nAxis) {
        v.nAxisMax[nAxis] = st.m_nAxisMax[nAxis];
        v.nAxisMin[nAxis] = st.m_nAxisMin[nAxis];
    }
    for (int i = 0; i < 3; ++i)
        v.nAnchor[i] = st.m_nAxisAnchor[i];
    return v;
}

void CZoomHistory::Push(const CGraphView& view)
{
    if (!m_steps.empty() && m_steps.back() == view)
        return;
    if (int(m_steps.size()) >= MAX_STEPS)
        m_steps.erase(m_steps.begin());
    m_steps.push_back(view);
}

int CZoomHistory::Pop(CGraphView* pView)
{
    if (m_steps.empty())
        return 0;
    *pView = m_steps.back();
    m_steps.pop_back();
    return 1;
}
