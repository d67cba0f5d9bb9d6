/*
 * Keeps the round listeners in one map keyed by ticket and passes each event on to them. Every
 * Notify function goes through Tell, which calls the listeners one after another in the order they
 * were added, before returning to the game.
 */
#include "game/RoundEvents.h"

#include <map>

namespace {

// Never destroyed: a listener may leave as late as the end of the program.
std::map<int, TRoundListener>& Listeners()
{
    static auto* listeners = new std::map<int, TRoundListener>;
    return *listeners;
}

template <class Member, class... Args>
void Tell(Member Event, Args... Arguments)
{
    // A listener may leave events unset; an empty handler is skipped.
    for (const auto& [ticket, listener] : Listeners())
        if (const auto& handler = listener.*Event)
            handler(Arguments...);
}

} // namespace

int AddRoundListener(TRoundListener Listener)
{
    // Tickets start at 1 and are not handed out again, so an old ticket cannot remove a later
    // listener.
    static int next = 0;
    Listeners().emplace(++next, std::move(Listener));
    return next;
}

void RemoveRoundListener(int Ticket) { Listeners().erase(Ticket); }

void NotifyRoundDealing() { Tell(&TRoundListener::Dealing); }
void NotifyRoundHidden() { Tell(&TRoundListener::Hidden); }
void NotifyCardClicked(int Index, bool Right) { Tell(&TRoundListener::CardClicked, Index, Right); }
void NotifyRoundEnded(TRoundEnd End, int32_t NewShortest) { Tell(&TRoundListener::Ended, End, NewShortest); }
void NotifyLevelUp(int Level, bool BeyondBest) { Tell(&TRoundListener::LevelUp, Level, BeyondBest); }
void NotifyLevelRunEnded(int Reached, bool NewBest) { Tell(&TRoundListener::LevelRunEnded, Reached, NewBest); }
