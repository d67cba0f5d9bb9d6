// The history at its budgeted size, on the real main window: 100 000 generated rounds in
// History.db, then the file's bytes per round, the first round's recording of a run (its
// check in the background and the row on the game's thread), the
// progress window from the menu command to its first painted chart, a round added to the
// open window, and the CSV export from the menu command to the written file.
// Prints one line per sample: "<measure> <value>". Argument: the number of samples.
#include "game/About.h"
#include "game/GameState.h"
#include "game/Main.h"
#include "game/MsgF.h"
#include "game/Setf.h"
#include "history/History.h"
#include "history/HistoryMenu.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/Menus.h"
#include "platform/RecordFile.h"
#include "platform/Resources.h"
#include "records/ResultF.h"
#include "records/Shtimef.h"

#include <QApplication>
#include <QChartView>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <filesystem>
#include <random>

namespace {

constexpr int Rounds = 100000;

// Rounds of a keen player over the past year: mostly 5 to 12 cards, both modes, a click
// every few hundred milliseconds, about one in twenty abandoned.
std::vector<THistoryRow> GeneratedRounds(int64_t Now)
{
    std::mt19937 random(2026);
    std::vector<THistoryRow> rows;
    rows.reserve(Rounds);
    for (int i = 0; i < Rounds; ++i) {
        THistoryRow row;
        row.StartedUtcMs = Now - int64_t{Rounds - i} * 315000;   // a year, evenly
        row.UtcOffsetMinutes = 540;
        row.DisplayMode = static_cast<int>(random() % 2);
        row.CardCount = 5 + static_cast<int>(random() % 8);
        row.Sequential = random() % 3 != 0;
        row.NumberLow = row.Sequential ? 1 : 1;
        row.NumberHigh = row.Sequential ? row.CardCount : 99;
        row.ShownMs = row.DisplayMode == 0 ? int32_t(5 + random() % 30) * 100 : int32_t(1500 + random() % 9000);
        const int roll = static_cast<int>(random() % 20);
        row.Outcome = roll == 0 ? THistoryOutcome::Abandoned : roll < 13 ? THistoryOutcome::Won : THistoryOutcome::Lost;
        row.RightClicks = row.Outcome == THistoryOutcome::Won ? row.CardCount : static_cast<int>(random() % row.CardCount);
        // Each click in microseconds too, as the game keeps them, the milliseconds the nearest.
        int64_t at = 0;
        row.ClickUs.emplace();
        for (int c = 0; c < row.RightClicks + (row.Outcome == THistoryOutcome::Lost ? 1 : 0); ++c) {
            row.ClickUs->push_back(at += 250000 + static_cast<int64_t>(random() % 900000));
            row.ClickMs.push_back(static_cast<int32_t>((at + 500) / 1000));
        }
        row.NewShortest = random() % 200 == 0;
        rows.push_back(std::move(row));
    }
    return rows;
}

// Notes the end of the first paint of a chart view's viewport.
class ChartPainted : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && Done < 0)
            if (auto* view = qobject_cast<QChartView*>(watched->parent()); view && view->isVisible())
                FPending = true;
        return QObject::eventFilter(watched, event);
    }
    // Called after each event round: a paint seen means the frame is done.
    void Settle(const QElapsedTimer& Clock)
    {
        if (FPending && Done < 0)
            Done = Clock.nsecsElapsed() / 1e6;
    }
    double Done = -1;

private:
    bool FPending = false;
};

} // namespace

int main(int argc, char** argv)
{
    const int samples = argc > 1 ? std::atoi(argv[1]) : 10;
    std::setvbuf(stdout, nullptr, _IOLBF, 0);   // each sample as it comes
    TApplication::PrepareWindowSystem();   // as the program does before Qt starts
    QApplication app(argc, argv);
    TApplication application(argc, argv);
    application.SetTitle("Kivora");
    InitResources();
    QTemporaryDir folder(QDir::currentPath() + "/kvrhistory-XXXXXX");
    SetProgramFolderForTesting(folder.path().toStdString());
    const String db = folder.path().toStdString() + "/History.db";
    {
        THistoryStore store(db);
        store.AppendAll(GeneratedRounds(QDateTime::currentMSecsSinceEpoch()));
    }
    std::printf("history_bytes_per_round %.2f\n", double(std::filesystem::file_size(db)) / Rounds);
    // The first round of a run, as the game records it: the file is opened and checked page
    // by page in the background from the hide on (its cost on its own: history_open_check_ms),
    // and the round's end, a few seconds of clicks later, commits the row on the game's
    // thread (history_first_round_ms).
    THistoryRow round;
    round.StartedUtcMs = QDateTime::currentMSecsSinceEpoch();
    round.CardCount = 7;
    round.ClickMs = {400, 900, 1500};
    for (int i = 0; i < samples; ++i) {
        {
            THistoryStore store(db);
            QElapsedTimer clock;
            clock.start();
            store.Open();
            std::printf("history_open_check_ms %.3f\n", clock.nsecsElapsed() / 1e6);
        }
        THistory history([&db] { return db; }, [](const String&) {});
        history.Prepare();
        QThread::msleep(1500);
        QElapsedTimer clock;
        clock.start();
        history.Append(round);
        std::printf("history_first_round_ms %.3f\n", clock.nsecsElapsed() / 1e6);
    }

    ResetGameState();
    application.CreateForm(mainform);
    application.CreateForm(AboutBox);
    application.CreateForm(SetForm);
    application.CreateForm(Resultform);
    application.CreateForm(MsgForm);
    application.CreateForm(ShTimeForm);
    SetChartsModuleForTesting(QCoreApplication::applicationDirPath().toStdString() + "/../kvrcharts.so");
    InstallHistory();
    mainform->Show();
    QApplication::processEvents();
    TMenuItem* records = mainform->MainMenu1->Items()->Items(1);

    const String csv = folder.path().toStdString() + "/export.csv";
    SetSaveFileAskForTesting([&csv](const String&) { return csv; });
    // The export's closing box ("saved to ...") answered at once: the box is the player's
    // time, not the export's.
    struct TAnswerAtOnce : TDialogProvider {
        int MessageBox(const TPhrase&, const TPhrase&, int) override { return IDOK; }
        bool InputQuery(const TPhrase&, const TPhrase&, String&) override { return false; }
    };
    SetDialogProvider(std::make_unique<TAnswerAtOnce>());
    for (int i = 0; i < samples; ++i) {
        QElapsedTimer clock;
        clock.start();
        records->Items(1)->Click();
        std::printf("history_export_ms %.3f\n", clock.nsecsElapsed() / 1e6);
        std::filesystem::remove(csv);
    }

    for (int i = 0; i < samples; ++i) {
        // Each sample is a first opening: the window is made anew (the module stays loaded
        // after the first, as it does in the game; the first sample includes its loading).
        delete ProgressWindowForTesting();
        ChartPainted painted;
        app.installEventFilter(&painted);
        QElapsedTimer clock;
        clock.start();
        records->Items(0)->Click();
        while (painted.Done < 0 && clock.elapsed() < 10000) {
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            painted.Settle(clock);
        }
        app.removeEventFilter(&painted);
        std::printf("%s %.3f\n", i == 0 ? "history_window_first_ms" : "history_window_ms", painted.Done);
    }

    // A round that ends while the window is open, on its first chart: from the round kept
    // in the file (its commit is measured apart, above) to the chart updated with it on the
    // game's thread (history_window_add_ms), and to that chart painted (..._painted_ms).
    QElapsedTimer clock;
    const auto addToWindow = InstalledHistory()->OnAppended;
    InstalledHistory()->OnAppended = [&clock, &addToWindow](const THistoryRow& Row) {
        clock.start();
        addToWindow(Row);
        std::printf("history_window_add_ms %.3f\n", clock.nsecsElapsed() / 1e6);
    };
    for (int i = 0; i < samples; ++i) {
        ChartPainted painted;
        app.installEventFilter(&painted);
        round.StartedUtcMs = QDateTime::currentMSecsSinceEpoch();
        round.Outcome = i % 2 ? THistoryOutcome::Won : THistoryOutcome::Lost;
        InstalledHistory()->Append(round);
        while (painted.Done < 0 && clock.elapsed() < 10000) {
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            painted.Settle(clock);
        }
        app.removeEventFilter(&painted);
        std::printf("history_window_add_painted_ms %.3f\n", painted.Done);
    }
    RemoveHistory();
    SetSaveFileAskForTesting(nullptr);
    // Done measuring: the folder goes, and the process ends without tearing the windows
    // down one by one.
    folder.remove();
    std::fflush(stdout);
    std::_Exit(0);
}
