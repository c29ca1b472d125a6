// The installed files and the Debian package, checked from what the build
// makes: the package is built into a temporary folder with cpack and read
// back with dpkg-deb; make install and install-desktop run into temporary
// roots.
#include "platform/ftdi_driver.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// An unset variable reads as an empty string and raises no error. KVPC_BUILD_DIR and
// KVPC_SOURCE_DIR have to be set for the run, because the paths below are glued onto them.
QString Env(const char* pszName)
{
    return qEnvironmentVariable(pszName);
}

// Outcome of one tool run. nExit keeps -1 when the program did not start or crashed, so a check
// against a real exit code fails in both cases.
struct CRun {
    int nExit = -1;
    QString strOut;
    QString strErr;
};

// The arguments reach the program as a list with no shell between, so paths with blanks need no
// quoting. An empty strDir keeps the test's own working directory.
CRun RunTool(const QString& strProgram, const QStringList& args,
         const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(),
         const QString& strDir = QString())
{
    QProcess p;
    // The given environment replaces the inherited one. A caller that wants to change one variable
    // has to start from systemEnvironment().
    p.setProcessEnvironment(env);
    if (!strDir.isEmpty())
        p.setWorkingDirectory(strDir);
    p.start(strProgram, args);
    CRun r;
    // A program that can't be started leaves nExit at -1 and puts its name into strErr, so callers
    // that print strErr show which tool was missing.
    if (!p.waitForStarted(10000)) {
        r.strErr = strProgram + QStringLiteral(" did not start");
        return r;
    }
    p.waitForFinished(120000);
    // exitCode() has a meaning only after a normal end. A crash becomes -1, which no finished
    // program can return, as exit statuses run from 0 to 255.
    r.nExit = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.strOut = QString::fromUtf8(p.readAllStandardOutput());
    r.strErr = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// A file that can't be opened reads like an empty one, so callers notice it by the text they then
// fail to find.
QString ReadText(const QString& strPath)
{
    QFile f(strPath);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Paths relative to the root with no leading slash, the form Files() returns. The package test
// looks for them as they are, while the install test swaps the first three characters for another
// prefix, so each entry has to begin with "usr". A file added here is checked by both.
const QStringList kInstalled = {
    "usr/bin/kvpc",
    "usr/bin/kvpc-cli",
    "usr/libexec/kvpc/kvpc-cli-draw",
    "usr/share/applications/kvpc.desktop",
    "usr/share/mime/packages/kvpc-dataset.xml",
    "usr/share/icons/hicolor/scalable/apps/kvpc.svg",
    "usr/share/icons/hicolor/16x16/apps/kvpc.png",
    "usr/share/icons/hicolor/32x32/apps/kvpc.png",
    "usr/share/icons/hicolor/48x48/apps/kvpc.png",
    "usr/share/icons/hicolor/256x256/apps/kvpc.png",
    "usr/lib/udev/rules.d/60-kvpc.rules",
    "usr/share/doc/kvpc/README.md",
    "usr/share/doc/kvpc/copyright",
    "usr/share/doc/kvpc/changelog.gz",
    "usr/share/metainfo/org.kvpc.kvpc.metainfo.xml",
    "usr/share/man/man1/kvpc.1.gz",
    "usr/share/man/man1/kvpc-cli.1.gz",
    "usr/share/bash-completion/completions/kvpc-cli",
    "usr/share/kvpc/translations/kvpc_en.qm",
};

// Builds the package once for the whole suite and shares its path through static members; the
// tests then put their questions to that one file. Building it per test would repeat the slow
// cpack run.
class PackageTest : public ::testing::Test {
protected:
    // Asserts nothing itself: a failed build leaves s_strDeb empty, and SetUp() turns that into a
    // failure of each test.
    static void SetUpTestSuite()
    {
        s_pDir = new QTemporaryDir();
        // -B sends the package to the temporary folder instead of the build tree. cpack runs
        // inside the build folder because it looks for CPackConfig.cmake in its working directory.
        CRun r = RunTool(QStringLiteral("cpack"), {QStringLiteral("-B"), s_pDir->path()},
                     QProcessEnvironment::systemEnvironment(), Env("KVPC_BUILD_DIR"));
        s_strCpackLog = r.strOut + r.strErr;
        const QStringList debs = QDir(s_pDir->path()).entryList({QStringLiteral("*.deb")}, QDir::Files);
        // A good exit and exactly one package are both needed. With two .deb files s_strDeb stays
        // empty, since neither could be called the package under test.
        if (r.nExit == 0 && debs.size() == 1)
            s_strDeb = s_pDir->filePath(debs.first());
    }
    static void TearDownTestSuite()
    {
        // Deleting the object removes the folder with the package in it, so s_strDeb names no file
        // from here on.
        delete s_pDir;
        s_pDir = nullptr;
    }
    // A fatal failure in SetUp() keeps the test body from running, so the tests may use s_strDeb
    // without checking it.
    void SetUp() override
    {
        ASSERT_FALSE(s_strDeb.isEmpty()) << s_strCpackLog.toStdString();
    }
    // The package's file list as paths without the leading "./".
    static QStringList Files()
    {
        // dpkg-deb -c prints one line per entry in the manner of tar: mode, owner, size, date,
        // time and path.
        CRun r = RunTool(QStringLiteral("dpkg-deb"), {QStringLiteral("-c"), s_strDeb});
        QStringList files;
        for (const QString& strLine : r.strOut.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            // The path is the last blank-separated field: a line ending in "12:00 ./usr/bin/kvpc"
            // gives "./usr/bin/kvpc". This relies on installed names having no blanks.
            QString strPath = strLine.section(QLatin1Char(' '), -1);
            if (strPath.startsWith(QLatin1String("./")))
                strPath = strPath.mid(2);
            // Folders end in a slash and are dropped, and the root entry "./" has become empty by
            // now, so files are what remains.
            if (!strPath.isEmpty() && !strPath.endsWith(QLatin1Char('/')))
                files << strPath;
        }
        return files;
    }
    // Asked for a single field, dpkg-deb -f prints the bare value without the field's name. A
    // field the package lacks gives an empty string.
    static QString Field(const QString& strName)
    {
        return RunTool(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), s_strDeb, strName}).strOut.trimmed();
    }
    // The package unpacked into a folder of its own (data and control).
    static QString Unpacked()
    {
        // Static locals: the first call extracts the package, later calls return the same folder,
        // and it lives until the program ends. Tests share its content and so must not change it.
        static QTemporaryDir dir;
        static int bDone = 0;
        if (!bDone) {
            // The installed files go below root/ and the control files, postinst and postrm among
            // them, into DEBIAN/, so the two sets can't mix.
            RunTool(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), s_strDeb, dir.filePath(QStringLiteral("root"))});
            RunTool(QStringLiteral("dpkg-deb"), {QStringLiteral("-e"), s_strDeb, dir.filePath(QStringLiteral("DEBIAN"))});
            bDone = 1;
        }
        return dir.path();
    }

    // A pointer, so that the folder can be removed at the end of the suite and not only at program
    // exit.
    static QTemporaryDir* s_pDir;
    // Full path of the built package, or empty when cpack failed or did not leave exactly one.
    static QString s_strDeb;
    static QString s_strCpackLog;
};
QTemporaryDir* PackageTest::s_pDir = nullptr;
QString PackageTest::s_strDeb;
QString PackageTest::s_strCpackLog;

TEST_F(PackageTest, NamedByVersionAndArchitectureWithComputedDependencies)
{
    // Asked from dpkg, so the expected name follows the machine: version 1.2 on amd64 would give
    // kvpc_1.2_amd64.deb.
    const QString strArch = RunTool(QStringLiteral("dpkg"), {QStringLiteral("--print-architecture")}).strOut.trimmed();
    EXPECT_EQ(QFileInfo(s_strDeb).fileName(),
              QStringLiteral("kvpc_%1_%2.deb").arg(Field(QStringLiteral("Version")), strArch));
    EXPECT_EQ(Field(QStringLiteral("Package")), QStringLiteral("kvpc"));
    // A scan of linked libraries can't turn up a font, so the font entry shows that dependencies
    // named by hand survive beside the computed ones.
    const QString strDepends = Field(QStringLiteral("Depends"));
    EXPECT_TRUE(strDepends.contains(QLatin1String("fonts-ipafont-gothic"))) << strDepends.toStdString();
    // From the binaries, not a hand-kept list.
    EXPECT_TRUE(strDepends.contains(QLatin1String("libqt6core6"))) << strDepends.toStdString();
    // Matched as a substring, because computed entries carry version bounds, as in "libc6 (>=
    // 2.34)", and a package name may have a suffix, as in libqt6widgets6t64.
    EXPECT_TRUE(strDepends.contains(QLatin1String("libqt6widgets6"))) << strDepends.toStdString();
    EXPECT_TRUE(strDepends.contains(QLatin1String("libc6"))) << strDepends.toStdString();
    // A program linked against libftdi would bring it into Depends. Its absence there shows that
    // the library is optional; as a recommendation apt installs it by default but lets the user
    // remove it.
    EXPECT_FALSE(strDepends.contains(QLatin1String("libftdi"))) << strDepends.toStdString();
    EXPECT_TRUE(Field(QStringLiteral("Recommends")).contains(QLatin1String("libftdi1-2")));
}

TEST_F(PackageTest, HoldsProgramsDesktopFilesRuleAndDocumentation)
{
    const QStringList files = Files();
    // Only presence is checked, so a file missing from kInstalled does not fail here; the next
    // loop limits where such files may lie.
    for (const QString& strPath : kInstalled)
        EXPECT_TRUE(files.contains(strPath)) << strPath.toStdString();
    for (const QString& strPath : files) {
        EXPECT_TRUE(strPath.startsWith(QLatin1String("usr/"))) << strPath.toStdString();
        // udev does not look into the multiarch library folder.
        EXPECT_FALSE(strPath.contains(QRegularExpression(QStringLiteral("^usr/lib/[^/]+-linux-gnu/"))))
            << strPath.toStdString();
    }
    // The listing proves that the programs are there; the execute bit is read from the unpacked
    // copies, which get their modes from the package.
    const QString strRoot = Unpacked() + QStringLiteral("/root/usr/bin/");
    EXPECT_TRUE(QFileInfo(strRoot + QStringLiteral("kvpc")).isExecutable());
    EXPECT_TRUE(QFileInfo(strRoot + QStringLiteral("kvpc-cli")).isExecutable());
}

TEST_F(PackageTest, ScriptsRefreshCachesAndReloadUdevOnlyWhereTheToolsAre)
{
    // Both scripts are held to the same text, since caches and rules go stale on removal just as
    // they do on installation.
    for (const char* pszScript : {"postinst", "postrm"}) {
        const QString strPath = Unpacked() + QStringLiteral("/DEBIAN/") + QLatin1String(pszScript);
        // dpkg executes maintainer scripts directly, so they need the execute bit. A missing file
        // fails here too.
        ASSERT_TRUE(QFileInfo(strPath).isExecutable()) << pszScript;
        // sh -n parses a script without running it, so a syntax error shows up while this
        // machine's caches stay untouched.
        EXPECT_EQ(RunTool(QStringLiteral("sh"), {QStringLiteral("-n"), strPath}).nExit, 0) << pszScript;
        const QString strText = ReadText(strPath);
        // The guard is looked for literally, once per tool. A script that tests for a tool in
        // another way fails here even if it works.
        for (const char* pszTool : {"update-desktop-database", "update-mime-database", "gtk-update-icon-cache", "udevadm"})
            EXPECT_TRUE(strText.contains(QStringLiteral("command -v %1").arg(QLatin1String(pszTool))))
                << pszScript << " " << pszTool;
        EXPECT_TRUE(strText.contains(QLatin1String("udevadm control --reload-rules"))) << pszScript;
    }
    // Run with none of the tools on the path, the scripts still succeed.
    QProcessEnvironment env;
    // The folder doesn't exist, so each lookup of a tool by name fails. The environment holds
    // nothing but this PATH.
    env.insert(QStringLiteral("PATH"), QStringLiteral("/nonexistent"));
    // Found with the test's own PATH and passed as a full path, so that starting the shell doesn't
    // hinge on the PATH given to the scripts.
    const QString strSh = QStandardPaths::findExecutable(QStringLiteral("sh"));
    // "configure" and "remove" are the words dpkg itself passes to these scripts.
    EXPECT_EQ(RunTool(strSh, {Unpacked() + QStringLiteral("/DEBIAN/postinst"), QStringLiteral("configure")}, env).nExit, 0);
    EXPECT_EQ(RunTool(strSh, {Unpacked() + QStringLiteral("/DEBIAN/postrm"), QStringLiteral("remove")}, env).nExit, 0);
}

// What Debian's package checker says of the package: nothing.
TEST_F(PackageTest, LintianFindsNoErrorAndNoWarning)
{
    // Lintian is not needed for the build, so its absence skips the test instead of failing it.
    if (QStandardPaths::findExecutable(QStringLiteral("lintian")).isEmpty())
        GTEST_SKIP() << "lintian is not installed";
    // A limit of 0 lifts the cap on how often one tag is shown, so the failure message lists each
    // place.
    CRun r = RunTool(QStringLiteral("lintian"), {QStringLiteral("--tag-display-limit"), QStringLiteral("0"), s_strDeb});
    QStringList found;
    // Lintian starts errors with "E: " and warnings with "W: "; milder remarks such as "I: " are
    // let through.
    for (const QString& strLine : (r.strOut + r.strErr).split(QLatin1Char('\n')))
        if (strLine.startsWith(QLatin1String("E: ")) || strLine.startsWith(QLatin1String("W: ")))
            found << strLine;
    EXPECT_EQ(found, QStringList()) << found.join(QLatin1Char('\n')).toStdString();
    // Any other status, -1 after a crash among them, means that the run itself went wrong, and
    // then an empty list would prove nothing.
    EXPECT_TRUE(r.nExit == 0 || r.nExit == 1) << r.strErr.toStdString();
}

// The installed kvpc-cli finds the English translation beside it
// (<prefix>/share/kvpc/translations), with no variable pointing there.
TEST_F(PackageTest, InstalledProgramSpeaksEnglishFromItsOwnTranslation)
{
    // The output name RUN.cvt is relative, so a file written under it would land here and go away
    // with the folder.
    QTemporaryDir work;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The caller's environment may point at another translations folder, which would hide a wrong
    // path in the installed layout.
    env.remove(QStringLiteral("KVPC_TRANSLATIONS_DIR"));
    env.insert(QStringLiteral("KVPC_LANG"), QStringLiteral("en"));
    // The simulated device with empty=1 leads to a message whose wording depends on the language,
    // with no converter attached.
    const CRun r = RunTool(Unpacked() + QStringLiteral("/root/usr/bin/kvpc-cli"),
                           {QStringLiteral("readout"), QStringLiteral("--device"),
                            QStringLiteral("sim:KV7A,empty=1,virtual=1"), QStringLiteral("-o"), QStringLiteral("RUN.cvt")},
                           env, work.path());
    EXPECT_EQ(r.nExit, 1);
    EXPECT_TRUE(r.strErr.contains(QLatin1String("The logger has recorded no data."))) << r.strErr.toStdString();
}

TEST_F(PackageTest, CopyrightIsMachineReadableAndMetainfoValid)
{
    const QString strDoc = Unpacked() + QStringLiteral("/root/usr/share/doc/kvpc/");
    const QString strCopyright = ReadText(strDoc + QStringLiteral("copyright"));
    // The Format field has to open the file. The newlines around "Files: *" in the next check
    // demand a line of its own.
    EXPECT_TRUE(strCopyright.startsWith(
        QLatin1String("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n")));
    EXPECT_TRUE(strCopyright.contains(QLatin1String("\nFiles: *\n")));
    // The changelog is gzip'd without a time stamp: byte 4..7 of the header are 0.
    QFile changelog(strDoc + QStringLiteral("changelog.gz"));
    ASSERT_TRUE(changelog.open(QIODevice::ReadOnly));
    // Eight bytes cover what is checked: the gzip magic in bytes 0 and 1, the method, the flags,
    // and the time in bytes 4 to 7.
    const QByteArray gz = changelog.read(8);
    ASSERT_EQ(gz.size(), 8);
    EXPECT_EQ(gz.left(2), QByteArray("\x1f\x8b", 2));
    // A stamp would change with each build, while a zero time keeps the header the same for the
    // same changelog.
    EXPECT_EQ(gz.mid(4, 4), QByteArray(4, '\0'));
    // The maintainer is an address mail can reach, not this machine.
    EXPECT_FALSE(Field(QStringLiteral("Maintainer")).contains(QLatin1String("localhost")));
    // Holds for the short summary and each line of the long text; the blank that starts a
    // continuation line counts toward the 80.
    for (const QString& strLine : Field(QStringLiteral("Description")).split(QLatin1Char('\n')))
        EXPECT_LE(strLine.size(), 80) << strLine.toStdString();

    const QString strMeta = Unpacked() + QStringLiteral("/root/usr/share/metainfo/org.kvpc.kvpc.metainfo.xml");
    const QString strText = ReadText(strMeta);
    // Ties the metainfo to the installed file name kvpc.desktop, so renaming one without the other
    // fails here.
    EXPECT_TRUE(strText.contains(QLatin1String("<launchable type=\"desktop-id\">kvpc.desktop</launchable>")));
    EXPECT_TRUE(strText.contains(QLatin1String("<screenshot type=\"default\">")));
    // The checks above have been made by now; without appstreamcli just the validation is left
    // out.
    if (QStandardPaths::findExecutable(QStringLiteral("appstreamcli")).isEmpty())
        GTEST_SKIP() << "appstreamcli is not installed";
    // --no-net keeps the validator from fetching links, so the test works offline, and --pedantic
    // adds its mildest remarks.
    CRun r = RunTool(QStringLiteral("appstreamcli"),
                     {QStringLiteral("validate"), QStringLiteral("--pedantic"), QStringLiteral("--no-net"), strMeta});
    EXPECT_EQ(r.nExit, 0) << r.strOut.toStdString() << r.strErr.toStdString();
    // An exit code of 0 still allows remarks, so the output is searched too. MultilineOption lets
    // ^ match at each line start and not just at the beginning of the output.
    EXPECT_FALSE(r.strOut.contains(QRegularExpression(QStringLiteral("^[EWIP]: "), QRegularExpression::MultilineOption)))
        << r.strOut.toStdString();
}

// The programs are linked with the distribution's hardening: read-only
// relocations bound at start, fortified library calls.
TEST(Hardening, ProgramsAreLinkedWithRelroBindNowAndFortify)
{
    if (QStandardPaths::findExecutable(QStringLiteral("readelf")).isEmpty())
        GTEST_SKIP() << "readelf is not installed";
    for (const char* pszProgram : {"kvpc", "kvpc-cli"}) {
        // Read from the build folder, so this test needs no package and stands outside the
        // fixture.
        const QString strPath = Env("KVPC_BUILD_DIR") + QLatin1Char('/') + QLatin1String(pszProgram);
        // A program that was not built is passed over, so a partial build is checked for what it
        // has.
        if (!QFileInfo::exists(strPath))
            continue;
        // Depending on the linker, immediate binding appears as an entry of its own or as a flag
        // within FLAGS, and either counts. -W keeps long lines whole, which the .* in the pattern
        // needs.
        const QString strDynamic = RunTool(QStringLiteral("readelf"), {QStringLiteral("-dW"), strPath}).strOut;
        EXPECT_TRUE(strDynamic.contains(QRegularExpression(QStringLiteral("\\(FLAGS\\).*BIND_NOW|\\(BIND_NOW\\)"))))
            << pszProgram;
        // RELRO alone leaves function addresses that are bound on first call writable, which is
        // why BIND_NOW is demanded along with it.
        EXPECT_TRUE(RunTool(QStringLiteral("readelf"), {QStringLiteral("-lW"), strPath}).strOut.contains(QLatin1String("GNU_RELRO")))
            << pszProgram;
        // Fortified calls import checked entries such as __memcpy_chk, and one of them is enough
        // here. The compiler makes them only with optimisation on, so a plain debug build has
        // none.
        EXPECT_TRUE(RunTool(QStringLiteral("readelf"), {QStringLiteral("--dyn-syms"), QStringLiteral("-W"), strPath})
                        .strOut.contains(QRegularExpression(QStringLiteral("__\\w+_chk"))))
            << pszProgram;
    }
}

// The rule gives every converter the ftdi backend searches to the seated
// user, as a tty and as a USB device, whatever its serial number.
TEST_F(PackageTest, UdevRuleMatchesTheConvertersOfTheFtdiBackend)
{
    const QString strRule = ReadText(Unpacked() + QStringLiteral("/root/usr/lib/udev/rules.d/60-kvpc.rules"));
    // A missing file reads as empty, and the loop below would then have no rule to check.
    ASSERT_FALSE(strRule.isEmpty());
    QSet<QString> products;
    // Written the way sysfs shows ids, as four lower-case hex digits: 0x403 becomes "0403". The
    // numbers come from the backend's own constants, so a product added there but not to the rule
    // fails here.
    for (int n : kFtdiProductIds)
        products.insert(QStringLiteral("%1").arg(n, 4, 16, QLatin1Char('0')));
    const QString strVendor = QStringLiteral("%1").arg(kFtdiVendorId, 4, 16, QLatin1Char('0'));
    int bUsb = 0, bTty = 0;
    for (const QString& strLine : strRule.split(QLatin1Char('\n'))) {
        const QString s = strLine.trimmed();
        // Each remaining line is held to all the checks below, so a rule without ids, or one
        // continued over two lines with a backslash, fails.
        if (s.isEmpty() || s.startsWith(QLatin1Char('#')))
            continue;
        // The uaccess tag is what lets the seated user in. A GROUP would tie access to membership
        // instead, and a serial match would shut out other converters of the same model.
        EXPECT_TRUE(s.contains(QLatin1String("TAG+=\"uaccess\""))) << s.toStdString();
        EXPECT_FALSE(s.contains(QLatin1String("serial"))) << s.toStdString();
        EXPECT_FALSE(s.contains(QLatin1String("GROUP"))) << s.toStdString();
        static const QRegularExpression reProduct(QStringLiteral("ATTRS?\\{idProduct\\}==\"([^\"]*)\""));
        static const QRegularExpression reVendor(QStringLiteral("ATTRS?\\{idVendor\\}==\"([^\"]*)\""));
        const QRegularExpressionMatch mProduct = reProduct.match(s);
        const QRegularExpressionMatch mVendor = reVendor.match(s);
        // Fatal, because without a match the captures used below would be empty.
        ASSERT_TRUE(mProduct.hasMatch() && mVendor.hasMatch()) << s.toStdString();
        EXPECT_EQ(mVendor.captured(1), strVendor);
        const QStringList listed = mProduct.captured(1).split(QLatin1Char('|'));
        // The | separates alternatives: "6001|6015" gives two entries. Compared as sets, their
        // order is free, but a missing or surplus product fails.
        EXPECT_EQ(QSet<QString>(listed.begin(), listed.end()), products) << s.toStdString();
        // ATTR looks at the device itself, which carries the ids here. A tty node has them on the
        // USB device above it, so its rule needs ATTRS, which searches the parents as well.
        if (s.contains(QLatin1String("SUBSYSTEM==\"usb\"")) && s.contains(QLatin1String("ENV{DEVTYPE}==\"usb_device\"")) &&
            s.contains(QLatin1String("ATTR{idVendor}")))
            bUsb = 1;
        if (s.contains(QLatin1String("SUBSYSTEM==\"tty\"")) && s.contains(QLatin1String("ATTRS{idVendor}")))
            bTty = 1;
    }
    EXPECT_TRUE(bUsb) << "no rule for the USB device";
    EXPECT_TRUE(bTty) << "no rule for the tty node";
}

TEST(DesktopFiles, EntryAndMimeTypeAreValidAndAgree)
{
    const QString strSource = Env("KVPC_SOURCE_DIR");
    const QString strDesktop = strSource + QStringLiteral("/data/kvpc.desktop");
    const QString strMime = strSource + QStringLiteral("/data/kvpc-dataset.xml");
    const QString strEntry = ReadText(strDesktop);
    const QString strType = ReadText(strMime);
    // The type's name is taken from the MIME file and then looked for in the desktop entry, so the
    // two can't drift apart.
    static const QRegularExpression reType(QStringLiteral("<mime-type type=\"([^\"]+)\""));
    const QString strMimeType = reType.match(strType).captured(1);
    ASSERT_FALSE(strMimeType.isEmpty());
    EXPECT_TRUE(strType.contains(QLatin1String("<glob pattern=\"*.cvt\"/>")));
    EXPECT_TRUE(strType.contains(QLatin1String("<comment>KV DataFile</comment>")));
    EXPECT_TRUE(strEntry.contains(QStringLiteral("\nMimeType=%1;").arg(strMimeType)));
    // A double-clicked file reaches the program as its argument.
    EXPECT_TRUE(strEntry.contains(QRegularExpression(QStringLiteral("\nExec=kvpc %[fF]\n"))));
    // Found by what it does, and named in Japanese on a Japanese desktop.
    for (const char* pszKey : {"\nKeywords=", "\nName[ja]=", "\nComment[ja]="})
        EXPECT_TRUE(strEntry.contains(QLatin1String(pszKey))) << pszKey;
    // A plain condition and not a skip, since a skip would end the test before the desktop entry
    // is validated.
    if (!QStandardPaths::findExecutable(QStringLiteral("xmllint")).isEmpty()) {
        CRun r = RunTool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), strMime});
        EXPECT_EQ(r.nExit, 0) << r.strErr.toStdString();
    }
    if (QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate")).isEmpty())
        GTEST_SKIP() << "desktop-file-validate is not installed";
    CRun r = RunTool(QStringLiteral("desktop-file-validate"), {strDesktop});
    EXPECT_EQ(r.nExit, 0) << r.strOut.toStdString() << r.strErr.toStdString();
    // The validator may print hints and still exit with 0, so silence is demanded too.
    EXPECT_EQ(r.strOut.trimmed(), QString()) << r.strOut.toStdString();
}

// A set's time file is known by its header too, whatever its name: the MIME
// type's magic, read by Qt from a data folder holding only our type.
TEST(DesktopFiles, MimeMagicKnowsTheTimeFileHeader)
{
    QTemporaryDir data;
    // The shared MIME database keeps its source files in mime/packages below a data folder.
    ASSERT_TRUE(QDir(data.path()).mkpath(QStringLiteral("mime/packages")));
    ASSERT_TRUE(QFile::copy(Env("KVPC_SOURCE_DIR") + QStringLiteral("/data/kvpc-dataset.xml"),
                            data.filePath(QStringLiteral("mime/packages/kvpc-dataset.xml"))));
    // Set before the database object is made, so types installed on this machine can't answer
    // instead. Both variables stay set for the rest of the process.
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    qputenv("XDG_DATA_DIRS", data.path().toUtf8());
    struct CCase {
        const char* pszName;
        QByteArray header;
        bool bSet;
    };
    // No name ends in .cvt, so the glob can't cause a match. The KV-9 row differs from the KV-7
    // one in a single digit, so matching the words around it is not enough.
    const CCase cases[] = {
        {"run-renamed.bak", QByteArray("KV-7 Channel_t"), true},
        {"kv2.dat", QByteArray("KV-2 Channel_t"), true},
        {"kv5.dat", QByteArray("KV-5 Channel_1"), true},
        {"other.dat", QByteArray("KV-9 Channel_t"), false},
        {"notes.txt", QByteArray("plain text, no set"), false},
    };
    QMimeDatabase db;
    for (const CCase& c : cases) {
        QFile f(data.filePath(QLatin1String(c.pszName)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Pads each file to 256 bytes; "KV-7 Channel_t" has 14, so 242 blanks follow.
        f.write(c.header + QByteArray(256 - c.header.size(), ' '));
        f.close();
        // MatchContent judges by the bytes alone and ignores the name.
        const QString strType = db.mimeTypeForFile(f.fileName(), QMimeDatabase::MatchContent).name();
        EXPECT_EQ(strType == QLatin1String("application/x-kvpc-dataset"), c.bSet) << c.pszName << " " << strType.toStdString();
    }
}

TEST(Install, HonoursPrefixAndDestdir)
{
    QTemporaryDir dir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // DESTDIR goes in front of the prefix, so /opt/kv/bin/kvpc is written below the temporary
    // folder and the real /opt is left alone.
    env.insert(QStringLiteral("DESTDIR"), dir.path());
    CRun r = RunTool(QStringLiteral("cmake"),
                 {QStringLiteral("--install"), Env("KVPC_BUILD_DIR"), QStringLiteral("--prefix"), QStringLiteral("/opt/kv")},
                 env);
    ASSERT_EQ(r.nExit, 0) << r.strOut.toStdString() << r.strErr.toStdString();
    for (QString strPath : kInstalled) {
        // "usr/bin/kvpc" becomes "opt/kv/bin/kvpc". The loop variable is a copy, so kInstalled
        // keeps its paths.
        strPath.replace(0, 3, QStringLiteral("opt/kv"));
        EXPECT_TRUE(QFileInfo::exists(dir.filePath(strPath))) << strPath.toStdString();
    }
    // The installed kvpc-cli finds its drawing helper: print answers for
    // itself (a usage error about the missing set), not about the helper.
    CRun print = RunTool(dir.filePath(QStringLiteral("opt/kv/bin/kvpc-cli")), {QStringLiteral("print")});
    EXPECT_EQ(print.nExit, 2) << print.strErr.toStdString();
    EXPECT_TRUE(print.strErr.startsWith(QStringLiteral("kvpc-cli: print: give one data set"))) << print.strErr.toStdString();
}

// The user-only install: no rule, everything under the user's home.
TEST(Install, DesktopIntegrationForOneUser)
{
    QTemporaryDir home;
    const QString strSource = Env("KVPC_SOURCE_DIR");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    // This variable would take the place of ~/.local/share, and the MIME test sets it in this same
    // process.
    env.remove(QStringLiteral("XDG_DATA_HOME"));
    // Relative to the source folder, which is also the script's working directory: /src and
    // /src/build give "build".
    env.insert(QStringLiteral("BUILD"), QDir(strSource).relativeFilePath(Env("KVPC_BUILD_DIR")));
    CRun r = RunTool(QStringLiteral("bash"), {strSource + QStringLiteral("/scripts/install-desktop")}, env, strSource);
    ASSERT_EQ(r.nExit, 0) << r.strOut.toStdString() << r.strErr.toStdString();
    const QString strShare = home.filePath(QStringLiteral(".local/share/"));
    const QString strEntry = ReadText(strShare + QStringLiteral("applications/kvpc.desktop"));
    const QString strLink = home.filePath(QStringLiteral(".local/bin/kvpc"));
    // arg() fills in %1 and leaves %f alone, which is the desktop entry's own mark for the opened
    // file.
    EXPECT_TRUE(strEntry.contains(QStringLiteral("\nExec=%1 %f\n").arg(strLink))) << strEntry.toStdString();
    // Both sides are resolved, so the comparison holds even when the build folder is itself
    // reached through a link.
    EXPECT_EQ(QFileInfo(strLink).canonicalFilePath(), QFileInfo(Env("KVPC_BUILD_DIR") + QStringLiteral("/kvpc")).canonicalFilePath());
    EXPECT_TRUE(QFileInfo::exists(strShare + QStringLiteral("mime/packages/kvpc-dataset.xml")));
    EXPECT_TRUE(QFileInfo::exists(strShare + QStringLiteral("icons/hicolor/scalable/apps/kvpc.svg")));
    EXPECT_TRUE(QFileInfo::exists(strShare + QStringLiteral("icons/hicolor/48x48/apps/kvpc.png")));
    // udev doesn't read rules from a home folder, so one placed there would have no effect.
    EXPECT_FALSE(QFileInfo::exists(home.filePath(QStringLiteral(".local/lib/udev"))));
}

}  // namespace
