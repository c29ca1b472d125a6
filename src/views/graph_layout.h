// The graph's layout as the painter reports it, and the scales that map
// records and raw samples into its plot (shared by the painter, the limit
// marks and the graph's input handling).
#pragma once

#include "views/paint_options.h"
#include "views/view_state.h"

#include <QPoint>
#include <cstdint>

// Graph font height at display size s.
inline int GraphFontHeight(int s) { return 160 * s / 100; }

struct CGraphAxisLayout {
    int bExists = 0;    // a channel of this kind is used
    int nTop = 0;       // raw top and bottom as drawn
    int nBottom = 0;
    int nStep = 0;      // raw units per minor division; < 0: only top and bottom labelled
    int nDecimals = 0;
};

struct CGraphLayout : CPaintedLayout {
    // Plot edges, logical units; nTop and nBottom are distances below the
    // top edge (the plot lies at y = -nTop .. -nBottom).
    int nLeft = 0;
    int nTop = 0;
    int nRight = 0;
    int nBottom = 0;
    // One device pixel in logical units (at least 1).
    int nPixelX = 1;
    int nPixelY = 1;
    CGraphAxisLayout axis[2];  // 0 temperature, 1 voltage
    // Time axis: span S in the unit, minor step, labels every e minor steps.
    int64_t nTimeSpan = 1;
    int64_t nMinorStep = 1;
    int nLabelEvery = 1;
    // Cursor: strip (x1, top distance, x2, bottom distance), mark corners
    // (logical points), its x; bCursor when it was drawn.
    int nCursorStrip[4] = {0, 0, 0, 0};
    QPoint ptCursorMark[3];
    int nCursorX = 0;
    int bCursor = 0;
    // Traces: 1 when drawn; the records drawn and the line calls made.
    int bTraces = 0;
    int64_t nFirstRecord = 0;
    int64_t nLastRecord = -1;
    int64_t nLineCalls = 0;
    // Limits: dashed lines drawn, stretches outside marked.
    int nLimitLines = 0;
    int nOutsideMarks = 0;
    int64_t nRecordsRead = 0;  // records read for the per-column traces

    double U() const { return nSampleWidth / 6.0; }
    double H() const { return nSampleHeight; }
};

// Record to plot x in the state's time unit (the scaling of the traces): x of
// record k whose time stamp is t, limited to the plot. One object per trace:
// below a one-second period, records between two time stamps are spaced by
// the period, which needs the records in order.
class CRecordScale {
public:
    CRecordScale(const CViewState& st, const CGraphLayout& g);
    int X(int64_t k, int64_t t)
    {
        if (m_nUnit != UNIT_POINTS)
            return XByTime(k, t);
        const double x = m_nLeft + double(k - m_nStart) * m_dFactor;
        return x >= m_nRight ? m_nRight : x <= m_nLeft ? m_nLeft : int(x + 0.5);
    }

    // 1 when a record's x depends on the record alone (no period below one
    // second on a time axis), so records may be scaled in any order.
    int IsStateless() const { return m_nUnit == UNIT_POINTS || m_nPeriodMs >= 1000; }

private:
    int m_nUnit;
    int m_nLeft;
    int m_nRight;
    int m_s;
    uint32_t m_nPeriodMs;
    int64_t m_timeFirst;
    int64_t m_nStart = 0;  // records, seconds (absolute, or since record 0)
    int64_t m_nSpan = 1;   // records, seconds, or tenths of seconds (units 3..6)
    int64_t m_nRunningMs = 0;
    double m_dFactor = 0;  // logical units per record, second or tenth

    int IsElapsed() const { return m_nUnit >= UNIT_DAYS; }
    int XByTime(int64_t k, int64_t t);
};

// Raw sample to plot y on an axis from nBottom to nTop, limited to the plot
// (open and short marks on the bottom and top edges).
class CSampleScale {
public:
    CSampleScale(const CGraphLayout& g, int nTop, int nBottom);
    int Y(int nRaw) const
    {
        const double dOffset = double(nRaw - m_nAxisBottom) * m_dFactor;
        // Samples far outside the axis land on an edge without overflowing.
        const int nOffset = dOffset > 1e7 ? 10000000 : dOffset < -1e7 ? -10000000 : int(dOffset + 0.5);
        const int nDistance = m_nBottom - nOffset;
        return -(nDistance < m_nTop ? m_nTop : nDistance > m_nBottom ? m_nBottom : nDistance);
    }

private:
    int m_nTop;
    int m_nBottom;
    int m_nAxisBottom;
    double m_dFactor;
};

// Logical y of a raw sample on an axis from nBottom to nTop, limited to the
// plot (open and short marks on the bottom and top edges).
int GraphSampleY(const CGraphLayout& g, int nTop, int nBottom, int nRaw);

// Logical x of the value cursor from the state's cursor position and range.
int GraphCursorX(const CViewState& st, const CGraphLayout& g);
