#pragma once
// The rules of a level run, apart from any window: a run starts at four cards, a won round
// adds a card (up to the board's sixteen), a lost one is a strike, and the third strike
// ends the run. The level reached is the highest level at which a round was played.
#include <cstdint>

class TLevelRun {
public:
    static constexpr int FirstLevel = 4;
    static constexpr int TopLevel = 16;
    static constexpr int StrikesAllowed = 3;

    // What a round's end did to the run.
    enum class TStep {
        LevelUp,    // won: the next round has one card more
        Stayed,     // won at the top level: the next round is at the top again
        Strike,     // lost, and the run goes on
        Ended,      // lost with the last strike: the run is over
    };

    // Id names the run in the history (the moment it began, milliseconds since 1970 UTC);
    // PreviousBest is the best level of all runs before this one (0 for none).
    TLevelRun(int64_t Id, int PreviousBest) : FId(Id), FPreviousBest(PreviousBest) {}

    int64_t Id() const { return FId; }
    // The level of the next round: its number of cards.
    int Level() const { return FLevel; }
    int Strikes() const { return FStrikes; }
    bool Over() const { return FStrikes >= StrikesAllowed; }
    // Rounds won or lost in the run so far.
    int Rounds() const { return FRounds; }
    // The highest level played; 0 before the first round's end.
    int Reached() const { return FReached; }
    int PreviousBest() const { return FPreviousBest; }
    // The best of all runs, this one included.
    int Best() const { return FReached > FPreviousBest ? FReached : FPreviousBest; }
    bool NewBest() const { return FReached > FPreviousBest; }

    // A round of the run ended; a run that is over takes no more.
    TStep RoundWon();
    TStep RoundLost();

private:
    void Played();

    int64_t FId;
    int FPreviousBest;
    int FLevel = FirstLevel;
    int FStrikes = 0;
    int FRounds = 0;
    int FReached = 0;
};
