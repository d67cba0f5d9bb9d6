#include "lab/MaskingRule.h"

#include "game/GameState.h"
#include "game/KvrUnit.h"
#include "game/RoundEvents.h"

bool TakeMaskingClick(bool& Pending, int Index)
{
    if (!Pending)
        return true;
    // Only a card hides the others; an empty button does nothing, as in the round.
    if (!RoundActive || Index < 0 || Index >= BoardSize || CardOrder[static_cast<size_t>(Index)] == 0)
        return false;
    Pending = false;
    HideCards();
    NotifyRoundHidden();
    return true;
}
