#include "history/History.h"

THistory::THistory(std::function<String()> Path, std::function<void(const String&)> Tell)
    : FPath(std::move(Path)), FStore(String()), FTell(std::move(Tell))
{
}

THistoryStore& THistory::Store()
{
    if (!FStore.IsOpen())
        FStore.SetPath(FPath());
    return FStore;
}

bool THistory::Run(const std::function<void(THistoryStore&)>& Work, bool DuringPlay)
{
    String problem;
    try {
        try {
            Work(Store());
            return true;
        } catch (const EHistoryError& e) {
            if (!e.Damaged())
                throw;
            const String aside = FStore.SetAside();
            FTell("履歴ファイル " + FStore.Path() + " が壊れていたため、" + aside +
                  " に移して新しい履歴を始めました。");
            Work(FStore);
            return true;
        }
    } catch (const std::exception& e) {
        problem = e.what();
    }
    if (DuringPlay) {
        if (FToldDuringPlay)
            return false;
        FToldDuringPlay = true;
        problem += "\nゲームはこのまま続けられます。このラウンドは履歴に残りませんが、次のラウンドからまた記録を試みます。";
    }
    FTell(problem);
    return false;
}

bool THistory::Append(const THistoryRow& Row)
{
    return Record([&Row](THistoryStore& store) { store.Append(Row); });
}

bool THistory::Record(const std::function<void(THistoryStore&)>& Work)
{
    if (!Run(Work, true))
        return false;
    if (OnAppended)
        OnAppended();
    return true;
}

bool THistory::Use(const std::function<void(THistoryStore&)>& Work) { return Run(Work, false); }
