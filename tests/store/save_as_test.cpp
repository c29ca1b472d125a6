// Save As: copying a set window by window, and refusing to copy onto the
// open set's own files under any spelling.
#include "platform/ui_services.h"
#include "set_fixture.h"
#include "store/document.h"

#include <unistd.h>

using namespace fixture;

namespace {

// Each test starts with a set opened from its own temporary folder. The recording UI takes the
// answers queued in m_savePaths and keeps the choosers, statuses and messages for checking.
class SaveAsTest : public ::testing::Test {
protected:
    QTemporaryDir m_dir;
    CKVPCDoc m_doc;
    CRecordingUi m_ui;
    SetSpec m_spec;
    QString m_strSet;
    QString m_strOldCwd;

    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_strSet = m_dir.filePath("DATA.cvt");
        // With windows of 256 records, 600 records make two full windows and a last one of 88, so
        // a copy has three steps and a partial end.
        m_spec.nRecords = 600;
        // Flag 2 on channel 8 means that WriteSet makes no file for it; the flag itself must still
        // survive in the copied headers.
        m_spec.nChannelFlag[7] = 2;
        WriteSet(m_strSet, m_spec);
        ASSERT_EQ(m_doc.OnOpenDocument(m_strSet), 1);
        m_strOldCwd = QDir::currentPath();
    }
    // The working directory belongs to the whole process. TearDown runs even after a failed
    // ASSERT, so a test that changes it cannot disturb the next one.
    void TearDown() override { QDir::setCurrent(m_strOldCwd); }

    // Joins the time file and the eight channel files into one value to compare before and after.
    // The separator keeps bytes from shifting unnoticed between neighbours; a missing file counts
    // as empty.
    QByteArray SetBytes(const QString& strSet)
    {
        QByteArray by;
        for (int i = 0; i <= 8; ++i)
            by += ReadBytes(Member(strSet, i)) + '|';
        return by;
    }
};

TEST_F(SaveAsTest, CopiesTheSetWindowByWindow)
{
    // The view shows the second window, with an edit not yet written back.
    m_doc.SetWindowStart(256);
    m_doc.SetTopRecord(300);
    for (int i = 0; i <= 8; ++i)
        ASSERT_EQ(m_doc.LoadWindow(i), 1);
    m_doc.PutSampleSlot(1, 5, 4242);
    std::vector<int32_t> times;
    for (int k = 0; k < 256; ++k)
        times.push_back(m_doc.TimeSlot(k));

    const QString strCopy = m_dir.filePath("COPY.cvt");
    m_ui.m_savePaths.push_back(strCopy);
    ASSERT_EQ(m_doc.SaveSetAs(&m_ui), 1);

    ASSERT_EQ(m_ui.m_choosers.size(), 1u);
    EXPECT_EQ(m_ui.m_choosers[0].strDefaultExt, "cvt");
    EXPECT_EQ(m_ui.m_choosers[0].strDefaultName, "TEMPDATA.cvt");
    EXPECT_EQ(m_ui.m_choosers[0].strFilter, "Data Files (*.cvt)|*.cvt||");
    EXPECT_EQ(m_ui.m_choosers[0].bOverwritePrompt, 0);
    const std::vector<QString> statuses = {
        QStringLiteral("名前を付けて保存  0 ／ 3"), QStringLiteral("名前を付けて保存  1 ／ 3"),
        QStringLiteral("名前を付けて保存  2 ／ 3"), QStringLiteral("処理終了")};
    EXPECT_EQ(m_ui.m_statuses, statuses);
    EXPECT_TRUE(m_ui.m_messages.empty());

    for (int i : {0, 1, 2}) {
        QByteArray byOld = ReadBytes(Member(m_strSet, i));
        EXPECT_EQ(ReadBytes(Member(strCopy, i)), byOld) << i;
        EXPECT_EQ(byOld.size(), 256 + 600 * (i == 0 ? 4 : 2));
    }
    for (int i = 3; i <= 8; ++i)
        EXPECT_FALSE(QFile::exists(Member(strCopy, i))) << i;

    // The document stays on the old set, its window and its edit.
    EXPECT_EQ(m_doc.PathName(), m_strSet);
    EXPECT_EQ(m_doc.WindowStart(), 256u);
    EXPECT_EQ(m_doc.TopRecord(), 300u);
    for (int k = 0; k < 256; ++k)
        ASSERT_EQ(m_doc.TimeSlot(k), times[size_t(k)]) << "slot " << k;
    EXPECT_EQ(m_doc.SampleAt(1, 5), 4242);
    EXPECT_EQ(m_doc.SampleAt(2, 5), SampleOf(2, 261));

    // The copy opens as the same set.
    CKVPCDoc copy;
    ASSERT_EQ(copy.OnOpenDocument(strCopy), 1);
    EXPECT_EQ(copy.RecordCount(), 600u);
    EXPECT_EQ(copy.m_nChannelUsed[8], 2);
}

TEST_F(SaveAsTest, RefusesTheOpenSetUnderAnySpelling)
{
    ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("sub"));
    ASSERT_EQ(symlink(m_dir.path().toLocal8Bit().constData(),
                      m_dir.filePath("LINK").toLocal8Bit().constData()), 0);
    ASSERT_EQ(symlink(m_strSet.toLocal8Bit().constData(),
                      m_dir.filePath("ALIAS.cvt").toLocal8Bit().constData()), 0);
    ASSERT_EQ(link(Member(m_strSet, 2).toLocal8Bit().constData(),
                   m_dir.filePath("HARD.cv2").toLocal8Bit().constData()), 0);
    const QString destinations[] = {
        m_strSet,
        m_dir.filePath("data.CVT"),          // letter case
        QStringLiteral("./DATA.cvt"),        // relative spellings
        QStringLiteral("DATA.cvt"),
        QStringLiteral("sub/../DATA.cvt"),
        m_dir.filePath("LINK/DATA.cvt"),     // through a linked folder
        m_dir.filePath("ALIAS.cvt"),         // a linked time file
        m_dir.filePath("HARD.cvt"),          // a hard link to a channel file
    };
    const QByteArray byBefore = SetBytes(m_strSet);
    for (const QString& str : destinations) {
        SCOPED_TRACE(str.toStdString());
        m_ui.m_messages.clear();
        m_ui.m_statuses.clear();
        m_ui.m_savePaths.push_back(str);
        EXPECT_EQ(m_doc.SaveSetAs(&m_ui), 0);
        ASSERT_EQ(m_ui.m_messages.size(), 1u);
        EXPECT_EQ(m_ui.m_messages[0], QStringLiteral("開いているファイルと同名では保存できません。"));
        EXPECT_TRUE(m_ui.m_statuses.empty());
        EXPECT_EQ(SetBytes(m_strSet), byBefore);
    }
    EXPECT_FALSE(QFile::exists(m_dir.filePath("HARD.cvt")));
    // Another extension is another name: the chooser adds ".cvt" to it.
    m_ui.m_savePaths.push_back(m_dir.filePath("DATA.xyz"));
    EXPECT_EQ(m_doc.SaveSetAs(&m_ui), 1);
    EXPECT_TRUE(QFile::exists(m_dir.filePath("DATA.xyz.cvt")));
    EXPECT_EQ(SetBytes(m_strSet), byBefore);
}

// A copy that cannot be made whole leaves nothing under the new name (an
// earlier set there stays as it was), names the file and the reason, and
// never says "処理終了".
TEST_F(SaveAsTest, FailedCopyLeavesNoHalfSet)
{
    const QString strCopy = m_dir.filePath("COPY.cvt");
    // Only the time file of an earlier set exists, so later exactly one file with COPY in its name
    // may be found.
    WriteBytes(Member(strCopy, 0), "earlier");
    struct Case {
        const char* pszWhat;
        std::function<void()> spoil;
        QString strNamed;
    } cases[] = {
        {"channel file removed", [&] { QFile::remove(Member(m_strSet, 2)); }, Member(m_strSet, 2)},
        {"channel file cut", [&] {
             // Cut to 300 of 600 records: the first window is still whole and the file ends inside
             // the second, records 256 to 511.
             QByteArray by = ReadBytes(Member(m_strSet, 1));
             by.truncate(256 + 2 * 300);
             WriteBytes(Member(m_strSet, 1), by);
         }, Member(m_strSet, 1)},
        {"time file cut", [&] {
             QByteArray by = ReadBytes(Member(m_strSet, 0));
             by.truncate(256 + 4 * 300);
             WriteBytes(Member(m_strSet, 0), by);
         }, Member(m_strSet, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        // Called again by hand to rewrite all files and reopen the set, undoing the damage of the
        // case before. The damage must come after opening, so that the document still counts on
        // the full files.
        SetUp();
        c.spoil();
        m_ui.m_messages.clear();
        m_ui.m_statuses.clear();
        EXPECT_LT(m_doc.CopySetTo(strCopy, &m_ui), 0);
        EXPECT_EQ(ReadBytes(Member(strCopy, 0)), QByteArray("earlier"));
        for (int i = 1; i <= 8; ++i)
            EXPECT_FALSE(QFile::exists(Member(strCopy, i))) << i;
        // Hidden files are listed too, so a temporary file left behind with COPY in its name would
        // also be noticed.
        EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("COPY")).size(), 1);
        ASSERT_EQ(m_ui.m_messages.size(), 1u);
        // Only the start is compared, because the reason after the colon is free to vary.
        EXPECT_TRUE(m_ui.m_messages[0].startsWith(QStringLiteral("名前を付けて保存できませんでした。\n") + c.strNamed + QStringLiteral(": ")))
            << m_ui.m_messages[0].toStdString();
        EXPECT_TRUE(m_ui.m_statuses.empty() || m_ui.m_statuses.back() != QStringLiteral("処理終了"));
    }
}

// A set opened with a channel file missing is copied without it; a file of
// that channel left under the new name by an earlier set must not become
// the copy's channel.
TEST_F(SaveAsTest, ChannelMissingFromTheSetLeavesNoEarlierFileInTheCopy)
{
    const QString strCopy = m_dir.filePath("COPY.cvt");
    SetSpec earlier = m_spec;
    // Shifts the times so that the earlier time file differs from the open one. Equal time files
    // after the copy then prove that it was replaced.
    earlier.nFirstTime += 100000;
    WriteSet(strCopy, earlier);
    QFile::remove(Member(m_strSet, 2));
    // Reopening after the removal makes the document drop channel 2, unlike the failure cases
    // above, where the file vanishes from a set already open. So this copy must succeed.
    ASSERT_EQ(m_doc.OnOpenDocument(m_strSet), 1);
    ASSERT_NE(m_doc.m_nChannelUsed[2], 1);

    ASSERT_EQ(m_doc.CopySetTo(strCopy, &m_ui), 1);
    EXPECT_TRUE(m_ui.m_messages.empty());
    EXPECT_EQ(ReadBytes(Member(strCopy, 0)), ReadBytes(Member(m_strSet, 0)));
    EXPECT_EQ(ReadBytes(Member(strCopy, 1)), ReadBytes(Member(m_strSet, 1)));
    EXPECT_FALSE(QFile::exists(Member(strCopy, 2)));
    CKVPCDoc copy;
    ASSERT_EQ(copy.OnOpenDocument(strCopy), 1);
    EXPECT_EQ(copy.m_nChannelUsed[1], 1);
    EXPECT_NE(copy.m_nChannelUsed[2], 1);
}

TEST_F(SaveAsTest, DestinationThatCannotBeCreated)
{
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("BUSY.cvt"));  // the time file would be a folder
    // Two ways the destination can fail: its name is taken by a folder, or its parent folder does
    // not exist. Both must return a negative value, before any progress status and without stray
    // channel files.
    EXPECT_LT(m_doc.CopySetTo(m_dir.filePath("BUSY.cvt"), &m_ui), 0);
    EXPECT_TRUE(QFileInfo(m_dir.filePath("BUSY.cvt")).isDir());
    EXPECT_FALSE(QFile::exists(m_dir.filePath("BUSY.cv1")));
    EXPECT_LT(m_doc.CopySetTo(m_dir.filePath("NOFOLDER/X.cvt"), &m_ui), 0);
    EXPECT_TRUE(m_ui.m_statuses.empty());
}

TEST_F(SaveAsTest, NotOfferedWithoutDataAndCancelled)
{
    // A null string in the queue stands for a cancelled chooser: SaveSetAs returns 0 and reports
    // no status.
    m_ui.m_savePaths.push_back(QString());  // cancel
    EXPECT_EQ(m_doc.SaveSetAs(&m_ui), 0);
    EXPECT_EQ(m_ui.m_choosers.size(), 1u);
    EXPECT_TRUE(m_ui.m_statuses.empty());

    CKVPCDoc empty;
    m_ui.m_savePaths.push_back(m_dir.filePath("COPY.cvt"));
    // Without an open set the chooser is not even shown: the count stays at the 1 of the cancelled
    // call. A null UI gives 0 as well.
    EXPECT_EQ(empty.SaveSetAs(&m_ui), 0);
    EXPECT_EQ(m_ui.m_choosers.size(), 1u);
    EXPECT_EQ(empty.SaveSetAs(nullptr), 0);
    EXPECT_FALSE(QFile::exists(m_dir.filePath("COPY.cvt")));
}

}  // namespace

namespace {

// A set whose files differ in length (a channel cut short): Save As asks
// first, and copies the records all of them hold only on OK.
TEST_F(SaveAsTest, ASetWhoseFilesDifferInLengthIsCopiedOnlyWhenTheUserAgrees)
{
    ASSERT_TRUE(QFile(Member(m_strSet, 2)).resize(256 + 2 * 400));
    ASSERT_EQ(m_doc.OnOpenDocument(m_strSet), 1);
    const QString strCopy = m_dir.filePath("COPY.cvt");
    for (int nAnswer : {0, 1}) {
        SCOPED_TRACE(nAnswer);
        m_ui.m_questions.clear();
        m_ui.m_answers.push_back(nAnswer);
        m_ui.m_savePaths.push_back(strCopy);
        EXPECT_EQ(m_doc.SaveSetAs(&m_ui), nAnswer);
        ASSERT_EQ(m_ui.m_questions.size(), 1u);
        EXPECT_TRUE(m_ui.m_questions[0].contains(QStringLiteral("DATA.cv2 は 400 件、DATA.cvt は 600 件")))
            << m_ui.m_questions[0].toStdString();
        EXPECT_EQ(QFileInfo(Member(strCopy, 2)).exists(), bool(nAnswer));
    }
    EXPECT_EQ(QFileInfo(strCopy).size(), 256 + 4 * 400);
    m_ui.m_savePaths.clear();
}

}  // namespace
