// Printing: the conditions page, the page range, the pages of a table and a
// graph as the recording context sees them, the stored page layout, and whole
// jobs onto PDF files (pages counted by pdfinfo), with failing and cancelled
// printers.
#include "view_fixture.h"
#include "analysis/history.h"
#include "platform/settings.h"
#include "platform/translation.h"
#include "views/conditions_page.h"
#include "views/gui_preview_pages.h"
#include "views/page_setup.h"
#include "views/print_commands.h"
#include "views/print_job.h"
#include "views/title_line.h"

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QTimer>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>

namespace {

using fixture::SetSpec;

// Fields other than nRecords keep the defaults of SetSpec, so the sets here differ in length alone
// and the literal expectations, such as the name RUN.cv or the start time, hold for each of them.
SetSpec Records(int n)
{
    SetSpec spec;
    spec.nRecords = n;
    return spec;
}

// Pages of a PDF as pdfinfo counts them; -1 when it cannot tell.
int PdfPages(const QString& strPath)
{
    // pdfinfo has to be on the path. When it is missing, waitForFinished fails just as on a
    // timeout, so -1 comes back and the page count expected by the caller does not match.
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {strPath});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return -1;
    // pdfinfo writes one "name: value" line per property; the number is taken from the line
    // "Pages:" with any run of spaces before it.
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(QString::fromLocal8Bit(p.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The printer is filled in through a reference because a QPrinter cannot be copied. Tests that
// need another paper or a failing printer still go through here, so they all start from
// DefaultPageLayout.
void PdfPrinter(QPrinter& printer, const QString& strPath)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(strPath);
    printer.setPageLayout(DefaultPageLayout());
}

}  // namespace

// Every position scales with the display size s: lines are 4·s apart, from -8·s down to -68·s,
// which makes (68 - 8) / 4 + 1 = 16 lines. The eight channels take the last ones, channel n at
// -(36 + 4·n)·s, so channel 3 is at -48·s.
TEST(ConditionsPageTest, TextsAndPlacesAtEveryDisplaySize)
{
    for (int s : {50, 100, 200}) {
        SCOPED_TRACE(s);
        ViewOnSet t(Records(10));
        // The fixture has already drawn its view into this context. Without the clear, those texts
        // would be counted with the 16 of the page.
        t.dc.Clear();
        const CConditionsPageLayout layout = DrawConditionsPage(t.doc, s, t.dc);
        EXPECT_EQ(layout.nLines, 16);
        // y runs negative down the page, so the last line has the lowest value.
        EXPECT_EQ(layout.nLastTop, -68 * s);
        const std::vector<QString> texts = t.dc.Texts();
        ASSERT_EQ(texts.size(), 16u);
        const struct {
            int x, y;
            const char* psz;
        } expected[] = {
            {1000 + 4 * s, -8 * s, "ＫＶー７ 計測条件の詳細"},
            {1000, -12 * s, "データの名称        RUN.cv"},
            {1000, -16 * s, "計測したデータ数    10"},
            {1000, -20 * s, "計  測  周  期      1秒"},
            {1000, -24 * s, "計測開始日時        2009年12月23日  14時05分00秒"},
            {1000, -28 * s, "機 器 番 号         No.=12 "},
            {1000, -32 * s, "外部同期の条件      SYNC=1 P/L=0 H/L=1 "},
            {1000, -36 * s, "計測チャンネル、センサーの種類、最大値、最小値"},
            {1000, -40 * s, "１ｃｈ                KV-SN08   23.50  -1.20ﾟC"},
            {1000, -48 * s, "３ｃｈ                ------------------"},
            {1000, -68 * s, "８ｃｈ                ------------------"},
        };
        // Each text is looked up twice: by place, to check the layout, and by content, to reach
        // the recorded item and its font.
        for (const auto& e : expected) {
            EXPECT_EQ(t.TextAt(e.x, e.y), QString::fromUtf8(e.psz)) << e.psz;
            const CRecordingDC::CItem* pItem = t.dc.FindText(QString::fromUtf8(e.psz));
            ASSERT_NE(pItem, nullptr);
            EXPECT_EQ(pItem->font.nHeight, 2 * s);
            EXPECT_EQ(pItem->font.strFace, QString::fromUtf8(DC_DEFAULT_FACE));
        }
        // The drawing context is handed back as it came.
        EXPECT_EQ(t.dc.GetFont().nHeight, 0);
    }
}

// Page 1 is the conditions page and table page p holds the records from 50·(p - 2) on. The last
// page is therefore 1 + n / 50 rounded up: 50 records give 2, 51 give 3, 65535 give 1 + 1311 =
// 1312. With the value cursor on, the range shrinks to the one page with the cursor record, c / 50
// + 2: record 49 is on page 2, 50 on page 3. Modes other than the table have a single page.
TEST(PrintPagesTest, PageRangeByModeRecordsAndCursor)
{
    const struct {
        EViewMode mode;
        uint32_t nRecords;
        int bCursor;
        uint32_t nCursor;
        int nMin, nMax;
    } cases[] = {
        {EViewMode::Table, 1, 0, 0, 1, 2},      {EViewMode::Table, 50, 0, 0, 1, 2},
        {EViewMode::Table, 51, 0, 0, 1, 3},     {EViewMode::Table, 120, 0, 0, 1, 4},
        {EViewMode::Table, 301, 0, 0, 1, 8},    {EViewMode::Table, 65535, 0, 0, 1, 1312},
        {EViewMode::Table, 120, 1, 75, 3, 3},   {EViewMode::Table, 120, 1, 0, 2, 2},
        {EViewMode::Table, 120, 1, 49, 2, 2},   {EViewMode::Table, 120, 1, 50, 3, 3},
        {EViewMode::Graph, 65535, 0, 0, 1, 1},  {EViewMode::Graph, 120, 1, 75, 1, 1},
        {EViewMode::None, 120, 0, 0, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.mode) << " " << c.nRecords << " " << c.bCursor << " " << c.nCursor);
        const CPrintPages pages = PrintPageRange(c.mode, c.nRecords, c.bCursor, c.nCursor);
        EXPECT_EQ(pages.nMinPage, c.nMin);
        EXPECT_EQ(pages.nMaxPage, c.nMax);
    }
}

// Cursor position and top record are set to different records, 70 and 75, both on page 3. The
// marks then show which of the two the printed page follows.
TEST(PrintPagesTest, TablePagesHoldFiftyRecordsAndTheCursorRowIsMarked)
{
    ViewOnSet t(Records(120));
    CKVPCView& v = t.View();
    v.State().m_bValueCursor = true;
    v.SetCursorPos(0, 70);
    // Scrolled on to record 75: the table's top is the cursor record printed.
    t.doc.SetTopRecord(75);
    // The window starts at 0 although the top is record 75, so the job must fetch records 50 to 99
    // itself and put the start back afterwards.
    t.doc.SetWindowStart(0);
    CPrintJob job(t.doc, v.State());
    // 75 / 50 + 2 = 3, and minimum and maximum agree because the cursor is on.
    EXPECT_EQ(job.Pages().nMinPage, 3);
    EXPECT_EQ(job.Pages().nMaxPage, 3);
    // Begin raises m_bPrinting in the view's own state and End lowers it again; pages are printed
    // between the two.
    job.Begin();
    EXPECT_EQ(v.State().m_bPrinting, 1);
    CRecordingDC dc(600, 600, 1);
    job.PrintPage(dc, 3);
    // Records 50..99, the cursor record's number replaced.
    EXPECT_NE(dc.FindText(QStringLiteral("    50")), nullptr);
    // Both ends of the page are checked together with their neighbours 49 and 100, so a page
    // shifted by one record fails. The numbers are padded to six places, which keeps a search from
    // matching part of another value.
    EXPECT_NE(dc.FindText(QStringLiteral("    99")), nullptr);
    EXPECT_EQ(dc.FindText(QStringLiteral("    49")), nullptr);
    EXPECT_EQ(dc.FindText(QStringLiteral("   100")), nullptr);
    // Number 75 gives way to the asterisks while 70 stays readable, so the mark belongs to the top
    // record and not to the position set with SetCursorPos.
    EXPECT_EQ(dc.FindText(QStringLiteral("    75")), nullptr);
    EXPECT_NE(dc.FindText(QStringLiteral("    70")), nullptr);
    const CRecordingDC::CItem* pMark = dc.FindText(QStringLiteral("******"));
    ASSERT_NE(pMark, nullptr);
    // The title line first, at the page's origin, with the page number.
    ASSERT_FALSE(dc.m_items.empty());
    // The total is the last page of the job's range, 3 here, not the 4 that the 120 records would
    // give with the cursor off.
    EXPECT_TRUE(dc.m_items[0].strText.endsWith(QStringLiteral(" Page 3／3")));
    EXPECT_EQ(dc.m_items[0].ptWindowOrg, QPoint(0, 0));
    // The table 0.8 inch from the left, 3.5·s/100 units down.
    EXPECT_EQ(pMark->ptWindowOrg, QPoint(-800, 350));
    job.End();
    EXPECT_EQ(v.State().m_bPrinting, 0);
    // Beyond the two positions, the loaded data must be that of the window again: slot 0 has to
    // hold record 0 and not a record of the page just printed.
    EXPECT_EQ(t.doc.TopRecord(), 75u);
    EXPECT_EQ(t.doc.WindowStart(), 0u);
    EXPECT_EQ(t.doc.SampleAt(1, 0), fixture::SampleOf(1, 0));
    EXPECT_EQ(t.doc.TimeSlot(0), fixture::TimeOf(t.spec, 0));
}

// 120 records fill pages 2 and 3 and leave 100 to 119 for page 4, whose other 30 rows have no
// record and so must show no number.
TEST(PrintPagesTest, LastTablePageIsBlankAfterTheLastRecord)
{
    ViewOnSet t(Records(120));
    CPrintJob job(t.doc, t.View().State());
    EXPECT_EQ(job.Pages().nMaxPage, 4);
    job.Begin();
    CRecordingDC dc(600, 600, 1);
    job.PrintPage(dc, 4);
    EXPECT_NE(dc.FindText(QStringLiteral("   100")), nullptr);
    EXPECT_NE(dc.FindText(QStringLiteral("   119")), nullptr);
    EXPECT_EQ(dc.FindText(QStringLiteral("   120")), nullptr);
    EXPECT_EQ(dc.FindText(QStringLiteral("******")), nullptr);  // the cursor is off
    // Page 1 is the conditions page and nothing else.
    dc.Clear();
    // Pages can be asked for in any order within a job: the conditions page is printed here after
    // the last table page. The missing number 0 shows that no table rows came with it.
    job.PrintPage(dc, 1);
    EXPECT_NE(dc.FindText(QStringLiteral("ＫＶー７ 計測条件の詳細")), nullptr);
    EXPECT_EQ(dc.FindText(QStringLiteral("     0")), nullptr);
}

// A sample the set's history marks as edited is printed in the colour the
// table shows it in.
TEST(PrintPagesTest, EditedSamplesAreMarkedOnPaper)
{
    // Record 105 is on page 4, since 105 / 50 + 2 = 4. The raw value 4321 is in hundredths and
    // appears as 43.21, padded to six places.
    ViewOnSet t(Records(120));
    CSampleEdit edit;
    edit.nChannel = 1;
    edit.nRecord = 105;
    edit.nRaw = 4321;
    // The edit has to succeed before the job is made; otherwise the page would hold no marked
    // sample to compare.
    ASSERT_EQ(ChangeSample(t.doc, edit, nullptr, nullptr), EDIT_DONE);
    CPrintJob job(t.doc, t.View().State());
    job.Begin();
    CRecordingDC dc(600, 600, 1);
    job.PrintPage(dc, 4);
    // The unedited sample of the record just before, in the same channel, gives the plain colour
    // to compare with. No colour value is fixed here, only that the two differ.
    const CRecordingDC::CItem* pEdited = dc.FindText(QStringLiteral(" 43.21"));
    const CRecordingDC::CItem* pPlain =
        dc.FindText(QStringLiteral("%1").arg(QString::number(fixture::SampleOf(1, 104) / 100.0, 'f', 2), 6));
    ASSERT_NE(pEdited, nullptr);
    ASSERT_NE(pPlain, nullptr);
    EXPECT_NE(pEdited->rgbText, pPlain->rgbText);
    job.End();
}

// ---- the stored page layout ----

TEST(PageSetupTest, StoredLayoutComesBackAndADamagedOneGivesTheDefault)
{
    // A negative page size in the settings counts as no stored layout, so the defaults, A4
    // upright, come back.
    CSettings::WriteProfileInt(QStringLiteral("PageSetup"), QStringLiteral("PageSize"), -5);
    EXPECT_EQ(HasStoredPageLayout(), 0);
    QPageLayout def = LoadPageLayout();
    EXPECT_EQ(def.pageSize().id(), QPageSize::A4);
    EXPECT_EQ(def.orientation(), QPageLayout::Portrait);

    // Four different margins, one with a fraction, show that no side is swapped with another and
    // that parts of a millimetre survive storing.
    const QPageLayout letter(QPageSize(QPageSize::Letter), QPageLayout::Landscape, QMarginsF(5, 7.5, 12, 20),
                             QPageLayout::Millimeter);
    StorePageLayout(letter);
    ASSERT_EQ(HasStoredPageLayout(), 1);
    QPageLayout back = LoadPageLayout();
    EXPECT_EQ(back.pageSize().id(), QPageSize::Letter);
    EXPECT_EQ(back.orientation(), QPageLayout::Landscape);
    EXPECT_EQ(back.margins(QPageLayout::Millimeter), QMarginsF(5, 7.5, 12, 20));

    // ExactMatch keeps Qt from replacing the size with a standard paper close to it, so this
    // layout has no known id and must come back by its width and height.
    const QPageLayout custom(QPageSize(QSizeF(100, 150), QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                             QPageLayout::Portrait, QMarginsF(3, 3, 3, 3), QPageLayout::Millimeter);
    StorePageLayout(custom);
    back = LoadPageLayout();
    EXPECT_EQ(back.pageSize().id(), QPageSize::Custom);
    EXPECT_EQ(back.fullRect(QPageLayout::Millimeter).size(), QSizeF(100, 150));

    // Margins wider than the paper leave a page, with the default margins.
    CSettings::WriteProfileInt(QStringLiteral("PageSetup"), QStringLiteral("MarginLeft"), 9000);
    // The damaged margins sit on top of the custom layout stored just above, which stays otherwise
    // valid. Only the margins are then replaced, by 10 mm on each side.
    CSettings::WriteProfileInt(QStringLiteral("PageSetup"), QStringLiteral("MarginRight"), 9000);
    back = LoadPageLayout();
    EXPECT_EQ(back.margins(QPageLayout::Millimeter), QMarginsF(10, 10, 10, 10));
    // Nonsense is the default page.
    CSettings::WriteProfileInt(QStringLiteral("PageSetup"), QStringLiteral("Width"), 0);
    EXPECT_EQ(LoadPageLayout().pageSize().id(), QPageSize::A4);
    // The settings outlive this test. The negative size marks the layout as not stored, so later
    // tests that expect A4 do not find the custom page.
    CSettings::WriteProfileInt(QStringLiteral("PageSetup"), QStringLiteral("PageSize"), -1);
}

// ---- whole jobs ----

TEST(PrintJobTest, TableToPdfGivesItsPagesAndPutsTheWindowBack)
{
    // 301 records need seven table pages, the last with a single record, and the conditions page
    // makes eight.
    ViewOnSet t(Records(301));
    t.doc.SetTopRecord(260);
    t.doc.SetWindowStart(256);
    // The windows are loaded at their new start before the job runs, so that slot 4 stands for
    // record 256 + 4 = 260. The same slot is read after the job to see that the data came back,
    // not just the positions.
    t.doc.LoadWindow(0);
    t.doc.LoadWindow(1);
    t.doc.LoadWindow(2);
    const QString strPdf = t.dir.filePath(QStringLiteral("table.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    PdfPrinter(printer, strPdf);
    CPrintJob job(t.doc, t.View().State());
    std::vector<int> printed;
    // The callback gets each page number in turn, and a result other than 0 lets the job go on.
    EXPECT_EQ(RunPrintJob(job, printer, 1, 8, [&](int n) { printed.push_back(n); return 1; }), PRINT_DONE);
    EXPECT_EQ(printed, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(PdfPages(strPdf), 8);
    EXPECT_EQ(t.doc.TopRecord(), 260u);
    EXPECT_EQ(t.doc.WindowStart(), 256u);
    EXPECT_EQ(t.doc.SampleAt(2, 4), fixture::SampleOf(2, 260));
    EXPECT_EQ(t.doc.TimeSlot(4), fixture::TimeOf(t.spec, 260));
    EXPECT_EQ(t.View().State().m_bPrinting, 0);

    // A page range prints only those pages.
    CPrintJob job2(t.doc, t.View().State());
    // The same printer and file name are used again. A count of 2 rather than 10 shows that the
    // second job replaced the file, and the missing callback shows that it is optional.
    EXPECT_EQ(RunPrintJob(job2, printer, 2, 3), PRINT_DONE);
    EXPECT_EQ(PdfPages(strPdf), 2);
}

// Each block ends a job in a different way on the same set. The checks after the last block then
// cover them all: positions, printing flag and the bytes of the channel file must be as before the
// first job.
TEST(PrintJobTest, UnwritablePdfFailingAndCancelledPrintersLeaveNoFileAndTheSetAsItWas)
{
    ViewOnSet t(Records(120));
    // Read before any job, because the second block names this very file as the output.
    const QByteArray bySet = fixture::ReadBytes(fixture::Member(t.strPath, 1));
    t.doc.SetTopRecord(7);

    {  // a folder that does not exist
        QPrinter printer(QPrinter::HighResolution);
        const QString strPdf = t.dir.filePath(QStringLiteral("no/such/folder/out.pdf"));
        PdfPrinter(printer, strPdf);
        CPrintJob job(t.doc, t.View().State());
        EXPECT_EQ(RunPrintJob(job, printer, 1, 4), PRINT_CANNOT_START);
        EXPECT_FALSE(QFileInfo::exists(strPdf));
        // The failure text takes the printer as well, because it ends with the name of the file
        // that could not be made.
        EXPECT_TRUE(PrintFailureText(PRINT_CANNOT_START, printer).startsWith(QStringLiteral("PDF ファイルを作成できません。\n")));
        EXPECT_TRUE(PrintFailureText(PRINT_CANNOT_START, printer).endsWith(QStringLiteral("out.pdf")));
    }
    {  // "print to file" onto the set's own channel file
        QPrinter printer(QPrinter::HighResolution);
        PdfPrinter(printer, fixture::Member(t.strPath, 1));
        CPrintJob job(t.doc, t.View().State());
        EXPECT_EQ(RunPrintJob(job, printer, 1, 4), PRINT_FILE_IS_SET);
        EXPECT_TRUE(PrintFailureText(PRINT_FILE_IS_SET, printer).startsWith(QStringLiteral("データファイルには印刷できません。\n")));
    }
    {  // the user stops after two pages
        QPrinter printer(QPrinter::HighResolution);
        const QString strPdf = t.dir.filePath(QStringLiteral("stopped.pdf"));
        PdfPrinter(printer, strPdf);
        CPrintJob job(t.doc, t.View().State());
        // Returning 0 for page 3 stops the job after the first two pages. The part already written
        // must be removed, so no file may be left.
        EXPECT_EQ(RunPrintJob(job, printer, 1, 4, [](int n) { return n <= 2; }), PRINT_CANCELLED);
        EXPECT_FALSE(QFileInfo::exists(strPdf));
    }
    {  // a printer that refuses its third page
        class CFailingPrinter : public QPrinter {
        public:
            CFailingPrinter() : QPrinter(QPrinter::HighResolution) {}
            // newPage is called between pages, so the first call starts page 2 and the second page
            // 3. The counter reaches 2 on the second call, the test 2 < 2 fails and the base class
            // is not called at all.
            bool newPage() override { return ++m_nPages < 2 && QPrinter::newPage(); }
            int m_nPages = 0;
        } printer;
        const QString strPdf = t.dir.filePath(QStringLiteral("failed.pdf"));
        PdfPrinter(printer, strPdf);
        CPrintJob job(t.doc, t.View().State());
        EXPECT_EQ(RunPrintJob(job, printer, 1, 4), PRINT_PAGE_FAILED);
        EXPECT_FALSE(QFileInfo::exists(strPdf));
        EXPECT_TRUE(PrintFailureText(PRINT_PAGE_FAILED, printer).startsWith(QStringLiteral("印刷できませんでした。")));
    }
    EXPECT_EQ(t.doc.TopRecord(), 7u);
    EXPECT_EQ(t.doc.WindowStart(), 0u);
    EXPECT_EQ(t.View().State().m_bPrinting, 0);
    EXPECT_EQ(fixture::ReadBytes(fixture::Member(t.strPath, 1)), bySet);
}

// The two kinds of page are checked one after the other on the same set: a table page carries the
// page number in its title, a graph page carries the names alone.
TEST(PrintPagesTest, TitleLinesAndTheGraphPageOnWhitePaper)
{
    ViewOnSet t(Records(120));
    {
        CPrintJob job(t.doc, t.View().State());
        job.Begin();
        CRecordingDC dc(600, 600, 1);
        job.PrintPage(dc, 2);
        const std::vector<QString> texts = dc.Texts();
        ASSERT_FALSE(texts.empty());
        EXPECT_TRUE(texts.front().startsWith(QStringLiteral("ＫＶー７、  RUN.cv "))) << texts.front().toStdString();
        EXPECT_TRUE(texts.front().endsWith(QStringLiteral(" Page 2／4")));
        const CRecordingDC::CItem* pTitle = dc.FindText(texts.front());
        // At 1000 units to the inch, the title starts one inch from the left and 0.1 inch down,
        // measured from an origin of (0, 0). The graph page below uses the same place.
        EXPECT_EQ(pTitle->pts[0], QPoint(1000, -100));
        EXPECT_EQ(pTitle->ptWindowOrg, QPoint(0, 0));
    }
    t.View().OnCommand(ID_GRAPH_ALL);
    t.Draw();
    ASSERT_EQ(t.View().State().m_nViewMode, EViewMode::Graph);
    CPrintJob job(t.doc, t.View().State());
    EXPECT_EQ(job.Pages().nMaxPage, 1);
    job.Begin();
    CRecordingDC dc(1200, 1200, 1);
    job.PrintPage(dc, 1);
    // The search is for the whole text, so a title with a page number or padding after it would
    // not be found.
    const CRecordingDC::CItem* pTitle = dc.FindText(QStringLiteral("ＫＶー７、  RUN.cv"));
    ASSERT_NE(pTitle, nullptr);
    EXPECT_EQ(pTitle->pts[0], QPoint(1000, -100));
    // The plot: white on paper, 0.3 inch in and 0.2 inch down; no pen on
    // the page is a hairline.
    int nPlots = 0;
    // A black rectangle would be the screen's background carried over to paper. White ones count
    // as the plot only with the plot's own window origin, which tells them from other white areas.
    for (const CRecordingDC::CItem* pRect : dc.Items(CRecordingDC::ITEM_RECTANGLE)) {
        EXPECT_NE(pRect->brush.rgb, qRgb(0, 0, 0));
        nPlots += pRect->brush.rgb == qRgb(255, 255, 255) && pRect->ptWindowOrg == QPoint(-300, 200);
    }
    EXPECT_GE(nPlots, 1);
    for (const CRecordingDC::CItem& item : dc.m_items) {
        // Texts and fills are left out because they use no pen, and null pens because they draw
        // nothing. A pen of width 0 would be one device pixel, 1/1200 inch at this resolution.
        if (item.nKind != CRecordingDC::ITEM_TEXT && item.nKind != CRecordingDC::ITEM_FILL && item.pen.nStyle != PEN_NULL) {
            EXPECT_GT(item.pen.nWidth, 0);
        }
    }
    job.End();
    EXPECT_EQ(t.View().State().m_bPrinting, 0);
}

// ---- the print commands, with the dialogs answered by a script ----

namespace {

// Stands in for the user. A test sets the answers beforehand, the print commands call the
// overrides, and what they passed in is noted for the test to read. No window opens, and output
// goes to the PDF named in strPdf.
class CScriptPrintUi : public CPrintUi {
public:
    QString strPdf;        // where the dialog sends the job
    int bAccept = 1;       // OK in the print dialog
    int nFrom = 0, nTo = 0;  // page range chosen (0: all)
    int nStopAt = 0;       // the progress box's cancel at this page
    QPageLayout layoutSetup;  // chosen in page setup
    // What the dialogs saw.
    int nMin = -1, nMax = -1;
    QPageLayout layoutSeen;
    std::vector<int> progress;
    int nPreviews = 0;

    void ToPdf(QPrinter& printer) const
    {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(strPdf);
    }
    int PrintDialog(QPrinter& printer, int nMinPage, int nMaxPage) override
    {
        // What was offered is noted before the answer is looked at, so a test can check the range
        // of a cancelled dialog too.
        nMin = nMinPage;
        nMax = nMaxPage;
        layoutSeen = printer.pageLayout();
        if (!bAccept)
            return 0;
        ToPdf(printer);
        if (nFrom > 0) {
            // Without an explicit range the printer stays at all pages, which is what nFrom = 0
            // asks for.
            printer.setPrintRange(QPrinter::PageRange);
            printer.setFromTo(nFrom, nTo);
        }
        return 1;
    }
    int PageSetupDialog(QPrinter& printer) override
    {
        // Read first, since the next line replaces the layout that the command passed in.
        layoutSeen = printer.pageLayout();
        printer.setPageLayout(layoutSetup);
        return 1;
    }
    void PreviewDialog(QPrinter& printer, CPrintJob&, const std::function<void(QPrinter&)>& print) override
    {
        ++nPreviews;
        ToPdf(printer);
        // Prints at once through the function the real preview would use for its print button, so
        // a test can count the pages in the file.
        print(printer);
    }
    void BeginProgress(int, int) override {}
    int Progress(int nPage) override
    {
        progress.push_back(nPage);
        // The page is noted even when it is refused: with nStopAt = 2, page 1 returns 1 and page 2
        // returns 0.
        return nStopAt == 0 || nPage < nStopAt;
    }
    void EndProgress() override {}
};

// A view on 120 records with the scripted dialogs in place. The view owns the script; pScript only
// points to it and holds as long as no other print UI is set.
struct PrintCommands : ViewOnSet {
    CScriptPrintUi* pScript;
    PrintCommands() : ViewOnSet(Records(120))
    {
        auto p = std::make_unique<CScriptPrintUi>();
        // The pointer is taken before the move, which leaves p empty.
        pScript = p.get();
        pScript->strPdf = dir.filePath(QStringLiteral("out.pdf"));
        View().SetPrintUi(std::move(p));
    }
};

}  // namespace

TEST(PrintCommandsTest, PrintOffersThePagesPrintsTheChosenOnesAndPutsTheTableBack)
{
    PrintCommands t;
    t.doc.SetTopRecord(30);
    // The chosen pages 2 and 3 lie inside the offered 1 to 4, so the progress list and the page
    // count must both show two pages.
    t.pScript->nFrom = 2;
    t.pScript->nTo = 3;
    t.View().OnCommand(ID_FILE_PRINT);
    EXPECT_EQ(t.pScript->nMin, 1);
    EXPECT_EQ(t.pScript->nMax, 4);
    EXPECT_EQ(t.pScript->layoutSeen.pageSize().id(), QPageSize::A4);
    EXPECT_EQ(t.pScript->progress, (std::vector<int>{2, 3}));
    EXPECT_EQ(PdfPages(t.pScript->strPdf), 2);
    EXPECT_TRUE(t.ui.m_messages.empty());
    EXPECT_EQ(t.doc.TopRecord(), 30u);

    // With the value cursor on, only the page of the top record is offered.
    t.View().State().m_bValueCursor = true;
    t.doc.SetTopRecord(75);
    // Back to the whole offered range; the pages 2 to 3 chosen before would not fit the single
    // page 3 offered now.
    t.pScript->nFrom = 0;
    t.View().OnCommand(ID_FILE_PRINT);
    EXPECT_EQ(t.pScript->nMin, 3);
    EXPECT_EQ(t.pScript->nMax, 3);
    EXPECT_EQ(PdfPages(t.pScript->strPdf), 1);

    // Cancelled dialog: nothing printed.
    QFile::remove(t.pScript->strPdf);
    t.pScript->bAccept = 0;
    t.View().OnCommand(ID_FILE_PRINT);
    EXPECT_FALSE(QFileInfo::exists(t.pScript->strPdf));
    EXPECT_TRUE(t.ui.m_messages.empty());
}

TEST(PrintCommandsTest, PrintSetupIsKeptAndUsedByTheNextPrintAndPreview)
{
    PrintCommands t;
    t.pScript->layoutSetup = QPageLayout(QPageSize(QPageSize::A3), QPageLayout::Landscape, QMarginsF(15, 15, 15, 15),
                                         QPageLayout::Millimeter);
    t.View().OnCommand(ID_FILE_PRINT_SETUP);
    // The setup dialog is given the default A4. The A3 chosen in it must then reach the next print
    // dialog through the settings, as each command gets a printer of its own to fill in.
    EXPECT_EQ(t.pScript->layoutSeen.pageSize().id(), QPageSize::A4);
    t.View().OnCommand(ID_FILE_PRINT);
    EXPECT_EQ(t.pScript->layoutSeen.pageSize().id(), QPageSize::A3);
    EXPECT_EQ(t.pScript->layoutSeen.orientation(), QPageLayout::Landscape);
    EXPECT_EQ(t.pScript->layoutSeen.margins(QPageLayout::Millimeter), QMarginsF(15, 15, 15, 15));
    EXPECT_EQ(PdfPages(t.pScript->strPdf), 4);

    // With the printed file gone, the four pages counted next can only come from the preview.
    QFile::remove(t.pScript->strPdf);
    t.View().OnCommand(ID_FILE_PRINT_PREVIEW);
    EXPECT_EQ(t.pScript->nPreviews, 1);
    EXPECT_EQ(PdfPages(t.pScript->strPdf), 4);
    // Marks the stored layout as absent, so the A3 page does not reach other tests.
    CSettings::WriteProfileInt(QStringLiteral("PageSetup"), QStringLiteral("PageSize"), -1);
}

TEST(PrintCommandsTest, FailedAndStoppedJobsTellTheUserAndLeaveNoFile)
{
    PrintCommands t;
    t.pScript->strPdf = t.dir.filePath(QStringLiteral("gone/out.pdf"));
    t.View().OnCommand(ID_FILE_PRINT);
    ASSERT_EQ(t.ui.m_messages.size(), 1u);
    EXPECT_TRUE(t.ui.m_messages[0].startsWith(QStringLiteral("PDF ファイルを作成できません。\n")));

    t.pScript->strPdf = t.dir.filePath(QStringLiteral("stopped.pdf"));
    t.pScript->nStopAt = 2;
    t.View().OnCommand(ID_FILE_PRINT);
    // The count is still the one from the failed job above, so the stopped job added no message.
    EXPECT_EQ(t.ui.m_messages.size(), 1u);  // stopping is no failure
    EXPECT_FALSE(QFileInfo::exists(t.pScript->strPdf));

    // A printer that is not there.
    EXPECT_EQ(t.View().PrintDirect(QStringLiteral("no-such-printer-7p")), PRINT_CANNOT_START);
    ASSERT_EQ(t.ui.m_messages.size(), 2u);
    EXPECT_TRUE(t.ui.m_messages[1].endsWith(QStringLiteral("\nno-such-printer-7p")));
}

// The report: one page through the print dialog, over the range the graph
// shows (the whole set from the table) and the view's limits.
TEST(PrintCommandsTest, ReportPrintsOnePageOfTheRangeShownWithTheLimits)
{
    PrintCommands t;
    // The last two values are the limits -5 and 5, which the report must print side by side for
    // this channel.
    t.View().State().m_limits[1] = CChannelLimits{1, 1, 1, -5.0, 5.0};
    t.pScript->bAccept = 0;
    t.View().OnCommand(ID_REPORT_PRINT);
    EXPECT_EQ(t.pScript->nMin, 1);
    EXPECT_EQ(t.pScript->nMax, 1);
    EXPECT_FALSE(QFileInfo::exists(t.pScript->strPdf));
    t.pScript->bAccept = 1;
    t.View().OnCommand(ID_REPORT_PRINT);
    EXPECT_EQ(PdfPages(t.pScript->strPdf), 1);
    // Reads the file as it is at the moment of the call, so it is called again after each print.
    // simplified() turns runs of spaces and line breaks into single spaces, which lets the
    // expected texts ignore the column padding.
    const auto text = [&] {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), t.pScript->strPdf, QStringLiteral("-")});
        EXPECT_TRUE(p.waitForFinished(30000));
        return QString::fromUtf8(p.readAllStandardOutput()).simplified();
    };
    QString str = text();
    EXPECT_TRUE(str.contains(QStringLiteral("データ数 120 "))) << str.toStdString();
    EXPECT_TRUE(str.contains(QStringLiteral(" -5 5 "))) << str.toStdString();
    // The verdict "failed": samples of the set lie outside -5 to 5.
    EXPECT_TRUE(str.contains(QStringLiteral("不合格")));

    t.View().OnCommand(ID_GRAPH_ALL);
    t.Draw();
    // The range includes both ends, so records 20 to 80 are 80 - 20 + 1 = 61 of the 120, as the
    // report must state.
    ASSERT_EQ(t.View().SetRangeEnd(0, 80), 0);
    ASSERT_EQ(t.View().SetRangeStart(0, 20), 0);
    t.View().OnCommand(ID_REPORT_PRINT);
    str = text();
    EXPECT_TRUE(str.contains(QStringLiteral("61 (データ 20-80 / 全 120)"))) << str.toStdString();
    EXPECT_TRUE(t.ui.m_messages.empty());
}

// Qt's own dialogs, closed by a timer as a user would: the preview draws its
// pages, a cancelled print dialog prints nothing.
TEST(PrintCommandsTest, QtDialogsOpenDrawAndClose)
{
    ViewOnSet t(Records(60));
    // Replaces the fixture's print UI by the one with real Qt dialogs. Each of them runs its own
    // event loop and blocks the command until it is closed.
    t.View().SetPrintUi(CreateQtPrintUi(&t.View()));
    int nClosed = 0;
    QTimer timer;
    // The timer repeats and fires inside the dialogs' event loops, so one timer closes all three
    // in turn. Without it the test would wait for a user for ever.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (QWidget* p = QApplication::activeModalWidget()) {
            if (auto* pDlg = qobject_cast<QDialog*>(p)) {
                pDlg->reject();
                ++nClosed;
            }
        }
    });
    timer.start(300);
    // The preview shows two pages when it was left so.
    CSettings::WriteProfileInt(QStringLiteral("Settings"), QStringLiteral("PreviewPages"), 2);
    int nFacing = 0;
    // Due at 100 ms, before the first closing at 300 ms, so the preview is still open when its
    // view mode is read.
    QTimer::singleShot(100, [&] {
        if (QWidget* p = QApplication::activeModalWidget())
            if (auto* pPreview = p->findChild<CPreviewPages*>())
                nFacing = pPreview->ViewMode() == EPreviewView::Facing;
    });
    t.View().OnCommand(ID_FILE_PRINT_PREVIEW);
    EXPECT_EQ(nFacing, 1);
    // Closing the preview must leave the stored choice of two pages as it was.
    EXPECT_EQ(CSettings::GetProfileInt(QStringLiteral("Settings"), QStringLiteral("PreviewPages"), 0), 2);
    t.View().OnCommand(ID_FILE_PRINT);
    t.View().OnCommand(ID_FILE_PRINT_SETUP);
    timer.stop();
    // One closing each for preview, print and page setup; a dialog that failed to open would make
    // the count too low.
    EXPECT_EQ(nClosed, 3);
    EXPECT_TRUE(t.ui.m_messages.empty());
    EXPECT_EQ(t.View().State().m_bPrinting, 0);
}

// In English the page's headings and labels are translated before they are
// composed with the set's values; the values line up as in Japanese.
TEST(ConditionsPageTest, EnglishHeadingsAndLabels)
{
    qputenv("KVPC_LANG", "en");
    qputenv("KVPC_TRANSLATIONS_DIR", qgetenv("KVPC_BUILD_DIR") + "/translations");
    const UiLanguage language = InstallTranslation();
    // The language is put back before the assertion can leave the test. The translation installed
    // stays English until InstallTranslation runs again further down.
    qputenv("KVPC_LANG", "ja");
    ASSERT_EQ(language, UI_ENGLISH);
    ViewOnSet t(Records(10));
    t.dc.Clear();
    DrawConditionsPage(t.doc, 100, t.dc);
    DrawTitleLine(t.doc, t.View().State(), t.dc, 1, 2);
    // Japanese is back before the checks, so a failing one cannot leave later tests in English.
    // The texts compared below were recorded earlier and do not change with it.
    InstallTranslation();
    // At display size 100 the places are those of the Japanese page: 1000 + 4·100 across and
    // -8·100 down.
    EXPECT_EQ(t.TextAt(1400, -800), QStringLiteral("KV-7 measurement conditions"));
    // Labels are padded to 20 columns, where a Japanese character counts as two: "Data name" is 9
    // columns and 11 spaces, データの名称 is 12 and 8.
    EXPECT_EQ(t.TextAt(1000, -1200), QStringLiteral("Data name           RUN.cv"));
    EXPECT_EQ(t.TextAt(1000, -2000), QStringLiteral("Period              1 s"));
    EXPECT_EQ(t.TextAt(1000, -2400), QStringLiteral("Start time          2009-12-23  14:05:00"));
    EXPECT_EQ(t.TextAt(1000, -3600), QStringLiteral("Channel, sensor type, maximum, minimum"));
    bool bTitle = false;
    // The title is searched by its beginning, because spaces and the page number follow the names.
    for (const QString& str : t.dc.Texts())
        bTitle = bTitle || str.startsWith(QStringLiteral("KV-7,  RUN.cv"));
    EXPECT_TRUE(bTitle);
}
