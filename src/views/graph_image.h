// The graph as the window shows it (screen colours, 96 dpi) as a picture of
// its own: a PNG image or a one-page PDF just large enough for the graph,
// with a white surround. Lines keep a width of their own (no hairlines).
#pragma once

#include <QImage>
#include <QRect>
#include <QString>

class CKVPCView;

constexpr int GRAPH_IMAGE_DPI = 96;
constexpr int GRAPH_IMAGE_MARGIN = 4;  // pixels

// The view's graph drawn as it stands (the view should be in graph mode with
// its display settled). The image holds everything drawn, and nothing more
// than a margin of GRAPH_IMAGE_MARGIN pixels around it.
QImage RenderGraphImage(CKVPCView& view);

enum { GRAPH_FILE_DONE = 1, GRAPH_FILE_CANNOT_WRITE = 0 };
// The same into a file: PNG when strPath ends in .png, PDF when it ends in
// .pdf (any case).
[[nodiscard]] int WriteGraphFile(CKVPCView& view, const QString& strPath);
