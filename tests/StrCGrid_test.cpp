// The string column grid: cell parameters and the font table, the painting of its cells,
// and the focus tracking with its events.
#include "platform/Exceptions.h"
#include "platform/Forms.h"
#include "PaintProbe.h"
#include "platform/StdCtrls.h"
#include "grid/StrCGrid.h"
#include "TestSupport.h"

#include <QApplication>
#include <QTest>
#include <qpa/qwindowsysteminterface.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <functional>

namespace {
// Expected wherever a name is resolved and not found: from IndexOfName itself, from painting a
// cell, and from moving to a cell whose parameter names a lost font.
const String UnknownFont = "CellParams で指定されたフォント名が Fonts に登録されていません";
// The name is followed by Col, Row, ColMax and RowMax, each padded to three places. Range errors
// of a single field begin with this text, so it also serves the failure table below.
const String FirstDisplayName = "パラメータ1 (  0,  0)-(  0,  0)";
}

// ---------------------------------------------------------------------------------------
// Cell parameters and the font table

TEST(CellParams, NewItemsAreNamedByTheCountAndCopyTheGrid)
{
    TStrColGrid grid(nullptr);
    // Set before the first Add, because an item takes over the grid's options at the moment it is
    // created.
    grid.SetOptions(goVertLine | goEditing);
    TSCGCellParam* first = grid.CellParams()->Add();
    EXPECT_EQ(first->Name(), "パラメータ1");
    EXPECT_EQ(first->DisplayName(), FirstDisplayName);
    EXPECT_EQ(first->Options(), goVertLine | goEditing);
    EXPECT_EQ(first->FontWidth(), 1);
    EXPECT_EQ(first->CaptionType(), ctCellText);
    EXPECT_EQ(first->CellColor(), clWindow);
    grid.CellParams()->Add();
    grid.CellParams()->Add();
    grid.CellParams()->Delete(0);
    // The number is the current count plus one, not a running one: three items less one leave two,
    // so the new item is number 3. The old third item now sits at index 1 with the same name, so
    // parameter names need not be unique.
    EXPECT_EQ(grid.CellParams()->Add()->Name(), "パラメータ3");
    EXPECT_EQ(grid.CellParams()->Items(1)->Name(), "パラメータ3");
    TSCGCellParam* wide = grid.CellParams()->Items(0);
    // Accepted with the range off. The padding is a minimum width, so a four-digit number is shown
    // whole.
    wide->SetColMax(1234);
    EXPECT_EQ(wide->DisplayName(), "パラメータ2 (  0,  0)-(1234,  0)");

    // Set before Fonts()->Add, so that the entry can be seen taking over the grid's font. The 9 in
    // the display name is the size in points: 12 pixels at 96 per inch are 12 * 72 / 96 = 9.
    grid.Font().SetHeight(12);
    grid.Font().SetColor(clRed);
    TSCGCellFont* font = grid.Fonts()->Add();
    EXPECT_EQ(font->Name(), "フォント1");
    EXPECT_EQ(font->DisplayName(), "フォント1( ＭＳ Ｐゴシック, 9 )");
    EXPECT_EQ(font->Font().Color(), clRed);
    EXPECT_EQ(grid.Fonts()->Add()->Name(), "フォント2");
}

TEST(CellParams, TheGridPublishesItsEventsAfterThoseOfTheStringGrid)
{
    TStrColGrid grid(nullptr);
    std::vector<String> names;
    for (const TEventPropInfo* prop : ListEventProps(&grid))
        names.push_back(prop->Name);
    // A name that is not in the list gives names.size(), which is why the ASSERT_LT below works as
    // a check that OnDrawCell is present.
    const auto at = [&](const char* Name) { return std::find(names.begin(), names.end(), Name) - names.begin(); };
    ASSERT_LT(at("OnDrawCell"), static_cast<long>(names.size()));
    EXPECT_LT(at("OnSelectCell"), at("OnCellChanged"));
    EXPECT_EQ(names.back(), "BeforeDraw");
    int calls = 0;
    // std::any remembers the exact type put into it. A bare lambda would be stored as its own
    // closure type and not as the event type that belongs to the property.
    std::any handler = TSCGRowChangedEvent([&](TObject*, int, int) { ++calls; });
    for (const TEventPropInfo* prop : ListEventProps(&grid)) {
        if (prop->Name == "OnRowChanged") {
            EXPECT_TRUE(prop->Set(&grid, handler));
        }
    }
    ASSERT_TRUE(grid.OnRowChanged);
    grid.OnRowChanged(&grid, 1, 2);
    EXPECT_EQ(calls, 1);
}

// One refused change. Prepare may be empty, Act has to raise, and Unchanged looks at the grid
// after the error to see that the old value survived.
struct FailureCase {
    const char* Name;
    std::function<void(TStrColGrid&)> Prepare;
    std::function<void(TStrColGrid&)> Act;
    bool RangeError;   // ERangeError, or the general Exception
    String Message;
    std::function<bool(TStrColGrid&)> Unchanged;
};

// GoogleTest finds this overload by its name and prints the case with it; without it a failure
// would show the raw bytes of the struct.
void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.Name; }

class CellParamFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(CellParamFailure, RaisesItsMessageAndKeepsTheOldValue)
{
    const FailureCase& c = GetParam();
    TStrColGrid grid(nullptr);
    // P and F below take item 0 of the two collections, so both items have to exist before Prepare
    // and Act run.
    grid.CellParams()->Add();
    grid.Fonts()->Add();
    if (c.Prepare)
        c.Prepare(grid);
    try {
        c.Act(grid);
        // FAIL returns from the test body, so the check of the old value is made only after an
        // error was raised.
        FAIL() << "no error";
    } catch (const ERangeError& e) {
        // The clause that catches the error tells its class, and RangeError says which one was
        // expected. The narrower clause stands first, so that the general one is left for the
        // other errors.
        EXPECT_TRUE(c.RangeError);
        EXPECT_EQ(e.Message(), c.Message);
    } catch (const Exception& e) {
        EXPECT_FALSE(c.RangeError);
        EXPECT_EQ(e.Message(), c.Message);
    }
    EXPECT_TRUE(c.Unchanged(grid));
}

namespace {
TSCGCellParam& P(TStrColGrid& g) { return *g.CellParams()->Items(0); }
TSCGCellFont& F(TStrColGrid& g) { return *g.Fonts()->Items(0); }
// Leaves the first parameter covering columns 0 to 2 and rows 0 to 2 with the range on. From then
// on a start past its end is refused at the setter, as in Col 3 against ColMax 2.
void Range0To2(TStrColGrid& g)
{
    P(g).SetColMax(2);
    P(g).SetRowMax(2);
    P(g).SetRangeEnabled(true);
}
}

// Negative Col, Row and FontWidth are refused even with the range off and are reported with the
// item's display name. The order of start and end is judged once the range is on, under one common
// message. Font names must be non-empty and unused, and an entry's own present name counts as
// used. IndexOfName raises for a missing name instead of returning a marker such as -1.
INSTANTIATE_TEST_SUITE_P(
    Table, CellParamFailure,
    ::testing::Values(
        FailureCase{"NegativeCol", {}, [](auto& g) { P(g).SetCol(-1); }, true,
                    FirstDisplayName + ".Col の値が 0 を下まわりました", [](auto& g) { return P(g).Col() == 0; }},
        FailureCase{"NegativeRow", {}, [](auto& g) { P(g).SetRow(-1); }, true,
                    FirstDisplayName + ".Row の値が 0 を下まわりました", [](auto& g) { return P(g).Row() == 0; }},
        FailureCase{"NegativeFontWidth", {}, [](auto& g) { P(g).SetFontWidth(-1); }, true,
                    FirstDisplayName + ".FontWidth の値が範囲を超えました",
                    [](auto& g) { return P(g).FontWidth() == 1; }},
        FailureCase{"RangeEnabledOverColFiveToZero",
                    [](auto& g) {
                        // Turning the range on later finds 5 past 0 and raises; the flag stays off
                        // and Col keeps its 5.
                        P(g).SetCol(5);
                        P(g).SetColMax(0);   // accepted while the range is off
                    },
                    [](auto& g) { P(g).SetRangeEnabled(true); }, true, "範囲が不正です",
                    [](auto& g) { return !P(g).RangeEnabled() && P(g).Col() == 5; }},
        FailureCase{"ColPastColMax", Range0To2, [](auto& g) { P(g).SetCol(3); }, true, "範囲が不正です",
                    [](auto& g) { return P(g).Col() == 0 && P(g).ColMax() == 2; }},
        FailureCase{"ColMaxBelowCol",
                    [](auto& g) {
                        Range0To2(g);
                        P(g).SetCol(2);   // equal bounds are a range
                    },
                    [](auto& g) { P(g).SetColMax(1); }, true, "範囲が不正です",
                    [](auto& g) { return P(g).Col() == 2 && P(g).ColMax() == 2; }},
        FailureCase{"RowPastRowMax", Range0To2, [](auto& g) { P(g).SetRow(3); }, true, "範囲が不正です",
                    [](auto& g) { return P(g).Row() == 0 && P(g).RowMax() == 2; }},
        FailureCase{"RowMaxNegative", Range0To2, [](auto& g) { P(g).SetRowMax(-1); }, true, "範囲が不正です",
                    [](auto& g) { return P(g).RowMax() == 2; }},
        FailureCase{"EmptyFontName", {}, [](auto& g) { F(g).SetName(""); }, false, "フォント名は空にできません",
                    [](auto& g) { return F(g).Name() == "フォント1"; }},
        FailureCase{"OwnFontName", {}, [](auto& g) { F(g).SetName("フォント1"); }, false,
                    "このフォント名はすでに使用されています", [](auto& g) { return F(g).Name() == "フォント1"; }},
        FailureCase{"OtherEntrysFontName", [](auto& g) { g.Fonts()->Add()->SetName("Big"); },
                    [](auto& g) { F(g).SetName("Big"); }, false, "このフォント名はすでに使用されています",
                    [](auto& g) { return F(g).Name() == "フォント1"; }},
        FailureCase{"IndexOfAMissingName", {}, [](auto& g) { g.Fonts()->IndexOfName("フォント9"); }, false,
                    UnknownFont, [](auto&) { return true; }}),
    [](const auto& info) { return String(info.param.Name); });

TEST(CellParams, LoadingAcceptsAnyRangeAndFontNameAndNothingChecksThemAfterwards)
{
    TStrColGrid grid(nullptr);
    // The same calls outside loading would raise or clear the value: row 4 to 1 is no range,
    // "Nope" is not in the table, and "Same" is given twice.
    grid.BeginLoading();
    TSCGCellParam* p = grid.CellParams()->Add();
    p->SetRow(4);
    p->SetRowMax(1);
    p->SetRangeEnabled(true);
    p->SetFontName("Nope");
    TSCGCellFont* a = grid.Fonts()->Add();
    a->SetName("Same");
    grid.Fonts()->Add()->SetName("Same");   // no duplicate check while loading
    grid.EndLoading();
    EXPECT_TRUE(p->RangeEnabled());
    EXPECT_EQ(p->Row(), 4);
    EXPECT_EQ(p->RowMax(), 1);
    EXPECT_EQ(p->FontName(), "Nope");
    // With two entries of one name, the search gives the first.
    EXPECT_EQ(grid.Fonts()->IndexOfName("Same"), 0);
    // EndLoading lets the unknown name stand, so it comes to light when the font is needed. Code
    // that resolves a parameter's font must be ready for this error after a load.
    EXPECT_THROW(grid.ParamFont(p), Exception);
}

TEST(CellParams, FontNamesAreLookedUpExactlyAndFollowRenameAndRemoval)
{
    TStrColGrid grid(nullptr);
    grid.Fonts()->Add()->SetName("Big");
    grid.Fonts()->Add()->SetName("big");   // names differ by case: both may exist
    // The height marks this entry, so that a lookup of "big" can be told from one that found
    // "Big".
    grid.Fonts()->Items(1)->Font().SetHeight(20);
    TSCGCellParam* p1 = grid.CellParams()->Add();
    TSCGCellParam* p2 = grid.CellParams()->Add();
    TSCGCellParam* p3 = grid.CellParams()->Add();

    // At run time an unknown name is dropped silently, while loading keeps it. "BIG" matches
    // neither entry, since case counts.
    p1->SetFontName("BIG");   // not in the table: cleared, no error
    EXPECT_EQ(p1->FontName(), "");
    p1->SetFontName("big");
    p2->SetFontName("big");
    p3->SetFontName("Big");
    EXPECT_EQ(grid.ParamFont(p1).Height(), 20);
    // The addresses are compared: without a parameter the grid's own font object comes back, not
    // an equal copy.
    EXPECT_EQ(&grid.ParamFont(nullptr), &grid.Font());

    // Renaming an entry carries over to the parameters that use it. p3 names the other entry and
    // must not be touched, though the two names differed by case alone.
    grid.Fonts()->Items(1)->SetName("Large");
    EXPECT_EQ(p1->FontName(), "Large");
    EXPECT_EQ(p2->FontName(), "Large");
    EXPECT_EQ(p3->FontName(), "Big");
    EXPECT_EQ(grid.ParamFont(p2).Height(), 20);

    // The names are cleared along with the entry, so the parameters fall back to the grid's font.
    // A name left behind would make ParamFont raise.
    grid.Fonts()->Delete(1);
    EXPECT_EQ(p1->FontName(), "");
    EXPECT_EQ(p2->FontName(), "");
    EXPECT_EQ(p3->FontName(), "Big");
    EXPECT_EQ(&grid.ParamFont(p1), &grid.Font());
}

TEST(CellParams, TheLastParameterCoveringACellDecidesIt)
{
    TStrColGrid grid(nullptr);
    // Covers columns and rows 0 to 3 and is added first, so the exact parameter for (2, 2) added
    // after it takes precedence there. Column 4 lies outside, and without creation the search
    // gives null.
    TSCGCellParam* range = grid.CellParams()->Add();
    range->SetColMax(3);
    range->SetRowMax(3);
    range->SetRangeEnabled(true);
    TSCGCellParam* exact = grid.CellParams()->Add();
    exact->SetCol(2);
    exact->SetRow(2);
    EXPECT_EQ(grid.FindCellParam(2, 2, false), exact);
    EXPECT_EQ(grid.FindCellParam(1, 1, false), range);
    EXPECT_EQ(grid.FindCellParam(4, 1, false), nullptr);
    // An exact parameter ignores its ColMax.
    exact->SetColMax(5);
    EXPECT_EQ(grid.FindCellParam(3, 2, false), range);
    // Moved to the front, the exact parameter loses to the range everywhere inside it.
    TSCGCellParams copy(nullptr);
    // The order of these two lines is the point: the range now comes last and wins at (2, 2). The
    // result is compared by index, because the grid's collection has been set anew and the earlier
    // pointers are no longer used.
    copy.Add()->Assign(exact);
    copy.Add()->Assign(range);
    grid.SetCellParams(&copy);
    ASSERT_EQ(grid.CellParams()->Count(), 2);
    EXPECT_EQ(grid.FindCellParam(2, 2, false), grid.CellParams()->Items(1));
}

TEST(CellParams, FindingWithCreationMakesAParameterForTheCell)
{
    TStrColGrid grid(nullptr);
    grid.SetFixedColor(clSilver);
    grid.SetColor(clYellow);
    grid.Font().SetColor(clBlue);
    // A cell in column 0 or row 0 is fixed and its new parameter takes the fixed colour; (2, 3) is
    // a data cell and takes the grid's colour. Both colours are switched on at once, so a created
    // parameter leaves the cell looking as before.
    for (auto [c, r, colour] : {std::tuple{0, 2, clSilver}, std::tuple{2, 0, clSilver}, std::tuple{2, 3, clYellow}}) {
        TSCGCellParam* p = grid.FindCellParam(c, r, true);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->Col(), c);
        EXPECT_EQ(p->Row(), r);
        EXPECT_EQ(p->CellColor(), colour);
        EXPECT_TRUE(p->CellColorEnabled());
        EXPECT_EQ(p->FontColor(), clBlue);
        EXPECT_TRUE(p->FontColorEnabled());
        // A second search for the same cell must find the parameter just made. Six searches
        // therefore leave three parameters.
        EXPECT_EQ(grid.FindCellParam(c, r, true), p);
    }
    EXPECT_EQ(grid.CellParams()->Count(), 3);
}

TEST(CellParams, AssignCopiesEverythingWithoutChecksAndRefusesOtherClasses)
{
    TStrColGrid grid(nullptr);
    TSCGCellParam* from = grid.CellParams()->Add();
    // Loading is the way to get Col 7 with ColMax 0 and the range on into an item. Assign then has
    // to carry this state over outside loading, where the setters would refuse it.
    grid.BeginLoading();
    from->SetCol(7);
    from->SetRangeEnabled(true);   // Col 7 past ColMax 0
    grid.EndLoading();
    from->SetCaption("cap");
    from->Brush().SetColor(clRed);
    int entered = 0;
    from->OnEnterCell = [&](TObject*, TStrColGrid*, int, int, int, int) { ++entered; };
    TSCGCellParam* to = grid.CellParams()->Add();
    // The name is copied as well, so both items end up as number 1, although the second was
    // created as number 2.
    to->Assign(from);
    EXPECT_TRUE(to->RangeEnabled());
    EXPECT_EQ(to->Col(), 7);
    EXPECT_EQ(to->Caption(), "cap");
    EXPECT_EQ(to->Name(), "パラメータ1");
    EXPECT_EQ(to->Brush().Color(), clRed);
    // Event handlers belong to what is copied. The call below runs the copied handler and raises
    // the counter that the original captured.
    ASSERT_TRUE(to->OnEnterCell);
    to->OnEnterCell(to, &grid, 0, 0, 0, 0);
    EXPECT_EQ(entered, 1);

    TSCGCellFont* font = grid.Fonts()->Add();
    // A font entry is a collection item too, but of another class, so the assignment is refused
    // with a conversion error.
    EXPECT_THROW(to->Assign(font), EConvertError);
    TSCGCellFont* copy = grid.Fonts()->Add();
    copy->Assign(font);   // the name comes along unchecked
    EXPECT_EQ(copy->Name(), "フォント1");
}

TEST(CellParams, AGridWithFontsNamedByItsParametersIsReleasedWhole)
{
    // Made on the heap without an owner, because the test itself releases it with Free and looks
    // at what happened during the release.
    auto* grid = new TStrColGrid(nullptr);
    grid->Fonts()->Add()->SetName("Big");
    for (int i = 0; i < 3; ++i)
        grid->CellParams()->Add()->SetFontName("Big");
    std::vector<TCollectionItem*> updates;
    // Attached after the three parameters got their fonts, so those changes are not in the list.
    // The handler holds a reference to updates, which outlives the grid.
    grid->CellParams()->OnUpdate = [&](TCollectionItem* item) { updates.push_back(item); };
    grid->Fonts()->Add()->SetName("Small");
    TSCGCellParam* last = grid->CellParams()->Items(2);
    last->SetFontName("Small");
    grid->Fonts()->Delete(1);   // a removal at run time reaches the parameters...
    // The first update comes from giving the font name and the second from clearing it when the
    // entry is deleted. The two parameters that use "Big" are not reported.
    EXPECT_EQ(updates, (std::vector<TCollectionItem*>{last, last}));
    EXPECT_EQ(last->FontName(), "");
    // ...but the grid's own release touches no parameter, released or not.
    updates.clear();
    grid->Free();
    EXPECT_TRUE(updates.empty());
}

// ---------------------------------------------------------------------------------------
// Painting and focus tracking on a window

class ColumnGrid : public ::testing::Test {
protected:
    void SetUp() override
    {
        Form = new TForm(Application);
        Form->SetClientSize(300, 200);
        Other = new TButton(Form);
        Other->SetParent(Form);
        Other->SetBounds(220, 10, 60, 25);
        Grid = new TStrColGrid(Form);
        Grid->SetParent(Form);
        Grid->SetBounds(8, 8, 200, 150);
        // The settings of the shortest-time grids.
        Grid->SetColCount(3);
        Grid->SetRowCount(5);
        Grid->SetDefaultRowHeight(24);
        // Row 2 gets an odd height while the others keep 24. Cell texts of two lines divide it
        // into 12 and 13 pixels, which several tests below rely on.
        Grid->SetRowHeights(2, 25);
        Grid->SetColWidths(0, 50);
        Grid->SetColWidths(1, 65);
        Grid->SetColWidths(2, 65);
        Grid->SetAlignment(taRightJustify);
        Grid->SetFixedAlignment(taCenter);
        Grid->SetLayout(tlCenter);
        Grid->SetFixedLayout(tlCenter);
        // Tests that look for the selection colour change this to yellow, so that it stands apart
        // from the background.
        Grid->SetFocusCellColor(clWhite);
        Form->Show();
        // The button takes the focus, so a test starts with the grid unfocused; those that need it
        // call FocusGrid.
        Other->SetFocus();
        QApplication::processEvents();
    }

    void TearDown() override
    {
        // The form owns the button and the grid, so releasing it releases them as well.
        if (Form)
            Form->Free();
    }

    void Paint() { PaintGrid(Grid); }
    TColor Pixel(int X, int Y) { return Grid->Canvas()->Pixels(X, Y); }
    TRect Cell(int ACol, int ARow) { return Grid->CellRect(ACol, ARow); }
    TFont GridFont(TColor Color = clWindowText)
    {
        // A copy, so that changing the colour for a measurement leaves the grid's own font as it
        // is.
        TFont font;
        font.Assign(Grid->Font());
        font.SetColor(Color);
        return font;
    }
    void FocusGrid()
    {
        Grid->SetFocus();
        QApplication::processEvents();
        ASSERT_TRUE(Grid->Focused());
    }
    // Loads the grid as a form description would, so that it tracks from its current cell.
    void Load()
    {
        // Tests set up their parameters before this call and attach their handlers after it.
        // Without a load the grid tracks from cell (0, 0) instead of its current cell (1, 1).
        Grid->BeginLoading();
        Grid->EndLoading();
    }
    void ClickCell(int ACol, int ARow)
    {
        const TRect r = Cell(ACol, ARow);
        // Aims at the middle of the cell. CellRect does not count the border, but the widget's
        // coordinates do, so the border's width is added on both axes.
        QTest::mouseClick(Grid->Widget(), Qt::LeftButton, {},
                          QPoint((r.Left + r.Right) / 2 + TStringGrid::BorderWidth,
                                 (r.Top + r.Bottom) / 2 + TStringGrid::BorderWidth));
    }
    // Writes every change event of the grid, and of a parameter under Name, into Log.
    void Track(TSCGCellParam* Param = nullptr, const String& Name = "p");

    TForm* Form = nullptr;
    TButton* Other = nullptr;
    TStrColGrid* Grid = nullptr;
    std::vector<String> Log;
    // Message boxes are collected in Boxes, so that a test can check an error's text or that none
    // was shown.
    TDialogScript Dialogs;
};

namespace {
// Puts a blank before the first number and commas before the others: "Cell" followed by {1, 1, 1,
// 2} gives "Cell 1,1,1,2", the form the expected logs use. The numbers are old column, old row,
// new column and new row.
String Nums(std::initializer_list<int> Values)
{
    String text;
    for (int v : Values)
        text += (text.empty() ? " " : ",") + IntToStr(v);
    return text;
}
}

void ColumnGrid::Track(TSCGCellParam* Param, const String& Name)
{
    Grid->OnCellChanged = [this](TObject* s, int oc, int orow, int nc, int nr) {
        EXPECT_EQ(s, Grid);
        Log.push_back("Cell" + Nums({oc, orow, nc, nr}));
    };
    Grid->OnColChanged = [this](TObject*, int o, int n) { Log.push_back("Col" + Nums({o, n})); };
    Grid->OnRowChanged = [this](TObject*, int o, int n) { Log.push_back("Row" + Nums({o, n})); };
    if (!Param)
        return;
    // Makes a handler for one event name. The handlers live on in the parameter after Track has
    // returned, so they capture copies; Event points to a string literal, which stays valid.
    const auto cell = [this, Param, Name](const char* Event) {
        return [this, Param, Name, Event](TObject* s, TStrColGrid* g, int oc, int orow, int nc, int nr) {
            EXPECT_EQ(s, Param);
            EXPECT_EQ(g, Grid);
            Log.push_back(Name + "." + Event + Nums({oc, orow, nc, nr}));
        };
    };
    const auto line = [this, Name](const char* Event) {
        return [this, Name, Event](TObject*, TStrColGrid*, int o, int n) { Log.push_back(Name + "." + Event + Nums({o, n})); };
    };
    Param->OnExitCell = cell("ExitCell");
    Param->OnEnterCell = cell("EnterCell");
    Param->OnExitCol = line("ExitCol");
    Param->OnEnterCol = line("EnterCol");
    Param->OnExitRow = line("ExitRow");
    Param->OnEnterRow = line("EnterRow");
}

// ---- painting: the program's path

struct OriginCase {
    const char* Name;
    int Col, Row;
    String Text;
};

void PrintTo(const OriginCase& c, std::ostream* out) { *out << c.Name; }

class TextOriginOf : public ColumnGrid, public ::testing::WithParamInterface<OriginCase> {};

TEST_P(TextOriginOf, FollowsTheAlignmentAndLayoutOfItsKindOfCell)
{
    const OriginCase& c = GetParam();
    Grid->SetCells(c.Col, c.Row, c.Text);
    Paint();
    const TRect r = Cell(c.Col, c.Row);
    // The grid has one fixed column and one fixed row, and their corner counts as fixed too.
    const bool fixed = c.Col == 0 || c.Row == 0;
    const TPoint size = TextSize(GridFont(), c.Text);
    // Fixed cells are centred across, data cells end 2 pixels before the right edge, and both sit
    // one pixel below the middle. The halves round down: for text 12 pixels high the offset is (24
    // - 12) / 2 + 1 = 7 in a normal row, and in the 25-pixel row (25 - 12) / 2 + 1 = 6 + 1 = 7
    // again.
    const TPoint expected{fixed ? r.Left + (r.Width() - size.X) / 2 : r.Right - size.X - 2,
                          r.Top + (r.Height() - size.Y) / 2 + 1};
    // Inside the raised frame of fixed cells.
    const TRect inner = Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
    const TColor paper = ColorToRGB(fixed ? Grid->FixedColor() : Grid->Color());
    EXPECT_EQ(TextOrigin(*Grid->Canvas(), inner, paper, GridFont(), c.Text), expected);
}

// Row 2 is the 25-pixel row, so data and fixed cells are both tried with an even and an odd
// height. Columns 0 and 1 give the headings 50 and 65 pixels.
INSTANTIATE_TEST_SUITE_P(
    Cells, TextOriginOf,
    ::testing::Values(OriginCase{"DataCellRow24", 2, 1, "4.3"}, OriginCase{"DataCellRow25", 2, 2, "12.0"},
                      OriginCase{"FixedCount", 0, 3, "16"}, OriginCase{"FixedCountRow25", 0, 2, "9"},
                      OriginCase{"FixedHeading", 1, 0, "時間(秒)"}, OriginCase{"FixedHeadingNarrow", 0, 0, "枚数"}),
    [](const auto& info) { return String(info.param.Name); });

TEST_F(ColumnGrid, FixedCellsGetTheRaisedFrameAndDataCellsNone)
{
    Paint();
    const TColor light = ColorToRGB(clBtnHighlight), gray = RGB(128, 128, 128);
    const TRect r = Cell(0, 2);
    // The corners show the order of drawing. The top edge is light over its full width, so the top
    // right corner is light; the bottom edge is gray over its full width, so the bottom left
    // corner is gray.
    for (int x = r.Left; x < r.Right; ++x)
        EXPECT_EQ(Pixel(x, r.Top), light) << x;
    for (int y = r.Top; y < r.Bottom - 1; ++y)
        EXPECT_EQ(Pixel(r.Left, y), light) << y;
    for (int x = r.Left; x < r.Right; ++x)
        EXPECT_EQ(Pixel(x, r.Bottom - 1), gray) << x;
    for (int y = r.Top + 1; y < r.Bottom; ++y)
        EXPECT_EQ(Pixel(r.Right - 1, y), gray) << y;
    EXPECT_EQ(Pixel(r.Left + 5, r.Top + 5), ColorToRGB(Grid->FixedColor()));
    // An empty data cell is its background alone.
    const TRect d = Cell(2, 3);
    // The search covers the whole cell, edges included, so a frame drawn around a data cell would
    // fail here as well.
    EXPECT_TRUE(InkBox(*Grid->Canvas(), d, ColorToRGB(Grid->Color())).IsEmpty());
    // The grid lines: black around fixed cells, silver between data cells.
    EXPECT_EQ(Pixel(r.Right, r.Top + 3), clBlack);
    EXPECT_EQ(Pixel(d.Right, d.Top + 3), clSilver);
}

TEST_F(ColumnGrid, TwoLinesShareA25PixelRowAs12And13WithTheInnerLines)
{
    // A carriage return with a line feed counts as one break, and so does a carriage return alone
    // in the fixed cell below.
    Grid->SetCells(2, 2, "8\r\n8");
    Grid->SetCells(0, 2, "8\r8");
    Paint();
    const TRect r = Cell(2, 2);
    ASSERT_EQ(r.Height(), 25);
    const TPoint size = TextSize(GridFont(), "8");
    const TColor paper = ColorToRGB(Grid->Color());
    // The upper band is pixel rows 0 to 11 and the lower one 12 to 24. The silver line lies on row
    // 12, the first of the lower band, so the search for the second text starts at 13 to keep the
    // line from counting as ink.
    const TPoint first = TextOrigin(*Grid->Canvas(), Rect(r.Left, r.Top, r.Right, r.Top + 12), paper, GridFont(), "8");
    const TPoint second =
        TextOrigin(*Grid->Canvas(), Rect(r.Left, r.Top + 13, r.Right, r.Bottom), paper, GridFont(), "8");
    EXPECT_EQ(first, (TPoint{r.Right - size.X - 2, r.Top + (12 - size.Y) / 2 + 1}));
    // The text is centred in the full 13 pixels, line included: at a text height of 12 it starts
    // at 12 + (13 - 12) / 2 + 1 = 13, right below the line.
    EXPECT_EQ(second, (TPoint{r.Right - size.X - 2, r.Top + 12 + (13 - size.Y) / 2 + 1}));
    for (int x = r.Left; x < r.Right; ++x)
        EXPECT_EQ(Pixel(x, r.Top + 12), clSilver) << x;
    // The fixed cell: shadow under the first band, highlight over the second.
    const TRect f = Cell(0, 2);
    // Three pixels in, the column is clear of the raised frame on the left and of the centred
    // text.
    const int mid = f.Left + 3;
    EXPECT_EQ(Pixel(mid, f.Top + 11), ColorToRGB(clBtnShadow));
    EXPECT_EQ(Pixel(mid, f.Top + 12), ColorToRGB(clBtnHighlight));
}

// Without two bands, InkInUpper stands for ink anywhere in the cell and InkInLower is not looked
// at.
struct LinesCase {
    const char* Name;
    String Text;
    bool TwoBands;      // a silver line between two bands
    bool InkInUpper;    // text above the middle line
    bool InkInLower;    // text below it
};

void PrintTo(const LinesCase& c, std::ostream* out) { *out << c.Name; }

class LineBreaks : public ColumnGrid, public ::testing::WithParamInterface<LinesCase> {};

TEST_P(LineBreaks, SplitTheTextIntoBands)
{
    const LinesCase& c = GetParam();
    Grid->SetCells(2, 2, c.Text);
    Paint();
    const TRect r = Cell(2, 2);
    const TColor paper = ColorToRGB(Grid->Color());
    // The probe is near the left edge, where right-aligned text does not reach, so silver there
    // can only be the line between the bands.
    EXPECT_EQ(Pixel(r.Left + 1, r.Top + 12) == clSilver, c.TwoBands);
    if (c.TwoBands) {
        EXPECT_EQ(!InkBox(*Grid->Canvas(), Rect(r.Left, r.Top, r.Right, r.Top + 12), paper).IsEmpty(), c.InkInUpper);
        EXPECT_EQ(!InkBox(*Grid->Canvas(), Rect(r.Left, r.Top + 13, r.Right, r.Bottom), paper).IsEmpty(), c.InkInLower);
    } else {
        const TPoint size = TextSize(GridFont(), "8");
        const TRect ink = InkBox(*Grid->Canvas(), r, paper);
        EXPECT_EQ(!ink.IsEmpty(), c.InkInUpper);
        if (c.InkInUpper) {
            // A text ending in one break is still one line: it is centred over the full 25 pixels,
            // not placed in an upper band.
            EXPECT_EQ(TextOrigin(*Grid->Canvas(), r, paper, GridFont(), "8").Y, r.Top + (25 - size.Y) / 2 + 1);
        }
    }
}

// One break at the end opens no second band, but two do, and the lower one stays empty. A break at
// the start leaves the upper band empty.
INSTANTIATE_TEST_SUITE_P(
    Texts, LineBreaks,
    ::testing::Values(LinesCase{"Empty", "", false, false, false}, LinesCase{"EndingInABreak", "8\r", false, true, false},
                      LinesCase{"TwoBreaks", "8\r\r", true, true, false}, LinesCase{"LineFeed", "8\n8", true, true, true},
                      LinesCase{"LeadingBreak", "\n8", true, false, true}),
    [](const auto& info) { return String(info.param.Name); });

// ---- painting: parameters and hooks

struct CaptionCase {
    const char* Name;
    TSCGCellCaptionType Type;
    bool Upper, Lower;   // where the caption's ink lies when the cell text is empty (two bands)
};

void PrintTo(const CaptionCase& c, std::ostream* out) { *out << c.Name; }

class CaptionOfAnEmptyCell : public ColumnGrid, public ::testing::WithParamInterface<CaptionCase> {};

TEST_P(CaptionOfAnEmptyCell, TakesOneLineOrOneOfTwoBands)
{
    const CaptionCase& c = GetParam();
    // The cell's own text is left empty, so the ink found below comes from the caption alone.
    TSCGCellParam* p = Grid->FindCellParam(2, 2, true);
    p->SetCaption("8");
    p->SetCaptionType(c.Type);
    Paint();
    const TRect r = Cell(2, 2);
    const TColor paper = ColorToRGB(Grid->Color());
    // The table marks the one-line types with true for both halves, so unequal flags mean two
    // bands.
    const bool twoBands = c.Upper != c.Lower;
    EXPECT_EQ(Pixel(r.Left + 1, r.Top + 12) == clSilver, twoBands);
    if (twoBands) {
        EXPECT_EQ(!InkBox(*Grid->Canvas(), Rect(r.Left, r.Top, r.Right, r.Top + 12), paper).IsEmpty(), c.Upper);
        EXPECT_EQ(!InkBox(*Grid->Canvas(), Rect(r.Left, r.Top + 13, r.Right, r.Bottom), paper).IsEmpty(), c.Lower);
    } else {
        // One line, placed by the parameter: left, top.
        EXPECT_EQ(TextOrigin(*Grid->Canvas(), r, paper, GridFont(), "8"), (TPoint{r.Left + 2, r.Top + 2}));
    }
}

// ctTop and ctBottom keep a band for the missing cell text, and the caption stays in its own half.
// With the other four types the caption has the cell to itself.
INSTANTIATE_TEST_SUITE_P(Types, CaptionOfAnEmptyCell,
                         ::testing::Values(CaptionCase{"Caption", ctCaption, true, true},
                                           CaptionCase{"CellText", ctCellText, true, true},
                                           CaptionCase{"Header", ctHeader, true, true},
                                           CaptionCase{"Footer", ctFooter, true, true},
                                           CaptionCase{"Top", ctTop, true, false},
                                           CaptionCase{"Bottom", ctBottom, false, true}),
                         [](const auto& info) { return String(info.param.Name); });

TEST_F(ColumnGrid, FontWidthDrawsEachLineThatManyTimesOnePixelApart)
{
    const TColor paper = ColorToRGB(Grid->Color());
    // The ink of the same digit drawn once, used for its left offset within the text and its
    // width.
    const TRect reference = ReferenceInk(GridFont(), "8", paper);
    // Width 3 draws the digit at offsets 0, 1 and 2, so its ink is 3 - 1 = 2 pixels wider than the
    // reference and starts at the same place. Width 0 is allowed and draws no text, leaving the
    // background.
    for (int width : {0, 1, 3}) {
        // Creates the parameter on the first pass and finds the same one again on the others.
        TSCGCellParam* p = Grid->FindCellParam(2, 3, true);
        p->SetFontWidth(width);
        p->SetFontColor(clWindowText);
        Grid->SetCells(2, 3, "8");
        Paint();
        const TRect r = Cell(2, 3);
        const TRect ink = InkBox(*Grid->Canvas(), r, paper);
        if (width == 0) {
            EXPECT_TRUE(ink.IsEmpty());
            EXPECT_EQ(Pixel(r.Left + 1, r.Top + 1), paper);
            continue;
        }
        EXPECT_EQ(ink.Left, r.Left + 2 + reference.Left) << width;
        EXPECT_EQ(ink.Width(), reference.Width() + width - 1) << width;
    }
}

TEST_F(ColumnGrid, OutCellTextCanReplaceTheTextAndKeepItsCanvas)
{
    const TColor paper = ColorToRGB(Grid->Color());
    Grid->SetCells(2, 1, "■");
    // The handler reads reset and value by reference, so the test changes them between paints
    // without attaching it anew.
    bool reset = true;
    String value = "■";
    Grid->OnOutCellText = [&](TObject* s, TStrColGrid* g, const TRect& rect, int c, int r, const String& caption,
                              String& text, bool& doReset) {
        EXPECT_EQ(s, Grid);
        EXPECT_EQ(g, Grid);
        EXPECT_EQ(caption, "");
        // The event comes for other cells too; leaving text and doReset alone lets those draw as
        // usual.
        if (c != 2 || r != 1)
            return;
        EXPECT_EQ(rect, Cell(2, 1));
        text = value;
        // With doReset true the canvas gets its font back before the text is drawn, and no red
        // appears. With false the colour stays in force for the text.
        Grid->Canvas()->Font().SetColor(clRed);
        doReset = reset;
    };
    const auto hasRed = [&] {
        const TRect r = Cell(2, 1);
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x)
                if (Pixel(x, y) == clRed)
                    return true;
        return false;
    };
    Paint();
    EXPECT_FALSE(hasRed());   // the change was undone
    EXPECT_FALSE(InkBox(*Grid->Canvas(), Cell(2, 1), paper).IsEmpty());
    reset = false;
    Paint();
    EXPECT_TRUE(hasRed());
    // An empty text from the handler wins over the cell's own and leaves the bare background.
    value = "";
    Paint();
    EXPECT_TRUE(InkBox(*Grid->Canvas(), Cell(2, 1), paper).IsEmpty());
}

TEST_F(ColumnGrid, DrawTextOneLineChangesOneLineOnly)
{
    Grid->SetCells(2, 2, "8\r8");
    std::vector<int> lines;
    Grid->OnDrawTextOneLine = [&](TObject*, TStrColGrid*, const TRect& band, int c, int r, int index, TGridDrawState,
                                  String& text, TAlignment& alignment, TTextLayout&, bool& innerLine) {
        // The event comes once for each line of a cell, so this cell gives index 0 and then 1,
        // with bands of 12 and 13 pixels.
        if (c != 2 || r != 2)
            return;
        lines.push_back(index);
        EXPECT_EQ(text, "8");
        EXPECT_EQ(band.Height(), index == 0 ? 12 : 13);
        if (index == 0)
            alignment = taLeftJustify;
        else
            innerLine = false;
    };
    Paint();
    EXPECT_EQ(lines, (std::vector<int>{0, 1}));
    const TRect r = Cell(2, 2);
    const TColor paper = ColorToRGB(Grid->Color());
    const TPoint size = TextSize(GridFont(), "8");
    EXPECT_EQ(TextOrigin(*Grid->Canvas(), Rect(r.Left, r.Top, r.Right, r.Top + 12), paper, GridFont(), "8").X, r.Left + 2);
    // The upper line moved to the left while this one kept the grid's alignment, so a change made
    // for one line does not carry over to the next. With the inner line turned off, pixel row 12
    // is background and may be part of the search.
    EXPECT_EQ(TextOrigin(*Grid->Canvas(), Rect(r.Left, r.Top + 12, r.Right, r.Bottom), paper, GridFont(), "8").X,
              r.Right - size.X - 2);
    EXPECT_NE(Pixel(r.Left + 1, r.Top + 12), clSilver);
}

TEST_F(ColumnGrid, BeforeDrawRunsOnceAtTheStartOfEachPaint)
{
    // Each cell adds the number of BeforeDraw calls seen so far. One call ahead of 15 cells gives
    // 15; a call in the middle would give less, a second one more.
    int before = 0, cellsAfterBefore = 0, cells = 0;
    Grid->BeforeDraw = [&](TObject* s) {
        EXPECT_EQ(s, Grid);
        EXPECT_EQ(cells, 0);
        ++before;
    };
    Grid->OnDrawCell = [&](TObject*, int, int, const TRect&, TGridDrawState) {
        ++cells;
        cellsAfterBefore += before;
    };
    Paint();
    EXPECT_EQ(before, 1);
    // Three columns by five rows, fixed cells included.
    EXPECT_EQ(cells, 15);
    EXPECT_EQ(cellsAfterBefore, 15);
}

TEST_F(ColumnGrid, AFontNameMissingFromTheTableStopsThePaintWithItsMessage)
{
    // Loading keeps the unknown name, which a run-time SetFontName would have cleared. The
    // parameter stands at its default cell (0, 0), so painting that cell has to resolve the name.
    Grid->BeginLoading();
    Grid->CellParams()->Add()->SetFontName("Nope");
    Grid->EndLoading();
    Paint();
    // A single box shows that the error ended the paint. The check is an ASSERT because the next
    // line reads the first box.
    ASSERT_EQ(Dialogs->Boxes.size(), 1u);
    EXPECT_EQ(Dialogs->Boxes[0].Text, UnknownFont);
}

// ---- painting: selection colours and the focus frame

TEST_F(ColumnGrid, WithoutFocusTheCurrentCellTakesTheSelectionColourOnlyWithFocusDraw)
{
    Grid->SetFocusCellColor(clYellow);
    // Cell (1, 1), the first one that is not fixed, is the current cell of a new grid.
    const TRect r = Cell(1, 1);
    Paint();
    EXPECT_EQ(Pixel(r.Left, r.Top), clYellow);
    Grid->SetFocusDraw(false);
    Paint();
    EXPECT_EQ(Pixel(r.Left, r.Top), ColorToRGB(Grid->Color()));
}

TEST_F(ColumnGrid, TheFocusedGridDotsItsCurrentCellAndColoursTheRestOfTheSelection)
{
    Grid->SetFocusCellColor(clYellow);
    FocusGrid();
    // Extends the selection from (1, 1) down to (1, 2) while the current cell stays (1, 1), so
    // there is a selected cell without the focus to compare with.
    QTest::keyClick(Grid->Widget(), Qt::Key_Down, Qt::ShiftModifier);
    TColor under = RGB(128, 128, 128);
    Grid->OnDrawCell = [&](TObject*, int c, int r, const TRect& rect, TGridDrawState state) {
        if (c == 1 && r == 1) {
            EXPECT_EQ(state, gdSelected | gdFocused);
            // Fills the cell with a known colour after its normal drawing, so that the dots drawn
            // later can be predicted.
            Grid->Canvas()->Brush().SetColor(under);
            Grid->Canvas()->FillRect(rect);
        }
    };
    // The dots invert what lies below them: (86, 52, 18) gives 255 minus each part, (169, 203,
    // 237). Over the middle gray the expected dot is white and not the nearly equal 127.
    for (auto [colour, dot] : {std::pair{RGB(128, 128, 128), clWhite}, std::pair{RGB(86, 52, 18), RGB(169, 203, 237)}}) {
        under = colour;
        Paint();
        const TRect r = Cell(1, 1);
        const int right1 = r.Right - 1, bottom1 = r.Bottom - 1;
        for (int x = r.Left; x <= right1; ++x) {
            // Dots fall on even distances from the left edge, at the top and the bottom alike.
            const TColor expected = (x - r.Left) % 2 == 0 ? dot : colour;
            EXPECT_EQ(Pixel(x, r.Top), expected) << x;
            EXPECT_EQ(Pixel(x, bottom1), expected) << x;
        }
        for (int y = r.Top + 1; y < bottom1; ++y) {
            // On the sides the dots fall on even distances from the top: 2, 4 and so on to 22 in
            // this 24-pixel row. The corners belong to the top and bottom edges and are left out
            // here.
            const TColor expected = (y - r.Top) % 2 == 0 && y <= r.Top + 2 * ((bottom1 - r.Top - 1) / 2) ? dot : colour;
            EXPECT_EQ(Pixel(r.Left, y), expected) << y;
            EXPECT_EQ(Pixel(right1, y), expected) << y;
        }
        EXPECT_EQ(Pixel(r.Left + 1, r.Top + 1), colour);
    }
    // The other selected cell has the selection colour, and the unselected neighbour keeps the
    // background.
    EXPECT_EQ(Pixel(Cell(1, 2).Left, Cell(1, 2).Top), clYellow);
    EXPECT_EQ(Pixel(Cell(2, 1).Left, Cell(2, 1).Top), ColorToRGB(Grid->Color()));
}

TEST_F(ColumnGrid, InAWindowThatIsNotActiveTheActiveControlDrawsNoFrameAndNoFocusColour)
{
    Grid->SetFocusCellColor(clYellow);
    FocusGrid();
    QTest::keyClick(Grid->Widget(), Qt::Key_Down, Qt::ShiftModifier);
    // Another program takes the activation: the grid's window is not active any more.
    QWindowSystemInterface::handleWindowActivated(nullptr);
    // The activation change is queued; flushing delivers it before the checks.
    QWindowSystemInterface::flushWindowSystemEvents();
    EXPECT_TRUE(Grid->Focused());   // still its window's active control
    // Focused tells which control is active in its window, HasInputFocus whether the keyboard
    // really goes to it. Colours and frame go by the second.
    EXPECT_FALSE(Grid->HasInputFocus());
    for (bool rowSelect : {false, true}) {
        Grid->SetOptions(rowSelect ? Grid->Options() | goRowSelect : Grid->Options() & ~goRowSelect);
        TGridDrawState current = 0;
        Grid->OnDrawCell = [&](TObject*, int c, int r, const TRect&, TGridDrawState state) {
            if (c == 1 && r == 1)
                current = state;
        };
        Paint();
        // The handler still gets gdFocused as in an active window, so a handler that draws by this
        // state sees no difference.
        EXPECT_EQ(current, gdSelected | gdFocused);
        // The current cell: its own colour all round, no dots; the rest of the selection
        // keeps the selection colour (FocusDraw).
        const TRect r = Cell(1, 1);
        // With cell selection the current cell shows its own background. With row selection it is
        // coloured like the rest of the row, and in both cases no dots interrupt the top edge.
        const TColor colour = ColorToRGB(Grid->Color());
        for (int x = r.Left; x < r.Right; ++x)
            EXPECT_EQ(Pixel(x, r.Top), rowSelect ? clYellow : colour) << x;
        if (!rowSelect) {
            EXPECT_EQ(Pixel(Cell(1, 2).Left, Cell(1, 2).Top), clYellow);
        }
    }
}

TEST_F(ColumnGrid, RowSelectDrawsOneDottedFrameAcrossTheCurrentRow)
{
    Grid->SetOptions(Grid->Options() | goRowSelect);
    FocusGrid();
    Grid->SetRow(3);
    const TColor grey = RGB(128, 128, 128);
    // Fills the current row with the middle gray, whose dots are white, so a dot and a gap are
    // easy to tell apart.
    Grid->OnDrawCell = [&](TObject*, int, int r, const TRect& rect, TGridDrawState) {
        if (r == 3) {
            Grid->Canvas()->Brush().SetColor(grey);
            Grid->Canvas()->FillRect(rect);
        }
    };
    Paint();
    const TRect first = Cell(1, 3), last = Cell(2, 3);
    // The probes lie 2 pixels in because dots stand on even distances. At an odd one a present
    // edge would also read gray.
    EXPECT_EQ(Pixel(first.Left, first.Top + 2), clWhite);        // left edge on the first column
    EXPECT_EQ(Pixel(first.Right - 1, first.Top + 2), grey);      // no edge between the columns
    EXPECT_EQ(Pixel(last.Left, last.Top + 2), grey);
    EXPECT_EQ(Pixel(last.Right - 1, last.Top + 2), clWhite);     // right edge on the last
    EXPECT_EQ(Pixel(first.Left + 2, first.Top), clWhite);        // top and bottom on both
    EXPECT_EQ(Pixel(last.Left + 2, last.Bottom - 1), clWhite);
}

TEST_F(ColumnGrid, DefaultDrawingHandsTheCellsBackToTheStringGrid)
{
    Grid->SetDefaultDrawing(true);
    Grid->SetCells(2, 1, "8");
    Paint();
    const TRect r = Cell(2, 1);
    // Left and top with 2 pixels of margin: the alignment and layout from SetUp do not count when
    // the string grid draws.
    EXPECT_EQ(TextOrigin(*Grid->Canvas(), r, ColorToRGB(Grid->Color()), GridFont(), "8"), (TPoint{r.Left + 2, r.Top + 2}));
    // The string grid's own edges on fixed cells: its shadow, not this grid's gray frame.
    EXPECT_EQ(Pixel(Cell(0, 1).Right - 1, Cell(0, 1).Bottom - 1), ColorToRGB(clBtnShadow));
}

// ---- focus tracking

TEST_F(ColumnGrid, ALoadedGridReportsARowChange)
{
    Load();
    Track();
    // Only the row changes, so no Col event is expected after the Cell event.
    Grid->SetRow(2);
    EXPECT_EQ(Log, (std::vector<String>{"Cell 1,1,1,2", "Row 1,2"}));
    EXPECT_EQ(Grid->LastRow(), 2);
}

TEST_F(ColumnGrid, ADiagonalMoveReportsCellThenColumnThenRow)
{
    Load();
    Track();
    // A click changes column and row in one move, so the cell is reported once and not once for
    // each direction.
    ClickCell(2, 2);
    EXPECT_EQ(Log, (std::vector<String>{"Cell 1,1,2,2", "Col 1,2", "Row 1,2"}));
}

TEST_F(ColumnGrid, ARangeParameterGetsExitThenEnterEventsBeforeTheGrid)
{
    TSCGCellParam* p = Grid->CellParams()->Add();
    p->SetCol(1);
    p->SetRow(1);
    // The range covers column 1, rows 1 to 4, and so both the old and the new cell. The same
    // parameter gets its exit events and then its enter events, without column events because the
    // column stays.
    p->SetColMax(1);
    p->SetRowMax(4);
    p->SetRangeEnabled(true);
    Load();
    Track(p);
    Grid->SetRow(2);
    EXPECT_EQ(Log, (std::vector<String>{"p.ExitCell 1,1,1,2", "p.ExitRow 1,2", "p.EnterCell 1,1,1,2", "p.EnterRow 1,2",
                                        "Cell 1,1,1,2", "Row 1,2"}));
}

TEST_F(ColumnGrid, AnOldAndANewParameterEachGetTheirOwnEvents)
{
    TSCGCellParam* from = Grid->FindCellParam(1, 1, true);
    TSCGCellParam* to = Grid->FindCellParam(2, 3, true);
    Load();
    Track(from, "from");
    // The other events of this parameter stay unset and leave no trace in the log. The full order
    // is the exits of the old parameter, the enters of the new one, then the grid's own events.
    to->OnEnterCol = [&](TObject* s, TStrColGrid*, int o, int n) {
        EXPECT_EQ(s, to);
        Log.push_back("to.EnterCol" + Nums({o, n}));
    };
    ClickCell(2, 3);
    EXPECT_EQ(Log, (std::vector<String>{"from.ExitCell 1,1,2,3", "from.ExitCol 1,2", "from.ExitRow 1,3", "to.EnterCol 1,2",
                                        "Cell 1,1,2,3", "Col 1,2", "Row 1,3"}));
}

TEST_F(ColumnGrid, AHandlerThatRaisesRefusesTheMoveAndTheRecordStays)
{
    TSCGCellParam* p = Grid->FindCellParam(1, 3, true);
    Load();
    Track(p);
    // Replaces the handler that Track attached, so it has to come after that call.
    p->OnEnterCell = [&](TObject*, TStrColGrid*, int, int, int, int) {
        Log.push_back("p.EnterCell");
        throw Exception("refused");
    };
    // The error does not leave SetRow; the move is simply refused. The old cell (1, 1) has no
    // parameter, so no exit event comes first, and the grid's own events are not reached.
    Grid->SetRow(3);
    EXPECT_EQ(Log, (std::vector<String>{"p.EnterCell"}));
    EXPECT_EQ(Grid->Row(), 1);
    EXPECT_EQ(Grid->LastRow(), 1);
    EXPECT_TRUE(Dialogs->Boxes.empty());   // refused silently
    Log.clear();
    // The next move is reported from (1, 1) and not from (1, 3), which shows that the refused cell
    // was not recorded.
    Grid->SetRow(2);
    EXPECT_EQ(Log, (std::vector<String>{"Cell 1,1,1,2", "Row 1,2"}));
}

TEST_F(ColumnGrid, TheQueryForTheCurrentCellFiresNothingButReappliesItsSettings)
{
    Grid->SetImeMode(TImeMode::imDisable);
    Load();
    Track();
    // Changes the control's input mode directly, past the grid's own setting, so that the test can
    // see the grid put it back.
    SetImeMode(Grid, TImeMode::imHira);
    // Setting the row it already has still runs the query for the cell. Nothing changed, so no
    // event fires, but the mode is applied again.
    Grid->SetRow(Grid->Row());
    EXPECT_TRUE(Log.empty());
    EXPECT_EQ(ImeModeOf(Grid), TImeMode::imDisable);
}

TEST_F(ColumnGrid, ACellWhoseParameterEnablesEditingCanBeEditedAndOnlyThere)
{
    const TGridOptions stored = Grid->Options();
    TSCGCellParam* p = Grid->FindCellParam(2, 2, true);
    p->SetOptions(stored | goEditing);
    p->SetOptionsEnabled(true);
    Load();
    FocusGrid();
    ClickCell(2, 2);
    // The base class holds the options in force for the current cell, while the grid's own Options
    // gives the stored setting. Saving or copying the grid must use the second, or one cell's
    // options would stick.
    EXPECT_EQ(Grid->TStringGrid::Options(), stored | goEditing);
    EXPECT_EQ(Grid->Options(), stored);
    QTest::keyClick(Grid->Widget(), Qt::Key_F2);
    ASSERT_TRUE(Grid->EditorMode());
    QTest::keyClicks(Grid->InplaceEditor()->Widget(), "5");
    EXPECT_EQ(Grid->Cells(2, 2), "5");
    // Leaving the cell puts the stored options back and closes the editor, so F2 has no effect on
    // (1, 1).
    ClickCell(1, 1);
    EXPECT_EQ(Grid->TStringGrid::Options(), stored);
    EXPECT_FALSE(Grid->EditorMode());
    QTest::keyClick(Grid->Widget(), Qt::Key_F2);
    EXPECT_FALSE(Grid->EditorMode());
}

TEST_F(ColumnGrid, AParameterWithoutImeModeEnabledLeavesTheGridsMode)
{
    Grid->SetImeMode(TImeMode::imHira);
    TSCGCellParam* p = Grid->FindCellParam(1, 2, true);
    // The mode is stored in the parameter but does not apply until its enabling flag is set.
    p->SetImeMode(TImeMode::imDisable);
    Load();
    Grid->SetRow(2);
    EXPECT_EQ(ImeModeOf(Grid), TImeMode::imHira);
    p->SetImeModeEnabled(true);
    // Setting the flag changes nothing by itself here; leaving the cell and coming back applies
    // the parameter's settings.
    Grid->SetRow(1);
    Grid->SetRow(2);
    EXPECT_EQ(ImeModeOf(Grid), TImeMode::imDisable);
}

TEST_F(ColumnGrid, AGridNeverLoadedReportsItsFirstMoveFromCellZero)
{
    Track();
    // The current cell was (1, 1), but the record still says (0, 0). The move is therefore also
    // reported as a column change from 0 to 1.
    Grid->SetRow(2);
    EXPECT_EQ(Log, (std::vector<String>{"Cell 0,0,1,2", "Col 0,1", "Row 0,2"}));
}

TEST_F(ColumnGrid, ACellRefusedByTheBaseIsStillReportedAndRecorded)
{
    Load();
    Track();
    // Refuses cell (1, 3) and allows the rest. The grid reports and records the move in spite of
    // this answer, so after a refusal LastRow is 3 while Row is still 1.
    Grid->OnSelectCell = [](TObject*, int c, int r, bool& can) { can = !(c == 1 && r == 3); };
    Grid->SetRow(3);
    EXPECT_EQ(Log, (std::vector<String>{"Cell 1,1,1,3", "Row 1,3"}));
    EXPECT_EQ(Grid->Row(), 1);
    EXPECT_EQ(Grid->LastRow(), 3);
}

TEST_F(ColumnGrid, TheEditorTakesTheFontOfTheCellsParameter)
{
    Grid->SetOptions(Grid->Options() | goEditing);
    TSCGCellFont* big = Grid->Fonts()->Add();
    big->SetName("Big");
    big->Font().SetHeight(20);
    TSCGCellParam* p = Grid->FindCellParam(2, 1, true);
    p->SetFontName("Big");
    Load();
    FocusGrid();
    // Opens the editor on (1, 1), which has no parameter, so it starts with the grid's font.
    QTest::keyClick(Grid->Widget(), Qt::Key_F2);
    ASSERT_NE(Grid->InplaceEditor(), nullptr);
    EXPECT_EQ(Grid->InplaceEditor()->Font().Height(), Grid->Font().Height());
    // The move to (2, 1) brings in that cell's parameter, and the editor takes its font of height
    // 20.
    Grid->SetCol(2);
    EXPECT_EQ(Grid->InplaceEditor()->Font().Height(), 20);
    // A name the table lost leaves the query with its error, before any handler.
    Grid->BeginLoading();
    Grid->FindCellParam(1, 2, true)->SetFontName("Nope");
    Grid->EndLoading();
    Track();
    try {
        // Goes to (2, 2), which has no parameter, and succeeds. The step to column 1 then meets
        // the lost name at (1, 2) and raises.
        Grid->SetRow(2);
        Grid->SetCol(1);
        FAIL() << "no error";
    } catch (const Exception& e) {
        // Unlike an error raised in a handler, this one reaches the caller of SetCol.
        EXPECT_EQ(e.Message(), UnknownFont);
    }
    EXPECT_EQ(Grid->Col(), 2);
    EXPECT_EQ(Grid->Row(), 2);
    // The log holds the first move alone, so the failed one stopped before its events.
    EXPECT_EQ(Log, (std::vector<String>{"Cell 2,1,2,2", "Row 1,2"}));
}
