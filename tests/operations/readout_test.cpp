// The read-out end to end against the emulator on the virtual clock: every
// model family, intervals, time marks, clock offset, wrapped and large
// memory, streaming, and each failure with its message and what stays on disk.
#include "export/text_export.h"
#include "operations/readout_run.h"
#include "link/condition_block.h"
#include "link/logger_link.h"
#include "operations/readout.h"
#include "platform/settings.h"
#include "platform/tick_clock.h"
#include "platform/ui_services.h"
#include "sim/sim_driver.h"
#include "store/document.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <csignal>
#include <memory>
#include <sys/resource.h>

namespace {

// The value lies in the settings, not in a ReadOutRun, so a test writes the one it needs before
// its read-out and does not inherit what an earlier test left.
void SetAutoExport(int n) { CSettings::WriteProfileInt(QStringLiteral("TextEx"), QStringLiteral("Auto"), n); }

TEST(ReadOut, Kv7aAllChannelsBecomesAnOpenSet)
{
    SetAutoExport(0);
    ReadOutRun r(QStringLiteral("KV7A,points=300"));
    ASSERT_EQ(r.Run(), 1);
    // The streamed text is evaluated only when the check fails, so m_messages[0] is not touched
    // while the list is empty.
    EXPECT_TRUE(r.ui.m_messages.empty()) << r.ui.m_messages[0].toStdString();
    EXPECT_FALSE(r.bReading);
    EXPECT_EQ(r.ui.m_nWaitDepth, 0);
    EXPECT_EQ(r.doc.RecordCount(), 300u);
    EXPECT_EQ(r.doc.DataState(), EDataState::Loaded);
    EXPECT_EQ(r.doc.PathName(), r.Path());
    // Every member starts with 256 bytes before its records. A time takes 4 bytes and a sample 2,
    // so 300 records make 1456 and 856 bytes.
    EXPECT_EQ(r.Size("RUN.cvt"), 256 + 300 * 4);
    for (const char* psz : {"RUN.cv1", "RUN.cv4", "RUN.cv8"}) EXPECT_EQ(r.Size(psz), 256 + 300 * 2) << psz;
    for (int ch = 1; ch <= 8; ++ch) {
        EXPECT_EQ(r.doc.ChannelUsed(ch), 1);
        // 255 and 256 lie on either side of a window border: Sample() pages to start 0 for the
        // first and to start 256, slot 0, for the second.
        for (uint32_t k : {0u, 1u, 255u, 256u, 299u})
            EXPECT_EQ(r.Sample(ch, k), int16_t(r.Logger().SampleValue(ch, int(k)))) << ch << " " << k;
    }
    const int64_t t0 = r.StartRecordTime();
    // Without a clock option the times stay the logger's own, one second a point, so point 299 is
    // 299 s after the start record.
    EXPECT_EQ(r.Time(0), t0);
    EXPECT_EQ(r.Time(299), t0 + 299);
    // Progress: at the second point of each window, then the end.
    ASSERT_GE(r.ui.m_statuses.size(), 3u);
    // The total counts the start record too: 300 points of 16 bytes plus 16 are 4816 bytes, 2408
    // words, and at 8 words a point that is 301.
    EXPECT_EQ(r.ui.m_statuses[0], QStringLiteral("データ読み込み中  3／") + QString::number((300 * 16 + 16) / 2 / 8));
    EXPECT_EQ(r.ui.m_statuses.back(), QStringLiteral("終了"));
    // The converter was closed after its four-second pause.
    EXPECT_EQ(r.pLink->State(), ELinkState::Closed);
}

struct ModelCase {
    const char* pszOptions;
    // Index 0 is unused, so a channel number indexes directly. 1 means stored in a member file of
    // its own, 2 recorded but without a file, 0 not recorded.
    int nFlags[9];  // expected channel flags 1..8
};

TEST(ReadOut, EveryModelFamilyStoresItsChannels)
{
    SetAutoExport(0);
    const ModelCase cases[] = {
        {"KV7B,points=40", {0, 1, 1, 1, 1, 1, 1, 1, 1}},
        {"KV7C,points=40,channels=1+3", {0, 1, 0, 1, 0, 0, 0, 0, 0}},
        // All-channel mode: channel 7 is recorded, kept in the window, not stored.
        {"KV5A,points=40", {0, 1, 1, 1, 1, 1, 1, 2, 1}},
        {"KV5B,points=40,mode=0x60,channels=1+2+3+4", {0, 1, 1, 1, 1, 0, 0, 0, 0}},
        {"KV5C,points=40", {0, 1, 1, 1, 1, 1, 1, 2, 1}},
        {"KV2,points=40", {0, 1, 1, 1, 0, 0, 0, 0, 1}},
        // A KV2 whose mode byte says "all channels" still records no channel 7.
        {"KV2,points=40,mode=0x20", {0, 1, 1, 1, 0, 0, 0, 0, 1}},
    };
    for (const ModelCase& c : cases) {
        SCOPED_TRACE(c.pszOptions);
        ReadOutRun r(QString::fromLatin1(c.pszOptions));
        ASSERT_EQ(r.Run(), 1);
        ASSERT_TRUE(r.ui.m_messages.empty()) << r.ui.m_messages[0].toStdString();
        EXPECT_EQ(r.doc.RecordCount(), 40u);
        for (int ch = 1; ch <= 8; ++ch) {
            EXPECT_EQ(r.doc.ChannelUsed(ch), c.nFlags[ch]) << ch;
            QString strMember = r.Path();
            // Members differ only in the last letter of the name: RUN.cvt becomes RUN.cv3 for
            // channel 3.
            strMember[strMember.size() - 1] = QLatin1Char(char('0' + ch));
            // A channel with flag 2 must leave no file, although the document knows of it.
            EXPECT_EQ(QFile::exists(strMember), c.nFlags[ch] == 1) << ch;
            if (c.nFlags[ch] == 1) {
                for (uint32_t k : {0u, 17u, 39u}) {
                    EXPECT_EQ(r.Sample(ch, k), int16_t(r.Logger().SampleValue(ch, int(k)))) << ch << " " << k;
                }
            }
        }
    }
}

TEST(ReadOut, SubSecondIntervalsShareTheirSecond)
{
    SetAutoExport(0);
    ReadOutRun r(QStringLiteral("KV7A,points=20,interval=0x3D"));
    ASSERT_EQ(r.Run(), 1);
    const int64_t t0 = r.StartRecordTime();
    // Times are kept in whole seconds and this interval gives eight points a second, so point k
    // lies k / 8 seconds after t0, rounded down: point 7 is still at t0, point 8 at t0 + 1.
    for (uint32_t k = 0; k < 8; ++k) EXPECT_EQ(r.Time(k), t0) << k;
    for (uint32_t k = 8; k < 16; ++k) EXPECT_EQ(r.Time(k), t0 + 1) << k;
    EXPECT_EQ(r.Time(16), t0 + 2);
}

TEST(ReadOut, LoggerClockBehindShiftsEveryPoint)
{
    SetAutoExport(0);
    ReadOutRun r(QStringLiteral("KV7A,points=10,clock=-300"));
    ASSERT_EQ(r.Run(), 1);
    const int64_t t0 = r.StartRecordTime();
    // The emulator's clock runs 300 s behind the PC's (to the second, give
    // or take the second in which the request fell).
    EXPECT_NEAR(double(r.Time(0) - t0), 300.0, 1.0);
    // The shift itself may be a second off, but it is the same for all points, so their distance
    // is checked exactly.
    EXPECT_EQ(r.Time(9) - r.Time(0), 9);
}

TEST(ReadOut, TimeMarksResetTheRecordTime)
{
    SetAutoExport(0);
    // The second mark stands before point 256, the first of a new window, so it also covers a mark
    // that meets a window change.
    ReadOutRun r(QStringLiteral("KV7A,points=300,markat=100+256,markgap=600"));
    ASSERT_EQ(r.Run(), 1);
    ASSERT_TRUE(r.ui.m_messages.empty()) << r.ui.m_messages[0].toStdString();
    EXPECT_EQ(r.doc.RecordCount(), 300u);
    const int64_t t0 = r.StartRecordTime();
    EXPECT_EQ(r.Time(99), t0 + 99);
    // The usual one-second step plus the gap of 600 s.
    EXPECT_EQ(r.Time(100) - r.Time(99), 601);
    EXPECT_EQ(r.Time(256) - r.Time(255), 601);
    // Marks and samples share one stream. Were a mark's words taken as samples, every value after
    // it would be displaced.
    for (int ch = 1; ch <= 8; ++ch)
        for (uint32_t k : {99u, 100u, 256u, 299u})
            EXPECT_EQ(r.Sample(ch, k), int16_t(r.Logger().SampleValue(ch, int(k)))) << ch << " " << k;
}

TEST(ReadOut, WrappedSmallMemoryReadsAllOfIt)
{
    SetAutoExport(0);
    // The full memory holds 4095 points, which is 15 whole windows of 256 and a last one of 255.
    ReadOutRun r(QStringLiteral("KV7A,wrapped=1"));
    ASSERT_EQ(r.Run(), 1);
    ASSERT_TRUE(r.ui.m_messages.empty()) << r.ui.m_messages[0].toStdString();
    // 32768 words: the start record, then 8 words a point.
    EXPECT_EQ(r.doc.RecordCount(), (32768u - 8u) / 8u);
}

TEST(ReadOut, LargeMemoryBeyondSixteenBits)
{
    SetAutoExport(0);
    // 5000 points of 16 bytes and the start record take 80016 bytes, more than a 16-bit address
    // reaches.
    ReadOutRun r(QStringLiteral("KV7A,large=1,points=5000"));
    ASSERT_EQ(r.Run(), 1);
    ASSERT_TRUE(r.ui.m_messages.empty()) << r.ui.m_messages[0].toStdString();
    EXPECT_EQ(r.doc.RecordCount(), 5000u);
    // The last point starts at byte 16 + 4999 * 16 = 80000, so an address cut to 16 bits would
    // fetch another point's sample.
    EXPECT_EQ(r.Sample(3, 4999), int16_t(r.Logger().SampleValue(3, 4999)));
}

TEST(ReadOut, StreamingLoggerNeedsNoClockBytes)
{
    SetAutoExport(0);
    ReadOutRun r(QStringLiteral("KV7A,points=300,stream=1"));
    ASSERT_EQ(r.Run(), 1);
    ASSERT_TRUE(r.ui.m_messages.empty()) << r.ui.m_messages[0].toStdString();
    EXPECT_EQ(r.doc.RecordCount(), 300u);
    EXPECT_EQ(r.Sample(8, 299), int16_t(r.Logger().SampleValue(8, 299)));
    // The memory alone is 4816 bytes. A read-out that wrote a byte for each one it receives would
    // go far beyond this limit.
    EXPECT_LT(r.pDrv->BytesWritten(), 64u);
}

TEST(ReadOut, FillAfterTheDataIsNeverInterpreted)
{
    SetAutoExport(0);
    // Fill words of 0x9999 after the data are no time marks.
    ReadOutRun r(QStringLiteral("KV7A,points=33,fill=9999"));
    ASSERT_EQ(r.Run(), 1);
    ASSERT_TRUE(r.ui.m_messages.empty()) << r.ui.m_messages[0].toStdString();
    // Fill taken for points would raise this count above 33.
    EXPECT_EQ(r.doc.RecordCount(), 33u);
    EXPECT_EQ(r.Size("RUN.cvt"), 256 + 33 * 4);
}

TEST(ReadOut, ExactlyOneWindowAndAnEmptyRecording)
{
    SetAutoExport(0);
    // The last point also completes the window, so no partly filled window remains to be written
    // at the end.
    ReadOutRun r(QStringLiteral("KV7A,points=256"));
    ASSERT_EQ(r.Run(), 1);
    EXPECT_EQ(r.doc.RecordCount(), 256u);
    EXPECT_EQ(r.Size("RUN.cv5"), 256 + 512);

    // Start record only: 120 fill words, no record, so no set is written.
    ReadOutRun e(QStringLiteral("KV7A,points=0"));
    // A recording without points ends as a success without a message, unlike the "empty=1" case
    // among the failures below.
    ASSERT_EQ(e.Run(), 1);
    EXPECT_TRUE(e.ui.m_messages.empty());
    EXPECT_EQ(e.doc.RecordCount(), 0u);
    EXPECT_FALSE(QFile::exists(e.dir.filePath(QStringLiteral("RUN.cvt"))));
    EXPECT_EQ(e.doc.DataState(), EDataState::None);
}

TEST(ReadOut, NoChannelRecordingEndsInsteadOfHanging)
{
    SetAutoExport(0);
    CSimOptions opt;
    // With no channel a point has no words, so progress through the data cannot be measured in
    // points. The result is left open here; what counts is that Run() returns.
    opt.nChannelMask = 0;
    opt.nPoints = 0;
    ReadOutRun r(QString(), &opt);
    r.Run();
    EXPECT_FALSE(r.bReading);
    EXPECT_EQ(r.doc.RecordCount(), 0u);
}

struct FailCase {
    const char* pszOptions;
    const char* pszMessage;
    int bTimeFile;  // the time file exists afterwards
};

TEST(ReadOut, FailuresSayWhatWentWrong)
{
    SetAutoExport(0);
    // The place of the silence decides the message. With a mark before point 100, byte 1622 is 6
    // bytes into that mark (16 + 100 * 16 = 1616) and gives the timeout. Byte 3000 is 8 bytes into
    // a point, after 186 whole ones, and gives the general data error.
    const FailCase cases[] = {
        {"KV7A,silent=10", "ＫＶシリーズを接続して下さい。", 0},
        {"KV7A,silentmem=5", "タイムアウトエラー。", 0},
        {"KV7A,badclock=1", "ＫＶシリーズの時間データが異常です。", 0},
        {"KV7A,empty=1", "記録したデータがありません。", 0},
        // Both at once: the empty recording is what is said.
        {"KV7A,empty=1,badclock=1", "記録したデータがありません。", 0},
        {"KV7A,points=300,markat=100,silentmem=1622", "タイムアウトエラー。", 1},
        {"KV7A,points=300,silentmem=3000", "データを正しく取り込めません。", 1},
        {"KV7A,points=300,badmark=1", "データを正しく取り込めません。", 1},
    };
    for (const FailCase& c : cases) {
        SCOPED_TRACE(c.pszOptions);
        ReadOutRun r(QString::fromLatin1(c.pszOptions));
        EXPECT_EQ(r.Run(), -1);
        ASSERT_EQ(r.ui.m_messages.size(), 1u);
        EXPECT_EQ(r.ui.m_messages[0], QString::fromUtf8(c.pszMessage));
        EXPECT_FALSE(r.bReading);
        EXPECT_EQ(r.ui.m_nWaitDepth, 0);
        EXPECT_EQ(r.pLink->State(), ELinkState::Closed);
        EXPECT_EQ(QFile::exists(r.Path()), bool(c.bTimeFile));
        // Even where a time file is left on disk, a failed read-out does not give the document its
        // path.
        EXPECT_TRUE(r.doc.PathName().isEmpty());
    }
}

TEST(ReadOut, CancelledChooserDoesNothing)
{
    ReadOutRun r(QStringLiteral("KV7A"));
    // Run() replaces a null string by the default path, so the cancel is passed as a string that
    // is empty but not null.
    EXPECT_EQ(r.Run(QStringLiteral("")), 0);
    EXPECT_TRUE(r.ui.m_messages.empty());
    // The chooser comes before any traffic, so a cancel leaves the logger unaddressed.
    EXPECT_EQ(r.Logger().TransactionCount(), 0);
    ASSERT_EQ(r.ui.m_choosers.size(), 1u);
    EXPECT_EQ(r.ui.m_choosers[0].strDefaultName, QStringLiteral("TEMPDATA.cvt"));
    EXPECT_EQ(r.ui.m_choosers[0].strFilter, QStringLiteral("Data Files (*.cvt)|*.cvt||"));
    EXPECT_GE(r.ui.m_nArrowRestored, 1);
}

TEST(ReadOut, AutomaticExportWritesTheTextFileNextToTheSet)
{
    SetAutoExport(1);
    CExportColumns cols;  // every column, stored as the selection to recall
    WriteStoredColumns(cols);
    ReadOutRun r(QStringLiteral("KV7A,points=300"));
    // The dot in the folder name is deliberate: an extension looked for in the whole path would be
    // found in "data.2024/RUN", though the file name has none.
    QDir(r.dir.path()).mkdir(QStringLiteral("data.2024"));
    QString strPath = r.dir.filePath(QStringLiteral("data.2024/RUN"));
    ASSERT_EQ(r.Run(strPath), 1);
    // Switched off again before the checks below, since a failing ASSERT leaves the test at once.
    SetAutoExport(0);
    // The chooser's answer without ".cvt" gets it.
    EXPECT_TRUE(QFile::exists(r.dir.filePath(QStringLiteral("data.2024/RUN.cvt"))));
    QFile txt(r.dir.filePath(QStringLiteral("data.2024/RUN.txt")));
    ASSERT_TRUE(txt.open(QIODevice::ReadOnly));
    QByteArray all = txt.readAll();
    // One line for each record and no heading line.
    EXPECT_EQ(all.count("\r\n"), 300);
    // The export runs after the read-out, so its closing text is the last status, not the
    // read-out's own.
    EXPECT_EQ(r.ui.m_statuses.back(), QStringLiteral("変換終了"));
}

}  // namespace
