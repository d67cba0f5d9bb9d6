#pragma once
// The rounds that the record-loop helper plays, as a function of how many rounds the
// statistics file already counts. The kill test replays the same plan on its own to know
// what every file must hold, so a record cut or mixed by a kill cannot pass unnoticed.
#include "history/HistoryRow.h"

#include <array>
#include <cstdint>

struct TPlannedRound {
    bool Won;
    int16_t CardCount;      // 2..16
    bool Sequential;        // table 0 when true
    int16_t DisplayMode;    // 1 (timed) for most rounds, so shortest times change too
    int32_t MemorizeTime;   // milliseconds
};

inline TPlannedRound PlannedRound(int32_t Round)
{
    return TPlannedRound{
        Round % 5 != 3 && Round % 7 != 6,
        static_cast<int16_t>(2 + (Round * 5) % 15),
        Round % 3 != 2,
        static_cast<int16_t>(Round % 4 == 0 ? 0 : 1),
        500 + (Round * 7919) % 3001,
    };
}

// The settings record that the helper stores before playing round Round: every field and
// the reserved bytes follow from Round, which ShowTime carries.
struct TPlannedSettings {
    int16_t ShowTime, CardCount, DisplayMode, WindowLeft, WindowTop;
    uint8_t Sequential, Padding;
    int16_t NumberLow, NumberHigh, ShortestView;
    uint8_t SpareFlag;
    std::array<uint8_t, 43> Reserved;
};

inline TPlannedSettings PlannedSettings(int32_t Round)
{
    const TPlannedRound round = PlannedRound(Round);
    TPlannedSettings s{};
    s.ShowTime = static_cast<int16_t>(Round);
    s.CardCount = round.CardCount;
    s.DisplayMode = round.DisplayMode;
    s.WindowLeft = static_cast<int16_t>((Round * 3) % 2000);
    s.WindowTop = static_cast<int16_t>((Round * 5) % 1500);
    s.Sequential = round.Sequential ? 1 : 0;
    s.Padding = static_cast<uint8_t>(Round >> 3);
    s.NumberLow = 1;
    s.NumberHigh = 16;
    s.ShortestView = static_cast<int16_t>(Round % 3);
    s.SpareFlag = 0;
    for (size_t i = 0; i < s.Reserved.size(); ++i)
        s.Reserved[i] = static_cast<uint8_t>(Round + 31 * i);
    return s;
}

// The history row of round Round: its start carries the round's number.
constexpr int64_t PlannedHistoryStart = 1765790000000;

inline THistoryRow PlannedHistoryRow(int32_t Round, bool NewShortest)
{
    const TPlannedRound planned = PlannedRound(Round);
    THistoryRow row;
    row.StartedUtcMs = PlannedHistoryStart + Round;
    row.UtcOffsetMinutes = 540;
    row.DisplayMode = planned.DisplayMode;
    row.CardCount = planned.CardCount;
    row.Sequential = planned.Sequential;
    row.NumberHigh = planned.CardCount;
    row.ShownMs = planned.MemorizeTime;
    row.Outcome = planned.Won ? THistoryOutcome::Won : THistoryOutcome::Lost;
    row.RightClicks = planned.Won ? planned.CardCount : Round % planned.CardCount;
    for (int i = 0; i < row.RightClicks + (planned.Won ? 0 : 1); ++i)
        row.ClickMs.push_back(300 * (i + 1) + Round % 97);
    row.NewShortest = NewShortest;
    return row;
}

// Rounds stop here: the statistics counters are 16-bit.
constexpr int32_t PlannedRoundLimit = 30000;
