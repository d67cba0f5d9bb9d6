// The statistics sheet driven as a player drives it: its place, its texts, CLEAR.
#include "GameFixture.h"
#include "platform/Menus.h"
#include "records/Outcome.h"
#include "records/ResultF.h"

#include <cstdio>

namespace {
const String Full2 = "　　";   // two full-width spaces

// A statistics file as earlier runs left it.
Bytes ResultFile(int16_t Wins, int16_t Losses, int16_t BestWinRun, int16_t BestLossRun, int16_t Run, int16_t Best)
{
    Bytes b(64, 0);
    PutI16(b, 0, 11);
    PutI16(b, 2, Wins);
    PutI16(b, 4, Losses);
    PutI16(b, 6, BestWinRun);
    PutF64(b, 8, 40000.0);
    PutI16(b, 16, BestLossRun);
    PutF64(b, 20, 40001.0);
    PutI16(b, 28, Run);
    PutI16(b, 30, Best);
    PutF64(b, 32, 40002.0);
    return b;
}
}

// Each test opens the sheet through the main window and compares its labels, the session counters
// and the bytes of Result.dat. The sheet takes its texts at the moment it is shown, so files and
// counters must be set before OpenSheet.
class StatisticsSheet : public GameWindows {
protected:
    // Has to return void, because ASSERT_TRUE leaves the function with a plain return.
    void OpenSheet()
    {
        mainform->T1->Click();
        ASSERT_TRUE(Resultform->Widget()->isVisible());
    }

    void WriteResults(const Bytes& File) { WriteFileBytes(Folder.Path("Result.dat"), File); }
    Bytes ResultBytes() { return ReadFileBytes(Folder.Path("Result.dat")); }

    // The ten texts that the sheet fills, in the order of the sheet.
    std::vector<String> Texts()
    {
        std::vector<String> texts;
        // The label numbers do not follow the sheet: Label2, the heading of the totals, comes
        // after Label5. The expected lists are compared by position, so a change of order here
        // must be made in them too.
        for (TLabel* l : {Resultform->Label1, Resultform->Label4, Resultform->Label5, Resultform->Label2,
                          Resultform->Label6, Resultform->Label7, Resultform->Label8, Resultform->Label9,
                          Resultform->Label10, Resultform->Label11})
            texts.push_back(l->Caption());
        return texts;
    }

    // The sheet of a new file with nothing played.
    const std::vector<String> Empty{"今回：", "勝ち：" + Full2 + "0", "負け：" + Full2 + "0",
                                    "トータル：", "勝ち：" + Full2 + "0", "負け：" + Full2 + "0",
                                    "連勝：" + Full2 + "0", "連敗：" + Full2 + "0",
                                    "現在：" + Full2 + "0 連勝", "最高クリア枚数：" + Full2 + "0"};
};

TEST_F(StatisticsSheet, OpensBesideTheMainWindowAndOkHidesIt)
{
    ShowMain();
    mainform->SetPosition(300, 200);
    OpenSheet();
    // The sheet opens 20 to the right of and 60 below the main window's position: 300 + 20 and 200
    // + 60.
    EXPECT_EQ(Resultform->Left(), 320);
    EXPECT_EQ(Resultform->Top(), 260);
    EXPECT_EQ(Resultform->Caption(), "成績表");
    EXPECT_EQ(Resultform->FormStyle(), TFormStyle::fsStayOnTop);
    EXPECT_FALSE(Resultform->Widget()->isModal());
    EXPECT_EQ(Resultform->Label3->Caption(), "その他の記録");
    Press(Resultform->Button1);
    EXPECT_FALSE(Resultform->Widget()->isVisible());
}

// Return presses the focused button, as Space does: OK closes the sheet, CLEAR asks.
TEST_F(StatisticsSheet, ReturnPressesTheFocusedButton)
{
    ShowMain();
    OpenSheet();
    TDialogScript dialogs;
    dialogs->Answers = {IDNO};
    Resultform->Button2->SetFocus();
    QTest::keyClick(Resultform->Button2->Widget(), Qt::Key_Return);
    EXPECT_EQ(dialogs->Boxes.size(), 1u);
    EXPECT_TRUE(Resultform->Widget()->isVisible());
    Resultform->Button1->SetFocus();
    // The keypad's Enter is a different Qt key from Return, so it is pressed separately.
    QTest::keyClick(Resultform->Button1->Widget(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_FALSE(Resultform->Widget()->isVisible());
}

// With no rounds there is no share to work out, so both headings stand without a percentage.
TEST_F(StatisticsSheet, NewFilesShowHeadingsWithoutRatesAndZeros)
{
    ShowMain();
    OpenSheet();
    EXPECT_EQ(Texts(), Empty);
}

// A rate appears as soon as a round has been played, even without a win: 0 of 2 gives 0.0 %. The
// two losses count both for this run and in the totals.
TEST_F(StatisticsSheet, TwoLostRoundsShowARunOfTwoLossesAndThisRunsRate)
{
    ShowMain();
    RecordOutcome(-1);
    RecordOutcome(-1);
    OpenSheet();
    EXPECT_EQ(Resultform->Label10->Caption(), "現在：" + Full2 + "2 連敗");
    EXPECT_EQ(Resultform->Label1->Caption(), "今回：" + Full2 + Full2 + Full2 + Full2 + "(0.0 %)");
    EXPECT_EQ(Resultform->Label5->Caption(), "負け：" + Full2 + "2");
    EXPECT_EQ(Resultform->Label7->Caption(), "負け：" + Full2 + "2");
    EXPECT_EQ(Resultform->Label9->Caption(), "連敗：" + Full2 + "2");
}

// The file gives 3 of 4 rounds won, 75.0 %, while the session counters are still zero and their
// heading stays bare.
TEST_F(StatisticsSheet, EarlierTotalsShowOnlyTheTotalRate)
{
    WriteResults(ResultFile(3, 1, 4, 3, 5, 12));
    ShowMain();
    OpenSheet();
    EXPECT_EQ(Texts(), (std::vector<String>{"今回：", "勝ち：" + Full2 + "0", "負け：" + Full2 + "0",
                                            "トータル：" + Full2 + Full2 + Full2 + "(75.0 %)",
                                            "勝ち：" + Full2 + "3", "負け：" + Full2 + "1", "連勝：" + Full2 + "4",
                                            "連敗：" + Full2 + "3", "現在：" + Full2 + "5 連勝",
                                            "最高クリア枚数：" + Full2 + "12"}));
}

struct RateCase {
    const char* Name;
    int32_t Wins, Losses;
    const char* Rate;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of its
// raw bytes.
void PrintTo(const RateCase& c, std::ostream* out) { *out << c.Name; }

class Rates : public StatisticsSheet, public ::testing::WithParamInterface<RateCase> {};

TEST_P(Rates, AreRoundedHalfAwayFromZeroToOneDecimal)
{
    // The same counts go into the file and the session counters, so one expected rate serves both
    // headings.
    const RateCase& c = GetParam();
    // The totals in the file are 16-bit, the sum is not.
    WriteResults(ResultFile(static_cast<int16_t>(c.Wins), static_cast<int16_t>(c.Losses), 0, 0, 0, 0));
    ShowMain();
    SessionWins = c.Wins;
    SessionLosses = c.Losses;
    OpenSheet();
    // The padding puts both rates in the same column: 3 characters and 8 wide spaces here, 5
    // characters and 6 wide spaces for the totals.
    EXPECT_EQ(Resultform->Label1->Caption(), "今回：" + Full2 + Full2 + Full2 + Full2 + c.Rate);
    EXPECT_EQ(Resultform->Label2->Caption(), "トータル：" + Full2 + Full2 + Full2 + c.Rate);
}

// 1 of 16 is exactly 6.25 %, a true tie that rounding half to even would turn into 6.2. The
// largest totals add up to 65534, which a 16-bit sum could not hold.
INSTANTIATE_TEST_SUITE_P(Counts, Rates,
                         ::testing::Values(RateCase{"TwoOfThree", 2, 1, "(66.7 %)"},
                                           RateCase{"AllWon", 1, 0, "(100.0 %)"},
                                           RateCase{"OneOfSixteenRoundsUp", 1, 15, "(6.3 %)"},
                                           RateCase{"NoneWon", 0, 3, "(0.0 %)"},
                                           RateCase{"LargestTotals", 32767, 32767, "(50.0 %)"}),
                         [](const auto& info) { return String(info.param.Name); });

TEST_F(StatisticsSheet, ClearAnsweredNoChangesNothing)
{
    WriteResults(ResultFile(3, 1, 4, 3, 5, 12));
    ShowMain();
    SessionWins = 2;
    SessionLosses = 1;
    OpenSheet();
    const std::vector<String> shown = Texts();
    Dialogs->Answers = {IDNO};

    Press(Resultform->Button2);

    ASSERT_EQ(Dialogs->Boxes.size(), 1u);
    EXPECT_EQ(Dialogs->Boxes[0].Text, "成績表をクリアしてもよろしいですか？");
    EXPECT_EQ(Dialogs->Boxes[0].Caption, "クリア");
    EXPECT_EQ(Dialogs->Boxes[0].Flags, MB_YESNO | MB_ICONWARNING);
    // Compares the whole file, so the dates must survive as well as the counters.
    EXPECT_EQ(ResultBytes(), ResultFile(3, 1, 4, 3, 5, 12));
    EXPECT_EQ(SessionWins, 2);
    EXPECT_EQ(SessionLosses, 1);
    EXPECT_EQ(Texts(), shown);
}

TEST_F(StatisticsSheet, ClearAnsweredYesEmptiesTheFileAndThisRunsCounters)
{
    // Starts from a losing streak, so clearing must also bring back the winning wording that a run
    // of 0 gets.
    WriteResults(ResultFile(3, 1, 4, 3, -2, 12));
    ShowMain();
    // Read once the main window is up, so that nothing written during start-up is taken for an
    // effect of CLEAR.
    const Bytes shortestBefore = ReadFileBytes(Folder.Path("Shortest.dat"));
    const Bytes settingsBefore = ReadFileBytes(Folder.Path("kvrgame.dat"));
    SessionWins = 2;
    SessionLosses = 1;
    OpenSheet();
    Dialogs->Answers = {IDYES};

    Press(Resultform->Button2);

    EXPECT_EQ(Texts(), Empty);
    EXPECT_EQ(SessionWins, 0);
    EXPECT_EQ(SessionLosses, 0);
    const Bytes file = ResultBytes();
    ASSERT_EQ(file.size(), 64u);
    EXPECT_EQ(I16At(file, 0), 11);
    for (size_t offset : {2, 4, 6, 16, 28, 30})
        EXPECT_EQ(I16At(file, offset), 0) << offset;
    // The dates go back to 2.0, not to zero.
    for (size_t offset : {8, 20, 32})
        EXPECT_EQ(F64At(file, offset), 2.0) << offset;
    // Only the statistics: the shortest times and the settings stay.
    EXPECT_EQ(ReadFileBytes(Folder.Path("Shortest.dat")), shortestBefore);
    EXPECT_EQ(ReadFileBytes(Folder.Path("kvrgame.dat")), settingsBefore);
    EXPECT_TRUE(Resultform->Widget()->isVisible());
}

TEST_F(StatisticsSheet, ADeletedFileIsMadeAgainWhenTheSheetOpens)
{
    WriteResults(ResultFile(3, 1, 4, 3, 5, 12));
    ShowMain();
    // Removed after start-up, so it is the opening of the sheet that has to create the file again.
    // A missing file counts as a new one and brings no message, unlike one that is too short.
    std::remove(Folder.Path("Result.dat").c_str());
    OpenSheet();
    EXPECT_EQ(Texts(), Empty);
    const Bytes file = ResultBytes();
    ASSERT_EQ(file.size(), 64u);
    EXPECT_EQ(I16At(file, 2), 0);
    EXPECT_EQ(F64At(file, 8), 2.0);
    EXPECT_TRUE(Dialogs->Boxes.empty());
}

TEST_F(StatisticsSheet, IsFilledWhenShownNotWhileItStaysOpen)
{
    ShowMain();
    OpenSheet();
    // Raises the session's wins to 1 while the open sheet goes on showing 0; only closing and
    // reopening it brings the new count and 1 of 1 as 100.0 %.
    RecordOutcome(+1);
    mainform->T1->Click();   // already open: only brought forward
    EXPECT_EQ(Resultform->Label4->Caption(), "勝ち：" + Full2 + "0");
    Press(Resultform->Button1);
    OpenSheet();
    EXPECT_EQ(Resultform->Label4->Caption(), "勝ち：" + Full2 + "1");
    EXPECT_EQ(Resultform->Label1->Caption(), "今回：" + Full2 + Full2 + Full2 + Full2 + "(100.0 %)");
}

TEST_F(StatisticsSheet, AnUnreadableFileIsReportedAndTheTextsStay)
{
    ShowMain();
    // This first opening fills the labels from a good file, which gives the failed one texts to
    // leave alone.
    OpenSheet();
    Press(Resultform->Button1);
    WriteResults(Bytes(10, 0));
    // Would show up as 4 wins and a rate if the sheet filled in this run's part before failing on
    // the file.
    SessionWins = 4;
    OpenSheet();
    ASSERT_EQ(Dialogs->Boxes.size(), 1u);
    EXPECT_EQ(Dialogs->Boxes[0].Flags & MB_ICONERROR, MB_ICONERROR);
    EXPECT_NE(Dialogs->Boxes[0].Text.find("Result.dat"), String::npos);
    EXPECT_EQ(Texts(), Empty);
}
