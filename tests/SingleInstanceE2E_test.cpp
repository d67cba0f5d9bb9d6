// The built game started twice from one folder, under Xvfb with a window manager: the
// second copy ends at once and the first one's window becomes the active one.
#include "TestSupport.h"
#include "XSession.h"

#include <QFile>
#include <gtest/gtest.h>

#ifndef KVRGAME_PATH
#error "KVRGAME_PATH names the built program"
#endif

namespace {

class TGame {
public:
    ~TGame()
    {
        if (FProcess.state() != QProcess::NotRunning) {
            FProcess.kill();
            FProcess.waitForFinished(5000);
        }
    }
    QProcess& Process() { return FProcess; }

private:
    QProcess FProcess;
};

} // namespace

TEST(SingleInstanceE2E, ASecondStartBringsTheFirstForwardAndEnds)
{
    const TXSession session(true);
    ASSERT_TRUE(session.Problem().isEmpty()) << session.Problem().toStdString();
    TTestFolder folder;
    QTemporaryDir runtime;   // the desktop's runtime folder for these copies
    const QString program = QString::fromStdString(folder.Path("kvrgame"));
    ASSERT_TRUE(QFile::copy(KVRGAME_PATH, program));
    QProcessEnvironment environment = session.Environment();
    environment.insert("XDG_RUNTIME_DIR", runtime.path());

    // A place and a shortest-time view that a second copy must not overwrite.
    Bytes settings(64, 0);
    PutI16(settings, 0, 11);
    PutI16(settings, 2, 30);
    PutI16(settings, 4, 7);
    PutI16(settings, 8, 300);
    PutI16(settings, 10, 200);
    settings[12] = 1;
    PutI16(settings, 14, 1);
    PutI16(settings, 16, 16);
    PutI16(settings, 18, 2);
    WriteFileBytes(folder.Path("kvrgame.dat"), settings);

    auto start = [&](TGame& Game) {
        Game.Process().setProcessEnvironment(environment);
        Game.Process().setWorkingDirectory(QString::fromStdString(folder.Folder()));
        Game.Process().start(program, {});
        return Game.Process().waitForStarted(5000);
    };

    TGame first;
    ASSERT_TRUE(start(first));
    const QString window = session.WaitForWindow(first.Process().processId(), "^Kivora$");
    ASSERT_FALSE(window.isEmpty()) << "the first copy's window did not appear";
    ASSERT_TRUE(QTest::qWaitFor([&] { return session.ActiveWindow() == window; }, 10000));

    // Another program takes the front, as the player turns to it.
    QProcess other;
    other.setProcessEnvironment(environment);
    other.start("xmessage", {"-name", "kvrother", "another program"});
    ASSERT_TRUE(other.waitForStarted(5000));
    QString otherWindow;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            otherWindow = session.Xdotool({"search", "--onlyvisible", "--classname", "^kvrother$"}).section('\n', 0, 0);
            return !otherWindow.isEmpty();
        },
        10000));
    session.Xdotool({"windowactivate", "--sync", otherWindow});
    ASSERT_TRUE(QTest::qWaitFor([&] { return session.ActiveWindow() == otherWindow; }, 10000))
        << "the other program did not become active";
    const Bytes before = ReadFileBytes(folder.Path("kvrgame.dat"));

    TGame second;
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(start(second));
    ASSERT_TRUE(second.Process().waitForFinished(10000)) << "the second copy kept running";
    const qint64 took = clock.elapsed();
    EXPECT_EQ(second.Process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.Process().exitCode(), 0);
    EXPECT_LT(took, 2000) << "the second copy took " << took << " ms to end";

    EXPECT_EQ(first.Process().state(), QProcess::Running);
    EXPECT_TRUE(QTest::qWaitFor([&] { return session.ActiveWindow() == window; }, 10000))
        << "active: " << session.ActiveWindow().toStdString() << ", first copy: " << window.toStdString();
    EXPECT_EQ(ReadFileBytes(folder.Path("kvrgame.dat")), before);

    other.kill();
    other.waitForFinished(3000);
}
