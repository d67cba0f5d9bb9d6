// The time field of the settings dialog on any text: the decimal check, the decimal
// conversion, and the tenths that OK would store.
#include "FuzzSupport.h"

#include "platform/Exceptions.h"
#include "game/KvrUnit.h"
#include "game/Setf.h"

#include <cmath>

namespace {

// The texts that pass the check and still are no decimal number: a "$" (the hexadecimal
// forms) or a sign right after the point.
bool PassesButDoesNotConvert(const String& Text)
{
    if (Text.find('$') != String::npos)
        return true;
    const size_t point = Text.find('.');
    return point != String::npos && point + 1 < Text.size() && (Text[point + 1] == '+' || Text[point + 1] == '-');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const String text(reinterpret_cast<const char*>(Data), Size);
    const bool passes = CheckDecimal(text);
    double seconds = 0;
    bool converted = true;
    try {
        seconds = StrToFloat(text);
    } catch (const EConvertError&) {
        converted = false;
    }
    if (passes)
        FUZZ_REQUIRE(converted != PassesButDoesNotConvert(text));
    if (!converted)
        return 0;
    FUZZ_REQUIRE(!std::isnan(seconds));
    const TDisplayTime time = DisplayTimeTenths(seconds);
    if (time.Refusal == 0) {
        FUZZ_REQUIRE(time.Tenths >= 0);
        // Held as a float: a negative value too small for it is -0, which is not below 0.
        FUZZ_REQUIRE((seconds >= 0 || static_cast<float>(seconds) == 0.0f) && seconds < 3276.8);
    } else {
        FUZZ_REQUIRE(time.Refusal == ieTimeNegative || time.Refusal == ieTimeTooLong);
        FUZZ_REQUIRE(time.Refusal == ieTimeNegative ? !(seconds >= 0) : seconds > 3276.7);
    }
    return 0;
}
