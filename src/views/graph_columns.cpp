#include "views/graph_columns.h"

#include "store/set_summary.h"
#include "views/graph_limits.h"

#include <algorithm>
#include <climits>

namespace {

const int64_t B = CSetSummary::BLOCK;

struct CColumnWalk {
    CRecordCursor& cursor;
    int ch;
    int bTime;
    int64_t nEnd;
    CRecordScale& scale;
    const CSampleScale& yScale;
    CColumnReducer& reducer;
    COutsideRuns& outside;
    const CSetSummary& sum;
    int64_t nSearched = 0;  // records read in blocks searched for an extreme

    int ColumnOf(int64_t k, int64_t t) { return reducer.ColumnOf(scale.X(k, t)); }

    // 1 when block b and the record after it lie in column c, the block read
    // whole (and, on a time axis, with rising stamps, so all of it lies
    // between its first and last record's x).
    int Inside(int64_t b, int c)
    {
        const int64_t nFirst = b * B, nNext = nFirst + B;
        // The record after the block gives the column its last point: it must
        // be there (its block read whole), or the trace breaks after the
        // block's last record, which must then be drawn.
        if (nNext > nEnd || !sum.HasSamples(ch, b) || !sum.HasSamples(ch, b + 1) ||
            !(outside.AllInside(sum.Min(ch, b), sum.Max(ch, b)) || outside.AllOutside(sum.Min(ch, b), sum.Max(ch, b))))
            return 0;
        if (!bTime)
            return ColumnOf(nFirst, 0) == c && ColumnOf(nNext, 0) == c;
        if (!sum.HasTimes(b) || !sum.HasTimes(b + 1))
            return 0;
        return ColumnOf(nFirst, sum.FirstTime(b)) == c && ColumnOf(nNext - 1, sum.LastTime(b)) == c &&
               ColumnOf(nNext, sum.FirstTime(b + 1)) == c;
    }

    // The highest raw sample that lands at or below y, and the lowest at or
    // above it, from a sample nFrom known to land at y (y grows with the
    // sample, so samples of one height form one span).
    int TopOfHeight(int nFrom, int y) const
    {
        int lo = nFrom, hi = INT16_MAX;
        while (lo < hi) {
            const int mid = lo + (hi - lo + 1) / 2;
            if (yScale.Y(mid) <= y)
                lo = mid;
            else
                hi = mid - 1;
        }
        return lo;
    }
    int BottomOfHeight(int nFrom, int y) const
    {
        int lo = INT16_MIN, hi = nFrom;
        while (lo < hi) {
            const int mid = lo + (hi - lo) / 2;
            if (yScale.Y(mid) >= y)
                hi = mid;
            else
                lo = mid + 1;
        }
        return lo;
    }
    // Of samples p[0..n-1] (none lower than nLow, none higher than nHigh),
    // the first that lands as low as nLow, and the first as high as nHigh.
    int FirstLowest(const int16_t* p, int n, int nLow) const
    {
        const int nTop = TopOfHeight(nLow, yScale.Y(nLow));
        for (int k = 0; k < n; ++k)
            if (p[k] <= nTop)
                return k;
        return 0;
    }
    int FirstHighest(const int16_t* p, int n, int nHigh) const
    {
        const int nBottom = BottomOfHeight(nHigh, yScale.Y(nHigh));
        for (int k = 0; k < n; ++k)
            if (p[k] >= nBottom)
                return k;
        return 0;
    }

    // The page slot of record nRecord, the page read there.
    int Slot(int64_t nRecord)
    {
        if (nRecord < cursor.PageFirst() || nRecord >= int64_t(cursor.PageFirst()) + cursor.PageCount())
            cursor.Seek(uint32_t(nRecord));
        return int(nRecord - cursor.PageFirst());
    }
    QPoint PointAt(int64_t nRecord, int nSlot, int y)
    {
        return QPoint(scale.X(nRecord, bTime ? cursor.TimeAt(nSlot) : 0), y);
    }

    // Records a..b of the column being gathered (its first two taken, the
    // record after b of it too) passed as a whole: a new lowest or highest
    // point among them is found from their extremes, nLow and nHigh.
    void PassRecords(int64_t a, int64_t b, int nLow, int nHigh, const int16_t* pSamples)
    {
        const int64_t nBase = reducer.Count();
        const int yLow = yScale.Y(nLow), yHigh = yScale.Y(nHigh);
        const int n = int(b - a + 1);
        // Logical y grows upwards: the lowest value has the smallest y.
        if (yLow < reducer.LowY()) {
            const int k = FirstLowest(pSamples, n, nLow);
            reducer.SetLow(PointAt(a + k, Slot(a + k), yLow), int(nBase + k));
        }
        if (yHigh > reducer.HighY()) {
            const int k = FirstHighest(pSamples, n, nHigh);
            reducer.SetHigh(PointAt(a + k, Slot(a + k), yHigh), int(nBase + k));
        }
        reducer.Skip(n);
        Outside(a, b, nLow, nHigh, bTime ? cursor.TimeAt(Slot(a)) : 0, bTime ? cursor.TimeAt(Slot(b)) : 0);
    }

    // The first record of block b as low (bLowest) or as high as y: its
    // point and its record.
    QPoint FirstAt(int64_t b, int nRaw, int bLowest, int64_t* pnRecord)
    {
        const int64_t nFirst = b * B;
        const int k0 = Slot(nFirst);
        const int16_t* p = cursor.Samples(ch) + k0;
        nSearched += B;
        const int k = bLowest ? FirstLowest(p, B, nRaw) : FirstHighest(p, B, nRaw);
        *pnRecord = nFirst + k;
        return PointAt(nFirst + k, k0 + k, yScale.Y(nRaw));
    }

    // Blocks b0..b1-1 passed to the reducer as a whole.
    void Pass(int64_t b0, int64_t b1)
    {
        int yLow = INT_MAX, yHigh = INT_MIN;
        int64_t bLow = b0, bHigh = b0;
        for (int64_t b = b0; b < b1; ++b) {
            const int yMin = yScale.Y(sum.Min(ch, b)), yMax = yScale.Y(sum.Max(ch, b));
            if (yMin < yLow) {
                yLow = yMin;
                bLow = b;
            }
            if (yMax > yHigh) {
                yHigh = yMax;
                bHigh = b;
            }
        }
        const int64_t nBase = reducer.Count() - b0 * B;  // place in the column of record 0
        int64_t nRecord = 0;
        // Logical y grows upwards: the lowest value has the smallest y.
        if (yLow < reducer.LowY()) {
            const QPoint pt = FirstAt(bLow, sum.Min(ch, bLow), 1, &nRecord);
            reducer.SetLow(pt, int(nBase + nRecord));
        }
        if (yHigh > reducer.HighY()) {
            const QPoint pt = FirstAt(bHigh, sum.Max(ch, bHigh), 0, &nRecord);
            reducer.SetHigh(pt, int(nBase + nRecord));
        }
        reducer.Skip(int((b1 - b0) * B));
        for (int64_t b = b0; b < b1; ++b)
            Outside(b * B, b * B + B - 1, sum.Min(ch, b), sum.Max(ch, b), bTime ? sum.FirstTime(b) : 0,
                    bTime ? sum.LastTime(b) : 0);
    }

    // Records a..b (lowest nLow, highest nHigh, stamps ta and tb at the
    // ends), all inside or all outside the limits, told to the tracker of
    // the stretches outside as visiting them would.
    void Outside(int64_t a, int64_t b, int nLow, int nHigh, int64_t ta, int64_t tb)
    {
        if (outside.AllOutside(nLow, nHigh))
            outside.Extend(scale.X(a, ta), scale.X(b, tb));
        else
            outside.Break();
    }

    // Records a..b, all in one page, read whole and with their x never
    // falling, none outside the limits: per column, its first two records
    // and its last are visited, those between passed as a whole. 0 (nothing
    // done) when they are not such records.
    template <class Visit>
    int Segment(int64_t a, int64_t b, Visit& visit)
    {
        const int k0 = Slot(a);
        const int n = int(b - a + 1);
        if (cursor.PageCount() == 0 || cursor.PageRead(ch) < k0 + n || (bTime && cursor.PageRead(0) < k0 + n))
            return 0;
        const int16_t* p = cursor.Samples(ch) + k0;
        const int32_t* t = bTime ? cursor.Times() + k0 : nullptr;
        int nLow = INT16_MAX, nHigh = INT16_MIN;
        for (int k = 0; k < n; ++k) {
            nLow = std::min<int>(nLow, p[k]);
            nHigh = std::max<int>(nHigh, p[k]);
        }
        // A run of one column passed whole must be all inside the limits or
        // all outside: the block as a whole is, so are its runs.
        if (!outside.AllInside(nLow, nHigh) && !outside.AllOutside(nLow, nHigh))
            return 0;
        if (t)
            for (int k = 1; k < n; ++k)
                if (t[k] < t[k - 1])
                    return 0;
        const auto column = [&](int k) { return ColumnOf(a + k, t ? t[k] : 0); };
        for (int i = 0; i < n;) {
            // The last of these records in the column of record i.
            const int c = column(i);
            int j = i, hi = n - 1;
            while (j < hi) {
                const int mid = j + (hi - j + 1) / 2;
                if (column(mid) == c)
                    j = mid;
                else
                    hi = mid - 1;
            }
            int k = i;
            for (; k <= j && (reducer.Count() < 2 || reducer.Column() != c); ++k)
                visit(a + k, t ? t[k] : 0, p[k]);
            if (k < j) {
                int nRunLow = INT16_MAX, nRunHigh = INT16_MIN;
                for (int r = k; r < j; ++r) {
                    nRunLow = std::min<int>(nRunLow, p[r]);
                    nRunHigh = std::max<int>(nRunHigh, p[r]);
                }
                PassRecords(a + k, a + j - 1, nRunLow, nRunHigh, p + k);
                k = j;
            }
            for (; k <= j; ++k)
                visit(a + k, t ? t[k] : 0, p[k]);
            i = j + 1;
        }
        return 1;
    }
};

}  // namespace

int64_t DrawColumns(CRecordCursor& cursor, int ch, int bTime, int64_t nStart, int64_t nEnd, CRecordScale& scale,
                    const CSampleScale& yScale, CColumnReducer& reducer, COutsideRuns& outside,
                    const CSetSummary* pSummary)
{
    const auto visit = [&](int64_t k, int64_t t, int nRaw) {
        const QPoint pt(scale.X(k, t), yScale.Y(nRaw));
        outside.Visit(pt.x(), nRaw);
        reducer.Add(pt);
    };
    const auto gap = [&] {
        reducer.Break();
        outside.Break();
    };
    if (!pSummary) {
        RunRecords(cursor, ch, bTime, nStart, nEnd, visit, gap);
        return nEnd - nStart + 1;
    }
    CColumnWalk walk{cursor, ch, bTime, nEnd, scale, yScale, reducer, outside, *pSummary};
    int64_t nRead = 0;
    int64_t k = nStart;
    while (k <= nEnd) {
        // At a block's start inside a column of two records or more (its
        // first and second point are taken), whole blocks may be passed.
        if (k % B == 0 && reducer.Count() >= 2) {
            const int64_t b0 = k / B;
            int64_t b = b0;
            while (walk.Inside(b, reducer.Column()))
                ++b;
            if (b > b0) {
                walk.Pass(b0, b);
                k = b * B;  // the record after them, of the same column, is read
                continue;
            }
        }
        const int64_t nTo = std::min(nEnd, (k / B + 1) * B - 1);
        if (!walk.Segment(k, nTo, visit))
            RunRecords(cursor, ch, bTime, k, nTo, visit, gap);
        nRead += nTo - k + 1;
        k = nTo + 1;
    }
    return nRead + walk.nSearched;
}
