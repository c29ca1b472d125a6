// Printing and print preview of what the view shows: the page range, the
// pages themselves (drawn by the same painters as the screen, through a
// CPainterDC on the printer) and the run of a job onto a QPrinter, a PDF
// file or a preview.
//
// A graph prints as one page; a table as the conditions page followed by
// pages of 50 records; with the value cursor on, only the page that holds the
// cursor record is offered. Each table page is read from its own first
// record on; the document's top record and windows stay as they are.
//
// Results: RunPrintJob returns a PRINT_* code; the other functions return
// the value itself.
#pragma once

#include "store/set_history.h"

#include <QRect>
#include <QSize>
#include <QString>
#include <cstdint>
#include <functional>

class CDrawContext;
class CKVPCDoc;
struct CViewState;
enum class EViewMode;
class QImage;
class QPageLayout;
class QPrinter;

enum {
    PRINT_DONE = 1,
    PRINT_CANCELLED = 0,        // the progress hook said stop
    PRINT_CANNOT_START = -1,    // the printer or the file could not be opened
    PRINT_PAGE_FAILED = -2,     // the printer refused a page or the end of the job
    PRINT_FILE_IS_SET = -3,     // the PDF file named is one of the set's own files
};

enum { PRINT_TABLE_RECORDS = 50 };

struct CPrintPages {
    int nMinPage = 1;
    int nMaxPage = 1;
};

// Pages of a print of view mode viewMode: the graph and an empty view one
// page; the table 1 + ceil(n / 50), n the record count, or only the page of
// record nCursorRecord when the value cursor is on.
CPrintPages PrintPageRange(EViewMode viewMode, uint32_t nRecordCount, int bValueCursor, uint32_t nCursorRecord);

// A page's scale (what the drawing context's resolution is multiplied by)
// and the window origin x of the graph (logical units).
struct CPageFit {
    double dScale = 1.0;
    int nGraphOrgX = -300;
};

// One print job of what a view shows (the document and the view's display
// state, which outlive the job): created before the print dialog (it knows the
// page range), begun when pages are drawn, ended when the last one is done
// (at the latest by its destructor). A preview may begin and end it again.
class CPrintJob {
public:
    CPrintJob(CKVPCDoc& doc, CViewState& st);
    ~CPrintJob();
    CPrintJob(const CPrintJob&) = delete;
    CPrintJob& operator=(const CPrintJob&) = delete;

    const CPrintPages& Pages() const { return m_pages; }
    const CKVPCDoc& Document() const { return m_doc; }
    // The view's printing flag on.
    void Begin();
    // How page nPage fits a printable area of sizeArea logical units,
    // measured with dcMeasure's fonts: the graph grows or shrinks, keeping
    // its proportions, until it spans the area's width (or, should it then
    // be too high, its height), and moves left to the area's edge. Table
    // pages keep their size and place.
    CPageFit PageFit(CDrawContext& dcMeasure, int nPage, QSize sizeArea);
    // Page nPage (1-based) into dc, whose origins are at the top left of the
    // printable area; fit.dScale tells how much dc's resolution was raised
    // for the page (PageFit).
    void PrintPage(CDrawContext& dc, int nPage, const CPageFit& fit = CPageFit());
    // Flag off; the views redrawn. The pages are drawn from the set without
    // moving the document's top record or windows.
    void End();

private:
    // The display size pages are drawn at: the chosen one, never the one
    // fitted to the window.
    int PaperDisplaySize() const;

    CKVPCDoc& m_doc;
    CViewState& m_state;
    CPrintPages m_pages;
    EViewMode m_nViewMode;
    uint32_t m_nSavedTop;  // the table's top record when the job was made
    int m_bBegun = 0;
    int m_nScreenSize = 100;  // the display size on screen while printing
    CEditedCells m_edited;    // samples the set's history marks, for the table
};

// Called before each page with the page number; 0 stops the job.
using CPrintProgress = std::function<int(int nPage)>;

// Pages nFrom..nTo of the job onto the printer (a real printer, a PDF file or
// a preview's printer), each drawn at the printer's resolution. On a failure
// or a stop the printer's job is aborted; a PDF file begun by it is removed.
// A PDF file that would replace a file of the open set is refused.
[[nodiscard]] int RunPrintJob(CPrintJob& job, QPrinter& printer, int nFrom, int nTo,
                              const CPrintProgress& onPage = CPrintProgress());

// Page nPage of the job as it comes out of a printer with layout at nDpi dots
// per inch: the sheet, white, with the page drawn in its printable area; of
// it the part rcPart (sheet pixels), or all of it when rcPart is null. Any
// page, without drawing the others (the preview draws only what it shows).
QImage PreviewPageImage(CPrintJob& job, int nPage, const QPageLayout& layout, int nDpi,
                        const QRect& rcPart = QRect());

// The progress of a job at its nDone-th page of nCount: "印刷中 N／M".
QString PrintProgressText(int nDone, int nCount);

// 1 when strPath names the time file or a channel file of the open set
// (a PDF written there would destroy it).
int IsMemberOfSet(const QString& strPath, const CKVPCDoc& doc);

// What the user is told about a result below PRINT_CANCELLED.
QString PrintFailureText(int nResult, const QPrinter& printer);
