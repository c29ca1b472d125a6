// Shared pieces of kvpc-cli: argument scanning, the logger link on the
// chosen device, exit codes.
#pragma once

#include "link/logger_connection.h"
#include "platform/driver.h"
#include "platform/tick_clock.h"
#include "platform/ui_services.h"

#include <QString>
#include <QStringList>
#include <csignal>
#include <memory>

enum { EXIT_OK = 0, EXIT_FAILED = 1, EXIT_USAGE = 2 };

// Arguments after the command name. Options may come in any order; "--x=v"
// and "--x v" are both accepted.
class CArgs {
public:
    explicit CArgs(const QStringList& args) : m_args(args) {}
    // Takes "--name VALUE"; 1 found, 0 absent, -1 value missing.
    int TakeValue(const QString& strName, QString& strValue);
    int TakeFlag(const QString& strName);
    // What is left after the options were taken.
    QStringList Rest() const { return m_args; }
    QString m_strError;

private:
    QStringList m_args;
};

// SIGINT and SIGTERM for the time of a command: they only raise the flag
// g_bCliStop (cleared when the handlers go in), which the operation polls.
extern volatile std::sig_atomic_t g_bCliStop;
class CStopSignals {
public:
    CStopSignals();
    ~CStopSignals();
    CStopSignals(const CStopSignals&) = delete;
    CStopSignals& operator=(const CStopSignals&) = delete;

private:
    struct sigaction m_oldInt = {}, m_oldTerm = {};
};

// SIGINT, SIGTERM and SIGHUP outside a command's stop handling: the
// temporary files of an unfinished export or copy go, then the program ends
// by the signal as before.
void InstallEndingSignals();

int Usage(const QString& strMessage);

// The usage error for what is left of a command's arguments after its
// options were taken: an unknown option is named, else strExpected is said.
int UsageForRest(const QString& strCommand, const QStringList& rest, const QString& strExpected);

// A number on the command line (a record index, a percentage): decimal
// digits only, at most nMax. 1 and the value, or 0: anything else is a usage
// error, never read as 0.
int ParseCount(const QString& str, int64_t nMax, int64_t* pn);
// "1 record", "0 records", "600 records".
QString RecordsText(int64_t n);
void PrintOut(const QString& str);  // a line on standard output (UTF-8)
void PrintErr(const QString& str);  // a line on standard error

// The logger connection on a device string (command line, KVPC_DEVICE,
// profile, "auto"): 1 ready (presence check done and passed), 0 failed
// (message printed), -1 bad device string (printed).
int MakeLink(const QString& strDevice, CCliUi* pUi, std::unique_ptr<CLoggerConnection>& pConn);

// A set to be written, named on the command line: its members take the
// name with its last character replaced, so it must end in ".cvt" (any
// case), or unrelated files would become members. -1 fine, else the usage
// error (printed), before anything is written or the logger is asked.
int CheckSetNameToWrite(const QString& strCommand, const QString& strSet);
// Warnings for the backup sets beside strSet that a read-out or a monitor
// cut short left ("RUN~1.cvt" holds what RUN.cvt held before it).
void WarnOfBackupSets(const QString& strSet);

class CKVPCDoc;
// A set whose files differ in length is refused by what is made from it
// (export, copy, print, stats) unless bForce: 1 go on, 0 refused (said).
int RefuseUnevenSet(const CKVPCDoc& doc, const QString& strCommand, int bForce);
// Opens the set named by strPath into doc; 1, or 0 with a message (also when
// bNeedRecords is set and the set holds none).
int OpenSet(CKVPCDoc& doc, const QString& strPath, int bNeedRecords = 0);

int RunStatus(const QStringList& args);
int RunDevices(const QStringList& args);
int RunSim(const QStringList& args);
int RunReadOut(const QStringList& args);
int RunExport(const QStringList& args);
int RunInfo(const QStringList& args);
int RunCopy(const QStringList& args);
// print and plot need Qt's widgets (on the offscreen platform): they live in
// the drawing helper kvpc-cli-draw, which kvpc-cli runs in its place.
int RunPrint(const QStringList& args);
int RunPlot(const QStringList& args);
int RunReport(const QStringList& args);
int RunWrite(const QStringList& args);
int RunErase(const QStringList& args);
int RunConditions(const QStringList& args);
int RunMonitor(const QStringList& args);
int RunStats(const QStringList& args);
int RunEdit(const QStringList& args);
int RunHistory(const QStringList& args);
int RunVerify(const QStringList& args);

// The range, limits and activation energy of stats and report: taken as
// texts first, checked against the open set (usage errors name what makes no
// sense; EXIT_OK or EXIT_USAGE after the message).
struct CStatsOptionTexts {
    QString strFirst, strLast, strLimits, strDh;
};
struct CStatsRequest;
int TakeStatsOptions(CArgs& args, CStatsOptionTexts& opt);
int ApplyStatsOptions(const CStatsOptionTexts& opt, const CKVPCDoc& doc, const QString& strCommand, CStatsRequest& req);

class CConditionForm;
// The lines of "kvpc-cli conditions" for a form: label<TAB>value, what the
// form's dialog shows.
void PrintConditionLines(const CConditionForm& form);
