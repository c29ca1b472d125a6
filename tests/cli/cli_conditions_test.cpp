// kvpc-cli conditions end to end: what the model's dialog shows on opening,
// against the emulator in the process and through a pseudo-terminal.
#include "cli_fixture.h"

using clitest::CliResult;

namespace {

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
    const Case cases[] = {
        {"sim:KV7A,latency=0",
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
        {"sim:KV2,mode=0xAA,channels=1+8,interval=1/2s,device=200,empty=1,latency=0",
         "title\tＫＶ－２　動作条件設定\n"
         "memory\t 未使用\n"
         "mode\t２ch限定\n"
         "1ch\ton\t-\n2ch\toff\t-\n3ch\toff\t-\n8ch\ton\t-\n"
         "interval\t１／２秒\n"
         "start\t-\n"
         "number\t200\n"
         "sync\tlevel-high\n"
         "trigger\toff\n"},
        {"sim:KV5B,mode=0x07,channels=1+5+8,large=1,latency=0",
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
    std::vector<QStringList> runs;
    for (const Case& c : cases)
        runs.push_back(ConditionsArgs(QString::fromUtf8(c.pszDevice)));
    const std::vector<CliResult> results = clitest::RunCliAll(runs);
    for (size_t i = 0; i < results.size(); ++i) {
        EXPECT_EQ(results[i].nExit, 0) << cases[i].pszDevice << "\n" << results[i].strErr.toStdString();
        EXPECT_EQ(results[i].strOut, QString::fromUtf8(cases[i].pszExpect)) << cases[i].pszDevice;
    }
}

TEST(CliConditions, FailuresAndUsage)
{
    const std::vector<CliResult> r = clitest::RunCliAll({
        ConditionsArgs(QStringLiteral("sim:KV7A,modelbyte=0x01,latency=0")),  // no dialog serves it
        ConditionsArgs(QStringLiteral("sim:KV7A,silent=5")),                  // no logger answering
        ConditionsArgs(QStringLiteral("sim:KV7A")) << QStringLiteral("extra"),
    });
    EXPECT_EQ(r[0].nExit, 1);
    EXPECT_TRUE(r[0].strErr.contains(QStringLiteral("0x01"))) << r[0].strErr.toStdString();
    EXPECT_TRUE(r[0].strOut.isEmpty());
    EXPECT_EQ(r[1].nExit, 1);
    EXPECT_TRUE(r[1].strOut.isEmpty());
    EXPECT_FALSE(r[1].strErr.isEmpty());
    EXPECT_EQ(r[2].nExit, 2);
}

TEST(CliConditions, ThroughAPseudoTerminal)
{
    clitest::CSimPty sim({QStringLiteral("--model"), QStringLiteral("KV7C"), QStringLiteral("mode=0x61")});
    ASSERT_FALSE(sim.Device().isEmpty());
    const std::vector<CliResult> runs = clitest::RunCliAll({
        ConditionsArgs(sim.Device()), ConditionsArgs(QStringLiteral("sim:KV7C,mode=0x61,latency=0"))});
    const CliResult& r = runs[0];
    ASSERT_EQ(r.nExit, 0) << r.strErr.toStdString();
    EXPECT_EQ(r.strOut, runs[1].strOut);
    EXPECT_TRUE(r.strOut.contains(QStringLiteral("mode\t4ch\n"))) << r.strOut.toStdString();
    EXPECT_TRUE(r.strOut.contains(QStringLiteral("hz\t60\n")));
}
