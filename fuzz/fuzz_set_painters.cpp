// The graph and the table painted from a set of hostile members, as the
// window, the printout and the plot paint them, also after members changed
// under the open document (cut, grown, removed, made a folder). The input:
//   [0]      options: bit 0 print colours, bits 1..3 the time unit, bit 4
//            every segment drawn, bit 5 the value cursor on, bits 6..7 the
//            resolution (a coarse one puts many blocks of 256 records in a
//            pixel column)
//   [1..4]   the shown stretch: start and end as shares of the set (16 bits)
//   [5..40]  per member: kind, length (16 bits) and a header byte, as in
//            set_members.h
//   [41]     number of changes (at most 8), then 3 bytes each (which and how,
//            16 bits of argument)
//   the rest: the pool of the members' bytes.
// Whatever the files hold, painting neither crashes nor changes the
// document, and the graph drawn through the set's summary is the one drawn
// from every record, before the changes and after them.
#include "platform/gui_draw_context.h"
#include "store/document.h"
#include "views/graph_axes.h"
#include "views/graph_painter.h"
#include "views/paint_options.h"
#include "views/table_painter.h"
#include "views/view_range.h"
#include "views/view_settings.h"
#include "views/view_state.h"

#include "set_members.h"

#include <QTemporaryDir>
#include <algorithm>
#include <cstdint>

using namespace fuzzset;

namespace {

const int kDpi[4] = {96, 24, 12, 600};

// What painting must leave as it was.
struct CDocShape {
    uint32_t nRecords, nWindowStart, nTopRecord;
    EDataState dataState;
    int nUsed[SET_FILES];

    explicit CDocShape(const CKVPCDoc& doc)
        : nRecords(doc.RecordCount()), nWindowStart(doc.WindowStart()), nTopRecord(doc.TopRecord()),
          dataState(doc.DataState())
    {
        for (int i = 0; i < SET_FILES; ++i)
            nUsed[i] = doc.ChannelUsed(i);
    }
    bool operator==(const CDocShape& o) const
    {
        return nRecords == o.nRecords && nWindowStart == o.nWindowStart && nTopRecord == o.nTopRecord &&
               dataState == o.dataState && std::equal(nUsed, nUsed + SET_FILES, o.nUsed);
    }
};

// The recorder's fixed text metrics, with a hash of what is drawn in place
// of the items (a long set drawn segment by segment would make millions of
// them): every drawing call, its pen colour, points and text. Every point
// handed over is read, so that a point list running past its end is caught.
class CHashingDC : public CRecordingDC {
public:
    using CRecordingDC::CRecordingDC;
    uint64_t m_nHash = 14695981039346656037ull;

protected:
    void DoText(int x, int y, const QString& str, QSize) override
    {
        Add(ITEM_TEXT, x, y);
        for (QChar c : str)
            Mix(c.unicode());
    }
    void DoLine(QPoint ptFrom, QPoint ptTo) override
    {
        Add(ITEM_LINE, ptFrom.x(), ptFrom.y());
        Add(ITEM_LINE, ptTo.x(), ptTo.y());
    }
    void DoPolyline(const QPoint* pts, int n) override { Points(ITEM_POLYLINE, pts, n); }
    void DoRectangle(int x1, int y1, int x2, int y2) override
    {
        Add(ITEM_RECTANGLE, x1, y1);
        Add(ITEM_RECTANGLE, x2, y2);
    }
    void DoFillSolidRect(int x1, int y1, int x2, int y2, QRgb rgb) override
    {
        Add(ITEM_FILL, x1, y1);
        Add(ITEM_FILL, x2, y2);
        Mix(rgb);
    }
    void DoPolygon(const QPoint* pts, int n) override { Points(ITEM_POLYGON, pts, n); }

private:
    void Mix(uint64_t n)
    {
        m_nHash = (m_nHash ^ n) * 1099511628211ull;
    }
    void Add(int nKind, int x, int y)
    {
        Mix(uint64_t(nKind) << 32 | m_state.pen.rgb);
        Mix(uint64_t(uint32_t(x)) << 32 | uint32_t(y));
    }
    void Points(int nKind, const QPoint* pts, int n)
    {
        Check(n >= 0);
        Mix(uint64_t(nKind) << 32 | uint32_t(n));
        for (int k = 0; k < n; ++k)
            Add(nKind, pts[k].x(), pts[k].y());
    }
};

// The graph drawn through the set's summary and with every record read
// must be the same drawing.
void CheckSummaryDrawsAsRecords(const CKVPCDoc& doc, const CViewState& st, bool bPrint, int nDpi)
{
    CPaintOptions opt = bPrint ? CPaintOptions::Print() : CPaintOptions::Screen();
    CHashingDC dcSummary(nDpi, nDpi, bPrint), dcRecords(nDpi, nDpi, bPrint);
    (void)DrawGraph(doc, st, dcSummary, opt);
    opt.traceDrawing = ETraceDrawing::ColumnsEveryRecord;
    (void)DrawGraph(doc, st, dcRecords, opt);
    Check(dcSummary.m_nHash == dcRecords.m_nHash);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    static QTemporaryDir* pDir = new QTemporaryDir;  // one folder for the whole run
    enum { FIXED = 42 };
    if (nSize < FIXED)
        return 0;
    const QString strSet = pDir->filePath(QStringLiteral("P.cvt"));
    const unsigned nChanges = std::min<unsigned>(pData[41], 8);
    const size_t nScript = std::min<size_t>(nSize - FIXED, size_t(nChanges) * 3);
    const uint8_t* pScript = pData + FIXED;
    const CPool pool{pData + FIXED + nScript, nSize - FIXED - nScript};

    CModel m;
    size_t nPoolPos = 0;
    MakeMembers(m, strSet, pData + 5, pool, nPoolPos);
    CKVPCDoc doc;
    if (doc.OnOpenDocument(strSet) != 1 || !doc.HasSet() || doc.RecordCount() == 0)
        return 0;

    // The view's state as the window sets it up for a newly opened set.
    const uint8_t byOptions = pData[0];
    const uint32_t nLast = doc.RecordCount() - 1;
    CViewState st;
    st.m_nViewMode = EViewMode::Graph;
    st.m_nPeriodMs = doc.PeriodMs();
    st.m_bValueCursor = (byOptions >> 5) & 1;
    (void)ReadRecordTime(doc, 0, &st.m_timeFirst);
    st.m_nRangeEnd[UNIT_POINTS] = nLast;
    const int64_t nFrom = int64_t(nLast) * (pData[1] | pData[2] << 8) / 65535;
    const int64_t nTo = int64_t(nLast) * (pData[3] | pData[4] << 8) / 65535;
    (void)RangeSetStart(doc, st, UNIT_POINTS, std::min(nFrom, nTo));
    (void)RangeSetEnd(doc, st, UNIT_POINTS, std::max(nFrom, nTo));
    st.m_nTimeUnit = std::min((byOptions >> 1) & 7, int(UNIT_SECONDS));
    st.m_nCursorPos[UNIT_POINTS] = nFrom;
    SetAxesFromData(doc, st);
    ReadLineSettings(st);
    AlignValueAxes(st);

    const bool bPrint = byOptions & 1;
    const int nDpi = kDpi[byOptions >> 6];
    st.m_bPrinting = bPrint;
    const CDocShape before(doc);
    CheckSummaryDrawsAsRecords(doc, st, bPrint, nDpi);
    for (unsigned n = 0; n < nChanges && 3 * n + 2 < nScript; ++n)
        ChangeMember(m, strSet, pScript[3 * n], uint32_t(pScript[3 * n + 1] | pScript[3 * n + 2] << 8), pool,
                     nPoolPos);
    // The summary follows members changed by anyone else.
    if (nChanges > 0)
        CheckSummaryDrawsAsRecords(doc, st, bPrint, nDpi);

    CPaintOptions opt = bPrint ? CPaintOptions::Print() : CPaintOptions::Screen();
    opt.traceDrawing = (byOptions & 0x10) ? ETraceDrawing::EverySegment : ETraceDrawing::Auto;
    {
        CHashingDC dc(nDpi, nDpi, bPrint);
        (void)DrawGraph(doc, st, dc, opt);
    }
    st.m_nViewMode = EViewMode::Table;
    for (uint32_t nTop : {0u, nLast / 2, nLast, nLast + 1}) {
        CHashingDC dc(nDpi, nDpi, bPrint);
        (void)DrawTableFrom(doc, nTop, st, dc, opt);
    }
    Check(CDocShape(doc) == before);
    return 0;
}
