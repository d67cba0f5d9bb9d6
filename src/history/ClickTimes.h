#pragma once
// The click times of a round packed small: the gap before each click (from the hide, then
// from the click before) as an unsigned LEB128 varint, so that most clicks take two bytes.
#include <cstdint>
#include <optional>
#include <vector>

std::vector<uint8_t> PackClickTimes(const std::vector<int32_t>& ClickMs);
// The times from the hide again; none when the bytes are not such a packing (a cut varint,
// a varint past 32 bits, a time past INT32_MAX).
std::optional<std::vector<int32_t>> UnpackClickTimes(const uint8_t* Data, size_t Size);
