/*
 * Turns the statistics and the shortest times into fixed-layout byte records and back, and keeps
 * the two files that hold them. A read goes from the path through ReadRecord to Decode, a write
 * from Encode to WriteRecord, so both directions must agree on the same offsets. CheckRecordFiles
 * is the start-up path: it creates a file that is missing and rewrites one whose version is
 * behind. The older form of the shortest-time file is converted there, while ReadShortestData
 * knows the current form alone, so the check has to run before it.
 */
#include "records/RecordFiles.h"

#include "game/Settings.h"
#include "platform/Exceptions.h"
#include "platform/RecordBytes.h"

#include <algorithm>

namespace {

using namespace RecordBytes;

// Offsets of the arrays; a slot's element lies at Base + ElementSize * (Table * 15 + Count - 2).
constexpr size_t TimesOffset = 4;
// Each offset is the end of the array before it: 4 + 30 * 4 = 124, 124 + 30 * 8 = 364, 364 + 30 *
// 15 = 814, and the 210 reserved bytes end at 1024. Table 1, count 2 has position 15, so its date
// lies at 124 + 8 * 15 = 244.
constexpr size_t DatesOffset = 124;
constexpr size_t TextsOffset = 364;
constexpr size_t ReservedOffset = 814;

// The same order with one table of 15 slots: 4 + 60 = 64, 64 + 120 = 184, 184 + 225 = 409, and 103
// reserved bytes up to 512.
constexpr size_t OldTimesOffset = 4;
constexpr size_t OldDatesOffset = 64;
constexpr size_t OldTextsOffset = 184;
constexpr size_t OldReservedOffset = 409;

// The length byte is taken as stored and all 14 characters are read whatever it says, so PutText
// can write the same 15 bytes back.
TShortText GetText(const TBytes& R, size_t At)
{
    return TShortText{R[At], GetRaw<TShortText::MaxLength>(R, At + 1)};
}

void PutText(TBytes& R, size_t At, const TShortText& Text)
{
    R[At] = Text.Length;
    PutRaw(R, At + 1, Text.Chars);
}

// A longer record passes and its tail is ignored; a shorter one is refused, because the decoders
// index bytes such as r[40] directly.
void CheckSize(const TBytes& Record, size_t Size, const char* What)
{
    if (Record.size() < Size)
        throw ERangeError(String(What) + " record of " + IntToStr(static_cast<int64_t>(Record.size())) + " bytes");
}

// The table is checked too, though the result depends on the count alone: count 2 gives 0, count
// 16 gives 14.
size_t SlotIndex(int Table, int CardCount)
{
    if (Table < 0 || Table >= TableCount || !TShortestData::HasSlot(CardCount))
        throw ERangeError("no shortest-time slot for table " + IntToStr(Table) + ", count " + IntToStr(CardCount));
    return static_cast<size_t>(CardCount - MinSlotCount);
}

// Table-major position of slot i of table t among the 30 slots of one array.
size_t Flat(size_t t, size_t i) { return t * SlotsPerTable + i; }

} // namespace

// ---- TResultData

TBytes TResultData::Encode() const
{
    // The fields and gaps cover all 64 bytes. They are placed one by one because the file packs
    // them tighter than a struct in memory usually is: the double at offset 20 is not on a
    // multiple of 8.
    TBytes r(Size);
    PutI16(r, 0, Version);
    PutI16(r, 2, TotalWins);
    PutI16(r, 4, TotalLosses);
    PutI16(r, 6, BestWinStreak);
    PutF64(r, 8, BestWinStreakDate);
    PutI16(r, 16, BestLossStreak);
    PutRaw(r, 18, Gap18);
    PutF64(r, 20, BestLossStreakDate);
    PutI16(r, 28, CurrentStreak);
    PutI16(r, 30, BestCount);
    PutF64(r, 32, BestCountDate);
    r[40] = SpareByte;
    PutRaw(r, 41, Reserved);
    return r;
}

TResultData TResultData::Decode(const TBytes& r)
{
    CheckSize(r, Size, "statistics");
    TResultData d;
    d.Version = GetI16(r, 0);
    d.TotalWins = GetI16(r, 2);
    d.TotalLosses = GetI16(r, 4);
    d.BestWinStreak = GetI16(r, 6);
    d.BestWinStreakDate = GetF64(r, 8);
    d.BestLossStreak = GetI16(r, 16);
    d.Gap18 = GetRaw<2>(r, 18);
    d.BestLossStreakDate = GetF64(r, 20);
    d.CurrentStreak = GetI16(r, 28);
    d.BestCount = GetI16(r, 30);
    d.BestCountDate = GetF64(r, 32);
    d.SpareByte = r[40];
    d.Reserved = GetRaw<23>(r, 41);
    return d;
}

// ---- TShortestData

TSlotTable<double> TShortestData::EmptyDates()
{
    // Value-initialised doubles would be 0.0, which is not the mark of a date never set, so each
    // slot is filled with EmptyDate.
    TSlotTable<double> dates;
    for (auto& table : dates)
        table.fill(EmptyDate);
    return dates;
}

int32_t& TShortestData::TimeAt(int Table, int CardCount) { return ShortestTimes[Table][SlotIndex(Table, CardCount)]; }
int32_t TShortestData::TimeAt(int Table, int CardCount) const { return ShortestTimes[Table][SlotIndex(Table, CardCount)]; }
double& TShortestData::DateAt(int Table, int CardCount) { return ShortestDates[Table][SlotIndex(Table, CardCount)]; }
double TShortestData::DateAt(int Table, int CardCount) const { return ShortestDates[Table][SlotIndex(Table, CardCount)]; }
TShortText& TShortestData::TextAt(int Table, int CardCount) { return SlotTexts[Table][SlotIndex(Table, CardCount)]; }
const TShortText& TShortestData::TextAt(int Table, int CardCount) const
{
    return SlotTexts[Table][SlotIndex(Table, CardCount)];
}

TBytes TShortestData::Encode() const
{
    TBytes r(Size);
    PutI16(r, 0, Version);
    PutRaw(r, 2, Gap2);
    for (size_t t = 0; t < TableCount; ++t)
        for (size_t i = 0; i < SlotsPerTable; ++i) {
            PutI32(r, TimesOffset + 4 * Flat(t, i), ShortestTimes[t][i]);
            PutF64(r, DatesOffset + 8 * Flat(t, i), ShortestDates[t][i]);
            PutText(r, TextsOffset + TShortText::Size * Flat(t, i), SlotTexts[t][i]);
        }
    PutRaw(r, ReservedOffset, Reserved);
    return r;
}

TShortestData TShortestData::Decode(const TBytes& r)
{
    CheckSize(r, Size, "shortest-time");
    TShortestData d;
    d.Version = GetI16(r, 0);
    d.Gap2 = GetRaw<2>(r, 2);
    for (size_t t = 0; t < TableCount; ++t)
        for (size_t i = 0; i < SlotsPerTable; ++i) {
            d.ShortestTimes[t][i] = GetI32(r, TimesOffset + 4 * Flat(t, i));
            d.ShortestDates[t][i] = GetF64(r, DatesOffset + 8 * Flat(t, i));
            d.SlotTexts[t][i] = GetText(r, TextsOffset + TShortText::Size * Flat(t, i));
        }
    d.Reserved = GetRaw<210>(r, ReservedOffset);
    return d;
}

// ---- TOldShortestData

TOldShortestData TOldShortestData::Decode(const TBytes& r)
{
    CheckSize(r, Size, "old shortest-time");
    TOldShortestData d;
    d.Version = GetI16(r, 0);
    d.Gap2 = GetRaw<2>(r, 2);
    for (size_t i = 0; i < SlotsPerTable; ++i) {
        d.Times[i] = GetI32(r, OldTimesOffset + 4 * i);
        d.Dates[i] = GetF64(r, OldDatesOffset + 8 * i);
        d.Texts[i] = GetText(r, OldTextsOffset + TShortText::Size * i);
    }
    d.Reserved = GetRaw<103>(r, OldReservedOffset);
    return d;
}

TShortestData TOldShortestData::ToCurrent() const
{
    // Starts as a new file's content, so table 1 has no times and EmptyDate throughout. Version is
    // carried over unraised, since CheckShortestFile compares it to decide whether to write.
    TShortestData d;
    d.Version = Version;
    d.Gap2 = Gap2;
    d.ShortestTimes[0] = Times;
    d.ShortestDates[0] = Dates;
    d.SlotTexts[0] = Texts;
    for (TShortText& text : d.SlotTexts[0])
        text.Length = std::min(text.Length, TShortText::MaxLength);
    return d;
}

// ---- The files

std::vector<String> DataFileNames() { return {SettingsFileName, ResultFileName, ShortestFileName}; }

String ResultFilePath() { return DataFilePath(ResultFileName); }
String ShortestFilePath() { return DataFilePath(ShortestFileName); }

TResultData ReadResultData() { return TResultData::Decode(ReadRecord(ResultFilePath(), TResultData::Size)); }
void WriteResultData(const TResultData& Data) { WriteRecord(ResultFilePath(), Data.Encode()); }

TShortestData ReadShortestData()
{
    return TShortestData::Decode(ReadRecord(ShortestFilePath(), TShortestData::Size));
}

void WriteShortestData(const TShortestData& Data) { WriteRecord(ShortestFilePath(), Data.Encode()); }

void CreateResultFile() { WriteResultData(TResultData{}); }
void CreateShortestFile() { WriteShortestData(TShortestData{}); }

namespace {

void CheckResultFile()
{
    if (!FileExists(ResultFilePath())) {
        CreateResultFile();
        return;
    }
    TResultData data = ReadResultData();
    // An equal or higher version leaves the file unwritten; a lower one changes the version field
    // and keeps the rest as read.
    if (data.Version < CurrentVersion) {
        data.Version = CurrentVersion;
        WriteResultData(data);
    }
}

// The length alone tells the current form from the older one; any length but 1024 is
// read as the older form, so a file shorter than 512 bytes fails to read.
TShortestData ReadShortestAnyForm()
{
    const String path = ShortestFilePath();
    if (FileSizeOf(path) == static_cast<int64_t>(TShortestData::Size))
        return ReadShortestData();
    return TOldShortestData::Decode(ReadRecord(path, TOldShortestData::Size)).ToCurrent();
}

void CheckShortestFile()
{
    if (!FileExists(ShortestFilePath())) {
        CreateShortestFile();
        return;
    }
    // An older file is already in the current form in memory here, so the write below replaces it
    // with 1024 bytes.
    TShortestData data = ReadShortestAnyForm();
    if (data.Version < CurrentVersion) {
        data.Version = CurrentVersion;
        WriteShortestData(data);
    }
}

} // namespace

void CheckRecordFiles()
{
    CheckResultFile();
    CheckShortestFile();
}
