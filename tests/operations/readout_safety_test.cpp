// A read-out that ends early or meets a file fault: what it leaves on disk is
// a set that opens with every record written, its files equal in length, and
// nothing is asked of the logger while the set cannot be written.
#include "operations/readout_run.h"
#include "platform/settings.h"
#include "support/small_fs.h"

#include <QDir>
#include <QFile>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void NoAutoExport() { CSettings::WriteProfileInt(QStringLiteral("TextEx"), QStringLiteral("Auto"), 0); }

// Opens the set left on disk afresh and checks that it is what the logger
// sent: all channels of a KV7A, its model and sensors, nRecords records with
// the logger's samples.
void ExpectSetOfRecords(ReadOutRun& r, uint32_t nRecords)
{
    for (int i = 0; i < 9; ++i) {
        const char szName[] = {'R', 'U', 'N', '.', 'c', 'v', i == 0 ? 't' : char('0' + i), 0};
        EXPECT_EQ(r.Size(szName), 256 + int64_t(nRecords) * (i == 0 ? 4 : 2)) << szName;
    }
    CKVPCDoc doc;
    ASSERT_EQ(doc.OnOpenDocument(r.Path()), 1);
    EXPECT_EQ(doc.RecordCount(), nRecords);
    EXPECT_EQ(doc.DataState(), EDataState::Loaded);
    EXPECT_EQ(doc.ModelCode(), 0x0A);
    for (int ch = 1; ch <= 8; ++ch) {
        EXPECT_EQ(doc.ChannelUsed(ch), 1) << ch;
        EXPECT_EQ(doc.Decimals(ch), 2) << ch;
        EXPECT_EQ(doc.UnitOf(ch), QStringLiteral("ﾟC")) << ch;
    }
    doc.SetWindowStart((nRecords - 1) & ~0xFFu);
    for (int ch = 1; ch <= 8; ++ch) {
        ASSERT_EQ(doc.LoadWindow(ch), 1);
        const uint32_t k = nRecords - 1 - doc.WindowStart();
        EXPECT_EQ(doc.SampleAt(ch, int(k)), int16_t(r.Logger().SampleValue(ch, int(nRecords - 1)))) << ch;
    }
    EXPECT_TRUE(doc.ConditionText(5).startsWith(QStringLiteral("No.="))) << doc.ConditionText(5).toStdString();
}

TEST(ReadOutSafety, SilentLoggerLeavesASetOfTheRecordsRead)
{
    NoAutoExport();
    // Each point is 16 bytes after the 16-byte start record: silence from
    // byte 4400 on leaves (4400 - 16) / 16 = 274 whole points.
    ReadOutRun r(QStringLiteral("KV7A,points=300,silentmem=4400"));
    EXPECT_EQ(r.Run(), -1);
    EXPECT_EQ(r.ui.m_statuses.back(), QStringLiteral("終了"));
    ExpectSetOfRecords(r, 274);
}

TEST(ReadOutSafety, StopRequestFinishesTheSetWithWhatItHas)
{
    NoAutoExport();
    ReadOutRun r(QStringLiteral("KV7A,points=1000"));
    r.ui.m_onStatus = [&](const QString&) {
        if (r.doc.WindowStart() == 512)  // in the third window
            r.bStop = 1;
    };
    EXPECT_EQ(r.Run(), READOUT_STOPPED);
    EXPECT_TRUE(r.ui.m_messages.empty());
    EXPECT_FALSE(r.bReading);
    EXPECT_EQ(r.pLink->State(), ELinkState::Closed);
    ASSERT_GT(r.doc.RecordCount(), 512u);
    EXPECT_LT(r.doc.RecordCount(), 1000u);
    EXPECT_EQ(r.doc.PathName(), r.Path());
    ExpectSetOfRecords(r, r.doc.RecordCount());
}

TEST(ReadOutSafety, FullDiskKeepsTheFilesEqual)
{
    NoAutoExport();
    ReadOutRun r(QStringLiteral("KV7A,points=600"));
    // A file-size limit stands in for a full disk: the time file's second
    // window does not fit.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit lim = old;
    lim.rlim_cur = 256 + 256 * 4 + 100;
    setrlimit(RLIMIT_FSIZE, &lim);
    int n = r.Run();
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_EQ(n, -1);
    ASSERT_EQ(r.ui.m_messages.size(), 1u);
    const QStringList lines = r.ui.m_messages[0].split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral("データを正しく取り込めません。"));
    EXPECT_EQ(lines[1], r.Path() + QStringLiteral(": ") + QString::fromLocal8Bit(strerror(EFBIG)));
    EXPECT_FALSE(r.bReading);
    ExpectSetOfRecords(r, 256);
}

// Another program removes or cuts a member while the read-out writes it.
TEST(ReadOutSafety, MemberRemovedOrCutMeanwhile)
{
    NoAutoExport();
    struct Case {
        const char* pszMember;
        int bRemove;
    } cases[] = {{"RUN.cvt", 1}, {"RUN.cv3", 1}, {"RUN.cvt", 0}, {"RUN.cv3", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pszMember) + (c.bRemove ? " removed" : " cut"));
        ReadOutRun r(QStringLiteral("KV7A,points=700"));
        int bDone = 0;
        const QString strMember = r.Path(c.pszMember);
        r.ui.m_onStatus = [&](const QString&) {
            if (bDone || r.doc.WindowStart() != 256)  // 256 records written
                return;
            bDone = 1;
            if (c.bRemove)
                QFile::remove(strMember);
            else
                ASSERT_EQ(truncate(QFile::encodeName(strMember).constData(), 256 + 100 * (c.pszMember[6] == 't' ? 4 : 2)), 0);
        };
        EXPECT_EQ(r.Run(), -1);
        ASSERT_EQ(r.ui.m_messages.size(), 1u);
        EXPECT_TRUE(r.ui.m_messages[0].startsWith(QStringLiteral("データを正しく取り込めません。\n") + strMember))
            << r.ui.m_messages[0].toStdString();
        if (c.bRemove && c.pszMember[6] == 't') {
            EXPECT_FALSE(QFile::exists(strMember));
            continue;
        }
        const uint32_t nKept = c.bRemove ? 256 : 100;
        CKVPCDoc doc;
        ASSERT_EQ(doc.OnOpenDocument(r.Path()), 1);
        EXPECT_EQ(doc.RecordCount(), nKept);
        for (int i = 0; i < 9; ++i) {
            const QString strPath = ::MemberPath(r.Path(), i);
            if (c.bRemove && strPath == strMember)
                continue;
            EXPECT_EQ(QFileInfo(strPath).size(), 256 + nKept * (i == 0 ? 4 : 2)) << i;
        }
        // What is kept is the logger's data, never zeros or another record.
        doc.SetWindowStart(0);
        for (int ch = 1; ch <= 8; ++ch) {
            if (doc.ChannelUsed(ch) != 1)
                continue;
            ASSERT_EQ(doc.LoadWindow(ch), 1);
            EXPECT_EQ(doc.SampleAt(ch, int(nKept - 1)), int16_t(r.Logger().SampleValue(ch, int(nKept - 1))));
        }
    }
}

// The set cannot be written: the message names the folder and the reason,
// and the logger is not addressed at all.
TEST(ReadOutSafety, UnwritableTargetSendsNothingToTheLogger)
{
    NoAutoExport();
    {
        ReadOutRun r(QStringLiteral("KV7A,points=10"));
        const QString strPath = r.Path("missing/RUN.cvt");
        EXPECT_EQ(r.Run(strPath), -1);
        EXPECT_EQ(r.Logger().TransactionCount(), 0);
        EXPECT_EQ(r.pLink->State(), ELinkState::Closed);
        ASSERT_EQ(r.ui.m_messages.size(), 1u);
        EXPECT_EQ(r.ui.m_messages[0], QStringLiteral("データを正しく取り込めません。\n") + r.Path("missing") +
                                          QStringLiteral(": ") + QString::fromLocal8Bit(strerror(ENOENT)));
    }
    {
        ReadOutRun r(QStringLiteral("KV7A,points=10"));
        CSmallFs fs;
        QString strFolder;
        if (fs.Mount(64)) {
            // An existing set there stays as it was.
            QFile f(fs.Path("RUN.cvt"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(300, 'x'));
            f.close();
            ASSERT_TRUE(fs.MakeReadOnly());
            strFolder = fs.Path("RUN.cvt");
        } else if (geteuid() != 0) {
            QDir(r.dir.path()).mkdir(QStringLiteral("ro"));
            chmod(QFile::encodeName(r.Path("ro")).constData(), 0555);
            strFolder = r.Path("ro/RUN.cvt");
        } else {
            GTEST_SKIP() << "no read-only folder can be made here";
        }
        EXPECT_EQ(r.Run(strFolder), -1);
        EXPECT_EQ(r.Logger().TransactionCount(), 0);
        ASSERT_EQ(r.ui.m_messages.size(), 1u);
        EXPECT_TRUE(r.ui.m_messages[0].startsWith(QStringLiteral("データを正しく取り込めません。\n")));
        if (QFile::exists(strFolder)) {
            EXPECT_EQ(QFileInfo(strFolder).size(), 300);
        }
    }
}

TEST(ReadOutSafety, FullFileSystemIsFoundBeforeTheLoggerIsAsked)
{
    NoAutoExport();
    CSmallFs fs;
    if (!fs.Mount(16))
        GTEST_SKIP() << "no small file system can be mounted here";
    QFile fill(fs.Path("fill"));
    ASSERT_TRUE(fill.open(QIODevice::WriteOnly));
    while (fill.write(QByteArray(4096, 'f')) == 4096 && fill.flush()) {
    }
    fill.close();
    ReadOutRun r(QStringLiteral("KV7A,points=10"));
    EXPECT_EQ(r.Run(fs.Path("RUN.cvt")), -1);
    EXPECT_EQ(r.Logger().TransactionCount(), 0);
    ASSERT_EQ(r.ui.m_messages.size(), 1u);
    EXPECT_TRUE(r.ui.m_messages[0].contains(QString::fromLocal8Bit(strerror(ENOSPC)))) << r.ui.m_messages[0].toStdString();
    EXPECT_FALSE(QFile::exists(fs.Path("RUN.cvt")));
}

}  // namespace

// A read-out that ends without a record leaves the set that was open shown
// as it is on disk: its path, records, model and channels, not the logger's.
TEST(ReadOutSafety, ReadOutWithoutRecordsKeepsTheOpenSetShown)
{
    NoAutoExport();
    ReadOutRun before(QStringLiteral("KV5A,points=40"));
    ASSERT_EQ(before.Run(), 1);
    const int nModel = before.doc.ModelCode();
    const struct {
        const char* pszOptions;
        bool bStop;
    } cases[] = {
        {"KV7A,empty=1", false},
        {"KV7A,badclock=1", false},
        {"KV7A,points=0", false},
        {"KV7A,points=300", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszOptions);
        ReadOutRun r(QString::fromLatin1(c.pszOptions));
        ASSERT_EQ(r.doc.OpenDocumentFile(before.Path()), 1);
        r.doc.SetDataState(EDataState::Shown);
        r.bStop = c.bStop;  // stopped before the first window is written
        r.Run();
        EXPECT_EQ(r.doc.PathName(), before.Path());
        EXPECT_EQ(r.doc.RecordCount(), 40u);
        EXPECT_EQ(r.doc.ModelCode(), nModel);
        EXPECT_TRUE(r.doc.HasSet());
        for (int ch = 1; ch <= 8; ++ch)
            EXPECT_EQ(r.doc.ChannelUsed(ch), before.doc.ChannelUsed(ch)) << ch;
        EXPECT_FALSE(QFile::exists(r.Path()));
    }
}
