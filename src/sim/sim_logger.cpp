/*
 * Emulates the logger's memory, clock and line protocol without a thread: calls that depend on
 * time first bring m_qwNow up to the tick clock, then work out what has happened since. Receive
 * feeds a state machine (Idle, Frame, Memory) whose reply bytes enter m_pending with a due time;
 * Available and Take hand out those that are due. Recording is lazy too: MeasureUntilNow writes
 * the points whose moment has passed whenever header, memory or counters are wanted. The condition
 * bytes in m_byCond decide channels, period and sensor codes, so they must be stored before a
 * recording is started.
 */
#include "sim/sim_logger.h"

#include "link/condition_block.h"
#include "platform/tick_clock.h"

#include <QTimeZone>
#include <algorithm>
#include <cstring>

namespace {

const uint32_t kSmallMemory = 0x10000;
const uint32_t kLargeMemory = 0x80000;
// A frame or stream left alone this long is given up.
const uint64_t kFrameTimeoutMs = 1000;

enum { CMD_STATUS = 0x33, CMD_ERASE = 0xCC, CMD_WRITE = 0x00, CMD_MONITOR = 0x11 };

// Start-record status: bit 0 a recording is present, bit 3 memory full.
enum { STATUS_RECORDING = 0x01, STATUS_FULL = 0x08 };

// The logger's clock knows no time zones: local date and time are counted as
// if they were UTC, so that a clock never jumps at a daylight-saving change.
int64_t NaiveMs(const QDateTime& t)
{
    return QDateTime(t.date(), t.time(), QTimeZone::utc()).toMSecsSinceEpoch();
}

QDateTime FromNaive(int64_t nMs)
{
    return QDateTime::fromMSecsSinceEpoch(nMs, QTimeZone::utc());
}

enum EKind { KIND_NONE, KIND_PROBE, KIND_THERMO, KIND_COLD, KIND_VOLT };

// What a channel measures, from the low four bits of the model byte unless it is a KV2. With code
// 14, channels 1 to 4 are thermocouples, 5 and 6 voltages, 7 nothing and 8 the cold junction.
EKind ChannelKind(int nModelByte, int ch)
{
    if (IsKv2(nModelByte))
        return ch <= 3 ? KIND_THERMO : ch == 8 ? KIND_COLD : KIND_NONE;
    switch (nModelByte & 0x0F) {
    case 11: return ch <= 4 ? KIND_PROBE : KIND_VOLT;
    case 12: return KIND_VOLT;
    case 13: return ch <= 6 ? KIND_THERMO : ch == 8 ? KIND_COLD : KIND_NONE;
    case 14: return ch <= 4 ? KIND_THERMO : ch <= 6 ? KIND_VOLT : ch == 8 ? KIND_COLD : KIND_NONE;
    case 15: return ch <= 6 ? KIND_VOLT : ch == 8 ? KIND_COLD : KIND_NONE;
    default: return KIND_PROBE;  // 8-channel probe model, and codes no model has
    }
}

// Middle of each probe's measuring range, 0.01 °C.
int ProbeCentre(int nSensorCode)
{
    switch (nSensorCode) {
    case 3: return -4500;
    case 4: return -2500;
    case 6: return 500;
    case 8: return 2500;
    case 11: return 6000;
    case 14: return 9000;
    case 15: return 12000;
    default: return 500;
    }
}

// Channel bytes of a logger as delivered: every channel on with the model's
// usual sensor, channels that are never stored off.
void DefaultChannelBytes(int nModelByte, uint8_t* pby)
{
    for (int ch = 1; ch <= 8; ++ch) {
        uint8_t by = 0x08;
        switch (ChannelKind(nModelByte, ch)) {
        case KIND_VOLT: by = 0x00; break;
        case KIND_NONE:  // what the condition dialogs write for these channels
            by = (ch == 7 && (IsKv2(nModelByte) || (nModelByte & 0x0F) != 13)) ? 0x80 : 0x88;
            // Both values have the off bit; they differ in the sensor code left below it. Channel
            // 7 gets 0x80 except with model code 13, channels 4 to 6 of a KV2 get 0x88.
            break;
        default: by = 0x08; break;
        }
        pby[ch - 1] = by;
    }
}

}  // namespace

CSimLogger::CSimLogger(const CSimOptions& opt, CTickClock* pClock) : m_opt(opt), m_pClock(pClock)
{
    // The stream bit of the interval code is moved into bStream here, since the stored interval
    // byte is masked to 7 bits; BuildHeader puts it back into replies.
    if (m_opt.nIntervalCode & INTERVAL_STREAM)
        m_opt.bStream = 1;
    if (m_opt.bLarge)
        m_opt.nModelByte |= MODEL_LARGE_MEMORY;
    // Taking the current tick as the start makes m_qwNow begin at 0, whatever the tick clock
    // shows.
    m_dwLastTick = m_pClock->GetTickCount();
    m_byMemory.assign(HasLargeMemory(m_opt.nModelByte) ? kLargeMemory : kSmallMemory, 0);
    m_nClockBaseMs = NaiveMs(m_pClock->Now()) + int64_t(m_opt.nClockOffset) * 1000;
    m_qwClockBaseAt = 0;

    m_byCond[CB_DEVICE] = uint8_t(m_opt.nDevice);
    m_byCond[CB_MODE] = uint8_t(m_opt.nMode >= 0 ? m_opt.nMode : IsKv2(m_opt.nModelByte) ? 0x60 : 0x20);
    m_byCond[CB_INTERVAL] = uint8_t(m_opt.nIntervalCode & 0x7F);
    DefaultChannelBytes(m_opt.nModelByte, m_byCond + CB_CHANNEL);
    // Bit 0 stands for channel 1: a mask of 0x05 leaves channels 1 and 3 on. Only the off bit
    // changes, the sensor code stays.
    if (m_opt.nChannelMask >= 0) {
        for (int ch = 1; ch <= 8; ++ch) {
            uint8_t& by = m_byCond[CB_CHANNEL + ch - 1];
            by = (m_opt.nChannelMask & (1 << (ch - 1))) ? uint8_t(by & 0x7F) : uint8_t(by | CHANNEL_OFF);
        }
    }

    // An empty logger has no start record, zero used bytes and no recording until a condition
    // write starts one.
    if (m_opt.bEmpty)
        return;
    ChooseChannels();
    m_nPeriodMs = IntervalMs(m_byCond[CB_INTERVAL]);
    // PointsThatFit needs the channel count, so the channels must have been chosen before.
    const int nPoints = m_opt.bWrapped ? PointsThatFit() : m_opt.nPoints;
    // The recording ends just before now: its first point lies the span of
    // all points (and the jumps at time marks) back, on a whole second.
    int64_t nSpan = 0;
    // Starts at 1 because n points have n - 1 intervals. Three points at 1000 ms with a 60 s gap
    // at a mark before point 2 span 1000 + 61000 = 62000 ms.
    for (int k = 1; k < nPoints; ++k)
        nSpan += m_nPeriodMs + (IsMarkBefore(k) ? int64_t(m_opt.nMarkGap) * 1000 : 0);
    // Rounding down moves the first point back by up to 999 ms, so the last one is not in the
    // future and MeasureUntilNow can write them all at once.
    const int64_t nFirst = ((LoggerMs() - nSpan) / 1000) * 1000;
    StartRecording(nFirst, m_opt.bLive ? -1 : nPoints);
    MeasureUntilNow();
}

int CSimLogger::IntervalMs(int nIntervalCode)
{
    return PeriodMilliseconds(PeriodIndex(nIntervalCode & 0x7F));
}

// --- Time -----------------------------------------------------------------

void CSimLogger::Advance()
{
    const uint32_t dwTick = m_pClock->GetTickCount();
    // The unsigned 32-bit difference survives a wrap of the tick counter: from 0xFFFFFFF0 to 0x10
    // gives 32 ms. Two calls must lie less than 2^32 ms (about 49 days) apart.
    m_qwNow += uint32_t(dwTick - m_dwLastTick);
    m_dwLastTick = dwTick;
}

int64_t CSimLogger::LoggerMs() const
{
    return m_nClockBaseMs + int64_t(m_qwNow - m_qwClockBaseAt);
}

QDateTime CSimLogger::LoggerTime()
{
    Advance();
    const QDateTime t = FromNaive(LoggerMs());
    // Drops the UTC label of the internal count, so that callers get the same digits as local
    // time.
    return QDateTime(t.date(), t.time());
}

// --- Recording ------------------------------------------------------------

void CSimLogger::ChooseChannels()
{
    const int nModel = m_opt.nModelByte;
    const int nMode = m_byCond[CB_MODE];
    static const int kLimit[4] = {8, 4, 2, 1};
    // The mode limits how many channels are stored, and the lowest ones that are on win: with a
    // limit of 4 and channels 1, 3, 5, 6 and 8 on, channel 8 is left out. The count may end up 0;
    // the users of the point size check for that.
    const int nLimit = kLimit[ChannelCountMode(nModel, nMode)];
    m_nChannelCount = 0;
    for (int ch = 1; ch <= 8 && m_nChannelCount < nLimit; ++ch) {
        const int bPhysical = !IsKv2(nModel) || ch <= 3 || ch == 8;
        int bOn = bPhysical && !(m_byCond[CB_CHANNEL + ch - 1] & CHANNEL_OFF);
        // The 6-channel family measures channel 7 in all-channel mode.
        if (ch == 7 && Is6ChannelFamily(nModel) && (nMode & MODE_CHANNELS_MASK) == 0)
            bOn = 1;
        if (bOn)
            m_nChannels[m_nChannelCount++] = ch;
    }
}

int CSimLogger::RecordChannels(int* pnChannels) const
{
    for (int i = 0; i < m_nChannelCount; ++i)
        pnChannels[i] = m_nChannels[i];
    return m_nChannelCount;
}

// Tells whether a time record precedes point k, counted from 0; point 0 already has the start
// record. The answer must depend on k and the options alone, because the span in the constructor,
// PointsThatFit and MeasureUntilNow have to agree on it.
int CSimLogger::IsMarkBefore(int k) const
{
    if (k <= 0)
        return 0;
    if (m_opt.nMarkEvery > 0 && k % m_opt.nMarkEvery == 0)
        return 1;
    for (int n : m_opt.markAt)
        if (n == k)
            return 1;
    // A bad mark needs a mark to spoil. When the options place none, one is put in the middle:
    // before point 50 of 100.
    if (m_opt.bBadMark && m_opt.nMarkEvery == 0 && m_opt.markAt.empty() &&
        k == std::max(1, m_opt.nPoints / 2))
        return 1;
    return 0;
}

int CSimLogger::PointsThatFit() const
{
    const uint32_t dwWord = uint32_t(m_nChannelCount) * 2;
    if (dwWord == 0)
        return 0;
    // Counts sizes the way MeasureUntilNow does, start record included; a change to the record
    // layout must be made in both.
    uint32_t dwUsed = TR_SIZE;
    int k = 0;
    for (;;) {
        const uint32_t dwNeed = dwWord + (IsMarkBefore(k) ? TR_SIZE : 0);
        if (dwUsed + dwNeed > Capacity())
            return k;
        dwUsed += dwNeed;
        ++k;
    }
}

void CSimLogger::WriteTimeRecord(uint32_t dwAt, int64_t nMs, int bBad, uint8_t byStatus)
{
    // The caller must have made sure that TR_SIZE bytes fit at dwAt.
    uint8_t* p = m_byMemory.data() + dwAt;
    std::memset(p, 0, TR_SIZE);
    p[0] = 0x99;
    p[1] = 0x99;
    p[TR_MODE] = m_byCond[CB_MODE];
    p[TR_INTERVAL] = uint8_t(m_byCond[CB_INTERVAL] & 0x7F);
    EncodeTimeGroup(FromNaive(nMs), p + TR_TIME);
    if (bBad)
        p[TR_TIME + 1] = 0x6A;  // minutes: not BCD
    p[TR_STATUS] = byStatus;
}

// Clears the memory and writes the start record at once, even if the first point lies in the
// future. A negative nLimit means until the memory is full. Channels and period must be set
// before.
void CSimLogger::StartRecording(int64_t nFirstMs, int nLimit)
{
    std::fill(m_byMemory.begin(), m_byMemory.end(), uint8_t(0));
    WriteTimeRecord(0, nFirstMs, 0, STATUS_RECORDING);
    m_dwUsed = TR_SIZE;
    m_nPoints = 0;
    m_nMarks = 0;
    m_nNextPointMs = nFirstMs;
    m_nPointLimit = nLimit;
    m_bMeasuring = true;
}

void CSimLogger::MeasureUntilNow()
{
    const uint32_t dwWord = uint32_t(m_nChannelCount) * 2;
    const int64_t nNow = LoggerMs();
    while (m_bMeasuring && m_nNextPointMs <= nNow) {
        // Without channels a point has no size and the memory would never fill, so measuring ends
        // here.
        if (dwWord == 0 || (m_nPointLimit >= 0 && m_nPoints >= m_nPointLimit)) {
            m_bMeasuring = false;
            break;
        }
        const int k = m_nPoints;
        const int bMark = IsMarkBefore(k);
        // A mark and its point go in together or not at all, so no time record is left without
        // data behind it. The full bit belongs to the start record at address 0.
        if (m_dwUsed + dwWord + (bMark ? TR_SIZE : 0) > Capacity()) {
            m_bMeasuring = false;
            m_byMemory[TR_STATUS] |= STATUS_FULL;
            break;
        }
        if (bMark) {
            WriteTimeRecord(m_dwUsed, m_nNextPointMs, m_opt.bBadMark && m_nMarks == 0, 0);
            m_dwUsed += TR_SIZE;
            ++m_nMarks;
        }
        for (int i = 0; i < m_nChannelCount; ++i) {
            const int nValue = SampleValue(m_nChannels[i], k);
            m_byMemory[m_dwUsed++] = uint8_t(nValue & 0xFF);
            m_byMemory[m_dwUsed++] = uint8_t((nValue >> 8) & 0xFF);
        }
        ++m_nPoints;
        m_nNextPointMs += m_nPeriodMs + (IsMarkBefore(m_nPoints) ? int64_t(m_opt.nMarkGap) * 1000 : 0);
        // Looking ahead sets the full bit together with the last point, not one period later. It
        // comes before the limit check, so a recording that reaches both ends counts as full.
        if (m_dwUsed + dwWord > Capacity()) {
            m_bMeasuring = false;
            m_byMemory[TR_STATUS] |= STATUS_FULL;
        } else if (m_nPointLimit >= 0 && m_nPoints >= m_nPointLimit) {
            m_bMeasuring = false;
        }
    }
}

int CSimLogger::SampleValue(int ch, int k) const
{
    if (ch < 1 || ch > 8)
        return 0;
    const int nBit = 1 << (ch - 1);
    // Open and short circuits give fixed codes with the channel number in the low byte: 0x8003 and
    // 0x7F03 for channel 3. Open wins when both are set.
    if (m_opt.nOpenMask & nBit)
        return 0x8000 | ch;
    if (m_opt.nShortMask & nBit)
        return 0x7F00 | ch;
    int nCentre = 0, nAmp = 0;
    switch (ChannelKind(m_opt.nModelByte, ch)) {
    case KIND_PROBE:  // 0.01 °C
        nCentre = ProbeCentre(m_byCond[CB_CHANNEL + ch - 1] & 0x7F) + (ch - 1) * 20;
        nAmp = 300;
        break;
    case KIND_THERMO:  // 0.1 °C
        nCentre = 250 + (ch - 1) * 10;
        nAmp = 50;
        break;
    case KIND_COLD:
        nCentre = 230;
        nAmp = 10;
        break;
    case KIND_VOLT:  // 0.1 mV or 1 mV
        nCentre = 3000 + (ch - 1) * 100;
        nAmp = 1000;
        break;
    case KIND_NONE:  // channel 7 of the 6-channel family: a steady reading
        nCentre = 1000;
        nAmp = 0;
        break;
    }
    // A slow triangle over 64 points, each channel at its own phase.
    const int nPhase = (k + 5 * ch) % 64;
    const int nTri = nPhase < 32 ? nPhase : 64 - nPhase;  // 0..32
    // Runs from centre - amplitude to centre + amplitude. A probe on channel 1 with sensor code 8
    // has centre 2500 and amplitude 300: point 0 is at phase 5, giving 2200 + 93 = 2293 (22.93
    // °C), and point 27 reaches 2800. Negative values become 16-bit two's complement.
    return (nCentre - nAmp + nTri * nAmp / 16) & 0xFFFF;
}

// --- Line -----------------------------------------------------------------

void CSimLogger::Enqueue(uint8_t by, uint64_t qwEarliest)
{
    // A byte cannot overtake the one before it, so m_pending stays sorted by due time. Available
    // stops at the first byte not yet due and Abort trims from the back because of this.
    const uint64_t qwDue = std::max(qwEarliest, m_qwLastDue);
    m_pending.push_back({by, qwDue});
    m_qwLastDue = qwDue;
    // The frame time-out thus runs from the moment the last reply goes out, not from when it was
    // queued.
    m_qwLastActivity = std::max(m_qwLastActivity, qwDue);
}

void CSimLogger::Reply(uint8_t by)
{
    // Counted even when the byte is then swallowed, so that the fault positions stay tied to the
    // place in the transaction.
    const int r = m_nReplyIndex++;
    if (m_bFaulty) {
        if (m_opt.nSilentAt >= 0 && r >= m_opt.nSilentAt)
            return;
        if (m_opt.nSilentMemAt >= 0 && m_byRx[2] == CMD_STATUS && m_nRxCount >= 32 &&
            r >= 32 + m_opt.nSilentMemAt)
            return;
    }
    // The sample counter went up when the command was confirmed, hence the - 1. Only the value
    // bytes are dropped, the 16 before them are still answered.
    if (m_nRxCount >= 3 && m_byRx[2] == CMD_MONITOR && r >= 16 &&
        std::find(m_opt.monitorSilent.begin(), m_opt.monitorSilent.end(), m_nMonitorSamples - 1) !=
            m_opt.monitorSilent.end())
        return;
    // Pushed memory bytes follow each other at 1 ms, other replies come nLatency after the byte
    // that caused them. A late byte also holds up those behind it, through Enqueue.
    uint64_t qwEarliest = (m_bPushing && r >= 32) ? m_qwLastDue + 1 : m_qwNow + uint64_t(m_opt.nLatency);
    if (m_bFaulty && m_opt.nLateMs > 0 && r == m_opt.nLateAt)
        qwEarliest += uint64_t(m_opt.nLateMs);
    Enqueue(by, qwEarliest);
}

void CSimLogger::PumpStream()
{
    while (m_bPushing) {
        // Keeps at most one byte ahead of the clock and catches up after a pause: with the last
        // byte due at 1000 and now 1005, bytes due at 1001 to 1006 are queued.
        if (!m_pending.empty() && m_pending.back().qwDue > m_qwNow)
            break;  // the next byte is on its way
        if (m_dwMemNext >= m_dwMemEnd) {
            m_bPushing = false;
            m_state = EState::Idle;
            ++m_nCompleted;
            break;
        }
        Reply(StreamByte(m_dwMemNext++));
    }
}

// Ends the transaction but leaves bytes that are already readable, as they have reached the
// converter.
void CSimLogger::Abort()
{
    m_state = EState::Idle;
    m_bPushing = false;
    // What has not gone out yet never will.
    while (!m_pending.empty() && m_pending.back().qwDue > m_qwNow)
        m_pending.pop_back();
    // Without this step back, the next reply would queue up behind the due time of bytes that were
    // just dropped.
    m_qwLastDue = m_pending.empty() ? std::min(m_qwLastDue, m_qwNow) : m_pending.back().qwDue;
}

uint32_t CSimLogger::Available()
{
    Advance();
    PumpStream();
    uint32_t n = 0;
    for (const CPending& p : m_pending) {
        if (p.qwDue > m_qwNow)
            break;
        ++n;
    }
    return n;
}

int CSimLogger::Take(uint8_t& by)
{
    Advance();
    PumpStream();
    if (m_pending.empty() || m_pending.front().qwDue > m_qwNow)
        return 0;
    by = m_pending.front().by;
    m_pending.pop_front();
    PumpStream();
    return 1;
}

int CSimLogger::NextReplyIn(uint32_t& dwMs)
{
    Advance();
    PumpStream();
    if (m_pending.empty())
        return 0;
    const uint64_t qwDue = m_pending.front().qwDue;
    dwMs = qwDue > m_qwNow ? uint32_t(std::min<uint64_t>(qwDue - m_qwNow, 0xFFFFFFFFu)) : 0;
    return 1;
}

void CSimLogger::PurgeReadable()
{
    Advance();
    PumpStream();
    // Bytes still on their way stay queued, so purging does not stop a running stream.
    while (!m_pending.empty() && m_pending.front().qwDue <= m_qwNow)
        m_pending.pop_front();
}

void CSimLogger::ResetLine()
{
    Advance();
    m_state = EState::Idle;
    m_bPushing = false;
    // Unlike Abort, this also drops readable bytes. Memory, conditions and clock are left alone.
    m_pending.clear();
    m_qwLastDue = m_qwNow;
    if (m_opt.nGarbage > 0)
        QueueGarbage(10);
}

void CSimLogger::QueueGarbage(uint32_t dwDelayMs)
{
    Advance();
    static const uint8_t kStray[4] = {0x00, 0xFF, 0x5A, 0x99};
    // Byte i is readable i ms after the delay, and six bytes would be 00 FF 5A 99 00 FF. A reply
    // queued meanwhile has to wait behind them.
    for (int i = 0; i < m_opt.nGarbage; ++i)
        Enqueue(kStray[i % 4], m_qwNow + dwDelayMs + uint64_t(i));
}

void CSimLogger::Receive(uint8_t by)
{
    Advance();
    PumpStream();
    // Must see the activity time from before this byte, so the update follows it. PumpStream runs
    // earlier and keeps a running stream from timing out. After a time-out the byte is handled as
    // in Idle.
    if (m_state != EState::Idle && m_qwNow > m_qwLastActivity + kFrameTimeoutMs)
        Abort();
    m_qwLastActivity = std::max(m_qwLastActivity, m_qwNow);
    switch (m_state) {
    case EState::Idle:
        if (by == 0x99)
            StartFrame(by);
        break;
    case EState::Frame:
        FrameByte(by);
        break;
    case EState::Memory:
        if (by == 0x99) {
            Abort();
            StartFrame(by);
        } else if (!m_bPushing) {
            Reply(StreamByte(m_dwMemNext++));
            // With clocked reading the transaction is complete as soon as the last byte is queued.
            if (m_dwMemNext >= m_dwMemEnd) {
                m_state = EState::Idle;
                ++m_nCompleted;
            }
        }
        // In stream mode a clock byte is not needed and gets no reply.
        break;
    }
}

void CSimLogger::StartFrame(uint8_t by)
{
    m_state = EState::Frame;
    m_byRx[0] = by;
    m_nRxCount = 1;
    m_nReplyIndex = 0;
    ++m_nTransactions;
    // Transactions count from 1: nFaultFrom 3 with nFaultTransactions 2 makes the third and fourth
    // faulty; a count of 0 leaves the fault on from the third onwards.
    m_bFaulty = m_nTransactions >= m_opt.nFaultFrom
                && (m_opt.nFaultTransactions == 0
                    || m_nTransactions < m_opt.nFaultFrom + m_opt.nFaultTransactions);
    // The header is a snapshot: address and clock are those of the first sync byte, even if points
    // are added while it is sent.
    BuildHeader(m_byHeader);
    Reply(m_byHeader[0]);
}

void CSimLogger::FrameByte(uint8_t by)
{
    // Stays within 0..31, because each accepted command leaves the Frame state at byte 15 or 31; a
    // new command must do so too, or m_byRx overflows.
    const int k = m_nRxCount;
    m_byRx[k] = by;
    ++m_nRxCount;
    if (k == 1) {
        if (by != 0x99) {
            Abort();
            return;
        }
        Reply(m_byHeader[1]);
        return;
    }
    if (k == 2 && by != CMD_STATUS && by != CMD_ERASE && by != CMD_WRITE && by != CMD_MONITOR) {
        Abort();
        return;
    }
    if (k == 3) {
        if (by != m_byRx[2]) {
            Abort();
            return;
        }
        if (by == CMD_MONITOR)
            TakeMonitorSample();
    }

    const uint8_t byCommand = m_byRx[2];
    if (byCommand == CMD_STATUS) {
        Reply(m_byHeader[k]);
    } else if (byCommand == CMD_MONITOR && k >= 16) {
        // Low byte first: k = 16 and 17 carry the first word, k = 30 and 31 the eighth.
        const uint16_t w = m_wMonitor[(k - 16) / 2];
        Reply((k & 1) ? uint8_t(w >> 8) : uint8_t(w & 0xFF));
    } else {
        Reply(by);
    }

    if (byCommand == CMD_ERASE && k == 15) {
        Erase();
        m_state = EState::Idle;
        ++m_nCompleted;
    } else if ((byCommand == CMD_WRITE || byCommand == CMD_MONITOR) && k == 31) {
        if (byCommand == CMD_WRITE)
            ApplyConditionWrite();
        m_state = EState::Idle;
        ++m_nCompleted;
    } else if (byCommand == CMD_STATUS && k == 31) {
        // High byte first: 0x00 0x01 asks for one page of 256 bytes.
        const uint32_t dwPages = (uint32_t(m_byRx[14]) << 8) | m_byRx[15];
        m_dwMemEnd = dwPages ? dwPages * 256u : Capacity();
        m_dwMemNext = 0;
        m_state = EState::Memory;
        if (m_opt.bStream) {
            m_bPushing = true;
            PumpStream();
        }
    }
}

void CSimLogger::BuildHeader(uint8_t* pby)
{
    MeasureUntilNow();
    const int bLarge = HasLargeMemory(m_opt.nModelByte);
    // A full small memory has counted its 16-bit address round to 0.
    const uint32_t dwAddress = bLarge ? m_dwUsed : (m_dwUsed & 0xFFFF);
    std::memcpy(pby, m_byCond, 32);
    pby[0] = 0x99;
    // A large memory with 0x12345 bytes used reports 01, 23 and 45 as high, middle and low byte; a
    // small one has no high part and sends 0x99 there.
    pby[CB_ADDR_HIGH] = bLarge ? uint8_t((dwAddress >> 16) & 0xFF) : 0x99;
    pby[CB_ADDR_LOW] = uint8_t(dwAddress & 0xFF);
    pby[CB_ADDR_MID] = uint8_t((dwAddress >> 8) & 0xFF);
    pby[CB_MODEL] = uint8_t(m_opt.nModelByte);
    if (m_opt.bStream)
        pby[CB_INTERVAL] |= INTERVAL_STREAM;
    EncodeTimeGroup(FromNaive(LoggerMs()), pby + CB_CLOCK);
    if (m_opt.bBadClock)
        pby[CB_CLOCK] = 0x5A;  // seconds: not BCD
}

uint8_t CSimLogger::StreamByte(uint32_t dwIndex)
{
    // Measuring goes on during a readout, so points that fall due meanwhile can still be sent.
    // Requests longer than the memory start again at address 0.
    MeasureUntilNow();
    const uint32_t dw = dwIndex % Capacity();
    if (dw < TR_SIZE || dw < m_dwUsed)
        return m_byMemory[dw];
    return m_opt.nFill == 0x9999 ? 0x99 : uint8_t(m_opt.nFill);
}

void CSimLogger::GetBlock(uint8_t* pbyBlock)
{
    Advance();
    // Reads the block without a transaction, so counters and reply faults are not touched. The
    // buffer must hold CB_SIZE bytes.
    BuildHeader(pbyBlock);
    for (uint32_t j = 0; j < CB_SIZE - 32; ++j)
        pbyBlock[32 + j] = StreamByte(j);
}

void CSimLogger::ApplyConditionWrite()
{
    if (m_byRx[16] != 0x99 || m_byRx[17] != 0x99)
        return;  // not a condition frame after all
    for (int i = CB_DEVICE; i < 16; ++i)
        m_byCond[i] = m_byRx[i];
    for (int i = CB_TRIGGER_LOW; i < 32; ++i)
        m_byCond[i] = m_byRx[i];
    m_byCond[CB_INTERVAL] &= 0x7F;  // streaming is the logger's own property
    if (IsKv2(m_opt.nModelByte))
        for (int ch = 4; ch <= 7; ++ch)
            m_byCond[CB_CHANNEL + ch - 1] |= CHANNEL_OFF;

    QDateTime t;
    // The clock is set before the first point is worked out from it. A time that does not decode
    // leaves the old clock running.
    if (DecodeTimeGroup(m_byRx + CB_CLOCK, &t) == 0) {
        m_nClockBaseMs = NaiveMs(t);
        m_qwClockBaseAt = m_qwNow;
    }
    int64_t nFirst = (LoggerMs() / 1000) * 1000;
    // A start time that has passed or does not decode is ignored and recording starts at once: at
    // 12:00:10, a start time of 12:05:00 is waited for, 11:00:00 is not.
    if ((m_byCond[CB_MODE] & MODE_START_TIME) && DecodeTimeGroup(m_byRx + CB_START_TIME, &t) == 0 &&
        NaiveMs(t) > nFirst)
        nFirst = NaiveMs(t);
    ChooseChannels();
    m_nPeriodMs = IntervalMs(m_byCond[CB_INTERVAL]);
    // The point count from the options holds for the initial recording only; this one runs until
    // the memory is full.
    StartRecording(nFirst, -1);
    MeasureUntilNow();
}

void CSimLogger::Erase()
{
    std::fill(m_byMemory.begin(), m_byMemory.end(), uint8_t(0));
    // Zero, not TR_SIZE, since no start record is left. Conditions and clock survive, but
    // measuring resumes only with a condition write.
    m_dwUsed = 0;
    m_bMeasuring = false;
    m_nPoints = 0;
    m_nMarks = 0;
}

void CSimLogger::TakeMonitorSample()
{
    // Counts over the life of the logger, not per frame, so the option ranges refer to all samples
    // since construction.
    const int n = m_nMonitorSamples++;
    int nValue[9] = {};
    for (int ch = 1; ch <= 8; ++ch)
        nValue[ch] = n < m_opt.nBusy ? 0x9999 : SampleValue(ch, n);
    // The range includes the busy samples: with nBusy 2 and nChannel1For 5 the fixed value appears
    // in samples 2, 3 and 4.
    if (n >= m_opt.nBusy && m_opt.nChannel1Raw >= 0 && (m_opt.nChannel1For == 0 || n < m_opt.nChannel1For))
        nValue[1] = m_opt.nChannel1Raw;
    for (int i = 0; i < 8; ++i)
        m_wMonitor[i] = uint16_t(nValue[i + 1]);
    if (IsKv2(m_opt.nModelByte)) {
        // Channels 1..3 travel at the places of channels 4..6.
        const uint16_t wFill = n < m_opt.nBusy ? 0x9999 : 0;
        // The eighth word is left as it is and carries channel 8.
        m_wMonitor[0] = m_wMonitor[1] = m_wMonitor[2] = m_wMonitor[6] = wFill;
        m_wMonitor[3] = uint16_t(nValue[1]);
        m_wMonitor[4] = uint16_t(nValue[2]);
        m_wMonitor[5] = uint16_t(nValue[3]);
    }
}

// --- Inspection ------------------------------------------------------------

uint32_t CSimLogger::UsedBytes()
{
    Advance();
    MeasureUntilNow();
    return m_dwUsed;
}

int CSimLogger::PointCount()
{
    Advance();
    MeasureUntilNow();
    return m_nPoints;
}

int CSimLogger::IsMeasuring()
{
    Advance();
    MeasureUntilNow();
    // Also true while a recording still waits for its start time.
    return m_bMeasuring;
}

uint8_t CSimLogger::MemoryByte(uint32_t dwAddress)
{
    Advance();
    MeasureUntilNow();
    // Shows the stored bytes as they are, without the fill pattern that StreamByte sends beyond
    // the recording.
    return m_byMemory[dwAddress % Capacity()];
}
