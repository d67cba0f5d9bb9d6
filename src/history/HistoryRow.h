#pragma once
// One round of the history as it is stored: when it started, how it was set up, how it
// ended and when each card was clicked.
#include <cstdint>
#include <optional>
#include <vector>

// Stored as these numbers; never renumber.
enum class THistoryOutcome : int { Won = 0, Lost = 1, Abandoned = 2 };
enum class THistoryKind : int { Normal = 0, Challenge = 1 };

struct THistoryRow {
    int64_t Id = 0;                  // given by the store
    int64_t StartedUtcMs = 0;        // the deal, milliseconds since 1970-01-01 UTC
    int32_t UtcOffsetMinutes = 0;    // local time then, minus UTC
    THistoryKind Kind = THistoryKind::Normal;
    int DisplayMode = 0;             // 0 fixed time, 1 timed
    int CardCount = 0;
    bool Sequential = true;          // numbers 1 to N; otherwise drawn from Low..High
    int NumberLow = 1;
    int NumberHigh = 16;
    // Fixed time: the display time; timed: the memorising time; none when the numbers
    // were never hidden (a round abandoned while they stood).
    std::optional<int32_t> ShownMs;
    THistoryOutcome Outcome = THistoryOutcome::Lost;
    int RightClicks = 0;             // cards clicked right before the end
    std::vector<int32_t> ClickMs;    // from the hide to each judged click
    bool NewShortest = false;

    bool operator==(const THistoryRow&) const = default;
};
