#pragma once
// The run's history: the store of History.db, its one writer, and what happens when it
// fails. The rounds and trials of play are written by the writer's thread in the order they
// were played, so that no press waits on the disk; a write that fails stays queued and is
// tried again with the next one, and the end of the run writes what is queued before the
// file is closed. A damaged file is set aside (the player is told where it went) and a new
// one started; any other failure is told to the player, during play only once per run.
// Nothing here ever stops play.
#include "history/HistoryStore.h"
#include "history/HistoryWriter.h"
#include "platform/Texts.h"

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

class QObject;

class THistory {
public:
    // Path gives the file at each opening (the data folder may be decided after start);
    // Tell shows a message to the player.
    THistory(std::function<String()> Path, std::function<void(const TPhrase&)> Tell);
    // Close.
    ~THistory();
    THistory(const THistory&) = delete;
    THistory& operator=(const THistory&) = delete;

    // The store, for the game's thread: what is queued is written first (as far as the file
    // takes it), and what the writer had to tell is told; the store is at the file of the
    // moment when it is not open. It is the caller's until the next write is given.
    THistoryStore& Store();

    // Opens the file in the background, when it is not open yet: its check (every page
    // read) costs the game's thread nothing, and from then on the file is locked for this
    // run. A failure there is left for the next write or use to meet and tell.
    void Prepare();

    // Keeps a round: it is queued for the writer, and the game's thread goes on at once.
    void Append(const THistoryRow& Row);
    // Keeps a record of more than one step, such as a challenge trial whole: Work runs on
    // the writer's thread, in turn with the other writes, and gives the id Row was stored
    // under; Stored (on the game's thread) and OnAppended are told of Row once it is in
    // the file.
    void Record(const THistoryRow& Row, std::function<int64_t(THistoryStore&)> Work,
                std::function<void(const THistoryRow&)> Stored = {});
    // Runs Work on the store for a command of the player's (the charts, the export, the
    // clearing), after what is queued; false when it failed, which is told every time: the
    // player asked.
    bool Use(const std::function<void(THistoryStore&)>& Work);

    // Writes what is queued and waits for it; true when everything given is in the file.
    bool Flush();
    // The end of the run: writes what is queued, waiting for it, and closes the file. Rows
    // given afterwards are not kept.
    void Close();
    // Rows and trials given that are not in the file yet (waiting behind a write that failed,
    // or being written).
    size_t Unwritten();

    // What the last failed write or Use told the player; "" after one that succeeded.
    const TPhrase& LastProblem() const { return FLastProblem; }

    // Called with every round kept (its Id the store's), once it is in the file.
    std::function<void(const THistoryRow&)> OnAppended;
    // Called after each write of play that was made or refused, on the game's thread.
    std::function<void()> OnWriteTold;
    // The last write of play was refused, and what waits behind it is not in the file.
    bool WritesRefused() const { return FWritesRefused; }

    // While Hold gives true (the numbers on the screen, a memorising time running), a box
    // about a write that failed waits, so that it never falls inside a time the game
    // measures.
    void HoldTellingWhile(std::function<bool()> Hold) { FHold = std::move(Hold); }

private:
    // What a write had to tell the game's thread.
    struct TReport {
        std::vector<TPhrase> Notices;   // a file set aside: told at once
        TPhrase Problem;                // why the write failed; "" when it was kept
        THistoryRow Row;
        std::function<void(const THistoryRow&)> Stored;
    };

    // Runs Work on the store with a damaged file set aside and Work run again on the new
    // one; gives why it failed ("" when it did not). Notices gets what the setting aside tells.
    TPhrase Attempt(const std::function<void(THistoryStore&)>& Work, std::vector<TPhrase>& Notices);
    void Post(TReport Report);
    // Tells the reports of the writer on the game's thread, in order.
    void Deliver();
    void TellDuringPlay(const TPhrase& Problem);

    std::function<String()> FPath;
    THistoryStore FStore;
    std::function<void(const TPhrase&)> FTell;
    std::function<bool()> FHold;
    bool FToldDuringPlay = false;
    bool FWritesRefused = false;
    TPhrase FLastProblem;
    std::mutex FReportsLock;
    std::deque<TReport> FReports;
    std::unique_ptr<QObject> FGameThread;   // where the reports are delivered
    THistoryWriter FWriter;                 // last: it ends before what it uses
};
