// The drawing context: what the recording form lists, and how the QPainter
// form maps logical units (0.001 inch, y upwards) onto device pixels.
#include "platform/gui_draw_context.h"

#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

const QRgb WHITE = qRgb(255, 255, 255);
const QRgb BLACK = qRgb(0, 0, 0);
const QRgb SILVER = qRgb(192, 192, 192);
const QRgb RED = qRgb(255, 0, 0);

// ---- recording form ----

TEST(RecordingDC, TextExtentUsesFixedMetrics)
{
    CRecordingDC dc;
    dc.SelectFont(DcFont(DC_DEFAULT_FACE, 140));
    // A full-width character is as wide as the font is high and a half-width one half of that.
    // With a height of 140, "計 測 日 時" is 4 * 140 + 3 * 70 = 770, and ℃ counts as full width.
    struct {
        const char* pszText;
        int nWidth;
    } cases[] = {
        {"123456", 420},           // six half-width characters of 70
        {"計 測 日 時", 140 * 4 + 70 * 3},
        {"ｷｬﾝｾﾙ", 350},           // half-width katakana stay half-width
        {"", 0},
        {"1ch ℃", 70 * 4 + 140},
    };
    for (const auto& c : cases) {
        QSize size = dc.GetTextExtent(QString::fromUtf8(c.pszText));
        EXPECT_EQ(size.width(), c.nWidth) << c.pszText;
        EXPECT_EQ(size.height(), 140) << c.pszText;
    }
    // Odd heights: half a character is truncated over the whole text.
    dc.SelectFont(DcFont(DC_DEFAULT_FACE, 161));
    // Six halves of 161 are exactly 483, and a single one is 80.5, cut to 80. Halving before
    // multiplying would give 6 * 80 = 480.
    EXPECT_EQ(dc.GetTextExtent("123456").width(), 483);
    EXPECT_EQ(dc.GetTextExtent("1").width(), 80);
    // The device default font: 16 pixels, at 100 dpi 160 units.
    dc.SelectFont(DcFont(DC_DEFAULT_FACE, 0));
    // Six characters of 8 pixels make 48 pixels, and at 100 dpi a pixel is 10 units, hence 480.
    EXPECT_EQ(dc.GetTextExtent("123456"), QSize(480, 160));
    EXPECT_EQ(dc.GetTextExtentPixels("123456"), QSize(48, 16));
}

TEST(RecordingDC, RecordsTextsWithFontColoursAndPosition)
{
    CRecordingDC dc;
    dc.SelectFont(DcFont(DC_DEFAULT_FACE, 160));
    dc.SetBkColor(SILVER);
    // An item keeps the state in force when it was drawn, so the later change to white and red
    // must not reach back to this one.
    dc.TextOut(75, -135, "KV-7");
    dc.SetBkColor(WHITE);
    dc.SetTextColor(RED);
    dc.SetBkMode(BK_TRANSPARENT);
    dc.TextOut(300, -400, QString::fromUtf8("計測"));
    dc.TextOut(0, 0, QString());  // nothing to draw

    ASSERT_EQ(dc.Count(CRecordingDC::ITEM_TEXT), 2);
    const CRecordingDC::CItem* p = dc.FindText("KV-7");
    // Fatal, because p is dereferenced right after.
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->pts[0], QPoint(75, -135));
    EXPECT_EQ(p->font.strFace, QString::fromUtf8("ＭＳ ゴシック"));
    EXPECT_EQ(p->font.nHeight, 160);
    EXPECT_EQ(p->rgbBk, SILVER);
    EXPECT_EQ(p->rgbText, BLACK);
    EXPECT_EQ(p->nBkMode, BK_OPAQUE);
    // Four half-width characters of 80 units each.
    EXPECT_EQ(p->sizeText, QSize(320, 160));
    p = dc.FindText(QString::fromUtf8("計測"));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->rgbText, RED);
    EXPECT_EQ(p->nBkMode, BK_TRANSPARENT);
    EXPECT_EQ(dc.Texts(), (std::vector<QString>{"KV-7", QString::fromUtf8("計測")}));
}

TEST(RecordingDC, LinesShapesAndTheirPensAndBrushes)
{
    CRecordingDC dc;
    // SelectPen() hands back the pen it replaces, which lets a caller put the old one back.
    CDcPen old = dc.SelectPen(DcPen(PEN_DOT, 1, BLACK));
    EXPECT_EQ(old, CDrawContext::DefaultPen());
    EXPECT_EQ(old.nWidth, 0);  // the default pen is one device pixel wide
    dc.MoveTo(10, -20);
    // LineTo() draws from the current position and then moves it, so the next call starts at (110,
    // -20).
    dc.LineTo(110, -20);
    dc.LineTo(110, -220);
    EXPECT_EQ(dc.GetCurrentPosition(), QPoint(110, -220));

    dc.SelectPen(DcPen(PEN_SOLID, 14, RED));
    dc.SelectBrush(DcBrush(SILVER));
    dc.Rectangle(5, -5, 500, -300);
    dc.FillSolidRect(0, 0, 50, -50, WHITE);
    QPoint tri[3] = {QPoint(90, -300), QPoint(110, -300), QPoint(100, -320)};
    dc.Polygon(tri, 3);
    dc.Polyline(tri, 3);
    dc.Polyline(tri, 1);  // not a line: nothing

    auto lines = dc.Items(CRecordingDC::ITEM_LINE);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]->pts[0], QPoint(10, -20));
    EXPECT_EQ(lines[0]->pts[1], QPoint(110, -20));
    EXPECT_EQ(lines[1]->pts[0], QPoint(110, -20));
    // The line still has the dotted pen, although a solid one was selected before the items were
    // read.
    EXPECT_EQ(lines[1]->pen, DcPen(PEN_DOT, 1, BLACK));

    auto rects = dc.Items(CRecordingDC::ITEM_RECTANGLE);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0]->pts[0], QPoint(5, -5));
    EXPECT_EQ(rects[0]->pts[1], QPoint(500, -300));
    EXPECT_EQ(rects[0]->pen, DcPen(PEN_SOLID, 14, RED));
    EXPECT_EQ(rects[0]->brush, DcBrush(SILVER));

    auto fills = dc.Items(CRecordingDC::ITEM_FILL);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0]->rgbFill, WHITE);
    EXPECT_EQ(dc.GetBrush(), DcBrush(SILVER));  // a solid fill leaves the brush alone

    auto polys = dc.Items(CRecordingDC::ITEM_POLYGON);
    ASSERT_EQ(polys.size(), 1u);
    EXPECT_EQ(polys[0]->points, (std::vector<QPoint>(tri, tri + 3)));
    // One and not two: the single-point polyline left no item.
    EXPECT_EQ(dc.Count(CRecordingDC::ITEM_POLYLINE), 1);
}

TEST(RecordingDC, SaveAndRestoreBringBackTheWholeState)
{
    CRecordingDC dc;
    // The returned number names this saved state, and RestoreDC(n1) below uses it to return here
    // past a later save.
    int n1 = dc.SaveDC();
    dc.SelectPen(DcPen(PEN_SOLID, 26, RED));
    dc.SelectBrush(DcNullBrush());
    dc.SelectFont(DcFont(DC_DEFAULT_FACE, 160));
    dc.SetBkColor(SILVER);
    dc.SetROP2(ROP_INVERT);
    dc.SetViewportOrg(-30, -40);
    dc.SetClipRect(0, 0, 100, -100);
    int n2 = dc.SaveDC();
    EXPECT_EQ(n2, n1 + 1);
    dc.SelectPen(DcPen(PEN_DOT, 1, BLACK));
    // Without an argument the latest save is undone: the dotted pen goes and the red one of 26
    // units comes back.
    EXPECT_EQ(dc.RestoreDC(), 1);
    EXPECT_EQ(dc.GetPen(), DcPen(PEN_SOLID, 26, RED));
    // Returns to the state at the first save, so each setting changed since has its default again.
    EXPECT_EQ(dc.RestoreDC(n1), 1);
    EXPECT_EQ(dc.GetPen(), CDrawContext::DefaultPen());
    EXPECT_EQ(dc.GetBrush(), CDrawContext::DefaultBrush());
    EXPECT_EQ(dc.GetFont().nHeight, 0);
    EXPECT_EQ(dc.GetBkColor(), WHITE);
    EXPECT_EQ(dc.GetROP2(), ROP_COPY);
    EXPECT_EQ(dc.GetViewportOrg(), QPoint(0, 0));
    dc.Rectangle(0, 0, 10, -10);
    // The clip is read from a newly drawn item; 0 shows that the rectangle set above was undone
    // with the rest.
    EXPECT_EQ(dc.m_items.back().bClip, 0);
    EXPECT_EQ(dc.RestoreDC(), 0);  // nothing left to restore
}

TEST(RecordingDC, MapsLogicalUnitsToPixelsWithTheViewportOrigin)
{
    CRecordingDC dc(96, 96);
    // 1000 units are one inch, 96 pixels here. The sign of y flips, because pixel rows count
    // downwards.
    EXPECT_EQ(dc.LPtoDP(QPoint(1000, -1000)), QPoint(96, 96));
    EXPECT_EQ(dc.LPtoDP(QPoint(0, 0)), QPoint(0, 0));
    EXPECT_EQ(dc.DPtoLP(QPoint(96, 48)), QPoint(1000, -500));
    dc.SetViewportOrg(-100, -20);  // scrolled right by 100 and down by 20 pixels
    // The viewport origin is added in pixels after scaling: 96 - 100 = -4 and 96 - 20 = 76.
    EXPECT_EQ(dc.LPtoDP(QPoint(1000, -1000)), QPoint(-4, 76));
    EXPECT_EQ(dc.DPtoLP(QPoint(-4, 76)), QPoint(1000, -1000));
    EXPECT_EQ(dc.LengthToPixels(1), 1);  // a one-unit pen never vanishes
    // 26 units are 2.496 pixels, rounded to 2. One unit is 0.096 and is raised to 1, while a width
    // of 0 stays 0.
    EXPECT_EQ(dc.LengthToPixels(26), 2);
    EXPECT_EQ(dc.LengthToPixels(0), 0);
}

TEST(RecordingDC, WindowOriginMovesLogicalZeroAwayFromTheViewportOrigin)
{
    CRecordingDC dc(100, 100);
    // A printed table: logical (0, 0) 0.8 inch right and 0.35 inch down.
    dc.SetWindowOrg(-800, 350);
    // The window origin is in logical units and is taken off before scaling: (0 + 800) / 10 = 80
    // across and (350 - 0) / 10 = 35 down.
    EXPECT_EQ(dc.LPtoDP(QPoint(0, 0)), QPoint(80, 35));
    EXPECT_EQ(dc.DPtoLP(QPoint(80, 35)), QPoint(0, 0));
    // A painter's own viewport origin adds to it instead of undoing it.
    dc.SetViewportOrg(10, 5);
    // Both origins act: (1000 + 800) / 10 + 10 = 190 and (350 + 1000) / 10 + 5 = 140.
    EXPECT_EQ(dc.LPtoDP(QPoint(1000, -1000)), QPoint(190, 140));
    EXPECT_EQ(dc.DPtoLP(QPoint(190, 140)), QPoint(1000, -1000));
    dc.MoveTo(0, 0);
    dc.LineTo(10, 0);
    // Each item carries the window origin it was drawn with, so its place can be worked out later.
    EXPECT_EQ(dc.m_items.back().ptWindowOrg, QPoint(-800, 350));
    const int nSaved = dc.SaveDC();
    dc.SetWindowOrg(0, 0);
    dc.RestoreDC(nSaved);
    EXPECT_EQ(dc.GetWindowOrg(), QPoint(-800, 350));
}

// ---- QPainter form onto an image ----

class PainterDC : public ::testing::Test {
protected:
    // White at the start, so a pixel that no drawing touched can be told from the others.
    PainterDC() : m_img(400, 300, QImage::Format_RGB32) { m_img.fill(WHITE); }
    QImage m_img;
    // Forces the alpha bits on, so that the value compares equal to the qRgb() constants.
    QRgb At(int x, int y) const { return m_img.pixel(x, y) | 0xFF000000u; }
};

TEST_F(PainterDC, AnInchIsNinetySixPixelsDownwardsFromTheTop)
{
    {
        // The inner block ends both objects before the pixels are read. dc is declared after the
        // painter it draws with, so it is destroyed first.
        QPainter painter(&m_img);
        CPainterDC dc(painter);
        EXPECT_EQ(dc.DpiX(), 96);
        EXPECT_EQ(dc.DpiY(), 96);
        // With no pen the brush alone decides the covered area: pixels 0 to 95, with 96 the first
        // one outside.
        dc.SelectPen(DcPen(PEN_NULL, 0, BLACK));
        dc.SelectBrush(DcBrush(BLACK));
        dc.Rectangle(0, 0, 1000, -1000);
    }
    EXPECT_EQ(At(0, 0), BLACK);
    EXPECT_EQ(At(95, 95), BLACK);
    EXPECT_EQ(At(96, 95), WHITE);
    EXPECT_EQ(At(95, 96), WHITE);
    EXPECT_EQ(At(200, 200), WHITE);
}

TEST_F(PainterDC, RectangleIsFramedByThePenAndFilledByTheBrush)
{
    {
        QPainter painter(&m_img);
        CPainterDC dc(painter);
        dc.SelectBrush(DcBrush(SILVER));
        dc.Rectangle(500, -500, 1500, -1000);  // pixels 48..143 x 48..95
    }
    // The one-pixel frame lies inside the cell, so its last column is 143 and not 144, and the
    // pixels next to it stay white.
    EXPECT_EQ(At(48, 48), BLACK);
    EXPECT_EQ(At(143, 95), BLACK);
    EXPECT_EQ(At(100, 48), BLACK);
    EXPECT_EQ(At(100, 70), SILVER);
    EXPECT_EQ(At(144, 70), WHITE);
    EXPECT_EQ(At(100, 96), WHITE);
    EXPECT_EQ(At(47, 70), WHITE);
}

TEST_F(PainterDC, ViewportOriginShiftsTheDrawing)
{
    {
        QPainter painter(&m_img);
        CPainterDC dc(painter);
        dc.SetViewportOrg(50, 10);
        dc.FillSolidRect(0, 0, 1000, -1000, RED);
    }
    // One inch from the origin (50, 10) covers columns 50 to 145 and rows 10 to 105; the probes
    // lie on these edges and just beyond.
    EXPECT_EQ(At(49, 50), WHITE);
    EXPECT_EQ(At(50, 10), RED);
    EXPECT_EQ(At(145, 105), RED);
    EXPECT_EQ(At(146, 105), WHITE);
    EXPECT_EQ(At(60, 9), WHITE);
}

TEST_F(PainterDC, PenWidthsInLogicalUnitsAndThePixelPen)
{
    {
        QPainter painter(&m_img);
        CPainterDC dc(painter);
        dc.MoveTo(0, -500);  // default pen: one pixel
        dc.LineTo(2000, -500);
        dc.SelectPen(DcPen(PEN_SOLID, 250, RED));  // 24 pixels
        dc.MoveTo(0, -2000);
        dc.LineTo(3000, -2000);
    }
    // -500 is row 48. The rows above and below have to stay white, so a smoothed or two-pixel line
    // would fail.
    EXPECT_EQ(At(100, 48), BLACK);
    EXPECT_EQ(At(100, 47), WHITE);
    EXPECT_EQ(At(100, 49), WHITE);
    // 250 units are 24 pixels, centred near row 192. One row more or less is allowed for how the
    // stroke falls on the pixel grid.
    int nRed = 0;
    for (int y = 150; y < 230; ++y)
        nRed += At(100, y) == RED;
    EXPECT_GE(nRed, 23);
    EXPECT_LE(nRed, 25);
}

// Thickness of the dark run crossing column x of an image.
int DarkRunAt(const QImage& img, int x)
{
    int n = 0;
    // Counts the dark pixels of the whole column, so it gives a thickness only if a single line
    // crosses there.
    for (int y = 0; y < img.height(); ++y)
        n += qGray(img.pixel(x, y)) < 128;
    return n;
}

TEST(PainterDCPaper, PrinterAndFilePensHaveAWidthAtAnyResolution)
{
    // 1200 dpi, as a PDF page: the pixel pen, a one-unit pen and a dotted
    // grid pen are all at least 1/300 inch (4 pixels) thick; on screen the
    // same pixel pen stays one pixel.
    struct Case {
        int bPrinting;
        // -1 leaves SetPaperPens() uncalled, so the widths then follow from bPrinting alone.
        int bPaperPens;
        CDcPen pen;
        int nMin, nMax;
    };
    // The floor is 1200 / 300 = 4 pixels. The pen of 26 units is 31.2 pixels, above the floor, and
    // keeps its own width. The last row has neither printing nor paper pens, so the pixel pen
    // stays at one.
    const Case cases[] = {
        {1, -1, CDrawContext::DefaultPen(), 4, 6},
        {1, -1, DcPen(PEN_SOLID, 1, BLACK), 4, 6},
        {0, 1, CDrawContext::DefaultPen(), 4, 6},
        {0, 1, DcPen(PEN_SOLID, 26, BLACK), 30, 33},
        {0, 0, CDrawContext::DefaultPen(), 1, 1},
    };
    for (const Case& c : cases) {
        QImage img(200, 200, QImage::Format_RGB32);
        img.fill(WHITE);
        {
            QPainter painter(&img);
            CPainterDC dc(painter, 1200, 1200, c.bPrinting);
            if (c.bPaperPens >= 0)
                dc.SetPaperPens(c.bPaperPens);
            dc.SelectPen(c.pen);
            // At 1200 dpi this is row 60, running to column 180, so it crosses the measured column
            // 60 well away from its ends.
            dc.MoveTo(0, -50);
            dc.LineTo(150, -50);
        }
        const int n = DarkRunAt(img, 60);
        EXPECT_GE(n, c.nMin) << "printing " << c.bPrinting << " width " << c.pen.nWidth;
        EXPECT_LE(n, c.nMax) << "printing " << c.bPrinting << " width " << c.pen.nWidth;
    }
}

TEST_F(PainterDC, DottedLineGapsShowTheBackgroundColour)
{
    {
        QPainter painter(&m_img);
        CPainterDC dc(painter);
        dc.SelectPen(DcPen(PEN_DOT, 1, BLACK));
        dc.SetBkColor(RED);
        dc.MoveTo(0, -500);
        dc.LineTo(2000, -500);
        dc.SetBkMode(BK_TRANSPARENT);
        dc.MoveTo(0, -1000);
        dc.LineTo(2000, -1000);
    }
    int nBlack = 0, nRed = 0, nWhite = 0;
    // Columns 10 to 149, which leaves out both ends of the line and makes 140 samples.
    for (int x = 10; x < 150; ++x) {
        nBlack += At(x, 48) == BLACK;
        nRed += At(x, 48) == RED;
    }
    EXPECT_GT(nBlack, 20);
    EXPECT_GT(nRed, 20);
    // Black and red together fill all samples, so no gap shows white and no pixel has a blended
    // colour.
    EXPECT_EQ(nBlack + nRed, 140);
    for (int x = 10; x < 150; ++x)
        nWhite += At(x, 96) == WHITE;
    EXPECT_GT(nWhite, 20);  // transparent: the gaps keep what lay beneath
}

TEST_F(PainterDC, InvertingTwiceRestoresThePicture)
{
    {
        QPainter painter(&m_img);
        CPainterDC dc(painter);
        dc.FillSolidRect(0, 0, 1000, -1000, SILVER);
    }
    // A copy of its own, since m_img is drawn on next and this has to keep the present picture.
    QImage before = m_img.copy();
    {
        QPainter painter(&m_img);
        CPainterDC dc(painter);
        dc.SetROP2(ROP_INVERT);
        // Without the null brush the inside would be inverted along with the frame.
        dc.SelectBrush(DcNullBrush());
        dc.Rectangle(200, -200, 1500, -1800);
    }
    // Inverting takes each channel from 255, so 192 becomes 63. The frame starts at 200 units,
    // 19.2 pixels, hence pixel 19.
    EXPECT_EQ(At(19, 19), qRgb(63, 63, 63));   // silver inverted
    EXPECT_EQ(At(100, 19), BLACK);            // white inverted
    // 1800 units are 172.8 pixels, rounded to 173, and the frame's last row is the one before.
    EXPECT_EQ(At(100, 172), BLACK);           // the bottom edge: y = -1800 lies just outside
    EXPECT_EQ(At(50, 50), SILVER);            // inside the frame: untouched
    {
        QPainter painter(&m_img);
        CPainterDC dc(painter);
        dc.SetROP2(ROP_INVERT);
        dc.SelectBrush(DcNullBrush());
        dc.Rectangle(200, -200, 1500, -1800);
    }
    // Inverting undoes itself, so the same frame drawn again erases the first with no saved
    // background. The whole image is compared, not just samples.
    EXPECT_EQ(m_img, before);
}

TEST_F(PainterDC, TextIsDrawnBelowItsTopLeftPointOnItsBackground)
{
    QSize sizeDigits, sizeFull, sizeHalf, sizePixels;
    {
        QPainter painter(&m_img);
        CPainterDC dc(painter);
        dc.SelectFont(DcFont(DC_DEFAULT_FACE, 1000));  // one inch: 96 pixels
        sizeDigits = dc.GetTextExtent("123456");
        // The face asked for is ＭＳ ゴシック, and the painter is expected to end up with IPAGothic, so
        // that font has to be installed where the test runs.
        EXPECT_EQ(QFontInfo(painter.font()).family(), QStringLiteral("IPAGothic"));
        sizeFull = dc.GetTextExtent(QString::fromUtf8("計"));
        sizeHalf = dc.GetTextExtent("1");
        sizePixels = dc.GetTextExtentPixels("1");
        dc.SetBkColor(SILVER);
        dc.TextOut(1000, -1000, "1");
    }
    EXPECT_EQ(sizeDigits.width(), 6 * sizeHalf.width());
    // At 96 dpi a pixel is about 10.4 units, so a margin of 11 allows an error of one pixel.
    EXPECT_NEAR(sizeFull.width(), 2 * sizeHalf.width(), 11);
    EXPECT_NEAR(sizeHalf.width(), 500, 11);
    EXPECT_GE(sizeHalf.height(), 1000);
    EXPECT_LE(sizeHalf.height(), 1100);
    // The cell: from (96, 96) to the right and downwards, silver behind the
    // glyph, nothing above or left of it.
    EXPECT_EQ(At(97, 97), SILVER);
    EXPECT_EQ(At(95, 120), WHITE);
    EXPECT_EQ(At(120, 95), WHITE);
    // The background check would pass with no glyph at all, so the dark pixels inside the measured
    // cell are counted too.
    int nBlack = 0;
    for (int y = 96; y < 96 + sizePixels.height(); ++y)
        for (int x = 96; x < 96 + sizePixels.width(); ++x)
            nBlack += qGray(At(x, y)) < 64;
    EXPECT_GT(nBlack, 50);
}

TEST_F(PainterDC, ClipRectangleLimitsTheDrawing)
{
    {
        QPainter painter(&m_img);
        CPainterDC dc(painter);
        dc.SetClipRect(0, 0, 1000, -1000);
        dc.FillSolidRect(0, 0, 2000, -2000, RED);
        // The fill after this lies outside the old rectangle: it covers columns 288 to 335 and
        // rows 192 to 239, and the probe at (300, 200) is red only if the clip is gone.
        dc.ResetClip();
        dc.FillSolidRect(3000, -2000, 3500, -2500, RED);
    }
    EXPECT_EQ(At(95, 95), RED);
    EXPECT_EQ(At(96, 50), WHITE);
    EXPECT_EQ(At(300, 200), RED);
}

// On a printer texts go out as glyph runs from the cached glyphs: the page
// looks as the texts shaped one by one do, in drawing order (a line drawn
// after a text lies on it, a later opaque cell covers an earlier text),
// through colour and font changes and a text the font has no glyph for.
TEST(PainterDCPaper, TextsInGlyphRunsLookLikeShapedTexts)
{
    // One drawing routine serves both pages and only bPrinting differs, so a differing pixel must
    // come from that flag.
    const auto draw = [](int bPrinting) {
        QImage img(900, 400, QImage::Format_RGB32);
        img.setDotsPerMeterX(11811);  // 300 dpi
        img.setDotsPerMeterY(11811);
        img.fill(WHITE);
        QPainter painter(&img);
        CPainterDC dc(painter, bPrinting);
        // Switched on for both pages, so the line gets the same width and can't cause a
        // difference.
        dc.SetPaperPens(1);
        dc.SelectPen(DcPen(PEN_SOLID, 10, BLACK));
        dc.SelectFont(DcFont(DC_DEFAULT_FACE, 167));
        dc.SetBkColor(SILVER);
        // The leading blanks leave no ink, but their silver background belongs to the cell and has
        // to appear in both pages.
        dc.TextOut(100, -100, "  12.34");
        dc.SetBkMode(BK_TRANSPARENT);
        dc.TextOut(100, -300, "09/12/23 14:05:00");
        dc.SetTextColor(RED);
        dc.TextOut(1700, -300, "-0.05");
        dc.TextOut(100, -500, QString::fromUtf8("計 測 日 時 ＫＶー７、"));
        // The emoji takes two UTF-16 units and is the character with no glyph in the font; the
        // letters around it still have to land in the same places.
        dc.TextOut(100, -700, QString::fromUtf8("x \U0001F600 y"));
        dc.TextOut(2300, -250, "8888");
        // Crosses the texts that start at -300 and are 167 units high, so it shows wrongly placed
        // beneath them if texts are held back too long.
        dc.MoveTo(0, -350);
        dc.LineTo(2900, -350);
        dc.SetTextColor(BLACK);
        dc.SetBkMode(BK_OPAQUE);
        // This opaque cell covers part of the date text and of the line, both drawn earlier.
        dc.TextOut(150, -300, " open ");
        dc.SelectFont(DcFont(DC_DEFAULT_FACE, 250, 700));
        dc.TextOut(100, -900, "Page 2／2001");
        return img;
    };
    const QImage shaped = draw(0);
    const QImage runs = draw(1);
    int nDiffer = 0;
    for (int y = 0; y < shaped.height(); ++y)
        for (int x = 0; x < shaped.width(); ++x)
            nDiffer += shaped.pixel(x, y) != runs.pixel(x, y);
    // No tolerance: the pages have to agree in all 900 * 400 = 360000 pixels.
    EXPECT_EQ(nDiffer, 0);
}

}  // namespace
