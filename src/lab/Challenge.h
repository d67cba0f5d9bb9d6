#pragma once
// The study's task as a session: five numerals from 1 to 9 shown for 650, 430 or 210 ms,
// then masked; the player touches them in ascending order. Ten trials of each display
// time in a shuffled order, and what the session came to beside the published figures.
#include "platform/Texts.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

constexpr std::array<int, 3> ChallengeDurations{650, 430, 210};   // milliseconds
constexpr int ChallengeCards = 5;
constexpr int ChallengeLowest = 1;
constexpr int ChallengeHighest = 9;

struct TChallengeTrial {
    int DisplayMs = 0;    // the display time asked
    bool Right = false;
    // From the mask on the screen to each answer's press, the last one wrong when the
    // trial was lost: to the nearest millisecond, and in microseconds (none for trials
    // stored before the microseconds were kept).
    std::vector<int32_t> AnswerMs;
    std::optional<std::vector<int64_t>> AnswerUs;
    // When the numbers were shown, milliseconds since 1970 UTC.
    int64_t StartedUtcMs = 0;
    // The cell of each answer (on the grid of ChallengeColumns × ChallengeRows), beside its
    // time.
    std::vector<int> AnswerCells;
    // The numerals in ascending order and the cell each stood in.
    std::vector<int> Numerals, Cells;
    // How long the numerals really stood, as the program saw it: from their picture
    // reaching the screen to the mask's; -1 when not measured.
    int32_t ShownUs = -1;
    // How long they stood on the screen by the compositor's own account (Wayland's
    // presentation feedback); -1 where nothing measured it.
    int32_t PresentedUs = -1;
    // The session it belongs to (numbered within the run, from 1), when the session began,
    // its place there (from 1) and the trials the session is to have; set by the session.
    int Session = 0;
    int64_t SessionStartedUtcMs = 0;
    int Place = 0;
    int Planned = 0;

    // From the mask to the first answer; -1 when the trial had none.
    int32_t FirstAnswerMs() const { return AnswerMs.empty() ? -1 : AnswerMs.front(); }
    // The same in microseconds: whole milliseconds where only they were kept.
    int64_t FirstAnswerUs() const
    {
        if (AnswerUs && !AnswerUs->empty())
            return AnswerUs->front();
        return AnswerMs.empty() ? -1 : int64_t{AnswerMs.front()} * 1000;
    }
};

class TChallengeSession {
public:
    // TrialsPerDuration of each display time, in an order shuffled with the game's
    // generator.
    explicit TChallengeSession(int TrialsPerDuration);

    int Count() const { return static_cast<int>(FOrder.size()); }
    int Done() const { return static_cast<int>(FTrials.size()); }
    bool Finished() const { return Done() >= Count(); }
    // The display time of the trial to play next.
    int NextDuration() const { return FOrder.at(static_cast<std::size_t>(Done())); }
    // Ends the next trial with its result (its display time is the session's).
    void Record(TChallengeTrial Trial);
    const std::vector<TChallengeTrial>& Trials() const { return FTrials; }
    // This session's number within the run, and when it began (milliseconds since 1970 UTC).
    int Serial() const { return FSerial; }
    int64_t StartedUtcMs() const { return FStartedUtcMs; }

private:
    int FSerial;
    int64_t FStartedUtcMs;
    std::vector<int> FOrder;
    std::vector<TChallengeTrial> FTrials;
};

struct TChallengeSummary {
    int DisplayMs = 0;
    int Trials = 0;
    int Right = 0;
    // Median of the trials' first-answer times; -1 when none had an answer.
    int32_t MedianFirstAnswerMs = -1;
    // The same in microseconds, and whether every answer behind it was kept to the
    // microsecond (otherwise it is a median of whole milliseconds).
    int64_t MedianFirstAnswerUs = -1;
    bool MedianInUs = false;
};
// The median first answer as the result window and the sessions list show it: "—" for
// none, milliseconds with one decimal where the answers were kept in microseconds, whole
// milliseconds where they were not.
String MedianAnswerText(const TChallengeSummary& Line);
// One line per display time, in the order of ChallengeDurations.
std::vector<TChallengeSummary> SummariseChallenge(const std::vector<TChallengeTrial>& Trials);
// The same figures over every trial, whatever its display time (DisplayMs 0).
TChallengeSummary SummariseWholeChallenge(const std::vector<TChallengeTrial>& Trials);

// Rate right in the study (Inoue & Matsuzawa 2007) as the paper reports it: about 80 %
// for the students at 650 ms falling to about 40 % at 210 ms, about 80 % for the
// chimpanzee at every time (79 % at 210 ms); a dash where it gives no single figure.
// The numbers are the same figures for the chart, -1 where there is none.
struct TPublishedRate {
    int DisplayMs;
    const char* Students;
    const char* Chimpanzee;
    int StudentsPercent;
    int ChimpanzeePercent;
};
constexpr std::array<TPublishedRate, 3> PublishedRates{
    {{650, Texts::Ja("約80%"), Texts::Ja("約80%"), 80, 80}, {430, "—", Texts::Ja("約80%"), -1, 80}, {210, Texts::Ja("約40%"), "79%", 40, 79}}};

// The study's screen: the numerals stand at random cells of an invisible grid of
// ChallengeColumns × ChallengeRows, cells numbered row by row from the top left.
constexpr int ChallengeColumns = 8;
constexpr int ChallengeRows = 5;
constexpr int ChallengeCellCount = ChallengeColumns * ChallengeRows;

// Five different numerals from ChallengeLowest to ChallengeHighest, ascending, each at a
// cell of its own: Cells[k] holds Numerals[k].
struct TChallengeDeal {
    std::vector<int> Numerals;
    std::vector<int> Cells;
};
TChallengeDeal DealChallenge();
