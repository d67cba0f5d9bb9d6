// The judge's verdict on a board click, and the exact texts a round reads back, without
// windows.
#include "game/Judge.h"
#include "game/RoundTexts.h"

#include <gtest/gtest.h>

namespace {
struct JudgeCase {
    const char* Name;
    bool RoundActive;
    String Caption;
    int32_t ClickedOrder, NextOrder, CardCount;
    TVerdict Verdict;
};

void PrintTo(const JudgeCase& c, std::ostream* out) { *out << c.Name; }

class Verdict : public ::testing::TestWithParam<JudgeCase> {};
}

TEST_P(Verdict, FollowsTheRoundAndTheClickedCaption)
{
    const JudgeCase& c = GetParam();
    EXPECT_EQ(JudgeClick(c.RoundActive, c.Caption, c.ClickedOrder, c.NextOrder, c.CardCount), c.Verdict);
}

INSTANTIATE_TEST_SUITE_P(
    Clicks, Verdict,
    ::testing::Values(
        JudgeCase{"RightCardAdvances", true, HiddenCaption, 1, 1, 3, TVerdict::Advance},
        JudgeCase{"RightLaterCardAdvances", true, HiddenCaption, 2, 2, 3, TVerdict::Advance},
        JudgeCase{"LastCardWins", true, HiddenCaption, 3, 3, 3, TVerdict::Win},
        JudgeCase{"TwoCardsSecondWins", true, HiddenCaption, 2, 2, 2, TVerdict::Win},
        JudgeCase{"TwoCardsOrderTwoFirstLoses", true, HiddenCaption, 2, 1, 2, TVerdict::Lose},
        JudgeCase{"LaterCardFirstLoses", true, HiddenCaption, 3, 1, 16, TVerdict::Lose},
        // The last-card test comes first: a count raised or lowered mid-round meets it as it is.
        JudgeCase{"ReachedCountWinsWhateverTheOrder", true, HiddenCaption, 5, 3, 3, TVerdict::Win},
        JudgeCase{"PastALoweredCountJudgesTheOrder", true, HiddenCaption, 4, 4, 2, TVerdict::Advance},
        JudgeCase{"NoRoundIgnores", false, HiddenCaption, 1, 1, 3, TVerdict::Ignore},
        JudgeCase{"EmptyButtonIgnores", true, "", 0, 1, 3, TVerdict::Ignore},
        JudgeCase{"RevealedCardIgnores", true, "7", 1, 2, 3, TVerdict::Ignore},
        JudgeCase{"NumbersStillShownIgnore", true, "1", 1, 1, 3, TVerdict::Ignore},
        JudgeCase{"MissedCardAfterALossIgnores", true, MissedMark + "3", 3, 2, 3, TVerdict::Ignore},
        JudgeCase{"LastCardAfterTheOutcomeIgnores", false, HiddenCaption, 3, 3, 3, TVerdict::Ignore}),
    [](const auto& info) { return String(info.param.Name); });

// Each text by its code points, apart from the literal that defines it.
TEST(RoundTexts, AreTheExactTextsThePlayerSees)
{
    EXPECT_EQ(HiddenCaption, "\u25CB");                          // white circle
    EXPECT_EQ(MissedMark, "\u00D7");                             // multiplication sign
    EXPECT_EQ(StartCaption, "\u30B9\u30BF\u30FC\u30C8");
    EXPECT_EQ(HideCaption, "\u304B\u304F\u3059");
    EXPECT_EQ(WinText, "\u6210\u529F");
    EXPECT_EQ(LoseText, "\u5931\u6557");
    // A full-width space after the win, an ASCII space before the seconds.
    EXPECT_EQ(NewRecordText(2345), "\u6210\u529F\u3000\u65B0\u8A18\u9332(2.3 \u79D2)");
    EXPECT_EQ(NewRecordText(1150), "\u6210\u529F\u3000\u65B0\u8A18\u9332(1.2 \u79D2)");
}
