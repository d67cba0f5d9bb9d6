#pragma once
// One round of the history as it is stored: when it started, how it was set up, how it
// ended and when each card was clicked.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Stored as these numbers; never renumber.
enum class THistoryOutcome : int { Won = 0, Lost = 1, Abandoned = 2 };
enum class THistoryKind : int { Normal = 0, Challenge = 1, Masking = 2 };
// Every outcome and kind the game stores; a value of the file among none of them is not
// used (a new kind joins its list here).
inline constexpr THistoryOutcome HistoryOutcomes[] = {THistoryOutcome::Won, THistoryOutcome::Lost, THistoryOutcome::Abandoned};
inline constexpr THistoryKind HistoryKinds[] = {THistoryKind::Normal, THistoryKind::Challenge, THistoryKind::Masking};
// The cells of a challenge trial's grid, counted row by row.
constexpr int HistoryTrialCells = 8 * 5;

// What a challenge trial adds to its round: its session, its place there, the time the
// numerals really stood, what was shown where and the cell of each answer (the answers'
// times are the round's click times). Cells count row by row on the screen's grid.
struct THistoryTrial {
    int64_t Session = 0;                  // a row of the sessions
    int Place = 0;                        // 1 for the session's first trial
    std::optional<int32_t> ShownUs;       // measured; none when it was not
    std::vector<int> Numerals, Cells;     // the numerals ascending, each one's cell
    std::vector<int> AnswerCells;

    bool operator==(const THistoryTrial&) const = default;
};

// A challenge session: when it began, how many trials it was to have and whether it ran
// to its end (one stopped midway keeps its trials and stays unfinished).
struct THistorySession {
    int64_t Id = 0;
    int64_t StartedUtcMs = 0;
    int32_t UtcOffsetMinutes = 0;
    int Planned = 0;
    bool Finished = false;

    bool operator==(const THistorySession&) const = default;
};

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
    // How long the numbers stood on the screen by the compositor's own account (Wayland's
    // presentation feedback), in microseconds: fixed-time rounds and challenge trials; none
    // where nothing measured it (X11, a compositor that does not report, a dropped frame).
    std::optional<int32_t> PresentedUs;
    THistoryOutcome Outcome = THistoryOutcome::Lost;
    int RightClicks = 0;             // cards clicked right before the end
    std::vector<int32_t> ClickMs;    // from the hide to each judged click, to the nearest millisecond
    // The same times in microseconds; none for the rows stored before they were kept, which
    // have their milliseconds alone.
    std::optional<std::vector<int64_t>> ClickUs;
    bool NewShortest = false;
    std::optional<THistoryTrial> Trial;   // challenge trials only

    bool operator==(const THistoryRow&) const = default;
};

// A trial's lists (numerals, cells, answers) as the file and the CSV keep them: decimal
// numbers separated by single spaces.
std::string TextOfNumbers(const std::vector<int>& Numbers);
