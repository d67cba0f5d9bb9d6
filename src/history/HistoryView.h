#pragma once
// How the player left the history's windows, for the next time: the progress window's
// place, size and chart, and the folder of the last CSV export. Kept in HistoryView.dat in
// the data folder, beside History.db, as lines "name=value" (UTF-8), replaced atomically as
// the data files are. It is a convenience: a file that is missing or cannot be read gives
// the defaults, and one that cannot be written is left as it was, without a word.
#include "platform/SysUtils.h"

inline const char* const HistoryViewFileName = "HistoryView.dat";

struct THistoryView {
    bool HasPlace = false;   // the progress window's place and size below were kept
    int Left = 0, Top = 0, Width = 0, Height = 0;
    int Tab = 0;             // the chart in sight, 0 to 4
    String ExportFolder;     // "" before the first export

    bool operator==(const THistoryView&) const = default;
};

THistoryView ReadHistoryView();
// False when it could not be written.
bool WriteHistoryView(const THistoryView& View);
