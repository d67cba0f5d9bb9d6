/*
 * Turns a list of click times into compact bytes and back, with one pair of templates serving both
 * the millisecond and the microsecond form. Packing clamps each time between the one before it and
 * the limit, so its output passes the checks made in unpacking.
 */
#include "history/ClickTimes.h"

#include <algorithm>
#include <climits>

namespace {
template <typename T>
std::vector<uint8_t> Pack(const std::vector<T>& Times, T Max)
{
    std::vector<uint8_t> packed;
    T previous = 0;
    for (const T time : Times) {
        // Times only grow; a clock step backwards counts as no gap.
        const T at = std::clamp(time, previous, Max);
        uint64_t gap = static_cast<uint64_t>(at - previous);
        previous = at;
        // The body runs at least once, so a zero gap still writes a byte and each click keeps its
        // own varint; a gap of 300 becomes 0xAC 0x02.
        do {
            const uint8_t low = gap & 0x7F;
            gap >>= 7;
            packed.push_back(gap ? low | 0x80 : low);
        } while (gap);
    }
    return packed;
}

template <typename T>
std::optional<std::vector<T>> Unpack(const uint8_t* Data, size_t Size, int LastShift, T Max)
{
    std::vector<T> times;
    int64_t at = 0;
    size_t i = 0;
    while (i < Size) {
        uint64_t gap = 0;
        int shift = 0;
        for (;;) {
            if (i == Size || shift > LastShift)
                return std::nullopt;
            const uint8_t byte = Data[i++];
            gap |= uint64_t(byte & 0x7F) << shift;
            shift += 7;
            if (!(byte & 0x80))
                break;
        }
        // Compared by subtraction, so the sum cannot overflow; at never passes Max, which keeps
        // the difference from going negative.
        if (gap > static_cast<uint64_t>(Max - at))
            return std::nullopt;
        at += static_cast<int64_t>(gap);
        times.push_back(static_cast<T>(at));
    }
    return times;
}
} // namespace

std::vector<uint8_t> PackClickTimes(const std::vector<int32_t>& ClickMs) { return Pack<int32_t>(ClickMs, INT32_MAX); }

std::optional<std::vector<int32_t>> UnpackClickTimes(const uint8_t* Data, size_t Size)
{
    return Unpack<int32_t>(Data, Size, 28, INT32_MAX);
}

std::vector<uint8_t> PackClickTimesUs(const std::vector<int64_t>& ClickUs) { return Pack<int64_t>(ClickUs, MaxClickUs); }

std::optional<std::vector<int64_t>> UnpackClickTimesUs(const uint8_t* Data, size_t Size)
{
    // Shift 35 admits a sixth byte, since a day in microseconds exceeds 2^35.
    return Unpack<int64_t>(Data, Size, 35, MaxClickUs);
}

// 1499 gives 1 and 1500 gives 2.
int32_t NearestMs(int64_t Us)
{
    // Limited in milliseconds, after the rounding: a limit in microseconds would cut every
    // time past 35 minutes.
    return static_cast<int32_t>(std::clamp<int64_t>((Us + 500) / 1000, 0, int64_t{INT32_MAX}));
}
