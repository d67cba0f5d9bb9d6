#pragma once
// The level mode on the main window's board: a run of masking rounds that grows by a card
// with each win, from four to sixteen, until the third lost round. Its rounds are the
// history's level rounds and never touch the statistics or the shortest times; the best
// level of all runs is kept with the lab's settings.
#include "lab/LevelRun.h"

#include <functional>
#include <memory>

class Tmainform;
class TLevelEndForm;

class TLevelPlay {
public:
    // StoredBest gives the best level kept; StoreBest keeps a new one (raising when the
    // file cannot take it).
    TLevelPlay(Tmainform* Form, std::function<int()> StoredBest, std::function<void(int)> StoreBest);
    ~TLevelPlay();
    TLevelPlay(const TLevelPlay&) = delete;
    TLevelPlay& operator=(const TLevelPlay&) = delete;

    bool On() const { return FOn; }
    // Into the mode, or out of it: the round open on the board is dropped, and a run under
    // way ends where it stands (its end shown as any run's).
    void SetOn(bool On);
    // A run with rounds played is under way: leaving the mode ends it.
    bool RunUnderWay() const { return FRun && !FRun->Over() && FRun->Rounds() > 0; }
    // The run under way or the last one; nullptr before the first deal.
    const TLevelRun* Run() const { return FRun.get(); }
    // A level round is open on the board.
    bool RoundOpen() const { return FRoundOpen; }

    // The start button while the mode is on: the run's next round (the first of a new run
    // after the last one ended); nothing while a round is open, so that no deal is undone.
    void Start();
    // A click on the board while a level round is open.
    void Click(int Index);

    // The dialog of a run's end; nullptr before the first run ended.
    TLevelEndForm* EndForm() const { return FEndForm; }

private:
    TLevelEndForm* MadeEndForm();
    void HideEndForm();
    void EndRound(bool Won);
    void EndRun();
    void DropRound();
    void KeepBest();
    void ShowStatus();

    Tmainform* FForm;
    std::function<int()> FStoredBest;
    std::function<void(int)> FStoreBest;
    TLevelEndForm* FEndForm = nullptr;
    std::unique_ptr<TLevelRun> FRun;
    bool FOn = false;
    bool FRoundOpen = false;
    bool FMaskPending = false;   // the numbers stand until the first click
    bool FStoreFailureTold = false;   // once per run
    // How the last round ended, for the mode's text: 0 none yet in this run, 1 won, -1 lost.
    int FLastOutcome = 0;
};
