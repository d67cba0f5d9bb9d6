// The outcome dialog: its place, another round, and the change of the card count.
#include "GameFixture.h"

using OutcomeDialog = GameWindows;

namespace {
// Compared with the box texts character for character, so a change of wording in the dialog has to
// be made here too.
const String IntegerWarning = "枚数は整数で入力して下さい！";
const String RangeWarning = "枚数は2から16まで入力して下さい！";
}

TEST_F(OutcomeDialog, OpensLeftOfTheMainWindowAndOkHidesIt)
{
    ShowMain();
    mainform->SetPosition(400, 150);
    MsgForm->Show();
    // 90 pixels left of and 10 below the main window's place: 400 - 90 and 150 + 10.
    EXPECT_EQ(MsgForm->Left(), 310);
    EXPECT_EQ(MsgForm->Top(), 160);
    EXPECT_EQ(MsgForm->FormStyle(), TFormStyle::fsStayOnTop);
    // Shown again while open: it stays where it is.
    mainform->SetPosition(500, 250);
    MsgForm->Show();
    // Placing it anew would have given 500 - 90 = 410.
    EXPECT_EQ(MsgForm->Left(), 310);
    Press(MsgForm->Button1);
    EXPECT_FALSE(MsgForm->Widget()->isVisible());
}

struct CountCase {
    const char* Name;
    // Each refused answer brings up the input box again, so a case needs one answer for every box
    // and must end with an accepted one or a cancel.
    std::vector<String> Inputs;      // answers to the input boxes, in turn
    std::vector<String> Warnings;    // the warning texts shown, in turn
    int16_t Count;                   // the card count stored at the end
};

void PrintTo(const CountCase& c, std::ostream* out) { *out << c.Name; }

class CountChange : public GameWindows, public ::testing::WithParamInterface<CountCase> {};

// Queues the answers, presses the button that changes the count, then compares the warnings, the
// questions and the stored count.
TEST_P(CountChange, RefusesWhatIsNotACountFromTwoToSixteenAndStoresTheRest)
{
    ShowMain();
    MsgForm->Show();
    const CountCase& c = GetParam();
    Dialogs->Inputs.assign(c.Inputs.begin(), c.Inputs.end());
    // With the file removed, the count read back below can only come from a save made by this
    // press.
    std::remove(Folder.Path("kvrgame.dat").c_str());

    Press(MsgForm->Button3);

    std::vector<String> warnings;
    for (const auto& box : Dialogs->Boxes) {
        warnings.push_back(box.Text);
        EXPECT_EQ(box.Caption, "警告");
        EXPECT_EQ(box.Flags, MB_OK | MB_ICONEXCLAMATION);
    }
    EXPECT_EQ(warnings, c.Warnings);
    // One question per answer: none may be left over and none asked too often.
    ASSERT_EQ(Dialogs->Queries.size(), c.Inputs.size());
    for (const auto& query : Dialogs->Queries) {
        EXPECT_EQ(query.Caption, "枚数の変更");
        EXPECT_EQ(query.Prompt, "枚数を入力して下さい。");
        EXPECT_EQ(query.Default, "7");   // the current count each time, not the text typed before
    }
    EXPECT_EQ(Settings.CardCount, c.Count);
    // The count is a 16-bit value at byte 4 of the settings file.
    EXPECT_EQ(I16At(ReadFileBytes(Folder.Path("kvrgame.dat")), 4), c.Count);
    EXPECT_EQ(mainform->Label1->Caption(), "枚数：" + std::to_string(c.Count) + "枚  時間：3.0 秒");
    EXPECT_TRUE(MsgForm->Widget()->isVisible());
}

// Text that is no integer brings two warnings for one answer, first the integer one, then the
// range one: "abc" and then "5" give two boxes but two questions. "1" and "17" are integers and
// bring only the range warning each. A cancel brings none, and the current 7 is still saved.
INSTANTIATE_TEST_SUITE_P(
    Inputs, CountChange,
    ::testing::Values(CountCase{"Twelve", {"12"}, {}, 12},
                      CountCase{"LettersBringBothWarnings", {"abc", "5"}, {IntegerWarning, RangeWarning}, 5},
                      CountCase{"OneAndSeventeenOnlyTheRange", {"1", "17", "16"}, {RangeWarning, RangeWarning}, 16},
                      CountCase{"LeadingSpaceIsAccepted", {" 5"}, {}, 5},
                      CountCase{"TrailingSpaceIsNoInteger", {"5 ", "2"}, {IntegerWarning, RangeWarning}, 2},
                      CountCase{"CancelStoresTheCurrentCount", {CancelInput}, {}, 7}),
    [](const auto& info) { return String(info.param.Name); });

TEST_F(OutcomeDialog, PlayAgainInTheTimedModeShowsTheNumbersWithTheHideButton)
{
    WriteSettingsFile(11, 30, 5, 1);
    ShowMain();
    MsgForm->Show();
    // Closes the dialog and deals at once, without a press on the main window's button.
    Press(MsgForm->Button2);
    EXPECT_FALSE(MsgForm->Widget()->isVisible());
    EXPECT_EQ(mainform->Button1->Caption(), HideCaption);
    EXPECT_TRUE(RoundActive);
    // The label itself, not the hidden caption: in this mode the numbers stay visible until the
    // player hides them.
    EXPECT_EQ(Caption(ButtonOfOrder(1)), CardLabel[static_cast<size_t>(ButtonOfOrder(1))]);
}
