// The built program on a desktop with a window manager (openbox) that frames its windows,
// as a player meets it: the main window's frame keeps its place over many starts, and on a
// small screen at display scale 2 every window the game opens stands inside the screen with
// its title bar.
#include "TestSupport.h"
#include "XSession.h"
#include "history/HistoryStore.h"
#include "lab/ChallengeLayout.h"

#include <QFile>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <optional>

#ifndef KVRGAME_PATH
#error "KVRGAME_PATH names the built program"
#endif

namespace {

// A number that a tool printed after Label ("Width: 222" → 222).
std::optional<int> NumberAfter(const QString& Text, const QString& Label)
{
    const QRegularExpressionMatch match = QRegularExpression(QRegularExpression::escape(Label) + R"(\s*(-?\d+))").match(Text);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).toInt();
}

// A window's inside on the screen, as the X server has it.
QRect InsideOf(const TXSession& Session, const QString& Window)
{
    const QString info = Session.Run("xwininfo", {"-id", Window});
    return QRect(NumberAfter(info, "Absolute upper-left X:").value_or(-99999),
                 NumberAfter(info, "Absolute upper-left Y:").value_or(-99999), NumberAfter(info, "Width:").value_or(0),
                 NumberAfter(info, "Height:").value_or(0));
}

// The window's frame: its inside widened by what the window manager says it drew around it
// (left, right, top, bottom). None until the window manager has framed the window.
std::optional<QRect> FrameOf(const TXSession& Session, const QString& Window)
{
    const QString extents = Session.Run("xprop", {"-id", Window, "_NET_FRAME_EXTENTS"});
    const QRegularExpressionMatch m = QRegularExpression(R"(=\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+))").match(extents);
    if (!m.hasMatch())
        return std::nullopt;
    const QRect inside = InsideOf(Session, Window);
    return inside.adjusted(-m.captured(1).toInt(), -m.captured(3).toInt(), m.captured(2).toInt(), m.captured(4).toInt());
}

// The frame once the window manager has framed the window and left it where it stays.
std::optional<QRect> SettledFrameOf(const TXSession& Session, const QString& Window)
{
    std::optional<QRect> last;
    for (int tries = 0; tries < 50; ++tries) {
        const std::optional<QRect> frame = FrameOf(Session, Window);
        if (frame && frame == last)
            return frame;
        last = frame;
        QTest::qWait(100);
    }
    return last;
}

std::string Text(const QRect& R)
{
    return QString("%1,%2 %3×%4").arg(R.x()).arg(R.y()).arg(R.width()).arg(R.height()).toStdString();
}

class Desktop : public ::testing::Test {
protected:
    void SetUp() override
    {
        Program = QString::fromStdString(Folder.Path("kvrgame"));
        ASSERT_TRUE(QFile::copy(KVRGAME_PATH, Program));
        // The charts module beside the program, where it looks for it.
        ASSERT_TRUE(QFile::copy(KVR_CHARTS_MODULE, QString::fromStdString(Folder.Path("kvrcharts.so"))));
    }

    void TearDown() override
    {
        if (Game.state() != QProcess::NotRunning) {
            Game.kill();
            Game.waitForFinished(3000);
        }
    }

    // The game on Session's display at a display scale.
    void StartGame(const TXSession& Session, const QString& Scale)
    {
        QProcessEnvironment environment = Session.Environment();
        // The one-copy lock in a folder of the test's own.
        environment.insert("XDG_RUNTIME_DIR", Runtime.path());
        environment.insert("QT_SCALE_FACTOR", Scale);
        Game.setProcessEnvironment(environment);
        Game.setWorkingDirectory(QString::fromStdString(Folder.Folder()));
        Game.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        Game.start(Program, {});
        ASSERT_TRUE(Game.waitForStarted(5000));
    }

    // Settings of an earlier run: the window's place, CardCount cards shown for a tenth of a
    // second.
    void WriteSettings(int16_t Left, int16_t Top, int16_t CardCount = 7)
    {
        Bytes settings(64, 0);
        PutI16(settings, 0, 11);
        PutI16(settings, 2, 1);
        PutI16(settings, 4, CardCount);
        PutI16(settings, 8, Left);
        PutI16(settings, 10, Top);
        settings[12] = 1;
        PutI16(settings, 14, 1);
        PutI16(settings, 16, 16);
        WriteFileBytes(Folder.Path("kvrgame.dat"), settings);
    }

    // A history with three whole challenge sessions, so that the list, its chart and the
    // result window have something to show.
    void WriteSessions()
    {
        THistoryStore store(Folder.Path("History.db"));
        int64_t at = 1767607200000;   // 2026-01-05
        for (int s = 0; s < 3; ++s, at += 86400000) {
            const int64_t session = store.BeginSession({0, at, 540, 3, false});
            for (int place = 1; place <= 3; ++place) {
                THistoryRow row;
                row.StartedUtcMs = at + place * 10000;
                row.UtcOffsetMinutes = 540;
                row.Kind = THistoryKind::Challenge;
                row.CardCount = 5;
                row.NumberLow = 1;
                row.NumberHigh = 9;
                row.ShownMs = ChallengeDurations[static_cast<size_t>(place - 1)];
                row.Outcome = THistoryOutcome::Won;
                row.RightClicks = 5;
                row.ClickMs = {700, 900, 1100, 1300, 1500};
                row.Trial = THistoryTrial{session, place, *row.ShownMs * 1000, {2, 4, 5, 7, 9}, {3, 11, 12, 20, 38}, {3, 11, 12, 20, 38}};
                store.Append(row);
            }
            store.FinishSession(session);
        }
    }

    QString WaitForWindow(const TXSession& Session, const QString& Title)
    {
        return Session.WaitForWindow(Game.processId(), Title);
    }

    // Opens a window from the main window's menu and gives it, found by its title.
    QString Open(const TXSession& Session, const QString& Main, const QString& MenuKey, const QString& ItemKey,
                 const QString& Title)
    {
        if (!Session.ChooseFromMenu(Game.processId(), Main, MenuKey, ItemKey))
            return {};
        return WaitForWindow(Session, Title);
    }

    TTestFolder Folder;
    QTemporaryDir Runtime;
    QString Program;
    QProcess Game;
};

// Each start puts the frame's outer corner at the place kept in the settings, and each exit
// without a move keeps the same numbers: at scale 1 exactly, at scales where a screen pixel
// may fall between two of the window's, the frame within that pixel.
TEST_F(Desktop, TheMainWindowsFrameKeepsItsPlaceOverStartsAndExits)
{
    const TXSession session(true, "1280x1024x24");
    ASSERT_TRUE(session.Problem().isEmpty()) << session.Problem().toStdString();
    const struct {
        const char* Scale;
        int16_t Left, Top;
        int Starts;
    } cases[] = {{"1", 300, 150, 4}, {"1.5", 301, 151, 2}, {"2", 301, 151, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("scale ") + c.Scale);
        WriteSettings(c.Left, c.Top);
        const int slack = std::string(c.Scale) == "1" ? 0 : 1;
        for (int start = 1; start <= c.Starts; ++start) {
            SCOPED_TRACE(start);
            StartGame(session, c.Scale);
            const QString window = WaitForWindow(session, "^Kivora$");
            ASSERT_FALSE(window.isEmpty()) << "the main window did not appear";
            const std::optional<QRect> frame = SettledFrameOf(session, window);
            ASSERT_TRUE(frame) << "the window manager did not frame the window";
            EXPECT_LE(std::abs(frame->x() - c.Left), slack) << Text(*frame);
            EXPECT_LE(std::abs(frame->y() - c.Top), slack) << Text(*frame);
            ASSERT_TRUE(session.ChooseFromMenu(Game.processId(), window, "alt+g", "x")) << "the menu did not open";
            ASSERT_TRUE(Game.waitForFinished(10000)) << "the program did not end from the menu";
            const Bytes settings = ReadFileBytes(Folder.Path("kvrgame.dat"));
            EXPECT_EQ(I16At(settings, 8), c.Left);
            EXPECT_EQ(I16At(settings, 10), c.Top);
        }
    }
}

// At display scale 2 on a 1024×768 screen (a screen of 512×384 in the windows' own pixels),
// every window the game opens stands inside the screen, title bar and all, and the
// challenge's start circle can be pressed; the settings' place is the spot on the screen.
TEST_F(Desktop, EveryWindowStandsInsideASmallScreenAtScaleTwo)
{
    const TXSession session(true, "1024x768x24");
    ASSERT_TRUE(session.Problem().isEmpty()) << session.Problem().toStdString();
    WriteSettings(200, 107, 2);
    WriteSessions();
    StartGame(session, "2");
    const QRect screen(0, 0, 1024, 768);
    const auto expectInside = [&](const char* Name, const QString& Window) {
        SCOPED_TRACE(Name);
        ASSERT_FALSE(Window.isEmpty()) << "the window did not appear";
        const std::optional<QRect> frame = SettledFrameOf(session, Window);
        ASSERT_TRUE(frame) << "the window manager did not frame the window";
        EXPECT_TRUE(screen.contains(*frame)) << Text(*frame);
    };
    const QString main = WaitForWindow(session, "^Kivora$");
    expectInside("the main window", main);
    expectInside("成績表", Open(session, main, "alt+g", "t", "^成績表$"));
    expectInside("最短時間", Open(session, main, "alt+g", "b", "^最短時間$"));
    expectInside("設定", Open(session, main, "alt+g", "o", "^設定$"));
    expectInside("バージョン情報", Open(session, main, "alt+h", "a", "^バージョン情報$"));

    const QString challenge = Open(session, main, "alt+c", "s", "^チャレンジ$");
    expectInside("the challenge", challenge);
    {
        // The start circle, where the window's layout puts it for its size.
        const QRect inside = InsideOf(session, challenge);
        const TChallengeLayout layout = LayOutChallenge(inside.width() / 2, inside.height() / 2);
        const QRect circle(inside.x() + 2 * layout.StartCircle.Left, inside.y() + 2 * layout.StartCircle.Top,
                           2 * layout.StartCircle.Width(), 2 * layout.StartCircle.Height());
        EXPECT_TRUE(screen.contains(circle)) << Text(circle);
        EXPECT_TRUE(inside.contains(circle)) << Text(circle) << " in " << Text(inside);
    }
    // Stopped: Esc, and yes to the question.
    session.Xdotool({"windowfocus", "--sync", challenge});
    session.Xdotool({"key", "Escape"});
    QTest::qWait(800);
    session.Xdotool({"key", "Return"});

    expectInside("これまでの結果", Open(session, main, "alt+c", "r", "^これまでの結果$"));
    session.Xdotool({"key", "Return"});   // the newest session, in the result window
    expectInside("チャレンジの結果", WaitForWindow(session, "^チャレンジの結果"));
    expectInside("記録のグラフ", Open(session, main, "alt+r", "g", "^記録のグラフ$"));

    expectInside("CSVに書き出す", Open(session, main, "alt+r", "e", "^CSVに書き出す$"));
    session.Xdotool({"key", "Escape"});
    QTest::qWait(500);
    expectInside("履歴を消去", Open(session, main, "alt+r", "d", "^履歴を消去$"));
    session.Xdotool({"key", "Escape"});   // no
    QTest::qWait(500);

    // A round played from the keyboard, to its outcome.
    session.Xdotool({"windowfocus", "--sync", main});
    session.Xdotool({"key", "F2"});
    QTest::qWait(600);
    session.Xdotool({"key", "--delay", "40", "1", "2", "3", "4", "q", "w", "e", "r", "a", "s", "d", "f", "z", "x", "c", "v"});
    QString outcome;
    for (int tries = 0; tries < 50 && outcome.isEmpty(); ++tries, QTest::qWait(100))
        for (const QString& window : session
                                         .Xdotool({"search", "--all", "--onlyvisible", "--pid",
                                                   QString::number(Game.processId()), "--name", "^Kivora$"})
                                         .split('\n', Qt::SkipEmptyParts))
            if (window != main)
                outcome = window;
    expectInside("the outcome dialog", outcome);

    // A level run from the keyboard, to its end dialog.
    ASSERT_TRUE(session.ChooseFromMenu(Game.processId(), main, "alt+c", "l"));
    QString end;
    for (int round = 0; round < 40 && end.isEmpty(); ++round) {
        session.Xdotool({"windowfocus", "--sync", main});
        session.Xdotool({"key", "F2"});
        QTest::qWait(300);
        session.Xdotool({"key", "--delay", "30", "1", "2", "3", "4", "q", "w", "e", "r", "a", "s", "d", "f", "z", "x", "c", "v"});
        end = session.WaitForWindow(Game.processId(), "^レベルモードの結果$", 2500);
    }
    expectInside("レベルモードの結果", end);
}

} // namespace
