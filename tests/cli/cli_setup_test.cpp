// kvpc-cli write and erase end to end: usage errors before the logger is
// addressed, the form's refusals, the reset path, faults, stored sets, and in
// real time the stop signals during a pause and a write through a
// pseudo-terminal served by kvpc-cli sim.
#include "cli_fixture.h"

#include <QElapsedTimer>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>

namespace {

using clitest::CliResult;
using clitest::FinishCli;
using clitest::RunCli;
using clitest::StartCli;

// Splits at blanks and knows no quoting, so an argument that is empty or holds a blank cannot be
// passed this way. Dropping empty parts also removes the blank left at the end when a case has no
// options.
QStringList Args(const QString& strLine) { return strLine.split(QLatin1Char(' '), Qt::SkipEmptyParts); }

TEST(CliSetup, MalformedOptionsAreUsageErrorsBeforeTheLoggerIsAddressed)
{
    // A converter that never opens: addressing it would exit 1.
    const QString dev = QStringLiteral("write --device sim:KV7A,unplug=0,virtual=1 ");
    // The last entry ends the command line, so --number is left without its value. 1,9 and 9=1
    // name a channel beyond the eight.
    const char* const cases[] = {
        "--number abc", "--number 256", "--number -1", "--stored 3", "--store 0", "--channels 3",
        "--channels 8", "--use 1,9", "--use a", "--sensor 1", "--sensor 9=1", "--sensor 1=x",
        "--interval 19", "--interval -1", "--start 2032,01,01,00,00,00,000000", "--sync on",
        "--hz 55", "--trigger 100", "--trigger abc:rise", "--trigger 10:up", "--bogus", "--number",
    };
    for (const char* psz : cases) {
        CliResult r = RunCli(Args(dev + QString::fromLatin1(psz)));
        EXPECT_EQ(r.nExit, 2) << psz << "\n" << r.strErr.toStdString();
        EXPECT_FALSE(r.strErr.contains(QStringLiteral("ＵＳＢ"))) << psz;
    }
    // The same proof for erase: with unplug=0, reaching the converter would end in 1, so 2 shows
    // that --force was refused first.
    CliResult e = RunCli(Args(QStringLiteral("erase --device sim:KV7A,unplug=0 --force")));
    EXPECT_EQ(e.nExit, 2);
}

TEST(CliSetup, OptionsForControlsTheModelLacksAreUsageErrors)
{
    // Every row is run with empty=1, because a logger that holds data refuses a change of
    // conditions with exit 1, as the first row of the next test shows.
    struct Case {
        const char* pszSim;
        const char* pszOptions;
        const char* pszMessage;
    } cases[] = {
        {"KV2", "--hz 50", "--hz"},
        {"KV2", "--sensor 1=0", "--sensor"},
        {"KV2", "--interval none", "--interval none"},
        {"KV2", "--use 4", "channel 4"},
        {"KV7A", "--trigger off", "--trigger"},
        {"KV5A", "--use 1,7", "channel 7"},
        {"KV7A", "--use 1,2 --sensor 3=0", "channel 3 is not ticked"},
        {"KV7A", "--sensor 1=7", "entries 0 to 6"},
        // With --reset the options are tried before anything is erased.
        {"KV2", "--reset --yes --hz 60", "--hz"},
    };
    for (const Case& c : cases) {
        CliResult r = RunCli(Args(QStringLiteral("write --device sim:%1,empty=1,virtual=1 %2")
                                      .arg(QLatin1String(c.pszSim), QLatin1String(c.pszOptions))));
        EXPECT_EQ(r.nExit, 2) << c.pszSim << " " << c.pszOptions << "\n" << r.strErr.toStdString();
        EXPECT_TRUE(r.strErr.contains(QString::fromLatin1(c.pszMessage))) << r.strErr.toStdString();
        // "erased" is the word the command uses when it stops between the erase and the new
        // conditions; its absence shows that the --reset row was refused before the erase.
        EXPECT_FALSE(r.strErr.contains(QStringLiteral("erased"))) << c.pszOptions;
    }
}

TEST(CliSetup, WriteRefusalsAndFailuresExitOneWithTheirMessage)
{
    // Without empty=1 the logger holds data and refuses a plain --number 3; with it the options
    // themselves are judged. The rows with silent=6 and faultfrom move the fault along the
    // exchange. From 2 on, a plain write fails to set and a reset fails to erase; from 3 on, the
    // reset has already erased and the new conditions are missing.
    struct Case {
        const char* pszSim;
        const char* pszOptions;
        const char* pszMessage;
    } cases[] = {
        {"KV7A", "--number 3", "計測途中で動作条件は変更できません。"},
        {"KV7A,empty=1", "--channels 4", "使用チャンネル数が矛盾しています。"},
        {"KV7A,empty=1", "--channels 4 --use 1,2,3,4 --interval 1", "計測周期の指定が速すぎます。"},
        {"KV7A,empty=1", "--start 2020,01,01,00,00,00", "開始時間が現在時よりまえです。"},
        {"KV7A,empty=1", "--start 2032,1,1,1,1,", "開始時間の指定が不正です。"},
        {"KV7A,empty=1", "--channels 4 --use 1,2,3,4 --sync level-high", "外部同期は８チャンネル動作のみです。"},
        {"KV2,empty=1", "--trigger 700.1:rise", "指定温度はー８０～７００℃の範囲です。"},
        {"KV7A", "--stored 1", "計測途中で動作条件は変更できません。"},
        // The question is printed, nothing is erased.
        {"KV7A", "--reset", "計測データがあります。消去しますか？"},
        {"KV7A,empty=1", "--reset", "動作条件を初期化します。"},
        // The reset's options are checked on the emptied logger first.
        {"KV7A", "--reset --yes --channels 2", "使用チャンネル数が矛盾しています。"},
        {"modelbyte=0x1A", "", "0x1A"},
        {"KV7A,silent=30", "", "ＫＶシリーズを接続して下さい。"},
        {"KV7A,empty=1,silent=6,faultfrom=2", "", "設定できませんでした。"},
        {"KV7A,silent=6,faultfrom=2", "--reset --yes", "消去できませんでした。"},
        {"KV7A,silent=6,faultfrom=3", "--reset --yes", "erased but has no new conditions"},
    };
    for (const Case& c : cases) {
        CliResult r = RunCli(Args(QStringLiteral("write --device sim:%1,virtual=1 %2")
                                      .arg(QLatin1String(c.pszSim), QLatin1String(c.pszOptions))));
        EXPECT_EQ(r.nExit, 1) << c.pszSim << " " << c.pszOptions << "\n" << r.strErr.toStdString();
        EXPECT_TRUE(r.strErr.contains(QString::fromUtf8(c.pszMessage)))
            << c.pszSim << " " << c.pszOptions << "\n" << r.strErr.toStdString();
        // The conditions lines go to standard output on success, so a refused or failed write must
        // leave it empty and keep its text on standard error.
        EXPECT_TRUE(r.strOut.isEmpty()) << c.pszOptions;
    }
}

TEST(CliSetup, WritesStoresAndResets)
{
    CliResult w = RunCli(Args(QStringLiteral(
        "write --device sim:KV7B,empty=1,virtual=1 --channels all --use 1,2,3,4,5,6,7,8 --sensor 5=1 --interval 4 "
        "--number 17 --sync trigger-low --hz 60 --store 2")));
    ASSERT_EQ(w.nExit, 0) << w.strErr.toStdString();
    EXPECT_TRUE(w.strErr.isEmpty()) << w.strErr.toStdString();
    // The conditions lines of the block sent.
    const QStringList lines = w.strOut.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // contains on a QStringList compares whole lines, so "hz\t60" would not be met by a line that
    // merely begins with it. --interval takes the number of an entry, not seconds: 4 comes out as
    // 2 seconds.
    for (const char* psz : {"title\tＫＶ－７Ｂ　動作条件設定", "mode\t8ch", "5ch\ton\t　平均電圧", "6ch\ton\t　電　　　圧",
                            "interval\t　　２ 秒", "start\t-", "number\t17", "sync\ttrigger-low", "hz\t60"})
        EXPECT_TRUE(lines.contains(QString::fromUtf8(psz))) << psz << "\n" << w.strOut.toStdString();

    // Stored set 2 recalled on another logger, on the reset path.
    CliResult s = RunCli(Args(QStringLiteral("write --device sim:KV7B,virtual=1 --reset --yes --stored 2")));
    // Depends on the write above, which saved set 2 with --store 2; 17 and 60 appear nowhere in
    // this command line and must come from there.
    ASSERT_EQ(s.nExit, 0) << s.strErr.toStdString();
    EXPECT_FALSE(s.strErr.contains(QStringLiteral("erased")));
    EXPECT_TRUE(s.strOut.contains(QStringLiteral("number\t17\n"))) << s.strOut.toStdString();
    EXPECT_TRUE(s.strOut.contains(QStringLiteral("hz\t60\n"))) << s.strOut.toStdString();
    EXPECT_TRUE(s.strOut.contains(QStringLiteral("memory\t 未使用\n"))) << s.strOut.toStdString();

    CliResult k = RunCli(Args(QStringLiteral("write --device sim:KV2,empty=1,virtual=1 --channels 1 --use 8 "
                                             "--interval 2 --trigger -28.8:fall")));
    EXPECT_EQ(k.nExit, 0) << k.strErr.toStdString();
    EXPECT_TRUE(k.strOut.contains(QStringLiteral("trigger\t-28.8:fall\n"))) << k.strOut.toStdString();
    EXPECT_TRUE(k.strOut.contains(QStringLiteral("mode\t１ch限定\n"))) << k.strOut.toStdString();
    // KV2 has no --sensor choice, as the usage test shows, so the last column of its channel line
    // is a dash.
    EXPECT_TRUE(k.strOut.contains(QStringLiteral("8ch\ton\t-\n"))) << k.strOut.toStdString();
}

TEST(CliSetup, EraseAsksWhenTheLoggerHoldsData)
{
    // The question is printed even when --yes answers it, so the second row expects both the text
    // and exit 0. On an empty logger it is not asked.
    struct Case {
        const char* pszArgs;
        int nExit;
        int bQuestion;
    } cases[] = {
        {"erase --device sim:KV7A,virtual=1", 1, 1},
        {"erase --device sim:KV7A,virtual=1 --yes", 0, 1},
        {"erase --device sim:KV7A,empty=1,virtual=1", 0, 0},
    };
    for (const Case& c : cases) {
        CliResult r = RunCli(Args(QString::fromLatin1(c.pszArgs)));
        EXPECT_EQ(r.nExit, c.nExit) << c.pszArgs << "\n" << r.strErr.toStdString();
        EXPECT_EQ(r.strErr.contains(QStringLiteral("計測データがあります。消去しますか。")), bool(c.bQuestion)) << c.pszArgs;
    }
    // The logger is empty, so no question stands in the way and exit 1 comes from the fault.
    CliResult f = RunCli(Args(QStringLiteral("erase --device sim:KV7A,empty=1,virtual=1,silent=6,faultfrom=2")));
    EXPECT_EQ(f.nExit, 1);
    EXPECT_TRUE(f.strErr.contains(QStringLiteral("消去できませんでした。")));
}

// Real time: the pauses are real, so the three runs go side by side.
TEST(CliSetup, StopSignalsDuringPausesAndAWriteThroughAPseudoTerminal)
{
    QProcess server;
    StartCli(server, Args(QStringLiteral("sim --model KV5A empty=1 --pty")));
    // readLine does not wait, so the path has to have arrived before it is read.
    ASSERT_TRUE(server.waitForReadyRead(10000));
    const QString strPty = QString::fromUtf8(server.readLine()).trimmed();
    ASSERT_TRUE(strPty.startsWith(QStringLiteral("/dev/"))) << strPty.toStdString();

    QProcess write, stopped, erased;
    StartCli(write, {QStringLiteral("write"), QStringLiteral("--device"), QStringLiteral("tty:") + strPty,
                     QStringLiteral("--number"), QStringLiteral("42"), QStringLiteral("--interval"), QStringLiteral("4")});
    // Unlike the runs above, this one and the next have no virtual=1 and keep their real pauses,
    // which gives the signals something to interrupt.
    StartCli(stopped, Args(QStringLiteral("write --device sim:KV7A,empty=1 --number 3")));
    StartCli(erased, Args(QStringLiteral("write --device sim:KV7A --reset --yes --number 3")));
    QElapsedTimer t;
    t.start();
    // The status read is over after about 5.5 s; the write waits until 15 s.
    QThread::msleep(8000);
    ::kill(pid_t(stopped.processId()), SIGINT);
    CliResult s = FinishCli(stopped);
    EXPECT_EQ(s.nExit, 1);
    EXPECT_TRUE(s.strErr.contains(QStringLiteral("nothing was written"))) << s.strErr.toStdString();
    // 12 s is below the 15 s at which the write would go out, so the signal must have cut the
    // pause short.
    EXPECT_LT(t.elapsed(), 12000);
    // The erase ends about 19.5 s after the start; the next status read waits
    // until 29.5 s.
    QThread::msleep(uint32_t(qMax<qint64>(0, 23000 - t.elapsed())));
    ::kill(pid_t(erased.processId()), SIGTERM);
    CliResult e = FinishCli(erased);
    EXPECT_EQ(e.nExit, 1);
    EXPECT_TRUE(e.strErr.contains(QStringLiteral("erased but has no new conditions"))) << e.strErr.toStdString();
    // Likewise 27 s lies before the 29.5 s at which the next status read would end its wait.
    EXPECT_LT(t.elapsed(), 27000);

    CliResult w = FinishCli(write);
    ASSERT_EQ(w.nExit, 0) << w.strErr.toStdString();
    // The logger took the conditions and started a new recording.
    CliResult st = RunCli({QStringLiteral("status"), QStringLiteral("--device"), QStringLiteral("tty:") + strPty});
    ASSERT_EQ(st.nExit, 0) << st.strErr.toStdString();
    // The status is read by a separate command, so 42 and 2s come from the logger and not from
    // what write printed about itself. Entry 4 is 2 seconds here too.
    EXPECT_TRUE(st.strOut.contains(QStringLiteral("device        42"))) << st.strOut.toStdString();
    EXPECT_TRUE(st.strOut.contains(QStringLiteral("2s (code 0x11)"))) << st.strOut.toStdString();
    EXPECT_TRUE(st.strOut.contains(QStringLiteral("recording present"))) << st.strOut.toStdString();
    EXPECT_TRUE(w.strOut.contains(QStringLiteral("number\t42\n"))) << w.strOut.toStdString();
    // The server has just answered the status command and goes on serving, so it is ended here;
    // QProcess's destructor would otherwise kill it.
    server.terminate();
    server.waitForFinished(5000);
}

}  // namespace
