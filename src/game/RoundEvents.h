#pragma once
// What happens to a round, told to whoever keeps an account of it beside the record files.
// Plain callbacks on the game's one thread: the game does not know who listens, and a
// listener must not throw (its own failures are its own to report).
#include <cstdint>
#include <functional>

enum class TRoundEnd { Won, Lost, Abandoned };

struct TRoundListener {
    // A new round is about to be dealt with the settings in force. Told before the deal and
    // before any clock of the round starts, so that nothing a listener does counts in a
    // memorising time or stands in a display.
    std::function<void()> Dealing;
    // They hide behind "○"; in the timed mode MemorizeTime now holds the memorising time.
    std::function<void()> Hidden;
    // A click on a hidden card, judged right (in order) or wrong.
    std::function<void(int Index, bool Right)> CardClicked;
    // The round is over: won or lost once its outcome is in the record files and the
    // outcome dialog is on the screen (NewShortest as the recording gave it), or abandoned
    // when a new deal is about to drop it (told just before Dealing).
    std::function<void(TRoundEnd End, int32_t NewShortest)> Ended;
    // A mode beside the game's that grows with the player (the lab's level mode), told
    // after the round's Ended: a won round took the run to Level, the next round's cards;
    // BeyondBest when no run before went as high.
    std::function<void(int Level, bool BeyondBest)> LevelUp = nullptr;
    // The run is over (its last strike, or the player left the mode) at the level Reached;
    // NewBest when no run before reached as high.
    std::function<void(int Reached, bool NewBest)> LevelRunEnded = nullptr;
};

// Adds a listener; the ticket removes it again.
int AddRoundListener(TRoundListener Listener);
void RemoveRoundListener(int Ticket);

void NotifyRoundDealing();
void NotifyRoundHidden();
void NotifyCardClicked(int Index, bool Right);
void NotifyRoundEnded(TRoundEnd End, int32_t NewShortest);
void NotifyLevelUp(int Level, bool BeyondBest);
void NotifyLevelRunEnded(int Reached, bool NewBest);
