// Test helper for the kill test of a challenge trial: in the folder given, stores the trials
// before the one under test (none for a session's first trial, one for its second, two for
// its third and last of three), then stores that trial with the file layer set to kill the
// process at the given write or sync of it (SqliteFaults.h; 0: none). Run without a kill, it
// writes the number of writes and syncs the trial took to its standard output.
//   TrialKill FOLDER PLACE KILL-AT TORN
#include "history/HistoryStore.h"
#include "SqliteFaults.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

namespace {

constexpr int Planned = 3;
constexpr int64_t SessionStarted = 1765790000000;

THistoryRow TrialRow(int Place)
{
    THistoryRow row;
    row.StartedUtcMs = SessionStarted + Place * 4000;
    row.Kind = THistoryKind::Challenge;
    row.CardCount = 5;
    row.Sequential = false;
    row.NumberLow = 1;
    row.NumberHigh = 9;
    row.ShownMs = 650;
    row.Outcome = THistoryOutcome::Won;
    row.RightClicks = 5;
    row.ClickMs = {500, 700, 900, 1100, 1300};
    row.Trial = THistoryTrial{0, Place, 650000, {1, 3, 5, 7, 9}, {0, 9, 18, 27, 39}, {0, 9, 18, 27, 39}};
    return row;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s FOLDER PLACE KILL-AT TORN\n", argv[0]);
        return 2;
    }
    const int place = std::atoi(argv[2]);
    TSqliteFaults& faults = InstallSqliteFaults();
    try {
        THistoryStore store(std::string(argv[1]) + "/" + HistoryFileName);
        THistorySession session{0, SessionStarted, 540, Planned, false};
        for (int before = 1; before < place; ++before)
            session.Id = store.AppendTrial(TrialRow(before), session, false).Session;
        faults.Torn = std::atoi(argv[4]) != 0;
        faults.Operations = 0;
        faults.KillAt = std::atoi(argv[3]);
        store.AppendTrial(TrialRow(place), session, place == Planned);
        faults.KillAt = 0;
        std::printf("%d\n", faults.Operations.load());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
