// kvpc-cli edit, history and verify end to end: a read-out and a monitor run
// start the history, edits go into file and history, refused texts write
// nothing, a copy verifies, a byte changed outside kvpc is named, and the
// CSV export lists the edited channels.
#include "cli/cli_fixture.h"
#include "store/data_files.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

using clitest::CliResult;
using clitest::RunCli;

namespace {

QByteArray Bytes(const QString& strPath)
{
    QFile f(strPath);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList Args(std::initializer_list<const char*> args)
{
    QStringList list;
    for (const char* psz : args)
        list << QString::fromUtf8(psz);
    return list;
}

}  // namespace

TEST(HistoryCli, EditHistoryVerifyAndCopy)
{
    QTemporaryDir dir;
    const QString d = dir.path();
    CliResult r = RunCli(Args({"readout", "--device", "sim:KV7A,points=30,virtual=1", "-o", "RUN.cvt"}), d);
    ASSERT_EQ(r.nExit, 0) << r.strErr.toStdString();
    // The read-out's first line: its files as they came from the logger.
    const QJsonObject start = QJsonDocument::fromJson(Bytes(d + QStringLiteral("/RUN.cvh")).split('\n')[0]).object();
    EXPECT_EQ(start["model"].toString(), QStringLiteral("KV7A"));
    EXPECT_EQ(start["version"].toString(), QStringLiteral(KVPC_VERSION));
    EXPECT_EQ(start["members"].toObject().size(), 9);
    r = RunCli(Args({"verify", "RUN.cvt"}), d);
    EXPECT_EQ(r.nExit, 0);
    EXPECT_EQ(r.strOut, QStringLiteral("verified\n"));

    // Refused texts and cells: usage errors, nothing written.
    const QByteArray bySet = Bytes(d + QStringLiteral("/RUN.cv2"));
    const QByteArray byHistory = Bytes(d + QStringLiteral("/RUN.cvh"));
    struct Bad {
        QStringList args;
        const char* pszSaid;
    } const bad[] = {
        {Args({"--record", "3", "--channel", "2", "--value", "1.2.3"}), "--value takes a number with 2 decimals"},
        {Args({"--record", "3", "--channel", "2", "--value", ""}), "--value takes"},
        {Args({"--record", "3", "--channel", "2", "--value", "400"}), "--value takes"},
        {Args({"--record", "30", "--channel", "2", "--value", "1"}), "--record 30 is beyond the set's last record 29"},
        {Args({"--record", "x", "--channel", "2", "--value", "1"}), "--record takes a record number"},
        {Args({"--record", "3", "--channel", "9", "--value", "1"}), "--channel takes a channel 1..8"},
        {Args({"--record", "3", "--value", "1"}), "give --record N, --channel C and --value TEXT"},
    };
    for (const Bad& b : bad) {
        r = RunCli(QStringList{QStringLiteral("edit"), QStringLiteral("RUN.cvt")} + b.args, d);
        EXPECT_EQ(r.nExit, 2) << b.args.join(' ').toStdString();
        EXPECT_TRUE(r.strErr.contains(QString::fromUtf8(b.pszSaid))) << r.strErr.toStdString();
    }
    EXPECT_EQ(Bytes(d + QStringLiteral("/RUN.cv2")), bySet);
    EXPECT_EQ(Bytes(d + QStringLiteral("/RUN.cvh")), byHistory);

    // Two edits, listed as made.
    r = RunCli(Args({"edit", "RUN.cvt", "--record", "3", "--channel", "2", "--value", "-1.5", "--reason", "probe out",
                     "--user", "inspector"}),
               d);
    ASSERT_EQ(r.nExit, 0) << r.strErr.toStdString();
    EXPECT_TRUE(r.strOut.startsWith(QStringLiteral("record 3 channel 2: "))) << r.strOut.toStdString();
    EXPECT_TRUE(r.strOut.endsWith(QStringLiteral(" -> -1.50\n"))) << r.strOut.toStdString();
    const QByteArray byCh2 = Bytes(d + QStringLiteral("/RUN.cv2"));
    EXPECT_EQ(int16_t(GetLe16(reinterpret_cast<const uint8_t*>(byCh2.constData()) + 256 + 6)), -150);
    ASSERT_EQ(RunCli(Args({"edit", "RUN.cvt", "--record", "3", "--channel", "5", "--value", "short"}), d).nExit, 0);
    r = RunCli(Args({"history", "RUN.cvt", "--json"}), d);
    ASSERT_EQ(r.nExit, 0);
    const QJsonArray changes = QJsonDocument::fromJson(r.strOut.toUtf8()).array();
    ASSERT_EQ(changes.size(), 2);
    const QJsonObject first = changes[0].toObject();
    EXPECT_EQ(first["user"].toString(), QStringLiteral("inspector"));
    EXPECT_EQ(first["record"].toInt(), 3);
    EXPECT_EQ(first["channel"].toInt(), 2);
    EXPECT_EQ(first["after"].toString(), QStringLiteral("-1.50"));
    EXPECT_EQ(first["reason"].toString(), QStringLiteral("probe out"));
    EXPECT_EQ(first["source"].toString(), QStringLiteral("cli"));
    EXPECT_EQ(changes[1].toObject()["after"].toString(), QStringLiteral("short"));
    EXPECT_FALSE(changes[1].toObject()["user"].toString().isEmpty());  // the login name
    EXPECT_EQ(RunCli(Args({"history", "RUN.cvt"}), d).strOut.count(QLatin1Char('\n')), 3);

    // The CSV export names the edited channels of a record; export and
    // print leave the history alone.
    const QByteArray byEdited = Bytes(d + QStringLiteral("/RUN.cvh"));
    r = RunCli(Args({"export", "RUN.cvt", "--csv", "-o", "-"}), d);
    ASSERT_EQ(r.nExit, 0);
    const QStringList csv = r.strOut.split(QStringLiteral("\r\n"));
    EXPECT_TRUE(csv[0].endsWith(QStringLiteral(",edited")));
    EXPECT_TRUE(csv[4].endsWith(QStringLiteral(",2+5"))) << csv[4].toStdString();
    EXPECT_TRUE(csv[3].endsWith(QLatin1Char(','))) << csv[3].toStdString();
    ASSERT_EQ(RunCli(Args({"export", "RUN.cvt", "-o", "RUN.txt"}), d).nExit, 0);
    EXPECT_FALSE(Bytes(d + QStringLiteral("/RUN.txt")).contains("edited"));
    EXPECT_EQ(Bytes(d + QStringLiteral("/RUN.cvh")), byEdited);
    EXPECT_EQ(RunCli(Args({"verify", "RUN.cvt"}), d).nExit, 0);

    // A copy verifies; a byte changed outside kvpc is named.
    ASSERT_EQ(RunCli(Args({"copy", "RUN.cvt", "COPY.cvt"}), d).nExit, 0);
    r = RunCli(Args({"verify", "COPY.cvt"}), d);
    EXPECT_EQ(r.nExit, 0) << r.strOut.toStdString();
    {
        QFile f(d + QStringLiteral("/COPY.cv7"));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(256 + 2 * 20);
        f.write("\x05", 1);
    }
    r = RunCli(Args({"verify", "COPY.cvt"}), d);
    EXPECT_EQ(r.nExit, 1);
    EXPECT_TRUE(r.strOut.startsWith(QStringLiteral("COPY.cv7: differs"))) << r.strOut.toStdString();
    EXPECT_FALSE(r.strOut.contains(QStringLiteral("verified")));
    EXPECT_EQ(RunCli(Args({"verify", "RUN.cvt"}), d).nExit, 0);

    // A monitor run starts a history too; a set without one says so.
    r = RunCli(Args({"monitor", "--device", "sim:KV7A,virtual=1", "-o", "MON.cvt", "--points", "3"}), d);
    ASSERT_EQ(r.nExit, 0) << r.strErr.toStdString();
    EXPECT_EQ(RunCli(Args({"verify", "MON.cvt"}), d).nExit, 0);
    ASSERT_TRUE(QFile::remove(d + QStringLiteral("/MON.cvh")));
    r = RunCli(Args({"verify", "MON.cvt"}), d);
    EXPECT_EQ(r.nExit, 2);
    EXPECT_EQ(r.strOut, QStringLiteral("no history\n"));
    // Its first edit starts one with the files before it.
    ASSERT_EQ(RunCli(Args({"edit", "MON.cvt", "--record", "0", "--channel", "1", "--value", "o"}), d).nExit, 0);
    EXPECT_EQ(RunCli(Args({"verify", "MON.cvt"}), d).nExit, 0);
}
