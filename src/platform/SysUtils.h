#pragma once
// Clock, dates, the pseudo-random generator and number texts.
#include <cstdint>
#include <string>

using String = std::string;   // UTF-8 text throughout the game and the layer

// Milliseconds of a monotonic clock, wrapping at 32 bits; subtract two readings with
// ElapsedMs, which stays right across the wrap and never goes negative.
int32_t MonotonicMs();
int32_t ElapsedMs(int32_t From, int32_t To);
// The reading Ms milliseconds after From, across the wrap too.
int32_t LaterMs(int32_t From, int32_t Ms);

// Today's local date as a whole-day date value: days since 1899-12-30 (2.0 = 1900-01-01).
double Today();
double EncodeDate(int Year, int Month, int Day);

// The program's one pseudo-random generator.
void Randomize();                  // seed from the clock
void RandSeed(uint32_t Seed);      // fixed seed, for reproducible deals in tests
int Random(int Range);             // uniform in 0 .. Range-1; 0 when Range <= 0

String IntToStr(int64_t Value);

// Numerator / Denominator with exactly one decimal, rounded half away from zero on the
// exact quotient (integer arithmetic, so 1150/1000 gives "1.2" and 100/16 gives "6.3").
String FormatOneDecimal(int64_t Numerator, int64_t Denominator);

// Decimal text to a number: leading spaces, an optional "+" or "-", decimal digits,
// optionally "." and more digits, optionally an exponent ("e" or "E", an optional sign and
// digits), trailing spaces, nothing else; the point is always ".", whatever the locale.
// A point without digits reads as 0. A value beyond the double range reads as infinity
// of its sign. Anything else raises EConvertError.
double StrToFloat(const String& Text);
