#pragma once
// The game's shared state: the one settings record, the board of the current round,
// the memorising time and this run's counters. Read and written directly by the game
// and record units, as the program's single user-interface thread runs them.
#include "platform/RecordFile.h"
#include "records/FileVersion.h"

#include <array>
#include <cstdint>

constexpr int BoardSize = 16;

// The 64-byte settings record of kvrgame.dat (little-endian, fixed offsets).
struct TGameSettings {
    static constexpr size_t Size = 64;

    int16_t Version = 0;          // offset 0
    int16_t ShowTime = 0;         // 2: tenths of a second
    int16_t CardCount = 0;        // 4
    int16_t DisplayMode = 0;      // 6: 0 fixed time, anything else timed
    int16_t WindowLeft = 0;       // 8
    int16_t WindowTop = 0;        // 10
    uint8_t SequentialNumbers = 0;  // 12: 0 false, any other value true
    uint8_t Padding = 0;          // 13
    int16_t NumberLow = 0;        // 14
    int16_t NumberHigh = 0;       // 16
    int16_t ShortestView = 0;     // 18
    uint8_t SpareFlag = 0;        // 20
    std::array<uint8_t, 43> Reserved{};  // 21..63, carried through unchanged

    bool Sequential() const { return SequentialNumbers != 0; }
    TBytes Encode() const;
    static TGameSettings Decode(const TBytes& Record);
};

extern TGameSettings Settings;

// The board: click order and label of each button, 0 and "" for no card.
extern std::array<int32_t, BoardSize> CardOrder;
extern std::array<String, BoardSize> CardLabel;
extern int32_t NextOrder;
extern bool RoundActive;

// Timed mode: the clock reading when the numbers were shown, then the memorising time (ms).
extern int32_t MemorizeTime;

// Rounds won and lost since the program started; never stored.
extern int32_t SessionWins;
extern int32_t SessionLosses;

// Back to the state of a program that has just started (all zero); for tests.
void ResetGameState();
