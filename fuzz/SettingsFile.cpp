// The settings file kvrgame.dat holding any bytes: the record's decoding, the start-up
// (LoadSettings), a deal with whatever the file says, and saving at exit.
#include "FuzzSupport.h"

#include "platform/Exceptions.h"
#include "game/GameState.h"
#include "game/KvrUnit.h"
#include "game/Settings.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    UseFuzzFolder();
    return 0;
}

namespace {

// A deal is made exactly when the settings allow one, and then keeps the board's rules.
void CheckDeal()
{
    const bool dealt = ChooseCards();
    FUZZ_REQUIRE(dealt == DealProblem().empty());
    if (!dealt)
        return;
    int cards = 0;
    for (size_t i = 0; i < CardOrder.size(); ++i) {
        FUZZ_REQUIRE((CardOrder[i] != 0) == !CardLabel[i].empty());
        FUZZ_REQUIRE(CardLabel[i].size() <= 2);
        FUZZ_REQUIRE(CardOrder[i] >= 0 && CardOrder[i] <= Settings.CardCount);
        cards += CardOrder[i] != 0;
    }
    FUZZ_REQUIRE(cards == Settings.CardCount);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const TBytes bytes(Data, Data + Size);
    CheckRoundTrip<TGameSettings>(bytes);

    PutFile("kvrgame.dat", Data, Size);
    ResetGameState();
    try {
        LoadSettings(200, 107);
    } catch (const EInOutError&) {
        FUZZ_REQUIRE(Size < TGameSettings::Size);
        return 0;
    }
    FUZZ_REQUIRE(Size >= TGameSettings::Size);
    FUZZ_REQUIRE(Settings.Version >= CurrentVersion);
    const TBytes stored = FileBytes("kvrgame.dat");
    // Written at start only when it was older; then exactly the record in memory.
    FUZZ_REQUIRE(I16(bytes, 0) >= CurrentVersion ? stored == bytes : stored == Settings.Encode());

    RandSeed(static_cast<uint32_t>(Size));
    CheckDeal();

    SaveSettingsOnExit(-3, 32767);
    const TBytes saved = FileBytes("kvrgame.dat");
    FUZZ_REQUIRE(saved.size() == TGameSettings::Size);
    FUZZ_REQUIRE(I16(saved, 0) == CurrentVersion && I16(saved, 8) == -3 && I16(saved, 10) == 32767);
    return 0;
}
