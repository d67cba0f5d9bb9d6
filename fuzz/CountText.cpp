// The count text of the outcome dialog: whatever is typed, a count is taken only from 2 to
// 16, and every refusal brings the dialog's own warnings in their order.
#include "FuzzSupport.h"

#include "game/KvrUnit.h"
#include "game/MsgF.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const String text(reinterpret_cast<const char*>(Data), Size);
    const TCountCheck check = CheckCountText(text);
    const TIntegerParse parsed = ParseInteger(text);
    const bool inRange = parsed.Ok && parsed.Value >= 2 && parsed.Value <= 16;
    FUZZ_REQUIRE(check.Warnings.empty() == inRange);
    if (inRange) {
        FUZZ_REQUIRE(check.Count == parsed.Value);
        return 0;
    }
    FUZZ_REQUIRE(check.Count == 0);
    FUZZ_REQUIRE(check.Warnings.size() == (parsed.Ok ? 1u : 2u));
    FUZZ_REQUIRE(check.Warnings.back() == "枚数は2から16まで入力して下さい！");
    FUZZ_REQUIRE(parsed.Ok || check.Warnings.front() == "枚数は整数で入力して下さい！");
    return 0;
}
