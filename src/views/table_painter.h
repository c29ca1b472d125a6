// The numeric table as a free painter, and the hit test of its cells.
//
//   CTableLayout DrawTable(const CKVPCDoc& doc, const CViewState& st, CDrawContext& dc,
//                          const CPaintOptions& opt = CPaintOptions::Screen());
//
// Draws the table at the context's current viewport origin: the header row,
// rows of records from doc.TopRecord() (16 on screen, 50 when
// st.m_bPrinting), the columns m_nFirstColumn..m_nLastColumn, the selected
// cell with st.m_strEdit (screen only), the samples opt.pEdited marks in
// their own text colour. The records are read from the set
// through a record cursor of its own; a time or sample that cannot be read
// is a blank cell. The layout it returns carries the text sample measured
// in the table font and the resolution, for the hit test.
#pragma once

#include "views/numeric_table.h"
#include "views/paint_options.h"
#include "views/view_state.h"

#include <QPoint>
#include <cstdint>

class CDrawContext;
class CKVPCDoc;

struct CTableLayout : CPaintedLayout {
    int nColumns = 8;  // K
    int nRows = TABLE_SCREEN_ROWS;

    CTableGeometry Geometry() const
    {
        return CTableGeometry(nDisplaySize, nSampleWidth, nSampleHeight, nColumns, nRows);
    }
};

CTableLayout DrawTable(const CKVPCDoc& doc, const CViewState& st, CDrawContext& dc,
                       const CPaintOptions& opt = CPaintOptions::Screen());
// The same with nTopRecord in the first row (the pages of a printout).
CTableLayout DrawTableFrom(const CKVPCDoc& doc, uint32_t nTopRecord, const CViewState& st, CDrawContext& dc,
                           const CPaintOptions& opt = CPaintOptions::Screen());

// Results of TableCellAt.
enum { TABLE_OUTSIDE = -1, TABLE_NO_CELL = 0, TABLE_CELL = 1 };

// The data cell under a client pixel of the drawn table: TABLE_CELL with
// column 1..K and row 1..16, TABLE_NO_CELL inside the data area but on no
// cell, TABLE_OUTSIDE elsewhere.
int TableCellAt(const CTableLayout& layout, QPoint ptPixel, int* pnColumn, int* pnRow);
