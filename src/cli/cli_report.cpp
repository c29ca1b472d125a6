// kvpc-cli report: the one-page report of a set into a PDF, as the desktop
// program's "レポート印刷" prints it.
#include "analysis/statistics.h"
#include "cli/cli_common.h"
#include "store/document.h"
#include "views/print_job.h"
#include "views/report_page.h"

#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

// What can be judged from the command line alone is checked first, so a wrong call ends before the
// set is opened.
int RunReport(const QStringList& argList)
{
    CArgs args(argList);
    QString strOut;
    CStatsOptionTexts opt;
    // TakeStatsOptions takes its options out of the same args, so its error also arrives in
    // m_strError and one message serves both cases.
    if (args.TakeValue(QStringLiteral("-o"), strOut) < 0 || !TakeStatsOptions(args, opt))
        return Usage(QStringLiteral("report: ") + args.m_strError);
    const int bForce = args.TakeFlag(QStringLiteral("--force"));
    const QStringList rest = args.Rest();
    if (rest.size() != 1 || rest[0].startsWith(QLatin1String("--")))
        return UsageForRest(QStringLiteral("report"), rest, QStringLiteral("give one data set (e.g. RUN.cvt)"));
    if (strOut.isEmpty() || !strOut.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        return Usage(QStringLiteral("report: give the PDF file to write with -o OUT.pdf"));
    if (QFileInfo(strOut).isDir())
        return Usage(QStringLiteral("report: %1 is a folder; give the output file's name").arg(strOut));
    CKVPCDoc doc;
    if (!OpenSet(doc, rest[0], 1) || !RefuseUnevenSet(doc, QStringLiteral("report"), bForce))
        return EXIT_FAILED;
    CStatsRequest req;
    // The statistics options are applied only now because they are resolved against the opened
    // set. The result is already an exit code and is passed on unchanged.
    const int nApplied = ApplyStatsOptions(opt, doc, QStringLiteral("report"), req);
    if (nApplied != EXIT_OK)
        return nApplied;

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(strOut);
    // The page is fixed here, whereas RunPrint takes the layout from LoadPageLayout.
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                                      QPageLayout::Millimeter));
    printer.setDocName(QFileInfo(rest[0]).fileName());
    QString strError;
    const int nResult = PrintReport(doc, req, printer, &strError);
    // This result brings its own text in strError. The other failures are worded by
    // PrintFailureText from the code and the printer.
    if (nResult == REPORT_NO_STATISTICS) {
        PrintErr(QStringLiteral("kvpc-cli: report: ") + strError);
        return EXIT_FAILED;
    }
    if (nResult != PRINT_DONE) {
        PrintErr(PrintFailureText(nResult, printer));
        return EXIT_FAILED;
    }
    return EXIT_OK;
}
