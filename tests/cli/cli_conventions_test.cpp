// The conventions kvpc-cli keeps as a Linux program: help for every command,
// the manual page in step with the help, and read-only commands that leave
// the settings alone.
#include "cli/cli_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

using namespace clitest;

namespace {

// The commands "kvpc-cli --help" lists: lines "  NAME ..." under Commands.
QStringList ListedCommands(const QString& strHelp)
{
    QStringList names;
    const QString strCommands = strHelp.section(QStringLiteral("Commands:\n"), 1).section(QStringLiteral("\n\n"), 0, 0);
    static const QRegularExpression re(QStringLiteral("^  ([a-z][a-z-]*)\\b"), QRegularExpression::MultilineOption);
    for (auto it = re.globalMatch(strCommands); it.hasNext();)
        names << it.next().captured(1);
    return names;
}

QSet<QString> OptionsIn(const QString& strText)
{
    QSet<QString> options;
    static const QRegularExpression re(QStringLiteral("(?<![\\w-])(--[a-z][a-z0-9-]*)"));
    for (auto it = re.globalMatch(strText); it.hasNext();)
        options.insert(it.next().captured(1));
    return options;
}

// The manual page's source as plain text: roff's escaped hyphens as hyphens,
// font changes gone.
QString ManText(const char* pszPage)
{
    QFile f(qEnvironmentVariable("KVPC_SOURCE_DIR") + QStringLiteral("/data/man/") + QLatin1String(pszPage));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    QString str = QString::fromUtf8(f.readAll());
    str.replace(QLatin1String("\\-"), QLatin1String("-"));
    str.remove(QRegularExpression(QStringLiteral("\\\\f[BIRP]")));
    return str;
}

}  // namespace

TEST(CliConventions, EveryCommandHasHelpAndTheManualPageNamesItsOptions)
{
    const CliResult overview = RunCli({QStringLiteral("--help")});
    ASSERT_EQ(overview.nExit, 0);
    const QStringList commands = ListedCommands(overview.strOut);
    ASSERT_GE(commands.size(), 14) << overview.strOut.toStdString();
    const QString strMan = ManText("kvpc-cli.1");
    ASSERT_FALSE(strMan.isEmpty());
    for (const QString& strCommand : commands) {
        for (const char* pszAsk : {"--help", "-h"}) {
            const CliResult r = RunCli({strCommand, QLatin1String(pszAsk)});
            EXPECT_EQ(r.nExit, 0) << strCommand.toStdString() << " " << pszAsk << ": " << r.strErr.toStdString();
            EXPECT_TRUE(r.strOut.startsWith(QStringLiteral("Usage: kvpc-cli ") + strCommand))
                << strCommand.toStdString() << ": " << r.strOut.toStdString();
            EXPECT_EQ(r.strErr, QString()) << strCommand.toStdString();
        }
        EXPECT_TRUE(strMan.contains(QRegularExpression(QStringLiteral("\\n\\.B %1\\b").arg(strCommand))))
            << "the manual page has no entry for " << strCommand.toStdString();
        for (const QString& strOption : OptionsIn(RunCli({strCommand, QStringLiteral("--help")}).strOut))
            EXPECT_TRUE(strMan.contains(strOption))
                << "the manual page does not name " << strOption.toStdString() << " of " << strCommand.toStdString();
    }
    // The exit codes and the device strings are in the page as in the help.
    for (const char* psz : {".B 0\n", ".B 1\n", ".B 2\n", "KVPC_DEVICE", "sim:KV7A"})
        EXPECT_TRUE(strMan.contains(QLatin1String(psz))) << psz;
    EXPECT_TRUE(overview.strOut.contains(QLatin1String("Exit status: 0 success, 1 the operation failed")));

    // kvpc's own options are in its page too.
    const QString strDesktopMan = ManText("kvpc.1");
    for (const char* psz : {"--device", "--print", "--print-to", "--help", "--version"})
        EXPECT_TRUE(strDesktopMan.contains(QLatin1String(psz))) << psz;
}

// Commands that only read sets leave the settings as they are: no profile
// is made, and an older one is neither moved nor changed.
TEST(CliConventions, ReadOnlyCommandsNeverWriteTheSettings)
{
    QTemporaryDir dir;
    const QString strConfig = dir.filePath(QStringLiteral("config"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), strConfig);
    const CliResult read = RunCli({QStringLiteral("readout"), QStringLiteral("--device"),
                                   QStringLiteral("sim:KV7A,points=20,virtual=1"), QStringLiteral("-o"),
                                   dir.filePath(QStringLiteral("RUN.cvt"))}, dir.path(), env);
    ASSERT_EQ(read.nExit, 0) << read.strErr.toStdString();
    QDir(strConfig).removeRecursively();
    const QString strOld = strConfig + QStringLiteral("/Local AppWizard-Generated Applications/ＫＶ シリーズ用.conf");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(strOld).absolutePath()));
    {
        QFile f(strOld);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[GraphSize]\nSize=150\n");
    }
    const QString strSet = dir.filePath(QStringLiteral("RUN.cvt"));
    const std::vector<QStringList> runs = {
        {QStringLiteral("info"), strSet},
        {QStringLiteral("export"), strSet, QStringLiteral("-o"), dir.filePath(QStringLiteral("o.txt"))},
        {QStringLiteral("export"), strSet, QStringLiteral("--csv"), QStringLiteral("-o"), dir.filePath(QStringLiteral("o.csv"))},
        {QStringLiteral("copy"), strSet, dir.filePath(QStringLiteral("COPY.cvt"))},
        {QStringLiteral("stats"), strSet},
        {QStringLiteral("plot"), strSet, QStringLiteral("-o"), dir.filePath(QStringLiteral("o.png"))},
        {QStringLiteral("print"), strSet, QStringLiteral("-o"), dir.filePath(QStringLiteral("o.pdf"))},
    };
    for (const QStringList& args : runs) {
        const CliResult r = RunCli(args, dir.path(), env);
        EXPECT_EQ(r.nExit, 0) << args.join(' ').toStdString() << ": " << r.strErr.toStdString();
        EXPECT_FALSE(QFileInfo::exists(strConfig + QStringLiteral("/kvpc"))) << args.join(' ').toStdString();
        QFile f(strOld);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << args.join(' ').toStdString();
        EXPECT_EQ(f.readAll(), QByteArray("[GraphSize]\nSize=150\n")) << args.join(' ').toStdString();
    }
    // A command that may write moves the older profile to kvpc/kvpc.conf.
    const CliResult status = RunCli({QStringLiteral("status"), QStringLiteral("--device"),
                                     QStringLiteral("sim:KV7A,virtual=1")}, dir.path(), env);
    EXPECT_EQ(status.nExit, 0) << status.strErr.toStdString();
}

// The bash completion, run as bash runs it: commands, a command's options
// and device strings from the program itself.
TEST(CliConventions, BashCompletionOffersCommandsOptionsAndDevices)
{
    const QString strScript = qEnvironmentVariable("KVPC_SOURCE_DIR") + QStringLiteral("/data/completion/kvpc-cli");
    const QString strBin = QFileInfo(CliPath()).absolutePath();
    struct CCase {
        const char* pszWords;  // the line so far; the last word is completed
        QStringList expect;    // all of these are offered
        QStringList absent;    // none of these
    } cases[] = {
        {"kvpc-cli ex", {"export"}, {"status"}},
        {"kvpc-cli s", {"status", "stats", "sim"}, {"export"}},
        {"kvpc-cli export RUN.cvt --c", {"--columns", "--csv"}, {"--device"}},
        {"kvpc-cli status --device sim:KV7", {"sim:KV7A", "sim:KV7B", "sim:KV7C"}, {"sim:KV2"}},
        {"kvpc-cli print RUN.cvt --mode ", {"table", "graph"}, {}},
    };
    for (const CCase& c : cases) {
        QStringList words = QString::fromLatin1(c.pszWords).split(QLatin1Char(' '));
        QString strArray;
        for (const QString& w : words)
            strArray += QLatin1Char('\'') + w + QStringLiteral("' ");
        const QString strCommand = QStringLiteral("source '%1'; COMP_WORDS=(%2); COMP_CWORD=%3; _kvpc_cli; "
                                                  "printf '%s\\n' \"${COMPREPLY[@]}\"")
                                       .arg(strScript, strArray).arg(words.size() - 1);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PATH"), strBin + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral("bash"), {QStringLiteral("-c"), strCommand});
        ASSERT_TRUE(p.waitForFinished(30000));
        const QStringList offered = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString& str : c.expect)
            EXPECT_TRUE(offered.contains(str)) << c.pszWords << ": " << str.toStdString() << " not in "
                                               << offered.join(' ').toStdString();
        for (const QString& str : c.absent)
            EXPECT_FALSE(offered.contains(str)) << c.pszWords << ": " << str.toStdString();
    }
}
