// CGraphController: the graph's side of the view. It owns what the graph
// needs between events (the layout last drawn, which the hit tests and the
// overlay use, and the live-monitor host) and the graph's rules over the
// view state: the commands that show the graph, the displayed range and the
// value cursor, and the mouse and keys (channel labels, typed axis limits,
// the time unit, the cursor drag, range selection with the rubber band,
// zoom, pan, the hover and the step back: graph_explore.cpp).
//
// Positions come from the layout of the graph as last drawn; all input is
// ignored while the live monitor runs, the keys also during a read-out.
// Range and cursor results: 0 done, -1 refused.
#pragma once

#include "views/graph_painter.h"
#include "views/graph_zoom.h"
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

    // The state brought up to what the next paint is to draw: the profile's
    // line choices and, with the graph shown, the value axes aligned to their
    // steps. The window calls it on every update it is asked for, before the
    // repaint.
    void Settle(bool bGraphShown);
    // The graph into dc at its current viewport origin, drawn from the state
    // as it stands; only what its layout reports (text sample, plot edges,
    // cursor x, the axes drawn) is kept in the state, the plot handed to a
    // live run.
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
    // range selection, the cursor mark being dragged, the line of the
    // hover and of the value cursor.
    void DrawOverlay(CDrawContext& dc) const;

    // ---- exploring with the mouse and keys (graph_explore.cpp) ----
    // The wheel over the plot: nSteps notches (> 0 away from the user: in),
    // the time axis around the pointer, with bValueAxis the value axes.
    void OnWheel(QPoint ptPixel, int nSteps, bool bValueAxis);
    // Dragging the plot (middle button, or Shift with the left one).
    void OnPanStart(QPoint ptPixel);
    void OnPanMove(QPoint ptPixel);
    void OnPanEnd();
    bool IsPanning() const { return m_bPanning; }
    // "戻る": the view before the last zoom, pan or range; 0 when none.
    int GoBack();
    int CanGoBack() const { return m_history.Count() > 0; }
    // Before a change of the range or the axes: the present view kept.
    void RememberView();
    void ForgetViews() { m_history.Clear(); }
    // The pointer without a button over the window: the nearest record's
    // line and values while it is over the plot.
    void OnHover(QPoint ptPixel);
    void EndHover();
    // The value cursor moved by nRecords; 1 when it moved.
    int MoveCursor(int nRecords);
    // The hover's text for record nRecord: point number, date and time, and
    // every shown channel's value as the export writes it.
    QString HoverText(int64_t nRecord) const;
    int64_t HoverRecord() const { return m_nHoverRecord; }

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
    CZoomHistory m_history;
    bool m_bPanning = false;
    QPoint m_ptPanStart;
    CGraphView m_panFrom;
    int64_t m_nHoverRecord = -1;
    int m_nHoverX = 0;  // logical x of the hover line

    // Shows view v: its range and axes as they were.
    void ShowView(const CGraphView& v);
    // Plot x of record k as the traces place it.
    int RecordX(int64_t k) const;
};
