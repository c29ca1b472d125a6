// Table printing of a 100,000-record, 8-channel set into a PDF (kvpc-cli
// print: the conditions page and 2,000 pages of 50 records) beside
// `enscript -L 50 | ps2pdf` on the same records (their text export, written
// beforehand), whole processes, median of three runs each, interleaved.
// Prints both times, their ratio (limit 0.4) and the bytes a page of both
// (limit 3,000 for kvpc). enscript and ghostscript come with
// `scripts/install-deps --bench`; without them the comparison is skipped.
#include "bench_process.h"
#include "bench_sets.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// Pages of a PDF by pdfinfo; 0 when it cannot tell.
int PdfPages(const QString& strPdf)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {strPdf});
    if (!p.waitForFinished(60000))
        return 0;
    for (const QByteArray& line : p.readAllStandardOutput().split('\n'))
        if (line.startsWith("Pages:"))
            return line.mid(6).trimmed().toInt();
    return 0;
}

}  // namespace

int main()
{
    QTemporaryDir dir;
    UseOwnProfile(dir.filePath(QStringLiteral("config")).toStdString());
    const int64_t nRecords = 100000;
    const QString strSet = MakeSet(dir, nRecords);
    const std::string strCli = KVPC_CLI_PATH;
    const QString strText = dir.filePath(QStringLiteral("records.txt"));
    if (strSet.isEmpty() || Run({strCli, "export", strSet.toStdString(), "-o", strText.toStdString()}).nExit != 0) {
        fprintf(stderr, "print_vs_enscript: cannot make the set and its text\n");
        return 1;
    }
    const QString strOurs = dir.filePath(QStringLiteral("kvpc.pdf"));
    const QString strTheirs = dir.filePath(QStringLiteral("enscript.pdf"));
    const int bPeer = !QStandardPaths::findExecutable(QStringLiteral("enscript")).isEmpty() &&
                      !QStandardPaths::findExecutable(QStringLiteral("ps2pdf")).isEmpty();
    const std::string strPeer = "enscript -q -L 50 -p - '" + strText.toStdString() + "' | ps2pdf - '" +
                                strTheirs.toStdString() + "'";
    std::vector<double> ours, theirs;
    for (int k = 0; k < 3; ++k) {
        const CRun r = Run({strCli, "print", strSet.toStdString(), "-o", strOurs.toStdString()});
        if (r.nExit != 0) {
            fprintf(stderr, "print_vs_enscript: kvpc-cli print failed (%d)\n", r.nExit);
            return 1;
        }
        ours.push_back(r.dMs);
        if (bPeer) {
            const CRun e = Run({"sh", "-c", strPeer});
            if (e.nExit != 0) {
                fprintf(stderr, "print_vs_enscript: enscript | ps2pdf failed (%d)\n", e.nExit);
                return 1;
            }
            theirs.push_back(e.dMs);
        }
    }
    const int nPages = PdfPages(strOurs);
    const double dBytes = nPages ? double(QFileInfo(strOurs).size()) / nPages : 0;
    printf("kvpc-cli print, %lld records: %d pages in %.0f ms (median of 3), %.0f bytes a page (limit 3000: %s)\n",
           (long long)nRecords, nPages, Median(ours), dBytes, dBytes > 0 && dBytes <= 3000 ? "met" : "NOT met");
    if (!bPeer) {
        printf("enscript | ps2pdf: skipped, not installed (scripts/install-deps --bench)\n");
        return 0;
    }
    const int nTheirPages = PdfPages(strTheirs);
    const double dRatio = Median(ours) / std::max(0.001, Median(theirs));
    printf("enscript -L 50 | ps2pdf, the same records: %d pages in %.0f ms (median of 3), %.0f bytes a page\n",
           nTheirPages, Median(theirs), nTheirPages ? double(QFileInfo(strTheirs).size()) / nTheirPages : 0.0);
    printf("kvpc-cli / enscript | ps2pdf: %.2f (limit 0.4: %s)\n", dRatio, dRatio <= 0.4 ? "met" : "NOT met");
    return 0;
}
