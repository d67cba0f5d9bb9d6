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
    for (size_t n = Items.size(); n > 1; --n)
        std::swap(Items[n - 1], Items[static_cast<size_t>(Random(static_cast<int>(n)))]);
}
}

TChallengeSession::TChallengeSession(int TrialsPerDuration)
{
    static int sessions = 0;
    FSerial = ++sessions;
    FStartedUtcMs = UtcNowMs();
    for (int duration : ChallengeDurations)
        FOrder.insert(FOrder.end(), static_cast<size_t>(std::max(TrialsPerDuration, 0)), duration);
    Shuffle(FOrder);
}

void TChallengeSession::Record(TChallengeTrial Trial)
{
    if (Finished())
        return;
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
    std::vector<int32_t> answers;
    std::vector<int64_t> answersUs;
    bool inUs = true;
    for (const TChallengeTrial& t : Trials) {
        if (!Counted(t))
            continue;
        ++line.Trials;
        line.Right += t.Right ? 1 : 0;
        if (t.FirstAnswerMs() >= 0) {
            answers.push_back(t.FirstAnswerMs());
            answersUs.push_back(t.FirstAnswerUs());
            inUs = inUs && t.AnswerUs && !t.AnswerUs->empty();
        }
    }
    // Microseconds of at most a day each (as read back): two of them add up in 64 bits.
    const auto median = [](std::vector<int64_t>& Values) {
        std::sort(Values.begin(), Values.end());
        const size_t mid = Values.size() / 2;
        return Values.size() % 2 ? Values[mid] : (Values[mid - 1] + Values[mid]) / 2;
    };
    if (!answers.empty()) {
        std::sort(answers.begin(), answers.end());
        const size_t mid = answers.size() / 2;
        // The mean of the middle two in 64 bits: two long times overflow 32.
        line.MedianFirstAnswerMs = answers.size() % 2
                                       ? answers[mid]
                                       : static_cast<int32_t>((int64_t{answers[mid - 1]} + answers[mid]) / 2);
        line.MedianFirstAnswerUs = median(answersUs);
        line.MedianInUs = inUs;
    }
    return line;
}
}

std::vector<TChallengeSummary> SummariseChallenge(const std::vector<TChallengeTrial>& Trials)
{
    std::vector<TChallengeSummary> lines;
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
    Shuffle(cells);
    Shuffle(numbers);
    TChallengeDeal deal;
    deal.Numerals.assign(numbers.begin(), numbers.begin() + ChallengeCards);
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
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " ms";
}
