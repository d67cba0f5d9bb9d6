/*
 * Reduces the rounds to chart figures in single passes that keep no state between calls. Finished
 * decides which rounds count, TTally sums them for the rates, and LocalDay places them on days for
 * DailyCounts. ShownTimeTenths works on the map that RatesByShownTime returns.
 */
#include "ChartData.h"

#include <algorithm>

namespace ChartData {

bool Finished(const TChartRound& R) { return R.Outcome == 0 || R.Outcome == 1; }

void TTally::Add(const TChartRound& R)
{
    ++Played;
    Won += R.Outcome == 0;
}

int64_t LocalDay(int64_t UtcMs, int32_t OffsetMinutes)
{
    const int64_t local = UtcMs + int64_t{OffsetMinutes} * 60000;
    // Division truncates towards zero, so moments before 1970 are shifted first to round down:
    // local = -1 gives day -1, not 0.
    return local >= 0 ? local / DayMs : (local - DayMs + 1) / DayMs;
}

std::map<int, std::pair<TTally, TTally>> RatesByCount(const std::vector<TChartRound>& Rounds, int64_t NowUtcMs)
{
    std::map<int, std::pair<TTally, TTally>> byCount;
    for (const TChartRound& r : Rounds) {
        if (!Finished(r))
            continue;
        // Creates both tallies at once, so a count without recent rounds keeps a second tally with
        // Played 0.
        auto& [all, recent] = byCount[r.CardCount];
        all.Add(r);
        if (r.StartedUtcMs >= NowUtcMs - RecentDays * DayMs)
            recent.Add(r);
    }
    return byCount;
}

std::map<int32_t, TTally> RatesByShownTime(const std::vector<TChartRound>& Rounds, int CardCount)
{
    std::map<int32_t, TTally> byTime;
    for (const TChartRound& r : Rounds)
        if (Finished(r) && r.DisplayMode == 0 && r.CardCount == CardCount && r.ShownMs >= 0)
            byTime[r.ShownMs].Add(r);
    return byTime;
}

// With 250 ms alone the result is {1, 4}: 2 - 1 below, 3 + 1 above.
std::pair<int64_t, int64_t> ShownTimeTenths(const std::map<int32_t, TTally>& ByTime)
{
    if (ByTime.empty())
        return {0, 1};
    // In 64 bits: the longest time rounded up to a tenth overflows 32.
    return {std::max<int64_t>(0, ByTime.begin()->first / 100 - 1), (int64_t{ByTime.rbegin()->first} + 99) / 100 + 1};
}

// Pairs keep the order of Rounds; nothing is sorted by time.
std::vector<std::pair<int64_t, int32_t>> MemorisingTimes(const std::vector<TChartRound>& Rounds, int CardCount)
{
    std::vector<std::pair<int64_t, int32_t>> times;
    for (const TChartRound& r : Rounds)
        if (r.Outcome == 0 && r.DisplayMode == 1 && r.CardCount == CardCount && r.ShownMs >= 0)
            times.emplace_back(r.StartedUtcMs, r.ShownMs);
    return times;
}

std::pair<std::vector<int>, std::vector<int>> DailyCounts(const std::vector<TChartRound>& Rounds, int64_t Today)
{
    std::vector<int> won(DailyDays, 0), lost(DailyDays, 0);
    for (const TChartRound& r : Rounds) {
        // Today gives 0 and lands in the last slot, 27 days back in slot 0; later days turn
        // negative and are skipped.
        const int64_t back = Today - LocalDay(r.StartedUtcMs, r.UtcOffsetMinutes);
        if (Finished(r) && back >= 0 && back < DailyDays)
            ++(r.Outcome == 0 ? won : lost)[static_cast<size_t>(DailyDays - 1 - back)];
    }
    return {won, lost};
}

} // namespace ChartData
