// RecordOutcome with both of its atomic writes, on a temporary folder.
#include "game/GameState.h"
#include "records/Outcome.h"
#include "platform/RecordFile.h"
#include "records/RecordFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

static void RecordOutcomeBothFiles(benchmark::State& state)
{
    // Beside the benchmark, on the disk the program itself would write to.
    QTemporaryDir folder(QDir::currentPath() + "/kvrbench-XXXXXX");
    SetProgramFolderForTesting(folder.path().toStdString());
    ResetGameState();
    Settings.CardCount = 7;
    Settings.DisplayMode = 1;
    Settings.SequentialNumbers = 1;
    CheckRecordFiles();
    int round = 0;
    for (auto _ : state) {
        MemorizeTime = 5000 - (round % 1000);
        benchmark::DoNotOptimize(RecordOutcome(++round % 3 ? +1 : -1));
    }
    SetProgramFolderForTesting("");
}
BENCHMARK(RecordOutcomeBothFiles)->Unit(benchmark::kMillisecond)->Repetitions(20);

BENCHMARK_MAIN();
