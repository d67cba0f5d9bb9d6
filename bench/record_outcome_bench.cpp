// RecordOutcome with both of its atomic writes, on a temporary folder; and a round's whole
// end as the game runs it: the same, then the round's row in the history.
#include "game/GameState.h"
#include "records/Outcome.h"
#include "platform/RecordFile.h"
#include "records/RecordFiles.h"
#include "game/RoundEvents.h"
#include "history/History.h"
#include "history/HistoryRecorder.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

// Seven cards, timed, numbers 1 to N, and new record files in a folder beside the
// benchmark, on the disk the program itself would write to.
static void PrepareRounds(const QTemporaryDir& Folder)
{
    SetProgramFolderForTesting(Folder.path().toStdString());
    ResetGameState();
    Settings.CardCount = 7;
    Settings.DisplayMode = 1;
    Settings.SequentialNumbers = 1;
    CheckRecordFiles();
}

static void RecordOutcomeBothFiles(benchmark::State& state)
{
    QTemporaryDir folder(QDir::currentPath() + "/kvrbench-XXXXXX");
    PrepareRounds(folder);
    int round = 0;
    for (auto _ : state) {
        MemorizeTime = 5000 - (round % 1000);
        benchmark::DoNotOptimize(RecordOutcome(++round % 3 ? +1 : -1));
    }
    SetProgramFolderForTesting("");
}
BENCHMARK(RecordOutcomeBothFiles)->Unit(benchmark::kMillisecond)->Repetitions(20);

static void RecordOutcomeWithHistoryRow(benchmark::State& state)
{
    QTemporaryDir folder(QDir::currentPath() + "/kvrbench-XXXXXX");
    PrepareRounds(folder);
    THistory history([] { return ProgramFolder() + HistoryFileName; }, [](const String&) {});
    THistoryRecorder recorder(history);
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        NotifyRoundDealing();
        NotifyRoundHidden();
        for (int card = 0; card < 7; ++card)
            NotifyCardClicked(card, true);
        MemorizeTime = 5000 - (round % 1000);
        state.ResumeTiming();
        const int32_t outcome = ++round % 3 ? +1 : -1;
        const int32_t shortest = RecordOutcome(outcome);
        NotifyRoundEnded(outcome == 1 ? TRoundEnd::Won : TRoundEnd::Lost, shortest);
    }
    SetProgramFolderForTesting("");
}
BENCHMARK(RecordOutcomeWithHistoryRow)->Unit(benchmark::kMillisecond)->Repetitions(20);

BENCHMARK_MAIN();
