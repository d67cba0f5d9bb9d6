// The deal and the integer check, without windows.
#include "game/GameState.h"
#include "game/KvrUnit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

namespace {
// One row of the board test's table. The name becomes the test's name, and the other fields go
// into the global Settings before a deal. Low and High matter only when Sequential is false:
// Seven_1ToN carries 1 to 16, yet its labels must be 1 to 7.
struct DealCase {
    const char* Name;
    int16_t Count;
    bool Sequential;
    int16_t Low, High;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in DealCase's namespace; a
// failure then prints the case's name.
void PrintTo(const DealCase& c, std::ostream* out) { *out << c.Name; }

class Deal : public ::testing::TestWithParam<DealCase> {
protected:
    // Settings and the board are globals that outlive a test, so the state is reset before the
    // case's values are written.
    void SetUp() override
    {
        ResetGameState();
        const DealCase& c = GetParam();
        Settings.CardCount = c.Count;
        Settings.SequentialNumbers = c.Sequential ? 1 : 0;
        Settings.NumberLow = c.Low;
        Settings.NumberHigh = c.High;
    }
};

// The number a label stands for, where it was not cut.
int LabelValue(const String& Label) { return std::stoi(Label); }
}

TEST_P(Deal, KeepsTheBoardInvariants)
{
    const DealCase& c = GetParam();
    // Each seed deals over the board the last one left, so an order or label not cleared between
    // deals shows up in the counts below.
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        RandSeed(seed);
        ASSERT_TRUE(ChooseCards());
        EXPECT_EQ(NextOrder, 1);
        EXPECT_TRUE(RoundActive);
        // A multiset keeps duplicates, which labelByOrder would merge. With the size equal to
        // Count and each of 1 to Count present once, the orders are exactly a permutation.
        std::multiset<int> orders;
        std::map<int, String> labelByOrder;
        for (size_t i = 0; i < BoardSize; ++i) {
            // Order 0 marks an empty button, and such a button must have an empty label.
            EXPECT_EQ(CardOrder[i] != 0, !CardLabel[i].empty()) << "button " << i;
            if (CardOrder[i] != 0) {
                orders.insert(CardOrder[i]);
                labelByOrder[CardOrder[i]] = CardLabel[i];
                EXPECT_LE(CardLabel[i].size(), 2u);
            }
        }
        ASSERT_EQ(orders.size(), size_t(c.Count));
        for (int b = 1; b <= c.Count; ++b)
            EXPECT_EQ(orders.count(b), 1u) << "order " << b;
        if (c.Sequential) {
            // The map iterates by ascending order, so the labels come in the sequence they are to
            // be clicked.
            for (auto& [order, label] : labelByOrder)
                EXPECT_EQ(label, std::to_string(order));
        } else if (c.High < 100 && c.Low > -10) {
            // Uncut labels: different numbers of the range, rising with the click order.
            int previous = c.Low - 1;
            for (auto& [order, label] : labelByOrder) {
                const int value = LabelValue(label);
                EXPECT_GT(value, previous) << "order " << order;
                EXPECT_LE(value, c.High);
                previous = value;
            }
        }
    }
}

// Sixteen_FromRange needs every number of its range. Sixteen_1To1000 can have cut labels, so its
// values are not compared. Test names allow no minus sign, hence Minus5.
INSTANTIATE_TEST_SUITE_P(
    Settings, Deal,
    ::testing::Values(DealCase{"Sixteen_1ToN", 16, true, 1, 16}, DealCase{"Seven_1ToN", 7, true, 1, 16},
                      DealCase{"Sixteen_FromRange", 16, false, 1, 16}, DealCase{"Seven_FromRange", 7, false, 1, 16},
                      DealCase{"Two_ZeroTo16", 2, false, 0, 16}, DealCase{"Five_Minus5To10", 5, false, -5, 10},
                      DealCase{"Sixteen_1To1000", 16, false, 1, 1000}),
    [](const auto& info) { return String(info.param.Name); });

TEST(DealFromRange, WholeRangeOfSixteenGivesOneToSixteenAndOrderOneShowsOne)
{
    ResetGameState();
    Settings.CardCount = 16;
    Settings.NumberLow = 1;
    Settings.NumberHigh = 16;
    RandSeed(7);
    ASSERT_TRUE(ChooseCards());
    std::set<String> labels(CardLabel.begin(), CardLabel.end());
    EXPECT_EQ(labels.size(), 16u);
    // All sixteen numbers are used, so the k-th smallest is k and each label equals its order.
    for (size_t i = 0; i < BoardSize; ++i)
        EXPECT_EQ(CardLabel[i], std::to_string(CardOrder[i]));
}

// SequentialNumbers is not set here, so the test relies on the reset leaving it off: a sequential
// deal of three would show only 1 to 3.
TEST(DealFromRange, EveryNumberOfTheRangeTurnsUpIncludingZeroAndNegatives)
{
    ResetGameState();
    Settings.CardCount = 3;
    Settings.NumberLow = -5;
    Settings.NumberHigh = 10;
    std::set<String> seen;
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        RandSeed(seed);
        ASSERT_TRUE(ChooseCards());
        for (const String& label : CardLabel)
            if (!label.empty())
                seen.insert(label);
    }
    // From -5 to 10 there are 10 - (-5) + 1 = 16 numbers, none longer than two characters, so no
    // two share a label.
    EXPECT_EQ(seen.size(), 16u);
    EXPECT_TRUE(seen.count("-5"));
    EXPECT_TRUE(seen.count("0"));
}

TEST(DealFromRange, LargeRangesAreDealtAndClickedByTheirNumbersNotTheCutLabels)
{
    // 105 shows as "10", yet it is clicked after 99: the order follows the numbers.
    ResetGameState();
    Settings.CardCount = 2;
    Settings.NumberLow = 99;
    Settings.NumberHigh = 105;
    // Not every deal draws 99, so one hit over all seeds is enough. When 99 is drawn it is the
    // smallest and has order 1; the other number, 100 to 105, is cut to "10".
    bool sawCut = false;
    for (uint32_t seed = 1; seed <= 100; ++seed) {
        RandSeed(seed);
        ASSERT_TRUE(ChooseCards());
        for (size_t i = 0; i < BoardSize; ++i)
            if (CardOrder[i] == 1 && CardLabel[i] == "99")
                for (size_t j = 0; j < BoardSize; ++j)
                    if (CardOrder[j] == 2)
                        sawCut = sawCut || CardLabel[j] == "10";
    }
    EXPECT_TRUE(sawCut);
}

// A range needs at least as many numbers as cards: 1 to 3 cannot fill seven, 1 to 7 just can. The
// reversed range 10 to 1 is refused, but accepted in a sequential deal, which ignores it. The
// range -32768 to 32767 holds 65536 numbers, more than int16_t can count.
TEST(DealProblem, RefusesWhatTheBoardCannotHold)
{
    struct Case { int16_t Count; bool Sequential; int16_t Low, High; bool Ok; };
    for (const Case& c : {Case{16, true, 1, 16, true}, Case{1, true, 1, 16, true}, Case{0, true, 1, 16, false},
                          Case{17, true, 1, 16, false}, Case{-32768, true, 1, 16, false}, Case{32767, false, 1, 16, false},
                          Case{7, false, 1, 3, false}, Case{7, false, 10, 1, false}, Case{7, false, 1, 7, true},
                          Case{16, false, -32768, 32767, true}, Case{7, true, 10, 1, true}}) {
        // An accepted case leaves RoundActive true, so without this reset the next refused case
        // could fail its check below.
        ResetGameState();
        Settings.CardCount = c.Count;
        Settings.SequentialNumbers = c.Sequential;
        Settings.NumberLow = c.Low;
        Settings.NumberHigh = c.High;
        EXPECT_EQ(DealProblem().empty(), c.Ok) << c.Count << " " << c.Low << ".." << c.High;
        EXPECT_EQ(ChooseCards(), c.Ok);
        if (!c.Ok) {
            EXPECT_FALSE(RoundActive);
        }
    }
}

// The sign counts as a character, so -12 keeps only one digit.
TEST(CardText, IsTheDecimalTextCutToTwoCharacters)
{
    EXPECT_EQ(CardText(7), "7");
    EXPECT_EQ(CardText(16), "16");
    EXPECT_EQ(CardText(-5), "-5");
    EXPECT_EQ(CardText(105), "10");
    EXPECT_EQ(CardText(-12), "-1");
}

TEST(ParseInteger, ReadsSignedDecimalAndDollarHexWithLeadingSpacesOnly)
{
    // Fail is the 1-based position where reading stopped, or 0 on success. Text that ends too
    // early fails one past its end: "" at 1, "-" at 2. In "2147483648" the tenth digit overflows,
    // so it fails at 10. Hex is limited by its value, not its length: "$000000010" is 16, and
    // "$FFFFFFFF" wraps to -1.
    struct Case { const char* Text; bool Ok; int32_t Value; size_t Fail; };
    const Case cases[] = {
        {"12", true, 12, 0}, {" 5", true, 5, 0}, {"   -7", true, -7, 0}, {"+16", true, 16, 0},
        {"2147483647", true, 2147483647, 0}, {"-2147483648", true, INT32_MIN, 0},
        {"$1F", true, 31, 0}, {"$ff", true, 255, 0}, {"$FFFFFFFF", true, -1, 0}, {"$000000010", true, 16, 0},
        {"5 ", false, 0, 2}, {"7.0", false, 0, 2}, {"abc", false, 0, 1}, {"", false, 0, 1}, {"   ", false, 0, 4},
        {"-", false, 0, 2}, {"$", false, 0, 2}, {"$G", false, 0, 2}, {"-$1", false, 0, 2}, {"1e2", false, 0, 2},
        {"2147483648", false, 0, 10}, {"$123456789", false, 0, 10}, {"１２", false, 0, 1}, {"2,5", false, 0, 2},
    };
    for (const Case& c : cases) {
        const TIntegerParse r = ParseInteger(c.Text);
        EXPECT_EQ(r.Ok, c.Ok) << '"' << c.Text << '"';
        // A failed parse must also leave Value at 0.
        EXPECT_EQ(r.Value, c.Value) << '"' << c.Text << '"';
        EXPECT_EQ(r.FailPosition, c.Fail) << '"' << c.Text << '"';
    }
}

// The whole deal of one seed, position by position: the buttons are drawn first, then the
// numbers, each from the program's one generator. A change in how the deal uses the
// generator (the order of the draws, their ranges, the pool's bookkeeping) changes this
// board; so would another standard library, whose integer distribution may differ.
TEST(SeededDeal, IsPinnedPositionByPosition)
{
    ResetGameState();
    Settings.CardCount = 7;
    Settings.SequentialNumbers = 0;
    Settings.NumberLow = -5;
    Settings.NumberHigh = 40;
    RandSeed(2024);
    ASSERT_TRUE(ChooseCards());
    // Read the two arrays together: orders 1 to 7 stand at positions 9, 11, 15, 13, 2, 6 and 0,
    // whose labels rise as -4, -1, 4, 24, 26, 36, 38.
    const std::array<int32_t, BoardSize> orders{7, 0, 5, 0, 0, 0, 6, 0, 0, 1, 0, 2, 0, 4, 0, 3};
    const std::array<String, BoardSize> labels{"38", "", "26", "", "", "", "36", "", "", "-4", "", "-1", "", "24", "", "4"};
    EXPECT_EQ(CardOrder, orders);
    EXPECT_EQ(CardLabel, labels);
}
