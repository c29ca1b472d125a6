// Fonts, metrics and glyphs of the drawing context, kept for the life of the
// program: one QFont per face, height, weight and device resolution, with
// its metrics and the glyph and advance of each character met so far, so that
// a page of the table measures and lays out its texts without shaping them
// again (the table's texts are digits, signs, separators and a few words).
//
// Lay-out is by the font's own glyph map and advances, which is what shaping
// gives for these fonts with kerning off; a text with a character the font
// has no glyph for is left to the caller (Qt's font fallback draws it).
#pragma once

#include <QFont>
#include <QPointF>
#include <QRawFont>
#include <QString>
#include <QVector>
#include <cstdint>
#include <memory>
#include <unordered_map>

class QPaintDevice;

class CGlyphFont {
public:
    CGlyphFont(const QFont& font, QPaintDevice* pDevice);

    const QFont& Font() const { return m_font; }
    const QRawFont& RawFont() const { return m_raw; }
    double Ascent() const { return m_dAscent; }
    double Height() const { return m_dHeight; }

    // The glyphs of str at baseline origin (x, y) appended to glyphs and
    // positions; blanks take their advance but no glyph. Returns the width
    // (sum of advances), or -1 with nothing appended when a character has no
    // glyph in this font.
    double Append(const QString& str, double x, double y, QVector<quint32>& glyphs, QVector<QPointF>& positions);
    // The width of str, or -1 as above.
    double Width(const QString& str);

private:
    struct CGlyph {
        quint32 nGlyph = 0;  // 0: none in this font
        float fAdvance = 0;
    };
    const CGlyph& Lookup(char16_t c);

    QFont m_font;
    QRawFont m_raw;
    double m_dAscent = 0;
    double m_dHeight = 0;
    CGlyph m_latin[256];
    uint8_t m_bLatinKnown[256] = {};
    std::unordered_map<char16_t, CGlyph> m_other;
};

// The font for a device (by its resolution): made once, then found again.
std::shared_ptr<CGlyphFont> GlyphFontFor(const QFont& font, QPaintDevice* pDevice);
