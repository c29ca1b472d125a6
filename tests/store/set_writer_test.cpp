// The set writer: an earlier set of the same name is kept whole until the
// first records, then waits under its backup name until the new set is
// finished; a copy replaces it as one; a journal cut short is completed.
#include "set_fixture.h"
#include "store/set_journal.h"
#include "store/set_writer.h"

#include <QRegularExpression>
#include <cstdio>
#include <cstring>
#include <unistd.h>

using namespace fixture;

namespace {

class SetWriterTest : public ::testing::Test {
protected:
    QTemporaryDir m_dir;
    QString m_strSet;
    SetSpec m_old;
    int m_bMember[SET_FILES] = {1, 1, 0, 1, 0, 0, 0, 0, 0};  // time file, channels 1 and 3
    int32_t m_nTimes[SET_WINDOW] = {};
    int16_t m_nSamples[SET_FILES][SET_WINDOW] = {};

    void SetUp() override
    {
        m_strSet = m_dir.filePath("RUN.cvt");
        m_old.nRecords = 7;
        m_old.nChannelFlag[4] = 1;  // channels 1, 2 and 5: 2 and 5 the new set lacks
        WriteSet(m_strSet, m_old);
        for (int k = 0; k < SET_WINDOW; ++k) {
            m_nTimes[k] = 1000 + k;
            for (int ch = 1; ch <= 8; ++ch)
                m_nSamples[ch][k] = int16_t(ch * 100 + k);
        }
    }
    static void Header(int i, uint32_t nRecords, uint8_t* pby)
    {
        memset(pby, 'h', SET_HEADER_SIZE);
        pby[0] = uint8_t('0' + i);
        PutLe32(pby + HD_RECORD_COUNT, nRecords);
    }
    QByteArray SetBytes(const QString& strSet) const
    {
        QByteArray by;
        for (const QString& str : ExistingSetMembers(strSet))
            by += str.right(1).toLatin1() + ReadBytes(str) + '|';
        return by;
    }
    QStringList Hidden() const
    {
        return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).filter(QRegularExpression("^\\."));
    }
    int Append(CSetWriter& w, int n) { return w.Append(n, m_nTimes, &m_nSamples[0][0], SET_WINDOW); }
};

TEST_F(SetWriterTest, AcquisitionKeepsTheEarlierSetUntilItsFirstRecords)
{
    const QByteArray byOld = SetBytes(m_strSet);
    {
        // Ended with no record: nothing changed, nothing left.
        CSetWriter w;
        ASSERT_EQ(w.Begin(m_strSet, m_bMember, Header, ESetWriteMode::Backup), FILE_OK);
        EXPECT_EQ(w.Finish(), FILE_OK);
        EXPECT_EQ(SetBytes(m_strSet), byOld);
    }
    CSetWriter w;
    ASSERT_EQ(w.Begin(m_strSet, m_bMember, Header, ESetWriteMode::Backup), FILE_OK);
    EXPECT_EQ(SetBytes(m_strSet), byOld);
    ASSERT_EQ(Append(w, 3), FILE_OK);
    // The earlier set, channels 2 and 5 included, waits under its backup.
    EXPECT_EQ(w.BackupPath(), m_dir.filePath("RUN~1.cvt"));
    EXPECT_EQ(SetBytes(w.BackupPath()), byOld);
    EXPECT_EQ(ExistingSetMembers(m_strSet).size(), 3);
    EXPECT_EQ(BackupSetsOf(m_strSet), QStringList{w.BackupPath()});
    ASSERT_EQ(Append(w, 250), FILE_OK);
    EXPECT_EQ(w.Records(), 253u);
    ASSERT_EQ(w.Finish(), FILE_OK);
    EXPECT_TRUE(BackupSetsOf(m_strSet).isEmpty());
    EXPECT_TRUE(Hidden().isEmpty()) << Hidden().join(' ').toStdString();
    const QByteArray byTime = ReadBytes(Member(m_strSet, 0));
    ASSERT_EQ(byTime.size(), 256 + 253 * 4);
    EXPECT_EQ(GetLe32(reinterpret_cast<const uint8_t*>(byTime.constData()) + HD_RECORD_COUNT), 253u);
    EXPECT_EQ(Get32(byTime, 256 + 4 * 3), 1000);  // the second append starts at the window's slot 0
    EXPECT_EQ(Get16(ReadBytes(Member(m_strSet, 3)), 256 + 2 * 252), 300 + 249);
}

TEST_F(SetWriterTest, BackupTakesTheFirstFreeNumberAndDiscardBringsItBack)
{
    WriteSet(m_dir.filePath("RUN~1.cvt"), m_old);
    const QByteArray byOld = SetBytes(m_strSet);
    CSetWriter w;
    ASSERT_EQ(w.Begin(m_strSet, m_bMember, Header, ESetWriteMode::Backup), FILE_OK);
    ASSERT_EQ(Append(w, 10), FILE_OK);
    EXPECT_EQ(w.BackupPath(), m_dir.filePath("RUN~2.cvt"));
    w.Discard();
    EXPECT_EQ(SetBytes(m_strSet), byOld);
    EXPECT_FALSE(QFile::exists(m_dir.filePath("RUN~2.cvt")));
    EXPECT_TRUE(Hidden().isEmpty()) << Hidden().join(' ').toStdString();
}

TEST_F(SetWriterTest, CopyReplacesTheEarlierSetAsOne)
{
    const QByteArray byOld = SetBytes(m_strSet);
    {
        // Given up before Finish: the earlier set as it was, no temporary left.
        CSetWriter w;
        ASSERT_EQ(w.Begin(m_strSet, m_bMember, Header, ESetWriteMode::Replace), FILE_OK);
        ASSERT_EQ(Append(w, 5), FILE_OK);
        EXPECT_EQ(SetBytes(m_strSet), byOld);
    }
    EXPECT_TRUE(Hidden().isEmpty());
    CSetWriter w;
    ASSERT_EQ(w.Begin(m_strSet, m_bMember, Header, ESetWriteMode::Replace), FILE_OK);
    ASSERT_EQ(w.AddExtraMember(QLatin1Char('h'), QByteArray("history")), FILE_OK);
    ASSERT_EQ(Append(w, 5), FILE_OK);
    EXPECT_EQ(SetBytes(m_strSet), byOld);
    ASSERT_EQ(w.Finish(), FILE_OK);
    // Only the new members: channels 2 and 5 of the earlier set are gone.
    const QStringList members = ExistingSetMembers(m_strSet);
    EXPECT_EQ(members, (QStringList{Member(m_strSet, 1), Member(m_strSet, 3), m_dir.filePath("RUN.cvh"), m_strSet}));
    EXPECT_EQ(ReadBytes(m_dir.filePath("RUN.cvh")), QByteArray("history"));
    EXPECT_EQ(ReadBytes(Member(m_strSet, 1)).size(), 256 + 5 * 2);
    EXPECT_TRUE(BackupSetsOf(m_strSet).isEmpty());
    EXPECT_TRUE(Hidden().isEmpty()) << Hidden().join(' ').toStdString();
}

// A journal is carried to its end from wherever a kill cut it, and running
// it again after it was done changes nothing.
TEST_F(SetWriterTest, JournalCompletesFromAnyStep)
{
    const QString strBackup = m_dir.filePath("RUN~1.cvt");
    const QByteArray byOld = SetBytes(m_strSet);
    const QStringList oldMembers = ExistingSetMembers(m_strSet);
    for (int nDone = 0; nDone <= oldMembers.size() + 2; ++nDone) {
        SCOPED_TRACE(nDone);
        for (const QString& str : ExistingSetMembers(m_strSet) + ExistingSetMembers(strBackup))
            QFile::remove(str);
        WriteSet(m_strSet, m_old);
        // The earlier set to its backup, two new files in its place.
        const QString strT = TemporaryPathBeside(m_strSet);
        const QString strC = TemporaryPathBeside(m_strSet);
        for (const QString& str : {strT, strC}) {
            QFile f(str);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(str.toUtf8());
        }
        struct Step {
            char c;
            QString from, to;
        };
        std::vector<Step> steps;
        for (const QString& str : oldMembers)
            steps.push_back({'M', str, SetMemberPathOf(strBackup, str.back())});
        steps.push_back({'R', strC, Member(m_strSet, 1)});
        steps.push_back({'R', strT, m_strSet});
        QByteArray byText("KVPC-JOURNAL 1\n");
        for (const Step& st : steps)
            byText += QByteArray(1, st.c) + ' ' + QFile::encodeName(QFileInfo(st.from).fileName()).toHex() + ' ' +
                      QFile::encodeName(QFileInfo(st.to).fileName()).toHex() + '\n';
        for (int k = 0; k < nDone; ++k)
            ASSERT_TRUE(::rename(QFile::encodeName(steps[size_t(k)].from).constData(),
                                 QFile::encodeName(steps[size_t(k)].to).constData()) == 0);
        for (int nRun = 0; nRun < 2; ++nRun) {
            QFile j(JournalPath(m_strSet));
            ASSERT_TRUE(j.open(QIODevice::WriteOnly));
            j.write(byText);
            j.close();
            ASSERT_EQ(CompleteSetJournal(m_strSet), 1);
            EXPECT_FALSE(QFile::exists(JournalPath(m_strSet)));
            EXPECT_EQ(SetBytes(strBackup), byOld);
            EXPECT_EQ(ExistingSetMembers(m_strSet), (QStringList{Member(m_strSet, 1), m_strSet}));
            EXPECT_EQ(ReadBytes(m_strSet), strT.toUtf8());
        }
    }
}

TEST_F(SetWriterTest, NamesAndTemporaries)
{
    struct Case { const char* psz; int bSet; } cases[] = {
        {"RUN.cvt", 1}, {"run.CVT", 1}, {"d/x.Cvt", 1}, {"report.txt", 0}, {"photo2", 0}, {"RUN.cvt.bak", 0},
        {".cvt", 0}, {"d/.cvt", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HasSetExtension(QString::fromLatin1(c.psz)), c.bSet) << c.psz;
    EXPECT_EQ(WithSetExtension("d/RUN"), "d/RUN.cvt");
    EXPECT_EQ(WithSetExtension("d/RUN.CVT"), "d/RUN.CVT");

    // Fixed length and the owner in the name; only those of a process that
    // is gone are cleaned away, never a backup set.
    const QString strMine = TemporaryPathBeside(m_strSet);
    EXPECT_EQ(QFileInfo(strMine).fileName().size(), 19);
    long nOwner = 0;
    ASSERT_TRUE(IsTemporaryName(QFile::encodeName(QFileInfo(strMine).fileName()), &nOwner));
    EXPECT_EQ(nOwner, long(getpid()));
    const QString strGone = m_dir.filePath(".kvpc-7ffffffe-0001");  // no such process
    for (const QString& str : {strMine, strGone})
        ASSERT_TRUE(QFile(str).open(QIODevice::WriteOnly));
    WriteSet(m_dir.filePath("RUN~1.cvt"), m_old);
    CleanFolderOf(m_strSet);
    EXPECT_TRUE(QFile::exists(strMine));
    EXPECT_FALSE(QFile::exists(strGone));
    EXPECT_EQ(BackupSetsOf(m_strSet).size(), 1);
}

}  // namespace
