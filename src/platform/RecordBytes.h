/*
 * Reads and writes numbers and raw byte runs inside a TBytes record. The number functions go
 * through GetBits and PutBits, which work by shifts, so the host's byte order has no effect.
 * Callers pass offsets that keep the whole field inside the record, and a Count of at most 8.
 */
#pragma once
// Little-endian fields at fixed offsets of a record: how the data files store their
// numbers, independent of the compiler's layout of any struct.
#include "platform/RecordFile.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace RecordBytes {

inline uint64_t GetBits(const TBytes& Record, size_t Offset, size_t Count)
{
    uint64_t bits = 0;
    // Starts at the highest byte: 34 12 in hex becomes 0x12, then 0x1234.
    for (size_t i = Count; i-- > 0;)
        bits = (bits << 8) | Record[Offset + i];
    return bits;
}

inline void PutBits(TBytes& Record, size_t Offset, size_t Count, uint64_t Bits)
{
    for (size_t i = 0; i < Count; ++i)
        Record[Offset + i] = static_cast<uint8_t>(Bits >> (8 * i));
}

// The casts keep the low bits as two's complement: bytes FE FF give 0xFFFE, read as -2.
inline int16_t GetI16(const TBytes& R, size_t At) { return static_cast<int16_t>(GetBits(R, At, 2)); }
inline int32_t GetI32(const TBytes& R, size_t At) { return static_cast<int32_t>(GetBits(R, At, 4)); }
inline double GetF64(const TBytes& R, size_t At) { return std::bit_cast<double>(GetBits(R, At, 8)); }

inline void PutI16(TBytes& R, size_t At, int16_t V) { PutBits(R, At, 2, static_cast<uint16_t>(V)); }
inline void PutI32(TBytes& R, size_t At, int32_t V) { PutBits(R, At, 4, static_cast<uint32_t>(V)); }
inline void PutF64(TBytes& R, size_t At, double V) { PutBits(R, At, 8, std::bit_cast<uint64_t>(V)); }

template <size_t N>
std::array<uint8_t, N> GetRaw(const TBytes& R, size_t At)
{
    std::array<uint8_t, N> raw;
    std::copy_n(R.begin() + static_cast<ptrdiff_t>(At), N, raw.begin());
    return raw;
}

template <size_t N>
void PutRaw(TBytes& R, size_t At, const std::array<uint8_t, N>& Raw)
{
    std::copy(Raw.begin(), Raw.end(), R.begin() + static_cast<ptrdiff_t>(At));
}

} // namespace RecordBytes
