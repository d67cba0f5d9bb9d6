#include "history/HistoryMenu.h"

#include "game/Main.h"
#include "history/History.h"
#include "history/HistoryCheck.h"
#include "history/HistoryCsv.h"
#include "history/HistoryRecorder.h"
#include "history/HistoryView.h"
#include "history/ProgressSource.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/Menus.h"
#include "platform/RecordFile.h"
#include "records/RecordFiles.h"
#include "platform/Texts.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLibrary>
#include <QPointer>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <utility>

namespace {

void Tell(const TPhrase& Text) { MessageBox(Text, "Kivora", MB_OK | MB_ICONWARNING); }

// The history's rounds and the shortest times, as the progress window reads them.
class THistorySource : public TProgressSource {
public:
    explicit THistorySource(THistory& History) : FHistory(History) {}

    std::vector<TChartRound> Rounds() override
    {
        std::vector<TChartRound> rounds;
        FProblem.clear();
        FNew.clear();
        FNote = TPhrase();
        TUnusableRows unusable;
        bool readOnly = false;
        const bool read = FHistory.Use([&](THistoryStore& store) {
            rounds.clear();
            unusable = TUnusableRows();
            FReadUpTo = 0;
            store.ForEachRead(
                [&](const THistoryRead& read) {
                    FReadUpTo = std::max(FReadUpTo, read.Row.Id);
                    if (read.Usable() && Charted(read.Row))
                        rounds.push_back(ChartRound(read.Row));
                    else if (!read.Usable() && MayBeCharted(read))
                        unusable.Add(read.Faults);
                },
                false);
            readOnly = store.ReadOnly();
        });
        if (!read) {
            FProblem = FHistory.LastProblem().Shown();   // the charts module shows it as it is
            rounds.clear();
            return rounds;
        }
        FNote = HistoryReadNote(unusable, readOnly);
        return rounds;
    }

    std::string ReadNote() override { return FNote.Shown(); }

    std::vector<TChartRound> NewRounds() override { return std::exchange(FNew, {}); }

    // A round just kept, for the window's next NewRounds(); false when the charts leave it out.
    bool Add(const THistoryRow& Row)
    {
        // The writer's word of a round comes after the round is in the file: a reading of the
        // whole history in between has it already.
        if (!Charted(Row) || Row.Id <= FReadUpTo)
            return false;
        FNew.push_back(ChartRound(Row));
        return true;
    }

    std::string ReadProblem() override { return FProblem; }

    int32_t ShortestTime(int CardCount) override
    {
        if (!TShortestData::HasSlot(CardCount))
            return 0;
        try {
            const TShortestData data = ReadShortestData();
            int32_t best = 0;
            for (int table = 0; table < 2; ++table)
                if (const int32_t t = data.TimeAt(table, CardCount); t > 0 && (best == 0 || t < best))
                    best = t;
            return best;
        } catch (const std::exception&) {
            return 0;   // the game reports its own files' faults; the chart goes without the line
        }
    }

    int64_t NowUtcMs() override { return UtcNowMs(); }

private:
    // Challenge trials are a task of their own, with a result window of their own; masking
    // rounds are played otherwise than the rounds these charts compare. Level rounds have a
    // chart of their own.
    static bool Charted(const THistoryRow& Row)
    {
        return Row.Kind == THistoryKind::Normal || (Row.Kind == THistoryKind::Level && Row.Level);
    }
    // A row that could not be used and may have been one of the charts' rounds: a game or
    // level round, or one whose kind is not known, that is no trial.
    static bool MayBeCharted(const THistoryRead& Read)
    {
        return !Read.Row.Trial && !Read.Faulty("rounds") &&
               (Read.Faulty("rounds.kind") || Read.Row.Kind == THistoryKind::Normal || Read.Row.Kind == THistoryKind::Level);
    }

    static TChartRound ChartRound(const THistoryRow& Row)
    {
        return {Row.StartedUtcMs, Row.UtcOffsetMinutes, Row.DisplayMode, Row.CardCount, Row.ShownMs.value_or(-1),
                static_cast<int>(Row.Outcome), Row.Level ? Row.Level->Run : 0, Row.Level ? Row.Level->Level : 0};
    }

    THistory& FHistory;
    int64_t FReadUpTo = 0;   // the last row that the last reading had
    std::string FProblem;
    TPhrase FNote;
    std::vector<TChartRound> FNew;
};

struct TInstalled {
    TInstalled() : History([] { return DataFilePath(HistoryFileName); }, Tell), Recorder(History), Source(History) {}
    THistory History;
    THistoryRecorder Recorder;
    THistorySource Source;
    QPointer<QWidget> Window;
};

std::unique_ptr<TInstalled>& Installed()
{
    static std::unique_ptr<TInstalled> installed;
    return installed;
}

std::function<std::optional<int64_t>()>& RunningSession()
{
    static std::function<std::optional<int64_t>()> running;
    return running;
}

std::function<String(const String&)>& SaveFileAsk()
{
    static std::function<String(const String&)> ask;
    return ask;
}

String& ChartsModule()
{
    static String path;
    return path;
}

String ChartsModulePath()
{
    if (!ChartsModule().empty())
        return ChartsModule();
    // Beside the program by default; a system-wide build keeps it in a private library folder.
#ifdef KVR_MODULE_FILES
    const QString folder = QDir::cleanPath(QCoreApplication::applicationDirPath() + "/" KVR_MODULE_FILES);
#else
    const QString folder = QCoreApplication::applicationDirPath();
#endif
    return folder.toStdString() + "/" + ChartsModuleName;
}

QTabWidget* ChartTabs(QWidget* Window) { return Window->findChild<QTabWidget*>("ChartTabs"); }

// Keeps the progress window's place, size and chart in the history's view file each time
// the player closes it.
class TViewKeeper : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() == QEvent::Hide && Watched->isWidgetType()) {
            auto* window = static_cast<QWidget*>(Watched);
            THistoryView view = ReadHistoryView();
            // Where the compositor places the windows (Wayland), the place read here is
            // only the one asked for: a place kept from X11 stays.
            if (!view.HasPlace || WindowSystemPlacesWindows()) {
                view.Left = window->x();
                view.Top = window->y();
            }
            view.HasPlace = true;
            view.Width = window->width();
            view.Height = window->height();
            if (const QTabWidget* tabs = ChartTabs(window))
                view.Tab = tabs->currentIndex();
            WriteHistoryView(view);
        }
        return false;
    }
};

void ShowProgressWindow()
{
    TInstalled& h = *Installed();
    if (!h.Window) {
        // The charts library is loaded here, the first time, and not at start-up.
        String error;
        const auto make = reinterpret_cast<TMakeProgressWindow>(ChartsModuleEntry(MakeProgressWindowSymbol, error));
        if (!make) {
            MessageBox(TPhrase(Texts::Ja("グラフを表示できません（%1）"), {error}), "Kivora", MB_OK | MB_ICONERROR);
            return;
        }
        // A window of its own, which the main window may stand in front of.
        h.Window = make(&h.Source, nullptr);
        // Where the player left it last time, else beside the main window.
        const THistoryView view = ReadHistoryView();
        if (view.HasPlace) {
            h.Window->resize(view.Width, view.Height);
            MoveFrameTo(h.Window, QPoint(view.Left, view.Top));
        } else {
            MoveFrameTo(h.Window, QPoint(mainform->Left() + 20, mainform->Top() + 60));
        }
        if (QTabWidget* tabs = ChartTabs(h.Window))
            tabs->setCurrentIndex(view.Tab);
        h.Window->installEventFilter(new TViewKeeper(h.Window));
    } else {
        QMetaObject::invokeMethod(h.Window, "Refresh");
    }
    FitInsideScreen(h.Window);
    h.Window->show();
    FitInsideScreen(h.Window);   // again, now that the frame around it is known
    h.Window->raise();
    h.Window->activateWindow();
}

String AskSaveFile(const String& Suggested)
{
    if (SaveFileAsk())
        return SaveFileAsk()(Suggested);
    QFileDialog dialog(mainform ? mainform->Widget() : nullptr, QString::fromStdString(TPhrase(Texts::Ja("CSVに書き出す")).Shown()),
                       QString::fromStdString(Suggested),
                       QString::fromStdString(TPhrase(Texts::Ja("CSV ファイル (*.csv)")).Shown()));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix("csv");   // so that the dialog asks before replacing the name the file gets
    KeepInsideScreen(&dialog);
    TBoxTime time;
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return String();
    return dialog.selectedFiles().front().toStdString();
}

// The name the export offers: the day's date in it, in the folder of the last export (or
// the home folder).
String SuggestedCsvPath()
{
    const String folder = ReadHistoryView().ExportFolder;
    const QString where = !folder.empty() && QFileInfo(QString::fromStdString(folder)).isDir()
                              ? QString::fromStdString(folder)
                              : QDir::homePath();
    const String name = TPhrase(Texts::Ja("Kivora履歴-%1.csv"), {QDate::currentDate().toString("yyyyMMdd").toStdString()}).Shown();
    return where.toStdString() + "/" + name;
}

String WithCsvSuffix(const String& Path)
{
    return QString::fromStdString(Path).endsWith(".csv", Qt::CaseInsensitive) ? Path : Path + ".csv";
}

// The whole history as one CSV text, written at once and atomically: an export that fails
// partway (the file found damaged and set aside midway, a disk error) leaves no file.
void ExportCsv()
{
    const String chosen = AskSaveFile(SuggestedCsvPath());
    if (chosen.empty())
        return;
    const String path = WithCsvSuffix(chosen);
    String text;
    int passes = 0;
    TUnusableRows unusable;
    bool readOnly = false;
    const bool read = Installed()->History.Use([&](THistoryStore& store) {
        // A second pass comes after the file was found damaged midway and set aside: what
        // the first one read is not the whole history, and the new one is empty.
        if (++passes > 1)
            throw Exception(TPhrase(Texts::Ja("履歴を最後まで読めなかったため、CSVファイル %1 は作りませんでした。"), {path}));
        text = String(CsvByteOrderMark) + CsvHeader();
        // Every row, those that cannot be used as stored and marked; the level runs numbered.
        TCsvRunNumbers runs;
        store.ForEachRead([&](const THistoryRead& read) {
            text += CsvLine(read, read.Row.Level ? runs.Of(read.Row.Level->Run) : 0);
            unusable.Add(read.Faults);
        });
        readOnly = store.ReadOnly();
    });
    if (!read)
        return;   // the history told why; no file was made
    try {
        WriteRecord(path, TBytes(text.begin(), text.end()));
    } catch (const Exception& e) {
        MessageBox(e.Phrase(), "Kivora", MB_OK | MB_ICONERROR);
        return;
    }
    THistoryView view = ReadHistoryView();
    view.ExportFolder = QFileInfo(QString::fromStdString(path)).absolutePath().toStdString();
    WriteHistoryView(view);
    TPhrase done(Texts::Ja("履歴をCSVファイルに書き出しました：\n%1"), {path});
    if (const TPhrase note = HistoryReadNote(unusable, readOnly); !note.empty())
        done = done + TPhrase("\n\n") + note;
    MessageBox(done, Texts::Ja("CSVに書き出す"), MB_OK);
}

void EraseHistory()
{
    const bool running = RunningSession() && RunningSession()();
    const TPhrase question(Texts::Ja("履歴を消去してもよろしいですか？\n"
                                     "ゲームの履歴とチャレンジの結果が消えます。\n"
                                     "（成績表と最短時間はそのままです。）"));
    if (MessageBox(running ? question + TPhrase(Texts::Ja("\n実施中のチャレンジは残ります。")) : question,
                   Texts::Ja("履歴を消去"), MB_YESNO | MB_ICONWARNING) != IDYES)
        return;
    // The session under way now, after the question and the trials queued before it: it
    // keeps its row and trials.
    TInstalled& h = *Installed();
    if (h.History.Use([](THistoryStore& store) { store.Clear(RunningSession() ? RunningSession()() : std::nullopt); }) &&
        h.Window)
        QMetaObject::invokeMethod(h.Window, "Refresh");
}

TMenuItem* AddItem(TMenuItem* Parent, const String& Name, const String& Caption, void (*Command)())
{
    auto* item = new TMenuItem(mainform);
    item->SetName(Name);
    item->SetCaption(Caption);
    item->OnClick = [Command](TObject*) { Command(); };
    Parent->Add(item);
    return item;
}

} // namespace

void InstallHistory()
{
    auto& installed = Installed();
    installed = std::make_unique<TInstalled>();
    // What a killed write of the view file left; a second copy, about to end, leaves it.
    if (Application && !Application->Terminated())
        RemoveStaleTempFiles(DataFolder(), {HistoryViewFileName});
    // A round kept while the progress window is open is added to its charts as it is; a
    // window out of sight reads the whole history when it is shown again.
    installed->History.OnAppended = [](const THistoryRow& row) {
        TInstalled& h = *Installed();
        if (h.Window && h.Window->isVisible() && h.Source.Add(row))
            QMetaObject::invokeMethod(h.Window, "AddNewRounds");
    };
    // The history is this run's from the start, not from the first round: once the main
    // window is on the screen, the file is opened and locked in the background.
    mainform->OnShow = [previous = mainform->OnShow](TObject* Sender) {
        if (previous)
            previous(Sender);
        QTimer::singleShot(0, mainform->Widget(), [] {
            if (Installed())
                Installed()->History.Prepare();
        });
    };

    TMainMenu* menu = mainform->MainMenu1;
    auto* records = new TMenuItem(mainform);
    records->SetName("Records1");
    records->SetCaption(Texts::Ja("記録(&R)"));
    AddItem(records, "Charts1", Texts::Ja("グラフ(&G)..."), ShowProgressWindow);
    AddItem(records, "Export1", Texts::Ja("CSVに書き出す(&E)..."), ExportCsv);
    AddItem(records, "Erase1", Texts::Ja("履歴を消去(&D)..."), EraseHistory);
    // Between the game menu and the help menu.
    menu->Items()->Insert(menu->Items()->Count() - 1, records);
    mainform->SetMenu(menu);
}

void RemoveHistory()
{
    if (auto& installed = Installed()) {
        if (installed->Window)
            installed->Window->hide();   // its place and chart kept, as when the player closes it
        delete installed->Window.data();
        // What is queued is written before the file is closed (the history, made first, goes
        // last, and its writes use nothing else of it).
        installed.reset();
    }
}

TChartsEntry ChartsModuleEntry(const char* Symbol, String& Error)
{
    QLibrary module(QString::fromStdString(ChartsModulePath()));
    const auto entry = reinterpret_cast<TChartsEntry>(module.resolve(Symbol));
    if (!entry)
        Error = module.errorString().toStdString();
    return entry;
}

THistory* InstalledHistory() { return Installed() ? &Installed()->History : nullptr; }

void SetRunningSession(std::function<std::optional<int64_t>()> Running) { RunningSession() = std::move(Running); }

void SetSaveFileAskForTesting(std::function<String(const String&)> Ask) { SaveFileAsk() = std::move(Ask); }

void SetChartsModuleForTesting(const String& Path) { ChartsModule() = Path; }

QWidget* ProgressWindowForTesting() { return Installed() ? Installed()->Window.data() : nullptr; }
