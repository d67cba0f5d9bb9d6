// The canvas, brushes, pens and fonts, collections, and the string grid of the layer.
#include "platform/Exceptions.h"
#include "platform/Forms.h"
#include "platform/Grids.h"
#include "PaintProbe.h"
#include "TestSupport.h"

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QRegion>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// The ground that the canvas tests lay down first. No test draws with it afterwards, so a pixel
// that still reads Paper was not painted.
constexpr TColor Paper = RGB(10, 20, 30);

// Leaves the brush solid at Color when it returns, so a test that fills or writes next must set a
// brush of its own.
void Blank(TCanvas& Canvas, int Width, int Height, TColor Color = Paper)
{
    Canvas.SetSize(Width, Height);
    Canvas.Brush().SetColor(Color);
    Canvas.FillRect(Rect(0, 0, Width, Height));
}

// The x positions of the pixels of row Y that carry Color.
std::vector<int> RowPixels(TCanvas& Canvas, int Y, TColor Color)
{
    // The scan runs from left to right, so the list is ascending and can be compared with a
    // literal one. An empty list means that the row carries no such pixel.
    std::vector<int> xs;
    for (int x = 0; x < Canvas.Width(); ++x)
        if (Canvas.Pixels(x, Y) == Color)
            xs.push_back(x);
    return xs;
}
}

// ---------------------------------------------------------------------------------------
// Canvas

TEST(Canvas, FillRectLeavesTheRightAndBottomEdges)
{
    TCanvas canvas;
    Blank(canvas, 10, 10);
    canvas.Brush().SetColor(clRed);
    canvas.FillRect(Rect(2, 3, 5, 6));
    // Rect(2, 3, 5, 6) covers x 2 to 4 and y 3 to 5. The first two checks are its opposite
    // corners; the others lie one pixel beyond the right, bottom and left edges.
    EXPECT_EQ(canvas.Pixels(2, 3), clRed);
    EXPECT_EQ(canvas.Pixels(4, 5), clRed);
    EXPECT_EQ(canvas.Pixels(5, 5), Paper);
    EXPECT_EQ(canvas.Pixels(4, 6), Paper);
    EXPECT_EQ(canvas.Pixels(1, 3), Paper);
    // A clear brush paints nothing.
    canvas.Brush().SetStyle(TBrushStyle::bsClear);
    // The fill asks for the whole canvas, so the corner, still Paper from the first part, would
    // show any painting.
    canvas.FillRect(Rect(0, 0, 10, 10));
    EXPECT_EQ(canvas.Pixels(0, 0), Paper);
}

TEST(Canvas, LineToLeavesItsEndPointAndMovesThePen)
{
    TCanvas canvas;
    Blank(canvas, 10, 10);
    canvas.Pen().SetColor(clBlue);
    canvas.MoveTo(1, 1);
    canvas.LineTo(5, 1);
    EXPECT_EQ(RowPixels(canvas, 1, clBlue), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(canvas.PenPos(), (TPoint{5, 1}));
    canvas.LineTo(5, 4);   // goes on from the end point, which it now draws
    EXPECT_EQ(canvas.Pixels(5, 1), clBlue);
    EXPECT_EQ(canvas.Pixels(5, 3), clBlue);
    EXPECT_EQ(canvas.Pixels(5, 4), Paper);
    canvas.MoveTo(0, 6);
    // The slanting line covers (0,6), (1,7) and (2,8). Its end point (3,9) is left out, as on the
    // straight lines.
    canvas.LineTo(3, 9);
    EXPECT_EQ(canvas.Pixels(0, 6), clBlue);
    EXPECT_EQ(canvas.Pixels(2, 8), clBlue);
    EXPECT_EQ(canvas.Pixels(3, 9), Paper);
    // A clear pen only moves.
    canvas.Pen().SetStyle(TPenStyle::psClear);
    canvas.MoveTo(0, 9);
    // Row 9 held no blue before this, because the slanting line left out (3,9). An empty row
    // therefore proves that nothing was drawn, while the pen position still moves to the end.
    canvas.LineTo(9, 9);
    EXPECT_TRUE(RowPixels(canvas, 9, clBlue).empty());
    EXPECT_EQ(canvas.PenPos(), (TPoint{9, 9}));
}

TEST(Canvas, RectangleOutlinesWithThePenOrFillsOnePixelShortWithoutIt)
{
    TCanvas canvas;
    Blank(canvas, 12, 12);
    canvas.Brush().SetColor(clRed);
    canvas.Pen().SetColor(clBlue);
    // The right and bottom bounds are left out, so the figure spans 1 to 5. The pen takes the
    // border, pixels 1 and 5 of a middle row, and the brush the inside, 2 to 4.
    canvas.Rectangle(1, 1, 6, 6);
    EXPECT_EQ(RowPixels(canvas, 1, clBlue), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(RowPixels(canvas, 3, clBlue), (std::vector<int>{1, 5}));
    EXPECT_EQ(RowPixels(canvas, 3, clRed), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(canvas.Pixels(3, 6), Paper);

    canvas.Pen().SetStyle(TPenStyle::psClear);
    canvas.Brush().SetColor(clYellow);
    // The bounds 7 to 11 would span pixels 7 to 10 with a pen. Without one the last column and row
    // are dropped too, and the brush fills 7 to 9, including the left and top edges where an
    // outline would have been.
    canvas.Rectangle(7, 7, 11, 11);
    EXPECT_EQ(RowPixels(canvas, 7, clYellow), (std::vector<int>{7, 8, 9}));
    EXPECT_EQ(canvas.Pixels(9, 9), clYellow);
    EXPECT_EQ(canvas.Pixels(10, 9), Paper);
    EXPECT_EQ(canvas.Pixels(9, 10), Paper);
}

// A paint that asks for part of the picture: whatever is drawn, the pixels outside the
// clip stay as they were, those inside are painted, at one and two device pixels a
// logical one.
TEST(Canvas, AClipKeepsEveryKindOfDrawingInsideIt)
{
    for (const double ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        TCanvas canvas;
        canvas.SetSize(12, 12, ratio);
        canvas.Brush().SetColor(Paper);
        canvas.FillRect(Rect(0, 0, 12, 12));
        // Two separate squares, pixels 2 to 5 and 8 to 9 both ways. Clipping to their common
        // bounding box would let paint through between them, which the loop over all pixels would
        // catch.
        const QRegion clip = QRegion(2, 2, 4, 4) + QRegion(8, 8, 2, 2);
        canvas.SetClip(&clip);
        canvas.Brush().SetColor(clRed);
        // This fill stops at row 5 and reaches only the first square; the ellipse and the line
        // that follow reach only the second.
        canvas.FillRect(Rect(0, 0, 12, 6));
        canvas.Ellipse(6, 6, 12, 12);
        canvas.Pen().SetColor(clBlue);
        canvas.MoveTo(0, 9);
        canvas.LineTo(12, 9);
        canvas.SetPixel(0, 0, clBlue);
        canvas.Brush().SetStyle(TBrushStyle::bsClear);
        canvas.Font().SetColor(clBlue);
        canvas.TextOut(0, 0, "88");
        canvas.SetClip(nullptr);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x) {
                if (!clip.contains(QPoint(x, y))) {
                    EXPECT_EQ(canvas.Pixels(x, y), Paper) << x << "," << y;
                }
            }
        // The text may have run over this pixel as well as the red fill, so only a change from
        // Paper is asked for, not a certain colour.
        EXPECT_NE(canvas.Pixels(2, 2), Paper);
        EXPECT_EQ(canvas.Pixels(9, 9), clBlue);   // the line, inside the ellipse's clipped part
        // The clip's last logical pixel whole, in device pixels too.
        const int last = static_cast<int>(6 * ratio) - 1;
        // Logical pixel 5 is the last one in the first square. At ratio 1 this compares device
        // pixels 5 and 6; at ratio 2 it compares 11 and 12, so a clip that covered only the first
        // half of logical pixel 5 would leave both the same and fail.
        EXPECT_NE(canvas.Image()->pixel(last, last), canvas.Image()->pixel(last + 1, last + 1));
        // Lifted: the whole canvas again.
        canvas.Brush().SetStyle(TBrushStyle::bsSolid);
        // The brush was last coloured red before it was made clear. Setting the style back to
        // solid brings that colour back without another SetColor.
        canvas.FillRect(Rect(0, 0, 12, 12));
        EXPECT_EQ(canvas.Pixels(0, 11), clRed);
    }
}

TEST(Canvas, PixelsReadBackWhatWasWrittenAndNothingOutside)
{
    TCanvas canvas;
    Blank(canvas, 4, 4);
    canvas.SetPixel(2, 1, RGB(86, 52, 18));
    // The three components differ, so a mix-up of the channels on writing or reading would show.
    EXPECT_EQ(canvas.Pixels(2, 1), RGB(86, 52, 18));
    // Valid x positions here are 0 to 3. One step beyond either side reads as -1, which is no
    // colour that RGB gives.
    EXPECT_EQ(canvas.Pixels(-1, 0), -1);
    EXPECT_EQ(canvas.Pixels(4, 0), -1);
    canvas.SetPixel(9, 9, clRed);   // ignored
    // System colours are taken from the palette.
    canvas.Brush().SetColor(clBtnFace);
    canvas.FillRect(Rect(0, 0, 1, 1));
    const QColor face = QApplication::palette().color(QPalette::Active, QPalette::Button);
    // The comparison uses the palette's red, green and blue, since a pixel holds the resolved
    // colour and not the system colour's constant.
    EXPECT_EQ(canvas.Pixels(0, 0), RGB(face.red(), face.green(), face.blue()));
}

TEST(Canvas, TextIsMeasuredAsItIsDrawn)
{
    TCanvas canvas;
    Blank(canvas, 120, 40);
    canvas.Brush().SetStyle(TBrushStyle::bsClear);
    canvas.Font().SetColor(clBlack);
    const String text = "枚数8";
    canvas.TextOut(5, 6, text);
    const TRect ink = InkBox(canvas, Rect(0, 0, 120, 40), Paper);
    ASSERT_FALSE(ink.IsEmpty());
    // The bounds are one-sided, because glyphs may leave some space inside their measured box; the
    // exact ink position depends on the font.
    EXPECT_GE(ink.Left, 5);
    EXPECT_GE(ink.Top, 6);
    EXPECT_LE(ink.Right, 5 + canvas.TextWidth(text));
    EXPECT_LE(ink.Bottom, 6 + canvas.TextHeight(text));
    EXPECT_GT(canvas.TextWidth("88"), canvas.TextWidth("8"));
    // Height belongs to the font and not to the characters, so digits and Japanese text line up.
    EXPECT_EQ(canvas.TextHeight("8"), canvas.TextHeight("枚"));
}

TEST(Canvas, TextRectIsClippedAndLeavesTheBackgroundUnderAClearBrush)
{
    TCanvas canvas;
    Blank(canvas, 100, 30);
    canvas.Font().SetColor(clBlack);
    canvas.Brush().SetStyle(TBrushStyle::bsClear);
    // Six wide letters need more than 12 pixels, so an unclipped drawing would leave ink to the
    // right of the rectangle.
    canvas.TextRect(Rect(0, 0, 12, 30), 0, 0, "WWWWWW");
    EXPECT_FALSE(InkBox(canvas, Rect(0, 0, 12, 30), Paper).IsEmpty());
    EXPECT_TRUE(InkBox(canvas, Rect(12, 0, 100, 30), Paper).IsEmpty());
    EXPECT_EQ(canvas.Pixels(1, 29), Paper);

    // A solid brush fills the rectangle first.
    canvas.Brush().SetColor(clRed);
    canvas.TextRect(Rect(50, 0, 100, 30), 50, 0, "W");
    EXPECT_EQ(canvas.Pixels(99, 29), clRed);
    EXPECT_EQ(canvas.Pixels(49, 29), Paper);
}

// ---------------------------------------------------------------------------------------
// Brushes, pens, fonts and collections

TEST(Graphics, ChangesAreReportedAndAColourMakesAClearBrushSolid)
{
    TBrush brush;
    TPen pen;
    TFont font;
    int brushChanges = 0, penChanges = 0, fontChanges = 0;
    brush.OnChange = [&] { ++brushChanges; };
    pen.OnChange = [&] { ++penChanges; };
    font.OnChange = [&] { ++fontChanges; };
    brush.SetStyle(TBrushStyle::bsClear);
    // This call changes both colour and style but is reported once, which makes two reports
    // together with the SetStyle before it.
    brush.SetColor(clRed);
    EXPECT_EQ(brush.Style(), TBrushStyle::bsSolid);
    EXPECT_EQ(brushChanges, 2);
    pen.SetWidth(3);
    pen.SetStyle(TPenStyle::psClear);
    pen.SetWidth(3);   // no change
    EXPECT_EQ(penChanges, 2);
    font.SetHeight(16);
    // Height is in pixels and size in points, at 96 pixels to 72 points: 16 * 72 / 96 = 12, and
    // the other way 9 * 96 / 72 = 12.
    EXPECT_EQ(font.Size(), 12);
    font.SetSize(9);
    EXPECT_EQ(font.Height(), 12);
    EXPECT_EQ(fontChanges, 2);
}

namespace {
// A bare item without data or copying of its own, enough to set off change reports and to be
// refused by Assign.
class TTestItem : public TCollectionItem {
    KVR_CLASS_INFO
public:
    using TCollectionItem::TCollectionItem;
    void Touch() { Changed(false); }
};

TClass TTestItem::StaticClass()
{
    // Static inside the function, so every call returns the same address and the class info
    // outlives the items that refer to it.
    static const TClassInfo info{"TTestItem", TCollectionItem::StaticClass(), {}, {}, {}};
    return &info;
}
}

TEST(Collections, ChangesReachUpdateOutsideAnUpdateBracketAndForeignAssignmentRaises)
{
    TCollection list([](TCollection* c) { return new TTestItem(c); });
    std::vector<TCollectionItem*> updates;
    list.OnUpdate = [&](TCollectionItem* item) { updates.push_back(item); };
    auto* item = static_cast<TTestItem*>(list.Add());
    item->Touch();
    // Add reports nullptr, meaning the collection as a whole, while a change to one item reports
    // that item.
    EXPECT_EQ(updates, (std::vector<TCollectionItem*>{nullptr, item}));
    list.BeginUpdate();
    item->Touch();
    EXPECT_EQ(updates.size(), 2u);
    list.EndUpdate();
    // The change held back inside the bracket arrives as one report when the bracket closes.
    EXPECT_EQ(updates.size(), 3u);
    EXPECT_EQ(item->DisplayName(), "TTestItem");

    TTestItem other(nullptr);
    try {
        // TTestItem defines no assignment, so even an item of the same class is refused.
        item->Assign(&other);
        FAIL() << "no error";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "TTestItem を TTestItem に代入できません");
    }
}

// ---------------------------------------------------------------------------------------
// The string grid on a window

namespace {
struct TDrawn {
    int Col, Row;
    TRect Rect;
    TGridDrawState State;
};

// Notes each cell before handing it to the normal drawing, so the pixels stay real and can be
// checked as well. Every paint adds to the list, so a test clears it before the paint it wants to
// count.
class TRecordingGrid : public TStringGrid {
public:
    using TStringGrid::TStringGrid;
    std::vector<TDrawn> Drawn;

protected:
    void DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) override
    {
        Drawn.push_back({ACol, ARow, ARect, AState});
        TStringGrid::DrawCell(ACol, ARow, ARect, AState);
    }
};
}

class StringGrid : public ::testing::Test {
protected:
    // The form is shown before the grid takes the focus, and the pending events are run so that
    // the tests start from a settled window. The grid is created with the form as its owner, so
    // TearDown frees only the form.
    void SetUp() override
    {
        Form = new TForm(Application);
        Form->SetClientSize(400, 300);
        Grid = new TRecordingGrid(Form);
        Grid->SetParent(Form);
        Grid->SetBounds(10, 10, 300, 200);
        Form->Show();
        Grid->SetFocus();
        QApplication::processEvents();
    }

    void TearDown() override { Form->Free(); }

    // A click at the middle of a cell, as the mouse gives it (widget coordinates).
    void ClickCell(int ACol, int ARow, Qt::KeyboardModifiers Modifiers = {})
    {
        // CellRect counts from inside the border while mouse positions count from the widget's
        // corner, hence the border width added both ways.
        const TRect r = Grid->CellRect(ACol, ARow);
        const QPoint at((r.Left + r.Right) / 2 + TStringGrid::BorderWidth, (r.Top + r.Bottom) / 2 + TStringGrid::BorderWidth);
        QTest::mouseClick(Grid->Widget(), Qt::LeftButton, Modifiers, at);
    }

    void Key(Qt::Key Key, Qt::KeyboardModifiers Modifiers = {}) { QTest::keyClick(Grid->Widget(), Key, Modifiers); }

    TForm* Form = nullptr;
    TRecordingGrid* Grid = nullptr;
    TDialogScript Dialogs;
};

TEST_F(StringGrid, CellsLieBetweenTheGridLinesAndPointsFindTheirCell)
{
    EXPECT_EQ(Grid->ClientWidth(), 300 - 2 * TStringGrid::BorderWidth);
    EXPECT_EQ(Grid->CellRect(0, 0), Rect(0, 0, 64, 24));
    Grid->SetColWidths(0, 50);
    Grid->SetRowHeights(1, 30);
    // Column 0 is 50 wide plus a line of 1, so column 1 runs from 51 to 51 + 64 = 115. Row 0 is 24
    // plus 1, so row 1 runs from 25 to 25 + 30 = 55, and row 2 starts after its line at 56.
    EXPECT_EQ(Grid->CellRect(1, 1), Rect(51, 25, 115, 55));
    EXPECT_EQ(Grid->CellRect(1, 2), Rect(51, 56, 115, 80));
    int c, r;
    ASSERT_TRUE(Grid->MouseToCell(115, 55, c, r));   // the lines right and below belong to the cell
    EXPECT_EQ(c, 1);
    EXPECT_EQ(r, 1);
    EXPECT_FALSE(Grid->MouseToCell(5, 180, c, r));   // below the last row
    // Without data lines, data columns close up; the fixed line stays.
    Grid->SetOptions(goFixedVertLine | goFixedHorzLine);
    // Column 2 now starts at 115, where column 1 ends, instead of 116. Row 1 still starts at 25,
    // because the line under the fixed row remains.
    EXPECT_EQ(Grid->CellRect(2, 1), Rect(115, 25, 179, 55));
    EXPECT_THROW(Grid->SetFixedCols(5), EInvalidGridOperation);
}

TEST_F(StringGrid, PaintDrawsEveryCellInViewOnceWithItsState)
{
    Grid->SetColCount(3);
    Grid->SetRowCount(3);
    // The two keys stretch the selection from cell (1,1) to (2,2), which is every data cell of a
    // grid of three by three.
    Key(Qt::Key_Down, Qt::ShiftModifier);
    Key(Qt::Key_Right, Qt::ShiftModifier);
    // Drops what earlier paints recorded, such as the one on showing the form.
    Grid->Drawn.clear();
    PaintGrid(Grid);
    ASSERT_EQ(Grid->Drawn.size(), 9u);
    // Fixed cells carry gdFixed alone. All four data cells are selected, and only (1,1), where the
    // range began, is also the focused one.
    for (const TDrawn& d : Grid->Drawn) {
        TGridDrawState expected = 0;
        if (d.Col == 0 || d.Row == 0)
            expected = gdFixed;
        else
            expected = gdSelected | (d.Col == 1 && d.Row == 1 ? TGridDrawState(gdFocused) : 0u);
        EXPECT_EQ(d.State, expected) << d.Col << "," << d.Row;
        EXPECT_EQ(d.Rect, Grid->CellRect(d.Col, d.Row));
    }
    // The default drawing writes the text two pixels in and frames the current cell.
    Grid->SetCells(2, 2, "8");
    PaintGrid(Grid);
    const TRect cell = Grid->CellRect(2, 2);
    const TColor highlight = ColorToRGB(clHighlight);
    TFont font;
    font.Assign(Grid->Font());
    font.SetColor(clHighlightText);
    // Cell (2,2) lies in the selection, so the text is looked for in the highlight text colour on
    // the highlight ground.
    EXPECT_EQ(TextOrigin(*Grid->Canvas(), cell, highlight, font, "8"), (TPoint{cell.Left + 2, cell.Top + 2}));
}

TEST_F(StringGrid, ClicksAndKeysMoveOnlyWhereSelectCellAgrees)
{
    std::vector<std::pair<int, int>> asked;
    // Logs every question, refused ones included, and turns down only cell (2,2).
    Grid->OnSelectCell = [&](TObject*, int c, int r, bool& can) {
        asked.push_back({c, r});
        can = !(c == 2 && r == 2);
    };
    ClickCell(2, 1);
    EXPECT_EQ(Grid->Col(), 2);
    EXPECT_EQ(Grid->Row(), 1);
    Key(Qt::Key_Down);
    EXPECT_EQ(Grid->Row(), 1);   // refused
    Key(Qt::Key_End);
    EXPECT_EQ(Grid->Col(), 4);
    Key(Qt::Key_Home, Qt::ControlModifier);
    Grid->SetRow(3);
    EXPECT_EQ(Grid->Row(), 3);
    ClickCell(0, 2);   // fixed cells are not chosen
    // Down asks for (2,2) and is refused, so End starts from row 1 and asks for (4,1). Control
    // with Home asks for (4,1) again although the grid is already there, SetRow asks for (4,3),
    // and the click on the fixed column asks nothing.
    EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{2, 1}, {2, 2}, {4, 1}, {4, 1}, {4, 3}}));
    EXPECT_THROW(Grid->SetCol(9), EInvalidGridOperation);
}

TEST_F(StringGrid, ShiftAndDraggingSpanARangeAroundTheCurrentCell)
{
    Key(Qt::Key_Down, Qt::ShiftModifier);
    Key(Qt::Key_Right, Qt::ShiftModifier);
    // The rectangle holds left, top, right and bottom cells, the last two included.
    EXPECT_EQ(Grid->Selection(), (TGridRect{1, 1, 2, 2}));
    EXPECT_EQ(Grid->Col(), 1);
    ClickCell(3, 3, Qt::ShiftModifier);
    EXPECT_EQ(Grid->Selection(), (TGridRect{1, 1, 3, 3}));
    // The row above is fixed, so the current cell stays at (1,1) and only the range collapses.
    Key(Qt::Key_Up);
    EXPECT_EQ(Grid->Selection(), (TGridRect{1, 1, 1, 1}));   // a plain move drops the range
    // Row selection widens the current row to the last column, 4, without any move.
    Grid->SetOptions(goRowSelect);
    EXPECT_EQ(Grid->Selection(), (TGridRect{1, 1, 4, 1}));
}

TEST_F(StringGrid, TheEditorWritesTheCellAndEscapeGivesTheOldTextBack)
{
    Grid->SetCells(1, 1, "old");
    Key(Qt::Key_F2);
    EXPECT_FALSE(Grid->EditorMode());   // no editing without goEditing
    Grid->SetOptions(Grid->Options() | goEditing);
    Key(Qt::Key_F2);
    ASSERT_TRUE(Grid->EditorMode());
    TInplaceEdit* editor = Grid->InplaceEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->Widget()->isVisible());
    const TRect cell = Grid->CellRect(1, 1);
    EXPECT_EQ(editor->Left(), cell.Left + TStringGrid::BorderWidth);
    EXPECT_EQ(editor->Width(), cell.Width());
    // The typed text replaces "old" instead of joining it, and it reaches the cell while the
    // editor is still open.
    QTest::keyClicks(editor->Widget(), "42");
    EXPECT_EQ(Grid->Cells(1, 1), "42");
    QTest::keyClick(editor->Widget(), Qt::Key_Escape);
    EXPECT_EQ(Grid->Cells(1, 1), "old");
    EXPECT_FALSE(Grid->EditorMode());
    EXPECT_FALSE(editor->Widget()->isVisible());

    // Typing on the grid starts the editor with the character typed.
    QTest::keyClicks(Grid->Widget(), "7");
    EXPECT_TRUE(Grid->EditorMode());
    EXPECT_EQ(Grid->Cells(1, 1), "7");
    QTest::keyClick(editor->Widget(), Qt::Key_Down);   // leaves the editor for the next row
    EXPECT_EQ(Grid->Row(), 2);
    EXPECT_FALSE(Grid->EditorMode());
    // The editor is hidden on closing and used again, so the pointer taken at the first opening
    // still holds.
    EXPECT_EQ(Grid->InplaceEditor(), editor);   // made once
}
