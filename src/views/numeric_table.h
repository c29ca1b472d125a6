// Geometry of the numeric table, in logical units (0.001 inch), as distances
// below the top edge (the table is drawn at negative y). Everything scales
// with the display size s; u and h are the width of one digit and the height
// of "123456" in the table font.
#pragma once

#include <cstdint>

enum { TABLE_SCREEN_ROWS = 17, TABLE_PRINT_ROWS = 51, TABLE_SCROLL_SCALE = 450 };

// v + 0.5 truncated towards zero.
inline int Rnd(double v) { return int(v + 0.5); }

// Character height of the table font at display size s.
inline int TableFontHeight(int s) { return 140 * s / 100; }

struct CTableGeometry {
    double s = 100;  // display size in percent
    double u = 0;    // digit width
    double h = 0;    // height of the text sample
    double m = 0;    // margin
    double R = 0;    // row pitch
    int nColumns = 8;  // K: shown channel columns
    int nRows = TABLE_SCREEN_ROWS;

    // nSampleWidth, nSampleHeight: extent of "123456" in the table font.
    CTableGeometry(int nDisplaySize, int nSampleWidth, int nSampleHeight, int nColumnCount, int nRowCount)
        : s(nDisplaySize), u(nSampleWidth / 6.0), h(nSampleHeight), m(0.75 * nDisplaySize),
          R(nSampleHeight + 0.6 * nDisplaySize), nColumns(nColumnCount), nRows(nRowCount)
    {
    }
    int Left() const { return Rnd(m); }
    int Top() const { return Rnd(m); }
    int Right() const { return Rnd((7 * nColumns + 26) * u + m); }
    // Line k (1..rows); line 0 is the top.
    int Line(int k) const { return k == 0 ? Top() : Rnd(k * R + 0.45 * s + m); }
    int Bottom() const { return Line(nRows); }
    int NumberColumnRight() const { return Rnd(7 * u + m); }
    // Left edge of channel column k (1..K+1 gives the grid lines).
    int ColumnLeft(int k) const { return Rnd((7 * k + 19) * u + m); }
    int HeaderTextTop() const { return Rnd(0.6 * s + m); }
    int RowTextTop(int j) const { return Rnd(j * R + 2 * m); }
    int NumberTextX() const { return Rnd(m + u / 2); }
    int TimeTextX() const { return Rnd(7 * u + m + u / 2); }
    // x of the text of channel column k (1..K), truncated as drawn.
    int CellTextX(int k) const { return int(26 * u + m + u / 2 + (k - 1) * 7 * u); }
    int HeaderLabelX(int k) const { return Rnd((7 * k + 19) * u + m + u / 2); }
    // The selected cell's box and text.
    int CellWidth() const { return Rnd(7 * u); }
    int RowHeight() const { return Rnd(R); }
    int EditTextX(int nSelColumn) const { return ColumnLeft(nSelColumn) + Rnd(u / 2); }
    int EditTextTop(int nSelRow) const { return int(Line(nSelRow) + 0.3 * s); }
};

// The new top record for a vertical scroll code (T the top, N the record
// count, nPos the thumb position on the 0..450 scale).
uint32_t TableScrollTarget(int nCode, uint32_t nTop, uint32_t nCount, int nPos);
// The window start that holds top record nTop, given the current start: the
// start itself while nTop lies within it and at most 180 records above it,
// else nTop truncated to a multiple of 128.
uint32_t TableWindowFor(uint32_t nTop, uint32_t nWindowStart);
