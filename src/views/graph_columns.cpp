#include "views/graph_columns.h"

#include "store/set_summary.h"
#include "views/graph_limits.h"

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
        if (nNext > nEnd || !sum.HasSamples(ch, b) || !outside.AllInside(sum.Min(ch, b), sum.Max(ch, b)))
            return 0;
        if (!bTime)
            return ColumnOf(nFirst, 0) == c && ColumnOf(nNext, 0) == c;
        if (!sum.HasTimes(b) || !sum.HasTimes(b + 1))
            return 0;
        return ColumnOf(nFirst, sum.FirstTime(b)) == c && ColumnOf(nNext - 1, sum.LastTime(b)) == c &&
               ColumnOf(nNext, sum.FirstTime(b + 1)) == c;
    }

    // The first record of block b whose sample lands at y: its point.
    QPoint FirstAt(int64_t b, int y, int64_t* pnRecord)
    {
        const uint32_t nFirst = uint32_t(b * B);
        cursor.Seek(nFirst);
        const int k0 = int(nFirst - cursor.PageFirst());
        const int16_t* pSamples = cursor.Samples(ch) + k0;
        nSearched += B;
        for (int k = 0; k < B; ++k) {
            if (yScale.Y(pSamples[k]) != y)
                continue;
            *pnRecord = nFirst + k;
            return QPoint(scale.X(nFirst + k, bTime ? cursor.TimeAt(k0 + k) : 0), y);
        }
        // The summary no longer matches the file (changed meanwhile): the
        // block's first record stands in.
        *pnRecord = nFirst;
        return QPoint(scale.X(nFirst, bTime ? cursor.TimeAt(k0) : 0), yScale.Y(pSamples[0]));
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
            const QPoint pt = FirstAt(bLow, yLow, &nRecord);
            reducer.SetLow(pt, int(nBase + nRecord));
        }
        if (yHigh > reducer.HighY()) {
            const QPoint pt = FirstAt(bHigh, yHigh, &nRecord);
            reducer.SetHigh(pt, int(nBase + nRecord));
        }
        reducer.Skip(int((b1 - b0) * B));
        outside.Break();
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
        RunRecords(cursor, ch, bTime, k, nTo, visit, gap);
        nRead += nTo - k + 1;
        k = nTo + 1;
    }
    return nRead + walk.nSearched;
}
