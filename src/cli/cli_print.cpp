// kvpc-cli print and plot: the set printed into a PDF as the desktop program
// prints it, and the graph drawn into an image as the window shows it. Both
// build the program's own view on the set (Qt's offscreen platform, chosen by
// main) and draw through the same painters and print job.
#include "analysis/stats_text.h"
#include "cli/cli_common.h"
#include "link/logger_connection.h"
#include "platform/gui_draw_context.h"
#include "platform/ui_services.h"
#include "store/document.h"
#include "store/value_format.h"
#include "views/graph_axes.h"
#include "views/graph_image.h"
#include "views/kvpc_view.h"
#include "views/page_setup.h"
#include "views/print_job.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <algorithm>
#include <iterator>
#include <initializer_list>
#include <memory>
#include <tuple>

namespace {

// The desktop program's view on the set, as a fresh window shows it after
// the set was opened: the display settings of the profile, the value cursor
// off, the set shown once (as the table).
struct CCliView {
    CCliUi ui{QString(), 0, 1};
    CKVPCDoc doc;
    // The view's logger link: the emulator, never used here.
    std::unique_ptr<CLoggerConnection> pConn = CLoggerConnection::Create(QStringLiteral("sim"));
    std::unique_ptr<CKVPCView> pView;

    int Open(const QString& strSet, int nSize)
    {
        if (!OpenSet(doc, strSet, 1))
            return 0;
        pView = std::make_unique<CKVPCView>(&doc, &ui, *pConn);
        pView->resize(860, 640);
        m_bProfileCursor = pView->State().m_bValueCursor;
        pView->State().m_bValueCursor = false;
        if (nSize > 0)
            pView->State().m_nDisplaySize = nSize;
        Settle();
        return 1;
    }
    void Settle() { pView->SettleDisplay(); }
    ~CCliView()
    {
        // The view keeps its cursor setting in the profile when it goes: the
        // profile keeps what the desktop program left there.
        if (pView)
            pView->State().m_bValueCursor = m_bProfileCursor;
    }
    int m_bProfileCursor = 0;
};

int TakeSize(CArgs& args, const char* pszCommand, int* pnSize)
{
    QString strSize;
    if (args.TakeValue(QStringLiteral("--size"), strSize) < 0)
        return Usage(args.m_strError);
    int64_t n = 0;
    if (!strSize.isNull() && (!ParseCount(strSize, 1000, &n) || n < 50 || n > 200))
        return Usage(QStringLiteral("%1: --size takes a display size of 50 to 200 (percent), not \"%2\"")
                         .arg(QLatin1String(pszCommand), strSize));
    *pnSize = int(n);
    return EXIT_OK;
}

// The one data set and the output file of print and plot: EXIT_OK, or
// EXIT_USAGE with the message said; extensions: the endings allowed.
int CheckSetAndOutput(const QStringList& rest, const QString& strOut, const char* pszCommand,
                      std::initializer_list<const char*> extensions, const char* pszOutputHelp)
{
    const QString strCommand = QLatin1String(pszCommand);
    if (rest.size() != 1 || rest[0].startsWith(QLatin1String("--")))
        return UsageForRest(strCommand, rest, QStringLiteral("give one data set (e.g. RUN.cvt)"));
    int bKnown = 0;
    for (const char* psz : extensions)
        bKnown = bKnown || strOut.endsWith(QLatin1String(psz), Qt::CaseInsensitive);
    if (strOut.isEmpty() || !bKnown)
        return Usage(QStringLiteral("%1: give the %2").arg(strCommand, QString::fromUtf8(pszOutputHelp)));
    if (QFileInfo(strOut).isDir())
        return Usage(QStringLiteral("%1: %2 is a folder; give the output file's name").arg(strCommand, strOut));
    return EXIT_OK;
}

}  // namespace

int RunPrint(const QStringList& argList)
{
    CArgs args(argList);
    QString strOut, strMode, strCursor;
    if (args.TakeValue(QStringLiteral("-o"), strOut) < 0 || args.TakeValue(QStringLiteral("--mode"), strMode) < 0 ||
        args.TakeValue(QStringLiteral("--cursor"), strCursor) < 0)
        return Usage(args.m_strError);
    const int bForce = args.TakeFlag(QStringLiteral("--force"));
    int nSize = 0;
    if (int n = TakeSize(args, "print", &nSize))
        return n;
    const QStringList rest = args.Rest();
    if (int n = CheckSetAndOutput(rest, strOut, "print", {".pdf"}, "PDF file to write with -o OUT.pdf"))
        return n;
    EViewMode mode = EViewMode::Table;
    if (strMode == QLatin1String("graph"))
        mode = EViewMode::Graph;
    else if (!strMode.isNull() && strMode != QLatin1String("table"))
        return Usage(QStringLiteral("print: --mode takes table or graph, not \"%1\"").arg(strMode));
    int64_t nCursor = -1;
    if (!strCursor.isNull() && !ParseCount(strCursor, UINT32_MAX, &nCursor))
        return Usage(QStringLiteral("print: --cursor takes a record number, not \"%1\"").arg(strCursor));

    CCliView v;
    if (!v.Open(rest[0], nSize) || !RefuseUnevenSet(v.doc, QStringLiteral("print"), bForce))
        return EXIT_FAILED;
    CKVPCView& view = *v.pView;
    if (nCursor >= int64_t(v.doc.RecordCount())) {
        PrintErr(QStringLiteral("kvpc-cli: print: record %1 is beyond the last record of the set (%2)")
                     .arg(nCursor)
                     .arg(v.doc.RecordCount() - 1));
        return EXIT_FAILED;
    }
    if (mode == EViewMode::Graph) {
        // The new graph shown with its traces held back: the printed page
        // draws them anyway, and the window's own would go unseen.
        view.OnCommand(ID_GRAPH_ALL);
        view.State().m_nTraceState = ETraceState::Suspended;
        v.Settle();
    }
    if (nCursor >= 0) {
        // The cursor switched on and put on the record, as by hand.
        view.State().m_bValueCursor = true;
        view.SetCursorPos(0, nCursor);
    }

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(strOut);
    printer.setPageLayout(LoadPageLayout());
    printer.setDocName(QFileInfo(rest[0]).fileName());
    CPrintJob job(v.doc, view.State());
    const int nFrom = job.Pages().nMinPage, nTo = job.Pages().nMaxPage;
    // The page at hand on a terminal (the first, the last, and ten times a
    // second between); a signal stops the job (no file is left).
    CTerminalProgress progress(stderr);
    QElapsedTimer shown;
    int nResult;
    {
        CStopSignals stopSignals;
        nResult = RunPrintJob(job, printer, nFrom, nTo, [&](int nPage) {
            if (nPage == nFrom || nPage == nTo || shown.elapsed() >= 100) {
                progress.Show(PrintProgressText(nPage - nFrom + 1, nTo - nFrom + 1));
                shown.start();
            }
            return g_bCliStop ? 0 : 1;
        });
    }
    progress.End();
    if (nResult == PRINT_CANCELLED) {
        PrintErr(QStringLiteral("kvpc-cli: print: stopped; no PDF file was written"));
        return EXIT_FAILED;
    }
    if (nResult != PRINT_DONE) {
        PrintErr(PrintFailureText(nResult, printer));
        return EXIT_FAILED;
    }
    return EXIT_OK;
}

int RunPlot(const QStringList& argList)
{
    CArgs args(argList);
    QString strOut, strFirst, strLast, strLimits;
    if (args.TakeValue(QStringLiteral("-o"), strOut) < 0 || args.TakeValue(QStringLiteral("--first"), strFirst) < 0 ||
        args.TakeValue(QStringLiteral("--last"), strLast) < 0 || args.TakeValue(QStringLiteral("--limits"), strLimits) < 0)
        return Usage(args.m_strError);
    QString strYMin, strYMax, strDpi, strWidth, strHeight;
    if (args.TakeValue(QStringLiteral("--ymin"), strYMin) < 0 || args.TakeValue(QStringLiteral("--ymax"), strYMax) < 0 ||
        args.TakeValue(QStringLiteral("--dpi"), strDpi) < 0 || args.TakeValue(QStringLiteral("--width"), strWidth) < 0 ||
        args.TakeValue(QStringLiteral("--height"), strHeight) < 0)
        return Usage(args.m_strError);
    int nSize = 0;
    if (int n = TakeSize(args, "plot", &nSize))
        return n;
    const QStringList rest = args.Rest();
    if (int n = CheckSetAndOutput(rest, strOut, "plot", {".png", ".pdf"}, "image to write with -o OUT.png or -o OUT.pdf"))
        return n;
    int64_t nFirst = -1, nLast = -1;
    if (!strFirst.isNull() && !ParseCount(strFirst, UINT32_MAX, &nFirst))
        return Usage(QStringLiteral("plot: --first takes a record number, not \"%1\"").arg(strFirst));
    if (!strLast.isNull() && !ParseCount(strLast, INT32_MAX, &nLast))
        return Usage(QStringLiteral("plot: --last takes a record number, not \"%1\"").arg(strLast));
    CGraphImageOptions image;
    int64_t n = 0;
    if (!strDpi.isNull()) {
        if (!ParseCount(strDpi, 100000, &n) || n < 24 || n > 1200)
            return Usage(QStringLiteral("plot: --dpi takes a resolution of 24 to 1200, not \"%1\"").arg(strDpi));
        image.nDpi = int(n);
    }
    for (const auto& [pszName, pstr, pnSide] : {std::tuple{"--width", &strWidth, &image.size.rwidth()},
                                                std::tuple{"--height", &strHeight, &image.size.rheight()}}) {
        if (pstr->isNull())
            continue;
        if (!ParseCount(*pstr, 100000, &n) || n < 100 || n > 20000)
            return Usage(QStringLiteral("plot: %1 takes pixels from 100 to 20000, not \"%2\"")
                             .arg(QLatin1String(pszName), *pstr));
        *pnSide = int(n);
    }
    const int bSized = image.size.width() > 0 || image.size.height() > 0;
    if (bSized && nSize > 0)
        return Usage(QStringLiteral("plot: give --size or --width/--height, not both"));

    CCliView v;
    if (!v.Open(rest[0], nSize))
        return EXIT_FAILED;
    CKVPCView& view = *v.pView;
    // The limits given replace those the desktop program keeps for the set
    // (which the view has, as the window would show them).
    CChannelLimits limits[9];
    QString strError;
    if (!strLimits.isNull() && !ParseLimitsSpec(strLimits, v.doc, limits, &strError))
        return Usage(QStringLiteral("plot: ") + strError);
    if (v.doc.RecordCount() <= 1) {
        PrintErr(QStringLiteral("kvpc-cli: plot: %1 holds a single record; there is no graph to draw").arg(rest[0]));
        return EXIT_FAILED;
    }
    view.OnCommand(ID_GRAPH_ALL);
    if (nFirst >= 0 || nLast >= 0) {
        // The new graph shown with its traces held back (as while a label is
        // typed), then the range as typed into the time labels: the end may
        // pass the last record; a start must lie before the end and inside
        // the set. The redraw then draws the traces.
        view.State().m_nTraceState = ETraceState::Suspended;
        v.Settle();
        const int64_t nEnd = nLast >= 0 ? nLast : view.State().m_nRangeEnd[0];
        const int64_t nStart = nFirst >= 0 ? nFirst : view.State().m_nRangeStart[0];
        const int bOk = nStart < nEnd && nStart < int64_t(v.doc.RecordCount()) && view.SetRangeStart(0, 0) == 0 &&
                        view.SetRangeEnd(0, nEnd) == 0 && view.SetRangeStart(0, nStart) == 0;
        if (!bOk) {
            PrintErr(QStringLiteral("横軸の設定に矛盾があります。"));
            // Say which of the two bounds is wrong, as the user typed them.
            const int64_t nLastRecord = int64_t(v.doc.RecordCount()) - 1;
            if (nStart > nLastRecord)
                PrintErr(QStringLiteral("kvpc-cli: plot: the first record %1 is beyond the last record of the set (%2)")
                             .arg(nStart)
                             .arg(nLastRecord));
            else if (nStart >= nEnd)
                PrintErr(QStringLiteral("kvpc-cli: plot: the last record %1 must lie after the first record %2")
                             .arg(nEnd)
                             .arg(nStart));
            else
                PrintErr(QStringLiteral("kvpc-cli: plot: the range %1..%2 does not fit the set's records 0..%3")
                             .arg(nStart)
                             .arg(nEnd)
                             .arg(nLastRecord));
            return EXIT_FAILED;
        }
        view.OnCommand(ID_GRAPH_REDRAW);
    }
    if (!strYMin.isNull() || !strYMax.isNull()) {
        // The value axis (temperature, else voltage) as typed into its
        // labels on the graph drawn: the top kept where given, else the
        // bottom.
        v.Settle();
        CViewState& st = view.State();
        const int nAxis = AxisExists(v.doc, 0) ? 0 : 1;
        const int nDecimals = st.m_nAxisDecimals[nAxis];
        int nTop = st.m_nAxisMax[nAxis], nBottom = st.m_nAxisMin[nAxis];
        for (const auto& [pszName, pstr, pnValue] :
             {std::tuple{"--ymin", &strYMin, &nBottom}, std::tuple{"--ymax", &strYMax, &nTop}}) {
            if (pstr->isNull())
                continue;
            *pnValue = ParseFixedText(*pstr, nDecimals);
            if (pstr->trimmed().isEmpty() || *pnValue == FIXED_INVALID)
                return Usage(QStringLiteral("plot: %1 takes a value with up to %2 decimals, not \"%3\"")
                                 .arg(QLatin1String(pszName))
                                 .arg(nDecimals)
                                 .arg(*pstr));
        }
        // Both bounds given the wrong way round is a usage error; one bound
        // that passes the other end the set's axis keeps is a failure of
        // this set.
        if (nTop <= nBottom && !strYMin.isNull() && !strYMax.isNull())
            return Usage(QStringLiteral("plot: --ymax must be above --ymin"));
        if (nTop <= nBottom) {
            PrintErr(QStringLiteral("kvpc-cli: plot: the value axis needs its top (--ymax) above its bottom (--ymin)"));
            return EXIT_FAILED;
        }
        st.m_nAxisMax[nAxis] = nTop;
        st.m_nAxisMin[nAxis] = nBottom;
        st.m_nAxisAnchor[nAxis] = strYMax.isNull() ? 2 : 1;
    }
    // The largest graph that fits the pixels asked for.
    if (bSized)
        FitGraphImage(view, image);
    if (!strLimits.isNull())
        std::copy(std::begin(limits), std::end(limits), std::begin(view.State().m_limits));
    if (WriteGraphFile(view, strOut, image) != GRAPH_FILE_DONE) {
        PrintErr(QStringLiteral("kvpc-cli: %1: cannot be written").arg(QDir::toNativeSeparators(strOut)));
        return EXIT_FAILED;
    }
    return EXIT_OK;
}
