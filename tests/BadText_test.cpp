// Texts that no player should type, in the count box of the outcome dialog and in the
// count and time fields of the settings dialog: very long texts, control characters,
// full-width digits, emoji. Each is refused with the dialog's own warning and nothing is
// stored; a text that is a number after all is taken as one.
#include "GameFixture.h"
#include "platform/Menus.h"
#include "controls/RetEdit.h"
#include "game/Setf.h"

namespace {

const String IntegerWarning = "枚数は整数で入力して下さい！";
const String RangeWarning = "枚数は2から16まで入力して下さい！";
const String CountNotInteger = "枚数は整数で入力して下さい！";
const String TimeNotNumber = "時間は数字で入力して下さい！";

struct TTextCase {
    const char* Name;
    String Text;
};

void PrintTo(const TTextCase& c, std::ostream* out) { *out << c.Name; }

// None of these is an integer, nor a decimal number.
const TTextCase BadTexts[] = {
    {"ThousandDigits", String(1000, '1')},
    {"ThousandLetters", String(1000, 'a')},
    {"ThousandSpacesAfterADigit", "5" + String(999, ' ')},
    {"DigitsThenThousandPoints", "12" + String(998, '.')},
    {"Tab", "\t5"},
    {"NewLine", "5\n"},
    {"CarriageReturn", "\r5"},
    {"Escape", "\x1b" "5"},
    {"Delete", "5\x7f"},
    {"NulInside", String("5\0" "5", 3)},
    {"NulAlone", String(1, '\0')},
    {"FullWidthDigits", "１２"},
    {"FullWidthMinus", "－５"},
    {"MinusSign", "−5"},
    {"ArabicIndicDigits", "١٢"},
    {"Emoji", "😀"},
    {"KeycapEmoji", "7️⃣"},
    {"DigitThenEmoji", "5😀"},
    {"RightToLeftMark", "\u200f" "5"},
    {"ZeroWidthSpace", "5\u200b"},
    {"NoBreakSpace", "\u00a0" "5"},
    {"LoneContinuationByte", "5\x80"},
    {"CutUtf8Sequence", "\xe3\x81"},
};

String CaseName(const ::testing::TestParamInfo<TTextCase>& Info) { return Info.param.Name; }

// ---- The outcome dialog's count box

class OutcomeCountText : public GameWindows, public ::testing::WithParamInterface<TTextCase> {};

TEST_P(OutcomeCountText, IsRefusedWithBothWarningsAndNothingIsStored)
{
    WriteSettingsFile(11, 30, 7, 0);
    ShowMain();
    MsgForm->Show();
    const Bytes before = ReadFileBytes(Folder.Path("kvrgame.dat"));
    // The text, then the box cancelled: the current count comes back and is kept.
    Dialogs->Inputs = {GetParam().Text, CancelInput};

    Press(MsgForm->Button3);

    ASSERT_EQ(Dialogs->Boxes.size(), 2u);
    EXPECT_EQ(Dialogs->Boxes[0].Text, IntegerWarning);
    EXPECT_EQ(Dialogs->Boxes[1].Text, RangeWarning);
    for (const auto& box : Dialogs->Boxes) {
        EXPECT_EQ(box.Caption, "警告");
        EXPECT_EQ(box.Flags, MB_OK | MB_ICONEXCLAMATION);
    }
    ASSERT_EQ(Dialogs->Queries.size(), 2u);
    EXPECT_EQ(Dialogs->Queries[1].Default, "7");
    EXPECT_EQ(Settings.CardCount, 7);
    EXPECT_EQ(ReadFileBytes(Folder.Path("kvrgame.dat")), before);
    EXPECT_TRUE(MsgForm->Visible());
}

INSTANTIATE_TEST_SUITE_P(Texts, OutcomeCountText, ::testing::ValuesIn(BadTexts), CaseName);

using OutcomeCountBox = GameWindows;

TEST_F(OutcomeCountBox, ACountAfterAThousandSpacesIsTakenAsACount)
{
    ShowMain();
    MsgForm->Show();
    Dialogs->Inputs = {String(999, ' ') + "5"};
    Press(MsgForm->Button3);
    EXPECT_TRUE(Dialogs->Boxes.empty());
    EXPECT_EQ(I16At(ReadFileBytes(Folder.Path("kvrgame.dat")), 4), 5);
}

// ---- The settings dialog's count and time fields

class SettingsDialogText : public GameWindows, public ::testing::WithParamInterface<std::tuple<bool, TTextCase>> {};

TEST_P(SettingsDialogText, IsRefusedWithTheFieldsWarningAndNothingIsStored)
{
    const auto& [timeField, c] = GetParam();
    WriteSettingsFile(11, 30, 7, 0);
    ShowMain();
    mainform->O1->Click();
    ASSERT_TRUE(SetForm->Visible());
    const Bytes before = ReadFileBytes(Folder.Path("kvrgame.dat"));
    const TGameSettings settingsBefore = Settings;
    (timeField ? SetForm->RetEdit2 : SetForm->RetEdit1)->SetTextValue(c.Text);

    Press(SetForm->Button1);

    ASSERT_EQ(Dialogs->Boxes.size(), 1u);
    EXPECT_EQ(Dialogs->Boxes[0].Text, timeField ? TimeNotNumber : CountNotInteger);
    EXPECT_EQ(Dialogs->Boxes[0].Caption, "警告");
    EXPECT_EQ(Dialogs->Boxes[0].Flags, MB_OK | MB_ICONEXCLAMATION);
    EXPECT_TRUE((timeField ? SetForm->RetEdit2 : SetForm->RetEdit1)->Focused());
    EXPECT_TRUE(SetForm->Visible());
    EXPECT_EQ(Settings.Encode(), settingsBefore.Encode());
    EXPECT_EQ(ReadFileBytes(Folder.Path("kvrgame.dat")), before);
}

INSTANTIATE_TEST_SUITE_P(Texts, SettingsDialogText,
                         ::testing::Combine(::testing::Bool(), ::testing::ValuesIn(BadTexts)), [](const auto& info) {
                             return String(std::get<0>(info.param) ? "Time_" : "Count_") + std::get<1>(info.param).Name;
                         });

} // namespace
