// A GDI-like drawing context in the logical units of the views: 0.001 inch,
// y growing upwards, so everything below the top edge is drawn at negative y.
//
// The same drawing code serves the screen, the printer and images through
// CPainterDC (QPainter underneath), and the tests through CRecordingDC, which
// lists what was drawn instead of drawing it.
//
// State as in GDI: a selected pen, brush and font, text and background
// colours, background mode (opaque by default: text cells and the gaps of
// dotted pens are filled with the background colour), raster mode, clip
// rectangle, window origin (the logical point that lands on the viewport
// origin), viewport origin (device pixels) and current position. SaveDC /
// RestoreDC keep and bring back all of it.
//
// Paper pens (on by default for printers, asked for by image and file
// output): no pen is a device hairline; every pen is drawn with a width in
// logical units, at least 1/300 inch, so that a 1200 dpi page shows its lines.
//
// Defaults: black solid pen one device pixel wide, white brush, black text on
// an opaque white background, copy raster mode, no clip, viewport origin
// (0, 0), font "ＭＳ ゴシック" of the device's default height.
#pragma once

#include <QPoint>
#include <QRect>
#include <QRgb>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QVector>
#include <memory>
#include <vector>

class CGlyphFont;
class QPainter;
class QPaintDevice;

enum { PEN_SOLID = 0, PEN_DOT = 1, PEN_NULL = 2, PEN_DASH = 3 };
enum { BK_OPAQUE = 0, BK_TRANSPARENT = 1 };
// ROP_COPY draws the pen and brush colours; ROP_INVERT inverts whatever lies
// beneath (drawing the same shape twice restores it: the rubber band).
enum { ROP_COPY = 0, ROP_INVERT = 1 };

// The face every view and dialog uses; drawn with its registered substitute.
extern const char* const DC_DEFAULT_FACE;  // "ＭＳ ゴシック"
// Makes Qt draw "ＭＳ ゴシック" with "IPAGothic" (once per program; every
// CPainterDC and CDialog calls it, the application may call it early).
void RegisterFontSubstitutes();

struct CDcPen {
    int nStyle = PEN_SOLID;
    int nWidth = 0;  // logical units; 0 = one device pixel
    QRgb rgb = qRgb(0, 0, 0);
    bool operator==(const CDcPen&) const = default;
};

struct CDcBrush {
    int bNull = 0;  // 1: shapes are not filled
    QRgb rgb = qRgb(255, 255, 255);
    bool operator==(const CDcBrush&) const = default;
};

struct CDcFont {
    QString strFace = DC_DEFAULT_FACE;
    int nHeight = 0;  // character (em) height in logical units; 0 = device default
    int nWeight = 400;  // 400 normal, 700 bold
    bool operator==(const CDcFont&) const = default;
};

inline CDcPen DcPen(int nStyle, int nWidth, QRgb rgb) { return CDcPen{nStyle, nWidth, rgb}; }
inline CDcBrush DcBrush(QRgb rgb) { return CDcBrush{0, rgb}; }
inline CDcBrush DcNullBrush() { return CDcBrush{1, qRgb(255, 255, 255)}; }
inline CDcFont DcFont(const QString& strFace, int nHeight, int nWeight = 400)
{
    return CDcFont{strFace, nHeight, nWeight};
}

class CDrawContext {
public:
    virtual ~CDrawContext() = default;

    // ---- device ----
    // Device pixels per inch (logical units per pixel = 1000 / dpi).
    int DpiX() const { return m_nDpiX; }
    int DpiY() const { return m_nDpiY; }
    // 1 while drawing on a printer.
    int IsPrinting() const { return m_bPrinting; }
    // Pens with a width of their own instead of device hairlines (see above).
    void SetPaperPens(int bOn) { m_bPaperPens = bOn != 0; StateChanged(); }
    int HasPaperPens() const { return m_bPaperPens; }
    // Logical point to device pixel and back (window and viewport origins
    // included).
    QPoint LPtoDP(QPoint pt) const;
    QPoint DPtoLP(QPoint pt) const;
    // A logical length as device pixels (no origin; at least 1 for lengths > 0).
    int LengthToPixels(int nLogical, int bVertical = 0) const;
    // Device pixel at which logical (0, 0) lands; the scroll offset of a
    // scrolling view is (-scrollX, -scrollY).
    void SetViewportOrg(int nPixelX, int nPixelY)
    {
        m_state.ptViewportOrg = QPoint(nPixelX, nPixelY);
        StateChanged();
    }
    QPoint GetViewportOrg() const { return m_state.ptViewportOrg; }
    // The logical point that lands on the viewport origin: (-800, 350) puts
    // logical (0, 0) 0.8 inch right of and 0.35 inch below it.
    void SetWindowOrg(int x, int y)
    {
        m_state.ptWindowOrg = QPoint(x, y);
        StateChanged();
    }
    QPoint GetWindowOrg() const { return m_state.ptWindowOrg; }

    // ---- objects; each Select returns the previous one ----
    CDcPen SelectPen(const CDcPen& pen);
    CDcBrush SelectBrush(const CDcBrush& brush);
    CDcFont SelectFont(const CDcFont& font);
    const CDcPen& GetPen() const { return m_state.pen; }
    const CDcBrush& GetBrush() const { return m_state.brush; }
    const CDcFont& GetFont() const { return m_state.font; }
    static CDcPen DefaultPen() { return CDcPen(); }
    static CDcBrush DefaultBrush() { return CDcBrush(); }

    QRgb SetTextColor(QRgb rgb);
    QRgb SetBkColor(QRgb rgb);
    int SetBkMode(int nMode);
    int SetROP2(int nRop);
    QRgb GetTextColor() const { return m_state.rgbText; }
    QRgb GetBkColor() const { return m_state.rgbBk; }
    int GetBkMode() const { return m_state.nBkMode; }
    int GetROP2() const { return m_state.nRop; }

    // Clip to a logical rectangle (corners in any order); ResetClip draws everywhere.
    void SetClipRect(int x1, int y1, int x2, int y2);
    void ResetClip();

    // Keeps the whole state; RestoreDC(-1) brings back the last saved one,
    // RestoreDC(n) the one SaveDC returned n for (and drops those above it).
    int SaveDC();
    int RestoreDC(int nSaved = -1);

    // ---- text ----
    // Text with its cell's top-left corner at (x, y); in opaque mode the cell
    // is first filled with the background colour.
    void TextOut(int x, int y, const QString& str);
    // Width and height of the text in the selected font, logical units.
    QSize GetTextExtent(const QString& str);
    // The same in device pixels.
    QSize GetTextExtentPixels(const QString& str);

    // ---- lines and shapes ----
    void MoveTo(int x, int y) { m_state.ptCurrent = QPoint(x, y); }
    // Line from the current position to (x, y) with the pen; (x, y) becomes current.
    void LineTo(int x, int y);
    QPoint GetCurrentPosition() const { return m_state.ptCurrent; }
    void Polyline(const QPoint* pts, int n);
    // Filled with the brush, outlined with the pen; the corner (x2, y2) lies
    // just outside, as in GDI.
    void Rectangle(int x1, int y1, int x2, int y2);
    // Filled with the colour, no outline, pen and brush untouched.
    void FillSolidRect(int x1, int y1, int x2, int y2, QRgb rgb);
    void Polygon(const QPoint* pts, int n);

protected:
    struct CDcState {
        CDcPen pen;
        CDcBrush brush;
        CDcFont font;
        QRgb rgbText = qRgb(0, 0, 0);
        QRgb rgbBk = qRgb(255, 255, 255);
        int nBkMode = BK_OPAQUE;
        int nRop = ROP_COPY;
        int bClip = 0;
        int nClip[4] = {0, 0, 0, 0};  // logical x1, y1, x2, y2
        QPoint ptWindowOrg;
        QPoint ptViewportOrg;
        QPoint ptCurrent;
    };

    CDrawContext(int nDpiX, int nDpiY, int bPrinting);

    // What the implementations do; the state is already up to date.
    virtual void DoText(int x, int y, const QString& str, QSize sizeLogical) = 0;
    // TextOut: DoText with the text's extent; a context that does not need
    // the extent apart from drawing measures the text only once.
    virtual void DoTextOut(int x, int y, const QString& str) { DoText(x, y, str, DoTextExtent(str)); }
    virtual QSize DoTextExtent(const QString& str) = 0;        // logical units
    virtual QSize DoTextExtentPixels(const QString& str) = 0;  // device pixels
    virtual void DoLine(QPoint ptFrom, QPoint ptTo) = 0;
    virtual void DoPolyline(const QPoint* pts, int n) = 0;
    virtual void DoRectangle(int x1, int y1, int x2, int y2) = 0;
    virtual void DoFillSolidRect(int x1, int y1, int x2, int y2, QRgb rgb) = 0;
    virtual void DoPolygon(const QPoint* pts, int n) = 0;
    virtual void StateChanged() {}
    // Font height in device pixels (0 = the device default of 16 pixels).
    int FontPixelHeight() const;

    int m_nDpiX;
    int m_nDpiY;
    int m_bPrinting;
    int m_bPaperPens;
    CDcState m_state;

private:
    enum { MAX_SAVED = 32 };
    CDcState m_saved[MAX_SAVED];
    int m_nSaved = 0;
};

// Draws with a QPainter that is already active on a widget, image or printer.
// Logical units are mapped with the painter device's logical resolution.
// On a printer, texts are laid out from the cached glyphs of their font and
// the texts drawn one after the other in one colour and font go out as one
// glyph run (at the next other drawing, state change or the end), so that a
// page of the table is a few runs instead of hundreds of shaped strings.
class CPainterDC : public CDrawContext {
public:
    // bPrinting: the device is a printer (IsPrinting() tells the views).
    explicit CPainterDC(QPainter& painter, int bPrinting = 0);
    // Explicit resolution (print preview pages, tests).
    CPainterDC(QPainter& painter, int nDpiX, int nDpiY, int bPrinting);
    ~CPainterDC() override;

protected:
    void DoText(int x, int y, const QString& str, QSize sizeLogical) override;
    void DoTextOut(int x, int y, const QString& str) override { DoText(x, y, str, QSize()); }
    QSize DoTextExtent(const QString& str) override;
    QSize DoTextExtentPixels(const QString& str) override;
    void DoLine(QPoint ptFrom, QPoint ptTo) override;
    void DoPolyline(const QPoint* pts, int n) override;
    void DoRectangle(int x1, int y1, int x2, int y2) override;
    void DoFillSolidRect(int x1, int y1, int x2, int y2, QRgb rgb) override;
    void DoPolygon(const QPoint* pts, int n) override;
    void StateChanged() override;

private:
    void ApplyFont();
    QSizeF TextSizeF(const QString& str);
    void ApplyPen(int bBackground);
    void ApplyCompositing();
    QRect DeviceRect(int x1, int y1, int x2, int y2) const;

    // 1 when the text went into the pending run (else it is drawn by Qt).
    int QueueText(QPoint pt, const QString& str, QRgb rgbText);
    void FlushText();

    QPainter& m_painter;
    CDcFont m_fontApplied;
    int m_bFontApplied = 0;
    std::shared_ptr<CGlyphFont> m_pGlyphs;  // of the applied font (printers)
    // The pending run: glyphs of m_pRunFont in colour m_rgbRun.
    std::shared_ptr<CGlyphFont> m_pRunFont;
    QRgb m_rgbRun = 0;
    QVector<quint32> m_runGlyphs;
    QVector<QPointF> m_runPositions;
};

// Lists what was drawn, for tests. Text metrics are fixed so that geometry
// can be checked exactly: a character below U+0100 or a half-width katakana
// (U+FF61..U+FF9F) is half the font height wide, any other character the
// full font height; the text height is the font height. A font height of 0
// counts as 16 device pixels. The default resolution is 100 dpi, so that one
// device pixel is exactly 10 logical units.
class CRecordingDC : public CDrawContext {
public:
    enum { ITEM_TEXT, ITEM_LINE, ITEM_POLYLINE, ITEM_RECTANGLE, ITEM_FILL, ITEM_POLYGON };

    struct CItem {
        int nKind = ITEM_TEXT;
        QPoint pts[2];        // text: top-left; line: from, to; rectangle/fill: corners
        std::vector<QPoint> points;  // polyline and polygon points
        QString strText;
        CDcFont font;
        QSize sizeText;       // extent of the text in logical units
        QRgb rgbText = 0;
        QRgb rgbBk = 0;
        int nBkMode = BK_OPAQUE;
        QRgb rgbFill = 0;     // fill colour (rectangle: the brush, fill: the colour)
        CDcPen pen;
        CDcBrush brush;
        int nRop = ROP_COPY;
        int bClip = 0;
        int nClip[4] = {0, 0, 0, 0};
        QPoint ptWindowOrg;
        QPoint ptViewportOrg;
    };

    explicit CRecordingDC(int nDpiX = 100, int nDpiY = 100, int bPrinting = 0);

    std::vector<CItem> m_items;

    void Clear() { m_items.clear(); }
    int Count(int nKind) const;
    // The first text item equal to str, or nullptr.
    const CItem* FindText(const QString& str) const;
    // All texts in drawing order.
    std::vector<QString> Texts() const;
    std::vector<const CItem*> Items(int nKind) const;

protected:
    void DoText(int x, int y, const QString& str, QSize sizeLogical) override;
    QSize DoTextExtent(const QString& str) override;
    QSize DoTextExtentPixels(const QString& str) override;
    void DoLine(QPoint ptFrom, QPoint ptTo) override;
    void DoPolyline(const QPoint* pts, int n) override;
    void DoRectangle(int x1, int y1, int x2, int y2) override;
    void DoFillSolidRect(int x1, int y1, int x2, int y2, QRgb rgb) override;
    void DoPolygon(const QPoint* pts, int n) override;

private:
    CItem NewItem(int nKind) const;
};
