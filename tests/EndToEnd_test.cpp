// The built program as its own process under Xvfb, driven through X11 as a player would.
#include "TestSupport.h"
#include "history/ClickTimes.h"
#include "XRound.h"
#include "RunTool.h"
#include "SoundServer.h"
#include "XSettingsManager.h"
#include "XPicture.h"

#include <QElapsedTimer>
#include <QFile>

#include <functional>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <ctime>
#include <unistd.h>
#include <sstream>
#include <vector>
#include <algorithm>
#include <cmath>

#ifndef KVRGAME_PATH
#error "KVRGAME_PATH names the built program"
#endif
#ifndef DISPLAY_WATCH_PATH
#error "DISPLAY_WATCH_PATH names the watch of the X server's damage (bench/display_watch)"
#endif

namespace {

class EndToEnd : public ::testing::Test {
protected:
    EndToEnd() : Session(false) {}

    void SetUp() override
    {
        ASSERT_TRUE(Session.Problem().isEmpty()) << Session.Problem().toStdString();
        PlaceProgram();
        Environment = Session.Environment();
        // A runtime folder of its own: the game's single-instance lock lives there, apart
        // from any copy of the game the developer runs.
        Environment.insert("XDG_RUNTIME_DIR", Runtime.path());
        // No sound server to be had, whatever the machine runs: the game plays in silence.
        Environment.insert("PULSE_SERVER", "unix:" + Runtime.path() + "/no-sound-server");
    }

    void TearDown() override
    {
        if (Game.state() != QProcess::NotRunning) {
            Game.kill();
            Game.waitForFinished(3000);
        }
    }

    // The program in the data folder, with the charts module beside it, where it looks for it.
    void PlaceProgram()
    {
        Program = QString::fromStdString(Folder.Path("kvrgame"));
        QFile::remove(Program);
        ASSERT_TRUE(QFile::copy(KVRGAME_PATH, Program));
        const QString module = QString::fromStdString(Folder.Path("kvrcharts.so"));
        QFile::remove(module);
        ASSERT_TRUE(QFile::copy(KVR_CHARTS_MODULE, module));
    }

    // Channels: ForwardedErrorChannel passes what the program says on its error output (a
    // sanitizer's report among it) into the test's own; SeparateChannels keeps it for
    // ErrorOutput. Ignored: signals the program starts with set aside, as nohup does.
    void StartGame(QProcess::ProcessChannelMode Channels = QProcess::ForwardedErrorChannel,
                   std::vector<int> Ignored = {})
    {
        Game.setProcessEnvironment(Environment);
        Game.setWorkingDirectory(QString::fromStdString(Folder.Folder()));
        Game.setProcessChannelMode(Channels);
        Game.setChildProcessModifier([Ignored] {
            for (const int signal : Ignored)
                ::signal(signal, SIG_IGN);
        });
        Game.start(Program, {});
        ASSERT_TRUE(Game.waitForStarted(5000));
    }

    // Everything the program said on its error output (started with SeparateChannels),
    // passed on to the test's own as well.
    QString ErrorOutput()
    {
        const QByteArray said = Game.readAllStandardError();
        std::fwrite(said.constData(), 1, static_cast<size_t>(said.size()), stderr);
        FErrorOutput += QString::fromUtf8(said);
        return FErrorOutput;
    }

    // Sends Signal and waits for the program to end; gives how long it took in
    // milliseconds, or -1 when it did not end within ten seconds.
    qint64 EndBySignal(int Signal)
    {
        QElapsedTimer clock;
        clock.start();
        if (!SendSignal(Signal))
            return -1;
        return Game.waitForFinished(10000) ? clock.elapsed() : -1;
    }

    // Sends Signal to the program while it runs (never to a process id of 0: the whole
    // process group, the test among it); false when it has ended.
    bool SendSignal(int Signal)
    {
        const auto pid = static_cast<pid_t>(Game.processId());
        return Game.state() == QProcess::Running && pid > 0 && ::kill(pid, Signal) == 0;
    }

    // What the window shows now, as the X server has it.
    uint64_t Picture(const QString& Window) { return WindowPictureDigest(Environment.value("DISPLAY"), Window); }

    QString Xdotool(const QStringList& Arguments) { return Session.Xdotool(Arguments); }

    // Settings of an earlier run: CardCount cards numbered from 1, shown for ShowTime
    // tenths of a second (none by default), the window at 100, 100.
    void WriteSettings(int16_t CardCount, int16_t ShowTime = 0)
    {
        Bytes settings(64, 0);
        PutI16(settings, 0, 11);
        PutI16(settings, 2, ShowTime);
        PutI16(settings, 4, CardCount);
        PutI16(settings, 8, 100);
        PutI16(settings, 10, 100);
        settings[12] = 1;
        PutI16(settings, 14, 1);
        PutI16(settings, 16, 16);
        WriteFileBytes(Folder.Path("kvrgame.dat"), settings);
    }

    // The lab's file of an earlier run (version 1): the masking variant on or off, Trials
    // of each display time a challenge session.
    void WriteLabFile(bool Masking, int16_t Trials)
    {
        Bytes lab(16, 0);
        PutI16(lab, 0, 1);
        lab[2] = Masking ? 1 : 0;
        PutI16(lab, 4, Trials);
        WriteFileBytes(Folder.Path("kvrlab.dat"), lab);
    }

    // 挑戦 → チャレンジ開始 from the main window; gives the challenge's window, focused (empty
    // when it did not appear).
    QString OpenChallenge(const QString& Window)
    {
        if (!Session.ChooseFromMenu(Game.processId(), Window, "alt+c", "s"))
            return {};
        const QString screen = Session.WaitForWindow(Game.processId(), "^チャレンジ$");
        if (!screen.isEmpty())
            Xdotool({"windowfocus", "--sync", screen});
        return screen;
    }

    // Types every key of the board, row by row.
    void TypeBoardKeys()
    {
        Xdotool({"key", "--delay", "30", "1", "2", "3", "4", "q", "w", "e", "r", "a", "s", "d", "f", "z", "x", "c", "v"});
    }

    static bool WaitFor(const std::function<bool()>& Done, int TimeoutMs = 8000)
    {
        QElapsedTimer clock;
        clock.start();
        while (!Done() && clock.elapsed() < TimeoutMs)
            QTest::qWait(50);
        return Done();
    }

    QString MainWindowId() { return Session.WaitForWindow(Game.processId(), "^Kivora$"); }

    int Outcomes()
    {
        const QString path = QString::fromStdString(Folder.Path("Result.dat"));
        if (!QFile::exists(path))
            return 0;
        const Bytes result = ReadFileBytes(path.toStdString());
        return result.size() < 6 ? 0 : I16At(result, 2) + I16At(result, 4);
    }

    // Closes from the menu: ゲーム(&G) → 終了(&X).
    void ExitFromMenu(const QString& Window)
    {
        ASSERT_TRUE(Session.ChooseFromMenu(Game.processId(), Window, "alt+g", "x")) << "the menu did not open";
        ASSERT_TRUE(Game.waitForFinished(10000)) << "the program did not end from the menu";
        EXPECT_EQ(Game.exitCode(), 0);
    }

    TTestFolder Folder;
    QTemporaryDir Runtime;
    TXSession Session;
    QProcessEnvironment Environment;
    QString Program;
    QProcess Game;
    QString FErrorOutput;
};

// How soon the program must end on a logout's signal, whatever stands on the screen: a
// desktop waits a few seconds before it kills what is left.
constexpr qint64 PromptEndMs = 3000;

} // namespace

// A sound really leaves the program: a round played through X11 is heard on a sound server's
// null sink, as the theme's sounds of its cards and its end; once the desktop's settings
// manager switches event sounds off (while the game runs), the next round is silent. The
// game ends as ever, with its sound thread still there.
TEST_F(EndToEnd, TheRoundsSoundsReachTheSoundServerUntilTheDesktopSwitchesEventSoundsOff)
{
    TSoundServer sound;
    ASSERT_TRUE(sound.Problem().isEmpty()) << sound.Problem().toStdString();
    TXSettingsManager desktop(Environment.value("DISPLAY").toStdString());
    ASSERT_TRUE(desktop.Up());
    desktop.Publish(true, "freedesktop");
    Environment.insert("PULSE_SERVER", sound.Address());
    WriteSettings(2);
    StartGame();
    const QString window = MainWindowId();
    ASSERT_FALSE(window.isEmpty()) << "the main window did not appear";
    // Played past the moment the game gets its sound library ready.
    QTest::qWait(1500);

    // The sounds the server was given: it keeps each in its cache under its theme name.
    const auto samples = [&sound] {
        QStringList names;
        for (const QString& line :
             RunTool("pactl", {"--server=" + sound.Address(), "list", "short", "samples"}).Output.split('\n', Qt::SkipEmptyParts))
            if (line.contains('\t'))   // not a warning of the tool's
                names << line.section('\t', 1, 1);
        return names;
    };
    ASSERT_TRUE(sound.StartRecording());
    PlayRoundThroughX(Session, window, 300, [this] { return Outcomes(); });
    ASSERT_EQ(Outcomes(), 1);
    const bool won = I16At(ReadFileBytes(Folder.Path("Result.dat")), 2) == 1;
    const QString end = won ? "complete" : "dialog-error";
    // The round's end reaches the server at once on an idle machine, later on a busy one;
    // then it sounds a second at most.
    EXPECT_TRUE(WaitFor([&] { return samples().contains(end); }, 15000)) << samples().join(' ').toStdString();
    QTest::qWait(1500);
    const std::optional<double> heard = sound.StopRecording();
    ASSERT_TRUE(heard.has_value()) << "no recording";
    EXPECT_GT(*heard, 0.05) << "nothing reached the sound server";
    for (const QString& name : samples())
        EXPECT_TRUE(QStringList({"audio-volume-change", "dialog-error", "complete"}).contains(name)) << name.toStdString();

    desktop.Publish(false, "freedesktop");
    ASSERT_TRUE(sound.StartRecording());
    PlayRoundThroughX(Session, window, 300, [this] { return Outcomes() - 1; });
    ASSERT_EQ(Outcomes(), 2);
    QTest::qWait(3000);   // time for a late sound to come, as the first round's did
    const std::optional<double> silent = sound.StopRecording();
    ASSERT_TRUE(silent.has_value()) << "no recording";
    EXPECT_LT(*silent, 0.001) << "heard with the desktop's event sounds off";
    ExitFromMenu(window);
}

TEST_F(EndToEnd, PlaysARoundThroughX11AndLeavesTheThreeFiles)
{
    // Sixteen cards and no display time: every button is a card, hidden at once.
    WriteSettings(16);

    StartGame();
    const QString window = MainWindowId();
    ASSERT_FALSE(window.isEmpty()) << "the main window did not appear";
    PlayRoundThroughX(Session, window, 300, [this] { return Outcomes(); });
    const TBoardPlace place = BoardPlaceOf(Session, window);
    EXPECT_EQ(Outcomes(), 1);
    EXPECT_EQ(Game.state(), QProcess::Running);
    ExitFromMenu(window);

    const Bytes saved = ReadFileBytes(Folder.Path("kvrgame.dat"));
    ASSERT_EQ(saved.size(), 64u);
    EXPECT_EQ(I16At(saved, 0), 11);
    EXPECT_EQ(I16At(saved, 4), 16);
    EXPECT_EQ(I16At(saved, 8), place.X);
    EXPECT_EQ(I16At(saved, 10), place.Y);
    const Bytes result = ReadFileBytes(Folder.Path("Result.dat"));
    ASSERT_EQ(result.size(), 64u);
    EXPECT_EQ(I16At(result, 0), 11);
    EXPECT_EQ(I16At(result, 2) + I16At(result, 4), 1);
    const Bytes shortest = ReadFileBytes(Folder.Path("Shortest.dat"));
    ASSERT_EQ(shortest.size(), 1024u);
    EXPECT_EQ(I16At(shortest, 0), 11);
}

TEST_F(EndToEnd, RoundsPlayedFromTheKeyboardAreWonAndLostAsWithTheMouse)
{
    // Two cards from 1 to 16, no display time: every key of the board in turn ends the
    // round, won when the first card met is the smaller, lost otherwise.
    WriteSettings(2);

    StartGame();
    const QString window = MainWindowId();
    ASSERT_FALSE(window.isEmpty()) << "the main window did not appear";
    Xdotool({"windowfocus", "--sync", window});

    auto counts = [&] {
        const Bytes result = ReadFileBytes(Folder.Path("Result.dat"));
        return std::pair{I16At(result, 2), I16At(result, 4)};   // wins, losses
    };
    int rounds = 0;
    for (; rounds < 24; ++rounds) {
        if (rounds >= 2 && counts().first > 0 && counts().second > 0)
            break;
        Xdotool({"key", "--delay", "30", "F2"});
        QTest::qWait(150);
        TypeBoardKeys();
        WaitFor([&] { return Outcomes() == rounds + 1; });
        ASSERT_EQ(Outcomes(), rounds + 1) << "round " << rounds << " did not end from the keyboard";
    }
    EXPECT_GT(counts().first, 0) << "no round won in " << rounds;
    EXPECT_GT(counts().second, 0) << "no round lost in " << rounds;
    EXPECT_EQ(Game.state(), QProcess::Running);
}

TEST_F(EndToEnd, AMaskingRoundAndTheChallengesWindowRunFromTheKeyboard)
{
    // Two cards; the masking variant on and one trial of each display time, in the lab's
    // own file (version 1, masking at 2, trials at 4).
    WriteSettings(2);
    WriteLabFile(true, 1);

    StartGame();
    const QString window = MainWindowId();
    ASSERT_FALSE(window.isEmpty()) << "the main window did not appear";
    Xdotool({"windowfocus", "--sync", window});

    // The masking round: the numbers stay until the first key; every key in turn ends it.
    Xdotool({"key", "F2"});
    QTest::qWait(500);
    EXPECT_EQ(Outcomes(), 0) << "the numbers did not wait for the first answer";
    TypeBoardKeys();
    ASSERT_TRUE(WaitFor([&] { return Outcomes() == 1; })) << "the masking round did not end";
    const Bytes result = ReadFileBytes(Folder.Path("Result.dat"));

    // The challenge from its menu opens its own window, started from the keyboard; Esc
    // asks, Return says yes, and the window goes while the game plays on.
    const QString screen = OpenChallenge(window);
    ASSERT_FALSE(screen.isEmpty()) << "the challenge's window did not appear";
    Xdotool({"key", "space"});
    QTest::qWait(1000);
    Xdotool({"key", "Escape"});
    QTest::qWait(500);
    Xdotool({"key", "Return"});
    EXPECT_TRUE(WaitFor([&] { return Xdotool({"search", "--onlyvisible", "--name", "^チャレンジ$"}).trimmed().isEmpty(); }))
        << "Esc and yes left the challenge's window open";
    EXPECT_EQ(ReadFileBytes(Folder.Path("Result.dat")), result) << "the challenge reached the statistics";
    EXPECT_EQ(Game.state(), QProcess::Running);
}

// A desktop's logout while a challenge session stands open ends the run as 終了 does: no
// question keeps it going, and the trials played so far are kept.
TEST_F(EndToEnd, TheSessionsEndWithTheChallengesWindowOpenEndsTheGame)
{
    WriteSettings(2);
    WriteLabFile(false, 1);
    StartGame();
    const QString window = MainWindowId();
    ASSERT_FALSE(window.isEmpty()) << "the main window did not appear";
    ASSERT_FALSE(OpenChallenge(window).isEmpty()) << "the challenge's window did not appear";
    ::kill(static_cast<pid_t>(Game.processId()), SIGTERM);
    ASSERT_TRUE(Game.waitForFinished(10000)) << "the program did not end on the signal";
    EXPECT_EQ(Game.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(Game.exitCode(), 0);
}

// The first display of a run has no earlier hide to learn from: watched on the X server
// from outside the program, the numbers stand at least the time asked.
TEST_F(EndToEnd, TheFirstFixedTimeDisplayOfARunIsNeverShort)
{
    WriteSettings(7, 10);
    StartGame();
    const QString window = MainWindowId();
    ASSERT_FALSE(window.isEmpty()) << "the main window did not appear";
    Xdotool({"windowfocus", "--sync", window});
    QProcess watch;
    watch.setProcessEnvironment(Environment);
    // As root (as in CI) the watch runs at a real-time priority, so that a busy machine does
    // not make it read the numbers' arrival late and the display look short.
    const QStringList arguments{window, "1", "F2", "1000"};
    if (::geteuid() == 0 && !QStandardPaths::findExecutable("chrt").isEmpty())
        watch.start("chrt", QStringList{"-f", "10", DISPLAY_WATCH_PATH} + arguments);
    else
        watch.start(DISPLAY_WATCH_PATH, arguments);
    ASSERT_TRUE(watch.waitForFinished(15000)) << "the watch did not end";
    const QString seen = QString::fromUtf8(watch.readAllStandardOutput()).trimmed();
    ASSERT_TRUE(seen.startsWith("display_error_ms_1000 ")) << seen.toStdString()
                                                            << watch.readAllStandardError().toStdString();
    bool number = false;
    const double error = seen.section(' ', 1).toDouble(&number);
    ASSERT_TRUE(number) << seen.toStdString();
    EXPECT_GE(error, 0.0) << "the numbers stood " << error << " ms short of 1 s";
    EXPECT_LT(error, 100.0);
    EXPECT_EQ(Outcomes(), 0);
}

// The history is the running game's alone, also when an earlier run made it: a look or a
// write from the sqlite3 shell finds it locked, and every round of both runs is kept.
TEST_F(EndToEnd, ASecondRunHoldsTheHistoryAnEarlierRunMade)
{
    WriteSettings(16);
    const QString db = QString::fromStdString(Folder.Path("History.db"));
    for (int run = 1; run <= 2; ++run) {
        StartGame();
        const QString window = MainWindowId();
        ASSERT_FALSE(window.isEmpty()) << "the main window did not appear";
        PlayRoundThroughX(Session, window, 300, [this, run] { return Outcomes() - (run - 1); });
        ASSERT_EQ(Outcomes(), run);
        // The round's outcome is on the disk a moment before the history has it (and, in the
        // first run, before the history's file is made and locked): a reader is let in until
        // then; from then on no other program gets in while the game runs.
        const auto look = [&](const QStringList& Arguments) {
            return RunTool("sqlite3", Arguments, QProcessEnvironment::systemEnvironment(), 20000).Output;
        };
        const QStringList read{"-readonly", db, "SELECT count(*) FROM rounds"};
        QString said;
        WaitFor([&] { return (said = look(read)).contains("database is locked"); });
        EXPECT_TRUE(said.contains("database is locked")) << "run " << run << ", a reader: " << said.toStdString();
        said = look({db, "DELETE FROM rounds"});
        EXPECT_TRUE(said.contains("database is locked")) << "run " << run << ", a writer: " << said.toStdString();
        ExitFromMenu(window);
    }
    const TRun rows = RunTool("sqlite3", {db, "SELECT count(*) FROM rounds WHERE outcome < 2; PRAGMA integrity_check"});
    EXPECT_EQ(rows.Output.trimmed().toStdString(), "2\nok");
}

// A session on the challenge's screen, watched and clicked from outside the program: a
// click made while the numerals stand is not counted; the answers' stored times are the
// delays at which the clicks were sent after the mask was seen on the X server; every trial
// is stored whole with its session.
TEST_F(EndToEnd, ClicksDuringAChallengesDisplaysAreNotCountedAndAnswersCountFromThePress)
{
    WriteSettings(2);
    WriteLabFile(false, 2);   // two trials of each display time
    StartGame();
    const QString window = MainWindowId();
    ASSERT_FALSE(window.isEmpty()) << "the main window did not appear";
    const QString screen = OpenChallenge(window);
    ASSERT_FALSE(screen.isEmpty()) << "the challenge's window did not appear";
    QTest::qWait(300);

    QProcess watch;
    watch.setProcessEnvironment(Environment);
    const QStringList arguments{screen, "6", "challenge", "210", "430", "650", "--", "150", "300", "75", "500", "250", "400"};
    if (::geteuid() == 0 && !QStandardPaths::findExecutable("chrt").isEmpty())
        watch.start("chrt", QStringList{"-f", "10", DISPLAY_WATCH_PATH} + arguments);
    else
        watch.start(DISPLAY_WATCH_PATH, arguments);
    ASSERT_TRUE(watch.waitForFinished(60000)) << "the watch did not end";
    // What the watch did, trial by trial: the cell clicked during the display, and each
    // click after the mask with its cell and its delay.
    struct TSent {
        int Early = -1;
        std::vector<int> Cells;
        std::vector<double> Ms;
    };
    std::vector<TSent> sent(6);
    for (const QString& line : QString::fromUtf8(watch.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
        const QStringList f = line.split(' ');
        if (f[0] == "early" && f.size() == 3 && f[1].toInt() < 6) {
            sent[static_cast<size_t>(f[1].toInt())].Early = f[2].toInt();
        } else if (f[0] == "answer" && f.size() >= 5 && f[1].toInt() < 6) {
            sent[static_cast<size_t>(f[1].toInt())].Cells.push_back(f[3].toInt());
            sent[static_cast<size_t>(f[1].toInt())].Ms.push_back(f[4].toDouble());
        }
    }
    ASSERT_TRUE(Session.WaitForWindow(Game.processId(), "^チャレンジの結果$", 30000).size() > 0)
        << "the session's table did not appear; the watch said: " << watch.readAllStandardError().toStdString();
    ExitFromMenu(window);

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(Folder.Path("History.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db,
                                 "SELECT shown_ms, shown_us, place, numerals, cells, answer_cells, clicks_us, outcome,"
                                 " right_cards, sessions.planned, sessions.finished"
                                 " FROM rounds JOIN trials ON trials.round = rounds.id"
                                 " JOIN sessions ON sessions.id = trials.session WHERE kind = 1 ORDER BY place",
                                 -1, &s, nullptr),
              SQLITE_OK);
    int trials = 0;
    std::vector<double> errors;
    while (sqlite3_step(s) == SQLITE_ROW) {
        const TSent& watched = sent[static_cast<size_t>(trials)];
        ++trials;
        SCOPED_TRACE(trials);
        const int shown = sqlite3_column_int(s, 0);
        EXPECT_NEAR(sqlite3_column_int(s, 1), shown * 1000, 20000) << "the time the numerals stood, measured";
        EXPECT_EQ(sqlite3_column_int(s, 2), trials);
        const auto numbers = [&](int column) {
            std::vector<int> list;
            std::istringstream in(reinterpret_cast<const char*>(sqlite3_column_text(s, column)));
            for (int n; in >> n;)
                list.push_back(n);
            return list;
        };
        const std::vector<int> numerals = numbers(3), cells = numbers(4), answers = numbers(5);
        ASSERT_EQ(numerals.size(), 5u);
        EXPECT_TRUE(std::is_sorted(numerals.begin(), numerals.end()));
        ASSERT_EQ(cells.size(), 5u);
        for (int cell : cells) {
            EXPECT_GE(cell, 0);
            EXPECT_LT(cell, 40);
        }
        // The squares the watch found are the numerals' cells, and the click during the
        // display was on one of them.
        std::vector<int> sorted = cells;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(watched.Cells, sorted);
        EXPECT_EQ(watched.Early, sorted.back());
        // The answers are the clicks after the mask, up to the first wrong one; the click
        // during the display (on the last cell) is not among them.
        ASSERT_FALSE(answers.empty());
        ASSERT_LE(answers.size(), watched.Cells.size());
        EXPECT_TRUE(std::equal(answers.begin(), answers.end(), watched.Cells.begin())) << "a click during the display was taken";
        // The click times in microseconds: the gap before each (from the mask, then from the
        // click before), unsigned LEB128.
        std::vector<double> times;
        const auto* bytes = static_cast<const uint8_t*>(sqlite3_column_blob(s, 6));
        ASSERT_NE(sqlite3_column_type(s, 6), SQLITE_NULL) << "no microseconds";
        for (int64_t us : ClickTimesOf(Bytes(bytes, bytes + sqlite3_column_bytes(s, 6))))
            times.push_back(static_cast<double>(us) / 1000);
        ASSERT_EQ(times.size(), answers.size());
        for (size_t k = 0; k < times.size(); ++k)
            errors.push_back(times[k] - watched.Ms[k]);
        // Right when the cells in the grid's order held the numerals in ascending order.
        size_t right = 0;
        while (right < 5 && answers.size() > right && answers[right] == cells[right])
            ++right;
        EXPECT_EQ(sqlite3_column_int(s, 7), right == 5 ? 0 : 1);
        EXPECT_EQ(sqlite3_column_int(s, 8), static_cast<int>(right));
        EXPECT_EQ(sqlite3_column_int(s, 9), 6);
        EXPECT_EQ(sqlite3_column_int(s, 10), 1) << "the session ran to its end";
    }
    EXPECT_EQ(trials, 6);
    sqlite3_finalize(s);
    sqlite3_close(db);
    // Each stored time against the click's delay after the mask was seen: the median within
    // 2 ms, each within 10. A busy machine can hold the X server up before it stamps a click,
    // or the program before it notes the mask, so the bounds are generous here; `make bench`
    // keeps the answers to their budget (over 30 trials or more: the mean within 0.3 ms,
    // the median size 0.6 ms, the worst 1.5 ms).
    ASSERT_FALSE(errors.empty());
    std::vector<double> sizes;
    for (double e : errors)
        sizes.push_back(std::fabs(e));
    std::sort(sizes.begin(), sizes.end());
    std::ostringstream all;
    for (double e : errors)
        all << e << ' ';
    EXPECT_LE(sizes[sizes.size() / 2], 2.0) << all.str();
    EXPECT_LE(sizes.back(), 10.0) << all.str();
}

TEST_F(EndToEnd, ARoundPlayedThroughX11IsARowOfTheHistory)
{
    using namespace std::chrono;
    WriteSettings(16);
    const qint64 before = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    StartGame();
    const QString window = MainWindowId();
    ASSERT_FALSE(window.isEmpty()) << "the main window did not appear";
    PlayRoundThroughX(Session, window, 300, [this] { return Outcomes(); });
    ASSERT_EQ(Outcomes(), 1);
    const qint64 after = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    // 記録(&R) → グラフ(&G)...: the progress window, from the module beside the program.
    ASSERT_TRUE(Session.ChooseFromMenu(Game.processId(), window, "alt+r", "g"));
    EXPECT_FALSE(Session.WaitForWindow(Game.processId(), "^記録のグラフ$").isEmpty()) << "no progress window";
    ExitFromMenu(window);

    // The history read with SQLite itself; rounds dropped by a new deal may come first.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(Folder.Path("History.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db,
                                 "SELECT started, utc_offset, kind, mode, cards, sequential, low, high, shown_ms,"
                                 " right_cards, clicks, new_shortest FROM rounds WHERE outcome = ?",
                                 -1, &s, nullptr),
              SQLITE_OK);
    const Bytes result = ReadFileBytes(Folder.Path("Result.dat"));
    const bool won = I16At(result, 2) == 1;
    sqlite3_bind_int(s, 1, won ? 0 : 1);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW) << "no row of the round played";
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    EXPECT_GE(sqlite3_column_int64(s, 0), before);
    EXPECT_LE(sqlite3_column_int64(s, 0), after);
    EXPECT_EQ(sqlite3_column_int(s, 1), local.tm_gmtoff / 60);
    EXPECT_EQ(sqlite3_column_int(s, 2), 0);     // a normal round
    EXPECT_EQ(sqlite3_column_int(s, 3), 0);     // fixed time
    EXPECT_EQ(sqlite3_column_int(s, 4), 16);
    EXPECT_EQ(sqlite3_column_int(s, 5), 1);
    EXPECT_EQ(sqlite3_column_int(s, 6), 1);
    EXPECT_EQ(sqlite3_column_int(s, 7), 16);
    EXPECT_EQ(sqlite3_column_int(s, 8), 0);     // shown for no time
    const int right = sqlite3_column_int(s, 9);
    EXPECT_LT(right, won ? 17 : 16);
    if (won) {
        EXPECT_EQ(right, 16);
    }
    // One time per card clicked, the wrong one too: the cards right are the clicks before it.
    const auto clicks = UnpackClickTimes(static_cast<const uint8_t*>(sqlite3_column_blob(s, 10)),
                                         static_cast<size_t>(sqlite3_column_bytes(s, 10)));
    ASSERT_TRUE(clicks.has_value());
    EXPECT_EQ(clicks->size(), static_cast<size_t>(won ? 16 : right + 1));
    EXPECT_EQ(sqlite3_column_int(s, 11), 0);
    EXPECT_EQ(sqlite3_step(s), SQLITE_DONE) << "one row for the round";
    sqlite3_finalize(s);
    sqlite3_close(db);
}

// A level run through the real window, dealt by F2 and by the start button, its cards
// pressed with the board keys and the first of them with the mouse, until its end dialog;
// then the history read with SQLite itself: the rounds of one run, each at the level the
// rules give it, and the game's record files as a round of the game left them.
TEST_F(EndToEnd, ALevelRunIsPlayedToItsEndAndKeptAsLevelRounds)
{
    WriteSettings(7);
    WriteLabFile(false, 1);
    StartGame();
    const QString window = MainWindowId();
    ASSERT_FALSE(window.isEmpty()) << "the main window did not appear";
    PlayRoundThroughX(Session, window, 300, [this] { return Outcomes(); });
    ASSERT_EQ(Outcomes(), 1);
    const Bytes result = ReadFileBytes(Folder.Path("Result.dat"));
    const Bytes shortest = ReadFileBytes(Folder.Path("Shortest.dat"));

    // 挑戦(&C) → レベルモード(&L).
    ASSERT_TRUE(Session.ChooseFromMenu(Game.processId(), window, "alt+c", "l")) << "the menu did not open";
    const TBoardPlace place = BoardPlaceOf(Session, window);
    QString end;
    int rounds = 0;
    for (; rounds < 40 && end.isEmpty(); ++rounds) {
        Xdotool({"windowfocus", "--sync", window});
        if (rounds % 2 == 0)
            Xdotool({"key", "F2"});
        else
            Xdotool({"mousemove", "--sync", QString::number(place.X + 40), QString::number(place.BoardTop - 24), "click", "1"});
        QTest::qWait(300);
        // The numbers stand until the first card is pressed: the top left button with the
        // mouse (nothing when it holds no card), then every key of the board in turn.
        Xdotool({"mousemove", "--sync", QString::number(place.X + 35), QString::number(place.BoardTop + 25), "click", "1"});
        TypeBoardKeys();
        // Long enough for a loaded machine: a deal before the dialog appeared would begin a
        // second run.
        end = Session.WaitForWindow(Game.processId(), "^レベルモードの結果$", 2500);
    }
    ASSERT_FALSE(end.isEmpty()) << "no end of the run after " << rounds << " rounds";
    // Return on the dialog's OK closes it; the game plays on.
    Xdotool({"windowfocus", "--sync", end});
    Xdotool({"key", "Return"});
    EXPECT_TRUE(WaitFor([&] { return Xdotool({"search", "--onlyvisible", "--name", "^レベルモードの結果$"}).isEmpty(); }));
    EXPECT_EQ(Game.state(), QProcess::Running);
    ExitFromMenu(window);

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(Folder.Path("History.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db,
                                 "SELECT kind, cards, sequential, high, outcome, new_shortest, run, level FROM rounds"
                                 " LEFT JOIN level_rounds ON level_rounds.round = rounds.id WHERE kind = 3 ORDER BY id",
                                 -1, &s, nullptr),
              SQLITE_OK);
    int level = 4, strikes = 0, highest = 0, played = 0;
    sqlite3_int64 run = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
        SCOPED_TRACE("level round " + std::to_string(played + 1));
        ++played;
        ASSERT_NE(sqlite3_column_type(s, 6), SQLITE_NULL) << "a level round without its run";
        if (run == 0)
            run = sqlite3_column_int64(s, 6);
        EXPECT_EQ(sqlite3_column_int64(s, 6), run) << "one run";
        EXPECT_EQ(sqlite3_column_int(s, 7), level);
        EXPECT_EQ(sqlite3_column_int(s, 1), level);
        EXPECT_EQ(sqlite3_column_int(s, 2), 1);
        EXPECT_EQ(sqlite3_column_int(s, 3), level);
        EXPECT_EQ(sqlite3_column_int(s, 5), 0);
        const int outcome = sqlite3_column_int(s, 4);
        ASSERT_TRUE(outcome == 0 || outcome == 1) << "every round of the run ended won or lost";
        EXPECT_LT(strikes, 3) << "a round after the third strike";
        highest = std::max(highest, level);
        if (outcome == 0)
            level = std::min(level + 1, 16);
        else
            ++strikes;
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    EXPECT_EQ(strikes, 3);
    EXPECT_GE(played, 3);
    EXPECT_LE(played, rounds) << "a round the test did not deal";
    // The best level of all runs, kept in the lab's file at offset 6.
    EXPECT_EQ(I16At(ReadFileBytes(Folder.Path("kvrlab.dat")), 6), highest);
    // The statistics and shortest times as the game's round left them: its win or loss, the
    // streak and the best count at their offsets, and every other byte.
    const Bytes resultAfter = ReadFileBytes(Folder.Path("Result.dat"));
    for (size_t offset : {2u, 4u, 6u, 16u, 28u, 30u})
        EXPECT_EQ(I16At(resultAfter, offset), I16At(result, offset)) << "Result.dat at " << offset;
    EXPECT_EQ(I16At(resultAfter, 2) + I16At(resultAfter, 4), 1);
    EXPECT_EQ(I16At(resultAfter, 30), I16At(result, 2) == 1 ? 7 : 0) << "the best count is the game's round's";
    EXPECT_EQ(resultAfter, result);
    EXPECT_EQ(ReadFileBytes(Folder.Path("Shortest.dat")), shortest);
}

// A desktop ends its programs with SIGTERM (or SIGHUP) at logout: the game ends as from
// 終了, with the window's place in the settings and the history closed whole.
TEST_F(EndToEnd, TheSessionsEndSignalsEndTheGameAsItsExitDoes)
{
    WriteSettings(16);
    const std::string db = Folder.Path("History.db");
    const struct {
        int Signal;
        int X, Y;
    } cases[] = {{SIGTERM, 130, 90}, {SIGHUP, 170, 60}};
    int run = 0;
    for (const auto& c : cases) {
        ++run;
        SCOPED_TRACE(c.Signal == SIGTERM ? "SIGTERM" : "SIGHUP");
        StartGame();
        const QString window = MainWindowId();
        ASSERT_FALSE(window.isEmpty()) << "the main window did not appear";
        Xdotool({"windowmove", "--sync", window, QString::number(c.X), QString::number(c.Y)});
        PlayRoundThroughX(Session, window, 300, [this, run] { return Outcomes() - (run - 1); });
        ASSERT_EQ(Outcomes(), run);
        const TBoardPlace place = BoardPlaceOf(Session, window);
        ASSERT_EQ(place.X, c.X);
        ASSERT_EQ(place.Y, c.Y);
        ::kill(static_cast<pid_t>(Game.processId()), c.Signal);
        ASSERT_TRUE(Game.waitForFinished(10000)) << "the program did not end on the signal";
        EXPECT_EQ(Game.exitStatus(), QProcess::NormalExit) << "ended by the signal itself";
        EXPECT_EQ(Game.exitCode(), 0);

        const Bytes saved = ReadFileBytes(Folder.Path("kvrgame.dat"));
        ASSERT_EQ(saved.size(), 64u);
        EXPECT_EQ(I16At(saved, 8), c.X);
        EXPECT_EQ(I16At(saved, 10), c.Y);
        // A history closed by the game leaves no write-ahead log and no lock behind.
        EXPECT_FALSE(QFile::exists(QString::fromStdString(db + "-wal")));
        const TRun rows = RunTool("sqlite3", {QString::fromStdString(db), "SELECT count(*) FROM rounds WHERE outcome < 2"});
        EXPECT_EQ(rows.Output.trimmed().toStdString(), std::to_string(run));
    }
}

// The signal may come while a question waits for the player: the game still ends as from
// 終了, and the question counts as not answered yes (the statistics are not cleared).
TEST_F(EndToEnd, TheSessionsEndWhileAQuestionIsOpenEndsTheGameAndClearsNothing)
{
    WriteSettings(16);
    StartGame();
    const QString window = MainWindowId();
    ASSERT_FALSE(window.isEmpty()) << "the main window did not appear";
    Xdotool({"windowmove", "--sync", window, "150", "140"});
    PlayRoundThroughX(Session, window, 300, [this] { return Outcomes(); });
    ASSERT_EQ(Outcomes(), 1);
    const Bytes result = ReadFileBytes(Folder.Path("Result.dat"));
    // ゲーム(&G) → 成績表(&T), then its &CLEAR: the question box.
    ASSERT_TRUE(Session.ChooseFromMenu(Game.processId(), window, "alt+g", "t"));
    const QString sheet = Session.WaitForWindow(Game.processId(), "^成績表$");
    ASSERT_FALSE(sheet.isEmpty()) << "no statistics sheet";
    Xdotool({"windowfocus", "--sync", sheet});
    Xdotool({"key", "alt+c"});
    ASSERT_FALSE(Session.WaitForWindow(Game.processId(), "^クリア$").isEmpty()) << "no question";

    const qint64 took = EndBySignal(SIGTERM);
    ASSERT_GE(took, 0) << "the program did not end on the signal";
    EXPECT_LT(took, PromptEndMs) << "the question kept the logout waiting";
    EXPECT_EQ(Game.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(Game.exitCode(), 0);
    const Bytes saved = ReadFileBytes(Folder.Path("kvrgame.dat"));
    ASSERT_EQ(saved.size(), 64u);
    EXPECT_EQ(I16At(saved, 8), 150);
    EXPECT_EQ(I16At(saved, 10), 140);
    EXPECT_EQ(ReadFileBytes(Folder.Path("Result.dat")), result);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(Folder.Path("History.db-wal"))));
}

// The logout's signal during a long fixed-time display: the display ends at once and the
// game ends as from 終了 (the window's place kept, no round counted), not a minute later.
TEST_F(EndToEnd, TheSessionsEndDuringALongDisplayEndsTheGameAtOnce)
{
    WriteSettings(7, 600);   // 60 seconds
    StartGame();
    const QString window = MainWindowId();
    ASSERT_FALSE(window.isEmpty()) << "the main window did not appear";
    Xdotool({"windowmove", "--sync", window, "140", "120"});
    Xdotool({"windowfocus", "--sync", window});
    const uint64_t empty = Picture(window);
    ASSERT_NE(empty, 0u);
    Xdotool({"key", "F2"});
    ASSERT_TRUE(WaitFor([&] { const uint64_t now = Picture(window); return now != 0 && now != empty; }))
        << "the numbers did not appear";
    QTest::qWait(300);

    const qint64 took = EndBySignal(SIGTERM);
    ASSERT_GE(took, 0) << "the program did not end on the signal";
    EXPECT_LT(took, PromptEndMs) << "the display kept the logout waiting";
    EXPECT_EQ(Game.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(Game.exitCode(), 0);
    const Bytes saved = ReadFileBytes(Folder.Path("kvrgame.dat"));
    ASSERT_EQ(saved.size(), 64u);
    EXPECT_EQ(I16At(saved, 2), 600);
    EXPECT_EQ(I16At(saved, 4), 7);
    EXPECT_EQ(I16At(saved, 8), 140);
    EXPECT_EQ(I16At(saved, 10), 120);
    EXPECT_EQ(Outcomes(), 0);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(Folder.Path("History.db-wal"))));
}

namespace {
// The data folder made read-only under the running game: root passes over a folder's
// permissions, so for root the folder is a small file system of its own with a read-only
// view of it put over it (a remount would be refused while the game holds its history open
// for writing); for anyone else the folder loses its write permission.
class TReadOnlyLater {
public:
    explicit TReadOnlyLater(const std::string& Folder) : FFolder(Folder)
    {
        if (::geteuid() == 0) {
            FMounted = ::mount("tmpfs", FFolder.c_str(), "tmpfs", 0, "size=512m,mode=0755") == 0;
            if (!FMounted)
                FProblem = std::string("cannot mount a small file system: ") + std::strerror(errno);
        }
    }
    ~TReadOnlyLater()
    {
        if (FViewed)
            ::umount2(FFolder.c_str(), MNT_DETACH);
        if (FMounted)
            ::umount2(FFolder.c_str(), MNT_DETACH);
        else
            ::chmod(FFolder.c_str(), 0755);
    }
    const std::string& Problem() const { return FProblem; }
    bool Apply()
    {
        if (!FMounted)
            return ::chmod(FFolder.c_str(), 0555) == 0;
        FViewed = ::mount(FFolder.c_str(), FFolder.c_str(), nullptr, MS_BIND, nullptr) == 0;
        return FViewed && ::mount(nullptr, FFolder.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

private:
    std::string FFolder, FProblem;
    bool FMounted = false;
    bool FViewed = false;   // the read-only view over it
};
} // namespace

// Where nothing can be written at the end, the box that says so (a box standing with no
// window behind it) does not keep a logout waiting: it is not shown, or when it stands
// already it is answered; what it says goes to the error output. The files stay whole.
TEST_F(EndToEnd, TheSessionsEndWithTheDataFolderReadOnlyLeavesNoBoxStanding)
{
    const struct {
        const char* Name;
        bool ExitFirst;   // 終了 first: its box stands when the signal comes
    } cases[] = {{"the signal alone", false}, {"the signal while the box of 終了 stands", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TReadOnlyLater readOnly(Folder.Folder());
        if (!readOnly.Problem().empty())
            GTEST_SKIP() << readOnly.Problem();
        PlaceProgram();
        WriteSettings(7);
        const Bytes settings = ReadFileBytes(Folder.Path("kvrgame.dat"));
        FErrorOutput.clear();
        StartGame(QProcess::SeparateChannels);
        const QString window = MainWindowId();
        ASSERT_FALSE(window.isEmpty()) << "the main window did not appear";
        // A place that an exit would write.
        Xdotool({"windowmove", "--sync", window, "160", "130"});
        ASSERT_TRUE(readOnly.Apply()) << std::strerror(errno);
        if (c.ExitFirst) {
            ASSERT_TRUE(Session.ChooseFromMenu(Game.processId(), window, "alt+g", "x")) << "the menu did not open";
            const auto box = [&] {
                const QString found = Session.WaitForWindow(Game.processId(), "^Kivora$", 200);
                return !found.isEmpty() && found != window;
            };
            ASSERT_TRUE(WaitFor(box)) << "no box said that the settings could not be written";
        }

        const qint64 took = EndBySignal(SIGTERM);
        ASSERT_GE(took, 0) << "the program did not end on the signal";
        EXPECT_LT(took, PromptEndMs) << "the box kept the logout waiting";
        EXPECT_EQ(Game.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(Game.exitCode(), 0);
        EXPECT_EQ(ReadFileBytes(Folder.Path("kvrgame.dat")), settings);
        if (!c.ExitFirst) {
            EXPECT_TRUE(ErrorOutput().contains("kvrgame.dat")) << "the failure was not told on the error output";
        }
    }
}

// Signals that the player set aside when starting the game (nohup sets SIGHUP aside) stay
// aside: the game plays on; the other signal still ends it as from 終了.
TEST_F(EndToEnd, ASignalIgnoredAtTheStartStaysIgnored)
{
    WriteSettings(7);
    const struct {
        const char* Name;
        int Ignored, Ending;
        int X, Y;
    } cases[] = {{"SIGHUP ignored", SIGHUP, SIGTERM, 150, 110}, {"SIGTERM ignored", SIGTERM, SIGHUP, 120, 90}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        StartGame(QProcess::ForwardedErrorChannel, {c.Ignored});
        const QString window = MainWindowId();
        ASSERT_FALSE(window.isEmpty()) << "the main window did not appear";
        Xdotool({"windowmove", "--sync", window, QString::number(c.X), QString::number(c.Y)});
        ASSERT_TRUE(SendSignal(c.Ignored));
        ASSERT_FALSE(Game.waitForFinished(1500)) << "the ignored signal ended the game";
        EXPECT_FALSE(Xdotool({"search", "--onlyvisible", "--pid", QString::number(Game.processId()), "--name", "^Kivora$"})
                         .isEmpty())
            << "the ignored signal closed the window";

        const qint64 took = EndBySignal(c.Ending);
        ASSERT_GE(took, 0) << "the program did not end on the other signal";
        EXPECT_EQ(Game.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(Game.exitCode(), 0);
        const Bytes saved = ReadFileBytes(Folder.Path("kvrgame.dat"));
        ASSERT_EQ(saved.size(), 64u);
        EXPECT_EQ(I16At(saved, 8), c.X);
        EXPECT_EQ(I16At(saved, 10), c.Y);
    }
}
