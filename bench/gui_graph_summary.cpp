// The graph of long sets through the block summary, in one process:
//
//  1. building the summary of 65,535- and 1,000,000-record 8-channel sets
//     (what opening costs once) and its size beside the set's (limit 1/100);
//  2. a redraw of the whole-range graph on a 1600x1000 image, per pixel
//     column with the summary and reading every record, for both sets:
//     milliseconds and records scanned (with the summary they follow the
//     pixel columns, not the set: 65,535 records are all scanned, of 1e6
//     about the blocks at the columns' edges);
//  3. whole processes: kvpc-cli plot of both sets, median of 9 runs
//     interleaved (limit 1e6 at most 1.5 x 65,535).
//
//   build/bench_gui_graph_summary
#include "bench_process.h"
#include "bench_graph.h"
#include "bench_sets.h"
#include "platform/gui_draw_context.h"
#include "store/document.h"
#include "store/set_summary.h"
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

double Ms(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

struct CRedraw {
    double dMs = 0;
    int64_t nRead = 0;
};

CRedraw Redraw(const CKVPCDoc& doc, const CViewState& st, ETraceDrawing traceDrawing, int nRedraws)
{
    QImage image(1600, 1000, QImage::Format_RGB32);
    CPaintOptions opt = CPaintOptions::Screen();
    opt.traceDrawing = traceDrawing;
    CRedraw r;
    std::vector<double> times;
    for (int i = 0; i < nRedraws; ++i) {
        image.fill(Qt::white);
        QPainter painter(&image);
        CPainterDC dc(painter, 96, 96, 0);
        const auto t0 = std::chrono::steady_clock::now();
        r.nRead = DrawGraph(doc, st, dc, opt).nRecordsRead;
        times.push_back(Ms(t0));
    }
    r.dMs = Median(times);
    return r;
}

struct CSetRun {
    int64_t nRecords = 0;
    double dBuildMs = 0;
    int64_t nSummaryBytes = 0;
    int64_t nSetBytes = 0;
    CRedraw summary, every;
};

int RunSet(int64_t N, const QString& strSet, CSetRun* pRun)
{
    CKVPCDoc doc;
    if (strSet.isEmpty() || doc.OnOpenDocument(strSet) != 1 || doc.RecordCount() != N)
        return 0;
    const CViewState st = WholeRangeGraph(doc);
    pRun->nRecords = N;
    std::vector<double> builds;
    for (int i = 0; i < 5; ++i) {
        doc.Summary().Reset();
        const auto t0 = std::chrono::steady_clock::now();
        doc.UpdateSummary();
        builds.push_back(Ms(t0));
    }
    pRun->dBuildMs = Median(builds);
    pRun->nSummaryBytes = doc.Summary().Bytes();
    pRun->nSetBytes = N * (4 + 8 * 2);
    Redraw(doc, st, ETraceDrawing::Auto, 1);
    pRun->summary = Redraw(doc, st, ETraceDrawing::Auto, 9);
    pRun->every = Redraw(doc, st, ETraceDrawing::ColumnsEveryRecord, 9);
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dir;
    // A profile of its own (no warning limits or settings of the user's),
    // for this process and the kvpc-cli runs.
    UseOwnProfile(dir.filePath(QStringLiteral("config")).toStdString());
    QGuiApplication app(argc, argv);
    const int64_t sizes[2] = {65535, 1000000};
    QString strSets[2];
    CSetRun runs[2];
    for (int i = 0; i < 2; ++i) {
        strSets[i] = MakeSet(dir, sizes[i]);
        if (!RunSet(sizes[i], strSets[i], &runs[i])) {
            fprintf(stderr, "graph_summary: cannot write or open the %lld-record set\n", (long long)sizes[i]);
            return 1;
        }
    }
    printf("graph of 8 channels, whole range, 1600x1000 image at 96 dpi (median of 9 redraws)\n");
    printf("%10s %12s %14s %12s %16s %12s %16s\n", "records", "summary ms", "summary/set", "redraw ms",
           "records read", "every-rec ms", "records read");
    for (const CSetRun& r : runs)
        printf("%10lld %12.2f %8lld B 1/%-4lld %12.2f %16lld %12.2f %16lld\n", (long long)r.nRecords, r.dBuildMs,
               (long long)r.nSummaryBytes, (long long)(r.nSetBytes / std::max<int64_t>(1, r.nSummaryBytes)),
               r.summary.dMs, (long long)r.summary.nRead, r.every.dMs, (long long)r.every.nRead);
    const double dRedraw = runs[1].summary.dMs / std::max(0.001, runs[0].summary.dMs);
    printf("redraw 1e6 / 65,535: %.2f with the summary, %.2f reading every record\n", dRedraw,
           runs[1].every.dMs / std::max(0.001, runs[0].every.dMs));
    const int bSmall = runs[1].nSummaryBytes * 100 <= runs[1].nSetBytes;

    // Whole processes: kvpc-cli plot.
    const std::string strCli = KVPC_CLI_PATH;
    std::vector<double> plot[2];
    for (int k = 0; k < 9; ++k) {
        for (int i = 0; i < 2; ++i) {
            const std::string strPng = dir.filePath(QStringLiteral("plot%1.png").arg(i)).toStdString();
            const CRun r = Run({strCli, "plot", strSets[i].toStdString(), "-o", strPng});
            if (r.nExit != 0) {
                fprintf(stderr, "graph_summary: kvpc-cli plot failed (%d)\n", r.nExit);
                return 1;
            }
            plot[i].push_back(r.dMs);
        }
    }
    const double dPlot = Median(plot[1]) / std::max(0.001, Median(plot[0]));
    printf("kvpc-cli plot: 65,535 records %.1f ms, 1,000,000 records %.1f ms (median of 9): %.2f (limit 1.5: %s)\n",
           Median(plot[0]), Median(plot[1]), dPlot, dPlot <= 1.5 ? "met" : "NOT met");
    printf("summary of the 1e6 set: 1/%lld of the set (limit 1/100: %s)\n",
           (long long)(runs[1].nSetBytes / std::max<int64_t>(1, runs[1].nSummaryBytes)), bSmall ? "met" : "NOT met");
    return dPlot <= 1.5 && bSmall ? 0 : 1;
}
