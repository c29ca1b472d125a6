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

// Draws the page at display size nDisplaySize (percent). Uses the document's
// condition texts (its text buffer m_strText is their scratch space); the
// set, its windows and the drawing context's state are left as they were.
CConditionsPageLayout DrawConditionsPage(CKVPCDoc& doc, int nDisplaySize, CDrawContext& dc);
