#pragma once
// What happens to a round, told to whoever keeps an account of it beside the record files.
// Plain callbacks on the game's one thread: the game does not know who listens, and a
// listener must not throw (its own failures are its own to report).
#include <cstdint>
#include <functional>

enum class TRoundEnd { Won, Lost, Abandoned };

struct TRoundListener {
    // A new round's numbers are on the board.
    std::function<void()> Dealt;
    // They hide behind "○"; in the timed mode MemorizeTime now holds the memorising time.
    std::function<void()> Hidden;
    // A click on a hidden card, judged right (in order) or wrong.
    std::function<void(int Index, bool Right)> CardClicked;
    // The round is over: won or lost after its outcome is in the record files (NewShortest
    // as the recording gave it), or abandoned when a new deal dropped it.
    std::function<void(TRoundEnd End, int32_t NewShortest)> Ended;
};

// Adds a listener; the ticket removes it again.
int AddRoundListener(TRoundListener Listener);
void RemoveRoundListener(int Ticket);

void NotifyRoundDealt();
void NotifyRoundHidden();
void NotifyCardClicked(int Index, bool Right);
void NotifyRoundEnded(TRoundEnd End, int32_t NewShortest);
