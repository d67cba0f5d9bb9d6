/*
 * Shows the shortest times of Shortest.dat in two grids side by side, with a radio group that
 * picks the view. ReadDescription builds the controls, FormCreate writes the headings and the card
 * counts, and FillShortestGrids fills the time column from the file whenever the form is shown,
 * the view changes or the table is cleared. The view is kept in Settings.ShortestView, which
 * FormShow reads and RadioGroup1Click updates, and ShortestCellText turns the two stored times of
 * a count into the text for that view.
 */
#include "records/Shtimef.h"

#include "game/DesignFont.h"
#include "platform/Dialogs.h"
#include "platform/ExtCtrls.h"
#include "game/GameState.h"
#include "records/RecordFiles.h"
#include "platform/StdCtrls.h"
#include "grid/StrCGrid.h"
#include "platform/Texts.h"

TShTimeForm* ShTimeForm = nullptr;

namespace {
// The first grid takes counts 2 to 8 and the second counts 9 to 16, seven and eight rows. With the
// header row that makes the 8 and 9 rows which ReadDescription passes to SetUpGrid.
constexpr int FirstCountOfGrid2 = 9;
constexpr int ViewCount = 3;

void SetUpGrid(TStrColGrid* Grid, int RowCount, int TabOrder)
{
    Grid->SetColCount(2);
    Grid->SetRowCount(RowCount);
    Grid->SetFixedCols(1);
    Grid->SetFixedRows(1);
    Grid->SetDefaultRowHeight(24);
    Grid->SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect);
    Grid->SetAlignment(taRightJustify);
    Grid->SetFixedAlignment(taCenter);
    Grid->SetLayout(tlCenter);
    Grid->SetFixedLayout(tlCenter);
    Grid->SetFocusCellColor(clWhite);
    Grid->SetTabOrder(TabOrder);
}
}

// A time of 0 means none. In view 0, times of 5000 and 3200 give 3200 and so "3.2"; 5000 and 0
// give "5.0", because the test RangeTime > 0 keeps an unset time from winning as the smaller one.
String ShortestCellText(int32_t SequentialTime, int32_t RangeTime, int View)
{
    int32_t time;
    if (View == 2)
        time = RangeTime;
    else if (View == 1)
        time = SequentialTime;
    else if (SequentialTime == 0)
        time = RangeTime;
    else if (RangeTime > 0 && RangeTime < SequentialTime)
        time = RangeTime;
    else
        time = SequentialTime;
    return time == 0 ? String("-") : FormatOneDecimal(time, 1000);
}

TClass TShTimeForm::StaticClass()
{
    static const TClassInfo info{"TShTimeForm", TForm::StaticClass(), {}, {}, {}};
    return &info;
}

TShTimeForm::TShTimeForm(TComponent* AOwner) : TForm(AOwner) {}

void TShTimeForm::ReadDescription()
{
    SetName("ShTimeForm");
    SetCaption(Texts::Ja("最短時間"));
    SetBorderStyle(TBorderStyle::bsDialog);
    SetFormStyle(TFormStyle::fsStayOnTop);
    SetClientSize(272, 293);
    UseDesignFont(Font(), 12);

    StrColGrid1 = Make<TStrColGrid>("StrColGrid1", this);
    StrColGrid1->SetBounds(8, 80, 120, 205);
    SetUpGrid(StrColGrid1, 8, 0);
    StrColGrid1->SetRowHeights(2, 25);

    StrColGrid2 = Make<TStrColGrid>("StrColGrid2", this);
    StrColGrid2->SetBounds(136, 56, 120, 230);
    SetUpGrid(StrColGrid2, 9, 1);
    // Each table by the card counts it holds, for assistive tools.
    StrColGrid1->SetAccessibleName(
        TPhrase(Texts::Ja("最短時間（%1〜%2枚）"), {IntToStr(MinSlotCount), IntToStr(FirstCountOfGrid2 - 1)}));
    StrColGrid2->SetAccessibleName(
        TPhrase(Texts::Ja("最短時間（%1〜%2枚）"), {IntToStr(FirstCountOfGrid2), IntToStr(MaxSlotCount)}));

    Button1 = Make<TButton>("Button1", this);
    Button1->SetBounds(72, 48, 57, 25);
    Button1->SetCaption("&CLEAR");
    Button1->SetTabOrder(2);
    Button1->OnClick = [this](TObject* s) { Button1Click(s); };

    Button2 = Make<TButton>("Button2", this);
    Button2->SetBounds(8, 48, 57, 25);
    Button2->SetCaption("&OK");
    Button2->SetTabOrder(3);
    Button2->OnClick = [this](TObject* s) { Button2Click(s); };

    RadioGroup1 = Make<TRadioGroup>("RadioGroup1", this);
    RadioGroup1->SetBounds(8, 8, 249, 33);
    RadioGroup1->SetCaption(Texts::Ja("表示する数字"));
    RadioGroup1->SetColumns(3);
    // An item's position is its view number, as ShortestCellText and Settings.ShortestView use it,
    // so the order here can't change on its own.
    RadioGroup1->SetItems({Texts::Ja("総合"), Texts::Ja("1から順"), Texts::Ja("小さい順")});
    RadioGroup1->SetTabOrder(4);
    RadioGroup1->OnClick = [this](TObject* s) { RadioGroup1Click(s); };

    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnShow = [this](TObject* s) { FormShow(s); };
}

void TShTimeForm::FormCreate(TObject*)
{
    for (TStrColGrid* grid : {StrColGrid1, StrColGrid2}) {
        grid->SetCells(0, 0, Texts::Ja("枚数"));
        grid->SetCells(1, 0, Texts::Ja("時間(秒)"));
    }
    // The counts written here must match the rows that FillShortestGrids works out: row 7 of the
    // first grid is 7 + 2 - 1 = 8, row 1 of the second is 1 + 9 - 1 = 9.
    for (int row = 1; row < StrColGrid1->RowCount(); ++row)
        StrColGrid1->SetCells(0, row, IntToStr(row + MinSlotCount - 1));
    for (int row = 1; row < StrColGrid2->RowCount(); ++row)
        StrColGrid2->SetCells(0, row, IntToStr(row + FirstCountOfGrid2 - 1));
    for (TStrColGrid* grid : {StrColGrid1, StrColGrid2}) {
        grid->SetColWidths(0, 50);
        grid->SetColWidths(1, 65);
    }
}

void TShTimeForm::FormShow(TObject*)
{
    PlaceNearMainForm(20, 60);
    // A stored view outside 0..2 has no radio item, so it falls back to 0 before it is used as an
    // index.
    if (Settings.ShortestView < 0 || Settings.ShortestView >= ViewCount)
        Settings.ShortestView = 0;
    RadioGroup1->SetItemIndex(Settings.ShortestView);
    FillShortestGrids(Settings.ShortestView);
}

void TShTimeForm::FillShortestGrids(int View)
{
    // Read first: a failed read leaves the cells as they were.
    const TShortestData data = ReadShortestData();
    for (int count = MinSlotCount; count <= MaxSlotCount; ++count) {
        TStrColGrid* grid = count < FirstCountOfGrid2 ? StrColGrid1 : StrColGrid2;
        const int row = count < FirstCountOfGrid2 ? count - MinSlotCount + 1 : count - FirstCountOfGrid2 + 1;
        grid->SetCells(1, row, ShortestCellText(data.TimeAt(0, count), data.TimeAt(1, count), View));
    }
}

void TShTimeForm::RadioGroup1Click(TObject*)
{
    const int view = RadioGroup1->ItemIndex();
    // The setting is stored after the fill, so a failed read does not change the remembered view.
    FillShortestGrids(view);
    Settings.ShortestView = static_cast<int16_t>(view);
}

void TShTimeForm::Button1Click(TObject*)
{
    if (MessageBox(Texts::Ja("最短時間をクリアしてもよろしいですか？"), Texts::Ja("クリア"), MB_YESNO | MB_ICONWARNING) != IDYES)
        return;
    CreateShortestFile();
    // Reads the new file back in the view that is selected, which turns the times into "-".
    FillShortestGrids(RadioGroup1->ItemIndex());
}

void TShTimeForm::Button2Click(TObject*) { Hide(); }
