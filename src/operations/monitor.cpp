#include "operations/monitor.h"
#include "operations/link_messages.h"

#include "export/text_export.h"
#include "link/condition_block.h"
#include "link/logger_link.h"
#include "platform/settings.h"
#include "platform/tick_clock.h"
#include "platform/translation.h"
#include "platform/ui_services.h"
#include "store/document.h"
#include "store/set_files.h"
#include "store/set_history.h"
#include "operations/acquisition_set.h"
#include "store/value_format.h"

#include <algorithm>

namespace {

constexpr uint32_t kSettleMs = 15000;
constexpr uint32_t kBusyRetryMs = 3000;
constexpr uint32_t kFailureRetryMs = 1000;
constexpr int kFailureLimit = 50;
constexpr int kBusyMark = 0x9999;

// Nearest integer of num / den (den > 0).
int64_t RoundDiv(int64_t num, int64_t den)
{
    return num >= 0 ? (2 * num + den) / (2 * den) : -((-2 * num + den) / (2 * den));
}

int64_t CeilDiv(int64_t num, int64_t den)
{
    return num > 0 ? (num + den - 1) / den : num / den;
}

}  // namespace

CLiveMonitor::CLiveMonitor(const CMonitorContext& ctx)
    : m_ctx(ctx), m_link(*ctx.pLink), m_doc(*ctx.pDoc), m_ui(*ctx.pUi)
{
}

void CLiveMonitor::Emit(EMonitorEvent ev)
{
    if (m_ctx.onEvent)
        m_ctx.onEvent(ev);
}

int64_t CLiveMonitor::NowSeconds()
{
    return m_link.Clock()->Now().toSecsSinceEpoch();
}

// Waits until dwMs have passed since dwStart, in short sleeps of the tick
// clock; 0 as soon as the stop button was pressed.
int CLiveMonitor::PauseUnlessStopped(uint32_t dwStart, uint32_t dwMs)
{
    CTickClock* pClock = m_link.Clock();
    for (;;) {
        if (m_nMonitorState == EMonitorState::StopRequested)
            return 0;
        const uint32_t dwElapsed = pClock->Elapsed(dwStart);
        if (dwElapsed >= dwMs)
            return 1;
        pClock->Pause(std::min<uint32_t>(MONITOR_TICK_MS, dwMs - dwElapsed));
    }
}

int CLiveMonitor::Cancel(int nResult)
{
    m_nMonitorState = EMonitorState::Idle;
    m_doc.DropAcquiredSet(false);
    return nResult;
}

int CLiveMonitor::Start()
{
    if (m_nMonitorState != EMonitorState::Idle)
        return 0;
    CTickClock* pClock = m_link.Clock();
    const uint32_t dwCommandStart = pClock->GetTickCount();
    m_nEndResult = 0;
    StatusBlock status;
    if (CheckLoggerTold(m_link, m_ui, status) != LinkOk)
        return -1;
    uint8_t byBlock[CB_SIZE];
    std::copy(status.begin(), status.begin() + CB_SIZE, byBlock);

    QString strPath;
    if (const int n = ChooseAcquisitionSet(m_ui, &strPath); n < 1)
        return n;
    m_doc.BeginAcquiredSet(strPath);

    std::copy(byBlock + 4, byBlock + 20, m_byMonitorCond);
    CMonitorConditions cond;
    if (!m_ctx.runConditions || !m_ctx.runConditions(byBlock[CB_MODEL], cond)) {
        m_doc.UpdateAllViews();
        return Cancel(0);
    }

    // The logger settles. The stop button is there from now on; a stop
    // during the pause ends the run before any file exists.
    m_nMonitorState = EMonitorState::Running;
    Emit(MONITOR_EV_STOP_WINDOW_SHOW);
    m_ui.BeginWaitCursor();
    const int bSettled = PauseUnlessStopped(dwCommandStart, kSettleMs);
    m_ui.EndWaitCursor();
    if (!bSettled) {
        Emit(MONITOR_EV_STOP_WINDOW_CLOSE);
        m_doc.UpdateAllViews();
        return Cancel(0);
    }

    m_nMonitorTimer = m_ctx.setTimer ? m_ctx.setTimer() : MONITOR_TIMER_ID;
    if (m_nMonitorTimer != MONITOR_TIMER_ID) {
        Emit(MONITOR_EV_STOP_WINDOW_CLOSE);
        m_nMonitorState = EMonitorState::Idle;
        m_ui.MessageBox(QStringLiteral("タイマーが動作しません。"));
        return Cancel(-1);
    }

    // Conditions.
    m_byMonitorCond[3] = uint8_t(cond.nIntervalChoice + 1);
    m_nMonitorPeriod = cond.nIntervalSeconds;
    m_nMonitorPeriodMs = cond.nIntervalSeconds * 1000;
    m_nScreenPoints = cond.nScreenPoints;
    m_nScreenSpan = cond.nScreenSpan;
    m_nTimeUnit = cond.nTimeUnit;
    m_nAxisMax[0] = cond.nTempTop;
    m_nAxisMin[0] = cond.nTempBottom;
    m_nAxisMax[1] = cond.nVoltTop;
    m_nAxisMin[1] = cond.nVoltBottom;
    m_nAxisDecimals[0] = cond.nTempDecimals;
    m_nAxisDecimals[1] = cond.nVoltDecimals;

    m_timeFirst = NowSeconds();
    m_nMonitorPoints = 0;
    std::fill(m_nRangeStart, m_nRangeStart + 7, 0);
    std::fill(m_nRangeEnd, m_nRangeEnd + 7, 0);
    m_nRangeEnd[0] = m_nScreenPoints;
    SetRangeFromPoints();

    const int nModel = m_byMonitorCond[0];
    m_doc.SetAcquisition(m_timeFirst, nModel, m_byMonitorCond[1], m_byMonitorCond[2], m_byMonitorCond[3]);
    for (int ch = 1; ch <= 8; ++ch) {
        const int nChannelByte = m_byMonitorCond[3 + ch];
        const CSensorText unit = m_doc.SensorText(0, ch);
        m_doc.SetChannelSensor(ch, nChannelByte, unit.szUnit);
        m_doc.SetChannelDecimals(ch, m_doc.SensorText(nChannelByte, ch).nDecimals);
        m_doc.SetChannelUsed(ch, (nChannelByte & CHANNEL_OFF) ? 0 : 1);
        m_doc.ResetExtremes(ch);
    }
    if ((nModel & 0x0F) >= 13)
        m_doc.SetChannelUsed(7, 2);
    if ((nModel & 0x7F) == 0x1D)
        for (int ch = 4; ch <= 7; ++ch)
            m_doc.SetChannelUsed(ch, 2);

    m_nMonitorRedraw = 1;
    m_bMonitorBusy = 0;
    m_doc.SetRecordCount(0);

    if (!CreateFiles()) {
        if (m_ctx.killTimer)
            m_ctx.killTimer();
        m_nMonitorTimer = 0;
        Emit(MONITOR_EV_STOP_WINDOW_CLOSE);
        m_nMonitorState = EMonitorState::Idle;
        m_ui.MessageBox(QString::fromUtf8(kDataFailed) + QLatin1Char('\n') + m_strFileError);
        // The logger's conditions are in the document by now: the set open
        // before is read again, so that it is shown as it is on disk.
        m_doc.DropAcquiredSet(true);
        m_doc.UpdateAllViews();
        return -1;
    }

    m_nMonitorFailures = m_nMonitorBusyCount = 0;
    m_timeNextSample = NowSeconds();
    m_doc.SetStartTime(m_timeNextSample);
    Emit(MONITOR_EV_STARTED);
    m_doc.UpdateAllViews();
    return 1;
}

// The set's writer on the chosen name. Nothing is written before the first
// point: a run without one leaves an earlier set of the name as it was.
int CLiveMonitor::CreateFiles()
{
    if (BeginAcquisitionSet(m_writer, m_doc, m_doc.PathName()) != FILE_OK) {
        m_strFileError = m_writer.ErrorText();
        return 0;
    }
    m_bWriting = 1;
    return 1;
}

// Range start of the screen in every time unit from the points at its start
// (m_nMonitorPoints), and its end one screen later.
void CLiveMonitor::SetRangeFromPoints()
{
    const int64_t e = int64_t(m_nMonitorPoints) * m_nMonitorPeriod;
    m_nRangeStart[2] = m_timeFirst + e;
    m_nRangeStart[3] = e / 8640;
    m_nRangeStart[4] = e / 360;
    m_nRangeStart[5] = e / 6;
    m_nRangeStart[6] = e * 10;
    const int64_t nEnd = m_nRangeStart[2] + int64_t(m_nScreenPoints) * m_nMonitorPeriod;
    const int64_t e2 = nEnd - m_timeFirst;
    m_nRangeEnd[2] = nEnd;
    m_nRangeEnd[3] = std::max<int64_t>(1, CeilDiv(e2, 8640));
    m_nRangeEnd[4] = std::max<int64_t>(1, CeilDiv(e2, 360));
    m_nRangeEnd[5] = std::max<int64_t>(1, CeilDiv(e2, 6));
    m_nRangeEnd[6] = e2 * 10;
}

// One sample: 1 read; *pbBusy when it answered channel 1 with the busy mark. Only
// the mark itself counts: 0xFFFF and every other negative reading are values.
int CLiveMonitor::ReadSample(int* pbBusy)
{
    const MonitorResult n =
        m_link.ReadMonitorSample(std::span<const uint8_t, 12>(m_byMonitorCond, 12), m_doc.ModelCode(), m_values);
    *pbBusy = n == MonitorOk && uint16_t(m_values[0]) == kBusyMark;
    return n == MonitorOk;
}

void CLiveMonitor::Tick()
{
    if (m_bMonitorBusy || m_nMonitorState == EMonitorState::Idle)
        return;
    if (m_nMonitorState != EMonitorState::Running) {
        if (m_ctx.killTimer)
            m_ctx.killTimer();
        m_nMonitorTimer = 0;
        Emit(MONITOR_EV_STOP_WINDOW_CLOSE);
        StopMonitor(0);
        return;
    }
    if (NowSeconds() < m_timeNextSample)
        return;

    m_bMonitorBusy = 1;
    m_ui.BeginWaitCursor();
    int bBusy = 0;
    int bReading = 1;
    if (!ReadSample(&bBusy) || bBusy) {
        if (bBusy) {
            ++m_nMonitorBusyCount;
            m_link.Clock()->Pause(kBusyRetryMs);
        } else {
            ++m_nMonitorFailures;
            m_link.Clock()->Pause(kFailureRetryMs);
        }
        if (!ReadSample(&bBusy) || bBusy) {
            if (m_nMonitorFailures + m_nMonitorBusyCount > kFailureLimit) {
                m_ui.EndWaitCursor();
                EndWithMessage(Tr(QStringLiteral("ロガーからデータを取り出せません。：")) +
                               QString::number(m_nMonitorFailures) + QStringLiteral(": ") +
                               QString::number(m_nMonitorBusyCount));
                return;
            }
            // Neither attempt gave a reading: the point keeps its place in
            // time and holds the no-reading code, not made-up values.
            bReading = 0;
        }
    }
    int nValue[8];
    for (int k = 0; k < 8; ++k)
        nValue[k] = bReading ? (m_values[k] & 0xFFFF) : RAW_OPEN;

    // The first point only once channel 1 reads inside its sensor's range;
    // it is taken again a second later.
    if (m_nMonitorPoints == 0 && (!bReading || m_doc.CheckRange(nValue[0], m_doc.ModelCode()) < 0)) {
        m_timeNextSample += 1;
        m_bMonitorBusy = 0;
        m_ui.EndWaitCursor();
        return;
    }
    m_timeNextSample += m_nMonitorPeriod;

    const int nSlot = int(m_nMonitorPoints & 0xFF);
    for (int ch = 1; ch <= 8; ++ch)
        m_doc.PutSampleSlot(ch, nSlot, int16_t(uint16_t(nValue[ch - 1])));
    m_doc.PutTimeSlot(nSlot, int32_t(m_timeFirst + int64_t(m_nMonitorPoints) * m_nMonitorPeriod));
    PlacePoint();
    m_ui.EndWaitCursor();
    m_ui.RestoreArrowCursor();

    if (!WritePoint()) {
        EndWithMessage(QString::fromUtf8(kDataFailed) + QLatin1Char('\n') + m_strFileError);
        return;
    }
    ++m_nMonitorPoints;
    m_ui.ShowStatus(Tr(QStringLiteral("計測データ数： ")) + QString::number(m_nMonitorPoints));
    if (m_nMonitorPoints >= MONITOR_MAX_POINTS)
        m_nMonitorState = EMonitorState::StopRequested;
    Emit(MONITOR_EV_POINT);
    if (m_nMonitorRedraw == 3)
        Emit(MONITOR_EV_AXIS_MOVED);
    m_nMonitorRedraw = 0;
    m_bMonitorBusy = 0;
}

// Where the new point lies on the plot: past the right edge (by more than a
// pixel) the time axis moves on and the point starts the new screen. Also the
// running extremes of every channel.
void CLiveMonitor::PlacePoint()
{
    const int L = m_plot.nLeft;
    const int W = m_plot.nWidth;
    const int64_t n = m_nMonitorPoints;
    int64_t x;
    if (m_nTimeUnit == 0) {
        x = L + RoundDiv((n - m_nRangeStart[0]) * W, m_nScreenPoints);
    } else {
        const int64_t t = m_timeFirst + n * m_nMonitorPeriod;
        x = L + RoundDiv((t - m_nRangeStart[2]) * W, m_nScreenSpan);
    }
    if (x >= int64_t(L) + W + m_plot.nPixel) {
        m_nRangeStart[0] = n;
        m_nRangeEnd[0] = n + m_nScreenPoints;
        m_nMonitorRedraw = 3;
        x = L;
        SetRangeFromPoints();
    }
    m_nLastX = int(x);
    const int nSlot = int(n & 0xFF);
    for (int ch = 1; ch <= 8; ++ch)
        m_doc.UpdateExtremes(ch, uint16_t(m_doc.SampleAt(ch, nSlot)));
}

// The new point onto the disk (channel files first, the time file last, so
// no file counts a point another lacks), the headers counting it, and all
// of it synced.
int CLiveMonitor::WritePoint()
{
    const int nSlot = int(m_nMonitorPoints & 0xFF);
    m_doc.SetWindowStart(m_nMonitorPoints & ~0xFFu);
    m_doc.SetRecordCount(m_nMonitorPoints + 1);
    m_doc.SetWindowEnd(m_doc.RecordCount());
    int nResult = m_doc.AppendSlots(m_writer, nSlot, 1);
    if (nResult == FILE_OK)
        nResult = m_writer.WriteHeaders();
    if (nResult == FILE_OK && m_ctx.bSync)
        nResult = m_writer.Sync();
    if (nResult != FILE_OK) {
        // The point is not kept: the writer took every file back to the
        // points before it, so the set's files stay equal.
        m_strFileError = m_writer.ErrorText();
        m_doc.SetRecordCount(m_nMonitorPoints);
        m_doc.SetWindowEnd(m_nMonitorPoints);
        return 0;
    }
    return 1;
}

void CLiveMonitor::EndWithMessage(const QString& strText)
{
    if (m_ctx.killTimer)
        m_ctx.killTimer();
    m_nMonitorTimer = 0;
    Emit(MONITOR_EV_STOP_WINDOW_CLOSE);
    m_bMonitorBusy = 0;
    m_ui.MessageBox(strText);
    m_nEndResult = -1;
    StopMonitor(0);
}

void CLiveMonitor::RequestStop()
{
    if (m_nMonitorState == EMonitorState::Running)
        m_nMonitorState = EMonitorState::StopRequested;
}

void CLiveMonitor::Abort()
{
    if (m_nMonitorState == EMonitorState::Idle)
        return;
    if (m_bMonitorBusy || m_nMonitorTimer != MONITOR_TIMER_ID) {
        // Inside a tick or still starting: the stop takes effect there.
        RequestStop();
        return;
    }
    if (m_ctx.killTimer)
        m_ctx.killTimer();
    m_nMonitorTimer = 0;
    Emit(MONITOR_EV_STOP_WINDOW_CLOSE);
    StopMonitor(1);
}

void CLiveMonitor::StopMonitor(int bNoRedraw)
{
    m_nMonitorState = EMonitorState::Idle;
    m_doc.SetWindowStart(m_nMonitorPoints & ~0xFFu);
    m_doc.SetRecordCount(m_nMonitorPoints);
    m_doc.SetWindowEnd(m_doc.RecordCount());
    // The headers; with points, the earlier set's backup goes.
    if (m_bWriting && m_writer.Finish() != FILE_OK && m_nEndResult == 0) {
        m_nEndResult = -1;
        m_ui.MessageBox(QString::fromUtf8(kDataFailed) + QLatin1Char('\n') + m_writer.ErrorText());
    }
    m_bWriting = 0;
    if (m_nMonitorPoints > 0) {
        StartHistoryOf(m_doc);
        m_doc.OpenAcquiredSet();
    } else {
        // No point: nothing was written; the set open before comes back.
        m_doc.DropAcquiredSet(true);
    }
    const int bExport = m_ctx.nAutoExport == 1 ||
                        (m_ctx.nAutoExport < 0 &&
                         CSettings::GetProfileInt(QStringLiteral("TextEx"), QStringLiteral("RmAuto"), 0, 0, 1) == 1);
    if (bExport && m_doc.HasSet()) {
        if (m_ctx.runAutoExport)
            m_ctx.runAutoExport();
        else
            RunAutomaticTextExport(m_doc, m_ui);
    }
    if (!bNoRedraw)
        m_doc.UpdateAllViews();
    Emit(MONITOR_EV_ENDED);
}
