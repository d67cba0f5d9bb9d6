// Test helper for the kill test: plays the rounds of RoundPlan.h in the folder given as its
// argument, storing the settings, recording each outcome and then keeping the round in the
// history (as the game does, in that order), until it is killed. It starts
// as the program does (stale temporary files removed, settings loaded, record files
// checked) and writes one byte to its standard output once the first round is recorded.
#include "history/HistoryStore.h"
#include "records/Outcome.h"
#include "records/RecordFiles.h"
#include "RoundPlan.h"
#include "game/Settings.h"
#include "game/GameState.h"

#include <cstdio>
#include <exception>
#include <unistd.h>

namespace {

int32_t RoundsRecorded()
{
    const TResultData result = ReadResultData();
    return int32_t{result.TotalWins} + result.TotalLosses;
}

void PutPlannedSettings(int32_t Round)
{
    const TPlannedSettings s = PlannedSettings(Round);
    Settings.ShowTime = s.ShowTime;
    Settings.CardCount = s.CardCount;
    Settings.DisplayMode = s.DisplayMode;
    Settings.WindowLeft = s.WindowLeft;
    Settings.WindowTop = s.WindowTop;
    Settings.SequentialNumbers = s.Sequential;
    Settings.Padding = s.Padding;
    Settings.NumberLow = s.NumberLow;
    Settings.NumberHigh = s.NumberHigh;
    Settings.ShortestView = s.ShortestView;
    Settings.SpareFlag = s.SpareFlag;
    Settings.Reserved = s.Reserved;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    SetProgramFolderForTesting(argv[1]);
    try {
        RemoveStaleTempFiles(ProgramFolder(), DataFileNames());
        LoadSettings(200, 107);
        CheckRecordFiles();
        THistoryStore history(ProgramFolder() + HistoryFileName);
        for (bool announced = false;;) {
            const int32_t round = RoundsRecorded();
            if (round >= PlannedRoundLimit)
                return 3;
            PutPlannedSettings(round);
            StoreSettings();
            const TPlannedRound planned = PlannedRound(round);
            MemorizeTime = planned.MemorizeTime;
            RoundActive = true;
            const int32_t shortest = RecordOutcome(planned.Won ? +1 : -1);
            history.Append(PlannedHistoryRow(round, shortest > 0));
            if (!announced) {
                announced = ::write(STDOUT_FILENO, "r", 1) == 1;
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
