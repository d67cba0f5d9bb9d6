// The shortest-time file Shortest.dat holding any bytes, of any length: the decoding of
// both forms, the start-up check with its conversion of the older form, and a timed win
// recorded on top of it.
#include "FuzzSupport.h"

#include "platform/Exceptions.h"
#include "game/GameState.h"
#include "records/Outcome.h"
#include "records/RecordFiles.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    UseFuzzFolder();
    return 0;
}

namespace {

void CheckDecoding(const TBytes& Bytes)
{
    CheckRoundTrip<TShortestData>(Bytes);
    try {
        const TOldShortestData old = TOldShortestData::Decode(Bytes);
        FUZZ_REQUIRE(Bytes.size() >= TOldShortestData::Size);
        const TShortestData converted = old.ToCurrent();
        FUZZ_REQUIRE(converted.Version == old.Version);
        for (int c = MinSlotCount; c <= MaxSlotCount; ++c) {
            FUZZ_REQUIRE(converted.TimeAt(0, c) == old.Times[static_cast<size_t>(c - MinSlotCount)]);
            FUZZ_REQUIRE(converted.TextAt(0, c).Length <= TShortText::MaxLength);
            FUZZ_REQUIRE(converted.TimeAt(1, c) == 0 && converted.DateAt(1, c) == EmptyDate);
            FUZZ_REQUIRE(converted.TextAt(1, c).Length == 0);
        }
        FUZZ_REQUIRE(converted.Encode().size() == TShortestData::Size);
    } catch (const ERangeError&) {
        FUZZ_REQUIRE(Bytes.size() < TOldShortestData::Size);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const TBytes bytes(Data, Data + Size);
    CheckDecoding(bytes);

    std::filesystem::remove(ProgramFolder() + "Result.dat");
    PutFile("Shortest.dat", Data, Size);
    const bool currentForm = Size == TShortestData::Size;
    try {
        CheckRecordFiles();
    } catch (const EInOutError&) {
        FUZZ_REQUIRE(!currentForm && Size < TOldShortestData::Size);
        FUZZ_REQUIRE(FileBytes("Shortest.dat") == bytes);   // left as it was
        return 0;
    }
    FUZZ_REQUIRE(currentForm || Size >= TOldShortestData::Size);
    const TBytes checked = FileBytes("Shortest.dat");
    if (I16(bytes, 0) < CurrentVersion) {
        TShortestData expected = currentForm ? TShortestData::Decode(bytes) : TOldShortestData::Decode(bytes).ToCurrent();
        expected.Version = CurrentVersion;
        FUZZ_REQUIRE(checked == expected.Encode());
    } else {
        FUZZ_REQUIRE(checked == bytes);
    }

    // A timed win with a count and a time that follow from the input.
    ResetGameState();
    Settings.DisplayMode = 1;
    Settings.CardCount = static_cast<int16_t>(Size % 19);
    Settings.SequentialNumbers = static_cast<uint8_t>(Size & 1);
    MemorizeTime = static_cast<int32_t>(Size * 37);
    try {
        const int32_t shortest = RecordOutcome(+1);
        FUZZ_REQUIRE(checked.size() >= TShortestData::Size);
        FUZZ_REQUIRE(shortest == 0 || shortest == MemorizeTime);
    } catch (const EInOutError&) {
        // The older form kept at a current version is read as a 1024-byte record.
        FUZZ_REQUIRE(checked.size() < TShortestData::Size);
        return 0;
    }
    FUZZ_REQUIRE(FileBytes("Shortest.dat").size() == TShortestData::Size);
    return 0;
}
