// CKVPCView: construction and destruction, what the controllers ask of the
// window, the state brought up when the document updates, and the window's
// events handed to the controllers. Scroll bars: view_scroll.cpp; commands:
// view_commands.cpp.
#include "views/kvpc_view.h"

#include "link/logger_connection.h"
#include "operations/link_messages.h"
#include "platform/gui_draw_context.h"
#include "platform/settings.h"
#include "platform/tick_clock.h"
#include "platform/ui_services.h"
#include "views/graph_axes.h"
#include "views/numeric_table.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

CKVPCView::CKVPCView(CKVPCDoc* pDoc, CUiServices* pUi, CLoggerConnection& conn, QWidget* pParent)
    : QAbstractScrollArea(pParent), m_pDoc(pDoc), m_pUi(pUi), m_pLink(&conn.Link()),
      m_strDriverError(conn.DriverError()), m_pRealClock(conn.RealClock()),
      m_table(*pDoc, m_state, *pUi, *this),
      m_graph(*pDoc, m_state, *pUi, conn.Link(), *this, [this] { RunTextExport(1); }),
      m_print(*pDoc, m_state, *pUi, this, [this] { SettleDisplay(); })
{
    m_state.m_bValueCursor = GetViewSetting(VS_VALUE_CURSOR, 0, 0);
    m_state.m_nChosenSize = GetViewSetting(VS_DISPLAY_SIZE, 0, 0);
    m_state.m_nDisplaySize = m_state.m_nChosenSize;
    m_state.m_bFitWindow = GetViewSetting(VS_FIT_WINDOW, 0, 0);
    m_graph.Settle(GraphShown());

    if (m_pRealClock) {
        // Waits of the logger link let the window repaint (not take input).
        m_pRealClock->SetIdleHook([this] {
            StateMayHaveChanged();
            if (m_graph.MonitorHost().IsActive()) {
                // What is painted meanwhile draws the run as it stands.
                m_graph.MonitorHost().SyncState();
                ProcessEventsForStopWindow(StopWindow());  // the stop button works
            }
            else if (m_state.m_bReading)
                ProcessEventsDuringReadOut();  // Escape and the cancel button work
            else
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    }

    m_pDoc->AddObserver(this);

    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setAutoFillBackground(true);
    QPalette pal = viewport()->palette();
    pal.setColor(QPalette::Window, Qt::white);
    viewport()->setPalette(pal);
    viewport()->setBackgroundRole(QPalette::Window);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent, false);
    // The rubber band follows the mouse without a button held, too.
    viewport()->setMouseTracking(true);

    connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
            [this](int nAction) { OnScrollAction(Qt::Vertical, nAction); });
    connect(horizontalScrollBar(), &QAbstractSlider::actionTriggered, this,
            [this](int nAction) { OnScrollAction(Qt::Horizontal, nAction); });
    ConfigureScrollBars();
}

// A run still on is ended first, while the document is still observed and the driver still held.
// The driver is released after the idle hook is gone, so no wait can call back into a
// half-destroyed view.
CKVPCView::~CKVPCView()
{
    OnDestroyView();
    m_pDoc->RemoveObserver(this);
    if (m_pRealClock)
        m_pRealClock->SetIdleHook({});
    // The link and driver go; the cursor setting stays for the next run.
    m_pLink->ReleaseDriver();
    CSettings::WriteProfileInt(QStringLiteral("ValueCursor"), QStringLiteral("On_Off"), m_state.m_bValueCursor);
}

void CKVPCView::OnInitialUpdate()
{
    if (m_bInitialUpdateDone)
        return;
    m_bInitialUpdateDone = true;
    UpdateScrollExtent();
    ConfigureScrollBars();
    if (!m_pLink->Driver() && !m_strDriverError.isEmpty())
        m_pUi->MessageBox(m_strDriverError);
    LoadLinkDriver(*m_pLink, *m_pUi);
}

void CKVPCView::OnDestroyView()
{
    if (m_bDestroyed)
        return;
    m_bDestroyed = true;
    // A run still on is finished with what it has.
    m_graph.MonitorHost().AbortForDestroy();
    if (m_state.m_bCursorDrag) {
        m_pUi->RestoreArrowCursor();
        releaseMouse();
    }
    m_state.m_bCursorDrag = false;
}

void CKVPCView::FinishSet()
{
    if (m_state.m_bCursorDrag) {
        m_pUi->RestoreArrowCursor();
        releaseMouse();
        m_state.m_bCursorDrag = false;
    }
    m_state.ClearAxisEdits();
    m_state.m_bCellSelected = false;
    m_state.m_strEdit.clear();
    m_state.m_nRangeSelect = 0;
    m_state.m_nTraceState = ETraceState::Draw;
    m_graph.EndHover();
    m_graph.OnPanEnd();
    m_graph.ForgetViews();
}

// ---- what the controllers ask of the window ----

void CKVPCView::Redraw()
{
    m_bGraphRefused = false;
    ShowDisplay();
}

void CKVPCView::ShowDisplay()
{
    FitDisplaySize();
    m_graph.Settle(GraphShown());
    if (m_state.m_nViewMode == EViewMode::Table)
        ShowTableScrollPositions();
    m_nRepaintAsked = ERepaintAsked::Drawing;
    viewport()->update();
}

void CKVPCView::RedrawOverlay()
{
    if (m_nRepaintAsked == ERepaintAsked::None)
        m_nRepaintAsked = ERepaintAsked::OverlayOnly;
    viewport()->update();
}

void CKVPCView::RedrawPixels(const QRect& rcPixels)
{
    m_nRepaintAsked = ERepaintAsked::Drawing;
    viewport()->update(rcPixels);
}

void CKVPCView::ShowTableScrollPositions()
{
    const uint32_t N = m_pDoc->RecordCount();
    const int nPos = N ? int(uint64_t(m_pDoc->TopRecord()) * TABLE_SCROLL_SCALE / N) : 0;
    m_bSettingScrollBars = true;
    verticalScrollBar()->setSliderPosition(nPos);
    horizontalScrollBar()->setSliderPosition(50);
    m_bSettingScrollBars = false;
}

QPoint CKVPCView::ScrollOffset() const
{
    return QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

void CKVPCView::ResetScroll()
{
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
}

QSize CKVPCView::ViewportSize() const
{
    return viewport()->size();
}

void CKVPCView::SetDragCursor(bool bOn)
{
    if (bOn)
        viewport()->setCursor(Qt::SizeHorCursor);
    else
        viewport()->unsetCursor();
}

// Reports just the changes of the reading flag, so it can be called often, as the idle hook does.
// The new value is stored before the callback, so a nested call does not report it twice.
void CKVPCView::StateMayHaveChanged()
{
    if (m_state.m_bReading != m_bReadingNotified) {
        m_bReadingNotified = m_state.m_bReading;
        if (m_onCommandStateChanged)
            m_onCommandStateChanged();
    }
}

void CKVPCView::NotifyCommandState()
{
    if (m_onCommandStateChanged)
        m_onCommandStateChanged();
}

void CKVPCView::OnDocumentUpdate(CKVPCDoc* pDoc)
{
    m_bGraphRefused = false;
    ApplyDataState();
    ShowDisplay();
    if (m_onCommandStateChanged)
        m_onCommandStateChanged();
}

void CKVPCView::SettleDisplay()
{
    const EViewMode modeBefore = m_state.m_nViewMode;
    const int nUnitBefore = m_state.m_nTimeUnit;
    ApplyDataState();
    m_graph.Settle(GraphShown());
    WithMeasureDC([this](CDrawContext& dc) { OnDraw(dc); });
    // What is offered depends on the mode and the time unit (range selection
    // needs the graph on a unit other than date or clock time).
    if ((m_state.m_nViewMode != modeBefore || m_state.m_nTimeUnit != nUnitBefore) && m_onCommandStateChanged)
        m_onCommandStateChanged();
}

void CKVPCView::ApplyDataState()
{
    CKVPCDoc& doc = *m_pDoc;
    // The run's state as it stands (an update from inside a tick comes before
    // the tick's own copy).
    m_graph.MonitorHost().SyncState();
    // 1. Nothing to show (a live run draws its graph with the mode none).
    if (!doc.HasSet())
        m_state.m_nViewMode = EViewMode::None;
    if (!doc.DisplayAsked())
        return;
    // 2. A single record is shown as the table.
    if (m_state.m_nViewMode == EViewMode::Graph && doc.RecordCount() <= 1)
        m_state.m_nViewMode = EViewMode::Table;
    // 3. New data: range, axes, channels and first time from the set.
    const bool bLoaded = doc.DataState() == EDataState::Loaded;
    const auto resetRange = [&] {
        m_state.m_nRangeStart[0] = 0;
        m_state.m_nRangeEnd[0] = doc.RecordCount() > 0 ? int64_t(doc.RecordCount()) - 1 : 0;
        // The other units follow the points (a one-record range keeps them).
        SetRangeStart(0, 0);
        SetRangeEnd(0, m_state.m_nRangeEnd[0]);
        if (m_state.m_bValueCursor)
            SetCursorPos(0, 0);
    };
    if (bLoaded) {
        // Edits of what was shown before are not this set's to take back;
        // the set's own edited samples come from its history.
        m_table.OnSetLoaded();
        // All windows from record 0, so that whatever is drawn next matches.
        doc.LoadWindowsAt(0);
        m_state.m_timeFirst = doc.RecordCount() > 0 ? doc.TimeSlot(0) : 0;
        m_state.m_nPeriodMs = doc.PeriodMs();
        m_state.m_nTimeUnit = UNIT_POINTS;
        resetRange();
        if (m_state.m_nMonitorState == EMonitorState::Idle && m_state.m_nTraceState == ETraceState::Draw)
            SetAxesFromData(doc, m_state);
        for (int ch = 1; ch <= 8; ++ch)
            m_state.m_bChannelShown[ch] = true;
        LoadSetLimits(doc.PathName(), m_state.m_limits);
    }
    doc.SetDataState(EDataState::Shown);
    // 4. A newly loaded set (or the table asked for) is first shown as the table.
    if (m_state.m_nViewMode == EViewMode::None || m_state.m_nViewMode == EViewMode::Table) {
        UpdateScrollExtent();
        m_state.m_nFirstColumn = 1;
        m_state.m_nLastColumn = 8;
        m_state.m_bCellSelected = false;
        m_state.m_nViewMode = EViewMode::Table;
        m_state.m_nTraceState = ETraceState::Draw;
        m_state.m_nRangeSelect = 0;
        if (bLoaded)
            resetRange();
        ConfigureScrollBars();
        return;
    }
    // 5. The graph: a new display from the range as it stands.
    UpdateScrollExtent();
    if (SetRangeStart(0, m_state.m_nRangeStart[0]) < 0 || SetRangeEnd(0, m_state.m_nRangeEnd[0]) < 0) {
        // Nothing is drawn until the view is asked to draw again. The box
        // comes after the update: whatever updated the document finishes
        // first.
        m_bGraphRefused = true;
        QTimer::singleShot(0, this, [this] { m_pUi->MessageBox(QStringLiteral("横軸の設定に矛盾があります。")); });
        return;
    }
    if (m_state.m_nMonitorState == EMonitorState::Idle &&
        (m_state.m_nTraceState == ETraceState::Monitor || m_state.m_nTraceState == ETraceState::MonitorAll))
        m_state.m_nTraceState = ETraceState::Draw;
    m_state.m_nFirstColumn = 1;
    m_state.m_nLastColumn = 8;
    m_state.m_bCellSelected = false;
    m_state.m_nRangeSelect = 0;
    m_state.ClearAxisEdits();
    m_state.ClearAnchors();
    m_state.m_nPeriodMs = doc.PeriodMs();
    ConfigureScrollBars();
    ResetScroll();
}

bool CKVPCView::GraphShown() const
{
    return m_state.m_nViewMode != EViewMode::Table && !m_bGraphRefused &&
           (m_state.m_nViewMode == EViewMode::Graph || m_state.m_nMonitorState == EMonitorState::Running);
}

void CKVPCView::OnDraw(CDrawContext& dc)
{
    if (m_state.m_nViewMode == EViewMode::Table)
        m_table.Paint(dc);
    else if (GraphShown()) {
        dc.SetViewportOrg(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
        m_graph.Paint(dc);
    }
}

// ---- input to the table or the graph ----

void CKVPCView::OnLButtonDown(QPoint ptPixel)
{
    if (m_state.m_nMonitorState != EMonitorState::Idle)
        return;
    if (m_state.m_nViewMode == EViewMode::Graph)
        m_graph.OnLButtonDown(ptPixel);
    else
        m_table.OnLButtonDown(ptPixel);
}

int CKVPCView::OnKeyDown(int nKey)
{
    if (m_state.m_nViewMode == EViewMode::Graph)
        return m_graph.OnKeyDown(nKey);
    return m_table.OnKeyDown(nKey);
}

int CKVPCView::OnChar(QChar c)
{
    if (!m_state.IsIdle())
        return 0;
    const ushort n = c.unicode();
    int bAccepted = (n >= '0' && n <= '?') || n == '+' || n == '-' || n == '.';
    if (m_state.m_nViewMode == EViewMode::Table && (n == 'O' || n == 'o' || n == 'S' || n == 's'))
        bAccepted = 1;
    if (!bAccepted)
        return 0;
    m_state.m_strEdit += c;
    if (m_state.m_bCellSelected || m_state.IsTypingAxis())
        Redraw();
    return 1;
}

// ---- events ----

void CKVPCView::paintEvent(QPaintEvent* pEvent)
{
    // The drawing goes into a picture of the window; what moves with the
    // mouse (rubber band, dragged cursor) is drawn over it without drawing
    // the graph again.
    const qreal dRatio = viewport()->devicePixelRatioF();
    const QSize size = viewport()->size() * dRatio;
    const int nDpiX = viewport()->logicalDpiX();
    const int nDpiY = viewport()->logicalDpiY();
    if (m_nRepaintAsked != ERepaintAsked::OverlayOnly || m_cache.size() != size) {
        m_cache = QPixmap(size);
        m_cache.setDevicePixelRatio(dRatio);
        m_cache.fill(Qt::white);
        QPainter painter(&m_cache);
        CPainterDC dc(painter, nDpiX, nDpiY, 0);
        OnDraw(dc);
    }
    m_nRepaintAsked = ERepaintAsked::None;
    QPainter painter(viewport());
    painter.drawPixmap(pEvent->rect(), m_cache, QRectF(QPointF(pEvent->rect().topLeft()) * dRatio,
                                                        QSizeF(pEvent->rect().size()) * dRatio));
    CPainterDC dc(painter, nDpiX, nDpiY, 0);
    DrawOverlay(dc);
}

void CKVPCView::resizeEvent(QResizeEvent* pEvent)
{
    QAbstractScrollArea::resizeEvent(pEvent);
    FitDisplaySize();
    if (m_bInitialUpdateDone)
        UpdateScrollExtent();
}

void CKVPCView::showEvent(QShowEvent* pEvent)
{
    QAbstractScrollArea::showEvent(pEvent);
    FitDisplaySize();
    m_graph.Settle(GraphShown());
}

void CKVPCView::keyPressEvent(QKeyEvent* pEvent)
{
    int nKey = 0;
    switch (pEvent->key()) {
    case Qt::Key_Backspace: nKey = VK_BACK; break;
    case Qt::Key_Delete: nKey = VK_DELETE; break;
    case Qt::Key_Escape: nKey = VK_ESCAPE; break;
    case Qt::Key_Return:
    case Qt::Key_Enter: nKey = VK_RETURN; break;
    case Qt::Key_Left: nKey = VK_LEFT; break;
    case Qt::Key_Up: nKey = VK_UP; break;
    case Qt::Key_Right: nKey = VK_RIGHT; break;
    case Qt::Key_Down: nKey = VK_DOWN; break;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // Paging through the table from the keyboard, as with the bar.
        if (m_state.m_nViewMode == EViewMode::Table && IsIdle()) {
            OnVScroll(pEvent->key() == Qt::Key_PageUp ? SB_PAGEUP : SB_PAGEDOWN, 0);
            pEvent->accept();
            return;
        }
        break;
    default: break;
    }
    if (pEvent->matches(QKeySequence::Undo) && m_state.m_nViewMode == EViewMode::Table) {
        m_table.OnUndo();
        pEvent->accept();
        return;
    }
    int bHandled = 0;
    // The value cursor on the graph: one record per arrow, ten with Shift.
    if ((nKey == VK_LEFT || nKey == VK_RIGHT) && m_state.m_nViewMode == EViewMode::Graph && m_state.m_bValueCursor) {
        const int nStep = (pEvent->modifiers() & Qt::ShiftModifier) ? 10 : 1;
        m_graph.MoveCursor(nKey == VK_LEFT ? -nStep : nStep);
        pEvent->accept();
        return;
    }
    if (nKey)
        bHandled = OnKeyDown(nKey);
    const QString strText = pEvent->text();
    if (!nKey && strText.size() == 1 && strText[0].isPrint())
        bHandled = OnChar(strText[0]) || bHandled;
    // The table's bars are its own controls: keys never move them there.
    if (bHandled || (m_state.m_nViewMode == EViewMode::Table && nKey >= VK_LEFT && nKey <= VK_DOWN))
        pEvent->accept();
    else
        QAbstractScrollArea::keyPressEvent(pEvent);
}

