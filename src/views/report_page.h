// The one-page report of a set: the head, the statistics table, the graph of
// the range scaled to its data with the limit lines, the edit-history line
// and the signature lines, drawn on one page of any size; and the print of
// it onto a printer or a PDF file.
//
// Results: PrintReport returns a PRINT_* code of print_job.h, or
// REPORT_NO_STATISTICS with the reason in *pstrError.
#pragma once

#include "analysis/report.h"
#include "views/view_state.h"

#include <QSize>
#include <QString>

class CDrawContext;
class CKVPCDoc;
class QPrinter;

enum { REPORT_NO_STATISTICS = -10 };

// The report's graph: records st.nFirst..st.nLast on a point axis, value
// axes spanning the range's samples and the limits, the profile's print
// colours, pLimits[1..8] as the limit lines (null: none).
CViewState ReportGraphState(const CKVPCDoc& doc, const CSetStats& st, const CChannelLimits* pLimits);

struct CReportLayout {
    int nTableTop = 0;      // distances below the top, logical units
    int nTableBottom = 0;
    int nGraphTop = 0;
    int nGraphBottom = 0;
    int nSignatureTop = 0;
    int nTableFontHeight = 0;
    int nGraphSize = 100;   // display size the graph was drawn at
};

// The page into dc, whose origins are at the top left of the printable
// area of sizeArea logical units. Everything is scaled to fit the area.
CReportLayout DrawReportPage(const CKVPCDoc& doc, const CReportContent& content, const CViewState& graph,
                             CDrawContext& dc, QSize sizeArea);

// Statistics of req, the report built from them and printed as one page.
[[nodiscard]] int PrintReport(const CKVPCDoc& doc, const CStatsRequest& req, QPrinter& printer, QString* pstrError);
