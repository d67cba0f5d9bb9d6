// `make install` into a home of the test's own: the desktop entry is valid and starts the
// installed game, whose data files and help page live beside it; and the entry's Exec
// line stays one argument whatever the install folder is called.
#include "RunTool.h"
#include "XSession.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#ifndef KVR_SOURCE_DIR
#error "KVR_SOURCE_DIR names the source tree"
#endif
#ifndef KVR_BUILD_DIR
#error "KVR_BUILD_DIR names the build folder"
#endif

namespace {

// The value of Key in the [Desktop Entry] group, with the escapes of a string value read.
QString EntryValue(const QString& Path, const QString& Key)
{
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    for (const QString& line : QString::fromUtf8(file.readAll()).split('\n')) {
        if (!line.startsWith(Key + "="))
            continue;
        const QString raw = line.mid(Key.size() + 1);
        QString value;
        for (qsizetype i = 0; i < raw.size(); ++i) {
            if (raw[i] == '\\' && i + 1 < raw.size()) {
                const QChar c = raw[++i];
                value += c == 's' ? QChar(' ') : c == 'n' ? QChar('\n') : c == 't' ? QChar('\t') : c == 'r' ? QChar('\r') : c;
            } else {
                value += raw[i];
            }
        }
        return value;
    }
    return {};
}

// The arguments of an Exec value, as a launcher splits them: quoting undone first (quoted
// arguments with their backslash escapes), then %% read as a percent sign.
QStringList ExecArguments(const QString& Exec)
{
    QStringList arguments;
    QString current;
    bool quoted = false, inArgument = false;
    for (qsizetype i = 0; i < Exec.size(); ++i) {
        const QChar c = Exec[i];
        if (quoted) {
            if (c == '\\' && i + 1 < Exec.size())
                current += Exec[++i];
            else if (c == '"')
                quoted = false;
            else
                current += c;
        } else if (c == '"') {
            quoted = inArgument = true;
        } else if (c == ' ') {
            if (inArgument)
                arguments << current;
            current.clear();
            inArgument = false;
        } else {
            current += c;
            inArgument = true;
        }
    }
    if (inArgument)
        arguments << current;
    for (QString& argument : arguments)
        argument.replace("%%", "%");
    return arguments;
}

} // namespace

TEST(Install, MakeInstallGivesAValidEntryThatStartsTheGameBesideItsFiles)
{
    QTemporaryDir root;
    const QString home = root.path() + "/home of player";   // a space, as homes may have
    ASSERT_TRUE(QDir().mkpath(home));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", home);
    // Nothing of a make that runs these tests reaches this one.
    for (const char* name : {"PREFIX", "DESTDIR", "MAKEFLAGS", "MFLAGS", "MAKELEVEL"})
        environment.remove(name);

    // The build itself is the build folder's, already made: install only.
    const TRun install = RunTool("make", {"-C", KVR_SOURCE_DIR, "-o", "build", "install", "BUILD=" KVR_BUILD_DIR}, environment);
    ASSERT_EQ(install.ExitCode, 0) << install.Output.toStdString();

    const QString lib = home + "/.local/lib/kivora";
    const QString entry = home + "/.local/share/applications/io.github.kivora.Kivora.desktop";
    // The charts module beside the program, where it looks for it.
    for (const QString& file : {lib + "/kvrgame", lib + "/kvrgame.html", lib + "/kvrgame-en.html", lib + "/kivora.svg", lib + "/kvrcharts.so", entry,
                                home + "/.local/share/icons/hicolor/scalable/apps/io.github.kivora.Kivora.svg"})
        EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();
    EXPECT_TRUE(QFileInfo(lib + "/kvrgame").isExecutable());
    EXPECT_TRUE(QFileInfo(lib).isWritable());

    const TRun validate = RunTool("desktop-file-validate", {entry}, environment);
    EXPECT_EQ(validate.ExitCode, 0);
    EXPECT_EQ(validate.Output, "") << validate.Output.toStdString();
    EXPECT_EQ(EntryValue(entry, "Icon"), "io.github.kivora.Kivora");
    EXPECT_EQ(EntryValue(entry, "StartupWMClass"), "Kivora");
    const QStringList exec = ExecArguments(EntryValue(entry, "Exec"));
    ASSERT_EQ(exec, QStringList{lib + "/kvrgame"});

    // Start it from the entry, as the desktop's menu would, from a folder elsewhere; with a
    // stand-in for the desktop's viewer that writes down what it was asked to open.
    const TXSession session(false);
    ASSERT_TRUE(session.Problem().isEmpty()) << session.Problem().toStdString();
    QTemporaryDir runtime, bin, elsewhere;
    QFile viewer(bin.path() + "/xdg-open");
    ASSERT_TRUE(viewer.open(QIODevice::WriteOnly));
    viewer.write("#!/bin/sh\nprintf '%s\\0' \"$@\" > \"$(dirname \"$0\")/opened.part\" && "
                 "mv \"$(dirname \"$0\")/opened.part\" \"$(dirname \"$0\")/opened\"\n");
    viewer.close();
    ASSERT_TRUE(viewer.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QProcessEnvironment gameEnvironment = session.Environment();
    gameEnvironment.insert("HOME", home);
    gameEnvironment.insert("XDG_RUNTIME_DIR", runtime.path());
    gameEnvironment.insert("PATH", bin.path() + ":" + gameEnvironment.value("PATH"));

    QProcess game;
    game.setProcessEnvironment(gameEnvironment);
    game.setWorkingDirectory(elsewhere.path());
    game.start(exec[0], exec.mid(1));
    ASSERT_TRUE(game.waitForStarted(5000));
    const QString window = session.WaitForWindow(game.processId(), "^Kivora$");
    ASSERT_FALSE(window.isEmpty()) << "the installed game did not show its window";
    // The desktop matches the window to the entry (and its icon) by its class.
    EXPECT_TRUE(session.Run("xprop", {"-id", window, "WM_CLASS"}).endsWith("\"" + EntryValue(entry, "StartupWMClass") + "\""));
    for (const char* name : {"kvrgame.dat", "Result.dat", "Shortest.dat"})
        EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(lib + "/" + name); }, 10000)) << name;
    EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());

    // ヘルプ(&H) → ヘルプ(&H).
    ASSERT_TRUE(session.ChooseFromMenu(game.processId(), window, "alt+h", "h"));
    const QString opened = bin.path() + "/opened";
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(opened); }, 10000)) << "the viewer was not started";
    QFile openedFile(opened);
    if (openedFile.open(QIODevice::ReadOnly)) {
        const QByteArray argument = openedFile.readAll();
        EXPECT_EQ(argument, (lib + "/kvrgame.html").toUtf8() + '\0');
        EXPECT_TRUE(QFileInfo::exists(QString::fromUtf8(argument.chopped(1))));
    }

    // ヘルプ(&H) → &English, then Help → Help: the English page installed beside the program.
    ASSERT_TRUE(session.ChooseFromMenu(game.processId(), window, "alt+h", "e"));
    ASSERT_TRUE(session.ChooseFromMenu(game.processId(), window, "alt+h", "h"));
    const QByteArray english = (lib + "/kvrgame-en.html").toUtf8() + '\0';
    auto openedNow = [&] {
        QFile file(opened);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return openedNow() == english; }, 10000)) << openedNow().toStdString();

    // Game → E&xit.
    ASSERT_TRUE(session.ChooseFromMenu(game.processId(), window, "alt+g", "x"));
    ASSERT_TRUE(game.waitForFinished(10000)) << "the game did not end from the menu";
    EXPECT_EQ(game.exitCode(), 0);
    if (game.state() != QProcess::NotRunning)
        game.kill();
}

// The entry written for install folders with characters that the Exec line must escape.
class DesktopEntryQuoting : public ::testing::TestWithParam<const char*> {};

TEST_P(DesktopEntryQuoting, ExecNamesTheInstalledProgramAsOneArgument)
{
    QTemporaryDir work, stage;
    const QString prefix = QString::fromUtf8(GetParam());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DESTDIR", stage.path());
    const TRun write = RunTool("cmake",
                           {"-DKVR_DESKTOP_SOURCE=" KVR_SOURCE_DIR "/data/io.github.kivora.Kivora.desktop", "-DKVR_DESKTOP_WORK=" + work.path(),
                            "-DKVR_PROGRAM_DIR=lib/kivora", "-DCMAKE_INSTALL_PREFIX=" + prefix, "-P",
                            KVR_SOURCE_DIR "/cmake/InstallDesktopEntry.cmake"},
                           environment);
    ASSERT_EQ(write.ExitCode, 0) << write.Output.toStdString();
    const QString entry = stage.path() + prefix + "/share/applications/io.github.kivora.Kivora.desktop";
    ASSERT_TRUE(QFileInfo::exists(entry)) << entry.toStdString();
    const TRun validate = RunTool("desktop-file-validate", {entry}, environment);
    EXPECT_EQ(validate.ExitCode, 0);
    EXPECT_EQ(validate.Output, "") << validate.Output.toStdString();
    EXPECT_EQ(ExecArguments(EntryValue(entry, "Exec")), QStringList{prefix + "/lib/kivora/kvrgame"});
}

INSTANTIATE_TEST_SUITE_P(Prefixes, DesktopEntryQuoting,
                         ::testing::Values("/opt/kivora", "/home/a b/.local", "/home/q\"uote/.local", "/home/d$HOME/.local",
                                           "/home/o'brien/.local", "/home/per%cent/.local", "/home/tick`id`/.local",
                                           "/home/プレイヤー/.local"),
                         [](const auto& info) {
                             std::string name;
                             for (const char* c = info.param; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name + "_" + std::to_string(info.index);
                         });
