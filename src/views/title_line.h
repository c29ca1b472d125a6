// The title line of a printed page, as a free painter.
//
//   CTitleLayout DrawTitleLine(const CKVPCDoc& doc, const CViewState& st, CDrawContext& dc,
//                              int nPage, int nLastPage);
//
// Draws "<model>、  <data name>" at (1000, -s) in the page font (height 2·s);
// in table mode (st.m_nViewMode == EViewMode::Table) the text " Page p／n" follows,
// pushed right with spaces so that it ends near the table's right edge (the
// table's digit width st.m_nSampleWidth / 6 and its column count). It
// changes nothing of the document or the state.
#pragma once

#include <QString>

class CDrawContext;
class CKVPCDoc;
struct CViewState;

struct CTitleLayout {
    QString strText;  // the whole line as drawn
    int nX = 0;
    int nY = 0;  // top of the line (negative, logical units)
    int nWidth = 0;
    int nHeight = 0;
};

// Character height of the printed pages' font at display size s.
inline int PageFontHeight(int s) { return 2 * s; }

CTitleLayout DrawTitleLine(const CKVPCDoc& doc, const CViewState& st, CDrawContext& dc, int nPage, int nLastPage);
