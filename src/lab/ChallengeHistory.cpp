#include "lab/ChallengeHistory.h"

#include "history/History.h"
#include "history/HistoryRecorder.h"
#include "lab/LabPlay.h"

#include <algorithm>

THistoryRow ChallengeTrialRow(const TChallengeTrial& Trial)
{
    THistoryRow row;
    row.StartedUtcMs = Trial.StartedUtcMs;
    row.UtcOffsetMinutes = LocalOffsetMinutes(Trial.StartedUtcMs);
    row.Kind = THistoryKind::Challenge;
    row.DisplayMode = 0;
    row.CardCount = ChallengeCards;
    row.Sequential = false;
    row.NumberLow = ChallengeLowest;
    row.NumberHigh = ChallengeHighest;
    row.ShownMs = Trial.DisplayMs;
    row.Outcome = Trial.Right ? THistoryOutcome::Won : THistoryOutcome::Lost;
    // Every answer but a wrong last one was right.
    const int answers = static_cast<int>(Trial.AnswerMs.size());
    row.RightClicks = Trial.Right ? answers : std::max(answers - 1, 0);
    row.ClickMs = Trial.AnswerMs;
    row.NewShortest = false;
    return row;
}

void KeepChallengeTrials(TLabPlay* Play, std::function<THistory*()> History)
{
    Play->OnChallengeTrial = [History = std::move(History)](const TChallengeTrial& Trial) {
        if (THistory* history = History())
            history->Append(ChallengeTrialRow(Trial));
    };
}
