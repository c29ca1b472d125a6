#include "platform/gui_glyph_cache.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <vector>

CGlyphFont::CGlyphFont(const QFont& font, QPaintDevice* pDevice)
    : m_font(pDevice ? QFont(font, pDevice) : font), m_raw(QRawFont::fromFont(m_font))
{
    const QFontMetricsF fm(font, pDevice);
    m_dAscent = fm.ascent();
    m_dHeight = fm.height();
}

const CGlyphFont::CGlyph& CGlyphFont::Lookup(char16_t c)
{
    if (c < 256 && m_bLatinKnown[c])
        return m_latin[c];
    if (c >= 256) {
        auto it = m_other.find(c);
        if (it != m_other.end())
            return it->second;
    }
    CGlyph g;
    if (m_raw.isValid() && !QChar::isSurrogate(c)) {
        const QChar ch(c);
        quint32 nGlyph = 0;
        int n = 1;
        if (m_raw.glyphIndexesForChars(&ch, 1, &nGlyph, &n) && n == 1 && nGlyph != 0) {
            QPointF advance;
            if (m_raw.advancesForGlyphIndexes(&nGlyph, &advance, 1, QRawFont::UseDesignMetrics)) {
                g.nGlyph = nGlyph;
                g.fAdvance = float(advance.x());
            }
        }
    }
    if (c < 256) {
        m_bLatinKnown[c] = 1;
        return m_latin[c] = g;
    }
    return m_other[c] = g;
}

double CGlyphFont::Append(const QString& str, double x, double y, QVector<quint32>& glyphs,
                          QVector<QPointF>& positions)
{
    const qsizetype nGlyphs = glyphs.size();
    double dx = 0;
    for (QChar c : str) {
        const CGlyph& g = Lookup(c.unicode());
        if (g.nGlyph == 0) {
            glyphs.resize(nGlyphs);
            positions.resize(nGlyphs);
            return -1;
        }
        if (c != QLatin1Char(' ')) {
            glyphs.push_back(g.nGlyph);
            positions.push_back(QPointF(x + dx, y));
        }
        dx += g.fAdvance;
    }
    return dx;
}

double CGlyphFont::Width(const QString& str)
{
    double dx = 0;
    for (QChar c : str) {
        const CGlyph& g = Lookup(c.unicode());
        if (g.nGlyph == 0)
            return -1;
        dx += g.fAdvance;
    }
    return dx;
}

std::shared_ptr<CGlyphFont> GlyphFontFor(const QFont& font, QPaintDevice* pDevice)
{
    struct CEntry {
        QFont font;
        int nDpiX, nDpiY;
        std::shared_ptr<CGlyphFont> pGlyphs;
    };
    // A program draws with a handful of fonts; the list is bounded anyway.
    static std::vector<CEntry> s_entries;
    const int nDpiX = pDevice ? pDevice->logicalDpiX() : 0;
    const int nDpiY = pDevice ? pDevice->logicalDpiY() : 0;
    for (CEntry& e : s_entries)
        if (e.nDpiX == nDpiX && e.nDpiY == nDpiY && e.font == font)
            return e.pGlyphs;
    if (s_entries.size() >= 32)
        s_entries.erase(s_entries.begin());
    s_entries.push_back(CEntry{font, nDpiX, nDpiY, std::make_shared<CGlyphFont>(font, pDevice)});
    return s_entries.back().pGlyphs;
}
