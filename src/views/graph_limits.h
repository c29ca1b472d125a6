// The graph's warning limits: each limit of a shown channel as a dashed line
// across the plot in the channel's colour, and the stretches of its trace
// outside the limits marked as bands along the plot's foot (one band per
// channel, stacked upwards). The graph painter calls these with its layout.
#pragma once

#include "analysis/limits.h"
#include "views/graph_layout.h"

#include <utility>
#include <vector>

// The stretches of one trace outside its channel's limits, as plot x
// intervals; runs closer than a pixel column merge, so there are never more
// than the plot has columns. Visit every record drawn in order, Break where
// the trace breaks.
class COutsideRuns {
public:
    // Samples beyond these are open or short marks (high byte 0x80, 0x7F).
    enum { RAW_MARK_BELOW = -32513, RAW_MARK_ABOVE = 0x7F00 };
    COutsideRuns(const CChannelLimits& lim, int nDecimals, int nPixel);
    void Visit(int x, int nRaw)
    {
        if (!m_bActive)
            return;
        if (IsOutside(nRaw)) {
            if (!m_bIn) {
                m_bIn = 1;
                m_x0 = x;
            }
            m_x1 = x;
        } else {
            Break();
        }
    }
    void Break();
    // 1 when no sample from nLow to nHigh lies outside (always when no
    // limit is set): records of such a range need not be visited, Break
    // stands for them.
    int AllInside(int nLow, int nHigh) const
    {
        return !m_bActive || (m_raw.Side(nLow) == 0 && m_raw.Side(nHigh) == 0);
    }
    // 1 when every sample from nLow to nHigh lies outside, on one side, and
    // none is a mark: records of such a range stretch the run as visiting
    // them would, Extend(x of the first, x of the last).
    int AllOutside(int nLow, int nHigh) const
    {
        return m_bActive && nLow > RAW_MARK_BELOW && nHigh < RAW_MARK_ABOVE &&
               (m_raw.Side(nLow) > 0 || m_raw.Side(nHigh) < 0);
    }
    void Extend(int x0, int x1)
    {
        if (!m_bIn) {
            m_bIn = 1;
            m_x0 = x0;
        }
        m_x1 = x1;
    }
    const std::vector<std::pair<int, int>>& Runs() const { return m_runs; }

private:
    int IsOutside(int nRaw) const;
    int m_bActive;
    CRawLimits m_raw;
    int m_nPixel;
    int m_bIn = 0;
    int m_x0 = 0, m_x1 = 0;
    std::vector<std::pair<int, int>> m_runs;
};

struct COutsideMarks {
    int nChannel;
    std::vector<std::pair<int, int>> runs;
};

// Counts the lines into g.nLimitLines.
void DrawLimitLines(const CKVPCDoc& doc, const CViewState& st, CDrawContext& dc, const CPaintOptions& opt,
                    CGraphLayout& g);
// Counts the marks into g.nOutsideMarks.
void DrawOutsideMarks(const CViewState& st, CDrawContext& dc, const CPaintOptions& opt, CGraphLayout& g,
                      const std::vector<COutsideMarks>& marks);
