#include "SysUtils.h"

#include <chrono>
#include <ctime>
#include <random>

int32_t MonotonicMs()
{
    using namespace std::chrono;
    const auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    return static_cast<int32_t>(static_cast<uint32_t>(ms));
}

int32_t ElapsedMs(int32_t From, int32_t To)
{
    const auto diff = static_cast<int32_t>(static_cast<uint32_t>(To) - static_cast<uint32_t>(From));
    return diff < 0 ? 0 : diff;
}

double EncodeDate(int Year, int Month, int Day)
{
    // Days from civil (proleptic Gregorian), shifted so that 1899-12-30 is day 0.
    const int y = Year - (Month <= 2 ? 1 : 0);
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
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
    const uint64_t num = negative ? uint64_t(0) - static_cast<uint64_t>(Numerator) : static_cast<uint64_t>(Numerator);
    const auto den = static_cast<uint64_t>(Denominator);
    // tenths = round(num * 10 / den), a half going up (away from zero once the sign returns)
    const unsigned __int128 scaled = static_cast<unsigned __int128>(num) * 20 + den;
    const auto tenths = static_cast<uint64_t>(scaled / (static_cast<unsigned __int128>(den) * 2));
    String text = std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
    if (negative && tenths != 0)
        text = "-" + text;
    return text;
}
