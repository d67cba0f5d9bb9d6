#pragma once
// The click times of a round packed small: the gap before each click (from the hide, then
// from the click before) as an unsigned LEB128 varint, so that most clicks take two bytes
// in milliseconds, three in microseconds.
#include <cstdint>
#include <optional>
#include <vector>

std::vector<uint8_t> PackClickTimes(const std::vector<int32_t>& ClickMs);
// The times from the hide again; none when the bytes are not such a packing (a cut varint,
// a varint past 32 bits, a time past INT32_MAX).
std::optional<std::vector<int32_t>> UnpackClickTimes(const uint8_t* Data, size_t Size);

// The same packing of times in microseconds; a time is at most MaxClickUs (a day), so
// that nothing read back overflows what is done with it.
constexpr int64_t MaxClickUs = int64_t{86400} * 1000000;
std::vector<uint8_t> PackClickTimesUs(const std::vector<int64_t>& ClickUs);
std::optional<std::vector<int64_t>> UnpackClickTimesUs(const uint8_t* Data, size_t Size);
// A time in microseconds to the nearest millisecond (half up), as the milliseconds beside
// it are kept; a time before the start (a stamp in the start's own millisecond) is 0.
int32_t NearestMs(int64_t Us);
