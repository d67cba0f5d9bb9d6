/*
 * Turns one board click into a verdict through ordered tests on its arguments alone, reading and
 * changing no shared state.
 */
#include "game/Judge.h"

#include "game/RoundTexts.h"

TVerdict JudgeClick(bool RoundActive, const String& Caption, int32_t ClickedOrder, int32_t NextOrder,
                    int32_t CardCount)
{
    if (!RoundActive || Caption != HiddenCaption)
        return TVerdict::Ignore;
    if (NextOrder == CardCount)
        return TVerdict::Win;
    return ClickedOrder == NextOrder ? TVerdict::Advance : TVerdict::Lose;
}
