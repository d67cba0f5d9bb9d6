// The statistics file Result.dat holding any bytes: the record's decoding, the start-up
// check, and a round recorded on top of it. Bytes past the record choose the round.
#include "FuzzSupport.h"

#include "platform/Exceptions.h"
#include "game/GameState.h"
#include "records/Outcome.h"
#include "records/RecordFiles.h"

#include <algorithm>
#include <cstring>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    UseFuzzFolder();
    return 0;
}

namespace {

// Reads the next T at At and moves At past it. When too few bytes are left, At stays where it is
// and Default is given, so a later, smaller field may still take them. With three bytes after the
// record, the outcome stays +1, CardCount takes two, DisplayMode stays 1 and SequentialNumbers
// takes the last.
template <typename T>
T Take(const uint8_t* Data, size_t Size, size_t& At, T Default)
{
    if (At + sizeof(T) > Size)
        return Default;
    T value;
    // Copied bytewise because Data + At need not be aligned for T.
    std::memcpy(&value, Data + At, sizeof(T));
    At += sizeof(T);
    return value;
}

// Takes the sum as 32 bits, so that 32767 + 1 arrives as 32768 and is held at 32767 instead of
// wrapping.
int16_t Capped(int32_t Value) { return static_cast<int16_t>(std::clamp(Value, -32767, 32767)); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const TBytes bytes(Data, Data + Size);
    CheckRoundTrip<TResultData>(bytes);

    // The folder serves every input of the process, so a file left by an earlier round must not
    // reach this check.
    std::filesystem::remove(ProgramFolder() + "Shortest.dat");
    PutFile("Result.dat", Data, Size);
    try {
        CheckRecordFiles();
    } catch (const EInOutError&) {
        FUZZ_REQUIRE(Size < TResultData::Size);
        return 0;
    }
    FUZZ_REQUIRE(Size >= TResultData::Size);
    const TBytes checked = FileBytes("Result.dat");
    // An older version has its two version bytes raised and whatever follows the record cut off;
    // otherwise the file stays as it was, extra bytes included.
    if (I16(bytes, 0) < CurrentVersion) {
        FUZZ_REQUIRE(checked.size() == TResultData::Size && I16(checked, 0) == CurrentVersion);
        FUZZ_REQUIRE(std::equal(checked.begin() + 2, checked.end(), bytes.begin() + 2));
    } else {
        FUZZ_REQUIRE(checked == bytes);
    }

    // The round: whatever a hand-edited settings file or a caller might give.
    size_t at = TResultData::Size;
    const auto outcome = Take<int32_t>(Data, Size, at, +1);
    ResetGameState();
    Settings.CardCount = Take<int16_t>(Data, Size, at, 7);
    Settings.DisplayMode = Take<int16_t>(Data, Size, at, 1);
    Settings.SequentialNumbers = Take<uint8_t>(Data, Size, at, 1);
    MemorizeTime = Take<int32_t>(Data, Size, at, 1234);

    // Read after the check and before the round, as the state that the round builds on.
    const TResultData before = ReadResultData();
    const int32_t shortest = RecordOutcome(outcome);
    const TBytes written = FileBytes("Result.dat");
    FUZZ_REQUIRE(written.size() == TResultData::Size);
    const TResultData after = TResultData::Decode(written);
    // Any outcome but 1 counts as a loss, 0 included.
    const bool won = outcome == 1;
    FUZZ_REQUIRE(after.TotalWins == (won ? Capped(before.TotalWins + 1) : before.TotalWins));
    FUZZ_REQUIRE(after.TotalLosses == (won ? before.TotalLosses : Capped(before.TotalLosses + 1)));
    FUZZ_REQUIRE(won ? after.CurrentStreak >= 1 : after.CurrentStreak <= -1);
    FUZZ_REQUIRE(after.BestWinStreak >= before.BestWinStreak && after.BestLossStreak >= before.BestLossStreak);
    FUZZ_REQUIRE(after.BestCount >= before.BestCount);
    // Bytes that carry no meaning go through unchanged.
    FUZZ_REQUIRE(std::equal(written.begin() + 18, written.begin() + 20, checked.begin() + 18));
    // The range ends with written, so bytes that checked holds past the record are not compared.
    FUZZ_REQUIRE(std::equal(written.begin() + 40, written.end(), checked.begin() + 40));
    FUZZ_REQUIRE(shortest == 0 ||
                 (won && Settings.DisplayMode == 1 && TShortestData::HasSlot(Settings.CardCount) && shortest == MemorizeTime));
    FUZZ_REQUIRE(!RoundActive);
    return 0;
}
