// CViewState: the display state of the view, a plain aggregate the view owns
// and the painters, the live monitor, printing and the tests read. Painters
// take it by const reference; what a draw reports (axis alignment, the
// cursor x, the plot's edges) the controllers write back from the layout the
// painter returns.
//
// Indexes: channel arrays run 1..8 (element 0 unused); axis arrays 0 the
// temperature axis, 1 the voltage axis; the range and cursor arrays by time
// unit 0..6, where element 1 of m_nRangeStart / m_nRangeEnd is no unit value
// but the flag "the start / end label is being typed".
#pragma once

#include "analysis/limits.h"
#include "operations/monitor.h"

#include <QPoint>
#include <QString>
#include <cstdint>

// What the view shows (m_nViewMode).
enum class EViewMode { None, Table, Graph };

// How the graph draws its traces (m_nTraceState).
enum class ETraceState {
    Draw,       // draw the traces
    Suspended,  // frame, axes and labels only (settings being changed)
    Monitor,    // live monitor: the monitor draws new segments itself
    MonitorAll  // live monitor: every acquired record (a paint during a run)
};

// Time units (m_nTimeUnit).
enum {
    UNIT_POINTS = 0,
    UNIT_DATE = 1,
    UNIT_CLOCK = 2,
    UNIT_DAYS = 3,
    UNIT_HOURS = 4,
    UNIT_MINUTES = 5,
    UNIT_SECONDS = 6,
    TIME_UNITS = 7
};

// Colour targets of m_nLineColor / m_nLineKind.
enum { TARGET_SCREEN = 0, TARGET_PRINT = 1 };

struct CViewState {
    EViewMode m_nViewMode = EViewMode::None;
    bool m_bValueCursor = false;
    // Display size drawn on screen: the chosen one, or with m_bFitWindow on
    // the one that makes the graph or the table fill the window. Printing
    // uses the chosen one.
    int m_nDisplaySize = 100;
    int m_nChosenSize = 100;
    bool m_bFitWindow = false;
    bool m_bSizeFitted = false;  // m_nDisplaySize is the fitted one
    bool m_bPrinting = false;
    // Table.
    int m_nFirstColumn = 1;
    int m_nLastColumn = 8;
    bool m_bCellSelected = false;
    int m_nSelColumn = 1;
    int m_nSelRow = 1;
    // Text typed so far for the selected cell or the axis label being edited.
    QString m_strEdit;
    // Graph.
    int m_nTimeUnit = UNIT_POINTS;
    bool m_bChannelShown[9] = {false, true, true, true, true, true, true, true, true};
    int m_nAxisMax[2] = {6000, 10000};
    int m_nAxisMin[2] = {0, 0};
    int m_nAxisDecimals[2] = {1, 0};
    bool m_bEditMax[2] = {false, false};
    bool m_bEditMin[2] = {false, false};
    int m_nAxisAnchor[3] = {0, 0, 0};
    int64_t m_nRangeStart[TIME_UNITS] = {};
    int64_t m_nRangeEnd[TIME_UNITS] = {};
    int64_t m_nCursorPos[TIME_UNITS] = {};
    int64_t m_timeFirst = 0;
    uint32_t m_nPeriodMs = 1000;
    int m_nRangeSelect = 0;
    ETraceState m_nTraceState = ETraceState::Draw;
    QPoint m_ptDragStart;
    QPoint m_ptDragLast;
    bool m_bCursorDrag = false;
    // Logical x of the cursor mark as last drawn, and the plot's left and
    // right edge that bound it (set by the redraw from the graph's layout).
    int m_nCursorX = 0;
    int m_nPlotLeft = 0;
    int m_nPlotRight = 0;
    // Palette index and line kind per target and channel; re-read from the
    // profile on every update before a repaint and before printing
    // (ReadLineSettings).
    int m_nLineColor[2][9] = {};
    int m_nLineKind[2][9] = {};
    // Warning limits per channel [1..8]: drawn as dashed lines in the
    // channel's colour, the stretches outside marked along the plot's foot.
    CChannelLimits m_limits[9] = {};

    // Logger operations the display consults.
    EMonitorState m_nMonitorState = EMonitorState::Idle;  // a copy of the run's (operations/monitor.h)
    bool m_bReading = false;
    int m_nMonitorPoints = 0;  // records acquired by the live monitor
    // Newest acquired raw sample per channel (the live monitor's current
    // values row; 0 before the first sample).
    int m_nMonitorSample[9] = {};

    // Text sample "123456" in the last table or graph font drawn on screen
    // (logical units); the mouse and key handlers use it.
    int m_nSampleWidth = 0;
    int m_nSampleHeight = 0;
    // Logical units per pixel of the window's default font (scroll extent).
    int m_nLogPerPixelX = 10;
    int m_nLogPerPixelY = 10;

    // No logger operation (read-out, live monitor) runs.
    bool IsIdle() const { return m_nMonitorState == EMonitorState::Idle && !m_bReading; }
    // Both edit flags of the time axis (element 1 of the range arrays).
    int IsTypingStart() const { return m_nRangeStart[1] != 0; }
    int IsTypingEnd() const { return m_nRangeEnd[1] != 0; }
    // Any axis label (value or time) being typed.
    int IsTypingAxis() const
    {
        return m_bEditMax[0] || m_bEditMax[1] || m_bEditMin[0] || m_bEditMin[1] || IsTypingStart() ||
               IsTypingEnd();
    }
    // Clears the six edit flags of the axes.
    void ClearAxisEdits()
    {
        m_bEditMax[0] = m_bEditMax[1] = m_bEditMin[0] = m_bEditMin[1] = false;
        m_nRangeStart[1] = m_nRangeEnd[1] = 0;
    }
    void ClearAnchors() { m_nAxisAnchor[0] = m_nAxisAnchor[1] = m_nAxisAnchor[2] = 0; }
    // Colour target the graph uses for this state.
    int Target() const { return m_bPrinting ? TARGET_PRINT : TARGET_SCREEN; }
};
