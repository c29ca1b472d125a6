// The start of kvpc-cli beside a bare QtCore program (bench/peers), whole
// processes, median of many runs in one sitting: `kvpc-cli --version`, and
// `kvpc-cli info` on a small set (a command's real start: application
// object, settings, the set's headers). The limit for --version is 1.6 times
// the bare program.
#include "bench_process.h"
#include "bench_sets.h"

#include <QTemporaryDir>
#include <cstdio>

namespace {

double MedianMs(const std::vector<std::string>& args, int nRuns)
{
    std::vector<double> v;
    for (int i = 0; i < nRuns; ++i) {
        const CRun r = Run(args);
        if (r.nExit != 0)
            return -1;
        v.push_back(r.dMs);
    }
    return Median(v);
}

}  // namespace

int main()
{
    QTemporaryDir dir;
    UseOwnProfile(dir.filePath(QStringLiteral("config")).toStdString());
    const QString strSet = MakeSet(dir, 1000);
    const std::string strCli = KVPC_CLI_PATH;
    const int nRuns = 41;
    // Warm the page cache for all three first.
    MedianMs({KVPC_BARE_QTCORE_PATH}, 3);
    MedianMs({strCli, "--version"}, 3);
    MedianMs({strCli, "info", strSet.toStdString()}, 3);
    // Interleaved rounds, so that a slow spell of the machine falls on all.
    std::vector<double> bare, version, info;
    for (int k = 0; k < nRuns; ++k) {
        bare.push_back(Run({KVPC_BARE_QTCORE_PATH}).dMs);
        version.push_back(Run({strCli, "--version"}).dMs);
        const CRun r = Run({strCli, "info", strSet.toStdString()});
        if (r.nExit != 0) {
            fprintf(stderr, "cli_start: kvpc-cli info failed (%d)\n", r.nExit);
            return 1;
        }
        info.push_back(r.dMs);
    }
    const double dBare = Median(bare), dVersion = Median(version), dInfo = Median(info);
    printf("bare QtCore program        %6.2f ms (median of %d)\n", dBare, nRuns);
    printf("kvpc-cli --version         %6.2f ms   %.2f x bare (limit 1.6: %s)\n", dVersion, dVersion / dBare,
           dVersion <= 1.6 * dBare ? "met" : "NOT met");
    printf("kvpc-cli info (1000 rec.)  %6.2f ms   %.2f x bare\n", dInfo, dInfo / dBare);
    return 0;
}
