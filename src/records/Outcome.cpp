/*
 * Books a finished round into the session counters and both record files. RecordOutcome loads the
 * two records, creating missing files first, moves the streak by the outcome, lets the win or loss
 * path correct it and update the bests, then writes both back. The records are changed in memory
 * only until that final write.
 */
#include "records/Outcome.h"

#include "records/RecordFiles.h"
#include "game/GameState.h"

#include <algorithm>
#include <climits>

namespace {

// The 16-bit counters and streaks stop at ±32767 instead of wrapping; -32768 stays out so
// that a loss streak can always be negated into BestLossStreak.
constexpr int32_t CounterLimit = 32767;

// The sum is taken in 64 bits so that no Delta can overflow it before the clamp: 32767 + 1 stays
// 32767.
int16_t AddCapped(int16_t Value, int32_t Delta)
{
    const int64_t sum = int64_t{Value} + Delta;
    return static_cast<int16_t>(std::clamp<int64_t>(sum, -CounterLimit, CounterLimit));
}

void CountSession(int32_t& Counter)
{
    if (Counter < INT32_MAX)
        ++Counter;
}

TResultData ReadOrCreateResult()
{
    if (!FileExists(ResultFilePath()))
        CreateResultFile();
    return ReadResultData();
}

TShortestData ReadOrCreateShortest()
{
    if (!FileExists(ShortestFilePath()))
        CreateShortestFile();
    return ReadShortestData();
}

// Keeps MemorizeTime when it beats the slot of this round's count and number kind; gives
// the new shortest time or 0.
int32_t RecordShortestTime(TShortestData& Shortest, double Today)
{
    // HasSlot must pass before TimeAt and DateAt are asked for this count.
    if (Settings.DisplayMode != 1 || !TShortestData::HasSlot(Settings.CardCount))
        return 0;
    const int table = Settings.Sequential() ? 0 : 1;
    int32_t& time = Shortest.TimeAt(table, Settings.CardCount);
    // A time of 0 marks an empty slot; an equal time does not replace the record or its date.
    if (time != 0 && time <= MemorizeTime)
        return 0;
    time = MemorizeTime;
    Shortest.DateAt(table, Settings.CardCount) = Today;
    return MemorizeTime;
}

int32_t RecordWin(TResultData& Result, TShortestData& Shortest, double Today)
{
    CountSession(SessionWins);
    Result.TotalWins = AddCapped(Result.TotalWins, 1);
    // RecordOutcome has already added the 1, so this only ends a loss streak: -3 became -2 and now
    // turns into 1.
    Result.CurrentStreak = std::max<int16_t>(Result.CurrentStreak, 1);
    if (Result.CurrentStreak > Result.BestWinStreak) {
        Result.BestWinStreak = Result.CurrentStreak;
        Result.BestWinStreakDate = Today;
    }
    if (Settings.CardCount > Result.BestCount) {
        Result.BestCount = Settings.CardCount;
        Result.BestCountDate = Today;
    }
    return RecordShortestTime(Shortest, Today);
}

void RecordLoss(TResultData& Result, double Today)
{
    CountSession(SessionLosses);
    Result.TotalLosses = AddCapped(Result.TotalLosses, 1);
    // Likewise, after an Outcome of -1 a win streak of 4 stands at 3 and drops to -1, while -2 has
    // become -3 and stays.
    Result.CurrentStreak = std::min<int16_t>(Result.CurrentStreak, -1);
    if (Result.BestLossStreak < -Result.CurrentStreak) {
        Result.BestLossStreak = static_cast<int16_t>(-Result.CurrentStreak);
        Result.BestLossStreakDate = Today;
    }
}

} // namespace

int32_t RecordOutcome(int32_t Outcome)
{
    RoundActive = false;
    TResultData result = ReadOrCreateResult();
    TShortestData shortest = ReadOrCreateShortest();

    const double today = Today();
    result.CurrentStreak = AddCapped(result.CurrentStreak, Outcome);
    int32_t newShortest = 0;
    // Every value other than 1 is booked as a loss.
    if (Outcome == 1)
        newShortest = RecordWin(result, shortest, today);
    else
        RecordLoss(result, today);

    WriteResultData(result);
    WriteShortestData(shortest);
    return newShortest;
}
