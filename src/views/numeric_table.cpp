// The numeric table's scrolling: where a scroll code puts the top record,
// and which paging window holds it.
#include "views/numeric_table.h"

#include "views/view_keys.h"

uint32_t TableScrollTarget(int nCode, uint32_t nTop, uint32_t nCount, int nPos)
{
    const uint32_t T = nTop;
    const uint32_t N = nCount;
    switch (nCode) {
    case SB_LINEUP:
        return T > 0 ? T - 1 : 0;
    case SB_LINEDOWN:
        if (N <= 10)
            return T;
        return T + 1 <= N - 10 ? T + 1 : N - 10;
    case SB_PAGEUP:
        return T >= 15 ? T - 15 : 0;
    case SB_PAGEDOWN:
        if (N <= 10)
            return T;
        return T + 15 <= N - 10 ? T + 15 : N - 10;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
        // Everything of a set of ten records or fewer fits the table: the
        // thumb then leaves the top alone, like the line and page codes.
        if (N <= 10)
            return T;
        if (nPos < 0)
            nPos = 0;
        if (nPos > TABLE_SCROLL_SCALE)
            nPos = TABLE_SCROLL_SCALE;
        uint32_t n = uint32_t(uint64_t(N) * uint32_t(nPos) / TABLE_SCROLL_SCALE);
        return n <= N - 10 ? n : N - 10;
    }
    default:
        return T;
    }
}

uint32_t TableWindowFor(uint32_t nTop, uint32_t nWindowStart)
{
    if (nTop < nWindowStart || nTop - nWindowStart > 180)
        return nTop & ~uint32_t(127);
    return nWindowStart;
}
