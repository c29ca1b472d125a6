// The export engine against faults of the files it reads and writes, and its
// fast text forms against the ones they stand in for.
#include "export/text_export.h"
#include "platform/ui_services.h"
#include "store/document.h"
#include "store/fast_text.h"
#include "store/record_cursor.h"
#include "store/set_fixture.h"
#include "store/value_format.h"
#include "support/small_fs.h"

#include <QFile>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using namespace fixture;

// A 700-record set with channels 1 and 3 whose samples never repeat within
// a channel, so a stale window slot would show as a wrong value.
struct ExportSet : ::testing::Test {
    QTemporaryDir dir;
    CKVPCDoc doc;
    CRecordingUi ui;
    SetSpec spec;
    QString Set() const { return dir.filePath(QStringLiteral("RUN.cvt")); }
    QString Out() const { return dir.filePath(QStringLiteral("OUT.txt")); }
    void SetUp() override
    {
        spec.nRecords = 700;
        spec.nChannelFlag[1] = 0;
        spec.nChannelFlag[2] = 1;
        WriteSet(Set(), spec);
        ASSERT_EQ(doc.OnOpenDocument(Set()), 1);
        WriteBytes(Out(), "the earlier export\r\n");
    }
};

TEST_F(ExportSet, MemberRemovedOrCutEndsTheExportNamingTheFile)
{
    struct Case {
        int nMember;
        int bRemove;
    } cases[] = {{0, 1}, {3, 1}, {0, 0}, {3, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.nMember) + (c.bRemove ? " removed" : " cut"));
        WriteSet(Set(), spec);
        ASSERT_EQ(doc.OnOpenDocument(Set()), 1);
        const QString strMember = Member(Set(), c.nMember);
        if (c.bRemove)
            ASSERT_TRUE(QFile::remove(strMember));
        else
            ASSERT_EQ(truncate(QFile::encodeName(strMember).constData(), 256 + 300 * (c.nMember ? 2 : 4)), 0);
        CRecordingUi ui;
        CTextExport job(doc);
        EXPECT_EQ(job.Run(CExportColumns(), 0, 699, Out(), ui), -1);
        ASSERT_EQ(ui.m_messages.size(), 1u);
        EXPECT_TRUE(ui.m_messages[0].startsWith(QStringLiteral("データファイルを読み込めません。\n") + strMember + QStringLiteral(": ")))
            << ui.m_messages[0].toStdString();
        EXPECT_TRUE(ui.m_statuses.empty() || ui.m_statuses.back() != QStringLiteral("変換終了"));
        EXPECT_EQ(ReadBytes(Out()), QByteArray("the earlier export\r\n"));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("OUT")).size(), 1);

        // A reader of the set finds the records the cut file still has and
        // none past them.
        if (!c.bRemove) {
            CRecordCursor cursor;
            ASSERT_EQ(cursor.Open(doc), FILE_OK);
            EXPECT_TRUE(cursor.Has(c.nMember, 299));
            EXPECT_FALSE(cursor.Has(c.nMember, 300));
            if (c.nMember == 3) {
                EXPECT_EQ(cursor.Sample(3, 299), SampleOf(3, 299));
            }
            // And an edit of a window that could not be read whole is never
            // written over the cut.
            if (c.nMember == 3) {
                doc.SetWindowStart(256);
                doc.LoadWindow(3);
                EXPECT_EQ(doc.WriteWindow(3), FILE_SHORT);
                EXPECT_EQ(QFileInfo(strMember).size(), 256 + 300 * 2);
            }
        }
    }
}

// Long pages of the export: every line of a stretch that starts and ends
// inside pages and crosses two page boundaries holds its own record.
TEST_F(ExportSet, StretchAcrossPagesHoldsEveryRecordInPlace)
{
    spec.nRecords = 9000;
    WriteSet(Set(), spec);
    ASSERT_EQ(doc.OnOpenDocument(Set()), 1);
    CTextExport job(doc);
    ASSERT_EQ(job.Run(CExportColumns(), 4000, 8300, Out(), ui), 1);
    const QList<QByteArray> lines = ReadBytes(Out()).split('\n');
    ASSERT_EQ(lines.size(), 4301 + 1);
    char sz1[16], sz3[16];
    for (int r = 4000; r <= 8300; ++r) {
        FormatSampleInto(sz1, sizeof sz1, SampleOf(1, r), 2);
        FormatSampleInto(sz3, sizeof sz3, SampleOf(3, r), 2);
        const QByteArray want = QByteArray::number(r) + '\t' +
                                LocalTimeText(TimeOf(spec, r), "%Y/%m/%d %H:%M:%S").toLatin1() + '\t' + sz1 +
                                '\t' + sz3 + '\r';
        ASSERT_EQ(lines[r - 4000], want) << r;
    }
}

TEST_F(ExportSet, FullDiskKeepsTheEarlierFile)
{
    CSmallFs fs;
    QString strOut = Out();
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    if (fs.Mount(24)) {
        strOut = fs.Path("OUT.txt");
        WriteBytes(strOut, "the earlier export\r\n");
    } else {
        // Without a small file system a file-size limit stands in for it.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit lim = old;
        lim.rlim_cur = 20000;
        setrlimit(RLIMIT_FSIZE, &lim);
    }
    CTextExport job(doc);
    const int n = job.Run(CExportColumns(), 0, 699, strOut, ui);
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_EQ(n, -1);
    ASSERT_EQ(ui.m_messages.size(), 1u);
    EXPECT_TRUE(ui.m_messages[0].startsWith(QStringLiteral("テキストファイルを書き込めません。\n") + strOut)) << ui.m_messages[0].toStdString();
    EXPECT_EQ(ReadBytes(strOut), QByteArray("the earlier export\r\n"));
    EXPECT_TRUE(ui.m_statuses.empty() || ui.m_statuses.back() != QStringLiteral("変換終了"));
}

TEST_F(ExportSet, ReplacedFileKeepsItsMode)
{
    chmod(QFile::encodeName(Out()).constData(), 0640);
    CTextExport job(doc);
    ASSERT_EQ(job.Run(CExportColumns(), 0, 9, Out(), ui), 1);
    struct stat st;
    ASSERT_EQ(stat(QFile::encodeName(Out()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_TRUE(ReadBytes(Out()).startsWith("0\t2009/12/23 14:05:00\t"));
}

// The text export's sample field and the CSV's plain value against the
// formatters, for every 16-bit code and every decimal count (out of range
// ones included, which both clamp).
TEST(FastText, SampleAndValueTextsAreTheFormattersForEveryCode)
{
    char szFast[24], szRef[24];
    for (int d = -1; d <= 10; ++d) {
        for (int nRaw = 0; nRaw < 65536; ++nRaw) {
            int n = AppendSampleText(szFast, nRaw, d);
            FormatSampleInto(szRef, sizeof szRef, nRaw, d);
            ASSERT_EQ(std::string(szFast, size_t(n)), std::string(szRef)) << nRaw << " d=" << d;
            n = AppendFixed(szFast, RawValue(nRaw), d);
            FormatFixedInto(szRef, sizeof szRef, RawValue(nRaw), d);
            ASSERT_EQ(std::string(szFast, size_t(n)), std::string(szRef)) << nRaw << " d=" << d;
        }
    }
}

// Export times against strftime in zones with offset changes (the suite's
// own zone has none): both daylight-saving changes of a year, and a change
// of offset by a fraction of a minute.
TEST(FastText, LocalTimeByTheMinuteIsStrftime)
{
    struct Zone {
        const char* pszTz;
        int64_t nFrom;  // UTC seconds; each range is walked second by second
    } zones[] = {
        {"Europe/Berlin", 1711846800 - 4000},  // 2024-03-31 01:00 UTC: 02:00 -> 03:00
        {"Europe/Berlin", 1729990800 - 4000},  // 2024-10-27 01:00 UTC: 03:00 -> 02:00
        {"Africa/Monrovia", 63593070 - 4000},  // 1972-01-07 00:44:30 UTC: -0:44:30 -> 0:00
    };
    const char* pszOld = getenv("TZ");
    const std::string strOld = pszOld ? pszOld : "";
    for (const Zone& z : zones) {
        SCOPED_TRACE(z.pszTz);
        setenv("TZ", z.pszTz, 1);
        tzset();
        CLocalTimeCache cache;
        int nChanges = 0;
        long nPrevOffset = LONG_MIN;
        for (int64_t t = z.nFrom; t < z.nFrom + 12000; t += (t % 7 == 0 ? 1 : 3)) {
            time_t tt = time_t(t);
            struct tm tmLocal;
            ASSERT_TRUE(localtime_r(&tt, &tmLocal));
            char szRef[64];
            strftime(szRef, sizeof szRef, "%Y/%m/%d %H:%M:%S", &tmLocal);
            ASSERT_EQ(cache.At(t), 1);
            char szFast[32];
            const int n = cache.AppendExportText(szFast);
            ASSERT_EQ(std::string(szFast, size_t(n)), std::string(szRef)) << t;
            if (nPrevOffset != LONG_MIN && tmLocal.tm_gmtoff != nPrevOffset)
                ++nChanges;
            nPrevOffset = tmLocal.tm_gmtoff;
        }
        EXPECT_EQ(nChanges, 1) << "the range must hold the change";
    }
    if (pszOld)
        setenv("TZ", strOld.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

}  // namespace
