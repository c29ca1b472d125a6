// kvpc-cli conditions end to end: what the model's dialog shows on opening,
// against the emulator in the process and through a pseudo-terminal.
#include "cli_fixture.h"

using clitest::CliResult;
using clitest::RunCli;

namespace {

// Runs the command-line program as a child process and compares its output, exit code and error
// text. The emulator's settings travel in the device string, so each expected text follows from
// the options named there, and ConditionsArgs wraps that string in the argument list. Exit code 0
// goes with printed conditions, 1 with a logger that cannot be served and 2 with a wrong command
// line.
QStringList ConditionsArgs(const QString& strDevice)
{
    return {QStringLiteral("conditions"), QStringLiteral("--device"), strDevice};
}

}  // namespace

TEST(CliConditions, PrintsWhatTheDialogShows)
{
    struct Case {
        const char* pszDevice;
        const char* pszExpect;
    };
    // The lines depend on the model as well as on the settings: the KV2 text ends with a trigger
    // line where the other two have hz, and lists only 1ch to 3ch and 8ch. In that case
    // channels=1+8 leaves 2ch and 3ch off, device=200 comes back as the number and empty=1 as 未使用.
    const Case cases[] = {
        {"sim:KV7A,virtual=1",
         "title\tＫＶ－７Ａ　動作条件設定\n"
         "memory\t 300 / 4095\n"
         "mode\t8ch\n"
         "1ch\ton\tKV-SN08( 0～ 60℃)\n2ch\ton\tKV-SN08( 0～ 60℃)\n3ch\ton\tKV-SN08( 0～ 60℃)\n"
         "4ch\ton\tKV-SN08( 0～ 60℃)\n5ch\ton\tKV-SN08( 0～ 60℃)\n6ch\ton\tKV-SN08( 0～ 60℃)\n"
         "7ch\ton\tKV-SN08( 0～ 60℃)\n8ch\ton\tKV-SN08( 0～ 60℃)\n"
         "interval\t　　１ 秒\n"
         "start\t-\n"
         "number\t1\n"
         "sync\toff\n"
         "hz\t50\n"},
        {"sim:KV2,mode=0xAA,channels=1+8,interval=1/2s,device=200,empty=1,virtual=1",
         "title\tＫＶ－２　動作条件設定\n"
         "memory\t 未使用\n"
         "mode\t２ch限定\n"
         "1ch\ton\t-\n2ch\toff\t-\n3ch\toff\t-\n8ch\ton\t-\n"
         "interval\t１／２秒\n"
         "start\t-\n"
         "number\t200\n"
         "sync\tlevel-high\n"
         "trigger\toff\n"},
        {"sim:KV5B,mode=0x07,channels=1+5+8,large=1,virtual=1",
         "title\tＫＶ－５Ｂ　動作条件設定\n"
         "memory\t 150 / 32767\n"
         "mode\t7ch\n"
         "1ch\ton\tJIS-K(-270～1370℃)\n2ch\toff\t-\n3ch\toff\t-\n4ch\toff\t-\n"
         "5ch\ton\t　電　　　圧\n6ch\toff\t-\n8ch\ton\t-\n"
         "interval\t-\n"
         "start\t-\n"
         "number\t1\n"
         "sync\ttrigger-low\n"
         "hz\t60\n"},
    };
    // The whole text is compared, so a lost leading blank or a changed line order fails too. The
    // checks do not stop the loop, and the device string in the message tells which case failed.
    for (const Case& c : cases) {
        CliResult r = RunCli(ConditionsArgs(QString::fromUtf8(c.pszDevice)));
        EXPECT_EQ(r.nExit, 0) << c.pszDevice << "\n" << r.strErr.toStdString();
        EXPECT_EQ(r.strOut, QString::fromUtf8(c.pszExpect)) << c.pszDevice;
    }
}

TEST(CliConditions, FailuresAndUsage)
{
    const CliResult r[] = {
        RunCli(ConditionsArgs(QStringLiteral("sim:KV7A,modelbyte=0x01,virtual=1"))),  // no dialog serves it
        RunCli(ConditionsArgs(QStringLiteral("sim:KV7A,silent=5,virtual=1"))),       // no logger answering
        RunCli(ConditionsArgs(QStringLiteral("sim:KV7A")) << QStringLiteral("extra")),
    };
    // The error names the model byte it could not serve, and standard output stays empty, so no
    // half-printed conditions come with a failure.
    EXPECT_EQ(r[0].nExit, 1);
    EXPECT_TRUE(r[0].strErr.contains(QStringLiteral("0x01"))) << r[0].strErr.toStdString();
    EXPECT_TRUE(r[0].strOut.isEmpty());
    EXPECT_EQ(r[1].nExit, 1);
    EXPECT_TRUE(r[1].strOut.isEmpty());
    EXPECT_FALSE(r[1].strErr.isEmpty());
    EXPECT_EQ(r[2].nExit, 2);
}

// The same lines through the tty backend on a pseudo-terminal (real time).
TEST(CliConditions, ThroughAPseudoTerminal)
{
    // The object must outlive the run below, because its destructor ends the emulator behind the
    // terminal.
    clitest::CSimPty sim({QStringLiteral("--model"), QStringLiteral("KV2"), QStringLiteral("mode=0x62"),
                          QStringLiteral("empty=1")});
    ASSERT_FALSE(sim.Device().isEmpty());
    CliResult r = RunCli(ConditionsArgs(sim.Device()));
    ASSERT_EQ(r.nExit, 0) << r.strErr.toStdString();
    // The emulator in the process with the same options is the reference, so the terminal must not
    // change a single character. The two checks after it pin real values, since two equally wrong
    // outputs would also match.
    EXPECT_EQ(r.strOut, RunCli(ConditionsArgs(QStringLiteral("sim:KV2,mode=0x62,empty=1,virtual=1"))).strOut);
    EXPECT_TRUE(r.strOut.contains(QStringLiteral("mode\t４ch\n"))) << r.strOut.toStdString();
    EXPECT_TRUE(r.strOut.contains(QStringLiteral("sync\tlevel-low\n")));
}

// A write prints the same lines for the block it sent: one channel, 1/2 s,
// a falling trigger at -28.8 degrees.
TEST(CliConditions, WriteShowsTheConditionsSent)
{
    // The option values are not all plain quantities: --channels 1 is how many, --use 8 is which
    // one, and --interval 2 is a choice that prints as １／２秒, not two seconds.
    CliResult w = RunCli({QStringLiteral("write"), QStringLiteral("--device"),
                          QStringLiteral("sim:KV2,mode=0x62,empty=1,virtual=1"), QStringLiteral("--channels"),
                          QStringLiteral("1"), QStringLiteral("--use"), QStringLiteral("8"), QStringLiteral("--interval"),
                          QStringLiteral("2"), QStringLiteral("--sync"), QStringLiteral("off"), QStringLiteral("--trigger"),
                          QStringLiteral("-28.8:fall")});
    ASSERT_EQ(w.nExit, 0) << w.strErr.toStdString();
    // The emulator starts with mode=0x62, which the terminal test sees as ４ch and level-low. Here
    // １ch限定 and sync off are expected, so the lines must come from the block sent and not from the
    // earlier state.
    EXPECT_EQ(w.strOut, QStringLiteral("title\tＫＶ－２　動作条件設定\n"
                                       "memory\t 未使用\n"
                                       "mode\t１ch限定\n"
                                       "1ch\toff\t-\n2ch\toff\t-\n3ch\toff\t-\n8ch\ton\t-\n"
                                       "interval\t１／２秒\n"
                                       "start\t-\n"
                                       "number\t1\n"
                                       "sync\toff\n"
                                       "trigger\t-28.8:fall\n"));
}
