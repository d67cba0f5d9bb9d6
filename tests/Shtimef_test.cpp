// The shortest-time table: its cells in the three views, CLEAR, and the view kept from one
// run of the program to the next.
#include "GameFixture.h"
#include "platform/ExtCtrls.h"
#include "platform/Menus.h"
#include "PaintProbe.h"
#include "grid/StrCGrid.h"

#include <cstdio>
#include <tuple>

using ShortestTable = GameWindows;

namespace {
// Times are four bytes each, for the 15 counts 2 to 16, so a table takes 60 bytes. Table 1, count
// 16 gives 4 + 60 + 56 = 120, and its four bytes end at 124, where the dates begin. A count
// outside 2 to 16 would land in a neighbouring table or field.
size_t TimeOffset(int Table, int Count) { return 4 + 60 * Table + 4 * (Count - 2); }
// Dates are eight bytes each, 120 to a table: table 1, count 5 is at 124 + 120 + 24 = 268.
size_t DateOffset(int Table, int Count) { return 124 + 120 * Table + 8 * (Count - 2); }

// Table 0 feeds view 1 and table 1 feeds view 2; view 0 draws on both. Ms is in milliseconds,
// while the cells show seconds.
struct TTime {
    int Table, Count;
    int32_t Ms;
};

// A current Shortest.dat holding these times and nothing else.
void WriteShortestTimes(const String& Path, std::initializer_list<TTime> Times)
{
    // A time left at zero counts as no time and shows as "-", so a test lists only the times it
    // needs.
    Bytes b(1024, 0);
    PutI16(b, 0, 11);
    for (const TTime& t : Times)
        PutI32(b, TimeOffset(t.Table, t.Count), t.Ms);
    WriteFileBytes(Path, b);
}

// The grid and row that show a card count.
std::pair<TStrColGrid*, int> CellOf(int Count)
{
    // Row 0 holds the headings. Counts 2 to 8 take rows 1 to 7 of the first grid and 9 to 16 take
    // rows 1 to 8 of the second: count 8 is row 7 on the left, count 9 row 1 on the right.
    return Count <= 8 ? std::pair{ShTimeForm->StrColGrid1, Count - 1} : std::pair{ShTimeForm->StrColGrid2, Count - 8};
}

String TimeText(int Count)
{
    const auto [grid, row] = CellOf(Count);
    return grid->Cells(1, row);
}

void OpenTable() { mainform->B1->Click(); }
}

TEST_F(ShortestTable, OpensBesideTheMainWindowWithItsHeadingsAndCounts)
{
    ShowMain();
    mainform->SetPosition(300, 200);
    OpenTable();
    ASSERT_TRUE(ShTimeForm->Widget()->isVisible());
    EXPECT_EQ(ShTimeForm->Caption(), "最短時間");
    // Placed relative to the main window: 300 + 20 across and 200 + 60 down.
    EXPECT_EQ(ShTimeForm->Left(), 320);
    EXPECT_EQ(ShTimeForm->Top(), 260);
    EXPECT_EQ(ShTimeForm->FormStyle(), TFormStyle::fsStayOnTop);
    EXPECT_EQ(ShTimeForm->ClientWidth(), 272);
    EXPECT_EQ(ShTimeForm->ClientHeight(), 293);
    // The order matters, as an item's index is the view number kept in the settings.
    EXPECT_EQ(ShTimeForm->RadioGroup1->Items(), (std::vector<String>{"総合", "1から順", "小さい順"}));
    EXPECT_EQ(ShTimeForm->RadioGroup1->Caption(), "表示する数字");
    EXPECT_EQ(ShTimeForm->RadioGroup1->ItemIndex(), 0);
    EXPECT_EQ(ShTimeForm->Button1->Caption(), "&CLEAR");
    EXPECT_EQ(ShTimeForm->Button2->Caption(), "&OK");
    for (TStrColGrid* grid : {ShTimeForm->StrColGrid1, ShTimeForm->StrColGrid2}) {
        EXPECT_EQ(grid->Cells(0, 0), "枚数");
        EXPECT_EQ(grid->Cells(1, 0), "時間(秒)");
        EXPECT_EQ(grid->ColWidths(0), 50);
        EXPECT_EQ(grid->ColWidths(1), 65);
        EXPECT_FALSE(grid->DefaultDrawing());
        EXPECT_EQ(grid->Alignment(), taRightJustify);
        EXPECT_EQ(grid->FixedAlignment(), taCenter);
    }
    EXPECT_EQ(ShTimeForm->StrColGrid1->RowCount(), 8);
    EXPECT_EQ(ShTimeForm->StrColGrid2->RowCount(), 9);
    EXPECT_EQ(ShTimeForm->StrColGrid1->RowHeights(2), 25);
    EXPECT_EQ(ShTimeForm->StrColGrid1->RowHeights(3), 24);
    for (int count = 2; count <= 16; ++count) {
        const auto [grid, row] = CellOf(count);
        EXPECT_EQ(grid->Cells(0, row), std::to_string(count));
    }
    // A new file: no time in any view.
    for (int view : {0, 1, 2}) {
        ShTimeForm->RadioGroup1->ClickItem(view);
        for (int count = 2; count <= 16; ++count)
            EXPECT_EQ(TimeText(count), "-") << view << " " << count;
    }
}

TEST_F(ShortestTable, TheTimeIsRightAlignedInTheDialogsGrid)
{
    WriteShortestTimes(Folder.Path("Shortest.dat"), {{0, 3, 2000}});
    ShowMain();
    OpenTable();
    TStrColGrid* grid = ShTimeForm->StrColGrid1;
    PaintGrid(grid);
    // Count 3 stands in row 2, and its 2000 ms are drawn as "2.0".
    const TRect r = grid->CellRect(1, 2);
    TFont font;
    font.Assign(grid->Font());
    EXPECT_EQ(font.Name(), "ＭＳ Ｐゴシック");
    const TPoint size = TextSize(font, "2.0");
    // The text ends 2 pixels before the cell's right edge, and sits one pixel below the vertical
    // middle.
    EXPECT_EQ(TextOrigin(*grid->Canvas(), r, ColorToRGB(grid->Color()), font, "2.0"),
              (TPoint{r.Right - size.X - 2, r.Top + (r.Height() - size.Y) / 2 + 1}));
}

// The pairs are the times in tables 0 and 1. View 0 shows the smaller one, but a zero does not
// take part: 5000/4000 gives 4.0, and 3000/0 gives 3.0 rather than "-". Views 1 and 2 show their
// own table alone, so 3000/0 is "-" in view 2.
struct ViewCase {
    const char* Name;
    int View;
    String Count5, Count9, Count16, Count2;   // 5000/4000, 3000/0, 0/2500, 1800/1800
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ViewCase; without it a failure would print the case as raw bytes.
void PrintTo(const ViewCase& c, std::ostream* out) { *out << c.Name; }

class TableView : public GameWindows, public ::testing::WithParamInterface<ViewCase> {};

TEST_P(TableView, ShowsTheTimeOfItsTables)
{
    const ViewCase& c = GetParam();
    WriteShortestTimes(Folder.Path("Shortest.dat"), {{0, 5, 5000}, {1, 5, 4000}, {0, 9, 3000}, {1, 16, 2500},
                                                     {0, 2, 1800}, {1, 2, 1800}});
    ShowMain();
    OpenTable();
    ShTimeForm->RadioGroup1->ClickItem(c.View);
    EXPECT_EQ(Settings.ShortestView, c.View);
    EXPECT_EQ(ShTimeForm->StrColGrid1->Cells(1, 4), c.Count5);
    EXPECT_EQ(ShTimeForm->StrColGrid2->Cells(1, 1), c.Count9);
    EXPECT_EQ(ShTimeForm->StrColGrid2->Cells(1, 8), c.Count16);
    EXPECT_EQ(ShTimeForm->StrColGrid1->Cells(1, 1), c.Count2);
    // The counts without a time must stay empty, which catches a time written to a wrong row as
    // well.
    for (int count : {3, 4, 6, 7, 8, 10, 11, 12, 13, 14, 15})
        EXPECT_EQ(TimeText(count), "-") << count;
}

INSTANTIATE_TEST_SUITE_P(Views, TableView,
                         ::testing::Values(ViewCase{"Overall", 0, "4.0", "3.0", "2.5", "1.8"},
                                           ViewCase{"OneToN", 1, "5.0", "3.0", "-", "1.8"},
                                           ViewCase{"SmallestFirst", 2, "4.0", "-", "2.5", "1.8"}),
                         [](const auto& info) { return String(info.param.Name); });

TEST(ShortestCellText, RoundsHalfAwayFromZeroInSeconds)
{
    // 1250 ms is a tie that must go up to 1.3, and 1.25 is exact in binary, so rounding half to
    // even would give 1.2. 49 ms is a real time and shows as 0.0, not "-". The last case has a
    // smaller time in the other table, which view 1 must ignore.
    struct Case { int32_t Sequential, Range; int View; const char* Text; };
    for (const Case& c : {Case{4321, 0, 0, "4.3"}, Case{1250, 0, 0, "1.3"}, Case{49, 0, 1, "0.0"},
                          Case{0, 12000, 2, "12.0"}, Case{0, 0, 0, "-"}, Case{3000, 2000, 1, "3.0"}})
        EXPECT_EQ(ShortestCellText(c.Sequential, c.Range, c.View), c.Text) << c.Sequential << "/" << c.Range;
}

TEST_F(ShortestTable, AViewOutOfRangeOpensOnOverallAndIsCorrected)
{
    WriteSettingsFile(11, 30, 7, 1);
    Bytes settings = ReadFileBytes(Folder.Path("kvrgame.dat"));
    // Offset 18 holds the view, whose valid values are 0 to 2.
    PutI16(settings, 18, 7);
    WriteFileBytes(Folder.Path("kvrgame.dat"), settings);
    ShowMain();
    // Loading lets the 7 through; it is opening the table that puts it right.
    ASSERT_EQ(Settings.ShortestView, 7);
    OpenTable();
    EXPECT_EQ(ShTimeForm->RadioGroup1->ItemIndex(), 0);
    EXPECT_EQ(Settings.ShortestView, 0);
}

TEST_F(ShortestTable, TheChosenViewIsSelectedAgainAfterARestart)
{
    WriteShortestTimes(Folder.Path("Shortest.dat"), {{0, 9, 3000}});
    ShowMain();
    OpenTable();
    ShTimeForm->RadioGroup1->ClickItem(2);
    EXPECT_EQ(TimeText(9), "-");
    // Called by hand, so SetUp has to follow before the test ends: GoogleTest runs TearDown once
    // more by itself. The folder outlives both calls, which carries the files over to the second
    // run.
    TearDown();   // the program ends: the main window writes the settings
    EXPECT_EQ(I16At(ReadFileBytes(Folder.Path("kvrgame.dat")), 18), 2);

    SetUp();      // and starts again
    ShowMain();
    EXPECT_EQ(Settings.ShortestView, 2);
    OpenTable();
    EXPECT_EQ(ShTimeForm->RadioGroup1->ItemIndex(), 2);
    EXPECT_EQ(TimeText(9), "-");
    // The time is still in the file, so the "-" came from the view and not from a lost record.
    ShTimeForm->RadioGroup1->ClickItem(0);
    EXPECT_EQ(TimeText(9), "3.0");
}

TEST_F(ShortestTable, ClearAsksAndEmptiesTheTableOnlyOnYes)
{
    WriteShortestTimes(Folder.Path("Shortest.dat"), {{0, 5, 5000}, {1, 5, 4000}, {1, 16, 2500}});
    ShowMain();
    OpenTable();
    // A view other than the default, to show below that clearing leaves the choice alone.
    ShTimeForm->RadioGroup1->ClickItem(2);
    const Bytes before = ReadFileBytes(Folder.Path("Shortest.dat"));

    Dialogs->Answers = {IDNO};
    Press(ShTimeForm->Button1);
    ASSERT_EQ(Dialogs->Boxes.size(), 1u);
    EXPECT_EQ(Dialogs->Boxes[0].Text, "最短時間をクリアしてもよろしいですか？");
    EXPECT_EQ(Dialogs->Boxes[0].Caption, "クリア");
    EXPECT_EQ(Dialogs->Boxes[0].Flags, MB_YESNO | MB_ICONWARNING);
    EXPECT_EQ(ReadFileBytes(Folder.Path("Shortest.dat")), before);
    EXPECT_EQ(TimeText(5), "4.0");

    Dialogs->Answers = {IDYES};
    Press(ShTimeForm->Button1);
    // The list of boxes keeps growing, so the one from the first press is counted too.
    EXPECT_EQ(Dialogs->Boxes.size(), 2u);
    const Bytes after = ReadFileBytes(Folder.Path("Shortest.dat"));
    ASSERT_EQ(after.size(), 1024u);
    EXPECT_EQ(I16At(after, 0), 11);
    for (int table : {0, 1})
        for (int count = 2; count <= 16; ++count) {
            EXPECT_EQ(I32At(after, TimeOffset(table, count)), 0);
            // The file written above held 0.0 here, so a 2.0 shows that CLEAR wrote the date, even
            // for counts that never had a time.
            EXPECT_EQ(F64At(after, DateOffset(table, count)), 2.0);
        }
    EXPECT_EQ(TimeText(5), "-");
    EXPECT_EQ(TimeText(16), "-");
    EXPECT_EQ(ShTimeForm->RadioGroup1->ItemIndex(), 2);
    EXPECT_EQ(Settings.ShortestView, 2);
}

TEST_F(ShortestTable, AFailedReadKeepsTheCellsAndThePreviousView)
{
    WriteShortestTimes(Folder.Path("Shortest.dat"), {{0, 5, 5000}});
    ShowMain();
    OpenTable();
    // Removed only after the table has filled its cells; choosing a view reads the file again, and
    // that read is the one that fails.
    std::remove(Folder.Path("Shortest.dat").c_str());
    ShTimeForm->RadioGroup1->ClickItem(2);
    ASSERT_EQ(Dialogs->Boxes.size(), 1u);   // the default error report
    EXPECT_NE(Dialogs->Boxes[0].Text.find("Shortest.dat"), String::npos) << Dialogs->Boxes[0].Text;
    EXPECT_EQ(Settings.ShortestView, 0);
    // View 2 would show "-" for this count, as its table has no time, so 5.0 proves the cells were
    // not refilled.
    EXPECT_EQ(TimeText(5), "5.0");
}

TEST_F(ShortestTable, TheMenuOnlyBringsAnOpenTableForwardAndOkHidesIt)
{
    ShowMain();
    OpenTable();
    // Away from the place that opening gives, so that a second placing would be noticed.
    ShTimeForm->SetPosition(40, 50);
    OpenTable();
    EXPECT_EQ(ShTimeForm->Left(), 40);
    EXPECT_EQ(ShTimeForm->Top(), 50);
    Press(ShTimeForm->Button2);
    EXPECT_FALSE(ShTimeForm->Widget()->isVisible());
    OpenTable();
    // Once hidden, the table is placed beside the main window again and the position 40 is
    // forgotten.
    EXPECT_EQ(ShTimeForm->Left(), mainform->Left() + 20);
}
