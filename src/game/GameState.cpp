/*
 * Defines the globals the game shares and converts the settings between a struct and a 64-byte
 * record. Encode and Decode must use the same offsets, so a layout change has to be made in both.
 * Neither touches the global Settings.
 */
#include "game/GameState.h"

#include "platform/Exceptions.h"
#include "platform/RecordBytes.h"

#include <algorithm>

TGameSettings Settings;
std::array<int32_t, BoardSize> CardOrder{};
std::array<String, BoardSize> CardLabel{};
int32_t NextOrder = 0;
bool RoundActive = false;
int32_t MemorizeTime = 0;
int32_t SessionWins = 0;
int32_t SessionLosses = 0;

// A new settings field is covered by the fresh struct, but a new global must be added here by
// hand.
void ResetGameState()
{
    Settings = TGameSettings{};
    CardOrder.fill(0);
    CardLabel.fill(String());
    NextOrder = 0;
    RoundActive = false;
    MemorizeTime = 0;
    SessionWins = 0;
    SessionLosses = 0;
}

namespace {

using namespace RecordBytes;

// The 43 reserved bytes start here and end the record exactly: 21 + 43 = 64.
constexpr size_t ReservedOffset = 21;

} // namespace

TBytes TGameSettings::Encode() const
{
    TBytes record(Size);
    // Each 16-bit field fills two bytes: a ShowTime of 300 (0x012C) is stored as 2C at offset 2
    // and 01 at offset 3.
    PutI16(record, 0, Version);
    PutI16(record, 2, ShowTime);
    PutI16(record, 4, CardCount);
    PutI16(record, 6, DisplayMode);
    PutI16(record, 8, WindowLeft);
    PutI16(record, 10, WindowTop);
    record[12] = SequentialNumbers;
    record[13] = Padding;
    PutI16(record, 14, NumberLow);
    PutI16(record, 16, NumberHigh);
    PutI16(record, 18, ShortestView);
    record[20] = SpareFlag;
    std::copy(Reserved.begin(), Reserved.end(), record.begin() + ReservedOffset);
    return record;
}

TGameSettings TGameSettings::Decode(const TBytes& Record)
{
    // Must come before the reads below, which index up to byte 63. A longer record is accepted and
    // its extra bytes are ignored.
    if (Record.size() < Size)
        throw ERangeError("settings record of " + IntToStr(static_cast<int64_t>(Record.size())) + " bytes");
    TGameSettings s;
    s.Version = GetI16(Record, 0);
    s.ShowTime = GetI16(Record, 2);
    s.CardCount = GetI16(Record, 4);
    s.DisplayMode = GetI16(Record, 6);
    s.WindowLeft = GetI16(Record, 8);
    s.WindowTop = GetI16(Record, 10);
    s.SequentialNumbers = Record[12];
    s.Padding = Record[13];
    s.NumberLow = GetI16(Record, 14);
    s.NumberHigh = GetI16(Record, 16);
    s.ShortestView = GetI16(Record, 18);
    s.SpareFlag = Record[20];
    std::copy_n(Record.begin() + ReservedOffset, s.Reserved.size(), s.Reserved.begin());
    return s;
}
