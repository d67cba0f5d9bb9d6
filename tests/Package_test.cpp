// The Debian package that `make deb` built: its files pass Debian's and freedesktop's
// checks, its dependencies name every library the program links, and, installed with
// dpkg into a root of its own, the game starts as an ordinary user, plays a round and
// keeps that user's files in their own data folder.
#include "RunTool.h"
#include "TestSupport.h"
#include "XRound.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#ifndef KVR_DEB_DIR
#error "KVR_DEB_DIR names the folder where make deb leaves the package"
#endif
#ifndef KVR_INSTALLED_ROOT
#error "KVR_INSTALLED_ROOT names the script that installs the package into a root of its own"
#endif

namespace {

const QString AppId = "io.github.kivora.Kivora";

QByteArray ReadAll(const QString& Path)
{
    QFile file(Path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The one package of this version that make deb left.
QString PackagePath()
{
    const QStringList found = QDir(KVR_DEB_DIR).entryList({"kivora_*_*.deb"}, QDir::Files);
    return found.size() == 1 ? QString(KVR_DEB_DIR) + "/" + found.front() : QString();
}

// Width and height from a PNG file's header chunk.
QSize PngSize(const QString& Path)
{
    const Bytes png = ReadFileBytes(Path.toStdString());
    if (png.size() < 24 || png[1] != 'P' || png[2] != 'N' || png[3] != 'G')
        return {};
    auto big = [&](size_t at) { return int(png[at]) << 24 | int(png[at + 1]) << 16 | int(png[at + 2]) << 8 | int(png[at + 3]); };
    return {big(16), big(20)};
}

// The package that holds a library file: dpkg knows it by one of its names, the one
// given, its real path, or that path with or without the /usr of a merged /usr.
QString OwnerOf(const QString& Path)
{
    const QString real = QFileInfo(Path).canonicalFilePath();
    const QString other = real.startsWith("/usr/") ? real.mid(4) : "/usr" + real;
    for (const QString& name : {Path, real, other}) {
        const TRun search = RunTool("dpkg", {"-S", name});
        if (search.ExitCode == 0)
            return search.Output.section(':', 0, 0);
    }
    return "(no package)";
}

// Waits for Find to give the installed game's main window. When the script ends first (it
// could not make its root, or the package did not install), gives "" at once and sets
// Problem to its exit code and standard error, instead of waiting the whole time.
QString WaitForWindowOrEnd(QProcess& Script, const std::function<QString()>& Find, int TimeoutMs, QString& Problem)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < TimeoutMs) {
        if (const QString window = Find(); !window.isEmpty())
            return window;
        if (Script.state() == QProcess::NotRunning || Script.waitForFinished(100)) {
            Problem = QString("the script ended with exit code %1 before the game showed its window: %2")
                          .arg(Script.exitCode())
                          .arg(QString::fromLocal8Bit(Script.readAllStandardError()).trimmed());
            return {};
        }
    }
    Problem = "the installed game showed no main window";
    return {};
}

// Where the package keeps its private libraries: /usr/lib/<multiarch>/kivora.
QString ModuleFolder()
{
    return "/usr/lib/" + RunTool("dpkg-architecture", {"-qDEB_HOST_MULTIARCH"}).Output.trimmed() + "/kivora";
}

class Package : public ::testing::Test {
protected:
    void SetUp() override
    {
        Deb = PackagePath();
        ASSERT_FALSE(Deb.isEmpty()) << "no package in " KVR_DEB_DIR ": `make deb` builds it (`make test` does first)";
    }
    QString Deb;
};

} // namespace

TEST_F(Package, LintianFindsNothingToSay)
{
    const TRun lintian = RunTool("lintian", {"--fail-on", "error,warning", Deb});
    EXPECT_EQ(lintian.ExitCode, 0) << lintian.Output.toStdString();
    EXPECT_FALSE(lintian.Output.contains(QRegularExpression("^[EW]: ", QRegularExpression::MultilineOption)))
        << lintian.Output.toStdString();
}

TEST_F(Package, HoldsEachFileWhereTheDesktopAndTheGameFindIt)
{
    QTemporaryDir tree;
    ASSERT_EQ(RunTool("dpkg-deb", {"-x", Deb, tree.path()}).ExitCode, 0);
    const QString usr = tree.path() + "/usr";

    EXPECT_TRUE(QFileInfo(usr + "/games/kvrgame").isExecutable());
    EXPECT_TRUE(QFileInfo::exists(usr + "/share/man/man6/kvrgame.6.gz"));
    // The help pages where the program looks for them: ../share/kivora from its own folder.
    for (const char* page : {"kvrgame.html", "kvrgame-en.html"})
        EXPECT_EQ(ReadFileBytes((usr + "/share/kivora/" + page).toStdString()),
                  ReadFileBytes(KVR_SOURCE_DIR "/data/" + std::string(page)))
            << page;

    const QString entry = usr + "/share/applications/" + AppId + ".desktop";
    const TRun desktop = RunTool("desktop-file-validate", {entry});
    EXPECT_EQ(desktop.ExitCode, 0);
    EXPECT_EQ(desktop.Output, "") << desktop.Output.toStdString();
    const QString entryText = QString::fromUtf8(ReadAll(entry));
    EXPECT_TRUE(entryText.contains("\nExec=/usr/games/kvrgame\n")) << entryText.toStdString();
    EXPECT_TRUE(entryText.contains("\nIcon=" + AppId + "\n"));

    const QString metainfo = usr + "/share/metainfo/" + AppId + ".metainfo.xml";
    const TRun appstream = RunTool("appstreamcli", {"validate", "--no-net", "--explain", metainfo});
    EXPECT_EQ(appstream.ExitCode, 0) << appstream.Output.toStdString();
    const QString component = QString::fromUtf8(ReadAll(metainfo));
    EXPECT_TRUE(component.contains("<id>" + AppId + "</id>"));
    EXPECT_TRUE(component.contains("<launchable type=\"desktop-id\">" + AppId + ".desktop</launchable>"));
    EXPECT_TRUE(component.contains("<project_license>GPL-3.0-or-later</project_license>"));

    const QString icons = usr + "/share/icons/hicolor/";
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        EXPECT_EQ(PngSize(icons + QString("%1x%1/apps/").arg(size) + AppId + ".png"), QSize(size, size)) << size;
    EXPECT_EQ(ReadFileBytes((icons + "scalable/apps/" + AppId + ".svg").toStdString()),
              ReadFileBytes(KVR_SOURCE_DIR "/data/kivora.svg"));

    // The charts module in a private library folder, where the program looks for it.
    EXPECT_TRUE(QFileInfo::exists(tree.path() + ModuleFolder() + "/kvrcharts.so")) << ModuleFolder().toStdString();

    // Nothing the program would write beside itself, and the licence in the copyright file.
    EXPECT_EQ(QDir(usr + "/games").entryList(QDir::Files), QStringList{"kvrgame"});
    EXPECT_TRUE(QString::fromUtf8(ReadAll(usr + "/share/doc/kivora/copyright")).contains("License: GPL-3.0-or-later"));
}

TEST_F(Package, DependsOnThePackageOfEveryLibraryTheProgramLinks)
{
    QTemporaryDir tree;
    ASSERT_EQ(RunTool("dpkg-deb", {"-x", Deb, tree.path()}).ExitCode, 0);
    const QString depends = RunTool("dpkg-deb", {"-f", Deb, "Depends"}).Output;
    QStringList named;
    for (const QString& alternative : depends.split(QRegularExpression("[,|]")))
        named << alternative.trimmed().section(' ', 0, 0).section(':', 0, 0);

    // The libraries named in the program and in its charts module, where this machine has them.
    const QRegularExpression needed(R"(\(NEEDED\).*\[(.+)\])");
    for (const QString& binary : {tree.path() + "/usr/games/kvrgame", tree.path() + ModuleFolder() + "/kvrcharts.so"}) {
        const QString dynamic = RunTool("readelf", {"-d", binary}).Output;
        const QString resolved = RunTool("ldd", {binary}).Output;
        int checked = 0;
        for (auto match = needed.globalMatch(dynamic); match.hasNext();) {
            const QString library = match.next().captured(1);
            const QRegularExpression where(QRegularExpression::escape(library) + R"( => (\S+))");
            // The dynamic loader, which threads' storage brings in, is listed by its path alone.
            const QRegularExpression loader(R"((/\S*/)" + QRegularExpression::escape(library) + R"() \()");
            QString path = where.match(resolved).captured(1);
            if (path.isEmpty())
                path = loader.match(resolved).captured(1);
            ASSERT_FALSE(path.isEmpty()) << library.toStdString();
            const QString owner = OwnerOf(path);
            EXPECT_TRUE(named.contains(owner)) << library.toStdString() << " comes from " << owner.toStdString()
                                               << ", which Depends does not name: " << depends.toStdString();
            ++checked;
        }
        // Qt's widgets, core and the C++ library at least
        EXPECT_GE(checked, 3) << binary.toStdString() << dynamic.toStdString();
    }
}

// Where the root cannot be made, the script ends at once and the wait for the window ends
// with the script's reason, not after the window's whole time. Here the root's folder
// cannot be made (it would lie under a regular file), which needs no package and no root.
TEST(InstalledRoot, EndsAtOnceWithTheReasonWhenItCannotMakeTheRoot)
{
    QTemporaryDir dir;
    const QString file = dir.path() + "/a-file";
    WriteFileBytes(file.toStdString(), {1});
    QProcess script;
    script.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    script.start(KVR_INSTALLED_ROOT, {file + "/root", dir.path() + "/none.deb", ":0"});
    ASSERT_TRUE(script.waitForStarted(5000));
    QElapsedTimer clock;
    clock.start();
    QString problem;
    EXPECT_TRUE(WaitForWindowOrEnd(script, [] { return QString(); }, 120000, problem).isEmpty());
    EXPECT_LT(clock.elapsed(), 60000) << "waited for a window the script could not show";
    EXPECT_EQ(script.exitCode(), 2);
    EXPECT_TRUE(problem.contains("cannot make a root of its own")) << problem.toStdString();
    EXPECT_TRUE(problem.contains("Not a directory")) << problem.toStdString();
}

TEST_F(Package, InstalledIntoARootOfItsOwnPlaysARoundAsAnOrdinaryUserWithFilesInTheirDataFolder)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "installing into a root of its own needs root (as in CI)";
    TXSession session(false);
    ASSERT_TRUE(session.Problem().isEmpty()) << session.Problem().toStdString();
    QTemporaryDir root;
    const QString upper = root.path() + "/upper";

    QProcess game;
    // Its standard error is kept to tell why, should the root not be made.
    game.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    game.start(KVR_INSTALLED_ROOT, {root.path(), Deb, session.Environment().value("DISPLAY")});
    ASSERT_TRUE(game.waitForStarted(5000));
    // dpkg installs first (with its triggers), then the game starts.
    QString problem;
    const QString window = WaitForWindowOrEnd(
        game, [&] { return session.WaitForWindow(game.processId(), "^Kivora$", 1); }, 120000, problem);
    ASSERT_FALSE(window.isEmpty()) << problem.toStdString();

    const QString data = upper + "/home/player/.local/share/kivora";
    auto outcomes = [&] {
        const QString path = data + "/Result.dat";
        if (!QFile::exists(path))
            return 0;
        const Bytes result = ReadFileBytes(path.toStdString());
        return result.size() < 6 ? 0 : I16At(result, 2) + I16At(result, 4);
    };
    // A fresh user's settings: seven cards shown for 3 seconds.
    PlayRoundThroughX(session, window, 3500, outcomes);
    EXPECT_EQ(outcomes(), 1);

    // The help page installed with the program, in the desktop's viewer (a stand-in).
    ASSERT_TRUE(session.ChooseFromMenu(game.processId(), window, "alt+h", "h"));
    const QString viewer = upper + "/tmp/viewer-arguments";
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(viewer); }, 10000)) << "the viewer was not started";
    EXPECT_EQ(ReadAll(viewer), QByteArray("/usr/share/kivora/kvrgame.html") + '\0');

    // 記録 → グラフ: the installed program finds its charts module in its private folder.
    ASSERT_TRUE(session.ChooseFromMenu(game.processId(), window, "alt+r", "g"));
    EXPECT_FALSE(session.WaitForWindow(game.processId(), "^記録のグラフ$", 20000).isEmpty())
        << "the installed game showed no progress window";

    // ヘルプ → English, then Help → Help: the English page; the choice kept in the player's folder.
    ASSERT_TRUE(session.ChooseFromMenu(game.processId(), window, "alt+h", "e"));
    ASSERT_TRUE(session.ChooseFromMenu(game.processId(), window, "alt+h", "h"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return ReadAll(viewer) == QByteArray("/usr/share/kivora/kvrgame-en.html") + '\0'; }, 10000))
        << ReadAll(viewer).toStdString();
    EXPECT_EQ(ReadAll(data + "/Language.dat"), "language=en\n");

    // Game → E&xit.
    ASSERT_TRUE(session.ChooseFromMenu(game.processId(), window, "alt+g", "x"));
    ASSERT_TRUE(game.waitForFinished(20000)) << "the installed game did not end from the menu";
    EXPECT_EQ(game.exitCode(), 0);

    // The three files in the player's own data folder, private to the player.
    struct stat folder {}, home {};
    ASSERT_EQ(::stat(data.toLocal8Bit().constData(), &folder), 0);
    ASSERT_EQ(::stat((upper + "/home/player").toLocal8Bit().constData(), &home), 0);
    EXPECT_EQ(folder.st_mode & 07777, 0700u);
    EXPECT_EQ(folder.st_uid, home.st_uid);
    EXPECT_NE(folder.st_uid, 0u);
    for (const auto& [name, size] : {std::pair{"kvrgame.dat", 64u}, {"Result.dat", 64u}, {"Shortest.dat", 1024u}}) {
        const Bytes bytes = ReadFileBytes((data + "/" + name).toStdString());
        ASSERT_EQ(bytes.size(), size) << name;
        EXPECT_EQ(I16At(bytes, 0), 11) << name;
    }
    EXPECT_TRUE(QFileInfo::exists(data + "/History.db"));
    // Nothing written beside the installed program or its help page.
    EXPECT_EQ(QDir(upper + "/usr/games").entryList(QDir::Files), QStringList{"kvrgame"});
    EXPECT_EQ(QDir(upper + "/usr/share/kivora").entryList(QDir::Files), (QStringList{"kvrgame-en.html", "kvrgame.html"}));
}
