// kvpc-cli stats against an independent computation: a Python script reads
// the text export of the same set and recomputes every number of the JSON
// (stats_check.py), on sets with open and short channels, time marks,
// millivolt channels and a sub-second period, whole and in ranges, with
// limits and another activation energy. Then the usage errors.
#include "cli/cli_fixture.h"
#include "store/data_files.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>

using clitest::RunCli;

namespace {

QString Src(const char* pszFile)
{
    return QString::fromLocal8Bit(qgetenv("KVPC_SOURCE_DIR")) + QStringLiteral("/tests/analysis/") +
           QLatin1String(pszFile);
}

// A raw sample written into channel ch's file at record r.
void PatchSample(const QString& strSet, int ch, int r, int nRaw)
{
    uint8_t by[2];
    PutLe16(by, uint16_t(nRaw));
    ASSERT_EQ(WriteFileAt(MemberPath(strSet, ch), SET_HEADER_SIZE + 2 * r, by, 2), FILE_OK);
}

struct StatsCase {
    const char* pszSim;        // emulator options of the read-out
    const char* pszUnits;      // expected unit per channel, JSON
    const char* pszModel;
    double dPeriod;
    int nFirst, nLast;         // -1: not given
    const char* pszLimits;     // --limits, or nullptr
    const char* pszLimitsJson; // the same for the checker
    double dDh;                // 0: not given
};

const StatsCase kCases[] = {
    // Probes in °C (2 decimals) and mV, an open and a short channel, 1/8 s,
    // time marks; limits on both sides, one side only on a mV channel.
    {"KV7B,points=300,open=2,short=6,interval=1/8s,marks=70",
     R"({"1":"°C","2":"°C","3":"°C","4":"°C","5":"mV","6":"mV","7":"mV","8":"mV"})", "KV7B", 0.125, -1, -1,
     "1:24:27,3::26.5,5:300:", R"({"1":[24,27],"3":[null,26.5],"5":[300,null]})", 0},
    // A range of the same kind of set, another activation energy.
    {"KV7B,points=300,open=2,short=6,interval=1/8s,marks=70",
     R"({"1":"°C","2":"°C","3":"°C","4":"°C","5":"mV","6":"mV","7":"mV","8":"mV"})", "KV7B", 0.125, 17, 230,
     "1:24.5:27.25", R"({"1":[24.5,27.25]})", 120.5},
    // Thermocouples (1 decimal) and the cold junction, 10 s.
    {"KV5A,points=200,interval=10s,markat=50+120",
     R"({"1":"°C","2":"°C","3":"°C","4":"°C","5":"°C","6":"°C","8":"°C"})", "KV5A", 10, 5, 199, "8:20:30,2:-5:23",
     R"({"8":[20,30],"2":[-5,23]})", 0},
    // Voltage only in 1 mV steps (no decimals), a single record.
    {"KV7C,modelbyte=0x1C,points=50,interval=2s",
     R"({"1":"mV","2":"mV","3":"mV","4":"mV","5":"mV","6":"mV","7":"mV","8":"mV"})", "KV7C", 2, 7, 7, "1:0:1",
     R"({"1":[0,1]})", 0},
};

class StatsCli : public ::testing::TestWithParam<StatsCase> {};

TEST_P(StatsCli, JsonAgreesWithAnIndependentComputationOverTheTextExport)
{
    const QString strPython = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (strPython.isEmpty())
        GTEST_SKIP() << "python3 is not installed";
    const StatsCase& c = GetParam();
    QTemporaryDir dir;
    const QString strSet = dir.filePath(QStringLiteral("RUN.cvt"));
    auto r = RunCli({QStringLiteral("readout"), QStringLiteral("--device"),
                     QStringLiteral("sim:%1,virtual=1").arg(QLatin1String(c.pszSim)), QStringLiteral("-o"), strSet});
    ASSERT_EQ(r.nExit, 0) << r.strErr.toStdString();
    // Open and short samples inside what would be runs outside the limits,
    // and a value far out on either side.
    PatchSample(strSet, 1, 20, 0x8000);
    PatchSample(strSet, 1, 21, 0x7F00);
    PatchSample(strSet, 1, 40, -1500);
    PatchSample(strSet, 1, 41, 9000);
    const QString strTxt = dir.filePath(QStringLiteral("RUN.txt"));
    r = RunCli({QStringLiteral("export"), strSet, QStringLiteral("-o"), strTxt});
    ASSERT_EQ(r.nExit, 0) << r.strErr.toStdString();

    QStringList args{QStringLiteral("stats"), strSet, QStringLiteral("--json")};
    if (c.nFirst >= 0)
        args << QStringLiteral("--first") << QString::number(c.nFirst) << QStringLiteral("--last=%1").arg(c.nLast);
    if (c.pszLimits)
        args << QStringLiteral("--limits") << QLatin1String(c.pszLimits);
    if (c.dDh > 0)
        args << QStringLiteral("--mkt-dh") << QString::number(c.dDh);
    r = RunCli(args);
    ASSERT_EQ(r.nExit, 0) << r.strErr.toStdString();
    const QString strJson = dir.filePath(QStringLiteral("stats.json"));
    QFile f(strJson);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(r.strOut.toUtf8());
    f.close();

    QJsonObject spec;
    const QJsonObject got = QJsonDocument::fromJson(r.strOut.toUtf8()).object();
    spec[QStringLiteral("first")] = c.nFirst >= 0 ? c.nFirst : 0;
    spec[QStringLiteral("last")] = c.nFirst >= 0 ? c.nLast : got[QStringLiteral("records")].toInt() - 1;
    spec[QStringLiteral("period")] = c.dPeriod;
    spec[QStringLiteral("dh")] = c.dDh > 0 ? c.dDh : 83.144;
    spec[QStringLiteral("units")] = QJsonDocument::fromJson(QByteArray(c.pszUnits)).object();
    spec[QStringLiteral("limits")] =
        c.pszLimitsJson ? QJsonDocument::fromJson(QByteArray(c.pszLimitsJson)).object() : QJsonObject();
    spec[QStringLiteral("model")] = QLatin1String(c.pszModel);
    spec[QStringLiteral("device")] = 1;
    const QString strSpec = dir.filePath(QStringLiteral("spec.json"));
    QFile fs(strSpec);
    ASSERT_TRUE(fs.open(QIODevice::WriteOnly));
    fs.write(QJsonDocument(spec).toJson());
    fs.close();

    QProcess py;
    py.start(strPython, {Src("stats_check.py"), strTxt, strJson, strSpec});
    ASSERT_TRUE(py.waitForFinished(60000));
    EXPECT_EQ(py.exitCode(), 0) << py.readAllStandardOutput().toStdString() << py.readAllStandardError().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Sets, StatsCli, ::testing::ValuesIn(kCases));

TEST(StatsCliUsage, NonsenseRangesAndLimitsAreUsageErrorsNamingThem)
{
    QTemporaryDir dir;
    const QString strSet = dir.filePath(QStringLiteral("RUN.cvt"));
    auto r = RunCli({QStringLiteral("readout"), QStringLiteral("--device"),
                     QStringLiteral("sim:KV7B,virtual=1,points=20,channels=1+2+5"), QStringLiteral("-o"), strSet});
    ASSERT_EQ(r.nExit, 0) << r.strErr.toStdString();
    const struct {
        QStringList args;
        const char* pszSays;
    } kUsage[] = {
        {{QStringLiteral("--first"), QStringLiteral("10"), QStringLiteral("--last"), QStringLiteral("9")}, "--first 10 lies after --last 9"},
        {{QStringLiteral("--first"), QStringLiteral("20")}, "--first 20 is beyond the set's last record 19"},
        {{QStringLiteral("--last"), QStringLiteral("20")}, "--last 20 is beyond the set's last record 19"},
        {{QStringLiteral("--first"), QStringLiteral("x")}, "--first takes a record number"},
        {{QStringLiteral("--limits"), QStringLiteral("1:30:20")}, "LO must lie below HI for channel 1"},
        {{QStringLiteral("--limits"), QStringLiteral("1:20:20")}, "LO must lie below HI for channel 1"},
        {{QStringLiteral("--limits"), QStringLiteral("3:1:2")}, "the set has no channel 3"},
        {{QStringLiteral("--limits"), QStringLiteral("9:1:2")}, "the set has no channel 9"},
        {{QStringLiteral("--limits"), QStringLiteral("1::")}, "give LO, HI or both for channel 1"},
        {{QStringLiteral("--limits"), QStringLiteral("1:a:2")}, "a bound of channel 1 is no number"},
        {{QStringLiteral("--limits"), QStringLiteral("1:2")}, "--limits takes CH:LO:HI"},
        {{QStringLiteral("--mkt-dh"), QStringLiteral("0")}, "--mkt-dh takes a positive number"},
        {{QStringLiteral("--bogus")}, "unknown option \"--bogus\""},
    };
    for (const auto& u : kUsage) {
        r = RunCli(QStringList{QStringLiteral("stats"), strSet} + u.args);
        EXPECT_EQ(r.nExit, 2) << u.args.join(' ').toStdString();
        EXPECT_TRUE(r.strErr.contains(QLatin1String(u.pszSays))) << r.strErr.toStdString();
        EXPECT_TRUE(r.strOut.isEmpty());
    }
    r = RunCli({QStringLiteral("stats"), dir.filePath(QStringLiteral("NONE.cvt"))});
    EXPECT_EQ(r.nExit, 1);
    r = RunCli({QStringLiteral("stats"), QStringLiteral("--help")});
    EXPECT_EQ(r.nExit, 0);
    EXPECT_TRUE(r.strOut.contains(QLatin1String("--mkt-dh")));
    // The table names the channels, their units and the verdict.
    r = RunCli({QStringLiteral("stats"), strSet, QStringLiteral("--limits"), QStringLiteral("5:0:1")});
    EXPECT_EQ(r.nExit, 0) << r.strErr.toStdString();
    EXPECT_EQ(r.strOut.count(QLatin1Char('\n')), 5) << r.strOut.toStdString();
    EXPECT_TRUE(r.strOut.contains(QStringLiteral("不合格"))) << r.strOut.toStdString();
    EXPECT_TRUE(r.strOut.contains(QStringLiteral("mV")));
}

}  // namespace
