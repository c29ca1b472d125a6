// The graph as a free painter, and the layout it returns.
//
//   CGraphLayout DrawGraph(const CKVPCDoc& doc, const CViewState& st, CDrawContext& dc,
//                          const CPaintOptions& opt = CPaintOptions::Screen());
//
// Draws at the context's current viewport origin: the plot (black on the
// screen target, white on the print target), the value axes with ticks, grid,
// labels, unit texts and edit boxes, the time axis with its ticks, labels,
// caption and start time, the traces (trace state 0 or 3, or st.m_bPrinting),
// the limit lines and the marks of the stretches outside the limits (with
// the traces), the channel labels, the current-values row and, with the value cursor on,
// the cursor strip and its red triangle.
//
// Colours and line kinds come from st.m_nLineColor / m_nLineKind of
// opt.nTarget (ReadLineSettings fills them from the profile). The painter
// draws the value axes as the state holds them: the update before a redraw
// aligns them (AlignValueAxes) and the redraw stores what the layout reports
// back. It reads the traces and the cursor's values through record cursors
// of its own and changes nothing of the document or the state.
//
// Traces: a trace with more than two records per device pixel column (the
// context's own resolution) is drawn per column as first, lowest, highest
// and last value in time order; otherwise every segment is drawn. Records
// marked unreadable break the trace.
#pragma once

#include "views/graph_layout.h"
#include "views/paint_options.h"
#include "views/view_state.h"

#include <QString>
#include <cstdint>

class CDrawContext;
class CKVPCDoc;

// Black or white, whichever reads better on a background of rgbBack.
QRgb ContrastTextColor(QRgb rgbBack);

CGraphLayout DrawGraph(const CKVPCDoc& doc, const CViewState& st, CDrawContext& dc,
                       const CPaintOptions& opt = CPaintOptions::Screen());
