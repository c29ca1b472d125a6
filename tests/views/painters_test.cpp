// The free painters over a copy of the view's state: what a page for paper
// draws changes nothing of the window's state, its hit tests or the set.
#include "view_fixture.h"
#include "views/graph_painter.h"
#include "views/table_painter.h"
#include "views/title_line.h"

namespace {

fixture::SetSpec Records(int n)
{
    fixture::SetSpec spec;
    spec.nRecords = n;
    return spec;
}

// No pen of the recorded items is the zero-width one.
int ZeroWidthPens(const CRecordingDC& dc)
{
    int n = 0;
    for (const CRecordingDC::CItem& item : dc.m_items)
        if (item.nKind != CRecordingDC::ITEM_TEXT && item.nKind != CRecordingDC::ITEM_FILL &&
            item.pen.nStyle != PEN_NULL && item.pen.nWidth == 0)
            ++n;
    return n;
}

}  // namespace

TEST(PaintersTest, APrintedTableLeavesTheWindowsStateAndHitTestsAlone)
{
    ViewOnSet t(Records(120));
    CKVPCView& v = t.View();
    const CTableLayout screen = v.TableLayout();
    ASSERT_TRUE(screen.bValid);
    EXPECT_EQ(screen.nDpiX, 100);

    // A page of 50 rows on a 1200 dpi printer, drawn from a copy of the state.
    CViewState paper = v.State();
    paper.m_bPrinting = true;
    paper.m_bValueCursor = true;
    paper.m_nCursorPos[0] = 3;
    CRecordingDC printer(1200, 1200, 1);
    const CTableLayout page = DrawTable(t.doc, paper, printer, CPaintOptions::Print());
    EXPECT_EQ(page.nRows, TABLE_PRINT_ROWS);
    EXPECT_EQ(page.nDpiX, 1200);
    EXPECT_NE(printer.FindText(QStringLiteral("******")), nullptr);
    EXPECT_NE(printer.FindText(QStringLiteral("    49")), nullptr);
    EXPECT_EQ(ZeroWidthPens(printer), 0);
    EXPECT_GT(ZeroWidthPens(t.dc), 0);  // the screen keeps its one-pixel pens

    // The window's state and its hit tests are those of the screen.
    EXPECT_EQ(v.State().m_bPrinting, 0);
    EXPECT_EQ(v.TableLayout().nDpiX, 100);
    t.ClickCell(2, 3);
    EXPECT_TRUE(v.State().m_bCellSelected);
    EXPECT_EQ(v.State().m_nSelColumn, 2);
    EXPECT_EQ(v.State().m_nSelRow, 3);
}

TEST(PaintersTest, TitleLineCarriesModelNameAndPageInTableMode)
{
    ViewOnSet t(Records(120));
    CViewState st = t.View().State();
    CRecordingDC dc(600, 600, 1);
    const CTitleLayout title = DrawTitleLine(t.doc, st, dc, 2, 4);
    EXPECT_TRUE(title.strText.startsWith(QStringLiteral("ＫＶー７、  RUN.cv"))) << title.strText.toStdString();
    EXPECT_TRUE(title.strText.endsWith(QStringLiteral(" Page 2／4")));
    // The spaces push the page text to the table's right edge: K = 8 columns.
    const double u = st.m_nSampleWidth / 6.0;
    EXPECT_LE(title.nWidth, int((7 * 8 + 22) * u + 75));
    EXPECT_GT(title.nWidth, int((7 * 8 + 22) * u + 75) - 200);
    EXPECT_EQ(title.nX, 1000);
    EXPECT_EQ(title.nY, -100);
    st.m_nViewMode = EViewMode::Graph;
    dc.Clear();
    EXPECT_EQ(DrawTitleLine(t.doc, st, dc, 1, 1).strText, QStringLiteral("ＫＶー７、  RUN.cv"));
}

TEST(PaintersTest, GraphForPaperIsWhiteInPrintColoursWithTracesAndNoZeroWidthPens)
{
    ViewOnSet t(Records(120));
    CKVPCView& v = t.View();
    v.OnCommand(ID_GRAPH_ALL);
    t.Draw();
    // Traces suspended on screen; the page draws them anyway.
    CViewState paper = v.State();
    paper.m_nTraceState = ETraceState::Suspended;
    paper.m_bPrinting = true;
    ReadLineSettings(paper);
    CRecordingDC printer(1200, 1200, 1);
    const CGraphLayout g = DrawGraph(t.doc, paper, printer, CPaintOptions::Print());
    EXPECT_EQ(g.bTraces, 1);
    EXPECT_EQ(ZeroWidthPens(printer), 0);
    const std::vector<const CRecordingDC::CItem*> rects = printer.Items(CRecordingDC::ITEM_RECTANGLE);
    ASSERT_FALSE(rects.empty());
    EXPECT_EQ(rects[0]->rgbFill, qRgb(255, 255, 255));
    int nBlackTrace = 0;
    for (const CRecordingDC::CItem* p : printer.Items(CRecordingDC::ITEM_POLYLINE))
        nBlackTrace += p->pen.rgb == qRgb(0, 0, 0);
    EXPECT_GT(nBlackTrace, 0);  // channel 1 in its print colour
    // The window's own drawing is untouched by the page.
    EXPECT_EQ(v.GraphLayout().nDpiX, 100);
    EXPECT_EQ(v.State().m_bPrinting, 0);
}
