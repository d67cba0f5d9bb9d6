#pragma once
// The challenge's trials in the round history: each finished trial is one row marked as a
// challenge trial, kept beside the game's rounds and apart from them in the charts.
#include "history/HistoryRow.h"
#include "lab/Challenge.h"

#include <functional>

class THistory;
class TLabPlay;

// A trial as a row: five numerals from 1 to 9 shown for its display time (fixed time), won
// when every answer was right, with the time from the mask to each answer.
THistoryRow ChallengeTrialRow(const TChallengeTrial& Trial);

// A session of this run as the history was given it: its trials played and those stored
// so far (the rest wait behind a write that failed).
struct TRunSessionAccount {
    int Serial = 0;   // its number within the run
    int64_t StartedUtcMs = 0;
    int32_t UtcOffsetMinutes = 0;
    int Planned = 0;
    int Played = 0;
    int Stored = 0;
};
// This run's sessions, oldest first, as the last KeepChallengeTrials counts them.
std::vector<TRunSessionAccount> RunSessionAccounts();

// Keeps every trial that Play finishes in the history that History gives at that moment
// (none: the trial is not kept). A failing history is told as for the game's rounds.
void KeepChallengeTrials(TLabPlay* Play, std::function<THistory*()> History);
