// The graph as the window shows it (screen colours, 96 dpi unless asked
// otherwise) as a picture of its own: a PNG image or a one-page PDF just
// large enough for the graph, with a white surround, or of a given size with
// the graph at its top left. Lines keep a width of their own (no hairlines).
#pragma once

#include <QImage>
#include <QRect>
#include <QString>

class CKVPCView;

constexpr int GRAPH_IMAGE_DPI = 96;
constexpr int GRAPH_IMAGE_MARGIN = 4;  // pixels

struct CGraphImageOptions {
    int nDpi = GRAPH_IMAGE_DPI;
    // The picture's size in pixels; a side <= 0: as large as the graph.
    QSize size;
};

// The view painted as its window paints it, in graph mode: the display
// first does whatever it was asked for (a new graph, a redraw), then the
// graph is drawn once. The image holds everything drawn, and nothing more
// than a margin of GRAPH_IMAGE_MARGIN pixels around it.
QImage RenderGraphImage(CKVPCView& view, const CGraphImageOptions& opt = {});

// Sets the view's display size to the largest whose picture (as
// RenderGraphImage crops it) fits opt.size at opt.nDpi; returns it.
int FitGraphImage(CKVPCView& view, const CGraphImageOptions& opt);

enum { GRAPH_FILE_DONE = 1, GRAPH_FILE_CANNOT_WRITE = 0 };
// The same into a file: PNG when strPath ends in .png, PDF when it ends in
// .pdf (any case; the page is drawn a second time, as vectors).
[[nodiscard]] int WriteGraphFile(CKVPCView& view, const QString& strPath, const CGraphImageOptions& opt = {});
