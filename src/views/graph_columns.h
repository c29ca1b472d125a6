// Traces drawn per device pixel column, and the run of a trace's records
// through a record cursor. The graph painter uses them; the column drawing
// passes over blocks of the set's summary that cannot change a column's
// picture, so a redraw reads only the records at the edges of the columns.
#pragma once

#include "platform/gui_draw_context.h"
#include "store/record_cursor.h"
#include "views/graph_layout.h"

#include <QPoint>
#include <algorithm>
#include <cstdint>
#include <vector>

class COutsideRuns;
class CSetSummary;

// Records nStart..nEnd of channel ch (and their times on a time axis)
// in order: visit(k, time, raw) for every record that could be read,
// gap() for one whose sample or time could not, so the trace breaks
// there instead of drawing a stale value.
template <class Visit, class Gap>
inline void RunRecords(CRecordCursor& cursor, int ch, int bTime, int64_t nStart, int64_t nEnd, Visit visit, Gap gap)
{
    int64_t nPage = 0, nPageEnd = 0;
    int nReadable = 0;
    const int32_t* pTimes = nullptr;
    const int16_t* pSamples = nullptr;
    for (int64_t k = nStart; k <= nEnd; ++k) {
        if (k >= nPageEnd) {
            cursor.Seek(uint32_t(k));
            nPage = cursor.PageFirst();
            nPageEnd = nPage + cursor.PageSize();
            nReadable = cursor.PageRead(ch);
            if (bTime)
                nReadable = std::min(nReadable, cursor.PageRead(0));
            pTimes = cursor.Times();
            pSamples = cursor.Samples(ch);
        }
        const int nSlot = int(k - nPage);
        if (nSlot >= nReadable)
            gap();
        else
            visit(k, bTime ? pTimes[nSlot] : 0, pSamples[nSlot]);
    }
}

// Per device pixel column, the first, lowest, highest and last point in time
// order; columns of one or two records pass their points unchanged, so a
// sparse trace is every segment. Points go out as polylines in chunks.
class CColumnReducer {
public:
    // columns[x - nLeft]: the device column of plot x.
    CColumnReducer(CDrawContext& dc, const std::vector<int>& columns, int nLeft, int64_t& nLineCalls)
        : m_dc(dc), m_columns(columns), m_nLeft(nLeft), m_nLineCalls(nLineCalls)
    {
        m_points.reserve(CHUNK + 8);
    }
    ~CColumnReducer() { Finish(); }

    void Add(QPoint pt)
    {
        const int nColumn = m_columns[size_t(pt.x() - m_nLeft)];
        if (m_nCount > 0 && nColumn != m_nColumn)
            FlushColumn();
        if (m_nCount == 0) {
            m_nColumn = nColumn;
            m_first = m_low = m_high = m_last = pt;
            m_nLowAt = m_nHighAt = 0;
        } else {
            // Logical y grows upwards: the lowest value has the smallest y.
            if (pt.y() < m_low.y()) {
                m_low = pt;
                m_nLowAt = m_nCount;
            }
            if (pt.y() > m_high.y()) {
                m_high = pt;
                m_nHighAt = m_nCount;
            }
            if (m_nCount == 1)
                m_second = pt;
            m_last = pt;
        }
        ++m_nCount;
    }
    // The column being gathered: its device column and its records so far.
    int Column() const { return m_nColumn; }
    int Count() const { return m_nCount; }
    int ColumnOf(int x) const { return m_columns[size_t(x - m_nLeft)]; }
    int LowY() const { return m_low.y(); }
    int HighY() const { return m_high.y(); }
    // nRecords records of the current column passed over as a whole: what
    // Add would leave, told instead of found. A new lowest or highest point
    // among them is given with its place in the column (SetLow, SetHigh,
    // before Skip); the next record added must be of the same column.
    void SetLow(QPoint pt, int nAt)
    {
        m_low = pt;
        m_nLowAt = nAt;
    }
    void SetHigh(QPoint pt, int nAt)
    {
        m_high = pt;
        m_nHighAt = nAt;
    }
    void Skip(int nRecords) { m_nCount += nRecords; }
    // The trace stops here (unreadable records, end of the trace).
    void Break()
    {
        FlushColumn();
        FlushPolyline(0);
    }
    void Finish() { Break(); }

private:
    enum { CHUNK = 4096 };

    void FlushColumn()
    {
        if (m_nCount == 0)
            return;
        if (m_nCount == 1) {
            Emit(m_first);
        } else if (m_nCount == 2) {
            Emit(m_first);
            Emit(m_second);
        } else {
            Emit(m_first);
            if (m_nLowAt < m_nHighAt) {
                EmitIfInner(m_low, m_nLowAt);
                EmitIfInner(m_high, m_nHighAt);
            } else {
                EmitIfInner(m_high, m_nHighAt);
                EmitIfInner(m_low, m_nLowAt);
            }
            Emit(m_last);
        }
        m_nCount = 0;
    }
    void EmitIfInner(QPoint pt, int nAt)
    {
        if (nAt != 0 && nAt != m_nCount - 1)
            Emit(pt);
    }
    void Emit(QPoint pt)
    {
        if (!m_points.empty() && m_points.back() == pt)
            return;
        m_points.push_back(pt);
        if (int(m_points.size()) >= CHUNK)
            FlushPolyline(1);
    }
    // Draws the points gathered; bContinue keeps the last as the next start.
    void FlushPolyline(int bContinue)
    {
        const int n = int(m_points.size());
        if (n >= 2) {
            m_dc.Polyline(m_points.data(), n);
            m_nLineCalls += n - 1;
        } else if (n == 1 && !bContinue) {
            // A lone record: a dot of the pen.
            m_dc.MoveTo(m_points[0].x(), m_points[0].y());
            m_dc.LineTo(m_points[0].x(), m_points[0].y());
            m_nLineCalls += 1;
        }
        const QPoint ptLast = n ? m_points.back() : QPoint();
        m_points.clear();
        if (bContinue && n)
            m_points.push_back(ptLast);
    }

    CDrawContext& m_dc;
    const std::vector<int>& m_columns;
    int m_nLeft;
    int64_t& m_nLineCalls;
    std::vector<QPoint> m_points;
    int m_nColumn = 0;
    int m_nCount = 0;
    QPoint m_first, m_second, m_low, m_high, m_last;
    int m_nLowAt = 0;
    int m_nHighAt = 0;
};

// Records nStart..nEnd of channel ch into reducer, at x and y by the scales,
// and into outside (the trace's stretches outside its limits).
// With pSummary (a scale whose x depends on the record alone), runs of whole
// blocks that lie inside the column being gathered, together with the
// record after them, are not read: the summary tells their lowest and
// highest sample (they must hold none outside the limits), and only the
// block that holds a new extreme is searched
// for its first record of that height. The points drawn are those of
// reading every record. Returns the records read.
int64_t DrawColumns(CRecordCursor& cursor, int ch, int bTime, int64_t nStart, int64_t nEnd, CRecordScale& scale,
                    const CSampleScale& yScale, CColumnReducer& reducer, COutsideRuns& outside,
                    const CSetSummary* pSummary);
