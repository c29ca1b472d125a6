/*
 * Drawing calls arrive in thousandths of an inch with y upwards and end either as device pixels on
 * a QPainter or as entries in a list. The public methods change m_state or check and translate
 * their input, then pass on to a virtual Do method. Changes that the painter has to know about at
 * once go through StateChanged; colours, background mode and font are read from m_state when
 * something is drawn. When printing, text may wait in a pending glyph run, so other drawing must
 * flush that run before it touches the painter, or the stacking order would change.
 */
#include "platform/gui_draw_context.h"

#include "platform/gui_glyph_cache.h"
#include "platform/translation.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>
#include <QPolygon>
#include <algorithm>
#include <cmath>
#include <cstdint>

const char* const DC_DEFAULT_FACE = "ＭＳ ゴシック";

namespace {

// a * b / c rounded half away from zero, in 64 bits.
int MulDivRound(int a, int b, int c)
{
    // A zero divisor gives 0 instead of a crash.
    if (c == 0)
        return 0;
    int64_t n = int64_t(a) * b;
    // Half the divisor is added away from zero because integer division truncates towards it: 10
    // units at 96 dpi are 960, then 1460 / 1000 = 1, and -10 units give -1 in the same way.
    int64_t q = (n >= 0 ? n + c / 2 : n - c / 2) / c;
    return int(q);
}

// In device pixels, so the logical size depends on the resolution: 160 units at 100 dpi, 167 at 96
// dpi.
const int DEFAULT_FONT_PIXELS = 16;
// Thinnest paper pen: 1/300 inch in logical units (rounded up).
const int PAPER_PEN_MIN = 4;

}  // namespace

void RegisterFontSubstitutes()
{
    // Substitutes apply to fonts resolved afterwards, which is why the CPainterDC constructor
    // calls this before it creates a QFont.
    static int s_bDone = 0;
    if (s_bDone)
        return;
    s_bDone = 1;
    QFont::insertSubstitution(QString::fromUtf8(DC_DEFAULT_FACE), QStringLiteral("IPAGothic"));
    QFont::insertSubstitution(QStringLiteral("MS Gothic"), QStringLiteral("IPAGothic"));
}

// ---------------------------------------------------------------------------
// CDrawContext

CDrawContext::CDrawContext(int nDpiX, int nDpiY, int bPrinting)
    : m_nDpiX(nDpiX > 0 ? nDpiX : 96), m_nDpiY(nDpiY > 0 ? nDpiY : 96), m_bPrinting(bPrinting),
      m_bPaperPens(bPrinting != 0)
{
    m_state.font.strFace = QString::fromUtf8(DC_DEFAULT_FACE);
}

// The window origin is subtracted in logical units, the result scaled and y negated, and the
// viewport origin added in pixels. With window origin (-800, 350) at 100 dpi, logical (0, 0) gives
// d = (800, -350) and lands on pixel (80, 35).
QPoint CDrawContext::LPtoDP(QPoint pt) const
{
    const QPoint d = pt - m_state.ptWindowOrg;
    return QPoint(m_state.ptViewportOrg.x() + MulDivRound(d.x(), m_nDpiX, 1000),
                  m_state.ptViewportOrg.y() + MulDivRound(-d.y(), m_nDpiY, 1000));
}

// Undoes the steps of LPtoDP in reverse order. Rounding makes the way from logical to pixel and
// back inexact: at 96 dpi logical 5 falls on pixel 0 and comes back as 0. The constructor replaces
// resolutions of 0 or less by 96, so the divisors are positive.
QPoint CDrawContext::DPtoLP(QPoint pt) const
{
    return QPoint(MulDivRound(pt.x() - m_state.ptViewportOrg.x(), 1000, m_nDpiX),
                  -MulDivRound(pt.y() - m_state.ptViewportOrg.y(), 1000, m_nDpiY)) +
           m_state.ptWindowOrg;
}

int CDrawContext::LengthToPixels(int nLogical, int bVertical) const
{
    int n = MulDivRound(nLogical, bVertical ? m_nDpiY : m_nDpiX, 1000);
    // A short length must not vanish: 4 units at 96 dpi round to 0 and become 1. Zero and negative
    // lengths keep their rounded value.
    if (nLogical > 0 && n < 1)
        n = 1;
    return n;
}

int CDrawContext::FontPixelHeight() const
{
    if (m_state.font.nHeight == 0)
        return DEFAULT_FONT_PIXELS;
    // The sign of the height is ignored, and a tiny font still counts as one pixel.
    return std::max(1, MulDivRound(std::abs(m_state.font.nHeight), m_nDpiY, 1000));
}

CDcPen CDrawContext::SelectPen(const CDcPen& pen)
{
    CDcPen old = m_state.pen;
    m_state.pen = pen;
    // The new pen is already stored when the hook runs. CPainterDC may flush waiting text there,
    // which works because the run carries its own font and colour.
    StateChanged();
    return old;
}

CDcBrush CDrawContext::SelectBrush(const CDcBrush& brush)
{
    CDcBrush old = m_state.brush;
    m_state.brush = brush;
    StateChanged();
    return old;
}

CDcFont CDrawContext::SelectFont(const CDcFont& font)
{
    CDcFont old = m_state.font;
    m_state.font = font;
    StateChanged();
    return old;
}

// No StateChanged is needed: the colour is read when text is drawn, and QueueText starts a new run
// when it differs from the pending one.
QRgb CDrawContext::SetTextColor(QRgb rgb)
{
    QRgb old = m_state.rgbText;
    m_state.rgbText = rgb;
    return old;
}

QRgb CDrawContext::SetBkColor(QRgb rgb)
{
    QRgb old = m_state.rgbBk;
    m_state.rgbBk = rgb;
    return old;
}

int CDrawContext::SetBkMode(int nMode)
{
    int old = m_state.nBkMode;
    // Every value other than BK_TRANSPARENT counts as opaque.
    m_state.nBkMode = nMode == BK_TRANSPARENT ? BK_TRANSPARENT : BK_OPAQUE;
    return old;
}

int CDrawContext::SetROP2(int nRop)
{
    int old = m_state.nRop;
    // Every value other than ROP_INVERT counts as copy.
    m_state.nRop = nRop == ROP_INVERT ? ROP_INVERT : ROP_COPY;
    StateChanged();
    return old;
}

void CDrawContext::SetClipRect(int x1, int y1, int x2, int y2)
{
    m_state.bClip = 1;
    // Stored as left, top, right, bottom with top the larger y, since y grows upwards.
    // StateChanged relies on this order to get a width and height that are not negative.
    m_state.nClip[0] = std::min(x1, x2);
    m_state.nClip[1] = std::max(y1, y2);
    m_state.nClip[2] = std::max(x1, x2);
    m_state.nClip[3] = std::min(y1, y2);
    StateChanged();
}

void CDrawContext::ResetClip()
{
    m_state.bClip = 0;
    StateChanged();
}

int CDrawContext::SaveDC()
{
    // Saved levels count from 1, so 0 can tell the caller that all MAX_SAVED places are taken and
    // nothing was kept.
    if (m_nSaved >= MAX_SAVED)
        return 0;
    m_saved[m_nSaved++] = m_state;
    return m_nSaved;
}

int CDrawContext::RestoreDC(int nSaved)
{
    // Negative numbers count back from the newest level: with three saved, -1 becomes 3 and -2
    // becomes 2.
    if (nSaved < 0)
        nSaved = m_nSaved + 1 + nSaved;  // -1: the last one
    if (nSaved < 1 || nSaved > m_nSaved)
        return 0;
    m_state = m_saved[nSaved - 1];
    // The restored level is dropped too: going back to level 2 of 3 leaves one saved state.
    // StateChanged must follow so that the painter gets the old clip and raster mode again.
    m_nSaved = nSaved - 1;
    StateChanged();
    return 1;
}

void CDrawContext::TextOut(int x, int y, const QString& str)
{
    if (str.isEmpty())
        return;
    // Translation happens here, before the virtual call, so implementations receive the final text
    // and must not translate it again.
    DoTextOut(x, y, Tr(str));
}

// The extents are those of the text as drawn, so layouts fit the language.
QSize CDrawContext::GetTextExtent(const QString& str)
{
    return DoTextExtent(Tr(str));
}

QSize CDrawContext::GetTextExtentPixels(const QString& str)
{
    return DoTextExtentPixels(Tr(str));
}

void CDrawContext::LineTo(int x, int y)
{
    QPoint ptTo(x, y);
    DoLine(m_state.ptCurrent, ptTo);
    // The position moves on even when a null pen draws nothing, so a chain of LineTo calls keeps
    // its shape.
    m_state.ptCurrent = ptTo;
}

void CDrawContext::Polyline(const QPoint* pts, int n)
{
    // The implementations read pts without checks of their own; CRecordingDC takes pts[0] and
    // pts[n - 1], for instance.
    if (!pts || n < 2)
        return;
    DoPolyline(pts, n);
}

void CDrawContext::Rectangle(int x1, int y1, int x2, int y2)
{
    DoRectangle(x1, y1, x2, y2);
}

void CDrawContext::FillSolidRect(int x1, int y1, int x2, int y2, QRgb rgb)
{
    DoFillSolidRect(x1, y1, x2, y2, rgb);
}

void CDrawContext::Polygon(const QPoint* pts, int n)
{
    if (!pts || n < 2)
        return;
    DoPolygon(pts, n);
}

// ---------------------------------------------------------------------------
// CPainterDC

CPainterDC::CPainterDC(QPainter& painter, int bPrinting)
    : CPainterDC(painter, painter.device() ? painter.device()->logicalDpiX() : 96,
                 painter.device() ? painter.device()->logicalDpiY() : 96, bPrinting)
{
}

CPainterDC::CPainterDC(QPainter& painter, int nDpiX, int nDpiY, int bPrinting)
    : CDrawContext(nDpiX, nDpiY, bPrinting), m_painter(painter)
{
    RegisterFontSubstitutes();
    // Paired with restore() in the destructor, so the caller gets the painter back with its own
    // settings. The painter must stay active for as long as this context lives.
    m_painter.save();
    m_painter.setRenderHint(QPainter::Antialiasing, false);
    m_painter.setRenderHint(QPainter::TextAntialiasing, true);
    // LPtoDP already yields device pixels; a transform left by the caller would be applied on top
    // of that.
    m_painter.resetTransform();
    // Pushes the default raster mode and clip state to the painter. In a constructor this call
    // reaches the CPainterDC version, as that part of the object is being built.
    StateChanged();
}

CPainterDC::~CPainterDC()
{
    // The last texts may still be waiting, and they need this context's clip and raster mode, so
    // they go out before restore().
    FlushText();
    m_painter.restore();
}

void CPainterDC::StateChanged()
{
    // Must come first: the waiting text was drawn under the old clip and raster mode, and the
    // lines below replace both.
    FlushText();
    ApplyCompositing();
    if (m_state.bClip) {
        QPoint a = LPtoDP(QPoint(m_state.nClip[0], m_state.nClip[1]));
        QPoint b = LPtoDP(QPoint(m_state.nClip[2], m_state.nClip[3]));
        // Both corners are mapped and subtracted, so the pixel column and row of the right and
        // bottom edges lie outside the clip.
        m_painter.setClipRect(QRect(a, QSize(b.x() - a.x(), b.y() - a.y())));
    } else {
        m_painter.setClipping(false);
    }
}

void CPainterDC::ApplyCompositing()
{
    // Printers know no raster operations; the rubber band is a screen affair.
    if (m_state.nRop == ROP_INVERT && !m_bPrinting)
        m_painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    else
        m_painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void CPainterDC::ApplyFont()
{
    // Creating the font and looking up its glyphs is repeated only when the selected font differs
    // from the applied one.
    if (m_bFontApplied && m_fontApplied == m_state.font)
        return;
    QFont font(m_state.font.strFace);
    // The exact height in (fractional) device pixels, so that text widths
    // scale like the logical geometry around them.
    double dPixels = m_state.font.nHeight == 0 ? double(DEFAULT_FONT_PIXELS)
                                               : std::abs(m_state.font.nHeight) * m_nDpiY / 1000.0;
    // Qt turns points into pixels with the device's resolution, which may differ from this
    // context's. A height of 1000 at a context resolution of 48 dpi is 48 pixels; on a 96 dpi
    // device that is 48 * 72 / 96 = 36 points, which Qt draws 48 pixels high.
    int nDeviceDpi = m_painter.device() ? m_painter.device()->logicalDpiY() : m_nDpiY;
    if (nDeviceDpi <= 0)
        nDeviceDpi = m_nDpiY;
    font.setPointSizeF(std::max(0.5, dPixels * 72.0 / nDeviceDpi));
    font.setWeight(QFont::Weight(std::clamp(m_state.font.nWeight, 1, 1000)));
    font.setStyleHint(QFont::TypeWriter);
    font.setKerning(false);
    m_painter.setFont(font);
    // Glyphs are fetched only for printing; on other devices m_pGlyphs stays null and DoText goes
    // through Qt.
    if (m_bPrinting)
        m_pGlyphs = GlyphFontFor(font, m_painter.device());
    m_fontApplied = m_state.font;
    m_bFontApplied = 1;
}

// bBackground: the pen that fills the gaps of a dotted line.
void CPainterDC::ApplyPen(int bBackground)
{
    const CDcPen& pen = m_state.pen;
    QRgb rgb = bBackground ? m_state.rgbBk : pen.rgb;
    // XOR with white inverts each colour channel: 0x30 becomes 0xCF, and a second pass gives 0x30
    // again.
    if (m_state.nRop == ROP_INVERT && !m_bPrinting)
        rgb = qRgb(255, 255, 255);
    int nPixels = pen.nWidth <= 0 ? 0 : LengthToPixels(pen.nWidth);
    QPen qpen(QColor::fromRgb(rgb));
    if (m_bPaperPens) {
        // Never a hairline: at least 1/300 inch, whatever the resolution.
        nPixels = std::max({nPixels, LengthToPixels(PAPER_PEN_MIN), 1});
        qpen.setWidth(nPixels);
        qpen.setCosmetic(false);
    } else {
        // Width 0 is Qt's cosmetic pen, one device pixel wide under any transform.
        qpen.setWidth(nPixels <= 1 ? 0 : nPixels);
    }
    qpen.setCapStyle(nPixels <= 1 ? Qt::SquareCap : Qt::RoundCap);
    qpen.setJoinStyle(nPixels <= 1 ? Qt::MiterJoin : Qt::RoundJoin);
    // The background pass skips the dot and dash styles and so draws a solid line that fills the
    // gaps.
    if (pen.nStyle == PEN_DOT && !bBackground)
        qpen.setStyle(Qt::DotLine);
    else if (pen.nStyle == PEN_DASH && !bBackground)
        qpen.setStyle(Qt::DashLine);
    else if (pen.nStyle == PEN_NULL)
        qpen.setStyle(Qt::NoPen);
    m_painter.setPen(qpen);
    m_painter.setBrush(Qt::NoBrush);
}

// Takes the corners in any order. Each edge is rounded on its own and the right and bottom edges
// are excluded, so rectangles that share a logical edge neither overlap nor leave a gap. At 100
// dpi (0, 0) to (100, -50) covers pixels 0..9 by 0..4.
QRect CPainterDC::DeviceRect(int x1, int y1, int x2, int y2) const
{
    QPoint a = LPtoDP(QPoint(x1, y1));
    QPoint b = LPtoDP(QPoint(x2, y2));
    int l = std::min(a.x(), b.x()), r = std::max(a.x(), b.x());
    int t = std::min(a.y(), b.y()), bo = std::max(a.y(), b.y());
    return QRect(l, t, r - l, bo - t);
}

// Needs m_pGlyphs to be set, which DoText checks. A return of 0 means that the glyph font could
// not measure or place the text, and DoText then draws it with Qt.
int CPainterDC::QueueText(QPoint pt, const QString& str, QRgb rgbText)
{
    CGlyphFont& font = *m_pGlyphs;
    // A run has a single font and colour, so a change of either sends out what is waiting.
    if (m_pRunFont != m_pGlyphs || m_rgbRun != rgbText)
        FlushText();
    if (m_state.nBkMode == BK_OPAQUE) {
        const double dWidth = font.Width(str);
        if (dWidth < 0)
            return 0;
        // The cell is painted at once while glyphs wait, so earlier texts must go out first or
        // they would appear on top of this background.
        FlushText();
        // Rounds up to whole pixels, but lets an excess of up to 0.01 pass as noise: 12.005
        // becomes 12, while 12.3 becomes 13.
        const QRect rc(pt, QSize(int(std::ceil(dWidth - 0.01)), int(std::ceil(font.Height() - 0.01))));
        m_painter.fillRect(rc, QColor::fromRgb(m_state.rgbBk));
    }
    // pt is the top of the cell, and adding the ascent gives the baseline the glyphs stand on.
    if (font.Append(str, pt.x(), pt.y() + font.Ascent(), m_runGlyphs, m_runPositions) < 0)
        return 0;
    m_pRunFont = m_pGlyphs;
    m_rgbRun = rgbText;
    return 1;
}

void CPainterDC::FlushText()
{
    if (m_runGlyphs.isEmpty())
        return;
    QGlyphRun run;
    run.setRawFont(m_pRunFont->RawFont());
    run.setGlyphIndexes(m_runGlyphs);
    run.setPositions(m_runPositions);
    m_painter.setPen(QColor::fromRgb(m_rgbRun));
    // The positions are already device pixels, so the run is drawn from the origin.
    m_painter.drawGlyphRun(QPointF(0, 0), run);
    m_runGlyphs.clear();
    m_runPositions.clear();
}

void CPainterDC::DoText(int x, int y, const QString& str, QSize sizeLogical)
{
    ApplyFont();
    QPoint pt = LPtoDP(QPoint(x, y));
    // The queue is tried only when printing; otherwise, or if it declines, the text is drawn right
    // here.
    if (m_bPrinting && m_pGlyphs && QueueText(pt, str, m_state.rgbText))
        return;
    // Earlier queued texts must reach the painter before this one to keep the drawing order.
    FlushText();
    QFontMetricsF fm(m_painter.font(), m_painter.device());
    if (m_state.nBkMode == BK_OPAQUE) {
        // The background's extent from the metrics at hand: the text is
        // measured once and drawn once.
        const QRect rc(pt, QSize(int(std::ceil(fm.horizontalAdvance(str) - 0.01)), int(std::ceil(fm.height() - 0.01))));
        QRgb rgb = m_state.nRop == ROP_INVERT && !m_bPrinting ? qRgb(255, 255, 255) : m_state.rgbBk;
        m_painter.fillRect(rc, QColor::fromRgb(rgb));
    }
    QRgb rgb = m_state.nRop == ROP_INVERT && !m_bPrinting ? qRgb(255, 255, 255) : m_state.rgbText;
    m_painter.setPen(QColor::fromRgb(rgb));
    m_painter.drawText(QPointF(pt.x(), pt.y() + fm.ascent()), str);
}

// Applies the same font as DoText before measuring, so a measurement made before any drawing
// already uses the selected font.
QSizeF CPainterDC::TextSizeF(const QString& str)
{
    ApplyFont();
    QFontMetricsF fm(m_painter.font(), m_painter.device());
    return QSizeF(fm.horizontalAdvance(str), fm.height());
}

QSize CPainterDC::DoTextExtentPixels(const QString& str)
{
    QSizeF size = TextSizeF(str);
    return QSize(int(std::ceil(size.width() - 0.01)), int(std::ceil(size.height() - 0.01)));
}

QSize CPainterDC::DoTextExtent(const QString& str)
{
    QSizeF size = TextSizeF(str);
    // Back to logical units, to the nearest one: 80 pixels at 96 dpi are 833 units.
    return QSize(int(std::lround(size.width() * 1000.0 / m_nDpiX)),
                 int(std::lround(size.height() * 1000.0 / m_nDpiY)));
}

void CPainterDC::DoLine(QPoint ptFrom, QPoint ptTo)
{
    FlushText();
    if (m_state.pen.nStyle == PEN_NULL)
        return;
    QPoint a = LPtoDP(ptFrom), b = LPtoDP(ptTo);
    // An opaque dotted line takes two passes, a solid one in the background colour and then the
    // dots. Inverting mode must skip the first, since the dots would invert their pixels back.
    if (m_state.pen.nStyle == PEN_DOT && m_state.nBkMode == BK_OPAQUE && m_state.nRop == ROP_COPY) {
        ApplyPen(1);
        m_painter.drawLine(a, b);
    }
    ApplyPen(0);
    m_painter.drawLine(a, b);
}

void CPainterDC::DoPolyline(const QPoint* pts, int n)
{
    FlushText();
    if (m_state.pen.nStyle == PEN_NULL)
        return;
    // The points go to Qt as one polyline, so corners are joined and a dot pattern runs on across
    // them.
    QPolygon poly(n);
    for (int i = 0; i < n; ++i)
        poly[i] = LPtoDP(pts[i]);
    if (m_state.pen.nStyle == PEN_DOT && m_state.nBkMode == BK_OPAQUE && m_state.nRop == ROP_COPY) {
        ApplyPen(1);
        m_painter.drawPolyline(poly);
    }
    ApplyPen(0);
    m_painter.drawPolyline(poly);
}

void CPainterDC::DoRectangle(int x1, int y1, int x2, int y2)
{
    FlushText();
    QRect rc = DeviceRect(x1, y1, x2, y2);
    if (rc.width() <= 0 || rc.height() <= 0)
        return;
    int bInvert = m_state.nRop == ROP_INVERT && !m_bPrinting;
    if (!m_state.brush.bNull)
        m_painter.fillRect(rc, QColor::fromRgb(bInvert ? qRgb(255, 255, 255) : m_state.brush.rgb));
    if (m_state.pen.nStyle == PEN_NULL)
        return;
    // QPainter's one-pixel outline reaches one pixel beyond the width and height it is given. For
    // a fill of 10 by 5 pixels a frame of 9 by 4 puts the outline on columns 0..9 and rows 0..4,
    // inside the fill.
    QRect rcFrame(rc.left(), rc.top(), rc.width() - 1, rc.height() - 1);
    if (m_state.pen.nStyle == PEN_DOT && m_state.nBkMode == BK_OPAQUE && !bInvert) {
        ApplyPen(1);
        m_painter.drawRect(rcFrame);
    }
    ApplyPen(0);
    if (bInvert && rcFrame.width() > 0 && rcFrame.height() > 0) {
        // Each outline pixel once, so that drawing twice restores the picture.
        int l = rcFrame.left(), t = rcFrame.top(), r = rcFrame.right() + 1, b = rcFrame.bottom() + 1;
        m_painter.drawLine(l, t, r - 1, t);
        m_painter.drawLine(l, b, r, b);
        if (b - t > 1) {
            m_painter.drawLine(l, t + 1, l, b - 1);
            m_painter.drawLine(r, t, r, b - 1);
        }
        return;
    }
    m_painter.drawRect(rcFrame);
}

void CPainterDC::DoFillSolidRect(int x1, int y1, int x2, int y2, QRgb rgb)
{
    FlushText();
    QRect rc = DeviceRect(x1, y1, x2, y2);
    // A thin rectangle can round away, unlike a length in LengthToPixels: at 100 dpi y = 0 and y =
    // -4 both map to row 0 and nothing is filled.
    if (rc.width() <= 0 || rc.height() <= 0)
        return;
    m_painter.fillRect(rc, QColor::fromRgb(rgb));
}

void CPainterDC::DoPolygon(const QPoint* pts, int n)
{
    FlushText();
    QPolygon poly(n);
    for (int i = 0; i < n; ++i)
        poly[i] = LPtoDP(pts[i]);
    // Comes before setBrush because ApplyPen clears the brush. A null pen does not end the method
    // early, so the interior is still filled.
    ApplyPen(0);
    if (!m_state.brush.bNull) {
        int bInvert = m_state.nRop == ROP_INVERT && !m_bPrinting;
        m_painter.setBrush(QColor::fromRgb(bInvert ? qRgb(255, 255, 255) : m_state.brush.rgb));
    }
    m_painter.drawPolygon(poly, Qt::OddEvenFill);
}

// ---------------------------------------------------------------------------
// CRecordingDC

CRecordingDC::CRecordingDC(int nDpiX, int nDpiY, int bPrinting)
    : CDrawContext(nDpiX, nDpiY, bPrinting)
{
}

// Copies the drawing state into the item, so later changes of pen, font or origin leave recorded
// items as they were. Coordinates stay logical, with both origins kept beside them.
CRecordingDC::CItem CRecordingDC::NewItem(int nKind) const
{
    CItem item;
    item.nKind = nKind;
    item.font = m_state.font;
    item.rgbText = m_state.rgbText;
    item.rgbBk = m_state.rgbBk;
    item.nBkMode = m_state.nBkMode;
    item.rgbFill = m_state.brush.rgb;
    item.pen = m_state.pen;
    item.brush = m_state.brush;
    item.nRop = m_state.nRop;
    item.bClip = m_state.bClip;
    for (int i = 0; i < 4; ++i)
        item.nClip[i] = m_state.nClip[i];
    item.ptWindowOrg = m_state.ptWindowOrg;
    item.ptViewportOrg = m_state.ptViewportOrg;
    return item;
}

void CRecordingDC::DoText(int x, int y, const QString& str, QSize sizeLogical)
{
    CItem item = NewItem(ITEM_TEXT);
    item.pts[0] = QPoint(x, y);
    item.strText = str;
    item.sizeText = sizeLogical;
    m_items.push_back(item);
}

QSize CRecordingDC::DoTextExtent(const QString& str)
{
    int h = m_state.font.nHeight == 0 ? MulDivRound(DEFAULT_FONT_PIXELS, 1000, m_nDpiY)
                                      : std::abs(m_state.font.nHeight);
    // Widths are summed in half characters to stay in integers. "A1" and one kanji at height 100
    // make 1 + 1 + 2 = 4 halves, or 200 units.
    int64_t nHalves = 0;
    for (QChar c : str) {
        ushort u = c.unicode();
        // A surrogate pair is one character: its high half already counted as full width, so the
        // low half adds nothing.
        if (c.isLowSurrogate())
            continue;
        nHalves += (u < 0x100 || (u >= 0xFF61 && u <= 0xFF9F)) ? 1 : 2;
    }
    return QSize(int(nHalves * h / 2), h);
}

QSize CRecordingDC::DoTextExtentPixels(const QString& str)
{
    QSize s = DoTextExtent(str);
    // Rounds to the nearest pixel, whereas CPainterDC rounds up.
    return QSize(MulDivRound(s.width(), m_nDpiX, 1000), MulDivRound(s.height(), m_nDpiY, 1000));
}

void CRecordingDC::DoLine(QPoint ptFrom, QPoint ptTo)
{
    CItem item = NewItem(ITEM_LINE);
    item.pts[0] = ptFrom;
    item.pts[1] = ptTo;
    m_items.push_back(item);
}

void CRecordingDC::DoPolyline(const QPoint* pts, int n)
{
    CItem item = NewItem(ITEM_POLYLINE);
    item.points.assign(pts, pts + n);
    item.pts[0] = pts[0];
    item.pts[1] = pts[n - 1];
    m_items.push_back(item);
}

void CRecordingDC::DoRectangle(int x1, int y1, int x2, int y2)
{
    CItem item = NewItem(ITEM_RECTANGLE);
    item.pts[0] = QPoint(x1, y1);
    item.pts[1] = QPoint(x2, y2);
    m_items.push_back(item);
}

void CRecordingDC::DoFillSolidRect(int x1, int y1, int x2, int y2, QRgb rgb)
{
    CItem item = NewItem(ITEM_FILL);
    item.pts[0] = QPoint(x1, y1);
    item.pts[1] = QPoint(x2, y2);
    // Replaces the brush colour that NewItem put there.
    item.rgbFill = rgb;
    m_items.push_back(item);
}

void CRecordingDC::DoPolygon(const QPoint* pts, int n)
{
    CItem item = NewItem(ITEM_POLYGON);
    item.points.assign(pts, pts + n);
    m_items.push_back(item);
}

int CRecordingDC::Count(int nKind) const
{
    int n = 0;
    for (const CItem& item : m_items)
        n += item.nKind == nKind;
    return n;
}

// TextOut translates before it records, so str must be the translated text. The pointer refers
// into m_items and may dangle once another item is recorded or the list is cleared.
const CRecordingDC::CItem* CRecordingDC::FindText(const QString& str) const
{
    for (const CItem& item : m_items)
        if (item.nKind == ITEM_TEXT && item.strText == str)
            return &item;
    return nullptr;
}

std::vector<QString> CRecordingDC::Texts() const
{
    std::vector<QString> texts;
    for (const CItem& item : m_items)
        if (item.nKind == ITEM_TEXT)
            texts.push_back(item.strText);
    return texts;
}

// In drawing order, and with the same limited lifetime as the pointer from FindText.
std::vector<const CRecordingDC::CItem*> CRecordingDC::Items(int nKind) const
{
    std::vector<const CItem*> items;
    for (const CItem& item : m_items)
        if (item.nKind == nKind)
            items.push_back(&item);
    return items;
}
