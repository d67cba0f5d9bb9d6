#include "history/History.h"
#include "platform/Texts.h"

#include <QObject>
#include <QTimer>

#include <cstdio>

namespace {
// How often a box held back by a display or a memorising time asks again.
constexpr int HeldTellingRetryMs = 50;
}

THistory::THistory(std::function<String()> Path, std::function<void(const TPhrase&)> Tell)
    : FPath(std::move(Path)), FStore(String()), FTell(std::move(Tell)), FGameThread(std::make_unique<QObject>())
{
}

THistory::~THistory() { Close(); }

TPhrase THistory::Attempt(const std::function<void(THistoryStore&)>& Work, std::vector<TPhrase>& Notices)
{
    try {
        try {
            Work(FStore);
            return TPhrase();
        } catch (const EHistoryError& e) {
            if (!e.Damaged())
                throw;
            const String aside = FStore.SetAside(e.Foreign());
            Notices.push_back(TPhrase(e.Foreign() ? Texts::Ja("履歴ファイル %1 は Kivora の履歴ではないため、%2 に移して新しい履歴を始めました。")
                                                  : Texts::Ja("履歴ファイル %1 が壊れていたため、%2 に移して新しい履歴を始めました。"),
                                      {FStore.Path(), aside}));
            Work(FStore);
            return TPhrase();
        }
    } catch (const Exception& e) {
        return e.Phrase();
    } catch (const std::exception& e) {
        return TPhrase(e.what());
    }
}

THistoryStore& THistory::Store()
{
    FWriter.Flush();
    Deliver();
    if (!FStore.IsOpen())
        FStore.SetPath(FPath());
    return FStore;
}

void THistory::Prepare()
{
    // The path is the game thread's to decide; the writer only uses it.
    FWriter.Push([this, path = FPath()] {
        if (!FStore.IsOpen()) {
            FStore.SetPath(path);
            try {
                FStore.Open();
            } catch (const std::exception&) {
                // Met again, and told, by the next write or use.
            }
        }
        return true;
    });
}

void THistory::Append(const THistoryRow& Row)
{
    Record(Row, [Row](THistoryStore& store) { return store.Append(Row); });
}

void THistory::Record(const THistoryRow& Row, std::function<int64_t(THistoryStore&)> Work,
                      std::function<void(const THistoryRow&)> Stored)
{
    FWriter.Push([this, Row, Work = std::move(Work), Stored = std::move(Stored), path = FPath()] {
        TReport report;
        report.Row = Row;
        report.Stored = Stored;
        if (!FStore.IsOpen())
            FStore.SetPath(path);
        report.Problem = Attempt([&](THistoryStore& store) { report.Row.Id = Work(store); }, report.Notices);
        const bool kept = report.Problem.empty();
        Post(std::move(report));
        return kept;
    });
}

bool THistory::Use(const std::function<void(THistoryStore&)>& Work)
{
    // What was played first: the player's command sees it, and the writes that failed are
    // tried once more.
    FWriter.Flush();
    TPhrase problem;
    std::vector<TPhrase> notices;
    FWriter.Exclusive([&] {
        if (!FStore.IsOpen())
            FStore.SetPath(FPath());
        problem = Attempt(Work, notices);
    });
    for (const TPhrase& notice : notices)
        FTell(notice);
    FLastProblem = problem;
    if (!problem.empty())
        FTell(problem);
    return problem.empty();
}

bool THistory::Flush() { return FWriter.Flush(); }

void THistory::Close()
{
    const size_t lost = FWriter.Close();
    // At the end of the run a box would keep a logout waiting: the player was told of the
    // failure during play; the terminal is told how many were lost.
    if (lost > 0)
        std::fprintf(stderr, "kvrgame: %zu row(s) could not be written to the history %s\n", lost, FStore.Path().c_str());
    FStore.Close();
    std::lock_guard lock(FReportsLock);
    FReports.clear();
}

size_t THistory::Unwritten() { return FWriter.Waiting(); }

void THistory::Post(TReport Report)
{
    {
        std::lock_guard lock(FReportsLock);
        FReports.push_back(std::move(Report));
    }
    QMetaObject::invokeMethod(FGameThread.get(), [this] { Deliver(); }, Qt::QueuedConnection);
}

void THistory::Deliver()
{
    for (;;) {
        TReport report;
        {
            std::lock_guard lock(FReportsLock);
            if (FReports.empty())
                return;
            // A box waits while the game measures a time; the reports after it wait with it,
            // so that what is told keeps its order.
            const TReport& next = FReports.front();
            const bool boxes = !next.Notices.empty() || (!next.Problem.empty() && !FToldDuringPlay);
            if (boxes && FHold && FHold()) {
                QTimer::singleShot(HeldTellingRetryMs, FGameThread.get(), [this] { Deliver(); });
                return;
            }
            report = std::move(FReports.front());
            FReports.pop_front();
        }
        for (const TPhrase& notice : report.Notices)
            FTell(notice);
        FLastProblem = report.Problem;
        FWritesRefused = !report.Problem.empty();
        if (FWritesRefused) {
            TellDuringPlay(report.Problem);
        } else {
            if (report.Stored)
                report.Stored(report.Row);
            if (OnAppended)
                OnAppended(report.Row);
        }
        if (OnWriteTold)
            OnWriteTold();
    }
}

void THistory::TellDuringPlay(const TPhrase& Problem)
{
    if (FToldDuringPlay)
        return;
    FToldDuringPlay = true;
    FTell(Problem + TPhrase(Texts::Ja("\nゲームはこのまま続けられます。履歴に残せなかったラウンドは覚えておき、次のラウンドのときと終了のときにまた書き込みを試みます。")));
}
