#pragma once
// The figures the progress window's charts draw, computed from the rounds apart from any
// drawing: the rates by card count, by display time, the memorising times and the rounds of
// each day. Arithmetic on the rounds' values is done in 64 bits.
#include "history/ProgressSource.h"

#include <map>
#include <utility>
#include <vector>

namespace ChartData {

constexpr int64_t DayMs = 24LL * 60 * 60 * 1000;
constexpr int RecentDays = 7;
constexpr int DailyDays = 28;   // the last four weeks

// Won or lost: a round that counts towards a rate.
bool Finished(const TChartRound& R);

struct TTally {
    int Won = 0, Played = 0;
    void Add(const TChartRound& R);
    double Rate() const { return Played ? 100.0 * Won / Played : 0.0; }
};

// The local day of a moment, as a day number since 1970, in the offset it was played in.
int64_t LocalDay(int64_t UtcMs, int32_t OffsetMinutes);

// Each card count's rounds: all time, and the last RecentDays before NowUtcMs.
std::map<int, std::pair<TTally, TTally>> RatesByCount(const std::vector<TChartRound>& Rounds, int64_t NowUtcMs);
// The fixed-time rounds of CardCount cards, by display time.
std::map<int32_t, TTally> RatesByShownTime(const std::vector<TChartRound>& Rounds, int CardCount);
// The display-time axis of those, in tenths of a second: a tenth below the shortest and one
// above the longest, rounded up.
std::pair<int64_t, int64_t> ShownTimeTenths(const std::map<int32_t, TTally>& ByTime);
// The timed rounds won with CardCount cards: when each was played and its memorising time.
std::vector<std::pair<int64_t, int32_t>> MemorisingTimes(const std::vector<TChartRound>& Rounds, int CardCount);
// The rounds won and lost on each of the DailyDays local days up to Today, oldest first.
std::pair<std::vector<int>, std::vector<int>> DailyCounts(const std::vector<TChartRound>& Rounds, int64_t Today);

} // namespace ChartData
