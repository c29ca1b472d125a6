#include "views/graph_fit.h"

#include "platform/gui_draw_context.h"
#include "views/graph_painter.h"

#include <QImage>
#include <QPainter>
#include <algorithm>

QSize GraphPixelBound(int s, int nDpi)
{
    s = std::max(1, s);
    nDpi = std::max(1, nDpi);
    QImage probe(1, 1, QImage::Format_RGB32);
    QPainter painter(&probe);
    CPainterDC dc(painter, nDpi, nDpi, 0);
    dc.SelectFont(DcFont(QString::fromUtf8(DC_DEFAULT_FACE), GraphFontHeight(s)));
    const QSize sample = dc.GetTextExtent(QStringLiteral("123456"));
    const double u = sample.width() / 6.0, h = sample.height();
    // Value labels and caption left of the plot (17 digits), the end label
    // of the time axis or the cursor strip right of it, the channel labels
    // above and two lines of time labels and caption below.
    const double dRight = 17 * u + 50 * s + std::max(1.5 * u, 2.0 * s);
    const double dBottom = 4 * h + 30 * s + 3 * h;
    return QSize(int(dRight * nDpi / 1000) + 1, int(dBottom * nDpi / 1000) + 1);
}

int DisplaySizeToFit(QSize area, int nDpi)
{
    const auto fits = [&](int s) {
        const QSize b = GraphPixelBound(s, nDpi);
        return (area.width() <= 0 || b.width() <= area.width()) && (area.height() <= 0 || b.height() <= area.height());
    };
    if (!fits(FIT_SIZE_MIN))
        return FIT_SIZE_MIN;
    // The bound grows with s: the largest s that fits, by halving.
    int nLow = FIT_SIZE_MIN, nHigh = FIT_SIZE_MAX + 1;
    while (nHigh - nLow > 1) {
        const int nMid = (nLow + nHigh) / 2;
        if (fits(nMid))
            nLow = nMid;
        else
            nHigh = nMid;
    }
    return nLow;
}
