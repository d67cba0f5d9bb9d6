// A settings file edited by hand, with extreme values in every field, driven through the
// start-up and the start command of the real main window: either the round is played as
// the settings describe, or the deal is refused with a warning; never a crash, never an
// access out of bounds (the sanitizer build runs the same table), and the file keeps what
// the player wrote.
#include "GameFixture.h"
#include "game/KvrUnit.h"

#include <algorithm>
#include <climits>
#include <numeric>

namespace {

const String CountRefusal = "設定の枚数が1から16までになっていません！";
const String RangeRefusal = "設定の数字の範囲が枚数より狭くなっています！";

struct TEditedCase {
    const char* Name;
    int16_t ShowTime, CardCount, DisplayMode;
    uint8_t Sequential;
    int16_t Low, High, ShortestView;
    const String* Refusal;   // the warning instead of a deal; nullptr when the round is dealt
};

void PrintTo(const TEditedCase& c, std::ostream* out) { *out << c.Name; }

// Every wait of the fixed-time display that the start command asks for, without waiting;
// the board as it stood during each wait.
std::vector<int> Waits;
std::vector<std::vector<String>> CaptionsDuringWaits;

void RecordWait(int Milliseconds)
{
    Waits.push_back(Milliseconds);
    std::vector<String> captions;
    for (int i = 0; i < BoardSize; ++i)
        captions.push_back(mainform->ArButton1->GetCntrl(i)->Caption());
    CaptionsDuringWaits.push_back(captions);
}

class HandEditedSettings : public GameWindows, public ::testing::WithParamInterface<TEditedCase> {
protected:
    void SetUp() override
    {
        GameWindows::SetUp();
        Waits.clear();
        CaptionsDuringWaits.clear();
        SetShowTimeWaitForTesting(RecordWait);
    }

    void TearDown() override
    {
        SetShowTimeWaitForTesting(nullptr);
        GameWindows::TearDown();
    }

    Bytes EditedFile(const TEditedCase& c)
    {
        WriteSettingsFile(11, c.ShowTime, c.CardCount, c.DisplayMode, 200, 107, c.Sequential, c.Low, c.High);
        Bytes file = ReadFileBytes(Folder.Path("kvrgame.dat"));
        PutI16(file, 18, c.ShortestView);
        WriteFileBytes(Folder.Path("kvrgame.dat"), file);
        return file;
    }

    // The board after a deal: CardCount cards with the orders 1..CardCount once each, a
    // label of at most two characters exactly where a card is.
    void ExpectDeal(int Count)
    {
        std::vector<int> orders;
        for (int i = 0; i < BoardSize; ++i) {
            const auto at = static_cast<size_t>(i);
            EXPECT_EQ(CardOrder[at] != 0, !CardLabel[at].empty()) << i;
            EXPECT_LE(CardLabel[at].size(), 2u) << CardLabel[at];
            if (CardOrder[at] != 0)
                orders.push_back(CardOrder[at]);
        }
        std::sort(orders.begin(), orders.end());
        std::vector<int> expected(static_cast<size_t>(Count));
        std::iota(expected.begin(), expected.end(), 1);
        EXPECT_EQ(orders, expected);
    }
};

TEST_P(HandEditedSettings, AreRefusedOrPlayedAndKeptAsWritten)
{
    const TEditedCase& c = GetParam();
    const Bytes edited = EditedFile(c);
    ShowMain();
    EXPECT_TRUE(Dialogs->Boxes.empty());
    const bool timed = c.DisplayMode != 0;
    EXPECT_EQ(mainform->Label2->Caption(), timed ? "時間計測モード" : "時間一定モード");
    EXPECT_EQ(mainform->Label1->Caption(),
              "枚数：" + std::to_string(c.CardCount) + "枚" +
                  (timed ? String() : "  時間：" + FormatOneDecimal(c.ShowTime, 10) + " 秒"));
    const Bytes resultBefore = ReadFileBytes(Folder.Path("Result.dat"));

    Press(mainform->Button1);

    if (c.Refusal) {
        ASSERT_EQ(Dialogs->Boxes.size(), 1u);
        EXPECT_EQ(Dialogs->Boxes[0].Text, *c.Refusal);
        EXPECT_EQ(Dialogs->Boxes[0].Caption, "警告");
        EXPECT_EQ(Dialogs->Boxes[0].Flags, MB_OK | MB_ICONEXCLAMATION);
        EXPECT_FALSE(RoundActive);
        for (int i = 0; i < BoardSize; ++i)
            EXPECT_EQ(Caption(i), "") << i;
        EXPECT_TRUE(Waits.empty());
        EXPECT_EQ(mainform->Button1->Caption(), StartCaption);
        EXPECT_EQ(ReadFileBytes(Folder.Path("Result.dat")), resultBefore);
    } else {
        EXPECT_TRUE(Dialogs->Boxes.empty());
        ExpectDeal(c.CardCount);
        if (timed) {
            EXPECT_EQ(mainform->Button1->Caption(), HideCaption);
            Press(mainform->Button1);
            EXPECT_TRUE(Waits.empty());
        } else if (c.ShowTime > 0) {
            // Asked to wait the whole display time, with the numbers shown meanwhile.
            ASSERT_EQ(Waits, std::vector<int>{c.ShowTime * 100});
            for (int i = 0; i < BoardSize; ++i)
                EXPECT_EQ(CaptionsDuringWaits[0][static_cast<size_t>(i)], CardLabel[static_cast<size_t>(i)]) << i;
        } else {
            EXPECT_TRUE(Waits.empty());
        }
        for (int i = 0; i < BoardSize; ++i)
            EXPECT_EQ(Caption(i), CardLabel[static_cast<size_t>(i)].empty() ? String() : HiddenCaption) << i;

        for (int order = 1; order <= c.CardCount; ++order)
            ClickCard(ButtonOfOrder(order));
        EXPECT_TRUE(Dialogs->Boxes.empty());
        EXPECT_FALSE(RoundActive);
        EXPECT_EQ(MsgForm->Label1->Caption(), WinText);
        const Bytes result = ReadFileBytes(Folder.Path("Result.dat"));
        EXPECT_EQ(I16At(result, 2), 1);               // TotalWins
        EXPECT_EQ(I16At(result, 30), c.CardCount);    // BestCount
        // No timed mode but 1 keeps shortest times, and no count outside 2..16 has a slot.
        const Bytes shortest = ReadFileBytes(Folder.Path("Shortest.dat"));
        for (size_t slot = 0; slot < 30; ++slot)
            EXPECT_EQ(I32At(shortest, 4 + 4 * slot), 0) << slot;
    }

    // Exit: the file keeps every value the player wrote.
    const size_t boxes = Dialogs->Boxes.size();
    mainform->Free();
    mainform = nullptr;
    EXPECT_EQ(Dialogs->Boxes.size(), boxes);
    EXPECT_EQ(ReadFileBytes(Folder.Path("kvrgame.dat")), edited);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, HandEditedSettings,
    ::testing::Values(
        TEditedCase{"CountMinus32768", 0, -32768, 0, 1, 1, 16, 0, &CountRefusal},
        TEditedCase{"CountZero", 0, 0, 0, 1, 1, 16, 0, &CountRefusal},
        TEditedCase{"CountOne", 0, 1, 0, 1, 1, 16, 0, nullptr},
        TEditedCase{"CountSeventeen", 0, 17, 0, 1, 1, 16, 0, &CountRefusal},
        TEditedCase{"Count32767", 0, 32767, 0, 1, 1, 16, 0, &CountRefusal},
        TEditedCase{"ShowTimeMinusOne", -1, 7, 0, 1, 1, 16, 0, nullptr},
        TEditedCase{"ShowTime32767", 32767, 7, 0, 1, 1, 16, 0, nullptr},
        TEditedCase{"LowAboveHigh", 0, 7, 0, 0, 10, 1, 0, &RangeRefusal},
        TEditedCase{"LowAboveHighWithSequentialNumbers", 0, 7, 0, 1, 10, 1, 0, nullptr},
        TEditedCase{"RangeOfOneNumberForOneCard", 0, 1, 0, 0, 5, 5, 0, nullptr},
        TEditedCase{"RangeOfOneNumberForSevenCards", 0, 7, 0, 0, 5, 5, 0, &RangeRefusal},
        TEditedCase{"RangeOf65536Numbers", 0, 16, 0, 0, INT16_MIN, INT16_MAX, 0, nullptr},
        TEditedCase{"DisplayModeTwo", 30, 7, 2, 1, 1, 16, 0, nullptr},
        TEditedCase{"DisplayModeMinusOne", 30, 7, -1, 1, 1, 16, 0, nullptr},
        TEditedCase{"ShortestViewMinusOne", 0, 7, 0, 1, 1, 16, -1, nullptr},
        TEditedCase{"ShortestViewSeven", 0, 7, 0, 1, 1, 16, 7, nullptr},
        TEditedCase{"SequentialNumbersTwo", 0, 7, 0, 2, 1, 16, 0, nullptr}),
    [](const auto& info) { return String(info.param.Name); });

using HandEditedFile = GameWindows;

TEST_F(HandEditedFile, SequentialNumbersTwoShowsOneToTheCount)
{
    WriteSettingsFile(11, 0, 5, 0, 200, 107, 2);
    ShowMain();
    Press(mainform->Button1);
    for (int order = 1; order <= 5; ++order)
        EXPECT_EQ(CardLabel[static_cast<size_t>(ButtonOfOrder(order))], std::to_string(order));
}

} // namespace
