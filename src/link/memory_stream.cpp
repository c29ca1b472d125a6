#include "link/memory_stream.h"
#include "link/condition_block.h"

#include <cstring>

namespace {

const int kPeriodSeconds[19] = {1, 2, 3, 5, 10, 20, 30, 60, 120, 180, 300, 600, 1200, 1800,
                                3600, 7200, 1, 1, 1};
const int kDivider[19] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8, 4, 2};

constexpr uint16_t kMarkWord = 0x9999;
constexpr unsigned kMarkWords = 8;
constexpr unsigned kStartWords = 8;

}  // namespace

CReadOutExtent ReadOutExtent(int b1, int b2, int b3, int nModelByte, int bStartRecord)
{
    CReadOutExtent e;
    unsigned nBase = 0;
    if ((nModelByte & 0x20) && b1 != 0x99)
        nBase = unsigned(b1 & 0x0F) * 32768u;
    nBase += unsigned(b3) * 128u;
    e.nPageEnd = b2 != 0 ? nBase + 128 : nBase;
    if (!(nModelByte & 0x20) && e.nPageEnd == 0 && bStartRecord)
        nBase = e.nPageEnd = 32768;  // small memory full and wrapped
    e.nDataEnd = nBase + unsigned(b2) / 2;
    return e;
}

CStreamLayout StreamLayoutOf(const uint8_t* pbyHeader, const uint8_t* pbyStart, int64_t nPcNow)
{
    CStreamLayout l;
    std::memcpy(l.byStart, pbyStart, sizeof l.byStart);
    l.bStartRecord = pbyStart[0] == 0x99;
    int nAddressLow = pbyHeader[CB_ADDR_LOW];
    if (!l.bStartRecord) {
        static const uint8_t kDefaultTime[6] = {0x00, 0x00, 0x00, 0x01, 0x11, 0x96};
        l.byStart[TR_MODE] = pbyHeader[CB_MODE];
        l.byStart[TR_INTERVAL] = pbyHeader[CB_INTERVAL];
        std::memcpy(l.byStart + TR_TIME, kDefaultTime, 6);
        nAddressLow = 0;
    }

    int64_t nLoggerClock = 0;
    l.nClockError = TimeGroupSeconds(pbyHeader + CB_CLOCK, &nLoggerClock);
    l.nClockOffset = nPcNow - nLoggerClock;
    int64_t nStart = 0;
    l.nStartError = TimeGroupSeconds(l.byStart + TR_TIME, &nStart);
    l.nFirstTime = nStart + l.nClockOffset;

    const int nModel = pbyHeader[CB_MODEL];
    l.extent = ReadOutExtent(pbyHeader[CB_ADDR_HIGH], nAddressLow, pbyHeader[CB_ADDR_MID], nModel, l.bStartRecord);

    for (int ch = 1; ch <= 8; ++ch) {
        int nFlag = (pbyHeader[CB_CHANNEL + ch - 1] & CHANNEL_OFF) ? STREAM_CHANNEL_OFF : STREAM_CHANNEL_STORED;
        // The 6-channel family records channel 7 in all-channel mode without
        // storing it; the KV2 (whose code shares the low nibble) never does.
        if (ch == 7 && (nModel & 0x0F) >= 13 && !IsKv2(nModel) && (pbyHeader[CB_MODE] & 0xC0) == 0)
            nFlag = STREAM_CHANNEL_READ;
        l.nChannel[ch] = nFlag;
    }

    const int nIndex = PeriodIndex(l.byStart[TR_INTERVAL]);
    l.nPeriodSeconds = kPeriodSeconds[nIndex];
    l.nDivider = kDivider[nIndex];
    return l;
}

bool CBufferStreamSource::ReadWord(uint16_t& nWord)
{
    if (m_nSize - m_nPos < 2)
        return false;
    nWord = uint16_t(m_pby[m_nPos] | (m_pby[m_nPos + 1] << 8));
    m_nPos += 2;
    return true;
}

bool CBufferStreamSource::ReadMarkRest(uint8_t* pby14)
{
    if (m_nSize - m_nPos < 14)
        return false;
    std::memcpy(pby14, m_pby + m_nPos, 14);
    m_nPos += 14;
    return true;
}

EStreamResult DecodeMemoryStream(const CStreamLayout& layout, CStreamSource& source, CStreamSink& sink)
{
    const unsigned nPageEnd = layout.extent.nPageEnd;
    const unsigned nDataEnd = layout.extent.nDataEnd;
    bool bRecording = false;  // some channel takes a word per point
    for (int ch = 1; ch <= 8; ++ch)
        bRecording = bRecording || layout.nChannel[ch] != STREAM_CHANNEL_OFF;

    unsigned nWord = kStartWords;  // words consumed
    uint16_t nValue = 0;           // the word read last
    bool bPending = false;         // nValue is read and not yet consumed
    bool bDataEnd = false;
    uint32_t nRecords = 0;
    int64_t nTime = layout.nFirstTime;
    int nDividerCount = layout.nDivider;
    if (nPageEnd <= kStartWords)
        return EStreamResult::Ok;

    auto next = [&]() {
        if (bPending)
            return true;
        bPending = source.ReadWord(nValue);
        return bPending;
    };

    while (nWord < nPageEnd) {
        if (sink.StopRequested())
            return EStreamResult::Stopped;
        if (nWord >= nDataEnd || !bRecording) {
            // Past the recorded data (or nothing to record into): the words
            // are clocked out to the page end and discarded unread.
            if (!next())
                return EStreamResult::WordLost;
            bPending = false;
            ++nWord;
            continue;
        }
        if (!next())
            return EStreamResult::WordLost;
        // At most two marks in a row before a point. A mark word in the fill
        // is no mark: its "time" would fail a read-out that has all its data.
        for (int nMark = 0; nMark < 2; ++nMark) {
            if (nValue != kMarkWord || nWord >= nDataEnd)
                continue;
            uint8_t byRest[14];
            if (!source.ReadMarkRest(byRest))
                return EStreamResult::MarkLost;
            int64_t nMarkTime = 0;
            if (TimeGroupSeconds(byRest + 2, &nMarkTime) != 0)
                return EStreamResult::BadMarkTime;
            nTime = nMarkTime + layout.nClockOffset;
            nWord += kMarkWords;
            bPending = false;
            if (nWord < nDataEnd && !next())
                return EStreamResult::WordLost;
        }
        // A mark that ends the data has no point after it.
        if (nWord < nDataEnd) {
            bool bStored = false;
            for (int ch = 1; ch <= 8; ++ch) {
                if (layout.nChannel[ch] == STREAM_CHANNEL_OFF || nWord >= nPageEnd)
                    continue;
                if (!next())
                    return EStreamResult::WordLost;
                if (nWord < nDataEnd) {
                    sink.OnSample(nRecords, nTime, ch, int16_t(nValue));
                    bStored = true;
                }
                ++nWord;
                bPending = false;
            }
            if (nTime > INT32_MAX)
                return EStreamResult::TimeOverflow;
            const bool bWhole = nWord <= nDataEnd && bStored;
            if (!sink.OnPoint(nRecords, nTime, bWhole, nWord))
                return EStreamResult::SinkFailed;
            if (bWhole)
                ++nRecords;
        }
        if (!bDataEnd && nWord >= nDataEnd) {
            bDataEnd = true;
            if (!sink.OnDataEnd(nRecords))
                return EStreamResult::SinkFailed;
        }
        // Below one second the divider groups points that share a second; a
        // time mark leaves the count where it was.
        if (nDividerCount == 0 || --nDividerCount == 0) {
            nTime += layout.nPeriodSeconds;
            nDividerCount = layout.nDivider;
        }
    }
    if (!bDataEnd && !sink.OnDataEnd(nRecords))
        return EStreamResult::SinkFailed;
    return EStreamResult::Ok;
}
