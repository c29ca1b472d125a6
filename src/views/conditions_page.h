// The printed conditions page: the first page of a table printout, listing
// under which conditions the set was measured (name, record count, period,
// start, device number, synchronisation) and one line per channel with its
// sensor and extremes. Drawn in logical units (0.001 inch, y upwards) at
// negative y below the top of the printable area.
#pragma once

class CDrawContext;
class CKVPCDoc;

// Where the page's lines went.
struct CConditionsPageLayout {
    int nLeft = 0;        // x of the lines (the heading stands 4·s further right)
    int nFontHeight = 0;  // character height, 2·s
    int nPitch = 0;       // distance between lines, 4·s
    int nFirstTop = 0;    // y of the heading
    int nLastTop = 0;     // y of the channel 8 line
    int nLines = 0;       // lines drawn
};

// Draws the page at display size nDisplaySize (percent) from the document's
// condition texts; the drawing context's state is left as it was.
CConditionsPageLayout DrawConditionsPage(const CKVPCDoc& doc, int nDisplaySize, CDrawContext& dc);
