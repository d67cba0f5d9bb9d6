// The built program on a real Wayland compositor (weston, headless), through Qt's own
// Wayland platform: a round, played by the preloaded in-process player, and the end a
// desktop gives it at logout.
#include "TestSupport.h"
#include "RunTool.h"
#include "WestonSession.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <csignal>
#include <functional>
#include <string>
#include <tuple>
#include <vector>
#include <sys/stat.h>

#ifndef KVRGAME_PATH
#error "KVRGAME_PATH names the built program"
#endif
#ifndef WAYLAND_PLAYER_PATH
#error "WAYLAND_PLAYER_PATH names the in-process player library"
#endif
#ifndef WESTON_PRESSER_PATH
#error "WESTON_PRESSER_PATH names the compositor's module that presses from outside the game"
#endif

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr double AllowedPeriods = 4;
#else
constexpr double AllowedPeriods = 2;
#endif

// Library for LD_PRELOAD. Under the address sanitizer (the sanitizer build, whose program
// and library are instrumented like this test) its runtime must come first in the list, so
// the one this test runs with goes before the library.
QString PreloadList(const QString& Library)
{
    QFile maps("/proc/self/maps");
    if (maps.open(QIODevice::ReadOnly))
        for (const QByteArray& line : maps.readAll().split('\n'))
            if (const qsizetype at = line.indexOf('/'); at >= 0 && line.contains("/libasan.so"))
                return QString::fromLocal8Bit(line.mid(at)) + ":" + Library;
    return Library;
}

ino_t InodeOf(const String& Path)
{
    struct stat info {};
    return ::stat(Path.c_str(), &info) == 0 ? info.st_ino : 0;
}

class WaylandEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Weston.Problem().isEmpty()) << Weston.Problem().toStdString();
        Program = QString::fromStdString(Folder.Path("kvrgame"));
        ASSERT_TRUE(QFile::copy(KVRGAME_PATH, Program));
        Environment = Weston.Environment();
    }

    void TearDown() override
    {
        if (Game.state() != QProcess::NotRunning) {
            Game.kill();
            Game.waitForFinished(3000);
        }
    }

    // Starts the program with the player inside it, told what to play by Play (its
    // variables).
    void StartPlayedGame(const QProcessEnvironment& Play = {})
    {
        QProcessEnvironment environment = Environment;
        environment.insert(Play);
        environment.insert("LD_PRELOAD", PreloadList(WAYLAND_PLAYER_PATH));
#if defined(__SANITIZE_ADDRESS__)
        // Qt's Wayland platform loads Mesa's software driver for its EGL integration, which
        // the game (drawn by the CPU alone) never uses; the driver leaks a block at load and
        // is unloaded before the leak check, which then cannot say whose the block was. No
        // EGL vendor, no driver: the game's own leaks stay checked.
        environment.insert("__EGL_VENDOR_LIBRARY_FILENAMES", "/dev/null");
#endif
        Game.setProcessEnvironment(environment);
        Game.setWorkingDirectory(QString::fromStdString(Folder.Folder()));
        Game.setProcessChannelMode(QProcess::SeparateChannels);
        Game.start(Program, {});
        ASSERT_TRUE(Game.waitForStarted(5000));
    }

    // Settings of an earlier run: CardCount cards numbered from 1, shown for ShowTime tenths
    // of a second, the window stored at 321, 123; gives the file's path.
    String WriteSettings(int16_t ShowTime, int16_t CardCount)
    {
        Bytes settings(64, 0);
        PutI16(settings, 0, 11);
        PutI16(settings, 2, ShowTime);
        PutI16(settings, 4, CardCount);
        PutI16(settings, 8, 321);
        PutI16(settings, 10, 123);
        settings[12] = 1;
        PutI16(settings, 14, 1);
        PutI16(settings, 16, 16);
        const String path = Folder.Path("kvrgame.dat");
        WriteFileBytes(path, settings);
        return path;
    }

    // The challenge's settings of an earlier run: Trials of each display time a session.
    void WriteLabSettings(int16_t Trials)
    {
        Bytes lab(16, 0);
        PutI16(lab, 0, 1);
        PutI16(lab, 4, Trials);
        WriteFileBytes(Folder.Path("kvrlab.dat"), lab);
    }

    // Ends the program as a desktop's logout does, and checks that it ended well.
    void EndBySigterm()
    {
        ::kill(static_cast<pid_t>(Game.processId()), SIGTERM);
        ASSERT_TRUE(Game.waitForFinished(10000)) << "the program did not end on SIGTERM";
        EXPECT_EQ(Game.exitStatus(), QProcess::NormalExit) << "ended by the signal itself";
        EXPECT_EQ(Game.exitCode(), 0) << Told().toStdString();
    }

    // What the player has told so far.
    QString Told()
    {
        FTold += QString::fromUtf8(Game.readAllStandardError());
        return FTold;
    }

    static bool WaitFor(const std::function<bool()>& Done, int TimeoutMs = 30000)
    {
        QElapsedTimer clock;
        clock.start();
        while (!Done() && clock.elapsed() < TimeoutMs)
            QTest::qWait(50);
        return Done();
    }

    int Outcomes()
    {
        const String path = Folder.Path("Result.dat");
        if (!QFile::exists(QString::fromStdString(path)))
            return 0;
        const Bytes result = ReadFileBytes(path);
        return result.size() < 6 ? 0 : I16At(result, 2) + I16At(result, 4);
    }

    TTestFolder Folder;
    TWestonSession Weston;
    QProcessEnvironment Environment;
    QString Program;
    QProcess Game;
    QString FTold;
};

} // namespace

// The compositor places the windows and never tells where: the place kept from a session
// that could place them stays as it was, while the rest of the settings are written.
TEST_F(WaylandEndToEnd, PlaysARoundAndEndsOnSigtermWithTheStoredPlaceUnchanged)
{
    const String path = WriteSettings(0, 16);   // shown for no time: every button a card

    StartPlayedGame();
    ASSERT_TRUE(WaitFor([&] { return Told().contains("player: round done") || Told().contains("no outcome"); }))
        << "the round did not end: " << Told().toStdString();
    EXPECT_TRUE(Told().contains("player: platform wayland")) << Told().toStdString();
    EXPECT_TRUE(Told().contains("outcome dialog transient for the main window: yes")) << Told().toStdString();
    ASSERT_EQ(Outcomes(), 1);
    const ino_t before = InodeOf(path);

    ::kill(static_cast<pid_t>(Game.processId()), SIGTERM);
    ASSERT_TRUE(Game.waitForFinished(10000)) << "the program did not end on SIGTERM";
    EXPECT_EQ(Game.exitStatus(), QProcess::NormalExit) << "ended by the signal itself";
    EXPECT_EQ(Game.exitCode(), 0) << Told().toStdString();

    // Written at the end (replaced whole, so a new file), the place bytes as they were.
    EXPECT_NE(InodeOf(path), before) << "the settings were not written at the end";
    const Bytes saved = ReadFileBytes(path);
    ASSERT_EQ(saved.size(), 64u);
    EXPECT_EQ(I16At(saved, 0), 11);
    EXPECT_EQ(I16At(saved, 4), 16);
    EXPECT_EQ(I16At(saved, 8), 321);
    EXPECT_EQ(I16At(saved, 10), 123);
    // The history closed whole: no write-ahead log left, the round's row in it.
    const String db = Folder.Path("History.db");
    EXPECT_FALSE(QFile::exists(QString::fromStdString(db + "-wal")));
    const TRun rows = RunTool("sqlite3", {QString::fromStdString(db), "SELECT count(*) FROM rounds WHERE outcome < 2"});
    EXPECT_EQ(rows.Output.trimmed().toStdString(), "1");
}

// A second copy started by a launcher with an activation token hands it to the running
// copy and ends at once, as one without a token does; the running copy goes on, and the
// settings stay as they were.
TEST_F(WaylandEndToEnd, ASecondCopyWithOrWithoutATokenEndsAtOnceAndLeavesTheFirstRunning)
{
    const String path = WriteSettings(30, 7);
    const Bytes settings = ReadFileBytes(path);

    StartPlayedGame();
    ASSERT_TRUE(WaitFor([&] { return Told().contains("player: platform wayland"); })) << Told().toStdString();
    for (const QString token : {QString(), QString("weston-token-1")}) {
        SCOPED_TRACE(token.isEmpty() ? "without a token" : "with a token");
        QProcessEnvironment environment = Environment;
        if (!token.isEmpty())
            environment.insert("XDG_ACTIVATION_TOKEN", token);
        QProcess second;
        second.setProcessEnvironment(environment);
        second.setWorkingDirectory(QString::fromStdString(Folder.Folder()));
        QElapsedTimer clock;
        clock.start();
        second.start(Program, {});
        ASSERT_TRUE(second.waitForFinished(10000)) << "the second copy kept running (a box?)";
        EXPECT_LT(clock.elapsed(), 2000);
        EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second.exitCode(), 0);
        EXPECT_EQ(Game.state(), QProcess::Running);
        EXPECT_EQ(ReadFileBytes(path), settings);
    }
}

// The fixed-time displays on the compositor: the history keeps, beside the time asked, how
// long the numbers stood on the screen as weston presented them, and that is the fewest whole
// refresh periods not shorter than the time asked, to within the compositor's timers. Two rounds at 1 s,
// and a challenge session of one trial at each of its display times (650, 430 and 210 ms).
TEST_F(WaylandEndToEnd, DisplaysStandOnTheScreenForWholeRefreshPeriods)
{
    WriteSettings(10, 16);
    WriteLabSettings(1);
    double refreshHz = 0;
    for (const auto& [variable, value, done] : {std::tuple{"KVR_PLAYER_ROUNDS", "2", "player: round done"},
                                                std::tuple{"KVR_PLAYER_CHALLENGE", "3", "player: challenge done"}}) {
        SCOPED_TRACE(variable);
        FTold.clear();
        QProcessEnvironment play;
        play.insert(variable, value);
        StartPlayedGame(play);
        ASSERT_TRUE(WaitFor([&] { return Told().contains(done) || Told().contains("player: no "); }))
            << "the player did not finish: " << Told().toStdString();
        ASSERT_TRUE(Told().contains(done)) << Told().toStdString();
        const qsizetype at = Told().indexOf("player: refresh ");
        ASSERT_GE(at, 0) << Told().toStdString();
        refreshHz = Told().mid(at + 16).section(' ', 0, 0).toDouble();
        EndBySigterm();
    }
    // The compositor's output, as Qt saw it (weston's headless output is nominally 60 Hz).
    ASSERT_GT(refreshHz, 1.0);
    const double period = 1e6 / refreshHz;   // microseconds

    const TRun rows = RunTool("sqlite3", {QString::fromStdString(Folder.Path("History.db")),
                                          "SELECT kind, shown_ms, ifnull(presented_us, 'none') FROM rounds ORDER BY id"});
    const QStringList lines = rows.Output.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 5) << rows.Output.toStdString();
    std::vector<int> asked;
    for (const QString& line : lines) {
        SCOPED_TRACE(line.toStdString());
        const QStringList fields = line.split('|');
        ASSERT_EQ(fields.size(), 3);
        const int shownMs = fields[1].toInt();
        asked.push_back(shownMs);
        // Both frames of every display reported by the compositor.
        ASSERT_NE(fields[2], "none") << "no presented duration";
        // The time asked in whole periods (210 ms: 13 periods, 216.7 ms; 1000 ms: 60), to within what
        // the compositor's timers allow on a machine shared with other work: weston's
        // headless output has no refresh of its own but presents each frame by millisecond
        // timers, about 25 ms after its commit, and a busy machine (the tests run side by
        // side) delays one now and then by ten to thirty milliseconds. The test allows two
        // periods, four under the sanitizers (the program and the compositor's client
        // library then run several times slower, and a frame is held up by longer); the
        // budget of one period for every display is measured in bench/.
        const double presented = fields[2].toDouble();
        const double whole = std::max(1.0, std::ceil((shownMs * 1000.0 - 5) / period)) * period;
        EXPECT_LE(std::abs(presented - whole), AllowedPeriods * period)
            << "period " << period << " us, of\n" << rows.Output.toStdString();
    }
    std::sort(asked.begin(), asked.end());
    EXPECT_EQ(asked, (std::vector<int>{210, 430, 650, 1000, 1000}));
}

// Presses from outside the game, as a real seat makes them: the compositor's own seat (a
// module of ours inside weston) clicks the start circle and then the challenge's squares at
// known delays after the mask's presentation, each press stamped by the compositor, which
// hands the stamp to the game in nanoseconds (input-timestamps). The history keeps each
// answer as the compositor accounts for it, from the mask's presentation to the press, to
// the microsecond. The player inside the game only opens the challenge, full screen.
TEST_F(WaylandEndToEnd, AnswersPressedFromTheCompositorsSeatAreStoredToTheMicrosecond)
{
    WriteSettings(10, 16);
    WriteLabSettings(1);   // three trials: 650, 430 and 210 ms
    const QString presses = QString::fromStdString(Folder.Path("presses"));
    QProcessEnvironment told;
    told.insert("KVR_PRESSER_OUT", presses);
    told.insert("KVR_PRESSER_TRIALS", "3");
    told.insert("KVR_PRESSER_DELAYS", "150 75 300");
    TWestonSession weston(WESTON_PRESSER_PATH, told);
    ASSERT_TRUE(weston.Problem().isEmpty()) << weston.Problem().toStdString();
    Environment = weston.Environment();
    const auto sent = [&] {
        QFile file(presses);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    QProcessEnvironment play;
    play.insert("KVR_PLAYER_CHALLENGE", "open");
    StartPlayedGame(play);
    ASSERT_TRUE(WaitFor([&] { return sent().contains("done\n"); }, 60000))
        << "the presses did not end; the player: " << Told().toStdString() << "\nthe presses: " << sent().toStdString()
        << "\nweston: " << weston.Log().toStdString();
    EndBySigterm();

    // Each press: its trial, the cell and the time from the mask's presentation, in ms.
    struct TPress {
        int Cell;
        double Ms;
    };
    std::vector<std::vector<TPress>> pressed(3);
    for (const QString& line : sent().split('\n', Qt::SkipEmptyParts)) {
        const QStringList f = line.split(' ');
        if (f[0] != "answer")
            continue;
        ASSERT_EQ(f.size(), 7) << line.toStdString();
        ASSERT_LT(f[1].toInt(), 3);
        pressed[static_cast<size_t>(f[1].toInt())].push_back({f[3].toInt(), f[4].toDouble()});
    }
    const TRun rows = RunTool("sqlite3", {QString::fromStdString(Folder.Path("History.db")),
                                          "SELECT answer_cells, hex(clicks_us) FROM rounds JOIN trials"
                                          " ON trials.round = rounds.id WHERE kind = 1 ORDER BY trials.round"});
    const QStringList lines = rows.Output.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 3) << rows.Output.toStdString();
    for (size_t trial = 0; trial < 3; ++trial) {
        SCOPED_TRACE(lines[static_cast<qsizetype>(trial)].toStdString());
        const QStringList fields = lines[static_cast<qsizetype>(trial)].split('|');
        ASSERT_EQ(fields.size(), 2);
        const QStringList cells = fields[0].split(' ', Qt::SkipEmptyParts);
        const QByteArray packed = QByteArray::fromHex(fields[1].toLatin1());
        const std::vector<int64_t> us = ClickTimesOf(Bytes(packed.begin(), packed.end()));
        // The answers are the presses, in order, up to the first wrong one.
        const std::vector<TPress>& p = pressed[trial];
        ASSERT_EQ(p.size(), 5u) << "a trial's five squares";
        ASSERT_FALSE(cells.isEmpty());
        ASSERT_EQ(us.size(), static_cast<size_t>(cells.size())) << "no microseconds for every answer";
        for (size_t k = 0; k < us.size(); ++k) {
            EXPECT_EQ(cells[static_cast<qsizetype>(k)].toInt(), p[k].Cell);
            // Rounded to the microsecond; the two clocks are brought together by readings
            // a few microseconds apart at most.
            EXPECT_NEAR(static_cast<double>(us[k]) / 1000, p[k].Ms, 0.005) << "answer " << k;
        }
    }
}
