#pragma once
// The string grid: columns and rows of text cells with fixed rows and columns at the top
// and left, grid lines, a current cell and a selection moved by mouse and keys once the
// selection query agrees, an in-place editor, and cells painted one by one through the
// grid's canvas into an image that the widget then shows.
#include "platform/Canvas.h"
#include "platform/Exceptions.h"
#include "platform/StdCtrls.h"

#include <cstdint>
#include <vector>

KVR_DECLARE_EXCEPTION(EInvalidGridOperation, Exception)

enum TAlignment : uint8_t { taLeftJustify, taRightJustify, taCenter };
enum TTextLayout : uint8_t { tlTop, tlCenter, tlBottom };

enum TGridOption : uint16_t {
    goFixedVertLine = 1u << 0,
    goFixedHorzLine = 1u << 1,
    goVertLine = 1u << 2,
    goHorzLine = 1u << 3,
    goRangeSelect = 1u << 4,
    goDrawFocusSelected = 1u << 5,
    goRowSizing = 1u << 6,
    goColSizing = 1u << 7,
    goRowMoving = 1u << 8,
    goColMoving = 1u << 9,
    goEditing = 1u << 10,
    goTabs = 1u << 11,
    goRowSelect = 1u << 12,
    goAlwaysShowEditor = 1u << 13,
    goThumbTracking = 1u << 14,
};
using TGridOptions = uint16_t;

enum TGridDrawStateFlag : unsigned { gdSelected = 1u << 0, gdFocused = 1u << 1, gdFixed = 1u << 2 };
using TGridDrawState = unsigned;

// A block of cells, all four bounds inclusive.
struct TGridRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool Contains(int ACol, int ARow) const { return ACol >= Left && ACol <= Right && ARow >= Top && ARow <= Bottom; }
    bool operator==(const TGridRect&) const = default;
};

using TDrawCellEvent = std::function<void(TObject* Sender, int ACol, int ARow, const TRect& Rect, TGridDrawState State)>;
using TSelectCellEvent = std::function<void(TObject* Sender, int ACol, int ARow, bool& CanSelect)>;


class TStringGrid;

// The edit box that the grid lays over the current cell while it is edited.
class TInplaceEdit : public TWinControl {
    KVR_CLASS_INFO
public:
    explicit TInplaceEdit(TStringGrid* AGrid);
    TStringGrid* Grid() const { return FGrid; }
    void SelectAll();
    void KeyDown(uint16_t& Key, TShiftState Shift) override;

protected:
    String GetText() const override;
    void SetText(const TPhrase& Value) override;
    // What the player typed stays as it is.
    void LanguageChanged() override;

private:
    TStringGrid* FGrid;
};

class TStringGrid : public TWinControl {
    KVR_CLASS_INFO
public:
    explicit TStringGrid(TComponent* AOwner);
    ~TStringGrid() override;

    int ColCount() const { return static_cast<int>(FColWidths.size()); }
    void SetColCount(int Value);
    int RowCount() const { return static_cast<int>(FRowHeights.size()); }
    void SetRowCount(int Value);
    int FixedCols() const { return FFixedCols; }
    void SetFixedCols(int Value);
    int FixedRows() const { return FFixedRows; }
    void SetFixedRows(int Value);
    int DefaultColWidth() const { return FDefaultColWidth; }
    void SetDefaultColWidth(int Value);   // every column takes it
    int DefaultRowHeight() const { return FDefaultRowHeight; }
    void SetDefaultRowHeight(int Value);  // every row takes it
    int ColWidths(int ACol) const;
    void SetColWidths(int ACol, int Value);
    int RowHeights(int ARow) const;
    void SetRowHeights(int ARow, int Value);
    int GridLineWidth() const { return FGridLineWidth; }
    void SetGridLineWidth(int Value);

    // A cell's text as the program wrote it, and in the language in use as the grid shows it.
    String Cells(int ACol, int ARow) const;
    String ShownCells(int ACol, int ARow) const;
    void SetCells(int ACol, int ARow, const TPhrase& Value);
    void LanguageChanged() override;

    // The current cell. Writing it moves there as a click would: only if SelectCell agrees.
    int Col() const { return FCol; }
    void SetCol(int Value);
    int Row() const { return FRow; }
    void SetRow(int Value);
    TGridRect Selection() const;
    int TopRow() const { return FTopRow; }
    void SetTopRow(int Value);
    int LeftCol() const { return FLeftCol; }
    void SetLeftCol(int Value);

    virtual TGridOptions Options() const { return FOptions; }
    // A different set repaints; goRowSelect drops goAlwaysShowEditor.
    virtual void SetOptions(TGridOptions Value);
    TColor FixedColor() const { return FFixedColor; }
    void SetFixedColor(TColor Value);
    bool Ctl3D() const { return FCtl3D; }
    void SetCtl3D(bool Value);
    bool DefaultDrawing() const { return FDefaultDrawing; }
    void SetDefaultDrawing(bool Value);

    TCanvas* Canvas() { return &FCanvas; }
    // The cell's rectangle in the client area, grid lines excluded; empty when the cell
    // is not in view.
    TRect CellRect(int ACol, int ARow) const;
    // The cell under a point of the client area; false (and -1, -1) outside every cell.
    bool MouseToCell(int X, int Y, int& ACol, int& ARow) const;

    bool EditorMode() const { return FEditorMode; }
    void SetEditorMode(bool Value);
    TInplaceEdit* InplaceEditor() const { return FEditor; }

    int ClientWidth() const override;
    int ClientHeight() const override;
    // The frame around the client area, in pixels on each side.
    static constexpr int BorderWidth = 2;

    TDrawCellEvent OnDrawCell;
    TSelectCellEvent OnSelectCell;

    // Input, in widget coordinates as the layer delivers it.
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void KeyDown(uint16_t& Key, TShiftState Shift) override;
    void KeyPress(char16_t& Key) override;
    void DoEnter() override;
    void DoExit() override;

protected:
    // Paints every cell in view, and the grid lines, into the canvas.
    virtual void Paint();
    // Draws one cell inside ARect. The string grid's own drawing: the text at
    // (Left + 2, Top + 2) when DefaultDrawing is set, then OnDrawCell.
    virtual void DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState);
    // May the cell become current? The answer of OnSelectCell, true without one.
    virtual bool SelectCell(int ACol, int ARow);
    virtual TInplaceEdit* CreateEditor();
    // The editor's text reaching the cell.
    virtual void SetEditText(int ACol, int ARow, const String& Value);

    // Makes (ACol, ARow) current if SelectCell agrees; the selection shrinks to it when
    // MoveAnchor is set or ranges cannot be selected. False when refused.
    bool MoveCurrent(int ACol, int ARow, bool MoveAnchor);
    // Moves the other corner of the selection (or the current cell when ranges cannot be
    // selected).
    void MoveAnchor(int ACol, int ARow);
    void ShowEditor();
    void HideEditor();

private:
    friend class TGridWidget;
    friend class TInplaceEdit;
    void PaintWidget();
    void DrawLines();
    int VertLineWidth(int ACol) const;
    int HorzLineWidth(int ARow) const;
    // Left edge of a column in view, or -1; likewise the top edge of a row.
    int ColLeft(int ACol) const;
    int RowTop(int ARow) const;
    void ClampInView(int ACol, int ARow);
    bool FullyVisibleCol(int ACol) const;
    bool FullyVisibleRow(int ARow) const;
    int VisibleRowCount() const;
    void PlaceEditor();
    void CheckCell(int ACol, int ARow) const;
    void ClampCurrent();
    void DrawFocusRect(const TRect& R);
    bool EditorFocused() const;

    std::vector<int> FColWidths;
    std::vector<int> FRowHeights;
    std::vector<std::vector<TPhrase>> FCells;   // [row][column]
    int FFixedCols = 1, FFixedRows = 1;
    int FDefaultColWidth = 64, FDefaultRowHeight = 24;
    int FGridLineWidth = 1;
    int FCol = 1, FRow = 1;
    int FAnchorCol = 1, FAnchorRow = 1;
    int FTopRow = 1, FLeftCol = 1;
    TGridOptions FOptions = goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect;
    TColor FFixedColor = clBtnFace;
    bool FCtl3D = true;
    bool FDefaultDrawing = true;
    bool FSelecting = false;
    bool FEditorMode = false;
    String FEditOriginal;
    TInplaceEdit* FEditor = nullptr;
    TCanvas FCanvas;
};
