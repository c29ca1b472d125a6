// Whole-process timings and memory of kvpc-cli plot and print.
//
//  1. kvpc-cli plot of a 32768-record, 8-channel set into a PNG, beside
//     gnuplot's pngcairo terminal drawing the same 8 columns as lines into a
//     PNG of the same size (gnuplot reads them from a text file written
//     beforehand; neither side's setup is timed). Median of several runs.
//  2. Peak resident memory of kvpc-cli print (graph page, and a table
//     printout of every record) for a small and a large set: it must not
//     grow with the set, since drawing and printing read the set through
//     the 256-record paging windows only.
//
// A plain program: `make bench` runs it. gnuplot comes with
// `scripts/install-deps --bench`; without it the comparison is skipped.
#include "bench_process.h"
#include "bench_sets.h"
#include "store/data_files.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Extremes of the benchmark set's samples (0 .. 29.99) into the channel
// headers, so that the graph scales its axis to them.
void SetExtremes(const QString& strSet)
{
    for (int ch = 1; ch <= 8; ++ch) {
        QFile f(MemberPath(strSet, ch));
        if (!f.open(QIODevice::ReadWrite))
            continue;
        uint8_t by[8];
        PutLe32(by, 2999);
        PutLe32(by + 4, 0);
        f.seek(HD_MAX);
        f.write(reinterpret_cast<const char*>(by), 8);
    }
}

// The set's samples as the text gnuplot reads: 8 columns a line.
int WriteColumns(const QString& strPath, int nRecords)
{
    QFile f(strPath);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    QTextStream out(&f);
    for (int r = 0; r < nRecords; ++r) {
        const double v = (r % 3000) / 100.0;
        for (int ch = 0; ch < 8; ++ch)
            out << v << (ch < 7 ? ' ' : '\n');
    }
    return 1;
}

// Width and height of a PNG from its header.
int PngSize(const QString& strPath, int* pnW, int* pnH)
{
    QFile f(strPath);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray by = f.read(24);
    if (by.size() < 24 || !by.startsWith("\x89PNG"))
        return 0;
    const auto be32 = [&](int o) {
        return int(uint32_t(uint8_t(by[o])) << 24 | uint32_t(uint8_t(by[o + 1])) << 16 |
                   uint32_t(uint8_t(by[o + 2])) << 8 | uint32_t(uint8_t(by[o + 3])));
    };
    *pnW = be32(16);
    *pnH = be32(20);
    return 1;
}

std::string S(const QString& str)
{
    return str.toStdString();
}

}  // namespace

int main()
{
    const std::string strCli = KVPC_CLI_PATH;
    QTemporaryDir dir;
    UseOwnProfile(dir.filePath(QStringLiteral("config")).toStdString());
    const QString strSet = MakeSet(dir, 32768);
    if (strSet.isEmpty()) {
        fprintf(stderr, "plot_vs_gnuplot: cannot write the set\n");
        return 1;
    }
    SetExtremes(strSet);
    const int nRuns = 7;

    // 1. kvpc-cli plot against gnuplot pngcairo.
    const QString strPng = dir.filePath(QStringLiteral("kvpc.png"));
    std::vector<double> kvpc;
    long nPlotRss = 0;
    for (int i = 0; i < nRuns; ++i) {
        const CRun r = Run({strCli, "plot", S(strSet), "-o", S(strPng)});
        if (r.nExit != 0) {
            fprintf(stderr, "plot_vs_gnuplot: kvpc-cli plot failed (%d)\n", r.nExit);
            return 1;
        }
        kvpc.push_back(r.dMs);
        nPlotRss = std::max(nPlotRss, r.nMaxRssKb);
    }
    int w = 0, h = 0;
    PngSize(strPng, &w, &h);
    printf("kvpc-cli plot, 32768 x 8 records to a %d x %d PNG: %.1f ms (median of %d), peak RSS %ld KB\n", w, h,
           Median(kvpc), nRuns, nPlotRss);

    const QString strGnuplot = QStandardPaths::findExecutable(QStringLiteral("gnuplot"));
    if (strGnuplot.isEmpty()) {
        printf("gnuplot pngcairo: skipped, gnuplot is not installed (scripts/install-deps --bench)\n");
    } else {
        const QString strData = dir.filePath(QStringLiteral("columns.txt"));
        const QString strScript = dir.filePath(QStringLiteral("plot.gp"));
        WriteColumns(strData, 32768);
        QFile script(strScript);
        if (script.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            QTextStream out(&script);
            out << "set terminal pngcairo size " << w << "," << h << "\n"
                << "set output '" << dir.filePath(QStringLiteral("gnuplot.png")) << "'\n"
                << "plot '" << strData << "' using 0:1 with lines";
            for (int ch = 2; ch <= 8; ++ch)
                out << ", '' using 0:" << ch << " with lines";
            out << "\n";
        }
        script.close();
        std::vector<double> gnuplot;
        for (int i = 0; i < nRuns; ++i) {
            const CRun r = Run({S(strGnuplot), S(strScript)});
            if (r.nExit != 0) {
                fprintf(stderr, "plot_vs_gnuplot: gnuplot failed (%d)\n", r.nExit);
                return 1;
            }
            gnuplot.push_back(r.dMs);
        }
        const double dRatio = Median(kvpc) / std::max(0.001, Median(gnuplot));
        printf("gnuplot pngcairo, the same 8 columns as lines, same size: %.1f ms (median of %d)\n",
               Median(gnuplot), nRuns);
        printf("kvpc-cli / gnuplot: %.3f (%s a quarter)\n", dRatio, dRatio < 0.25 ? "under" : "NOT under");
    }

    // 2. Memory of printing, by the size of the set. A 1200 dpi graph page
    // holds at most four points per pixel column and channel, so beyond two
    // records a column its output no longer grows either.
    const int nSizes[] = {1000, 16384, 65535};
    QString strSets[3];
    for (int i = 0; i < 3; ++i) {
        strSets[i] = MakeSet(dir, nSizes[i]);
        SetExtremes(strSets[i]);
    }
    const QString strPdf = dir.filePath(QStringLiteral("out.pdf"));
    const struct {
        const char* pszWhat;
        const char* pszMode;
    } prints[] = {{"graph page", "graph"}, {"table, every record", "table"}};
    for (const auto& p : prints) {
        printf("kvpc-cli print, %s: peak RSS", p.pszWhat);
        for (int i = 0; i < 3; ++i) {
            const CRun r = Run({strCli, "print", S(strSets[i]), "-o", S(strPdf), "--mode", p.pszMode});
            if (r.nExit != 0) {
                fprintf(stderr, "plot_vs_gnuplot: kvpc-cli print failed\n");
                return 1;
            }
            printf("%s %ld KB for %d records (%.0f ms)", i ? "," : "", r.nMaxRssKb, nSizes[i], r.dMs);
        }
        printf("; the largest set itself: %ld KB\n", long(65535) * (4 + 8 * 2) / 1024);
    }
    return 0;
}
