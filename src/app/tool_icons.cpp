/*
 * Draws the toolbar and application icons as shapes with QPainter, so they can be made at whatever
 * size Qt asks for. ToolIcon and AppIcon put a CShapeIconEngine, which holds nothing but a design
 * number, into a QIcon. Qt then calls paint, pixmap or scaledPixmap, and all three go through
 * Render, which fits the design's grid to the pixmap, calls PaintApp or PaintTool and greys the
 * result for disabled icons.
 */
#include "app/tool_icons.h"

#include "views/command_ids.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// Shares m_nDesign with the command ids, so no command that has an icon may have the value 1.
enum { ICON_APP = 1 };

// Paints one design into a 16 × 15 grid scaled to the target rectangle.
class CShapeIconEngine : public QIconEngine {
public:
    explicit CShapeIconEngine(int nDesign) : m_nDesign(nDesign) {}

    void paint(QPainter* p, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        // Through a pixmap at the device's resolution, so that greying never
        // touches what lies around the icon.
        const qreal dpr = p->device() ? p->device()->devicePixelRatioF() : 1.0;
        // Rendered in device pixels and then marked with the ratio: a 16 × 15 rectangle at ratio 2
        // gives a 32 × 30 pixmap that is still drawn 16 × 15 large. The state is not used, so a
        // checked button shows the same picture.
        QPixmap pm = Render(QSize(qRound(rect.width() * dpr), qRound(rect.height() * dpr)), mode);
        pm.setDevicePixelRatio(dpr);
        p->drawPixmap(rect.topLeft(), pm);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return Render(size, mode);
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        QPixmap pm = Render(QSize(qRound(size.width() * scale), qRound(size.height() * scale)), mode);
        pm.setDevicePixelRatio(scale);
        return pm;
    }

    // Shapes can be drawn at any size, so the requested one is always available.
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }

    // The design number is the engine's whole state, so a new engine with the same number is a
    // full copy.
    QIconEngine* clone() const override { return new CShapeIconEngine(m_nDesign); }

private:
    QPixmap Render(const QSize& size, QIcon::Mode mode) const
    {
        // A painter cannot work on a null pixmap, so an empty size becomes one pixel.
        QPixmap pm(size.isEmpty() ? QSize(1, 1) : size);
        // A new pixmap has undefined content, and the greying below relies on the alpha being 0
        // outside the shapes.
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing, true);
        const double nW = m_nDesign == ICON_APP ? 32.0 : 16.0;
        const double nH = m_nDesign == ICON_APP ? 32.0 : 15.0;
        // The smaller factor keeps the proportions and the rest is split evenly. A tool design in
        // 32 × 32 pixels gets min(2, 2.13) = 2, is 30 high and starts 1 pixel down. The shift
        // comes before the scaling, so it is counted in pixels.
        const double k = std::min(pm.width() / nW, pm.height() / nH);
        p.translate((pm.width() - nW * k) / 2, (pm.height() - nH * k) / 2);
        p.scale(k, k);
        if (m_nDesign == ICON_APP)
            PaintApp(p);
        else
            PaintTool(p);
        if (mode == QIcon::Disabled) {
            // Greyed: the shapes fade to a light grey.
            p.resetTransform();
            // SourceAtop colours only where something has been painted, so the background stays
            // transparent. The transform was reset because pm.rect() is in pixels. An alpha of 210
            // out of 255 leaves a little under a fifth of the original colour.
            p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
            p.fillRect(pm.rect(), QColor(170, 170, 170, 210));
        }
        return pm;
    }

    static QPen Pen(QColor c, double w = 1.0)
    {
        // The width is in grid units and grows with the icon: 1.0 is drawn 2 pixels wide at scale
        // 2.
        QPen pen(c, w);
        pen.setJoinStyle(Qt::RoundJoin);
        pen.setCapStyle(Qt::RoundCap);
        return pen;
    }

    // Uses the 32 × 32 grid. Later shapes cover earlier ones, so the order of the calls matters
    // here and in PaintTool.
    void PaintApp(QPainter& p) const
    {
        // Logger body.
        p.setPen(Pen(QColor(20, 50, 110), 1.5));
        p.setBrush(QColor(50, 100, 190));
        p.drawRoundedRect(QRectF(2, 4, 28, 25), 4, 4);
        // Display with a trace.
        p.setPen(Pen(QColor(10, 30, 60)));
        p.setBrush(QColor(15, 25, 35));
        p.drawRect(QRectF(6, 8, 16, 11));
        p.setPen(Pen(QColor(90, 240, 120), 1.4));
        const QPointF trace[] = {{7, 16}, {10, 13}, {13, 15}, {16, 10}, {19, 12}, {21, 11}};
        // The count must match the number of points in the array; the same holds for the other
        // polylines.
        p.drawPolyline(trace, 6);
        // Thermometer.
        p.setPen(Pen(QColor(110, 20, 20), 1.0));
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(24.5, 6, 4, 17), 2, 2);
        p.setBrush(QColor(220, 30, 30));
        // Painted after the tube so that the bulb covers its lower end.
        p.drawEllipse(QPointF(26.5, 24.5), 3.2, 3.2);
        // Without an outline the red column, which ends inside the bulb, merges with it. The keys
        // below are drawn without outlines too, as this pen stays set.
        p.setPen(Qt::NoPen);
        p.drawRect(QRectF(25.6, 12, 1.8, 11));
        // Keys.
        p.setBrush(QColor(230, 230, 235));
        p.drawRect(QRectF(6, 22, 4, 3));
        p.drawRect(QRectF(12, 22, 4, 3));
        p.drawRect(QRectF(18, 22, 4, 3));
    }

    // Uses the 16 × 15 grid. Many edges lie on half units because a pen of width 1 centred on 1.5
    // covers exactly 1 to 2, which keeps lines sharp at scale 1 despite antialiasing. Each case
    // sets its own pens and brushes, as Render starts with a fresh painter.
    void PaintTool(QPainter& p) const
    {
        const QColor ink(40, 40, 40);
        switch (m_nDesign) {
        case ID_FILE_OPEN: {
            p.setPen(Pen(QColor(140, 100, 10)));
            p.setBrush(QColor(240, 200, 80));
            p.drawRect(QRectF(1.5, 3.5, 11, 9));
            p.drawRect(QRectF(1.5, 2.5, 4, 1));
            QPainterPath flap;
            flap.moveTo(3.5, 6.5);
            // The top edge reaches further right than the bottom one, so the front of the folder
            // leans open over its back.
            flap.lineTo(15, 6.5);
            flap.lineTo(12.5, 12.5);
            flap.lineTo(1.5, 12.5);
            flap.closeSubpath();
            p.setBrush(QColor(252, 226, 130));
            p.drawPath(flap);
            break;
        }
        case ID_FILE_SAVE_AS: {
            p.setPen(Pen(QColor(20, 40, 110)));
            p.setBrush(QColor(60, 100, 200));
            p.drawRoundedRect(QRectF(1.5, 1.5, 12, 12), 1, 1);
            p.setBrush(Qt::white);
            p.drawRect(QRectF(4, 1.5, 7, 4.5));
            p.setBrush(QColor(200, 200, 210));
            p.drawRect(QRectF(4, 9, 7, 4.5));
            // The pencil of "another name".
            p.setPen(Pen(QColor(120, 60, 0), 1.6));
            p.drawLine(QPointF(10.5, 13), QPointF(15, 8.5));
            break;
        }
        case ID_FILE_PRINT: {
            p.setPen(Pen(ink));
            p.setBrush(Qt::white);
            p.drawRect(QRectF(4.5, 1.5, 7, 5));
            p.setBrush(QColor(170, 170, 175));
            // Drawn between the two sheets: it hides the foot of the upper one, which seems to go
            // in behind, while the lower one lies over its front.
            p.drawRoundedRect(QRectF(1.5, 5.5, 13, 6), 1, 1);
            p.setBrush(Qt::white);
            p.drawRect(QRectF(4.5, 9.5, 7, 4));
            p.setPen(Pen(QColor(40, 170, 60), 1.2));
            // A point takes the shape of the pen's round cap, here a dot 1.2 units across.
            p.drawPoint(QPointF(12.5, 7.5));
            break;
        }
        case ID_NUMERIC_TABLE: {
            p.setPen(Pen(ink, 0.8));
            p.setBrush(Qt::white);
            p.drawRect(QRectF(1.5, 1.5, 13, 12));
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(192, 192, 192));
            p.drawRect(QRectF(2, 2, 12, 3));
            p.drawRect(QRectF(2, 2, 3, 11.5));
            p.setPen(Pen(ink, 0.8));
            p.setBrush(Qt::NoBrush);
            // The frame is drawn a second time because the grey column reaches down to 13.5, onto
            // the bottom line. It needs an empty brush, or it would wipe out the grey.
            p.drawRect(QRectF(1.5, 1.5, 13, 12));
            // The first line in each direction, at 5, runs along the edge of the grey headings.
            for (double y : {5.0, 8.0, 11.0})
                p.drawLine(QPointF(1.5, y), QPointF(14.5, y));
            for (double x : {5.0, 10.0})
                p.drawLine(QPointF(x, 1.5), QPointF(x, 13.5));
            break;
        }
        case ID_GRAPH_ALL:
        case ID_GRAPH_RANGE: {
            p.setPen(Pen(ink));
            p.setBrush(QColor(20, 20, 20));
            p.drawRect(QRectF(1.5, 1.5, 13, 12));
            p.setPen(Pen(QColor(255, 255, 255), 1.1));
            // Y grows downwards, so the point at 4 is the peak of the curve.
            const QPointF a[] = {{2.5, 10}, {5, 7}, {8, 9}, {11, 4}, {14, 6}};
            p.drawPolyline(a, 5);
            p.setPen(Pen(QColor(255, 80, 80), 1.1));
            const QPointF b[] = {{2.5, 12}, {5, 11}, {8, 12}, {11, 9}, {14, 10}};
            p.drawPolyline(b, 5);
            // Both graph commands share the picture; the range one adds a dashed selection frame.
            // The brush must be empty here, as the dark one set above would cover the curves.
            if (m_nDesign == ID_GRAPH_RANGE) {
                QPen pen(QColor(250, 220, 60), 1.0, Qt::DashLine);
                p.setPen(pen);
                p.setBrush(Qt::NoBrush);
                p.drawRect(QRectF(6, 3, 6, 7));
            }
            break;
        }
        case ID_LOGGER_SETUP: {
            p.setPen(Pen(QColor(110, 80, 30)));
            p.setBrush(QColor(205, 160, 90));
            p.drawRoundedRect(QRectF(2.5, 1.5, 11, 13), 1, 1);
            p.setBrush(Qt::white);
            p.drawRect(QRectF(4, 3, 8, 10.5));
            p.setPen(Pen(ink, 0.8));
            for (double y : {5.5, 8.0, 10.5})
                p.drawLine(QPointF(7, y), QPointF(11, y));
            p.setPen(Pen(QColor(20, 140, 40), 1.1));
            // The same three heights as the text lines, so each line gets its tick. At 5.5 it runs
            // from (4.8, 5.5) down to (5.5, 6.2) and up to (6.4, 4.7).
            for (double y : {5.5, 8.0, 10.5}) {
                p.drawLine(QPointF(4.8, y), QPointF(5.5, y + 0.7));
                p.drawLine(QPointF(5.5, y + 0.7), QPointF(6.4, y - 0.8));
            }
            break;
        }
        case ID_LOGGER_READ: {
            p.setPen(Pen(QColor(20, 50, 110)));
            p.setBrush(QColor(60, 110, 200));
            p.drawRoundedRect(QRectF(1.5, 1.5, 8, 8), 1.5, 1.5);
            p.setBrush(QColor(20, 30, 40));
            p.drawRect(QRectF(3, 3, 5, 3));
            // Arrow out of the logger onto the disk.
            p.setPen(Pen(QColor(20, 130, 40), 1.6));
            p.drawLine(QPointF(11.5, 2), QPointF(11.5, 9));
            // Both strokes of the arrowhead meet at (11.5, 9.5), just above the slab that begins
            // at 11.
            p.drawLine(QPointF(9.5, 7), QPointF(11.5, 9.5));
            p.drawLine(QPointF(13.5, 7), QPointF(11.5, 9.5));
            p.setPen(Pen(ink));
            p.setBrush(QColor(200, 200, 205));
            p.drawRect(QRectF(1.5, 11, 13, 3));
            break;
        }
        case ID_MONITOR: {
            p.setPen(Pen(ink));
            p.setBrush(QColor(180, 180, 185));
            p.drawRoundedRect(QRectF(1.5, 1.5, 13, 10), 1, 1);
            p.setBrush(QColor(10, 20, 10));
            p.drawRect(QRectF(3, 3, 10, 7));
            p.setPen(Pen(QColor(90, 240, 110), 1.0));
            // All points lie inside the screen drawn before, x 3 to 13 and y 3 to 10; keep new
            // ones within it.
            const QPointF t[] = {{3.5, 8}, {5.5, 8}, {6.5, 4}, {7.5, 9}, {8.5, 6}, {12.5, 6}};
            p.drawPolyline(t, 6);
            p.setPen(Pen(ink));
            p.drawLine(QPointF(8, 11.5), QPointF(8, 13.5));
            p.drawLine(QPointF(5, 13.5), QPointF(11, 13.5));
            break;
        }
        case ID_TEXT_EXPORT: {
            QPainterPath page;
            page.moveTo(2.5, 1.5);
            page.lineTo(9.5, 1.5);
            // Cuts the top right corner off the page as a slanted edge.
            page.lineTo(12.5, 4.5);
            page.lineTo(12.5, 13.5);
            page.lineTo(2.5, 13.5);
            page.closeSubpath();
            p.setPen(Pen(ink));
            p.setBrush(Qt::white);
            p.drawPath(page);
            p.setPen(Pen(QColor(90, 90, 90), 0.8));
            // The line at 5 ends at 8.5 to stay clear of the cut corner; those from 7 down run on
            // to 11.
            for (double y : {5.0, 7.0, 9.0, 11.0})
                p.drawLine(QPointF(4, y), QPointF(y > 6 ? 11 : 8.5, y));
            p.setPen(Pen(QColor(20, 130, 40), 1.5));
            // Starts on the page and ends at 15, past its right edge at 12.5, so it must be drawn
            // after the page.
            p.drawLine(QPointF(10, 11), QPointF(15, 11));
            p.drawLine(QPointF(13, 9), QPointF(15, 11));
            p.drawLine(QPointF(13, 13), QPointF(15, 11));
            break;
        }
        case ID_APP_ABOUT: {
            p.setPen(Pen(QColor(20, 60, 140)));
            p.setBrush(QColor(50, 110, 210));
            p.drawEllipse(QRectF(1.5, 1, 13, 13));
            p.setPen(Pen(Qt::white, 2.0));
            // The round cap of the 2.0 pen makes the dot of the "i", with the line below as its
            // stem.
            p.drawPoint(QPointF(8, 4.3));
            p.drawLine(QPointF(8, 7), QPointF(8, 11));
            break;
        }
        case ID_CONTEXT_HELP: {
            QPainterPath arrow;
            arrow.moveTo(1.5, 1.5);
            arrow.lineTo(1.5, 11.5);
            arrow.lineTo(4, 9);
            arrow.lineTo(6, 13);
            arrow.lineTo(7.5, 12.2);
            arrow.lineTo(5.6, 8.4);
            arrow.lineTo(8.8, 8.4);
            // Joins the last point to the first, so the pointer's outline has no gap.
            arrow.closeSubpath();
            p.setPen(Pen(Qt::black));
            p.setBrush(Qt::white);
            p.drawPath(arrow);
            QFont font;
            // In grid units like everything else, because the painter is scaled: at scale 2 the
            // letter is 18 pixels high.
            font.setPixelSize(9);
            font.setBold(true);
            p.setFont(font);
            // Text takes its colour from the pen, not from the brush.
            p.setPen(QColor(20, 60, 160));
            p.drawText(QRectF(8.5, 0, 7.5, 10), Qt::AlignCenter, QStringLiteral("?"));
            break;
        }
        default:
            break;
        }
    }

    int m_nDesign;
};

}  // namespace

QIcon ToolIcon(int nId)
{
    // Keep this list in step with the cases of PaintTool. An id added only here gets a fully
    // transparent icon, and one added only there is never drawn. Other commands get a null icon,
    // which AddCommand sets without a test.
    switch (nId) {
    case ID_FILE_OPEN:
    case ID_FILE_SAVE_AS:
    case ID_FILE_PRINT:
    case ID_NUMERIC_TABLE:
    case ID_GRAPH_ALL:
    case ID_GRAPH_RANGE:
    case ID_LOGGER_SETUP:
    case ID_LOGGER_READ:
    case ID_MONITOR:
    case ID_TEXT_EXPORT:
    case ID_APP_ABOUT:
    case ID_CONTEXT_HELP:
        // The QIcon takes ownership of the engine and deletes it, so nothing is freed here.
        return QIcon(new CShapeIconEngine(nId));
    default:
        return QIcon();
    }
}

QIcon AppIcon()
{
    return QIcon(new CShapeIconEngine(ICON_APP));
}
