/*
 * Gives the game 32-bit millisecond clock readings, whole-day date numbers, one shared
 * pseudo-random generator and conversions between numbers and text. Clock arithmetic goes through
 * unsigned integers, so readings can wrap without signed overflow. Random, Randomize and RandSeed
 * share one generator that lives for the whole program, so a seed set anywhere changes the draws
 * made everywhere after it.
 */
#include "platform/SysUtils.h"

#include "platform/Exceptions.h"
#include "platform/Texts.h"

#include <chrono>
#include <ctime>
#include <locale.h>
#include <random>
#include <stdlib.h>

int32_t MonotonicMs()
{
    using namespace std::chrono;
    const auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    // Only the low 32 bits are kept, so a reading may be negative and means something only against
    // another reading.
    return static_cast<int32_t>(static_cast<uint32_t>(ms));
}

int32_t ElapsedMs(int32_t From, int32_t To)
{
    // Unsigned subtraction crosses the wrap: From 2147483647 and To -2147483647 give 2. A gap just
    // over 2^31 ms, about 24.8 days, turns negative and reads as 0.
    const auto diff = static_cast<int32_t>(static_cast<uint32_t>(To) - static_cast<uint32_t>(From));
    return diff < 0 ? 0 : diff;
}

int32_t LaterMs(int32_t From, int32_t Ms)
{
    return static_cast<int32_t>(static_cast<uint32_t>(From) + static_cast<uint32_t>(Ms));
}

double EncodeDate(int Year, int Month, int Day)
{
    // Days from civil (proleptic Gregorian), shifted so that 1899-12-30 is day 0.
    const int y = Year - (Month <= 2 ? 1 : 0);
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    // Years are counted from March, which puts the leap day last. For 1900-01-01, y is 1899, era
    // 4, yoe 299, mp 10, doy 306 and doe 109513; that is day -25567 from 1970, and adding 25569
    // gives 2.
    const int mp = (Month + 9) % 12;
    const int doy = (153 * mp + 2) / 5 + Day - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const long daysSince1970 = static_cast<long>(era) * 146097 + doe - 719468;
    return static_cast<double>(daysSince1970 + 25569);
}

double Today()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

namespace {
std::mt19937& Generator()
{
    // Without a call to Randomize or RandSeed, each run draws the same sequence.
    static std::mt19937 generator(5489u);
    return generator;
}
}

void Randomize()
{
    const auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    Generator().seed(static_cast<uint32_t>(now ^ (now >> 32)));
}

void RandSeed(uint32_t Seed) { Generator().seed(Seed); }

int Random(int Range)
{
    if (Range <= 0)
        return 0;
    std::uniform_int_distribution<int> draw(0, Range - 1);
    return draw(Generator());
}

String IntToStr(int64_t Value) { return std::to_string(Value); }

String FormatOneDecimal(int64_t Numerator, int64_t Denominator)
{
    if (Denominator < 0) {
        Numerator = -Numerator;
        Denominator = -Denominator;
    }
    if (Denominator == 0)
        return "0.0";
    const bool negative = Numerator < 0;
    // Negating in unsigned arithmetic gives the right size even for the lowest int64_t, whose
    // positive does not fit the signed type.
    const uint64_t num = negative ? uint64_t(0) - static_cast<uint64_t>(Numerator) : static_cast<uint64_t>(Numerator);
    const auto den = static_cast<uint64_t>(Denominator);
    // tenths = round(num * 10 / den), a half going up (away from zero once the sign returns)
    const unsigned __int128 scaled = static_cast<unsigned __int128>(num) * 20 + den;
    // For 1150 / 1000 this is (23000 + 1000) / 2000 = 12, shown as 1.2. The 128-bit type keeps num
    // * 20 from overflowing.
    const auto tenths = static_cast<uint64_t>(scaled / (static_cast<unsigned __int128>(den) * 2));
    String text = std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
    // A small negative such as -1 / 100 rounds to 0 tenths and drops its sign, so "-0.0" is never
    // shown.
    if (negative && tenths != 0)
        text = "-" + text;
    return text;
}

namespace {
bool IsDigit(char C) { return C >= '0' && C <= '9'; }

size_t SkipDigits(const String& Text, size_t I)
{
    while (I < Text.size() && IsDigit(Text[I]))
        ++I;
    return I;
}

// The "C" locale, so that the user's locale never changes the decimal point.
locale_t CLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}
}

double StrToFloat(const String& Text)
{
    const auto fail = [&Text]() { return EConvertError(TPhrase(Texts::Ja("'%1' は正しい数値ではありません"), {Text})); };
    const size_t length = Text.size();
    size_t i = 0;
    while (i < length && Text[i] == ' ')
        ++i;
    const size_t start = i;
    const bool negative = i < length && Text[i] == '-';
    if (i < length && (Text[i] == '+' || Text[i] == '-'))
        ++i;
    const size_t integerStart = i;
    i = SkipDigits(Text, i);
    size_t digits = i - integerStart;
    bool point = false;
    if (i < length && Text[i] == '.') {
        point = true;
        const size_t fractionStart = ++i;
        i = SkipDigits(Text, i);
        digits += i - fractionStart;
    }
    // An empty text or a lone sign fails here, while "." goes on and reads as zero.
    if (digits == 0 && !point)
        throw fail();
    if (i < length && (Text[i] == 'e' || Text[i] == 'E')) {
        ++i;
        if (i < length && (Text[i] == '+' || Text[i] == '-'))
            ++i;
        const size_t exponentStart = i;
        i = SkipDigits(Text, i);
        if (i == exponentStart)
            throw fail();
    }
    const size_t end = i;
    while (i < length && Text[i] == ' ')
        ++i;
    // "0x10" stops at the x and fails here, though strtod itself would read it as hexadecimal.
    if (i != length)
        throw fail();
    if (digits == 0)
        return negative ? -0.0 : 0.0;
    // The text is checked: strtod reads all of it, and gives infinity beyond the range.
    const String number = Text.substr(start, end - start);
    return strtod_l(number.c_str(), nullptr, CLocale());
}
