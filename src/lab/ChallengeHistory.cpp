#include "lab/ChallengeHistory.h"

#include "history/History.h"
#include "history/HistoryMenu.h"
#include "history/HistoryRecorder.h"
#include "lab/LabPlay.h"

#include <algorithm>
#include <memory>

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
    if (Trial.PresentedUs >= 0)
        row.PresentedUs = Trial.PresentedUs;
    row.Outcome = Trial.Right ? THistoryOutcome::Won : THistoryOutcome::Lost;
    // Every answer but a wrong last one was right.
    const int answers = static_cast<int>(Trial.AnswerMs.size());
    row.RightClicks = Trial.Right ? answers : std::max(answers - 1, 0);
    row.ClickMs = Trial.AnswerMs;
    row.ClickUs = Trial.AnswerUs;
    row.NewShortest = false;
    THistoryTrial trial;
    trial.Place = Trial.Place;
    if (Trial.ShownUs >= 0)
        trial.ShownUs = Trial.ShownUs;
    trial.Numerals = Trial.Numerals;
    trial.Cells = Trial.Cells;
    trial.AnswerCells = Trial.AnswerCells;
    row.Trial = trial;
    return row;
}

void KeepChallengeTrials(TLabPlay* Play, std::function<THistory*()> History)
{
    // The session of the last trial kept: its number in this run and its row.
    struct TKeptSession {
        int Serial = 0;
        int64_t Id = 0;
    };
    auto kept = std::make_shared<TKeptSession>();
    // A clearing of the history while the session runs keeps what it has of it.
    SetRunningSession([Play, kept]() -> std::optional<int64_t> {
        if (Play->ChallengeRunning() && kept->Id != 0 && kept->Serial == Play->Session()->Serial())
            return kept->Id;
        return std::nullopt;
    });
    Play->OnChallengeTrial = [History = std::move(History), kept](const TChallengeTrial& Trial) {
        THistory* history = History();
        if (!history)
            return;
        THistoryRow row = ChallengeTrialRow(Trial);
        history->Record(row, [&](THistoryStore& store) {
            // The session's row comes with its first trial that is kept; it stays unfinished
            // until its last trial is.
            if (kept->Serial != Trial.Session || kept->Id == 0) {
                kept->Id = store.BeginSession({0, Trial.SessionStartedUtcMs, LocalOffsetMinutes(Trial.SessionStartedUtcMs),
                                               Trial.Planned, false});
                kept->Serial = Trial.Session;
            }
            row.Trial->Session = kept->Id;
            store.Append(row);
            if (Trial.Place == Trial.Planned)
                store.FinishSession(kept->Id);
        });
    };
}
