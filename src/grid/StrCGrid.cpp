/*
 * Draws and navigates a string grid whose cells can be restyled singly or in rectangular blocks.
 * Parameter entries hold a block with its colours, caption, options and handlers; font entries
 * hold fonts that the parameters refer to by name, so renaming or removing a font also updates the
 * parameters. Selection and painting both ask FindCellParam for the entry that covers a cell.
 * SelectCell applies that entry's settings and reports the move to handlers, which can refuse it
 * by raising. DrawCell paints background, text lines and focus marks in that order on one shared
 * canvas, whose state is saved and restored between handlers.
 */
#include "grid/StrCGrid.h"
#include "platform/Texts.h"

#include <cstdio>
#include <cstdlib>

namespace {
const String UnknownFontMessage = Texts::Ja("CellParams で指定されたフォント名が Fonts に登録されていません");

// A number right-aligned in three places, wider when it needs more.
String Pad3(int Value)
{
    // Sixteen bytes hold a 32-bit number of any size, with its sign and the terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%3d", Value);
    return text;
}

// The grid's starting options, also given to a parameter that belongs to no grid.
constexpr TGridOptions DefaultGridOptions = goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect;
}

// ---------------------------------------------------------------------------------------
// TSCGCellParam

TClass TSCGCellParam::StaticClass()
{
    static const TClassInfo info{"TSCGCellParam", TCollectionItem::StaticClass(), {}, {}, {}};
    return &info;
}

TSCGCellParam::TSCGCellParam(TCollection* ACollection) : TCollectionItem(ACollection)
{
    // The count includes this item, which has already joined.
    FName = "パラメータ" + IntToStr(ACollection ? ACollection->Count() : 1);
    // A copy taken at creation: later changes to the grid's options do not reach it, and it takes
    // effect only once OptionsEnabled is set.
    FOptions = Grid() ? Grid()->Options() : DefaultGridOptions;
    FBrush.OnChange = [this] { Changed(false); };
}

// The brush's handler captures this item, so the link is cut before the members go.
TSCGCellParam::~TSCGCellParam() { FBrush.OnChange = nullptr; }

// Null when the item is in no collection, in one of another type, or in one without a grid;
// callers must allow for that.
TStrColGrid* TSCGCellParam::Grid() const
{
    const auto* params = dynamic_cast<const TSCGCellParams*>(Collection());
    return params ? params->GridOwner() : nullptr;
}

// While the grid loads, its properties arrive one by one and may not fit together yet, so the
// setters put off their checks.
bool TSCGCellParam::GridLoading() const { return Grid() && Grid()->IsLoading(); }

// Columns come before rows: column 1, row 2 to column 3, row 12 gives "(  1,  2)-(  3, 12)" after
// the name.
String TSCGCellParam::DisplayName() const
{
    return FName + " (" + Pad3(FCol) + "," + Pad3(FRow) + ")-(" + Pad3(FColMax) + "," + Pad3(FRowMax) + ")";
}

// Copies the fields directly, so the setters' checks do not run on a half-copied range. The font
// name comes over as plain text: the receiving grid's font table must hold it by the time the cell
// is drawn. A source of another type is left to the base class.
void TSCGCellParam::Assign(const TCollectionItem* Source)
{
    const auto* from = dynamic_cast<const TSCGCellParam*>(Source);
    if (!from) {
        TCollectionItem::Assign(Source);
        return;
    }
    FAlignment = from->FAlignment;
    FCol = from->FCol;
    FColMax = from->FColMax;
    FCaption = from->FCaption;
    FCaptionType = from->FCaptionType;
    FCellColor = from->FCellColor;
    FCellColorEnabled = from->FCellColorEnabled;
    FBrush.Assign(from->FBrush);
    FBrushEnabled = from->FBrushEnabled;
    FFontName = from->FFontName;
    FFontColor = from->FFontColor;
    FFontColorEnabled = from->FFontColorEnabled;
    FFontWidth = from->FFontWidth;
    FImeMode = from->FImeMode;
    FImeModeEnabled = from->FImeModeEnabled;
    FLayout = from->FLayout;
    FName = from->FName;
    FOptions = from->FOptions;
    FOptionsEnabled = from->FOptionsEnabled;
    FRangeEnabled = from->FRangeEnabled;
    FRow = from->FRow;
    FRowMax = from->FRowMax;
    FTag = from->FTag;
    OnEnterCell = from->OnEnterCell;
    OnExitCell = from->OnExitCell;
    OnEnterCol = from->OnEnterCol;
    OnExitCol = from->OnExitCol;
    OnEnterRow = from->OnEnterRow;
    OnExitRow = from->OnExitRow;
    OnOutCellText = from->OnOutCellText;
    OnDrawTextOneLine = from->OnDrawTextOneLine;
    OnDrawCell = from->OnDrawCell;
}

void TSCGCellParam::SetAlignment(TAlignment Value) { FAlignment = Value; Changed(false); }
void TSCGCellParam::SetCaption(const String& Value) { FCaption = Value; Changed(false); }
void TSCGCellParam::SetCaptionType(TSCGCellCaptionType Value) { FCaptionType = Value; Changed(false); }
void TSCGCellParam::SetCellColor(TColor Value) { FCellColor = Value; Changed(false); }
void TSCGCellParam::SetCellColorEnabled(bool Value) { FCellColorEnabled = Value; Changed(false); }
void TSCGCellParam::SetBrushEnabled(bool Value) { FBrushEnabled = Value; Changed(false); }
void TSCGCellParam::SetFontColor(TColor Value) { FFontColor = Value; Changed(false); }
void TSCGCellParam::SetFontColorEnabled(bool Value) { FFontColorEnabled = Value; Changed(false); }
void TSCGCellParam::SetLayout(TTextLayout Value) { FLayout = Value; Changed(false); }
void TSCGCellParam::SetOptions(TGridOptions Value) { FOptions = Value; Changed(false); }
void TSCGCellParam::SetOptionsEnabled(bool Value) { FOptionsEnabled = Value; Changed(false); }

void TSCGCellParam::SetBrush(const TBrush& Value) { FBrush.Assign(Value); }   // the brush reports the change

// The check comes before the store, so a refused call leaves the flag as it was. Equal limits are
// valid and mean a single column or row.
void TSCGCellParam::SetRangeEnabled(bool Value)
{
    if (Value && !GridLoading() && (FCol > FColMax || FRow > FRowMax))
        throw ERangeError(Texts::Ja("範囲が不正です"));
    FRangeEnabled = Value;
    Changed(false);
}

// Stores the new limit first, then lets SetRangeEnabled check it against the current flag and
// report the change. With the range on and Col 2, a ColMax of 1 raises and the old limit returns;
// with the range off, any value is kept.
void TSCGCellParam::SetColMax(int Value)
{
    const int old = FColMax;
    FColMax = Value;
    try {
        SetRangeEnabled(FRangeEnabled);
    } catch (...) {
        FColMax = old;
        throw;
    }
}

void TSCGCellParam::SetRowMax(int Value)
{
    const int old = FRowMax;
    FRowMax = Value;
    try {
        SetRangeEnabled(FRangeEnabled);
    } catch (...) {
        FRowMax = old;
        throw;
    }
}

// Goes through SetColMax, so that the range is checked and the change reported in one place. To
// move an enabled block from columns 2-4 to 6-8, set ColMax to 8 first: Col 6 against the old
// limit 4 would raise.
void TSCGCellParam::SetCol(int Value)
{
    if (Value < 0)
        throw ERangeError(TPhrase(Texts::Ja("%1.Col の値が 0 を下まわりました"), {DisplayName()}));
    const int old = FCol;
    FCol = Value;
    try {
        SetColMax(FColMax);
    } catch (...) {
        FCol = old;
        throw;
    }
}

// Works as SetCol does, with RowMax as the limit; an enabled block moving down needs its RowMax
// raised first.
void TSCGCellParam::SetRow(int Value)
{
    if (Value < 0)
        throw ERangeError(TPhrase(Texts::Ja("%1.Row の値が 0 を下まわりました"), {DisplayName()}));
    const int old = FRow;
    FRow = Value;
    try {
        SetRowMax(FRowMax);
    } catch (...) {
        FRow = old;
        throw;
    }
}

// The width is the number of passes DrawLineText makes over the text, so 0 draws none of it.
void TSCGCellParam::SetFontWidth(int Value)
{
    if (Value < 0)
        throw ERangeError(TPhrase(Texts::Ja("%1.FontWidth の値が範囲を超えました"), {DisplayName()}));
    FFontWidth = Value;
    Changed(false);
}

// An unknown name does not reach the caller as an error: it is caught here and the name becomes
// empty, which ParamFont takes as the grid's own font. While loading, the name is kept unchecked,
// since the font table may not be filled yet.
void TSCGCellParam::SetFontName(const String& Value)
{
    try {
        if (!Value.empty() && !GridLoading()) {
            const TStrColGrid* grid = Grid();
            if (!grid)
                throw Exception(UnknownFontMessage);   // no table holds it
            // Called for its exception alone; the index is not needed.
            grid->Fonts()->IndexOfName(Value);
        }
        FFontName = Value;
    } catch (...) {
        FFontName.clear();
    }
    Changed(false);
}

// Takes the name without looking it up. TSCGCellFont::SetName calls this before its entry bears
// the new name, so SetFontName would not find it and would clear the reference.
void TSCGCellParam::FollowFontRename(const String& NewName)
{
    FFontName = NewName;
    Changed(false);
}

// Both ends of the range belong to it. With the range off, ColMax and RowMax are ignored and only
// the cell at Col, Row counts.
bool TSCGCellParam::Covers(int ACol, int ARow) const
{
    if (FRangeEnabled)
        return FCol <= ACol && ACol <= FColMax && FRow <= ARow && ARow <= FRowMax;
    return ACol == FCol && ARow == FRow;
}

// ---------------------------------------------------------------------------------------
// TSCGCellParams

TClass TSCGCellParams::StaticClass()
{
    static const TClassInfo info{"TSCGCellParams", TCollection::StaticClass(), {}, {}, {}};
    return &info;
}

// The function passed to the base creates each new item as a TSCGCellParam, and the static casts
// in Add and Items rely on that.
TSCGCellParams::TSCGCellParams(TStrColGrid* AGrid)
    : TCollection([](TCollection* c) { return new TSCGCellParam(c); }), FGrid(AGrid)
{
}

TSCGCellParam* TSCGCellParams::Add() { return static_cast<TSCGCellParam*>(TCollection::Add()); }

TSCGCellParam* TSCGCellParams::Items(int Index) const
{
    return static_cast<TSCGCellParam*>(TCollection::Items(Index));
}

// Asks for a repaint only at design time. In a running program, code that changes a parameter has
// to invalidate the grid itself if the change should show at once.
void TSCGCellParams::Update(TCollectionItem* Item)
{
    TCollection::Update(Item);
    if (FGrid && FGrid->IsDesigning() && !FGrid->IsDestroying())
        FGrid->Invalidate();
}

// ---------------------------------------------------------------------------------------
// TSCGCellFont

TClass TSCGCellFont::StaticClass()
{
    static const TClassInfo info{"TSCGCellFont", TCollectionItem::StaticClass(), {}, {}, {}};
    return &info;
}

// The new entry starts with the grid's font. OnChange is set after that copy, so the copy itself
// reports nothing.
TSCGCellFont::TSCGCellFont(TCollection* ACollection) : TCollectionItem(ACollection)
{
    if (const TStrColGrid* grid = Grid())
        FFont.Assign(grid->Font());
    FFont.OnChange = [this] { Changed(false); };
    FName = "フォント" + IntToStr(ACollection ? ACollection->Count() : 1);
}

TSCGCellFont::~TSCGCellFont()
{
    FFont.OnChange = nullptr;
    // While the grid goes, its parameters go too: nothing to clear, and nothing is touched.
    const TStrColGrid* grid = Grid();
    if (!grid || grid->IsDestroying() || !grid->CellParams())
        return;
    // A parameter still naming this font would make ParamFont raise when its cell is next drawn;
    // with an empty name it falls back to the grid's font.
    TSCGCellParams* params = grid->CellParams();
    for (int i = 0; i < params->Count(); ++i)
        if (params->Items(i)->FontName() == FName)
            params->Items(i)->SetFontName("");
}

TStrColGrid* TSCGCellFont::Grid() const
{
    const auto* fonts = dynamic_cast<const TSCGCellFonts*>(Collection());
    return fonts ? fonts->GridOwner() : nullptr;
}

String TSCGCellFont::DisplayName() const
{
    return FName + "( " + FFont.Name() + ", " + IntToStr(FFont.Size()) + " )";
}

// Writes the name directly and not through SetName, so there is no check for duplicates and no
// parameter is renamed along with it.
void TSCGCellFont::Assign(const TCollectionItem* Source)
{
    const auto* from = dynamic_cast<const TSCGCellFont*>(Source);
    if (!from) {
        TCollectionItem::Assign(Source);
        return;
    }
    FFont.Assign(from->FFont);
    FName = from->FName;
}

void TSCGCellFont::SetFont(const TFont& Value) { FFont.Assign(Value); }

// Outside loading, a name borne by any entry of the table is refused, this entry's own current
// name included. While loading, names are taken as they come and parameters are left alone, as
// they bring their own font names.
void TSCGCellFont::SetName(const String& Value)
{
    if (Value.empty())
        throw Exception(Texts::Ja("フォント名は空にできません"));
    TStrColGrid* grid = Grid();
    const bool loading = grid && grid->IsLoading();
    if (!loading) {
        if (const auto* fonts = dynamic_cast<const TSCGCellFonts*>(Collection()))
            for (int i = 0; i < fonts->Count(); ++i)
                if (fonts->Items(i)->Name() == Value)
                    throw Exception(Texts::Ja("このフォント名はすでに使用されています"));
        // Must run before FName changes, because the parameters are found by the old name.
        if (grid && grid->CellParams()) {
            TSCGCellParams* params = grid->CellParams();
            for (int i = 0; i < params->Count(); ++i)
                if (params->Items(i)->FontName() == FName)
                    params->Items(i)->FollowFontRename(Value);
        }
    }
    FName = Value;
}

// ---------------------------------------------------------------------------------------
// TSCGCellFonts

TClass TSCGCellFonts::StaticClass()
{
    static const TClassInfo info{"TSCGCellFonts", TCollection::StaticClass(), {}, {}, {}};
    return &info;
}

// As with the parameters, this function fixes the item type that the casts in Add and Items rely
// on.
TSCGCellFonts::TSCGCellFonts(TStrColGrid* AGrid)
    : TCollection([](TCollection* c) { return new TSCGCellFont(c); }), FGrid(AGrid)
{
}

TSCGCellFont* TSCGCellFonts::Add() { return static_cast<TSCGCellFont*>(TCollection::Add()); }

TSCGCellFont* TSCGCellFonts::Items(int Index) const
{
    return static_cast<TSCGCellFont*>(TCollection::Items(Index));
}

// Raises for an unknown name instead of returning -1, so callers can use the result as an index
// without a check.
int TSCGCellFonts::IndexOfName(const String& AName) const
{
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->Name() == AName)
            return i;
    throw Exception(UnknownFontMessage);
}

// ---------------------------------------------------------------------------------------
// TStrColGrid: construction, properties, parameter look-up

TClass TStrColGrid::StaticClass()
{
    using G = TStrColGrid;
    static const TClassInfo info{"TStrColGrid", TStringGrid::StaticClass(),
                                 [](TComponent* o) { return new TStrColGrid(o); },
                                 {PublishedEvent<G>("OnCellChanged", &G::OnCellChanged),
                                  PublishedEvent<G>("OnColChanged", &G::OnColChanged),
                                  PublishedEvent<G>("OnRowChanged", &G::OnRowChanged),
                                  PublishedEvent<G>("OnOutCellText", &G::OnOutCellText),
                                  PublishedEvent<G>("OnDrawTextOneLine", &G::OnDrawTextOneLine),
                                  PublishedEvent<G>("BeforeDraw", &G::BeforeDraw)},
                                 {}};
    return &info;
}

// FStoredOptions keeps the grid's own options apart from those in force in the base class, which
// SelectCell replaces for cells that have options of their own.
TStrColGrid::TStrColGrid(TComponent* AOwner)
    : TStringGrid(AOwner),
      FCellParams(std::make_unique<TSCGCellParams>(this)),
      FFonts(std::make_unique<TSCGCellFonts>(this)),
      FStoredOptions(DefaultGridOptions)
{
    TStringGrid::SetOptions(FStoredOptions);
    // With default drawing off, DrawCell takes this class's own painting path.
    SetDefaultDrawing(false);
}

TStrColGrid::~TStrColGrid()
{
    // Has to come before the tables are released: the font entries' destructor and
    // TSCGCellParams::Update both test IsDestroying to leave the grid alone.
    Destroying();
    NotifyDestruction();
    // The font entries go first, so that even a removal that reached the parameters would
    // find them; while the grid is destroyed it does not reach them at all.
    FFonts.reset();
    FCellParams.reset();
}

// Null is ignored and does not empty the table. The table itself as source is ignored too, since
// Clear would wipe the entries before they were copied.
void TStrColGrid::SetCellParams(const TSCGCellParams* Value)
{
    if (!Value || Value == FCellParams.get())
        return;
    FCellParams->BeginUpdate();
    FCellParams->Clear();
    for (int i = 0; i < Value->Count(); ++i)
        FCellParams->Add()->Assign(Value->Items(i));
    FCellParams->EndUpdate();
}

// A font entry that goes empties the FontName of the parameters using it, so the fonts should be
// assigned before the parameters that name them.
void TStrColGrid::SetFonts(const TSCGCellFonts* Value)
{
    if (!Value || Value == FFonts.get())
        return;
    FFonts->BeginUpdate();
    FFonts->Clear();
    for (int i = 0; i < Value->Count(); ++i)
        FFonts->Add()->Assign(Value->Items(i));
    FFonts->EndUpdate();
}

void TStrColGrid::SetFocusCellColor(TColor Value)
{
    FFocusCellColor = Value;
    Invalidate();
}

void TStrColGrid::SetFocusCellFontColor(TColor Value)
{
    FFocusCellFontColor = Value;
    Invalidate();
}

void TStrColGrid::SetFocusCellFontColorEnabled(bool Value)
{
    FFocusCellFontColorEnabled = Value;
    Invalidate();
}

// The mode is kept in any case, as SelectCell falls back to it for cells without one of their own;
// at design time it is not applied to the window.
void TStrColGrid::SetImeMode(TImeMode Value)
{
    FImeMode = Value;
    if (!IsDesigning())
        ::SetImeMode(this, Value);
}

void TStrColGrid::SetOptions(TGridOptions Value)
{
    FStoredOptions = Value;
    TStringGrid::SetOptions(Value);
}

// Searches from the end, so a later entry overrides an earlier one: with entry 0 over columns 0-5
// and entry 1 on one cell among them, that cell gets entry 1. Null is returned if nothing covers
// the cell and ACreate is false. The collection owns the entry, also a new one.
TSCGCellParam* TStrColGrid::FindCellParam(int ACol, int ARow, bool ACreate)
{
    for (int i = FCellParams->Count() - 1; i >= 0; --i)
        if (TSCGCellParam* param = FCellParams->Items(i); param->Covers(ACol, ARow))
            return param;
    if (!ACreate)
        return nullptr;
    // The new entry copies the colours the cell would have without it, so creating it changes no
    // colour. With both colour flags on, it no longer follows later changes to the grid's colours.
    TSCGCellParam* param = FCellParams->Add();
    param->SetCaption("");
    param->SetFontColor(Font().Color());
    param->SetCellColor(ACol < FixedCols() || ARow < FixedRows() ? FixedColor() : Color());
    param->SetCellColorEnabled(true);
    param->SetFontColorEnabled(true);
    param->SetCol(ACol);
    param->SetRow(ARow);
    return param;
}

// The reference points into the font table or to the grid's own font, so it must not outlive a
// change of the table. A name missing from the table raises.
const TFont& TStrColGrid::ParamFont(const TSCGCellParam* Param) const
{
    if (Param && !Param->FontName().empty())
        return FFonts->Items(FFonts->IndexOfName(Param->FontName()))->Font();
    return Font();
}

// ---------------------------------------------------------------------------------------
// Focus tracking

void TStrColGrid::Loaded()
{
    TStringGrid::Loaded();
    Canvas()->Font().Assign(Font());
    // Set before SelectCell, which then sees no move: it applies the cell's input mode, font and
    // options but runs no change handlers.
    FLastCol = Col();
    FLastRow = Row();
    SelectCell(Col(), Row());
    Invalidate();
}

TInplaceEdit* TStrColGrid::CreateEditor()
{
    TInplaceEdit* editor = TStringGrid::CreateEditor();
    try {
        editor->Font().Assign(ParamFont(FindCellParam(Col(), Row(), false)));
    } catch (...) {
        // ParamFont can raise, and the editor has not been handed to the caller yet, so it is
        // freed here.
        editor->Free();
        throw;
    }
    return editor;
}

bool TStrColGrid::SelectCell(int ACol, int ARow)
{
    const bool result = TStringGrid::SelectCell(ACol, ARow);
    // During destruction the parameter tables may already be gone, so nothing below may run.
    if (IsDestroying())
        return result;
    TSCGCellParam* newParam = FindCellParam(ACol, ARow, false);
    TSCGCellParam* oldParam = FindCellParam(FLastCol, FLastRow, false);

    // The cell's settings, every time, whatever the answer.
    ::SetImeMode(this, newParam && newParam->ImeModeEnabled() ? newParam->ImeMode() : FImeMode);
    if (TInplaceEdit* editor = InplaceEditor())
        editor->Font().Assign(ParamFont(newParam));
    // Calls the base class's setter on purpose: this class's SetOptions would overwrite
    // FStoredOptions, and the grid's own options would be lost after the first cell with its own.
    TStringGrid::SetOptions(newParam && newParam->OptionsEnabled() ? newParam->Options() : FStoredOptions);

    if ((ACol != FLastCol || ARow != FLastRow) && !ReportCellChange(oldParam, newParam, ACol, ARow))
        return false;
    // A refused move returns before this, so the next attempt is again reported as leaving the old
    // cell.
    FLastCol = ACol;
    FLastRow = ARow;
    return result;
}

// Runs the old entry's exit handlers, then the new entry's enter handlers, then the grid's own. A
// move from column 1 to 3 within row 2 runs the cell and column handlers but no row handlers. The
// first exception stops the rest; what earlier handlers did stays done.
bool TStrColGrid::ReportCellChange(TSCGCellParam* OldParam, TSCGCellParam* NewParam, int ACol, int ARow)
{
    // Copied first, since a handler that itself moves the selection changes FLastCol and FLastRow.
    const int oldCol = FLastCol, oldRow = FLastRow;
    const bool colChanged = ACol != oldCol, rowChanged = ARow != oldRow;
    try {
        if (OldParam) {
            if (OldParam->OnExitCell)
                OldParam->OnExitCell(OldParam, this, oldCol, oldRow, ACol, ARow);
            if (colChanged && OldParam->OnExitCol)
                OldParam->OnExitCol(OldParam, this, oldCol, ACol);
            if (rowChanged && OldParam->OnExitRow)
                OldParam->OnExitRow(OldParam, this, oldRow, ARow);
        }
        if (NewParam) {
            if (NewParam->OnEnterCell)
                NewParam->OnEnterCell(NewParam, this, oldCol, oldRow, ACol, ARow);
            if (colChanged && NewParam->OnEnterCol)
                NewParam->OnEnterCol(NewParam, this, oldCol, ACol);
            if (rowChanged && NewParam->OnEnterRow)
                NewParam->OnEnterRow(NewParam, this, oldRow, ARow);
        }
        if (OnCellChanged)
            OnCellChanged(this, oldCol, oldRow, ACol, ARow);
        if (colChanged && OnColChanged)
            OnColChanged(this, oldCol, ACol);
        if (rowChanged && OnRowChanged)
            OnRowChanged(this, oldRow, ARow);
    } catch (...) {
        // A handler refuses the move by raising; the refusal is silent.
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------
// Painting

void TStrColGrid::Paint()
{
    if (BeforeDraw)
        BeforeDraw(this);
    TStringGrid::Paint();
}

// There is one saved state and no stack: a second save replaces the first, and RestoreCanvas can
// be repeated from the same save.
void TStrColGrid::SaveCanvas()
{
    FSavedBrush.Assign(Canvas()->Brush());
    FSavedPen.Assign(Canvas()->Pen());
    FSavedFont.Assign(Canvas()->Font());
}

void TStrColGrid::RestoreCanvas()
{
    Canvas()->Brush().Assign(FSavedBrush);
    Canvas()->Pen().Assign(FSavedPen);
    Canvas()->Font().Assign(FSavedFont);
}

// Takes CR, LF or CR LF as one break. "a\r\n\nb" gives "a", "" and "b"; a break at the very end
// adds no line. The result has at least one line, so DrawCellLines can divide by the count.
void TStrColGrid::SplitCellLines(const String& Text)
{
    FCellLines.clear();
    size_t start = 0, i = 0;
    while (i < Text.size()) {
        if (Text[i] == '\r' || Text[i] == '\n') {
            FCellLines.push_back(Text.substr(start, i - start));
            if (Text[i] == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n')
                ++i;
            start = ++i;
        } else {
            ++i;
        }
    }
    if (start < Text.size())
        FCellLines.push_back(Text.substr(start));
    if (FCellLines.empty())
        FCellLines.emplace_back();
}

namespace {
String CombineCaption(TSCGCellCaptionType Type, const String& Caption, const String& CellText)
{
    switch (Type) {
    case ctCaption: return Caption.empty() ? CellText : Caption;
    case ctCellText: return CellText.empty() ? Caption : CellText;
    case ctHeader: return Caption + CellText;
    case ctFooter: return CellText + Caption;
    // SplitCellLines drops an empty line after the last break, so an empty cell text gets a second
    // break: "A\r\r" gives "A" and an empty line, keeping the caption in the upper half. ctBottom
    // needs none, as its leading break already makes an empty first line.
    case ctTop: return Caption + "\r" + CellText + (CellText.empty() ? "\r" : "");
    case ctBottom: return CellText + "\r" + Caption;
    }
    return CellText;
}
}

void TStrColGrid::DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState)
{
    if (DefaultDrawing()) {
        TStringGrid::DrawCell(ACol, ARow, ARect, AState);
        if (IsDesigning() && (AState & gdFixed))
            Draw3DFrame(ARect);
        return;
    }
    // Noted for DrawFocusDots, which is given only a rectangle but must skip fixed cells.
    FDrawCol = ACol;
    FDrawRow = ARow;
    TSCGCellParam* param = FindCellParam(ACol, ARow, false);
    // Falls back to the stored options and not to those in force in the base class, which belong
    // to the selected cell and not to the one being drawn.
    const TGridOptions opts = param && param->OptionsEnabled() ? param->Options() : FStoredOptions;

    DrawCellBackground(ACol, ARow, AState, param, false);
    const bool highlight = ApplyFocusColors(param, AState);
    // Saved after the focus colours are set, so that each later restore brings them back as well.
    SaveCanvas();
    const TCellText cell = CellTextOf(ACol, ARow, ARect, AState, param);
    if (highlight)
        Canvas()->FillRect(ARect);
    DrawCellLines(ACol, ARow, ARect, AState, param, cell, opts & goHorzLine);

    // The cell handlers run after the text and can draw over it; the focus dots and the frame of
    // fixed cells still come on top.
    if (OnDrawCell)
        OnDrawCell(this, ACol, ARow, ARect, AState);
    if (param && param->OnDrawCell)
        param->OnDrawCell(param, this, ACol, ARow, ARect, AState);
    if (HasInputFocus())
        DrawCellFocus(ACol, ARow, ARect, AState, param, opts);
    if (AState & gdFixed)
        Draw3DFrame(ARect);
}

TStrColGrid::TCellText TStrColGrid::CellTextOf(int ACol, int ARow, const TRect& ARect, TGridDrawState AState,
                                               TSCGCellParam* AParam)
{
    const bool fixed = AState & gdFixed;
    TCellText cell;
    bool canvasReset = true;
    if (!AParam) {
        cell.Alignment = fixed ? FFixedAlignment : FAlignment;
        cell.Layout = fixed ? FFixedLayout : FLayout;
        cell.Text = Cells(ACol, ARow);
        if (OnOutCellText)
            OnOutCellText(this, this, ARect, ACol, ARow, Text(), cell.Text, canvasReset);
    } else {
        cell.Overstrike = AParam->FontWidth();
        cell.Alignment = AParam->Alignment();
        cell.Layout = AParam->Layout();
        cell.Text = CombineCaption(AParam->CaptionType(), AParam->Caption(), Cells(ACol, ARow));
        if (AParam->OnOutCellText)
            AParam->OnOutCellText(AParam, this, ARect, ACol, ARow, AParam->Caption(), cell.Text, canvasReset);
    }
    // A handler that sets canvasReset to false keeps its canvas changes: they become the saved
    // state from which each line's handlers start. Otherwise they are undone here.
    if (canvasReset)
        RestoreCanvas();
    else
        SaveCanvas();
    return cell;
}

void TStrColGrid::DrawCellLines(int ACol, int ARow, const TRect& ARect, TGridDrawState AState,
                                TSCGCellParam* AParam, const TCellText& ACell, bool AHorzLine)
{
    // The text in the language in use, as the player reads it.
    SplitCellLines(ACell.Text.empty() ? String("\r") : TPhrase(ACell.Text).Shown());
    const int lineCount = static_cast<int>(FCellLines.size());
    const int bandHeight = ARect.Height() / lineCount;

    for (int i = 0; i < lineCount; ++i) {
        const int top = ARect.Top + i * bandHeight;
        // The last band takes the pixels left by the division: a height of 40 with 3 lines gives
        // bands of 13, 13 and 14.
        const int bottom = i == lineCount - 1 ? ARect.Bottom : ARect.Top + (i + 1) * bandHeight;
        const TRect band = Rect(ARect.Left, top, ARect.Right, bottom);
        // Line, alignment, layout and the inner-line flag are copies made anew for each line, so a
        // handler's changes affect that line alone.
        String line = FCellLines[static_cast<size_t>(i)];
        TAlignment alignment = ACell.Alignment;
        TTextLayout layout = ACell.Layout;
        bool innerHorzLine = AHorzLine;
        if (OnDrawTextOneLine) {
            RestoreCanvas();
            OnDrawTextOneLine(this, this, band, ACol, ARow, i, AState, line, alignment, layout, innerHorzLine);
        }
        // The parameter's handler receives the values as the grid's handler left them, but a
        // restored canvas, so the first handler's font or colours do not carry over.
        if (AParam && AParam->OnDrawTextOneLine) {
            RestoreCanvas();
            AParam->OnDrawTextOneLine(AParam, this, band, ACol, ARow, i, AState, line, alignment, layout,
                                      innerHorzLine);
        }
        DrawLineText(band, line, alignment, layout, ACell.Overstrike);
        if (innerHorzLine)
            DrawInnerLines(band, i, lineCount, AState & gdFixed);
    }
}

// In a band from 10 to 60, a text 20 wide starts at 12 on the left, 25 centred and 38 on the
// right. Each overstrike pass moves one pixel to the right, which thickens the strokes.
void TStrColGrid::DrawLineText(const TRect& ABand, const String& ALine, TAlignment AAlignment, TTextLayout ALayout,
                               int AOverstrike)
{
    TCanvas& canvas = *Canvas();
    const int w = canvas.TextWidth(ALine), h = canvas.TextHeight(ALine);
    int x = ABand.Left + 2;
    if (AAlignment == taRightJustify)
        x = ABand.Right - w - 2;
    else if (AAlignment == taCenter)
        x = ABand.Left + (ABand.Right - ABand.Left - w) / 2;
    int y = ABand.Top + 2;
    if (ALayout == tlCenter)
        y = ABand.Top + (ABand.Bottom - ABand.Top - h) / 2 + 1;
    else if (ALayout == tlBottom)
        y = ABand.Bottom - h - 1;

    const TBrushStyle brushStyle = canvas.Brush().Style();
    // A clear brush lets the background and the previous pass show through; a solid one would
    // cover them at each pass.
    canvas.Brush().SetStyle(TBrushStyle::bsClear);
    for (int k = 0; k < AOverstrike; ++k)
        canvas.TextRect(ABand, x + k, y, ALine);
    canvas.Brush().SetStyle(brushStyle);
}

// Between two lines of a fixed cell, a shadow ends the upper band and a highlight, or silver
// without Ctl3D, starts the lower one. Other cells get just the silver line. The cell's outer
// edges are left out, so a single line draws nothing.
void TStrColGrid::DrawInnerLines(const TRect& ABand, int AIndex, int ACount, bool AFixed)
{
    TCanvas& canvas = *Canvas();
    canvas.Pen().SetWidth(1);
    canvas.Pen().SetStyle(TPenStyle::psSolid);
    if (AIndex > 0) {
        canvas.Pen().SetColor(AFixed && Ctl3D() ? clBtnHighlight : clSilver);
        canvas.MoveTo(ABand.Left, ABand.Top);
        canvas.LineTo(ABand.Right, ABand.Top);
    }
    if (AIndex < ACount - 1 && AFixed) {
        canvas.Pen().SetColor(clBtnShadow);
        canvas.MoveTo(ABand.Left, ABand.Bottom - 1);
        canvas.LineTo(ABand.Right, ABand.Bottom - 1);
    }
}

// With row selection the dots form one frame around the whole row. With 1 fixed column out of 5,
// cell 1 gets the left edge, cell 4 the right, and cells 2 and 3 only top and bottom. An entry
// with its own options frames its block from Col to ColMax instead.
void TStrColGrid::DrawCellFocus(int ACol, int ARow, const TRect& ARect, TGridDrawState AState,
                                TSCGCellParam* AParam, TGridOptions AOptions)
{
    if (!(AOptions & goRowSelect)) {
        if (AState & gdFocused)
            DrawFocusDots(ARect, true, true);
        return;
    }
    if (ARow != Row())
        return;
    int first = FixedCols(), last = ColCount() - 1;
    if (AParam && AParam->OptionsEnabled()) {
        first = AParam->Col();
        last = AParam->ColMax();
    }
    if (ACol == first)
        DrawFocusDots(ARect, true, false);
    else if (ACol == last)
        DrawFocusDots(ARect, false, true);
    else
        DrawFocusDots(ARect, false, false);
}

// Also picks the cell's font, so it must run before the focus colours and the text. Whatever
// branch it takes, it leaves a clear brush and a solid pen one pixel wide for the steps that
// follow.
void TStrColGrid::DrawCellBackground(int ACol, int ARow, TGridDrawState AState, TSCGCellParam* AParam,
                                     bool AHighlight)
{
    TCanvas& canvas = *Canvas();
    const TRect r = CellRect(ACol, ARow);
    canvas.Font().Assign(ParamFont(AParam));
    if (ACol < FixedCols() || ARow < FixedRows())
        AHighlight = false;
    const bool fixed = AState & gdFixed;
    if (!AParam && fixed) {
        canvas.Brush().SetStyle(TBrushStyle::bsSolid);
        canvas.Brush().SetColor(FixedColor());
        canvas.FillRect(r);
    } else {
        if (AHighlight) {
            ApplyFocusColors(AParam, AState);
            canvas.FillRect(r);
        } else if (AParam) {
            canvas.Brush().SetStyle(TBrushStyle::bsSolid);
            canvas.Brush().SetColor(AParam->CellColorEnabled() ? AParam->CellColor() : fixed ? FixedColor() : Color());
            canvas.FillRect(r);
            if (AParam->FontColorEnabled())
                canvas.Font().SetColor(AParam->FontColor());
        } else {
            canvas.Brush().SetStyle(TBrushStyle::bsSolid);
            canvas.Brush().SetColor(Color());
            canvas.FillRect(r);
            canvas.Font().SetColor(Font().Color());
        }
        if (AParam && AParam->BrushEnabled()) {
            canvas.Brush().Assign(AParam->Brush());
            canvas.Pen().SetWidth(0);
            canvas.Pen().SetStyle(TPenStyle::psClear);
            // Drawn with a clear pen, a rectangle fills one pixel less on the right and at the
            // bottom; the added 1 makes up for it.
            canvas.Rectangle(r.Left, r.Top, r.Right + 1, r.Bottom + 1);
        }
    }
    canvas.Brush().SetStyle(TBrushStyle::bsClear);
    canvas.Pen().SetStyle(TPenStyle::psSolid);
    canvas.Pen().SetWidth(1);
    canvas.Pen().SetColor(canvas.Brush().Color());
    canvas.Pen().SetMode(TPenMode::pmCopy);
}

// Sets the focus colours and tells the caller whether to fill the cell with them. In a selected
// range the focused cell itself is left out unless goDrawFocusSelected or goRowSelect is on. The
// focus font colour goes before the entry's own.
bool TStrColGrid::ApplyFocusColors(TSCGCellParam* AParam, TGridDrawState AState)
{
    const TGridOptions opts = AParam && AParam->OptionsEnabled() ? AParam->Options() : TStringGrid::Options();
    const bool applies = (HasInputFocus() || FFocusDraw) && (AState & gdSelected) &&
                         ((opts & goDrawFocusSelected) || !(AState & gdFocused) || (opts & goRowSelect));
    if (!applies)
        return false;
    TCanvas& canvas = *Canvas();
    canvas.Brush().SetColor(FFocusCellColor);
    if (FFocusCellFontColorEnabled)
        canvas.Font().SetColor(FFocusCellFontColor);
    else if (AParam && AParam->FontColorEnabled())
        canvas.Font().SetColor(AParam->FontColor());
    return true;
}

// White turns to black, but middle grey 128 would turn to 127, a distance of 3 over the three
// channels, so anything below 24 becomes white instead.
void TStrColGrid::FocusDot(int X, int Y)
{
    TCanvas& canvas = *Canvas();
    const TColor c = canvas.Pixels(X, Y);
    if (c == -1)
        return;
    TColor inverse = ~c & 0xFFFFFF;
    const int distance = std::abs(GetRValue(c) - GetRValue(inverse)) + std::abs(GetGValue(c) - GetGValue(inverse)) +
                         std::abs(GetBValue(c) - GetBValue(inverse));
    // The complement of a colour near middle grey would hardly show.
    if (distance < 24)
        inverse = clWhite;
    canvas.SetPixel(X, Y, inverse);
}

// Marks every second pixel along the top and bottom, and along the sides asked for. In a cell 20
// by 20 from 0, the dots lie at x 0 to 18, and down the sides at y 2 to 18.
void TStrColGrid::DrawFocusDots(const TRect& ARect, bool ALeftEdge, bool ARightEdge)
{
    if (FDrawCol < FixedCols() || FDrawRow < FixedRows())
        return;
    TCanvas& canvas = *Canvas();
    canvas.Pen().SetStyle(TPenStyle::psSolid);
    canvas.Brush().SetStyle(TBrushStyle::bsSolid);
    const int left = ARect.Left, top = ARect.Top, right1 = ARect.Right - 1, bottom1 = ARect.Bottom - 1;
    for (int k = 0; k <= (right1 - left) / 2; ++k) {
        FocusDot(left + 2 * k, top);
        FocusDot(left + 2 * k, bottom1);
    }
    // Starts at 1 and stops short of the bottom row: FocusDot inverts what it finds, so a second
    // visit to a corner would undo the first.
    for (int k = 1; k <= (bottom1 - top - 1) / 2; ++k) {
        if (ALeftEdge)
            FocusDot(left, top + 2 * k);
        if (ARightEdge)
            FocusDot(right1, top + 2 * k);
    }
}

// One path around the cell: highlight along the top and left, then grey along the bottom and
// right. LineTo leaves out its end point, so each corner takes the colour of the stroke that
// starts there, and the top right pixel stays highlighted.
void TStrColGrid::Draw3DFrame(const TRect& ARect)
{
    if (!Ctl3D())
        return;
    TCanvas& canvas = *Canvas();
    canvas.Pen().SetStyle(TPenStyle::psSolid);
    canvas.Pen().SetMode(TPenMode::pmCopy);
    canvas.Pen().SetColor(clBtnHighlight);
    canvas.MoveTo(ARect.Right - 1, ARect.Top);
    canvas.LineTo(ARect.Left, ARect.Top);
    canvas.LineTo(ARect.Left, ARect.Bottom - 1);
    canvas.Pen().SetColor(clGray);
    canvas.LineTo(ARect.Right - 1, ARect.Bottom - 1);
    canvas.LineTo(ARect.Right - 1, ARect.Top);
}
