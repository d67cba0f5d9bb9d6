#pragma once
// The run's history: the store of History.db and what happens when it fails. A damaged
// file is set aside (the player is told where it went) and a new one started; any other
// failure is told to the player, during play only once per run, and the next use tries
// again. Nothing here ever stops play.
#include "history/HistoryStore.h"
#include "platform/Texts.h"

#include <functional>
#include <future>

class THistory {
public:
    // Path gives the file at each opening (the data folder may be decided after start);
    // Tell shows a message to the player.
    THistory(std::function<String()> Path, std::function<void(const TPhrase&)> Tell);

    ~THistory();

    // The store, at the file of the moment when it is not open (once a Prepare under way
    // has ended).
    THistoryStore& Store();

    // Opens the file in the background, when it is not open yet, so that its check before
    // the first write (every page read) costs the game's thread nothing when the round
    // ends. A failure there is left for the next use to meet and tell, as without it.
    void Prepare();

    // Keeps a round; false when it could not be kept (the failure is told once per run).
    bool Append(const THistoryRow& Row);
    // Runs Work on the store during play, as Append does (a failure told once per run): a
    // record of more than one step, such as a challenge trial and its session, that keeps
    // Row (told to OnAppended).
    bool Record(const THistoryRow& Row, const std::function<void(THistoryStore&)>& Work);
    // Runs Work on the store for a command of the player's (the charts, the export, the
    // clearing); false when it failed, which is told every time: the player asked.
    bool Use(const std::function<void(THistoryStore&)>& Work);

    // What the last failed Append or Use told the player; "" after one that succeeded.
    const TPhrase& LastProblem() const { return FLastProblem; }

    // Called with every round kept, once it is in the file.
    std::function<void(const THistoryRow&)> OnAppended;

private:
    bool Run(const std::function<void(THistoryStore&)>& Work, bool DuringPlay);
    // Waits for an opening under way to end.
    void Settle();

    std::function<String()> FPath;
    THistoryStore FStore;
    std::future<void> FOpening;
    std::function<void(const TPhrase&)> FTell;
    bool FToldDuringPlay = false;
    TPhrase FLastProblem;
};
