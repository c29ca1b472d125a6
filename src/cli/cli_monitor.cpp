// kvpc-cli monitor: the live monitor without a window. The monitor
// conditions are those the dialog would open with in manual mode (or stored
// set N), with the list choices of the command line; SIGINT or SIGTERM acts
// as the stop button.
#include "cli/cli_common.h"
#include "link/logger_connection.h"
#include "conditions/monitor_conditions.h"
#include "export/text_export.h"
#include "operations/monitor.h"
#include "store/document.h"

#include <QFileInfo>

namespace {

// A list index or count of the command line: digits only, in [nMin, nMax].
int ParseArg(const QString& str, int nMin, int nMax, int& nOut)
{
    // nMax bounds the parse itself and nMin is checked here. nOut is written only on success, so a
    // refused text leaves the caller's default as it was.
    int64_t n = 0;
    if (!ParseCount(str, nMax, &n) || n < nMin)
        return 0;
    nOut = int(n);
    return 1;
}

// The defaults double as "not given": RunMonitor overrides the form only where a value differs
// from them.
struct CMonitorOptions {
    QString strDevice;
    QString strSet;
    int nStored = 0;      // 1 or 2: the stored set instead of the last start
    int nInterval = -1;   // list indexes, -1 as the conditions have them
    int nTimeAxis = -1;
    uint32_t nPoints = 0; // 0: until stopped (or 32768 points)
    int bExport = 0;
};

// Returns -1 to go on, or the exit code that ends the command. CheckSetNameToWrite below follows
// the same convention, so its result can be passed straight up.
int ParseOptions(const QStringList& argList, CMonitorOptions& o)
{
    CArgs args(argList);
    QString strStored, strInterval, strTimeAxis, strPoints;
    // The chain stops at the first failing option, so m_strError still describes that one. A
    // string left null means the option was not given.
    if (args.TakeValue(QStringLiteral("--device"), o.strDevice) < 0 || args.TakeValue(QStringLiteral("-o"), o.strSet) < 0 ||
        args.TakeValue(QStringLiteral("--stored"), strStored) < 0 ||
        args.TakeValue(QStringLiteral("--interval"), strInterval) < 0 ||
        args.TakeValue(QStringLiteral("--time-axis"), strTimeAxis) < 0 ||
        args.TakeValue(QStringLiteral("--points"), strPoints) < 0)
        return Usage(args.m_strError);
    o.bExport = args.TakeFlag(QStringLiteral("--export"));
    // This has to follow the last TakeValue and TakeFlag: whatever they have not taken out counts
    // as unexpected.
    if (!args.Rest().isEmpty())
        return Usage(QStringLiteral("monitor: unexpected argument \"%1\"").arg(args.Rest().first()));
    if (o.strSet.isEmpty())
        return Usage(QStringLiteral("monitor: give the data set to record into with -o SET (e.g. -o RUN.cvt)"));
    if (QFileInfo(o.strSet).isDir())
        return Usage(QStringLiteral("monitor: %1 is a folder; give the set's file name").arg(o.strSet));
    if (const int nUsage = CheckSetNameToWrite(QStringLiteral("monitor"), o.strSet); nUsage >= 0)
        return nUsage;
    WarnOfBackupSets(o.strSet);
    if (!strStored.isNull() && !ParseArg(strStored, 1, 2, o.nStored))
        return Usage(QStringLiteral("monitor: --stored takes 1 or 2, not \"%1\"").arg(strStored));
    // The message spells the range out as 0..14, so it has to change together with
    // MONITOR_LIST_SIZE; the same holds for --time-axis.
    if (!strInterval.isNull() && !ParseArg(strInterval, 0, MONITOR_LIST_SIZE - 1, o.nInterval))
        return Usage(QStringLiteral("monitor: --interval takes an entry of the interval list, 0..14, not \"%1\"").arg(strInterval));
    if (!strTimeAxis.isNull() && !ParseArg(strTimeAxis, 0, MONITOR_LIST_SIZE - 1, o.nTimeAxis))
        return Usage(QStringLiteral("monitor: --time-axis takes an entry of the time-axis list, 0..14, not \"%1\"").arg(strTimeAxis));
    // ParseArg writes an int while the field is unsigned, hence the local. It stays 0 without
    // --points, which means no limit.
    int nPoints = 0;
    if (!strPoints.isNull() && !ParseArg(strPoints, 1, MONITOR_MAX_POINTS, nPoints))
        return Usage(QStringLiteral("monitor: --points takes 1..32768, not \"%1\"").arg(strPoints));
    o.nPoints = uint32_t(nPoints);
    return -1;
}

}  // namespace

int RunMonitor(const QStringList& argList)
{
    CMonitorOptions o;
    const int nUsage = ParseOptions(argList, o);
    if (nUsage >= 0)
        return nUsage;

    CCliUi ui(o.strSet);
    std::unique_ptr<CLoggerConnection> link;
    // Below 0 is a usage error, 0 a link that could not be had; only a positive result goes on.
    int n = MakeLink(o.strDevice, &ui, link);
    if (n < 0)
        return EXIT_USAGE;
    if (n == 0)
        return EXIT_FAILED;

    CKVPCDoc doc;
    int bRefused = 0;
    int bExportFailed = 0;
    CMonitorContext ctx;
    ctx.pLink = &link->Link();
    ctx.pDoc = &doc;
    ctx.pUi = &ui;
    // Called with the logger's model byte in place of the dialog. Returning 0 refuses the start, 1
    // accepts it with cond filled in. The stored sets count from 0 in the form, so --stored 2
    // opens index 1.
    ctx.runConditions = [&](int nModelByte, CMonitorConditions& cond) {
        CMonitorConditionForm form(nModelByte);
        if (o.nStored)
            form.OpenWith(EAutoSetMode::Recall, o.nStored - 1);
        else
            form.OpenWith(EAutoSetMode::Manual, CMonitorConditionForm::ReadSetting(1, 0, 0) - 1);
        // The list choices go in after OpenWith, which sets up the form, and before Start, which
        // judges it. Each replaces one choice and leaves the others as opened.
        if (o.nInterval >= 0)
            form.m_nIntervalChoice = o.nInterval;
        if (o.nTimeAxis >= 0)
            form.m_nTimeAxisChoice = o.nTimeAxis;
        // bRefused tells this refusal from a stop before the first sample. Both make mon.Start()
        // return 0, but only the stop gets the message further down.
        if (!form.Start(ui)) {
            bRefused = 1;
            return 0;
        }
        cond = form.Result();
        PrintErr(QStringLiteral("monitor: a sample every %1, %2 points per screen; the first in 15 seconds")
                     .arg(MonitorIntervalText(cond.nIntervalChoice).trimmed())
                     .arg(cond.nScreenPoints));
        return 1;
    };
    ctx.nAutoExport = o.bExport ? 1 : 0;
    ctx.runAutoExport = [&] {
        if (RunAutomaticTextExport(doc, ui) >= 1)
            return;
        bExportFailed = 1;
        // Its columns are the export dialog's stored choice, which a fresh
        // profile does not have: say so, and how to export the set instead.
        int bPresent[9] = {};
        // Indexed by channel number 1 to 8; element 0 is unused.
        for (int ch = 1; ch <= 8; ++ch)
            bPresent[ch] = doc.ChannelUsed(ch) == 1;
        const CExportColumns cols = ReadStoredColumns(bPresent);
        int bAny = cols.bPoint || cols.bTime;
        for (int ch = 1; ch <= 8; ++ch)
            bAny = bAny || cols.bChannel[ch];
        if (!bAny)
            PrintErr(QStringLiteral("kvpc-cli: monitor --export writes the columns of the stored choice of the text "
                                    "export dialog, and none is stored; the set is kept: kvpc-cli export %1")
                         .arg(doc.MemberPath(0)));
    };
    // The event handler needs the monitor, and the monitor is built from the context that holds
    // the handler. The pointer breaks this circle: it is set right after construction and before
    // Start.
    CLiveMonitor* pMon = nullptr;
    ctx.onEvent = [&](EMonitorEvent ev) {
        // With --points 100 the stop is requested at the event that finds 100 points recorded.
        // With 0 the test is skipped and the run goes on.
        if (ev == MONITOR_EV_POINT && o.nPoints && pMon->m_nMonitorPoints >= o.nPoints)
            pMon->RequestStop();
    };
    CLiveMonitor mon(ctx);
    pMon = &mon;

    CStopSignals stopSignals;
    // A signal during the waits of the start and of a tick: the stop button.
    CRealClock* pRealClock = link->RealClock();
    // RealClock() may give null; the check in the loop below then remains as the way a signal gets
    // through.
    if (pRealClock)
        pRealClock->SetIdleHook([&] {
            if (g_bCliStop)
                mon.RequestStop();
        });
    n = mon.Start();
    if (n == 1) {
        while (mon.IsActive()) {
            // RequestStop only asks. The loop keeps ticking until IsActive turns false, so the
            // monitor can bring its own run to an end.
            if (g_bCliStop)
                mon.RequestStop();
            link->Clock()->Pause(MONITOR_TICK_MS);
            mon.Tick();
        }
    }
    // The hook refers to mon, which is destroyed before link because it was declared later. It is
    // taken off here so that the clock does not keep a dangling reference.
    if (pRealClock)
        pRealClock->SetIdleHook(nullptr);
    if (n == 0) {
        if (!bRefused)
            PrintErr(QStringLiteral("monitor: stopped before the first sample; no set was created"));
        return EXIT_FAILED;
    }
    if (n < 0)
        return EXIT_FAILED;
    PrintOut(doc.PathName() + QStringLiteral(": ") + RecordsText(doc.RecordCount()));
    // The set and its record count are printed even when the run ended with an error or the export
    // failed; only the exit code tells the difference.
    return mon.m_nEndResult < 0 || bExportFailed ? EXIT_FAILED : EXIT_OK;
}
