// The level mode's rules, apart from any window: a run's levels, strikes and best, as a
// table of runs played round by round ('W' won, 'L' lost).
#include "lab/LevelRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using TStep = TLevelRun::TStep;

// The table fills these fields by position, so their order must match the columns in
// RulesRoundByRound.
struct TCase {
    const char* Name;
    int PreviousBest;
    std::string Rounds;
    // Level is the level the next round would be played at, while Reached is the highest level a
    // round was actually played at. After "W" they are 5 and 4. Best is the larger of PreviousBest
    // and Reached.
    int Level, Strikes, Played, Reached, Best;
    bool Over, NewBest;
    // The step returned for the last letter of Rounds, even when the run was already over by then.
    TStep LastStep;
};

// Plays the letters in order on a fresh run and collects the step each one returns. Any letter
// other than 'W' counts as a loss.
TLevelRun Played(const TCase& C, std::vector<TStep>& Steps)
{
    TLevelRun run(1, C.PreviousBest);
    for (const char r : C.Rounds)
        Steps.push_back(r == 'W' ? run.RoundWon() : run.RoundLost());
    return run;
}

} // namespace

TEST(LevelRun, StartsAtFourCardsWithNoStrikeAndNothingReached)
{
    // The id needs more than 32 bits, so storing it in a narrower integer would fail the next
    // check.
    const TLevelRun run(1766000000000, 9);
    EXPECT_EQ(run.Id(), 1766000000000);
    EXPECT_EQ(run.Level(), 4);
    EXPECT_EQ(run.Strikes(), 0);
    EXPECT_EQ(run.Rounds(), 0);
    EXPECT_EQ(run.Reached(), 0);
    EXPECT_EQ(run.Best(), 9);
    EXPECT_FALSE(run.Over());
    EXPECT_FALSE(run.NewBest());
}

TEST(LevelRun, RulesRoundByRound)
{
    // A std::string, so that rows can append letters with +. Twelve wins lead from level 4 to the
    // top level, 16.
    const std::string twelveWins(12, 'W');
    const TCase cases[] = {
        {"a win adds a card", 0, "W", 5, 0, 1, 4, 4, false, true, TStep::LevelUp},
        {"a loss is a strike at the same level", 0, "L", 4, 1, 1, 4, 4, false, true, TStep::Strike},
        {"a win after a strike goes on up; the strike stays", 0, "LW", 5, 1, 2, 4, 4, false, true, TStep::LevelUp},
        {"the second strike", 0, "WLL", 5, 2, 3, 5, 5, false, true, TStep::Strike},
        {"the third strike ends the run", 0, "LWLWL", 6, 3, 5, 6, 6, true, true, TStep::Ended},
        {"three strikes in a row end it at four", 0, "LLL", 4, 3, 3, 4, 4, true, true, TStep::Ended},
        {"twelve wins reach sixteen cards", 0, twelveWins, 16, 0, 12, 15, 15, false, true, TStep::LevelUp},
        {"a win at sixteen stays at sixteen", 0, twelveWins + "W", 16, 0, 13, 16, 16, false, true, TStep::Stayed},
        {"and again", 0, twelveWins + "WWL", 16, 1, 15, 16, 16, false, true, TStep::Strike},
        {"a run over takes no more rounds", 0, "LLLWW", 4, 3, 3, 4, 4, true, true, TStep::Ended},
        {"below the best: no new best", 9, "WWLLL", 6, 3, 5, 6, 9, true, false, TStep::Ended},
        {"equal to the best: no new best", 6, "WWLLL", 6, 3, 5, 6, 6, true, false, TStep::Ended},
        {"one above the best: a new best", 6, "WWWLLL", 7, 3, 6, 7, 7, true, true, TStep::Ended},
        {"the level played counts, not the next one", 5, "WLLL", 5, 3, 4, 5, 5, true, false, TStep::Ended},
    };
    for (const TCase& c : cases) {
        std::vector<TStep> steps;
        const TLevelRun run = Played(c, steps);
        EXPECT_EQ(run.Level(), c.Level) << c.Name;
        EXPECT_EQ(run.Strikes(), c.Strikes) << c.Name;
        EXPECT_EQ(run.Reached(), c.Reached) << c.Name;
        EXPECT_EQ(run.Best(), c.Best) << c.Name;
        EXPECT_EQ(run.Over(), c.Over) << c.Name;
        EXPECT_EQ(run.NewBest(), c.NewBest) << c.Name;
        // back() on an empty vector is undefined, so this stops the test first.
        ASSERT_FALSE(steps.empty());
        EXPECT_EQ(steps.back(), c.LastStep) << c.Name;
        // Played can be less than the number of letters: "LLLWW" counts 3, because the two wins
        // come after the third strike.
        EXPECT_EQ(run.Rounds(), c.Played) << c.Name;
    }
}
