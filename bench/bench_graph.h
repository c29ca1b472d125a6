// The display state of the benchmarks that draw the graph: the whole set
// on a point axis, the axes fitted to its values, the profile's line kinds.
#pragma once

#include "store/document.h"
#include "views/graph_axes.h"
#include "views/kvpc_view.h"
#include "views/view_range.h"

inline CViewState WholeRangeGraph(const CKVPCDoc& doc)
{
    const int64_t N = doc.RecordCount();
    CViewState st;
    st.m_nViewMode = EViewMode::Graph;
    st.m_nPeriodMs = doc.PeriodMs();
    ReadRecordTime(doc, 0, &st.m_timeFirst);
    st.m_nRangeEnd[0] = N - 1;
    RangeSetStart(doc, st, UNIT_POINTS, 0);
    RangeSetEnd(doc, st, UNIT_POINTS, N - 1);
    SetAxesFromData(doc, st);
    ReadLineSettings(st);
    AlignValueAxes(st);
    return st;
}
