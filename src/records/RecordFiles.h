#pragma once
// The statistics file Result.dat and the shortest-time file Shortest.dat: their records,
// the content of new files, the older 512-byte form of the shortest-time file, and the
// start-up check. Records are value types encoded at fixed little-endian offsets; bytes
// that carry no meaning are kept as read, so an update carries them over.
#include "platform/RecordFile.h"
#include "records/FileVersion.h"

#include <array>
#include <cstdint>
#include <vector>

inline const String ResultFileName = "Result.dat";
inline const String ShortestFileName = "Shortest.dat";

// 1900-01-01: a date never set.
constexpr double EmptyDate = 2.0;

// One length byte (0..14) and 14 character bytes; bytes past the length are kept as read.
struct TShortText {
    static constexpr size_t Size = 15;
    static constexpr uint8_t MaxLength = 14;

    uint8_t Length = 0;
    std::array<uint8_t, MaxLength> Chars{};
};

// The 64-byte record of Result.dat. A default-constructed value is the new file's content.
struct TResultData {
    static constexpr size_t Size = 64;

    int16_t Version = CurrentVersion;     // offset 0
    int16_t TotalWins = 0;                // 2
    int16_t TotalLosses = 0;              // 4
    int16_t BestWinStreak = 0;            // 6
    double BestWinStreakDate = EmptyDate;  // 8
    int16_t BestLossStreak = 0;           // 16
    std::array<uint8_t, 2> Gap18{};       // 18
    double BestLossStreakDate = EmptyDate;  // 20
    int16_t CurrentStreak = 0;            // 28: >0 run of wins, <0 run of losses
    int16_t BestCount = 0;                // 30
    double BestCountDate = EmptyDate;     // 32
    uint8_t SpareByte = 0;                // 40: 0 in a new file, otherwise kept
    std::array<uint8_t, 23> Reserved{};   // 41..63

    TBytes Encode() const;
    static TResultData Decode(const TBytes& Record);
};

constexpr int TableCount = 2;        // 0: numbers 1..N, 1: numbers drawn from a range
constexpr int MinSlotCount = 2;      // card counts that have a slot
constexpr int MaxSlotCount = 16;
constexpr int SlotsPerTable = MaxSlotCount - MinSlotCount + 1;

template <typename T>
using TSlotTable = std::array<std::array<T, SlotsPerTable>, TableCount>;

// The 1024-byte record of Shortest.dat. A default-constructed value is the new file's content.
struct TShortestData {
    static constexpr size_t Size = 1024;

    int16_t Version = CurrentVersion;     // offset 0
    std::array<uint8_t, 2> Gap2{};        // 2
    TSlotTable<int32_t> ShortestTimes{};  // 4: milliseconds, 0 for none
    TSlotTable<double> ShortestDates = EmptyDates();  // 124
    TSlotTable<TShortText> SlotTexts{};   // 364
    std::array<uint8_t, 210> Reserved{};  // 814..1023

    static bool HasSlot(int CardCount) { return CardCount >= MinSlotCount && CardCount <= MaxSlotCount; }
    // Slot (Table, CardCount); a table or count without a slot raises ERangeError.
    int32_t& TimeAt(int Table, int CardCount);
    int32_t TimeAt(int Table, int CardCount) const;
    double& DateAt(int Table, int CardCount);
    double DateAt(int Table, int CardCount) const;
    TShortText& TextAt(int Table, int CardCount);
    const TShortText& TextAt(int Table, int CardCount) const;

    TBytes Encode() const;
    static TShortestData Decode(const TBytes& Record);

private:
    static TSlotTable<double> EmptyDates();
};

// The older 512-byte Shortest.dat: one table, for the numbers 1..N.
struct TOldShortestData {
    static constexpr size_t Size = 512;

    int16_t Version = 0;                  // offset 0
    std::array<uint8_t, 2> Gap2{};        // 2
    std::array<int32_t, SlotsPerTable> Times{};       // 4
    std::array<double, SlotsPerTable> Dates{};        // 64
    std::array<TShortText, SlotsPerTable> Texts{};    // 184
    std::array<uint8_t, 103> Reserved{};  // 409..511

    static TOldShortestData Decode(const TBytes& Record);
    // Its table becomes table 0 (texts cut to 14 characters); table 1 starts empty.
    TShortestData ToCurrent() const;
};

// The names of every data file of the game: the sweep at start removes the temporary
// files of these only.
std::vector<String> DataFileNames();

// Paths of the two files in the program's folder, found whatever the case of their names.
String ResultFilePath();
String ShortestFilePath();

// Replace the file with a new, empty record.
void CreateResultFile();
void CreateShortestFile();

// Start-up: creates missing files and brings older versions (and the older form of
// Shortest.dat) up to date, writing only what changed.
void CheckRecordFiles();

// Whole-record reads and writes; a failure raises EInOutError naming the file.
TResultData ReadResultData();
void WriteResultData(const TResultData& Data);
TShortestData ReadShortestData();
void WriteShortestData(const TShortestData& Data);
