#include "history/ClickTimes.h"

#include <algorithm>
#include <climits>

std::vector<uint8_t> PackClickTimes(const std::vector<int32_t>& ClickMs)
{
    std::vector<uint8_t> packed;
    int32_t previous = 0;
    for (const int32_t time : ClickMs) {
        // Times only grow; a clock step backwards counts as no gap.
        const int32_t at = std::max(time, previous);
        uint32_t gap = static_cast<uint32_t>(at - previous);
        previous = at;
        do {
            const uint8_t low = gap & 0x7F;
            gap >>= 7;
            packed.push_back(gap ? low | 0x80 : low);
        } while (gap);
    }
    return packed;
}

std::optional<std::vector<int32_t>> UnpackClickTimes(const uint8_t* Data, size_t Size)
{
    std::vector<int32_t> times;
    int64_t at = 0;
    size_t i = 0;
    while (i < Size) {
        uint64_t gap = 0;
        int shift = 0;
        for (;;) {
            if (i == Size || shift > 28)
                return std::nullopt;
            const uint8_t byte = Data[i++];
            gap |= uint64_t(byte & 0x7F) << shift;
            shift += 7;
            if (!(byte & 0x80))
                break;
        }
        at += static_cast<int64_t>(gap);
        if (at > INT32_MAX)
            return std::nullopt;
        times.push_back(static_cast<int32_t>(at));
    }
    return times;
}
