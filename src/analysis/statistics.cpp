/*
 * Computes the statistics of a record range in one pass over the samples and a finishing step.
 * ComputeSetStatistics checks the range, pairs each used channel with a CAccumulator and feeds
 * both chunk by chunk, in ascending record order. Add keeps counts, extremes, integer sums, a
 * histogram and the excursion runs; Finish turns the sums into mean and deviation and the
 * histogram into the kinetic temperature. The pass notes only record numbers, and their times are
 * read from file 0 afterwards, so the source is still needed once the samples are done.
 */
#include "analysis/statistics.h"

#include "analysis/record_source.h"
#include "link/condition_block.h"
#include "store/document.h"
#include "store/value_format.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <vector>

namespace {

enum { CHUNK = 32768 };

double Pow10(int d)
{
    double f = 1;
    for (int k = 0; k < d; ++k)
        f *= 10;
    return f;
}

// Running sums of one channel.
struct CAccumulator {
    // Each square stays below 2^30, so even 2^32 records keep the sum of squares below 2^62 and
    // inside 64 bits.
    int64_t nSum = 0;
    int64_t nSumSquares = 0;
    int nLowRaw = INT_MIN, nHighRaw = INT_MAX;
    // The run state outlives a call of Add, so a run that crosses a chunk border still counts as
    // one.
    int nRunSide = 0;      // -1 below, 1 above, 0 no run
    int64_t nRunLength = 0;
    std::vector<uint32_t> histogram;  // samples per raw value + 32768

    void Add(CChannelStats& cs, const int16_t* pnRaw, int n, uint32_t nFirstRecord)
    {
        // Shifted to the middle so that a signed raw value is the index itself: -32768 lands in
        // slot 0. The histogram must already hold 65536 slots.
        uint32_t* pHist = histogram.data() + 32768;
        for (int k = 0; k < n; ++k) {
            const int v = pnRaw[k];
            // The high byte marks a record without a value: 0x80 covers raw -32768..-32513 (open),
            // 0x7F covers 32512..32767 (short).
            const int nHigh = (uint16_t(v) >> 8);
            if (nHigh == 0x80 || nHigh == 0x7F) {
                if (nHigh == 0x80)
                    ++cs.nOpen;
                else
                    ++cs.nShort;
                // A record without a value ends a run: low, open, low makes two excursions, not
                // one.
                nRunSide = 0;
                continue;
            }
            // The strict comparison keeps the first record that reaches an extreme. The test for
            // zero samples takes the first value as it is, so the count may only rise after both
            // extremes are done.
            if (cs.nSamples == 0 || v < cs.nMinRaw) {
                cs.nMinRaw = v;
                cs.nMinRecord = nFirstRecord + uint32_t(k);
            }
            if (cs.nSamples == 0 || v > cs.nMaxRaw) {
                cs.nMaxRaw = v;
                cs.nMaxRecord = nFirstRecord + uint32_t(k);
            }
            ++cs.nSamples;
            nSum += v;
            nSumSquares += int64_t(v) * v;
            ++pHist[v];
            // A value equal to a bound counts as inside.
            const int nSide = v < nLowRaw ? -1 : (v > nHighRaw ? 1 : 0);
            if (nSide == 0) {
                nRunSide = 0;
                continue;
            }
            if (nSide < 0)
                ++cs.exc.nSamplesBelow;
            else
                ++cs.exc.nSamplesAbove;
            // Changing sides also starts a new run: with raw bounds 0..50, the records -5, 60 are
            // two excursions of length 1.
            if (nSide != nRunSide) {
                nRunSide = nSide;
                nRunLength = 0;
                if (cs.exc.nExcursions++ == 0)
                    cs.exc.nFirstRecord = int64_t(nFirstRecord) + k;
            }
            if (++nRunLength > cs.exc.nLongestRun)
                cs.exc.nLongestRun = nRunLength;
        }
    }

    void Finish(CChannelStats& cs, double dDeltaHkJ) const
    {
        if (cs.nSamples == 0)
            return;
        const double f = Pow10(cs.nDecimals);
        const int64_t n = cs.nSamples;
        cs.dMean = double(nSum) / double(n) / f;
        // Raw 230 and 240 with one decimal: 2 * 110500 - 470 * 470 = 100, divided by 2 * 1 gives
        // 50, its root is 7.07, and scaling by 10 gives 0.707. The products need 128 bits because
        // n times the sum of squares can pass 64.
        if (n >= 2) {
            // n·Σx² − (Σx)² in integers: no cancellation.
            const __int128 nNum = __int128(n) * nSumSquares - __int128(nSum) * nSum;
            cs.dSd = std::sqrt(double(nNum) / (double(n) * double(n - 1))) / f;
            cs.bHasSd = 1;
        }
        if (!cs.bCelsius)
            return;
        // ln((1/n) Σ exp(a_i)) with a_i = −ΔH/(R·T_i), summed relative to
        // the largest a_i so that no term underflows; every sample counted
        // once per distinct value.
        const double dH = dDeltaHkJ * 1000.0;
        double dMaxA = -HUGE_VAL;
        // The first pass only finds the largest exponent; the second needs it before it can add
        // its first term.
        for (int v = cs.nMinRaw; v <= cs.nMaxRaw; ++v) {
            if (!histogram[size_t(v + 32768)])
                continue;
            const double dT = cs.Value(v) + 273.15;
            // Leaves bHasMkt at 0, while the mean and deviation set above stay valid.
            if (dT <= 0)
                return;  // at or below absolute zero: no kinetic mean
            dMaxA = std::max(dMaxA, -dH / (kGasConstant * dT));
        }
        double dSum = 0;
        for (int v = cs.nMinRaw; v <= cs.nMaxRaw; ++v) {
            const uint32_t nCount = histogram[size_t(v + 32768)];
            // The largest exponent becomes exp(0) = 1, so the sum is at least 1 and its logarithm
            // is finite.
            if (nCount)
                dSum += double(nCount) * std::exp(-dH / (kGasConstant * (cs.Value(v) + 273.15)) - dMaxA);
        }
        const double dLnMean = dMaxA + std::log(dSum) - std::log(double(n));
        // Solves the mean exponent for the temperature. If all samples are 25.0, the mean exponent
        // is that of 298.15 K and the result is 25.0 again.
        cs.dMkt = (dH / kGasConstant) / -dLnMean - 273.15;
        cs.bHasMkt = 1;
    }
};

// File 0 holds the times as signed 32-bit little-endian numbers, widened here to 64 bits.
int ReadTime(CStatsSource& src, uint32_t nRecord, int64_t* pnTime)
{
    uint8_t by[TIME_RECORD_SIZE];
    if (src.Read(0, nRecord, 1, by) != FILE_OK)
        return 0;
    *pnTime = int32_t(GetLe32(by));
    return 1;
}

}  // namespace

double CChannelStats::Value(int nRaw) const
{
    return double(nRaw) / Pow10(nDecimals);
}

int DeviceNumberOf(const CKVPCDoc& doc)
{
    return ConditionDeviceNumber(doc.ConditionLine());
}

QString StatsUnitOf(const CKVPCDoc& doc, int ch)
{
    const char* psz = doc.UnitField(ch);
    // The cast matters where char is signed, since 0xDF would then compare as a negative number.
    // The fixed spelling returned here is what ComputeSetStatistics compares with to set bCelsius.
    if (uint8_t(psz[0]) == 0xDF && psz[1] == 'C')
        return QStringLiteral("°C");
    return doc.UnitOf(ch).trimmed();
}

int ComputeSetStatistics(const CKVPCDoc& doc, const CStatsRequest& req, CSetStats& out, QString* pstrError)
{
    CFileStatsSource src;
    return ComputeSetStatistics(doc, src, req, out, pstrError);
}

int ComputeSetStatistics(const CKVPCDoc& doc, CStatsSource& src, const CStatsRequest& req, CSetStats& out,
                         QString* pstrError)
{
    // Cleared first, so a refused request leaves defaults and not the results of an earlier call.
    out = CSetStats();
    const uint32_t N = !doc.HasSet() ? 0 : doc.RecordCount();
    if (N == 0) {
        if (pstrError)
            *pstrError = QStringLiteral("the set holds no records");
        return STATS_NO_RECORDS;
    }
    // Only UINT32_MAX stands for the last record. Another end beyond the set is refused below:
    // 5..100 fails for a set of 100 records, whose range is 0..99.
    const uint32_t nLast = req.nLast == UINT32_MAX ? N - 1 : req.nLast;
    if (nLast >= N || req.nFirst > nLast) {
        if (pstrError)
            *pstrError = QStringLiteral("records %1..%2 are not inside the set's 0..%3").arg(req.nFirst).arg(nLast).arg(N - 1);
        return STATS_BAD_RANGE;
    }
    out.nRecords = N;
    out.nFirst = req.nFirst;
    out.nLast = nLast;
    out.nPeriodMs = doc.PeriodMs();
    out.dPeriodSeconds = doc.PeriodMs() / 1000.0;
    out.dMktDeltaHkJ = req.dMktDeltaHkJ;
    out.strModel = QString::fromLatin1(ModelName(ModelOf(doc.ModelCode())));
    out.nDevice = DeviceNumberOf(doc);

    // File 0 is wanted whatever the channels are, because ReadTime depends on it.
    int bWanted[SET_FILES] = {1};
    std::vector<CAccumulator> acc;
    for (int ch = 1; ch <= 8; ++ch) {
        if (doc.ChannelUsed(ch) != 1)
            continue;
        bWanted[ch] = 1;
        // Used channels are packed: with 1 and 3 in use, they become channel[0] and channel[1].
        // The time arrays of CSetStats are indexed by the channel number instead, so the two
        // indexes must not be mixed.
        CChannelStats& cs = out.channel[out.nChannels++];
        cs.nChannel = ch;
        cs.nDecimals = FixedDecimals(doc.Decimals(ch));
        cs.strUnit = StatsUnitOf(doc, ch);
        cs.bCelsius = cs.strUnit == QStringLiteral("°C");
        cs.limits = req.limits[ch];
    }
    acc.resize(size_t(out.nChannels));
    for (int c = 0; c < out.nChannels; ++c) {
        acc[size_t(c)].histogram.assign(65536, 0);
        // The bounds are turned into raw units once, which keeps the test per sample an integer
        // comparison.
        const CRawLimits raw = RawLimitsOf(out.channel[c].limits, out.channel[c].nDecimals);
        acc[size_t(c)].nLowRaw = raw.nLowRaw;
        acc[size_t(c)].nHighRaw = raw.nHighRaw;
    }
    auto fail = [&]() {
        if (pstrError)
            *pstrError = src.ErrorText();
        return STATS_READ_FAILED;
    };
    if (src.Open(doc.PathName(), bWanted) != FILE_OK)
        return fail();
    std::vector<int16_t> buf(CHUNK);
    // The counter has 64 bits because adding CHUNK near the top of the 32-bit range would wrap and
    // the loop would not end. Records 0..40000 are read as 32768 and then 7233.
    for (uint64_t r = req.nFirst; r <= nLast; r += CHUNK) {
        const int n = int(std::min<uint64_t>(CHUNK, uint64_t(nLast) - r + 1));
        for (int c = 0; c < out.nChannels; ++c) {
            CChannelStats& cs = out.channel[c];
            if (src.Read(cs.nChannel, uint32_t(r), n, buf.data()) != FILE_OK)
                return fail();
            // The files are little-endian, as is every machine this runs on.
            static_assert(std::endian::native == std::endian::little);
            acc[size_t(c)].Add(cs, buf.data(), n, uint32_t(r));
        }
    }
    if (!ReadTime(src, out.nFirst, &out.nStartTime) || !ReadTime(src, out.nLast, &out.nEndTime))
        return fail();
    for (int c = 0; c < out.nChannels; ++c) {
        CChannelStats& cs = out.channel[c];
        acc[size_t(c)].Finish(cs, req.dMktDeltaHkJ);
        const int ch = cs.nChannel;
        // Without samples the record numbers of the extremes are mere defaults, so no time is
        // looked up for them.
        if (cs.nSamples > 0 &&
            (!ReadTime(src, cs.nMinRecord, &out.nMinTime[ch]) || !ReadTime(src, cs.nMaxRecord, &out.nMaxTime[ch])))
            return fail();
        if (cs.exc.nFirstRecord >= 0 && !ReadTime(src, uint32_t(cs.exc.nFirstRecord), &out.nFirstExcursionTime[ch]))
            return fail();
    }
    return STATS_OK;
}
