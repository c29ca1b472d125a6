// CKVPCView: the one view of the open data set. It shows the set as the
// numeric table (mode 1) or as the graph (mode 2), owns the display state
// (CViewState) the table, graph, cursor and printing share, handles the
// view's commands with their enabling rules, and runs its logger commands
// over the link the application hands it.
//
// Drawing is done by the free painters (DrawTable, DrawGraph) over the
// document, the state and a CDrawContext in logical units of 0.001 inch with
// y upwards; the view keeps the layouts they return for its hit tests. Its
// redraw dispatch follows the document's data state: 1 a set was newly
// loaded (reset the display), 2 a redisplay was asked for, 0 shown, -1
// nothing to show.
#pragma once

#include "conditions/monitor_stop_dlg.h"
#include "link/logger_link.h"
#include "operations/monitor.h"
#include "store/document.h"
#include "views/command_ids.h"
#include "views/graph_painter.h"
#include "views/table_painter.h"
#include "views/table_undo.h"
#include "views/view_state.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QPixmap>
#include <QPoint>
#include <QString>
#include <functional>
#include <memory>

class CDrawContext;
class CPrintJob;
class CPrintUi;
class QPrinter;
class CLoggerConnection;
class CRealClock;
class CUiServices;

// Kinds of GetViewSetting.
enum {
    VS_VALUE_CURSOR = 0,
    VS_DISPLAY_SIZE = 1,
    VS_DISPLAY_LINE = 2,
    VS_PRINT_LINE = 3,
    VS_AUTO_EXPORT = 4,
};

// Scroll codes of the table's scroll bars (vertical; the horizontal bar uses
// the first four as line left, line right, page left, page right).
enum {
    SB_LINEUP = 0,
    SB_LINEDOWN = 1,
    SB_PAGEUP = 2,
    SB_PAGEDOWN = 3,
    SB_THUMBPOSITION = 4,
    SB_THUMBTRACK = 5,
    SB_TOP = 6,
    SB_BOTTOM = 7,
    SB_ENDSCROLL = 8,
};

// Keys the table handles (key-down codes of the view).
enum { VK_BACK = 8, VK_RETURN = 13, VK_ESCAPE = 27, VK_LEFT = 37, VK_UP = 38, VK_RIGHT = 39, VK_DOWN = 40, VK_DELETE = 46 };

// The colours and line kinds of both targets from the profile into st.
void ReadLineSettings(CViewState& st);

class CKVPCView : public QAbstractScrollArea, public CDocObserver {
    Q_OBJECT
public:
    // conn: the application's clock, driver and link, which outlive the
    // view. When its clock is a real one, its waits let the window repaint.
    CKVPCView(CKVPCDoc* pDoc, CUiServices* pUi, CLoggerConnection& conn, QWidget* pParent = nullptr);
    ~CKVPCView() override;

    CKVPCDoc* GetDocument() const { return m_pDoc; }
    CLoggerLink& Link() { return *m_pLink; }
    CUiServices* Ui() const { return m_pUi; }

    // ---- life cycle ----
    // Scroll sizes, the scroll extent and the driver presence check (once).
    void OnInitialUpdate();
    // Leaving: edited cells written back, a drag ended. Called once, by the
    // destructor at the latest.
    void OnDestroyView();

    // ---- settings and geometry ----
    static int GetViewSetting(int nKind, int nItem, int nChannel);
    void UpdateScrollExtent();
    // Pixels the whole screen table (all eight columns) takes at the
    // display size in use, so the window can open large enough for it.
    QSize TablePixelSize();

    // ---- drawing ----
    // The redraw dispatch (paint): the state changes the data state asks
    // for, then the table or the graph drawn into dc by its painter, then
    // what the drawing reports kept in the state (text sample, plot edges,
    // cursor x, aligned axes).
    void OnDraw(CDrawContext& dc);
    // Fills the state's colours and line kinds of both targets from the
    // profile (every graph draw does this first).
    void RefreshLineSettings();
    // Tests: measure and draw off screen through this context instead of a
    // painter on the window (null: back to the window).
    void SetMeasureDC(CDrawContext* pDc) { m_pMeasureDc = pDc; }

    void OnDocumentUpdate(CKVPCDoc* pDoc) override;

    // ---- live monitor (view_monitor.cpp) ----
    // The run, while one is on (null before the first).
    CLiveMonitor* Monitor() const { return m_pMonitor.get(); }
    CMonitorStopDlg* StopWindow() const { return m_pStopDlg.get(); }
    // Closing the window during a run: the run is stopped like the stop
    // button. 1 when the window may close now; 0 when the stop takes effect
    // at the end of the tick in progress (the window then closes itself).
    int StopMonitorForClose();
    // The tick of timer id 9 (also for the tests).
    void OnMonitorTimer();
    // Whatever the data state asks of the display done now, as by a paint
    // (into the measuring context): printing starts from a settled display.
    void SettleDisplay();

    // ---- printing (print_commands.cpp) ----
    // File -> Print, Print Preview, Print Setup.
    void OnFilePrint();
    void OnFilePrintPreview();
    void OnFilePrintSetup();
    // Prints what the window shows on the named printer (empty: the default
    // one) without a dialog; a PRINT_* result, failures told to the user.
    int PrintDirect(const QString& strPrinter);
    // Tests: the dialogs of printing (null: Qt's).
    void SetPrintUi(std::unique_ptr<CPrintUi> pPrintUi);

    // ---- commands ----
    int IsDataLoaded() const { return m_pDoc->m_nDataState >= 0; }
    int IsIdle() const { return m_state.m_nMonitorState == 0 && m_state.m_bReading == 0; }
    // 1 when the view decides about the command (its state into ui).
    int QueryCommand(int nId, CCommandUi& ui) const;
    // 1 when the view handled the command. A command that is not enabled is
    // ignored (and still counts as handled).
    int OnCommand(int nId);
    // The frame's update of its menus and toolbar, called whenever the view's
    // state may have changed what is enabled.
    std::function<void()> m_onCommandStateChanged;
    // Whatever the later commands of the logger and the printer need until
    // they exist: tells the user so.
    std::function<void(int nId)> m_onNotYetAvailable;

    // ---- table input, in pixels of the window's client area ----
    void OnLButtonDown(QPoint ptPixel);
    // 1 when the character was taken.
    int OnChar(QChar ch);
    // 1 when the key was handled.
    int OnKeyDown(int nKey);
    // Ctrl+Z in the table: the last edit of this session (of the last
    // CTableUndo::MAX_EDITS) taken back, the replaced sample written to the
    // channel file again and shown. 1 done, 0 nothing to take back.
    int OnTableUndo();
    int UndoCount() const { return m_undo.Count(); }
    void OnVScroll(int nCode, int nPos);
    void OnHScroll(int nCode);

    // ---- graph input, in pixels of the window's client area ----
    // (left button down and the keys come through OnLButtonDown, OnKeyDown)
    // bLeftOnly: the left button is held and no other.
    void OnMouseMove(QPoint ptPixel, int bLeftOnly);
    void OnLButtonUp(QPoint ptPixel);
    void OnRButtonDown(QPoint ptPixel);
    // What is drawn over the graph between redraws: the rubber band of a
    // range selection, the cursor mark being dragged.
    void DrawOverlay(CDrawContext& dc);

    // ---- range and cursor (results 0 done, -1 refused) ----
    int SetRangeStart(int nUnit, int64_t nValue);
    int SetRangeEnd(int nUnit, int64_t nValue);
    int SetCursorPos(int nUnit, int64_t nValue);

    // ---- display state ----
    CViewState& State() { return m_state; }
    const CViewState& State() const { return m_state; }
    // Layouts of the last table and graph drawn on the window (hit tests).
    const CTableLayout& TableLayout() const { return m_tableLayout; }
    const CGraphLayout& GraphLayout() const { return m_graphLayout; }

    // The same sample in the window's default font, in pixels and logical
    // units (the ratios made of them are in the state).
    int m_nPixelSampleWidth = 0;
    int m_nPixelSampleHeight = 0;
    int m_nLogicalSampleWidth = 0;
    int m_nLogicalSampleHeight = 0;
    // Scroll sizes in logical units.
    int m_nScrollWidth = 0;
    int m_nScrollHeight = 0;

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void timerEvent(QTimerEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;
    void wheelEvent(QWheelEvent* pEvent) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    // Runs f with a drawing context for measuring (the test context when set).
    void WithMeasureDC(const std::function<void(CDrawContext&)>& f);
    void Redraw();
    void StateMayHaveChanged();
    // The frame re-evaluates its commands.
    void NotifyCommandState();
    void DispatchDraw(CDrawContext& dc);
    // A painter on the window, with what its layout reports kept.
    void PaintTable(CDrawContext& dc);
    void PaintGraph(CDrawContext& dc);

    // Table helpers (numeric_table.cpp).
    void MoveTopRecord(uint32_t nNewTop);
    void MoveWindowFor(uint32_t nTop);
    int WriteBackEditedChannels();
    void ReportWriteFailure(int ch);
    void SelectionDown();
    void SelectionUp();
    void ShowTableScrollPositions();
    void DropSelection();

    // Graph input (graph_input.cpp).
    void OnGraphLButtonDown(QPoint ptPixel);
    int OnGraphKeyDown(int nKey);
    // Client pixel to the graph's logical point (as last drawn).
    QPoint GraphPoint(QPoint ptPixel) const;
    void ApplyRangeRectangle(QPoint ptEnd);
    void CommitTypedAxes();
    void EndCursorDrag();
    // Repaints only what lies over the last drawn graph.
    void RedrawOverlay();

    // Command handlers.
    void OnNumericTable();
    void OnGraphAll();
    void OnGraphRedraw();
    void OnGraphRange();
    void OnValueCursor();
    void OnDisplaySize();
    void OnGraphLine();
    void OnConditionsShow();
    void OnLoggerRead();
    void OnLoggerSetup();
    void OnLoggerErase();
    void OnAutoSet();
    void OnMonitor();
    void OnMonitorEvent(int nEvent);
    // The stop window's message: stop requested, the window goes.
    void OnMonitorStopMessage();
    // The monitor's state and display into the view state.
    void SyncMonitorState();
    void SyncMonitorDisplay();
    // Asks for a repaint of the value strip and the newest segment.
    void UpdateNewSegment();
    void OnTextExport();
    // The text export dialog; bAutomatic: it confirms itself (after a read-out).
    void RunTextExport(int bAutomatic);

    // Scroll bars as the table's own controls.
    void OnScrollAction(Qt::Orientation orientation, int nAction);
    void ConfigureScrollBars();

    CKVPCDoc* m_pDoc;
    CUiServices* m_pUi;
    CLoggerLink* m_pLink;
    QString m_strDriverError;
    CRealClock* m_pRealClock;
    CViewState m_state;
    std::unique_ptr<CLiveMonitor> m_pMonitor;
    std::unique_ptr<CMonitorStopDlg> m_pStopDlg;
    QBasicTimer m_monitorTimer;
    int m_nMonitorPrevX = 0;       // logical x of the point before the newest
    int m_bCloseAfterMonitor = 0;  // the window closes once the run has ended
    CTableUndo m_undo;
    CTableLayout m_tableLayout;
    CGraphLayout m_graphLayout;
    CDrawContext* m_pMeasureDc = nullptr;
    // Printing (print_commands.cpp).
    CPrintUi& PrintUi();
    void PreparePrinter(QPrinter& printer) const;
    // The job onto the printer with the progress box; failures told.
    int RunPrint(CPrintJob& job, QPrinter& printer, int nFrom, int nTo);
    std::unique_ptr<CPrintUi> m_pPrintUi;
    int m_bInitialUpdateDone = 0;
    int m_bDestroyed = 0;
    int m_bSettingScrollBars = 0;
    int m_bInPaint = 0;
    int m_bScrollQueued = 0;
    int m_bGraphScrollReset = 0;
    int m_bReadingNotified = 0;
    // The last full drawing of the window, under the overlay.
    QPixmap m_cache;
    int m_bOverlayOnly = 0;
};
