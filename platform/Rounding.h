#pragma once
// Integer rounding as the report engine expects it everywhere.
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/Exception.h"

namespace zn {

// A real number that has no integer of 64 bits (NaN, an infinity, beyond
// about 9.2e18) cannot be rounded: that is an invalid operation, not a value.
inline double CheckedIntegral(double value)
{
    if (!(value >= -9223372036854775808.0 && value < 9223372036854775808.0))
        throw Exception("Operazione in virgola mobile non valida");
    return value;
}

// Nearest integer, halves to the even neighbour (banker's rounding).
// Relies on the default rounding mode (FE_TONEAREST), never changed here.
inline int64_t Round(double value) { return static_cast<int64_t>(CheckedIntegral(std::nearbyint(value))); }

// Drops the fraction (toward zero).
inline int64_t Trunc(double value) { return static_cast<int64_t>(CheckedIntegral(std::trunc(value))); }

// Integer division and remainder truncating toward zero (C++ semantics,
// spelled out so that callers read like the rules they implement).
constexpr int64_t Div(int64_t a, int64_t b) { return a / b; }
constexpr int64_t Mod(int64_t a, int64_t b) { return a % b; }

// a * b / c computed in 64 bits, halves rounded away from zero;
// -1 when c is 0 or the result does not fit in 32 bits.
constexpr int32_t MulDiv(int32_t a, int32_t b, int32_t c)
{
    if (c == 0)
        return -1;
    const int64_t product = static_cast<int64_t>(a) * b;
    const bool negative = (product < 0) != (c < 0);
    const uint64_t magnitude = static_cast<uint64_t>(product < 0 ? -product : product);
    const uint64_t divisor = static_cast<uint64_t>(c < 0 ? -static_cast<int64_t>(c) : c);
    const uint64_t q = (magnitude + divisor / 2) / divisor;
    const int64_t result = negative ? -static_cast<int64_t>(q) : static_cast<int64_t>(q);
    if (result > std::numeric_limits<int32_t>::max() || result < std::numeric_limits<int32_t>::min())
        return -1;
    return static_cast<int32_t>(result);
}

} // namespace zn
