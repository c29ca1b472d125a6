// The memory-stream decoder over any bytes. The input is one byte of
// options, the 32-byte header of a data request, the 16-byte start record
// and the stream. Option bit 0 fits the word counts to the stream (the data
// end at the share of byte 32 of the stream), so that the data end and the
// fill are met as often as a stream that breaks off. Whatever the bytes, the
// decoder hands over points in order, each sample once and in channel
// order, at most one cut point and that one last, one data end counting the
// whole points, and it clocks the stream to its page end, never far past it.
#include "link/memory_stream.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

enum EEnding { END_NONE, END_STOP, END_POINT, END_DATA_END };

class CCheckingSink : public CStreamSink {
public:
    CCheckingSink(const CStreamLayout& layout, int nEnding, unsigned nAt)
        : m_layout(layout), m_nEnding(nEnding), m_nAt(nAt)
    {
    }

    bool StopRequested() override
    {
        if (m_bEnded)
            abort();  // asked again after it said stop
        m_bEnded = m_nEnding == END_STOP && m_nAsked++ == m_nAt;
        return m_bEnded;
    }
    void OnSample(uint32_t nRecord, int64_t nTime, int nChannel, int16_t) override
    {
        if (m_bEnded || m_bDataEnd || m_bCut || nRecord != m_nWhole)
            abort();
        if (nChannel <= m_nLastChannel || nChannel > 8 || m_layout.nChannel[nChannel] == STREAM_CHANNEL_OFF)
            abort();
        if (m_nLastChannel != 0 && nTime != m_nSampleTime)
            abort();
        m_nLastChannel = nChannel;
        m_nSampleTime = nTime;
    }
    bool OnPoint(uint32_t nRecord, int64_t nTime, bool bWhole, unsigned nWordsRead) override
    {
        if (m_bEnded || m_bDataEnd || m_bCut || nRecord != m_nWhole || m_nLastChannel == 0)
            abort();
        if (nTime != m_nSampleTime || nTime > INT32_MAX || nWordsRead > m_layout.extent.nPageEnd ||
            nWordsRead <= m_nWordsRead)
            abort();
        m_nLastChannel = 0;
        m_nWordsRead = nWordsRead;
        if (m_nEnding == END_POINT && m_nPoints++ == m_nAt)
            return !(m_bEnded = true);
        if (bWhole)
            ++m_nWhole;
        else
            m_bCut = true;
        return true;
    }
    bool OnDataEnd(uint32_t nRecords) override
    {
        if (m_bEnded || m_bDataEnd || nRecords != m_nWhole || m_nLastChannel != 0)
            abort();
        m_bDataEnd = true;
        if (m_nEnding == END_DATA_END)
            return !(m_bEnded = true);
        return true;
    }
    bool DataEnd() const { return m_bDataEnd; }
    bool Ended() const { return m_bEnded; }

private:
    const CStreamLayout& m_layout;
    const int m_nEnding;
    const unsigned m_nAt;
    unsigned m_nAsked = 0, m_nPoints = 0;
    uint32_t m_nWhole = 0;
    int m_nLastChannel = 0;
    int64_t m_nSampleTime = 0;
    unsigned m_nWordsRead = 0;
    bool m_bCut = false;
    bool m_bDataEnd = false;
    bool m_bEnded = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize < 1 + 32 + 16)
        return 0;
    const uint8_t byOptions = pData[0];
    const uint8_t* pbyHeader = pData + 1;
    const uint8_t* pbyStart = pData + 33;
    const uint8_t* pbyStream = pData + 49;
    const size_t nStream = nSize - 49;

    CStreamLayout layout = StreamLayoutOf(pbyHeader, pbyStart, 1262304000);
    if (byOptions & 1) {
        const unsigned nWords = unsigned(nStream / 2);
        const unsigned nShare = nStream > 0 ? pbyStream[0] : 0;
        layout.extent.nPageEnd = 8 + nWords;
        layout.extent.nDataEnd = 8 + unsigned(uint64_t(nWords) * nShare / 255);
    }

    const int nEnding = (byOptions >> 1) & 3;
    CCheckingSink sink(layout, nEnding, byOptions >> 3);
    CBufferStreamSource source(pbyStream, nStream);
    const EStreamResult r = DecodeMemoryStream(layout, source, sink);
    // The sink's say ends the decoding, and only it.
    if (sink.Ended() != (r == (nEnding == END_STOP ? EStreamResult::Stopped : EStreamResult::SinkFailed)))
        abort();
    if (!sink.Ended() && (r == EStreamResult::Stopped || r == EStreamResult::SinkFailed))
        abort();
    const unsigned nPageEnd = layout.extent.nPageEnd;
    if (r == EStreamResult::Ok && nPageEnd > 8) {
        const size_t nWanted = size_t(nPageEnd - 8) * 2;
        // A time mark that runs over the page end takes its 16 bytes whole.
        if (!sink.DataEnd() || source.Consumed() < nWanted || source.Consumed() > nWanted + 14)
            abort();
    }
    return 0;
}
