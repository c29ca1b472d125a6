// CMonitorHost: the view's side of the live monitor. It starts a run with
// the dialogs of the window, ticks it on a 100 ms timer, shows and hides the
// stop window, sets up the live graph when the run starts and whenever the
// time axis moves on, and asks for the repaint of each new point. The run
// itself (its state, the samples, the files) is CLiveMonitor's; the host
// keeps it after it ended until the next one starts.
#pragma once

#include "conditions/monitor_stop_dlg.h"
#include "operations/monitor.h"

#include <QBasicTimer>
#include <QObject>
#include <functional>
#include <memory>

class CKVPCDoc;
class CLoggerLink;
class CUiServices;
class CViewHost;
struct CGraphLayout;
struct CViewState;

class CMonitorHost : public QObject {
public:
    // layout: the graph as last drawn (where the newest segment lies).
    CMonitorHost(CKVPCDoc& doc, CViewState& st, CUiServices& ui, CLoggerLink& link, CViewHost& host,
                 const CGraphLayout& layout, std::function<void()> runAutoExport);
    ~CMonitorHost() override;

    // The run, while one is on (null before the first).
    CLiveMonitor* Monitor() const { return m_pMonitor.get(); }
    CMonitorStopDlg* StopWindow() const { return m_pStopDlg.get(); }
    bool IsActive() const { return m_pMonitor && m_pMonitor->IsActive(); }

    // The command "ﾘｱﾙﾀｲﾑﾓﾆﾀｰ".
    void Start();
    // The tick of the timer (also for the tests).
    void OnTimer();
    // Closing the window during a run: the run is stopped like the stop
    // button. 1 when the window may close now; 0 when the stop takes effect
    // at the end of the tick in progress (the window then closes itself).
    int StopForClose();
    // The window goes: a run still on is finished with what it has, without
    // the automatic export's dialog.
    void AbortForDestroy();
    // The monitor's state into the view state.
    void SyncState();

protected:
    void timerEvent(QTimerEvent* pEvent) override;

private:
    void OnEvent(int nEvent);
    // The stop window's message: stop requested, the window goes.
    void OnStopMessage();
    void SyncDisplay();
    // Asks for a repaint of the value strip and the newest segment.
    void UpdateNewSegment();
    void CloseWindowLater();

    CKVPCDoc& m_doc;
    CViewState& m_state;
    CUiServices& m_ui;
    CLoggerLink& m_link;
    CViewHost& m_host;
    const CGraphLayout& m_layout;
    std::function<void()> m_runAutoExport;
    std::unique_ptr<CLiveMonitor> m_pMonitor;
    std::unique_ptr<CMonitorStopDlg> m_pStopDlg;
    QBasicTimer m_timer;
    int m_nPrevX = 0;                  // logical x of the point before the newest
    bool m_bCloseAfterMonitor = false;  // the window closes once the run has ended
};
