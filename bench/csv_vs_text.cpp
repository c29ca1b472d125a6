// CSV export against the text export on the same set, in one run: 1,000,000
// records with all eight channels, every column, best of several runs each,
// output into memory where there is a memory file system. The limit is
// 1.15 times the text export.
#include "bench_sets.h"
#include "export/csv_export.h"
#include "export/text_export.h"
#include "platform/ui_services.h"
#include "store/document.h"

#include <QCoreApplication>
#include <QDir>
#include <chrono>
#include <cstdio>
#include <functional>

namespace {

double BestSeconds(int nRuns, const std::function<bool()>& run)
{
    double dBest = 1e30;
    for (int k = 0; k < nRuns; ++k) {
        const auto t0 = std::chrono::steady_clock::now();
        if (!run())
            return -1;
        dBest = std::min(dBest, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return dBest;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString strFolder = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    QTemporaryDir dir(strFolder + QStringLiteral("/kvpc-bench-XXXXXX"));
    const int64_t nRecords = 1000000;
    const QString strSet = MakeSet(dir, nRecords);
    CKVPCDoc doc;
    if (strSet.isEmpty() || !doc.OnOpenDocument(strSet)) {
        fprintf(stderr, "csv_vs_text: cannot make the set\n");
        return 1;
    }
    CCliUi ui(QString(), 0, 1);
    const CExportColumns all;
    const QString strText = dir.filePath(QStringLiteral("OUT.txt")), strCsv = dir.filePath(QStringLiteral("OUT.csv"));
    const int nRuns = 5;
    double dText = 0, dCsv = 0;
    // Alternating rounds, so that a slow spell of the machine falls on both.
    for (int k = 0; k < 2; ++k) {
        const double t = BestSeconds(nRuns, [&] {
            CTextExport job(doc);
            return job.Run(all, 0, uint32_t(nRecords - 1), strText, ui) == 1;
        });
        const double c = BestSeconds(nRuns, [&] {
            return RunCsvExport(doc, all, 0, uint32_t(nRecords - 1), strCsv, ui) == 1;
        });
        if (t < 0 || c < 0) {
            fprintf(stderr, "csv_vs_text: an export failed\n");
            return 1;
        }
        dText = k ? std::min(dText, t) : t;
        dCsv = k ? std::min(dCsv, c) : c;
    }
    const double dRatio = dCsv / dText;
    printf("1000000 x 8 channels, all columns: text %.0f ms, CSV %.0f ms, CSV / text %.2f (limit 1.15: %s)\n",
           dText * 1000, dCsv * 1000, dRatio, dRatio <= 1.15 ? "met" : "NOT met");
    return 0;
}
