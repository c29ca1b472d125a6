// CKVPCView: the one view of the open data set. It shows the set as the
// numeric table or as the graph, owns the display state
// (CViewState) the table, graph, cursor and printing share, takes the
// window's events and dispatches them and the view's commands (with their
// enabling rules) to its controllers: CTableController for the table,
// CGraphController for the graph and the live monitor, CPrintCommands for
// printing. The logger commands run over the link the application hands it.
//
// Drawing is done by the free painters (DrawTable, DrawGraph) over the
// document, the state and a CDrawContext in logical units of 0.001 inch with
// y upwards; the controllers keep the layouts they return for their hit
// tests. When the document tells its views to update, the view does what
// its data state asks (a set newly loaded: reset the display; a redisplay
// asked for: the table or the graph anew); a paint only draws the state as
// it stands.
#pragma once

#include "store/document.h"
#include "views/command_ids.h"
#include "views/graph_controller.h"
#include "views/print_commands.h"
#include "views/table_controller.h"
#include "views/view_host.h"
#include "views/view_keys.h"
#include "views/view_settings.h"
#include "views/view_state.h"

#include <QAbstractScrollArea>
#include <QPixmap>
#include <QPoint>
#include <QString>
#include <csignal>
#include <functional>
#include <memory>

class CDrawContext;
class CLoggerConnection;
class CLoggerLink;
class CRealClock;
class CUiServices;

class CKVPCView : public QAbstractScrollArea, public CDocObserver, private CViewHost {
    Q_OBJECT
public:
    // conn: the application's clock, driver and link, which outlive the
    // view. When its clock is a real one, its waits let the window repaint.
    CKVPCView(CKVPCDoc* pDoc, CUiServices* pUi, CLoggerConnection& conn, QWidget* pParent = nullptr);
    ~CKVPCView() override;

    CKVPCDoc* GetDocument() const { return m_pDoc; }
    CLoggerLink& Link() { return *m_pLink; }
    CUiServices* Ui() const { return m_pUi; }
    CTableController& Table() { return m_table; }
    CGraphController& Graph() { return m_graph; }

    // ---- life cycle ----
    // Scroll sizes, the scroll extent and the driver presence check (once).
    void OnInitialUpdate();
    // Leaving: a live run finished with what it has, a drag ended. Called
    // once, by the destructor at the latest.
    void OnDestroyView();
    // Before the set is closed or another opened: a drag ended, a typed
    // value and a range selection dropped.
    void FinishSet();

    // ---- settings and geometry ----
    void UpdateScrollExtent() override;
    // Pixels the whole screen table (all eight columns) takes at the
    // display size in use, so the window can open large enough for it.
    QSize TablePixelSize();

    // ---- drawing ----
    // The paint: the table or the graph drawn into dc by its painter as the
    // state stands, then what the drawing reports kept in the state (text
    // sample, plot edges, cursor x, aligned axes).
    void OnDraw(CDrawContext& dc);
    // Tests: measure and draw off screen through this context instead of a
    // painter on the window (null: back to the window).
    void SetMeasureDC(CDrawContext* pDc) { m_pMeasureDc = pDc; }

    void OnDocumentUpdate(CKVPCDoc* pDoc) override;

    // ---- live monitor ----
    // The run, while one is on (null before the first).
    CLiveMonitor* Monitor() const { return m_graph.MonitorHost().Monitor(); }
    CMonitorStopDlg* StopWindow() const { return m_graph.MonitorHost().StopWindow(); }
    // Closing the window during a run: the run is stopped like the stop
    // button. 1 when the window may close now; 0 when the stop takes effect
    // at the end of the tick in progress (the window then closes itself).
    int StopMonitorForClose() { return m_graph.MonitorHost().StopForClose(); }
    // The tick of the monitor's timer (also for the tests).
    void OnMonitorTimer() { m_graph.MonitorHost().OnTimer(); }
    // Whatever the data state asks of the display done now (as on an update:
    // a view made on an open set), then one draw into the measuring context
    // for what the drawing reports: printing starts from a settled display.
    void SettleDisplay();

    // ---- printing ----
    // File -> Print, Print Preview, Print Setup.
    void OnFilePrint() { m_print.OnFilePrint(); }
    void OnFilePrintPreview() { m_print.OnFilePrintPreview(); }
    void OnFilePrintSetup() { m_print.OnFilePrintSetup(); }
    // Prints what the window shows on the named printer (empty: the default
    // one) without a dialog; a PRINT_* result, failures told to the user.
    int PrintDirect(const QString& strPrinter) { return m_print.PrintDirect(strPrinter); }
    // A read-out in progress stops at its next record (Escape, the cancel
    // button): the set keeps every complete record read so far.
    void CancelReadOut();
    // The button that cancels a read-out; it alone takes input meanwhile.
    void SetCancelWidget(QWidget* pWidget) { m_pCancelWidget = pWidget; }
    // Tests: the dialogs of printing (null: Qt's).
    void SetPrintUi(std::unique_ptr<CPrintUi> pPrintUi) { m_print.SetPrintUi(std::move(pPrintUi)); }

    // ---- commands ----
    int IsDataLoaded() const { return m_pDoc->HasSet(); }
    int IsIdle() const { return m_state.IsIdle(); }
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

    // ---- input, in pixels of the window's client area, to the table or
    // the graph as the mode says ----
    void OnLButtonDown(QPoint ptPixel);
    // 1 when the character was taken (typed into the selected cell or an
    // axis label).
    int OnChar(QChar ch);
    // 1 when the key was handled.
    int OnKeyDown(int nKey);
    // Ctrl+Z in the table: the last edit of this session (of the last
    // CTableUndo::MAX_EDITS) taken back, the replaced sample written to the
    // channel file again and shown. 1 done, 0 nothing to take back.
    int OnTableUndo() { return m_table.OnUndo(); }
    int UndoCount() const { return m_table.UndoCount(); }
    void OnVScroll(int nCode, int nPos) { m_table.OnVScroll(nCode, nPos); }
    void OnHScroll(int nCode) { m_table.OnHScroll(nCode); }
    // bLeftOnly: the left button is held and no other.
    void OnMouseMove(QPoint ptPixel, int bLeftOnly) { m_graph.OnMouseMove(ptPixel, bLeftOnly != 0); }
    void OnLButtonUp(QPoint ptPixel) { m_graph.OnLButtonUp(ptPixel); }
    void OnRButtonDown(QPoint ptPixel) { m_graph.OnRButtonDown(ptPixel); }
    // What is drawn over the graph between redraws.
    void DrawOverlay(CDrawContext& dc) { m_graph.DrawOverlay(dc); }

    // ---- range and cursor (results 0 done, -1 refused) ----
    int SetRangeStart(int nUnit, int64_t nValue) { return m_graph.SetRangeStart(nUnit, nValue); }
    int SetRangeEnd(int nUnit, int64_t nValue) { return m_graph.SetRangeEnd(nUnit, nValue); }
    int SetCursorPos(int nUnit, int64_t nValue) { return m_graph.SetCursorPos(nUnit, nValue); }

    // ---- display state ----
    CViewState& State() { return m_state; }
    const CViewState& State() const { return m_state; }
    // Layouts of the last table and graph drawn on the window (hit tests).
    const CTableLayout& TableLayout() const { return m_table.Layout(); }
    const CGraphLayout& GraphLayout() const { return m_graph.Layout(); }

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
    void resizeEvent(QResizeEvent* pEvent) override;
    void showEvent(QShowEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;
    void wheelEvent(QWheelEvent* pEvent) override;
    void leaveEvent(QEvent* pEvent) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    // CViewHost: what the controllers ask of the window.
    void Redraw() override;
    void RedrawOverlay() override;
    void RedrawPixels(const QRect& rcPixels) override;
    void NotifyCommandState() override;
    void ShowTableScrollPositions() override;
    QPoint ScrollOffset() const override;
    void ResetScroll() override;
    QSize ViewportSize() const override;
    void SetDragCursor(bool bOn) override;
    void ShowToolTip(QPoint ptPixel, const QString& strText) override;
    QWidget* Widget() override { return this; }

    // The table's pixel size at display size s, measured through dc.
    static QSize TableSizeAt(CDrawContext& dc, int s);
    // Runs f with a drawing context for measuring (the test context when set).
    void WithMeasureDC(const std::function<void(CDrawContext&)>& f);
    void StateMayHaveChanged();
    // The window brought up to the state as it stands (fitted size, the
    // table's bars, the graph's lines and aligned axes) and repainted.
    void ShowDisplay();
    // What a paint draws now is the graph (shown, or the live run's).
    bool GraphShown() const;
    // What the document's data state asks of the display, done when the
    // document tells its views: mode, range, axes and scroll reset for a new
    // set or a new display, the data state then back to shown.
    void ApplyDataState();

    // Command handlers (view_commands.cpp).
    void OnValueCursor();
    void OnDisplaySize();
    // "ウィンドウに合わせる": the display size follows the window, or not.
    void OnFitWindow();
    // With the fit on, the display size that fills the window in the mode
    // shown, brought up whenever the window, the mode or the fit changes
    // (view_fit.cpp).
    void FitDisplaySize();
    int FittedSize(EViewMode mode);
    void OnGraphLine();
    void OnConditionsShow();
    void OnLoggerRead();
    // During a read-out: repaints, and the cancel's input (view_readout.cpp).
    void ProcessEventsDuringReadOut();
    void OnLoggerSetup();
    void OnLoggerErase();
    void OnAutoSet();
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
    CTableController m_table;
    CGraphController m_graph;
    CPrintCommands m_print;
    CDrawContext* m_pMeasureDc = nullptr;
    bool m_bInitialUpdateDone = false;
    bool m_bDestroyed = false;
    // Re-entry guard: the bars being set by the view itself.
    bool m_bSettingScrollBars = false;
    // The last display asked for had a range that cannot be set: the graph
    // is not drawn until the view is asked to draw again.
    bool m_bGraphRefused = false;
    bool m_bReadingNotified = false;
    // The last full drawing of the window, under the overlay.
    QPixmap m_cache;
    // What the repaints asked since the last paint: the drawing again, only
    // the overlay over it, or nothing (a paint of the window system's own,
    // which draws again). A repaint of the drawing is never narrowed to the
    // overlay by a later ask before the paint.
    enum class ERepaintAsked { None, Drawing, OverlayOnly };
    ERepaintAsked m_nRepaintAsked = ERepaintAsked::None;
    int m_nWheelRest = 0;  // wheel turns short of a notch
    // Set to stop a read-out at its next record; its cancel button.
    volatile std::sig_atomic_t m_stopReadOut = 0;
    QWidget* m_pCancelWidget = nullptr;
    // The last fit: viewport size and mode it was made for, and its result.
    QSize m_sizeFitted;
    EViewMode m_nFittedMode = EViewMode::None;
    int m_nFittedSize = 0;
};
