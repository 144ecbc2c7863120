#pragma once
#include <bit>
#include <cstdint>

// Open list keys that order by f, then by the order of joining the list, in
// one unsigned comparison: the expansion order of the pather's A* lists.
inline uint32_t f_order_bits(float f)
{
    // Negative floats order backwards: flip all their bits, only the sign bit of the others.
    const uint32_t bits = std::bit_cast<uint32_t>(f);
    return bits ^ (uint32_t(int32_t(bits) >> 31) | 0x80000000u);
}

inline uint64_t open_key(float f, uint32_t push_number)
{
    return uint64_t(f_order_bits(f)) << 32 | push_number;
}
