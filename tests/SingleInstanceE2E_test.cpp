// The built game started twice from one folder, under Xvfb with a window manager: the
// second copy ends at once and the first one's window becomes the active one; when the
// first copy is stopped, the second says so in a box and ends.
#include "TestSupport.h"
#include "XSession.h"

#include <QFile>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>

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

// Copies of the game started from one folder, with one runtime folder, on one display.
class SingleInstanceE2E : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Session.Problem().isEmpty()) << Session.Problem().toStdString();
        ASSERT_TRUE(QFile::copy(KVRGAME_PATH, Program));
        Environment.insert("XDG_RUNTIME_DIR", Runtime.path());
    }

    void TearDown() override
    {
        Other.kill();
        Other.waitForFinished(3000);
    }

    bool Start(TGame& Game)
    {
        Game.Process().setProcessEnvironment(Environment);
        Game.Process().setWorkingDirectory(QString::fromStdString(Folder.Folder()));
        Game.Process().start(Program, {});
        return Game.Process().waitForStarted(5000);
    }

    // Another program takes the front, as the player turns to it; gives its window.
    QString PutAnotherProgramInFront()
    {
        Other.setProcessEnvironment(Environment);
        Other.start("xmessage", {"-name", "kvrother", "another program"});
        QString window;
        if (!Other.waitForStarted(5000) ||
            !QTest::qWaitFor(
                [&] {
                    window = Session.Xdotool({"search", "--onlyvisible", "--classname", "^kvrother$"}).section('\n', 0, 0);
                    return !window.isEmpty();
                },
                10000))
            return {};
        Session.Xdotool({"windowactivate", "--sync", window});
        return QTest::qWaitFor([&] { return Session.ActiveWindow() == window; }, 10000) ? window : QString();
    }

    const TXSession Session{true};
    TTestFolder Folder;
    QTemporaryDir Runtime;   // the desktop's runtime folder for these copies
    const QString Program = QString::fromStdString(Folder.Path("kvrgame"));
    QProcessEnvironment Environment = Session.Environment();
    QProcess Other;
};

} // namespace

TEST_F(SingleInstanceE2E, ASecondStartBringsTheFirstForwardAndEnds)
{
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
    WriteFileBytes(Folder.Path("kvrgame.dat"), settings);

    TGame first;
    ASSERT_TRUE(Start(first));
    const QString window = Session.WaitForWindow(first.Process().processId(), "^Kivora$");
    ASSERT_FALSE(window.isEmpty()) << "the first copy's window did not appear";
    ASSERT_TRUE(QTest::qWaitFor([&] { return Session.ActiveWindow() == window; }, 10000));
    const Bytes before = ReadFileBytes(Folder.Path("kvrgame.dat"));

    // Started as ever, and by a launcher that hands it an activation token: on X11 the
    // token changes nothing.
    for (const QString& token : {QString(), QString("launcher-token-1")}) {
        SCOPED_TRACE(token.isEmpty() ? "without a token" : "with a token");
        ASSERT_FALSE(PutAnotherProgramInFront().isEmpty()) << "the other program did not become active";
        const QProcessEnvironment plain = Environment;
        if (!token.isEmpty())
            Environment.insert("XDG_ACTIVATION_TOKEN", token);
        TGame second;
        QElapsedTimer clock;
        clock.start();
        ASSERT_TRUE(Start(second));
        Environment = plain;
        ASSERT_TRUE(second.Process().waitForFinished(10000)) << "the second copy kept running";
        const qint64 took = clock.elapsed();
        EXPECT_EQ(second.Process().exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second.Process().exitCode(), 0);
        EXPECT_LT(took, 2000) << "the second copy took " << took << " ms to end";

        EXPECT_EQ(first.Process().state(), QProcess::Running);
        EXPECT_TRUE(QTest::qWaitFor([&] { return Session.ActiveWindow() == window; }, 10000))
            << "active: " << Session.ActiveWindow().toStdString() << ", first copy: " << window.toStdString();
        EXPECT_EQ(ReadFileBytes(Folder.Path("kvrgame.dat")), before);
    }
}

TEST_F(SingleInstanceE2E, AStartThatFindsAStoppedCopyShowsABoxAndEndsAndOneThatAnswersIsBroughtForward)
{
    TGame first;
    ASSERT_TRUE(Start(first));
    const QString window = Session.WaitForWindow(first.Process().processId(), "^Kivora$");
    ASSERT_FALSE(window.isEmpty()) << "the first copy's window did not appear";
    const auto pid = static_cast<pid_t>(first.Process().processId());
    ASSERT_EQ(::kill(pid, SIGSTOP), 0);
    // A failed check must not leave it stopped.
    const struct TResume {
        pid_t Pid;
        ~TResume() { ::kill(Pid, SIGCONT); }
    } resume{pid};

    // The second copy's only window is the box: its main window never shows.
    TGame second;
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(Start(second));
    const QString box = Session.WaitForWindow(second.Process().processId(), "^Kivora$", 10000);
    const qint64 shownAfter = clock.elapsed();
    ASSERT_FALSE(box.isEmpty()) << "no box from the second copy";
    std::printf("the box reached the X server %lld ms after the start\n", static_cast<long long>(shownAfter));
    EXPECT_LT(shownAfter, 3000) << "the box came " << shownAfter << " ms after the start";
    EXPECT_EQ(second.Process().state(), QProcess::Running) << "the box waits for the player";
    // The player confirms the box, with the key as a person presses it.
    Session.Xdotool({"windowactivate", "--sync", box});
    ASSERT_TRUE(QTest::qWaitFor([&] { return Session.ActiveWindow() == box; }, 10000));
    Session.Xdotool({"key", "Return"});
    ASSERT_TRUE(second.Process().waitForFinished(10000)) << "the second copy did not end after its box";
    EXPECT_EQ(second.Process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.Process().exitCode(), 0);

    // Going on, the first copy takes the late request too; then another program takes the front.
    ASSERT_EQ(::kill(pid, SIGCONT), 0);
    QTest::qWait(500);
    ASSERT_FALSE(PutAnotherProgramInFront().isEmpty()) << "the other program did not become active";

    // A box would wait for the player: the third copy ends by itself, and the first comes forward.
    TGame third;
    ASSERT_TRUE(Start(third));
    ASSERT_TRUE(third.Process().waitForFinished(10000)) << "the third copy kept running (a box?)";
    EXPECT_EQ(third.Process().exitCode(), 0);
    EXPECT_EQ(first.Process().state(), QProcess::Running);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Session.ActiveWindow() == window; }, 10000))
        << "active: " << Session.ActiveWindow().toStdString() << ", first copy: " << window.toStdString();
}
