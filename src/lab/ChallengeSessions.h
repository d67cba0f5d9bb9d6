#pragma once
// The challenge's sessions as the history keeps them, read back whole: every figure shown of
// a past session is computed from its stored trials, as the result window computes a session
// just played.
#include "history/HistoryRow.h"
#include "lab/Challenge.h"
#include "lab/ChallengeHistory.h"
#include "lab/ChallengeChart.h"
#include "platform/SysUtils.h"

#include <vector>

class THistoryStore;
class TUnusableRows;

struct TStoredChallengeSession {
    THistorySession Session;
    int Number = 0;                        // the oldest 1
    std::vector<TChallengeTrial> Trials;   // in their order in the session
    bool Running = false;                  // unfinished because it is being played now
    int Missing = 0;                       // trials played that the history does not hold
};

// Counts the trials missing from each session: a place left empty among its trials, the
// places after the last one of a session that ran to its end, and the trials of this run
// that the history has not stored yet (Unstored, oldest first; a session of which it has
// no trial at all is added at the end, without figures).
void MarkMissingTrials(std::vector<TStoredChallengeSession>& Sessions, const std::vector<TRunSessionAccount>& Unstored);

// Marks the session being played now (begun at StartedUtcMs; 0 for none) among Sessions.
void MarkRunningSession(std::vector<TStoredChallengeSession>& Sessions, int64_t StartedUtcMs);

// A stored trial as the session had it (the inverse of ChallengeTrialRow).
TChallengeTrial ChallengeTrialOfRow(const THistoryRow& Row);

// Every session of the history with its trials, oldest first. The sessions and trials that
// could not be used (a value that is not, a trial whose session or round is missing or
// whose round is of another kind) are counted in Unusable when it is given.
std::vector<TStoredChallengeSession> ReadChallengeSessions(THistoryStore& Store, TUnusableRows* Unusable = nullptr);

// The texts of a session's line in the list: its number, local date and time, 欠落 and the
// number of its trials missing from the history when there are any, else 中断 when it
// did not run to its end (実施中 while it is being played), the rate right at each display time (as the result window shows
// it) and the median time to the first answer over all its trials.
std::vector<String> ChallengeSessionRow(const TStoredChallengeSession& Session);
// The third of them as the player reads it.
TPhrase ChallengeSessionState(const TStoredChallengeSession& Session);

// The sessions' chart: each session's rate right at each display time it had trials of.
std::vector<TSessionsChartPoint> SessionsChartPoints(const std::vector<TStoredChallengeSession>& Sessions);
// The study's figures for the charts, in the order of ChallengeDurations; -1 where it gives none.
std::vector<TChallengeChartPoint> StudyChartPoints();
