// Recording a finished round: counters and streaks, the shortest times, the rewrite of both
// files, and the state left behind when a step fails. Bytes are checked at their offsets.
#include "platform/Exceptions.h"
#include "platform/RecordFile.h"
#include "TestSupport.h"
#include "game/GameState.h"
#include "records/Outcome.h"

#include <cerrno>
#include <climits>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>

namespace {

// Statistics record.
constexpr size_t TotalWinsAt = 2, TotalLossesAt = 4, BestWinStreakAt = 6, BestWinDateAt = 8, BestLossStreakAt = 16,
                 BestLossDateAt = 20, CurrentStreakAt = 28, BestCountAt = 30, BestCountDateAt = 32;
// OldDate has to differ from the current day, so that a date the update left alone can be told
// from one it stamped. EmptyDateValue is what the best-loss date reads in a new file until the
// first loss.
constexpr double EmptyDateValue = 2.0, OldDate = 40000.0;

// Shortest-time record, slot (t, c).
size_t TimeOffset(int t, int c) { return 4 + 60 * t + 4 * (c - 2); }
// Each table has 15 slots, for counts 2 to 16. The 4-byte times of both tables fill bytes 4 to 123
// and the 8-byte dates follow them. Slot (1, 5) has its time at 4 + 60 + 12 = 76 and its date at
// 124 + 120 + 24 = 268.
size_t DateOffset(int t, int c) { return 124 + 120 * t + 8 * (c - 2); }

// The cases fill this by position, so the order of the fields matters. CurrentStreak carries its
// kind in its sign: 3 is three wins in a row, -3 three losses.
struct TCounters {
    int16_t TotalWins, TotalLosses, BestWinStreak, BestLossStreak, CurrentStreak;
};

// A statistics file with the given counters, old dates, BestCount 9, and a pattern in the
// gap and reserved bytes that every update must carry over.
Bytes ResultFile(const TCounters& c)
{
    Bytes b(64);
    // Gives the bytes the distinct values 0x80 to 0xBF, so a byte that is cleared or moved shows
    // in a comparison. The fields are written over the pattern and must therefore come after it.
    for (size_t i = 0; i < b.size(); ++i)
        b[i] = static_cast<uint8_t>(0x80 + i);
    PutI16(b, 0, 11);
    PutI16(b, TotalWinsAt, c.TotalWins);
    PutI16(b, TotalLossesAt, c.TotalLosses);
    PutI16(b, BestWinStreakAt, c.BestWinStreak);
    PutI16(b, BestLossStreakAt, c.BestLossStreak);
    PutI16(b, CurrentStreakAt, c.CurrentStreak);
    PutI16(b, BestCountAt, 9);
    for (size_t at : {BestWinDateAt, BestLossDateAt, BestCountDateAt})
        PutF64(b, at, OldDate);
    return b;
}

// A shortest-time file in which every slot holds Time, with distinct dates and texts.
Bytes ShortestFile(int32_t Time)
{
    Bytes b(1024);
    // The cast keeps the low eight bits. Neighbouring bytes differ, and the pattern repeats only
    // after 256 bytes.
    for (size_t i = 0; i < b.size(); ++i)
        b[i] = static_cast<uint8_t>(i * 13 + 5);
    PutI16(b, 0, 11);
    for (int t = 0; t < 2; ++t)
        for (int c = 2; c <= 16; ++c) {
            PutI32(b, TimeOffset(t, c), Time);
            // Slot (0, 5) gets 40005 and slot (1, 5) gets 40105, so a date written to the wrong
            // slot or table cannot pass for the right one.
            PutF64(b, DateOffset(t, c), OldDate + 100 * t + c);
        }
    return b;
}

// Tells a replaced file from one written in place, which would keep its inode. A failed stat gives
// 0.
ino_t InodeOf(const String& Path)
{
    struct stat info {};
    return ::stat(Path.c_str(), &info) == 0 ? info.st_ino : 0;
}

// The game state is global and outlives a test, so SetUp resets it before setting up an open
// round. Tests then change only the settings they are about.
class Outcome : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetGameState();
        // Lower than the 9 that ResultFile stores, so the best count stays put unless a test asks
        // for more cards.
        Settings.CardCount = 7;
        // A value of 1 leads to table 0 of the shortest times, and 0 to table 1.
        Settings.SequentialNumbers = 1;
        RoundActive = true;
        FDayBefore = Today();
    }

    String PathOf(const String& Name) const { return Folder.Path(Name); }
    Bytes File(const String& Name) const { return ReadFileBytes(PathOf(Name)); }
    void Put(const String& Name, const Bytes& Data) const { WriteFileBytes(PathOf(Name), Data); }
    // Today's date, also when the day changed while the test ran.
    bool IsToday(double Date) const { return Date == FDayBefore || Date == Today(); }

    TTestFolder Folder;
    double FDayBefore = 0;
};

TEST_F(Outcome, RunOfRoundsFromNewFiles)
{
    struct Round {
        int32_t Outcome;
        int16_t Streak, BestWin, BestLoss, Wins, Losses;
    };
    // Each row is the state after its round, built on the file the previous round left. The second
    // loss in a row takes the streak to -2 and the best loss run to 2; the win after it starts
    // again at 1 and leaves both best runs at 2.
    const Round rounds[] = {{+1, 1, 1, 0, 1, 0}, {+1, 2, 2, 0, 2, 0}, {-1, -1, 2, 1, 2, 1},
                            {-1, -2, 2, 2, 2, 2}, {+1, 1, 2, 2, 3, 2}};
    for (const Round& r : rounds) {
        // Recording closes the round, so it is opened again for each pass.
        RoundActive = true;
        EXPECT_EQ(RecordOutcome(r.Outcome), 0);
        EXPECT_FALSE(RoundActive);

        const Bytes result = File("Result.dat");
        ASSERT_EQ(result.size(), 64u);
        EXPECT_EQ(I16At(result, CurrentStreakAt), r.Streak);
        EXPECT_EQ(I16At(result, BestWinStreakAt), r.BestWin);
        EXPECT_EQ(I16At(result, BestLossStreakAt), r.BestLoss);
        EXPECT_EQ(I16At(result, TotalWinsAt), r.Wins);
        EXPECT_EQ(I16At(result, TotalLossesAt), r.Losses);
        EXPECT_EQ(I16At(result, BestCountAt), 7);
        EXPECT_TRUE(IsToday(F64At(result, BestWinDateAt)));
        EXPECT_TRUE(IsToday(F64At(result, BestCountDateAt)));
        // Compares two conditions: the date must be empty exactly as long as there has been no
        // loss.
        EXPECT_EQ(r.BestLoss == 0, F64At(result, BestLossDateAt) == EmptyDateValue);
        EXPECT_EQ(SessionWins, r.Wins);
        EXPECT_EQ(SessionLosses, r.Losses);
    }
    EXPECT_TRUE(IsToday(F64At(File("Result.dat"), BestLossDateAt)));
    const Bytes shortest = File("Shortest.dat");
    ASSERT_EQ(shortest.size(), 1024u);
    EXPECT_EQ(I16At(shortest, 0), 11);
}

struct TCounterCase {
    const char* Name;
    TCounters Before;
    int32_t Outcome;
    TCounters After;
    bool WinDateSet, LossDateSet;
};

class OutcomeCounters : public Outcome, public ::testing::WithParamInterface<TCounterCase> {};

TEST_P(OutcomeCounters, UpdateTheStatisticsAndCarryTheOtherBytes)
{
    const TCounterCase& c = GetParam();
    Put("Result.dat", ResultFile(c.Before));

    EXPECT_EQ(RecordOutcome(c.Outcome), 0);

    const Bytes result = File("Result.dat");
    Bytes expected = ResultFile(c.After);
    // The test cannot know beforehand which of two days was stamped if midnight passes, so both
    // dates are copied from the result. The comparison then covers the other bytes, and the dates
    // are checked separately below.
    for (size_t at : {BestWinDateAt, BestLossDateAt})
        PutF64(expected, at, F64At(result, at));
    EXPECT_EQ(result, expected);
    EXPECT_EQ(c.WinDateSet ? IsToday(F64At(result, BestWinDateAt)) : F64At(result, BestWinDateAt) == OldDate, true);
    EXPECT_EQ(c.LossDateSet ? IsToday(F64At(result, BestLossDateAt)) : F64At(result, BestLossDateAt) == OldDate, true);
}

// After five wins a loss turns the streak from 5 to -1, and its length 1 beats a best loss run of
// 0, so the date is set. A run that only equals the best, 2 + 1 against 3, leaves the date alone.
// A stored streak of -32768 has no positive counterpart in 16 bits, so it ends at -32767 with a
// best run of 32767.
INSTANTIATE_TEST_SUITE_P(
    Cases, OutcomeCounters,
    ::testing::Values(
        TCounterCase{"WinAfterThreeLosses", {4, 3, 2, 3, -3}, +1, {5, 3, 2, 3, 1}, false, false},
        TCounterCase{"LossAfterFiveWins", {5, 0, 5, 0, 5}, -1, {5, 1, 5, 1, -1}, false, true},
        TCounterCase{"EqualWinRunIsNoNewBest", {3, 0, 3, 0, 2}, +1, {4, 0, 3, 0, 3}, false, false},
        TCounterCase{"LongerLossRun", {0, 4, 0, 3, -3}, -1, {0, 5, 0, 4, -4}, false, true},
        TCounterCase{"AnyOtherOutcomeIsALoss", {1, 1, 1, 1, 1}, 0, {1, 2, 1, 1, -1}, false, false},
        TCounterCase{"WinsStopAt32767", {32767, 0, 32767, 0, 32767}, +1, {32767, 0, 32767, 0, 32767}, false, false},
        TCounterCase{"LossesStopAt32767", {0, 32767, 0, 32767, -32767}, -1, {0, 32767, 0, 32767, -32767}, false,
                     false},
        TCounterCase{"MostNegativeStreakStaysNegatable", {0, 0, 0, 0, -32768}, -1, {0, 1, 0, 32767, -32767}, false,
                     true}),
    [](const auto& info) { return String(info.param.Name); });

TEST_F(Outcome, SessionCountersStopAtTheirLimit)
{
    SessionWins = INT32_MAX;
    SessionLosses = INT32_MAX;
    RecordOutcome(+1);
    RecordOutcome(-1);
    EXPECT_EQ(SessionWins, INT32_MAX);
    EXPECT_EQ(SessionLosses, INT32_MAX);
}

struct TBestCountCase {
    int16_t CardCount, BestCount;
    bool DateSet;
};

class OutcomeBestCount : public Outcome, public ::testing::WithParamInterface<TBestCountCase> {};

TEST_P(OutcomeBestCount, RisesOnlyWithAHigherCount)
{
    Put("Result.dat", ResultFile({0, 0, 0, 0, 0}));  // BestCount 9
    Settings.CardCount = GetParam().CardCount;

    RecordOutcome(+1);

    const Bytes result = File("Result.dat");
    EXPECT_EQ(I16At(result, BestCountAt), GetParam().BestCount);
    const double date = F64At(result, BestCountDateAt);
    EXPECT_TRUE(GetParam().DateSet ? IsToday(date) : date == OldDate) << date;
}

// One count below the stored 9, one equal to it and one above; only the last may change the count
// and its date.
INSTANTIATE_TEST_SUITE_P(Counts, OutcomeBestCount,
                         ::testing::Values(TBestCountCase{7, 9, false}, TBestCountCase{9, 9, false},
                                           TBestCountCase{12, 12, true}));

TEST_F(Outcome, TimedWinsKeepTheShortestTimePerCount)
{
    Settings.DisplayMode = 1;
    Settings.CardCount = 5;
    struct Round {
        int32_t Time, Returned, Stored;
    };
    // The first win fills an empty slot. Then 5000 is slower and 4321 merely equal, so both return
    // 0 and keep the stored time; 3000 is shorter and replaces it.
    for (const Round& r : {Round{4321, 4321, 4321}, Round{5000, 0, 4321}, Round{4321, 0, 4321},
                           Round{3000, 3000, 3000}}) {
        const String path = PathOf("Shortest.dat");
        // Read before the round, because a win that sets no record must leave this date as it was.
        // The first pass has no file yet.
        const double dateBefore = FileExists(path) ? F64At(ReadFileBytes(path), DateOffset(0, 5)) : 0;
        MemorizeTime = r.Time;

        EXPECT_EQ(RecordOutcome(+1), r.Returned) << r.Time;

        const Bytes shortest = File("Shortest.dat");
        EXPECT_EQ(I32At(shortest, TimeOffset(0, 5)), r.Stored) << r.Time;
        const double date = F64At(shortest, DateOffset(0, 5));
        EXPECT_TRUE(r.Returned != 0 ? IsToday(date) : date == dateBefore) << r.Time;
        EXPECT_EQ(I32At(shortest, TimeOffset(1, 5)), 0) << r.Time;
    }
}

TEST_F(Outcome, RangeNumbersTouchOnlyTableOne)
{
    Settings.DisplayMode = 1;
    Settings.CardCount = 5;
    Settings.SequentialNumbers = 0;
    Put("Shortest.dat", ShortestFile(2000));
    MemorizeTime = 1500;

    EXPECT_EQ(RecordOutcome(+1), 1500);

    const Bytes after = File("Shortest.dat");
    Bytes expected = ShortestFile(2000);
    PutI32(expected, TimeOffset(1, 5), 1500);
    // The new date is taken from the file so that the whole-file comparison can show that no other
    // slot or byte changed.
    PutF64(expected, DateOffset(1, 5), F64At(after, DateOffset(1, 5)));
    EXPECT_EQ(after, expected);
    EXPECT_TRUE(IsToday(F64At(after, DateOffset(1, 5))));
}

struct TNoRecordCase {
    const char* Name;
    int16_t DisplayMode, CardCount;
    int32_t Outcome;
};

class OutcomeNoRecord : public Outcome, public ::testing::WithParamInterface<TNoRecordCase> {};

TEST_P(OutcomeNoRecord, RewritesTheShortestFileWithTheSameContent)
{
    const TNoRecordCase& c = GetParam();
    Settings.DisplayMode = c.DisplayMode;
    Settings.CardCount = c.CardCount;
    // The time of 100 set below would beat 9999 in any slot, so only the mode, count or outcome
    // can keep it out.
    Put("Shortest.dat", ShortestFile(9999));
    const ino_t before = InodeOf(PathOf("Shortest.dat"));
    MemorizeTime = 100;

    EXPECT_EQ(RecordOutcome(c.Outcome), 0);

    EXPECT_EQ(File("Shortest.dat"), ShortestFile(9999));
    EXPECT_NE(InodeOf(PathOf("Shortest.dat")), before) << "not rewritten";
}

// Counts 1 and 17 lie just outside the slots. By the offset formula, count 1 in table 0 would land
// on byte 0, over the leading 11, and count 17 on byte 64, which is the slot for count 2 in table
// 1.
INSTANTIATE_TEST_SUITE_P(Cases, OutcomeNoRecord,
                         ::testing::Values(TNoRecordCase{"FixedModeWin", 0, 7, +1},
                                           TNoRecordCase{"TimedModeLoss", 1, 7, -1},
                                           TNoRecordCase{"ModeOtherThanOne", 2, 7, +1},
                                           TNoRecordCase{"CountBelowTheSlots", 1, 1, +1},
                                           TNoRecordCase{"CountAboveTheSlots", 1, 17, +1}),
                         [](const auto& info) { return String(info.param.Name); });

struct TFailureCase {
    const char* Name;
    size_t ResultSize, ShortestSize;  // of the files present before the round
    const char* FaultFile;            // whose write fails; nullptr for none
    int32_t SessionWins;              // afterwards
    bool ResultUpdated;
};

class OutcomeFailure : public Outcome, public ::testing::WithParamInterface<TFailureCase> {};

TEST_P(OutcomeFailure, StopsAtTheFailedStepWithRoundClosed)
{
    const TFailureCase& c = GetParam();
    Bytes result = ResultFile({1, 0, 1, 0, 1});
    // Cuts the file short for the unreadable cases; 64 and 1024 leave the records whole.
    result.resize(c.ResultSize);
    Bytes shortest = ShortestFile(0);
    shortest.resize(c.ShortestSize);
    Put("Result.dat", result);
    Put("Shortest.dat", shortest);
    // Holds the fault until the end of the test, and only for cases that name a file. It is set
    // after both files have been put in place.
    std::optional<TWriteFault> fault;
    if (c.FaultFile)
        fault.emplace("write", ENOSPC, c.FaultFile);

    EXPECT_THROW(RecordOutcome(+1), EInOutError);

    EXPECT_FALSE(RoundActive);
    EXPECT_EQ(SessionWins, c.SessionWins);
    EXPECT_EQ(File("Shortest.dat"), shortest);
    if (c.ResultUpdated)
        EXPECT_EQ(I16At(File("Result.dat"), TotalWinsAt), 2);
    else
        EXPECT_EQ(File("Result.dat"), result);
}

// The cases follow the order of the steps. Both files are read before anything is counted, so a
// bad size in either leaves the session at 0 wins and both files as they were. The session win is
// counted before the writes, and Result.dat is written before Shortest.dat, so a failure at the
// last step leaves the statistics already updated to 2 wins.
INSTANTIATE_TEST_SUITE_P(
    Steps, OutcomeFailure,
    ::testing::Values(TFailureCase{"ResultUnreadable", 63, 1024, nullptr, 0, false},
                      TFailureCase{"ShortestUnreadable", 64, 512, nullptr, 0, false},
                      TFailureCase{"ResultWriteFails", 64, 1024, "Result.dat", 1, false},
                      TFailureCase{"ShortestWriteFails", 64, 1024, "Shortest.dat", 1, true}),
    [](const auto& info) { return String(info.param.Name); });

} // namespace
