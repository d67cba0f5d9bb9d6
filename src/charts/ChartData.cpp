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
    return local >= 0 ? local / DayMs : (local - DayMs + 1) / DayMs;
}

std::map<int, std::pair<TTally, TTally>> RatesByCount(const std::vector<TChartRound>& Rounds, int64_t NowUtcMs)
{
    std::map<int, std::pair<TTally, TTally>> byCount;
    for (const TChartRound& r : Rounds) {
        if (!Finished(r))
            continue;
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

std::pair<int64_t, int64_t> ShownTimeTenths(const std::map<int32_t, TTally>& ByTime)
{
    if (ByTime.empty())
        return {0, 1};
    // In 64 bits: the longest time rounded up to a tenth overflows 32.
    return {std::max<int64_t>(0, ByTime.begin()->first / 100 - 1), (int64_t{ByTime.rbegin()->first} + 99) / 100 + 1};
}

std::vector<std::pair<int64_t, int32_t>> MemorisingTimes(const std::vector<TChartRound>& Rounds, int CardCount)
{
    std::vector<std::pair<int64_t, int32_t>> times;
    for (const TChartRound& r : Rounds)
        if (r.Outcome == 0 && r.DisplayMode == 1 && r.CardCount == CardCount && r.ShownMs >= 0)
            times.emplace_back(r.StartedUtcMs, r.ShownMs);
    return times;
}

namespace {
// A round's place among the DailyDays local days up to Today (its own offset's day), today
// last; -1 outside them.
int DayIndex(const TChartRound& R, int64_t Today)
{
    const int64_t back = Today - LocalDay(R.StartedUtcMs, R.UtcOffsetMinutes);
    return back >= 0 && back < DailyDays ? static_cast<int>(DailyDays - 1 - back) : -1;
}
}

std::pair<std::vector<int>, std::vector<int>> DailyCounts(const std::vector<TChartRound>& Rounds, int64_t Today)
{
    std::vector<int> won(DailyDays, 0), lost(DailyDays, 0);
    for (const TChartRound& r : Rounds)
        if (const int day = DayIndex(r, Today); Finished(r) && day >= 0)
            ++(r.Outcome == 0 ? won : lost)[static_cast<size_t>(day)];
    return {won, lost};
}

bool LevelRound(const TChartRound& R) { return R.LevelRun != 0; }

std::vector<int> DailyBestLevels(const std::vector<TChartRound>& Levels, int64_t Today)
{
    std::vector<int> best(DailyDays, 0);
    for (const TChartRound& r : Levels)
        if (const int day = DayIndex(r, Today); Finished(r) && day >= 0)
            best[static_cast<size_t>(day)] = std::max(best[static_cast<size_t>(day)], r.Level);
    return best;
}

std::vector<TLevelRunFigures> LevelRuns(const std::vector<TChartRound>& Levels)
{
    std::vector<TLevelRunFigures> runs;   // in the order they began
    std::map<int64_t, size_t> at;
    for (const TChartRound& r : Levels) {
        const auto [found, added] = at.try_emplace(r.LevelRun, runs.size());
        if (added)
            runs.push_back({r.LevelRun, static_cast<int>(runs.size()) + 1});
        TLevelRunFigures& run = runs[found->second];
        if (!Finished(r))
            continue;
        ++(r.Outcome == 0 ? run.Won : run.Lost);
        run.Reached = std::max(run.Reached, r.Level);
    }
    // A run left before any of its rounds ended has nothing to show.
    std::erase_if(runs, [](const TLevelRunFigures& Run) { return Run.Won + Run.Lost == 0; });
    return runs;
}

} // namespace ChartData
