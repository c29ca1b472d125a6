#include "views/graph_image.h"

#include "platform/gui_draw_context.h"
#include "views/graph_axes.h"
#include "views/graph_painter.h"
#include "views/kvpc_view.h"

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace {

const QRgb kWhite = qRgb(255, 255, 255);

// Draws the graph of the settled display onto the painter's device with
// logical (0, 0) at pixel ptOrigin.
void DrawGraphAt(CKVPCView& view, QPainter& painter, QPoint ptOrigin)
{
    CPainterDC dc(painter, GRAPH_IMAGE_DPI, GRAPH_IMAGE_DPI, 0);
    dc.SetPaperPens(1);
    dc.SetViewportOrg(ptOrigin.x(), ptOrigin.y());
    // The state as the window draws it, with the profile's colours of now.
    CViewState st = view.State();
    ReadLineSettings(st);
    AlignValueAxes(st);
    DrawGraph(*view.GetDocument(), st, dc, CPaintOptions::Image());
}

// Where the graph drew: the bounding box of every pixel that is not white,
// or an empty rectangle.
QRect DrawnArea(const QImage& img)
{
    const int nWidth = img.width(), nHeight = img.height();
    int l = nWidth, t = nHeight, r = -1, b = -1;
    for (int y = 0; y < nHeight; ++y) {
        const QRgb* p = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        int x0 = 0;
        while (x0 < nWidth && (p[x0] | 0xFF000000u) == kWhite)
            ++x0;
        if (x0 == nWidth)
            continue;
        int x1 = nWidth - 1;
        while ((p[x1] | 0xFF000000u) == kWhite)
            --x1;
        l = std::min(l, x0);
        r = std::max(r, x1);
        t = std::min(t, y);
        b = y;
    }
    return r < 0 ? QRect() : QRect(QPoint(l, t), QPoint(r, b));
}

// Pixels the graph may cover, from the geometry of its font: the plot with
// the value labels on its left, the cursor strip and an end label on its
// right, the time labels and the caption line below it.
QSize GraphBound(int s)
{
    QImage probe(1, 1, QImage::Format_RGB32);
    QPainter painter(&probe);
    CPainterDC dc(painter, GRAPH_IMAGE_DPI, GRAPH_IMAGE_DPI, 0);
    dc.SelectFont(DcFont(QString::fromUtf8(DC_DEFAULT_FACE), GraphFontHeight(s)));
    const QSize sample = dc.GetTextExtent(QStringLiteral("123456"));
    const double u = sample.width() / 6.0, h = sample.height();
    const double dRight = 17 * u + 50 * s + 2 * s + 24 * u;
    const double dBottom = 4 * h + 30 * s + 4 * h;
    return QSize(int(dRight * GRAPH_IMAGE_DPI / 1000) + 1, int(dBottom * GRAPH_IMAGE_DPI / 1000) + 1);
}

// The graph's picture and the pixel of the scratch image at which it starts.
QImage Render(CKVPCView& view, QPoint* pptOrigin)
{
    const int nPad = 24;  // pixels: 250 logical units
    const QSize bound = GraphBound(std::max(1, view.State().m_nDisplaySize));
    QImage scratch(bound.width() + 2 * nPad, bound.height() + 2 * nPad, QImage::Format_RGB32);
    scratch.fill(kWhite);
    {
        // The window's own paint, moved nPad pixels in: whatever the display
        // was asked for is done, and the graph is drawn once.
        QPainter painter(&scratch);
        CPainterDC dc(painter, GRAPH_IMAGE_DPI, GRAPH_IMAGE_DPI, 0);
        dc.SetPaperPens(1);
        dc.SetWindowOrg(-nPad * 1000 / GRAPH_IMAGE_DPI, nPad * 1000 / GRAPH_IMAGE_DPI);
        view.OnDraw(dc);
    }
    QRect rc = DrawnArea(scratch);
    if (rc.isEmpty())
        rc = QRect(nPad, nPad, 1, 1);
    rc.adjust(-GRAPH_IMAGE_MARGIN, -GRAPH_IMAGE_MARGIN, GRAPH_IMAGE_MARGIN, GRAPH_IMAGE_MARGIN);
    rc &= scratch.rect();
    *pptOrigin = QPoint(nPad, nPad) - rc.topLeft();
    return scratch.copy(rc);
}

}  // namespace

QImage RenderGraphImage(CKVPCView& view)
{
    QPoint ptOrigin;
    return Render(view, &ptOrigin);
}

int WriteGraphFile(CKVPCView& view, const QString& strPath)
{
    QPoint ptOrigin;
    const QImage img = Render(view, &ptOrigin);
    if (strPath.endsWith(QLatin1String(".png"), Qt::CaseInsensitive)) {
        QImage png = img;
        png.setDotsPerMeterX(int(GRAPH_IMAGE_DPI / 0.0254 + 0.5));
        png.setDotsPerMeterY(int(GRAPH_IMAGE_DPI / 0.0254 + 0.5));
        // Quality 80 is zlib's fastest level: a graph is mostly flat colour.
        return png.save(strPath, "PNG", 80) ? GRAPH_FILE_DONE : GRAPH_FILE_CANNOT_WRITE;
    }
    // A PDF page of the image's size, drawn as vectors at the same resolution.
    QFile file(strPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return GRAPH_FILE_CANNOT_WRITE;
    int bOk = 1;
    {
        QPdfWriter pdf(&file);
        pdf.setResolution(GRAPH_IMAGE_DPI);
        pdf.setPageLayout(QPageLayout(QPageSize(QSizeF(double(img.width()) / GRAPH_IMAGE_DPI,
                                                       double(img.height()) / GRAPH_IMAGE_DPI),
                                                QPageSize::Inch, QString(), QPageSize::ExactMatch),
                                      QPageLayout::Portrait, QMarginsF()));
        QPainter painter;
        if (!painter.begin(&pdf)) {
            bOk = 0;
        } else {
            DrawGraphAt(view, painter, ptOrigin);
            bOk = painter.end();
        }
    }
    file.close();
    if (!bOk || file.error() != QFileDevice::NoError) {
        file.remove();
        return GRAPH_FILE_CANNOT_WRITE;
    }
    return GRAPH_FILE_DONE;
}
