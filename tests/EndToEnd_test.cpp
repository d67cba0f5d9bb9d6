// The built program as its own process under Xvfb, driven through X11 as a player would.
#include "TestSupport.h"
#include "XRound.h"

#include <QElapsedTimer>
#include <QFile>

#include <functional>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <ctime>
#include <sstream>
#include <vector>
#include <algorithm>

#ifndef KVRGAME_PATH
#error "KVRGAME_PATH names the built program"
#endif

namespace {

class EndToEnd : public ::testing::Test {
protected:
    EndToEnd() : Session(false) {}

    void SetUp() override
    {
        ASSERT_TRUE(Session.Problem().isEmpty()) << Session.Problem().toStdString();
        Program = QString::fromStdString(Folder.Path("kvrgame"));
        ASSERT_TRUE(QFile::copy(KVRGAME_PATH, Program));
        // The charts module beside the program, where it looks for it.
        ASSERT_TRUE(QFile::copy(KVR_CHARTS_MODULE, QString::fromStdString(Folder.Path("kvrcharts.so"))));
        Environment = Session.Environment();
        // A runtime folder of its own: the game's single-instance lock lives there, apart
        // from any copy of the game the developer runs.
        Environment.insert("XDG_RUNTIME_DIR", Runtime.path());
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

    QString Xdotool(const QStringList& Arguments) { return Session.Xdotool(Arguments); }

    // Settings of an earlier run: CardCount cards numbered from 1, no display time, the
    // window at 100, 100.
    void WriteSettings(int16_t CardCount)
    {
        Bytes settings(64, 0);
        PutI16(settings, 0, 11);
        PutI16(settings, 4, CardCount);
        PutI16(settings, 8, 100);
        PutI16(settings, 10, 100);
        settings[12] = 1;
        PutI16(settings, 14, 1);
        PutI16(settings, 16, 16);
        WriteFileBytes(Folder.Path("kvrgame.dat"), settings);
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
        Xdotool({"windowfocus", "--sync", Window});
        Xdotool({"key", "--delay", "150", "alt+g", "x"});
        ASSERT_TRUE(Game.waitForFinished(10000)) << "the program did not end from the menu";
        EXPECT_EQ(Game.exitCode(), 0);
    }

    TTestFolder Folder;
    QTemporaryDir Runtime;
    TXSession Session;
    QProcessEnvironment Environment;
    QString Program;
    QProcess Game;
};

} // namespace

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

TEST_F(EndToEnd, AMaskingRoundAndAShortChallengeRunInTheRealWindowFromTheKeyboard)
{
    // Two cards; the masking variant on and one trial of each display time, in the lab's
    // own file (version 1, masking at 2, trials at 4).
    WriteSettings(2);
    Bytes lab(16, 0);
    PutI16(lab, 0, 1);
    lab[2] = 1;
    PutI16(lab, 4, 1);
    WriteFileBytes(Folder.Path("kvrlab.dat"), lab);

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

    // The challenge from its menu, three trials each started with F2 and answered with the
    // board's keys; then the table of the session.
    // The menu is given time to open on a loaded machine before its item's key comes.
    Xdotool({"windowfocus", "--sync", window});
    Xdotool({"key", "alt+c"});
    QTest::qWait(600);
    Xdotool({"key", "s"});
    QTest::qWait(300);
    for (int trial = 0; trial < 3; ++trial) {
        Xdotool({"key", "F2"});
        QTest::qWait(900);
        TypeBoardKeys();
        QTest::qWait(200);
    }
    EXPECT_FALSE(Session.WaitForWindow(Game.processId(), "^チャレンジの結果$", 30000).isEmpty())
        << "the session's table did not appear";
    EXPECT_EQ(ReadFileBytes(Folder.Path("Result.dat")), result) << "challenge trials reached the statistics";
    EXPECT_EQ(Game.state(), QProcess::Running);
}

// Keys typed while a trial's numerals stand are held back by the display and thrown away
// after the mask by their own stamp; the answers typed later count from their presses, and
// every trial is stored whole with its session.
TEST_F(EndToEnd, KeysTypedDuringAChallengesDisplaysAreNotCountedAndTrialsAreStoredWhole)
{
    WriteSettings(2);
    Bytes lab(16, 0);
    PutI16(lab, 0, 1);
    PutI16(lab, 4, 1);   // one trial of each display time
    WriteFileBytes(Folder.Path("kvrlab.dat"), lab);
    StartGame();
    const QString window = MainWindowId();
    ASSERT_FALSE(window.isEmpty()) << "the main window did not appear";
    Xdotool({"windowfocus", "--sync", window});
    Xdotool({"key", "alt+c"});
    QTest::qWait(600);
    Xdotool({"key", "s"});
    QTest::qWait(300);
    constexpr int AnswerAfterMs = 1000;   // after the start, whatever the display time
    for (int trial = 0; trial < 3; ++trial) {
        // During the display: the board's keys from the last square back to the first.
        Xdotool({"key", "--delay", "1", "F2", "v", "c", "x", "z", "f", "d"});
        QTest::qWait(AnswerAfterMs);
        TypeBoardKeys();
        QTest::qWait(200);
    }
    ASSERT_FALSE(Session.WaitForWindow(Game.processId(), "^チャレンジの結果$", 30000).isEmpty())
        << "the session's table did not appear";
    ExitFromMenu(window);

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(Folder.Path("History.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db,
                                 "SELECT shown_ms, shown_us, place, numerals, cells, answer_cells, clicks, outcome,"
                                 " right_cards, sessions.planned, sessions.finished"
                                 " FROM rounds JOIN trials ON trials.round = rounds.id"
                                 " JOIN sessions ON sessions.id = trials.session WHERE kind = 1 ORDER BY place",
                                 -1, &s, nullptr),
              SQLITE_OK);
    int trials = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
        ++trials;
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
        EXPECT_EQ(numbers(3).size(), 5u);
        EXPECT_EQ(numbers(4).size(), 5u);
        // The answers are the keys typed after the display, in board order: none of the
        // keys typed during it (from the last square back) came first.
        const std::vector<int> answers = numbers(5);
        ASSERT_FALSE(answers.empty());
        EXPECT_TRUE(std::is_sorted(answers.begin(), answers.end())) << "a key typed during the display was an answer";
        const std::vector<int> cells = numbers(4);
        EXPECT_EQ(answers.front(), *std::min_element(cells.begin(), cells.end()))
            << "the first answer is the first numeral's square in board order";
        // From the mask to the first answer: the answers came a second after the start,
        // less the display; a key typed during the display would give a few milliseconds.
        const auto* clicks = static_cast<const uint8_t*>(sqlite3_column_blob(s, 6));
        ASSERT_GT(sqlite3_column_bytes(s, 6), 0);
        int32_t first = 0;
        for (int shift = 0, k = 0; k < sqlite3_column_bytes(s, 6); ++k, shift += 7) {
            first |= (clicks[k] & 0x7F) << shift;
            if (!(clicks[k] & 0x80))
                break;
        }
        EXPECT_GE(first, AnswerAfterMs - shown - 100) << shown;
        EXPECT_EQ(sqlite3_column_int(s, 9), 3);
        EXPECT_EQ(sqlite3_column_int(s, 10), 1) << "the session ran to its end";
    }
    EXPECT_EQ(trials, 3);
    sqlite3_finalize(s);
    sqlite3_close(db);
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
    Xdotool({"windowfocus", "--sync", window});
    Xdotool({"key", "--delay", "150", "alt+r", "g"});
    EXPECT_FALSE(Session.WaitForWindow(Game.processId(), "^記録のグラフ$").isEmpty()) << "no progress window";
    ExitFromMenu(window);

    // The history read with SQLite itself; rounds dropped by a new deal may come first.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(Folder.Path("History.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db,
                                 "SELECT started, utc_offset, kind, mode, cards, sequential, low, high, shown_ms,"
                                 " right_cards, length(clicks), new_shortest FROM rounds WHERE outcome = ?",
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
    EXPECT_EQ(right, won ? 16 : right);
    EXPECT_LT(right, won ? 17 : 16);
    // One click per card clicked (the wrong one too): at least a byte each.
    EXPECT_GE(sqlite3_column_int(s, 10), won ? 16 : right + 1);
    EXPECT_EQ(sqlite3_column_int(s, 11), 0);
    EXPECT_EQ(sqlite3_step(s), SQLITE_DONE) << "one row for the round";
    sqlite3_finalize(s);
    sqlite3_close(db);
}
