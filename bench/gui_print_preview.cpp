// The print preview of a 1,000,000-record table (20,001 pages) in one
// process on Qt's offscreen platform: the time from the command to the
// first page drawn (limit 1 s), the resident memory before and with the
// preview open (limit 150 MB for the process), the jump to page 20,000, and
// 200 pages paged through one by one, with the pages drawn and the memory
// after them (it stays flat: only the pages in view are kept).
//
//   build/bench_gui_print_preview
#include "bench_process.h"
#include "bench_sets.h"
#include "link/logger_connection.h"
#include "platform/ui_services.h"
#include "store/document.h"
#include "views/gui_preview_pages.h"
#include "views/kvpc_view.h"
#include "views/page_setup.h"
#include "views/print_job.h"
#include "views/print_preview_dlg.h"

#include <QApplication>
#include <QPrinter>
#include <chrono>
#include <cstdio>

namespace {

double Ms(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void Show(CPreviewPages& pages)
{
    pages.viewport()->repaint();
    QApplication::processEvents();
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dir;
    UseOwnProfile(dir.filePath(QStringLiteral("config")).toStdString());
    QApplication app(argc, argv);
    const int64_t N = 1000000;
    const QString strSet = MakeSet(dir, N);
    CCliUi ui(QString(), 0, 1);
    CKVPCDoc doc;
    std::unique_ptr<CLoggerConnection> pConn = CLoggerConnection::Create(QStringLiteral("sim"));
    if (strSet.isEmpty() || !pConn || doc.OnOpenDocument(strSet) != 1 || doc.RecordCount() != N) {
        fprintf(stderr, "print_preview: cannot write or open the benchmark set\n");
        return 1;
    }
    CKVPCView view(&doc, &ui, *pConn);
    view.resize(860, 640);
    view.State().m_bValueCursor = false;
    view.SettleDisplay();
    const long nRssOpen = CurrentRssKb();

    const auto t0 = std::chrono::steady_clock::now();
    CPrintJob job(doc, view.State());
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(LoadPageLayout());
    CPrintPreviewDlg dlg(printer, job, [](QPrinter&) {});
    dlg.resize(1280, 900);
    dlg.show();
    CPreviewPages& pages = dlg.Pages();
    Show(pages);
    const double dFirst = Ms(t0);
    const long nRssShown = CurrentRssKb();

    const auto t1 = std::chrono::steady_clock::now();
    pages.SetCurrentPage(20000);
    Show(pages);
    const double dJump = Ms(t1);

    const int64_t nDrawnBefore = pages.DrawnPages();
    const auto t2 = std::chrono::steady_clock::now();
    for (int i = 0; i < 200; ++i) {
        pages.SetCurrentPage(19800 - i);
        Show(pages);
    }
    const double dPaging = Ms(t2) / 200;
    const long nRssPaged = CurrentRssKb();

    printf("print preview of a %lld-record table: %d pages\n", (long long)N, pages.PageCount());
    printf("  first page shown after %.0f ms (limit 1000: %s)\n", dFirst, dFirst < 1000 ? "met" : "NOT met");
    printf("  page 20,000 shown after %.0f ms; paging back one page: %.1f ms a page, %lld pages drawn for 200\n",
           dJump, dPaging, (long long)(pages.DrawnPages() - nDrawnBefore));
    printf("  resident memory: %ld KiB with the set open, %ld KiB with the preview, %ld KiB after 200 pages"
           " (limit 150 MB: %s)\n",
           nRssOpen, nRssShown, nRssPaged, PeakRssKb() < 150 * 1024 ? "met" : "NOT met");
    return dFirst < 1000 && PeakRssKb() < 150 * 1024 ? 0 : 1;
}
