// Sums into record fields stop at the field's limits instead of wrapping round.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

// Clamps a 64-bit value to a record field's limits, and the add functions below widen the field
// before summing, so add16(32760, 10) gives 32767 where a 16-bit sum would wrap to -32766.
inline int16_t clamp16(int64_t value)
{
    return static_cast<int16_t>(std::clamp<int64_t>(value, std::numeric_limits<int16_t>::min(),
                                                    std::numeric_limits<int16_t>::max()));
}

inline int32_t clamp32(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// A negative amount subtracts and stops at the lower limit.
inline int16_t add16(int16_t field, int64_t amount) { return clamp16(int64_t{field} + amount); }
inline int32_t add32(int32_t field, int64_t amount) { return clamp32(int64_t{field} + amount); }
