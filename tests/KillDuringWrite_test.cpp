// Killed in the middle of a write: a helper process records rounds and stores the settings
// in a loop while the test kills it with SIGKILL at random moments. After every kill each of
// the three files must be a whole record, the old one or the new one: never missing, empty,
// cut or mixed. The test replays the helper's plan on its own (RoundPlan.h) and checks every
// byte that the plan decides, so nothing written before a kill may be lost either. The
// history file, written after the records, must pass SQLite's integrity check after every
// kill, hold the planned rows, and lose at most the one round being written per kill, also
// when another program looks at it while the helper writes.
#include "history/ClickTimes.h"
#include "platform/RecordFile.h"
#include "records/RecordFiles.h"
#include "RoundPlan.h"
#include "RunTool.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <poll.h>
#include <random>
#include <set>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

constexpr double EmptyDateValue = 2.0;
constexpr int SlotCount = 30;

// Statistics record offsets.
constexpr size_t TotalWinsAt = 2, TotalLossesAt = 4, BestWinStreakAt = 6, BestWinDateAt = 8, BestLossStreakAt = 16,
                 BestLossDateAt = 20, CurrentStreakAt = 28, BestCountAt = 30, BestCountDateAt = 32;

size_t SlotOf(int Table, int Count) { return static_cast<size_t>(Table * 15 + Count - 2); }
size_t TimeOffset(size_t Slot) { return 4 + 4 * Slot; }
size_t DateOffset(size_t Slot) { return 124 + 8 * Slot; }

// The settings file as the helper stores it before round Round.
Bytes SettingsBytes(int32_t Round)
{
    const TPlannedSettings s = PlannedSettings(Round);
    Bytes b(64, 0);
    PutI16(b, 0, 11);
    PutI16(b, 2, s.ShowTime);
    PutI16(b, 4, s.CardCount);
    PutI16(b, 6, s.DisplayMode);
    PutI16(b, 8, s.WindowLeft);
    PutI16(b, 10, s.WindowTop);
    b[12] = s.Sequential;
    b[13] = s.Padding;
    PutI16(b, 14, s.NumberLow);
    PutI16(b, 16, s.NumberHigh);
    PutI16(b, 18, s.ShortestView);
    b[20] = s.SpareFlag;
    std::copy(s.Reserved.begin(), s.Reserved.end(), b.begin() + 21);
    return b;
}

// What the statistics and shortest-time files must hold after a number of planned rounds,
// worked out here from the rules of a round, independently of the code under test.
struct TExpected {
    int32_t Rounds = 0;
    int16_t Wins = 0, Losses = 0, BestWin = 0, BestLoss = 0, Streak = 0, BestCount = 0;
    bool WinDated = false, LossDated = false, CountDated = false;
    std::array<int32_t, SlotCount> Times{};

    void PlayStatistics(const TPlannedRound& r)
    {
        ++Rounds;
        if (r.Won) {
            ++Wins;
            Streak = static_cast<int16_t>(std::max(Streak + 1, 1));
            if (Streak > BestWin) {
                BestWin = Streak;
                WinDated = true;
            }
            if (r.CardCount > BestCount) {
                BestCount = r.CardCount;
                CountDated = true;
            }
        } else {
            ++Losses;
            Streak = static_cast<int16_t>(std::min(Streak - 1, -1));
            if (BestLoss < -Streak) {
                BestLoss = static_cast<int16_t>(-Streak);
                LossDated = true;
            }
        }
    }

    void PlayShortest(const TPlannedRound& r)
    {
        if (!r.Won || r.DisplayMode != 1)
            return;
        int32_t& time = Times[SlotOf(r.Sequential ? 0 : 1, r.CardCount)];
        if (time == 0 || time > r.MemorizeTime)
            time = r.MemorizeTime;
    }
};

// The history file read with SQLite after a kill: its integrity, and the planned rounds
// that it holds.
struct THistoryFile {
    String Integrity;
    std::vector<int32_t> Rounds;   // the round of each row, in storage order
    int BadRows = 0;               // rows that differ from the plan
};

THistoryFile ReadHistoryFile(const String& Path)
{
    THistoryFile file;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(Path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        file.Integrity = "cannot open";
        sqlite3_close_v2(db);
        return file;
    }
    // Locked for this connection alone, as the game does: no shared-memory file.
    sqlite3_exec(db, "PRAGMA locking_mode = EXCLUSIVE", nullptr, nullptr, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr);
    while (s && sqlite3_step(s) == SQLITE_ROW)
        file.Integrity += reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    sqlite3_finalize(s);
    sqlite3_prepare_v2(db,
                       "SELECT started, mode, cards, sequential, shown_ms, outcome, right_cards, hex(clicks), kind"
                       " FROM rounds ORDER BY id",
                       -1, &s, nullptr);
    while (s && sqlite3_step(s) == SQLITE_ROW) {
        const auto round = static_cast<int32_t>(sqlite3_column_int64(s, 0) - PlannedHistoryStart);
        file.Rounds.push_back(round);
        // The planned row; whether it set a new shortest time is not replayed here.
        const THistoryRow plan = PlannedHistoryRow(round, false);
        String clicks;
        for (const uint8_t b : PackClickTimes(plan.ClickMs)) {
            char two[3];
            std::snprintf(two, sizeof two, "%02X", b);
            clicks += two;
        }
        const bool same = sqlite3_column_int(s, 1) == plan.DisplayMode && sqlite3_column_int(s, 2) == plan.CardCount &&
                          (sqlite3_column_int(s, 3) != 0) == plan.Sequential && sqlite3_column_int(s, 4) == *plan.ShownMs &&
                          sqlite3_column_int(s, 5) == static_cast<int>(plan.Outcome) &&
                          sqlite3_column_int(s, 6) == plan.RightClicks &&
                          clicks == reinterpret_cast<const char*>(sqlite3_column_text(s, 7)) && sqlite3_column_int(s, 8) == 0;
        file.BadRows += !same;
    }
    sqlite3_finalize(s);
    sqlite3_close_v2(db);
    return file;
}

class KillDuringWrite : public ::testing::Test {
protected:
    bool IsToday(double Date) const { return Date == FDayBefore || Date == Today(); }

    void ExpectDate(const Bytes& File, size_t At, bool Dated, const char* What) const
    {
        const double date = F64At(File, At);
        if (Dated)
            EXPECT_TRUE(IsToday(date)) << What << " " << date;
        else
            EXPECT_EQ(date, EmptyDateValue) << What;
    }

    void ExpectStatistics(const Bytes& File, const TExpected& E) const
    {
        EXPECT_EQ(I16At(File, TotalWinsAt), E.Wins);
        EXPECT_EQ(I16At(File, TotalLossesAt), E.Losses);
        EXPECT_EQ(I16At(File, BestWinStreakAt), E.BestWin);
        EXPECT_EQ(I16At(File, BestLossStreakAt), E.BestLoss);
        EXPECT_EQ(I16At(File, CurrentStreakAt), E.Streak);
        EXPECT_EQ(I16At(File, BestCountAt), E.BestCount);
        ExpectDate(File, BestWinDateAt, E.WinDated, "BestWinStreakDate");
        ExpectDate(File, BestLossDateAt, E.LossDated, "BestLossStreakDate");
        ExpectDate(File, BestCountDateAt, E.CountDated, "BestCountDate");
        for (size_t at : {18, 19})
            EXPECT_EQ(File[at], 0) << at;
        for (size_t at = 40; at < 64; ++at)
            EXPECT_EQ(File[at], 0) << at;
    }

    bool ShortestHolds(const Bytes& File, const std::array<int32_t, SlotCount>& Times) const
    {
        for (size_t slot = 0; slot < SlotCount; ++slot) {
            if (I32At(File, TimeOffset(slot)) != Times[slot])
                return false;
            const double date = F64At(File, DateOffset(slot));
            if (Times[slot] == 0 ? date != EmptyDateValue : !IsToday(date))
                return false;
        }
        for (size_t at = 364; at < 1024; ++at)   // texts and reserved bytes of a new file
            if (File[at] != 0)
                return false;
        return true;
    }

    // Checks the three files after a kill against what the plan says, and moves Known on to
    // the state found. Gives the number of temporary files that the kill left behind.
    int CheckFilesAfterKill(TExpected& Known, int Kill)
    {
        SCOPED_TRACE("after kill " + std::to_string(Kill));
        int temps = 0;
        std::set<String> names;
        for (const auto& entry : std::filesystem::directory_iterator(Folder.Folder())) {
            const String name = entry.path().filename().string();
            if (name.find(".kvrtmp-") != String::npos)
                ++temps;
            else
                names.insert(name);
        }
        // The history's log stays beside it until the next opening folds it in.
        names.erase("History.db-wal");
        EXPECT_EQ(names, (std::set<String>{"kvrgame.dat", "Result.dat", "Shortest.dat", "History.db"}));

        const Bytes settings = ReadFileBytes(Folder.Path("kvrgame.dat"));
        const Bytes result = ReadFileBytes(Folder.Path("Result.dat"));
        const Bytes shortest = ReadFileBytes(Folder.Path("Shortest.dat"));
        EXPECT_EQ(settings.size(), 64u);
        EXPECT_EQ(result.size(), 64u);
        EXPECT_EQ(shortest.size(), 1024u);
        if (settings.size() != 64 || result.size() != 64 || shortest.size() != 1024) {
            ADD_FAILURE() << "a file is cut";
            return temps;
        }
        EXPECT_EQ(I16At(settings, 0), 11);
        EXPECT_EQ(I16At(result, 0), 11);
        EXPECT_EQ(I16At(shortest, 0), 11);

        // The statistics count every round recorded so far; no round may be lost.
        const int32_t rounds = int32_t{I16At(result, TotalWinsAt)} + I16At(result, TotalLossesAt);
        EXPECT_GE(rounds, Known.Rounds);
        EXPECT_LT(rounds, PlannedRoundLimit);
        // Rounds before the last one of this run reached both files. The last one may have
        // been killed between the statistics and the shortest-time write.
        TExpected without = Known;
        while (without.Rounds < rounds - 1) {
            const TPlannedRound r = PlannedRound(without.Rounds);
            without.PlayStatistics(r);
            without.PlayShortest(r);
        }
        TExpected with = without;
        if (with.Rounds < rounds) {
            const TPlannedRound last = PlannedRound(with.Rounds);
            with.PlayStatistics(last);
            without.PlayStatistics(last);
            with.PlayShortest(last);
        }
        ExpectStatistics(result, with);
        if (ShortestHolds(shortest, with.Times)) {
            Known = with;
        } else {
            EXPECT_TRUE(ShortestHolds(shortest, without.Times)) << "shortest-time file after " << rounds << " rounds";
            Known = without;
        }

        // The settings are stored before each round's outcome: of this round or the one before.
        const int16_t settingsRound = I16At(settings, 2);
        EXPECT_TRUE(settingsRound == rounds || settingsRound == rounds - 1)
            << "settings of round " << settingsRound << " with " << rounds << " rounds recorded";
        EXPECT_EQ(settings, SettingsBytes(settingsRound));
        CheckHistoryAfterKill(rounds);
        return temps;
    }

    // Every row is a planned round, in order, of those the record files counted; per kill
    // at most one counted round more is missing: the one whose row was being written.
    void CheckHistoryAfterKill(int32_t Rounds)
    {
        const THistoryFile history = ReadHistoryFile(Folder.Path("History.db"));
        EXPECT_EQ(history.Integrity, "ok");
        EXPECT_EQ(history.BadRows, 0);
        EXPECT_TRUE(std::is_sorted(history.Rounds.begin(), history.Rounds.end()) &&
                    std::adjacent_find(history.Rounds.begin(), history.Rounds.end()) == history.Rounds.end());
        if (!history.Rounds.empty()) {
            EXPECT_LT(history.Rounds.back(), Rounds);
        }
        const int32_t missing = Rounds - static_cast<int32_t>(history.Rounds.size());
        EXPECT_LE(missing, FHistoryMissing + 1) << "rounds counted but not in the history";
        FHistoryMissing = missing;
    }

    TTestFolder Folder;
    double FDayBefore = Today();
    int32_t FHistoryMissing = 0;
};

// One run of the helper, killed at a random moment.
class THelperRun {
public:
    explicit THelperRun(const String& Folder)
    {
        int out[2];
        if (::pipe(out) != 0)
            throw std::runtime_error("pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        String path = KVR_RECORD_LOOP_PATH;
        String folder = Folder;
        char* argv[] = {path.data(), folder.data(), nullptr};
        const int error = ::posix_spawn(&FPid, path.c_str(), &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        FOut = out[0];
        if (error != 0)
            throw std::runtime_error(String("cannot start the helper: ") + std::strerror(error));
    }

    ~THelperRun()
    {
        if (FPid > 0) {
            ::kill(FPid, SIGKILL);
            ::waitpid(FPid, nullptr, 0);
        }
        ::close(FOut);
    }

    // Waits until the helper has recorded its first round; false when it ended instead.
    bool WaitUntilRecording()
    {
        pollfd p{FOut, POLLIN, 0};
        char byte = 0;
        return ::poll(&p, 1, 20000) == 1 && ::read(FOut, &byte, 1) == 1;
    }

    // Kills the helper; gives a description of how it ended when that was not the kill.
    String Kill()
    {
        ::kill(FPid, SIGKILL);
        int status = 0;
        ::waitpid(FPid, &status, 0);
        FPid = -1;
        if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            return {};
        if (WIFEXITED(status))
            return "the helper exited with " + std::to_string(WEXITSTATUS(status));
        return "the helper ended by signal " + std::to_string(WTERMSIG(status));
    }

private:
    pid_t FPid = -1;
    int FOut = -1;
};

TEST_F(KillDuringWrite, EveryFileIsTheOldOrTheNewWholeRecord)
{
    // The start of a player's first run: the three files, the settings of round 0.
    CheckRecordFiles();
    WriteFileBytes(Folder.Path("kvrgame.dat"), SettingsBytes(0));

    constexpr int Kills = 250;
    std::mt19937 random(20240607);
    TExpected known;
    int killsInsideAWrite = 0;
    int damaged = 0;
    for (int kill = 1; kill <= Kills; ++kill) {
        THelperRun helper(Folder.Folder());
        // Most kills land in the recording loop; some while the helper is still starting.
        const bool duringStart = kill % 8 == 0;
        if (!duringStart)
            ASSERT_TRUE(helper.WaitUntilRecording()) << "the helper stopped before its first round";
        // Now and then a look from another program (the sqlite3 shell) while the helper
        // writes to a history an earlier run made: it finds the file locked, and takes no
        // log away from under the helper.
        if (!duringStart && kill % 10 == 1) {
            const TRun look = RunTool("sqlite3", {"-readonly", QString::fromStdString(Folder.Path("History.db")),
                                                  "SELECT count(*) FROM rounds"},
                                      QProcessEnvironment::systemEnvironment(), 20000);
            EXPECT_TRUE(look.Output.contains("database is locked")) << "kill " << kill << ": " << look.Output.toStdString();
        }
        std::this_thread::sleep_for(std::chrono::microseconds(random() % (duringStart ? 3000 : 2500)));
        const String ended = helper.Kill();
        ASSERT_EQ(ended, "") << "kill " << kill;
        if (CheckFilesAfterKill(known, kill) > 0)
            ++killsInsideAWrite;
        if (HasFailure()) {
            ++damaged;
            break;
        }
    }

    // The figures of this run, for the record.
    std::printf("kills: %d, inside a write: %d, rounds recorded: %d, kills with damaged files: %d\n", Kills,
                killsInsideAWrite, known.Rounds, damaged);
    // Kills must have hit writes half-way, or this test proves nothing.
    EXPECT_GT(killsInsideAWrite, Kills / 10);
    EXPECT_GE(known.Rounds, Kills * 7 / 8);

    // What the kills left behind is removed at the next start.
    RemoveStaleTempFiles(Folder.Folder(), DataFileNames());
    std::set<String> names;
    for (const auto& entry : std::filesystem::directory_iterator(Folder.Folder()))
        names.insert(entry.path().filename().string());
    names.erase("History.db-wal");
    EXPECT_EQ(names, (std::set<String>{"kvrgame.dat", "Result.dat", "Shortest.dat", "History.db"}));
}

// ---- A challenge trial killed at each of its writes and syncs

// What a kill left of the session of three trials: SQLite's verdict, whether the session
// has its row, its finished mark and the places of its trials.
struct TSessionLeft {
    String Integrity;
    int Sessions = 0;
    bool Finished = false;
    std::vector<int> Places;
};

TSessionLeft ReadSessionLeft(const String& Path)
{
    TSessionLeft left;
    sqlite3* db = nullptr;
    sqlite3_open_v2(Path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(db, "PRAGMA locking_mode = EXCLUSIVE", nullptr, nullptr, nullptr);
    const auto each = [db](const char* Sql, const std::function<void(sqlite3_stmt*)>& Row) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, Sql, -1, &s, nullptr);
        while (s && sqlite3_step(s) == SQLITE_ROW)
            Row(s);
        sqlite3_finalize(s);
    };
    each("PRAGMA integrity_check", [&](sqlite3_stmt* s) { left.Integrity += reinterpret_cast<const char*>(sqlite3_column_text(s, 0)); });
    each("SELECT finished FROM sessions", [&](sqlite3_stmt* s) {
        ++left.Sessions;
        left.Finished = sqlite3_column_int(s, 0) != 0;
    });
    // Every trial with its round: a trial without its round, or the reverse, counts as none.
    each("SELECT place FROM trials JOIN rounds ON rounds.id = trials.round"
         " WHERE session IN (SELECT id FROM sessions) ORDER BY place",
         [&](sqlite3_stmt* s) { left.Places.push_back(sqlite3_column_int(s, 0)); });
    int rounds = 0;
    each("SELECT count(*) FROM rounds", [&](sqlite3_stmt* s) { rounds = sqlite3_column_int(s, 0); });
    if (rounds != static_cast<int>(left.Places.size()))
        left.Integrity += " rounds without their trial";
    sqlite3_close_v2(db);
    return left;
}

TEST(KillDuringATrial, LeavesTheWholeTrialOrNoneOfItAtEveryWriteAndSync)
{
    const auto run = [](const String& Folder, int Place, int KillAt, bool Torn) {
        return RunTool(KVR_TRIAL_KILL_PATH, {QString::fromStdString(Folder), QString::number(Place), QString::number(KillAt),
                                             Torn ? "1" : "0"},
                       QProcessEnvironment::systemEnvironment(), 20000);
    };
    int kills = 0;
    // A session's first trial (its row made with it), its second, and its last (which ends it).
    for (const int place : {1, 2, 3}) {
        int operations = 0;
        {
            TTestFolder folder;
            const TRun whole = run(folder.Folder(), place, 0, false);
            ASSERT_EQ(whole.ExitCode, 0) << whole.Output.toStdString();
            operations = whole.Output.trimmed().toInt();
            // At least the log's pages and the sync of the commit.
            ASSERT_GE(operations, 2) << whole.Output.toStdString();
        }
        for (int at = 1; at <= operations; ++at)
            for (const bool torn : {false, true}) {
                TTestFolder folder;
                const TRun killed = run(folder.Folder(), place, at, torn);
                ASSERT_EQ(killed.ExitCode, -1) << "trial " << place << ", operation " << at << ": not killed "
                                               << killed.Output.toStdString();
                ++kills;
                const TSessionLeft left = ReadSessionLeft(folder.Path("History.db"));
                const String where = "trial " + std::to_string(place) + ", operation " + std::to_string(at) +
                                     (torn ? " torn" : "");
                EXPECT_EQ(left.Integrity, "ok") << where;
                // The trials before it, and this one whole or not at all.
                const int kept = static_cast<int>(left.Places.size());
                EXPECT_TRUE(kept == place - 1 || kept == place) << where << ": " << kept << " trials";
                for (int p = 0; p < kept; ++p)
                    EXPECT_EQ(left.Places[static_cast<size_t>(p)], p + 1) << where;
                // A session's row only with a trial, and finished exactly when its last is kept.
                EXPECT_EQ(left.Sessions, kept > 0 ? 1 : 0) << where;
                EXPECT_EQ(left.Finished, kept == 3) << where;
            }
    }
    std::printf("kills inside a trial's writes: %d\n", kills);
}

} // namespace

