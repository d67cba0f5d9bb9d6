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

// Keeps every trial that Play finishes in the history that History gives at that moment
// (none: the trial is not kept). A failing history is told as for the game's rounds.
void KeepChallengeTrials(TLabPlay* Play, std::function<THistory*()> History);
