// The logger's side of the line: frames in, reply bytes out, a memory that
// fills while the logger measures, a clock of its own.
//
// The emulator has no thread. Every call first reads the tick clock and
// brings the logger up to that moment (points measured, streamed bytes sent),
// so it runs on the virtual clock (time moves only when the PC side waits) as
// on the real one.
//
// Transactions, recognised by 0x99 0x99 and a doubled command byte:
//   0x33  status read and data request. The logger cannot tell them apart: the
//         reply is the block header (bytes 0..31, computed when byte 0
//         arrives), then memory from address 0, one byte per clock byte, for
//         the page count in frame bytes 14..15 (0 = the whole memory). A
//         status read is a one-page request of which the PC takes 224 bytes.
//         Beyond the recording the fill pattern is sent (the start record is
//         always sent as it stands). In stream mode the memory bytes follow
//         frame byte 31 unprompted, one per millisecond, and clock bytes are
//         ignored.
//   0xCC  erase, 16 bytes: memory cleared (no start record), address 0.
//   0x00  condition write, 32 bytes: bytes 5..15 and 18..31 stored (the model
//         byte is the logger's own, channels a model lacks stay off), clock
//         set from bytes 26..31, and a new recording starts at once or at the
//         start time (mode bit 4). Ignored unless bytes 16..17 are 0x99 0x99.
//   0x11  monitor sample, 32 bytes: reply bytes 16..31 are eight channel
//         values, little-endian, channel 1 first (the KV2 puts channels 1..3
//         at the places of channels 4..6, and 0 at 1..3 and 7).
// The replies to the sync bytes are block bytes 0 and 1 whatever follows; the
// other frame bytes of erase, condition write and monitor are echoed.
//
// A byte that is not 0x99 outside a frame is ignored; a 0x99 in place of a
// clock byte ends the stream and starts a new frame; a frame with a wrong
// sync or command byte is dropped without reply; a frame left for more than
// one second (since its last byte or reply) is dropped.
#pragma once

#include "sim/sim_options.h"

#include <QDateTime>
#include <cstdint>
#include <deque>
#include <vector>

class CTickClock;

class CSimLogger {
public:
    CSimLogger(const CSimOptions& opt, CTickClock* pClock);

    // --- The line -------------------------------------------------------
    // A byte from the PC arrives now.
    void Receive(uint8_t by);
    // Reply bytes readable now.
    uint32_t Available();
    // Takes the next readable byte: 1, or 0 when none is readable yet.
    int Take(uint8_t& by);
    // 1 and the milliseconds until the next reply byte is readable (0 = now);
    // 0 when nothing is on its way.
    int NextReplyIn(uint32_t& dwMs);
    // The converter's receive buffer is purged: readable bytes are dropped.
    void PurgeReadable();
    // The converter was opened: a frame in progress and replies still on
    // their way are dropped, then the stray bytes of the garbage fault come.
    void ResetLine();
    // Queues the stray bytes of the garbage fault, readable from dwDelayMs on.
    void QueueGarbage(uint32_t dwDelayMs);

    // --- Looking inside (tests, messages) ---------------------------------
    // The condition block as a status read would give it now.
    void GetBlock(uint8_t* pbyBlock);
    uint32_t UsedBytes();          // bytes of memory the recording occupies
    uint32_t Capacity() const { return uint32_t(m_byMemory.size()); }
    int PointCount();              // points recorded so far
    int IsMeasuring();             // 1 while points are still added
    uint8_t MemoryByte(uint32_t dwAddress);  // raw memory
    QDateTime LoggerTime();        // the logger's clock (local time)
    int TransactionCount() const { return m_nTransactions; }
    int CompletedCount() const { return m_nCompleted; }
    // Channels the current recording holds (1..8), in memory order.
    int RecordChannels(int* pnChannels) const;
    // Sample of channel ch (1..8) at point k of a recording (also the value of
    // the kth monitor sample), from the current channel bytes.
    int SampleValue(int ch, int k) const;

    // Interval from an interval code, in milliseconds.
    static int IntervalMs(int nIntervalCode);

private:
    enum class EState { Idle, Frame, Memory };
    struct CPending {
        uint8_t by;
        uint64_t qwDue;
    };

    void Advance();
    int64_t LoggerMs() const;
    void MeasureUntilNow();
    void PumpStream();
    void Reply(uint8_t by);
    void Enqueue(uint8_t by, uint64_t qwEarliest);
    void Abort();
    void StartFrame(uint8_t by);
    void FrameByte(uint8_t by);
    void BuildHeader(uint8_t* pby);
    uint8_t StreamByte(uint32_t dwIndex);
    void ApplyConditionWrite();
    void Erase();
    void TakeMonitorSample();

    void ChooseChannels();
    int IsMarkBefore(int k) const;
    void StartRecording(int64_t nFirstMs, int nLimit);
    int PointsThatFit() const;
    void WriteTimeRecord(uint32_t dwAt, int64_t nMs, int bBad, uint8_t byStatus);

    CSimOptions m_opt;
    CTickClock* m_pClock;
    uint32_t m_dwLastTick = 0;
    uint64_t m_qwNow = 0;  // ms since construction, does not wrap

    // Clock: naive local time in ms (local date and time counted as if UTC).
    int64_t m_nClockBaseMs = 0;
    uint64_t m_qwClockBaseAt = 0;

    uint8_t m_byCond[32] = {};  // stored bytes 4..31 (0..3 unused)
    std::vector<uint8_t> m_byMemory;
    uint32_t m_dwUsed = 0;

    // Recording.
    bool m_bMeasuring = false;
    int m_nChannels[8] = {};
    int m_nChannelCount = 0;
    int m_nPeriodMs = 1000;
    int m_nPoints = 0;
    int m_nPointLimit = -1;
    int m_nMarks = 0;
    int64_t m_nNextPointMs = 0;

    // Transaction.
    EState m_state = EState::Idle;
    uint8_t m_byRx[32] = {};
    int m_nRxCount = 0;
    uint8_t m_byHeader[32] = {};
    int m_nReplyIndex = 0;
    bool m_bFaulty = false;
    uint32_t m_dwMemNext = 0;
    uint32_t m_dwMemEnd = 0;
    bool m_bPushing = false;
    uint64_t m_qwLastActivity = 0;
    int m_nTransactions = 0;
    int m_nCompleted = 0;
    int m_nMonitorSamples = 0;
    uint16_t m_wMonitor[8] = {};

    std::deque<CPending> m_pending;
    uint64_t m_qwLastDue = 0;
};
