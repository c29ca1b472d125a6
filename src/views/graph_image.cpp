#include "views/graph_image.h"

#include "platform/gui_draw_context.h"
#include "views/graph_axes.h"
#include "views/graph_fit.h"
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
void DrawGraphAt(CKVPCView& view, QPainter& painter, QPoint ptOrigin, int nDpi)
{
    CPainterDC dc(painter, nDpi, nDpi, 0);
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

// The graph's picture and the pixel of the scratch image at which it starts.
QImage Render(CKVPCView& view, const CGraphImageOptions& opt, QPoint* pptOrigin)
{
    const int nDpi = std::max(1, opt.nDpi);
    const int nPad = std::max(1, 250 * nDpi / 1000);  // pixels: 250 logical units
    // Room for more than the graph covers: a long end label, a wide value.
    const QSize bound = GraphPixelBound(std::max(1, view.State().m_nDisplaySize), nDpi) * 1.3;
    QImage scratch(bound.width() + 2 * nPad, bound.height() + 2 * nPad, QImage::Format_RGB32);
    scratch.fill(kWhite);
    {
        // The window's own paint, moved nPad pixels in: the graph drawn once
        // from the display as it stands.
        QPainter painter(&scratch);
        CPainterDC dc(painter, nDpi, nDpi, 0);
        dc.SetPaperPens(1);
        dc.SetWindowOrg(-nPad * 1000 / nDpi, nPad * 1000 / nDpi);
        view.OnDraw(dc);
    }
    QRect rc = DrawnArea(scratch);
    if (rc.isEmpty())
        rc = QRect(nPad, nPad, 1, 1);
    rc.adjust(-GRAPH_IMAGE_MARGIN, -GRAPH_IMAGE_MARGIN, GRAPH_IMAGE_MARGIN, GRAPH_IMAGE_MARGIN);
    rc &= scratch.rect();
    // A picture of a given size: the drawn area at its top left, white beyond.
    if (opt.size.width() > 0)
        rc.setWidth(opt.size.width());
    if (opt.size.height() > 0)
        rc.setHeight(opt.size.height());
    *pptOrigin = QPoint(nPad, nPad) - rc.topLeft();
    if (scratch.rect().contains(rc))
        return scratch.copy(rc);
    QImage img(rc.size(), QImage::Format_RGB32);
    img.fill(kWhite);
    QPainter painter(&img);
    painter.drawImage(QPoint(0, 0), scratch.copy(rc & scratch.rect()));
    return img;
}

}  // namespace

QImage RenderGraphImage(CKVPCView& view, const CGraphImageOptions& opt)
{
    QPoint ptOrigin;
    return Render(view, opt, &ptOrigin);
}

int FitGraphImage(CKVPCView& view, const CGraphImageOptions& opt)
{
    CGraphImageOptions tight = opt;
    tight.size = QSize();
    const auto fits = [&](QSize size) {
        return (opt.size.width() <= 0 || size.width() <= opt.size.width()) &&
               (opt.size.height() <= 0 || size.height() <= opt.size.height());
    };
    int& s = view.State().m_nDisplaySize;
    // From the estimate of the geometry, then by the ratio of the picture
    // drawn (its size grows in proportion to s), then down until it fits.
    s = DisplaySizeToFit(opt.size, opt.nDpi);
    for (int nPass = 0; nPass < 2; ++nPass) {
        const QSize drawn = RenderGraphImage(view, tight).size();
        double dRatio = 1e9;
        if (opt.size.width() > 0)
            dRatio = std::min(dRatio, double(opt.size.width()) / std::max(1, drawn.width()));
        if (opt.size.height() > 0)
            dRatio = std::min(dRatio, double(opt.size.height()) / std::max(1, drawn.height()));
        const int sNext = std::clamp(int(s * dRatio), int(FIT_SIZE_MIN), int(FIT_SIZE_MAX));
        if (sNext == s)
            break;
        s = sNext;
    }
    while (s > FIT_SIZE_MIN && !fits(RenderGraphImage(view, tight).size()))
        s = std::max(int(FIT_SIZE_MIN), s - std::max(1, s / 100));
    return s;
}

int WriteGraphFile(CKVPCView& view, const QString& strPath, const CGraphImageOptions& opt)
{
    QPoint ptOrigin;
    const QImage img = Render(view, opt, &ptOrigin);
    const int nDpi = std::max(1, opt.nDpi);
    if (strPath.endsWith(QLatin1String(".png"), Qt::CaseInsensitive)) {
        QImage png = img;
        png.setDotsPerMeterX(int(nDpi / 0.0254 + 0.5));
        png.setDotsPerMeterY(int(nDpi / 0.0254 + 0.5));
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
        pdf.setResolution(nDpi);
        pdf.setPageLayout(QPageLayout(QPageSize(QSizeF(double(img.width()) / nDpi, double(img.height()) / nDpi),
                                                QPageSize::Inch, QString(), QPageSize::ExactMatch),
                                      QPageLayout::Portrait, QMarginsF()));
        QPainter painter;
        if (!painter.begin(&pdf)) {
            bOk = 0;
        } else {
            DrawGraphAt(view, painter, ptOrigin, nDpi);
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
