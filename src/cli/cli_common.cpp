/*
 * Gives the kvpc-cli commands their common ground: options are picked out of an argument list,
 * signals become a stop flag or a cleanup, and links and set names are checked. A command takes
 * its options first and then treats whatever the list still holds as operands or as a usage error.
 * MakeLink, CheckSetNameToWrite and RefuseUnevenSet print their own message, so the caller only
 * turns the result into an exit code. The signal handlers talk to the running operation through
 * g_bCliStop alone.
 */
#include "cli/cli_common.h"
#include "link/logger_connection.h"
#include "operations/link_messages.h"
#include "platform/driver.h"
#include "platform/tick_clock.h"
#include "platform/translation.h"
#include "platform/ui_services.h"
#include "store/pending_temporaries.h"
#include "store/set_files.h"
#include "store/document.h"
#include "store/set_journal.h"
#include "store/set_lengths.h"
#include "store/set_writer.h"

#include <cstdio>

// Only the first match is taken out. A repeated option stays in the list and reaches the caller
// through Rest().
int CArgs::TakeValue(const QString& strName, QString& strValue)
{
    for (int i = 0; i < m_args.size(); ++i) {
        const QString& a = m_args[i];
        if (a == strName) {
            if (i + 1 >= m_args.size()) {
                m_strError = strName + QStringLiteral(" needs a value");
                return -1;
            }
            // The next argument is the value whatever it looks like: "--first --last" gives
            // "--last" as the value of --first.
            strValue = m_args[i + 1];
            m_args.remove(i, 2);
            return 1;
        }
        if (a.startsWith(strName + QLatin1Char('='))) {
            strValue = a.mid(strName.size() + 1);
            m_args.remove(i);
            return 1;
        }
    }
    return 0;
}

int CArgs::TakeFlag(const QString& strName)
{
    // Every occurrence goes, so a flag given twice is accepted like one.
    int n = int(m_args.removeAll(strName));
    return n > 0 ? 1 : 0;
}

volatile std::sig_atomic_t g_bCliStop = 0;

namespace {
void OnStopSignal(int) { g_bCliStop = 1; }
}  // namespace

CStopSignals::CStopSignals()
{
    // Cleared before the handlers go in; clearing it afterwards could lose a signal that had just
    // arrived.
    g_bCliStop = 0;
    // sa_flags stays 0, without SA_RESTART, so a blocking system call can return with EINTR when a
    // stop signal comes.
    struct sigaction sa = {};
    sa.sa_handler = OnStopSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, &m_oldInt);
    sigaction(SIGTERM, &sa, &m_oldTerm);
}

CStopSignals::~CStopSignals()
{
    sigaction(SIGINT, &m_oldInt, nullptr);
    sigaction(SIGTERM, &m_oldTerm, nullptr);
}

namespace {
void OnEndingSignal(int nSignal)
{
    // The order matters: files first, then the default action, then the signal again. With this
    // handler still in place, raise would only lead back here. Ending by the signal lets the
    // parent process see the true cause.
    RemovePendingReplaceFiles();
    std::signal(nSignal, SIG_DFL);
    std::raise(nSignal);
}
}  // namespace

void InstallEndingSignals()
{
    struct sigaction sa = {};
    sa.sa_handler = OnEndingSignal;
    sigemptyset(&sa.sa_mask);
    for (int nSignal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(nSignal, &sa, nullptr);
}

int Usage(const QString& strMessage)
{
    PrintErr(QStringLiteral("kvpc-cli: ") + strMessage);
    PrintErr(QStringLiteral("Try 'kvpc-cli --help'."));
    return EXIT_USAGE;
}

int UsageForRest(const QString& strCommand, const QStringList& rest, const QString& strExpected)
{
    // Only a leading "--" marks an unknown option; a leftover such as "-x" gets strExpected
    // instead.
    for (const QString& str : rest)
        if (str.startsWith(QLatin1String("--")))
            return Usage(strCommand + QStringLiteral(": unknown option \"%1\"").arg(str));
    return Usage(strCommand + QStringLiteral(": ") + strExpected);
}

int ParseCount(const QString& str, int64_t nMax, int64_t* pn)
{
    // Ten digits fit easily into 64 bits, so the conversion below cannot overflow. Leading zeros
    // count too: "00000000005" has eleven characters and is refused.
    if (str.isEmpty() || str.size() > 10)
        return 0;
    for (QChar c : str)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
    const int64_t n = str.toLongLong();
    if (n > nMax)
        return 0;
    *pn = n;
    return 1;
}

QString RecordsText(int64_t n)
{
    return n == 1 ? QStringLiteral("1 record") : QStringLiteral("%1 records").arg(n);
}

void PrintOut(const QString& str)
{
    fprintf(stdout, "%s\n", str.toUtf8().constData());
    fflush(stdout);
}

void PrintErr(const QString& str)
{
    fprintf(stderr, "%s\n", Tr(str).toUtf8().constData());
    fflush(stderr);
}

int MakeLink(const QString& strDeviceArg, CCliUi* pUi, std::unique_ptr<CLoggerConnection>& pConn)
{
    pConn = CLoggerConnection::Create(ChooseDeviceString(strDeviceArg));
    ShowLinkBusyAsWaitCursor(pConn->Link(), pUi);
    if (!pConn->Driver()) {
        PrintErr(QStringLiteral("kvpc-cli: ") + pConn->DriverError());
        return -1;
    }
    return LoadLinkDriver(pConn->Link(), *pUi) ? 1 : 0;
}

int CheckSetNameToWrite(const QString& strCommand, const QString& strSet)
{
    // Success is -1 because every exit code is 0 or more; callers return the result when it is >=
    // 0.
    if (HasSetExtension(strSet))
        return -1;
    return Usage(QStringLiteral("%1: a data set's name must end in .cvt: \"%2\"").arg(strCommand, strSet));
}

void WarnOfBackupSets(const QString& strSet)
{
    for (const QString& strBackup : BackupSetsOf(MemberPath(strSet, 0)))
        PrintErr(QStringLiteral("kvpc-cli: warning: %1 holds the set %2 held before an acquisition that did not end; "
                                "it is kept until you remove it")
                     .arg(strBackup, MemberPath(strSet, 0)));
}

int RefuseUnevenSet(const CKVPCDoc& doc, const QString& strCommand, int bForce)
{
    const CMemberLengths m = MemberLengthsOf(doc);
    if (!m.IsUneven() || bForce)
        return 1;
    // All texts go in through one arg() call, so a path containing "%1" is not taken for a
    // placeholder. With 580 and 600 records, %4 reads "580 records" in both places.
    PrintErr(QStringLiteral("kvpc-cli: %1: the files of %2 differ in length (%3 holds %4, %5 %6); "
                            "give --force to use the %4 all of them hold")
                 .arg(strCommand, doc.MemberPath(0), doc.MemberPath(m.iShortest), RecordsText(m.nShortest),
                      doc.MemberPath(m.iLongest), RecordsText(m.nLongest)));
    return 0;
}
