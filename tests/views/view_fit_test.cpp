// The display size that fills an area, and the window that follows its size:
// the graph and the table drawn larger in a larger window, the chosen size
// back when the fit goes off, and paper printed at the chosen size.
#include "platform/settings.h"
#include "view_fixture.h"
#include "views/graph_fit.h"
#include "views/print_job.h"

#include <QApplication>

namespace {

int Fits(QSize bound, QSize area)
{
    return (area.width() <= 0 || bound.width() <= area.width()) && (area.height() <= 0 || bound.height() <= area.height());
}

TEST(GraphFit, LargestDisplaySizeWhoseGraphFits)
{
    const struct {
        QSize area;
        int nDpi;
        int nAtLeast;  // a display size the area surely holds
    } cases[] = {
        {{1600, 1000}, 96, 230}, {{800, 600}, 96, 120},  {{800, 600}, 192, 60},
        {{3000, 400}, 96, 90},   {{480, 0}, 96, 70},     {{0, 0}, 96, FIT_SIZE_MAX},
        {{100, 80}, 96, FIT_SIZE_MIN},  // too small for any: the smallest
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.area.width() << "x" << c.area.height() << " at " << c.nDpi);
        const int s = DisplaySizeToFit(c.area, c.nDpi);
        EXPECT_GE(s, c.nAtLeast);
        EXPECT_LE(s, FIT_SIZE_MAX);
        if (s > FIT_SIZE_MIN) {
            EXPECT_TRUE(Fits(GraphPixelBound(s, c.nDpi), c.area));
        }
        if (s < FIT_SIZE_MAX) {
            EXPECT_FALSE(Fits(GraphPixelBound(s + 1, c.nDpi), c.area));
        }
    }
}

// A shown window paints itself: the fit needs no measuring context.
struct ShownView : ViewOnSet {
    ShownView()
    {
        pView->SetMeasureDC(nullptr);
        pView->State().m_nChosenSize = 100;
        pView->State().m_bFitWindow = true;
        pView->show();
    }
    int SizeDrawnAt(QSize size)
    {
        pView->resize(size);
        pView->grab();
        return pView->State().m_nDisplaySize;
    }
};

TEST(ViewFit, TheWindowsSizeDecidesAndTheChosenSizeComesBack)
{
    ShownView v;
    for (int nId : {ID_NUMERIC_TABLE, ID_GRAPH_ALL}) {
        SCOPED_TRACE(nId);
        v.View().OnCommand(nId);
        const int nSmall = v.SizeDrawnAt(QSize(700, 450));
        const int nLarge = v.SizeDrawnAt(QSize(1600, 1000));
        EXPECT_GT(nLarge, nSmall * 3 / 2);
        EXPECT_GT(nLarge, 150);
    }
    // The graph drawn reaches across most of the window's width or height.
    const CGraphLayout& g = v.View().GraphLayout();
    const QSize area = v.View().viewport()->size();
    const double dWide = double(g.nRight) * g.nDpiX / 1000 / area.width();
    const double dHigh = double(g.nBottom + 3 * g.nSampleHeight) * g.nDpiY / 1000 / area.height();
    EXPECT_GT(std::max(dWide, dHigh), 0.85) << dWide << " " << dHigh;
    EXPECT_LE(dWide, 1.0);

    // Paper takes the chosen size; the screen gets its own back.
    const int nScreen = v.View().State().m_nDisplaySize;
    {
        CPrintJob job(v.doc, v.View().State());
        job.Begin();
        EXPECT_EQ(v.View().State().m_nDisplaySize, 100);
        job.End();
    }
    EXPECT_EQ(v.View().State().m_nDisplaySize, nScreen);

    v.View().OnCommand(ID_FIT_WINDOW);
    EXPECT_EQ(v.View().State().m_bFitWindow, 0);
    EXPECT_EQ(v.SizeDrawnAt(QSize(1500, 900)), 100);
    EXPECT_EQ(CSettings::GetProfileInt(QStringLiteral("GraphSize"), QStringLiteral("FitWindow"), -1), 0);
    v.View().OnCommand(ID_FIT_WINDOW);
    EXPECT_GT(v.SizeDrawnAt(QSize(1500, 900)), 150);
}

// The fit follows the window and the mode before any paint; a paint leaves
// the size as it stands.
TEST(ViewFit, TheSizeIsFittedBeforeThePaint)
{
    ShownView v;
    v.View().resize(QSize(1600, 1000));
    for (int nId : {ID_GRAPH_ALL, ID_NUMERIC_TABLE, ID_GRAPH_ALL}) {
        SCOPED_TRACE(nId);
        v.View().OnCommand(nId);
        const int nFitted = v.View().State().m_nDisplaySize;
        EXPECT_TRUE(v.View().State().m_bSizeFitted);
        v.View().grab();
        EXPECT_EQ(v.View().State().m_nDisplaySize, nFitted);
        EXPECT_EQ(v.SizeDrawnAt(QSize(1600, 1000)), nFitted);
    }
    v.View().resize(QSize(700, 450));
    EXPECT_LT(v.View().State().m_nDisplaySize, 150);
}

}  // namespace
