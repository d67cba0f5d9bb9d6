#include "history/History.h"
#include "platform/Texts.h"

THistory::THistory(std::function<String()> Path, std::function<void(const TPhrase&)> Tell)
    : FPath(std::move(Path)), FStore(String()), FTell(std::move(Tell))
{
}

THistory::~THistory() { Settle(); }

void THistory::Settle()
{
    if (FOpening.valid())
        FOpening.get();
}

THistoryStore& THistory::Store()
{
    Settle();
    if (!FStore.IsOpen())
        FStore.SetPath(FPath());
    return FStore;
}

void THistory::Prepare()
{
    THistoryStore& store = Store();
    if (store.IsOpen())
        return;
    // The store is touched by no one else until Settle: every use goes through Store().
    FOpening = std::async(std::launch::async, [&store] {
        try {
            store.Open();
        } catch (const std::exception&) {
            // Met again, and told, by the next use on the game's thread.
        }
    });
}

bool THistory::Run(const std::function<void(THistoryStore&)>& Work, bool DuringPlay)
{
    TPhrase problem;
    FLastProblem = TPhrase();
    try {
        try {
            Work(Store());
            return true;
        } catch (const EHistoryError& e) {
            if (!e.Damaged())
                throw;
            const String aside = FStore.SetAside(e.Foreign());
            FTell(TPhrase(e.Foreign() ? Texts::Ja("履歴ファイル %1 は Kivora の履歴ではないため、%2 に移して新しい履歴を始めました。")
                                      : Texts::Ja("履歴ファイル %1 が壊れていたため、%2 に移して新しい履歴を始めました。"),
                          {FStore.Path(), aside}));
            Work(FStore);
            return true;
        }
    } catch (const Exception& e) {
        problem = e.Phrase();
    } catch (const std::exception& e) {
        problem = TPhrase(e.what());
    }
    FLastProblem = problem;
    if (DuringPlay) {
        if (FToldDuringPlay)
            return false;
        FToldDuringPlay = true;
        problem = problem + TPhrase(Texts::Ja("\nゲームはこのまま続けられます。このラウンドは履歴に残りませんが、次のラウンドからまた記録を試みます。"));
    }
    FTell(problem);
    return false;
}

bool THistory::Append(const THistoryRow& Row)
{
    return Record(Row, [&Row](THistoryStore& store) { store.Append(Row); });
}

bool THistory::Record(const THistoryRow& Row, const std::function<void(THistoryStore&)>& Work)
{
    if (!Run(Work, true))
        return false;
    if (OnAppended)
        OnAppended(Row);
    return true;
}

bool THistory::Use(const std::function<void(THistoryStore&)>& Work) { return Run(Work, false); }
