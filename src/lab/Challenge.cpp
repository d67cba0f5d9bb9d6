/*
 * Plans a challenge session, deals its boards and sums up its trials. The constructor fixes the
 * order of display times for the whole session; Record then stamps each trial with the next of
 * them until the plan is used up. The summaries take any list of trials and share one routine,
 * whose result MedianAnswerText puts into words.
 */
#include "lab/Challenge.h"

#include "history/HistoryRecorder.h"
#include "platform/SysUtils.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace {
// Fisher–Yates with the game's generator, so that tests can seed it.
template <class T>
void Shuffle(std::vector<T>& Items)
{
    // An item may be swapped with itself, which an even shuffle needs. Lists of no or one item
    // draw nothing from the generator.
    for (size_t n = Items.size(); n > 1; --n)
        std::swap(Items[n - 1], Items[static_cast<size_t>(Random(static_cast<int>(n)))]);
}
}

TChallengeSession::TChallengeSession(int TrialsPerDuration)
{
    // Counts from 1 in each run of the program, so serials repeat between runs. A plain int:
    // sessions are to be made on one thread.
    static int sessions = 0;
    FSerial = ++sessions;
    FStartedUtcMs = UtcNowMs();
    // A negative count is taken as 0 before the cast, which would otherwise make it huge.
    for (int duration : ChallengeDurations)
        FOrder.insert(FOrder.end(), static_cast<size_t>(std::max(TrialsPerDuration, 0)), duration);
    Shuffle(FOrder);
}

void TChallengeSession::Record(TChallengeTrial Trial)
{
    if (Finished())
        return;
    // Whatever the caller put in these fields is replaced. They are filled before push_back, which
    // moves Trial away.
    Trial.DisplayMs = NextDuration();
    Trial.Session = FSerial;
    Trial.SessionStartedUtcMs = FStartedUtcMs;
    Trial.Place = Done() + 1;
    Trial.Planned = Count();
    FTrials.push_back(std::move(Trial));
}

namespace {
// Rate right and median first answer of the trials that Counted takes, as one line.
template <class TCounted>
TChallengeSummary Summarise(int DisplayMs, const std::vector<TChallengeTrial>& Trials, TCounted Counted)
{
    TChallengeSummary line{DisplayMs};
    std::vector<int64_t> answers, answersUs;
    bool inUs = true;
    for (const TChallengeTrial& t : Trials) {
        if (!Counted(t))
            continue;
        ++line.Trials;
        line.Right += t.Right ? 1 : 0;
        // A trial without a first answer still counts in Trials and Right, but not in the median.
        if (t.FirstAnswerMs() >= 0) {
            answers.push_back(t.FirstAnswerMs());
            answersUs.push_back(t.FirstAnswerUs());
            // One answer without microseconds puts the whole line in milliseconds.
            inUs = inUs && t.AnswerUs && !t.AnswerUs->empty();
        }
    }
    // Times of at most a day each (as read back), in 64 bits: the middle two add up without
    // overflow.
    const auto median = [](std::vector<int64_t>& Values) {
        // Needs at least one value, and sorts the caller's list. For 400, 500, 521 and 640 the
        // middle two give 1021 / 2 = 510.
        std::sort(Values.begin(), Values.end());
        const size_t mid = Values.size() / 2;
        return Values.size() % 2 ? Values[mid] : (Values[mid - 1] + Values[mid]) / 2;
    };
    if (!answers.empty()) {
        line.MedianFirstAnswerMs = static_cast<int32_t>(median(answers));
        line.MedianFirstAnswerUs = median(answersUs);
        line.MedianInUs = inUs;
    }
    return line;
}
}

std::vector<TChallengeSummary> SummariseChallenge(const std::vector<TChallengeTrial>& Trials)
{
    std::vector<TChallengeSummary> lines;
    // A duration without trials still gets its line, so the lines match ChallengeDurations by
    // index.
    for (int duration : ChallengeDurations)
        lines.push_back(Summarise(duration, Trials, [duration](const TChallengeTrial& t) { return t.DisplayMs == duration; }));
    return lines;
}

TChallengeSummary SummariseWholeChallenge(const std::vector<TChallengeTrial>& Trials)
{
    return Summarise(0, Trials, [](const TChallengeTrial&) { return true; });
}

TChallengeDeal DealChallenge()
{
    std::vector<int> cells(ChallengeCellCount);
    std::iota(cells.begin(), cells.end(), 0);
    std::vector<int> numbers(ChallengeHighest - ChallengeLowest + 1);
    std::iota(numbers.begin(), numbers.end(), ChallengeLowest);
    // With a seeded generator the deal depends on this order of the two shuffles.
    Shuffle(cells);
    Shuffle(numbers);
    TChallengeDeal deal;
    deal.Numerals.assign(numbers.begin(), numbers.begin() + ChallengeCards);
    // Only the numerals are sorted; the cells stay shuffled, so position i pairs the i-th smallest
    // numeral with a random cell.
    std::sort(deal.Numerals.begin(), deal.Numerals.end());
    deal.Cells.assign(cells.begin(), cells.begin() + ChallengeCards);
    return deal;
}

String MedianAnswerText(const TChallengeSummary& Line)
{
    if (Line.MedianFirstAnswerMs < 0)
        return "—";
    if (!Line.MedianInUs || Line.MedianFirstAnswerUs < 0)
        return IntToStr(Line.MedianFirstAnswerMs) + " ms";
    // Tenths of a millisecond, half up, from the integer microseconds.
    const int64_t tenths = (Line.MedianFirstAnswerUs + 50) / 100;
    // 412350 microseconds give 4124 tenths, shown as 412.4 ms; 412349 give 412.3 ms.
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " ms";
}
