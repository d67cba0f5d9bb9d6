/*
 * Books a round's result on the run: the round is counted at the level it was played, then the
 * level or the strikes move.
 */
#include "lab/LevelRun.h"

void TLevelRun::Played()
{
    ++FRounds;
    if (FLevel > FReached)
        FReached = FLevel;
}

TLevelRun::TStep TLevelRun::RoundWon()
{
    if (Over())
        return TStep::Ended;
    // Before the level rises: a win at 4 leaves Reached at 4 and Level at 5.
    Played();
    if (FLevel >= TopLevel)
        return TStep::Stayed;
    ++FLevel;
    return TStep::LevelUp;
}

TLevelRun::TStep TLevelRun::RoundLost()
{
    if (Over())
        return TStep::Ended;
    Played();
    ++FStrikes;
    return Over() ? TStep::Ended : TStep::Strike;
}
