// Full redraw of the graph of a 65535-record, eight-channel set on a
// 1600x1000 image, with the traces drawn per device pixel column and with
// every segment drawn, side by side: milliseconds per redraw, line calls,
// the speed-up, and the growth of the peak resident memory while drawing
// (it stays at the paging windows: no copy of the set is made).
//
//   build/bench_gui_graph_redraw [REDRAWS]
#include "bench_graph.h"
#include "bench_sets.h"
#include "platform/gui_draw_context.h"
#include "store/document.h"
#include "views/graph_axes.h"
#include "views/graph_painter.h"
#include "views/kvpc_view.h"
#include "views/view_range.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <chrono>
#include <cstdio>

namespace {

struct CRun {
    double dMsPerRedraw = 0;
    int64_t nLineCalls = 0;
};

CRun Redraw(CKVPCDoc& doc, const CViewState& st, ETraceDrawing traceDrawing, int nRedraws)
{
    QImage image(1600, 1000, QImage::Format_RGB32);
    CPaintOptions opt = CPaintOptions::Screen();
    opt.traceDrawing = traceDrawing;
    CRun run;
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < nRedraws; ++i) {
        image.fill(Qt::white);
        QPainter painter(&image);
        CPainterDC dc(painter, 96, 96, 0);
        run.nLineCalls = DrawGraph(doc, st, dc, opt).nLineCalls;
    }
    const auto t1 = std::chrono::steady_clock::now();
    run.dMsPerRedraw = std::chrono::duration<double, std::milli>(t1 - t0).count() / nRedraws;
    return run;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int nRedraws = argc > 1 ? std::max(1, atoi(argv[1])) : 5;

    QTemporaryDir dir;
    const int64_t N = 65535;
    const QString strSet = MakeSet(dir, N);
    CKVPCDoc doc;
    if (strSet.isEmpty() || doc.OnOpenDocument(strSet) != 1 || doc.RecordCount() != N) {
        fprintf(stderr, "cannot write or open the benchmark set\n");
        return 1;
    }
    const CViewState st = WholeRangeGraph(doc);

    // One redraw first: the image, fonts and the painter's caches are then in place.
    Redraw(doc, st, ETraceDrawing::Auto, 1);
    const long nRssBefore = PeakRssKb();
    const CRun columns = Redraw(doc, st, ETraceDrawing::Auto, nRedraws);
    const CRun every = Redraw(doc, st, ETraceDrawing::EverySegment, nRedraws);
    // Frame, axes and labels alone, and with the windows paged but no trace.
    CViewState stFrame = st;
    stFrame.m_nTraceState = ETraceState::Suspended;
    const CRun frame = Redraw(doc, stFrame, ETraceDrawing::Auto, nRedraws);
    const long nRssGrowth = PeakRssKb() - nRssBefore;
    const double dSpeedUp = every.dMsPerRedraw / columns.dMsPerRedraw;

    printf("graph redraw, %lld records x 8 channels, 1600x1000 image at 96 dpi, %d redraws each\n",
           static_cast<long long>(N), nRedraws);
    printf("  per pixel column : %9.2f ms per redraw, %8lld line calls\n", columns.dMsPerRedraw,
           static_cast<long long>(columns.nLineCalls));
    printf("  every segment    : %9.2f ms per redraw, %8lld line calls\n", every.dMsPerRedraw,
           static_cast<long long>(every.nLineCalls));
    printf("  frame and labels : %9.2f ms per redraw\n", frame.dMsPerRedraw);
    printf("  speed-up         : %9.1fx (target at least 10x: %s)\n", dSpeedUp, dSpeedUp >= 10 ? "met" : "NOT met");
    printf("  peak RSS growth over all redraws after the first: %ld KiB (the set is %lld KiB on disk)\n", nRssGrowth,
           static_cast<long long>((N * 4 + N * 2 * 8) / 1024));
    return dSpeedUp >= 10 ? 0 : 1;
}
