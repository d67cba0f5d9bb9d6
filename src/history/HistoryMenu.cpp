#include "history/HistoryMenu.h"

#include "game/Main.h"
#include "history/History.h"
#include "history/HistoryCsv.h"
#include "history/HistoryRecorder.h"
#include "history/ProgressSource.h"
#include "platform/Dialogs.h"
#include "platform/Menus.h"
#include "platform/RecordFile.h"
#include "records/RecordFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QLibrary>
#include <QPointer>
#include <QSaveFile>
#include <QWidget>

#include <chrono>
#include <memory>

namespace {

void Tell(const String& Text) { MessageBox(Text, "Kivora", MB_OK | MB_ICONWARNING); }

// The history's rounds and the shortest times, as the progress window reads them.
class THistorySource : public TProgressSource {
public:
    explicit THistorySource(THistory& History) : FHistory(History) {}

    std::vector<TChartRound> Rounds() override
    {
        std::vector<TChartRound> rounds;
        FHistory.Use([&rounds](THistoryStore& store) {
            rounds.clear();
            store.ForEach(
                [&rounds](const THistoryRow& row) {
                    // Challenge trials are a task of their own, with a result window of their own;
                    // masking rounds are played otherwise than the rounds these charts compare.
                    if (row.Kind != THistoryKind::Normal)
                        return;
                    rounds.push_back({row.StartedUtcMs, row.UtcOffsetMinutes, row.DisplayMode, row.CardCount,
                                      row.ShownMs.value_or(-1), static_cast<int>(row.Outcome)});
                },
                false);
        });
        return rounds;
    }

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
    THistory& FHistory;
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

void ShowProgressWindow()
{
    TInstalled& h = *Installed();
    if (!h.Window) {
        // The charts library is loaded here, the first time, and not at start-up.
        String error;
        const auto make = reinterpret_cast<TMakeProgressWindow>(ChartsModuleEntry(MakeProgressWindowSymbol, error));
        if (!make) {
            MessageBox("グラフを表示できません（" + error + "）", "Kivora", MB_OK | MB_ICONERROR);
            return;
        }
        h.Window = make(&h.Source, mainform->Widget());
        h.Window->move(mainform->Left() + 20, mainform->Top() + 60);
    } else {
        QMetaObject::invokeMethod(h.Window, "Refresh");
    }
    h.Window->show();
    h.Window->raise();
    h.Window->activateWindow();
}

String AskSaveFile(const String& Suggested)
{
    if (SaveFileAsk())
        return SaveFileAsk()(Suggested);
    return QFileDialog::getSaveFileName(mainform ? mainform->Widget() : nullptr, "CSVに書き出す",
                                        QString::fromStdString(Suggested), "CSV ファイル (*.csv)")
        .toStdString();
}

void ExportCsv()
{
    const String suggested = QDir::homePath().toStdString() + "/Kivora履歴.csv";
    const String path = AskSaveFile(suggested);
    if (path.empty())
        return;
    QSaveFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly)) {
        MessageBox("ファイル " + path + " を作成できません（" + file.errorString().toStdString() + "）", "Kivora",
                   MB_OK | MB_ICONERROR);
        return;
    }
    String text = String(CsvByteOrderMark) + CsvHeader();
    const bool read = Installed()->History.Use([&](THistoryStore& store) {
        store.ForEach([&](const THistoryRow& row) {
            text += CsvLine(row);
            if (text.size() > (1 << 16)) {
                file.write(text.data(), static_cast<qint64>(text.size()));
                text.clear();
            }
        });
    });
    if (!read) {
        file.cancelWriting();
        return;
    }
    file.write(text.data(), static_cast<qint64>(text.size()));
    if (!file.commit())
        MessageBox("ファイル " + path + " に書き込めません（" + file.errorString().toStdString() + "）", "Kivora",
                   MB_OK | MB_ICONERROR);
}

void EraseHistory()
{
    if (MessageBox("履歴を消去してもよろしいですか？", "履歴を消去", MB_YESNO | MB_ICONWARNING) != IDYES)
        return;
    TInstalled& h = *Installed();
    if (h.History.Use([](THistoryStore& store) { store.Clear(); }) && h.Window)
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
    installed->History.OnAppended = [] {
        if (QWidget* window = Installed()->Window; window && window->isVisible())
            QMetaObject::invokeMethod(window, "Refresh");
    };

    TMainMenu* menu = mainform->MainMenu1;
    auto* records = new TMenuItem(mainform);
    records->SetName("Records1");
    records->SetCaption("記録(&R)");
    AddItem(records, "Charts1", "グラフ(&G)...", ShowProgressWindow);
    AddItem(records, "Export1", "CSVに書き出す(&E)...", ExportCsv);
    AddItem(records, "Erase1", "履歴を消去(&D)...", EraseHistory);
    // Between the game menu and the help menu.
    menu->Items()->Insert(menu->Items()->Count() - 1, records);
    mainform->SetMenu(menu);
}

void RemoveHistory()
{
    if (auto& installed = Installed()) {
        delete installed->Window.data();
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

void SetSaveFileAskForTesting(std::function<String(const String&)> Ask) { SaveFileAsk() = std::move(Ask); }

void SetChartsModuleForTesting(const String& Path) { ChartsModule() = Path; }

QWidget* ProgressWindowForTesting() { return Installed() ? Installed()->Window.data() : nullptr; }
