// The text export against its speed limit, a plain C program's export
// (export_reference.c), on two shapes of set: 32,768 records with all eight
// channels (all columns), and 1,000,000 records exported as time and channel
// 1. Prints records per second of both and their ratio, and checks that both
// wrote the same bytes. Each figure is the best of several runs.
#include "bench_sets.h"
#include "export/text_export.h"
#include "export_reference.h"
#include "platform/ui_services.h"
#include "store/document.h"

#include <QCoreApplication>
#include <QDir>
#include <chrono>
#include <cstdio>

namespace {

double BestSeconds(int nRuns, const std::function<bool()>& run)
{
    double dBest = 1e30;
    for (int k = 0; k < nRuns; ++k) {
        auto t0 = std::chrono::steady_clock::now();
        if (!run())
            return -1;
        dBest = std::min(dBest, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return dBest;
}

int Shape(const char* pszName, int64_t nRecords, const CExportColumns& cols, const QString& strFolder)
{
    QTemporaryDir dir(strFolder + QStringLiteral("/kvpc-bench-XXXXXX"));
    const QString strSet = MakeSet(dir, nRecords);
    CKVPCDoc doc;
    if (strSet.isEmpty() || !doc.OnOpenDocument(strSet)) {
        fprintf(stderr, "%s: cannot make the set\n", pszName);
        return 1;
    }
    CCliUi ui(QString(), 0, 1);
    const QString strOurs = dir.filePath(QStringLiteral("OURS.txt"));
    const QString strRef = dir.filePath(QStringLiteral("REF.txt"));
    int nChannel[9] = {}, nDecimals[9] = {};
    for (int ch = 1; ch <= 8; ++ch) {
        nChannel[ch] = cols.bChannel[ch];
        nDecimals[ch] = doc.Decimals(ch);
    }
    const QByteArray bySet = QFile::encodeName(strSet), byRef = QFile::encodeName(strRef);
    const int nRuns = nRecords > 100000 ? 5 : 15;
    const double dOurs = BestSeconds(nRuns, [&] {
        CTextExport job(doc);
        return job.Run(cols, 0, uint32_t(nRecords - 1), strOurs, ui) == 1;
    });
    const double dRef = BestSeconds(nRuns, [&] {
        return kv_reference_export(bySet.constData(), byRef.constData(), cols.bPoint, cols.bTime, nChannel,
                                   nDecimals) == nRecords;
    });
    if (dOurs < 0 || dRef < 0) {
        fprintf(stderr, "%s: an export failed\n", pszName);
        return 1;
    }
    QFile a(strOurs), b(strRef);
    if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly) || a.readAll() != b.readAll()) {
        fprintf(stderr, "%s: the outputs differ\n", pszName);
        return 1;
    }
    printf("%-28s kvpc %12.0f records/s   C reference %12.0f records/s   ratio %.2f\n", pszName,
           double(nRecords) / dOurs, double(nRecords) / dRef, dOurs / dRef);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Output into memory where there is a memory file system, so that the
    // figures are the program's and not the disk's.
    const QString strFolder = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    CExportColumns all;
    CExportColumns timeAndOne;
    timeAndOne.bPoint = 0;
    for (int ch = 2; ch <= 8; ++ch)
        timeAndOne.bChannel[ch] = 0;
    int nFailed = Shape("32768 x all columns", 32768, all, strFolder);
    nFailed += Shape("1000000 x time, channel 1", 1000000, timeAndOne, strFolder);
    return nFailed ? 1 : 0;
}
