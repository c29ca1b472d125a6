// The rules of zooming and panning the graph with the mouse, over plain
// numbers, and the history of the views shown that "戻る" walks back.
#pragma once

#include <cstdint>
#include <vector>

struct CViewState;

// A span [nStart, nEnd] of records or raw values.
struct CSpan {
    int64_t nStart = 0;
    int64_t nEnd = 1;
    bool operator==(const CSpan&) const = default;
};

// The span scaled by dFactor (< 1 zooms in) around the point at fraction
// dAt (0 start .. 1 end), which stays where it is; at least nMinWidth wide.
// With bLimit the result is moved, then cut, to lie inside [nLow, nHigh].
CSpan ZoomSpan(CSpan span, double dAt, double dFactor, int64_t nMinWidth, int bLimit, int64_t nLow, int64_t nHigh);

// The span moved by dShift of its width (> 0 towards the end), kept inside
// [nLow, nHigh] with its width.
CSpan PanSpan(CSpan span, double dShift, int64_t nLow, int64_t nHigh);

// What a step back restores: the range in points, both value axes and the
// anchors of the axes.
struct CGraphView {
    int64_t nRangeStart = 0;
    int64_t nRangeEnd = 0;
    int nAxisMax[2] = {0, 0};
    int nAxisMin[2] = {0, 0};
    int nAnchor[3] = {0, 0, 0};
    bool operator==(const CGraphView&) const = default;
};

CGraphView GraphViewOf(const CViewState& st);

// Views shown before the present one, the newest last; a push of the view
// already on top is no step. Beyond MAX_STEPS the oldest goes.
class CZoomHistory {
public:
    enum { MAX_STEPS = 200 };
    void Push(const CGraphView& view);
    // 1 and the newest step taken off into *pView; 0 when there is none.
    int Pop(CGraphView* pView);
    void Clear() { m_steps.clear(); }
    int Count() const { return int(m_steps.size()); }

private:
    std::vector<CGraphView> m_steps;
};
