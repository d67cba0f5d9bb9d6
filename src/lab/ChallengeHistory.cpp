#include "lab/ChallengeHistory.h"

#include "history/History.h"
#include "history/HistoryMenu.h"
#include "history/HistoryRecorder.h"
#include "lab/ChallengeResultForm.h"
#include "lab/LabPlay.h"

#include <algorithm>
#include <atomic>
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

namespace {
std::shared_ptr<std::vector<TRunSessionAccount>>& Accounts()
{
    static std::shared_ptr<std::vector<TRunSessionAccount>> accounts;
    return accounts;
}
}

std::vector<TRunSessionAccount> RunSessionAccounts() { return Accounts() ? *Accounts() : std::vector<TRunSessionAccount>{}; }

void KeepChallengeTrials(TLabPlay* Play, std::function<THistory*()> History)
{
    // The session of the last trial kept: its number in this run and its row. Written by
    // the history's writer, read on the game's thread for a clearing.
    struct TKeptSession {
        std::atomic<int> Serial{0};
        std::atomic<int64_t> Id{0};
    };
    auto kept = std::make_shared<TKeptSession>();
    // The trials of this run's sessions given to the history and those it has stored (on
    // the game's thread).
    auto accounts = std::make_shared<std::vector<TRunSessionAccount>>();
    Accounts() = accounts;
    // A clearing of the history while the session runs keeps what it has of it.
    SetRunningSession([Play, kept]() -> std::optional<int64_t> {
        if (Play->ChallengeRunning() && kept->Id != 0 && kept->Serial == Play->Session()->Serial())
            return kept->Id.load();
        return std::nullopt;
    });
    // The result of the session just played says how many of its trials the history lacks
    // while its writes are refused (not those on their way to the file).
    Play->CountMissingTrialsWith([Play, History, accounts]() -> int {
        const THistory* history = History();
        if (!history || !history->WritesRefused() || accounts->empty() || !Play->Session() ||
            accounts->back().Serial != Play->Session()->Serial())
            return 0;
        return accounts->back().Played - accounts->back().Stored;
    });
    Play->OnChallengeTrial = [History, Play, kept, accounts](const TChallengeTrial& Trial) {
        THistory* history = History();
        if (!history)
            return;
        history->OnWriteTold = [Play] { Play->ResultForm()->MarkLiveMissing(); };
        if (accounts->empty() || accounts->back().Serial != Trial.Session)
            accounts->push_back({Trial.Session, Trial.SessionStartedUtcMs, LocalOffsetMinutes(Trial.SessionStartedUtcMs),
                                 Trial.Planned, 0, 0});
        ++accounts->back().Played;
        const THistorySession session{0, Trial.SessionStartedUtcMs, LocalOffsetMinutes(Trial.SessionStartedUtcMs),
                                      Trial.Planned, false};
        history->Record(
            ChallengeTrialRow(Trial),
            [kept, session, serial = Trial.Session, row = ChallengeTrialRow(Trial),
             last = Trial.Place == Trial.Planned](THistoryStore& store) {
                // The session's row comes with its first trial that is kept (again, when a
                // clearing or a new file took it away); the last trial ends it.
                THistorySession known = session;
                known.Id = kept->Serial == serial ? kept->Id.load() : 0;
                const THistoryStore::TStoredTrial stored = store.AppendTrial(row, known, last);
                kept->Id = stored.Session;
                kept->Serial = serial;
                return stored.Round;
            },
            [accounts, serial = Trial.Session](const THistoryRow&) {
                for (TRunSessionAccount& account : *accounts)
                    if (account.Serial == serial)
                        ++account.Stored;
            });
    };
}
