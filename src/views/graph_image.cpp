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

// Draws the graph onto the painter's device with logical (0, 0) at pixel
// ptOrigin.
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

// Where the graph drew: the bounding box of every pixel that is not white
// in a scratch image larger than any graph, or an empty rectangle.
QRect DrawnArea(const QImage& img)
{
    int l = img.width(), t = img.height(), r = -1, b = -1;
    for (int y = 0; y < img.height(); ++y) {
        const QRgb* p = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            if ((p[x] | 0xFF000000u) == kWhite)
                continue;
            l = std::min(l, x);
            r = std::max(r, x);
            t = std::min(t, y);
            b = std::max(b, y);
        }
    }
    return r < 0 ? QRect() : QRect(QPoint(l, t), QPoint(r, b));
}

// The graph's picture and the pixel of the scratch image at which it starts.
QImage Render(CKVPCView& view, QPoint* pptOrigin)
{
    // The graph spans about 80·s by 45·s logical units (plot, labels, the
    // caption line): the scratch image leaves room on every side.
    const int s = std::max(1, view.State().m_nDisplaySize);
    const int nPad = 100;
    QImage scratch(12 * s + 2 * nPad, 8 * s + 2 * nPad, QImage::Format_RGB32);
    scratch.fill(kWhite);
    {
        QPainter painter(&scratch);
        DrawGraphAt(view, painter, QPoint(nPad, nPad));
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
        return png.save(strPath, "PNG") ? GRAPH_FILE_DONE : GRAPH_FILE_CANNOT_WRITE;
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
