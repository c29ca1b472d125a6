// CGraphController: the graph's side of the view. It owns what the graph
// needs between events (the layout last drawn, which the hit tests and the
// overlay use, and the live-monitor host) and the graph's rules over the
// view state: the commands that show the graph, the displayed range and the
// value cursor, and the mouse and keys (channel labels, typed axis limits,
// the time unit, the cursor drag, range selection with the rubber band).
//
// Positions come from the layout of the graph as last drawn; all input is
// ignored while the live monitor runs, the keys also during a read-out.
// Range and cursor results: 0 done, -1 refused.
#pragma once

#include "views/graph_painter.h"
#include "views/monitor_host.h"

#include <QPoint>
#include <cstdint>
#include <functional>

class CDrawContext;
class CKVPCDoc;
class CLoggerLink;
class CUiServices;
class CViewHost;
struct CViewState;

class CGraphController {
public:
    // runAutoExport: the view's automatic text export at the end of a run.
    CGraphController(CKVPCDoc& doc, CViewState& st, CUiServices& ui, CLoggerLink& link, CViewHost& host,
                     std::function<void()> runAutoExport);

    // The graph into dc at its current viewport origin; what its layout
    // reports (text sample, plot edges, cursor x, aligned axes) kept in the
    // state, the plot handed to a live run.
    void Paint(CDrawContext& dc);
    const CGraphLayout& Layout() const { return m_layout; }
    CMonitorHost& MonitorHost() { return m_monitor; }
    const CMonitorHost& MonitorHost() const { return m_monitor; }

    // ---- commands ----
    // "グラフ全範囲": the whole set from its first record.
    void ShowAll();
    // "グラフの表示": the graph again with the range and axes as they stand.
    void ShowAgain();
    // "グラフ範囲指定": range selection on or off.
    void ToggleRangeSelect();
    // The value cursor switched on over the graph: at the range's start.
    void PlaceCursorAtRangeStart();

    // ---- range and cursor ----
    int SetRangeStart(int nUnit, int64_t nValue);
    int SetRangeEnd(int nUnit, int64_t nValue);
    int SetCursorPos(int nUnit, int64_t nValue);

    // ---- input, in pixels of the window's client area ----
    void OnLButtonDown(QPoint ptPixel);
    void OnRButtonDown(QPoint ptPixel);
    // bLeftOnly: the left button is held and no other.
    void OnMouseMove(QPoint ptPixel, bool bLeftOnly);
    void OnLButtonUp(QPoint ptPixel);
    // 1 when the key was handled.
    int OnKeyDown(int nKey);
    // Ends a drag of the cursor mark (the window goes, the mouse left).
    void EndCursorDrag();

    // What is drawn over the graph between redraws: the rubber band of a
    // range selection, the cursor mark being dragged.
    void DrawOverlay(CDrawContext& dc) const;

private:
    // Client pixel to the graph's logical point (as last drawn).
    QPoint GraphPoint(QPoint ptPixel) const;
    void ApplyRangeRectangle(QPoint ptEnd);
    void CommitTypedAxes();

    CKVPCDoc& m_doc;
    CViewState& m_state;
    CUiServices& m_ui;
    CViewHost& m_host;
    CGraphLayout m_layout;
    CMonitorHost m_monitor;
};
