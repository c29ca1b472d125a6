// The conventions kvpc-cli keeps as a Linux program: help for every command,
// the manual page in step with the help, and read-only commands that leave
// the settings alone.
#include "cli/cli_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

using namespace clitest;

namespace {

// The commands "kvpc-cli --help" lists: lines "  NAME ..." under Commands.
QStringList ListedCommands(const QString& strHelp)
{
    QStringList names;
    // The first section call keeps what follows the heading, the second cuts at the first blank
    // line. Without the heading the result is empty, and so is the list returned.
    const QString strCommands = strHelp.section(QStringLiteral("Commands:\n"), 1).section(QStringLiteral("\n\n"), 0, 0);
    // Two spaces and then a letter: continuation lines with deeper indentation don't match, as
    // their third character is a space. MultilineOption lets ^ match at each line instead of just
    // at the start of the text.
    static const QRegularExpression re(QStringLiteral("^  ([a-z][a-z-]*)\\b"), QRegularExpression::MultilineOption);
    for (auto it = re.globalMatch(strCommands); it.hasNext();)
        names << it.next().captured(1);
    return names;
}

// Collects long options, each once however often the text repeats it. The lookbehind refuses
// dashes that continue a word or a longer run of dashes, so "a--b" gives nothing, while "[--csv]"
// gives "--csv". Short options such as -o are not collected.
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
    // An unreadable page comes back as an empty string, on which the callers' checks fail.
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    QString str = QString::fromUtf8(f.readAll());
    // Options are searched for as the help prints them. A source text of "\fB\-\-csv\fR" becomes
    // "\fB--csv\fR" here and "--csv" after the next step; without both, an option with a font
    // change or escaped hyphen inside it would not be found.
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
    // A floor on the count, because the loop below would pass without checking anything if the
    // list came back empty.
    ASSERT_GE(commands.size(), 14) << overview.strOut.toStdString();
    const QString strMan = ManText("kvpc-cli.1");
    ASSERT_FALSE(strMan.isEmpty());
    for (const QString& strCommand : commands) {
        for (const char* pszAsk : {"--help", "-h"}) {
            const CliResult r = RunCli({strCommand, QLatin1String(pszAsk)});
            EXPECT_EQ(r.nExit, 0) << strCommand.toStdString() << " " << pszAsk << ": " << r.strErr.toStdString();
            EXPECT_TRUE(r.strOut.startsWith(QStringLiteral("Usage: kvpc-cli ") + strCommand))
                << strCommand.toStdString() << ": " << r.strOut.toStdString();
            // Help that was asked for is a result, so it belongs on standard output and the error
            // stream has to stay empty.
            EXPECT_EQ(r.strErr, QString()) << strCommand.toStdString();
        }
        // An entry counts when the bold macro with the command's name starts a line; a mention of
        // the command in running text is not enough.
        EXPECT_TRUE(strMan.contains(QRegularExpression(QStringLiteral("\\n\\.B %1\\b").arg(strCommand))))
            << "the manual page has no entry for " << strCommand.toStdString();
        // OptionsIn returns its set by value, so the loop may go on using it after the temporary
        // CliResult it was taken from is gone.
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
    // Points the child processes at a settings directory inside the temporary one, so the test
    // starts from a known state and keeps off the settings of whoever runs it.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), strConfig);
    const CliResult read = RunCli({QStringLiteral("readout"), QStringLiteral("--device"),
                                   QStringLiteral("sim:KV7A,points=20,virtual=1"), QStringLiteral("-o"),
                                   dir.filePath(QStringLiteral("RUN.cvt"))}, dir.path(), env);
    ASSERT_EQ(read.nExit, 0) << read.strErr.toStdString();
    // The read-out above was needed to make the set, but it is not one of the commands under test.
    // Whatever it left in the settings directory is cleared, so that anything found there later
    // comes from the runs below.
    QDir(strConfig).removeRecursively();
    const QString strOld = strConfig + QStringLiteral("/Local AppWizard-Generated Applications/ＫＶ シリーズ用.conf");
    // Opening a file for writing does not create its directories, so they have to exist first.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(strOld).absolutePath()));
    {
        // The block closes the file, and so flushes it, before a child process can look at it.
        QFile f(strOld);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[GraphSize]\nSize=150\n");
    }
    const QString strSet = dir.filePath(QStringLiteral("RUN.cvt"));
    // The output files go to the temporary directory itself, outside the config directory, so they
    // can't be mistaken for settings.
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
        // The runs share one config directory, so a profile made by one command would also fail
        // the runs after it; the first failure reported names the command that made it.
        EXPECT_FALSE(QFileInfo::exists(strConfig + QStringLiteral("/kvpc"))) << args.join(' ').toStdString();
        QFile f(strOld);
        // Opening fails if the older profile was moved away, and the comparison that follows fails
        // if it was rewritten in place.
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
    // The completion script asks the program for its words, so the directory of the binary under
    // test is put first on PATH below; otherwise an installed kvpc-cli could answer instead.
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
        // A trailing space gives an empty last word, which stands for completing a new word.
        // "kvpc-cli print RUN.cvt --mode " splits into five words, the last one empty, so
        // COMP_CWORD becomes 4.
        QStringList words = QString::fromLatin1(c.pszWords).split(QLatin1Char(' '));
        QString strArray;
        // Quoting keeps an empty word as an element of the bash array, where a bare one would
        // vanish and leave COMP_CWORD pointing past the end. The words in the cases must not
        // contain a single quote themselves.
        for (const QString& w : words)
            strArray += QLatin1Char('\'') + w + QStringLiteral("' ");
        // Sets by hand the variables bash fills before it calls a completion function, then prints
        // the offers one per line. COMP_CWORD is the index of the last word: 1 for "kvpc-cli ex".
        const QString strCommand = QStringLiteral("source '%1'; COMP_WORDS=(%2); COMP_CWORD=%3; _kvpc_cli; "
                                                  "printf '%s\\n' \"${COMPREPLY[@]}\"")
                                       .arg(strScript, strArray).arg(words.size() - 1);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PATH"), strBin + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral("bash"), {QStringLiteral("-c"), strCommand});
        ASSERT_TRUE(p.waitForFinished(30000));
        // With no offers printf still prints one blank line; SkipEmptyParts keeps it from counting
        // as an offer.
        const QStringList offered = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString& str : c.expect)
            EXPECT_TRUE(offered.contains(str)) << c.pszWords << ": " << str.toStdString() << " not in "
                                               << offered.join(' ').toStdString();
        for (const QString& str : c.absent)
            EXPECT_FALSE(offered.contains(str)) << c.pszWords << ": " << str.toStdString();
    }
}

// Results on standard output: the set a read-out made, an export with -o -
// (the same bytes as its file), and the JSON forms with their keys.
TEST(CliConventions, ResultsGoToStandardOutputAndParseAsJson)
{
    QTemporaryDir dir;
    // The checks below rest on these settings: 40 points for the record counts, and channel 3 open
    // for the missing extreme.
    const QString strDevice = QStringLiteral("sim:KV7B,points=40,virtual=1,open=3,short=4");
    const CliResult read = RunCli({QStringLiteral("readout"), QStringLiteral("--device"), strDevice, QStringLiteral("-o"),
                                   QStringLiteral("RUN.cvt")}, dir.path());
    ASSERT_EQ(read.nExit, 0) << read.strErr.toStdString();
    EXPECT_TRUE(read.strOut.contains(QLatin1String("RUN.cvt: 40 records"))) << read.strOut.toStdString();

    for (const bool bCsv : {false, true}) {
        QStringList args{QStringLiteral("export"), QStringLiteral("RUN.cvt")};
        const QString strFile = bCsv ? QStringLiteral("E.csv") : QStringLiteral("E.txt");
        if (bCsv)
            args << QStringLiteral("--csv");
        // The list ends in -o on purpose: each of the two runs adds its own target to a copy,
        // first the file name and then "-".
        args << QStringLiteral("-o");
        const CliResult toFile = RunCli(QStringList(args) << strFile, dir.path());
        ASSERT_EQ(toFile.nExit, 0) << toFile.strErr.toStdString();
        QProcess p;
        // StartCli is used directly to get at the raw bytes. RunCli would decode them into a
        // QString, and the comparison with the file is meant byte for byte.
        StartCli(p, QStringList(args) << QStringLiteral("-"), dir.path());
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0);
        QFile f(dir.filePath(strFile));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray byFile = f.readAll();
        // Two empty outputs would be equal too, so the file must have content for the comparison
        // to mean something.
        EXPECT_FALSE(byFile.isEmpty());
        EXPECT_EQ(p.readAllStandardOutput(), byFile) << strFile.toStdString();
        // A dash must mean standard output and not a file of that name in the working directory.
        EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("-"))));
    }

    // Runs a command and parses its output. The checks are EXPECT because ASSERT can't be used in
    // a function that returns a value. After a parse error the document is null, so object() gives
    // an empty object and the callers' checks on its keys fail instead of crashing.
    const auto json = [&](const QStringList& args) {
        const CliResult r = RunCli(args, dir.path());
        EXPECT_EQ(r.nExit, 0) << args.join(' ').toStdString() << ": " << r.strErr.toStdString();
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(r.strOut.toUtf8(), &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << args.join(' ').toStdString() << ": " << r.strOut.toStdString();
        return doc;
    };
    const QJsonObject info = json({QStringLiteral("info"), QStringLiteral("RUN.cvt"), QStringLiteral("--json")}).object();
    EXPECT_EQ(info[QStringLiteral("model")].toString(), QStringLiteral("KV7B"));
    EXPECT_EQ(info[QStringLiteral("records")].toInt(), 40);
    EXPECT_EQ(info[QStringLiteral("period_seconds")].toDouble(), 1.0);
    EXPECT_TRUE(info[QStringLiteral("device")].isDouble());
    // Times as the CSV export writes them: its first and last time column.
    QFile csv(dir.filePath(QStringLiteral("E.csv")));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    // Trimming drops the final line end, which would otherwise make the last row empty. Row 0 is
    // the heading, so rows[1] is the first record, and field 1 of a row is its time.
    const QList<QByteArray> rows = csv.readAll().trimmed().split('\n');
    EXPECT_EQ(info[QStringLiteral("start")].toString(), QString::fromUtf8(rows[1].split(',')[1]).trimmed());
    EXPECT_EQ(info[QStringLiteral("end")].toString(), QString::fromUtf8(rows.last().split(',')[1]).trimmed());
    const QJsonArray channels = info[QStringLiteral("channels")].toArray();
    // ASSERT, because the checks below index into the array.
    ASSERT_EQ(channels.size(), 8);
    EXPECT_EQ(channels[0].toObject()[QStringLiteral("unit")].toString(), QStringLiteral("°C"));
    EXPECT_TRUE(channels[0].toObject()[QStringLiteral("max")].isDouble());
    // Index 2 is channel 3, opened by open=3. A missing key would be undefined and not null, so
    // the key has to be there with a null value.
    EXPECT_TRUE(channels[2].toObject()[QStringLiteral("max")].isNull()) << "an open channel has no extreme";

    const QJsonObject status = json({QStringLiteral("status"), QStringLiteral("--device"), strDevice, QStringLiteral("--json")}).object();
    EXPECT_EQ(status[QStringLiteral("model")].toString(), QStringLiteral("KV7B"));
    EXPECT_EQ(status[QStringLiteral("channels")].toArray().size(), 8);
    EXPECT_TRUE(status[QStringLiteral("memory_bytes")].isDouble());
    // The T between date and time is the mark of the ISO 8601 form.
    EXPECT_TRUE(status[QStringLiteral("clock")].toString().contains(QLatin1Char('T')));

    const QJsonObject conditions =
        json({QStringLiteral("conditions"), QStringLiteral("--device"), strDevice, QStringLiteral("--json")}).object();
    EXPECT_EQ(conditions[QStringLiteral("number")].toInt(), 1);
    EXPECT_EQ(conditions[QStringLiteral("memory")].toObject()[QStringLiteral("used")].toInt(), 40);
    EXPECT_EQ(conditions[QStringLiteral("channels")].toArray().size(), 8);

    // An empty list passes as well, as long as it is an array; a failed parse does not.
    EXPECT_TRUE(json({QStringLiteral("devices"), QStringLiteral("--json")}).isArray());
}
