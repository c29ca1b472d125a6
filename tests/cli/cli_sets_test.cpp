// Sets written over an earlier set of the same name, end to end: a read-out
// or a monitor keeps the earlier set until its first records and then under
// a backup name until it has ended; a copy replaces it as one. The process
// is ended at the dangerous moments through KVPC_FAULT_POINT, so every
// moment is hit on every run.
#include "cli_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace clitest;

namespace {

const QString kDevice = QStringLiteral("sim:KV7A,points=30,virtual=1");

// The members of the set strStem.cvt in the folder (strStem.cv?), by their
// last character, with their bytes.
QByteArray FilesOf(const QString& strDir, const QString& strStem)
{
    QByteArray by;
    const QRegularExpression re(QLatin1Char('^') + QRegularExpression::escape(strStem) + QStringLiteral("\\.cv.$"));
    for (const QString& str : QDir(strDir).entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
        if (!re.match(str).hasMatch())
            continue;
        QFile f(strDir + QLatin1Char('/') + str);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << str.toStdString();
        by += str.right(1).toUtf8() + '=' + f.readAll() + '|';
    }
    return by;
}

QStringList Temporaries(const QString& strDir)
{
    return QDir(strDir).entryList(QDir::Files | QDir::Hidden).filter(QRegularExpression(QStringLiteral("^\\.kvpc-")));
}

QProcessEnvironment FaultAt(const QString& strPoint)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!strPoint.isEmpty())
        env.insert(QStringLiteral("KVPC_FAULT_POINT"), strPoint);
    return env;
}

qint64 SizeOf(const QString& strDir, const char* pszName)
{
    const QFileInfo fi(strDir + QLatin1Char('/') + QLatin1String(pszName));
    return fi.exists() ? fi.size() : -1;
}

// The earlier set: eight channels, 30 records.
void MakeOldSet(const QString& strDir)
{
    CliResult r = RunCli({QStringLiteral("readout"), QStringLiteral("--device"), kDevice, QStringLiteral("-o"), QStringLiteral("RUN.cvt")},
                         strDir);
    ASSERT_EQ(r.nExit, 0) << r.strErr.toStdString();
}

}  // namespace

// A read-out of two channels and 600 records over the earlier set.
TEST(CliSets, ReadOutOverAnEarlierSetKeepsItUntilTheFirstRecordsAndUnderItsBackupUntilTheEnd)
{
    struct Case {
        const char* pszName;
        const char* pszFault;    // KVPC_FAULT_POINT
        const char* pszOptions;  // more emulator options
        int nExit;
        qint64 nRecords;         // of the new set; -1: the earlier set is in place
        int bBackup;             // the earlier set waits as RUN~1.cvt
    } cases[] = {
        {"killed before its first record", "append:1", "", 86, -1, 0},
        {"logger silent before its first record", "", ",silentmem=2", 1, -1, 0},
        {"killed after its first window", "append:2", "", 86, 256, 1},
        {"cut by the logger", "", ",silentmem=2000", 1, 496, 0},
        {"ended", "", "", 0, 600, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        QTemporaryDir dir;
        MakeOldSet(dir.path());
        const QByteArray byOld = FilesOf(dir.path(), QStringLiteral("RUN"));
        CliResult r = RunCli({QStringLiteral("readout"), QStringLiteral("--device"),
                              QStringLiteral("sim:KV7A,channels=1+2,points=600,virtual=1") + QLatin1String(c.pszOptions),
                              QStringLiteral("-o"), QStringLiteral("RUN.cvt")},
                             dir.path(), FaultAt(QLatin1String(c.pszFault)));
        EXPECT_EQ(r.nExit, c.nExit) << r.strErr.toStdString();
        if (c.nRecords < 0) {
            EXPECT_EQ(FilesOf(dir.path(), QStringLiteral("RUN")), byOld);
            EXPECT_EQ(FilesOf(dir.path(), QStringLiteral("RUN~1")), QByteArray());
            EXPECT_EQ(Temporaries(dir.path()), QStringList());
            continue;
        }
        // The new set alone under the name: no channel of the earlier one.
        EXPECT_EQ(SizeOf(dir.path(), "RUN.cvt"), 256 + 4 * c.nRecords);
        EXPECT_EQ(SizeOf(dir.path(), "RUN.cv2"), 256 + 2 * c.nRecords);
        EXPECT_EQ(SizeOf(dir.path(), "RUN.cv3"), -1);
        EXPECT_EQ(FilesOf(dir.path(), QStringLiteral("RUN~1")), c.bBackup ? byOld : QByteArray());
        CliResult info = RunCli({QStringLiteral("info"), QStringLiteral("RUN.cvt")}, dir.path());
        EXPECT_EQ(info.nExit, 0) << info.strErr.toStdString();
        EXPECT_EQ(info.strErr.contains(QStringLiteral("warning: RUN~1.cvt holds the set RUN.cvt held before")), bool(c.bBackup))
            << info.strErr.toStdString();
        EXPECT_EQ(Temporaries(dir.path()), QStringList());
        if (!c.bBackup)
            continue;
        // The next read-out says so too, and leaves that backup alone: its
        // own (RUN~2) goes when it ends.
        CliResult again = RunCli({QStringLiteral("readout"), QStringLiteral("--device"), kDevice, QStringLiteral("-o"),
                                  QStringLiteral("RUN.cvt")}, dir.path());
        EXPECT_EQ(again.nExit, 0) << again.strErr.toStdString();
        EXPECT_TRUE(again.strErr.contains(QStringLiteral("warning: RUN~1.cvt holds the set"))) << again.strErr.toStdString();
        EXPECT_EQ(FilesOf(dir.path(), QStringLiteral("RUN~1")), byOld);
        EXPECT_EQ(FilesOf(dir.path(), QStringLiteral("RUN~2")), QByteArray());
    }
}

// The monitor writes from its first point on, syncing every point.
TEST(CliSets, MonitorOverAnEarlierSetKeepsItUntilTheFirstPoint)
{
    struct Case {
        const char* pszFault;
        int nExit;
        qint64 nPoints;  // of the new set; -1: the earlier set is in place
        int bBackup;
    } cases[] = {{"append:1", 86, -1, 0}, {"append:3", 86, 2, 1}, {"", 0, 3, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszFault);
        QTemporaryDir dir;
        MakeOldSet(dir.path());
        const QByteArray byOld = FilesOf(dir.path(), QStringLiteral("RUN"));
        CliResult r = RunCli({QStringLiteral("monitor"), QStringLiteral("--device"), QStringLiteral("sim:KV7A,virtual=1"),
                              QStringLiteral("--points"), QStringLiteral("3"), QStringLiteral("-o"), QStringLiteral("RUN.cvt")},
                             dir.path(), FaultAt(QLatin1String(c.pszFault)));
        EXPECT_EQ(r.nExit, c.nExit) << r.strErr.toStdString();
        if (c.nPoints < 0) {
            EXPECT_EQ(FilesOf(dir.path(), QStringLiteral("RUN")), byOld);
            EXPECT_EQ(FilesOf(dir.path(), QStringLiteral("RUN~1")), QByteArray());
            EXPECT_EQ(Temporaries(dir.path()), QStringList());
            continue;
        }
        EXPECT_EQ(SizeOf(dir.path(), "RUN.cvt"), 256 + 4 * c.nPoints);
        EXPECT_EQ(SizeOf(dir.path(), "RUN.cv8"), 256 + 2 * c.nPoints);
        EXPECT_EQ(FilesOf(dir.path(), QStringLiteral("RUN~1")), c.bBackup ? byOld : QByteArray());
    }
}

// A copy over the earlier set ended at every step of its replacement, by a
// kill or by SIGTERM: the next command finds the earlier set or the new one,
// never a mix, and a later command writing into the folder leaves no
// temporary file.
TEST(CliSets, CopyOverAnEarlierSetEndedAtAnyStepIsTheOldOrTheNewSet)
{
    QTemporaryDir dir;
    CliResult made = RunCli({QStringLiteral("readout"), QStringLiteral("--device"),
                             QStringLiteral("sim:KV7A,channels=1+2,points=600,virtual=1"), QStringLiteral("-o"),
                             QStringLiteral("NEW.cvt")},
                            dir.path());
    ASSERT_EQ(made.nExit, 0) << made.strErr.toStdString();
    const QByteArray byNew = FilesOf(dir.path(), QStringLiteral("NEW"));
    QStringList faults;
    for (int n = 1; n <= 3; ++n)
        faults << QStringLiteral("append:%1").arg(n);
    faults << QStringLiteral("journal") << QStringLiteral("journal:1:TERM");
    for (int n = 1; n <= 9; ++n)  // six removals of channels 3..8, three replacements
        faults << QStringLiteral("step:%1").arg(n) << QStringLiteral("step:%1:TERM").arg(n);
    int nOld = 0, nNewSets = 0;
    for (const QString& strFault : faults) {
        SCOPED_TRACE(strFault.toStdString());
        for (const QString& str : QDir(dir.path()).entryList({QStringLiteral("RUN*")}, QDir::Files))
            QFile::remove(dir.filePath(str));
        MakeOldSet(dir.path());
        const QByteArray byOld = FilesOf(dir.path(), QStringLiteral("RUN"));
        CliResult r = RunCli({QStringLiteral("copy"), QStringLiteral("NEW.cvt"), QStringLiteral("RUN.cvt")}, dir.path(),
                             FaultAt(strFault));
        EXPECT_NE(r.nExit, 0);
        CliResult info = RunCli({QStringLiteral("info"), QStringLiteral("RUN.cvt")}, dir.path());
        EXPECT_EQ(info.nExit, 0) << info.strErr.toStdString();
        EXPECT_FALSE(info.strErr.contains(QLatin1String("warning"))) << info.strErr.toStdString();
        const QByteArray byNow = FilesOf(dir.path(), QStringLiteral("RUN"));
        const int bOld = byNow == byOld, bNewSet = byNow == byNew;
        EXPECT_TRUE(bOld || bNewSet) << byNow.left(200).toStdString();
        nOld += bOld;
        nNewSets += bNewSet;
        CliResult later = RunCli({QStringLiteral("copy"), QStringLiteral("NEW.cvt"), QStringLiteral("OTHER.cvt")}, dir.path());
        EXPECT_EQ(later.nExit, 0) << later.strErr.toStdString();
        EXPECT_EQ(Temporaries(dir.path()), QStringList());
    }
    // Both outcomes were hit: before the journal, and after it.
    EXPECT_GT(nOld, 0);
    EXPECT_GT(nNewSets, 0);
    // An export cleans the folder it writes into as well; a backup set stays.
    QFile stale(dir.filePath(QStringLiteral(".kvpc-7ffffffe-0001")));  // no such process
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    MakeOldSet(dir.path());
    ASSERT_TRUE(QFile::copy(dir.filePath(QStringLiteral("RUN.cvt")), dir.filePath(QStringLiteral("RUN~1.cvt"))));
    CliResult exported = RunCli({QStringLiteral("export"), QStringLiteral("NEW.cvt")}, dir.path());
    EXPECT_EQ(exported.nExit, 0) << exported.strErr.toStdString();
    EXPECT_EQ(Temporaries(dir.path()), QStringList());
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("RUN~1.cvt"))));
}

// A name as long as a folder entry allows but for a few bytes: the
// temporary names are short, so the set is exported and copied as any other.
TEST(CliSets, SetOfA250ByteNameIsExportedAndCopied)
{
    QTemporaryDir dir;
    const QString strSet = QString(246, QLatin1Char('A')) + QStringLiteral(".cvt");
    const QString strCopy = QString(246, QLatin1Char('B')) + QStringLiteral(".cvt");
    ASSERT_EQ(QFile::encodeName(strSet).size(), 250);
    CliResult r = RunCli({QStringLiteral("readout"), QStringLiteral("--device"), kDevice, QStringLiteral("-o"), strSet}, dir.path());
    ASSERT_EQ(r.nExit, 0) << r.strErr.toStdString();
    for (const QStringList& args : {QStringList{QStringLiteral("export"), strSet},
                                    QStringList{QStringLiteral("export"), strSet, QStringLiteral("--csv"), QStringLiteral("-o"),
                                                QString(246, QLatin1Char('C')) + QStringLiteral(".csv")},
                                    QStringList{QStringLiteral("copy"), strSet, strCopy},
                                    QStringList{QStringLiteral("copy"), strSet, strCopy}}) {
        CliResult c = RunCli(args, dir.path());
        EXPECT_EQ(c.nExit, 0) << args.first().toStdString() << "\n" << c.strErr.toStdString();
    }
    EXPECT_TRUE(QFile::exists(dir.filePath(QString(246, QLatin1Char('A')) + QStringLiteral(".txt"))));
    EXPECT_TRUE(QFile::exists(dir.filePath(QString(246, QLatin1Char('C')) + QStringLiteral(".csv"))));
    EXPECT_EQ(FilesOf(dir.path(), QString(246, QLatin1Char('B'))),
              FilesOf(dir.path(), QString(246, QLatin1Char('A'))));
    EXPECT_EQ(Temporaries(dir.path()), QStringList());
}
