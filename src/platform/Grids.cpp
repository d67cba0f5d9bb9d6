/*
 * Implements a scrolling grid of text cells with fixed rows and columns, a selection and one
 * in-place editor that is reused for each cell. Keys and mouse clicks end in MoveCurrent, which
 * asks OnSelectCell, scrolls the cell into view, opens or closes the editor and raises Click.
 * Painting runs from the widget's paintEvent through PaintWidget and Paint into the canvas image,
 * which is then copied inside the frame. Geometry is worked out in client coordinates, which start
 * inside the border: mouse handlers subtract BorderWidth and PlaceEditor adds it back. Typed text
 * is written to the cell at each edit, so Escape restores it from FEditOriginal.
 */
#include "platform/Grids.h"

#include "QtBridge.h"
#include "platform/Accessibility.h"
#include "platform/Texts.h"

#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QWidget>

#include <algorithm>


// ---------------------------------------------------------------------------------------
// The widget: a sunken frame around the canvas's image.

class TGridWidget : public QWidget {
public:
    explicit TGridWidget(TStringGrid* Grid) : FGrid(Grid)
    {
        // Tells Qt not to clear the background first, so paintEvent has to cover the whole widget:
        // the frame, then the image inside it.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Brings the canvas up to date before its image is copied below.
        FGrid->PaintWidget();
        QPainter p(this);
        const int w = width(), h = height();
        // Lines along the pixel grid, filled as rectangles: on a scaling screen each
        // covers whole device pixels (a scaled pen would straddle two).
        const auto line = [&](TColor c, int x1, int y1, int x2, int y2) {
            // Both corner points belong to the QRect, so a line from 0 to w - 1 is w pixels long
            // and one pixel thick.
            p.fillRect(QRect(QPoint(x1, y1), QPoint(x2, y2)), ToQColor(c));
        };
        // Later lines win where they cross: the highlight drawn after the shadow takes the top
        // right and bottom left corners. Changing the order changes the bevel.
        if (FGrid->Ctl3D()) {
            line(clBtnShadow, 0, 0, w - 1, 0);
            line(clBtnShadow, 0, 0, 0, h - 1);
            line(clBtnHighlight, 0, h - 1, w - 1, h - 1);
            line(clBtnHighlight, w - 1, 0, w - 1, h - 1);
            line(cl3DDkShadow, 1, 1, w - 2, 1);
            line(cl3DDkShadow, 1, 1, 1, h - 2);
            line(cl3DLight, 1, h - 2, w - 2, h - 2);
            line(cl3DLight, w - 2, 1, w - 2, h - 2);
        } else {
            // The flat frame is two rings: black at the edge (inset 0), then the grid's own colour
            // (inset 1).
            for (const auto& [c, k] : {std::pair{clBlack, 0}, std::pair{FGrid->Color(), 1}}) {
                line(c, k, k, w - 1 - k, k);
                line(c, k, h - 1 - k, w - 1 - k, h - 1 - k);
                line(c, k, k, k, h - 1 - k);
                line(c, w - 1 - k, k, w - 1 - k, h - 1 - k);
            }
        }
        if (const QImage* image = FGrid->Canvas()->Image())
            p.drawImage(TStringGrid::BorderWidth, TStringGrid::BorderWidth, *image);
    }

private:
    TStringGrid* FGrid;
};

// ---------------------------------------------------------------------------------------
// TInplaceEdit

TClass TInplaceEdit::StaticClass()
{
    // The slot where TStringGrid's entry has its factory is empty here: an editor needs its grid
    // and comes from CreateEditor.
    static const TClassInfo info{"TInplaceEdit", TWinControl::StaticClass(), {}, {}, {}};
    return &info;
}

TInplaceEdit::TInplaceEdit(TStringGrid* AGrid) : TWinControl(AGrid), FGrid(AGrid)
{
    auto* edit = new QLineEdit;
    edit->setFrame(false);
    SetWidget(edit);
    // Hidden before it gets its parent, so it joins the grid unseen until ShowEditor.
    SetVisible(false);
    SetParent(AGrid);
    // Qt sends textEdited for the user's edits but not for setText, so text set from code does not
    // come back through here. The line edit is also the context object, which ends the connection
    // when it is destroyed.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [this](const QString& text) {
        CallGuarded([&] { FGrid->SetEditText(FGrid->Col(), FGrid->Row(), StdStr(text)); });
    });
}

// The casts in this class rely on the constructor having installed a QLineEdit as the widget.
String TInplaceEdit::GetText() const { return StdStr(static_cast<QLineEdit*>(Widget())->text()); }

// What the player typed, as it is.
void TInplaceEdit::SetText(const TPhrase& Value) { static_cast<QLineEdit*>(Widget())->setText(QStr(Value.Japanese())); }

// Calls the TComponent version directly and so passes over TWinControl's handling.
void TInplaceEdit::LanguageChanged() { TComponent::LanguageChanged(); }

void TInplaceEdit::SelectAll() { static_cast<QLineEdit*>(Widget())->selectAll(); }

void TInplaceEdit::KeyDown(uint16_t& Key, TShiftState Shift)
{
    // Runs first; a Key cleared to 0 there matches no case below.
    TWinControl::KeyDown(Key, Shift);
    switch (Key) {
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
        // Row and page keys move the grid's current cell even while the editor has the focus. Left
        // and right are not forwarded, so they still move the text cursor. Zero marks the key as
        // used.
        FGrid->KeyDown(Key, Shift);
        Key = 0;
        break;
    case VK_TAB:
        // Without goTabs the key is left as it is and the grid does not see it from here.
        if (FGrid->FOptions & goTabs) {
            FGrid->KeyDown(Key, Shift);
            Key = 0;
        }
        break;
    case VK_ESCAPE:
        // The cell already holds the typed text, and setText does not raise textEdited, so editor
        // and cell are each put back. The fall-through then ends the edit as Return does.
        SetText(FGrid->FEditOriginal);
        FGrid->SetEditText(FGrid->Col(), FGrid->Row(), FGrid->FEditOriginal);
        [[fallthrough]];
    case VK_RETURN:
        // An editor that must stay open cannot be closed, so its text is selected instead, ready
        // to be typed over.
        if (FGrid->FOptions & goAlwaysShowEditor)
            SelectAll();
        else
            FGrid->HideEditor();
        Key = 0;
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------------------
// TStringGrid

TClass TStringGrid::StaticClass()
{
    using G = TStringGrid;
    // Ties each event's name to its member; an event added to the class needs a line here to be
    // found by name through this table.
    static const TClassInfo info{"TStringGrid", TWinControl::StaticClass(),
                                 [](TComponent* o) { return new TStringGrid(o); },
                                 {PublishedEvent<G>("OnClick", &G::OnClick),
                                  PublishedEvent<G>("OnDblClick", &G::OnDblClick),
                                  PublishedEvent<G>("OnDrawCell", &G::OnDrawCell),
                                  PublishedEvent<G>("OnEnter", &G::OnEnter),
                                  PublishedEvent<G>("OnExit", &G::OnExit),
                                  PublishedEvent<G>("OnKeyDown", &G::OnKeyDown),
                                  PublishedEvent<G>("OnKeyPress", &G::OnKeyPress),
                                  PublishedEvent<G>("OnKeyUp", &G::OnKeyUp),
                                  PublishedEvent<G>("OnMouseDown", &G::OnMouseDown),
                                  PublishedEvent<G>("OnMouseMove", &G::OnMouseMove),
                                  PublishedEvent<G>("OnMouseUp", &G::OnMouseUp),
                                  PublishedEvent<G>("OnSelectCell", &G::OnSelectCell)},
                                 {}};
    return &info;
}

TStringGrid::TStringGrid(TComponent* AOwner) : TWinControl(AOwner)
{
    InstallAccessibility();
    SetWidget(new TGridWidget(this));
    SetTabStop(true);
    SetColor(clWindow);
    // Widths, heights and cells must keep matching sizes: one width per column, one height per row
    // and, in each row, one cell per column. They are filled before SetBounds gives the grid its
    // size.
    FColWidths.assign(5, FDefaultColWidth);
    FRowHeights.assign(5, FDefaultRowHeight);
    FCells.assign(5, std::vector<TPhrase>(5));
    SetBounds(0, 0, 320, 120);
}

TStringGrid::~TStringGrid()
{
    // Both calls are made here, while the grid's own members still exist; they are gone by the
    // time the base destructors run.
    Destroying();
    NotifyDestruction();
}

// Gives 0 rather than a negative size when the control is narrower than its two borders.
int TStringGrid::ClientWidth() const { return std::max(Width() - 2 * BorderWidth, 0); }
int TStringGrid::ClientHeight() const { return std::max(Height() - 2 * BorderWidth, 0); }

// ---- dimensions

void TStringGrid::SetColCount(int Value)
{
    Value = std::max(Value, 1);
    // At least one column must be left to scroll, so the fixed count gives way: going from 5
    // columns with 2 fixed to 2 columns leaves 1 fixed. SetFixedCols throws in the same situation.
    if (FFixedCols >= Value)
        FFixedCols = Value - 1;
    FColWidths.resize(static_cast<size_t>(Value), FDefaultColWidth);
    // Each row follows the new width. Cells cut off lose their text; added ones start empty.
    for (auto& row : FCells)
        row.resize(static_cast<size_t>(Value));
    ClampCurrent();
    Invalidate();
}

void TStringGrid::SetRowCount(int Value)
{
    Value = std::max(Value, 1);
    if (FFixedRows >= Value)
        FFixedRows = Value - 1;
    FRowHeights.resize(static_cast<size_t>(Value), FDefaultRowHeight);
    // New rows are built as wide as the present column count, so that a column index that passes
    // CheckCell is valid in each row.
    FCells.resize(static_cast<size_t>(Value), std::vector<TPhrase>(static_cast<size_t>(ColCount())));
    ClampCurrent();
    Invalidate();
}

void TStringGrid::SetFixedCols(int Value)
{
    // The fixed count must stay below the column count, or ClampCurrent would call std::clamp with
    // its bounds reversed, which is undefined.
    if (Value < 0 || Value >= ColCount())
        throw EInvalidGridOperation(Texts::Ja("固定列の数が多すぎます"));
    FFixedCols = Value;
    ClampCurrent();
    Invalidate();
}

void TStringGrid::SetFixedRows(int Value)
{
    if (Value < 0 || Value >= RowCount())
        throw EInvalidGridOperation(Texts::Ja("固定行の数が多すぎます"));
    FFixedRows = Value;
    ClampCurrent();
    Invalidate();
}

// Pulls the current cell, the anchor and the scroll position back into the scrolling area after
// the dimensions change. It does so silently: OnSelectCell is not asked and Click is not raised.
// Needs the fixed counts to be below the totals.
void TStringGrid::ClampCurrent()
{
    const auto clampCol = [this](int c) { return std::clamp(c, FFixedCols, ColCount() - 1); };
    const auto clampRow = [this](int r) { return std::clamp(r, FFixedRows, RowCount() - 1); };
    FCol = clampCol(FCol);
    FRow = clampRow(FRow);
    FAnchorCol = clampCol(FAnchorCol);
    FAnchorRow = clampRow(FAnchorRow);
    FLeftCol = clampCol(FLeftCol);
    FTopRow = clampRow(FTopRow);
}

void TStringGrid::SetDefaultColWidth(int Value)
{
    FDefaultColWidth = Value;
    // Overwrites widths set one by one as well, so individual widths have to be set after the
    // default.
    std::fill(FColWidths.begin(), FColWidths.end(), Value);
    Invalidate();
}

void TStringGrid::SetDefaultRowHeight(int Value)
{
    FDefaultRowHeight = Value;
    std::fill(FRowHeights.begin(), FRowHeights.end(), Value);
    Invalidate();
}

int TStringGrid::ColWidths(int ACol) const
{
    if (ACol < 0 || ACol >= ColCount())
        throw EInvalidGridOperation(Texts::Ja("グリッドのインデックスが範囲を超えています"));
    return FColWidths[static_cast<size_t>(ACol)];
}

void TStringGrid::SetColWidths(int ACol, int Value)
{
    if (ACol < 0 || ACol >= ColCount())
        throw EInvalidGridOperation(Texts::Ja("グリッドのインデックスが範囲を超えています"));
    // A width of 0 hides the column: its CellRect is empty and Paint skips it.
    FColWidths[static_cast<size_t>(ACol)] = std::max(Value, 0);
    // A new width may resize the current cell or shift it sideways, so an open editor has to
    // follow.
    if (FEditor && FEditor->Visible())
        PlaceEditor();
    Invalidate();
}

int TStringGrid::RowHeights(int ARow) const
{
    if (ARow < 0 || ARow >= RowCount())
        throw EInvalidGridOperation(Texts::Ja("グリッドのインデックスが範囲を超えています"));
    return FRowHeights[static_cast<size_t>(ARow)];
}

void TStringGrid::SetRowHeights(int ARow, int Value)
{
    if (ARow < 0 || ARow >= RowCount())
        throw EInvalidGridOperation(Texts::Ja("グリッドのインデックスが範囲を超えています"));
    FRowHeights[static_cast<size_t>(ARow)] = std::max(Value, 0);
    if (FEditor && FEditor->Visible())
        PlaceEditor();
    Invalidate();
}

void TStringGrid::SetGridLineWidth(int Value)
{
    FGridLineWidth = std::max(Value, 0);
    Invalidate();
}

// Guards writes and moves by throwing. Cells and ShownCells answer an index out of range with
// empty text instead.
void TStringGrid::CheckCell(int ACol, int ARow) const
{
    if (ACol < 0 || ACol >= ColCount() || ARow < 0 || ARow >= RowCount())
        throw EInvalidGridOperation(Texts::Ja("グリッドのインデックスが範囲を超えています"));
}

String TStringGrid::Cells(int ACol, int ARow) const
{
    if (ACol < 0 || ACol >= ColCount() || ARow < 0 || ARow >= RowCount())
        return {};
    // Converts the stored phrase to its plain text, which is what the editor works on; DrawCell
    // draws ShownCells instead.
    return FCells[static_cast<size_t>(ARow)][static_cast<size_t>(ACol)];
}

String TStringGrid::ShownCells(int ACol, int ARow) const
{
    if (ACol < 0 || ACol >= ColCount() || ARow < 0 || ARow >= RowCount())
        return {};
    return FCells[static_cast<size_t>(ARow)][static_cast<size_t>(ACol)].Shown();
}

void TStringGrid::LanguageChanged()
{
    // Nothing in the cells needs updating: DrawCell asks for the shown text at each paint, so a
    // repaint is enough.
    TWinControl::LanguageChanged();
    Invalidate();
}

// Text typed into the editor arrives here too, by way of SetEditText, so each edit repaints and
// announces the cell.
void TStringGrid::SetCells(int ACol, int ARow, const TPhrase& Value)
{
    CheckCell(ACol, ARow);
    FCells[static_cast<size_t>(ARow)][static_cast<size_t>(ACol)] = Value;
    Invalidate();
    AnnounceGridCell(this, ACol, ARow, false);
}

// ---- options and colours

void TStringGrid::SetOptions(TGridOptions Value)
{
    // Row selection rules out a permanent editor. The bit is dropped before the comparison, so
    // asking again for the same mix counts as no change.
    if (Value & goRowSelect)
        Value &= static_cast<TGridOptions>(~goAlwaysShowEditor);
    if (Value == FOptions)
        return;
    FOptions = Value;
    // An editor left open would go on writing to the cell after editing is turned off.
    if (!(FOptions & goEditing))
        HideEditor();
    Invalidate();
}

void TStringGrid::SetFixedColor(TColor Value)
{
    FFixedColor = Value;
    Invalidate();
}

void TStringGrid::SetCtl3D(bool Value)
{
    FCtl3D = Value;
    Invalidate();
}

void TStringGrid::SetDefaultDrawing(bool Value)
{
    FDefaultDrawing = Value;
    Invalidate();
}

// ---- geometry

int TStringGrid::VertLineWidth(int ACol) const
{
    // The line to the right of a column has its own option for fixed and for scrolling columns.
    // With the option off it takes no space at all.
    return (FOptions & (ACol < FFixedCols ? goFixedVertLine : goVertLine)) ? FGridLineWidth : 0;
}

int TStringGrid::HorzLineWidth(int ARow) const
{
    return (FOptions & (ARow < FFixedRows ? goFixedHorzLine : goHorzLine)) ? FGridLineWidth : 0;
}

// Lays the columns out as they appear: the fixed ones first, then those from FLeftCol on. With one
// fixed column 64 wide, a line of 1 and FLeftCol 3, column 3 starts at 65 and column 2 gives -1,
// as it is scrolled away. Columns that start past the right edge also give -1.
int TStringGrid::ColLeft(int ACol) const
{
    int x = 0;
    for (int c = 0; c < FFixedCols; ++c) {
        if (c == ACol)
            return x;
        x += ColWidths(c) + VertLineWidth(c);
    }
    for (int c = FLeftCol; c < ColCount() && x < ClientWidth(); ++c) {
        if (c == ACol)
            return x;
        x += ColWidths(c) + VertLineWidth(c);
    }
    return -1;
}

// The same walk as ColLeft, downwards: fixed rows, then rows from FTopRow; -1 for a row scrolled
// off or below the view.
int TStringGrid::RowTop(int ARow) const
{
    int y = 0;
    for (int r = 0; r < FFixedRows; ++r) {
        if (r == ARow)
            return y;
        y += RowHeights(r) + HorzLineWidth(r);
    }
    for (int r = FTopRow; r < RowCount() && y < ClientHeight(); ++r) {
        if (r == ARow)
            return y;
        y += RowHeights(r) + HorzLineWidth(r);
    }
    return -1;
}

// Covers the cell without its grid lines. It is empty for an index out of range and for a cell
// that is scrolled out of view, so callers test IsEmpty before using it.
TRect TStringGrid::CellRect(int ACol, int ARow) const
{
    if (ACol < 0 || ACol >= ColCount() || ARow < 0 || ARow >= RowCount())
        return {};
    const int left = ColLeft(ACol), top = RowTop(ARow);
    if (left < 0 || top < 0)
        return {};
    return Rect(left, top, left + ColWidths(ACol), top + RowHeights(ARow));
}

// Takes client coordinates. The line after a cell belongs to that cell: a column at 0 that is 64
// wide with a line of 1 answers to X from 0 to 64. If either direction misses, both results are
// -1.
bool TStringGrid::MouseToCell(int X, int Y, int& ACol, int& ARow) const
{
    ACol = ARow = -1;
    for (int c = 0; c < ColCount(); ++c) {
        const int left = ColLeft(c);
        if (left >= 0 && X >= left && X < left + ColWidths(c) + VertLineWidth(c)) {
            ACol = c;
            break;
        }
    }
    for (int r = 0; r < RowCount(); ++r) {
        const int top = RowTop(r);
        if (top >= 0 && Y >= top && Y < top + RowHeights(r) + HorzLineWidth(r)) {
            ARow = r;
            break;
        }
    }
    if (ACol < 0 || ARow < 0) {
        ACol = ARow = -1;
        return false;
    }
    return true;
}

bool TStringGrid::FullyVisibleCol(int ACol) const
{
    const int left = ColLeft(ACol);
    // The test for -1 comes first, so ColWidths is not asked, and does not throw, for an index out
    // of range.
    return left >= 0 && left + ColWidths(ACol) <= ClientWidth();
}

bool TStringGrid::FullyVisibleRow(int ARow) const
{
    const int top = RowTop(ARow);
    return top >= 0 && top + RowHeights(ARow) <= ClientHeight();
}

// Counts whole rows from FTopRow down. With a view 100 high and rows of 24 plus a line of 1, the
// first one fixed, rows start at 25, 50 and 75, and the last ends at 99: the result is 3. At least
// 1 is returned, so the page keys still move in a very low view.
int TStringGrid::VisibleRowCount() const
{
    int count = 0;
    for (int r = FTopRow; r < RowCount() && FullyVisibleRow(r); ++r)
        ++count;
    return std::max(count, 1);
}

// Scrolls no further than needed. A cell before the view becomes the first one shown; for a cell
// past it, the view advances step by step until the cell fits. The step stops at the cell itself,
// so one larger than the view ends up first instead of looping on. Fixed cells need no scrolling.
void TStringGrid::ClampInView(int ACol, int ARow)
{
    if (ACol >= FFixedCols) {
        if (ACol < FLeftCol)
            FLeftCol = ACol;
        while (FLeftCol < ACol && !FullyVisibleCol(ACol))
            ++FLeftCol;
    }
    if (ARow >= FFixedRows) {
        if (ARow < FTopRow)
            FTopRow = ARow;
        while (FTopRow < ARow && !FullyVisibleRow(ARow))
            ++FTopRow;
    }
}

void TStringGrid::SetTopRow(int Value)
{
    // Out-of-range values are clamped, not refused. The current cell stays where it is, so
    // PlaceEditor may find it out of view and hide the editor.
    FTopRow = std::clamp(Value, FFixedRows, RowCount() - 1);
    if (FEditor && FEditor->Visible())
        PlaceEditor();
    Invalidate();
}

void TStringGrid::SetLeftCol(int Value)
{
    FLeftCol = std::clamp(Value, FFixedCols, ColCount() - 1);
    if (FEditor && FEditor->Visible())
        PlaceEditor();
    Invalidate();
}

// ---- current cell and selection

TGridRect TStringGrid::Selection() const
{
    // The anchor may lie on either side of the current cell: current column 3, row 2 with anchor
    // column 1, row 4 selects columns 1 to 3 and rows 2 to 4, ends included.
    TGridRect r{std::min(FCol, FAnchorCol), std::min(FRow, FAnchorRow), std::max(FCol, FAnchorCol),
                std::max(FRow, FAnchorRow)};
    if (FOptions & goRowSelect) {
        r.Left = FFixedCols;
        r.Right = ColCount() - 1;
    }
    return r;
}

bool TStringGrid::SelectCell(int ACol, int ARow)
{
    // The answer is yes unless a handler changes it, so a grid without a handler lets the move go
    // ahead.
    bool canSelect = true;
    if (OnSelectCell)
        OnSelectCell(this, ACol, ARow, canSelect);
    return canSelect;
}

// Moves the current cell for keys, clicks and SetCol or SetRow alike. A refusal by OnSelectCell
// returns false and leaves everything as it was; a cell outside the grid throws before the handler
// is asked.
bool TStringGrid::MoveCurrent(int ACol, int ARow, bool MoveAnchor)
{
    CheckCell(ACol, ARow);
    if (!SelectCell(ACol, ARow))
        return false;
    // With row selection the column is pinned to the first scrolling one, whichever cell was asked
    // for.
    FCol = (FOptions & goRowSelect) ? FFixedCols : ACol;
    FRow = ARow;
    // Without range selection the anchor always follows, which keeps the selection to the one cell
    // or row.
    if (MoveAnchor || !(FOptions & goRangeSelect)) {
        FAnchorCol = FCol;
        FAnchorRow = FRow;
    }
    // Must come before ShowEditor, since PlaceEditor can only place the editor on a cell that is
    // in view.
    ClampInView(FCol, FRow);
    const bool alwaysEdit = (FOptions & goEditing) && (FOptions & goAlwaysShowEditor);
    if (alwaysEdit)
        ShowEditor();
    else
        HideEditor();
    Invalidate();
    AnnounceGridCell(this, FCol, FRow, true);
    // Raised last, so that a handler finds the new cell, scroll position and editor in place.
    // Moves by key or from code raise it too.
    Click();
    return true;
}

// Stretches the selection by moving its far end only: the current cell stays, and neither
// OnSelectCell nor Click is raised. Where ranges are not possible, or the grid is editable, it
// becomes an ordinary move.
void TStringGrid::MoveAnchor(int ACol, int ARow)
{
    if ((FOptions & goRangeSelect) && !(FOptions & goEditing)) {
        FAnchorCol = ACol;
        FAnchorRow = ARow;
        ClampInView(ACol, ARow);
        Invalidate();
    } else {
        MoveCurrent(ACol, ARow, true);
    }
}

// Setting the column from code goes through the full move, so it may be refused by OnSelectCell
// and raises Click even when the value is unchanged.
void TStringGrid::SetCol(int Value) { MoveCurrent(Value, FRow, true); }

void TStringGrid::SetRow(int Value) { MoveCurrent(FCol, Value, true); }

// ---- the in-place editor

TInplaceEdit* TStringGrid::CreateEditor() { return new TInplaceEdit(this); }

void TStringGrid::SetEditText(int ACol, int ARow, const String& Value) { SetCells(ACol, ARow, Value); }

void TStringGrid::SetEditorMode(bool Value)
{
    if (Value)
        ShowEditor();
    else
        HideEditor();
}

void TStringGrid::PlaceEditor()
{
    // Needs an existing editor. An empty rectangle means that the cell is scrolled away or has no
    // size, so there is nowhere to put it.
    const TRect r = CellRect(FCol, FRow);
    if (r.IsEmpty()) {
        FEditor->Hide();
        return;
    }
    // CellRect counts from inside the frame, while the editor is placed in the whole control,
    // hence the added border.
    FEditor->SetBounds(r.Left + BorderWidth, r.Top + BorderWidth, r.Width(), r.Height());
}

void TStringGrid::ShowEditor()
{
    if (!(FOptions & goEditing) || IsDestroying())
        return;
    // Made on first use and then kept; moving to another cell only refills and moves it.
    if (!FEditor)
        FEditor = CreateEditor();
    // Kept so that Escape can undo edits that have already reached the cell.
    FEditOriginal = Cells(FCol, FRow);
    FEditor->SetTextValue(FEditOriginal);
    FEditorMode = true;
    PlaceEditor();
    FEditor->Show();
    FEditor->SetFocus();
    // With all the text selected, the first character typed replaces it.
    FEditor->SelectAll();
    Invalidate();
}

bool TStringGrid::EditorFocused() const
{
    return FEditor && FEditor->Widget() && FEditor->Widget()->hasFocus();
}

void TStringGrid::HideEditor()
{
    // Cleared even when no editor is visible, so the mode cannot outlast the editor.
    FEditorMode = false;
    if (!FEditor || !FEditor->Visible())
        return;
    // Read before hiding, because a hidden widget loses the focus. The grid takes the focus back
    // only if the editor had it, so closing the editor does not pull it away from another control.
    const bool hadFocus = EditorFocused() || FEditor->Focused();
    FEditor->Hide();
    if (hadFocus)
        SetFocus();
    Invalidate();
}

// ---- input

void TStringGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    const int x = X - BorderWidth, y = Y - BorderWidth;
    if (Button == TMouseButton::mbLeft) {
        if (CanFocus())
            SetFocus();
        int c, r;
        // Clicks on fixed cells or outside the cells move nothing, but still reach the mouse event
        // below.
        if (MouseToCell(x, y, c, r) && c >= FFixedCols && r >= FFixedRows) {
            // A click on the cell that is already current opens the editor; a click elsewhere only
            // moves there.
            if ((FOptions & goEditing) && c == FCol && r == FRow && !FEditorMode) {
                ShowEditor();
            } else if ((Shift & ssShift) && (FOptions & goRangeSelect)) {
                MoveAnchor(c, r);
            } else {
                MoveCurrent(c, r, true);
            }
            // Dragging selects only where a range is allowed and cells are not edited, the same
            // condition under which MoveAnchor stretches the selection.
            FSelecting = (FOptions & goRangeSelect) && !(FOptions & goEditing);
        }
    }
    // Passes on the client coordinates, so handlers can use them with MouseToCell directly.
    TControl::MouseDown(Button, Shift, x, y);
}

void TStringGrid::MouseMove(TShiftState Shift, int X, int Y)
{
    const int x = X - BorderWidth, y = Y - BorderWidth;
    int c, r;
    if (FSelecting && (Shift & ssLeft) && MouseToCell(x, y, c, r)) {
        // Dragging over a fixed row or column selects up to the first scrolling one.
        c = std::max(c, FFixedCols);
        r = std::max(r, FFixedRows);
        // Mouse moves within one cell are ignored, which saves a repaint for each.
        if (c != FAnchorCol || r != FAnchorRow)
            MoveAnchor(c, r);
    }
    TControl::MouseMove(Shift, x, y);
}

void TStringGrid::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    FSelecting = false;
    TControl::MouseUp(Button, Shift, X - BorderWidth, Y - BorderWidth);
}

void TStringGrid::KeyDown(uint16_t& Key, TShiftState Shift)
{
    // The base class goes first, and a Key it leaves at 0 counts as dealt with.
    TWinControl::KeyDown(Key, Shift);
    if (Key == 0)
        return;
    if ((FOptions & goEditing) && !FEditorMode && (Key == VK_F2 || Key == VK_RETURN)) {
        ShowEditor();
        Key = 0;
        return;
    }
    // When extending, the keys move the anchor and the current cell stays put, so the next
    // position is counted from the anchor.
    const bool extend = (Shift & ssShift) && (FOptions & goRangeSelect) && !(FOptions & goEditing);
    int c = extend ? FAnchorCol : FCol;
    int r = extend ? FAnchorRow : FRow;
    const bool ctrl = Shift & ssCtrl;
    switch (Key) {
    case VK_UP: --r; break;
    case VK_DOWN: ++r; break;
    case VK_LEFT:
        // With whole rows selected there is no column to move to, so left and right scroll
        // sideways; SetLeftCol stops at the ends.
        if (FOptions & goRowSelect) {
            SetLeftCol(FLeftCol - 1);
            Key = 0;
            return;
        }
        --c;
        break;
    case VK_RIGHT:
        if (FOptions & goRowSelect) {
            SetLeftCol(FLeftCol + 1);
            Key = 0;
            return;
        }
        ++c;
        break;
    // With 3 whole rows in view, page up goes from row 10 to row 7. Overshoot is cut back by the
    // clamp below.
    case VK_PRIOR: r -= VisibleRowCount(); break;
    case VK_NEXT: r += VisibleRowCount(); break;
    case VK_HOME:
        // Ctrl jumps to the first row in the same column; without it, the jump is to the first
        // scrolling column in the same row.
        if (ctrl)
            r = FFixedRows;
        else
            c = FFixedCols;
        break;
    case VK_END:
        if (ctrl)
            r = RowCount() - 1;
        else
            c = ColCount() - 1;
        break;
    case VK_TAB: {
        // The key stays set, so it is not marked as used.
        if (!(FOptions & goTabs))
            return;
        c = FCol;
        r = FRow;
        if (Shift & ssShift) {
            if (c > FFixedCols)
                --c;
            else if (r > FFixedRows) {
                c = ColCount() - 1;
                --r;
            }
        } else {
            // Tab wraps to the next row: in 5 columns with 1 fixed, column 4 of row 2 leads to
            // column 1 of row 3. On the last cell it stays there, yet the key is still used up.
            if (c < ColCount() - 1)
                ++c;
            else if (r < RowCount() - 1) {
                c = FFixedCols;
                ++r;
            }
        }
        MoveCurrent(c, r, true);
        Key = 0;
        return;
    }
    default:
        return;
    }
    // MoveCurrent throws for a cell outside the grid, so the arrow and page steps are brought back
    // into range first.
    c = std::clamp(c, FFixedCols, ColCount() - 1);
    r = std::clamp(r, FFixedRows, RowCount() - 1);
    if (extend)
        MoveAnchor(c, r);
    else
        MoveCurrent(c, r, true);
    Key = 0;
}

void TStringGrid::KeyPress(char16_t& Key)
{
    TWinControl::KeyPress(Key);
    // Codes below 32 are control characters, and a Key already cleared to 0 fails the same test.
    if (Key < 32 || !(FOptions & goEditing) || FEditorMode)
        return;
    // Typing starts editing with the character typed in place of the cell's text.
    const String typed = StdStr(QString(QChar(Key)));
    // Saves the cell's old text for Escape before the typed character replaces it.
    ShowEditor();
    if (FEditor && FEditor->Visible()) {
        FEditor->SetTextValue(typed);
        // The typed character was put in by code, not by an edit in the box, so the cell has to be
        // written here.
        SetEditText(FCol, FRow, typed);
    }
    Key = 0;
}

void TStringGrid::DoEnter()
{
    TWinControl::DoEnter();
    // Paint draws the current cell differently with and without the focus, so gaining or losing it
    // needs a repaint.
    Invalidate();
}

void TStringGrid::DoExit()
{
    TWinControl::DoExit();
    Invalidate();
}

// ---- painting

void TStringGrid::PaintWidget()
{
    // Done at each paint, so a new size or a move to a screen with another scale is picked up
    // here.
    FCanvas.SetSize(ClientWidth(), ClientHeight(), Widget()->devicePixelRatioF());
    CallGuarded([this] { Paint(); });
}

// Draws the lines cell by cell, so they end with the last row and column rather than at the edge
// of the view. Vertical pieces also run through the height of the horizontal line and fill the
// crossings; horizontal pieces span only the cell's width.
void TStringGrid::DrawLines()
{
    const int width = ClientWidth(), height = ClientHeight();
    const auto segment = [this](bool fixed, int l, int t, int r, int b) {
        // One fixed side is enough to make a piece black, so the border between fixed and
        // scrolling cells is black too.
        FCanvas.Brush().SetColor(fixed ? clBlack : clSilver);
        FCanvas.FillRect(Rect(l, t, r, b));
    };
    for (int c = 0; c < ColCount(); ++c) {
        const int left = ColLeft(c), lw = VertLineWidth(c);
        if (left < 0 || lw == 0)
            continue;
        const int x = left + ColWidths(c);
        for (int r = 0; r < RowCount(); ++r) {
            const int top = RowTop(r);
            if (top >= 0 && top < height)
                segment(c < FFixedCols || r < FFixedRows, x, top, x + lw, top + RowHeights(r) + HorzLineWidth(r));
        }
    }
    for (int r = 0; r < RowCount(); ++r) {
        const int top = RowTop(r), lw = HorzLineWidth(r);
        if (top < 0 || lw == 0)
            continue;
        const int y = top + RowHeights(r);
        for (int c = 0; c < ColCount(); ++c) {
            const int left = ColLeft(c);
            if (left >= 0 && left < width)
                segment(c < FFixedCols || r < FFixedRows, left, y, left + ColWidths(c), y + lw);
        }
    }
}

void TStringGrid::DrawFocusRect(const TRect& R)
{
    // Dotted and inverting, so that drawing it twice takes it away.
    const auto invert = [this](int x, int y) {
        const TColor c = FCanvas.Pixels(x, y);
        // A result of -1 is not treated as a colour, and the pixel is skipped.
        if (c != -1)
            FCanvas.SetPixel(x, y, ~c & 0xFFFFFF);
    };
    for (int x = R.Left; x < R.Right; x += 2) {
        invert(x, R.Top);
        invert(x, R.Bottom - 1);
    }
    // Starts below the top row and stops before the bottom one, since a corner inverted twice
    // would vanish.
    for (int y = R.Top + 2; y < R.Bottom - 1; y += 2) {
        invert(R.Left, y);
        invert(R.Right - 1, y);
    }
}

// Fills the background, draws the lines, then goes through the cells in view, setting up the
// canvas and letting DrawCell fill in the content.
void TStringGrid::Paint()
{
    FCanvas.Brush().SetStyle(TBrushStyle::bsSolid);
    FCanvas.Brush().SetColor(Color());
    FCanvas.FillRect(Rect(0, 0, ClientWidth(), ClientHeight()));
    DrawLines();
    const bool focused = Focused();
    const TGridRect selection = Selection();
    const bool editorShown = FEditor && FEditor->Visible();
    for (int r = 0; r < RowCount(); ++r) {
        // Rows between the fixed ones and FTopRow also have no position, but visible rows follow
        // them, so only a row from FTopRow on may end the loop.
        if (r >= FFixedRows && r >= FTopRow && RowTop(r) < 0)
            break;   // below the view
        for (int c = 0; c < ColCount(); ++c) {
            if (c >= FFixedCols && c >= FLeftCol && ColLeft(c) < 0)
                break;   // right of the view
            const TRect where = CellRect(c, r);
            if (where.IsEmpty())
                continue;
            const bool fixed = c < FFixedCols || r < FFixedRows;
            const bool current = c == FCol && r == FRow;
            // The editor covers this cell, so it is skipped altogether, OnDrawCell included.
            if (current && editorShown)
                continue;
            TGridDrawState state = 0;
            // A fixed cell is not marked as selected, even if the selection were to span it.
            if (fixed)
                state |= gdFixed;
            else if (selection.Contains(c, r))
                state |= gdSelected;
            if (current && focused)
                state |= gdFocused;
            // Font, brush and pen are set afresh for each cell, because the previous cell's
            // highlight, line breaks or handler may have changed them.
            FCanvas.Font().Assign(Font());
            FCanvas.Brush().SetStyle(TBrushStyle::bsSolid);
            FCanvas.Brush().SetColor(fixed ? FFixedColor : Color());
            FCanvas.Pen().SetStyle(TPenStyle::psSolid);
            FCanvas.Pen().SetWidth(1);
            FCanvas.Pen().SetMode(TPenMode::pmCopy);
            if (FDefaultDrawing) {
                // The current cell of a focused grid is left without highlight, to stand out
                // within the range, unless goDrawFocusSelected or row selection asks for it.
                const bool highlight = (state & gdSelected) &&
                                       (!(state & gdFocused) || (FOptions & (goDrawFocusSelected | goRowSelect)));
                if (highlight) {
                    FCanvas.Brush().SetColor(clHighlight);
                    FCanvas.Font().SetColor(clHighlightText);
                }
                FCanvas.FillRect(where);
            } else if (IsDesigning()) {
                FCanvas.FillRect(where);
            }
            DrawCell(c, r, where, state);
            // The raised edge goes on after DrawCell, so text or a handler's drawing does not
            // cover it.
            if (FDefaultDrawing && fixed && FCtl3D) {
                FCanvas.Pen().SetStyle(TPenStyle::psSolid);
                FCanvas.Pen().SetWidth(1);
                FCanvas.Pen().SetColor(clBtnHighlight);
                FCanvas.MoveTo(where.Right - 1, where.Top);
                FCanvas.LineTo(where.Left, where.Top);
                FCanvas.LineTo(where.Left, where.Bottom);
                FCanvas.Pen().SetColor(clBtnShadow);
                FCanvas.MoveTo(where.Left, where.Bottom - 1);
                FCanvas.LineTo(where.Right - 1, where.Bottom - 1);
                FCanvas.LineTo(where.Right - 1, where.Top - 1);
            }
            // The dotted frame shows where the keys go: only with the input focus.
            if (FDefaultDrawing && (state & gdFocused) && HasInputFocus() && !(FOptions & goRowSelect))
                DrawFocusRect(where);
        }
    }
}

void TStringGrid::DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState)
{
    if (FDefaultDrawing) {
        // A line break in a cell's text starts a line of its own, under the one before.
        const String text = ShownCells(ACol, ARow);
        int top = ARect.Top + 2;
        // Takes one line per pass: for "AB\nC" the first break is at 2, so "AB" is drawn, then
        // from is 3, no break is found and "C" ends the loop. Empty text still makes one pass.
        for (size_t from = 0;;) {
            const size_t end = text.find('\n', from);
            FCanvas.TextRect(ARect, ARect.Left + 2, top, text.substr(from, end == String::npos ? String::npos : end - from));
            if (end == String::npos)
                break;
            from = end + 1;
            top += FCanvas.TextHeight(text);
            FCanvas.Brush().SetStyle(TBrushStyle::bsClear);   // the lines above stay
        }
    }
    // Runs after the default text, so a handler draws on top of it, or draws everything when
    // default drawing is off.
    if (OnDrawCell)
        OnDrawCell(this, ACol, ARow, ARect, AState);
}
