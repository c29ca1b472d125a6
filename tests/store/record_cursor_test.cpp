// The record cursor: runs and random access across pages, members cut short,
// missing or removed, and the document's windows left alone.
#include "set_fixture.h"
#include "store/document.h"
#include "store/record_cursor.h"

#include <QFile>

using namespace fixture;

namespace {

// Reads a set of 600 records through CRecordCursor and compares what comes back with TimeOf and
// SampleOf, which give the expected value for any record. SetUp writes a new set for each test,
// which may then cut or remove members before it opens a cursor with a mask of the members it
// wants. The cursor is moved either by Seek, which loads a page and reports how that went, or by
// asking for a record through Has, Time and Sample. Member 0 is the time file and 1..8 are the
// channels.
class CursorTest : public ::testing::Test {
protected:
    QTemporaryDir m_dir;
    QString m_strSet;
    SetSpec m_spec;
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_strSet = m_dir.filePath("DATA.cvt");
        m_spec.nRecords = 600;
        m_spec.nChannelFlag[7] = 1;  // channels 1, 2 and 8 stored
        WriteSet(m_strSet, m_spec);
    }
    // Cuts member i to nRecords records.
    void CutMember(int i, int nRecords)
    {
        QFile f(Member(m_strSet, i));
        // A header of 256 bytes, then 4 bytes for each time or 2 for each sample: a channel cut to
        // 300 records keeps 256 + 600 = 856 bytes.
        ASSERT_TRUE(f.resize(256 + int64_t(nRecords) * (i == 0 ? 4 : 2)));
    }
};

TEST_F(CursorTest, RunsThroughEveryPageAndJumpsBackAndForth)
{
    // The files hold 600 records throughout; nRecords is only what Open is told, and the cursor
    // has to end there. The counts lie around the page limit of 256, and a page size that is no
    // power of two goes up to the next one, 100 to 128.
    struct Case { int nRecords; int nPageAsked; int nPage; };
    const Case cases[] = {{1, 256, 256},   {255, 256, 256}, {256, 256, 256}, {257, 256, 256},
                          {600, 256, 256}, {600, 100, 128}, {600, 4096, 4096}, {600, 1, 1}};
    for (const Case& c : cases) {
        const int nRecords = c.nRecords;
        SCOPED_TRACE(std::to_string(nRecords) + " records, pages of " + std::to_string(c.nPageAsked));
        CRecordCursor cursor(c.nPageAsked);
        ASSERT_EQ(cursor.PageSize(), c.nPage);
        ASSERT_EQ(cursor.Open(m_strSet, uint32_t(nRecords), CURSOR_ALL & ~CursorChannel(3)), FILE_CANNOT_OPEN)
            << "channels 4..7 have no file";
        // Opens the same cursor again after a failed Open, which must leave nothing behind that
        // disturbs the new mask.
        ASSERT_EQ(cursor.Open(m_strSet, uint32_t(nRecords), CURSOR_TIME | CursorChannel(1) | CursorChannel(8)),
                  FILE_OK);
        int nPages = 0;
        for (uint32_t r = 0; r < uint32_t(nRecords); r += uint32_t(c.nPage)) {
            // Aims at the middle of the page, so PageFirst shows that the cursor rounds down to a
            // page start: with pages of 256, record 384 loads the page at 256. On the last page
            // the target is held to the final record, 599 instead of 640.
            ASSERT_EQ(cursor.Seek(std::min(r + uint32_t(c.nPage / 2), uint32_t(nRecords - 1))), FILE_OK);
            ASSERT_EQ(cursor.PageFirst(), r);
            const int n = cursor.PageCount();
            ASSERT_EQ(n, std::min<int>(c.nPage, nRecords - int(r)));
            ASSERT_EQ(cursor.PageRead(0), n);
            // Channel 2 does have a file, but it is not in the mask, so nothing is read for it.
            ASSERT_EQ(cursor.PageRead(2), 0) << "not asked for";
            for (int k = 0; k < n; ++k) {
                ASSERT_EQ(cursor.TimeAt(k), TimeOf(m_spec, int(r) + k));
                ASSERT_EQ(cursor.SampleAt(8, k), SampleOf(8, int(r) + k));
            }
            ++nPages;
        }
        // Rounded up, so a part page counts: 600 records make 3 pages of 256 or 5 of 128.
        EXPECT_EQ(nPages, (nRecords + c.nPage - 1) / c.nPage);
        // Random access, across pages in both directions.
        for (uint32_t r : {uint32_t(nRecords - 1), 0u, uint32_t(nRecords / 2), 255u, 256u, 1u}) {
            if (r >= uint32_t(nRecords))
                continue;
            SCOPED_TRACE(r);
            EXPECT_TRUE(cursor.Has(0, r));
            EXPECT_EQ(cursor.Time(r), TimeOf(m_spec, int(r)));
            EXPECT_EQ(cursor.Sample(1, r), SampleOf(1, int(r)));
            EXPECT_EQ(cursor.Sample(8, r), SampleOf(8, int(r)));
            EXPECT_FALSE(cursor.Has(2, r)) << "not asked for";
            // A record that was not read gives 0, which could also be a real sample; only Has
            // tells the two apart.
            EXPECT_EQ(cursor.Sample(2, r), 0);
        }
        // Past the set: nothing, and the page stays.
        const uint32_t nPage = cursor.PageFirst();
        EXPECT_EQ(cursor.Seek(uint32_t(nRecords)), 0);
        EXPECT_FALSE(cursor.Has(0, uint32_t(nRecords)));
        EXPECT_EQ(cursor.PageFirst(), nPage);
    }
}

TEST_F(CursorTest, MembersCutShortMissingOrRemovedAfterOpen)
{
    CutMember(1, 300);
    QFile::remove(Member(m_strSet, 2));
    CRecordCursor cursor;
    // Open reports the missing member yet keeps the others usable, as the reads below rely on.
    ASSERT_EQ(cursor.Open(m_strSet, 600, CURSOR_TIME | CursorChannel(1) | CursorChannel(2) | CursorChannel(8)),
              FILE_CANNOT_OPEN);
    EXPECT_TRUE(cursor.ErrorText().startsWith(Member(m_strSet, 2) + ": ")) << cursor.ErrorText().toStdString();
    // Removed after the open: still read through the open descriptor.
    ASSERT_TRUE(QFile::remove(Member(m_strSet, 8)));

    // First page: channel 2 cannot be read at all, the rest is whole.
    EXPECT_EQ(cursor.Seek(0), FILE_CANNOT_OPEN);
    EXPECT_EQ(cursor.PageRead(1), 256);
    EXPECT_EQ(cursor.PageRead(2), 0);
    EXPECT_EQ(cursor.Sample(8, 10), SampleOf(8, 10));
    // Second page: channel 1 ends inside it.
    EXPECT_EQ(cursor.Seek(299), FILE_SHORT) << "the first failure of the page is told";
    EXPECT_EQ(cursor.PageRead(1), 300 - 256);
    EXPECT_TRUE(cursor.Has(1, 299));
    EXPECT_EQ(cursor.Sample(1, 299), SampleOf(1, 299));
    EXPECT_FALSE(cursor.Has(1, 300));
    EXPECT_EQ(cursor.Sample(1, 300), 0);
    EXPECT_TRUE(cursor.Has(8, 300));
    EXPECT_EQ(cursor.Time(599), TimeOf(m_spec, 599));

    // Without the missing member the short one is what is told.
    CRecordCursor shortOnly;
    // A short file passes Open; the shortage is noticed only when a page reaches beyond its end,
    // here the third page, which starts at 512.
    ASSERT_EQ(shortOnly.Open(m_strSet, 600, CURSOR_TIME | CursorChannel(1)), FILE_OK);
    EXPECT_EQ(shortOnly.Seek(0), FILE_OK);
    EXPECT_EQ(shortOnly.Seek(512), FILE_SHORT);
    EXPECT_EQ(shortOnly.ErrorText(), Member(m_strSet, 1) + QStringLiteral(": the file is shorter than the data set"));
    EXPECT_EQ(shortOnly.Seek(513), FILE_SHORT) << "the same page, still short";
}

TEST_F(CursorTest, ReadsTheDocumentsSetWithoutTouchingItsWindows)
{
    CKVPCDoc doc;
    ASSERT_EQ(doc.OnOpenDocument(m_strSet), 1);
    // Changes the document's window only, so the cursor must still find the old sample on disk
    // while the document keeps -7.
    doc.PutSampleSlot(1, 0, -7);  // an edit in progress, not on disk
    CRecordCursor cursor;
    ASSERT_EQ(cursor.Open(doc), FILE_OK) << "only the stored channels are opened";
    EXPECT_EQ(cursor.RecordCount(), 600u);
    EXPECT_TRUE(cursor.Wants(8));
    EXPECT_FALSE(cursor.Wants(3));
    EXPECT_EQ(cursor.Sample(1, 0), SampleOf(1, 0));
    // Record 550 lies on another page than record 0; moving there must not shift the document's
    // window, which is checked next.
    EXPECT_EQ(cursor.Sample(2, 550), SampleOf(2, 550));
    EXPECT_EQ(doc.WindowStart(), 0u);
    EXPECT_EQ(doc.SampleAt(1, 0), -7);
    EXPECT_EQ(doc.SampleAt(2, 1), SampleOf(2, 1));

    // A sample written to the set is what a new cursor reads.
    ASSERT_EQ(doc.WriteSampleAt(2, 550, 1234), FILE_OK);
    // A new cursor is needed, because the first one has already loaded the page with record 550.
    CRecordCursor after;
    ASSERT_EQ(after.Open(doc, CursorChannel(2)), FILE_OK);
    EXPECT_EQ(after.Sample(2, 550), 1234);
    EXPECT_FALSE(after.Has(0, 550)) << "the time file was not asked for";

    // No set open: nothing to read.
    CKVPCDoc empty;
    CRecordCursor none;
    EXPECT_NE(none.Open(empty), FILE_OK);
    EXPECT_FALSE(none.Has(0, 0));
}

}  // namespace
