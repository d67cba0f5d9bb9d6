// The built program as its own process under Xvfb, driven through X11 as a player would.
#include "TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <thread>

#ifndef KVRGAME_PATH
#error "KVRGAME_PATH names the built program"
#endif

namespace {

// Our own X server on a display it picks itself.
class VirtualDisplay {
public:
    VirtualDisplay()
    {
        FServer.setProgram("Xvfb");
        // -displayfd 1: the server writes its display number to our standard output.
        FServer.setArguments({"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
        FServer.start();
        if (FServer.waitForStarted(5000) && FServer.waitForReadyRead(10000))
            FDisplay = ":" + FServer.readLine().trimmed();
    }
    ~VirtualDisplay()
    {
        FServer.terminate();
        FServer.waitForFinished(3000);
    }
    QString Display() const { return FDisplay; }

private:
    QProcess FServer;
    QString FDisplay;
};

class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* tool : {"Xvfb", "xdotool"})
            ASSERT_FALSE(QStandardPaths::findExecutable(tool).isEmpty()) << tool << " is missing: run make test";
        ASSERT_FALSE(Display.Display().isEmpty()) << "Xvfb did not start";
        Program = QString::fromStdString(Folder.Path("kvrgame"));
        ASSERT_TRUE(QFile::copy(KVRGAME_PATH, Program));
        Environment = QProcessEnvironment::systemEnvironment();
        Environment.insert("DISPLAY", Display.Display());
        Environment.insert("QT_QPA_PLATFORM", "xcb");
        // A runtime folder of its own: the game's single-instance lock lives there, apart
        // from any copy of the game the developer runs.
        Environment.insert("XDG_RUNTIME_DIR", Runtime.path());
        Environment.remove("WAYLAND_DISPLAY");
    }

    void TearDown() override
    {
        if (Game.state() != QProcess::NotRunning) {
            Game.kill();
            Game.waitForFinished(3000);
        }
    }

    void StartGame()
    {
        Game.setProcessEnvironment(Environment);
        Game.setWorkingDirectory(QString::fromStdString(Folder.Folder()));
        Game.start(Program, {});
        ASSERT_TRUE(Game.waitForStarted(5000));
    }

    QString Xdotool(const QStringList& Arguments)
    {
        QProcess tool;
        tool.setProcessEnvironment(Environment);
        tool.start("xdotool", Arguments);
        tool.waitForFinished(15000);
        return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
    }

    QString MainWindowId()
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 15000) {
            const QString id = Xdotool({"search", "--onlyvisible", "--name", "^Kivora$"}).section('\n', 0, 0);
            if (!id.isEmpty())
                return id;
            QTest::qWait(100);
        }
        return {};
    }

    int Outcomes()
    {
        const QString path = QString::fromStdString(Folder.Path("Result.dat"));
        if (!QFile::exists(path))
            return 0;
        const Bytes result = ReadFileBytes(path.toStdString());
        return result.size() < 6 ? 0 : I16At(result, 2) + I16At(result, 4);
    }

    TTestFolder Folder;
    QTemporaryDir Runtime;
    VirtualDisplay Display;
    QProcessEnvironment Environment;
    QString Program;
    QProcess Game;
};

} // namespace

TEST_F(EndToEnd, PlaysARoundThroughX11AndLeavesTheThreeFiles)
{
    // Sixteen cards and no display time: every button is a card, hidden at once.
    Bytes settings(64, 0);
    PutI16(settings, 0, 11);
    PutI16(settings, 2, 0);
    PutI16(settings, 4, 16);
    PutI16(settings, 8, 100);
    PutI16(settings, 10, 100);
    settings[12] = 1;
    PutI16(settings, 14, 1);
    PutI16(settings, 16, 16);
    WriteFileBytes(Folder.Path("kvrgame.dat"), settings);

    StartGame();
    const QString window = MainWindowId();
    ASSERT_FALSE(window.isEmpty()) << "the main window did not appear";
    Xdotool({"windowfocus", "--sync", window});

    // Where the window is and how high its menu line is, from the window's own geometry.
    const QStringList geometry = Xdotool({"getwindowgeometry", "--shell", window}).split('\n');
    auto value = [&](const QString& key) {
        for (const QString& line : geometry)
            if (line.startsWith(key + "="))
                return line.section('=', 1).toInt();
        return 0;
    };
    const int x = value("X"), y = value("Y"), height = value("HEIGHT");
    const int boardTop = y + (height - 279) + 68;   // the client area is 279 pixels high

    // The start button (at 8,32 in the client area), then every card in turn until the
    // round ends. A busy machine may take the first clicks before the deal: then start again.
    for (int attempt = 0; attempt < 4 && Outcomes() == 0; ++attempt) {
        Xdotool({"mousemove", "--sync", QString::number(x + 40), QString::number(boardTop - 68 + 44), "click", "1"});
        QTest::qWait(300);
        for (int k = 0; k < 16 && Outcomes() == 0; ++k) {
            const int cx = x + 10 + 50 * (k % 4) + 25;
            const int cy = boardTop + 50 * (k / 4) + 25;
            Xdotool({"mousemove", "--sync", QString::number(cx), QString::number(cy), "click", "1"});
            QTest::qWait(150);
        }
    }
    EXPECT_EQ(Outcomes(), 1);
    EXPECT_EQ(Game.state(), QProcess::Running);

    // Close from the menu: ゲーム(&G) → 終了(&X).
    Xdotool({"windowfocus", "--sync", window});
    Xdotool({"key", "--delay", "150", "alt+g", "x"});
    ASSERT_TRUE(Game.waitForFinished(10000)) << "the program did not end from the menu";
    EXPECT_EQ(Game.exitCode(), 0);

    const Bytes saved = ReadFileBytes(Folder.Path("kvrgame.dat"));
    ASSERT_EQ(saved.size(), 64u);
    EXPECT_EQ(I16At(saved, 0), 11);
    EXPECT_EQ(I16At(saved, 4), 16);
    EXPECT_EQ(I16At(saved, 8), x);
    EXPECT_EQ(I16At(saved, 10), y);
    const Bytes result = ReadFileBytes(Folder.Path("Result.dat"));
    ASSERT_EQ(result.size(), 64u);
    EXPECT_EQ(I16At(result, 0), 11);
    EXPECT_EQ(I16At(result, 2) + I16At(result, 4), 1);
    const Bytes shortest = ReadFileBytes(Folder.Path("Shortest.dat"));
    ASSERT_EQ(shortest.size(), 1024u);
    EXPECT_EQ(I16At(shortest, 0), 11);
}
