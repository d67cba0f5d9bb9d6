#pragma once
// Follows the rounds of the game and keeps each one that ends, or that a new deal drops,
// as a row of the history.
#include "game/RoundEvents.h"
#include "history/HistoryRow.h"

#include <chrono>
#include <optional>

class THistory;

// A round's start as a row holds it: milliseconds since 1970 UTC, and the local time's
// offset from UTC at that moment, in minutes.
int64_t UtcNowMs();
int32_t LocalOffsetMinutes(int64_t UtcMs);

// The kind of the row that the next deal begins (the lab's masking variant deals its
// rounds so); the deal after it is a normal round again.
void MarkNextDeal(THistoryKind Kind);

class THistoryRecorder {
public:
    explicit THistoryRecorder(THistory& History);
    ~THistoryRecorder();
    THistoryRecorder(const THistoryRecorder&) = delete;
    THistoryRecorder& operator=(const THistoryRecorder&) = delete;

private:
    void Dealing();
    void Hidden();
    void CardClicked(bool Right);
    void Ended(TRoundEnd End, int32_t NewShortest);

    THistory& FHistory;
    int FTicket;
    std::optional<THistoryRow> FRound;   // the round on the board
    std::optional<int32_t> FHiddenAt;    // monotonic clock at the hide
    std::chrono::steady_clock::time_point FHiddenAtSteady{};   // the same, to the microsecond
    int32_t FDealtAt = 0;                // monotonic clock at the deal
    unsigned FWaitsAtDeal = 0;           // the application's count of waits at the deal
    std::optional<unsigned> FDisplayWait;   // that of the fixed-time display's wait
};
