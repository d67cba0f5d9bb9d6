#pragma once
// The string column grid: a string grid that paints its own cells (alignment and vertical
// layout of their own for fixed and data cells, text of several lines in equal bands,
// overstrike, its own selection colour, a dotted focus frame of inverted pixels, a raised
// frame on fixed cells), with per-cell and per-range cell parameters, a table of named
// fonts, and events for changes of the current cell, column and row.
// The game's shortest-time table uses only the grid's own alignment, layout and colours:
// the cell parameters, the font table and the grid's events are kept so that the grid is
// whole, and the game does not use them.
#include "platform/Grids.h"

#include <memory>
#include <vector>

enum TSCGCellCaptionType : uint8_t { ctCaption, ctCellText, ctHeader, ctFooter, ctTop, ctBottom };

class TStrColGrid;

using TSCGCellChangedEvent = std::function<void(TObject* Sender, int AOldCol, int AOldRow, int ANewCol, int ANewRow)>;
using TSCGColChangedEvent = std::function<void(TObject* Sender, int AOldCol, int ANewCol)>;
using TSCGRowChangedEvent = std::function<void(TObject* Sender, int AOldRow, int ANewRow)>;
using TSCGParamsCellChangedEvent =
    std::function<void(TObject* Sender, TStrColGrid* AGrid, int AOldCol, int AOldRow, int ANewCol, int ANewRow)>;
using TSCGParamsColChangedEvent = std::function<void(TObject* Sender, TStrColGrid* AGrid, int AOldCol, int ANewCol)>;
using TSCGParamsRowChangedEvent = std::function<void(TObject* Sender, TStrColGrid* AGrid, int AOldRow, int ANewRow)>;
using TSCGOutCellTextEvent =
    std::function<void(TObject* Sender, TStrColGrid* AGrid, const TRect& ARect, int ACol, int ARow,
                       const String& ACaption, String& AValue, bool& ADoCanvasReset)>;
using TSCGDrawTextOneLineEvent =
    std::function<void(TObject* Sender, TStrColGrid* AGrid, const TRect& ARect, int ACol, int ARow, int AIndex,
                       TGridDrawState AState, String& AText, TAlignment& AAlignment, TTextLayout& ALayout,
                       bool& AInnerHorzLine)>;
using TSCGDrawCellEvent =
    std::function<void(TObject* Sender, TStrColGrid* AGrid, int Col, int Row, const TRect& Rect, TGridDrawState State)>;

// Display and behaviour settings of one cell, or of a block of cells when RangeEnabled.
// Not used by the game (see the top of this file).
class TSCGCellParam : public TCollectionItem {
    KVR_CLASS_INFO
public:
    explicit TSCGCellParam(TCollection* ACollection);
    ~TSCGCellParam() override;

    // "Name (Col,Row)-(ColMax,RowMax)", each number in three places at least.
    String DisplayName() const override;
    // From another parameter: every field as it is, with no check; otherwise the
    // platform's assignment, which refuses.
    void Assign(const TCollectionItem* Source) override;

    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    int Col() const { return FCol; }
    void SetCol(int Value);
    int ColMax() const { return FColMax; }
    void SetColMax(int Value);
    const String& Caption() const { return FCaption; }
    void SetCaption(const String& Value);
    TSCGCellCaptionType CaptionType() const { return FCaptionType; }
    void SetCaptionType(TSCGCellCaptionType Value);
    TColor CellColor() const { return FCellColor; }
    void SetCellColor(TColor Value);
    bool CellColorEnabled() const { return FCellColorEnabled; }
    void SetCellColorEnabled(bool Value);
    const TBrush& Brush() const { return FBrush; }
    TBrush& Brush() { return FBrush; }
    void SetBrush(const TBrush& Value);
    bool BrushEnabled() const { return FBrushEnabled; }
    void SetBrushEnabled(bool Value);
    const String& FontName() const { return FFontName; }
    // A name that the grid's Fonts do not hold leaves the name empty, without an error.
    void SetFontName(const String& Value);
    TColor FontColor() const { return FFontColor; }
    void SetFontColor(TColor Value);
    bool FontColorEnabled() const { return FFontColorEnabled; }
    void SetFontColorEnabled(bool Value);
    int FontWidth() const { return FFontWidth; }
    void SetFontWidth(int Value);
    TImeMode ImeMode() const { return FImeMode; }
    void SetImeMode(TImeMode Value) { FImeMode = Value; }
    bool ImeModeEnabled() const { return FImeModeEnabled; }
    void SetImeModeEnabled(bool Value) { FImeModeEnabled = Value; }
    TTextLayout Layout() const { return FLayout; }
    void SetLayout(TTextLayout Value);
    const String& Name() const { return FName; }
    void SetName(const String& Value) { FName = Value; }
    TGridOptions Options() const { return FOptions; }
    void SetOptions(TGridOptions Value);
    bool OptionsEnabled() const { return FOptionsEnabled; }
    void SetOptionsEnabled(bool Value);
    bool RangeEnabled() const { return FRangeEnabled; }
    void SetRangeEnabled(bool Value);
    int Row() const { return FRow; }
    void SetRow(int Value);
    int RowMax() const { return FRowMax; }
    void SetRowMax(int Value);
    int Tag() const { return FTag; }
    void SetTag(int Value) { FTag = Value; }

    // Does the parameter apply to this cell?
    bool Covers(int ACol, int ARow) const;

    TSCGParamsCellChangedEvent OnEnterCell;
    TSCGParamsCellChangedEvent OnExitCell;
    TSCGParamsColChangedEvent OnEnterCol;
    TSCGParamsColChangedEvent OnExitCol;
    TSCGParamsRowChangedEvent OnEnterRow;
    TSCGParamsRowChangedEvent OnExitRow;
    TSCGOutCellTextEvent OnOutCellText;
    TSCGDrawTextOneLineEvent OnDrawTextOneLine;
    TSCGDrawCellEvent OnDrawCell;

private:
    friend class TSCGCellFont;
    TStrColGrid* Grid() const;
    bool GridLoading() const;
    // A font entry renamed: the reference follows without a look-up.
    void FollowFontRename(const String& NewName);

    TAlignment FAlignment = taLeftJustify;
    int FCol = 0;
    int FColMax = 0;
    String FCaption;
    TSCGCellCaptionType FCaptionType = ctCellText;
    TColor FCellColor = clWindow;
    bool FCellColorEnabled = false;
    TBrush FBrush;
    bool FBrushEnabled = false;
    String FFontName;
    TColor FFontColor = clWindowText;
    bool FFontColorEnabled = false;
    int FFontWidth = 1;
    TImeMode FImeMode = TImeMode::imDontCare;
    bool FImeModeEnabled = false;
    TTextLayout FLayout = tlTop;
    String FName;
    TGridOptions FOptions = 0;
    bool FOptionsEnabled = false;
    bool FRangeEnabled = false;
    int FRow = 0;
    int FRowMax = 0;
    int FTag = 0;
};

class TSCGCellParams : public TCollection {
    KVR_CLASS_INFO
public:
    explicit TSCGCellParams(TStrColGrid* AGrid);
    TSCGCellParam* Add();
    TSCGCellParam* Items(int Index) const;
    TStrColGrid* GridOwner() const { return FGrid; }
    TStrColGrid* GetOwner() const { return FGrid; }

protected:
    // Repaints the grid only in a form designer; at run time the program repaints.
    void Update(TCollectionItem* Item) override;

private:
    TStrColGrid* FGrid;
};

// A named font of the grid's font table. Not used by the game.
class TSCGCellFont : public TCollectionItem {
    KVR_CLASS_INFO
public:
    explicit TSCGCellFont(TCollection* ACollection);
    // Parameters that named this entry fall back to the grid's own font.
    ~TSCGCellFont() override;

    // "Name( face, points )".
    String DisplayName() const override;
    void Assign(const TCollectionItem* Source) override;

    const TFont& Font() const { return FFont; }
    TFont& Font() { return FFont; }
    void SetFont(const TFont& Value);
    const String& Name() const { return FName; }
    // Never empty and never a name the table already holds (this entry's own included);
    // the parameters that named the old name follow.
    void SetName(const String& Value);

private:
    TStrColGrid* Grid() const;

    TFont FFont;
    String FName;
};

class TSCGCellFonts : public TCollection {
    KVR_CLASS_INFO
public:
    explicit TSCGCellFonts(TStrColGrid* AGrid);
    TSCGCellFont* Add();
    TSCGCellFont* Items(int Index) const;
    // The first entry of exactly this name; raises Exception when there is none.
    int IndexOfName(const String& AName) const;
    TStrColGrid* GridOwner() const { return FGrid; }
    TStrColGrid* GetOwner() const { return FGrid; }

private:
    TStrColGrid* FGrid;
};

class TStrColGrid : public TStringGrid {
    KVR_CLASS_INFO
public:
    explicit TStrColGrid(TComponent* AOwner);
    ~TStrColGrid() override;

    TSCGCellParams* CellParams() const { return FCellParams.get(); }
    // Copies the items: the grid keeps its own collection.
    void SetCellParams(const TSCGCellParams* Value);
    TSCGCellFonts* Fonts() const { return FFonts.get(); }
    void SetFonts(const TSCGCellFonts* Value);

    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value) { FAlignment = Value; }
    TAlignment FixedAlignment() const { return FFixedAlignment; }
    void SetFixedAlignment(TAlignment Value) { FFixedAlignment = Value; }
    TTextLayout FixedLayout() const { return FFixedLayout; }
    void SetFixedLayout(TTextLayout Value) { FFixedLayout = Value; }
    bool FocusDraw() const { return FFocusDraw; }
    void SetFocusDraw(bool Value) { FFocusDraw = Value; }
    TColor FocusCellColor() const { return FFocusCellColor; }
    void SetFocusCellColor(TColor Value);
    TColor FocusCellFontColor() const { return FFocusCellFontColor; }
    void SetFocusCellFontColor(TColor Value);
    bool FocusCellFontColorEnabled() const { return FFocusCellFontColorEnabled; }
    void SetFocusCellFontColorEnabled(bool Value);
    TImeMode ImeMode() const { return FImeMode; }
    void SetImeMode(TImeMode Value);
    TTextLayout Layout() const { return FLayout; }
    void SetLayout(TTextLayout Value) { FLayout = Value; }
    // The options as set on the grid, whatever the current cell's parameter applies.
    TGridOptions Options() const override { return FStoredOptions; }
    void SetOptions(TGridOptions Value) override;

    // The last cell that the focus tracking accepted.
    int LastCol() const { return FLastCol; }
    int LastRow() const { return FLastRow; }

    // The parameter that decides the cell: the last one in the list that covers it. With
    // ACreate, a cell that none covers gets a new parameter of its own.
    TSCGCellParam* FindCellParam(int ACol, int ARow, bool ACreate);
    // The font a parameter draws with: its entry of Fonts, or the grid's font.
    const TFont& ParamFont(const TSCGCellParam* Param) const;

    TSCGCellChangedEvent OnCellChanged;
    TSCGColChangedEvent OnColChanged;
    TSCGRowChangedEvent OnRowChanged;
    TSCGOutCellTextEvent OnOutCellText;
    TSCGDrawTextOneLineEvent OnDrawTextOneLine;
    TNotifyEvent BeforeDraw;

protected:
    void Loaded() override;
    void Paint() override;
    TInplaceEdit* CreateEditor() override;
    void DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) override;
    // Applies the cell's input method, editor font and options, and reports a change of
    // cell; a handler that raises refuses the move.
    bool SelectCell(int ACol, int ARow) override;
    // Gives the canvas the cell's font and fills the cell's background.
    virtual void DrawCellBackground(int ACol, int ARow, TGridDrawState AState, TSCGCellParam* AParam,
                                    bool AHighlight);
    // Sets the selection colours when they apply to the cell; true when they do.
    bool ApplyFocusColors(TSCGCellParam* AParam, TGridDrawState AState);
    // The dotted frame: every other pixel of the edges inverted (white for near grey).
    void DrawFocusDots(const TRect& ARect, bool ALeftEdge, bool ARightEdge);
    // The raised frame of a fixed cell.
    void Draw3DFrame(const TRect& ARect);

private:
    // What a cell shows and how, as its text handlers leave it.
    struct TCellText {
        String Text;
        TAlignment Alignment = taLeftJustify;
        TTextLayout Layout = tlTop;
        int Overstrike = 1;   // times the text is drawn, a pixel further right each time
    };

    void SaveCanvas();
    void RestoreCanvas();

    // The steps of DrawCell after the background, in their order.
    // The cell's text, alignment, layout and overstrike, from the grid or the cell's
    // parameter, after the text handlers; then the canvas the handlers asked for.
    TCellText CellTextOf(int ACol, int ARow, const TRect& ARect, TGridDrawState AState, TSCGCellParam* AParam);
    // Each line of the text in its own equal band, after the per-line handlers.
    void DrawCellLines(int ACol, int ARow, const TRect& ARect, TGridDrawState AState, TSCGCellParam* AParam,
                       const TCellText& ACell, bool AHorzLine);
    void DrawLineText(const TRect& ABand, const String& ALine, TAlignment AAlignment, TTextLayout ALayout,
                      int AOverstrike);
    // The lines between the bands of a cell of several lines.
    void DrawInnerLines(const TRect& ABand, int AIndex, int ACount, bool AFixed);
    // The dotted frame of the focused cell, or of the focused row's ends in row selection.
    void DrawCellFocus(int ACol, int ARow, const TRect& ARect, TGridDrawState AState, TSCGCellParam* AParam,
                       TGridOptions AOptions);
    void SplitCellLines(const String& Text);
    void FocusDot(int X, int Y);
    bool ReportCellChange(TSCGCellParam* OldParam, TSCGCellParam* NewParam, int ACol, int ARow);

    std::unique_ptr<TSCGCellParams> FCellParams;
    std::unique_ptr<TSCGCellFonts> FFonts;
    TAlignment FAlignment = taLeftJustify;
    TAlignment FFixedAlignment = taLeftJustify;
    TTextLayout FFixedLayout = tlTop;
    bool FFocusDraw = true;
    TColor FFocusCellColor = clHighlight;
    TColor FFocusCellFontColor = clHighlightText;
    bool FFocusCellFontColorEnabled = false;
    TTextLayout FLayout = tlTop;
    TGridOptions FStoredOptions;
    TImeMode FImeMode = TImeMode::imDontCare;
    TBrush FSavedBrush;
    TPen FSavedPen;
    TFont FSavedFont;
    std::vector<String> FCellLines;
    int FLastCol = 0;
    int FLastRow = 0;
    // The cell being drawn, for the focus dots.
    int FDrawCol = 0;
    int FDrawRow = 0;
};
