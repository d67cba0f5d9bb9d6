// The integer check of the dialogs on any text: a value exactly when the text is an
// integer, the failure position within the text, and the value that a plain reading of the
// digits gives.
#include "FuzzSupport.h"

#include "game/KvrUnit.h"

#include <cerrno>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const String text(reinterpret_cast<const char*>(Data), Size);
    const TIntegerParse parsed = ParseInteger(text);
    if (!parsed.Ok) {
        FUZZ_REQUIRE(parsed.Value == 0);
        FUZZ_REQUIRE(parsed.FailPosition >= 1 && parsed.FailPosition <= Size + 1);
        return 0;
    }
    FUZZ_REQUIRE(parsed.FailPosition == 0);
    const size_t start = text.find_first_not_of(' ');
    FUZZ_REQUIRE(start != String::npos);
    const String number = text.substr(start);
    FUZZ_REQUIRE(number.find_first_of(" \t\n\r\f\v", 0) == String::npos && number.find('\0') == String::npos);
    errno = 0;
    char* end = nullptr;
    if (number[0] == '$') {
        const unsigned long long value = std::strtoull(number.c_str() + 1, &end, 16);
        FUZZ_REQUIRE(errno == 0 && *end == '\0' && value <= 0xFFFFFFFFull);
        FUZZ_REQUIRE(static_cast<uint32_t>(parsed.Value) == value);
    } else {
        const long long value = std::strtoll(number.c_str(), &end, 10);
        FUZZ_REQUIRE(errno == 0 && *end == '\0');
        FUZZ_REQUIRE(parsed.Value == value);
    }
    return 0;
}
