// The logger's memory stream, as a read-out clocks it after the data
// request: the start record, one 16-bit word per recording channel and point
// (channel order 1..8), a 16-byte time mark (word 0x9999, then 14 bytes)
// wherever the logger restarted its time base, and fill to the page end.
//
// DecodeMemoryStream turns the stream into points with their times and hands
// each sample to a sink as (record, time, channel, raw); it never touches a
// file or a document. Results are named (EStreamResult); the sink's hooks
// return false to end the decoding (a file it could not write, say).
#pragma once

#include <cstddef>
#include <cstdint>

// Word counts of a data request's header (bytes 1..3 address, 4 model byte)
// and its start-record flag.
struct CReadOutExtent {
    unsigned nDataEnd = 0;  // 16-bit words holding recorded data
    unsigned nPageEnd = 0;  // words to clock: the data end in whole 256-byte pages
};
CReadOutExtent ReadOutExtent(int b1, int b2, int b3, int nModelByte, int bStartRecord);

// Channel flags of a recording.
enum EStreamChannel : int {
    STREAM_CHANNEL_OFF = 0,     // takes no word
    STREAM_CHANNEL_STORED = 1,  // a word per point, stored in the set
    STREAM_CHANNEL_READ = 2,    // a word per point, not stored (channel 7 of the
                                // 6-channel family in all-channel mode)
};

// What the data request's header and the start record say about the stream.
struct CStreamLayout {
    // The start record as used: a missing one (byte 0 not 0x99) is replaced
    // by the header's mode and interval and the time 1996-01-01 00:00:00.
    uint8_t byStart[16] = {};
    bool bStartRecord = false;    // the logger sent a start record
    int nClockError = 0;          // DecodeTimeGroup of the logger clock (0 valid)
    int nStartError = 0;          // DecodeTimeGroup of the start time (0 valid)
    int64_t nClockOffset = 0;     // PC time minus logger time, seconds
    int64_t nFirstTime = 0;       // time of the first point on the PC's clock
    CReadOutExtent extent;
    int nChannel[9] = {};         // EStreamChannel of channels 1..8
    int nPeriodSeconds = 1;       // time between points (or groups of points)
    int nDivider = 0;             // points per second below one second, else 0
};

// pbyHeader: the 32 reply bytes of the data request; pbyStart: the 16 bytes
// of the start record; nPcNow: the PC's local time, seconds since the epoch.
CStreamLayout StreamLayoutOf(const uint8_t* pbyHeader, const uint8_t* pbyStart, int64_t nPcNow);

// Where the words come from: the link during a read-out, a buffer in tests.
class CStreamSource {
public:
    virtual ~CStreamSource() = default;
    // The next word, low byte first; false: it did not come.
    [[nodiscard]] virtual bool ReadWord(uint16_t& nWord) = 0;
    // The 14 bytes of a time mark after its word 0x9999; false: they did not come.
    [[nodiscard]] virtual bool ReadMarkRest(uint8_t* pby14) = 0;
};

// A stream held in memory; past its end nothing comes.
class CBufferStreamSource : public CStreamSource {
public:
    CBufferStreamSource(const uint8_t* pby, size_t nSize) : m_pby(pby), m_nSize(nSize) {}
    [[nodiscard]] bool ReadWord(uint16_t& nWord) override;
    [[nodiscard]] bool ReadMarkRest(uint8_t* pby14) override;
    size_t Consumed() const { return m_nPos; }  // bytes taken so far

private:
    const uint8_t* m_pby;
    size_t m_nSize;
    size_t m_nPos = 0;
};

class CStreamSink {
public:
    virtual ~CStreamSink() = default;
    // Asked before every word: true ends the decoding (StreamStopped).
    virtual bool StopRequested() { return false; }
    // A sample of point nRecord (the number of whole points before it).
    virtual void OnSample(uint32_t nRecord, int64_t nTime, int nChannel, int16_t nRaw) = 0;
    // Point nRecord has all its words. bWhole is false for a point the data
    // end cut: it is not part of the recording (no later point follows it).
    // nWordsRead: words of the stream consumed so far, start record included.
    [[nodiscard]] virtual bool OnPoint(uint32_t nRecord, int64_t nTime, bool bWhole, unsigned nWordsRead) = 0;
    // The data end was reached with nRecords whole points; once per stream
    // (unless the page end is within the start record). Fill follows.
    [[nodiscard]] virtual bool OnDataEnd(uint32_t nRecords) = 0;
};

enum class EStreamResult {
    Ok,            // clocked to the page end
    WordLost,      // a word did not come
    MarkLost,      // the rest of a time mark did not come
    BadMarkTime,   // a time mark holds no valid time
    TimeOverflow,  // a point's time is past what a time record can hold
    Stopped,       // StopRequested
    SinkFailed,    // a hook of the sink returned false
};

// Decodes the stream after the start record up to the page end.
[[nodiscard]] EStreamResult DecodeMemoryStream(const CStreamLayout& layout, CStreamSource& source,
                                               CStreamSink& sink);
