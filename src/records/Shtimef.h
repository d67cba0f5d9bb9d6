#pragma once
// The shortest-time table: for every card count from 2 to 16 the shortest memorising time
// of the timed mode, over both number kinds or for one of them; CLEAR empties the table.
#include "platform/Forms.h"

#include <cstdint>

class TButton;
class TRadioGroup;
class TStrColGrid;

class TShTimeForm : public TForm {
    KVR_CLASS_INFO
public:
    explicit TShTimeForm(TComponent* AOwner);

    TStrColGrid* StrColGrid1 = nullptr;   // counts 2 to 8
    TStrColGrid* StrColGrid2 = nullptr;   // counts 9 to 16
    TButton* Button1 = nullptr;           // CLEAR: empties the table after asking
    TButton* Button2 = nullptr;           // OK: closes the table
    TRadioGroup* RadioGroup1 = nullptr;   // the view: both number kinds, 1 to N, or from a range

    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);
    void RadioGroup1Click(TObject* Sender);
    void Button1Click(TObject* Sender);
    void Button2Click(TObject* Sender);
    // Reads Shortest.dat and writes the time column of both grids for the view.
    void FillShortestGrids(int View);

protected:
    void ReadDescription() override;
};

// The text of one time cell: the time of the view in seconds with one decimal, "-" for
// none. View 0 takes the smaller of the two times that are set, view 1 the time of the
// numbers 1..N (table 0), view 2 that of the numbers drawn from a range (table 1).
String ShortestCellText(int32_t SequentialTime, int32_t RangeTime, int View);

extern TShTimeForm* ShTimeForm;
