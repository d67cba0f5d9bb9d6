// The settings dialog driven as a player drives it: its place and contents, the checks of
// OK with their warnings, what OK stores, and CANCEL.
#include "platform/ExtCtrls.h"
#include "GameFixture.h"
#include "platform/Menus.h"
#include "platform/QtBridge.h"
#include "controls/RetEdit.h"
#include "game/Setf.h"

#include <QPalette>
#include <QRadioButton>

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <limits>

namespace {
// Compared character for character with the box's text, so a change of wording in the dialog has
// to be made here too.
const String CountNotInteger = "枚数は整数で入力して下さい！";
const String CountOutOfRange = "枚数は2から16までで入力して下さい！";
const String TimeNotNumber = "時間は数字で入力して下さい！";
const String TimeNegative = "時間は0以上で入力して下さい！";
// The limit is the largest signed 16-bit number read as tenths: 32767 tenths are 3276.7 seconds.
const String TimeTooLong = "時間は3276.7以下で入力して下さい！";

// Puts the refused text, as typed, between quotes. The flag of the same name in TimeCase chooses
// when this report is expected in place of a warning.
String ConversionError(const String& Text) { return "'" + Text + "' は正しい数値ではありません"; }

// The control whose field had the focus when a box came up.
enum class TField { None, Count, Time };
}

// Shared by the tests of both fields and by those of the whole dialog. A test writes the settings
// file first if it needs values of its own, then opens the dialog, changes entries, presses a
// button and compares the file, Settings and the main window with what they were.
class SettingsDialog : public GameWindows {
protected:
    // The main window with the settings dialog opened from its menu.
    void OpenSettings()
    {
        ShowMain();
        mainform->O1->Click();
        // A fatal assertion leaves this helper alone, not the test that called it; the test would
        // go on with a hidden dialog and fail again further down.
        ASSERT_TRUE(SetForm->Widget()->isVisible());
    }

    // Presses OK and notes which field had the focus when each box came up.
    void PressOk()
    {
        // The focus has to be read while the box is up, since it may have moved by the time Press
        // returns. The handler holds this fixture's address and writes to FocusAtBox, so it must
        // not be called after the fixture is gone.
        Dialogs->OnBox = [this](const TScriptedDialogs::TBox&) {
            FocusAtBox.push_back(SetForm->RetEdit1->Focused() ? TField::Count
                                 : SetForm->RetEdit2->Focused() ? TField::Time
                                                                : TField::None);
        };
        Press(SetForm->Button1);
    }

    // Reads the file anew at each call, so a copy taken before OK can be compared with one taken
    // after it.
    Bytes SettingsBytes() { return ReadFileBytes(Folder.Path("kvrgame.dat")); }

    // One entry for each box, in the order they came up. Tests compare the whole vector with a
    // single field, which also fails if a second box appears.
    std::vector<TField> FocusAtBox;
};

// ---------------------------------------------------------------------------------------
// The time field

struct TimeCase {
    const char* Name;
    const char* Text;
    // Tenths of a second: 25 stands for 2.5 s. Zero is a valid stored time, which is why refusal
    // is marked by -1 and the test branches on >= 0.
    int Tenths;            // the ShowTime stored, or -1 when OK refuses
    // Compared only for a refusal whose ConversionError is false; the conversion report is built
    // from Text instead.
    String Box;            // the warning shown, or the conversion error's report
    bool ConversionError = false;
};

// GoogleTest finds this by its name and the parameter's type, and prints the case's name and text
// in place of the raw bytes of the struct.
void PrintTo(const TimeCase& c, std::ostream* out) { *out << c.Name << " \"" << c.Text << '"'; }

class TimeField : public SettingsDialog, public ::testing::WithParamInterface<TimeCase> {};

TEST_P(TimeField, OkStoresTheTenthsOrRefusesTheText)
{
    const TimeCase& c = GetParam();
    // 77 tenths is a value that no accepted case expects, so a time left unstored can't pass for a
    // stored one. Mode 0 is the fixed-time mode, in which the time field counts.
    WriteSettingsFile(11, 77, 7, 0);
    OpenSettings();
    // Taken after the dialog has opened, so that the comparison covers what OK does and nothing
    // that opening may write.
    const Bytes before = SettingsBytes();
    SetForm->RetEdit2->SetTextValue(c.Text);

    PressOk();

    const Bytes after = SettingsBytes();
    if (c.Tenths >= 0) {
        EXPECT_TRUE(Dialogs->Boxes.empty());
        // The display time is the 16-bit number at byte 2 of the file; the next check wants the
        // same value in the settings held in memory.
        EXPECT_EQ(I16At(after, 2), c.Tenths);
        EXPECT_EQ(Settings.ShowTime, c.Tenths);
        EXPECT_FALSE(SetForm->Widget()->isVisible());
        // The label is built from the stored tenths, not from the typed text: "2.39" is stored as
        // 23 and shows as 2.3.
        EXPECT_EQ(mainform->Label1->Caption(), "枚数：7枚  時間：" + FormatOneDecimal(c.Tenths, 10) + " 秒");
        return;
    }
    ASSERT_EQ(Dialogs->Boxes.size(), 1u);
    const auto& box = Dialogs->Boxes[0];
    // A conversion error comes as an error box with its own text, without the warning's caption;
    // where the focus stands is checked for warnings alone.
    if (c.ConversionError) {
        EXPECT_EQ(box.Text, ConversionError(c.Text));
        EXPECT_EQ(box.Flags, MB_OK | MB_ICONERROR);
    } else {
        EXPECT_EQ(box.Text, c.Box);
        EXPECT_EQ(box.Caption, "警告");
        EXPECT_EQ(box.Flags, MB_OK | MB_ICONEXCLAMATION);
        EXPECT_EQ(FocusAtBox, std::vector<TField>{TField::Time});
    }
    // A refusal leaves the file byte for byte as it was, the 77 in memory, and the dialog open
    // with the typed text still there to correct.
    EXPECT_EQ(after, before);
    EXPECT_EQ(Settings.ShowTime, 77);
    EXPECT_TRUE(SetForm->Widget()->isVisible());
    EXPECT_EQ(SetForm->RetEdit2->Text(), c.Text);
}

// Further decimals are cut, not rounded: 2.39 gives 23. But the number is first taken in single
// precision, where 2.9999999 becomes 3 and so gives 30. Characters matter by place: a space is
// taken in front but not behind, and exponents are refused as text, so 1e999 is reported as no
// number and not as too long. "$1F" and "3.-5" end in the conversion error instead.
INSTANTIATE_TEST_SUITE_P(
    Texts, TimeField,
    ::testing::Values(TimeCase{"Whole", "3", 30, ""}, TimeCase{"OneDecimal", "2.5", 25, ""},
                      TimeCase{"PointLast", "2.", 20, ""}, TimeCase{"PointFirst", ".5", 5, ""},
                      TimeCase{"PointAlone", ".", 0, ""}, TimeCase{"LeadingSpace", " 2.5", 25, ""},
                      TimeCase{"SecondDecimalDropped", "2.35", 23, ""}, TimeCase{"NinesDropped", "2.39", 23, ""},
                      TimeCase{"ThreeTenths", "0.3", 3, ""}, TimeCase{"Zero", "0", 0, ""},
                      TimeCase{"SinglePrecision", "2.9999999", 30, ""},
                      TimeCase{"Negative", "-1.5", -1, TimeNegative},
                      TimeCase{"TrailingSpace", "2.5 ", -1, TimeNotNumber},
                      TimeCase{"SpaceAfterPoint", "2. 5", -1, TimeNotNumber},
                      TimeCase{"Comma", "2,5", -1, TimeNotNumber}, TimeCase{"Exponent", "1e2", -1, TimeNotNumber},
                      TimeCase{"Empty", "", -1, TimeNotNumber},
                      TimeCase{"Hexadecimal", "$1F", -1, "", true},
                      TimeCase{"SignAfterPoint", "3.-5", -1, "", true},
                      TimeCase{"Longest", "3276.7", 32767, ""}, TimeCase{"LongestWithMore", "3276.79", 32767, ""},
                      TimeCase{"OneTenthTooLong", "3276.8", -1, TimeTooLong},
                      TimeCase{"FarTooLong", "2147483647.9", -1, TimeTooLong},
                      TimeCase{"HugeExponent", "1e999", -1, TimeNotNumber}),
    [](const auto& info) { return String(info.param.Name); });

// Calls the conversion directly, without a dialog, to reach values that the field's text check
// would stop, such as infinities, NaN and numbers with large exponents.
TEST(DisplayTimeTenths, SinglePrecisionTenthsTruncatedAndEveryValueOutsideRefused)
{
    // Refusal 0 means accepted. A refused value is expected to come with Tenths 0, so both members
    // are compared in each row.
    struct Case { double Seconds; int Refusal; int Tenths; };
    const double inf = std::numeric_limits<double>::infinity();
    // The edges follow from single precision. 2.3 is stored slightly below 2.3, and ten times
    // that, cut in double precision, would give 22; 23 is required. 3276.75 makes 32767.5 and is
    // cut to 32767, while 3276.8 makes 32768, one more than 16 bits hold. -1e-40 is still a
    // negative single, unlike -1e-50. NaN, which is neither below nor above zero, is expected
    // under the negative refusal.
    const Case cases[] = {
        {0.3, 0, 3}, {2.3, 0, 23}, {2.39, 0, 23}, {2.9999999, 0, 30}, {0.0, 0, 0}, {-0.0, 0, 0}, {3276.7, 0, 32767},
        {3276.75, 0, 32767}, {1e-50, 0, 0},
        // Negative as a double, -0 as a single: the single is what is compared.
        {-1e-50, 0, 0},
        {-1e-40, ieTimeNegative, 0}, {-1.5, ieTimeNegative, 0}, {-inf, ieTimeNegative, 0}, {-1e300, ieTimeNegative, 0},
        {std::nan(""), ieTimeNegative, 0},
        {3276.8, ieTimeTooLong, 0}, {1e10, ieTimeTooLong, 0}, {double(FLT_MAX), ieTimeTooLong, 0},
        {1e39, ieTimeTooLong, 0}, {1e300, ieTimeTooLong, 0}, {inf, ieTimeTooLong, 0},
    };
    for (const Case& c : cases) {
        const TDisplayTime t = DisplayTimeTenths(c.Seconds);
        EXPECT_EQ(t.Refusal, c.Refusal) << c.Seconds;
        EXPECT_EQ(t.Tenths, c.Tenths) << c.Seconds;
    }
}

// ---------------------------------------------------------------------------------------
// The count field

struct CountCase {
    const char* Name;
    const char* Count;
    const char* Time;
    // The number expected in the file, so " 5" has 5 here and "$A" has 10.
    int Stored;            // the CardCount stored, or -1 when OK refuses
    String Warning;
};

void PrintTo(const CountCase& c, std::ostream* out) { *out << c.Name << " \"" << c.Count << '"'; }

class CountField : public SettingsDialog, public ::testing::WithParamInterface<CountCase> {};

// Both fields are filled before OK, so a case can make both wrong and show which one is reported.
TEST_P(CountField, OkTakesTwoToSixteenAndNamesTheCountFirst)
{
    const CountCase& c = GetParam();
    OpenSettings();
    const Bytes before = SettingsBytes();
    SetForm->RetEdit1->SetTextValue(c.Count);
    SetForm->RetEdit2->SetTextValue(c.Time);

    PressOk();

    if (c.Stored >= 0) {
        EXPECT_TRUE(Dialogs->Boxes.empty());
        // The card count is the 16-bit number at byte 4, right after the display time.
        EXPECT_EQ(I16At(SettingsBytes(), 4), c.Stored);
        EXPECT_FALSE(SetForm->Widget()->isVisible());
        return;
    }
    ASSERT_EQ(Dialogs->Boxes.size(), 1u);
    EXPECT_EQ(Dialogs->Boxes[0].Text, c.Warning);
    EXPECT_EQ(Dialogs->Boxes[0].Caption, "警告");
    EXPECT_EQ(Dialogs->Boxes[0].Flags, MB_OK | MB_ICONEXCLAMATION);
    // The focus must be on the count field already while the warning is up, even when the time is
    // wrong as well.
    EXPECT_EQ(FocusAtBox, std::vector<TField>{TField::Count});
    EXPECT_EQ(SettingsBytes(), before);
    EXPECT_TRUE(SetForm->Widget()->isVisible());
    EXPECT_EQ(SetForm->RetEdit1->Text(), c.Count);
}

// Both ends of the range are tried from each side: 2 and 16 are stored, 1 and 17 refused. "$A" is
// read as hexadecimal 10 here, though the time field refuses such text. In the last two cases the
// time is wrong too, and the single box expected names the count: all its checks, the range
// included, come before those of the time.
INSTANTIATE_TEST_SUITE_P(
    Texts, CountField,
    ::testing::Values(CountCase{"Sixteen", "16", "3", 16, ""}, CountCase{"Two", "2", "3", 2, ""},
                      CountCase{"LeadingSpace", " 5", "3", 5, ""}, CountCase{"Hexadecimal", "$A", "3", 10, ""},
                      CountCase{"Seventeen", "17", "3", -1, CountOutOfRange},
                      CountCase{"One", "1", "3", -1, CountOutOfRange},
                      CountCase{"Decimal", "7.0", "3", -1, CountNotInteger},
                      CountCase{"Empty", "", "3", -1, CountNotInteger},
                      CountCase{"BothWrongOnlyTheCount", "abc", "x", -1, CountNotInteger},
                      CountCase{"OutOfRangeBeforeANegativeTime", "20", "-1", -1, CountOutOfRange}),
    [](const auto& info) { return String(info.param.Name); });

// ---------------------------------------------------------------------------------------
// Opening, the display mode, OK and CANCEL

TEST_F(SettingsDialog, OpensBesideTheMainWindowFilledFromTheSettings)
{
    // Differs from the 7 cards and 3.0 seconds that the dialog shows by default, so fields left
    // unfilled would be noticed. The last argument is the check box's state.
    WriteSettingsFile(11, 45, 9, 0, 200, 107, 0);
    ShowMain();
    mainform->SetPosition(300, 200);
    mainform->O1->Click();
    EXPECT_TRUE(SetForm->Widget()->isVisible());
    // The dialog opens 20 to the right of the main window's position and 60 below it: 300 + 20 and
    // 200 + 60.
    EXPECT_EQ(SetForm->Left(), 320);
    EXPECT_EQ(SetForm->Top(), 260);
    EXPECT_EQ(SetForm->Caption(), "設定");
    EXPECT_EQ(SetForm->FormStyle(), TFormStyle::fsStayOnTop);
    EXPECT_FALSE(SetForm->Widget()->isModal());
    EXPECT_EQ(SetForm->RetEdit1->Text(), "9");
    EXPECT_EQ(SetForm->RetEdit2->Text(), "4.5");
    EXPECT_EQ(SetForm->RadioGroup1->ItemIndex(), 0);
    EXPECT_FALSE(SetForm->CheckBox1->Checked());
    EXPECT_TRUE(SetForm->RetEdit2->Enabled());
    EXPECT_TRUE(SetForm->RetEdit1->Focused());
    EXPECT_EQ(SetForm->CheckBox1->Caption(), "表示する数字は1から順番にする");
    EXPECT_EQ(SetForm->RadioGroup1->Items(), (std::vector<String>{"時間一定", "時間計測"}));
}

TEST_F(SettingsDialog, AHandEditedDisplayModeOpensOnTheNearestItemAndOkStoresIt)
{
    // Past the last item the group shows the last one; below the first it shows none.
    struct Case { int16_t Stored; int Item; int16_t AfterOk; };
    // A stored 2 shows item 1, and OK then writes 1 over it; a stored -1 shows no item and is
    // written back as -1.
    for (const Case& c : {Case{2, 1, 1}, Case{-1, -1, -1}}) {
        WriteSettingsFile(11, 30, 7, c.Stored);
        // Calling the handler directly makes the main window take in the file just written, which
        // each pass of the loop needs.
        mainform->FormShow(mainform);
        mainform->O1->Click();
        EXPECT_EQ(SetForm->RadioGroup1->ItemIndex(), c.Item) << c.Stored;
        Press(SetForm->Button1);
        EXPECT_EQ(I16At(ReadFileBytes(Folder.Path("kvrgame.dat")), 6), c.AfterOk) << c.Stored;
        // Both passes expect the timed caption: -1 counts as timed just as 1 does, though no item
        // is chosen.
        EXPECT_EQ(mainform->Label2->Caption(), "時間計測モード");
    }
}

TEST_F(SettingsDialog, AHandEditedDisplayModeOfMinusOneShowsNoItemAfterAChoiceWasCancelledAndOkStoresWhatIsShown)
{
    WriteSettingsFile(11, 30, 7, -1);
    // Asks the radio button itself. ItemIndex could say -1 while a button still shows its mark,
    // because Qt's exclusive buttons don't simply let the checked one be cleared.
    auto checked = [](int item) {
        return static_cast<QRadioButton*>(SetForm->RadioGroup1->ItemWidget(item))->isChecked();
    };
    OpenSettings();
    EXPECT_FALSE(checked(0) || checked(1));
    // Each item is chosen, cancelled and looked for again, since either could leave its mark
    // behind at the next opening.
    for (int chosen : {0, 1}) {
        QTest::mouseClick(SetForm->RadioGroup1->ItemWidget(chosen), Qt::LeftButton);
        ASSERT_TRUE(checked(chosen));
        Press(SetForm->Button2);
        mainform->O1->Click();
        EXPECT_EQ(SetForm->RadioGroup1->ItemIndex(), -1) << chosen;
        EXPECT_FALSE(checked(0) || checked(1)) << "after " << chosen << " was chosen and cancelled";
    }
    // A choice still works after "none" was shown, and OK stores it.
    QTest::mouseClick(SetForm->RadioGroup1->ItemWidget(0), Qt::LeftButton);
    EXPECT_TRUE(checked(0));
    EXPECT_FALSE(checked(1));
    Press(SetForm->Button1);
    EXPECT_EQ(I16At(SettingsBytes(), 6), 0);
    // Shown as none and left so: OK keeps -1, as shown.
    WriteSettingsFile(11, 30, 7, -1);
    mainform->FormShow(mainform);
    mainform->O1->Click();
    Press(SetForm->Button1);
    EXPECT_EQ(I16At(SettingsBytes(), 6), -1);
}

TEST_F(SettingsDialog, TheTimedModeGreysAndDisablesTheTimeFieldAtOnceAndFixedTimeEnablesIt)
{
    OpenSettings();
    TRetEdit* time = SetForm->RetEdit2;
    QTest::mouseClick(SetForm->RadioGroup1->ItemWidget(1), Qt::LeftButton);
    EXPECT_EQ(SetForm->RadioGroup1->ItemIndex(), 1);
    EXPECT_FALSE(time->Widget()->isEnabled());
    EXPECT_EQ(time->Color(), clBtnFace);
    // Qt paints a disabled widget from the palette's Disabled group, so the grey has to be set
    // there to be seen; the enabled field is checked in the Active group below.
    EXPECT_EQ(time->Widget()->palette().color(QPalette::Disabled, QPalette::Base), ToQColor(clBtnFace));

    QTest::mouseClick(SetForm->RadioGroup1->ItemWidget(0), Qt::LeftButton);
    EXPECT_TRUE(time->Widget()->isEnabled());
    EXPECT_EQ(time->Color(), clWindow);
    EXPECT_EQ(time->Widget()->palette().color(QPalette::Active, QPalette::Base), ToQColor(clWindow));
    // Nothing is stored by the choice alone.
    EXPECT_EQ(I16At(SettingsBytes(), 6), 0);
}

TEST_F(SettingsDialog, OkInTheTimedModeKeepsTheDisplayTimeWhateverTheFieldHolds)
{
    WriteSettingsFile(11, 45, 7, 0);
    OpenSettings();
    QTest::mouseClick(SetForm->RadioGroup1->ItemWidget(1), Qt::LeftButton);
    SetForm->RetEdit1->SetTextValue("12");
    SetForm->RetEdit2->SetTextValue("nonsense");
    QTest::mouseClick(SetForm->CheckBox1->Widget(), Qt::LeftButton);
    // Makes sure that the click took effect and the box was checked before; otherwise the 0
    // expected at byte 12 would prove nothing.
    ASSERT_FALSE(SetForm->CheckBox1->Checked());

    PressOk();

    // "nonsense" brings no warning because the time isn't checked in the timed mode; the 45 from
    // the file stays for a later return to fixed time.
    EXPECT_TRUE(Dialogs->Boxes.empty());
    const Bytes file = SettingsBytes();
    EXPECT_EQ(I16At(file, 2), 45);
    EXPECT_EQ(I16At(file, 4), 12);
    EXPECT_EQ(I16At(file, 6), 1);
    EXPECT_EQ(file[12], 0);
    EXPECT_EQ(mainform->Label2->Caption(), "時間計測モード");
    EXPECT_EQ(mainform->Label1->Caption(), "枚数：12枚");
    EXPECT_FALSE(SetForm->Widget()->isVisible());
}

TEST_F(SettingsDialog, OkInTheFixedTimeModeStoresEveryEntryAndUpdatesTheMainWindow)
{
    // Starts from the timed mode with the check box off, so both clicks below change a stored
    // value.
    WriteSettingsFile(11, 45, 7, 1, 200, 107, 0);
    OpenSettings();
    EXPECT_FALSE(SetForm->RetEdit2->Enabled());
    QTest::mouseClick(SetForm->RadioGroup1->ItemWidget(0), Qt::LeftButton);
    SetForm->RetEdit2->SetTextValue("2.5");
    QTest::mouseClick(SetForm->CheckBox1->Widget(), Qt::LeftButton);

    PressOk();

    const Bytes file = SettingsBytes();
    EXPECT_EQ(I16At(file, 2), 25);
    EXPECT_EQ(I16At(file, 6), 0);
    EXPECT_EQ(file[12], 1);
    // The first number in the file has no entry in this dialog and must come through the rewrite
    // unchanged.
    EXPECT_EQ(I16At(file, 0), 11);
    EXPECT_EQ(mainform->Label2->Caption(), "時間一定モード");
    EXPECT_EQ(mainform->Label1->Caption(), "枚数：7枚  時間：2.5 秒");
}

TEST_F(SettingsDialog, OkWhileTheNumbersAreShownResetsTheStartButtonAndLeavesTheBoard)
{
    WriteSettingsFile(11, 30, 5, 1);
    ShowMain();
    Press(mainform->Button1);
    ASSERT_EQ(mainform->Button1->Caption(), HideCaption);
    // The captions are copied before OK, so the board can be compared cell by cell with what the
    // player was looking at.
    std::vector<String> board;
    for (int i = 0; i < BoardSize; ++i)
        board.push_back(Caption(i));

    mainform->O1->Click();
    PressOk();

    EXPECT_EQ(mainform->Button1->Caption(), StartCaption);
    for (int i = 0; i < BoardSize; ++i)
        EXPECT_EQ(Caption(i), board[static_cast<size_t>(i)]) << i;
    // The round itself goes on; OK changes the button's caption but doesn't end the round.
    EXPECT_TRUE(RoundActive);
    // The next press deals a new round instead of hiding this one.
    Press(mainform->Button1);
    EXPECT_EQ(mainform->Button1->Caption(), HideCaption);
}

TEST_F(SettingsDialog, CancelAfterTypingChangesNothingAndTheNextOpeningShowsTheStoredValues)
{
    WriteSettingsFile(11, 45, 9, 0, 200, 107, 1);
    OpenSettings();
    const Bytes before = SettingsBytes();
    // Real key presses in one field and a text set directly in the other; together with the two
    // clicks, all four entries differ from the stored ones when CANCEL is pressed.
    QTest::keyClicks(SetForm->RetEdit1->Widget(), "2");
    SetForm->RetEdit2->SetTextValue("9.9");
    QTest::mouseClick(SetForm->CheckBox1->Widget(), Qt::LeftButton);
    QTest::mouseClick(SetForm->RadioGroup1->ItemWidget(1), Qt::LeftButton);

    Press(SetForm->Button2);

    EXPECT_FALSE(SetForm->Widget()->isVisible());
    EXPECT_EQ(SettingsBytes(), before);
    EXPECT_EQ(Settings.CardCount, 9);
    EXPECT_EQ(Settings.ShowTime, 45);
    EXPECT_EQ(Settings.DisplayMode, 0);
    EXPECT_EQ(mainform->Label1->Caption(), "枚数：9枚  時間：4.5 秒");

    // Reopened without writing the file again, so the old values must replace what was typed
    // before CANCEL.
    mainform->O1->Click();
    EXPECT_EQ(SetForm->RetEdit1->Text(), "9");
    EXPECT_EQ(SetForm->RetEdit2->Text(), "4.5");
    EXPECT_EQ(SetForm->RadioGroup1->ItemIndex(), 0);
    EXPECT_TRUE(SetForm->CheckBox1->Checked());
    EXPECT_TRUE(SetForm->RetEdit2->Enabled());
    EXPECT_TRUE(Dialogs->Boxes.empty());
}

TEST_F(SettingsDialog, AFailedWriteIsReportedAndTheDialogStaysOpen)
{
    OpenSettings();
    const Bytes before = SettingsBytes();
    SetForm->RetEdit1->SetTextValue("12");
    // Set up after the dialog has opened, so the failure meets OK's write; it stays in force until
    // the test ends.
    TWriteFault fault("*", ENOSPC, "kvrgame.dat");

    PressOk();

    ASSERT_EQ(Dialogs->Boxes.size(), 1u);
    EXPECT_EQ(Dialogs->Boxes[0].Flags & MB_ICONERROR, MB_ICONERROR);
    EXPECT_NE(Dialogs->Boxes[0].Text.find("kvrgame.dat"), String::npos);
    // Shows that the write really ran into the simulated full disk, and that the box didn't come
    // from something else.
    EXPECT_GE(fault.Hits(), 1);
    EXPECT_EQ(SettingsBytes(), before);
    EXPECT_TRUE(SetForm->Widget()->isVisible());
    // The main window still shows the old 7 cards: the 12 must not appear there when it could not
    // be stored.
    EXPECT_EQ(mainform->Label1->Caption(), "枚数：7枚  時間：3.0 秒");
}
