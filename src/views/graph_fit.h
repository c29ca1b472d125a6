// The display size that makes the graph fill a given area: the window's
// client area when the view fits the window, an image of a given size for
// kvpc-cli plot. The graph keeps its proportions; its size grows with the
// display size (geometry and font alike).
#pragma once

#include <QSize>

// Display sizes a fit may choose (percent).
enum { FIT_SIZE_MIN = 50, FIT_SIZE_MAX = 1000 };

// Pixels at nDpi the graph of display size s covers from its origin: the
// plot with the value labels on its left, the cursor strip and the end label
// on its right, the time labels and the caption line below it.
QSize GraphPixelBound(int s, int nDpi);

// The largest display size in FIT_SIZE_MIN..FIT_SIZE_MAX whose graph fits
// into area at nDpi (a side <= 0 does not limit); FIT_SIZE_MIN when none does.
int DisplaySizeToFit(QSize area, int nDpi);
