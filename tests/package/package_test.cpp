// The installed files and the Debian package, checked from what the build
// makes: the package is built into a temporary folder with cpack and read
// back with dpkg-deb; make install and install-desktop run into temporary
// roots.
#include "platform/ftdi_driver.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

QString Env(const char* pszName)
{
    return qEnvironmentVariable(pszName);
}

struct CRun {
    int nExit = -1;
    QString strOut;
    QString strErr;
};

CRun RunTool(const QString& strProgram, const QStringList& args,
         const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(),
         const QString& strDir = QString())
{
    QProcess p;
    p.setProcessEnvironment(env);
    if (!strDir.isEmpty())
        p.setWorkingDirectory(strDir);
    p.start(strProgram, args);
    CRun r;
    if (!p.waitForStarted(10000)) {
        r.strErr = strProgram + QStringLiteral(" did not start");
        return r;
    }
    p.waitForFinished(120000);
    r.nExit = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.strOut = QString::fromUtf8(p.readAllStandardOutput());
    r.strErr = QString::fromUtf8(p.readAllStandardError());
    return r;
}

QString ReadText(const QString& strPath)
{
    QFile f(strPath);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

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
};

class PackageTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_pDir = new QTemporaryDir();
        CRun r = RunTool(QStringLiteral("cpack"), {QStringLiteral("-B"), s_pDir->path()},
                     QProcessEnvironment::systemEnvironment(), Env("KVPC_BUILD_DIR"));
        s_strCpackLog = r.strOut + r.strErr;
        const QStringList debs = QDir(s_pDir->path()).entryList({QStringLiteral("*.deb")}, QDir::Files);
        if (r.nExit == 0 && debs.size() == 1)
            s_strDeb = s_pDir->filePath(debs.first());
    }
    static void TearDownTestSuite()
    {
        delete s_pDir;
        s_pDir = nullptr;
    }
    void SetUp() override
    {
        ASSERT_FALSE(s_strDeb.isEmpty()) << s_strCpackLog.toStdString();
    }
    // The package's file list as paths without the leading "./".
    static QStringList Files()
    {
        CRun r = RunTool(QStringLiteral("dpkg-deb"), {QStringLiteral("-c"), s_strDeb});
        QStringList files;
        for (const QString& strLine : r.strOut.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            QString strPath = strLine.section(QLatin1Char(' '), -1);
            if (strPath.startsWith(QLatin1String("./")))
                strPath = strPath.mid(2);
            if (!strPath.isEmpty() && !strPath.endsWith(QLatin1Char('/')))
                files << strPath;
        }
        return files;
    }
    static QString Field(const QString& strName)
    {
        return RunTool(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), s_strDeb, strName}).strOut.trimmed();
    }
    // The package unpacked into a folder of its own (data and control).
    static QString Unpacked()
    {
        static QTemporaryDir dir;
        static int bDone = 0;
        if (!bDone) {
            RunTool(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), s_strDeb, dir.filePath(QStringLiteral("root"))});
            RunTool(QStringLiteral("dpkg-deb"), {QStringLiteral("-e"), s_strDeb, dir.filePath(QStringLiteral("DEBIAN"))});
            bDone = 1;
        }
        return dir.path();
    }

    static QTemporaryDir* s_pDir;
    static QString s_strDeb;
    static QString s_strCpackLog;
};
QTemporaryDir* PackageTest::s_pDir = nullptr;
QString PackageTest::s_strDeb;
QString PackageTest::s_strCpackLog;

TEST_F(PackageTest, NamedByVersionAndArchitectureWithComputedDependencies)
{
    const QString strArch = RunTool(QStringLiteral("dpkg"), {QStringLiteral("--print-architecture")}).strOut.trimmed();
    EXPECT_EQ(QFileInfo(s_strDeb).fileName(),
              QStringLiteral("kvpc_%1_%2.deb").arg(Field(QStringLiteral("Version")), strArch));
    EXPECT_EQ(Field(QStringLiteral("Package")), QStringLiteral("kvpc"));
    const QString strDepends = Field(QStringLiteral("Depends"));
    EXPECT_TRUE(strDepends.contains(QLatin1String("fonts-ipafont-gothic"))) << strDepends.toStdString();
    // From the binaries, not a hand-kept list.
    EXPECT_TRUE(strDepends.contains(QLatin1String("libqt6core6"))) << strDepends.toStdString();
    EXPECT_TRUE(strDepends.contains(QLatin1String("libqt6widgets6"))) << strDepends.toStdString();
    EXPECT_TRUE(strDepends.contains(QLatin1String("libc6"))) << strDepends.toStdString();
    EXPECT_FALSE(strDepends.contains(QLatin1String("libftdi"))) << strDepends.toStdString();
    EXPECT_TRUE(Field(QStringLiteral("Recommends")).contains(QLatin1String("libftdi1-2")));
}

TEST_F(PackageTest, HoldsProgramsDesktopFilesRuleAndDocumentation)
{
    const QStringList files = Files();
    for (const QString& strPath : kInstalled)
        EXPECT_TRUE(files.contains(strPath)) << strPath.toStdString();
    for (const QString& strPath : files) {
        EXPECT_TRUE(strPath.startsWith(QLatin1String("usr/"))) << strPath.toStdString();
        // udev does not look into the multiarch library folder.
        EXPECT_FALSE(strPath.contains(QRegularExpression(QStringLiteral("^usr/lib/[^/]+-linux-gnu/"))))
            << strPath.toStdString();
    }
    const QString strRoot = Unpacked() + QStringLiteral("/root/usr/bin/");
    EXPECT_TRUE(QFileInfo(strRoot + QStringLiteral("kvpc")).isExecutable());
    EXPECT_TRUE(QFileInfo(strRoot + QStringLiteral("kvpc-cli")).isExecutable());
}

TEST_F(PackageTest, ScriptsRefreshCachesAndReloadUdevOnlyWhereTheToolsAre)
{
    for (const char* pszScript : {"postinst", "postrm"}) {
        const QString strPath = Unpacked() + QStringLiteral("/DEBIAN/") + QLatin1String(pszScript);
        ASSERT_TRUE(QFileInfo(strPath).isExecutable()) << pszScript;
        EXPECT_EQ(RunTool(QStringLiteral("sh"), {QStringLiteral("-n"), strPath}).nExit, 0) << pszScript;
        const QString strText = ReadText(strPath);
        for (const char* pszTool : {"update-desktop-database", "update-mime-database", "gtk-update-icon-cache", "udevadm"})
            EXPECT_TRUE(strText.contains(QStringLiteral("command -v %1").arg(QLatin1String(pszTool))))
                << pszScript << " " << pszTool;
        EXPECT_TRUE(strText.contains(QLatin1String("udevadm control --reload-rules"))) << pszScript;
    }
    // Run with none of the tools on the path, the scripts still succeed.
    QProcessEnvironment env;
    env.insert(QStringLiteral("PATH"), QStringLiteral("/nonexistent"));
    const QString strSh = QStandardPaths::findExecutable(QStringLiteral("sh"));
    EXPECT_EQ(RunTool(strSh, {Unpacked() + QStringLiteral("/DEBIAN/postinst"), QStringLiteral("configure")}, env).nExit, 0);
    EXPECT_EQ(RunTool(strSh, {Unpacked() + QStringLiteral("/DEBIAN/postrm"), QStringLiteral("remove")}, env).nExit, 0);
}

// The rule gives every converter the ftdi backend searches to the seated
// user, as a tty and as a USB device, whatever its serial number.
TEST_F(PackageTest, UdevRuleMatchesTheConvertersOfTheFtdiBackend)
{
    const QString strRule = ReadText(Unpacked() + QStringLiteral("/root/usr/lib/udev/rules.d/60-kvpc.rules"));
    ASSERT_FALSE(strRule.isEmpty());
    QSet<QString> products;
    for (int n : kFtdiProductIds)
        products.insert(QStringLiteral("%1").arg(n, 4, 16, QLatin1Char('0')));
    const QString strVendor = QStringLiteral("%1").arg(kFtdiVendorId, 4, 16, QLatin1Char('0'));
    int bUsb = 0, bTty = 0;
    for (const QString& strLine : strRule.split(QLatin1Char('\n'))) {
        const QString s = strLine.trimmed();
        if (s.isEmpty() || s.startsWith(QLatin1Char('#')))
            continue;
        EXPECT_TRUE(s.contains(QLatin1String("TAG+=\"uaccess\""))) << s.toStdString();
        EXPECT_FALSE(s.contains(QLatin1String("serial"))) << s.toStdString();
        EXPECT_FALSE(s.contains(QLatin1String("GROUP"))) << s.toStdString();
        static const QRegularExpression reProduct(QStringLiteral("ATTRS?\\{idProduct\\}==\"([^\"]*)\""));
        static const QRegularExpression reVendor(QStringLiteral("ATTRS?\\{idVendor\\}==\"([^\"]*)\""));
        const QRegularExpressionMatch mProduct = reProduct.match(s);
        const QRegularExpressionMatch mVendor = reVendor.match(s);
        ASSERT_TRUE(mProduct.hasMatch() && mVendor.hasMatch()) << s.toStdString();
        EXPECT_EQ(mVendor.captured(1), strVendor);
        const QStringList listed = mProduct.captured(1).split(QLatin1Char('|'));
        EXPECT_EQ(QSet<QString>(listed.begin(), listed.end()), products) << s.toStdString();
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
    static const QRegularExpression reType(QStringLiteral("<mime-type type=\"([^\"]+)\""));
    const QString strMimeType = reType.match(strType).captured(1);
    ASSERT_FALSE(strMimeType.isEmpty());
    EXPECT_TRUE(strType.contains(QLatin1String("<glob pattern=\"*.cvt\"/>")));
    EXPECT_TRUE(strType.contains(QLatin1String("<comment>KV DataFile</comment>")));
    EXPECT_TRUE(strEntry.contains(QStringLiteral("\nMimeType=%1;").arg(strMimeType)));
    // A double-clicked file reaches the program as its argument.
    EXPECT_TRUE(strEntry.contains(QRegularExpression(QStringLiteral("\nExec=kvpc %[fF]\n"))));
    if (!QStandardPaths::findExecutable(QStringLiteral("xmllint")).isEmpty()) {
        CRun r = RunTool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), strMime});
        EXPECT_EQ(r.nExit, 0) << r.strErr.toStdString();
    }
    if (QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate")).isEmpty())
        GTEST_SKIP() << "desktop-file-validate is not installed";
    CRun r = RunTool(QStringLiteral("desktop-file-validate"), {strDesktop});
    EXPECT_EQ(r.nExit, 0) << r.strOut.toStdString() << r.strErr.toStdString();
    EXPECT_EQ(r.strOut.trimmed(), QString()) << r.strOut.toStdString();
}

TEST(Install, HonoursPrefixAndDestdir)
{
    QTemporaryDir dir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DESTDIR"), dir.path());
    CRun r = RunTool(QStringLiteral("cmake"),
                 {QStringLiteral("--install"), Env("KVPC_BUILD_DIR"), QStringLiteral("--prefix"), QStringLiteral("/opt/kv")},
                 env);
    ASSERT_EQ(r.nExit, 0) << r.strOut.toStdString() << r.strErr.toStdString();
    for (QString strPath : kInstalled) {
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
    env.remove(QStringLiteral("XDG_DATA_HOME"));
    env.insert(QStringLiteral("BUILD"), QDir(strSource).relativeFilePath(Env("KVPC_BUILD_DIR")));
    CRun r = RunTool(QStringLiteral("bash"), {strSource + QStringLiteral("/scripts/install-desktop")}, env, strSource);
    ASSERT_EQ(r.nExit, 0) << r.strOut.toStdString() << r.strErr.toStdString();
    const QString strShare = home.filePath(QStringLiteral(".local/share/"));
    const QString strEntry = ReadText(strShare + QStringLiteral("applications/kvpc.desktop"));
    const QString strLink = home.filePath(QStringLiteral(".local/bin/kvpc"));
    EXPECT_TRUE(strEntry.contains(QStringLiteral("\nExec=%1 %f\n").arg(strLink))) << strEntry.toStdString();
    EXPECT_EQ(QFileInfo(strLink).canonicalFilePath(), QFileInfo(Env("KVPC_BUILD_DIR") + QStringLiteral("/kvpc")).canonicalFilePath());
    EXPECT_TRUE(QFileInfo::exists(strShare + QStringLiteral("mime/packages/kvpc-dataset.xml")));
    EXPECT_TRUE(QFileInfo::exists(strShare + QStringLiteral("icons/hicolor/scalable/apps/kvpc.svg")));
    EXPECT_TRUE(QFileInfo::exists(strShare + QStringLiteral("icons/hicolor/48x48/apps/kvpc.png")));
    EXPECT_FALSE(QFileInfo::exists(home.filePath(QStringLiteral(".local/lib/udev"))));
}

}  // namespace
